// Every upload against a service that fails: the rows keep the state that sends them again.
// And the stock quantities of an inventory count.

#include "wscommandtesting.h"

#include "webshop/commands/wscategorycommand.h"
#include "webshop/commands/wscodetablecommands.h"
#include "webshop/commands/wsproductcommand.h"

using namespace Qt::StringLiterals;
using Fault = WebshopTestService::Fault;

namespace {

// Runs the product, VAT key, currency and category uploads against a service that answers wrongly
// in four ways, and checks both the result code and the STATUS left in each row. A second test
// sends the quantities of an inventory count and reads them back from the request. The tax and
// currency links made in SetUp come first, because the product rows refer to them.
class UploadTest : public WebshopCommandTest
{
protected:
    void SetUp() override
    {
        WebshopCommandTest::SetUp();
        if (HasFailure())
            return;
        linkTaxAndCurrency();
    }
};

TEST_F(UploadTest, AFailedUploadKeepsEveryRowToBeSent)
{
    // The product gets the negative of its own ID as WEBID, a value that a reply with a real
    // webshop number would overwrite; the last check of the test relies on this.
    const int product = addProduct(u"Új"_s, 100, currencyId(), 2, 1);
    data().DataBase.execute(u"UPDATE PRODUCT SET TAXID=?, WEBID=? WHERE ID=?"_s,
                            {taxId(), -product, product});
    const int tax = data().GetNewID();
    data().DataBase.execute(
        u"INSERT INTO TAX (ID, TAXVALUE, NAME, STATUS, ISACTIVE) VALUES (?, 18, 'Új', 2, 1)"_s,
        {tax});
    // The currency waits in state 1 while the other three rows wait in state 2, so both pending
    // states are tried.
    data().DataBase.execute(u"UPDATE CURRENCY SET STATUS=1 WHERE ID=?"_s, {currencyId()});
    const int category = addCategory(u"Új"_s, 2);

    struct Upload
    {
        const char *name;
        QString table;
        int id;
        int state;
        // Held as a callable so that each run makes a new command and carries nothing over from
        // the previous fault.
        std::function<int()> run;
    };
    const Upload uploads[] = {
        {"products", u"PRODUCT"_s, product, 2,
         [&] { return command<TProductCommand>()->SetProduct(account()); }},
        {"VAT keys", u"TAX"_s, tax, 2, [&] { return command<TTaxCommand>()->SetTax(account()); }},
        {"currencies", u"CURRENCY"_s, currencyId(), 1,
         [&] { return command<TCurrencyCommand>()->SetCurrency(account()); }},
        {"categories", u"CATEGORY"_s, category, 2,
         [&] { return command<TCategoryCommand>()->UploadCategory(account()); }},
    };
    struct Failure
    {
        const char *name;
        Fault fault;
        int result;
    };
    // Each fault has one result that all four uploads must give: 7 for an error answer, 5 for a
    // reply that is garbage or lacks its file, 19 for a container cut short.
    const Failure failures[] = {
        {"service error", Fault::ErrorCode, 7},
        {"garbage reply", Fault::GarbageXml, 5},
        {"reply without ids", Fault::MissingFile, 5},
        {"truncated container", Fault::TruncatedContainer, 19},
    };
    // The rows are not reset between runs, so a state lost in any of the sixteen runs also shows
    // in the later ones.
    for (const Failure &failure : failures) {
        service().setFault(failure.fault, u"data.xml"_s);
        for (const Upload &upload : uploads) {
            SCOPED_TRACE(std::string(failure.name) + " / " + upload.name);
            EXPECT_EQ(upload.run(), failure.result);
            EXPECT_EQ(value(u"SELECT STATUS FROM "_s + upload.table + u" WHERE ID=?"_s, {upload.id})
                          .toInt(),
                      upload.state);
        }
    }
    EXPECT_EQ(value(u"SELECT WEBID FROM PRODUCT WHERE ID=?"_s, {product}).toInt(), -product);
}

TEST_F(UploadTest, AnInventoryCountSendsItsAbsoluteWebshopQuantities)
{
    const int product = addProduct(u"Csavar"_s);
    data().DataBase.execute(u"UPDATE PRODUCT SET WEBID=101 WHERE ID=?"_s, {product});
    const int local = addProduct(u"Helyi"_s);
    // Both products are counted under inventory 77, but only the first has a webshop number, so
    // the 3.0 of the second must not appear in the request.
    for (const auto &[id, counted] : {std::pair{product, 12.5}, std::pair{local, 3.0}}) {
        data().DataBase.execute(u"INSERT INTO LELTART (ID, LELTARAZO, CIKKAZO, VALOSKESZLET_WS) "
                                "VALUES (?, 77, ?, ?)"_s,
                                {data().GetNewID(), id, counted});
    }
    // The counted 12.5 arrives unchanged in VALOSKESZLET_WS, as a total and not as a difference
    // from the earlier stock.
    ASSERT_EQ(command<TProductCommand>()->SetInventoryOfCount(account(), 77), 0);
    const auto sent = service().last(u"SET_PRODUCTQUANTITY_2"_s);
    ASSERT_TRUE(sent);
    const auto lines = sent->records(u"productinventory.xml"_s);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].value(u"WSPRODUCTID"_s), u"101"_s);
    EXPECT_DOUBLE_EQ(lines[0].value(u"VALOSKESZLET_WS"_s).toDouble(), 12.5);
}

} // namespace
