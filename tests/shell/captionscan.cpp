#include "tests/shell/captionscan.h"
#include "tests/shell/accentscan.h"

#include "foundation/dataset/datasetmodel.h"
#include "foundation/dataset/dataset.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QAbstractSpinBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QToolButton>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// "CertificateBookSettingsCaption": words run together, as the keys of the language files are.
bool looksLikeTextKey(const QString &text)
{
    static const QRegularExpression key(
        u"^[A-Z][a-z0-9]+(?:[A-Z_][A-Za-z0-9]*)*(?:Caption|Information|Warning|Confirmation|"
        "Hint|Text|Error|Message|Button|Label)$"_s);
    return key.match(text.trimmed()).hasMatch();
}

bool isTextKey(const QString &text, const LanguageFileTexts &language)
{
    const QString trimmed = text.trimmed();
    return looksLikeTextKey(trimmed) || (!trimmed.isEmpty() && language.keys.contains(trimmed) &&
                                         !language.texts.contains(trimmed));
}

// "CIKKSZAM", "VALOSKESZLET_WS", "AFA_ID", "UserName": a column of a table or of a dataset by
// its name. An upper-case word the language file gives as a text ("VTSZ") is a text.
bool looksLikeFieldName(const QString &title, const QString &fieldName,
                        const LanguageFileTexts &language)
{
    static const QRegularExpression joined(u"^[A-Z][A-Z0-9]*_[A-Z0-9_]+$"_s);
    static const QRegularExpression upper(u"^[A-Z][A-Z0-9]{3,}$"_s);
    static const QRegularExpression camel(u"^[A-Z][a-z]+[A-Z][A-Za-z0-9_]*$"_s);
    if (joined.match(title).hasMatch() || camel.match(title).hasMatch() ||
        isTextKey(title, language))
        return true;
    if (language.texts.contains(title))
        return false;
    return upper.match(title).hasMatch() ||
           (!fieldName.isEmpty() &&
            (title == fieldName ||
             (title == title.toUpper() && title.compare(fieldName, Qt::CaseInsensitive) == 0)));
}

bool shown(const QWidget *widget, const QWidget &window)
{
    for (const QWidget *step = widget; step && step != &window; step = step->parentWidget()) {
        if (step->isHidden())
            return false;
    }
    return widget->window() == window.window();
}

bool holds(const QLayout *layout, const QWidget *widget)
{
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem *item = layout->itemAt(index);
        if (item->widget() == widget)
            return true;
        if (item->layout() && holds(item->layout(), widget))
            return true;
    }
    return false;
}

const QLayout *layoutOf(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent || !parent->layout() || !holds(parent->layout(), widget))
        return nullptr;
    return parent->layout();
}

// A form's label: the label column of a form layout somewhere in the parent's layout.
bool isFormLabel(const QLabel *label)
{
    const QWidget *parent = label->parentWidget();
    if (!parent)
        return false;
    for (const QFormLayout *form : parent->findChildren<QFormLayout *>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            const QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole);
            if (item && item->widget() == label)
                return true;
        }
    }
    return false;
}

// The layout that holds the item directly, searched from layout down.
const QLayout *directLayout(const QLayout *layout, const QWidget *widget, const QLayout *inner,
                            int &position)
{
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem *item = layout->itemAt(index);
        if ((widget && item->widget() == widget) || (inner && item->layout() == inner)) {
            position = index;
            return layout;
        }
        if (item->layout()) {
            if (const QLayout *found = directLayout(item->layout(), widget, inner, position))
                return found;
        }
    }
    return nullptr;
}

bool isInputBox(const QWidget *widget)
{
    if (const auto *box = qobject_cast<const QLineEdit *>(widget))
        return !box->isReadOnly();
    if (const auto *box = qobject_cast<const QAbstractSpinBox *>(widget))
        return !box->isReadOnly();
    return qobject_cast<const QComboBox *>(widget);
}

// A label, check box or radio button just before the widget in its layout (or before the
// layout that begins with it): its caption. Shared, a date or number box after a captioned one
// of its kind shares its caption (a range "from" "to" after one caption).
bool captionedInLayout(const QWidget *widget, bool shared = false)
{
    const QLayout *top = layoutOf(widget);
    if (!top)
        return false;
    int position = -1;
    const QLayout *current = directLayout(top, widget, nullptr, position);
    while (current) {
        for (int before = position - 1; before >= 0; --before) {
            QLayoutItem *item = current->itemAt(before);
            if (item->layout())
                return false;
            const QWidget *previous = item->widget();
            if (!previous || previous->isHidden())
                continue;
            if (shared && qobject_cast<const QAbstractSpinBox *>(previous) &&
                previous->metaObject() == widget->metaObject() && isInputBox(previous))
                return captionedInLayout(previous, true);
            return qobject_cast<const QLabel *>(previous) ||
                   qobject_cast<const QAbstractButton *>(previous);
        }
        if (current == top)
            return false;
        current = directLayout(top, nullptr, current, position);
    }
    return false;
}

// A widget placed by its own geometry with a caption directly above it or at its left (a label,
// or a check box that switches it); a box under a captioned read-only box, or at the right of a
// captioned box in the same row ("Country, zip, city:" before three boxes), shares its caption.
bool captionedInPlace(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent || layoutOf(widget))
        return false;
    const QRect own = widget->geometry();
    for (const QWidget *sibling : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (sibling == widget || sibling->isHidden() || layoutOf(sibling))
            continue;
        const QRect other = sibling->geometry();
        const bool above = own.top() - other.bottom() >= 0 && own.top() - other.bottom() <= 8 &&
                           other.left() < own.right() && other.right() > own.left();
        const bool left = own.left() - other.right() >= 0 && own.left() - other.right() <= 16 &&
                          other.top() < own.bottom() && other.bottom() > own.top();
        if (!above && !left)
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(sibling);
            label && !label->text().trimmed().isEmpty())
            return true;
        if (const auto *box = qobject_cast<const QLineEdit *>(sibling);
            above && box && box->isReadOnly() && captionedInPlace(box))
            return true;
        if (const auto *check = qobject_cast<const QCheckBox *>(sibling);
            left && check && !check->text().trimmed().isEmpty())
            return true;
        // A choice of what the box holds ("Tax number", "Tax identification number").
        if (const auto *kind = qobject_cast<const QComboBox *>(sibling);
            left && kind && !kind->isEditable() && !kind->currentText().trimmed().isEmpty() &&
            !captionedInPlace(kind))
            return true;
        if (left &&
            (qobject_cast<const QLineEdit *>(sibling) || qobject_cast<const QComboBox *>(sibling) ||
             qobject_cast<const QAbstractSpinBox *>(sibling)) &&
            captionedInPlace(sibling))
            return true;
    }
    return false;
}

// A form row's field (or within it), the row captioned by a label or a check box.
bool captionedFormField(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent)
        return false;
    for (const QFormLayout *form : parent->findChildren<QFormLayout *>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
            const QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
            if (!field || !label || !label->widget())
                continue;
            if (field->widget() == widget || (field->layout() && holds(field->layout(), widget)))
                return true;
        }
    }
    return false;
}

// A label that names the field: its buddy.
bool hasBuddyLabel(const QWidget *field, const QWidget &window)
{
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (label->buddy() == field)
            return true;
    }
    return false;
}

// A box named by a label or a check box: its buddy, before it in its layout, its form row's
// caption, beside it where it is placed by its own geometry, or before the panel that holds it.
// A cell editor of a grid is named by its column's title.
bool captioned(const QWidget *box, const QWidget &window)
{
    for (const QWidget *step = box->parentWidget(); step && step != &window;
         step = step->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(step))
            return true;
    }
    // The one box of a titled group is named by its title.
    if (const auto *group = qobject_cast<const QGroupBox *>(box->parentWidget());
        group && !group->title().trimmed().isEmpty()) {
        int boxes = 0;
        for (const QWidget *child : group->findChildren<QWidget *>()) {
            if (!child->isHidden() && isInputBox(child) &&
                !qobject_cast<const QComboBox *>(child->parentWidget()) &&
                !qobject_cast<const QAbstractSpinBox *>(child->parentWidget()))
                ++boxes;
        }
        if (boxes == 1)
            return true;
    }
    return hasBuddyLabel(box, window) || captionedInLayout(box, isInputBox(box)) ||
           captionedFormField(box) || captionedInPlace(box) ||
           (box->parentWidget() && captionedInLayout(box->parentWidget()));
}

// The width a header section needs for its title, as the header's style measures it.
int headerTitleWidth(const QHeaderView *header, int section, const QString &title)
{
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = title;
    option.section = section;
    return header->style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header)
        .width();
}

bool headerShown(const QAbstractItemView *view)
{
    if (const auto *table = qobject_cast<const QTableView *>(view))
        return !table->horizontalHeader()->isHidden();
    if (const auto *tree = qobject_cast<const QTreeView *>(view))
        return !tree->isHeaderHidden();
    return false;
}

bool columnShown(const QAbstractItemView *view, int column)
{
    if (const auto *table = qobject_cast<const QTableView *>(view))
        return !table->isColumnHidden(column) && table->columnWidth(column) > 0;
    if (const auto *tree = qobject_cast<const QTreeView *>(view))
        return !tree->isColumnHidden(column) && tree->columnWidth(column) > 0;
    return false;
}

int columnWidth(const QAbstractItemView *view, int column)
{
    if (const auto *table = qobject_cast<const QTableView *>(view))
        return table->columnWidth(column);
    if (const auto *tree = qobject_cast<const QTreeView *>(view))
        return tree->columnWidth(column);
    return 0;
}

QString withoutMnemonic(QString text)
{
    text.replace(u"&&"_s, u"\x01"_s);
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// The ancestor up to the widget's window that clips away part of its caption (the place its
// text takes, in the widget's own coordinates), as "clipped by name (visible of needed
// pixels)". A scroll area whose scroll bars (of the directions given) bring the part into its
// view clips nothing there.
QString clippedByAncestors(const QWidget *widget, const QRect &caption,
                           Qt::Orientations scrolled = Qt::Horizontal | Qt::Vertical)
{
    if (caption.isEmpty())
        return {};
    QRect place = caption;
    const QWidget *step = widget;
    for (const QWidget *parent = widget->parentWidget(); parent && !step->isWindow();
         step = parent, parent = parent->parentWidget()) {
        place.translate(step->pos());
        const QRect room = parent->rect();
        if (room.contains(place))
            continue;
        // The view of a scroll area shows what its scroll bars reach, when the part is no
        // larger than the view.
        const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
        if (area && area->viewport() == parent) {
            const auto reaches = [area, scrolled](const QScrollBar *bar) {
                return scrolled.testFlag(bar->orientation()) && bar->isVisibleTo(area) &&
                       bar->maximum() > bar->minimum();
            };
            QRect moved = place;
            if (reaches(area->horizontalScrollBar()) && place.width() <= room.width())
                moved.moveLeft(std::clamp(place.left(), 0, room.width() - place.width()));
            if (reaches(area->verticalScrollBar()) && place.height() <= room.height())
                moved.moveTop(std::clamp(place.top(), 0, room.height() - place.height()));
            if (room.contains(moved)) {
                place = moved;
                continue;
            }
        }
        const QRect visible = place.intersected(room);
        const QString name = parent->objectName().isEmpty()
                                 ? QString::fromLatin1(parent->metaObject()->className())
                                 : parent->objectName();
        return u"clipped by %1 (%2 of %3 pixels)"_s.arg(name)
            .arg(visible.isEmpty() ? 0 : visible.width())
            .arg(caption.width());
    }
    return {};
}

// Where a caption of that width and of so many lines stands in the control, aligned as the
// control aligns it.
QRect captionPlace(const QWidget *widget, int width, int lines, Qt::Alignment alignment)
{
    const int wide = width > 0 ? std::min(width, widget->width()) : widget->width();
    const int high = std::min(widget->height(), widget->fontMetrics().height() * lines);
    return QStyle::alignedRect(widget->layoutDirection(), alignment, QSize(wide, high),
                               widget->rect());
}

// A control's caption: its text, the width it needs and the place it takes in the control.
struct Caption
{
    QString text;
    int needed = 0;
    QRect place;
    // A label's text wrapped onto lines: the place is its lines' height at the label's width.
    bool wrapped = false;
};

// The caption of a label, button, check box or radio button (of a tool button of the window's
// own): none for other controls and for pictures.
std::optional<Caption> captionOf(const QWidget *widget)
{
    Caption caption;
    // Where the caption stands in the control.
    Qt::Alignment alignment = Qt::AlignCenter;
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (!label->pixmap().isNull() || label->text().trimmed().isEmpty())
            return std::nullopt;
        caption.text = label->text();
        if (label->wordWrap()) {
            caption.wrapped = true;
            caption.needed = label->width();
            caption.place = QRect(0, 0, label->width(), label->heightForWidth(label->width()));
            return caption;
        }
        caption.needed = label->sizeHint().width();
        alignment = label->alignment();
    } else if (qobject_cast<const QCheckBox *>(widget) ||
               qobject_cast<const QRadioButton *>(widget)) {
        const auto *button = static_cast<const QAbstractButton *>(widget);
        caption.text = button->text();
        caption.needed = button->sizeHint().width();
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
        caption.text = withoutMnemonic(button->text());
        int widest = 0;
        for (const QString &line : caption.text.split(u'\n'))
            widest = std::max(widest, button->fontMetrics().horizontalAdvance(line));
        caption.needed =
            widest + (button->icon().isNull() ? 0 : button->iconSize().width() + 4) + 6;
    } else if (const auto *button = qobject_cast<const QToolButton *>(widget)) {
        // A tool button of the window's own (not one a tab bar or a view makes for itself).
        if (button->objectName().isEmpty() || button->objectName().startsWith(u"qt_"_s))
            return std::nullopt;
        // Its caption centred between the frame's margins, the arrow of its menu drawn in a
        // corner.
        caption.text = withoutMnemonic(button->text());
        if (button->icon().isNull() || button->toolButtonStyle() == Qt::ToolButtonTextOnly)
            caption.needed = button->fontMetrics().horizontalAdvance(caption.text) + 6;
        else if (button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            caption.needed = button->fontMetrics().horizontalAdvance(caption.text) +
                             button->iconSize().width() + 10;
    } else {
        return std::nullopt;
    }
    const int lines = int(caption.text.count(u'\n')) + 1;
    caption.place = captionPlace(widget, caption.needed, lines, alignment);
    return caption;
}

} // namespace

LanguageFileTexts readLanguageFileTexts(const QString &fileName)
{
    LanguageFileTexts found;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return found;
    const QString content = QString::fromUtf8(file.readAll());
    for (QString line : content.split(u'\n')) {
        line.remove(u'\r');
        line.remove(QChar(0xFEFF));
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (key == u"Version"_s || key == u"Language"_s)
            continue;
        found.keys.insert(key);
        found.texts.insert(line.mid(equals + 1).trimmed());
    }
    return found;
}

QStringList unfinishedTexts(const QWidget &window, const LanguageFileTexts &language)
{
    QStringList found;
    const auto fault = [&found](const QObject *owner, const QString &what) {
        found.append(owner->objectName() + u": "_s + what);
    };
    const auto isKey = [&language](const QString &text) { return isTextKey(text, language); };
    const auto checkActions = [&](const QWidget *owner) {
        for (const QAction *action : owner->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            if (withoutMnemonic(action->text()).trimmed().isEmpty() && action->icon().isNull())
                fault(owner, u"menu item without a caption"_s);
            else if (isKey(withoutMnemonic(action->text())))
                fault(owner, action->text());
        }
    };
    // The menus of the window's buttons and menu bar open as windows of their own.
    for (const QMenu *menu : window.findChildren<QMenu *>())
        checkActions(menu);
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (!shown(widget, window))
            continue;
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            const QString text = withoutMnemonic(button->text());
            // A bare check box beside what it switches names itself in its hint.
            const bool labelled =
                !text.trimmed().isEmpty() || !button->icon().isNull() ||
                (qobject_cast<const QCheckBox *>(button) && !button->toolTip().trimmed().isEmpty());
            if (!labelled && (qobject_cast<const QPushButton *>(button) ||
                              qobject_cast<const QCheckBox *>(button) ||
                              qobject_cast<const QRadioButton *>(button)))
                fault(button, u"no caption"_s);
            if (isKey(text))
                fault(button, button->text());
        } else if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            if (isKey(label->text()))
                fault(label, label->text());
            else if (label->text().trimmed().isEmpty() && label->pixmap().isNull() &&
                     (label->buddy() || isFormLabel(label)))
                fault(label, u"empty label of a field"_s);
        } else if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
            if (group->title().trimmed().isEmpty())
                fault(group, u"group without a title"_s);
            else if (isKey(group->title()))
                fault(group, group->title());
        } else if (const auto *tabs = qobject_cast<const QTabWidget *>(widget)) {
            for (int index = 0; index < tabs->count(); ++index) {
                if (!tabs->isTabVisible(index))
                    continue;
                const QString caption = withoutMnemonic(tabs->tabText(index));
                if (caption.trimmed().isEmpty() && tabs->tabIcon(index).isNull())
                    fault(tabs, u"tab %1 without a caption"_s.arg(index));
                else if (isKey(caption))
                    fault(tabs, caption);
            }
        } else if (const auto *view = qobject_cast<const QAbstractItemView *>(widget)) {
            const QAbstractItemModel *model = view->model();
            const auto *data = qobject_cast<const DataSetModel *>(model);
            for (int column = 0; model && headerShown(view) && column < model->columnCount();
                 ++column) {
                if (!columnShown(view, column))
                    continue;
                const QString title =
                    model->headerData(column, Qt::Horizontal).toString().trimmed();
                const Field *field = data ? data->fieldAt(column) : nullptr;
                QString fieldName = field ? field->name() : QString();
                // Over a closed dataset the title of a column without a label is its field's name.
                // A title the grid gives itself ("OSS") is meant as it stands.
                bool given = false;
                for (const GridColumn &gridColumn : data ? data->columns() : QList<GridColumn>()) {
                    if (gridColumn.title.trimmed() == title && !title.isEmpty())
                        given = true;
                    else if (gridColumn.fieldName.compare(title, Qt::CaseInsensitive) == 0)
                        fieldName = gridColumn.fieldName;
                }
                // A narrow column of marks (an icon, a tick) may go without a title.
                if (title.isEmpty() && columnWidth(view, column) > 30 &&
                    model->headerData(column, Qt::Horizontal, Qt::DecorationRole).isNull())
                    fault(view, u"column %1 without a title"_s.arg(column));
                else if (given ? isTextKey(title, language)
                               : looksLikeFieldName(title, fieldName, language))
                    fault(view, u"column "_s + title);
            }
            if (const auto *tree = qobject_cast<const QTreeWidget *>(view)) {
                QList<const QTreeWidgetItem *> items;
                for (int index = 0; index < tree->topLevelItemCount(); ++index)
                    items.append(tree->topLevelItem(index));
                while (!items.isEmpty()) {
                    const QTreeWidgetItem *item = items.takeFirst();
                    for (int index = 0; index < item->childCount(); ++index)
                        items.append(item->child(index));
                    if (item->isHidden())
                        continue;
                    if (item->text(0).trimmed().isEmpty() && item->icon(0).isNull())
                        fault(tree, u"item without a caption"_s);
                    else if (isKey(item->text(0)))
                        fault(tree, item->text(0));
                }
            }
        } else if (qobject_cast<const QMenuBar *>(widget)) {
            checkActions(widget);
        } else if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
            // A choice with nothing to choose.
            if (combo->isEnabled() && !combo->isEditable() && combo->count() == 0)
                fault(combo, u"choice without items"_s);
        } else if (const auto *box = qobject_cast<const QLineEdit *>(widget)) {
            // The line edit of a choice or of a number or date box is that box's own.
            if (!qobject_cast<const QComboBox *>(box->parentWidget()) &&
                !qobject_cast<const QAbstractSpinBox *>(box->parentWidget()) &&
                box->placeholderText().isEmpty() && !captioned(box, window)) {
                // A box that only shows a value says what the value is; a box to type into
                // says what to type.
                if (box->isReadOnly())
                    fault(box, u"value without a caption"_s);
                else if (box->isEnabled() && box->toolTip().trimmed().isEmpty())
                    fault(box, u"box without a caption"_s);
            }
        } else if (const auto *box = qobject_cast<const QAbstractSpinBox *>(widget)) {
            // A date, time or number box to set says what it sets.
            const auto *edit = box->findChild<QLineEdit *>();
            if (box->isEnabled() && !box->isReadOnly() && box->toolTip().trimmed().isEmpty() &&
                (!edit || edit->placeholderText().isEmpty()) && !captioned(box, window))
                fault(box, u"box without a caption"_s);
        }
        if (isKey(widget->toolTip()))
            fault(widget, widget->toolTip());
    }
    return found;
}

QStringList cutTexts(const QWidget &window)
{
    QStringList found;
    QList<const QWidget *> placed;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (!shown(widget, window))
            continue;
        const std::optional<Caption> caption = captionOf(widget);
        if (!caption) {
            // Boxes and choices placed by their own geometry overlap no other control either.
            if ((qobject_cast<const QComboBox *>(widget) ||
                 qobject_cast<const QLineEdit *>(widget) ||
                 qobject_cast<const QAbstractSpinBox *>(widget)) &&
                !widget->objectName().isEmpty() && !widget->objectName().startsWith(u"qt_"_s) &&
                !layoutOf(widget) && !qobject_cast<const QComboBox *>(widget->parentWidget()) &&
                !qobject_cast<const QAbstractSpinBox *>(widget->parentWidget()))
                placed.append(widget);
            continue;
        }
        const QString &text = caption->text;
        const int needed = caption->needed;
        // A wrapped text needs the height of its lines at the label's width.
        if (caption->wrapped) {
            if (caption->place.height() > widget->height())
                found.append(widget->objectName() + u": "_s + text +
                             u" (%1 of %2 pixels high)"_s.arg(widget->height())
                                 .arg(caption->place.height()));
            else if (const QString clipped =
                         clippedByAncestors(widget, caption->place.intersected(widget->rect()));
                     !clipped.isEmpty())
                found.append(widget->objectName() + u": "_s + text + u' ' + clipped);
            continue;
        }
        if (text.trimmed().isEmpty()) {
            // A button without a caption (a check box beside its label, a picture) still takes
            // its place among the others.
            if (!layoutOf(widget) && qobject_cast<const QAbstractButton *>(widget))
                placed.append(widget);
            continue;
        }
        const QWidget *parent = widget->parentWidget();
        const bool outside =
            !layoutOf(widget) && parent && !parent->rect().contains(widget->geometry());
        if (!layoutOf(widget)) {
            placed.append(widget);
            // Placed partly outside its parent, it is clipped there.
            if (outside)
                found.append(widget->objectName() + u": "_s + text +
                             u" outside its parent (%1,%2 %3×%4 in %5×%6)"_s.arg(widget->x())
                                 .arg(widget->y())
                                 .arg(widget->width())
                                 .arg(widget->height())
                                 .arg(parent->width())
                                 .arg(parent->height()));
        }
        if (needed > widget->width())
            found.append(widget->objectName() + u": "_s + text +
                         u" (%1 of %2 pixels)"_s.arg(widget->width()).arg(needed));
        // Lower than its letters, a caption loses the accents of its capitals ("Ö").
        const int lines = int(text.count(u'\n')) + 1;
        // Whole in its control, a caption may still be clipped by the panels around it.
        if (!outside) {
            const QString clipped = clippedByAncestors(widget, caption->place);
            if (!clipped.isEmpty())
                found.append(widget->objectName() + u": "_s + text + u' ' + clipped);
        }
        const int high = widget->fontMetrics().height() * lines;
        if (!qobject_cast<const QPushButton *>(widget) && widget->height() < high)
            found.append(widget->objectName() + u": "_s + text +
                         u" (%1 of %2 pixels high)"_s.arg(widget->height()).arg(high));
        // The accents of capitals stand above the font's ascent: a one-line caption drawn in a
        // control no higher than its letters loses them at the top ("Összes" read "Osszes").
        else if (lines == 1 && hasAccentedCapital(text) &&
                 (qobject_cast<const QLabel *>(widget) || qobject_cast<const QCheckBox *>(widget) ||
                  qobject_cast<const QRadioButton *>(widget))) {
            const auto *label = qobject_cast<const QLabel *>(widget);
            const QRect room = label ? label->contentsRect() : widget->rect();
            const Qt::Alignment alignment = label ? label->alignment() : Qt::AlignVCenter;
            const int above = inkAboveTop(widget->fontMetrics(), withoutMnemonic(text), room,
                                          alignment & Qt::AlignVertical_Mask, 0);
            if (above > 0)
                found.append(widget->objectName() + u": "_s + text +
                             u" accents cut at the top (%1 pixels)"_s.arg(above));
        }
    }
    // Column titles wider than their columns, items of a side menu wider than the menu.
    for (const QAbstractItemView *view : window.findChildren<QAbstractItemView *>()) {
        if (!shown(view, window) || !view->model())
            continue;
        const QAbstractItemModel *model = view->model();
        const QHeaderView *header = nullptr;
        if (const auto *table = qobject_cast<const QTableView *>(view))
            header = table->horizontalHeader();
        else if (const auto *tree = qobject_cast<const QTreeView *>(view))
            header = tree->header();
        for (int column = 0; header && headerShown(view) && column < model->columnCount();
             ++column) {
            if (!columnShown(view, column))
                continue;
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            if (title.trimmed().isEmpty())
                continue;
            const int needed = headerTitleWidth(header, column, title);
            if (needed > header->sectionSize(column))
                found.append(view->objectName() + u": column "_s + title +
                             u" (%1 of %2 pixels)"_s.arg(header->sectionSize(column)).arg(needed));
        }
        // The rows of a grid high enough for the accents of their capitals ("Átutalás"), or the
        // row above paints over them.
        if (const auto *table = qobject_cast<const QTableView *>(view)) {
            found.append(accentsCutInCells(*table));
            found.append(textsCutInCells(*table));
        }
        const auto *tree = qobject_cast<const QTreeWidget *>(view);
        const auto *list = qobject_cast<const QListWidget *>(view);
        if ((!tree && !list) || view->horizontalScrollBar()->isVisible())
            continue;
        const int room = view->viewport()->width();
        const auto check = [&](const QModelIndex &index) {
            const QString text = index.data().toString();
            // Elided, a caption is cut even where its hint shows it whole.
            if (text.trimmed().isEmpty())
                return;
            const QRect cell = view->visualRect(index);
            if (cell.isEmpty())
                return;
            const bool icon = !index.data(Qt::DecorationRole).isNull();
            const int extra = (icon ? view->iconSize().width() + 4 : 0) + 8;
            const int width = std::min(cell.right() + 1, room) - cell.left();
            // A wrapping tree needs its widest word on a line and the row high enough for all.
            const bool wraps = tree ? tree->wordWrap() : list->wordWrap();
            const QString widest = wraps ? widestWord(text) : text;
            const int needed = view->fontMetrics().horizontalAdvance(widest) + extra;
            const int high = view->fontMetrics()
                                 .boundingRect(QRect(0, 0, width - extra, 10000),
                                               Qt::TextWordWrap, text)
                                 .height();
            if (needed > width)
                found.append(view->objectName() + u": "_s + text +
                             u" (%1 of %2 pixels)"_s.arg(width).arg(needed));
            else if (wraps && high > cell.height())
                found.append(view->objectName() + u": "_s + text +
                             u" (%1 of %2 pixels high)"_s.arg(cell.height()).arg(high));
            if (hasAccentedCapital(text)) {
                const int above =
                    inkAboveTop(view->fontMetrics(), text, cell, Qt::AlignVCenter, cell.top());
                if (above > 0)
                    found.append(view->objectName() + u": "_s + text +
                                 u" accents cut at the top (%1 pixels)"_s.arg(above));
            }
        };
        QList<QModelIndex> parents{QModelIndex()};
        while (!parents.isEmpty()) {
            const QModelIndex parent = parents.takeFirst();
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                if (tree && tree->isRowHidden(row, parent))
                    continue;
                if (list && list->isRowHidden(row))
                    continue;
                check(index);
                if (tree && tree->isExpanded(index))
                    parents.append(index);
            }
        }
    }
    for (qsizetype first = 0; first < placed.size(); ++first) {
        for (qsizetype second = first + 1; second < placed.size(); ++second) {
            const QWidget *a = placed[first];
            const QWidget *b = placed[second];
            if (a->parentWidget() != b->parentWidget())
                continue;
            const QRect common = a->geometry().intersected(b->geometry());
            if (common.width() > 2 && common.height() > 2)
                found.append(a->objectName() + u" overlaps "_s + b->objectName());
        }
    }
    return found;
}

QStringList sidewaysScrolledTexts(const QWidget &window)
{
    QStringList found;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (!shown(widget, window))
            continue;
        const std::optional<Caption> caption = captionOf(widget);
        if (!caption || caption->text.trimmed().isEmpty())
            continue;
        const QRect place = caption->place.intersected(widget->rect());
        if (!clippedByAncestors(widget, place).isEmpty())
            continue; // cut in any case
        if (const QString clipped = clippedByAncestors(widget, place, Qt::Vertical);
            !clipped.isEmpty())
            found.append(widget->objectName() + u": "_s + caption->text +
                         u" shown only "
                         "scrolled sideways, "_s +
                         clipped);
    }
    return found;
}
