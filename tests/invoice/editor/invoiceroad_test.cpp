// The whole road of an invoice in the real main window, offscreen, on a real database: a typed
// invoice closed, written as a PDF, reported to the stand-in authority on 127.0.0.1 and shown
// as done in the program's status window; with the authority down at the close it waits and the
// next start reports it; without reporting credentials, or with a document the authority's schema
// refuses, the close stops before anything is numbered.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "data/users/quilmoauthdata.h"
#include "foundation/db/connection.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/settings/tconfig.h"
#include "invoice/editor/invoicequilmoreporting.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/ui/registerlistpanels.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "reporting/quilmohandler.h"
#include "printing/invoice/invoiceprint.h"
#include "printing/invoice/treportform.h"
#include "reporting/ui/tquilmostatusdisplayform.h"
#include "reporting/invoicedataprovider.h"
#include "reporting/invoicevalidation.h"
#include "reporting/xsdvalidator.h"
#include "shell/settings/settingstree.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"
#include "shell/users/ui/tusereditform.h"
#include "data/users/userlist.h"
#include <QTabWidget>
#include "tests/support/quilmotestauthority.h"
#include "tests/support/testcertificates.h"
#include "tests/reporting/schemafolder.h"
#include "webshop/wsdataform.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QuilmoTestAuthority::User roadAuthorityUser()
{
    return {u"techuser01"_s, u"Jelszó-123"_s, u"sig-key-0123456789abcdef"_s,
            u"ExKey0123456789A"_s, u"12345676"_s};
}

QByteArray roadResults(const QByteArray &status)
{
    return "<processingResults><processingResult><index>1</index><invoiceStatus>" + status +
           "</invoiceStatus></processingResult><originalRequestVersion>3.0"
           "</originalRequestVersion></processingResults>";
}

class InvoiceRoadTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_certFolder.isValid());
        m_caFile = m_certFolder.filePath(u"test-ca.pem"_s);
        m_ca.writeCertificate(m_caFile);
        const QString schemaFailure = copyTaxAuthoritySchemas(folder());
        ASSERT_TRUE(schemaFailure.isEmpty()) << schemaFailure.toStdString();
        startAuthority();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        m_authority.reset();
    }

    void startAuthority()
    {
        m_authority = std::make_unique<QuilmoTestAuthority>(m_ca, roadAuthorityUser());
        m_host = m_authority->host();
        // The customer's tax number, asked before the close, is a valid one.
        m_authority->setTaxpayer(u"87654321"_s, "<taxpayerValidity>true</taxpayerValidity>");
    }

    // Made when it is not yet (in the login's stand-in: the page follows the login).
    static TInvoiceFrame *invoicePage(TMainForm &main)
    {
        return qobject_cast<TInvoiceFrame *>(main.PageOf(u"MTsInvoice"_s));
    }
    static InvoiceQuilmoReporting *reporting(TMainForm &main)
    {
        TInvoiceFrame *page = invoicePage(main);
        return page ? dynamic_cast<InvoiceQuilmoReporting *>(&page->Editor().reporting())
                    : nullptr;
    }

    // The administrator logs in; the page's reporting talks to the stand-in (or, while it is
    // down, to its former port on 127.0.0.1, where nobody listens). With credentials, the
    // administrator's reporting login is stored as the user administration stores it.
    LedgoraApplication &started(bool withCredentials)
    {
        LedgoraApplication &app = application([this, withCredentials](TMainForm &main) {
            loginAsAdministrator(main);
            main.config()->SetSzallito_adoszam(u"12345676-2-41"_s);
            main.config()->SetProviderSepAddr(true);
            main.config()->SetSzallito_KozterJelleg(u"tér"_s); // the issuer's address, split
            main.config()->SetSzallito_Hazszam(u"1."_s);
            // The customer's tax number is not asked before a close (but where a test says so).
            main.config()->SetCheckTaxNumberOnline(false);
            if (withCredentials) {
                const QuilmoTestAuthority::User user = roadAuthorityUser();
                const InstallationKey &key = main.Application().installationKey();
                db().execute(u"UPDATE USERLIST SET QUILMO_LOGIN=?, QUILMO_PASSWORD=?, "
                             "QUILMO_SIGNATUREKEY=?, QUILMO_EXCHANGEKEY=? WHERE ID=0"_s,
                             {user.login, QuilmoSecrets::passwordHash(user.password),
                              QuilmoSecrets::sealKey(user.signatureKey,
                                                     u"USERLIST.QUILMO_SIGNATUREKEY"_s, key),
                              QuilmoSecrets::sealKey(user.exchangeKey,
                                                     u"USERLIST.QUILMO_EXCHANGEKEY"_s, key)});
            }
            if (InvoiceQuilmoReporting *quilmo = reporting(main)) {
                quilmo->handler().SetServiceHost(m_host);
                quilmo->handler().SetCAFile(m_caFile);
            }
            return true;
        });
        app.start();
        return app;
    }

    int addProduct(LedgoraApplication &app, const QString &name, double price)
    {
        TDataForm &data = *app.DataForm();
        const int id = data.GetNewID();
        const int vat = data.DataBase.scalar(u"SELECT ID FROM TAX WHERE NAME = '27%'"_s).toInt();
        data.DataBase.execute(
            u"INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, ACTIVEITEM, "
            "QUANTITY, TAX, TAXID, QU, QUID, BARCODE) VALUES (?, ?, 0, 0, 0, 1, 0, 27, ?, 'db', "
            "(SELECT ID FROM ME WHERE ME = 'db'), ?)"_s,
            {id, price, vat, QString::number(id)});
        data.DataBase.execute(
            u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s,
            {id, name});
        if (app.WSDataForm()->ProductT().isActive())
            app.WSDataForm()->ProductT().refresh();
        return id;
    }

    int addCustomer(LedgoraApplication &app)
    {
        TDataForm &data = *app.DataForm();
        const int id = data.GetNewID();
        data.DataBase.execute(
            u"INSERT INTO CUSTOMER (ID, ACTIVEITEM, NAME, TAXNR, ZIP, CITY, ADDRESS, ADDRESSTYPE, "
            "HOUSENR, SEPADDR, TAXPAYERTYPE) VALUES (?, 1, 'Belföldi Kft', '87654321-2-13', "
            "'6000', 'Kecskemét', 'Fő', 'utca', '2.', 1, 1)"_s,
            {id});
        return id;
    }

    // New invoice, the customer as its selection stores it, two products typed into the line
    // grid; the draft's id.
    int typedInvoice(LedgoraApplication &app, int customer)
    {
        TInvoiceFrame *page = invoicePage(*app.MainForm());
        if (!page)
            return 0;
        app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
        page->findChild<QPushButton *>(u"BuNewSzamla"_s)->click();
        const int draft = app.DataForm()->SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
        const int transfer =
            db().scalar(u"SELECT ID FROM FIZMOD WHERE NAVPAYMENTMETHODID = 1"_s).toInt();
        db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Ledgora Minta Kft', SZALLITOIRSZ='1055', "
                     "SZALLITOVAROS='Budapest', SZALLITOCIM='Kossuth Lajos tér 1.', "
                     "SZALLITOADOSZAM='12345676-2-41', PROVIDER_COUNTRYCODE='HU', VEVOAZO=?, "
                     "VEVONEV='Belföldi Kft', VEVOADOSZAM='87654321-2-13', VEVOIRSZ='6000', "
                     "VEVOVAROS='Kecskemét', VEVOCIM='Fő utca 2.', CUSTOMER_COUNTRYCODE='HU', "
                     "CUSTOMER_ADDRESSTYPE='utca', CUSTOMER_HOUSENR='2', EUROSZORZO=1, "
                     "FIZMODID=?, FIZMOD=(SELECT FIZMOD FROM FIZMOD WHERE ID=?) WHERE ID=?"_s,
                     {customer, transfer, transfer, draft});
        app.DataForm()->SzlakifT_TMP.refresh();
        auto *items = page->findChild<QWidget *>(u"DbgInvoiceItem"_s);
        auto *input = page->findChild<QLineEdit *>(u"Einput"_s);
        if (!items || !input)
            return 0;
        QTest::keyClick(items, Qt::Key_C);
        QTest::keyClicks(input, u"sav"_s);
        QTest::keyClick(input, Qt::Key_Return);
        page->findChild<QPushButton *>(u"BuNewTetel"_s)->click();
        QTest::keyClick(items, Qt::Key_R);
        QTest::keyClicks(input, u"agaszto"_s);
        QTest::keyClick(input, Qt::Key_Return);
        return draft;
    }

    // Closes the page's draft with its close button: yes to the close, no to the print (the
    // stock follows the settings without a question).
    void closeWithButton(LedgoraApplication &app)
    {
        m_dialogs.confirmationAnswers = {crYes, crNo};
        invoicePage(*app.MainForm())->findChild<QPushButton *>(u"BuCloseszamla"_s)->click();
    }

    int invoiceId() { return db().scalar(u"SELECT MAX(ID) FROM SZLAKIF"_s).toInt(); }
    int innerStatus(int id)
    {
        return db().scalar(u"SELECT QUILMOINNERSTATUS FROM SZLAKIF WHERE ID=?"_s, {id}).toInt();
    }
    int requests(const QString &operation) const
    {
        int n = 0;
        if (m_authority)
            for (const auto &r : m_authority->received())
                n += r.operation == operation ? 1 : 0;
        return n;
    }
    bool shown(const QString &part) const
    {
        for (const auto &s : m_dialogs.shown)
            if (s.text.contains(part))
                return true;
        return false;
    }

    // The close's final question was asked, as for an invoice to be reported.
    bool closeQuestionAsked() const
    {
        for (const auto &s : m_dialogs.shown)
            if (s.kind == u"Confirmation"_s && s.type == ctQUILMO)
                return true;
        return false;
    }

    // The status window the program shows for the invoice: its status line.
    QString statusWindowText(LedgoraApplication &app, int invoice)
    {
        QString seen;
        bool found = false;
        std::function<void()> look = [&] {
            if (auto *form = qobject_cast<TQuilmoStatusDisplayForm *>(
                    QApplication::activeModalWidget())) {
                seen = form->LaStatus->text();
                found = true;
                form->BuOK->click();
                return;
            }
            QTimer::singleShot(20, look);
        };
        QTimer::singleShot(0, look);
        reporting(*app.MainForm())->operations().QUILMO_DisplayQuilmoStatus(invoice);
        return found ? seen : u"<no status window>"_s;
    }

    // Opens the user editor on the built-in administrator's row from the users page and runs
    // work in it while it is shown; work closes it or it is cancelled after.
    void inAdministratorsEditor(LedgoraApplication &app,
                                const std::function<void(TUserEditForm &)> &work)
    {
        app.MainForm()->OpenSettingsPosition(SettingsTree::UsersPosition);
        ASSERT_TRUE(app.UserListServices()->UserListT().locate(u"ID"_s, 0));
        auto *page = app.MainForm()->SettingsPage()->findChild<QWidget *>(u"UserSettingsFrame"_s);
        ASSERT_NE(page, nullptr);
        auto *modify = page->findChild<QPushButton *>(u"BuModify"_s);
        ASSERT_NE(modify, nullptr);
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *editor = qobject_cast<TUserEditForm *>(QApplication::activeModalWidget());
            if (!editor)
                return;
            ran = true;
            work(*editor);
            if (QApplication::activeModalWidget() == editor)
                editor->reject();
        });
        modify->click();
        EXPECT_TRUE(ran) << "the user editor was not shown";
    }
    static void typeCredentials(TUserEditForm &editor, const QuilmoTestAuthority::User &user)
    {
        for (const auto &[name, value] :
             {std::pair{u"Ed_QUILMO_LOGIN"_s, user.login},
              std::pair{u"Ed_QUILMO_PASSWORD"_s, user.password},
              std::pair{u"Ed_QUILMO_SIGNATUREKEY"_s, user.signatureKey},
              std::pair{u"Ed_QUILMO_EXCHANGEKEY"_s, user.exchangeKey}}) {
            auto *edit = editor.findChild<QLineEdit *>(name);
            ASSERT_NE(edit, nullptr);
            edit->setEnabled(true);
            edit->setText(value);
        }
    }

    QTemporaryDir m_certFolder;
    QString m_caFile;
    TestCertificateAuthority m_ca;
    std::unique_ptr<QuilmoTestAuthority> m_authority;
    QString m_host;
};

TEST_F(InvoiceRoadTest, ATypedInvoiceIsClosedPrintedReportedAndShownDone)
{
    LedgoraApplication &app = started(true);
    ASSERT_NE(reporting(*app.MainForm()), nullptr);
    const int customer = addCustomer(app);
    addProduct(app, u"Csavar M6"_s, 120);
    addProduct(app, u"Ragasztoszalag"_s, 300);
    ASSERT_NE(typedInvoice(app, customer), 0);
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(), 2);

    closeWithButton(app);

    const int invoice = invoiceId();
    ASSERT_GT(invoice, 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT WHERE SZAMLAAZO=?"_s, {invoice}).toInt(),
              2);
    // Written as a PDF by the program's report engine.
    const QString pdf = folder() + u"/invoice.pdf"_s;
    InvoicePrint(*app.ReportForm()).writePdf(invoice, false, pdf, false);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));

    // Reported at once after the close, with nothing the authority finds wrong.
    EXPECT_EQ(requests(u"manageInvoice"_s), 1);
    for (const auto &r : m_authority->received())
        EXPECT_TRUE(r.problems.isEmpty()) << r.operation.toStdString() << ": "
                                          << r.problems.join(u"; "_s).toStdString();
    EXPECT_EQ(innerStatus(invoice), 3); // sent
    EXPECT_TRUE(shown(u"továbbításra került a NAV felé"_s));

    m_authority->setProcessingResults(roadResults("DONE"));
    EXPECT_TRUE(statusWindowText(app, invoice).contains(u"Sikeresen lejelentve a NAV felé"_s));
    EXPECT_EQ(db().scalar(u"SELECT QUILMOSTATUS FROM SZLAKIF WHERE ID=?"_s, {invoice}).toInt(), 3);
}

// Three lines at 27 % whose gross counted line by line (1564.01) and as rounded net plus rounded
// VAT (1232 + 333 = 1565) differ by almost a forint. Paid at once by card, the invoice's payment
// is what its page showed, its print says is payable and its report to the authority totals.
TEST_F(InvoiceRoadTest, APaidInvoicesPaymentIsTheTotalItsPageShowedPrintedAndReported)
{
    LedgoraApplication &app = started(true);
    const int customer = addCustomer(app);
    addProduct(app, u"Csavar M6"_s, 481.5);
    addProduct(app, u"Ragasztoszalag"_s, 500);
    addProduct(app, u"Tipli 8"_s, 250);
    const int draft = typedInvoice(app, customer);
    ASSERT_NE(draft, 0);
    TInvoiceFrame *page = invoicePage(*app.MainForm());
    auto *items = page->findChild<QWidget *>(u"DbgInvoiceItem"_s);
    auto *input = page->findChild<QLineEdit *>(u"Einput"_s);
    page->findChild<QPushButton *>(u"BuNewTetel"_s)->click();
    QTest::keyClick(items, Qt::Key_T);
    QTest::keyClicks(input, u"ipli"_s);
    QTest::keyClick(input, Qt::Key_Return);
    const int card = db().scalar(u"SELECT ID FROM FIZMOD WHERE NAVPAYMENTMETHODID = 3"_s).toInt();
    db().execute(u"UPDATE SZLAKIF_TMP SET FIZMODID=?, FIZMOD=(SELECT FIZMOD FROM FIZMOD WHERE "
                 "ID=?), FIZETVE=1, FIZETVEDATUM=? WHERE ID=?"_s,
                 {card, card, QDate::currentDate(), draft});
    app.DataForm()->SzlakifT_TMP.refresh();
    const auto digits = [](QString text) {
        text.remove(QRegularExpression(u"[^0-9,.-]"_s));
        return text;
    };
    EXPECT_EQ(digits(page->findChild<QLabel *>(u"PaSumBrutto"_s)->text()), u"1565"_s);

    closeWithButton(app);

    const int invoice = invoiceId();
    ASSERT_GT(invoice, 0);
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT WHERE SZAMLAAZO=?"_s, {invoice}).toInt(),
              3);
    EXPECT_DOUBLE_EQ(
        db().scalar(u"SELECT PAYVALUE FROM INSTALMENT_INVOICE WHERE INVOICEID=?"_s, {invoice})
            .toDouble(),
        1565);
    // The printed payable.
    TReportForm &report = *app.ReportForm();
    app.DataForm()->GetSzlaPrintData(invoice);
    const PreparedReport printed = report.PrepareInvoice(report.InvoiceTemplateName(false));
    ASSERT_FALSE(printed.pages.isEmpty());
    ASSERT_NE(printed.pages[0].find(u"MePayable"_s), nullptr);
    EXPECT_EQ(digits(printed.pages[0].find(u"MePayable"_s)->text), u"1565"_s);
    // The totals reported.
    ASSERT_EQ(requests(u"manageInvoice"_s), 1);
    QByteArray document;
    for (const auto &r : m_authority->received())
        if (r.operation == u"manageInvoice"_s && !r.invoiceData.isEmpty())
            document = r.invoiceData.first();
    const auto amount = [&document](const char *element) {
        const QRegularExpression pattern(u"<%1>([^<]*)</%1>"_s.arg(QLatin1StringView(element)));
        return pattern.match(QString::fromUtf8(document)).captured(1).toDouble();
    };
    EXPECT_DOUBLE_EQ(amount("invoiceNetAmount"), 1232);
    EXPECT_DOUBLE_EQ(amount("invoiceNetAmount") + amount("invoiceVatAmount"), 1565);
}

// A VAT group member issues under the group's number: its own tax number, kept with the issuer's
// data, goes with the draft into the stored invoice, the document the authority receives (valid
// by the authority's schema) and the print.
TEST_F(InvoiceRoadTest, AVatGroupMembersOwnTaxNumberIsReportedAndPrinted)
{
    LedgoraApplication &app = started(true);
    TConfig &config = *app.MainForm()->config();
    config.SetSzallito_adoszam(u"12345676-5-41"_s); // the group's identification number
    config.SetSzallito_CsoportTagAdoszam(u"24681357213"_s);
    const int customer = addCustomer(app);
    addProduct(app, u"Csavar M6"_s, 120);
    addProduct(app, u"Ragasztoszalag"_s, 300);
    const int draft = typedInvoice(app, customer);
    ASSERT_NE(draft, 0);
    EXPECT_EQ(db().scalar(u"SELECT PROVIDER_GROUPMEMBERTAXNUMBER FROM SZLAKIF_TMP"_s).toString(),
              u"24681357213"_s);
    // The number typed by the road's invoice is the group's, as the issuer's data give it.
    db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITOADOSZAM='12345676-5-41' WHERE ID=?"_s, {draft});
    app.DataForm()->SzlakifT_TMP.refresh();

    closeWithButton(app);

    const int invoice = invoiceId();
    ASSERT_GT(invoice, 0);
    EXPECT_EQ(db().scalar(u"SELECT PROVIDER_GROUPMEMBERTAXNUMBER FROM SZLAKIF WHERE ID=?"_s,
                          {invoice})
                  .toString(),
              u"24681357213"_s);
    ASSERT_EQ(requests(u"manageInvoice"_s), 1);
    QByteArray sent;
    for (const auto &r : m_authority->received())
        if (r.operation == u"manageInvoice"_s && !r.invoiceData.isEmpty())
            sent = r.invoiceData.first();
    // The stored invoice's document passes the authority's schema in the program folder.
    TKorvanaInvoiceProvider provider(db(), {});
    TXSDValidator validator;
    QString errorText;
    EXPECT_EQ(InvoiceDataValidation::IsValidXMLFromInvoice(
                  provider, validator, folder(), invoice, errorText, false, QString(),
                  [](int n) { return QString::number(n); }),
              TXMLValidationResult::OK)
        << errorText.toStdString();
    const QString document = QString::fromUtf8(sent);
    const QRegularExpression supplier(
        u"<supplierTaxNumber>\\s*<(\\w+:)?taxpayerId>12345676</(\\w+:)?taxpayerId>\\s*"
        "<(\\w+:)?vatCode>5</"_s);
    const QRegularExpression member(
        u"<groupMemberTaxNumber>\\s*<(\\w+:)?taxpayerId>24681357</(\\w+:)?taxpayerId>\\s*"
        "<(\\w+:)?vatCode>2</(\\w+:)?vatCode>\\s*<(\\w+:)?countyCode>13<"_s);
    EXPECT_TRUE(document.contains(supplier)) << sent.toStdString();
    EXPECT_TRUE(document.contains(member)) << sent.toStdString();

    // The print names the group's number and the member's.
    const QString printed =
        InvoicePrint(*app.ReportForm()).preview(invoice, false, false).primary.pageText(0);
    EXPECT_TRUE(printed.contains(u"12345676-5-41"_s)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(u"24681357-2-13"_s)) << printed.toStdString();
}

TEST_F(InvoiceRoadTest, WithTheAuthorityDownTheInvoiceWaitsAndTheNextStartReportsIt)
{
    int invoice = 0;
    {
        LedgoraApplication &app = started(true);
        const int customer = addCustomer(app);
        addProduct(app, u"Csavar M6"_s, 120);
        addProduct(app, u"Ragasztoszalag"_s, 300);
        ASSERT_NE(typedInvoice(app, customer), 0);
        m_authority.reset(); // down: nobody listens on its port

        closeWithButton(app);

        invoice = invoiceId();
        ASSERT_GT(invoice, 0);
        EXPECT_EQ(innerStatus(invoice), 2); // waiting, after an error
        EXPECT_TRUE(db().scalar(u"SELECT LIST(ERRORTEXT) FROM QUILMOERRORS"_s)
                        .toString()
                        .contains(u"(GetToken)"_s));
        EXPECT_TRUE(shown(u"A számla le lett zárva, de lejelentésre várakozik"_s));
        m_dialogs.fallback = crYes; // leaving with an unreported invoice
        m_application.reset();
    }

    // The next start, with the authority up again, reports it.
    startAuthority();
    m_authority->setProcessingResults(roadResults("DONE"));
    m_dialogs.fallback = crNo;
    LedgoraApplication &app = started(true);
    EXPECT_EQ(requests(u"manageInvoice"_s), 1);
    EXPECT_EQ(innerStatus(invoice), 3);
    EXPECT_TRUE(statusWindowText(app, invoice).contains(u"Sikeresen lejelentve a NAV felé"_s));
}

TEST_F(InvoiceRoadTest, WithoutCredentialsTheCloseIsRefusedAndNothingIsNumberedOrSent)
{
    LedgoraApplication &app = started(false);
    const int customer = addCustomer(app);
    addProduct(app, u"Csavar M6"_s, 120);
    addProduct(app, u"Ragasztoszalag"_s, 300);
    const int draft = typedInvoice(app, customer);
    ASSERT_NE(draft, 0);
    const QString books = db().scalar(u"SELECT LIST(NUMBER) FROM INVOICEBOOKS"_s).toString();

    // Yes to entering the credentials now: the user administration, where each user's are kept.
    m_dialogs.confirmationAnswers = {crYes};
    invoicePage(*app.MainForm())->findChild<QPushButton *>(u"BuCloseszamla"_s)->click();

    EXPECT_TRUE(shown(u"nincsenek vagy hiányosan vannak megadva"_s));
    EXPECT_FALSE(closeQuestionAsked()); // refused before the question
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT LEZARVA FROM SZLAKIF_TMP WHERE ID=?"_s, {draft}).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s, {draft}).toInt(),
              2);
    EXPECT_EQ(db().scalar(u"SELECT LIST(NUMBER) FROM INVOICEBOOKS"_s).toString(), books);
    EXPECT_TRUE(m_authority->received().isEmpty());
    ASSERT_NE(app.MainForm()->SettingsPage(), nullptr);
    EXPECT_EQ(app.MainForm()->PcMain->currentWidget()->objectName(), u"MTsSettings"_s);
    EXPECT_EQ(app.MainForm()->SettingsPage()->Selected(), SettingsTree::UsersPosition);
    // The exit run sends nothing either.
    EXPECT_TRUE(reporting(*app.MainForm())->operations().ExitRun());
    EXPECT_TRUE(m_authority->received().isEmpty());
}

// Refused for missing credentials, the user enters them in the user editor the close opened the
// way to: the running program takes them at once, and the next close is numbered and reported.
TEST_F(InvoiceRoadTest, CredentialsEnteredInTheUserEditorCountAtTheNextClose)
{
    LedgoraApplication &app = started(false);
    const int customer = addCustomer(app);
    addProduct(app, u"Csavar M6"_s, 120);
    addProduct(app, u"Ragasztoszalag"_s, 300);
    ASSERT_NE(typedInvoice(app, customer), 0);
    m_dialogs.confirmationAnswers = {crYes};
    invoicePage(*app.MainForm())->findChild<QPushButton *>(u"BuCloseszamla"_s)->click();
    ASSERT_TRUE(shown(u"nincsenek vagy hiányosan vannak megadva"_s));
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s).toInt(), 0);

    inAdministratorsEditor(app, [](TUserEditForm &editor) {
        typeCredentials(editor, roadAuthorityUser());
        editor.findChild<QPushButton *>(u"BuOk"_s)->click();
    });
    EXPECT_EQ(db().scalar(u"SELECT QUILMO_LOGIN FROM USERLIST WHERE ID=0"_s).toString(),
              u"techuser01"_s);

    app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    m_dialogs.shown.clear();
    closeWithButton(app);

    EXPECT_FALSE(shown(u"nincsenek vagy hiányosan vannak megadva"_s));
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);
    EXPECT_EQ(requests(u"manageInvoice"_s), 1);
    for (const auto &r : m_authority->received())
        EXPECT_TRUE(r.problems.isEmpty()) << r.operation.toStdString() << ": "
                                          << r.problems.join(u"; "_s).toStdString();
    EXPECT_EQ(innerStatus(invoiceId()), 3);
}

// The user editor's test button stores the technical user and asks the authority for a token
// with it: success is told and the fields lock; the authority's refusal is told in its words.
// Either way the running program holds the stored credentials afterwards.
TEST_F(InvoiceRoadTest, TheUserEditorsTestButtonStoresAndAsksTheAuthority)
{
    LedgoraApplication &app = started(false);
    InvoiceQuilmoReporting *quilmo = reporting(*app.MainForm());
    ASSERT_NE(quilmo, nullptr);
    struct Case
    {
        const char *name;
        bool refused;
        QString told;
        int type;
    };
    const QList<Case> cases{
        // The language's warning, then the authority's words.
        {"the authority refusing", true,
         app.MainForm()->Provider()->GetValue(u"TechnicalUserTestFailedWarning"_s), itError},
        {"the right credentials", false, u"Sikeres azonosítás!"_s, itOK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs.shown.clear();
        if (c.refused)
            m_authority->failNext(u"tokenExchange"_s, QuilmoTestAuthority::Fault::GeneralError);
        const int tokensBefore = requests(u"tokenExchange"_s);
        bool locked = false;
        inAdministratorsEditor(app, [&](TUserEditForm &editor) {
            typeCredentials(editor, roadAuthorityUser());
            auto *test = editor.findChild<QPushButton *>(u"BuTestQuilmoData"_s);
            ASSERT_TRUE(test->isEnabled());
            test->click();
            locked = !editor.findChild<QLineEdit *>(u"Ed_QUILMO_LOGIN"_s)->isEnabled();
        }); // and cancelled: the test button stored them already

        EXPECT_EQ(requests(u"tokenExchange"_s), tokensBefore + 1);
        bool told = false;
        QStringList shownTexts;
        for (const auto &w : m_dialogs.shown) {
            shownTexts.append(w.text);
            told = told || (w.kind == u"Information"_s && w.text.startsWith(c.told) &&
                            w.type == c.type &&
                            (!c.refused || w.text.contains(u"Request is not valid"_s)));
        }
        EXPECT_TRUE(told) << shownTexts.join(u" | "_s).toStdString();
        EXPECT_EQ(locked, !c.refused);
        EXPECT_EQ(db().scalar(u"SELECT QUILMO_LOGIN FROM USERLIST WHERE ID=0"_s).toString(),
                  u"techuser01"_s);
        EXPECT_TRUE(quilmo->handler().CheckAuthDataExists());
        EXPECT_EQ(quilmo->handler().AuthData().Login, u"techuser01"_s);
    }
}

// The program settings' test button stores the firm's technical user and asks the authority.
TEST_F(InvoiceRoadTest, TheProgramSettingsTestButtonStoresAndAsksTheAuthority)
{
    LedgoraApplication &app = started(false);
    app.MainForm()->OpenSettingsPosition(SettingsTree::ProgramPosition);
    auto *program = app.MainForm()->SettingsPage()->findChild<QWidget *>(u"ProgramSettingsFrame"_s);
    ASSERT_NE(program, nullptr);
    const QuilmoTestAuthority::User user = roadAuthorityUser();
    for (const auto &[name, value] : {std::pair{u"Dbe_QUILMO_LOGIN"_s, user.login},
                                      std::pair{u"Dbe_QUILMO_PASSWORD"_s, user.password},
                                      std::pair{u"Dbe_QUILMO_SIGNATUREKEY"_s, user.signatureKey},
                                      std::pair{u"Dbe_QUILMO_EXCHANGEKEY"_s, user.exchangeKey}})
        program->findChild<QLineEdit *>(name)->setText(value);

    program->findChild<QPushButton *>(u"BuTestQuilmoData"_s)->click();

    EXPECT_EQ(db().scalar(u"SELECT QUILMO_LOGIN FROM SETUP WHERE ID=1"_s).toString(), user.login);
    EXPECT_EQ(requests(u"tokenExchange"_s), 1);
    for (const auto &r : m_authority->received())
        EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u"; "_s).toStdString();
    EXPECT_TRUE(shown(u"Sikeres azonosítás!"_s));
}

TEST_F(InvoiceRoadTest, TheReportingChecksStopTheCloseBeforeAnythingIsNumbered)
{
    LedgoraApplication &app = started(true);
    InvoiceQuilmoReporting *quilmo = reporting(*app.MainForm());
    ASSERT_NE(quilmo, nullptr);
    app.MainForm()->config()->SetCheckTaxNumberOnline(true);
    const int customer = addCustomer(app);
    addProduct(app, u"Csavar M6"_s, 120);
    addProduct(app, u"Ragasztoszalag"_s, 300);
    const int draft = typedInvoice(app, customer);
    ASSERT_NE(draft, 0);
    const QString books = db().scalar(u"SELECT LIST(NUMBER) FROM INVOICEBOOKS"_s).toString();
    const auto setDraft = [&](const QString &column, const QString &value) {
        db().execute(u"UPDATE SZLAKIF_TMP SET %1=? WHERE ID=?"_s.arg(column), {value, draft});
        app.DataForm()->SzlakifT_TMP.refresh();
    };

    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        std::deque<int> answers;
        QString kind; // a window shown
        QString text; // part of its text
        bool closed;
    };
    const QList<Case> cases{
        {"the customer's tax number unknown at the authority, not accepted",
         [&] { setDraft(u"VEVOADOSZAM"_s, u"11111111-2-13"_s); }, {crNo}, u"Confirmation"_s,
         u"There is no taxpayer"_s, false},
        // Going on after the tax number could not be asked; no to entering them now.
        {"no credentials",
         [&] {
             setDraft(u"VEVOADOSZAM"_s, u"87654321-2-13"_s);
             quilmo->handler().SetAuthData(TQuilmoAuthData{});
         },
         {crYes, crNo}, u"Confirmation"_s,
         u"nincsenek vagy hiányosan vannak megadva"_s, false},
        {"a document the schema refuses",
         [&] {
             quilmo->handler().SetAuthData(); // the user's stored credentials again
             setDraft(u"VEVOIRSZ"_s, u"6"_s);
         },
         {}, u"ListInformation"_s, u"hibás vagy hiányos adatok szerepelnek rajta"_s, false},
        {"everything in order", [&] { setDraft(u"VEVOIRSZ"_s, u"6000"_s); }, {crYes, crNo},
         u"Confirmation"_s, QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        m_dialogs.shown.clear();
        m_dialogs.confirmationAnswers = c.answers;

        invoicePage(*app.MainForm())->findChild<QPushButton *>(u"BuCloseszamla"_s)->click();

        bool seen = false;
        for (const auto &w : m_dialogs.shown)
            seen = seen || (w.kind == c.kind && w.text.contains(c.text));
        EXPECT_TRUE(seen);
        if (c.closed) {
            // The close question of an invoice to be reported, then numbered and reported.
            EXPECT_TRUE(closeQuestionAsked());
            EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s).toInt(), 1);
            EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);
            EXPECT_EQ(requests(u"manageInvoice"_s), 1);
        } else {
            EXPECT_FALSE(closeQuestionAsked());
            EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s).toInt(), 0);
            EXPECT_EQ(db().scalar(u"SELECT LEZARVA FROM SZLAKIF_TMP WHERE ID=?"_s, {draft}).toInt(),
                      0);
            EXPECT_EQ(db().scalar(u"SELECT LIST(NUMBER) FROM INVOICEBOOKS"_s).toString(), books);
            EXPECT_EQ(requests(u"manageInvoice"_s), 0);
        }
    }
}

// The reporting node of the Queries tab sends what waits and asks the open states by itself,
// but only once the last exchange with the authority is ten minutes old (the clock driven here).
TEST_F(InvoiceRoadTest, TheReportingNodeSendsWhatWaitsOnlyTenMinutesAfterTheLastExchange)
{
    LedgoraApplication &app = started(true);
    const int customer = addCustomer(app);
    addProduct(app, u"Csavar M6"_s, 120);
    addProduct(app, u"Ragasztoszalag"_s, 300);
    // The first invoice is reported at its close: the last exchange.
    ASSERT_NE(typedInvoice(app, customer), 0);
    closeWithButton(app);
    ASSERT_EQ(requests(u"manageInvoice"_s), 1);
    const int first = invoiceId();
    TQuilmoHandler &handler = reporting(*app.MainForm())->handler();
    const QDateTime lastExchange = handler.LastOperation();
    ASSERT_TRUE(lastExchange.isValid());
    // The second waits: the authority was down at its close.
    ASSERT_NE(typedInvoice(app, customer), 0);
    m_authority.reset();
    closeWithButton(app);
    const int invoice = invoiceId();
    ASSERT_EQ(innerStatus(invoice), 2);
    ASSERT_EQ(handler.LastOperation(), lastExchange);

    // Up again, on a new port the page's reporting is pointed at.
    startAuthority();
    m_authority->setProcessingResults(roadResults("DONE"));
    handler.SetServiceHost(m_host);

    TInvoiceQueryPage &page = *invoicePage(*app.MainForm())->QueryPage();
    app.MainForm()->tabSheetHandler(true, u"MTsInvoice"_s, true);
    invoicePage(*app.MainForm())
        ->findChild<QTabWidget *>(u"PcInvoice"_s)
        ->setCurrentWidget(invoicePage(*app.MainForm())->findChild<QWidget *>(u"MTsInvoiceQuery"_s));
    auto *panel = page.findChild<TReportingListPanel *>();
    ASSERT_NE(panel, nullptr);
    QDateTime now = lastExchange.addSecs(599);
    panel->setClock([&now] { return now; });
    auto *tree = page.findChild<QTreeWidget *>(u"TvQuery"_s);
    const auto choose = [tree] {
        tree->setCurrentItem(tree->topLevelItem(0));
        tree->setCurrentItem(tree->topLevelItem(TInvoiceQueryPage::ReportingListNode));
    };

    // Within the limit: the list is built again, nothing is sent.
    choose();
    DataSet &list = app.DataForm()->QUILMOListQ;
    ASSERT_TRUE(list.isActive());
    EXPECT_TRUE(list.locate(u"ID"_s, invoice));
    EXPECT_TRUE(m_authority->received().isEmpty());
    EXPECT_EQ(innerStatus(invoice), 2);

    // Ten minutes after the last exchange: the waiting one sent, and the open states asked (the
    // first invoice's answer is in).
    now = lastExchange.addSecs(600);
    choose();
    EXPECT_EQ(requests(u"manageInvoice"_s), 1);
    EXPECT_GE(requests(u"queryTransactionStatus"_s), 1);
    for (const auto &r : m_authority->received())
        EXPECT_TRUE(r.problems.isEmpty()) << r.operation.toStdString() << ": "
                                          << r.problems.join(u"; "_s).toStdString();
    EXPECT_EQ(innerStatus(invoice), 3); // sent
    EXPECT_EQ(db().scalar(u"SELECT QUILMOSTATUS FROM SZLAKIF WHERE ID=?"_s, {first}).toInt(), 3);

    // Chosen again at the same moment: that exchange was just now, so nothing more goes out.
    const int exchanges = int(m_authority->received().size());
    choose();
    EXPECT_EQ(int(m_authority->received().size()), exchanges);
    page.ReleaseDataModule();
}

} // namespace
