// Closing an invoice draft: the numbered invoice stored as a whole, nothing of it after a
// failure at any step, the outputs only after the commit, and two workstations in one book.

#include "closerecorders.h"
#include "invoiceeditortesting.h"

#include "invoice/editor/invoiceclosetransaction.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"
#include "tests/support/firebirdserver.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Everything a close writes, as counts and values, to compare before and after.
QStringList closeFootprint(Connection &db)
{
    QStringList rows;
    // Counts show rows added or removed. LIST joins a column's values into one string, so a moved
    // book counter or a changed stock shows although the number of rows is the same. The last
    // query catches a number or a closed flag left on the draft head.
    for (const QString &sql :
         {u"SELECT COUNT(*) FROM SZLAKIF"_s, u"SELECT COUNT(*) FROM SZLAKIT"_s,
          u"SELECT COUNT(*) FROM SZLAKIT_ENVFEE"_s, u"SELECT COUNT(*) FROM ENVFEETOTALS"_s,
          u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s, u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s,
          u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE"_s,
          u"SELECT COUNT(*) FROM INSTALMENT_INVOICE"_s, u"SELECT COUNT(*) FROM USERLOG"_s,
          u"SELECT LIST(NUMBER) FROM INVOICEBOOKS"_s, u"SELECT LIST(QUANTITY) FROM PRODUCT"_s,
          u"SELECT LIST(ELOTAG || SORSZAM || '/' || UTOTAG || ':' || LEZARVA) FROM SZLAKIF_TMP"_s})
        rows.append(db.scalar(sql).toString());
    return rows;
}

// Base of the close tests. SetUp puts recorders in the place of reporting and printing and gives
// the one book prefix SZ, counter 40 and 2 copies, the values the tests count on. A test writes a
// draft, calls CloseInvoice or the close command, and compares tables, dialogs and recorders. A
// step observer, called with the name of each step inside the close, lets a test throw or change
// data at a chosen point.
class InvoiceCloseTest : public InvoiceEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        // Without this the lines below would go on over a fixture that was not set up.
        if (HasFatalFailure())
            return;
        // Texts the tests look for: the first opens the log entry of a closed invoice, the second
        // is the message after a rollback, with %s for the invoice.
        m_language.setItems({u"UserLogRecord_NewInvoice=Új számla"_s,
                             u"InvoiceCloseExceptionError=Hiba történt a számla (%s) lezárása "
                             "során ezért a művelet vissza lett vonva."_s});
        auto reporting = std::make_unique<ReportRecorder>();
        // The plain pointer is taken before the move, because the editor owns the recorder
        // afterwards. It is valid as long as the editor keeps that object.
        m_reporting = reporting.get();
        editor().setReporting(std::move(reporting));
        // Handed over by address, so the recorder stays a member of the fixture.
        editor().setPrinting(&m_printing);
        form().DataBase.execute(u"UPDATE INVOICEBOOKS SET PREFIX='SZ', NUMBER=40, COPIES=2"_s);
    }

    // The lowest id, which is the installed book.
    int bookId() { return scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s); }

    PrintRecorder m_printing;
    ReportRecorder *m_reporting = nullptr;
};

TEST_F(InvoiceCloseTest, StoresTheNumberedInvoiceAsAWholeAndEmptiesTheDraft)
{
    // The last argument makes the draft a paid one: this close writes an instalment, and the
    // second one below, written with false, does not.
    const int draft = writeCloseDraft(form().DataBase, 0, bookId(), true);

    const InvoiceCloseResult result =
        editor().close().CloseInvoice(draft, InvoiceCloseChoice{true, true});

    // The close reports a failure in its result, so the error text is printed with the assertion.
    ASSERT_TRUE(result.closed) << result.error.toStdString();
    EXPECT_EQ(result.number.Elotag, u"SZ"_s);
    EXPECT_EQ(result.number.Sorszam, 40); // the counter of a book without invoices
    // The counter stays at the number just given and is not moved past it. The next close still
    // gets 41, as checked below.
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=%1"_s.arg(bookId())), 40);
    Cursor head = form().DataBase.openCursor(
        u"SELECT ELOTAG, SORSZAM, UTOTAG, LEZARVA, PELDANYSZAM, MODKESZLET, QUILMOINNERSTATUS, "
        "VEVONEV FROM SZLAKIF WHERE ID=?"_s,
        {result.invoiceId});
    ASSERT_TRUE(head.next());
    EXPECT_EQ(head.toString(0), u"SZ"_s);
    EXPECT_EQ(head.toInt(1), 40);
    EXPECT_EQ(head.toInt(2), thisYear());
    EXPECT_EQ(head.toInt(3), 1);
    // The copies come from the book's COPIES, set to 2 in SetUp.
    EXPECT_EQ(head.toInt(4), 2);
    // Follows the stock choice: 1 here, 0 for the second invoice, closed with the default choice.
    EXPECT_EQ(head.toInt(5), 1);
    EXPECT_EQ(head.toInt(6), 1); // waiting for its report
    EXPECT_EQ(head.toString(7), u"Vevő Kft."_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT WHERE SZAMLAAZO=%1"_s.arg(result.invoiceId)), 2);
    // The fee row is reached through the stored line's id, so this fails if the copied fee still
    // pointed at the draft's line.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_ENVFEE F JOIN SZLAKIT T ON T.ID=F.SZLAKITID "
                     "WHERE T.SZAMLAAZO=%1 AND F.CHARGES=57"_s.arg(result.invoiceId)),
              1);
    // The product-fee list's kept sums count every stored fee row.
    EXPECT_EQ(scalar(u"SELECT SUM(ROWSN) FROM ENVFEETOTALS"_s),
              scalar(u"SELECT COUNT(*) FROM SZLAKIT_ENVFEE F JOIN SZLAKIT T ON T.ID=F.SZLAKITID "
                     "JOIN SZLAKIF H ON H.ID=T.SZAMLAAZO"_s));
    // 2 x 1000 x 1.27 + 3 x 500 x 1.05
    EXPECT_DOUBLE_EQ(result.gross, 4115);
    // The instalment is the whole gross amount, which is why nothing is due on this invoice at the
    // end.
    EXPECT_DOUBLE_EQ(form().DataBase.scalar(u"SELECT PAYVALUE FROM INSTALMENT_INVOICE WHERE "
                                            "INVOICEID=?"_s, {result.invoiceId}).toDouble(),
                     4115);
    // Both products start at 10 and the lines take 2 and 3, so 8 + 7 = 15 remain.
    EXPECT_DOUBLE_EQ(form().DataBase.scalar(u"SELECT SUM(QUANTITY) FROM PRODUCT WHERE ID IN "
                                            "(SELECT CIKKAZO FROM SZLAKIT)"_s).toDouble(),
                     15);
    // The log writes the number as prefix, six digits and year: 40 becomes SZ000040.
    EXPECT_EQ(form().DataBase.scalar(u"SELECT LOGTEXT FROM USERLOG WHERE USERID=0 AND LOGTEXT "
                                     "STARTING WITH 'Új'"_s).toString(),
              u"Új számla ( SZ000040/%1 )"_s.arg(thisYear()));
    // Head, lines and fee rows of the draft must all be gone. A line left behind would belong to
    // no head.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE"_s), 0);
    // The outputs came after the commit.
    EXPECT_EQ(m_reporting->closed, QList<int>{result.invoiceId});
    // Fatal, because first() below needs an entry.
    ASSERT_EQ(m_printing.printed.size(), 1);
    // The second value is the number of copies, again the book's 2.
    EXPECT_EQ(m_printing.printed.first(), qMakePair(result.invoiceId, 2));

    // The next close in the book takes the next serial; unpaid, no stock asked, no print.
    const int second = writeCloseDraft(form().DataBase, 0, bookId(), false);
    const InvoiceCloseResult next = editor().close().CloseInvoice(second, InvoiceCloseChoice{});
    ASSERT_TRUE(next.closed);
    EXPECT_EQ(next.number.Sorszam, 41);
    // Still the first invoice's single row: an unpaid draft adds no instalment.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INSTALMENT_INVOICE"_s), 1);
    EXPECT_EQ(m_printing.printed.size(), 1);
    EXPECT_EQ(scalar(u"SELECT MODKESZLET FROM SZLAKIF WHERE ID=%1"_s.arg(next.invoiceId)), 0);
    // Each head keeps its gross and what is still due on it (the first paid at its close).
    for (const auto &[id, due] :
         {std::pair{result.invoiceId, 0.0}, std::pair{next.invoiceId, 4115.0}}) {
        Cursor kept = form().DataBase.openCursor(
            u"SELECT GROSSTOTAL, DUEAMOUNT FROM SZLAKIF WHERE ID=?"_s, {id});
        ASSERT_TRUE(kept.next());
        // Both drafts have the same lines, so the gross is the same and only the amount due tells
        // paid from unpaid.
        EXPECT_DOUBLE_EQ(kept.toDouble(0), 4115);
        EXPECT_DOUBLE_EQ(kept.toDouble(1), due);
    }
}

TEST_F(InvoiceCloseTest, AnInvoiceWithFeesStoresThePricesWithTheFeeAndTheDraftKeepsItsOwn)
{
    const int draft = writeCloseDraft(form().DataBase, 0, bookId(), false);
    form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET ENVFEE_ENABLED=1"_s);
    // Only the line at 27 % gets a fee price, so its stored price must be 1000 + 10 = 1010.
    form().DataBase.execute(u"UPDATE SZLAKIT_TMP SET ENVFEEPRICE=10 WHERE AFA=27"_s);
    // A first close fails at its end; the second must add the fee once.
    editor().close().setStepObserver([](const QString &step) {
        // An exception thrown by the observer counts as a failure of that step and makes the whole
        // close fail.
        if (step == u"draft"_s)
            throw std::runtime_error("disk full");
    });
    EXPECT_FALSE(editor().close().CloseInvoice(draft, {}).closed);
    // The draft still has 1000. Had the failed close left 1010 here, the second one would store
    // 1020.
    EXPECT_EQ(scalar(u"SELECT EGYSEGAR FROM SZLAKIT_TMP WHERE AFA=27"_s), 1000);
    // The observer stays set between closes, so it has to be taken off before the retry.
    editor().close().setStepObserver({});

    const InvoiceCloseResult result = editor().close().CloseInvoice(draft, {});
    ASSERT_TRUE(result.closed);
    EXPECT_EQ(scalar(u"SELECT EGYSEGAR FROM SZLAKIT WHERE AFA=27 AND SZAMLAAZO=%1"_s.arg(
                  result.invoiceId)),
              1010);
    EXPECT_EQ(m_printing.printed.size(), 0); // no print chosen
}

// A quotation and a delivery note being invoiced, the default currency and the rounding: what
// the close writes besides the copy, inside its transaction or right after it.
TEST_F(InvoiceCloseTest, TheInvoicedQuotationGetsItsInstalmentAndTheInvoiceItsCurrencyData)
{
    Connection &db = form().DataBase;
    // Read before the euro is inserted, so it is a currency of the installation.
    const int huf = scalar(u"SELECT MIN(ID) FROM CURRENCY"_s);
    db.execute(u"INSERT INTO AJANLF (ID, FIZETVE, INVOICEFROMTHIS, VALUTAID, ALAPVALUTAID) "
               "VALUES (7001, 0, 0, ?, ?)"_s,
               {huf, huf});
    db.execute(u"INSERT INTO SZLEVF (ID, INVOICEFROMTHIS, VALUTAID, ALAPVALUTAID) VALUES (7002, "
               "0, ?, ?)"_s,
               {huf, huf});
    // The two settings tell the close which quotation and which delivery note the draft was made
    // from.
    config().SetAjanlToSzlaID(7001);
    config().SetSzlevToSzlaID(7002);
    const int draft = writeCloseDraft(db, 0, bookId(), true);
    insertCurrency(9901, u"Euró"_s, u"EUR"_s, 400, u"€"_s, {});
    // The head gets a base currency that is not the default one, and nulls for rounding and
    // multiplier. The close has to put all three right on the stored invoice.
    db.execute(u"UPDATE SZLAKIF_TMP SET ALAPVALUTAID=9901, HUFMULTIPLIER=NULL, ROUNDTOFIVE=NULL "
               "WHERE ID=?"_s,
               {draft});

    const InvoiceCloseResult result =
        editor().close().CloseInvoice(draft, InvoiceCloseChoice{false, false});

    ASSERT_TRUE(result.closed) << result.error.toStdString();
    // The paid draft settles the quotation: its instalment is the invoice's gross, and the voucher
    // text ends with the invoice number.
    Cursor instalment = db.openCursor(
        u"SELECT PAYVALUE, VOUCHERDATA, CURRENCYID FROM INSTALMENT_QUOTATION WHERE "
        "QUOTATIONID=7001"_s);
    ASSERT_TRUE(instalment.next());
    EXPECT_DOUBLE_EQ(instalment.toDouble(0), result.gross);
    EXPECT_TRUE(instalment.toString(1).endsWith(u"SZ000040/%1"_s.arg(thisYear())))
        << instalment.toString(1).toStdString();
    // A second row would count the payment twice.
    EXPECT_FALSE(instalment.next());
    EXPECT_EQ(scalar(u"SELECT FIZETVE FROM AJANLF WHERE ID=7001"_s), 1);
    EXPECT_EQ(scalar(u"SELECT INVOICEFROMTHIS FROM AJANLF WHERE ID=7001"_s), 1);
    EXPECT_EQ(scalar(u"SELECT INVOICEFROMTHIS FROM SZLEVF WHERE ID=7002"_s), 1);
    // Both settings go back to 0, so the next invoice is not tied to the same documents.
    EXPECT_EQ(config().GetAjanlToSzlaID(), 0);
    EXPECT_EQ(config().GetSzlevToSzlaID(), 0);
    EXPECT_EQ(config().GetLastUsedInvoiceBookID(), bookId());
    Cursor head = db.openCursor(u"SELECT ALAPVALUTAID, ROUNDTOFIVE, HUFMULTIPLIER FROM SZLAKIF "
                                "WHERE ID=?"_s,
                                {result.invoiceId});
    ASSERT_TRUE(head.next());
    // The default currency takes the place of the 9901 written into the draft.
    EXPECT_EQ(head.toInt(0), scalar(u"SELECT ID FROM CURRENCY WHERE ISDEFAULT=1"_s));
    EXPECT_FALSE(head.isNull(1));
    EXPECT_FALSE(head.isNull(2));

    // A failure inside the close leaves the quotation without an instalment.
    config().SetAjanlToSzlaID(7001);
    const int second = writeCloseDraft(db, 0, bookId(), true);
    // Fails at the log step, with the quotation set again and the draft a paid one.
    editor().close().setStepObserver([](const QString &step) {
        if (step == u"log"_s)
            throw std::runtime_error("injected");
    });
    EXPECT_FALSE(editor().close().CloseInvoice(second, InvoiceCloseChoice{}).closed);
    editor().close().setStepObserver({});
    // The one row is the first close's. The failed close must have undone its own.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INSTALMENT_QUOTATION"_s), 1);
}

TEST_F(InvoiceCloseTest, AFailureAtAnyStepLeavesTheDraftUntouchedAndNothingNumbered)
{
    const int draft = writeCloseDraft(form().DataBase, 0, bookId(), true);
    // Taken after the draft is written, so the draft belongs to the state that must survive each
    // failure.
    const QStringList before = closeFootprint(form().DataBase);

    // The step names come from the transaction itself, so a step added to that list is tried here
    // without a change to the test.
    for (const QString &failing : InvoiceCloseTransaction::steps()) {
        SCOPED_TRACE(failing.toStdString());
        // One message is expected for each failed close, so those of earlier rounds must go.
        m_dialogs.shown.clear();
        // The lambda refers to the loop's variable. It must be replaced before another close runs
        // outside the loop, as the lines after it do.
        editor().close().setStepObserver([&failing](const QString &step) {
            if (step == failing)
                throw std::runtime_error("injected");
        });
        const InvoiceCloseResult result =
            editor().close().CloseInvoice(draft, InvoiceCloseChoice{true, true});
        EXPECT_FALSE(result.closed);
        // The same draft is closed again in each round, which works only if the failed close
        // before it changed nothing.
        EXPECT_EQ(closeFootprint(form().DataBase), before);
        ASSERT_EQ(m_dialogs.shown.size(), 1);
        EXPECT_TRUE(m_dialogs.shown.first().text.contains(u"vissza lett vonva"_s));
        // Empty for the late steps too: reporting and printing come only after everything is
        // stored.
        EXPECT_TRUE(m_reporting->closed.isEmpty());
        EXPECT_TRUE(m_printing.printed.isEmpty());
    }
    // A database error inside the scope is rolled back the same way.
    editor().close().setStepObserver([this](const QString &step) {
        // The error comes from the server this time, through the close's own connection, not from
        // a thrown test exception.
        if (step == u"log"_s)
            form().DataBase.execute(u"INSERT INTO NO_SUCH_TABLE VALUES (1)"_s);
    });
    EXPECT_FALSE(editor().close().CloseInvoice(draft, InvoiceCloseChoice{true, true}).closed);
    EXPECT_EQ(closeFootprint(form().DataBase), before);

    // No gap: the retried close takes the number the failed ones would have taken.
    editor().close().setStepObserver({});
    const InvoiceCloseResult result = editor().close().CloseInvoice(draft, {true, false});
    ASSERT_TRUE(result.closed);
    // Still the 40 from SetUp, after one failed close for each step and one more for the database
    // error.
    EXPECT_EQ(result.number.Sorszam, 40);
}

TEST_F(InvoiceCloseTest, AMissingDraftOrBookClosesNothing)
{
    const int draft = writeCloseDraft(form().DataBase, 0, bookId(), false);
    const QStringList before = closeFootprint(form().DataBase);
    // No draft has this id. The close has to refuse it without touching the one that exists.
    EXPECT_FALSE(editor().close().CloseInvoice(draft + 1000, {}).closed);
    // The draft exists now, but its book does not.
    form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET INVOICEBOOKID=-5"_s);
    EXPECT_FALSE(editor().close().CloseInvoice(draft, {}).closed);
    form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET INVOICEBOOKID=%1"_s.arg(bookId()));
    EXPECT_EQ(closeFootprint(form().DataBase), before);
    // Each of the two refused closes tells the user once.
    EXPECT_EQ(m_dialogs.shown.size(), 2);
}

// The draft is read, then another workstation deletes it (or adds a line to it) before it is
// copied: the close stores nothing and takes no number.
TEST_F(InvoiceCloseTest, ADraftChangedOrGoneDuringTheCloseClosesNothingAndTakesNoNumber)
{
    // step names the point in the close at which change runs, with the draft's id.
    struct Case
    {
        const char *name;
        QString step;
        std::function<void(int draft)> change;
    };
    const Case cases[] = {
        {"deleted at another workstation", u"number"_s,
         [this](int draft) {
             // A connection of its own plays the other workstation. It deletes fee rows, then
             // lines, then the head, so no row is left without its parent on the way.
             Connection other;
             other.open(params());
             other.execute(u"DELETE FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID IN (SELECT ID FROM "
                           "SZLAKIT_TMP WHERE SZAMLAAZO=?)"_s,
                           {draft});
             other.execute(u"DELETE FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s, {draft});
             other.execute(u"DELETE FROM SZLAKIF_TMP WHERE ID=?"_s, {draft});
         }},
        {"a line added after the copy", u"copy"_s,
         [this](int draft) {
             // The lines are copied already, so this one would be missing from the invoice and
             // lost with the draft if the close went on.
             form().DataBase.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKNEV, "
                                     "MENNYISEG, EGYSEGAR, AFA, ROWNR) VALUES (gen_id(IDGEN,1), "
                                     "?, 'Késői', 1, 10, 27, 99)"_s,
                                     {draft});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The drafts of the round before are cleared from the fee rows up to the heads, as in the
        // deletion above.
        form().DataBase.execute(u"DELETE FROM SZLAKIT_TMP_ENVFEE"_s);
        form().DataBase.execute(u"DELETE FROM SZLAKIT_TMP"_s);
        form().DataBase.execute(u"DELETE FROM SZLAKIF_TMP"_s);
        m_dialogs.shown.clear();
        const int draft = writeCloseDraft(form().DataBase, 0, bookId(), true);
        // The case is held by reference and the draft id by value. The observer is taken off
        // before the round ends.
        editor().close().setStepObserver([&c, draft](const QString &step) {
            if (step == c.step)
                c.change(draft);
        });
        const InvoiceCloseResult result = editor().close().CloseInvoice(draft, {true, false});
        editor().close().setStepObserver({});
        EXPECT_FALSE(result.closed);
        // The counter has to stay at 40 in both cases, whether the draft changed before or after
        // the copy.
        EXPECT_EQ(scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=%1"_s.arg(bookId())), 40);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s), 0);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT"_s), 0);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INSTALMENT_INVOICE"_s), 0);
        // Exactly one message, and it must name the other workstation, not the general failure.
        ASSERT_EQ(m_dialogs.shown.size(), 1);
        EXPECT_TRUE(m_dialogs.shown.first().text.contains(u"closed or deleted at another "
                                                          "workstation"_s))
            << m_dialogs.shown.first().text.toStdString();
        EXPECT_TRUE(m_reporting->closed.isEmpty());
        EXPECT_TRUE(m_printing.printed.isEmpty());
    }
}

TEST_F(InvoiceCloseTest, AOneStopShopBooksInvoiceIsMarkedSoAndNotHandedToReporting)
{
    form().DataBase.execute(u"UPDATE INVOICEBOOKS SET OSS=1"_s);
    const int draft = writeCloseDraft(form().DataBase, 0, bookId(), false);
    // Goes through the same close as an ordinary book's invoice. Only the status and the hand-over
    // to reporting differ.
    const InvoiceCloseResult result = editor().close().CloseInvoice(draft, {});
    ASSERT_TRUE(result.closed);
    // An ordinary invoice is stored with 1 here, waiting for its report. One of this book gets 27,
    // and the recorder below stays empty.
    EXPECT_EQ(scalar(u"SELECT QUILMOINNERSTATUS FROM SZLAKIF WHERE ID=%1"_s.arg(result.invoiceId)),
              27);
    EXPECT_TRUE(m_reporting->closed.isEmpty());
}

} // namespace

namespace {

// The close command over a draft typed in the editor.
class CloseCommandTest : public InvoiceCloseTest
{
protected:
    // A new draft with every required field and the two lines of writeCloseDraft; its id.
    int typedDraft()
    {
        config().SetProviderSepAddr(true); // the issuer's address is kept split
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(editor().lifecycle().newInvoice());
        // The draft just begun has the highest id.
        const int draft = scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP"_s);
        // Written with SQL and not through the editor's open dataset, so a test can later spoil
        // one field in the same way.
        form().DataBase.execute(
            u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
            "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', SZALLITOADOSZAM='12345678-1-41', "
            "VEVONEV='Vevő Kft.', VEVOIRSZ='2000', VEVOVAROS='Szentendre', VEVOCIM='Kossuth', "
            "CUSTOMER_ADDRESSTYPE='utca', CUSTOMER_HOUSENR='3', EUROSZORZO=1, VEVOAZO=0 "
            "WHERE ID=?"_s,
            {draft});
        // A second draft is written only for its lines. They are moved to the typed draft and the
        // emptied head is deleted. The fee rows refer to the lines, so they come along.
        const int other = writeCloseDraft(form().DataBase, 99, bookId(), false);
        form().DataBase.execute(u"UPDATE SZLAKIT_TMP SET SZAMLAAZO=? WHERE SZAMLAAZO=?"_s,
                                {draft, other});
        form().DataBase.execute(u"DELETE FROM SZLAKIF_TMP WHERE ID=?"_s, {other});
        return draft;
    }
};

TEST_F(CloseCommandTest, ATypedDraftEndsAsANumberedInvoiceAndAnEmptyEditor)
{
    // With the question switched off and the stock setting on, the stock moves unasked, and two
    // answers are enough.
    config().SetConfirm_ModifyKeszlet(false);
    config().SetSzamla_ModifyKeszlet(true);
    const int draft = typedDraft();
    m_dialogs.confirmationAnswers = {crYes, crYes}; // close, print

    ASSERT_TRUE(editor().close().BuCloseszamlaClick());

    // 40 is the fixture's counter, so the command numbers the invoice just as CloseInvoice does.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE SORSZAM=40 AND LEZARVA=1"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(draft)), 0);
    // The editor is left empty: the draft's dataset is closed, the page shows a dash for the
    // number and its fields are disabled.
    EXPECT_FALSE(form().SzlakifT_TMP.isActive());
    EXPECT_EQ(m_view.numbers.value(0), u"-"_s);
    EXPECT_FALSE(m_view.fieldsEnabled);
    EXPECT_FALSE(m_view.draftButtons.value(0));
    EXPECT_EQ(m_printing.printed.size(), 1);
    // The stock has moved as in a direct close: 10 - 2 and 10 - 3 make 15.
    EXPECT_DOUBLE_EQ(form().DataBase.scalar(u"SELECT SUM(QUANTITY) FROM PRODUCT WHERE ID IN "
                                            "(SELECT CIKKAZO FROM SZLAKIT)"_s).toDouble(),
                     15);
}

TEST_F(CloseCommandTest, ARefusedCheckLeavesTheDraftAndNumbersNothing)
{
    // A refusal shows itself as a balloon at a control, as a message window, or as neither.
    struct Case
    {
        const char *name;
        QString change;    // SQL on the draft (%1 its id)
        QString balloonAt; // empty: none
        bool message;      // a message window
        QList<int> answers;
    };
    // A total beyond the limit and a declined question stop without a balloon or a message. For
    // the declined one the SQL changes nothing, and the answer crNo does the work.
    const Case cases[] = {
        {"customer name missing", u"UPDATE SZLAKIF_TMP SET VEVONEV='' WHERE ID=%1"_s,
         u"DBEvevonev"_s, false, {}},
        {"no line", u"DELETE FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1"_s, u"DbgInvoiceItem"_s, false,
         {}},
        {"pay mode missing", u"UPDATE SZLAKIF_TMP SET FIZMOD='' WHERE ID=%1"_s, u"DBCfizmod"_s,
         false, {}},
        {"total beyond the limit",
         u"UPDATE SZLAKIT_TMP SET EGYSEGAR=9999999999 WHERE SZAMLAAZO=%1"_s, {}, false, {}},
        {"close declined", u"UPDATE SZLAKIF_TMP SET ID=ID WHERE ID=%1"_s, {}, false, {crNo}},
        {"export line without VAT",
         u"UPDATE SZLAKIF_TMP SET EXPORTSZAMLA=1 WHERE ID=%1"_s, {}, true, {}},
        {"deposit of a customer typed in",
         u"UPDATE SZLAKIT_TMP SET DEPOSITID=777 WHERE SZAMLAAZO=%1"_s, {}, true, {}},
        // Last: the installation keeps no default currency afterwards.
        {"no default currency", u"UPDATE CURRENCY SET ISDEFAULT=0"_s, {}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's draft is dropped as a discard would.
        for (DataSet *set : {&form().SzlakitT_TMP_EnvFee, &form().SzlakitT_TMP,
                             &form().SzlakifT_TMP})
            set->close();
        // Lines go before heads, and the datasets are closed first so that none keeps a deleted
        // record.
        form().DataBase.execute(u"DELETE FROM SZLAKIT_TMP"_s);
        form().DataBase.execute(u"DELETE FROM SZLAKIF_TMP"_s);
        const int draft = typedDraft();
        // This case needs a second statement, on the lines. It is chosen by the start of the
        // case's name, so renaming the case would switch it off.
        if (QString::fromLatin1(c.name).startsWith(u"export"_s))
            form().DataBase.execute(u"UPDATE SZLAKIT_TMP SET AFAAZO=0"_s);
        form().DataBase.execute(c.change.arg(draft));
        // Taken after the case's own change, so only what the refused close did could make a
        // difference.
        const QStringList before = closeFootprint(form().DataBase);
        m_view.balloons.clear();
        m_dialogs.shown.clear();
        m_dialogs.confirmationAnswers = std::deque<int>(c.answers.begin(), c.answers.end());

        // The command returns false for a failed check and for a declined question alike.
        EXPECT_FALSE(editor().close().BuCloseszamlaClick());

        EXPECT_EQ(closeFootprint(form().DataBase), before);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s), 0);
        if (c.balloonAt.isEmpty()) {
            EXPECT_TRUE(m_view.balloons.isEmpty());
        } else {
            // Checks stop at the first fault, so one balloon is expected, not one for each.
            ASSERT_EQ(m_view.balloons.size(), 1);
            EXPECT_EQ(m_view.balloons.first().control, c.balloonAt);
            // The missing field named after the text.
            const QString text = m_view.balloons.first().text;
            EXPECT_TRUE(text.startsWith(
                u"Is missing a required data, or the data entered is wrong! ("_s))
                << text.toStdString();
            // The fixed text up to the bracket has 59 characters and the closing bracket is one
            // more, so a size above 62 asks for a field name of at least 3.
            EXPECT_TRUE(text.endsWith(u')') && text.size() > 62) << text.toStdString();
        }
        bool messageShown = false;
        // The question before the close is recorded among the windows as well, so only those of
        // kind Information count as a message.
        for (const auto &shown : m_dialogs.shown)
            messageShown = messageShown || shown.kind == u"Information"_s;
        EXPECT_EQ(messageShown, c.message);
    }
}

// The limit on the gross total reads the total the page shows: with the lines' fee prices, and
// rounded as the invoice is printed (the default book rounds totals to whole forints). Beyond the
// limit the close stops before its question, without a message.
TEST_F(CloseCommandTest, TheGrossLimitReadsTheTotalThePageShows)
{
    config().SetConfirm_ModifyKeszlet(false);
    struct Case
    {
        const char *name;
        double price, feePrice;
        bool closed;
    };
    // The first case with its fee price has a net of 7 874 015 840, which at 27 % comes to 10 000
    // 000 116.80. Without the fee it would have passed.
    const Case cases[] = {
        // 7 874 015 740 at 27 % comes to 9 999 999 989.80; its fee price of 100 takes it over.
        {"over the limit with the fee price", 7874015740, 100, false},
        // 9 999 999 999.2996 unrounded: net 7 874 015 747 and VAT 2 125 984 252 print as the limit.
        {"at the limit once rounded", 7874015747.48, 0, true},
    };
    Connection &db = form().DataBase;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (DataSet *set :
             {&form().SzlakitT_TMP_EnvFee, &form().SzlakitT_TMP, &form().SzlakifT_TMP})
            set->close();
        db.execute(u"DELETE FROM SZLAKIT_TMP"_s);
        db.execute(u"DELETE FROM SZLAKIF_TMP"_s);
        const int draft = typedDraft();
        // Only the first line is kept, so the total is that of a single price at quantity 1.
        db.execute(u"DELETE FROM SZLAKIT_TMP WHERE SZAMLAAZO=? AND ID>(SELECT MIN(ID) FROM "
                   "SZLAKIT_TMP WHERE SZAMLAAZO=?)"_s,
                   {draft, draft});
        // The fee price is written in both cases, 0 in the second, so nothing of the typed lines
        // remains in the total.
        db.execute(u"UPDATE SZLAKIT_TMP SET MENNYISEG=1, EGYSEGAR=?, AFA=27, ENVFEEPRICE=? WHERE "
                   "SZAMLAAZO=?"_s,
                   {c.price, c.feePrice, draft});
        m_dialogs.shown.clear();
        // Used up only by the case that closes. The other stops before the first question.
        m_dialogs.confirmationAnswers = {crYes, crNo}; // close, no print

        EXPECT_EQ(editor().close().BuCloseszamlaClick(), c.closed);

        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s), c.closed ? 1 : 0);
        if (!c.closed) {
            EXPECT_TRUE(m_dialogs.shown.isEmpty()); // neither a message nor the question
        }
        // The second case's invoice is removed, so each round counts from zero.
        db.execute(u"DELETE FROM SZLAKIT"_s);
        db.execute(u"DELETE FROM SZLAKIF"_s);
    }
}

TEST_F(CloseCommandTest, AnIssueDateBeforeTheBooksLatestInvoiceStops)
{
    const int draft = typedDraft();
    // The book's number 39 is dated tomorrow, so a draft begun today lies before it.
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 900001, bookId(), u"SZ"_s, 39, thisYear(),
                   {{u"ROGZDAT"_s, QDate::currentDate().addDays(1).startOfDay()},
                    {u"LEZARVA"_s, 1}});
    EXPECT_FALSE(editor().close().BuCloseszamlaClick());
    // The draft is still there to be corrected.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(draft)), 1);
    // The one row is the invoice inserted above.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s), 1);
    // Fatal, because last() below needs an entry.
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().text, u"Invoice date less than minimum date!"_s);
}

} // namespace

namespace {

// The checks before the close that stop it: each leaves the draft as it was and numbers nothing,
// with its own message or balloon.
TEST_F(CloseCommandTest, TheChecksBeforeTheCloseStopInTheirOrderWithTheirMessages)
{
    // The change is a function and not SQL text, since some cases switch a setting or set a
    // callback.
    struct Case
    {
        const char *name;
        std::function<void(int draft)> change;
        QString balloonAt; // empty: none
        QString message;   // the start of the last message window; empty: none
        QList<int> answers;
    };
    Connection &db = form().DataBase;
    const Case cases[] = {
        {"supplier address not split", [&](int) { config().SetProviderSepAddr(false); },
         u"BuSelectszallito"_s, u"23/2014. (VI. 30.) NGM rendelet"_s, {}},
        {"community export without the supplier's VAT number",
         [&](int d) {
             // The VAT numbers are checked here with this setting on. It is switched off again at
             // the end of the round.
             config().SetBindingKozadoszamOnInvoice(true);
             db.execute(u"UPDATE SZLAKIF_TMP SET EXPORTSZAMLA=1, SZALLITOKOZADOSZAM=' ', "
                        "VEVOKOZADOSZAM='DE123' WHERE ID=?"_s,
                        {d});
         },
         u"PaSzallito"_s, {}, {}},
        {"community export without the customer's VAT number",
         [&](int d) {
             config().SetBindingKozadoszamOnInvoice(true);
             db.execute(u"UPDATE SZLAKIF_TMP SET EXPORTSZAMLA=1, SZALLITOKOZADOSZAM='HU1', "
                        "VEVOKOZADOSZAM='' WHERE ID=?"_s,
                        {d});
         },
         u"PaVevo"_s, {}, {}},
        {"reverse charge without the customer's tax number",
         [&](int d) {
             // A tax number of one blank counts as missing, like the supplier's VAT number in the
             // case above.
             db.execute(u"UPDATE SZLAKIF_TMP SET CONVERSEVATPAY=1, VEVOADOSZAM=' ' WHERE ID=?"_s,
                        {d});
         },
         u"DBEvevoadoszam"_s, {}, {}},
        {"a line priced 0",
         [&](int d) {
             // Only the 5 % line is set to 0, so one such line is enough to stop the close.
             db.execute(u"UPDATE SZLAKIT_TMP SET EGYSEGAR=0 WHERE SZAMLAAZO=? AND AFA=5"_s, {d});
         },
         {}, {}, {}},
        {"the pay mode is to be set first",
         [&](int) {
             config().SetConfirm_Fizmod(true);
             // The callback's true means that the user wants to set the pay mode first, and this
             // stops the close.
             editor().close().confirmPayMode = [] { return true; };
         },
         {}, {}, {crYes}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (DataSet *set : {&form().SzlakitT_TMP_EnvFee, &form().SzlakitT_TMP,
                             &form().SzlakifT_TMP})
            set->close();
        db.execute(u"DELETE FROM SZLAKIT_TMP"_s);
        db.execute(u"DELETE FROM SZLAKIF_TMP"_s);
        const int draft = typedDraft();
        // Has to follow typedDraft, which switches the split address on: the first case switches
        // it off here, and the next round's draft restores it.
        c.change(draft);
        // Taken after the change, so the case's own edit is not held against the close.
        const QStringList before = closeFootprint(db);
        m_view.balloons.clear();
        m_dialogs.shown.clear();
        m_dialogs.confirmationAnswers = std::deque<int>(c.answers.begin(), c.answers.end());

        EXPECT_FALSE(editor().close().BuCloseszamlaClick());

        EXPECT_EQ(closeFootprint(db), before);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s), 0);
        if (c.balloonAt.isEmpty())
            EXPECT_TRUE(m_view.balloons.isEmpty());
        else
            EXPECT_EQ(m_view.balloons.isEmpty() ? QString() : m_view.balloons.last().control,
                      c.balloonAt);
        // Only message windows are kept, the last one winning. A question that was shown does not
        // count as a message.
        QString lastMessage;
        for (const auto &shown : m_dialogs.shown)
            if (shown.kind == u"Information"_s)
                lastMessage = shown.text;
        if (c.message.isEmpty())
            EXPECT_TRUE(lastMessage.isEmpty()) << lastMessage.toStdString();
        else
            EXPECT_TRUE(lastMessage.startsWith(c.message)) << lastMessage.toStdString();
        // What the case set is taken back.
        config().SetBindingKozadoszamOnInvoice(false);
        // Left on, these would stop the later cases, and the final close as well, for the wrong
        // reason.
        config().SetConfirm_Fizmod(false);
        editor().close().confirmPayMode = {};
    }
    // The same draft passes every check once nothing is wrong with it.
    typedDraft();
    // Yes to the close itself, no to whatever is asked after it.
    m_dialogs.confirmationAnswers = {crYes, crNo, crNo};
    EXPECT_TRUE(editor().close().BuCloseszamlaClick());
}

} // namespace

namespace {

// A web order's invoice whose order took the stock already is not asked about the stock and
// moves none; any other draft is asked when the setting says so.
TEST_F(CloseCommandTest, AWebOrderThatMovedItsStockIsNotAskedAndMovesNone)
{
    // The setting asks for the question, so its absence below can only be due to the order.
    config().SetConfirm_ModifyKeszlet(true);
    const int draft = typedDraft();
    form().DataBase.execute(u"INSERT INTO ORDERS (ID, STATUS) VALUES (5, 1)"_s);
    // The draft belongs to order 5 and carries the mark that its stock was moved.
    form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET ORDERID=5, MODKESZLET=1 WHERE ID=?"_s,
                            {draft});
    m_dialogs.shown.clear();
    // Two answers only: a question about the stock would take the one meant for the print.
    m_dialogs.confirmationAnswers = {crYes, crNo}; // close; no print

    EXPECT_TRUE(editor().close().BuCloseszamlaClick());

    for (const auto &shown : m_dialogs.shown)
        EXPECT_NE(shown.text, u"Modify the stock?"_s);
    // Both products still have their starting quantity of 10.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PRODUCT WHERE QUANTITY=10"_s), 2); // both lines

    // Without an order the question comes, and yes moves the stock.
    const int second = typedDraft();
    ASSERT_NE(second, 0);
    m_dialogs.shown.clear();
    // One answer more than above, in the order in which the questions come.
    m_dialogs.confirmationAnswers = {crYes, crYes, crNo}; // close; stock; no print
    EXPECT_TRUE(editor().close().BuCloseszamlaClick());
    bool asked = false;
    // The question may stand anywhere among the windows shown, so all of them are looked through.
    for (const auto &shown : m_dialogs.shown)
        asked = asked || shown.text == u"Modify the stock?"_s;
    EXPECT_TRUE(asked);
    // 10 - 2 = 8 and 10 - 3 = 7: both lines of the second draft have taken their quantity.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PRODUCT WHERE QUANTITY=8 OR QUANTITY=7"_s), 2);
}

} // namespace
