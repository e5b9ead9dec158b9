#include "shelltesting.h"

#include "data/connection/connectionfile.h"
#include "data/datamodule/tdataform.h"
#include "foundation/settings/installationkey.h"
#include "foundation/db/connection.h"
#include "foundation/translation/tkorvprovider.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"
#include "shell/tsplashform.h"
#include "shell/startlanguage.h"
#include "tests/shell/windowwatch.h"
#include "tests/support/modaltesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The start-up window as the user sees it at each change, without repeats.
struct SplashRecord
{
    QStringList statusLines;
    QList<int> positions;
    QImage databaseStep; // the window while the database opens

    void take(TSplashForm *splash)
    {
        const QString line = splash->findChild<QLabel *>(u"LaLoadInfo"_s)->text();
        const int position = splash->findChild<QProgressBar *>(u"Gauge"_s)->value();
        if (statusLines.isEmpty() || statusLines.last() != line)
            statusLines.append(line);
        if (positions.isEmpty() || positions.last() != position)
            positions.append(position);
        if (line == u"> Adatbázis megnyitás ..."_s && databaseStep.isNull())
            databaseStep = splash->grab().toImage();
    }
};

void saveScreenshot(const QImage &image, const QString &name)
{
    QDir().mkpath(u"screenshots"_s);
    image.save(u"screenshots/"_s + name + u".png"_s);
}

} // namespace

TEST_F(ShellTest, StartsTheWindowsInOrderAndShowsTheActivatedMainWindow)
{
    LedgoraApplication &app = application(&ShellTest::loginAsAdministrator);
    SplashRecord splash;
    QObject::connect(&app, &LedgoraApplication::splashCreated, &app, [&](TSplashForm *form) {
        splash.take(form);
        QObject::connect(form, &TSplashForm::progressShown, form, [&, form] { splash.take(form); });
    });

    app.start();

    EXPECT_EQ(splash.statusLines, (QStringList{
                                      u"> Ablakok inicializálása ..."_s,
                                      u"> Főablak létrehozása ..."_s,
                                      u"> Adatbázis megnyitás ..."_s,
                                      u"> Adatbázis megnyitása ..."_s,
                                      u"> Ablakok inicializálása ..."_s,
                                      u"> Betöltés kész, kezdőoldal indítása ..."_s,
                                  }));
    EXPECT_EQ(splash.positions, (QList<int>{1, 2, 3, 97, 100}));
    EXPECT_EQ(app.SplashForm(), nullptr); // freed by the first activation

    TMainForm &mainForm = *app.MainForm();
    EXPECT_TRUE(mainForm.isVisible());
    EXPECT_TRUE(mainForm.fActivated);
    EXPECT_TRUE(app.DataForm()->DataBase.isOpen());
    EXPECT_FALSE(app.terminated());
    EXPECT_EQ(mainForm.windowTitle(), u"Korvana Invoice 12.2.00 - Network"_s);
    EXPECT_EQ(mainForm.LoginedUser().UserName, u"admin"_s);
    EXPECT_EQ(mainForm.GetLockName(), u"admin-"_s + mainForm.ComputerName);
    EXPECT_EQ(loginTo(0), mainForm.ComputerName);

    // The supervisor has every page, the administration page included, and the invoice frame
    // holds its own pages.
    QTabWidget *pages = mainForm.PcMain;
    ASSERT_EQ(pages->count(), 12);
    for (int i = 0; i < pages->count(); ++i)
        EXPECT_TRUE(pages->isTabVisible(i)) << pages->widget(i)->objectName().toStdString();
    EXPECT_EQ(pages->tabText(0), u"Invoice"_s);
    EXPECT_NE(mainForm.MTsInvoice->findChild<QWidget *>(u"MTsNewDepositInvoice"_s), nullptr);

    saveScreenshot(splash.databaseStep, u"splash"_s);
    mainForm.resize(1100, 700);
    saveScreenshot(mainForm.grab().toImage(), u"mainform"_s);
}

// The webshop data module is made with the data module and reads the main window's state.
TEST_F(ShellTest, TheWebshopDataModuleIsLinkedToTheDataModuleAndTheMainWindow)
{
    LedgoraApplication &app = application(&ShellTest::loginAsAdministrator);
    app.start();

    TWSDataForm *webshop = app.WSDataForm();
    ASSERT_NE(webshop, nullptr);
    const WebshopNeighbours *neighbours = webshop->Neighbours();
    ASSERT_NE(neighbours, nullptr);
    TMainForm &mainForm = *app.MainForm();
    EXPECT_TRUE(neighbours->MainFormActive());
    mainForm.ActualPage = pgAjanlat;
    EXPECT_EQ(neighbours->ActualPage(), pgAjanlat);
    EXPECT_EQ(neighbours->WebShopEnabled(), app.WebshopEnabled);
    EXPECT_EQ(neighbours->ConcateAddress(u"Fő"_s, u"utca"_s, u"1"_s, {}, u"XI"_s, {}, {}, {}, {},
                                         true),
              TMainForm::ConcateAddress(u"Fő"_s, u"utca"_s, u"1"_s, {}, u"XI"_s, {}, {}, {}, {},
                                        true));
}

TEST_F(ShellTest, ClosingTheMainWindowLogsTheUserOutAndEndsWithExitCodeZero)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    const QString owner = mainForm.GetLockName();
    addLock(u"CUSTOMER"_s, owner);
    addLock(u"PRODUCT"_s, owner);
    addLock(u"PRODUCT"_s, u"anna-DESK_02"_s);

    mainForm.close();

    EXPECT_TRUE(app.terminated());
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_FALSE(mainForm.isVisible());
    EXPECT_EQ(userLogTexts(0), QStringList{u"User logout (exit)"_s});
    EXPECT_EQ(loginTo(0), QString());
    EXPECT_EQ(lockCount(owner), 0);
    EXPECT_EQ(lockCount(u"anna-DESK_02"_s), 1); // another workstation's lock stays
    EXPECT_FALSE(mainForm.ExitOnProgressSemafor);
}

TEST_F(ShellTest, OpenWorkRefusesTheNormalExitButNotTheUpgradeExit)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    mainForm.ActImportSzamlaID = 5;

    mainForm.close();

    EXPECT_TRUE(mainForm.isVisible());
    EXPECT_FALSE(app.terminated());
    EXPECT_FALSE(mainForm.ExitOnProgressSemafor);
    EXPECT_EQ(m_dialogs.texts().last(),
              u"A nyitott import-számlákat le kell zárni vagy el kell vetni!"_s);
    EXPECT_TRUE(userLogTexts(0).isEmpty());

    mainForm.ExitProgram(4);

    EXPECT_TRUE(app.terminated());
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_EQ(userLogTexts(0), QStringList{u"User logout (exit)"_s});
}

TEST_F(ShellTest, AnOpenInvoiceDraftNeedsConfirmationOnlyForTheNormalExit)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    app.DataForm()->SzlakifT_TMP.open();
    m_dialogs.confirmationAnswers = {crNo};

    mainForm.close();

    EXPECT_TRUE(mainForm.isVisible());
    EXPECT_FALSE(app.terminated());
    EXPECT_EQ(m_dialogs.texts().last(), u"Invoice not closed! Biztosan kilép a programból?"_s);

    const qsizetype asked = m_dialogs.shown.size();
    mainForm.ExitProgram(2);

    EXPECT_EQ(m_dialogs.shown.size(), asked); // nothing more asked
    EXPECT_TRUE(app.terminated());
    EXPECT_EQ(app.exitCode(), 1); // the forced exit ends the process with 1
    EXPECT_EQ(loginTo(0), QString());
}

TEST_F(ShellTest, ACancelledLoginEndsTheProgramBeforeItsMessageLoop)
{
    LedgoraApplication &app = application([](TMainForm &mainForm) {
        mainForm.ExitProgram(3);
        return false;
    });

    EXPECT_EQ(app.run(), 0);

    EXPECT_TRUE(app.terminated());
    EXPECT_FALSE(app.MainForm()->fActivated);
    EXPECT_TRUE(app.MainForm()->isMinimized());
    EXPECT_TRUE(userLogTexts(-1).isEmpty()); // nobody was logged in: no log row
}

TEST_F(ShellTest, ADataModuleRefusalEndsTheProgramWithExitCodeOne)
{
    ASSERT_TRUE(QFile::remove(QDir(folder()).filePath(u"Halvrid.ini"_s)));
    m_dialogs.okCancelAnswers = {false}; // no administrator window for the connection file
    LedgoraApplication &app = application();

    EXPECT_EQ(app.run(), 1);

    EXPECT_FALSE(app.MainForm()->isVisible());
    EXPECT_EQ(app.SplashForm(), nullptr);
    EXPECT_FALSE(app.DataForm()->DataBase.isOpen());
}

// A connection file the user cannot read is not a missing one: the program says which file it is,
// whose it is and how to mend it, and stops without trying any database.
TEST_F(ShellTest, AnUnreadableConnectionFileStopsTheStartSayingHowToMendIt)
{
    const QString connectionFile = QDir(folder()).filePath(u"Halvrid.ini"_s);
    ASSERT_TRUE(QFile::setPermissions(connectionFile, QFileDevice::Permissions()));
    if (QFile file(connectionFile); file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads every file (root)";

    EXPECT_EQ(application().run(), 1);

    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    const QString said = m_dialogs.shown.last().text;
    EXPECT_TRUE(said.startsWith(u"A kapcsolati fájl (Halvrid.ini) nem olvasható"_s))
        << said.toStdString();
    EXPECT_TRUE(said.contains(u"chmod 600 "_s + QFileInfo(connectionFile).absoluteFilePath()))
        << said.toStdString();
    EXPECT_TRUE(m_dialogs.requests.isEmpty()); // no offer to write another connection file
    EXPECT_FALSE(m_application->DataForm()->DataBase.isOpen());
}

// A program folder copied elsewhere whose connection file names a database that is gone: the
// start says so, and asks whether to write another connection file, in the program's language
// (the start-up's: Hungarian here), not in the built-in English texts.
TEST_F(ShellTest, AMissingDatabaseIsSaidInTheProgramsLanguage)
{
    ASSERT_TRUE(QDir(folder()).mkpath(u"Language"_s));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEDGORA_LANGUAGE_DIR "/KVI_hungarian.lng"),
                            QDir(folder()).filePath(u"Language/KVI_hungarian.lng"_s)));
    const QString gone = QDir(folder()).filePath(u"elsewhere/LEDGORA.FDB"_s);
    ConnectionFile::write(folder(), gone, QString::fromUtf16(ConnectionFile::DatabaseUser),
                          QString());
    m_dialogs.confirmationAnswers = {crNo};
    StartLanguage::remember(u"KVI_hungarian.lng"_s); // as after a Hungarian session here

    EXPECT_EQ(application().run(), 1);

    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_TRUE(m_dialogs.shown[0].text.contains(u"nem lehet kapcsolódni"_s));
    EXPECT_TRUE(m_dialogs.shown[0].text.contains(gone));
    const TKorvProvider &texts = *m_application->MainForm()->Provider();
    EXPECT_EQ(texts.GetValue(u"WarningCaption"_s), u"Figyelmeztetés"_s);
    EXPECT_EQ(texts.GetValue(u"YesCaption"_s), u"Igen"_s);
    EXPECT_EQ(texts.GetValue(u"NoCaption"_s), u"Nem"_s);
}

// A database that no key was bound to (older than the install step's binding) is not taken by
// the first key that opens it: the administrator is asked, a no stops the start and binds
// nothing, a yes binds the folder's key, and after that another key is refused.
TEST_F(ShellTest, AnUnboundDatabaseTakesTheKeyOnlyWhenTheAdministratorConfirmsIt)
{
    db().execute(u"DELETE FROM CONFIGKEY WHERE KEYNAME IN ('InstallationKeyCheck', "
                 "'InstallationKeyFingerprint')"_s);
    const auto proofs = [this] {
        return db()
            .scalar(u"SELECT COUNT(*) FROM CONFIGKEY WHERE KEYNAME IN ('InstallationKeyCheck', "
                    "'InstallationKeyFingerprint')"_s)
            .toInt();
    };

    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_EQ(application().run(), 1);
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_TRUE(m_dialogs.requests[0].text.contains(u"sincs kötve"_s));
    EXPECT_TRUE(m_dialogs.texts().last().contains(u"sincs kötve"_s));
    EXPECT_FALSE(m_application->MainForm()->isVisible());
    EXPECT_EQ(proofs(), 0);
    m_application.reset();

    m_dialogs.shown.clear();
    m_dialogs.confirmationAnswers = {crYes};
    startedAsAdministrator();
    EXPECT_TRUE(m_application->MainForm()->isVisible());
    EXPECT_EQ(proofs(), 2);
    m_application.reset();

    // Bound now: another key is refused without a question.
    const QString keyFile = QDir(folder()).filePath(u"installation.key"_s);
    ASSERT_TRUE(QFile::remove(keyFile));
    InstallationKey::openOrCreate(keyFile);
    m_dialogs.shown.clear();
    m_dialogs.requests.clear();
    EXPECT_EQ(application().run(), 1);
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
    EXPECT_TRUE(m_dialogs.texts().last().contains(u"nem ehhez az adatbázishoz tartozik"_s));
}

// The first start with a key file stores the database's check value; a second program folder on
// the same database without the key file, or with another key, stops with the message and makes
// no key; with the first folder's key it opens.
TEST_F(ShellTest, AWorkstationWithoutTheDatabasesInstallationKeyStopsAndMakesNone)
{
    const QString keyFile = QDir(folder()).filePath(u"installation.key"_s);
    startedAsAdministrator();
    const QString check =
        db().scalar(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME='InstallationKeyCheck'"_s)
            .toString();
    ASSERT_TRUE(check.startsWith(u"ENC1:"_s));
    m_application.reset();

    QTemporaryDir second;
    ASSERT_TRUE(second.isValid());
    ConnectionFile::write(second.path(), databasePath(),
                          QString::fromUtf16(ConnectionFile::DatabaseUser), QString());
    const QString secondKey = QDir(second.path()).filePath(u"installation.key"_s);
    const auto startIn = [&](const QString &programFolder, bool opens = false) {
        LedgoraApplication::Options options;
        options.programFolder = programFolder;
        options.dialogs = &m_dialogs;
        options.reportingInformation = [](const QString &, const QString &, int,
                                          const QString &) { return false; };
        options.login = &ShellTest::loginAsAdministrator;
        m_dialogs.shown.clear();
        m_application = std::make_unique<LedgoraApplication>(std::move(options));
        if (!opens)
            return m_application->run(); // ends before the message loop
        m_application->start();
        return 0;
    };
    // Said in the system's box, which sizes itself to the whole text.
    const auto stoppedWith = [&](const QString &words) {
        for (const ScriptedDialogs::Shown &box : m_dialogs.shown)
            if (box.kind == u"KVShowMessage"_s && box.text.contains(words) &&
                box.text.contains(QDir::toNativeSeparators(second.path())))
                return true;
        return false;
    };

    // No key file: stopped, and no key made.
    EXPECT_EQ(startIn(second.path()), 1);
    EXPECT_TRUE(stoppedWith(u"Hiányzik a telepítési kulcs"_s))
        << m_dialogs.texts().join(u" | "_s).toStdString();
    EXPECT_FALSE(QFile::exists(secondKey));
    EXPECT_FALSE(m_application->MainForm()->isVisible());
    m_application.reset();

    // Another key: stopped as well.
    InstallationKey::openOrCreate(secondKey);
    EXPECT_EQ(startIn(second.path()), 1);
    EXPECT_TRUE(stoppedWith(u"nem ehhez az adatbázishoz tartozik"_s));
    m_application.reset();

    // The first folder's key: it opens, and the check value stays.
    ASSERT_TRUE(QFile::remove(secondKey));
    ASSERT_TRUE(QFile::copy(keyFile, secondKey));
    startIn(second.path(), true);
    EXPECT_TRUE(m_application->MainForm()->isVisible());
    EXPECT_EQ(db().scalar(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME='InstallationKeyCheck'"_s)
                  .toString(),
              check);
    m_application.reset();
}

// The question for a database that no key was bound to comes while the program starts, before
// anybody logs in: the real question window speaks the start's language (the last session's) in
// its title, its buttons and its question, and so does the refusal that a no brings. Its own
// texts and the window's must not be of two languages.
TEST_F(ShellTest, TheKeyQuestionOfTheStartSpeaksTheStartsLanguage)
{
    struct Case
    {
        QString file;
        QString title;
        QStringList buttons;
        QString question; // a piece of the question
        QString refusal;  // a piece of the refusal
    };
    const QList<Case> cases = {
        {u"KVI_hungarian.lng"_s, u"Megerősítés"_s, {u"Igen"_s, u"Nem"_s},
         u"Ez a kulcs az adatbázis saját kulcsa?"_s, u"sincs kötve, ezért a program"_s},
        {u"KVI_english.lng"_s, u"Confirmation"_s, {u"Yes"_s, u"No"_s},
         u"Is this key the database's own key?"_s, u"so the program cannot check"_s},
        {u"KVI_germany.lng"_s, u"Bestätigung"_s, {u"Ja"_s, u"Nein"_s},
         u"Ist dieser Schlüssel der eigene Schlüssel der Datenbank?"_s,
         u"daher kann das Programm nicht prüfen"_s},
    };
    ASSERT_TRUE(QDir(folder()).mkpath(u"Language"_s));
    db().execute(u"DELETE FROM CONFIGKEY WHERE KEYNAME IN ('InstallationKeyCheck', "
                 "'InstallationKeyFingerprint')"_s);
    m_adjustOptions = [](LedgoraApplication::Options &options) { options.dialogs = nullptr; };
    for (const Case &expected : cases) {
        SCOPED_TRACE(expected.file.toStdString());
        const QString copy = QDir(folder()).filePath(u"Language/"_s + expected.file);
        ASSERT_TRUE(QFile::exists(copy) ||
                    QFile::copy(QStringLiteral(LEDGORA_LANGUAGE_DIR "/") + expected.file, copy));
        StartLanguage::remember(expected.file); // as after a session in that language

        QString title;
        QStringList buttons;
        QString question;
        QString refusal;
        int code = -1;
        const bool refused = whenWindowShown(
            u"QMessageBox"_s,
            [&] {
                const bool asked = whenWindowShown(
                    u"TConfirmationForm"_s, [&] { code = application().run(); },
                    [&](QWidget &window) {
                        title = window.windowTitle();
                        for (const QString &name : {u"BuYes"_s, u"BuNo"_s})
                            buttons.append(child<QPushButton>(&window, name)->text());
                        question = child<QLabel>(&window, u"LaMessage"_s)->text();
                        child<QPushButton>(&window, u"BuNo"_s)->click();
                    });
                EXPECT_TRUE(asked);
            },
            [&](QWidget &box) {
                refusal = static_cast<QMessageBox &>(box).text();
                closeWindow(box);
            });
        m_application.reset();

        EXPECT_EQ(code, 1);
        EXPECT_EQ(title, expected.title);
        EXPECT_EQ(buttons, expected.buttons);
        EXPECT_TRUE(question.contains(expected.question)) << question.toStdString();
        EXPECT_TRUE(question.contains(QDir::toNativeSeparators(folder())))
            << question.toStdString();
        EXPECT_TRUE(refused);
        EXPECT_TRUE(refusal.contains(expected.refusal)) << refusal.toStdString();
    }
}

// A database that cannot be reached at the start is said, and the change of the connection file
// asked, by the real message and question windows in the start's language, texts and captions
// alike.
TEST_F(ShellTest, AMissingDatabaseIsSaidByTheWindowsInTheStartsLanguage)
{
    struct Case
    {
        QString file;
        QString warningTitle;
        QString warning; // a piece of the message
        QString questionTitle;
        QStringList buttons;
        QString question;
    };
    const QList<Case> cases = {
        {u"KVI_hungarian.lng"_s, u"Figyelmeztetés!"_s, u"nem lehet kapcsolódni"_s,
         u"Megerősítés"_s, {u"Igen"_s, u"Nem"_s}, u"Módosítja most?"_s},
        {u"KVI_english.lng"_s, u"Warning!"_s, u"Cannot connect to the database"_s,
         u"Confirmation"_s, {u"Yes"_s, u"No"_s}, u"Change them now?"_s},
    };
    ASSERT_TRUE(QDir(folder()).mkpath(u"Language"_s));
    const QString gone = QDir(folder()).filePath(u"elsewhere/LEDGORA.FDB"_s);
    ConnectionFile::write(folder(), gone, QString::fromUtf16(ConnectionFile::DatabaseUser),
                          QString());
    m_adjustOptions = [](LedgoraApplication::Options &options) { options.dialogs = nullptr; };
    for (const Case &expected : cases) {
        SCOPED_TRACE(expected.file.toStdString());
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(LEDGORA_LANGUAGE_DIR "/") + expected.file,
                        QDir(folder()).filePath(u"Language/"_s + expected.file)));
        StartLanguage::remember(expected.file);

        QString warningTitle;
        QString warning;
        QString questionTitle;
        QStringList buttons;
        QString question;
        int code = -1;
        const bool asked = whenWindowShown(
            u"TConfirmationForm"_s,
            [&] {
                const bool said = whenWindowShown(
                    u"TInformationForm"_s, [&] { code = application().run(); },
                    [&](QWidget &window) {
                        warningTitle = window.windowTitle();
                        warning = child<QLabel>(&window, u"LaMessage"_s)->text();
                        child<QPushButton>(&window, u"BuOK"_s)->click();
                    });
                EXPECT_TRUE(said);
            },
            [&](QWidget &window) {
                questionTitle = window.windowTitle();
                for (const QString &name : {u"BuYes"_s, u"BuNo"_s})
                    buttons.append(child<QPushButton>(&window, name)->text());
                question = child<QLabel>(&window, u"LaMessage"_s)->text();
                child<QPushButton>(&window, u"BuNo"_s)->click();
            });
        m_application.reset();

        EXPECT_EQ(code, 1);
        EXPECT_EQ(warningTitle, expected.warningTitle);
        EXPECT_TRUE(warning.contains(expected.warning)) << warning.toStdString();
        EXPECT_TRUE(warning.contains(gone)) << warning.toStdString();
        EXPECT_TRUE(asked);
        EXPECT_EQ(questionTitle, expected.questionTitle);
        EXPECT_EQ(buttons, expected.buttons);
        EXPECT_TRUE(question.contains(expected.question)) << question.toStdString();
    }
}
