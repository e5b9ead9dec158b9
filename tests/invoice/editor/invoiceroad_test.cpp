// The whole road of an invoice in the real main window, offscreen, on a real database: a typed
// invoice closed, written as a PDF, reported to the stand-in authority on 127.0.0.1 and shown
// as done in the program's status window; with the authority down at the close it waits and the
// next start reports it; without reporting credentials nothing is sent.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "data/users/quilmoauthdata.h"
#include "foundation/db/connection.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/settings/tconfig.h"
#include "invoice/editor/invoicequilmoreporting.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "printing/invoice/invoiceprint.h"
#include "reporting/ui/tquilmostatusdisplayform.h"
#include "shell/settings/settingstree.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"
#include <QTabWidget>
#include "tests/support/quilmotestauthority.h"
#include "tests/support/testcertificates.h"
#include "webshop/wsdataform.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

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
    }

    static TInvoiceFrame *invoicePage(TMainForm &main)
    {
        return main.findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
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
            "QUANTITY, TAX, TAXID, QU, BARCODE) VALUES (?, ?, 0, 0, 0, 1, 0, 27, ?, 'db', ?)"_s,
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

TEST_F(InvoiceRoadTest, WithoutCredentialsNothingIsSentAndTheInvoiceWaits)
{
    LedgoraApplication &app = started(false);
    const int customer = addCustomer(app);
    addProduct(app, u"Csavar M6"_s, 120);
    addProduct(app, u"Ragasztoszalag"_s, 300);
    ASSERT_NE(typedInvoice(app, customer), 0);

    // Yes to entering the credentials now: the user administration, where each user's are kept.
    m_dialogs.confirmationAnswers = {crYes, crNo, crYes};
    invoicePage(*app.MainForm())->findChild<QPushButton *>(u"BuCloseszamla"_s)->click();

    const int invoice = invoiceId();
    ASSERT_GT(invoice, 0);
    EXPECT_TRUE(m_authority->received().isEmpty());
    EXPECT_EQ(innerStatus(invoice), 1); // waiting for its report
    EXPECT_TRUE(shown(u"nincsenek, vagy hiányosan vannak beállítva az azonosítási adatok"_s));
    ASSERT_NE(app.MainForm()->SettingsHost, nullptr);
    EXPECT_EQ(app.MainForm()->PcMain->currentWidget()->objectName(), u"MTsSettings"_s);
    EXPECT_EQ(app.MainForm()->SettingsHost->Selected(), SettingsTree::UsersPosition);
    // The program's reporting list shows it as marked for reporting.
    DataSet &list = app.DataForm()->QUILMOListQ;
    if (list.isActive())
        list.close();
    dynamic_cast<QueryProvider *>(list.provider())
        ->setCommandText(u"SELECT ID, ELOTAG, SORSZAM, UTOTAG, QUILMOSTATUS, QUILMOINNERSTATUS "
                         "FROM SZLAKIF"_s);
    list.open();
    EXPECT_EQ(list.fieldByName(u"StatusByLanguage"_s).asString(), u"Lejelentésre jelölve"_s);
    list.close();
    // The start-up and exit runs send nothing either.
    EXPECT_TRUE(reporting(*app.MainForm())->operations().ExitRun());
    EXPECT_TRUE(m_authority->received().isEmpty());
    EXPECT_EQ(innerStatus(invoice), 1);
}

} // namespace
