// Numbering, pay-mode and close-check rules of the invoice editor, with the examples the rules
// were written from.

#include "invoiceeditortesting.h"

#include "invoice/editor/invoicenumbering.h"
#include "invoice/editor/invoiceprinting.h"
#include "invoice/editor/invoicetotals.h"
#include "data/datamodule/booksheld.h"
#include "invoice/editor/paymoderules.h"
#include "foundation/settings/tconfig.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The derived fixture adds no state; it gives the tests below a suite name of their own while the
// editor, form, view and dialogs come from the base.
class InvoiceRulesTest : public InvoiceEditorTest
{};

// Two sources compete for the next serial: with no invoice under the book the counter decides,
// with at least one the highest serial plus one does. So counter 5 with serials 1 and 2 gives 3,
// and counter 0 is lifted to 1.
TEST_F(InvoiceRulesTest, TheNextNumberStartsAtTheBooksCounterThenFollowsTheHighestIssuedSerial)
{
    struct Case
    {
        const char *name;
        int counter;
        QList<int> issued; // serials already in SZLAKIF under the book
        int expected;
    };
    const Case cases[] = {
        {"counter 100, no invoice", 100, {}, 100},
        {"counter 100, invoice 100", 100, {100}, 101},
        {"counter 0 starts at 1", 0, {}, 1},
        {"counter ignored once issued", 5, {1, 2}, 3},
    };
    // Both ids run on across the cases, so rows left by an earlier case neither collide with new
    // ones nor count towards another book's serials.
    int nextId = 9200;
    int book = 9300;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Raised before use: the first case gets book 9301 and so the prefix P1, the second 9302
        // and P2.
        ++book;
        insertBook(u"INVOICEBOOKS"_s, book, u"b%1"_s.arg(book), u"P%1"_s.arg(book - 9300),
                   c.counter, thisYear());
        for (int serial : c.issued)
            insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, ++nextId, book,
                           u"P%1"_s.arg(book - 9300), serial, thisYear());
        const TSzlaSorszam number = editor().header().nextNumber(book, -1);
        // Serial, prefix and suffix are checked apart, because the number is kept in parts and
        // joined to text elsewhere.
        EXPECT_EQ(number.Sorszam, c.expected);
        EXPECT_EQ(number.Elotag, u"P%1"_s.arg(book - 9300));
        EXPECT_EQ(number.Utotag, thisYear());
    }
    // The serial is padded with zeros to six digits and a slash goes before the year: 12 becomes
    // 000012.
    EXPECT_EQ(InvoiceNumbering::numberText({u"A"_s, 12, 2024}), u"A000012/2024"_s);
}

TEST_F(InvoiceRulesTest, TheEarliestIssueDateIsTheBooksLatestInvoiceElseTheFirstOfJanuary)
{
    insertBook(u"INVOICEBOOKS"_s, 9401, u"x"_s, u"X"_s, 1, thisYear());
    // With no invoice under the book, the lower bound is the first day of this year.
    EXPECT_EQ(InvoiceNumbering::earliestIssueDate(form(), 9401), QDate(thisYear(), 1, 1));
    EXPECT_EQ(editor().header().setIssueDateMinimum(9401), QDate(thisYear(), 1, 1));

    const QDate latest(thisYear(), 3, 4);
    // Two invoices five days apart: the bound has to be the later ROGZDAT, 4 March, and not the
    // earlier one.
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 9402, 9401, u"X"_s, 1, thisYear(),
                   {{u"ROGZDAT"_s, QDateTime(latest.addDays(-5), QTime(0, 0))}});
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 9403, 9401, u"X"_s, 2, thisYear(),
                   {{u"ROGZDAT"_s, QDateTime(latest, QTime(0, 0))}});
    EXPECT_EQ(InvoiceNumbering::earliestIssueDate(form(), 9401), latest);
    EXPECT_EQ(editor().header().setIssueDateMinimum(9401), latest);
    // Besides returning the date, setIssueDateMinimum hands it to the view, where it limits what
    // can be entered.
    EXPECT_EQ(m_view.minimum, latest);
}

// The rules are pure functions over a list of modes, so this test needs neither the editor fixture
// nor a database.
TEST(PayModeRules, TheInvoiceTakesTheModeByNameInAnyCaseAndItsDays)
{
    // After the id and name come the days until payment and whether the mode counts as paid at
    // once.
    const QList<PayMode> modes{{1, u"Készpénz"_s, 0, true}, {2, u"Átutalás"_s, 30, false}};
    const QDate issue(2024, 5, 10);
    struct Case
    {
        const char *name;
        QString text;
        // Days given for this invoice; 0 means none were given, and the mode's own days apply.
        int deadline;
        bool found;
        QDate due;
        bool paid;
    };
    // Issued on 10 May, a transfer falls due on 9 June by its own 30 days, or on 20 May with a
    // deadline of 10. A mode that is not in the list falls back to 8 days, 18 May, and even a
    // deadline of 20 does not change that.
    const Case cases[] = {
        {"own days", u"Átutalás"_s, 0, true, issue.addDays(30), false},
        {"deadline wins", u"Átutalás"_s, 10, true, issue.addDays(10), false},
        {"any case, blanks", u"  átutalás "_s, 0, true, issue.addDays(30), false},
        {"paid at once", u"készpénz"_s, 0, true, issue, true},
        {"unknown mode", u"Csekk"_s, 0, false, issue.addDays(8), false},
        {"unknown with deadline", u"Csekk"_s, 20, false, issue.addDays(8), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PayModeEffect effect = PayModeRules::invoiceEffect(modes, c.text, issue, c.deadline);
        EXPECT_EQ(effect.found, c.found);
        EXPECT_EQ(effect.dueDate, c.due);
        EXPECT_EQ(effect.paid, c.paid);
        EXPECT_EQ(effect.payType, c.paid ? 1 : 0);
        // A mode paid at once takes the issue date as its paid date; otherwise the date stays
        // null, which is what a default QDate is.
        EXPECT_EQ(effect.paidDate, c.paid ? issue : QDate());
    }
    // A deposit falls due on its issue date although the mode found, id 2, carries 30 days.
    const PayModeEffect deposit = PayModeRules::depositEffect(modes, u"Átutalás"_s, issue);
    EXPECT_EQ(deposit.dueDate, issue);
    EXPECT_EQ(deposit.payModeId, 2);
}

// Sources are tried in order: the default mode, the item at the remembered index, the last stored
// text, and finally Készpénz, the first item here. The first usable one wins, so a set default
// hides both remembered values.
TEST(PayModeRules, ANewInvoiceStartsWithTheDefaultThenTheRememberedItemThenTheLastUsed)
{
    const QStringList items{u"Készpénz"_s, u"Átutalás"_s, u"Kártya"_s};
    struct Case
    {
        const char *name;
        QString defaultMode;
        // Zero-based index into items. With three items 0 to 2 are usable; 3 and -1 must be passed
        // over rather than used to read outside the list.
        int lastIndex;
        QString lastStored;
        QString expected;
    };
    const Case cases[] = {
        {"default", u"Átutalás"_s, 2, u"Kártya"_s, u"Átutalás"_s},
        {"remembered item", QString(), 2, u"Készpénz"_s, u"Kártya"_s},
        {"index equal to the count", QString(), 3, u"Átutalás"_s, u"Átutalás"_s},
        {"negative index", QString(), -1, u"Átutalás"_s, u"Átutalás"_s},
        {"nothing stored", QString(), 3, QString(), u"Készpénz"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PayModeRules::startingPayMode(c.defaultMode, c.lastIndex, items, c.lastStored),
                  c.expected);
    }
}

// The limit depends on the issue date: 15 days for the June 2020 rows, 8 for the July ones. The
// warning comes only above the limit, so 16 days warn under 15 and 9 under 8, while exactly 8 does
// not. Without a fulfilment date there is nothing to compare.
TEST_F(InvoiceRulesTest, TheFulfilmentWarningUsesTheLimitOfTheIssueDate)
{
    struct Case
    {
        const char *name;
        QDate issue;
        QDate fulfilment;
        bool warns;
        // Compared with the message in the warning rows; in the others it just records which limit
        // applies.
        int limit;
    };
    const Case cases[] = {
        {"10 days before July 2020", {2020, 6, 30}, {2020, 6, 20}, false, 15},
        {"16 days before July 2020", {2020, 6, 30}, {2020, 6, 14}, true, 15},
        {"9 days from July 2020", {2020, 7, 10}, {2020, 7, 1}, true, 8},
        {"8 days from July 2020", {2020, 7, 9}, {2020, 7, 1}, false, 8},
        {"no fulfilment date", {2020, 7, 9}, {}, false, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Dialogs pile up in the list, so without clearing it the count below would include those
        // of earlier cases.
        m_dialogs.shown.clear();
        EXPECT_EQ(editor().close().checkFulfilmentDateDifference(c.issue, c.fulfilment), c.warns);
        // An assertion that stops the test, since first() below must not be called on an empty
        // list.
        ASSERT_EQ(m_dialogs.shown.size(), c.warns ? 1 : 0);
        if (c.warns) {
            const QString text = m_dialogs.shown.first().text;
            // The limit appears twice in the message, within the sentence and in brackets at its
            // very end, and both must show the same number.
            EXPECT_TRUE(text.endsWith(u" (%1)"_s.arg(c.limit))) << text.toStdString();
            EXPECT_TRUE(text.contains(u"több mint %1 nap"_s.arg(c.limit))) << text.toStdString();
        }
    }
}

TEST_F(InvoiceRulesTest, TheCloseChecksFindAMissingHeaderAndLinesWithoutVat)
{
    // No draft has the id 777. The second argument plays no part in the lookup's result here; it
    // comes back in the message as the Diagnum.
    EXPECT_FALSE(editor().close().checkDraftHeaderStored(777, 42));
    ASSERT_FALSE(m_dialogs.texts().isEmpty());
    EXPECT_TRUE(m_dialogs.texts().last().endsWith(u"(Diagnum: 42)"_s));

    ASSERT_TRUE(editor().lifecycle().newInvoice());
    const int draft = form().SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
    EXPECT_TRUE(editor().close().checkDraftHeaderStored(draft, 1));
    // A draft without lines has no line lacking VAT, so the answer is false until the insert below
    // adds one with a NULL AFAAZO.
    EXPECT_FALSE(editor().close().hasItemsWithoutVat(draft));
    form().DataBase.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, AFAAZO) VALUES (9501, ?, NULL)"_s,
                            {draft});
    EXPECT_TRUE(editor().close().hasItemsWithoutVat(draft));
}

// An active customer and the id 0 pass the check; for an inactive one the user's answer decides
// whether the close continues.
TEST_F(InvoiceRulesTest, TheCustomersInactiveMarkAsksBeforeTheCloseGoesOn)
{
    form().DataBase.execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM) VALUES (9601, 'A', 1)"_s);
    form().DataBase.execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM) VALUES (9602, 'B', 0)"_s);
    EXPECT_FALSE(editor().customer().isCustomerInactive(9601));
    EXPECT_TRUE(editor().customer().isCustomerInactive(9602));
    EXPECT_TRUE(editor().close().confirmActiveCustomer(9601));
    EXPECT_TRUE(editor().close().confirmActiveCustomer(0)); // a typed-in customer
    // The answer has to be queued before the call that asks, and is set anew for each question.
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_FALSE(editor().close().confirmActiveCustomer(9602));
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_TRUE(editor().close().confirmActiveCustomer(9602));
}

// The remainder is the limit minus the amount used: 12,000,000 - 12,500,000 = -500,000 is an
// overrun, 12,000,000 - 2,000,000 = 10,000,000 is still free.
TEST_F(InvoiceRulesTest, TheTaxExemptWindowWarnsWithTheOverrunAsANegativeAmount)
{
    const InvoiceCustomer::ThresholdInfo over =
        editor().customer().thresholdInfo(QDate(2024, 1, 1), 12000000, 12500000);
    EXPECT_TRUE(over.overrun);
    // The expected text stops after the first digit group, so the check does not depend on the
    // thousands separator.
    EXPECT_TRUE(over.text.contains(u"Túlszámlázás: -500"_s)) << over.text.toStdString();
    const InvoiceCustomer::ThresholdInfo under =
        editor().customer().thresholdInfo(QDate(2024, 1, 1), 12000000, 2000000);
    EXPECT_FALSE(under.overrun);
    EXPECT_TRUE(under.text.contains(u"Fennmaradó összeg: 10"_s)) << under.text.toStdString();
}

TEST_F(InvoiceRulesTest, TheRegisterBookFilterIsKeptInTheUsersSettingWithTheBooksName)
{
    // The caption for all books comes from the language items, so it has to be set before the
    // filter is first built.
    m_language.setItems({u"AllInvoiceBookCaption=All invoice book"_s});
    InvoiceHeader::BookFilter all = editor().header().initBookFilter();
    EXPECT_EQ(all.ids, u"0"_s);
    EXPECT_EQ(all.caption, u"All invoice book"_s);

    // An existing book is used, because its id must be found again when the filter is rebuilt from
    // the setting.
    const int book = scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s);
    // The text passed in is a full list entry; the filter keeps the part before the blanks, so
    // "2024/1     (000001/2024) - HUF" would become "2024/1".
    const InvoiceHeader::BookFilter chosen =
        editor().header().chooseBookFilter(book, u"%1/1     (000001/%1) - HUF"_s.arg(thisYear()));
    EXPECT_EQ(chosen.ids, QString::number(book));
    EXPECT_EQ(chosen.caption, u"%1/1"_s.arg(thisYear()));
    EXPECT_EQ(config().GetInvoiceBookFilter(), book);
    // Called without arguments, this has to arrive at the chosen book again, now that the setting
    // holds its id.
    EXPECT_EQ(editor().header().initBookFilter().caption, u"%1/1"_s.arg(thisYear()));
}

// The two checks are independent: one compares the paid date with the issue date, the other with
// the current day. Each adds one balloon when it warns and none otherwise.
TEST_F(InvoiceRulesTest, ThePaidDateWarnsBeforeTheIssueDateAndAfterToday)
{
    const QDate today = QDate::currentDate();
    struct Case
    {
        const char *name;
        QDate issue;
        QDate paid;
        bool earlier;
        bool later;
    };
    // In the last row the issue lies three days back and the payment one day ahead, so the later
    // check alone fires.
    const Case cases[] = {
        {"same day", today, today, false, false},
        {"before the issue", today, today.addDays(-1), true, false},
        {"after today", today.addDays(-3), today.addDays(1), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_view.balloons.clear();
        EXPECT_EQ(editor().customer().checkPaidDateEarlier(u"DTPfizetvedatum"_s, c.issue, c.paid),
                  c.earlier);
        EXPECT_EQ(editor().customer().checkPaidDateLater(u"DTPfizetvedatum"_s, c.paid), c.later);
        EXPECT_EQ(m_view.balloons.size(), (c.earlier ? 1 : 0) + (c.later ? 1 : 0));
    }
}

// Stands in for real printing: envelope requests are recorded by customer id, while the other
// operations do nothing or report failure.
class RecordingPrinting : public InvoicePrinting
{
public:
    QList<int> envelopes;
    void PrintPreviewDraft(int) override {}
    bool PrintInvoice(int, int) override { return false; }
    void PreviewInvoice(int, int) override {}
    void PreviewListedInvoice(int, bool, std::function<void()>) override {}
    void PreviewInvoiceList(DataSet &) override {}
    bool SaveInvoicePdf(int, int) override { return false; }
    void PrintCustomerEnvelope(int CustomerID) override { envelopes.append(CustomerID); }
};

// An envelope needs three things at once: the setting switched on, a printing object, and a
// customer id other than 0. Each refusal below takes away one of them.
TEST_F(InvoiceRulesTest, TheEnvelopeGoesToPrintingOnlyWhenAskedForAndPrintingIsThere)
{
    RecordingPrinting printing;
    config().SetEnvelopePrintOnInvoiceClose(true);
    EXPECT_FALSE(editor().close().printCustomerEnvelope(5)); // no printing yet
    editor().setPrinting(&printing);
    EXPECT_TRUE(editor().close().printCustomerEnvelope(5));
    EXPECT_FALSE(editor().close().printCustomerEnvelope(0)); // a typed-in customer
    config().SetEnvelopePrintOnInvoiceClose(false);
    EXPECT_FALSE(editor().close().printCustomerEnvelope(6));
    // One entry proves that the refused calls, including the one for customer 6, did not reach
    // printing at all.
    EXPECT_EQ(printing.envelopes, QList<int>{5});
    // The printing object is local to this test, so the editor must let go of its pointer before
    // the object is destroyed.
    editor().setPrinting(nullptr);
}

// The same four lines go through every case in turn, each covering another origin of a VAT key: a
// product with reverse charge, one without, a typed line, and a line whose product does not exist.
TEST_F(InvoiceRulesTest, TheExportAndReverseChargeMarksRewriteTheLinesVatAndSwitchingOffRestoresIt)
{
    const int vat27 = scalar(u"SELECT MIN(ID) FROM TAX WHERE TAXVALUE=27"_s);
    const int vat5 = scalar(u"SELECT MIN(ID) FROM TAX WHERE TAXVALUE=5"_s);
    ASSERT_GT(vat27, 0);
    ASSERT_GT(vat5, 0);
    // A line whose product is gone takes the default key back.
    form().DataBase.execute(u"UPDATE TAX SET ISDEFAULT=0"_s);
    // The default is cleared on all keys first, so exactly one remains and the restored value is
    // predictable.
    form().DataBase.execute(u"UPDATE TAX SET ISDEFAULT=1 WHERE ID=?"_s, {vat27});
    form().DataBase.execute(u"INSERT INTO PRODUCT (ID, TAX, TAXID, CONVERSEVATPAY) VALUES (9801, 27, ?, 1)"_s,
                            {vat27});
    form().DataBase.execute(u"INSERT INTO PRODUCT (ID, TAX, TAXID, CONVERSEVATPAY) VALUES (9802, 5, ?, 0)"_s,
                            {vat5});
    ASSERT_TRUE(editor().lifecycle().newInvoice());
    const int draft = form().SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
    struct Line
    {
        int id;
        int product;
        int vat;
        double rate;
    };
    // Typed lines carry CIKKAZO -1, the installation's advance-payment product, which has no key.
    const Line lines[] = {{9811, 9801, vat27, 27},
                          {9812, 9802, vat5, 5},
                          {9813, -1, vat27, 27},
                          {9814, 9899, vat5, 5}};
    for (const Line &line : lines)
        form().DataBase.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, AFAAZO, AFA) "
                                "VALUES (?, ?, ?, ?, ?)"_s,
                                {line.id, draft, line.product, line.vat, line.rate});
    // Reads the keys back in id order, so position n in an expected list belongs to the nth entry
    // of lines.
    const auto keys = [this] {
        QList<int> found;
        Cursor cursor = form().DataBase.openCursor(u"SELECT AFAAZO FROM SZLAKIT_TMP ORDER BY ID"_s);
        while (cursor.next())
            found.append(int(cursor.toInt(0)));
        return found;
    };
    struct Case
    {
        const char *name;
        bool exportInvoice;
        bool reverseCharge;
        // When set, a typed line keeps its own key under reverse charge instead of getting -100.
        bool inherited;
        int exportKey;
        QList<int> expected;
    };
    // Order matters: "switched off" starts from the zeros the export left. It takes the first two
    // keys from their products, leaves 0 for the typed line, and gives the fourth vat27, the
    // default, although that line began with vat5. Reverse charge puts -100 on the marked
    // product's line and on the typed one, and leaves the others at vat5.
    const Case cases[] = {
        {"export without a key", true, false, false, 0, {0, 0, 0, 0}},
        {"switched off", false, false, false, 0, {vat27, vat5, 0, vat27}},
        {"export with a key", true, false, false, vat5, {vat5, vat5, vat5, vat5}},
        {"reverse charge with typed lines", false, true, false, 0, {-100, vat5, -100, vat5}},
        {"reverse charge, deposit codes inherited", false, true, true, 0, {-100, vat5, vat5, vat5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The setting outlives a case, so it is written every time and not just when it is true.
        config().SetInheritedDepositVatCode(c.inherited);
        if (c.reverseCharge) // from the state before the mark
            form().DataBase.execute(u"UPDATE SZLAKIT_TMP SET AFAAZO=?, AFA=5"_s, {vat5});
        editor().lines().refreshItemVatCodes(0, c.exportInvoice, c.reverseCharge, true, c.exportKey);
        EXPECT_EQ(keys(), c.expected);
    }
    // Without lines nothing is touched.
    form().DataBase.execute(u"UPDATE SZLAKIT_TMP SET AFAAZO=1"_s);
    // The fourth argument is false here and true in the cases above; with false even an export
    // leaves every key at 1.
    editor().lines().refreshItemVatCodes(0, true, false, false, 0);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(keys(), (QList<int>{1, 1, 1, 1}));
}

TEST_F(InvoiceRulesTest, TheTotalsShowRoundedNetPlusRoundedVatAsGrossAndZerosForAnEmptyDraft)
{
    ASSERT_TRUE(editor().lifecycle().newInvoice());
    // An empty draft still sends its three texts to the view, so sums from earlier lines cannot
    // stay on screen.
    EXPECT_DOUBLE_EQ(editor().totals().recompute(0, -1), 0);
    // The texts are net, VAT and gross in that order; the size is asserted because at(2) needs all
    // three.
    ASSERT_EQ(m_view.sums.value(0).size(), 3);
    EXPECT_TRUE(m_view.sums.value(0).at(2).contains(u"0,00"_s));

    const int draft = form().SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
    form().DataBase.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFA, "
                            "ENVFEEPRICE) VALUES (9901, ?, 1, 10.004, 100, 0)"_s,
                            {draft});
    // Net 10.004 and VAT 10.004: each shows as 10,00, the gross as their sum 20,00 (not 20,01).
    EXPECT_NEAR(editor().totals().recompute(0, -1), 20.008, 1e-9);
    const QStringList sums = m_view.sums.value(0);
    EXPECT_TRUE(sums.at(0).contains(u"10,00"_s)) << sums.at(0).toStdString();
    EXPECT_TRUE(sums.at(1).contains(u"10,00"_s)) << sums.at(1).toStdString();
    EXPECT_TRUE(sums.at(2).contains(u"20,00"_s)) << sums.at(2).toStdString();
    EXPECT_TRUE(sums.at(2).endsWith(u' '));
    // Rounding affects the shown texts alone: the stored total, like the returned one, keeps the
    // exact 20.008.
    EXPECT_NEAR(editor().totals().invoiceTotal().SumBrutto, 20.008, 1e-9);
}

// A conversion's fill holds the books it read: its totals round by the draft's book as they do
// without the hold, for a book with its own rounding method, without one, with one that is gone,
// with one over 4 decimals, and for a book that is not there.
TEST_F(InvoiceRulesTest, TheTotalsRoundByTheDraftsBookAlsoWhileTheBooksAreHeld)
{
    form().DataBase.execute(
        u"INSERT INTO ROUNDINGMETHOD (ID, NAME, TOTALROUND) VALUES (9001, 'Euro', 2)"_s);
    form().DataBase.execute(
        u"INSERT INTO ROUNDINGMETHOD (ID, NAME, TOTALROUND) VALUES (9002, 'Wide', 9)"_s);
    // Pairs of book id and rounding method id. The empty QVariant is stored as NULL, and 9999
    // matches no method.
    const QList<std::pair<int, QVariant>> books{
        {9101, 9001}, {9102, QVariant()}, {9103, 9999}, {9104, 9002}};
    for (const auto &[book, method] : books)
        form().DataBase.execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, PREFIX, ROUNDINGMETHODID) "
                                "VALUES (?, 'B', 'B', ?)"_s,
                                {book, method});
    ASSERT_TRUE(editor().lifecycle().newInvoice());
    DataSet &header = form().SzlakifT_TMP;
    form().DataBase.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFA, "
                            "ENVFEEPRICE) VALUES (9901, ?, 1, 10.00449, 27, 0)"_s,
                            {header.fieldByName(u"ID"_s).asInteger()});
    struct Case
    {
        int book;
        double net;
    };
    // The line's net is 10.00449. Two decimals give 10.00, while the method asking for 9 is held
    // to 4 and gives 10.0045. Book 9999 does not exist and ends at 10 like the books without a
    // usable method.
    const QList<Case> cases{{9101, 10.0}, {9102, 10}, {9103, 10}, {9104, 10.0045}, {9999, 10}};
    for (const Case &c : cases) {
        // The book is changed in the edit buffer and cancelled after the sums are taken, so the
        // draft itself is not altered between cases.
        header.edit();
        header.fieldByName(u"INVOICEBOOKID"_s).setValue(c.book);
        const InvoiceSums read = editor().totals().draftSums(0, -1);
        InvoiceSums held;
        {
            // The hold lasts until the closing brace, which is why held is declared outside. The
            // first sums were taken before it, as the reference.
            TDataForm::BooksHeld hold(form());
            // Reads the book while the hold is in force, so the sums that follow work with the
            // held book.
            form().GetInvoiceBookDataByID(c.book);
            held = editor().totals().draftSums(0, -1);
        }
        header.cancel();
        EXPECT_NEAR(read.net, c.net, 1e-9) << c.book;
        // The held sums are compared with the ones just read, not with the table, so net, VAT and
        // gross must all agree between the two ways.
        EXPECT_DOUBLE_EQ(held.net, read.net) << c.book;
        EXPECT_DOUBLE_EQ(held.vat, read.vat) << c.book;
        EXPECT_DOUBLE_EQ(held.gross, read.gross) << c.book;
    }
}

} // namespace
