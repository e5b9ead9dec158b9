// The goods-receipt list tab's query tree in the real main window, offscreen: its four nodes lead
// to the list, the summary, the cash-out vouchers and the payables (read again when chosen), and
// a tree left narrower than the least width starts folded away.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "shell/tmainform.h"

#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using GoodsReceiptQueryTreeTest = ShellTest;

// Checks each node's caption and the panel it brings up, then that the tree's pane is still folded
// at the end.
TEST_F(GoodsReceiptQueryTreeTest, TheNodesLeadToTheirPanelsAndANarrowTreeStartsFolded)
{
    LedgoraApplication &app = startedAsAdministrator();
    // Set before the page is opened, because the width is tested as a starting state; 30 is below
    // the least width.
    app.MainForm()->config()->SetIncomingCertQueryTreeWidth(30);
    // The receipt below is put into the default book.
    const int book = db().scalar(u"SELECT ID FROM INCOMINGCERTBOOKS WHERE ISDEFAULT=1"_s).toInt();
    // An unpaid receipt, due long ago.
    db().execute(u"INSERT INTO BEBIZF (ID, ELOTAG, SORSZAM, UTOTAG, SZALLITONEV, FIZETVE, "
                 "ROGZDAT, FIZHATIDO, LEZARVA, MODKESZLET, SZAMLATIP, VALUTAID, ALAPVALUTAID, "
                 "EUROSZORZO, INCOMINGCERTBOOKID) VALUES (7100, 'B', 1, 2024, 'Nagyker Zrt.', 0, "
                 "'2024-03-01', '2024-03-10', 1, 1, 0, 1, 1, 1, ?)"_s,
                 {book});
    // One line of two at 100, tied to the receipt by SZAMLAAZO 7100.
    db().execute(u"INSERT INTO BEBIZT (ID, SZAMLAAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) VALUES "
                 "(7101, 7100, 'x', 2, 100, 27)"_s);
    app.MainForm()->tabSheetHandler(true, u"MTsIncomingCert"_s, true);
    auto *page = app.MainForm()->findChild<TGoodsReceiptFrame *>(u"IncomingCertFrame"_s);
    ASSERT_NE(page, nullptr);
    page->findChild<QTabWidget *>(u"PcIncomingCert"_s)->setCurrentIndex(1);
    auto *tree = page->findChild<QTreeWidget *>(u"TvQuery"_s);
    auto *panels = page->findChild<QStackedWidget *>(u"PaQueryPanels"_s);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(panels, nullptr);

    // Both lists run in step with the tree's top-level items: place n in each belongs to node n,
    // so a new node needs an entry at the same place in both.
    const QStringList captions{u"BizonylatListCaption"_s, u"SummaCaption"_s,
                               u"ExpenseVoucherShortCaption"_s, u"DebitsCaption"_s};
    const QStringList shown{u"TREEPaIncomingCertList"_s, u"TREEPaIncomingCertSum"_s,
                            u"PaOutgoingChestList"_s, u"TREEPaDebits"_s};
    // Fatal, because the loop below takes its item indexes from the captions.
    ASSERT_EQ(tree->topLevelItemCount(), captions.size());
    EXPECT_EQ(panels->currentWidget()->objectName(), shown.first());
    DataSet &payables = app.DataForm()->OutgoingListT;
    // The dataset may be closed or open without rows; what matters is that the unpaid receipt
    // hasn't been read yet.
    EXPECT_FALSE(payables.isActive() && !payables.isEmpty());
    // Runs from the last node to the first. The first panel is already showing, so starting at the
    // payables makes every step, the one back to the list included, a real change of the current
    // item.
    for (int node = captions.size() - 1; node >= 0; --node) {
        QTreeWidgetItem *item = tree->topLevelItem(node);
        EXPECT_EQ(item->text(0), page->Provider()->GetValue(captions.at(node)));
        tree->setCurrentItem(item);
        EXPECT_EQ(panels->currentWidget()->objectName(), shown.at(node));
        if (node == 3) {
            // The payables are read as their node is chosen.
            ASSERT_TRUE(payables.isActive());
            // FIZETVE 0 makes the stored receipt the one payable, and its due date of 2024-03-10
            // has passed, hence EXPIRED.
            ASSERT_EQ(payables.recordCount(), 1);
            EXPECT_TRUE(payables.fieldByName(u"EXPIRED"_s).asBoolean());
        }
    }
    // A splitter reports size 0 for a collapsed pane; the tree is the first one.
    EXPECT_EQ(page->findChild<QSplitter *>(u"SplQuery"_s)->sizes().value(0), 0);
}

} // namespace
