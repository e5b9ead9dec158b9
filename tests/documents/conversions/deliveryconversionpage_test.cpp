// The delivery-note list's conversions in the real main window, offscreen: a closed note becomes
// an invoice draft on the invoice page, whose close marks the note invoiced; the note is copied
// into a new note draft; the conversion buttons follow the row's state. The invoice list's
// delivery-note command opens the note made from an invoice in the delivery-note editor.

#include "tests/documents/delivery/deliverypagetesting.h"

#include "data/datamodule/tdataform.h"
#include "salesdocs/delivery/ui/tdeliveryframe.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "invoice/editor/invoiceclose.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "shell/tmainform.h"
#include "tests/invoice/editor/passingreportinggate.h"
#include "salesdocs/conversions/ui/quotationdepositinput.h"
#include "shell/pages/conversionwiring.h"

#include <QApplication>
#include <QDate>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <QAction>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

class DeliveryConversionPageTest : public DeliveryPageTest
{
protected:
    // A note typed and closed on the page; its id.
    int closedNote(LedgoraApplication &app, TDeliveryFrame &page)
    {
        typedDraft(app, page);
        // Close; the stock moved when asked; no print.
        m_dialogs.confirmationAnswers = {crYes, crYes, crNo};
        control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF"_s), 1);
        const int note = scalar(u"SELECT MAX(ID) FROM SZLEVF"_s);
        EXPECT_TRUE(app.DataForm()->SzlevlistaQ.locate(u"ID"_s, note));
        return note;
    }
    // The list tab in front on the note's row; false when the note is not listed.
    bool onListRow(LedgoraApplication &app, TDeliveryFrame &page, int note)
    {
        page.findChild<QTabWidget *>(u"PcDelivery"_s)
            ->setCurrentWidget(page.findChild<QWidget *>(u"MTsDeliveryQuery"_s));
        return app.DataForm()->SzlevlistaQ.locate(u"ID"_s, note);
    }
    PassingReportingGate m_passingGate;
};

TEST_F(DeliveryConversionPageTest, ANoteBecomesAnInvoiceWhoseCloseMarksTheNote)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TConfig &config = *app.MainForm()->config();
    config.SetChangeCalculatorEnabled(false);
    // The issuer's data as a new firm has saved them, its address split into its parts.
    setSplitIssuer(config, u"12345678-1-41"_s);
    // The note moves the stock; the invoice's close says so before its stock question.
    config.SetSzlev_ModifyKeszlet(true);
    config.SetConfirm_ModifyKeszlet(true);
    config.SetStockMovementCheckAfterCertToCert(true);
    TDeliveryFrame &page = deliveryPage(app);
    const int note = closedNote(app, page);
    ASSERT_EQ(scalar(u"SELECT MODKESZLET FROM SZLEVF WHERE ID=?"_s, {note}), 1);
    const QString number = app.DataForm()->GetCertNumberByID(u"SZLEVF"_s, note);
    // The customer the note's close recorded, its address split as an invoice needs it.
    db().execute(u"UPDATE CUSTOMER SET SEPADDR=1, ADDRESSTYPE='utca', HOUSENR='2', "
                 "ADDRESS='Tisza' WHERE ID=(SELECT VEVOAZO FROM SZLEVF WHERE ID=?)"_s,
                 {note});
    // The list tab stays in front of the delivery page while the invoice is made.
    ASSERT_TRUE(onListRow(app, page, note));
    auto *toInvoice = control<QPushButton>(page, u"BuSzleToSzamla"_s);
    ASSERT_TRUE(toInvoice->isEnabled());
    ASSERT_TRUE(page.findChild<QAction *>(u"MiDeliveryToInvoice"_s)->isEnabled());

    m_dialogs.confirmationAnswers = {crYes};
    toInvoice->click();

    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE CIKKNEV='Csavar M6'"_s), 1);
    EXPECT_TRUE(
        db().scalar(u"SELECT MEGJEGYZES FROM SZLAKIF_TMP"_s).toString().endsWith(u' ' + number));
    auto *invoicePage = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(invoicePage, nullptr);
    auto *closeButton = invoicePage->findChild<QPushButton *>(u"BuCloseszamla"_s);
    ASSERT_TRUE(closeButton->isEnabled());
    EXPECT_EQ(scalar(u"SELECT COALESCE(INVOICEFROMTHIS,0) FROM SZLEVF WHERE ID=?"_s, {note}), 0);

    invoicePage->Editor().close().setReportingGate(&m_passingGate);
    m_dialogs.confirmationAnswers = {crYes, crNo, crNo}; // close; no stock; no print
    closeButton->click();

    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE LEZARVA=1"_s), 1);
    const QString moved = page.Provider()->GetValue(u"DeliveryToInvoiceStockAlreadyMovedWarning"_s);
    EXPECT_TRUE(std::any_of(m_dialogs.shown.cbegin(), m_dialogs.shown.cend(),
                            [&](const auto &shown) { return shown.text == moved; }));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 0);
    EXPECT_EQ(scalar(u"SELECT INVOICEFROMTHIS FROM SZLEVF WHERE ID=?"_s, {note}), 1);
    // Back on the delivery page the list shows the note invoiced without a refresh.
    deliveryPage(app);
    DataSet &list = app.DataForm()->SzlevlistaQ;
    ASSERT_TRUE(list.locate(u"ID"_s, note));
    EXPECT_EQ(list.fieldByName(u"INVOICEFROMTHIS"_s).asInteger(), 1);
}

// A note closed in an earlier session (no note draft open in this one) becomes a whole invoice
// draft: supplier, customer, lines and prices, and no error on the way.
TEST_F(DeliveryConversionPageTest, ANoteOfAnEarlierSessionBecomesAWholeInvoiceDraft)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TConfig &config = *app.MainForm()->config();
    config.SetChangeCalculatorEnabled(false);
    config.SetSzallito_nev(u"Eladó Bt."_s);
    TDeliveryFrame &page = deliveryPage(app);
    const int note = closedNote(app, page);
    // The issuer's address in its parts, as the fixture typed it ("Fő", "utca", "1"), is joined
    // whole on the note.
    EXPECT_EQ(db().scalar(u"SELECT SZALLITOCIM FROM SZLEVF WHERE ID=?"_s, {note}).toString(),
              u"Fő utca 1."_s);
    // As after a restart: the note page's draft datasets were never opened.
    app.DataForm()->SzlevtT_TMP.close();
    app.DataForm()->SzlevfT_TMP.close();
    ASSERT_TRUE(onListRow(app, page, note));
    m_dialogs.shown.clear();
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuSzleToSzamla"_s)->click();

    for (const auto &shown : std::as_const(m_dialogs.shown))
        EXPECT_NE(shown.kind, u"ListInformation"_s) << shown.text.toStdString();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 1);
    EXPECT_EQ(db().scalar(u"SELECT SZALLITONEV FROM SZLAKIF_TMP"_s).toString(), u"Eladó Bt."_s);
    EXPECT_EQ(db().scalar(u"SELECT VEVONEV FROM SZLAKIF_TMP"_s).toString(),
              db().scalar(u"SELECT VEVONEV FROM SZLEVF WHERE ID=?"_s, {note}).toString());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE CIKKNEV='Csavar M6' AND "
                     "EGYSEGAR>0"_s),
              1);
    EXPECT_EQ(app.MainForm()->PcMain->currentWidget(), app.MainForm()->MTsInvoice);
}

// The converted draft shows what its preview and its close show: the issuer and the customer in
// the page's fields, the note's currency in the currency box (not the one an earlier invoice
// left there).
TEST_F(DeliveryConversionPageTest, AConvertedDraftShowsItsPartiesAndCurrency)
{
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ISDEFAULT, STATUS) VALUES (9801, 'Euró', 'EUR', 0.0025, '€', '', 0, 0)"_s);
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TConfig &config = *app.MainForm()->config();
    config.SetChangeCalculatorEnabled(false);
    config.SetSzallito_nev(u"Eladó Bt."_s);
    TDeliveryFrame &page = deliveryPage(app);
    const int note = closedNote(app, page);
    const QString customer =
        db().scalar(u"SELECT VEVONEV FROM SZLEVF WHERE ID=?"_s, {note}).toString();
    ASSERT_FALSE(customer.isEmpty());
    const QString forint =
        db().scalar(u"SELECT TITLE FROM CURRENCY WHERE ID=(SELECT VALUTAID FROM SZLEVF WHERE "
                    "ID=?)"_s,
                    {note})
            .toString();
    auto *invoicePage = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(invoicePage, nullptr);
    auto *currencies = invoicePage->findChild<QComboBox *>(u"CbCurrencyList_NewInvoice"_s);
    auto *supplier = invoicePage->findChild<QLineEdit *>(u"DBEszallitonev"_s);
    auto *buyer = invoicePage->findChild<QLineEdit *>(u"DBEvevonev"_s);
    ASSERT_TRUE(currencies && supplier && buyer);
    // The euro of the invoice closed before is still in the box.
    {
        const QSignalBlocker quiet(currencies);
        currencies->setCurrentText(u"Euró"_s);
    }
    ASSERT_EQ(currencies->currentText(), u"Euró"_s);
    ASSERT_TRUE(onListRow(app, page, note));
    m_dialogs.confirmationAnswers = {crYes};

    control<QPushButton>(page, u"BuSzleToSzamla"_s)->click();

    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 1);
    EXPECT_EQ(supplier->text(), u"Eladó Bt."_s);
    EXPECT_EQ(buyer->text(), customer);
    EXPECT_EQ(currencies->currentText(), forint);
    EXPECT_FALSE(forint.isEmpty());
}

TEST_F(DeliveryConversionPageTest, ANoteIsCopiedIntoANewNoteAndACancelledOneIsNotInvoiced)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TDeliveryFrame &page = deliveryPage(app);
    const int note = closedNote(app, page);

    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuDeliveryToDelivery"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP WHERE CIKKNEV='Csavar M6'"_s), 1);
    EXPECT_EQ(scalar(u"SELECT SORSZAM FROM SZLEVF_TMP"_s),
              scalar(u"SELECT SORSZAM FROM SZLEVF WHERE ID=?"_s, {note}) + 1);
    EXPECT_TRUE(control<QPushButton>(page, u"BuCloseDelivery"_s)->isEnabled());
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCancelDelivery"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 0);

    // Cancelled, the note is invoiced no more; its cancelling copy is copied no more.
    ASSERT_TRUE(app.DataForm()->SzlevlistaQ.locate(u"ID"_s, note));
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuStorno"_s)->click();
    ASSERT_EQ(scalar(u"SELECT SZAMLATIP FROM SZLEVF WHERE ID=?"_s, {note}), 2);
    ASSERT_TRUE(app.DataForm()->SzlevlistaQ.locate(u"ID"_s, note));
    EXPECT_FALSE(control<QPushButton>(page, u"BuSzleToSzamla"_s)->isEnabled());
    EXPECT_FALSE(control<QPushButton>(page, u"BuDeliveryGroupToInvoice"_s)->isEnabled());
    EXPECT_TRUE(control<QPushButton>(page, u"BuDeliveryToDelivery"_s)->isEnabled());
    ASSERT_TRUE(app.DataForm()->SzlevlistaQ.locate(
        u"ID"_s, scalar(u"SELECT ID FROM SZLEVF WHERE SZAMLATIP=1"_s)));
    EXPECT_FALSE(control<QPushButton>(page, u"BuDeliveryToDelivery"_s)->isEnabled());
}

// The customer's order number typed on a note: stored in the draft when the box is left, shown
// again when the draft is reloaded, kept by the close, printed, and carried into the invoice and
// the copy made from the note.
TEST_F(DeliveryConversionPageTest, TheOrderNumberOfANoteIsKeptPrintedAndCarriedOn)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TDeliveryFrame &page = deliveryPage(app);
    auto *order = control<QLineEdit>(page, u"DBEmegrszam"_s);
    ASSERT_NE(order, nullptr);
    EXPECT_FALSE(order->isEnabled()); // no draft yet
    const TKorvProvider &texts = *page.Provider();
    auto *caption = order->parentWidget()->findChild<QLabel *>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), texts.GetValue(u"MegrSzamCaption"_s));

    typedDraft(app, page);
    ASSERT_TRUE(order->isEnabled());
    // The column holds 16 characters: the box takes no more.
    QTest::keyClicks(order, u"RND-2026/0017-A-XYZ"_s);
    EXPECT_EQ(order->text(), u"RND-2026/0017-A-"_s);
    for (int letter = 0; letter < 3; ++letter)
        QTest::keyClick(order, Qt::Key_Backspace);
    QTest::keyClick(order, Qt::Key_Return);
    const QString number = u"RND-2026/0017"_s;
    EXPECT_EQ(db().scalar(u"SELECT RENDELESSZAM FROM SZLEVF_TMP"_s).toString(), number);

    // As after a restart: the reloaded draft shows it.
    app.DataForm()->SzlevtT_TMP.close();
    app.DataForm()->SzlevfT_TMP.close();
    order->clear();
    page.FindOpenDelivery();
    EXPECT_EQ(order->text(), number);

    m_dialogs.confirmationAnswers = {crYes, crYes, crNo};
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF"_s), 1);
    const int note = scalar(u"SELECT ID FROM SZLEVF"_s);
    EXPECT_EQ(db().scalar(u"SELECT RENDELESSZAM FROM SZLEVF"_s).toString(), number);

    // The printed note names it under its caption.
    ASSERT_TRUE(onListRow(app, page, note));
    control<QPushButton>(page, u"BuPrintPreview"_s)->click();
    ASSERT_NE(app.PrintPreviewForm(), nullptr);
    const QString printed = app.PrintPreviewForm()->Report().pageText(0);
    EXPECT_TRUE(printed.contains(texts.GetValue(u"MegrSzamCaption"_s) + u':'))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(number)) << printed.toStdString();
    app.PrintPreviewForm()->close();

    // A copy into a new note keeps it.
    ASSERT_TRUE(app.DataForm()->SzlevlistaQ.locate(u"ID"_s, note));
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuDeliveryToDelivery"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 1);
    EXPECT_EQ(db().scalar(u"SELECT RENDELESSZAM FROM SZLEVF_TMP"_s).toString(), number);
    EXPECT_EQ(order->text(), number);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCancelDelivery"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 0);

    // The invoice made from the note carries it in its own order-number box.
    ASSERT_TRUE(onListRow(app, page, note));
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuSzleToSzamla"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 1);
    EXPECT_EQ(db().scalar(u"SELECT RENDELESSZAM FROM SZLAKIF_TMP"_s).toString(), number);
    auto *invoicePage = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(invoicePage, nullptr);
    EXPECT_EQ(invoicePage->findChild<QLineEdit *>(u"DBEmegrszam"_s)->text(), number);
}

TEST_F(DeliveryConversionPageTest, TheInvoiceListMakesADeliveryNoteThatOpensInItsEditorAndCloses)
{
    LedgoraApplication &app = startedAsAdministrator();
    TConfig &config = *app.MainForm()->config();
    config.SetSzlev_ModifyKeszlet(true);
    config.SetConfirm_ModifyKeszlet(true);
    config.SetStockMovementCheckAfterCertToCert(true);
    const int product = addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    const int year = QDate::currentDate().year();
    // An issued invoice that moved the stock: 2 screws at 150 each, and a deposit invoice.
    for (const auto &[id, cast] : {std::pair{900, 1}, {910, 2}})
        db().execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, "
                     "VALUTAID, ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, "
                     "TELJDAT, FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, LEFTSYMBOL, "
                     "RIGHTSYMBOL, ENVFEEINPRODUCTPRICE, MODKESZLET) VALUES (?, ?, 'SZ', ?, 0, "
                     "'Szabó Anna', (SELECT MIN(ID) FROM CURRENCY WHERE ISDEFAULT=1), (SELECT "
                     "MIN(ID) FROM CURRENCY WHERE ISDEFAULT=1), 0, ?, 1, 'TODAY', 'TODAY', "
                     "'TODAY', 'Átutalás', 1, 0, 1, '', 'Ft', 1, 1)"_s,
                     {id, id / 10, year, cast});
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                 "AFA, ME) VALUES (901, 900, ?, 'Csavar M6', 2, 150, 27, 'db')"_s,
                 {product});
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                 "AFA, ME) VALUES (911, 910, 0, 'Előleg', 1, 1000, 27, 'db')"_s);

    auto *invoicePage = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(invoicePage, nullptr);
    app.MainForm()->tabSheetHandler(true, u"MTsInvoice"_s, true);
    invoicePage->findChild<QTabWidget *>(u"PcInvoice"_s)
        ->setCurrentWidget(invoicePage->findChild<QWidget *>(u"MTsInvoiceQuery"_s));
    TInvoiceQueryPage &list = *invoicePage->QueryPage();
    list.BuRefreshInvoiceListClick();
    DataSet &invoices = app.DataForm()->SzlalistQ;
    auto *toDelivery = list.findChild<QPushButton *>(u"BuInvoiceToDelivery"_s);
    ASSERT_NE(toDelivery, nullptr);
    // A deposit invoice gives no delivery note.
    ASSERT_TRUE(invoices.locate(u"ID"_s, 910));
    EXPECT_FALSE(toDelivery->isEnabled());
    ASSERT_TRUE(invoices.locate(u"ID"_s, 900));
    ASSERT_TRUE(toDelivery->isEnabled());
    list.InvoiceListPopup();
    auto *item = list.findChild<QAction *>(u"MiInvoiceToDelivery"_s);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());

    // Declined: nothing is made.
    m_dialogs.confirmationAnswers = {crNo};
    item->trigger();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 0);

    m_dialogs.confirmationAnswers = {crYes};
    item->trigger();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP WHERE CIKKAZO=? AND MENNYISEG=2 AND "
                     "EGYSEGAR=150"_s,
                     {product}),
              1);
    // The draft is open in the delivery-note editor, which is in front.
    auto *page = app.MainForm()->findChild<TDeliveryFrame *>(u"DeliveryFrame"_s);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    auto *close = control<QPushButton>(*page, u"BuCloseDelivery"_s);
    ASSERT_TRUE(close->isEnabled());
    EXPECT_EQ(page->Editor().draftId(), scalar(u"SELECT ID FROM SZLEVF_TMP"_s));

    // A second note while this draft is open is refused.
    m_dialogs.shown.clear();
    m_dialogs.confirmationAnswers = {crYes};
    app.MainForm()->tabSheetHandler(true, u"MTsInvoice"_s, true);
    toDelivery->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 1);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().text, page->Provider()->GetValue(u"WarOpenSzle"_s));

    // Closed: the note is stored with the invoice's line, and the close says that the invoice
    // already moved the stock.
    deliveryPage(app);
    typeParties(*page);
    m_dialogs.shown.clear();
    m_dialogs.confirmationAnswers = {crYes, crNo, crNo}; // close; no stock; no print
    close->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT WHERE CIKKAZO=? AND MENNYISEG=2 AND "
                     "EGYSEGAR=150"_s,
                     {product}),
              1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 0);
    const QString moved =
        page->Provider()->GetValue(u"InvoiceToDeliveryStockAlreadyMovedWarning"_s);
    EXPECT_TRUE(std::any_of(m_dialogs.shown.cbegin(), m_dialogs.shown.cend(),
                            [&](const auto &shown) { return shown.text == moved; }));
}

TEST_F(DeliveryConversionPageTest, AQuotationsDepositIsAskedInTheDepositDialog)
{
    LedgoraApplication &app = startedAsAdministrator();
    app.MainForm()->config()->SetEgysegar_In_Brutto(false);
    TDataForm &data = *app.DataForm();
    const int currency = scalar(u"SELECT MIN(ID) FROM CURRENCY"_s);
    const int quotation = data.GetNewID();
    db().execute(u"INSERT INTO AJANLF (ID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP, VEVOAZO, "
                 "VEVONEV, VALUTAID, ALAPVALUTAID, EUROSZORZO, FIZETVE, INVOICEFROMTHIS) VALUES "
                 "(?, 'AJ', 4, 2026, 1, 0, 0, 'Vevő', ?, ?, 1, 0, 0)"_s,
                 {quotation, currency, currency});
    db().execute(u"INSERT INTO AJANLT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA, "
                 "AFAAZO, ME) VALUES (?, ?, 0, 'Tervezés', 1, 100000, 27, 0, 'db')"_s,
                 {data.GetNewID(), quotation});
    const std::unique_ptr<DocumentConversions> conversions = mainWindowConversions(*app.MainForm());
    ASSERT_NE(conversions, nullptr);

    // Part of the price: the box unticked, 50 800 typed.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QCheckBox *>(u"ChbFullPrice"_s)->setChecked(false);
        dialog->findChild<QLineEdit *>(u"EdDeposit"_s)->setText(u"50800"_s);
        dialog->accept();
    });
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(
        quotationToDepositInvoice(app.MainForm(), *conversions, quotation, u"Ft"_s, 127000));

    Cursor line = db().openCursor(u"SELECT T.EGYSEGAR FROM SZLAKIT_TMP T JOIN SZLAKIF_TMP F ON "
                                  "F.ID=T.SZAMLAAZO WHERE F.INVOICECAST=2"_s);
    ASSERT_TRUE(line.next());
    EXPECT_NEAR(line.toDouble(0), 40000, 0.001);
    // A cancelled dialog makes nothing more and says nothing.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    m_dialogs.shown.clear();
    EXPECT_FALSE(
        quotationToDepositInvoice(app.MainForm(), *conversions, quotation, u"Ft"_s, 127000));
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
}

} // namespace
