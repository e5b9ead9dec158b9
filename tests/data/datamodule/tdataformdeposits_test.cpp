#include "data/datamodule/tdataform.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/silentabort.h"
#include "tests/data/datamodule/masterdatatesting.h"
#include "foundation/text/numberinput.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Currency ids written to the invoices. Each goes with its own factor, 1 for forints and EurFactor
// for euros, and a test has to pass the two together.
constexpr int Huf = 1;
constexpr int Eur = 2;
constexpr double EurFactor = 0.0025; // 400 forints to the euro
// Goes into AFAAZO beside the rate in AFA. The two columns are written independently, so a test
// that changes one passes the other as well.
constexpr int Vat27Id = 2;

// The main window's balloon and the line grid as the line rules see them.
class BalloonPages : public IdlePages
{
public:
    QStringList balloons;
    QStringList selectedColumns;

    // Joins title, text and icon number with bars, so a test can compare a whole balloon as one
    // string.
    void ShowBalloon(const QString &Title, const QString &Text, TInformationType Icon) override
    {
        balloons.append(Title + u'|' + Text + u'|' + QString::number(Icon));
    }
    // The prefix tells the deposit grid from the invoice grid; the page type is not recorded.
    void SelectLineGridColumn(TPageType, bool Deposit, const QString &FieldName) override
    {
        selectedColumns.append((Deposit ? u"deposit:"_s : u"invoice:"_s) + FieldName);
    }
};

// Stored invoices, deposit invoices and invoice drafts written straight into the tables, and a
// started data module to ask about them.
class DepositsTest : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // A fatal assertion leaves just the function it stands in. Without this check the setup
        // would go on with objects the base may not have created.
        if (HasFatalFailure())
            return;
        // These are the texts the price test expects in its dialogs, so the two places must agree.
        m_language.setvalue(u"ValueNullOrNegativeError"_s, u"Nem lehet nulla vagy negatív!"_s);
        m_language.setvalue(u"WrongNumberError"_s, u"Hibás érték!"_s);
        config().SetDepositRemainderRoundToZero(true);
    }

    TConfig &config() { return *m_shell.config(); }
    TTaxData defaultTax()
    {
        TTaxData tax;
        form().GetDefaultTaxData(tax);
        return tax;
    }

    // A stored invoice; cast 2 makes it a deposit invoice.
    int insertInvoice(int cast, int customerId, int currencyId = Huf, double factor = 1,
                      int type = 0, int active = 1, const QString &table = u"SZLAKIF"_s)
    {
        const int id = newId();
        // A table name cannot be bound, so it is joined into the text; passing SZLAKIF_TMP makes
        // the same row a draft. currencyId fills both VALUTAID and ALAPVALUTAID.
        db().execute(u"INSERT INTO "_s + table +
                         u" (ID, VALUTAID, ALAPVALUTAID, EUROSZORZO, INVOICECAST, "
                         u"ACTIVE_INVOICE, VEVOAZO, SZAMLATIP) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                     {id, currencyId, currencyId, factor, cast, active, customerId, type});
        return id;
    }
    // The quantity is fixed at 1, so price is also the net value of the line. usable matters on a
    // deposit's own line, depositId on a line that settles one.
    void insertLine(int invoiceId, double price, double usable, int depositId = 0,
                    const QString &table = u"SZLAKIT"_s, double rate = 27, int taxId = Vat27Id)
    {
        db().execute(u"INSERT INTO "_s + table +
                         u" (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, FELHASZNALHATO, DEPOSITID, AFA, "
                         u"AFAAZO) VALUES (?, ?, 1, ?, ?, ?, ?, ?)"_s,
                     {newId(), invoiceId, price, usable, depositId, rate, taxId});
    }
    // A deposit invoice of a net amount at 27 percent, `usable` of it left.
    int insertDeposit(double net, double usable, int customerId = 5, int currencyId = Huf,
                      double factor = 1, int active = 1)
    {
        // Net and remainder are set independently, so a partly used deposit needs no earlier
        // bookings. Nothing derives active from usable: a used-up deposit needs 0 for both.
        const int id = insertInvoice(2, customerId, currencyId, factor, 0, active);
        insertLine(id, net, usable);
        return id;
    }
    // A stored invoice with one line settling the deposit by a net price.
    int insertSettlement(int depositId, double price, int currencyId = Huf, double factor = 1)
    {
        // Belongs to customer 5, the default of insertDeposit, and takes its price as a positive
        // amount.
        const int id = insertInvoice(1, 5, currencyId, factor);
        insertLine(id, price, 0, depositId);
        return id;
    }

    // Finds the line by the invoice alone, which relies on a deposit having a single line.
    double usableOf(int depositId)
    {
        return db()
            .scalar(u"SELECT FELHASZNALHATO FROM SZLAKIT WHERE SZAMLAAZO=?"_s, {depositId})
            .toDouble();
    }
    int activeOf(int depositId)
    {
        return db().scalar(u"SELECT ACTIVE_INVOICE FROM SZLAKIF WHERE ID=?"_s, {depositId}).toInt();
    }
    // Counts the whole table, so it stands for a draft's lines only while there is one draft.
    int draftLineCount() { return db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(); }
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Shown &shown : m_dialogs.shown)
            texts.append(shown.text);
        return texts;
    }

    // The deposit draft opened with a new header and its service line, as the invoice page
    // starts a deposit invoice.
    DataSet &startDepositDraft()
    {
        // The header comes first because the service line takes its SZAMLAAZO from it. No field is
        // set here: the data module has to supply what the row needs.
        DataSet &header = form().Elo_SzlakifT_TMP;
        header.open();
        header.append();
        header.post();
        DataSet &lines = form().Elo_SzlakitT_TMP;
        lines.open();
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(form().NewDepositItem(lines));
        return lines;
    }
};

TEST_F(DepositsTest, SettlementUsesTheDepositUpOrGivesItBack)
{
    // Direction 0 takes the settled amount off the deposit, 1 puts it back.
    struct Row
    {
        const char *what;
        bool roundToZero;
        double usableBefore;
        int activeBefore;
        double settled;
        int direction;
        double usableAfter;
        int activeAfter;
    };
    // 1000 less 400 leaves 600. 1000 less 999.5 leaves 0.5, which the whole-unit rounding treats
    // as nothing, so the deposit ends at 0 and inactive. Settling 1500 of 1000 stops at 0 and does
    // not go negative. Giving 400 back to an empty deposit makes it 400 and active again.
    const Row rows[] = {
        {"part of it", true, 1000, 1, 400, 0, 600, 1},
        {"all but half a unit", true, 1000, 1, 999.5, 0, 0, 0},
        // Without the whole-unit rounding the invoice rounding's sensitivity (0 here) decides.
        {"exactly all, no tolerance", false, 1000, 1, 1000, 0, 0, 0},
        {"more than is left", true, 1000, 1, 1500, 0, 0, 0},
        {"more than is left, no tolerance", false, 300, 1, 400, 0, 0, 0},
        {"the 400 given back", true, 600, 1, 400, 1, 1000, 1},
        {"given back to a used-up deposit", true, 0, 0, 400, 1, 400, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        config().SetDepositRemainderRoundToZero(row.roundToZero);
        // A fresh deposit and invoice for each row, so no booking adds to an earlier one.
        const int deposit = insertDeposit(1000, row.usableBefore, 5, Huf, 1, row.activeBefore);
        const int invoice = insertSettlement(deposit, row.settled);

        // The invoice is already stored, because the booking works from its lines. The last two
        // arguments are the invoice's currency and factor, matching what was inserted.
        form().SetDepositByInvoice(invoice, row.direction, Huf, 1);

        EXPECT_NEAR(usableOf(deposit), row.usableAfter, 1e-6);
        EXPECT_EQ(activeOf(deposit), row.activeAfter);
    }
}

TEST_F(DepositsTest, SettlementInAnotherCurrencyIsConvertedByTheFactors)
{
    struct Row
    {
        const char *what;
        int depositCurrency;
        double depositFactor;
        double depositUsable;
        int invoiceCurrency;
        double invoiceFactor;
        double price;
        double usableAfter;
    };
    // The results equal price times deposit factor divided by invoice factor. 4000 forints times
    // 0.0025 are 10 euros, leaving 90 of 100; 10 euros divided by 0.0025 are 4000 forints, leaving
    // 6000 of 10000; with equal factors the 10 stays 10.
    const Row rows[] = {
        {"forint invoice, euro deposit", Eur, EurFactor, 100, Huf, 1, 4000, 90},
        {"euro invoice, forint deposit", Huf, 1, 10000, Eur, EurFactor, 10, 6000},
        {"euro invoice, euro deposit", Eur, EurFactor, 100, Eur, EurFactor, 10, 90},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The net of 1000 plays no part in the expected values; they start from what is still
        // usable.
        const int deposit =
            insertDeposit(1000, row.depositUsable, 5, row.depositCurrency, row.depositFactor);
        const int invoice =
            insertSettlement(deposit, row.price, row.invoiceCurrency, row.invoiceFactor);

        form().SetDepositByInvoice(invoice, 0, row.invoiceCurrency, row.invoiceFactor);

        EXPECT_NEAR(usableOf(deposit), row.usableAfter, 1e-6);
        EXPECT_EQ(activeOf(deposit), 1);
    }
}

TEST_F(DepositsTest, DepositDeletedMeanwhileIsSkippedAndTheOthersAreBooked)
{
    const int gone = insertDeposit(1000, 1000);
    const int kept = insertDeposit(1000, 1000);
    const int invoice = insertInvoice(1, 5);
    // The line of the vanished deposit is inserted before the other, so a booking that gave up at
    // it would leave the second deposit at 1000.
    insertLine(invoice, 400, 0, gone);
    insertLine(invoice, 300, 0, kept);
    db().execute(u"DELETE FROM SZLAKIT WHERE SZAMLAAZO=?"_s, {gone});
    db().execute(u"DELETE FROM SZLAKIF WHERE ID=?"_s, {gone});

    form().SetDepositByInvoice(invoice, 0, Huf, 1);

    EXPECT_NEAR(usableOf(kept), 700, 1e-6);
    // The booking must not bring back a line or a header for the missing deposit.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT WHERE SZAMLAAZO=?"_s, {gone}).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE ID=?"_s, {gone}).toInt(), 0);
}

TEST_F(DepositsTest, UsedDepositIdsStandInAnInList)
{
    const int draft = insertInvoice(1, 5, Huf, 1, 0, 1, u"SZLAKIF_TMP"_s);
    insertLine(draft, 100, 0, 0, u"SZLAKIT_TMP"_s); // an ordinary line
    // "0" and not an empty text, because IN () is not valid SQL while IN (0) is.
    EXPECT_EQ(form().GetUsedDepositIDs(draft), u"0"_s);

    insertLine(draft, 100, 0, 12, u"SZLAKIT_TMP"_s);
    insertLine(draft, 100, 0, 15, u"SZLAKIT_TMP"_s);
    const QString ids = form().GetUsedDepositIDs(draft);
    QStringList parts = ids.split(u',');
    // The order of the ids is left open, so they are sorted before the comparison.
    std::sort(parts.begin(), parts.end());
    EXPECT_EQ(parts, (QStringList{u"12"_s, u"15"_s})) << ids.toStdString();
    EXPECT_FALSE(ids.endsWith(u',')) << ids.toStdString();
    // The text is meant for an IN list.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE DEPOSITID IN ("_s + ids + u")"_s)
                  .toInt(),
              2);
}

TEST_F(DepositsTest, CustomerDepositIsAUsableDepositInvoiceOfTheCustomer)
{
    struct Row
    {
        const char *what;
        int cast;
        int customer;
        int type;
        int active;
        bool found;
    };
    // Each refused row differs from the usable deposit in one value: active, type, cast or
    // customer.
    const Row rows[] = {
        {"usable deposit", 2, 5, 0, 1, true},      {"used up", 2, 5, 0, 0, false},
        {"cancelled", 2, 5, 1, 1, false},          {"ordinary invoice", 1, 5, 0, 1, false},
        {"another customer's", 2, 6, 0, 1, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // A usable deposit left over from an earlier row would make the later ones find it.
        db().execute(u"DELETE FROM SZLAKIF"_s);
        // No line is added, so the answer has to come from the header.
        insertInvoice(row.cast, row.customer, Huf, 1, row.type, row.active);
        EXPECT_EQ(form().GetCustomerDeposit(5), row.found);
    }
}

TEST_F(DepositsTest, DraftQuestionsAboutTheDepositsItSettles)
{
    const int forintDeposit = insertDeposit(1000, 1000, 5, Huf);
    const int euroDeposit = insertDeposit(100, 100, 5, Eur, EurFactor);
    const int otherCustomers = insertDeposit(1000, 1000, 6, Huf);

    const int draft = insertInvoice(1, 5, Huf, 1, 0, 1, u"SZLAKIF_TMP"_s);
    insertLine(draft, 2000, 0, 0, u"SZLAKIT_TMP"_s);
    insertLine(draft, -500, 0, forintDeposit, u"SZLAKIT_TMP"_s);
    const int plainDraft = insertInvoice(1, 5, Huf, 1, 0, 1, u"SZLAKIF_TMP"_s);
    insertLine(plainDraft, 100, 0, 0, u"SZLAKIT_TMP"_s);

    EXPECT_TRUE(form().IsDepositedInvoice(true, draft));
    EXPECT_FALSE(form().IsDepositedInvoice(true, plainDraft));
    EXPECT_FALSE(form().IsDepositedInvoice(false, draft)); // not stored yet

    // The deposits have to belong to the customer asked about, and a draft that settles none is
    // answered with false as well.
    EXPECT_TRUE(form().CheckCustomerAndDeposit(5, draft));
    EXPECT_FALSE(form().CheckCustomerAndDeposit(6, draft));
    EXPECT_FALSE(form().CheckCustomerAndDeposit(5, plainDraft)); // no deposit at all

    // True means that a deposit is in another currency than the one given. This draft settles a
    // forint deposit, so forints give false and euros true.
    EXPECT_FALSE(form().CheckDepositByCurrency(true, Huf, draft));
    EXPECT_TRUE(form().CheckDepositByCurrency(true, Eur, draft));

    // Starts at a value no result can have, which shows that the call writes it.
    double net = -1;
    // The lines add up to 2000 - 500 = 1500 net, which is 1905 gross at 27 percent.
    EXPECT_NEAR(form().GetMaxDepositThisInvoice(draft, net), 1500 * 1.27, 1e-6);
    EXPECT_NEAR(net, 1500, 1e-6);
    // An invoice without lines also resets net, which still held 1500 from the call before.
    EXPECT_EQ(form().GetMaxDepositThisInvoice(newId(), net), 0);
    EXPECT_EQ(net, 0);

    // Deposits of two customers, one of them in euros.
    insertLine(draft, -10, 0, otherCustomers, u"SZLAKIT_TMP"_s);
    insertLine(draft, -10, 0, euroDeposit, u"SZLAKIT_TMP"_s);
    // Customer 5 still owns two of the three deposits, but one of another customer is enough for
    // false. In the same way the single euro deposit turns the forint question to true.
    EXPECT_FALSE(form().CheckCustomerAndDeposit(5, draft));
    EXPECT_TRUE(form().CheckDepositByCurrency(true, Huf, draft));

    // The same questions of a stored invoice.
    const int stored = insertSettlement(euroDeposit, 4000);
    EXPECT_TRUE(form().IsDepositedInvoice(false, stored));
    EXPECT_TRUE(form().CheckDepositByCurrency(false, Huf, stored));
    EXPECT_FALSE(form().CheckDepositByCurrency(false, Eur, stored));
}

TEST_F(DepositsTest, VatOfTheDepositComesFromItsLine)
{
    const int deposit = insertInvoice(2, 5);
    // Rate 5 and key 7 differ from the usual 27 percent line, so an answer taken from the default
    // tax would show.
    insertLine(deposit, 1000, 1000, 0, u"SZLAKIT"_s, 5, 7);
    EXPECT_EQ(form().GetDepositTaxId(deposit), 7);
    TTaxData tax;
    // Only the key and the rate are filled in; a title the caller has set stays.
    tax.Title = u"kept"_s;
    form().GetTaxDataByDepositID(deposit, tax);
    EXPECT_EQ(tax.ID, 7);
    EXPECT_DOUBLE_EQ(tax.Value, 5);
    EXPECT_EQ(tax.Title, u"kept"_s);

    const int missing = newId();
    EXPECT_EQ(form().GetDepositTaxId(missing), 0);
    // The structure still holds 7 and 5 from before, so the zeros must come from this call.
    form().GetTaxDataByDepositID(missing, tax);
    EXPECT_EQ(tax.ID, 0);
    EXPECT_EQ(tax.Value, 0);
}

TEST_F(DepositsTest, DepositDraftGetsItsHeaderDefaultsAndOneServiceLine)
{
    m_neighbours.loginedUserId = 7;
    DataSet &header = form().Elo_SzlakifT_TMP;
    header.open();
    EXPECT_EQ(header.Tag, 0);
    header.append();
    // The checks on deposit lines are skipped while this is false, so appending a header must not
    // leave it switched off.
    EXPECT_TRUE(form().KitoltSemafor);
    header.post();
    const int headerId = int(header.fieldByName(u"ID"_s).asInteger());

    Cursor stored = db().openCursor(
        u"SELECT USERID, INVOICEBOOKID, ELOTAG, PELDANYSZAM, UTOTAG, INVOICECAST, "
        u"ACTIVE_INVOICE, EUROSZORZO, VALUTAID, ALAPVALUTAID FROM SZLAKIF_TMP WHERE ID=?"_s,
        {headerId});
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.toInt(0), 7);
    EXPECT_EQ(stored.toInt(1), form().GetDefaultInvoiceBookID());
    EXPECT_EQ(stored.toString(2), QString());
    EXPECT_EQ(stored.toInt(3), 1);
    EXPECT_TRUE(stored.isNull(4)); // no book data are read
    // The draft starts with cast 1, not the 2 that insertDeposit gives a stored deposit invoice.
    EXPECT_EQ(stored.toInt(5), 1);
    EXPECT_EQ(stored.toInt(6), 1);
    EXPECT_DOUBLE_EQ(stored.toDouble(7), 1);
    // The currency is whichever one the data module takes as default; the test asks that there is
    // one and that both columns agree on it.
    EXPECT_NE(stored.toInt(8), 0);
    EXPECT_EQ(stored.toInt(9), stored.toInt(8));
    stored.close();
    // Left as the table has them, unlike on an invoice draft.
    Cursor untouched = db().openCursor(u"SELECT VEVOVAROS, SZALLITOVAROS, VOUCHERDATA, "
                                       u"ENVFEE_ENABLED, RETENTION_W_AMOUNT FROM SZLAKIF_TMP "
                                       u"WHERE ID=?"_s,
                                       {headerId});
    ASSERT_TRUE(untouched.next());
    for (int column = 0; column < 5; ++column)
        EXPECT_TRUE(untouched.isNull(column)) << column;
    untouched.close();

    // Put in place before the lines are opened, to count that opening them reopens the product
    // list once. The fixture's module goes back right after, as this one is local to the test.
    CountingWebshop webshop(form().DataBase);
    form().setWebshopDataModule(&webshop);
    DataSet &lines = form().Elo_SzlakitT_TMP;
    lines.open();
    EXPECT_EQ(webshop.productListReopened, 1);
    form().setWebshopDataModule(m_webshop.get());
    ASSERT_TRUE(form().NewDepositItem(lines));
    // A Tag left at 1 would let later posts of this set pass unchecked.
    EXPECT_EQ(lines.Tag, 0);
    Cursor line = db().openCursor(u"SELECT SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MEID, MENNYISEG, "
                                  u"EGYSEGAR, AFAAZO, DEPOSITID FROM SZLAKIT_TMP"_s);
    ASSERT_TRUE(line.next());
    EXPECT_EQ(line.toInt(0), headerId);
    // The service is product -1; its name and unit are copied to the line, while quantity and
    // price start at 1.
    EXPECT_EQ(line.toInt(1), -1);
    EXPECT_EQ(line.toString(2), u"ELŐLEG"_s);
    EXPECT_EQ(line.toString(3), u"X"_s);
    EXPECT_EQ(line.toInt(4), -1);
    EXPECT_DOUBLE_EQ(line.toDouble(5), 1);
    EXPECT_DOUBLE_EQ(line.toDouble(6), 1);
    EXPECT_EQ(line.toInt(7), defaultTax().ID);
    EXPECT_EQ(line.toInt(8), 0);
    // NewDepositItem makes one line, not one per call to open or post.
    EXPECT_FALSE(line.next());
}

TEST_F(DepositsTest, ServiceLineVatFollowsTheHeaderSettings)
{
    const int exportKey = db().scalar(u"SELECT ID FROM TAX WHERE NAME='TAM'"_s).toInt();
    // An export invoice takes its tax key from this setting, so it must be known before the drafts
    // are started.
    config().SetLastUsedExportVatID(exportKey);
    struct Row
    {
        const char *what;
        bool converse;
        bool exportInvoice;
        int key;
        double rate;
    };
    // Export and reverse charge both have rate 0, so the key tells them apart. With both flags on,
    // reverse charge wins and the key is 0.
    const Row rows[] = {
        {"ordinary", false, false, defaultTax().ID, 27},
        {"export", false, true, exportKey, 0},
        {"reverse charge, also on an export invoice", true, true, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The query below reads the first line in the table, so the earlier row's line must go,
        // and both sets are closed so that the draft starts anew.
        db().execute(u"DELETE FROM SZLAKIT_TMP"_s);
        form().Elo_SzlakitT_TMP.close();
        form().Elo_SzlakifT_TMP.close();
        // Set before the draft is started, because its header and line are both created inside
        // startDepositDraft.
        config().SetConverseVatPay_Default(row.converse);
        config().SetExportSzamlaDef(row.exportInvoice);

        startDepositDraft();

        Cursor line = db().openCursor(u"SELECT AFAAZO, AFA FROM SZLAKIT_TMP"_s);
        ASSERT_TRUE(line.next());
        EXPECT_EQ(line.toInt(0), row.key);
        EXPECT_DOUBLE_EQ(line.toDouble(1), row.rate);
    }
}

TEST_F(DepositsTest, LinesAppendedByHandAreRefused)
{
    DataSet &lines = startDepositDraft();
    ASSERT_EQ(draftLineCount(), 1);

    // The refusal raises nothing: the set drops the new row and returns to browsing, with the
    // service line still there.
    lines.append();
    EXPECT_EQ(lines.state(), DataSetState::Browse);
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(draftLineCount(), 1);
}

TEST_F(DepositsTest, ServiceLineTakesTheProductNameAsItStandsOrIsMissing)
{
    // Quotes and a comment mark must reach the line unchanged, which they would not if the name
    // were joined into SQL text.
    const QString name = u"Előleg 'A' \"B\"; --"_s;
    db().execute(u"UPDATE PRODUCTDESCRIPTION SET NAME=? WHERE PRODUCTID=-1"_s, {name});
    startDepositDraft();
    EXPECT_EQ(db().scalar(u"SELECT CIKKNEV FROM SZLAKIT_TMP"_s).toString(), name);

    // Without the service the draft gets no line.
    db().execute(u"DELETE FROM PRODUCTDESCRIPTION WHERE PRODUCTID=-1"_s);
    // The count of 1 after this is the line made earlier; the refused call adds none.
    EXPECT_FALSE(form().NewDepositItem(form().Elo_SzlakitT_TMP));
    EXPECT_EQ(draftLineCount(), 1);
}

TEST_F(DepositsTest, TypedPricesKeepTheLinePricesInStep)
{
    struct Row
    {
        const char *what;
        bool gross;
        QString field;
        QString typed;
        double price; // EGYSEGAR, net, also what is usable
        double value; // Ertek
        QString message;
    };
    // Egysegar_Calc is net or gross depending on fUnitPriceInBrutto, while Ertek is gross in both
    // modes. At 27 percent 1000 net gives 1270, 1270 typed as value gives 1000 back, and 254 gives
    // 200. Refused input leaves the starting price of 1: value 1.27 when it is net, or 1 / 1.27
    // net and value 1 when it is gross.
    const Row rows[] = {
        {"net price", false, u"Egysegar_Calc"_s, u"1000"_s, 1000, 1270, {}},
        {"net line value", false, u"Ertek"_s, u"1270"_s, 1000, 1270, {}},
        {"gross price", true, u"Egysegar_Calc"_s, u"1270"_s, 1000, 1270, {}},
        {"gross line value", true, u"Ertek"_s, u"254"_s, 200, 254, {}},
        {"decimal comma", false, u"Egysegar_Calc"_s, u"12,5"_s, 12.5, 15.875, {}},
        {"zero", false, u"Egysegar_Calc"_s, u"0"_s, 1, 1.27, u"Nem lehet nulla vagy negatív!"_s},
        {"negative", true, u"Egysegar_Calc"_s, u"-5"_s, 1 / 1.27, 1,
         u"Nem lehet nulla vagy negatív!"_s},
        {"too large", false, u"Egysegar_Calc"_s, u"99999999999"_s, 1, 1.27, u"Hibás érték!"_s},
        // Refused in words (TypedNumberRefused), the price as it was.
        {"no number", false, u"Egysegar_Calc"_s, u"sok"_s, 1, 1.27, {}},
        {"one or a thousand", false, u"Egysegar_Calc"_s, u"1,500"_s, 1, 1.27, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        db().execute(u"DELETE FROM SZLAKIT_TMP"_s);
        // Set before the starting price is written, since it decides whether that 1 is taken as
        // net or gross.
        form().fUnitPriceInBrutto = row.gross;
        form().Elo_SzlakitT_TMP.close();
        form().Elo_SzlakifT_TMP.close();
        DataSet &lines = startDepositDraft();
        lines.edit();
        lines.fieldByName(u"AFAAZO"_s).setAsInteger(defaultTax().ID); // 27 percent
        // A known valid price, to which the refused inputs are compared.
        lines.fieldByName(u"Egysegar_Calc"_s).setAsFloat(1);
        // Dialogs from preparing the draft must not count as answers to the typed text.
        m_dialogs.shown.clear();

        // Zero, negative and too large are numbers: they bring a dialog and no exception. Text
        // that is not clearly a number makes setText throw instead, without a dialog.
        if (readTypedNumber(row.typed).isNumber())
            lines.fieldByName(row.field).setText(row.typed);
        else
            EXPECT_THROW(lines.fieldByName(row.field).setText(row.typed), TypedNumberRefused);
        lines.post();

        EXPECT_NEAR(lines.fieldByName(u"EGYSEGAR"_s).asFloat(), row.price, 1e-9);
        EXPECT_NEAR(lines.fieldByName(u"Ertek"_s).asFloat(), row.value, 1e-9);
        // Nothing of a new deposit is used yet, so the usable amount must follow the net price.
        EXPECT_NEAR(db().scalar(u"SELECT FELHASZNALHATO FROM SZLAKIT_TMP"_s).toDouble(), row.price,
                    1e-9);
        EXPECT_EQ(shownTexts(), row.message.isEmpty() ? QStringList() : QStringList{row.message});
    }
}

TEST_F(DepositsTest, IncompleteLineIsHeldBackWithABalloonUnlessQuiet)
{
    m_language.setvalue(u"WarningCaption"_s, u"Figyelem"_s);
    m_language.setvalue(u"MissingDataInformation"_s, u"Hiányzó adat"_s);
    m_language.setvalue(u"InvoiceItemCaption"_s, u"Számlatétel"_s);
    BalloonPages pages;
    form().setDocumentPageState(&pages);
    struct Row
    {
        const char *what;
        int tag;
        bool kitoltSemafor;
        bool posted;
    };
    // Tag 1 or a false KitoltSemafor is each enough to let the incomplete line through.
    const Row rows[] = {
        {"checked", 0, true, false},
        {"written in bulk", 1, true, true},
        {"checks switched off", 0, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        db().execute(u"DELETE FROM SZLAKIT_TMP"_s);
        form().Elo_SzlakitT_TMP.close();
        form().Elo_SzlakifT_TMP.close();
        DataSet &lines = startDepositDraft();
        pages.balloons.clear();
        lines.edit();
        // The emptied name is the missing data that the check should find.
        lines.fieldByName(u"CIKKNEV"_s).setAsString(QString());
        lines.Tag = row.tag;
        form().KitoltSemafor = row.kitoltSemafor;

        if (row.posted) {
            lines.post();
            EXPECT_TRUE(pages.balloons.isEmpty());
        } else {
            // The failed post keeps the set in Edit, so the entry can be corrected; the cancel
            // below ends that state before the next row closes the set.
            EXPECT_THROW(lines.post(), SilentAbort);
            EXPECT_EQ(lines.state(), DataSetState::Edit);
            // The caption gets an exclamation mark, and the text names the place in brackets.
            EXPECT_EQ(pages.balloons, QStringList{u"Figyelem!|Hiányzó adat (Számlatétel)|"_s +
                                                  QString::number(itWarning)});
            // The cursor is sent to the column that lacks its data, in the deposit grid and not
            // the invoice grid.
            EXPECT_EQ(pages.selectedColumns.last(), u"deposit:CikkNev"_s);
            lines.cancel();
        }
        lines.Tag = 0;
        // The unchecked posts really store the empty name, while the refused one leaves the
        // service name in the table.
        EXPECT_EQ(db().scalar(u"SELECT CIKKNEV FROM SZLAKIT_TMP"_s).toString(),
                  row.posted ? QString() : u"ELŐLEG"_s);
    }
    // pages is local to this test, so the data module must let go of it before it is destroyed.
    form().setDocumentPageState(nullptr);
}

TEST_F(DepositsTest, DeletingTheLineAsksFirst)
{
    DataSet &lines = startDepositDraft();

    // Answering no stops the removal with SilentAbort. The line stays, and the checks must still
    // be on afterwards.
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_THROW(lines.remove(), SilentAbort);
    EXPECT_TRUE(form().KitoltSemafor);
    EXPECT_EQ(draftLineCount(), 1);

    m_dialogs.confirmationAnswers = {crYes};
    lines.remove();
    EXPECT_EQ(draftLineCount(), 0);
}

} // namespace

// An export or reverse-charge invoice settles the deposit's gross amount on a line without
// VAT: the deposit loses that gross amount, not that much of its net.
TEST_F(DepositsTest, AnAmountSettledWithoutVatIsTakenOffTheDepositsGrossValue)
{
    struct Row
    {
        const char *what;
        double settled; // net at 0 %, the gross of the deposit
        double usableAfter;
        int activeAfter;
    };
    // A deposit of 1000 net is 1270 gross. Taking off 635 leaves 635 gross, which is 500 net;
    // taking off 1000 leaves 270 gross, about 212.6 net, so the deposit stays active; 1270 uses it
    // up.
    const Row rows[] = {
        {"half of it", 635, 500, 1},
        {"the net figure, less than the whole", 1000, 270 / 1.27, 1},
        {"all of it", 1270, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const int deposit = insertDeposit(1000, 1000);
        const int invoice = insertInvoice(1, 5);
        // Rate and key are both 0 here, where insertSettlement would write a 27 percent line and
        // the amount would count as net.
        insertLine(invoice, row.settled, 0, deposit, u"SZLAKIT"_s, 0, 0);

        form().SetDepositByInvoice(invoice, 0, Huf, 1);

        // Compared with a tolerance because dividing by 1.27 does not come out exactly.
        EXPECT_NEAR(usableOf(deposit), row.usableAfter, 1e-6);
        EXPECT_EQ(activeOf(deposit), row.activeAfter);
    }
}
