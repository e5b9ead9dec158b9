#include "querytreewidth.h"

#include "foundation/ui/slotguard.h"
#include "foundation/ui/treecaptionhints.h"

#include <algorithm>
#include <QLayoutItem>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVariant>

namespace QueryTreeWidth {

namespace {

constexpr char FoldedProperty[] = "QueryTreeFolded";

// Its width is the shown panel's (the height stays the tallest one's, as the stack's own).
class PanelStack : public QStackedWidget
{
public:
    explicit PanelStack(QWidget *parent)
        : QStackedWidget(parent)
    {
        connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
    }

    QSize minimumSizeHint() const override
    {
        return withShownWidth(QStackedWidget::minimumSizeHint(),
                              [](const QWidgetItem &item) { return item.minimumSize(); });
    }
    QSize sizeHint() const override
    {
        return withShownWidth(QStackedWidget::sizeHint(),
                              [](const QWidgetItem &item) { return item.sizeHint(); });
    }

private:
    QSize withShownWidth(QSize size, const std::function<QSize(const QWidgetItem &)> &of) const
    {
        QWidget *shown = currentWidget();
        if (!shown)
            return size;
        const QMargins margins = contentsMargins();
        size.setWidth(of(QWidgetItem(shown)).width() + margins.left() + margins.right());
        return size;
    }
};

} // namespace

QStackedWidget *panelStack(QWidget *parent, const QString &name)
{
    auto *stack = new PanelStack(parent);
    stack->setObjectName(name);
    return stack;
}

QWidget *besideTree(QWidget *panels)
{
    auto *scroller = new QScrollArea(panels->parentWidget());
    scroller->setObjectName(QStringLiteral("ScbQueryPanels"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(panels);
    return scroller;
}

void restore(QSplitter *splitter, int width)
{
    QWidget *tree = splitter->widget(0);
    if (!tree)
        return;
    // The stored width rules down to the tree's least width, the room its widest word needs
    // (kept by the tree as its minimum; the splitter widens a narrower tree to it, and the
    // stored width stays as the user left it).
    splitter->setCollapsible(0, true);
    const int total = std::max(splitter->width(), width + 400);
    const bool folded = width <= Least;
    splitter->setProperty(FoldedProperty, folded);
    splitter->setSizes({folded ? 0 : width, total - (folded ? 0 : width)});
}

void keep(QSplitter *splitter, std::function<int()> stored, std::function<void(int width)> store)
{
    restore(splitter, stored());
    // The tree keeps its width; a caption wider than it wraps onto more lines, and the tree is
    // never narrower than its widest word.
    QWidget *part = splitter->widget(0);
    auto *tree = qobject_cast<QTreeWidget *>(part);
    if (!tree && part)
        tree = part->findChild<QTreeWidget *>();
    if (tree)
        keepWholeCaptionsAsHints(tree);
    QObject::connect(splitter, &QSplitter::splitterMoved, splitter,
                     [splitter, store = std::move(store)] {
                         runGuarded(splitter, [&] {
                             QList<int> sizes = splitter->sizes();
                             int width = sizes.value(0);
                             // Pulled open from folded: the tree comes back at its usual width.
                             if (splitter->property(FoldedProperty).toBool() && width > 0) {
                                 const int total = width + sizes.value(1);
                                 width = Restored;
                                 splitter->setSizes({width, std::max(0, total - width)});
                             }
                             splitter->setProperty(FoldedProperty, width <= 0);
                             store(std::max(width, Least));
                         });
                     });
}

} // namespace QueryTreeWidth
