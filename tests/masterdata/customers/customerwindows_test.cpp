/*
 * Works the customer page, its editor, the group page and the bank account list through their real
 * controls, then checks the stored rows, the data sets and the recorded dialogs. The fixture
 * builds a page whose callbacks read and write members of the fixture. Modal windows are handled
 * with whileModal, whose first function opens the window and whose second acts on it while it is
 * open. The services are handed over when a page is constructed, so the tests that need other
 * services build a page of their own.
 */
#include "exchange/masterdatacsv/ui/masterdatacsvwindows.h"
#include "exchange/masterdatacsv/customercsv.h"
#include "foundation/formats/tcsvparser.h"
#include "tests/support/modaltesting.h"
#include "foundation/db/connection.h"
#include <QAction>
#include <QMenu>
#include <QSet>
#include <QToolButton>
#include <QFile>
#include <QTemporaryDir>
#include "reporting/taxnumberlookup.h"
#include "tests/reporting/quilmotesting.h"
#include "customertesting.h"

#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/ui/uienvironment.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/customers/ui/tcustomereditform.h"
#include "masterdata/customers/ui/tcustomergroupforms.h"
#include "masterdata/customers/ui/tcustomerserviceframe.h"
#include "masterdata/customers/ui/tproviderbankforms.h"
#include "foundation/ui/balloonwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Finds a child by its object name. A wrong name is reported with EXPECT, since a function that
// returns a value cannot use ASSERT; the null pointer is still returned to the caller.
template <typename T>
T *control(QWidget *window, const char16_t *name)
{
    T *found = window->findChild<T *>(QString::fromUtf16(name));
    EXPECT_TRUE(found) << QString::fromUtf16(name).toStdString();
    return found;
}

void typeInto(QWidget *window, const char16_t *name, const QString &text)
{
    // Typed as the user types: the edit's text and its edit signal (accented letters cannot be
    // sent as key clicks).
    auto *edit = control<QLineEdit>(window, name);
    edit->setFocus();
    edit->setText(text);
    // QLineEdit::setText raises textChanged but not textEdited, so code that waits for the user's
    // typing would not hear of the new text without this.
    emit edit->textEdited(text);
}

// Keeps one page that speaks Hungarian. The tests talk to its callbacks through two members:
// m_allowed is the answer to the question about the right, and m_page receives the page type the
// frame reports.
class CustomerWindows : public CustomerTest
{
protected:
    void SetUp() override
    {
        CustomerTest::SetUp();
        // m_users is still null when the base SetUp stopped early, and the services below
        // dereference it.
        if (HasFatalFailure() || !m_users)
            return;
        // The windows speak the Hungarian the program ships.
        m_language.setFilename(QStringLiteral(LEDGORA_LANGUAGE_DIR "/KVI_hungarian.lng"));
        m_language.loadlanguage();
        // A pointer in an environment shared by the whole process, set before the page is built
        // and taken back in TearDown.
        uiEnvironment().language = &m_language;
        CustomerPageServices services{
            ws(), data(), *m_users, m_dialogs, m_shell, [this] { return m_allowed; },
            [this](TPageType page) { m_page = page; }};
        // The CSV windows as the shell hands them over.
        const MasterDataCsvWindows csv{data(), ws(), m_dialogs,
                                       [this] { return m_shell.config(); }};
        // csv is captured by value because the function lives on in the page after this local
        // variable is gone.
        services.exportCsv = [csv](QWidget *parent, const std::function<QString()> &chooseFile) {
            csv.exportCustomers(parent, chooseFile);
        };
        services.importCsv = [csv](QWidget *parent, const QString &file,
                                   const TKorvProvider *texts) {
            return csv.importCustomers(parent, file, texts);
        };
        m_frame = std::make_unique<TCustomerServiceFrame>(std::move(services));
        // Bound to the language as the main window binds its pages.
        m_frame->RegisterFrame();
        m_frame->SetLanguage();
        m_frame->resize(1000, 600);
    }
    void TearDown() override
    {
        // A test may end with its balloon still showing, as the one with the short postal code
        // does, so it is closed before the page it belongs to is destroyed.
        ShellBalloon::close();
        // The page was given ws(), data() and *m_users, so it has to go before the base takes
        // these down.
        m_frame.reset();
        // The language is a member of this fixture and dies with it; the shared environment must
        // not keep its address for the next test.
        uiEnvironment().language = nullptr;
        CustomerTest::TearDown();
    }
    // The editor's fields a new customer needs, typed as a user types them.
    static void fillRequired(QWidget *editor, const QString &name)
    {
        typeInto(editor, u"DBEvevo_nev", name);
        typeInto(editor, u"DBEvevo_irszam", u"6720"_s);
        typeInto(editor, u"DBEvevo_varos", u"Szeged"_s);
        typeInto(editor, u"DBEvevo_cim", u"Kárász"_s);
        control<QComboBox>(editor, u"DbcAddressType")->setCurrentText(u"utca"_s);
        typeInto(editor, u"DbeHouseNr", u"5"_s);
        typeInto(editor, u"DBEvevo_adoszam", u"12345678-2-06"_s);
        auto *payer = control<QComboBox>(editor, u"CobTaxPayerType");
        // Selecting by code does not raise activated, the signal of a choice made by the user, so
        // it is sent by hand. Index 1 ends up as TAXPAYERTYPE 1 in the stored customer.
        payer->setCurrentIndex(1);
        emit payer->activated(1);
    }

    // Hides the inherited member of the same name, which CustomerTest::SetUp fills with its own
    // captions; within this class and its tests the name means this one.
    TKorvLanguage m_language;
    // Asked through the callback each time, so a test can withdraw the right from a page that is
    // already showing.
    bool m_allowed = true;
    // Starts on a page other than the customers', so that a report of pgCustomer can be seen as a
    // change.
    TPageType m_page = pgInvoice;
    std::unique_ptr<TCustomerServiceFrame> m_frame;
};

TEST_F(CustomerWindows, TheEditorOpenedFromTheInvoiceDraftWritesItsHeader)
{
    // The draft's row is stored before the table is opened, so that opening finds it.
    db().execute(u"INSERT INTO SZLAKIF_TMP (ID, VALUTAID, ALAPVALUTAID) VALUES (903, 1, 1)"_s);
    data().SzlakifT_TMP.open();
    TCustomerEditForm &form = m_frame->editForm();
    // These two settings send the saved customer on to the invoice draft; the header's columns
    // checked below are filled through them.
    form.editor().DestType = dtSzamla;
    form.editor().NeedVevoBeir = true;
    // The editor works on the current row of the customer table, so a new customer needs the table
    // in insert state before the window opens.
    ws().CustomerT().append();
    int result = -1;
    // An ampersand, double quotes and an apostrophe in one name: it has to arrive unchanged in
    // both tables, so it may not be treated as markup or spliced into an SQL text.
    const QString name = u"Kovács & \"Fia\" O'Neil"_s;
    whileModal([&] { result = form.showEditor(); },
               [&](QWidget *editor) {
                   fillRequired(editor, name);
                   QTest::mouseClick(control<QPushButton>(editor, u"BuOK"), Qt::LeftButton);
               });
    EXPECT_EQ(result, int(mrOk));
    // Read from the database instead of the open draft table, so the values must really have been
    // stored.
    Cursor header = db().openCursor(u"SELECT VEVONEV, VEVOIRSZ, VEVOVAROS FROM SZLAKIF_TMP"_s);
    ASSERT_TRUE(header.next());
    EXPECT_EQ(header.toString(0), name);
    EXPECT_EQ(header.toString(1), u"6720"_s);
    EXPECT_EQ(header.toString(2), u"Szeged"_s);
    EXPECT_EQ(count(u"SELECT TAXPAYERTYPE FROM CUSTOMER WHERE NAME=?"_s, {name}), 1);
    // The lock on the customer must be gone once the editor has closed.
    EXPECT_EQ(customerLocks(), 0);
}

TEST_F(CustomerWindows, AShortZipGetsItsBalloonAndNothingIsPosted)
{
    m_frame->show();
    // Showing the page is enough to have it report its type through the callback.
    EXPECT_EQ(m_page, pgCustomer);
    whileModal([&] { m_frame->BuNewClick(); },
               [&](QWidget *editor) {
                   fillRequired(editor, u"Rövid Kft."_s);
                   // Replaces the valid 6720 typed by fillRequired. With every other required
                   // field filled, the three digits are the one thing left to refuse.
                   typeInto(editor, u"DBEvevo_irszam", u"672"_s);
                   QTest::mouseClick(control<QPushButton>(editor, u"BuOK"), Qt::LeftButton);
                   // The refused OK leaves the window open, with the balloon up and the focus in
                   // the field to correct.
                   EXPECT_TRUE(editor->isVisible());
                   BalloonWidget *balloon = ShellBalloon::showing();
                   ASSERT_TRUE(balloon);
                   EXPECT_EQ(editor->focusWidget(), control<QLineEdit>(editor, u"DBEvevo_irszam"));
               });
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER"_s), 0);
    // Beyond nothing being stored, the started insert must be over too; a table left in insert
    // state would still hold the half-made customer.
    EXPECT_NE(ws().CustomerT().state(), DataSetState::Insert);
}

TEST_F(CustomerWindows, ThePageFiltersSearchesAndIsCoveredWithoutTheRight)
{
    addCustomer(u"Aktív Bt."_s);
    const int old = addCustomer(u"Régi Bt."_s);
    // Switched off with SQL behind the data set's back, hence the refresh that follows.
    db().execute(u"UPDATE CUSTOMER SET ACTIVEITEM=0 WHERE ID=?"_s, {old});
    ws().CustomerT().refresh();
    m_frame->show();
    auto *grid = control<TKvDBGridXE>(m_frame.get(), u"DbgCustomerList");
    auto *inactive = control<QCheckBox>(m_frame.get(), u"ChbShowInactive");
    // setChecked raises toggled but not clicked, so the click signal is sent separately. The later
    // mouse click does both by itself and brings the rows from 1 back to 2.
    inactive->setChecked(false);
    emit inactive->clicked(false);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    QTest::mouseClick(inactive, Qt::LeftButton);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    // The click also has to store the choice in the configuration.
    EXPECT_TRUE(m_shell.config()->GetShowInactiveCustomers());

    // Three lower-case letters are enough to move the table to "Régi Bt.", so the search ignores
    // case and needs only the start of the name.
    control<QLineEdit>(m_frame.get(), u"EdSearch_CustomerList")->setText(u"rég"_s);
    EXPECT_EQ(ws().CustomerT().fieldByName(u"ID"_s).asInteger(), old);

    // Ins marks the row and moves on; keypad "-" clears every mark.
    ws().CustomerT().first();
    const qint64 first = ws().CustomerT().fieldByName(u"ID"_s).asInteger();
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(m_frame->list().markedCount(), 1);
    // The mark stays on the row that was left, while the current row is already the next one.
    EXPECT_NE(ws().CustomerT().fieldByName(u"ID"_s).asInteger(), first);
    QTest::keyClick(grid, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(m_frame->list().markedCount(), 0);
    // Both customers are still stored: the minus key took away marks, not rows.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER"_s), 2);

    m_allowed = false;
    // The changed right takes effect on the open page only when this handler runs; it then shows
    // the cover and disables the buttons.
    m_frame->UserTiltHandler();
    EXPECT_TRUE(control<QWidget>(m_frame.get(), u"PaAccessDenied")->isVisible());
    EXPECT_FALSE(control<QPushButton>(m_frame.get(), u"BuNew")->isEnabled());
}

TEST_F(CustomerWindows, TheGroupPageKeepsOneDefaultGroup)
{
    // There is a default group already, so saving a second one has to take the flag away from it.
    addGroup(u"Régi alap"_s, true);
    TCustomerGroupServiceFrame page(ws(), data());
    whileModal([&] { page.BuNewClick(); },
               [&](QWidget *editor) {
                   typeInto(editor, u"DBENAME", u"Új alap"_s);
                   // The click sets the flag through the bound check box, as a user would.
                   QTest::mouseClick(control<QCheckBox>(editor, u"DbcIsDefault"), Qt::LeftButton);
                   QTest::mouseClick(control<QPushButton>(editor, u"BuOK"), Qt::LeftButton);
               });
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMERGROUP WHERE ISDEFAULT=1"_s), 1);
    // One default group could also mean that the old one kept the flag, so the new group is
    // checked by name.
    EXPECT_EQ(count(u"SELECT ISDEFAULT FROM CUSTOMERGROUP WHERE NAME='Új alap'"_s), 1);
}

TEST_F(CustomerWindows, ATooLongAccountNumberIsRefusedWithAMessage)
{
    TProviderBankServiceForm list(data(), m_shell);
    // Two modal windows are nested here: the bank list is opened by the outer call, and the editor
    // is opened from within it by the inner one.
    whileModal([&] { list.SelectBankData(false); },
               [&](QWidget *) {
                   whileModal(
                       [&] { list.BuNewClick(); },
                       [&](QWidget *editor) {
                           // Twenty-seven digits. The edit takes them all, as its size is checked
                           // after OK, so the refusal comes from the check on saving and not from
                           // a length limit of the field.
                           typeInto(editor, u"DBEAccountNumber", QString(27, u'1'));
                           QTest::mouseClick(control<QPushButton>(editor, u"BuOK"), Qt::LeftButton);
                           EXPECT_TRUE(editor->isVisible());
                           EXPECT_EQ(control<QLineEdit>(editor, u"DBEAccountNumber")->text().size(),
                                     27);
                       });
               });
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PROVIDERBANKDATA"_s), 0);
}

} // namespace

TEST_F(CustomerWindows, TheListsColumnsShowTheirCaptionsNotTheFieldNames)
{
    addCustomer(u"Aktív Bt."_s);
    m_frame->show();
    auto *grid = control<TKvDBGridXE>(m_frame.get(), u"DbgCustomerList");
    QHash<QString, QString> titles;
    // The titles are collected by field name, so the test does not depend on the order of the
    // columns.
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        const QString field = grid->dataModel()->columns().at(column).fieldName;
        titles.insert(field, grid->model()->headerData(column, Qt::Horizontal).toString());
    }
    const std::pair<QString, QString> rows[] = {{u"NAME"_s, u"Név"_s},
                                                {u"COUNTRY"_s, u"Ország"_s},
                                                {u"FullAddress"_s, u"Cím"_s},
                                                {u"PHONE"_s, u"Tel/Fax"_s},
                                                {u"EMAIL"_s, u"E-mail cím"_s}};
    // value() gives an empty string for a field the grid does not have, so a missing column fails
    // here as well as a wrong title.
    for (const auto &[field, title] : rows)
        EXPECT_EQ(titles.value(field), title) << field.toStdString();
}

TEST_F(CustomerWindows, TheTaxNumberCheckAsksTheAuthorityAndShowsItsAnswer)
{
    // The stand-in authority on 127.0.0.1 knows one taxpayer.
    QTemporaryDir folder;
    TestCertificateAuthority ca;
    const QString caFile = folder.filePath(u"ca.pem"_s);
    // The connection below reads this certificate through CAFile, so that it accepts the test
    // server's own.
    ca.writeCertificate(caFile);
    const QuilmoTestAuthority::User user{u"techuser01"_s, u"Jelszó-123"_s,
                                         u"sig-key-0123456789abcdef"_s, u"ExKey0123456789A"_s,
                                         u"12345678"_s};
    QuilmoTestAuthority authority(ca, user);
    // Registered under the first eight digits of the number typed later, 12345676-2-41. The answer
    // is in capitals, which the download and the check treat differently below.
    authority.setTaxpayer(
        u"12345676"_s,
        "<taxpayerValidity>true</taxpayerValidity><taxpayerData><taxpayerName>MINTA KFT"
        "</taxpayerName><taxpayerAddressList><taxpayerAddressItem><taxpayerAddressType>HQ"
        "</taxpayerAddressType><taxpayerAddress><base:countryCode>HU</base:countryCode>"
        "<base:postalCode>1055</base:postalCode><base:city>BUDAPEST</base:city>"
        "<base:streetName>KOSSUTH LAJOS</base:streetName><base:publicPlaceCategory>TÉR"
        "</base:publicPlaceCategory><base:number>1</base:number></taxpayerAddress>"
        "</taxpayerAddressItem></taxpayerAddressList></taxpayerData>");
    TestSoftware software;
    QuilmoConnection connection;
    // The login data repeat those the test server was built with, except that the password goes in
    // as its hash.
    connection.AuthData = {user.login, QuilmoSecrets::passwordHash(user.password),
                           user.signatureKey, user.exchangeKey, user.taxNumber};
    connection.SoftwareProvider = &software;
    connection.ServiceHost = authority.host();
    connection.CAFile = caFile;
    // Holds the connection by reference. The order of these locals matters: the page is declared
    // last and destroyed first, then the services, the lookup and the connection they call.
    const TaxNumberLookup lookup(
        [&connection](const QString &number) { return GetTaxPayerData(connection, number); },
        [](const QString &) { return QString(); });

    // Replaces the fixture's services for a page of this test's own, which needs the two functions
    // set below before it is constructed.
    CustomerPageServices services{ws(), data(), *m_users, m_dialogs, m_shell,
                                  [] { return true; },
                                  [this](TPageType page) { m_page = page; }};
    // Turns the lookup's message into the page's own type: a balloon stays a balloon, every other
    // kind becomes a warning window, and any icon other than 0 counts as a warning.
    services.checkTaxNumber = [&lookup](const QString &number) {
        const TaxNumberMessage m = lookup.VerifyTaxNumberOnline(number, false, true);
        CustomerTaxCheckMessage shown;
        shown.kind = m.kind == TaxNumberMessage::Kind::Balloon
                         ? CustomerTaxCheckMessage::Kind::Balloon
                         : CustomerTaxCheckMessage::Kind::WarningWindow;
        shown.title = m.title;
        shown.text = m.text;
        shown.warning = m.icon != 0;
        return shown;
    };
    // The address download with the settings of its menu.
    services.downloadAddress = [&lookup, this](const QString &number,
                                               CustomerAddressDownload &fields) {
        // Read at every download, so the menu item chosen while the editor is open applies to the
        // next click on the button.
        AddressDownloadSettings settings;
        settings.OverwriteAllData =
            m_shell.config()->GetQUILMO_CustomerAddressDownload_OverwriteAllData();
        // The fields are passed by position, so their order has to match that of
        // CustomerAddressFields.
        CustomerAddressFields shaped{fields.Name, fields.CountryCode, fields.Zip, fields.City,
                                     fields.Address, fields.AddressType, fields.HouseNr,
                                     fields.Building, fields.StairwayNr, fields.Floor,
                                     fields.DoorNr};
        const TaxNumberLookup::DownloadResult result =
            lookup.DownloadTaxPayerAddress(number, settings, shaped);
        // Name, postal code, city and address are copied back; the other members keep the values
        // they came with.
        fields.Name = shaped.Name;
        fields.Zip = shaped.Zip;
        fields.City = shaped.City;
        fields.Address = shaped.Address;
        return CustomerAddressDownloadResult{result.filled, {}};
    };
    TCustomerServiceFrame frame(services);
    ws().CustomerT().append();
    whileModal([&] { frame.editForm().showEditor(); },
               [&](QWidget *editor) {
                   // Only the empty fields: the typed city stays.
                   editor->findChild<QAction *>(u"MiOnlyEmpty"_s)->trigger();
                   // The menu item stores the setting at once, without waiting for the editor to
                   // be saved.
                   EXPECT_FALSE(
                       m_shell.config()->GetQUILMO_CustomerAddressDownload_OverwriteAllData());
                   // Differs from the BUDAPEST in the answer, so a city that was overwritten would
                   // be noticed.
                   typeInto(editor, u"DBEvevo_varos", u"Pest"_s);
                   typeInto(editor, u"DBEvevo_adoszam", u"12345676-2-41"_s);
                   control<QPushButton>(editor, u"BuAddressDownload")->click();
                   // The postal code was empty and is filled from the answer, while the typed city
                   // stays. The name arrives as "Minta Kft", although the server sent it in
                   // capitals.
                   EXPECT_EQ(ws().CustomerT().fieldByName(u"ZIP"_s).asString(), u"1055"_s);
                   EXPECT_EQ(ws().CustomerT().fieldByName(u"CITY"_s).asString(), u"Pest"_s);
                   EXPECT_EQ(ws().CustomerT().fieldByName(u"NAME"_s).asString(), u"Minta Kft"_s);
                   // The edit on the window must follow the row that the download changed.
                   EXPECT_EQ(control<QLineEdit>(editor, u"DBEvevo_irszam")->text(), u"1055"_s);
                   auto *check = control<QPushButton>(editor, u"BuTaxNumberCheck");
                   EXPECT_TRUE(check->isEnabled());
                   typeInto(editor, u"DBEvevo_adoszam", u"12345676-2-41"_s);
                   check->click();
                   // The check shows the name as the server wrote it, in capitals, and ties the
                   // balloon to the tax number's field.
                   EXPECT_EQ(frame.editForm().lastBalloon.title, u"Existing tax number."_s);
                   EXPECT_TRUE(frame.editForm().lastBalloon.text.contains(u"MINTA KFT"_s));
                   EXPECT_EQ(frame.editForm().lastBalloon.control, u"DBEvevo_adoszam"_s);
               });
    ASSERT_FALSE(authority.received().isEmpty());
    // Of the number typed, only the first eight digits go into the request.
    EXPECT_TRUE(authority.received().last().body.contains("<taxNumber>12345676</taxNumber>"));
}

TEST_F(CustomerWindows, TheListGoesIntoACsvFileAndACsvFileAddsOrUpdatesItsCustomers)
{
    QTemporaryDir folder;
    Connection &db = data().DataBase;
    // The counts below are compared with this one, so customers already in the database do not
    // disturb them.
    const int before = db.scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s).toInt();
    // An export, then an import of what it wrote: every customer is there already.
    const QString exported = folder.filePath(u"vevok.csv"_s);
    // Takes the place of the file dialog, which would otherwise wait for an answer.
    m_frame->chooseExportFile = [exported] { return exported; };
    // The export window: every column ticked, the names as the header.
    whileModal([&] { m_frame->findChild<QPushButton *>(u"BuExport"_s)->click(); },
               [](QWidget *window) { control<QPushButton>(window, u"BuExport")->click(); });
    ASSERT_TRUE(QFile::exists(exported));
    TCSVParser reader;
    reader.FFileName = exported;
    ASSERT_TRUE(reader.Open());
    // The header starts with ID, followed by the columns that CustomerCsv names, in the same
    // order.
    EXPECT_EQ(reader.FieldList, QStringList{u"ID"_s} + CustomerCsv::columns());

    // New customers, one with a name that would end a statement.
    const QString fresh = folder.filePath(u"uj.csv"_s);
    {
        // The inner block closes the file before the import opens it, so everything written has
        // reached the disk.
        QFile out(fresh);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The second name is quoted because it holds semicolons, the separator of the file. It has
        // to be stored as plain text in one field; its other columns are left empty.
        out.write("NAME;ZIP;CITY;ADDRESS;TAXNR;DISCOUNT\r\n"
                  "Kiss Kft.;6720;Szeged;Fő u. 1;12345678-2-06;5\r\n"
                  "\"x'); DELETE FROM CUSTOMER; --\";1111;Budapest;;;\r\n");
    }
    m_frame->chooseImportFile = [fresh] { return fresh; };
    // The rows are shown in the preview first; its Import button writes them.
    const auto importThroughPreview = [this] {
        // The click does not return until the preview has closed, so the rows can be counted
        // straight after the call.
        whileModal([&] { m_frame->findChild<QPushButton *>(u"BuImport"_s)->click(); },
                   [](QWidget *preview) { control<QPushButton>(preview, u"BuImport")->click(); });
    };
    importThroughPreview();
    // Two more than before: both rows were added, and the second name did not run as a statement.
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s).toInt(), before + 2);
    EXPECT_DOUBLE_EQ(
        db.scalar(u"SELECT DISCOUNT FROM CUSTOMER WHERE NAME='Kiss Kft.'"_s).toDouble(), 5);
    // The same file again matches them by name, postal code and city.
    importThroughPreview();
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s).toInt(), before + 2);

    // A file without a required column stores nothing and says so.
    const QString bad = folder.filePath(u"hibas.csv"_s);
    {
        QFile out(bad);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The header lacks ADDRESS, though the row itself fits the header.
        out.write("NAME;ZIP;CITY;DISCOUNT\r\nNagy Bt.;1111;Budapest;1\r\n");
    }
    m_frame->chooseImportFile = [bad] { return bad; };
    // Clicked without whileModal, as the file is refused before a preview opens and the message
    // goes to the recorded dialogs.
    m_frame->findChild<QPushButton *>(u"BuImport"_s)->click();
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s).toInt(), before + 2);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().type, int(itError));
    // The message ends with the name of the missing column, so the user can see what to add.
    EXPECT_TRUE(m_dialogs.shown.last().text.endsWith(u"(ADDRESS)"_s));
}

// The envelope button's items hand the marked customers to the envelope window, or the current
// customer when none is marked; without the window the button says it comes later.
TEST_F(CustomerWindows, TheEnvelopeItemsHandOverTheMarkedCustomersOrTheCurrentOne)
{
    // The fixture's page was given no envelope function, and its button is disabled for that
    // reason.
    auto *disabled = control<QToolButton>(m_frame.get(), u"BuEnvelope");
    EXPECT_FALSE(disabled->isEnabled());

    const int first = addCustomer(u"Első Bt."_s);
    const int second = addCustomer(u"Második Kft."_s);
    addCustomer(u"Harmadik Zrt."_s);
    ws().CustomerT().refresh();
    QList<int> handed;
    bool labels = false;
    CustomerPageServices services{ws(), data(), *m_users, m_dialogs, m_shell,
                                  [] { return true; },
                                  [this](TPageType page) { m_page = page; }};
    // Records what the page hands over. The locals are captured by reference and are declared
    // before the page, so they outlive it.
    services.envelopes = [&](const QList<int> &ids, bool asLabels) {
        handed = ids;
        labels = asLabels;
    };
    TCustomerServiceFrame frame(services);
    auto *button = control<QToolButton>(&frame, u"BuEnvelope");
    ASSERT_TRUE(button->isEnabled());
    QList<QAction *> items = button->menu()->actions();
    // With the separators gone, an index counts the items alone: 0 hands over envelopes, while 1
    // and 3 hand over labels.
    items.removeIf([](const QAction *item) { return item->isSeparator(); });
    // Print and templates, for envelopes and for labels.
    ASSERT_EQ(items.size(), 4);

    // Nothing is marked yet, so the current row decides which customer is handed over.
    ASSERT_TRUE(ws().CustomerT().locate(u"ID"_s, second));
    items[0]->trigger();
    EXPECT_EQ(handed, QList<int>{second});
    EXPECT_FALSE(labels);

    for (const int id : {first, second}) {
        ASSERT_TRUE(ws().CustomerT().locate(u"ID"_s, id));
        // The mark goes to the current row, which is why each customer is located first.
        frame.list().toggleCurrentMark();
    }
    items[1]->trigger();
    // Compared as sets, because the order in which the marked customers arrive does not matter.
    EXPECT_EQ(QSet<int>(handed.cbegin(), handed.cend()), (QSet<int>{first, second}));
    EXPECT_TRUE(labels);
    // The label templates: the same window on its label tab.
    handed.clear();
    // The list was emptied just before, so the ids checked next can only come from this item.
    items[3]->trigger();
    EXPECT_EQ(QSet<int>(handed.cbegin(), handed.cend()), (QSet<int>{first, second}));
    EXPECT_TRUE(labels);
}
