#include "foundation/ui/choicewidth.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVariant>

#include <algorithm>

namespace {

// The width of the box's widest entry with its icon, in the given font.
int widestEntry(const QComboBox &box, const QFontMetrics &metrics)
{
    int widest = 0;
    for (int index = 0; index < box.count(); ++index)
        widest = std::max(widest, metrics.horizontalAdvance(box.itemText(index)) +
                                      (box.itemIcon(index).isNull() ? 0
                                                                    : box.iconSize().width() + 4));
    return widest;
}

// Watches the box's font and style; remembers the least width the box had of its own.
class EntryWidthKeeper : public QObject
{
public:
    EntryWidthKeeper(QComboBox *box)
        : QObject(box), m_box(box), m_ownMinimum(box->minimumWidth())
    {
        box->installEventFilter(this);
    }

    void fit()
    {
        // The widest entry (with its icon) and the frame, arrow and margins the style draws
        // around the place of the chosen entry's text; never less than the box's size hint.
        QStyleOptionComboBox option;
        option.initFrom(m_box);
        option.rect.setWidth(1000);
        const int around = 1000 - m_box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                 QStyle::SC_ComboBoxEditField,
                                                                 m_box).width();
        const int widest = widestEntry(*m_box, m_box->fontMetrics());
        const int needed =
            std::max({m_ownMinimum, m_box->sizeHint().width(), widest + around});
        if (m_box->maximumWidth() < needed)
            m_box->setMaximumWidth(needed);
        if (m_box->minimumWidth() != needed)
            m_box->setMinimumWidth(needed);
    }

    void follow(QAbstractItemModel *model)
    {
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        if (!model)
            return;
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { fit(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { fit(); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { fit(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { fit(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { fit(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && (event->type() == QEvent::FontChange ||
                                 event->type() == QEvent::StyleChange ||
                                 event->type() == QEvent::Polish)) {
            if (m_model != m_box->model())
                follow(m_box->model());
            // The box measures its entries anew once it has taken the change itself.
            QMetaObject::invokeMethod(this, [this] { fit(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QComboBox *m_box;
    QAbstractItemModel *m_model = nullptr;
    int m_ownMinimum;
};

// Keeps the list of a box at least as wide as its widest entry, measured as the list is opened.
class PopupWidthKeeper : public QObject
{
public:
    PopupWidthKeeper(QComboBox *box)
        : QObject(box)
        , m_box(box)
    {
        box->view()->setTextElideMode(Qt::ElideNone);
        box->installEventFilter(this);
        QAbstractItemModel *model = box->model();
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, signal, this, [this] { fit(); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { fit(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { fit(); });
        fit();
    }

    void fit()
    {
        QAbstractItemView *view = m_box->view();
        const int widest = widestEntry(*m_box, view->fontMetrics());
        // The item's margins, the frame and room for the scroll bar of a long list.
        const int needed = widest + 16 + 2 * view->frameWidth() +
                           view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        view->setMinimumWidth(std::max(needed, 0));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box &&
            (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
            fit();
        return false;
    }

private:
    QComboBox *m_box;
};

} // namespace

void openEntriesWhole(QComboBox *box)
{
    static const char *const kept = "entriesOpenWhole";
    if (!box || box->property(kept).toBool())
        return;
    box->setProperty(kept, true);
    new PopupWidthKeeper(box);
}

void keepEntriesWhole(QComboBox *box)
{
    static const char *const kept = "entriesKeptWhole";
    if (!box || box->property(kept).toBool())
        return;
    box->setProperty(kept, true);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *keeper = new EntryWidthKeeper(box);
    keeper->follow(box->model());
    keeper->fit();
}
