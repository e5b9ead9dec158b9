// The quotation page of the real main window, offscreen: a quotation typed and closed under the
// number of its book, printed; a modification keeping its id, number and recorded payments; a
// deletion; a failed close leaving nothing half done; the header's VAT and due-date rules.

#include "quotationpagetesting.h"

#include "salesdocs/delivery/ui/tdeliveryviewform.h"
#include "salesdocs/quotations/quotationlist.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/editor/invoiceclose.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/settings/hotkeys.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"
#include "tests/invoice/editor/passingreportinggate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The list's conversions, recorded instead of run.
struct RecordedConversions : QuotationConversions
{
    // Notes the target and id in call order and drops the text argument. Returning true lets the
    // caller carry on as after a conversion that worked, though no document is made.
    bool convertQuotation(Target target, int id, const QString &) override
    {
        calls.append({target, id});
        return true;
    }
    // Pairs of target and quotation id, oldest first; the tests compare both the order and the
    // values.
    QList<std::pair<Target, int>> calls;
};

// Follows one quotation from typing through close and print, then closes a second one to show how
// the book's counter moves. The checks read the database, so they cover what was stored as well as
// what the page shows.
TEST_F(QuotationPageTest, AQuotationTypedOnItsTabClosesUnderItsBookNumberAndPrints)
{
    // The application belongs to the fixture; the test holds only a reference to it.
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    app.PrinterInstalled = true;
    TQuotationFrame &page = quotationPage(app);
    EXPECT_EQ(app.MainForm()->ActualPage, pgAjanlat);
    // The book has issued no number yet: its counter (7) is the first number.
    db().execute(u"UPDATE QUOTATIONBOOKS SET NUMBER=7"_s);
    // Two scans of the same barcode give one line with quantity 2, not two lines; typedDraft
    // itself asserts the single line.
    typedDraft(page, 2);
    const QString year = QString::number(QDate::currentDate().year());
    // The year comes from the clock because the new draft is issued today. The number is padded to
    // six digits, so 7 shows as 000007, and the leading spaces are part of the expected text.
    EXPECT_EQ(control<QLabel>(page, u"PaQuotationHeader"_s)->text(), u"         000007/"_s + year);
    EXPECT_FALSE(control<QPushButton>(page, u"BuNewQuotation"_s)->isEnabled());
    // 2 x 120 net, 27 % VAT.
    EXPECT_TRUE(control<QLabel>(page, u"PaSumNetto"_s)->text().contains(u"240"_s))
        << control<QLabel>(page, u"PaSumNetto"_s)->text().toStdString();

    // The answers are given in the order the questions come up, so the list must match the
    // sequence of dialogs the close brings up.
    m_dialogs.confirmationAnswers = {crYes, crYes}; // close, print
    click(page, u"BuCloseQuotation"_s);

    // Asserted, not just expected: the queries below read AJANLF without a WHERE and mean
    // something only while it holds exactly one row.
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF"_s), 1);
    const int quotation = scalar(u"SELECT ID FROM AJANLF"_s);
    EXPECT_EQ(scalar(u"SELECT SORSZAM FROM AJANLF"_s), 7);
    EXPECT_EQ(scalar(u"SELECT LEZARVA FROM AJANLF"_s), 1);
    EXPECT_EQ(scalar(u"SELECT MODKESZLET FROM AJANLF"_s), 0);
    // SZAMLAAZO on the line carries the id of its head, which shows that the line was stored under
    // the new quotation.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLT WHERE SZAMLAAZO=?"_s, {quotation}), 1);
    EXPECT_EQ(scalar(u"SELECT MENNYISEG FROM AJANLT"_s), 2);
    // Quotations never move the stock.
    EXPECT_EQ(scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID>0 AND BARCODE='5990001'"_s), 10);
    // The counter stays at 7 because an unused book gives out its counter as it is. Only from the
    // second quotation on is the number the counter plus one, which is why 8 is expected further
    // down.
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM QUOTATIONBOOKS"_s), 7);
    EXPECT_EQ(app.MainForm()->config()->GetLastUsedQuotationBookID(),
              scalar(u"SELECT ID FROM QUOTATIONBOOKS"_s));
    // A finished close empties both draft tables and gives back the locks held under this main
    // window's lock name. Anything left here would turn up as an open draft or block the next
    // close.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF_TMP"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLT_TMP"_s), 0);
    EXPECT_EQ(lockCount(app.MainForm()->GetLockName()), 0);
    // The last log entry must name the quotation in its printed form, here 000007 and the year
    // between brackets.
    EXPECT_TRUE(userLogTexts(0).last().endsWith(u"( 000007/"_s + year + u" )"_s))
        << userLogTexts(0).join(u" | "_s).toStdString();
    // The second yes led to one print. The size is asserted first because the next line indexes
    // into the list.
    ASSERT_EQ(m_prints.printed.size(), 1);
    EXPECT_EQ(m_prints.printed[0].first, quotation);
    // The buttons are the reverse of their state during the draft: New is offered again, and Close
    // has nothing left to act on.
    EXPECT_TRUE(control<QPushButton>(page, u"BuNewQuotation"_s)->isEnabled());
    EXPECT_FALSE(control<QPushButton>(page, u"BuCloseQuotation"_s)->isEnabled());

    // The next one takes the next number, and the book's counter follows.
    closedQuotation(page);
    // With 7 already issued, the second close takes 7 + 1 = 8, and this time the counter is
    // written as well.
    EXPECT_EQ(scalar(u"SELECT MAX(SORSZAM) FROM AJANLF"_s), 8);
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM QUOTATIONBOOKS"_s), 8);
}

// Two quotations are closed first so that the modified one is not the newest. Only then can the
// test tell a counter left alone at 2 from one set back to the modified number 1.
TEST_F(QuotationPageTest, AModificationKeepsIdNumberAndPaymentsAndNeverMovesTheBookBack)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TQuotationFrame &page = quotationPage(app);
    const int first = closedQuotation(page);
    closedQuotation(page);
    ASSERT_EQ(scalar(u"SELECT NUMBER FROM QUOTATIONBOOKS"_s), 2);
    // A payment of 50 recorded on the stored quotation. It hangs on the quotation's id, so it
    // survives the modification only if the close keeps that id and leaves the payments alone.
    app.DataForm()->AddNewQuotationInstalmentRecord(first, 0, u"Előleg"_s, 50);

    page.CreateQuotationList();
    // The list's buttons act on the dataset's current row, so the row must be found before the
    // click.
    ASSERT_TRUE(app.DataForm()->AjanlatlistaQ.locate(u"ID"_s, first));
    m_dialogs.confirmationAnswers = {crYes};
    click(page, u"BuModifyQuotation"_s);
    // The configuration remembers which stored quotation the draft is a copy of. While this id is
    // set, the close writes back to that quotation instead of adding a new one; -1 means there is
    // none.
    ASSERT_EQ(app.MainForm()->config()->GetModAjanlat_ID(), first);
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLT_TMP"_s), 1);
    EXPECT_EQ(control<QLabel>(page, u"PaQuotationHeader"_s)->text().trimmed().left(6),
              u"000001"_s);
    // The stored one is claimed: deleting it is refused, naming the user.
    EXPECT_FALSE(page.Editor().Delete(first));
    m_dialogs.confirmationAnswers = {crYes};
    // This second try has a yes waiting, so the refusal comes from the claim and not from an
    // unanswered question.
    EXPECT_FALSE(page.Editor().Delete(first));
    // SZAMLATIP is still 0, the live state; a deletion would have made it 3.
    EXPECT_EQ(scalar(u"SELECT SZAMLATIP FROM AJANLF WHERE ID=?"_s, {first}), 0);

    type(page, u"DBEVevoNev"_s, u"Nagy Péter"_s);
    m_dialogs.confirmationAnswers = {crYes};
    click(page, u"BuCloseQuotation"_s);
    // Still two rows: the close replaced the stored quotation with the draft and added no third
    // one.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF"_s), 2);
    EXPECT_EQ(db().scalar(u"SELECT VEVONEV FROM AJANLF WHERE ID=?"_s, {first}).toString(),
              u"Nagy Péter"_s);
    EXPECT_EQ(scalar(u"SELECT SORSZAM FROM AJANLF WHERE ID=?"_s, {first}), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INSTALMENT_QUOTATION WHERE QUOTATIONID=?"_s, {first}),
              1);
    // The book's counter stays on the newest number.
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM QUOTATIONBOOKS"_s), 2);
    // The claim ends with the close. If it stayed, the next new draft would be taken for a
    // modification of this quotation.
    EXPECT_EQ(app.MainForm()->config()->GetModAjanlat_ID(), -1);
}

// The close is made to throw at its log step, when the quotation's rows and number have been dealt
// with but the whole is not finished. The tables must then look as before the click, and a
// repeated close must store the quotation once.
TEST_F(QuotationPageTest, AFailedCloseLeavesTheDraftTheClaimAndNoLockAndClosesOnceLater)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TQuotationFrame &page = quotationPage(app);
    typedDraft(page);
    closeFailingAtLog(page);
    // No stored head remains from the failed attempt, while the draft the user typed is still
    // there to be closed again.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF_TMP"_s), 1);
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM QUOTATIONBOOKS"_s), 1);
    // The locks have to be released on the failing path too, or the retry below would meet its own
    // leftover lock.
    EXPECT_EQ(lockCount(app.MainForm()->GetLockName()), 0);
    EXPECT_TRUE(control<QPushButton>(page, u"BuCloseQuotation"_s)->isEnabled());

    // The helper has already removed the failing observer, so the same draft now goes through
    // without being typed again.
    m_dialogs.confirmationAnswers = {crYes};
    click(page, u"BuCloseQuotation"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF_TMP"_s), 0);
}

// A deletion keeps the row and only changes its state, so the quotation can still be listed and
// viewed. The test checks the buttons of the same row before and after, then calls the editor
// directly.
TEST_F(QuotationPageTest, ADeletedQuotationIsOnlyViewedFromTheList)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TQuotationFrame &page = quotationPage(app);
    const int quotation = closedQuotation(page);
    page.CreateQuotationList();
    ASSERT_TRUE(app.DataForm()->AjanlatlistaQ.locate(u"ID"_s, quotation));
    // The live row is checked first; without it, the disabled buttons further down could not be
    // put down to the deletion.
    for (const QString &button : {u"BuModifyQuotation"_s, u"BuDelete"_s, u"BuPrint"_s, u"BuPay"_s})
        EXPECT_TRUE(control<QPushButton>(page, button)->isEnabled()) << button.toStdString();
    // The main window wires the conversions: a live quotation may be converted.
    EXPECT_TRUE(control<QPushButton>(page, u"BuQuotationToInvoice"_s)->isEnabled());

    m_dialogs.confirmationAnswers = {crYes};
    click(page, u"BuDelete"_s);
    // SZAMLATIP 3 is the deleted state; the row itself stays in AJANLF.
    EXPECT_EQ(scalar(u"SELECT SZAMLATIP FROM AJANLF WHERE ID=?"_s, {quotation}), 3);
    // Only the start of the entry is compared, with the translated text, so the test does not
    // depend on the details that follow it.
    EXPECT_TRUE(userLogTexts(0).last().startsWith(app.MainForm()->Provider()->GetValue(
        u"UserLogRecord_DeleteQuotation"_s)));
    // The list was its only row's home: with the deleted filter off, the deleted quotation drops
    // out and the list is empty.
    EXPECT_TRUE(app.DataForm()->AjanlatlistaQ.isEmpty());

    // Ticking the box brings deleted quotations into the list. The list is built again afterwards
    // so that its query uses the new setting.
    control<QCheckBox>(page, u"ChBdelfilter_QuotationList"_s)->setChecked(true);
    page.CreateQuotationList();
    ASSERT_TRUE(app.DataForm()->AjanlatlistaQ.locate(u"ID"_s, quotation));
    for (const QString &button : {u"BuModifyQuotation"_s, u"BuDelete"_s, u"BuPrint"_s, u"BuPay"_s,
                                  u"BuQuotationToInvoice"_s, u"BuCreatetDelivery"_s})
        EXPECT_FALSE(control<QPushButton>(page, button)->isEnabled()) << button.toStdString();
    EXPECT_TRUE(control<QPushButton>(page, u"BuPrintPreview"_s)->isEnabled());
    // The view shows the deleted quotation with its line.
    const std::unique_ptr<TDeliveryViewForm> view = page.MakeQuotationView();
    // The pointer is asserted because the following lines use it; the form is built but not shown
    // here.
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->lines().recordCount(), 1);
    EXPECT_TRUE(view->titleText().contains(u"000001"_s)) << view->titleText().toStdString();
    EXPECT_FALSE(view->stateText().isEmpty());
    // Called directly, the commands refuse the deleted row too.
    EXPECT_FALSE(page.Editor().TogglePaid(quotation));
    EXPECT_FALSE(page.Editor().Edit(quotation));
    // The refused edit must not leave a half-made draft behind.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF_TMP"_s), 0);
}

// The page's own hook is replaced by the recorder, so the test sees what the button asks for
// without an invoice draft being opened.
TEST_F(QuotationPageTest, ConversionButtonsFollowTheHookAndTheRow)
{
    RecordedConversions conversions;
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TQuotationFrame &page = quotationPage(app);
    const int quotation = closedQuotation(page);
    // Takes the place of the conversions the main window has set. The page keeps a plain pointer,
    // so the recorder has to live as long as it is set.
    page.setConversions(&conversions);
    page.CreateQuotationList();
    ASSERT_TRUE(control<QPushButton>(page, u"BuQuotationToDepositInvoice"_s)->isEnabled());
    click(page, u"BuQuotationToDepositInvoice"_s);
    // One click gives one call, with the deposit invoice as target and the current row's id as the
    // quotation.
    ASSERT_EQ(conversions.calls.size(), 1);
    EXPECT_EQ(conversions.calls[0].first, QuotationConversions::Target::DepositInvoice);
    EXPECT_EQ(conversions.calls[0].second, quotation);
    // The recorder is a local and goes away at the end of the test while the page lives on in the
    // application, so the pointer is taken back first.
    page.setConversions(nullptr);
}

// The list's invoice button through the main window's conversions: the invoice draft opens on
// the invoice page, and its close marks the quotation as invoiced.
TEST_F(QuotationPageTest, AClosedQuotationBecomesAnInvoiceWhoseCloseMarksIt)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TConfig &config = *app.MainForm()->config();
    config.SetChangeCalculatorEnabled(false);
    // The issuer's data as a new firm has saved them, its address split into its parts.
    setSplitIssuer(config, u"12345678-1-41"_s);
    TQuotationFrame &page = quotationPage(app);
    const int quotation = closedQuotation(page);
    // The customer is found through VEVOAZO, the customer id on the quotation's head, and gets an
    // address split into parts like the issuer's. This has to happen before the conversion, which
    // reads the customer for the invoice.
    db().execute(u"UPDATE CUSTOMER SET SEPADDR=1, ADDRESSTYPE='utca', HOUSENR='2', "
                 "ADDRESS='Tisza' WHERE ID=(SELECT VEVOAZO FROM AJANLF WHERE ID=?)"_s,
                 {quotation});
    page.CreateQuotationList();
    ASSERT_TRUE(app.DataForm()->AjanlatlistaQ.locate(u"ID"_s, quotation));
    auto *toInvoice = control<QPushButton>(page, u"BuQuotationToInvoice"_s);
    ASSERT_TRUE(toInvoice->isEnabled());

    // One yes is for the conversion's question. The close of the invoice asks its own questions
    // and gets a fresh list of answers below.
    m_dialogs.confirmationAnswers = {crYes};
    toInvoice->click();

    // The conversion has made an invoice draft, not an invoice: one head in the draft table, and
    // the quotation's product on its line.
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE CIKKNEV='Csavar M6'"_s), 1);
    auto *invoicePage = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(invoicePage, nullptr);
    auto *closeButton = invoicePage->findChild<QPushButton *>(u"BuCloseszamla"_s);
    ASSERT_TRUE(closeButton->isEnabled());
    // The draft alone does not mark the quotation, since the user may still drop it. COALESCE
    // makes an unset mark count as 0.
    EXPECT_EQ(scalar(u"SELECT COALESCE(INVOICEFROMTHIS,0) FROM AJANLF WHERE ID=?"_s, {quotation}),
              0);

    // The gate is handed over as a pointer and must be set before the click, because the close
    // runs within it. It stays in scope until the test ends.
    PassingReportingGate passing;
    invoicePage->Editor().close().setReportingGate(&passing);
    m_dialogs.confirmationAnswers = {crYes, crNo, crNo}; // close; no stock; no print
    closeButton->click();

    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE LEZARVA=1"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 0);
    // The mark appears only now that the invoice is stored.
    EXPECT_EQ(scalar(u"SELECT INVOICEFROMTHIS FROM AJANLF WHERE ID=?"_s, {quotation}), 1);
}

// Each case writes a starting FIZETVE, toggles once and reads the result. Both 1 and 2 go to 0,
// while 0 and -1 go to 1, so the toggle is not a plain swap of two values.
TEST_F(QuotationPageTest, ThePaidToggleClearsPartAndFullPaymentAndSetsAnyOther)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TQuotationFrame &page = quotationPage(app);
    const int quotation = closedQuotation(page);
    for (const auto &[before, after] : {std::pair{2, 0}, std::pair{1, 0}, std::pair{-1, 1},
                                        std::pair{0, 1}}) {
        // The start is written straight to the table so that no case depends on the outcome of the
        // one before.
        db().execute(u"UPDATE AJANLF SET FIZETVE=? WHERE ID=?"_s, {before, quotation});
        m_dialogs.confirmationAnswers = {crYes};
        EXPECT_TRUE(page.Editor().TogglePaid(quotation));
        EXPECT_EQ(scalar(u"SELECT FIZETVE FROM AJANLF WHERE ID=?"_s, {quotation}), after)
            << before;
    }
}

// The setup imitates a user who left two drafts behind while a modification was claimed. Deleting
// the drafts has to clear the claim as well, or the next new quotation would be stored over the
// claimed one.
TEST_F(QuotationPageTest, SeveralLeftoverDraftsDeletedWithYesTakeTheClaimWithThem)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TQuotationFrame &page = quotationPage(app);
    const int stored = closedQuotation(page);
    // Two drafts of this user, one of them the copy of a claimed modification.
    const int user = app.MainForm()->LoginedUser().UserId;
    // Each round selects from QUOTATIONBOOKS and so inserts one draft per book; it counts on there
    // being a single book, as two would get the same id. The draft takes the book's currency both
    // as its own and as its base currency.
    for (int i = 0; i < 2; ++i)
        db().execute(u"INSERT INTO AJANLF_TMP (ID, USERID, QUOTATIONBOOKID, VALUTAID, ALAPVALUTAID) "
                     "SELECT ?, "
                     "?, ID, CURRENCYID, CURRENCYID FROM QUOTATIONBOOKS"_s,
                     {app.DataForm()->GetNewID(), user});
    // The claim is set by hand, as the start of a modification would leave it.
    app.MainForm()->config()->SetModAjanlat_ID(stored);
    m_dialogs.confirmationAnswers = {crYes};
    // One yes covers all the leftover drafts, and None tells the caller that there is nothing to
    // go on with.
    EXPECT_EQ(page.Editor().FindOpenQuotation(), DraftDocumentEditor::Leftover::None);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF_TMP"_s), 0);
    EXPECT_EQ(app.MainForm()->config()->GetModAjanlat_ID(), -1);
    // The next new quotation is a new one: the claimed one stays as it was.
    const int next = closedQuotation(page);
    // closedQuotation returns the largest id. Had the stale claim been used, the stored quotation
    // would have been overwritten, the id would be the same and the count below would be 1.
    EXPECT_NE(next, stored);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF"_s), 2);
}

// One draft goes through the four combinations of the flags in turn, so each case also shows that
// the previous one leaves no trace. The last part takes the reverse charge through to the close.
TEST_F(QuotationPageTest, ForeignCurrencyAndReverseChargeSetTheLinesVatAndClearingRestoresIt)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TQuotationFrame &page = quotationPage(app);
    typedDraft(page);
    QuotationEditor &editor = page.Editor();
    struct Case
    {
        // The two flags go in; vat is the percentage expected in the line's AFA and key the value
        // expected in AFAAZO.
        bool foreign, reverse;
        int vat, key;
    };
    // Reverse charge decides the key: with both flags set it is -100, the same as with reverse
    // charge alone. The last case clears both and must bring back the product's 27 %, though the
    // line has held 0 until then.
    for (const Case &c : {Case{true, false, 0, 0}, Case{true, true, 0, -100},
                          Case{false, true, 0, -100}, Case{false, false, 27, 0}}) {
        // The flags act on the draft lines already typed, which the queries below read from
        // AJANLT_TMP.
        editor.setVatFlags(c.foreign, c.reverse);
        EXPECT_EQ(scalar(u"SELECT AFA FROM AJANLT_TMP"_s), c.vat) << c.foreign << c.reverse;
        EXPECT_EQ(scalar(u"SELECT AFAAZO FROM AJANLT_TMP"_s), c.key) << c.foreign << c.reverse;
    }
    // Reverse charge needs the customer's tax number at the close.
    editor.setVatFlags(false, true);
    // The yes confirms the close, yet nothing is stored while the tax number is empty; the draft
    // stays and can be completed.
    m_dialogs.confirmationAnswers = {crYes};
    click(page, u"BuCloseQuotation"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF"_s), 0);
    type(page, u"DBEVevoAdoszam"_s, u"87654321-1-06"_s);
    m_dialogs.confirmationAnswers = {crYes};
    click(page, u"BuCloseQuotation"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF"_s), 1);
    // The reverse charge flag has to reach the stored head too, not just the lines' VAT.
    EXPECT_EQ(scalar(u"SELECT CONVERSEVATPAY FROM AJANLF"_s), 1);
}

// The editor's change handlers are called directly and the due date is read back from the draft's
// head. The steps build on each other: each one starts from the dates and the payment mode the
// previous one left.
TEST_F(QuotationPageTest, TheDueDateFollowsThePaymentModeAndTheFulfilmentDate)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TQuotationFrame &page = quotationPage(app);
    typedDraft(page);
    QuotationEditor &editor = page.Editor();
    DataSet &head = app.DataForm()->AjanlfT_TMP;
    // Reads the field afresh at each call, so it shows the due date after the latest change.
    const auto due = [&] { return head.fieldByName(u"FIZHATIDO"_s).asDateTime().date(); };
    // A fixed day keeps the expected dates independent of the day the test runs.
    const QDate issued(2024, 3, 10);
    editor.issueDateChanged(issued);
    struct Case
    {
        QString mode;
        int days;
    };
    // Transfer has 8 days, cash none; a typed unknown mode 8 days and the paid state cleared.
    for (const Case &c : {Case{u"Átutalás"_s, 8}, Case{u"Készpénz"_s, 0}, Case{u"Csekk"_s, 8}}) {
        // Marks the draft as paid before each mode, so that the check after the loop can see the
        // last one, the unknown mode, clear it.
        head.edit();
        head.fieldByName(u"FIZETVE"_s).setAsInteger(1);
        head.post();
        editor.paymentModeChanged(c.mode);
        // From 10 March the transfer gives 18 March, cash 10 March and the unknown mode 18 March
        // again.
        EXPECT_EQ(due(), issued.addDays(c.days)) << c.mode.toStdString();
    }
    EXPECT_EQ(head.fieldByName(u"FIZETVE"_s).asInteger(), 0);
    // The unknown mode on an issue-date change: the due date is the issue date.
    editor.issueDateChanged(issued.addDays(1));
    // The unknown mode gets its 8 days only when the mode is typed. A later issue date of 11 March
    // gives 11 March as the due date, not 19 March.
    EXPECT_EQ(due(), issued.addDays(1));

    editor.paymentModeChanged(u"Átutalás"_s);
    // With 0 the days count from the issue date: moving the fulfilment to 15 March leaves the due
    // date at 11 + 8 = 19 March.
    app.MainForm()->config()->SetPayDueDateRelativeFrom(0);
    editor.fulfilmentDateChanged(issued.addDays(5));
    EXPECT_EQ(due(), issued.addDays(1 + 8));
    // With 1 they count from the fulfilment date. The same date is passed again because the new
    // setting takes effect only when the due date is worked out anew: 15 + 8 = 23 March.
    app.MainForm()->config()->SetPayDueDateRelativeFrom(1);
    editor.fulfilmentDateChanged(issued.addDays(5));
    EXPECT_EQ(due(), issued.addDays(5 + 8));
}

// The book is switched to a new currency before the page is opened, and the draft must pick up its
// id, factor and rate. Switching the draft back then shows that the lines already typed are
// converted as well.
TEST_F(QuotationPageTest, ANewQuotationTakesItsBooksCurrencyAndTheLinesFollowAChange)
{
    LedgoraApplication &app = startedAsAdministrator();
    // At 400 forints and a factor of 0.0025 the product costs 400 x 0.0025 = 1 euro.
    addProduct(app, u"Csavar M6"_s, 400, u"5990001"_s);
    const int euro = app.DataForm()->GetNewID();
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL) "
                 "VALUES (?, 'Euró', 'EUR', 0.0025, '', 'EUR')"_s,
                 {euro});
    // A new draft takes its currency from the book, so the book is what has to change.
    db().execute(u"UPDATE QUOTATIONBOOKS SET CURRENCYID=?"_s, {euro});
    TQuotationFrame &page = quotationPage(app);
    page.Init(); // the currency list with the new currency
    typedDraft(page);
    DataSet &head = app.DataForm()->AjanlfT_TMP;
    EXPECT_EQ(head.fieldByName(u"VALUTAID"_s).asInteger(), euro);
    EXPECT_DOUBLE_EQ(head.fieldByName(u"EUROSZORZO"_s).asFloat(), 0.0025);
    EXPECT_EQ(control<QComboBox>(page, u"CbCurrencyList_NewQuotation"_s)->currentText(), u"Euró"_s);
    // The factor and the rate with the decimal comma, as the invoice page writes them.
    EXPECT_EQ(control<QLineEdit>(page, u"DBSzorzo"_s)->text(), u"0,0025"_s);
    EXPECT_EQ(control<QLineEdit>(page, u"EAjanlSzorzo"_s)->text(), u"400"_s);
    // Back to the forint: the line's euro price becomes forints (400 forints a euro).
    const double inEuro = db().scalar(u"SELECT EGYSEGAR FROM AJANLT_TMP"_s).toDouble();
    // The forint's title is looked up, not written out: it is the first currency by id that is not
    // the euro.
    const QString forint =
        db().scalar(u"SELECT TITLE FROM CURRENCY WHERE ID<>? ORDER BY ID"_s, {euro}).toString();
    // Choosing the text in the combo box sets off the page's own currency change, as a user's
    // choice would.
    control<QComboBox>(page, u"CbCurrencyList_NewQuotation"_s)->setCurrentText(forint);
    EXPECT_NE(head.fieldByName(u"VALUTAID"_s).asInteger(), euro);
    // The price is compared with the euro price read above, with a small tolerance for the
    // rounding of the conversion.
    EXPECT_NEAR(db().scalar(u"SELECT EGYSEGAR FROM AJANLT_TMP"_s).toDouble(), inEuro * 400, 0.01);
}

// With no usable book a draft could get neither number nor currency, so both ways of starting one
// must stop before a row is written.
TEST_F(QuotationPageTest, NoDraftIsStartedWithoutADefaultBookWhoeverAsks)
{
    LedgoraApplication &app = startedAsAdministrator();
    TQuotationFrame &page = quotationPage(app);
    // Both flags are cleared on every book, so none can be picked as the default or as an active
    // one.
    db().execute(u"UPDATE QUOTATIONBOOKS SET ISDEFAULT=0, ISACTIVE=0"_s);
    // The webshop order's direct path as well as the New button.
    EXPECT_FALSE(page.Editor().GetNewQuotation());
    click(page, u"BuNewQuotation"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF_TMP"_s), 0);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    // The user is told why: the last dialog shown carries the translated warning about the missing
    // book.
    EXPECT_EQ(m_dialogs.shown.last().text,
              app.MainForm()->Provider()->GetValue(u"ValidCertificateBookNotExistsWarning"_s));
}

// The main window remembers which staged invoice the draft was made from, and the close marks that
// invoice's rows. The test goes through a failed close, a good one and an unrelated one to show
// when the mark is set and when the memory is cleared.
TEST_F(QuotationPageTest, AQuotationMadeFromAnImportedInvoiceMarksItOnlyWhenStored)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    // Rows 1 and 2 belong to invoice 501 and row 3 to 502, so the checks can tell marking by
    // invoice from marking by row or marking everything.
    for (const auto &[id, invoice] : {std::pair{1, 501}, {2, 501}, {3, 502}})
        db().execute(u"INSERT INTO SZLAIMPORT (ID, INVOICEID, IMPORTED, TOQUOTATION, CHECKOK) "
                     "VALUES (?, ?, 0, 0, 1)"_s,
                     {id, invoice});
    TQuotationFrame &page = quotationPage(app);
    // Set by hand here, as the import would leave it before the draft is made.
    main.ActImportQuotationID = 501;
    typedDraft(page);

    // A close that fails on its way leaves the staged invoice unmarked and still waiting.
    closeFailingAtLog(page);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE TOQUOTATION=1"_s), 0);
    // The id must outlast the failure, otherwise the retried close would store the quotation
    // without marking its source.
    EXPECT_EQ(main.ActImportQuotationID, 501);

    m_dialogs.confirmationAnswers = {crYes};
    click(page, u"BuCloseQuotation"_s);
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF"_s), 1);
    // Both rows of invoice 501 are marked, and the row of 502 is left alone.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE INVOICEID=501 AND TOQUOTATION=1"_s),
              2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE INVOICEID=502 AND TOQUOTATION=1"_s),
              0);
    // IMPORTED is a separate flag; becoming a quotation does not set it.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE IMPORTED=1"_s), 0);
    // Zero means that no staged invoice is waiting. Without this reset the next close would mark
    // invoice 501 again.
    EXPECT_EQ(main.ActImportQuotationID, 0);

    // The next quotation, typed by hand, marks nothing.
    db().execute(u"UPDATE SZLAIMPORT SET TOQUOTATION=0"_s);
    // The marks were cleared just before, so any mark found after this close would come from it.
    closedQuotation(page);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF"_s), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE TOQUOTATION=1"_s), 0);
}

// The key has to work while another tab of the page is in front: the handler goes back to the
// draft's tab and closes the draft from there.
TEST_F(QuotationPageTest, TheCloseKeyClosesTheTypedDraftFromTheListTab)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TQuotationFrame &page = quotationPage(app);
    typedDraft(page);
    auto *pages = control<QTabWidget>(page, u"PcQuotation"_s);
    // Index 1 is the list; the draft is typed on index 0.
    pages->setCurrentIndex(1);
    // Puts the command on function key 7, which is the F7 sent below.
    Hotkeys::store(*main.Config, 7, Hotkeys::CloseQuotation);
    // The timer's handler is called directly so that the stored key is taken up at once, with no
    // wait for the timer.
    main.HotkeyTimerTimer();
    m_dialogs.confirmationAnswers = {crYes};
    main.ShortCutHandler(Qt::Key_F7);
    // The page is back on the draft's tab, and the draft was closed from there.
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF_TMP"_s), 0);
}

// The printed list is checked through the text of its first page: the caption, the quotation's
// number, and the filter line built from the page's settings.
TEST_F(QuotationPageTest, TheListButtonPreviewsThePrintedListUnderItsFilterLine)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TQuotationFrame &page = quotationPage(app);
    closedQuotation(page);
    // The date limit is switched on before the list is built, so that both the list and the filter
    // line printed on it use it.
    control<QCheckBox>(page, u"CBdatumhatar_QuotationList"_s)->setChecked(true);
    page.CreateQuotationList();
    ASSERT_FALSE(app.DataForm()->AjanlatlistaQ.isEmpty());
    ASSERT_TRUE(control<QPushButton>(page, u"BuQuotationList"_s)->isEnabled());
    click(page, u"BuQuotationList"_s);
    TPrintPreviewForm *preview = app.PrintPreviewForm();
    ASSERT_NE(preview, nullptr);
    // An empty report has no first page, so this is asserted before the page's text is read.
    ASSERT_FALSE(preview->Report().pages.isEmpty());
    const QString text = preview->Report().pageText(0);
    const TKorvProvider &texts = *app.MainForm()->Provider();
    // The captions are looked up from the same translations the report uses, so the test does not
    // hang on their wording.
    EXPECT_TRUE(text.contains(texts.GetValue(u"AjanlatListaCaption"_s) + u':'))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"000001/"_s)) << text.toStdString();
    // The date box is on: its item, then the order as the combo shows it.
    const QString order =
        control<QComboBox>(page, u"CoBorder_QuotationList"_s)->currentText();
    EXPECT_TRUE(text.contains(texts.GetValue(u"DatumHatarCaption"_s) + u"= "_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(texts.GetValue(u"RendezettsegCaption"_s) + u'=' + order))
        << text.toStdString();
    // The dataset is back on its row and follows the page again.
    EXPECT_EQ(app.DataForm()->AjanlatlistaQ.Tag, 0);
}

// The view's invoice, delivery-note and modify buttons run the list's own and close the view;
// its "created documents" button lists the payments recorded on the quotation, and is disabled
// while there are none.
TEST_F(QuotationPageTest, TheViewsButtonsRunTheListsCommandsAndListThePayments)
{
    // Declared outside the application's objects and set on the page as a pointer, so it has to be
    // taken back before the test ends.
    RecordedConversions conversions;
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TQuotationFrame &page = quotationPage(app);
    const int quotation = closedQuotation(page);
    page.setConversions(&conversions);
    page.CreateQuotationList();
    ASSERT_TRUE(app.DataForm()->AjanlatlistaQ.locate(u"ID"_s, quotation));

    // Opens a new view, presses one of its buttons and returns whether that closed the view. Each
    // press needs its own view, as a successful one ends it.
    const auto pressInView = [&](const QString &button) {
        const std::unique_ptr<TDeliveryViewForm> view = page.MakeQuotationView();
        auto *pressed = view->findChild<QPushButton *>(button);
        // Followed by a plain return because a gtest ASSERT can only be used in a function
        // returning void, and this lambda returns a bool.
        EXPECT_NE(pressed, nullptr) << button.toStdString();
        if (!pressed)
            return false;
        EXPECT_TRUE(pressed->isEnabled()) << button.toStdString();
        EXPECT_FALSE(pressed->text().isEmpty()) << button.toStdString();
        bool closed = false;
        // exec() blocks, so the press is queued beforehand and runs once the dialog's event loop
        // starts. The view as context drops the timer should the view go first; the captured
        // locals stay alive because exec() does not return before the press.
        QTimer::singleShot(0, view.get(), [&] {
            pressed->click();
            // Read right after the click: a view closed by its button is no longer visible at this
            // point.
            closed = !view->isVisible();
        });
        view->exec();
        return closed;
    };
    EXPECT_TRUE(pressInView(u"BuAjanlToSzamla"_s));
    EXPECT_TRUE(pressInView(u"BuCreateDelivery"_s));
    using Target = QuotationConversions::Target;
    // The recorder must hold these two calls and in this order, one for each button pressed, both
    // with the id of the viewed quotation.
    const QList<std::pair<Target, int>> expected{{Target::Invoice, quotation},
                                                 {Target::DeliveryNote, quotation}};
    EXPECT_EQ(conversions.calls, expected);
    // The modification: the quotation into the user's draft.
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_TRUE(pressInView(u"BuAjanlModositas"_s));
    // The modify button does not go through the conversions; it copies the quotation into the
    // draft table, which now holds one head.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF_TMP"_s), 1);
    page.setConversions(nullptr);

    {
        // This view is made and dropped before the payment is inserted, so it shows the state
        // without payments; the one after the insert is a new view.
        const std::unique_ptr<TDeliveryViewForm> view = page.MakeQuotationView();
        auto *payments = view->findChild<QPushButton *>(u"BuCertificateHistory"_s);
        ASSERT_NE(payments, nullptr);
        EXPECT_FALSE(payments->isEnabled());
        EXPECT_TRUE(view->paymentLines().isEmpty());
    }
    // The payment goes straight into the table with the quotation's id; its value and voucher text
    // are what the view's line must show.
    db().execute(u"INSERT INTO INSTALMENT_QUOTATION (ID, QUOTATIONID, PAYVALUE, CURRENCYID, "
                 "RECORDDATE, VOUCHERDATA) VALUES (9901, ?, 500, (SELECT MIN(ID) FROM CURRENCY), "
                 "'2024-04-02', 'SZLA-0007')"_s,
                 {quotation});
    const std::unique_ptr<TDeliveryViewForm> view = page.MakeQuotationView();
    auto *payments = view->findChild<QPushButton *>(u"BuCertificateHistory"_s);
    ASSERT_TRUE(payments->isEnabled());
    ASSERT_EQ(view->paymentLines().size(), 1);
    EXPECT_TRUE(view->paymentLines()[0].contains(u"SZLA-0007"_s))
        << view->paymentLines()[0].toStdString();
    EXPECT_TRUE(view->paymentLines()[0].contains(u"500"_s)) << view->paymentLines()[0].toStdString();
    payments->click();
    EXPECT_NE(ShellBalloon::showing(), nullptr);
    // The balloon is not part of the view, so it is closed here and does not stay up for whatever
    // runs next.
    ShellBalloon::close();
}

// The view window opened by the list's view button: its own title, the prices only with the
// delivery note's price setting, the foreign-currency mark on a foreign-currency quotation.
TEST_F(QuotationPageTest, TheViewFollowsThePriceSettingAndMarksAForeignQuotation)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TQuotationFrame &page = quotationPage(app);
    const int quotation = closedQuotation(page);
    // The price setting and the foreign mark for each round. Prices on and off are tried on a
    // home-currency quotation, the mark on one with prices.
    struct Case
    {
        int prices;
        bool foreign;
    } cases[] = {{1, false}, {0, false}, {1, true}};
    for (const Case &c : cases) {
        // Names the round in a failure message: 10, 0 and 11 for the three cases.
        SCOPED_TRACE(c.prices * 10 + int(c.foreign));
        app.MainForm()->config()->SetSzallito_BruttoAr(c.prices);
        db().execute(u"UPDATE AJANLF SET EXPORTSZAMLA=? WHERE ID=?"_s,
                     {c.foreign ? 1 : 0, quotation});
        // The list is built again so that the view opens on a row read after the update.
        page.CreateQuotationList();
        ASSERT_TRUE(app.DataForm()->AjanlatlistaQ.locate(u"ID"_s, quotation));
        // Filled in while the view is open and checked after it has closed, when its widgets can
        // no longer be asked.
        QString title, foreignMark;
        bool total = false, foreignShown = false, vatColumn = false, priceColumn = false;
        // Queued before the click on the view button, since that click returns only when the modal
        // view has closed. The lambda runs inside the view's event loop and finds the window as
        // the active modal one.
        QTimer::singleShot(0, [&] {
            QWidget *view = QApplication::activeModalWidget();
            ASSERT_NE(view, nullptr);
            title = view->windowTitle();
            total = view->findChild<QLabel *>(u"PaSumBrutto"_s)->isVisible();
            auto *mark = view->findChild<QLabel *>(u"LaDeviza"_s);
            foreignShown = mark->isVisible();
            foreignMark = mark->text();
            auto *grid = view->findChild<TKvDBGridXE *>(u"DbgSzleview"_s);
            // Tells whether the grid has a column for the field and shows it. A missing model or
            // field counts as not shown. The loop's c hides the case of the same name.
            const auto shown = [grid](const QString &field) {
                const DataSetModel *model = grid->dataModel();
                for (int c = 0; model && c < model->columnCount(); ++c)
                    if (model->fieldAt(c)->name().compare(field, Qt::CaseInsensitive) == 0)
                        return !grid->isColumnHidden(c);
                return false;
            };
            vatColumn = shown(u"AFANEV"_s);
            priceColumn = shown(u"EGYSEGAR"_s);
            // Closes the view; until then the click that opened it does not return.
            view->findChild<QPushButton *>(u"BuClose1"_s)->click();
        });
        control<QPushButton>(page, u"BuQuotationView"_s)->click();
        EXPECT_EQ(title, page.Provider()->GetValue(u"QuotationViewCaption"_s));
        EXPECT_NE(title, u"BaseForm"_s);
        // The total and the two price columns follow the setting together: all visible at 1, all
        // hidden at 0.
        EXPECT_EQ(total, c.prices == 1);
        EXPECT_EQ(vatColumn, c.prices == 1);
        EXPECT_EQ(priceColumn, c.prices == 1);
        EXPECT_EQ(foreignShown, c.foreign);
        // The text is compared in every round, as it is set even when the label is hidden; only
        // the visibility depends on the quotation.
        EXPECT_EQ(foreignMark, u"("_s + page.Provider()->GetValue(u"DevizaCaption"_s) + u")"_s);
    }
}

} // namespace
