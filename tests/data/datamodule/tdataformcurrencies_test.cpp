/*
 * Checks the currency side of the books data module against database rows: lookups, the choice of
 * a default currency, symbol checks, dataset rules, rate changes and reads under a hold. The
 * fixture adds three currencies to a database that already holds a default forint, and the tests
 * compare what form() returns with rows written through db(). Many tests change rows by direct
 * SQL, which goes past the CurrencyT dataset, so a test that then relies on that dataset refreshes
 * it first. Dialogs and opened pages are recorded in m_dialogs and m_shell, where warnings and
 * confirmations are checked.
 */
#include "tests/data/datamodule/bookstesting.h"

#include "data/datamodule/booksheld.h"
#include "data/datamodule/invoicedraftchecks.h"

#include "foundation/shared/silentabort.h"

#include <QSet>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Records which document pages were asked to reload their currency lists.
class RecordingCurrencyPages : public CurrencyListPages
{
public:
    // Kept as an ordered list rather than a set, so a test that compares it whole also notices a
    // page refreshed twice or out of turn.
    QStringList calls;
    void InvoiceRefreshCurrencyList() override { calls.append(u"invoice"_s); }
    void QuotationRefreshCurrencyList() override { calls.append(u"quotation"_s); }
    void DeliveryRefreshCurrencyList() override { calls.append(u"delivery"_s); }
    void IncomingCertRefreshCurrencyList() override { calls.append(u"incoming"_s); }
};

class Currencies : public BooksDataModuleTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp only returns from that function, so the check after
        // it is what keeps the inserts from running on a half-built fixture.
        BooksDataModuleTest::SetUp();
        if (HasFatalFailure())
            return;
        // The arguments are id, title, code, factor, left symbol and right symbol. The three rows
        // differ on purpose: one has only a left symbol, one only a right symbol and apostrophes
        // in every text, and one a right symbol equal to its code.
        insertCurrency(601, u"Euró"_s, u"EUR"_s, 0.0025, u"€"_s, QString());
        insertCurrency(602, u"O'Brien dollár"_s, u"U'D"_s, 0.003, QString(), u"$'"_s);
        insertCurrency(603, u"Svájci frank"_s, u"CHF"_s, 0.0026, QString(), u"CHF"_s);
    }
};

TEST_F(Currencies, LookUpsFindByIdCodeSymbolAndTitleWithTheirDefaults)
{
    // The same record is reused for every lookup, so a miss has to overwrite what the previous hit
    // left: after 602 was found, the unknown code XYZ must bring the id back to 0 and empty the
    // title.
    TCurrencyData data;
    // The code is stored as EUR, so this also shows that the lookup ignores case.
    form().GetCurrencyDataByCode(u"eur"_s, data);
    EXPECT_EQ(data.ID, 601);
    EXPECT_EQ(data.Title, u"Euró"_s);
    EXPECT_DOUBLE_EQ(data.Value, 0.0025);
    EXPECT_EQ(data.LeftSymbol, u"€"_s);
    form().GetCurrencyDataByCode(u"u'd"_s, data); // apostrophes stay inside the literal
    EXPECT_EQ(data.ID, 602);
    form().GetCurrencyDataByCode(u"XYZ"_s, data);
    EXPECT_EQ(data.ID, 0);
    EXPECT_EQ(data.Title, QString());
    EXPECT_EQ(data.Value, 0);

    form().GetCurrencyDataByID(603, data);
    EXPECT_EQ(data.Code, u"CHF"_s);
    EXPECT_EQ(data.RightSymbol, u"CHF"_s);
    form().GetCurrencyDataByID(999, data);
    EXPECT_EQ(data.ID, 999); // the id asked for, found or not
    EXPECT_EQ(data.Code, QString());

    struct Row
    {
        QString symbol;
        int expected;
    };
    const int forint = forintId();
    const Row rows[] = {
        {u"€"_s, 601},                 // left symbol
        {u"$'"_s, 602},                // right symbol
        {u"CHF"_s, 603},               // code
        {u"Ft"_s, forint},             // the forint's right symbol
        {u"???"_s, forint},            // unknown: the default currency
        {u"' OR CODE='CHF"_s, forint}, // no value can widen the statement
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.symbol.toStdString());
        EXPECT_EQ(form().GetCurrencyIDBySymbol(row.symbol), row.expected);
    }

    EXPECT_EQ(form().GetValutaIdByName(u"O'Brien dollár"_s), 602);
    EXPECT_EQ(form().GetValutaIdByName(u"' OR ''='"_s), 0);
    EXPECT_EQ(form().GetCurrencyNameByID(603), u"Svájci frank"_s);
    EXPECT_EQ(form().GetCurrencyNameByID(999), QString());
    EXPECT_DOUBLE_EQ(form().GetCurrencyFactorByID(601), 0.0025);
    // The two factor lookups differ on an unknown id: this one gives 1, which leaves a multiplied
    // amount unchanged, while GetFactorByCurrencyID gives 0. Swapping one for the other changes
    // what a caller gets for a missing currency.
    EXPECT_EQ(form().GetCurrencyFactorByID(999), 1);
    EXPECT_EQ(form().GetFactorByCurrencyID(999), 0);
    EXPECT_EQ(TDataForm::GetHUFName(), u"Ft"_s);
    QString name;
    // This overload also hands back the title of the currency it found through its argument.
    EXPECT_EQ(form().GetHUFFactor(name), 1);
    EXPECT_EQ(name, u"Forint"_s);
}

TEST_F(Currencies, DefaultCurrencyFallsBackToTheDatasetRowOrTheNewestCurrency)
{
    TCurrencyData data;
    form().GetDefaultCurrencyData(data);
    EXPECT_EQ(data.Code, u"HUF"_s);
    EXPECT_EQ(data.Value, 1);
    EXPECT_TRUE(form().CheckDefaultCurrency());

    db().execute(u"UPDATE CURRENCY SET ISDEFAULT=0"_s);
    EXPECT_FALSE(form().CheckDefaultCurrency());
    // The flags were cleared by SQL, so the dataset is reloaded before it is placed on CHF. With
    // no flagged row left, the default is taken from the row the dataset stands on.
    form().CurrencyT.refresh();
    ASSERT_TRUE(form().CurrencyT.locate(u"CODE"_s, u"CHF"_s));
    form().GetDefaultCurrencyData(data);
    EXPECT_EQ(data.ID, 603); // the dataset's current row
    // A closed dataset has no current row to offer, so the next fall-back applies: the newest
    // currency, here 603, the highest id inserted.
    form().CurrencyT.close();
    form().GetDefaultCurrencyData(data);
    EXPECT_EQ(data.ID, 603); // the newest currency
    EXPECT_EQ(data.Title, u"Svájci frank"_s);

    // CheckDefaultCurrency holds only for a single flagged row whose factor is 1. No flag failed
    // above, two flags fail here, and the next step leaves only 601 flagged, which fails on its
    // factor of 0.0025.
    db().execute(u"UPDATE CURRENCY SET ISDEFAULT=1 WHERE ID IN (601, 602)"_s);
    EXPECT_FALSE(form().CheckDefaultCurrency()); // two defaults
    db().execute(u"UPDATE CURRENCY SET ISDEFAULT=0 WHERE ID=602"_s);
    EXPECT_FALSE(form().CheckDefaultCurrency()); // its factor is not 1
}

TEST_F(Currencies, DocumentsAndBooksNameTheirCurrency)
{
    // The document carries its own factor, 0.0027, while the euro row says 0.0025, so the result
    // shows which of the two is read.
    insertDocument(u"AJANLF"_s, u"QUOTATIONBOOKID"_s, 701, 1, QString(), 1, thisYear(),
                   {{u"VALUTAID"_s, 601}, {u"EUROSZORZO"_s, 0.0027}});
    EXPECT_EQ(form().GetCurrencyIDFromCertificate(ctQuotation, 701), 601);
    EXPECT_DOUBLE_EQ(form().GetCurrencyFactorByCertificate(ctQuotation, 701), 0.0027);
    // The certificate type decides where the id is looked up: 701 exists as a quotation, and
    // asking for it as another type gives 0.
    EXPECT_EQ(form().GetCurrencyIDFromCertificate(ctChestIn, 701), 0);

    db().execute(u"INSERT INTO PROVIDERBANKDATA (ID, ACCOUNTNUMBER, CURRENCYID) "
                 "VALUES (801, '11111111-22222222', 603)"_s);
    // Three outcomes are set up for a book's bank account: an existing account gives its currency,
    // 603; an id that matches no account gives the default currency; a book with no account gives
    // 0.
    db().execute(u"UPDATE DELIVERYBOOKS SET BANKDATAID=801 WHERE ID=1"_s);
    db().execute(u"UPDATE QUOTATIONBOOKS SET BANKDATAID=802 WHERE ID=1"_s); // account gone
    EXPECT_EQ(form().GetCurrencyIDByBookBankData(ctDelivery, 1), 603);
    EXPECT_EQ(form().GetCurrencyIDByBookBankData(ctQuotation, 1), forintId());
    EXPECT_EQ(form().GetCurrencyIDByBookBankData(ctInvoice, 1), 0); // no account
    EXPECT_EQ(form().GetCurrencyIDByBankAccountNumber(u"11111111-22222222"_s), 603);
    EXPECT_EQ(form().GetCurrencyIDByBankAccountNumber(u"' OR ''='"_s), 0);
}

TEST_F(Currencies, OnlyTheBanksCodesAreSupportedExactly)
{
    struct Row
    {
        QString code;
        bool supported;
    };
    // Unlike the lookup by code, this test of a code is case-sensitive and takes no longer or null
    // text.
    const Row rows[] = {{u"EUR"_s, true},  {u"ZAR"_s, true},   {u"HUF"_s, true},
                        {u"eur"_s, false}, {u"EURO"_s, false}, {QString(), false}};
    for (const Row &row : rows)
        EXPECT_EQ(TDataForm::CurrencyCodeSupportedByMNB(row.code), row.supported)
            << row.code.toStdString();
}

TEST_F(Currencies, MissingSymbolsAreListedAndTheSettingsPageOpened)
{
    // One symbol on either side is enough: 601 has only a left one and 602 only a right one, yet
    // no warning appears.
    form().CheckCurrencySymbols(); // every currency has a symbol
    EXPECT_TRUE(m_dialogs.shown.isEmpty());

    db().execute(u"DELETE FROM CURRENCY WHERE ID>600"_s);
    insertCurrency(611, u"A"_s, u"AAA"_s, 1, QString(), QString());
    insertCurrency(612, u"B"_s, u"BBB"_s, 1, QString(), QString());
    insertCurrency(613, u"C"_s, u"CCC"_s, 1, QString(), QString());
    // The warning is shown first and the exception then stops the caller, so both the dialog and
    // the throw are checked.
    EXPECT_THROW(form().CheckCurrencySymbols(), SilentAbort);
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].type, itWarning);
    EXPECT_TRUE(m_dialogs.shown[0].text.startsWith(u"Hiányzó pénznem jel: "_s));
    // The titles follow the prefix, joined by bare commas. They are compared as a set because the
    // order of the rows is not part of the rule.
    const QStringList titles =
        m_dialogs.shown[0].text.mid(QStringLiteral("Hiányzó pénznem jel: ").size()).split(u',');
    EXPECT_EQ(QSet<QString>(titles.cbegin(), titles.cend()),
              (QSet<QString>{u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(m_shell.shownTabSheets, QStringList{u"MTsMaintenance"_s});
    EXPECT_EQ(m_shell.selectedSettingsEntries, QList<int>{3});
}

// The checks before a new invoice draft, read together, give what each gives read alone: the
// default book (flagged, or by its fall-backs), the currencies the symbol check reports and the
// user's stored drafts.
TEST_F(Currencies, TheChecksBeforeANewInvoiceDraftAreEachAsItsOwnReadGivesIt)
{
    // Runs one symbol check and turns its warning into the set of titles it names, or an empty set
    // if no dialog came up. Clearing the recorded dialogs first keeps an earlier warning from
    // being read as this one's, and the abort that follows a warning is swallowed so that two
    // checks can be compared.
    const auto reported = [this](const std::function<void()> &check) {
        m_dialogs.shown.clear();
        try {
            check();
        } catch (const SilentAbort &) {
        }
        if (m_dialogs.shown.isEmpty())
            return QSet<QString>();
        const QStringList titles =
            m_dialogs.shown[0].text.mid(QStringLiteral("Hiányzó pénznem jel: ").size()).split(u',');
        return QSet<QString>(titles.cbegin(), titles.cend());
    };
    constexpr int User = 7;
    // Reads all the checks at once and sets each beside its separate read, then returns them so
    // the caller can also test exact numbers. It uses EXPECT throughout because gtest's ASSERT
    // macros need a function that returns void.
    const auto compare = [&](const char *what) {
        SCOPED_TRACE(what);
        const InvoiceDraftChecks checks = form().ReadInvoiceDraftChecks(User);
        EXPECT_EQ(checks.defaultInvoiceBookId, form().GetDefaultInvoiceBookID());
        EXPECT_EQ(checks.userInvoiceDrafts,
                  db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE USERID=?"_s, {User}).toInt());
        EXPECT_EQ(checks.openInventories,
                  db().scalar(u"SELECT COUNT(*) FROM LELTARF WHERE LEZARVA=0"_s).toInt());
        // The overload given the list already read must report the same titles as the one that
        // reads them itself.
        EXPECT_EQ(reported([&] { form().CheckCurrencySymbols(checks.currenciesWithoutSymbol); }),
                  reported([this] { form().CheckCurrencySymbols(); }));
        return checks;
    };
    insertBook(u"INVOICEBOOKS"_s, 81, u"Alap"_s, u"AL"_s, 1, thisYear());
    // One statement flags book 81 and clears every other book, so exactly one default remains.
    db().execute(u"UPDATE INVOICEBOOKS SET ISDEFAULT=IIF(ID=81, 1, 0)"_s);
    InvoiceDraftChecks checks = compare("a flagged book, every symbol, no draft");
    EXPECT_EQ(checks.defaultInvoiceBookId, 81);
    EXPECT_TRUE(checks.currenciesWithoutSymbol.isEmpty());
    EXPECT_EQ(checks.openInventories, 0);
    // Added after the first comparison, which expects no open inventory. Only 9101 and 9103 have
    // LEZARVA=0, so the later count is 2 of the 3 rows.
    for (const auto &[id, closed] : {std::pair{9101, 0}, std::pair{9102, 1}, std::pair{9103, 0}})
        db().execute(u"INSERT INTO LELTARF (ID, SORSZAM, LEZARVA) VALUES (?, ?, ?)"_s,
                     {id, id, closed});

    db().execute(u"UPDATE INVOICEBOOKS SET ISDEFAULT=0"_s);
    insertCurrency(621, u"Első"_s, u"AAA"_s, 1, QString(), QString());
    insertCurrency(622, u"Második"_s, u"BBB"_s, 1, QString(), QString());
    for (const int id : {901, 902})
        db().execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) "
                     "VALUES (?, ?, 601, 601)"_s,
                     {id, User});
    // A draft of user 8, which must stay out of the count for user 7: three rows are stored, two
    // are counted.
    db().execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) "
                 "VALUES (903, ?, 601, 601)"_s,
                 {User + 1});
    checks = compare("no flagged book, two currencies without a symbol, two drafts, two "
                     "inventories counted");
    EXPECT_EQ(checks.userInvoiceDrafts, 2);
    EXPECT_EQ(checks.currenciesWithoutSymbol.size(), 2);
    EXPECT_EQ(checks.openInventories, 2);
}

TEST_F(Currencies, CurrencyDatasetRules)
{
    RecordingCurrencyPages pages;
    form().setCurrencyListPages(&pages);
    DataSet &currencies = form().CurrencyT;
    currencies.refresh();

    ASSERT_TRUE(currencies.locate(u"CODE"_s, u"EUR"_s));
    // Rate is the inverse of the stored factor: 1 / 0.0025 = 400.
    EXPECT_DOUBLE_EQ(currencies.fieldByName(u"Rate"_s).asFloat(), 400);
    EXPECT_EQ(currencies.fieldByName(u"TitleAndCodeDisplay"_s).asString(), u"Euró  (EUR)"_s);

    currencies.append();
    EXPECT_EQ(currencies.fieldByName(u"CVALUE"_s).asFloat(), 1);
    EXPECT_EQ(currencies.fieldByName(u"STATUS"_s).asInteger(), 2);
    EXPECT_EQ(currencies.fieldByName(u"ISDEFAULT"_s).asInteger(), 0);
    EXPECT_EQ(currencies.fieldByName(u"OUTSIDEMNB"_s).asInteger(), 0);
    // The id is already assigned on append, before the post, so it can be kept to find the row
    // again afterwards.
    const qint64 id = currencies.fieldByName(u"ID"_s).asInteger();
    EXPECT_GT(id, 0);
    currencies.fieldByName(u"TITLE"_s).setAsString(u"Lej"_s);
    currencies.fieldByName(u"CODE"_s).setAsString(u"RON"_s);
    // A factor of 0 is posted to reach the case where the inverse cannot be computed.
    currencies.fieldByName(u"CVALUE"_s).setAsFloat(0);
    currencies.fieldByName(u"ISDEFAULT"_s).setAsInteger(1);
    currencies.post();
    // The new default took the flag from every other row.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CURRENCY WHERE ISDEFAULT=1"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT ID FROM CURRENCY WHERE ISDEFAULT=1"_s).toLongLong(), id);
    ASSERT_TRUE(currencies.locate(u"ID"_s, id));
    EXPECT_EQ(currencies.fieldByName(u"Rate"_s).asFloat(), 0); // a factor of 0 has no rate
    // The test makes no refresh after the post, so the dataset itself must already show the
    // forint's flag as cleared.
    ASSERT_TRUE(currencies.locate(u"CODE"_s, u"HUF"_s));
    EXPECT_EQ(currencies.fieldByName(u"ISDEFAULT"_s).asInteger(), 0);

    ASSERT_TRUE(currencies.locate(u"CODE"_s, u"CHF"_s));
    // Refusing the confirmation aborts the removal. The page list is still empty after it, which
    // also shows that the earlier append and post asked for no refresh.
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_THROW(currencies.remove(), SilentAbort);
    EXPECT_TRUE(pages.calls.isEmpty());
    m_dialogs.confirmationAnswers = {crYes};
    currencies.remove();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CURRENCY WHERE CODE='CHF'"_s).toInt(), 0);
    EXPECT_EQ(pages.calls,
              (QStringList{u"invoice"_s, u"quotation"_s, u"delivery"_s, u"incoming"_s}));
    // One confirmation for each attempt to remove, and none from posting the new default.
    EXPECT_EQ(m_dialogs.shown.size(), 2);

    QStringList titles;
    form().FillCurrencyList(titles);
    // The forint, the three from SetUp and the new Lej, less the removed CHF: 1 + 3 + 1 - 1 = 4.
    EXPECT_EQ(titles.size(), 4);
    EXPECT_TRUE(titles.contains(u"O'Brien dollár"_s));
}

TEST_F(Currencies, RatesAreWrittenOnlyToTheNamedCurrency)
{
    form().ChangeCurrencyRate(u"EUR"_s, 1, 400);
    expectFactor(u"EUR"_s, 1 / 400.0);
    // The factor is the unit divided by the rate, so 100 units at 250 store 0.4. The apostrophe in
    // the code must still reach its own row.
    form().ChangeCurrencyRate(u"U'D"_s, 100, 250);
    expectFactor(u"U'D"_s, 100 / 250.0);
    // A code that tries to reach every row reaches none.
    form().ChangeCurrencyRate(u"X' OR CODE<>'"_s, 1, 2);
    expectFactor(u"CHF"_s, 0.0026);
    expectFactor(u"HUF"_s, 1);
    form().ChangeCurrencyRate(u"HUF"_s, 1, 2); // never the default currency
    expectFactor(u"HUF"_s, 1);
    form().ChangeHUFRate(u"CHF' OR ''='"_s, 1, 7);
    expectFactor(u"CHF"_s, 0.0026);
}

} // namespace

// The forint is found by its code or title whatever their case and trailing blanks; another
// currency whose title only starts alike is not taken.
TEST_F(Currencies, TheForintFactorIsFoundByCodeOrTitleAsTheEngineWouldCompareThem)
{
    const int forint = forintId();
    // Its title begins like the forint's and its factor is 7, so a match on the start of the title
    // would show up as 7 in the results below.
    insertCurrency(604, u"Forintos"_s, u"HUX"_s, 7, QString(), QString());
    // Only the code can match now, in lower case and with trailing blanks. The factor 2 tells a
    // real hit from the 1 that is given when nothing is found.
    db().execute(u"UPDATE CURRENCY SET CODE='huf  ', TITLE='Magyar', CVALUE=2 WHERE ID=?"_s,
                 {forint});
    QString name;
    EXPECT_EQ(form().GetHUFFactor(), 2);
    EXPECT_EQ(form().GetHUFFactor(name), 2);
    EXPECT_EQ(name, u"Magyar"_s);

    // Now only the title can match. The overload without an argument looks at the code alone and
    // falls to 1, while the one that returns the name also accepts the title and gives 2, with the
    // title as stored, trailing blank included.
    db().execute(u"UPDATE CURRENCY SET CODE='XXX', TITLE='ft ' WHERE ID=?"_s, {forint});
    EXPECT_EQ(form().GetHUFFactor(), 1); // by its code only
    EXPECT_EQ(form().GetHUFFactor(name), 2);
    EXPECT_EQ(name, u"ft "_s);
}

// A conversion's hold reads the forint factor and the default currency together; each is what it
// is without the hold, whichever is asked first, however the currencies stand.
TEST_F(Currencies, AHoldGivesTheForintFactorAndTheDefaultAsTheirOwnReadsDo)
{
    const int forint = forintId();
    // The states build on each other, as nothing is reset between rounds: the forint keeps its
    // factor of 3 when the euro becomes the default, and has already lost its code when the last
    // flag is cleared. Reordering them changes what each round tests.
    const QString states[] = {
        u"UPDATE CURRENCY SET CVALUE=3 WHERE ID=%1"_s,                        // forint default
        u"UPDATE CURRENCY SET ISDEFAULT=IIF(ID=601, 1, 0)"_s,                 // euro default
        u"UPDATE CURRENCY SET CODE='XXX' WHERE ID=%1"_s,                     // no forint
        u"UPDATE CURRENCY SET ISDEFAULT=0"_s,                                 // none marked
    };
    for (const QString &state : states) {
        SCOPED_TRACE(state.toStdString());
        // Only statements with a place marker go through arg, since Qt warns when there is none to
        // replace.
        db().execute(state.contains(u"%1"_s) ? state.arg(forint) : state);
        // The reference values are read before any hold exists, so they come from the plain reads.
        TCurrencyData alone;
        form().GetDefaultCurrencyData(alone);
        const double factor = form().GetHUFFactor();
        for (bool factorFirst : {true, false}) {
            // A new hold is made for each order of asking and ends with the loop body, so the
            // second pass cannot use what the first one read.
            TDataForm::BooksHeld held(form());
            TCurrencyData data;
            if (factorFirst) {
                EXPECT_EQ(form().GetHUFFactor(), factor);
            }
            form().GetDefaultCurrencyData(data);
            // With factorFirst this is a second read under the same hold; otherwise it is the
            // first, made after the default was asked for. Both must equal the factor read without
            // a hold.
            EXPECT_EQ(form().GetHUFFactor(), factor);
            EXPECT_EQ(data.ID, alone.ID);
            EXPECT_EQ(data.Title, alone.Title);
            EXPECT_EQ(data.Code, alone.Code);
            EXPECT_EQ(data.Value, alone.Value);
            EXPECT_EQ(data.LeftSymbol, alone.LeftSymbol);
            EXPECT_EQ(data.RightSymbol, alone.RightSymbol);
        }
    }
}
