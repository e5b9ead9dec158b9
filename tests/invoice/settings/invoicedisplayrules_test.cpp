// The rules behind the invoice page's optional controls, its rights and its webshop stock upload,
// on a started data module.

#include "tests/data/datamodule/bookstesting.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/db/connection.h"
#include "invoice/editor/invoicepagedisplays.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// With UserId -1 the result is an empty optional, so a caller can tell "nobody logged in" from a
// user whose parts are all off.
TEST(InvoicePageRightsRules, EachPartFollowsItsRightAndNobodyLoggedInChangesNothing)
{
    TLoginedUserData nobody;
    nobody.UserId = -1;
    EXPECT_FALSE(InvoicePageDisplays::rights(nobody));

    struct Case
    {
        int right;
        bool InvoicePageRights::*shown;
    };
    // Each entry pairs a position in the Access string with the member it must switch on. Every
    // entry is tried against all members: with right 10 alone, invoiceList has to be true and the
    // other five false.
    const Case cases[] = {
        {9, &InvoicePageRights::editorTabs},     {10, &InvoicePageRights::invoiceList},
        {11, &InvoicePageRights::topList},       {12, &InvoicePageRights::statistics},
        {13, &InvoicePageRights::invoiceSummary}, {59, &InvoicePageRights::chestList},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.right);
        TLoginedUserData user;
        user.UserId = 3;
        // One '0' for each right. The string has to reach past 59, the highest right in the table,
        // because the next line writes into it by index.
        user.Access = QString(AccessFlagCount, u'0');
        user.Access[c.right] = u'1';
        const std::optional<InvoicePageRights> rights = InvoicePageDisplays::rights(user);
        ASSERT_TRUE(rights);
        for (const Case &other : cases)
            EXPECT_EQ((*rights).*other.shown, other.right == c.right) << other.right;
    }
}

// Stands in for the webshop: it keeps the changes of the latest call only, since sent is replaced
// each time, and returns whatever answer is set to.
class StockService : public WebshopStockService
{
public:
    bool answer = true;
    int calls = 0;
    QList<WebshopStockChange> sent;
    bool setInventoryByInvoice(int, const QList<WebshopStockChange> &changes) override
    {
        ++calls;
        sent = changes;
        return answer;
    }
};

class InvoiceDisplayRulesTest : public BooksDataModuleTest
{
protected:
    Connection &db() { return form().DataBase; }
    // Stores a draft by SQL and returns its id with the header set standing on it. The keys W and
    // P give the two retention amounts, and a key left out means 0. An open set is closed and
    // opened again so that it reads the new row.
    int draftHeader(const QVariantMap &more = {})
    {
        const int id = form().GetNewID();
        db().execute(u"INSERT INTO SZLAKIF_TMP (ID, VALUTAID, ALAPVALUTAID, RETENTION_W_AMOUNT, "
                     "RETENTION_P_AMOUNT) VALUES (?, 1, 1, ?, ?)"_s,
                     {id, more.value(u"W"_s, 0), more.value(u"P"_s, 0)});
        DataSet &header = form().SzlakifT_TMP;
        if (header.isActive())
            header.close();
        header.open();
        EXPECT_TRUE(header.locate(u"ID"_s, id));
        return id;
    }
};

TEST_F(InvoiceDisplayRulesTest, TheRetentionMarkShowsOnlyOnAnOpenDraftWithARetainedAmount)
{
    EXPECT_FALSE(InvoicePageDisplays::retentionMarkVisible(form().SzlakifT_TMP)); // closed
    draftHeader();
    EXPECT_FALSE(InvoicePageDisplays::retentionMarkVisible(form().SzlakifT_TMP));
    form().SzlakifT_TMP.close();
    // Clears the draft without retention, so that the one with P = 1500 stands alone. Its W stays
    // 0: one of the two amounts is enough for the mark.
    db().execute(u"DELETE FROM SZLAKIF_TMP"_s);
    draftHeader({{u"P"_s, 1500.0}});
    EXPECT_TRUE(InvoicePageDisplays::retentionMarkVisible(form().SzlakifT_TMP));
}

TEST_F(InvoiceDisplayRulesTest, TheVoucherDataGoesIntoTheOpenDraftHeader)
{
    EXPECT_FALSE(InvoicePageDisplays::storeVoucherData(form().SzlakifT_TMP, u"X"_s));
    const int id = draftHeader();
    ASSERT_TRUE(InvoicePageDisplays::storeVoucherData(form().SzlakifT_TMP, u"BK-2024/17"_s));
    // The query below reads the table, not the data set, so the edited row has to be posted first.
    form().SzlakifT_TMP.post();
    EXPECT_EQ(db().scalar(u"SELECT VOUCHERDATA FROM SZLAKIF_TMP WHERE ID=?"_s, {id}).toString(),
              u"BK-2024/17"_s);
}

TEST_F(InvoiceDisplayRulesTest, TheStockUploadSendsEachProductsQuantityAndRefreshesOnlyAfterSuccess)
{
    const int invoice = form().GetNewID();
    db().execute(u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID) VALUES (?, 1, 1)"_s, {invoice});
    const auto line = [&](int product, double quantity) {
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, MENNYISEG) VALUES (?, ?, ?, ?)"_s,
                     {form().GetNewID(), invoice, product, quantity});
    };
    // The two lines of product 5 are summed: 2 + 3 gives one change of -5. Product 7 gives -1 and
    // product 0 gives none, so two changes are sent.
    line(5, 2);
    line(7, 1);
    line(5, 3);
    line(0, 4); // a text line without a product

    InvoiceWebshopStock stock(db(), m_dialogs);
    StockService service;
    int refreshed = 0;
    EXPECT_TRUE(stock.upload(service, invoice, true, [&] { ++refreshed; }, u"Communication..."_s));
    ASSERT_EQ(service.sent.size(), 2);
    EXPECT_EQ(service.sent.at(0).productId, 5);
    EXPECT_DOUBLE_EQ(service.sent.at(0).quantity, -5);
    EXPECT_EQ(service.sent.at(1).productId, 7);
    EXPECT_DOUBLE_EQ(service.sent.at(1).quantity, -1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(m_dialogs.progressCaptions.last(), u"Communication..."_s);
    EXPECT_EQ(m_dialogs.progressDepth, 0); // the busy window closed

    // The service is still called and gets the changes, now with a plus sign, but its refusal
    // makes upload return false and skip the refresh, so the count stays at 1.
    service.answer = false;
    EXPECT_FALSE(stock.upload(service, invoice, false, [&] { ++refreshed; }, u"C"_s));
    EXPECT_DOUBLE_EQ(service.sent.at(0).quantity, 5); // a cancelled invoice gives it back
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(m_dialogs.progressDepth, 0);
}

} // namespace
