// What the first login starts besides the user's pages, in the real main window: the automatic
// product export's timer without any page opened, the leftover drafts of every kind announced
// with the document's page brought forward, the tax-number masks; the header's newsletter panel,
// shown only with a subscription page; and the exit refused while a stored goods receipt is being
// modified.

#include "tests/documents/goodsreceipts/goodsreceiptpagetesting.h"

#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/editmask.h"
#include "masterdata/products/productexport.h"
#include "masterdata/products/ui/autoproductexporter.h"
#include "masterdata/products/ui/tproductsettingsframe.h"
#include "shell/settings/settingstree.h"
#include "tests/support/ftptestserver.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class LoginWorkTest : public GoodsReceiptPageTest
{
protected:
    QString text(LedgoraApplication &app, const QString &key)
    {
        return app.MainForm()->Provider()->GetValue(key);
    }
    void globalSetting(int id, const QString &key, const QString &value)
    {
        db().execute(u"INSERT INTO CONFIGKEY (ID, ISGLOBAL, KEYNAME, KEYVALUE, DESCRIPTIONID) "
                     "VALUES (?, 1, ?, ?, '')"_s,
                     {id, key, value});
    }
};

} // namespace

TEST_F(LoginWorkTest, TheProductExportIsDueAfterTheLoginWithoutAnyPageOpened)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(u"feed"_s));
    FtpTestServer::Options options;
    options.root = root.path();
    FtpTestServer server(options);
    ASSERT_TRUE(server.started());
    LedgoraApplication &app = application([&server](TMainForm &main) {
        TConfig &settings = *main.config();
        settings.SetAPE_Enabled(true);
        settings.SetAPE_FTP_Server(server.address());
        settings.SetAPE_FTP_Username(u"ledgora"_s);
        settings.SetAPE_FTP_RemoteDir(u"feed"_s);
        settings.SetAPE_FTP_AllowUnencrypted(true); // the test's server speaks no TLS
        // Sealed for the server and the plain connection named above.
        settings.SetAPE_FTP_Password(u"titok-123"_s);
        return loginAsAdministrator(main);
    });
    app.start();
    TMainForm &main = *app.MainForm();
    ASSERT_TRUE(main.fActivated);
    // No settings page was made: the export is the program's.
    EXPECT_EQ(main.findChild<TProductSettingsFrame *>(), nullptr);
    auto *exporter = main.findChild<AutoProductExporter *>();
    ASSERT_NE(exporter, nullptr);
    EXPECT_TRUE(exporter->Running());
    EXPECT_EQ(exporter->Timer().interval(), 600000);

    // Never uploaded before: the first tick exports and uploads.
    const QString uploaded = QDir(root.path()).filePath(u"feed/APE_TMP.csv"_s);
    exporter->Tick(QDateTime::currentDateTime());
    EXPECT_TRUE(QFile::exists(uploaded)) << server.log().toStdString();
    const QDateTime last = AutoProductExport::lastExport(*main.config());
    ASSERT_TRUE(last.isValid());
    // An hour later the one-hour period has not passed yet; two hours later it has.
    ASSERT_TRUE(QFile::remove(uploaded));
    exporter->Tick(last.addSecs(3600));
    EXPECT_FALSE(QFile::exists(uploaded));

    // The settings page shows and switches the same export.
    main.OpenSettingsPosition(SettingsTree::ProductsPosition);
    auto *page = main.findChild<TProductSettingsFrame *>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(&page->ApeTimer(), &exporter->Timer());
    EXPECT_TRUE(page->ui.ChbApeEnabled->isChecked());
    EXPECT_TRUE(exporter->Running()); // opening the page changed nothing
    page->ui.ChbApeEnabled->click();
    EXPECT_FALSE(exporter->Running());
    EXPECT_FALSE(main.config()->GetAPE_Enabled());
}

TEST_F(LoginWorkTest, WithTheExportOffNoTimerRuns)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *exporter = app.MainForm()->findChild<AutoProductExporter *>();
    EXPECT_TRUE(exporter == nullptr || !exporter->Running());
}

TEST_F(LoginWorkTest, LeftoverDraftsOfEveryKindAreAnnouncedAndTheReceiptComesForward)
{
    // An open inventory, an open webshop stock-taking, and a goods receipt the administrator
    // left.
    db().execute(u"INSERT INTO LELTARF (ID, SORSZAM, DATUM, LELTARTIP, LEZARVA, ROGZTIME) VALUES "
                 "(9100, 1, ?, 0, 0, ?)"_s,
                 {QDate::currentDate(), QDate::currentDate()});
    db().execute(u"INSERT INTO WSINVENTORY (ID, INVNUMBER, INVTYPE, INVDATE, CLOSED) VALUES "
                 "(9150, 1, 0, ?, 0)"_s,
                 {QDate::currentDate()});
    db().execute(u"INSERT INTO BEBIZF_TMP (ID, SORSZAM, VALUTAID, ALAPVALUTAID, USERID, "
                 "INCOMINGCERTBOOKID) SELECT 9200, 1, 1, 1, U.ID, B.ID FROM USERLIST U, "
                 "INCOMINGCERTBOOKS B WHERE U.USERNAME='admin' AND B.ISDEFAULT=1"_s);
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZF_TMP"_s), 1);
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();

    EXPECT_EQ(main.PcMain->currentWidget()->objectName(), u"MTsIncomingCert"_s);
    auto *receiptPages = main.findChild<QTabWidget *>(u"PcIncomingCert"_s);
    ASSERT_NE(receiptPages, nullptr);
    EXPECT_EQ(receiptPages->currentWidget()->objectName(), u"MTsNewIncomingCert"_s);
    BalloonWidget *balloon = main.InformationBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->message().split(u'\n'),
              (QStringList{text(app, u"MoreOpenedCertInformation"_s), QString(),
                           text(app, u"InventoryCaption"_s),
                           text(app, u"WebshopInventoryCaption"_s),
                           text(app, u"IncomingCertificateCaption"_s)}));
}

TEST_F(LoginWorkTest, AnOpenInventoryAloneMovesNoPageAndShowsNoBalloon)
{
    db().execute(u"INSERT INTO LELTARF (ID, SORSZAM, DATUM, LELTARTIP, LEZARVA, ROGZTIME) VALUES "
                 "(9100, 1, ?, 0, 0, ?)"_s,
                 {QDate::currentDate(), QDate::currentDate()});
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    EXPECT_EQ(main.PcMain->currentWidget()->objectName(), u"MTsInvoice"_s);
    BalloonWidget *balloon = main.InformationBalloon();
    EXPECT_TRUE(balloon == nullptr || !balloon->isVisible());
}

TEST_F(LoginWorkTest, TheLoginGivesTheCustomersTaxNumbersTheirMask)
{
    LedgoraApplication &app = startedAsAdministrator();
    // Formatted by default.
    EXPECT_EQ(app.WSDataForm()->CustomerT().fieldByName(u"TAXNR"_s).editMask(),
              EditMask::TaxNumber);
}

TEST_F(LoginWorkTest, LeavingWhileAStoredReceiptIsModifiedIsRefused)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    TConfig &config = *main.config();
    config.SetConfirm_ModifyKeszlet(false);
    storedReceipt(7100, u"Nagyker Zrt."_s,
                  scalar(u"SELECT ID FROM INCOMINGCERTBOOKS WHERE ISDEFAULT=1"_s), 0, QVariant(),
                  100);
    TGoodsReceiptFrame &page = receiptPage(app);
    page.RefreshIncomingCertList();
    ASSERT_TRUE(app.StockDataForm()->BebizlistQ.locate(u"ID"_s, 7100));
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuEditBebiz"_s)->click();
    ASSERT_EQ(config.GetModBebiz_ID(), 7100);

    m_dialogs.shown.clear();
    main.close();
    EXPECT_FALSE(app.terminated());
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().text, text(app, u"WarnOpenEditIncomingCert"_s));
    // The claim on the receipt stays with the draft, which is still open.
    EXPECT_EQ(config.GetModBebiz_ID(), 7100);
    EXPECT_TRUE(app.StockDataForm()->BebizfT_TMP.isActive());

    // The modification given up, the program ends.
    ASSERT_TRUE(page.Editor().Cancel(false));
    EXPECT_EQ(config.GetModBebiz_ID(), -1);
    main.close();
    EXPECT_TRUE(app.terminated());
}

TEST_F(LoginWorkTest, WithoutASubscriptionPageThereIsNoNewsletterPanel)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    EXPECT_TRUE(main.PaNewsLetter->isHidden());
    EXPECT_TRUE(main.BuNewsletter->isHidden());
}

TEST_F(LoginWorkTest, TheNewsletterPanelOpensTheSubscriptionPageAndClosesForGood)
{
    globalSetting(990010, u"NewsletterPageURL"_s, u"https://hirlevel.pelda.hu/feliratkozas"_s);
    recordOpenedUrls();
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    ASSERT_FALSE(main.PaNewsLetter->isHidden());
    ASSERT_FALSE(main.BuNewsletter->isHidden());
    EXPECT_EQ(main.LaNewsLetter->text(), text(app, u"NewsLetterCaption"_s));
    EXPECT_EQ(main.BuNewsletter->toolTip(), text(app, u"NewsLetterCaption"_s));

    m_openedUrls.clear();
    main.BuNewsletter->click();
    EXPECT_EQ(m_openedUrls, QList<QUrl>{QUrl(u"https://hirlevel.pelda.hu/feliratkozas"_s)});
    // The main menu (in place of the window's system menu) holds the same command.
    main.PmMain->popup(QPoint(10, 10));
    EXPECT_TRUE(main.MiNewsletter->isVisible());
    EXPECT_EQ(main.MiNewsletter->text(), text(app, u"NewsLetterCaption"_s));
    main.PmMain->hide();
    m_openedUrls.clear();
    main.MiNewsletter->trigger();
    EXPECT_EQ(m_openedUrls, QList<QUrl>{QUrl(u"https://hirlevel.pelda.hu/feliratkozas"_s)});
    // The description at the mouse, not again within three seconds.
    main.LaNewsLetterMouseMove(main.LaNewsLetter->mapToGlobal(QPoint(2, 2)));
    ASSERT_NE(main.InformationBalloon(), nullptr);
    EXPECT_EQ(main.InformationBalloon()->title(), text(app, u"NewsLetterInformationCaption"_s));
    EXPECT_TRUE(main.InformationBalloon()->message().contains(u"hírlevel"_s))
        << main.InformationBalloon()->message().toStdString();
    EXPECT_TRUE(main.GetBalloonHintSemafor());

    // Closed for good: hidden, and stored so.
    main.ImNewsLetterClick->click();
    EXPECT_TRUE(main.PaNewsLetter->isHidden());
    EXPECT_TRUE(main.BuNewsletter->isHidden());
    EXPECT_FALSE(main.config()->GetShowNewsletterButton());
    main.PmMain->popup(QPoint(10, 10));
    EXPECT_FALSE(main.MiNewsletter->isVisible());
    main.PmMain->hide();
}

TEST_F(LoginWorkTest, AnAddressThatIsNoWebPageShowsNoPanelAndOpensNothing)
{
    globalSetting(990010, u"NewsletterPageURL"_s, u"file:///etc/passwd"_s);
    recordOpenedUrls();
    LedgoraApplication &app = startedAsAdministrator();
    EXPECT_TRUE(app.MainForm()->PaNewsLetter->isHidden());
    m_openedUrls.clear();
    app.MainForm()->BuNewsletterClick();
    EXPECT_TRUE(m_openedUrls.isEmpty());
}

