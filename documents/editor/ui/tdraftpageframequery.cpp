// The list tab's query tree of a document page: one node per panel (the list, and on the
// quotation page the receivables) beside the panels, its width kept in the page's setting.
#include "tdraftpageframe.h"

#include "foundation/ui/querytreewidth.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Lays out a tree beside a stack of panels, where choosing a node shows the panel of the same
// index. buildQueryTree must run first, since addQueryNode fills the tree and the stack it
// creates. Nodes start without text and get it from translateQueryTree, which can run again for
// another language. The splitter's width is read and stored through the two callbacks, and
// SetQueryTreeWidth applies the stored one again.
void TDraftPageFrame::buildQueryTree(std::function<int()> storedWidth,
                                     std::function<void(int width)> storeWidth)
{
    auto *layout = new QHBoxLayout(m_listSheet);
    layout->setContentsMargins(0, 0, 0, 0);
    m_querySplitter = namedWidget<QSplitter>(m_listSheet, u"SplQuery"_s);
    layout->addWidget(m_querySplitter);
    auto *control = namedWidget<QWidget>(m_querySplitter, u"PaControl"_s);
    auto *controlLayout = new QVBoxLayout(control);
    controlLayout->setContentsMargins(0, 0, 0, 0);
    m_queryTree = namedWidget<QTreeWidget>(control, u"TvQuery"_s);
    m_queryTree->setHeaderHidden(true);
    m_queryTree->setRootIsDecorated(false);
    // Overrides the tree's own minimum, so the splitter can make it very narrow.
    m_queryTree->setMinimumWidth(1);
    controlLayout->addWidget(m_queryTree);
    m_queryPanels = QueryTreeWidth::panelStack(m_querySplitter, u"PaQueryPanels"_s);
    m_querySplitter->addWidget(control);
    m_querySplitter->addWidget(QueryTreeWidth::besideTree(m_queryPanels));
    m_querySplitter->setStretchFactor(1, 1);
    connect(m_queryTree, &QTreeWidget::currentItemChanged, this, [this] {
        guarded([this] {
            // With no current item the index is -1, and the panel shown stays.
            const int node = m_queryTree->indexOfTopLevelItem(m_queryTree->currentItem());
            if (node < 0)
                return;
            m_queryPanels->setCurrentIndex(node);
            queryNodeChosen(node);
        });
    });
    // Copied before the move below, because SetQueryTreeWidth needs the callback later.
    m_queryStoredWidth = storedWidth;
    QueryTreeWidth::keep(m_querySplitter, std::move(storedWidth), std::move(storeWidth));
}

void TDraftPageFrame::addQueryNode(QWidget *panel, const QString &captionKey)
{
    auto *item = new QTreeWidgetItem(m_queryTree);
    m_queryNodes.append({item, captionKey});
    // The panel must be in the stack before the first item is made current: that fires the
    // handler, which switches to the panel's index at once.
    m_queryPanels->addWidget(panel);
    if (!m_queryTree->currentItem())
        m_queryTree->setCurrentItem(item);
}

void TDraftPageFrame::SetQueryTreeWidth()
{
    if (m_querySplitter && m_queryStoredWidth)
        QueryTreeWidth::restore(m_querySplitter, m_queryStoredWidth());
}

void TDraftPageFrame::translateQueryTree(const TKorvProvider &texts)
{
    for (const auto &[item, key] : std::as_const(m_queryNodes))
        item->setText(0, texts.GetValue(key));
}
