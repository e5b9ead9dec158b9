// The invoice import in the real main window (offscreen): the invoice page's import button opens
// the import window under the import lock, a handed-over file is read, what is missing is paired,
// the ready invoice becomes the page's draft, and its close marks the staged invoice done.

#include "tests/shell/shelltesting.h"

#include "exchange/import/importdata.h"
#include "exchange/import/ui/tinvoiceimportform.h"
#include "exchange/import/ui/twsassignform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "invoice/editor/invoiceclose.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/invoicedeposit.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "shell/tmainform.h"
#include "tests/invoice/editor/passingreportinggate.h"
#include "webshop/wsdataform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Drives the real main window, with database checks before and after. A test usually puts a
// fixture file into the import folder, creates local records with their pairings, and then clicks
// the page's import button. That click returns only when the modal import window closes, so the
// work on the window is queued beforehand with whenShown and runs inside the window's own event
// loop; the nested pairing window is handled the same way. Once the click has returned, the draft
// tables, the staged rows in SZLAIMPORT and the main form's import ids show the result. A watchdog
// timer closes windows that no queued work has dealt with.
class InvoiceImportPageTest : public ShellTest
{
protected:
    // Looks the page up by its object name and installs the fixture's reporting gate on the close
    // of its editor, so it has to run before a test closes an invoice.
    TInvoiceFrame &invoicePage(LedgoraApplication &app)
    {
        auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
        EXPECT_NE(page, nullptr);
        // The gate is passed by address. It is a fixture member, so it still exists while
        // ShellTest::TearDown runs.
        page->Editor().close().setReportingGate(&m_gate);
        return *page;
    }
    // The fixture handed over in the program folder's import folder, as another program does.
    QString handOver(LedgoraApplication &app, const QString &name)
    {
        const QString folder = QDir(app.MainForm()->fAppDir).filePath(u"Import"_s);
        // mkpath also succeeds when the folder is already there, so handing over a second file
        // needs no check.
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        // QFile::copy does not overwrite: a file of the same name already in the folder makes it
        // return false, which is reported here. The macro is a string literal, joined with the
        // slash at compile time.
        EXPECT_TRUE(QFile::copy(QStringLiteral(IMPORT_TEST_DATA "/") + name, path));
        return path;
    }
    // Makes a product from two rows that share one id: the price in PRODUCT and the Hungarian name
    // in PRODUCTDESCRIPTION. The returned id is what the pairings and the draft lines refer to.
    int addProduct(LedgoraApplication &app, const QString &name, double price)
    {
        TDataForm &data = *app.DataForm();
        // The id is taken before the inserts because both rows need it.
        const int id = data.GetNewID();
        data.DataBase.execute(
            u"INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, ACTIVEITEM, "
            "QUANTITY, TAX, TAXID, QU) VALUES (?, ?, 0, 0, 0, 1, 0, 27, 0, 'db')"_s,
            {id, price});
        data.DataBase.execute(
            u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s,
            {id, name});
        // An open list holds the rows it read earlier, so it is read again to include the new
        // product; a closed one reads the table when it is opened.
        if (app.WSDataForm()->ProductT().isActive())
            app.WSDataForm()->ProductT().refresh();
        return id;
    }
    // Makes an active customer with a fixed address, so that only the id and the name differ
    // between calls, and returns the id.
    int addCustomer(LedgoraApplication &app, const QString &name)
    {
        TDataForm &data = *app.DataForm();
        const int id = data.GetNewID();
        data.DataBase.execute(u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, ADDRESSTYPE, "
                              "HOUSENR, ACTIVEITEM, SEPADDR) VALUES (?, ?, '6720', 'Szeged', "
                              "'Kárász', 'utca', '3', 1, 1)"_s,
                              {id, name});
        // As with the products, only a list that is already open has to be read again.
        if (app.WSDataForm()->CustomerT().isActive())
            app.WSDataForm()->CustomerT().refresh();
        return id;
    }
    // Runs work on the modal window of type T once it is shown.
    template <typename T>
    void whenShown(std::function<void(T &)> work)
    {
        // The zero timer fires on the next pass of an event loop, which is the one the modal
        // window runs. Call this directly before the click that opens the window: after the click
        // it would be too late, as the click blocks until the window is closed. The work is moved
        // into the timer's closure and so outlives this call, while the locals it captures by
        // reference stay alive because the test is still waiting in the click.
        QTimer::singleShot(0, qApp, [work = std::move(work)] {
            auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
            // The cast gives null both when no modal window is open and when one of another class
            // is; the second lookup tells the two apart in the failure message.
            if (!window) {
                QWidget *shown = QApplication::activeModalWidget();
                ADD_FAILURE() << "the expected window is not shown; shown: "
                              << (shown ? shown->metaObject()->className() : "none");
                return;
            }
            work(*window);
        });
    }
    // Reads any single integer, not only counts: the tests fetch ids with it too. A missing or
    // non-numeric value becomes 0, which is why an id read this way is compared with 0 before it
    // is relied on.
    int count(const QString &sql) { return db().scalar(sql).toInt(); }
    // The handed-over file with a value the sender wrote otherwise.
    static void replaceInFile(const QString &path, const QByteArray &from, const QByteArray &to)
    {
        // Replaces every occurrence in the file, byte for byte, so the text given must have the
        // same encoding as the file. It must run before the import reads the file. A failed ASSERT
        // leaves only this helper, not the calling test.
        QFile text(path);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        const QByteArray content = text.readAll().replace(from, to);
        // Closed first because the same QFile object is opened again for writing; Truncate drops
        // the old content, so a shorter replacement leaves no tail behind.
        text.close();
        ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
        text.write(content);
    }
    // The local customer and products of 501, paired (as an earlier import left them) with the
    // currency and, unless left for the test, the pay mode.
    struct Local
    {
        // The order of the fields matters: the tests unpack the struct by position as customer,
        // screw and nut, and pairInvoice501 fills it in that order.
        int customer = 0, screw = 0, nut = 0;
    };
    // Creates the local side of invoice 501 and ties it to the sender's keys: customer 71,
    // products 1001 and 1002, currency 9 and pay mode 3. These numbers must agree with
    // two-invoices.xml. With payMode false the invoice stays one pairing short, so it cannot be
    // converted until the test supplies it.
    Local pairInvoice501(LedgoraApplication &app, bool payMode)
    {
        Local local{addCustomer(app, u"Kovács és Társa Kft."_s),
                    addProduct(app, u"Csavar M6"_s, 111), addProduct(app, u"Anya M6"_s, 222)};
        ImportData pairings(db());
        pairings.createPairing(PairingKind::Customer, 71, u"Kovács és Társa Kft."_s,
                               local.customer);
        pairings.createPairing(PairingKind::Product, 1001, u"Csavar M6"_s, local.screw);
        pairings.createPairing(PairingKind::Product, 1002, u"Anya M6"_s, local.nut);
        // The sender's currency is tied to whichever currency the database marks as default, so no
        // local id is fixed here.
        pairings.createPairing(PairingKind::Currency, 9, u"Forint"_s,
                               count(u"SELECT FIRST 1 ID FROM CURRENCY WHERE ISDEFAULT=1"_s));
        if (payMode)
            pairings.createPairing(PairingKind::PayMode, 3, u"Átutalás"_s,
                                   count(u"SELECT ID FROM FIZMOD WHERE FIZMOD='Átutalás'"_s));
        return local;
    }
    // A window nobody expected would wait for ever: it is named as a failure and closed.
    void SetUp() override
    {
        ShellTest::SetUp();
        // A window is closed on the second tick that finds it, so it stays open for 20 to 40
        // seconds. One opened at second 5 is noted at 20 and closed at 40. The timer also fires
        // while a test is blocked in a click, because the modal window's loop delivers it.
        m_watchdog.setInterval(20000);
        QObject::connect(&m_watchdog, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            // The same window twice in a row: nobody is working with it.
            const bool stuck = modal && modal == m_lastModal;
            // Remembered on every tick, also as null, so that a window seen earlier counts again
            // only if it is found on two ticks in a row.
            m_lastModal = modal;
            if (stuck) {
                ADD_FAILURE() << "an unexpected window stayed open: "
                              << modal->metaObject()->className() << " "
                              << modal->objectName().toStdString();
                // Rejecting a dialog ends its exec with a rejected result, which lets the blocked
                // click return; a modal widget that is no dialog can only be closed.
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        m_watchdog.start();
    }
    void TearDown() override
    {
        // Stopped first, so that no tick looks at windows while the shell is being taken down.
        m_watchdog.stop();
        ShellTest::TearDown();
    }
    QTimer m_watchdog;
    // A QPointer turns null when its window is destroyed, so a later window that happens to get
    // the same address is not taken for the old one.
    QPointer<QWidget> m_lastModal;

    PassingReportingGate m_gate;
};

// Follows invoice 501 from the file to the closed invoice. The second invoice of the file, 502, is
// there to show that closing one leaves the other alone.
TEST_F(InvoiceImportPageTest, AnImportedInvoiceIsPairedConvertedAndClosedFromTheInvoicePage)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    TInvoiceFrame &page = invoicePage(app);
    TConfig &config = *main.config();
    config.SetChangeCalculatorEnabled(false);
    // The issuer, as the firm keeps it in its settings.
    setSplitIssuer(config, u"12345676241"_s, u"2"_s);
    const QString file = handOver(app, u"two-invoices.xml"_s);
    // The customer, the products and the currency are paired already (an earlier import).
    const auto [customer, screw, nut] = pairInvoice501(app, false);

    auto *importButton = page.findChild<QPushButton *>(u"BuInvoiceImport"_s);
    ASSERT_NE(importButton, nullptr);
    EXPECT_TRUE(importButton->isEnabled());
    // An ASSERT that fails inside the queued work leaves only that lambda, and the test goes on
    // after the click. The flag stays false in that case, and the check after the click stops the
    // test.
    bool converted = false;
    whenShown<TInvoiceImportForm>([&](TInvoiceImportForm &window) {
        // The workstation holds the import lock while the window is open.
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM LOCKTABLE WHERE TABLENAME='SZLAIMPORT'"_s), 1);
        ASSERT_TRUE(window.InvoiceImport(file));
        ASSERT_EQ(window.DbgInvoice->rowCount(), 2);
        // The pairing and conversion buttons are checked for the selected invoice, so the
        // selection comes first.
        window.selectInvoice(501);
        // Only the pay mode is missing: only its pairing button and no conversion.
        EXPECT_TRUE(window.BuAssignFizmod->isEnabled());
        EXPECT_FALSE(window.BuAssignVevo->isEnabled());
        EXPECT_FALSE(window.BuSzamla->isEnabled());
        // Queued before the pay mode button is clicked, since that click in turn blocks until the
        // pairing window closes.
        whenShown<TWsAssignForm>([](TWsAssignForm &assign) {
            // The local pay mode of the same name is proposed.
            const int row = assign.DbgLocal->currentRow();
            ASSERT_GE(row, 0);
            // Column 1 of the local list holds the name. The proposed row is already current, so
            // the connect button can be clicked without choosing one.
            EXPECT_EQ(assign.DbgLocal->item(row, 1)->text(), u"Átutalás"_s);
            assign.BuConnect->click();
        });
        window.BuAssignFizmod->click();
        // Pairing must not lose the selection: the conversion that follows works on the invoice
        // still selected.
        EXPECT_EQ(window.currentInvoiceId(), 501);
        ASSERT_TRUE(window.BuSzamla->isEnabled());
        window.BuSzamla->click();
        // Read after the conversion click: an accepted result shows that the window closed itself
        // because of the conversion and was not dismissed.
        converted = window.result() == QDialog::Accepted;
    });
    importButton->click();
    ASSERT_TRUE(converted);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM LOCKTABLE WHERE TABLENAME='SZLAIMPORT'"_s), 0);
    // The import removes the handed-over file from the folder once it has been read.
    EXPECT_FALSE(QFileInfo::exists(file));

    // The page holds the new draft with the products, quantities and prices of the file.
    EXPECT_EQ(main.ActImportSzamlaID, 501);
    Connection &data = app.DataForm()->DataBase;
    const int draftId = data.scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP"_s).toInt();
    ASSERT_GT(draftId, 0);
    // No condition is needed, as the draft just made is the only row in the table.
    EXPECT_EQ(data.scalar(u"SELECT VEVOAZO FROM SZLAKIF_TMP"_s).toInt(), customer);
    EXPECT_EQ(data.scalar(u"SELECT FIZMOD FROM SZLAKIF_TMP"_s).toString(), u"Átutalás"_s);
    EXPECT_EQ(data.scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(), 2);
    // P 1000 with its discount already in the price (the default); P 0: the product's own.
    EXPECT_DOUBLE_EQ(
        data.scalar(u"SELECT EGYSEGAR FROM SZLAKIT_TMP WHERE CIKKAZO=?"_s, {screw}).toDouble(),
        1000);
    EXPECT_DOUBLE_EQ(
        data.scalar(u"SELECT MENNYISEG FROM SZLAKIT_TMP WHERE CIKKAZO=?"_s, {screw}).toDouble(),
        1.5);
    EXPECT_DOUBLE_EQ(
        data.scalar(u"SELECT EGYSEGAR FROM SZLAKIT_TMP WHERE CIKKAZO=?"_s, {nut}).toDouble(), 222);

    // The user closes it: the invoice exists and the staged invoice is done.
    m_dialogs.confirmationAnswers = {crYes, crNo, crNo}; // close; no stock; no print
    page.findChild<QPushButton *>(u"BuCloseszamla"_s)->click();
    // Closing moves the invoice out of the draft table; the next check finds it among the closed
    // invoices by its customer.
    EXPECT_EQ(data.scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);
    EXPECT_EQ(
        data.scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE LEZARVA=1 AND VEVOAZO=?"_s, {customer})
            .toInt(),
        1);
    // SZLAIMPORT holds a row for each invoice line, so the two lines of 501 give two marked rows.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE INVOICEID=501 AND IMPORTED=1"_s), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE INVOICEID=502 AND IMPORTED=1"_s), 0);
    EXPECT_EQ(main.ActImportSzamlaID, 0);
}

// Everything is paired beforehand, so the quotation button is enabled as soon as the invoice is
// selected. The result must land in the quotation's draft tables and not in the invoice's.
TEST_F(InvoiceImportPageTest, AReadyInvoiceBecomesAQuotationDraftWithItsProducts)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    TInvoiceFrame &page = invoicePage(app);
    const QString file = handOver(app, u"two-invoices.xml"_s);
    const auto [customer, screw, nut] = pairInvoice501(app, true);
    whenShown<TInvoiceImportForm>([&](TInvoiceImportForm &window) {
        ASSERT_TRUE(window.InvoiceImport(file));
        window.selectInvoice(501);
        ASSERT_TRUE(window.BuAjanlat->isEnabled());
        window.BuAjanlat->click();
    });
    page.findChild<QPushButton *>(u"BuInvoiceImport"_s)->click();
    // The quotation has an id of its own on the main form, separate from the one used when the
    // import becomes an invoice.
    EXPECT_EQ(main.ActImportQuotationID, 501);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 0);
    EXPECT_EQ(count(u"SELECT VEVOAZO FROM AJANLF_TMP"_s), customer);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM AJANLT_TMP"_s), 2);
    // The quantity 1.5 belongs to the screw's line alone, so it picks out that line and shows that
    // product and quantity stayed together.
    EXPECT_EQ(db().scalar(u"SELECT CIKKAZO FROM AJANLT_TMP WHERE MENNYISEG=1.5"_s).toInt(), screw);
    // The staged invoice waits for the quotation's close to be marked.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE TOQUOTATION=1"_s), 0);
}

// The conversion sets the import id on the main form; discarding the draft has to clear that id
// without marking the staged rows.
TEST_F(InvoiceImportPageTest, DiscardingTheDraftLeavesTheStagedInvoiceWaiting)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    TInvoiceFrame &page = invoicePage(app);
    const QString file = handOver(app, u"two-invoices.xml"_s);
    pairInvoice501(app, true);
    whenShown<TInvoiceImportForm>([&](TInvoiceImportForm &window) {
        ASSERT_TRUE(window.InvoiceImport(file));
        window.selectInvoice(501);
        window.BuSzamla->click();
    });
    page.findChild<QPushButton *>(u"BuInvoiceImport"_s)->click();
    ASSERT_EQ(main.ActImportSzamlaID, 501);
    // The answer is put in place before the click, because the cancel button asks for confirmation
    // while the click is still running.
    m_dialogs.confirmationAnswers = {crYes};
    page.findChild<QPushButton *>(u"BuCancelszamla"_s)->click();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 0);
    // Nothing holds the program open any more, and the invoice can be converted again.
    EXPECT_EQ(main.ActImportSzamlaID, 0);
    // No invoice number is given, so this covers the rows of both invoices in the file.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE IMPORTED=1"_s), 0);
}

// Converts the same invoice to a deposit invoice twice: the first draft is discarded, the second
// is closed, and only the close may mark the staged rows.
TEST_F(InvoiceImportPageTest, ADepositInvoiceMadeFromAnImportMarksItWhenClosed)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    app.MainForm()->config()->SetChangeCalculatorEnabled(false);
    const QString file = handOver(app, u"two-invoices.xml"_s);
    pairInvoice501(app, true);
    whenShown<TInvoiceImportForm>([&](TInvoiceImportForm &window) {
        ASSERT_TRUE(window.InvoiceImport(file));
        window.selectInvoice(501);
        ASSERT_TRUE(window.BuEloSzla->isEnabled());
        window.BuEloSzla->click();
    });
    page.findChild<QPushButton *>(u"BuInvoiceImport"_s)->click();
    // One line at the sum of the priced lines: 1.5 x 1000 (the second line has no price).
    Connection &data = app.DataForm()->DataBase;
    // INVOICECAST=2 tells the deposit draft from an ordinary one in the shared draft table.
    EXPECT_EQ(data.scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s).toInt(), 1);
    EXPECT_DOUBLE_EQ(data.scalar(u"SELECT EGYSEGAR FROM SZLAKIT_TMP"_s).toDouble(), 1500);
    // The single deposit line carries the texts of both imported lines, joined with a space.
    EXPECT_EQ(data.scalar(u"SELECT MEGJEGYZES FROM SZLAKIT_TMP"_s).toString(),
              u"első sor második sor"_s);
    // Nothing marks a quotation: the deposit keeps its own staged id.
    EXPECT_LE(app.MainForm()->ActImportQuotationID, 0);
    EXPECT_LE(app.MainForm()->ActImportSzamlaID, 0);

    // Discarding it leaves the staged invoice waiting; a new conversion and its close mark it.
    m_dialogs.confirmationAnswers = {crYes};
    page.DepositSheet()->BuCancelDepositInvoiceClick();
    whenShown<TInvoiceImportForm>([&](TInvoiceImportForm &window) {
        // The file is not read a second time: the staged rows of the first reading are still in
        // the database, and the window lists the invoice from them.
        window.selectInvoice(501);
        window.BuEloSzla->click();
    });
    page.findChild<QPushButton *>(u"BuInvoiceImport"_s)->click();
    ASSERT_EQ(data.scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s).toInt(), 1);
    // The close is called directly on the deposit object with the draft's id, without going
    // through a button.
    page.DepositSheet()->Deposit().CloseDepositInvoice(
        data.scalar(u"SELECT ID FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s).toInt(), false);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE INVOICEID=501 AND IMPORTED=1"_s), 2);
}

// The window is opened from the main form with a path and not from the page's button, so the file
// is read without the test calling InvoiceImport on the window.
TEST_F(InvoiceImportPageTest, AnOutsideRequestReadsItsFileUnderTheImportLock)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    // Called only to install the reporting gate; the page itself is not used here.
    invoicePage(app);
    const QString file = handOver(app, u"invoices.csv"_s);
    // Both start at -1, a value no count can have, so the checks below fail if the queued work
    // never runs.
    int listed = -1;
    int locks = -1;
    whenShown<TInvoiceImportForm>([&](TInvoiceImportForm &window) {
        listed = window.DbgInvoice->rowCount();
        locks = count(u"SELECT COUNT(*) FROM LOCKTABLE WHERE TABLENAME='SZLAIMPORT'"_s);
        EXPECT_TRUE(main.InvoiceImport.windowOpen());
        window.BuCloseForm->click();
    });
    // Returns only after the window is closed, so the lock and windowOpen can be checked for their
    // released state right afterwards.
    main.StartInvoiceImport(file, false);
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(locks, 1);
    // The one listed invoice has two lines, hence two staged rows.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE INVOICEID=701"_s), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM LOCKTABLE WHERE TABLENAME='SZLAIMPORT'"_s), 0);
    EXPECT_FALSE(main.InvoiceImport.windowOpen());
    // The CSV's warning was shown.
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
}

} // namespace

// Uses invoice 502, whose customer 72 has no pairing: pairInvoice501 only ties customer 71. The
// test stands after the unnamed namespace, but the fixture class is still visible within the same
// source file.
TEST_F(InvoiceImportPageTest, AnUnknownCustomerIsAddedFromTheImportAndPairedInThePairingWindow)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    const QString file = handOver(app, u"two-invoices.xml"_s);
    pairInvoice501(app, false);
    const int before = count(u"SELECT COUNT(*) FROM CUSTOMER"_s);
    whenShown<TInvoiceImportForm>([&](TInvoiceImportForm &window) {
        ASSERT_TRUE(window.InvoiceImport(file));
        window.selectInvoice(502);
        // The pay mode has a local one of its name: only pairing is offered for it.
        whenShown<TWsAssignForm>([](TWsAssignForm &assign) {
            EXPECT_TRUE(assign.BuNewItem->isHidden());
            // Cancelling leaves the pay mode unpaired, so the invoice is still not ready when the
            // customer is added next.
            assign.BuCancel->click();
        });
        ASSERT_TRUE(window.BuAssignFizmod->isEnabled());
        window.BuAssignFizmod->click();
        ASSERT_TRUE(window.BuAssignVevo->isEnabled());
        // One queued piece of work serves one window, so the second pairing window needs its own,
        // queued after the first has closed.
        whenShown<TWsAssignForm>([](TWsAssignForm &assign) {
            ASSERT_FALSE(assign.BuNewItem->isHidden());
            assign.BuNewItem->click();
        });
        window.BuAssignVevo->click();
        EXPECT_EQ(window.currentInvoiceId(), 502);
        EXPECT_FALSE(window.BuAssignVevo->isEnabled());
        // Closes the window without converting; the new customer and its pairing must remain all
        // the same.
        window.reject();
    });
    page.findChild<QPushButton *>(u"BuInvoiceImport"_s)->click();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER"_s), before + 1);
    const int made = count(u"SELECT ID FROM CUSTOMER WHERE NAME='Nagy Bt.'"_s);
    ASSERT_GT(made, 0);
    // The pairing is stored under the sender's key 72 and points to the customer just made.
    EXPECT_EQ(count(u"SELECT VEVOID FROM VEVOSYNC WHERE FOREIGNKEY=72"_s), made);
    // The mask looks at the lowest bit of CHECKOK alone, so whatever is still missing elsewhere
    // does not count: a value of 4 gives 0 and matches, a value of 5 gives 1 and does not.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE CUSTOMERID=72 AND "
                    "BIN_AND(CHECKOK, 1)=0"_s),
              1);
}

TEST_F(InvoiceImportPageTest, TheUpdateBoxBringsThePairedCustomerUpToDateBeforeTheConversion)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    const QString file = handOver(app, u"two-invoices.xml"_s);
    const auto [customer, screw, nut] = pairInvoice501(app, true);
    // The pairing goes by id and survives the renaming, so the local name now differs from the one
    // in the file and the update has something to change.
    db().execute(u"UPDATE CUSTOMER SET NAME='Régi Kft.' WHERE ID=?"_s, {customer});
    whenShown<TInvoiceImportForm>([&](TInvoiceImportForm &window) {
        ASSERT_TRUE(window.InvoiceImport(file));
        EXPECT_FALSE(window.ChbUpdateCustomer->isHidden());
        EXPECT_FALSE(window.ChbUpdateProduct->isHidden());
        // Ticked before the conversion, since that is when the customer's data are brought up to
        // date. The choice is also kept in the settings, which is checked after the window has
        // closed.
        window.ChbUpdateCustomer->click();
        window.selectInvoice(501);
        ASSERT_TRUE(window.BuSzamla->isEnabled());
        window.BuSzamla->click();
    });
    page.findChild<QPushButton *>(u"BuInvoiceImport"_s)->click();
    EXPECT_TRUE(app.MainForm()->config()->GetUpdateCustomerDataFromImport());
    EXPECT_EQ(db().scalar(u"SELECT NAME FROM CUSTOMER WHERE ID=?"_s, {customer}).toString(),
              u"Kovács és Társa Kft."_s);
    // The draft is made with the new name; the products were left alone.
    EXPECT_EQ(db().scalar(u"SELECT VEVONEV FROM SZLAKIF_TMP"_s).toString(),
              u"Kovács és Társa Kft."_s);
    // The product box was not ticked, so the screw keeps its single description under its old
    // name.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION WHERE NAME='Csavar M6'"_s), 1);
}

// Guards against a customer list that was read too early: the draft must take the customer made
// while the window was open, although that list was already loaded.
TEST_F(InvoiceImportPageTest, ACustomerAddedInThePairingWindowGoesIntoTheConvertedDraft)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    const QString file = handOver(app, u"two-invoices.xml"_s);
    pairInvoice501(app, true);
    ImportData pairings(db());
    // pairInvoice501 creates just one customer pairing, so the first entry is the one to remove.
    // The local customer itself stays.
    pairings.removePairing(PairingKind::Customer,
                           pairings.pairings(PairingKind::Customer).at(0).id);
    // The customer list was read before the customer is made.
    if (!app.WSDataForm()->CustomerT().isActive())
        app.WSDataForm()->CustomerT().open();
    whenShown<TInvoiceImportForm>([&](TInvoiceImportForm &window) {
        ASSERT_TRUE(window.InvoiceImport(file));
        window.selectInvoice(501);
        whenShown<TWsAssignForm>([](TWsAssignForm &assign) { assign.BuNewItem->click(); });
        window.BuAssignVevo->click();
        ASSERT_TRUE(window.BuSzamla->isEnabled());
        window.BuSzamla->click();
    });
    page.findChild<QPushButton *>(u"BuInvoiceImport"_s)->click();
    // The highest id is taken as the customer just made. The name would not single it out, because
    // the customer from pairInvoice501 bears the same one.
    const int made = count(u"SELECT MAX(ID) FROM CUSTOMER"_s);
    EXPECT_EQ(count(u"SELECT VEVOID FROM VEVOSYNC WHERE FOREIGNKEY=71"_s), made);
    EXPECT_EQ(count(u"SELECT VEVOAZO FROM SZLAKIF_TMP"_s), made);
}

// The new pay mode is created from the file's name, paired, and then written into the draft in the
// same opening of the import window.
TEST_F(InvoiceImportPageTest, APayModeAddedInThePairingWindowIsTheConvertedDraftsPayMode)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    const QString file = handOver(app, u"two-invoices.xml"_s);
    // The sender's pay mode is one the firm does not have yet.
    replaceInFile(file, "Átutalás", "Csekk");
    pairInvoice501(app, false);
    whenShown<TInvoiceImportForm>([&](TInvoiceImportForm &window) {
        ASSERT_TRUE(window.InvoiceImport(file));
        window.selectInvoice(501);
        whenShown<TWsAssignForm>([](TWsAssignForm &assign) {
            ASSERT_FALSE(assign.BuNewItem->isHidden());
            assign.BuNewItem->click();
        });
        // Once this click returns, the new pay mode is both created and paired, which is why the
        // conversion is enabled without a further step.
        window.BuAssignFizmod->click();
        ASSERT_TRUE(window.BuSzamla->isEnabled());
        window.BuSzamla->click();
    });
    page.findChild<QPushButton *>(u"BuInvoiceImport"_s)->click();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM FIZMOD WHERE FIZMOD='Csekk'"_s), 1);
    // The draft stores the pay mode by its name, not by an id.
    EXPECT_EQ(db().scalar(u"SELECT FIZMOD FROM SZLAKIF_TMP"_s).toString(), u"Csekk"_s);
}

TEST_F(InvoiceImportPageTest, APayModeAddedInThePairingWindowIsTheDepositDraftsPayMode)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    app.MainForm()->config()->SetChangeCalculatorEnabled(false);
    const QString file = handOver(app, u"two-invoices.xml"_s);
    replaceInFile(file, "Átutalás", "Csekk");
    // Pay mode 3 stays unpaired, so the pairing window has to supply it before the deposit button
    // is enabled.
    pairInvoice501(app, false);
    // The deposit tab's list was filled before the pay mode is made.
    page.DepositSheet()->BuNewDepositinvoiceClick();
    // Set after the deposit draft is opened and before it is cancelled, as the cancel asks for
    // confirmation.
    m_dialogs.confirmationAnswers = {crYes};
    page.DepositSheet()->BuCancelDepositInvoiceClick();
    whenShown<TInvoiceImportForm>([&](TInvoiceImportForm &window) {
        ASSERT_TRUE(window.InvoiceImport(file));
        window.selectInvoice(501);
        whenShown<TWsAssignForm>([](TWsAssignForm &assign) { assign.BuNewItem->click(); });
        window.BuAssignFizmod->click();
        ASSERT_TRUE(window.BuEloSzla->isEnabled());
        window.BuEloSzla->click();
    });
    page.findChild<QPushButton *>(u"BuInvoiceImport"_s)->click();
    EXPECT_EQ(db().scalar(u"SELECT FIZMOD FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s).toString(),
              u"Csekk"_s);
    auto *modes = page.findChild<QComboBox *>(u"DbcPaymode_DepInv"_s);
    ASSERT_NE(modes, nullptr);
    // The database check alone would not show a stale list: the box, filled before the pay mode
    // existed, must offer and select it now.
    EXPECT_EQ(modes->currentText(), u"Csekk"_s);
}

// Replaces only the screw. The nut keeps its pairing, so a single missing product stands between
// the invoice and its conversion.
TEST_F(InvoiceImportPageTest, AProductAddedInThePairingWindowIsTheConvertedDraftsLine)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    const QString file = handOver(app, u"two-invoices.xml"_s);
    // The sender's screw is one the firm does not have yet.
    replaceInFile(file, "Csavar M6", "Csavar M8");
    pairInvoice501(app, true);
    ImportData pairings(db());
    // The pairing is found by the sender's key 1001 but removed by its own id, which is a
    // different number.
    for (const ImportData::Pairing &pairing : pairings.pairings(PairingKind::Product))
        if (pairing.foreignKey == 1001)
            pairings.removePairing(PairingKind::Product, pairing.id);
    // The product list was read before the product is made.
    if (!app.WSDataForm()->ProductT().isActive())
        app.WSDataForm()->ProductT().open();
    const int before = count(u"SELECT COUNT(*) FROM PRODUCT"_s);
    whenShown<TInvoiceImportForm>([&](TInvoiceImportForm &window) {
        ASSERT_TRUE(window.InvoiceImport(file));
        window.selectInvoice(501);
        EXPECT_FALSE(window.BuSzamla->isEnabled());
        int row = -1;
        // Every cell is searched for the name, so the test does not depend on which column shows
        // it. Cells without an item return null and are skipped; a row left at -1 stops the work
        // at the check below.
        for (int r = 0; r < window.DbgInvoiceDetail->rowCount(); ++r)
            for (int c = 0; c < window.DbgInvoiceDetail->columnCount(); ++c)
                if (window.DbgInvoiceDetail->item(r, c) &&
                    window.DbgInvoiceDetail->item(r, c)->text() == u"Csavar M8"_s)
                    row = r;
        ASSERT_GE(row, 0);
        // Products are paired line by line, so the line concerned has to be the current one before
        // the button is used.
        window.DbgInvoiceDetail->setCurrentCell(row, 0);
        ASSERT_TRUE(window.BuAssignTermek->isEnabled());
        whenShown<TWsAssignForm>([](TWsAssignForm &assign) {
            ASSERT_FALSE(assign.BuNewItem->isHidden());
            assign.BuNewItem->click();
        });
        window.BuAssignTermek->click();
        ASSERT_TRUE(window.BuSzamla->isEnabled());
        window.BuSzamla->click();
    });
    page.findChild<QPushButton *>(u"BuInvoiceImport"_s)->click();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT"_s), before + 1);
    const int made = count(u"SELECT PRODUCTID FROM PRODUCTDESCRIPTION WHERE NAME='Csavar M8'"_s);
    ASSERT_GT(made, 0);
    EXPECT_EQ(count(u"SELECT CIKKID FROM CIKKSYNC WHERE FOREIGNKEY=1001"_s), made);
    // The new product takes its list price from the file's line, 1000, and not the 111 of the
    // local screw, which is still in the table.
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {made}).toDouble(),
                     1000);
    // Exactly one draft line refers to the new product; the other line belongs to the nut.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE CIKKAZO="_s + QString::number(made)),
              1);
    EXPECT_EQ(db().scalar(u"SELECT CIKKNEV FROM SZLAKIT_TMP WHERE CIKKAZO=?"_s, {made}).toString(),
              u"Csavar M8"_s);
}
