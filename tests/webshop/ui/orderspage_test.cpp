// The orders page in the real main window (offscreen) against the stand-in webshop service: the
// download, the status dialog with the template text, the buyer's e-mail link, and an order
// turned into an invoice whose close tells the webshop, then into a pro forma.

#include "webshopshelltesting.h"
#include "tests/invoice/editor/passingreportinggate.h"

#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "shell/ledgoraapplication.h"
#include "shell/pages/pagewiring.h"
#include "shell/tmainform.h"
#include "webshop/refresh/wsrefreshdriver.h"
#include "webshop/ui/tfullrefreshlogform.h"
#include "webshop/ui/tordereditform.h"
#include "webshop/ui/twatchsettingsframe.h"
#include "webshop/ui/twebshopsettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "webshop/ui/torderframe.h"
#include "webshop/refresh/wsordercustomer.h"
#include "webshop/ui/tcustomerassingform.h"
#include "webshop/ui/torderdisplayform.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "data/datamodule/tdataform.h"
#include "webshop/wsdataform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QLineEdit>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The tests start the whole application as administrator, point its configuration at the test
// service and work the page through its own buttons. Results are then checked in four places: the
// widgets, the database, the requests the service recorded and the dialogs recorded in m_dialogs.
// Windows that open during a click are handled by callbacks, which have to be set before that
// click.
class OrdersPageTest : public WebshopShellTest
{
protected:
    TOrderFrame &openOrdersPage(LedgoraApplication &app)
    {
        TMainForm &main = *app.MainForm();
        // The configuration has to point at the test service before the tab opens, so that nothing
        // the page does reaches for another address.
        useStandIn(*main.config());
        main.tabSheetHandler(true, u"MTsProductOrder"_s, true);
        // Lets queued events run, so the page has settled before a test looks at it.
        QApplication::processEvents();
        auto *page = qobject_cast<TOrderFrame *>(main.OrderFrame);
        EXPECT_NE(page, nullptr);
        return *page;
    }
};

TEST_F(OrdersPageTest, AnOrderArrivesAndItsStatusChangesWithTheTemplateText)
{
    LedgoraApplication &app = startedAsAdministrator();
    TOrderFrame &page = openOrdersPage(app);
    ASSERT_EQ(app.MainForm()->PcMain->currentWidget(), app.MainForm()->MTsProductOrder);
    // Without a current order there is no status to change, so the button starts disabled and
    // opens only after the download.
    EXPECT_EQ(page.listedOrders(), 0);
    EXPECT_FALSE(page.ui.BuStatus->isEnabled());

    // The click returns only when the download is done, so its results can be checked on the very
    // next line.
    page.ui.BuRefresh->click();
    ASSERT_EQ(page.listedOrders(), 1);
    EXPECT_EQ(page.currentOrderId(), 901);
    EXPECT_TRUE(page.ui.BuStatus->isEnabled());
    EXPECT_EQ(m_service->count(u"GET_ORDERSTATUS"_s), 1);
    EXPECT_EQ(m_service->count(u"GET_PRODUCT"_s), 1); // the incremental product refresh

    // The invoiced status's template holds a placeholder the program does not fill.
    db().execute(u"UPDATE ORDERSTATUS SET DESCRIPTION=? WHERE ID=2"_s,
                 {u"<p>Rendelés #ORDERID, <script>x()</script> #NAME</p>"_s});
    // The order starts from status 1, so that choosing 2 in the dialog is a real change and
    // enables OK.
    db().execute(u"UPDATE ORDERS SET STATUS=1 WHERE ID=901"_s);
    // Runs while ModifyStatus has the dialog open, so it must be set beforehand and must end by
    // pressing a button of the form.
    page.onStatusDialog = [](TOrderEditForm &form) {
        EXPECT_FALSE(form.BuOK->isEnabled()); // the status the order has
        form.CbStatus->setCurrentIndex(form.CbStatus->findData(2));
        EXPECT_TRUE(form.BuOK->isEnabled());
        EXPECT_TRUE(form.ChbSendMail->isChecked()); // the status notifies
        // #ORDERID is replaced with 901, while #NAME stays in the text as it was and is reported
        // to the user in LaUnknown.
        EXPECT_EQ(form.MeMail->toPlainText(), u"<p>Rendelés 901, <script>x()</script> #NAME</p>"_s);
        // isVisibleTo tells whether the label would show if the form were shown, so the check
        // holds even when the form itself is not on screen.
        EXPECT_TRUE(form.LaUnknown->isVisibleTo(&form));
        EXPECT_TRUE(form.LaUnknown->text().contains(u"#NAME"_s));
        EXPECT_FALSE(form.WbPreview->toPlainText().contains(u"x()"_s) &&
                     form.WbPreview->toHtml().contains(u"<script"_s));
        form.BuOK->click();
    };
    // Read beforehand, so that the zero below is known to come from ModifyStatus and not from the
    // download.
    ASSERT_EQ(db().scalar(u"SELECT ISNEW FROM ORDERS WHERE ID=901"_s).toInt(), 1);
    EXPECT_TRUE(page.ModifyStatus());
    EXPECT_EQ(db().scalar(u"SELECT ISNEW FROM ORDERS WHERE ID=901"_s).toInt(), 0); // seen
    const auto sent = m_service->last(u"SET_ORDERSTATUS"_s);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->params.value(u"STATUSID"_s), u"2"_s);
    EXPECT_EQ(db().scalar(u"SELECT STATUS FROM ORDERS WHERE ID=901"_s).toInt(), 2);
    // The webshop's history came back with the invoiced row.
    EXPECT_TRUE(app.WSDataForm()->IsInvoicedOrder(901));
}

// Before a webshop account is set up the page's refresh asks nobody and says where to set one
// up, instead of reporting a communication error.
TEST_F(OrdersPageTest, WithoutAWebshopTheRefreshSaysWhereToSetOneUp)
{
    LedgoraApplication &app = startedAsAdministrator();
    TOrderFrame &page = openOrdersPage(app);
    TConfig &config = *app.MainForm()->config();
    // An empty user name and password are what the program takes for a webshop not set up.
    config.SetUserName(QString());
    config.SetPassword(QString());
    // Connections are counted instead of commands, so that contact of whatever kind would be
    // noticed.
    const int connections = m_service->server().connectionCount();

    page.ui.BuRefresh->click();
    EXPECT_EQ(m_service->server().connectionCount(), connections);
    ASSERT_EQ(m_dialogs.texts().size(), 1) << m_dialogs.texts().join(u" | "_s).toStdString();
    EXPECT_TRUE(m_dialogs.texts()[0].startsWith(u"Nincs webáruház beállítva."_s));
    EXPECT_TRUE(m_dialogs.texts()[0].contains(u"Beállítások → Webáruház"_s));
    EXPECT_EQ(page.listedOrders(), 0);

    // The full refresh of the settings page says it once as well.
    m_dialogs.shown.clear();
    // The driver is the one the main window uses, so its message arrives through the same dialogs
    // as the page's own.
    WebshopRefreshDriver *driver = webshopRefreshDriver(*app.MainForm());
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(driver->Refresh());
    // One box for the whole refresh, although it consists of many steps that each need the
    // account.
    EXPECT_EQ(m_dialogs.texts().size(), 1);
    EXPECT_EQ(m_service->server().connectionCount(), connections);
}

TEST_F(OrdersPageTest, TheBuyersAddressIsOpenedEncodedOrNotAtAll)
{
    LedgoraApplication &app = startedAsAdministrator();
    TOrderFrame &page = openOrdersPage(app);
    page.ui.BuRefresh->click();
    ASSERT_EQ(page.listedOrders(), 1);
    // In a mailto link the text after the question mark is read as further fields of the message,
    // so this value is more than an address.
    db().execute(u"UPDATE ORDERS SET EMAIL=? WHERE ID=901"_s, {u"a@b.hu?attach=/etc/passwd"_s});
    // The dataset still holds the row as it was read before the UPDATE; without the refresh the
    // button would use the old address.
    app.WSDataForm()->OrderT.refresh();
    // Earlier steps may have shown boxes, so only the difference is checked.
    const qsizetype before = m_dialogs.shown.size();
    page.ui.BuEmail->click(); // refused with a message; nothing goes to the desktop
    ASSERT_EQ(m_dialogs.shown.size(), before + 1);
    EXPECT_EQ(m_dialogs.shown.last().text,
              app.MainForm()->Provider()->GetValue(u"UnusableEmailAddressWarning"_s));
}

TEST_F(OrdersPageTest, TheFullRefreshWindowShowsWhichStepFailed)
{
    LedgoraApplication &app = startedAsAdministrator();
    openOrdersPage(app);
    WebshopRefreshDriver *driver = webshopRefreshDriver(*app.MainForm());
    ASSERT_NE(driver, nullptr);
    // The driver hands out no pointer to the window, so it is looked up by type among the
    // top-level widgets. Hidden ones are skipped, because a closed window may still exist as an
    // object.
    const auto logWindow = [] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TFullRefreshLogForm *>(window); form && form->isVisible())
                return form;
        // The cast gives both returns the same type, which a lambda without a declared return type
        // requires.
        return static_cast<TFullRefreshLogForm *>(nullptr);
    };

    EXPECT_TRUE(driver->Refresh());
    QApplication::processEvents();
    EXPECT_EQ(logWindow(), nullptr); // every step succeeded: the window went

    // Only the product file is missing from the reply, so the other steps still succeed and
    // exactly one line may show a failure.
    m_service->setFault(WebshopTestService::Fault::MissingFile, u"product.xml"_s);
    EXPECT_FALSE(driver->Refresh());
    QApplication::processEvents();
    TFullRefreshLogForm *form = logWindow();
    ASSERT_NE(form, nullptr); // it stays for the user to read
    const QStringList lines = form->MeRefreshLog->toPlainText().split(u'\n');
    // Built from the program's own caption, so the comparison works in whichever language the
    // program runs.
    const QString ok = u"["_s + app.MainForm()->Provider()->GetValue(u"OKCaption"_s) + u']';
    int failed = 0;
    // Whatever does not end in the success mark counts as failed, including a step still shown as
    // running.
    for (const QString &line : lines)
        failed += line.endsWith(ok) ? 0 : 1;
    EXPECT_EQ(failed, 1) << form->MeRefreshLog->toPlainText().toStdString();
    form->close();
}

TEST_F(OrdersPageTest, TheWatchSettingsPageWritesTheWatchSettings)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    TSettingsFrame *settings = main.SettingsPage();
    ASSERT_NE(settings, nullptr);
    // The settings are loaded before the page is looked up and its widgets are read.
    settings->LoadSettings();
    auto *page = settings->findChild<TWatchSettingsFrame *>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->ChbWatchOrders->isChecked());
    // The box was just checked to be off, so this is a real change that the page has to react to.
    page->ChbWatchOrders->setChecked(true);
    page->SeFrequency->setValue(5);
    // No save step comes between: the page writes each value to the configuration as its widget
    // changes.
    EXPECT_TRUE(main.config()->GetOrderWatching());
    EXPECT_EQ(main.config()->GetOrderWatchFrequency(), 5);
}

TEST_F(OrdersPageTest, RefreshAllOnTheWebshopSettingsPageFetchesEverything)
{
    LedgoraApplication &app = startedAsAdministrator();
    openOrdersPage(app);
    // A name given only in the reply, so the label can show it only if the refresh fetched it and
    // the page then updated itself.
    m_service->setReplyParam(u"GET_USERINFO"_s, u"WEBSHOPNAME"_s, u"Bolt Kft."_s);
    TSettingsFrame *settings = app.MainForm()->SettingsPage();
    ASSERT_NE(settings, nullptr);
    settings->LoadSettings();
    auto *page = settings->findChild<TWebshopSettingsFrame *>();
    ASSERT_NE(page, nullptr);
    page->BuRefreshAll->click();
    QApplication::processEvents();
    // Exactly one request of each kind: the full refresh runs once per click.
    EXPECT_EQ(m_service->count(u"GET_PRODUCT"_s), 1);
    EXPECT_EQ(m_service->count(u"GET_SHOPINFO"_s), 1);
    EXPECT_EQ(page->LaStoreName->text(), u"Bolt Kft."_s);
}

// The customer window, when it opens: the test's hand on it.
void ordersPageOnCustomerWindow(const std::function<void(TCustomerAssingForm &)> &act)
{
    QTimer::singleShot(0, [act] {
        auto *form = qobject_cast<TCustomerAssingForm *>(QApplication::activeModalWidget());
        // When some other window or none is active, the test fails here and the action is not run.
        ASSERT_NE(form, nullptr);
        act(*form);
    });
}

TEST_F(OrdersPageTest, AnOrderBecomesAnInvoiceWhoseCloseTellsTheWebshopThenAProforma)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    TConfig &config = *main.config();
    config.SetChangeCalculatorEnabled(false);
    // Off, so that no additional question takes one of the answers queued for the close below.
    config.SetConfirm_ModifyKeszlet(false);
    setSplitIssuer(config, u"12345678-1-41"_s);
    // The shop's 27 % key and forint are the program's; the buyer is a known customer.
    db().execute(u"UPDATE TAX SET INWEBSHOP=1, WEBID=11 WHERE ID=(SELECT FIRST 1 ID FROM TAX "
                 "WHERE TAXVALUE=27 AND ISACTIVE=1)"_s);
    db().execute(u"UPDATE CURRENCY SET INWEBSHOP=1, WEBID=21 WHERE CODE='HUF'"_s);
    // The new customer bears the name on order 901, which is what makes the customer window find a
    // namesake.
    const int customer = app.DataForm()->GetNewID();
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, SEPADDR, ZIP, CITY, ADDRESS, "
                 "ADDRESSTYPE, HOUSENR) VALUES (?, 'Kiss Anna', 1, 1, '7621', 'Pécs', 'Tisza', "
                 "'utca', '2')"_s,
                 {customer});
    TOrderFrame &page = openOrdersPage(app);
    WebshopRefreshDriver *driver = webshopRefreshDriver(main);
    ASSERT_NE(driver, nullptr);
    // The shipping methods are fetched ahead of the order, whose shipping then becomes an invoice
    // line of its own.
    driver->RefreshShipping(false, false);
    page.ui.BuRefresh->click();
    ASSERT_EQ(page.listedOrders(), 1);
    ASSERT_TRUE(page.ui.BuInvoice->isVisible());

    // The buyer's namesake is chosen; adding another waits for the countdown.
    bool shown = false;
    // Capturing by reference works because the click below returns only after the window has
    // closed, while these locals are still alive.
    ordersPageOnCustomerWindow([&](TCustomerAssingForm &form) {
        shown = true;
        EXPECT_TRUE(form.LocatedUser());
        EXPECT_FALSE(form.BuAddNew->isEnabled());
        // The countdown starts at ten and is shown in the button's text.
        EXPECT_TRUE(form.BuAddNew->text().endsWith(u"(10)"_s));
        EXPECT_EQ(form.currentCustomerId(), customer);
        EXPECT_TRUE(form.BuAssign->isEnabled());
        form.BuAssign->click();
    });
    page.ui.BuInvoice->click();
    // If the window had not opened, none of the checks inside the callback would have run and the
    // test would pass without them.
    ASSERT_TRUE(shown);
    ASSERT_EQ(main.PcMain->currentWidget(), main.MTsInvoice);
    // The _TMP tables hold the invoice while it is being edited; closing it puts it into SZLAKIF.
    // The ORDERID in its header is the link by which the close knows which order to report.
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT VEVOAZO FROM SZLAKIF_TMP"_s).toInt(), customer);
    EXPECT_EQ(db().scalar(u"SELECT ORDERID FROM SZLAKIF_TMP"_s).toInt(), 901);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(), 2); // product, shipping

    auto *invoicePage = main.findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(invoicePage, nullptr);
    // Handed over by address, so it has to live until the close has finished.
    PassingReportingGate gate;
    invoicePage->Editor().close().setReportingGate(&gate);
    auto *closeButton = invoicePage->findChild<QPushButton *>(u"BuCloseszamla"_s);
    ASSERT_TRUE(closeButton->isEnabled());
    // The answers are taken in the order of the questions, so they must be queued before the
    // click.
    m_dialogs.confirmationAnswers = {crYes, crNo, crNo}; // close; no print
    closeButton->click();
    ASSERT_EQ(
        db().scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE LEZARVA=1 AND ORDERID=901"_s).toInt(), 1);
    const auto sent = m_service->last(u"SET_ORDERSTATUS"_s);
    ASSERT_TRUE(sent.has_value());
    // The same invoiced status that the status dialog sends, here sent by the close itself without
    // the user choosing it.
    EXPECT_EQ(sent->params.value(u"STATUSID"_s), u"2"_s);
    EXPECT_TRUE(app.WSDataForm()->IsInvoicedOrder(901));

    // The invoiced order becomes a pro forma only on the user's word.
    main.tabSheetHandler(true, u"MTsProductOrder"_s, true);
    ordersPageOnCustomerWindow([](TCustomerAssingForm &form) { form.BuAssign->click(); });
    m_dialogs.confirmationAnswers = {crYes};
    // The list keeps the requests of the earlier close as well, so its old length is the index of
    // the new question.
    const qsizetype asked = m_dialogs.requests.size();
    page.ui.BuProforma->click();
    ASSERT_EQ(m_dialogs.requests.size(), asked + 1);
    EXPECT_EQ(m_dialogs.requests[asked].text,
              main.Provider()->GetValue(u"InvoiceExistsFromThisOrderConfirmation"_s));
    // A pro forma is made as a quotation: it opens on the quotation tab, fills the quotation's own
    // working tables and is told apart by the setting checked last.
    EXPECT_EQ(main.PcMain->currentWidget(), main.MTsQuotation);
    EXPECT_EQ(db().scalar(u"SELECT RENDELESSZAM FROM AJANLF_TMP"_s).toString(), u"901"_s);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM AJANLT_TMP"_s).toInt(), 2);
    EXPECT_TRUE(config.GetProForma_Quotation());
}

TEST_F(OrdersPageTest, OrdersAreSortedSearchedShownAndDeleted)
{
    LedgoraApplication &app = startedAsAdministrator();
    TOrderFrame &page = openOrdersPage(app);
    webshopRefreshDriver(*app.MainForm())->RefreshShipping(false, false);
    page.ui.BuRefresh->click();
    ASSERT_EQ(page.listedOrders(), 1);
    // The added orders make each sorting begin with a different row: 903 has the latest date, 902
    // the first name, and 901 comes first by state.
    db().execute(u"INSERT INTO ORDERS (ID, INVOICENAME, ORDERDATE, STATUS, CURRENCYID, ISNEW, "
                 "STOCKHANDLED) VALUES (902, 'Bárány Béla', '2026-11-02', 2, 21, 1, 0)"_s);
    db().execute(u"INSERT INTO ORDERS (ID, INVOICENAME, ORDERDATE, STATUS, CURRENCYID, ISNEW, "
                 "STOCKHANDLED) VALUES (903, 'Zala Zoé', '2026-12-09', 1, 21, 1, 0)"_s);
    DataSet &orders = app.WSDataForm()->OrderT;
    orders.refresh();
    // This moves the dataset to its first row, so the current order changes with each call.
    const auto firstListed = [&orders] {
        orders.first();
        return orders.fieldByName(u"ID"_s).asInteger();
    };
    EXPECT_EQ(firstListed(), 903); // newest first
    EXPECT_FALSE(page.ui.EdSearch->isVisibleTo(&page));
    page.ui.CbSort->setCurrentIndex(0); // by name
    EXPECT_TRUE(page.ui.EdSearch->isVisibleTo(&page));
    EXPECT_EQ(firstListed(), 902);
    // The search ignores case and matches the beginning of the name, so "kiss a" finds Kiss Anna.
    EXPECT_TRUE(page.searchByName(u"kiss a"_s));
    EXPECT_EQ(page.currentOrderId(), 901);
    EXPECT_FALSE(page.searchByName(u"Nagy"_s));
    // A search without a result leaves the current row where it was.
    EXPECT_EQ(page.currentOrderId(), 901);
    page.ui.CbSort->setCurrentIndex(2); // by state
    EXPECT_EQ(firstListed(), 901);
    EXPECT_FALSE(page.searchByName(u"Bár"_s)); // searching is by name only

    // The details: the sums in the order's currency, the lines with their options, the history.
    orders.locate(u"ID"_s, 901);
    bool shown = false;
    QString totalText;
    page.onDetailsWindow = [this, &app, &shown, &totalText](TOrderDisplayForm &form) {
        shown = true;
        // Copied out, because the form is there only during the callback and the printed sheet is
        // compared with this text afterwards.
        totalText = form.LaOrderTotal->text();
        EXPECT_TRUE(form.windowTitle().contains(u"#901"_s) ||
                    form.VisualCaption().contains(u"#901"_s));
        // Three pieces at 800 net with 27 % tax make 3 * 800 * 1.27 = 3048. The order total adds
        // 1500 that is not part of the lines and comes to 4548.
        EXPECT_DOUBLE_EQ(form.OrderPrices.SumBruttoPrice, 3 * 800 * 1.27);
        EXPECT_DOUBLE_EQ(form.orderTotal(), 3 * 800 * 1.27 + 1500);
        EXPECT_EQ(form.LaOrderTotal->text(), form.amountText(3 * 800 * 1.27 + 1500));
        EXPECT_TRUE(form.LaOrderTotal->text().endsWith(u"Forint"_s));
        ASSERT_EQ(form.DbgLines->rowCount(), 1);
        EXPECT_EQ(form.DbgLines->item(0, 5)->text(), u"Szín: Fekete"_s);
        EXPECT_EQ(form.DbgHistory->rowCount(), 1);
        // The printed sheet in the preview window, also without a printer (the preview
        // prints it and saves it as a PDF file), with no message.
        ASSERT_TRUE(form.BuPrint->isVisibleTo(&form));
        app.PrinterInstalled = false;
        const qsizetype before = m_dialogs.shown.size();
        form.BuPrint->click();
        EXPECT_FALSE(app.PrintPreviewForm()->Report().pages.isEmpty());
        EXPECT_EQ(m_dialogs.shown.size(), before);
        app.PrinterInstalled = true;
        // This second printing, with a printer present, leaves the sheet that is examined after
        // the window has closed.
        form.BuPrint->click();
    };
    // Orders name their currency by the webshop's number, so HUF needs the number 21 before the
    // sums can end in its title.
    db().execute(u"UPDATE CURRENCY SET WEBID=21 WHERE CODE='HUF'"_s);
    db().execute(u"UPDATE CURRENCY SET TITLE='Forint' WHERE CODE='HUF'"_s);
    page.ui.BuDetails->click();
    ASSERT_TRUE(shown);
    const PreparedReport &sheet = app.PrintPreviewForm()->Report();
    ASSERT_EQ(sheet.pages.size(), 1);
    const PreparedPage &printed = sheet.pages.first();
    // A missing object yields a text no check expects, so the failure names the problem instead of
    // reading through a null pointer.
    const auto printedText = [&printed](const QString &name) {
        const ReportObject *found = printed.find(name);
        return found ? found->text : u"<missing>"_s;
    };
    TKorvProvider &texts = *app.MainForm()->Provider();
    EXPECT_EQ(printedText(u"Mtitle"_s), texts.GetValue(u"OrderCertificateCaption"_s));
    EXPECT_EQ(printedText(u"MeOrderNumber"_s),
              texts.GetValue(u"OrderNumShortCaption"_s) + u": 901"_s);
    EXPECT_EQ(printedText(u"MeProductName"_s), u"Csavar M6"_s);
    EXPECT_TRUE(printedText(u"MeInvoiceAddress"_s).startsWith(u"Kiss Anna\n"_s));
    EXPECT_TRUE(printedText(u"MeShippingData"_s).startsWith(u"Futár  /  "_s));
    EXPECT_TRUE(printedText(u"Msumorder"_s).endsWith(u" Forint"_s));
    EXPECT_EQ(printedText(u"Msumorder"_s), totalText);
    EXPECT_FALSE(printedText(u"Mfooterlabel"_s).isEmpty());
    EXPECT_EQ(db().scalar(u"SELECT ISNEW FROM ORDERS WHERE ID=901"_s).toInt(), 0);
    // Opening the details marks only the order that was opened as seen.
    EXPECT_EQ(db().scalar(u"SELECT ISNEW FROM ORDERS WHERE ID=902"_s).toInt(), 1);
    // The new-order box follows the current order and stores what the user sets.
    EXPECT_FALSE(page.ui.ChbNew->isChecked());
    orders.locate(u"ID"_s, 903);
    EXPECT_TRUE(page.ui.ChbNew->isChecked());
    // click() also emits the signal of a user's click, which setChecked would not; the box is set
    // by the program too, whenever the current order changes.
    page.ui.ChbNew->click();
    EXPECT_EQ(db().scalar(u"SELECT ISNEW FROM ORDERS WHERE ID=903"_s).toInt(), 0);
    // Storing the flag must not move the list away from the order.
    EXPECT_EQ(page.currentOrderId(), 903);
    EXPECT_FALSE(page.ui.ChbNew->isChecked());

    // Deleting asks first; only yes reaches the webshop.
    orders.locate(u"ID"_s, 902);
    m_dialogs.confirmationAnswers = {crNo};
    page.ui.BuDelete->click();
    // After a no the webshop is not even asked.
    EXPECT_EQ(m_service->count(u"DELETE_ORDER"_s), 0);
    m_dialogs.confirmationAnswers = {crYes};
    page.findChild<QAction *>(u"MiDelete"_s)->trigger(); // the Delete key's command
    ASSERT_EQ(m_service->count(u"DELETE_ORDER"_s), 1);
    EXPECT_EQ(m_service->last(u"DELETE_ORDER"_s)->params.value(u"ORDERID"_s), u"902"_s);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ORDERS WHERE ID=902"_s).toInt(), 0);
    // Only 902 is gone; 901 and 903 remain.
    EXPECT_EQ(page.listedOrders(), 2);
}

TEST_F(OrdersPageTest, TheCustomerWindowHoldsBackANewCustomerOnlyBesideANamesake)
{
    LedgoraApplication &app = startedAsAdministrator();
    TOrderFrame &page = openOrdersPage(app);
    page.ui.BuRefresh->click();
    ASSERT_EQ(page.listedOrders(), 1);
    OrderCustomer buyer(db(), 901);

    // Nobody of the buyer's name: the placeholder row is current, adding is open at once.
    {
        // The form is built without being run as a modal window, so the checks work on it
        // directly.
        TCustomerAssingForm form(db(), buyer);
        EXPECT_FALSE(form.LocatedUser());
        EXPECT_TRUE(form.BuAddNew->isEnabled());
        // The placeholder row has the ID -1, so there is nobody to assign or to update.
        EXPECT_EQ(form.currentCustomerId(), -1);
        EXPECT_FALSE(form.BuAssign->isEnabled());
        EXPECT_FALSE(form.ChbUpdate->isEnabled());
        form.BuAddNew->click();
        ASSERT_TRUE(form.choice().has_value());
        // A choice with the customer ID 0 asks for a new customer.
        EXPECT_EQ(form.choice()->customerId, 0);
    }

    const int first = app.DataForm()->GetNewID();
    const int second = app.DataForm()->GetNewID();
    // The two names differ only in case, and both must count as the buyer's namesakes.
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM) VALUES (?, 'KISS ANNA', 1)"_s,
                 {first});
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM) VALUES (?, 'Kiss Anna', 1)"_s,
                 {second});
    TCustomerAssingForm form(db(), buyer);
    EXPECT_TRUE(form.LocatedUser());
    EXPECT_TRUE(form.LaSeveral->isVisibleTo(&form)); // two namesakes: the user must pick one
    EXPECT_EQ(form.currentCustomerId(), first);
    // Nine ticks take the text from (10) to (1), and the tenth, after the loop, opens the button.
    // The ticks are called by hand, and no event loop runs in between, so a timer cannot add one
    // of its own.
    for (int left = 10; left > 1; --left) {
        EXPECT_FALSE(form.BuAddNew->isEnabled());
        EXPECT_TRUE(form.BuAddNew->text().endsWith(u"(%1)"_s.arg(left)));
        form.countdownTick();
    }
    EXPECT_TRUE(form.BuAddNew->text().endsWith(u"(1)"_s));
    form.countdownTick();
    EXPECT_TRUE(form.BuAddNew->isEnabled());
    EXPECT_FALSE(form.BuAddNew->text().contains(u'('));

    form.search(u"nagy"_s); // nothing: the box shows it, the row stays
    EXPECT_TRUE(form.EdSearch->styleSheet().contains(u"background-color"_s));
    EXPECT_EQ(form.currentCustomerId(), first);
    form.DbgCustomers->setCurrentCell(0, 0);
    // The spaces around the word are ignored, and a search that finds something takes the warning
    // colour off the box again.
    form.search(u" kiss "_s);
    EXPECT_EQ(form.currentCustomerId(), first);
    EXPECT_FALSE(form.EdSearch->styleSheet().contains(u"background-color"_s));
    form.ChbUpdate->setChecked(true);
    form.BuAssign->click();
    ASSERT_TRUE(form.choice().has_value());
    EXPECT_EQ(form.choice()->customerId, first);
    // The tick box travels with the choice, so the caller learns both who was chosen and whether
    // to overwrite that customer's data.
    EXPECT_TRUE(form.choice()->updateFromOrder);
}

} // namespace

namespace {

// The dark pixels of a grid cell as drawn: bold text leaves more of them.
int ordersPageInkOf(const QImage &grid, const QRect &cell)
{
    int ink = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (qGray(grid.pixel(x, y)) < 100)
                ++ink;
    return ink;
}

} // namespace

TEST_F(OrdersPageTest, NewOrdersAreDrawnInBold)
{
    LedgoraApplication &app = startedAsAdministrator();
    TOrderFrame &page = openOrdersPage(app);
    // 902 and 903 have the same name and differ in ISNEW, so a difference in ink between them can
    // come only from the weight of the font.
    db().execute(u"INSERT INTO ORDERS (ID, INVOICENAME, ORDERDATE, STATUS, CURRENCYID, ISNEW, "
                 "STOCKHANDLED) VALUES (902, 'Bárány Béla', '2026-11-02', 2, 21, 1, 0)"_s);
    db().execute(u"INSERT INTO ORDERS (ID, INVOICENAME, ORDERDATE, STATUS, CURRENCYID, ISNEW, "
                 "STOCKHANDLED) VALUES (903, 'Bárány Béla', '2026-11-01', 2, 21, 0, 0)"_s);
    db().execute(u"INSERT INTO ORDERS (ID, INVOICENAME, ORDERDATE, STATUS, CURRENCYID, ISNEW, "
                 "STOCKHANDLED) VALUES (904, 'Cirmos Cili', '2026-10-01', 2, 21, 0, 0)"_s);
    DataSet &orders = app.WSDataForm()->OrderT;
    orders.refresh();
    ASSERT_EQ(page.listedOrders(), 3);
    page.ui.CbSort->setCurrentIndex(1); // newest first: 902, 903, 904
    ASSERT_TRUE(orders.locate(u"ID"_s, 904)); // the two compared rows are not the current one
    TKvDBGridXE *grid = page.ui.DbgOrders;
    // Large enough for the compared rows and the name column to be drawn in full.
    grid->resize(900, 300);
    page.show();
    // The grid must be laid out and painted before its cells are measured.
    QApplication::processEvents();
    // visualRect gives positions within the viewport, so the viewport is captured and not the
    // whole grid with its header.
    const QImage drawn = grid->viewport()->grab().toImage();
    constexpr int NameColumn = 2;
    const QRect fresh = grid->visualRect(grid->model()->index(0, NameColumn));
    const QRect seen = grid->visualRect(grid->model()->index(1, NameColumn));
    // Confirms that the column and the two rows are the intended ones before their pixels are
    // compared.
    ASSERT_EQ(grid->model()->index(0, NameColumn).data().toString(), u"Bárány Béla"_s);
    ASSERT_EQ(grid->model()->index(1, NameColumn).data().toString(), u"Bárány Béla"_s);
    const int bold = ordersPageInkOf(drawn, fresh);
    const int regular = ordersPageInkOf(drawn, seen);
    // Without ink in the ordinary row, the comparison below would prove nothing about the weight.
    EXPECT_GT(regular, 0);
    // Asks for over a tenth more, so a stray pixel cannot decide it: with 200 dark pixels in the
    // ordinary row, the bold one needs at least 221.
    EXPECT_GT(bold, regular + regular / 10) << bold << " / " << regular;
}
