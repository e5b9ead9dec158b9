/*
 * Binds the drawing plans of ownerdrawing.h to Qt's controls. An install function gives a control
 * its own delegate or style; when Qt paints, that object turns the style option into an index and
 * a draw state and calls the matching painter function. The painter function asks for a plan of
 * colours and positions and carries it out. The program's colour scheme is looked up anew at each
 * painting, so the list and combo looks switch between the scheme and Qt's own drawing without
 * being installed again.
 */
#include "foundation/ui/ownerdraw.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBitmap>
#include <QComboBox>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionTab>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Text whose top-left corner goes to the point (the painter's pen colour and font).
void drawTextAt(QPainter &painter, const QPoint &topLeft, const QString &text)
{
    // The huge rectangle only anchors the text at its corner, so nothing is cut to the item's size
    // here; where that is wanted the caller sets a clip, as the tab painter does.
    painter.drawText(QRect(topLeft, QSize(100000, 100000)), Qt::AlignLeft | Qt::AlignTop, text);
}

// The exact combination matters: listBoxItemColors and comboImageItemPlan compare the whole state,
// so a further flag set here would change which items look selected. An item without a check state
// reads as 0 and counts as unchecked.
ItemDrawState itemDrawState(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    ItemDrawState state = 0;
    if (option.state & QStyle::State_Selected)
        state |= odSelected;
    if (option.state & QStyle::State_HasFocus)
        state |= odFocused;
    if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
        state |= odChecked;
    return state;
}

// Replaces the drawing of whole tabs on one bar and passes everything else on to the base style.
// The test against m_bar keeps other widgets drawn through this style unchanged.
class PageTabStyle : public QProxyStyle
{
public:
    PageTabStyle(QTabBar *bar, TabStyle tabStyle)
        : m_bar(bar)
        , m_tabStyle(tabStyle)
    {
        // QWidget::setStyle does not take ownership, so the style is made a child of the bar and
        // goes with it.
        setParent(bar);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
        if (element == CE_TabBarTab && tab && widget == m_bar) {
            // A negative tabIndex means the option does not name its tab, which is then found by
            // its position.
            const int index = tab->tabIndex >= 0 ? tab->tabIndex : m_bar->tabAt(tab->rect.center());
            CommonPageControlDrawTab(*painter, *m_bar, index, tab->rect,
                                     tab->state & State_Selected, m_tabStyle);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // Room for the bold caption and its offsets.
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
        if (type == CT_TabBarTab && tab && widget == m_bar) {
            QFont bold = m_bar->font();
            bold.setBold(true);
            const QFontMetrics metrics(bold);
            // Measured in bold for inactive tabs too, so a tab keeps its width when it becomes
            // active. A caption 50 pixels wide in bold gets at least 66.
            result = result.expandedTo(
                QSize(metrics.horizontalAdvance(tab->text) + 16, metrics.height() + 8));
        }
        return result;
    }

private:
    QTabBar *m_bar;
    TabStyle m_tabStyle;
};

// Paints list items in the scheme's colours. It falls back to the standard look without a scheme,
// and also when the option names no item view, because the painter function needs the view's focus
// and enabled state.
class ListBoxDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        if (!programColorScheme() || !view) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // CommonListBoxDrawItem leaves its pen set, so the painter's state is saved round the
        // call.
        painter->save();
        painter->setFont(option.font);
        CommonListBoxDrawItem(*painter, *view, index, option.rect, itemDrawState(option, index));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The text starts 2 pixels below the top, so 4 extra leave the same room beneath it. The
        // width of 0 leaves the base width as it is.
        return size.expandedTo(QSize(0, option.fontMetrics.height() + 4));
    }
};

// The pictures and their transparency setting, held by both the delegate and the style of one
// combo so that list and face show the same.
struct ComboPictures
{
    QList<QPixmap> images;
    bool transparent = false;
};

// Paints the rows of the drop-down list. It keeps the combo because the painter function takes
// item texts, palette and enabled state from there, not from the list's view.
class ComboImageDelegate : public QStyledItemDelegate
{
public:
    ComboImageDelegate(QComboBox *combo, ComboPictures pictures)
        : QStyledItemDelegate(combo)
        , m_combo(combo)
        , m_pictures(std::move(pictures))
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (!programColorScheme()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        painter->setFont(option.font);
        // The row serves as item index and picture index alike: row 2 shows the third picture.
        CommonComboImageDrawItem(*painter, *m_combo, index.row(), option.rect,
                                 m_pictures.transparent, m_pictures.images,
                                 itemDrawState(option, index));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The picture area takes the top 13 pixel rows; the minimum of 17 keeps it inside the item
        // with a small font.
        return size.expandedTo(QSize(0, std::max(option.fontMetrics.height() + 2, 17)));
    }

private:
    QComboBox *m_combo;
    ComboPictures m_pictures;
};

// The closed combo's face.
class ComboImageStyle : public QProxyStyle
{
public:
    ComboImageStyle(QComboBox *combo, ComboPictures pictures)
        : m_combo(combo)
        , m_pictures(std::move(pictures))
    {
        setParent(combo);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        // Only the label part is replaced; the frame and the arrow still come from the base style.
        if (element == CE_ComboBoxLabel && box && widget == m_combo && programColorScheme()) {
            const QRect rect = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget);
            ItemDrawState state = odComboBoxEdit;
            // With focus the state has all three flags, which comboImageItemPlan takes as
            // selected; odComboBoxEdit alone gives the plain look.
            if (m_combo->hasFocus())
                state |= odSelected | odFocused;
            painter->save();
            painter->setFont(m_combo->font());
            // With nothing chosen the index is -1, which gives an empty text and no picture.
            CommonComboImageDrawItem(*painter, *m_combo, m_combo->currentIndex(), rect,
                                     m_pictures.transparent, m_pictures.images, state);
            painter->restore();
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    QComboBox *m_combo;
    ComboPictures m_pictures;
};

// Adjusts the style option instead of painting by hand, so that icons, check marks and layout stay
// the style's work.
class TreeCaptionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        // Has to come before the changes below, since it fills the option from the model and would
        // overwrite them.
        initStyleOption(&item, index);
        const TreeCaptionPlan plan =
            treeCaptionPlan(treeCaptionColors(), option.state & QStyle::State_Selected);
        if (plan.background) {
            // With the selected state left on, the style would use its highlight colours instead
            // of the brush and text colour set here.
            item.state &= ~QStyle::State_Selected;
            item.backgroundBrush = toQColor(*plan.background);
        }
        if (plan.text)
            item.palette.setColor(QPalette::All, QPalette::Text, toQColor(*plan.text));
        if (plan.bold)
            item.font.setBold(true);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // Drawn by the style directly: the base class's paint() would fill its own copy from the
        // model again and lose the background.
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    }
};

QPixmap pictureToDraw(const QPixmap &picture, bool transparent)
{
    if (!transparent || picture.isNull() || picture.hasAlphaChannel())
        return picture;
    const QImage image = picture.toImage();
    // The lower-left pixel supplies the colour to leave out. Pixels of exactly that colour drop
    // out wherever they stand in the picture, not just at its edge.
    const QColor key = image.pixelColor(0, image.height() - 1);
    QPixmap result = picture;
    result.setMask(QBitmap::fromImage(image.createMaskFromColor(key.rgb(), Qt::MaskInColor)));
    return result;
}

} // namespace

void CommonPageControlDrawTab(QPainter &painter, const QTabBar &Control, int TabIndex,
                              const QRect &Rect, bool Active, TabStyle style)
{
    const ColorScheme *scheme = programColorScheme();
    const ColorScheme fallback;
    // Tabs are drawn even without a program scheme, from a default-constructed one, unlike list
    // and combo items.
    const PageTabPlan plan = pageTabPlan(scheme ? *scheme : fallback, style, Rect, Active);
    painter.save();
    painter.fillRect(Rect, Control.palette().color(QPalette::Window));
    QFont font = Control.font();
    font.setBold(plan.bold);
    painter.setFont(font);
    painter.setClipRect(Rect);
    const QString caption = Control.tabText(TabIndex);
    // The order of the passes counts: on an active tab the black caption goes over the copy drawn
    // first, one pixel right and down.
    for (const TextPass &pass : plan.passes) {
        painter.setPen(toQColor(pass.color));
        drawTextAt(painter, pass.topLeft, caption);
    }
    painter.restore();
}

void installCommonPageControlDrawTab(QTabWidget *Control, TabStyle style)
{
    QTabBar *bar = Control->tabBar();
    bar->setStyle(new PageTabStyle(bar, style));
}

void CommonListBoxDrawItem(QPainter &painter, const QAbstractItemView &Control,
                           const QModelIndex &Index, const QRect &Rect, ItemDrawState State)
{
    const ColorScheme *scheme = programColorScheme();
    if (!scheme)
        return;
    const ItemColors colors =
        listBoxItemColors(*scheme, State, Control.hasFocus(), Control.isEnabled());
    painter.fillRect(Rect, toQColor(colors.brush));
    painter.setPen(toQColor(colors.text));
    drawTextAt(painter, listBoxTextPosition(Rect), Index.data(Qt::DisplayRole).toString());
}

void installCommonListBoxDrawItem(QAbstractItemView *Control)
{
    // The view does not take ownership of a delegate; the parent given here does.
    Control->setItemDelegate(new ListBoxDelegate(Control));
}

void CommonComboImageDrawItem(QPainter &painter, QComboBox &Control, int Index, const QRect &Rect,
                              bool Transparent, const QList<QPixmap> &Images, ItemDrawState State)
{
    const ColorScheme *scheme = programColorScheme();
    if (!scheme)
        return;
    const QPalette palette = Control.palette();
    const ComboImageItemPlan plan = comboImageItemPlan(
        *scheme, State, Control.isEnabled(), fromQColor(palette.color(QPalette::Base)), Rect);
    const QColor comboColor = toQColor(plan.comboColor);
    // Setting a palette asks for a repaint, so doing it unconditionally while painting would keep
    // the combo repainting without end.
    if (palette.color(QPalette::Base) != comboColor ||
        palette.color(QPalette::Button) != comboColor) {
        QPalette colored = palette;
        colored.setColor(QPalette::Base, comboColor);
        colored.setColor(QPalette::Button, comboColor);
        Control.setPalette(colored);
    }
    painter.save();
    painter.fillRect(Rect, toQColor(plan.brush));
    painter.setPen(toQColor(plan.text));
    drawTextAt(painter, plan.textPosition, Control.itemText(Index));
    if (plan.drawImage) {
        // An item beyond the end of the picture list shows its text alone.
        if (Index >= 0 && Index < Images.size())
            painter.drawPixmap(plan.imageRect, pictureToDraw(Images.at(Index), Transparent));
    } else {
        QPen dotted(toQColor(plan.disabledFrameColor), 0, Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        // An outline drawn with a one pixel pen reaches one pixel past the given size, so 13 by 10
        // is passed to cover the frame's 14 by 11.
        painter.drawRect(
            QRect(plan.disabledFrame.topLeft(), plan.disabledFrame.size() - QSize(1, 1)));
    }
    painter.restore();
}

void installCommonComboImageDrawItem(QComboBox *Control, const QList<QPixmap> &Images,
                                     bool Transparent)
{
    const ComboPictures pictures{Images, Transparent};
    // Both are needed: the delegate paints the drop-down list, the style the closed combo.
    Control->setItemDelegate(new ComboImageDelegate(Control, pictures));
    Control->setStyle(new ComboImageStyle(Control, pictures));
}

void installCommonTDTClientTreePaintText(QAbstractItemView *Tree)
{
    Tree->setItemDelegate(new TreeCaptionDelegate(Tree));
}
