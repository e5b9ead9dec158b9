// The cash register's settings page in the real main window (offscreen): the connection file it
// writes, the header's register monitor it shows and hides, the guide's help link and the
// page's pictures.

#include "tests/stock/receiptpagetesting.h"


TEST_F(ReceiptPageTest, TheSettingsPageWritesTheConnectionFileAndSetsTheReceiptButtons)
{
    const QString konfig = QDir(folder()).filePath(u"konfig.txt"_s);
    QFile::remove(konfig);
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TReceiptFrame &receipts = openReceiptPage(mainForm);
    TCashRegisterSettingsFrame &page = openRegisterSettings(mainForm);
    TConfig &config = *mainForm.config();
    EXPECT_FALSE(page.ui.PaSettings->isVisibleTo(&page));

    // Switched on without a connection file: one with the defaults is made and shown.
    page.ui.ChbECRConnect->click();
    EXPECT_TRUE(config.GetECR_Micra_Connected());
    EXPECT_TRUE(page.ui.PaSettings->isVisibleTo(&page));
    EXPECT_EQ(receiptFileBytes(konfig), "$01\tCOM1:19200:MUX0:1\t5\t\r\n");
    EXPECT_EQ(page.ui.SePort->value(), 1);
    EXPECT_EQ(page.ui.SeTimeout->value(), 5);
    EXPECT_EQ(page.ui.CobSpeed->currentText(), u"19200"_s);
    EXPECT_EQ(page.ui.CobName->currentIndex(), 0);

    page.ui.SeID->setValue(7);
    page.ui.SePort->setValue(3);
    page.ui.CobSpeed->setCurrentIndex(0);
    page.ui.CobName->setCurrentIndex(2);
    page.ui.BuGenerate->click();
    EXPECT_EQ(receiptFileBytes(konfig), "$07\tCOM3:9600:MUX0:1\t5\tMicra Eco Max\r\n");

    // The open-PLU register in REMOTE_ONLY mode sends its sales itself: no register read.
    EXPECT_FALSE(page.ui.CobOperationType->isEnabled());
    page.ui.RbEcoMax->click();
    EXPECT_EQ(config.GetECR_Micra_EcoType(), 2);
    EXPECT_TRUE(page.ui.CobOperationType->isEnabled());
    page.ui.CobOperationType->setCurrentIndex(1);
    emit page.ui.CobOperationType->activated(1);
    EXPECT_EQ(config.GetECR_Micra_OperationType(), 2);
    EXPECT_FALSE(receipts.ui.BuECRRefresh->isEnabled());
    EXPECT_TRUE(receipts.ui.BuECREventHandler->isEnabled());
    page.ui.RbEcoProf->click();
    EXPECT_TRUE(receipts.ui.BuECRRefresh->isEnabled());
    EXPECT_FALSE(receipts.ui.BuECREventHandler->isEnabled());

    // A port without a number reads as port 1.
    QFile file(konfig);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("$02\tCOMx:9600:MUX0:1\t4\t\r\n");
    file.close();
    page.LoadCommunicationConfig();
    EXPECT_EQ(page.ui.SePort->value(), 1);
    EXPECT_EQ(page.ui.SeID->value(), 2);
}

// The header's register monitor follows the settings page at once, without a new start.
TEST_F(ReceiptPageTest, TheSettingsPageShowsAndHidesTheHeadersRegisterMonitorAtOnce)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TRegisterMonitor &monitor = *mainForm.PaECRMonitor;
    startRegisterAfterLogin(mainForm);
    ASSERT_FALSE(monitor.isVisibleTo(&mainForm));
    TCashRegisterSettingsFrame &page = openRegisterSettings(mainForm);

    page.ui.ChbECRConnect->click();
    EXPECT_TRUE(monitor.isVisibleTo(&mainForm));
    EXPECT_EQ(monitor.status(), CashRegisterSession::Idle); // the file-exchange register
    page.ui.RbEcoMax->click();
    EXPECT_TRUE(monitor.isVisibleTo(&mainForm));
    EXPECT_EQ(monitor.status(), CashRegisterSession::Offline); // not listening yet
    page.ui.RbEcoProf->click();
    EXPECT_EQ(monitor.status(), CashRegisterSession::Idle);
    page.ui.ChbECRConnect->click();
    EXPECT_FALSE(monitor.isVisibleTo(&mainForm));
}

// The guide's last link opens the register's help page in the program's own help window, in
// the program's language; the page shows its two information pictures.
TEST_F(ReceiptPageTest, TheRegisterGuideOpensItsHelpPageAndThePageShowsItsInformationPictures)
{
    const QString topic = u"penztargep_sugo.htm"_s;
    for (const QString &language : {QString(), u"english/"_s, u"germany/"_s}) {
        ASSERT_TRUE(QDir(folder()).mkpath(u"Help/"_s + language));
        ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(LEDGORA_HELP_DIR)).filePath(language + topic),
                                QDir(folder()).filePath(u"Help/"_s + language + topic)))
            << (language + topic).toStdString();
    }
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TCashRegisterSettingsFrame &page = openRegisterSettings(mainForm);
    for (QLabel *picture : {page.ui.ImInformation, page.ui.ImGuideInformation}) {
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->pixmap().isNull()) << picture->objectName().toStdString();
        EXPECT_TRUE(picture->isVisibleTo(&page)) << picture->objectName().toStdString();
    }
    struct Case
    {
        const char *file;
        QString link;
        QString heading; // the help page's first heading
    };
    const Case cases[] = {
        {"KVI_english", u"More information in the help >>>"_s, u"Cash register link"_s},
        {"KVI_germany", u"Weitere Informationen in der Hilfe >>>"_s,
         u"Verbindung zur Registrierkasse"_s},
        {"KVI_hungarian", u"További információk a súgóban >>>"_s, u"Pénztárgép kapcsolat"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TKorvLanguage &language = mainForm.Language();
        language.setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR))
                                 .filePath(QString::fromLatin1(c.file) + u".lng"_s));
        language.loadlanguage();
        QApplication::processEvents();
        EXPECT_EQ(page.ui.LaLinkHelp->text(),
                  u"<a href=\"#\">"_s + c.link.toHtmlEscaped() + u"</a>"_s);
        emit page.ui.LaLinkHelp->linkActivated(u"#"_s);
        QApplication::processEvents();
        THelpForm *help = mainForm.HelpForm();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(QFileInfo(help->page().toLocalFile()).fileName(), topic);
        EXPECT_TRUE(help->pageText().startsWith(c.heading)) << help->pageText().toStdString();
        help->close();
    }
}

namespace {

// The shades of the monitor's picture: how many colours, and how many of its opaque pixels
// are dark.
struct Shades
{
    int colours = 0;
    int opaque = 0;
    int dark = 0;
};

Shades monitorShades(const TRegisterMonitor &monitor)
{
    const QImage image = monitor.icon().pixmap(monitor.iconSize()).toImage();
    QSet<QRgb> colours;
    Shades shades;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() < 128)
                continue;
            ++shades.opaque;
            colours.insert(colour.rgb());
            if (colour.lightness() < 40)
                ++shades.dark;
        }
    shades.colours = int(colours.size());
    return shades;
}

} // namespace

// After a new start with the link on, the header's monitor shows the register's picture
// greyed (offline), never a bare dark square; ticked, the register picture itself.
TEST_F(ReceiptPageTest, AfterAStartTheHeadersMonitorShowsTheRegistersPictureOffline)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    mainForm.config()->SetECR_Micra_Connected(true);
    mainForm.config()->SetECR_Micra_EcoType(1);
    startRegisterAfterLogin(mainForm);
    TRegisterMonitor &monitor = *mainForm.PaECRMonitor;
    ASSERT_TRUE(monitor.isVisibleTo(&mainForm));
    EXPECT_EQ(monitor.status(), CashRegisterSession::Offline);
    const Shades offline = monitorShades(monitor);
    EXPECT_GE(offline.colours, 3);
    EXPECT_GT(offline.opaque, 0);
    EXPECT_LT(offline.dark * 2, offline.opaque);
    const QImage offlinePicture = monitor.icon().pixmap(monitor.iconSize()).toImage();

    TCashRegisterSettingsFrame &page = openRegisterSettings(mainForm);
    page.ui.ChbECRConnect->click(); // off
    page.ui.ChbECRConnect->click(); // on again: the file-exchange register stands by
    EXPECT_EQ(monitor.status(), CashRegisterSession::Idle);
    const Shades idle = monitorShades(monitor);
    EXPECT_GE(idle.colours, 3);
    // Offline is the same picture, greyed.
    EXPECT_EQ(idle.opaque, offline.opaque);
    EXPECT_NE(monitor.icon().pixmap(monitor.iconSize()).toImage(), offlinePicture);
}
