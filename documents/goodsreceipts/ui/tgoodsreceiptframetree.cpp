// The goods-receipt list tab's query tree: the list, the summary, the added panels (the cash-out
// vouchers) and the payables, one node each; the tree's width is kept.
#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"

#include "foundation/ui/querytreewidth.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds the tree at the left of the list tab and the stack of panels beside it. Each node carries
// its panel's pointer as item data, so a node is matched to its panel by pointer and not by
// position. A change of the current node, by the user or by code, runs queryNodeChosen, which
// brings the panel forward and reloads it where needed. The list, summary and payables panels must
// exist before this is called, and they are added in that order because ListNode and SummaryNode
// are fixed positions.
void TGoodsReceiptFrame::buildQueryTree(QWidget *sheet)
{
    auto *layout = new QHBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    m_querySplitter = namedWidget<QSplitter>(sheet, u"SplQuery"_s);
    layout->addWidget(m_querySplitter);
    m_queryTree = namedWidget<QTreeWidget>(m_querySplitter, u"TvQuery"_s);
    m_queryTree->setHeaderHidden(true);
    m_queryTree->setRootIsDecorated(false);
    m_queryPanels = QueryTreeWidth::panelStack(m_querySplitter, u"PaQueryPanels"_s);
    m_querySplitter->addWidget(m_queryTree);
    m_querySplitter->addWidget(QueryTreeWidth::besideTree(m_queryPanels));
    m_querySplitter->setStretchFactor(1, 1);
    // The captions start empty; translateQueryTree fills them in.
    for (QWidget *panel : {m_listPanel, static_cast<QWidget *>(m_summary), m_debitsPanel})
        addQueryNode(panel, QString());
    // Selected before the signal is connected, so building the page does not yet load the list.
    m_queryTree->setCurrentItem(m_queryTree->topLevelItem(ListNode));
    connect(m_queryTree, &QTreeWidget::currentItemChanged, this,
            [this] { guarded([this] { queryNodeChosen(); }); });
    // The tree's width as it was left; folded away when narrower than the least width.
    QueryTreeWidth::keep(
        m_querySplitter, [this] { return m_services.config().GetIncomingCertQueryTreeWidth(); },
        [this](int width) { m_services.config().SetIncomingCertQueryTreeWidth(width); });
}

// A panel's node goes before the payables, which stay last.
void TGoodsReceiptFrame::addQueryNode(QWidget *panel, const QString &caption)
{
    auto *item = new QTreeWidgetItem({caption});
    // Stored as a QObject pointer because the readers ask for exactly that type; a QVariant
    // holding another pointer type might not convert.
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<QObject *>(panel)));
    const int count = m_queryTree->topLevelItemCount();
    // While the three fixed panels are added, the count is at most 2 and each is appended. Later,
    // with list, summary and payables present, the count is 3: a new panel goes in at 2 and the
    // payables move to 3.
    const bool beforePayables = panel != m_debitsPanel && count > SummaryNode + 1;
    m_queryTree->insertTopLevelItem(beforePayables ? count - 1 : count, item);
    // The stack may be in another order than the tree, which does not matter since panels are
    // brought forward by pointer.
    m_queryPanels->addWidget(panel);
}

void TGoodsReceiptFrame::setQueryNodeVisible(QWidget *panel, bool visible)
{
    for (int i = 0; i < m_queryTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_queryTree->topLevelItem(i);
        if (item->data(0, Qt::UserRole).value<QObject *>() != panel)
            continue;
        item->setHidden(!visible);
        // A hidden node must not stay current, so the choice falls back to the list, which also
        // brings the list's panel forward.
        if (!visible && m_queryTree->currentItem() == item)
            m_queryTree->setCurrentItem(m_queryTree->topLevelItem(ListNode));
    }
}

void TGoodsReceiptFrame::chooseQueryNode(int node)
{
    // A number outside the tree gives no item, and a hidden node cannot be chosen; in both cases
    // the current node stays. The number is a position, so that of the payables grows with each
    // added panel.
    if (QTreeWidgetItem *item = m_queryTree->topLevelItem(node); item && !item->isHidden())
        m_queryTree->setCurrentItem(item);
}

// The chosen node's panel in front; the list and the payables are read again when out of date
// or always, respectively.
void TGoodsReceiptFrame::queryNodeChosen()
{
    QTreeWidgetItem *item = m_queryTree->currentItem();
    if (!item)
        return;
    auto *panel = qobject_cast<QWidget *>(item->data(0, Qt::UserRole).value<QObject *>());
    if (!panel)
        return;
    // The summary and the added panels are only brought forward; nothing is reloaded for them
    // here.
    m_queryPanels->setCurrentWidget(panel);
    if (panel == m_debitsPanel)
        CreateDebitList();
    else if (panel == m_listPanel && m_filterBar->needsRefresh())
        RefreshIncomingCertList();
}

void TGoodsReceiptFrame::translateQueryTree(const TKorvProvider &texts)
{
    // Looks the node up by its panel, so added panels may shift the positions. Only the three
    // fixed nodes get their text here.
    const auto caption = [this](QWidget *panel, const QString &text) {
        for (int i = 0; i < m_queryTree->topLevelItemCount(); ++i)
            if (m_queryTree->topLevelItem(i)->data(0, Qt::UserRole).value<QObject *>() == panel)
                m_queryTree->topLevelItem(i)->setText(0, text);
    };
    caption(m_listPanel, texts.GetValue(u"BizonylatListCaption"_s));
    caption(m_summary, texts.GetValue(u"SummaCaption"_s));
    caption(m_debitsPanel, texts.GetValue(u"DebitsCaption"_s));
}
