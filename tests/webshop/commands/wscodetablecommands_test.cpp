// The code-table commands against the stand-in webshop service: VAT keys, currencies, languages,
// payment and shipping methods.

#include "wscommandtesting.h"

#include "webshop/commands/wscodetablecommands.h"

using namespace Qt::StringLiterals;
using Fault = WebshopTestService::Fault;
using Table = WebshopTestService::Table;

namespace {

using CodeTableTest = WebshopCommandTest;

// With no products in the database no key is in use, so the local keys may be thrown away and
// rebuilt from the reply.
TEST_F(CodeTableTest, TaxDownloadOnAnEmptyCatalogueReplacesTheKeys)
{
    // The command object is kept in a variable because NewDefaultTaxID is read from it after the
    // download.
    auto taxes = command<TTaxCommand>();
    ASSERT_EQ(taxes->GetTax(account()), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TAX"_s), 2);
    const int standard = value(u"SELECT ID FROM TAX WHERE WEBID=11"_s).toInt();
    EXPECT_EQ(value(u"SELECT TAXVALUE FROM TAX WHERE ID=?"_s, {standard}).toDouble(), 27.0);
    EXPECT_EQ(value(u"SELECT INWEBSHOP FROM TAX WHERE ID=?"_s, {standard}).toInt(), 1);
    // The new default is reported as the local ID, not as web ID 11.
    EXPECT_EQ(taxes->NewDefaultTaxID, standard);
}

// Once a product exists, keys may be referenced, so the download keeps the rows and changes only
// their webshop link.
TEST_F(CodeTableTest, TaxDownloadWithProductsLinksAndUnlinks)
{
    addProduct(u"Csavar"_s);
    // Counted before the download, as the later check compares against this number.
    const int keys = count(u"SELECT COUNT(*) FROM TAX"_s);
    linkTaxAndCurrency();
    // Picks another active key and gives it web ID 99, which the reply does not contain, to play a
    // key that the webshop has dropped.
    const int stale =
        value(u"SELECT FIRST 1 ID FROM TAX WHERE ID<>? AND ISACTIVE=1"_s, {taxId()}).toInt();
    data().DataBase.execute(u"UPDATE TAX SET INWEBSHOP=1, WEBID=99 WHERE ID=?"_s, {stale});

    ASSERT_EQ(command<TTaxCommand>()->GetTax(account()), 0);
    // The total grows by exactly one: the key with web ID 11 is matched to the existing row, the 5
    // % key is added, and the stale key is not deleted.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TAX"_s), keys + 1); // the 5 % key of the webshop
    EXPECT_EQ(value(u"SELECT WEBID FROM TAX WHERE ID=?"_s, {taxId()}).toInt(), 11);
    // The stale key loses its link and its webshop mark, but the row itself remains for products
    // that may use it.
    EXPECT_EQ(value(u"SELECT WEBID FROM TAX WHERE ID=?"_s, {stale}).toInt(), 0);
    EXPECT_EQ(value(u"SELECT INWEBSHOP FROM TAX WHERE ID=?"_s, {stale}).toInt(), 0);
}

TEST_F(CodeTableTest, PartialCodeTableRepliesChangeNothing)
{
    addProduct(u"Csavar"_s);
    linkTaxAndCurrency();
    data().DataBase.execute(u"INSERT INTO PAYMENT (ID, NAME, LOCALID) VALUES (31, 'Utánvét', 4)"_s);
    // Each case pairs a command with the reply file to damage. The call is wrapped in a function
    // so that a new command is created for every fault.
    struct Case
    {
        const char *name;
        QString file;
        std::function<int()> run;
    };
    const Case cases[] = {
        {"tax", u"tax.xml"_s, [&] { return command<TTaxCommand>()->GetTax(account()); }},
        {"currency", u"currency.xml"_s,
         [&] { return command<TCurrencyCommand>()->GetCurrency(account()); }},
        {"payment", u"payment.xml"_s,
         [&] { return command<TPaymentMethodCommand>()->GetPayment(account()); }},
        {"shipping", u"shipping.xml"_s,
         [&] { return command<TShippingMethodCommand>()->GetShipping(account()); }},
        {"languages", u"data.xml"_s,
         [&] { return command<TLanguageCommand>()->GetLanguages(account()); }},
    };
    // Taken before the loop, since the languages already present are the reference for "nothing
    // changed".
    const int languages = count(u"SELECT COUNT(*) FROM LANGUAGE"_s);
    // Three faults times five commands gives 15 runs. An empty file counts as a failure as well;
    // read as an empty list, it would wipe the table.
    for (const Fault fault : {Fault::MissingFile, Fault::GarbageXml, Fault::EmptyFile}) {
        for (const Case &c : cases) {
            // Names the failing command in the test output, because all the cases share the same
            // checks.
            SCOPED_TRACE(c.name);
            service().setFault(fault, c.file);
            EXPECT_EQ(c.run(), 5);
            // All four tables are checked after every run, so a command that damages another
            // command's table is caught too.
            EXPECT_EQ(value(u"SELECT WEBID FROM TAX WHERE ID=?"_s, {taxId()}).toInt(), 11);
            EXPECT_EQ(value(u"SELECT WEBID FROM CURRENCY WHERE ID=?"_s, {currencyId()}).toInt(),
                      21);
            EXPECT_EQ(count(u"SELECT COUNT(*) FROM PAYMENT"_s), 1);
            EXPECT_EQ(count(u"SELECT COUNT(*) FROM LANGUAGE"_s), languages);
        }
    }
}

// The webshop gives the worth of one base unit in the foreign currency, the local table the
// reverse, so values are inverted in both directions.
TEST_F(CodeTableTest, CurrencyValuesAreTurnedRoundBothWays)
{
    linkTaxAndCurrency();
    const int base = currencyId();
    // The check on the default mark further down means something only if the base currency carries
    // it at the start.
    ASSERT_EQ(value(u"SELECT ISDEFAULT FROM CURRENCY WHERE ID=?"_s, {base}).toInt(), 1);
    // The webshop calls the euro its default: the local base currency keeps the mark.
    service().setFile(u"GET_CURRENCY"_s, u"currency.xml"_s,
                      Table({u"ID"_s, u"TITLE"_s, u"CODE"_s, u"VALUE"_s, u"ISDEFAULT"_s})
                          .add({u"21"_s, u"Forint"_s, u"HUF"_s, u"1"_s, u"0"_s})
                          .add({u"22"_s, u"Euró"_s, u"EUR"_s, u"0.0025"_s, u"1"_s})
                          .add({u"23"_s, u"Rossz"_s, u"XXX"_s, u"0"_s, u"0"_s}));
    // The third row has the value 0, which has no reciprocal. The command must leave that currency
    // out and still succeed with the others.
    ASSERT_EQ(command<TCurrencyCommand>()->GetCurrency(account()), 0);
    const int euro = value(u"SELECT ID FROM CURRENCY WHERE WEBID=22"_s).toInt();
    // 1 / 0.0025 = 400, so one euro is stored as 400 forints.
    EXPECT_DOUBLE_EQ(value(u"SELECT CVALUE FROM CURRENCY WHERE ID=?"_s, {euro}).toDouble(), 400.0);
    EXPECT_EQ(value(u"SELECT ISDEFAULT FROM CURRENCY WHERE ID=?"_s, {euro}).toInt(), 0);
    EXPECT_EQ(value(u"SELECT ISDEFAULT FROM CURRENCY WHERE ID=?"_s, {base}).toInt(), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CURRENCY WHERE WEBID=23"_s), 0);

    // Up again as the webshop counts it.
    data().DataBase.execute(u"UPDATE CURRENCY SET STATUS=1 WHERE ID=?"_s, {euro});
    ASSERT_EQ(command<TCurrencyCommand>()->SetCurrency(account()), 0);
    const auto sent = service().last(u"SET_CURRENCY"_s);
    ASSERT_TRUE(sent);
    const auto changed = sent->records(u"u.currency.xml"_s);
    // Has to stop the test on a mismatch, because the next line indexes the first record.
    ASSERT_EQ(changed.size(), 1);
    // 1 / 400 = 0.0025, the same figure that came down, so a round trip does not shift the rate.
    EXPECT_DOUBLE_EQ(changed[0].value(u"CVALUE"_s).toDouble(), 0.0025);
    EXPECT_EQ(value(u"SELECT STATUS FROM CURRENCY WHERE ID=?"_s, {euro}).toInt(), 0);
}

TEST_F(CodeTableTest, TaxUploadFillsWebIdsAndUnlinksWithdrawnKeys)
{
    addProduct(u"Csavar"_s);
    linkTaxAndCurrency();
    const int fresh = data().GetNewID();
    // Status 2 makes the 18 % key an insert; the linked key gets status 4 below and becomes a
    // deletion.
    data().DataBase.execute(u"INSERT INTO TAX (ID, TAXVALUE, NAME, STATUS, ISACTIVE) "
                            "VALUES (?, 18, 'ÁFA 18%', 2, 1)"_s,
                            {fresh});
    data().DataBase.execute(u"UPDATE TAX SET STATUS=4 WHERE ID=?"_s, {taxId()});

    ASSERT_EQ(command<TTaxCommand>()->SetTax(account()), 0);
    EXPECT_EQ(value(u"SELECT WEBID FROM TAX WHERE ID=?"_s, {fresh}).toInt(),
              service().webIdOf(u"tax"_s, fresh));
    EXPECT_EQ(value(u"SELECT STATUS FROM TAX WHERE ID=?"_s, {fresh}).toInt(), 0);
    // Unlike a withdrawn category, a withdrawn tax key keeps its row here and loses only its web
    // ID.
    EXPECT_EQ(value(u"SELECT WEBID FROM TAX WHERE ID=?"_s, {taxId()}).toInt(), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TAX WHERE ID=?"_s, {taxId()}), 1);
    const auto sent = service().last(u"SET_TAX"_s);
    ASSERT_TRUE(sent);
    // The deletion still carries web ID 11, so the link may be cleared only after the upload has
    // been put together.
    EXPECT_EQ(sent->records(u"d.tax.xml"_s).value(0).value(u"WEBID"_s), u"11"_s);
}

TEST_F(CodeTableTest, PaymentMethodsKeepTheirLocalLink)
{
    // Payment methods use the webshop's ID as their own. Row 31 is in the reply and row 39 is not,
    // while LOCALID holds a local assignment that the webshop does not know.
    data().DataBase.execute(u"INSERT INTO PAYMENT (ID, NAME, LOCALID) VALUES (31, 'Régi', 4)"_s);
    data().DataBase.execute(
        u"INSERT INTO PAYMENT (ID, NAME, LOCALID) VALUES (39, 'Megszűnt', 0)"_s);
    ASSERT_EQ(command<TPaymentMethodCommand>()->GetPayment(account()), 0);
    // The name is refreshed from the reply but LOCALID stays 4. Deleting and reinserting the row
    // without carrying LOCALID over would lose it.
    EXPECT_EQ(value(u"SELECT LOCALID FROM PAYMENT WHERE ID=31"_s).toInt(), 4);
    EXPECT_EQ(value(u"SELECT NAME FROM PAYMENT WHERE ID=31"_s).toString(), u"Utánvét"_s);
    // Method 32 did not exist before, so this covers the insert path and a price with a decimal
    // fraction.
    EXPECT_DOUBLE_EQ(value(u"SELECT PRICE FROM PAYMENT WHERE ID=32"_s).toDouble(), 250.5);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PAYMENT WHERE ID=39"_s), 0);
}

TEST_F(CodeTableTest, LanguagesAndShippingAreReplaced)
{
    ASSERT_EQ(command<TLanguageCommand>()->GetLanguages(account()), 0);
    // Exactly two rows means that languages present before the download were replaced, not added
    // to.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM LANGUAGE"_s), 2);
    EXPECT_EQ(value(u"SELECT NAME FROM LANGUAGE WHERE ISDEFAULT=1"_s).toString(), u"Magyar"_s);

    ASSERT_EQ(command<TShippingMethodCommand>()->GetShipping(account()), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SHIPPING"_s), 1);
    // The fraction must survive the conversion from the reply text: 990.5, not 990.
    EXPECT_DOUBLE_EQ(value(u"SELECT ZONE1PRICE FROM SHIPPING WHERE ID=41"_s).toDouble(), 990.5);
}

// The ID travels as a request parameter instead of a table file, which is why the check reads
// params and compares text.
TEST_F(CodeTableTest, DefaultCurrencyGoesAsAParameter)
{
    ASSERT_EQ(command<TCurrencyCommand>()->SetDefaultCurrency(account(), 22), 0);
    const auto sent = service().last(u"SET_DEFAULTCURRENCY"_s);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->params.value(u"CURRENCYID"_s), u"22"_s);
}

} // namespace
