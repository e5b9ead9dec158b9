// The main window's frame: its popup menu and header buttons, the style of the user's settings
// with the icon set that goes with it, and the page index by caption.

#include "shelltesting.h"

#include "shell/info/thelpform.h"
#include "shell/tmainform.h"
#include "foundation/ui/hinttiming.h"

#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/ui/tcolordesigner.h"
#include "foundation/ui/tservicedesignform.h"
#include "foundation/ui/uienvironment.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class MainFrameTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_style = HintTiming::applicationStyleName();
        uiEnvironment().openUrl = [this](const QUrl &url) {
            m_opened.append(url);
            return true;
        };
    }
    void TearDown() override
    {
        uiEnvironment().openUrl = {};
        HintTiming::setApplicationStyle(m_style);
        ShellTest::TearDown();
    }

    QString m_style;
    QList<QUrl> m_opened;
};

QStringList menuEntries(const QMenu &menu)
{
    QStringList names;
    for (const QAction *action : menu.actions())
        names.append(action->isSeparator() ? u"-"_s : action->objectName());
    return names;
}

} // namespace

TEST_F(MainFrameTest, ThePopupMenuHoldsItsEntriesAndTheUsersOnlyWithTheUserPanel)
{
    LedgoraApplication &app = application(); // nobody logs in
    app.start();
    TMainForm &mainForm = *app.MainForm();

    EXPECT_EQ(
        menuEntries(*mainForm.PmMain),
        (QStringList{u"MiTreeMenu"_s, u"-"_s, u"MiUserInfo"_s, u"MiChangeUser"_s, u"-"_s,
                     u"MiAbout"_s, u"MiSystemCheck"_s, u"MiDefaultPosition"_s, u"-"_s, u"MiHelp"_s, u"MiNewsletter"_s, u"MiQuickTip"_s, u"-"_s, u"MiClose"_s}));
    EXPECT_EQ(mainForm.MiTreeMenu->text(), mainForm.Provider()->GetValue(u"MenuFormCaption"_s));
    EXPECT_EQ(mainForm.MiClose->text(), mainForm.Provider()->GetValue(u"ExitButton"_s));
    ASSERT_TRUE(mainForm.PaUsername->isHidden());
    mainForm.PmMainPopup();
    EXPECT_FALSE(mainForm.MiUserInfo->isVisible());
    EXPECT_FALSE(mainForm.MiChangeUser->isVisible());
    // The about entry and button show; help does something: without a help folder it says
    // where it looked.
    EXPECT_TRUE(mainForm.MiAbout->isVisible());
    EXPECT_FALSE(mainForm.BuAbout->isHidden());
    m_opened.clear();
    const qsizetype shown = m_dialogs.shown.size();
    mainForm.BuHelp->click();
    mainForm.MiHelp->trigger();
    ASSERT_EQ(m_dialogs.shown.size(), shown + 2);
    EXPECT_TRUE(m_dialogs.shown.last().text.contains(
        QDir::toNativeSeparators(u"/Help/altalanos_tudnivalok_sugo.htm"_s)));
    EXPECT_TRUE(m_opened.isEmpty());

    // "What's this" shows the help cursor while checked.
    mainForm.MiQuickTip->trigger();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    mainForm.MiQuickTip->trigger();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The help button shows the general topic the build puts beside the program in a window of
// the program's own, in the program's language: no browser is needed. A topic missing from the
// folder is said so in the program's language, with the path looked in.
TEST_F(MainFrameTest, TheHelpButtonShowsTheShippedTopicInTheProgramsLanguageInItsOwnWindow)
{
    const QDir built = QFileInfo(QStringLiteral(LEDGORA_PROGRAM)).dir();
    const QString topic = u"altalanos_tudnivalok_sugo.htm"_s;
    for (const QString &language : {QString(), u"english/"_s, u"germany/"_s}) {
        QFile shipped(built.filePath(u"Help/"_s + language + topic));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << shipped.fileName().toStdString();
        EXPECT_TRUE(shipped.readAll().contains("<h1>")) << shipped.fileName().toStdString();
        QDir(folder()).mkpath(u"Help/"_s + language);
        QFile::copy(shipped.fileName(), QDir(folder()).filePath(u"Help/"_s + language + topic));
    }
    LedgoraApplication &app = application();
    app.start();
    TMainForm &mainForm = *app.MainForm();
    struct Case
    {
        const char *file;
        QString heading; // the page's first heading
    };
    const Case cases[] = {{"KVI_english", u"General information"_s},
                          {"KVI_germany", QString()},
                          {"KVI_hungarian", QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TKorvLanguage &language = mainForm.Language();
        language.setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR))
                                 .filePath(QString::fromLatin1(c.file) + u".lng"_s));
        language.loadlanguage();
        m_opened.clear();
        mainForm.BuHelp->click();
        QApplication::processEvents();
        EXPECT_TRUE(m_opened.isEmpty());
        THelpForm *help = mainForm.HelpForm();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->windowTitle(), mainForm.Provider()->GetValue(u"HelpCaption"_s));
        const QString folderOfLanguage =
            QByteArrayView(c.file) == "KVI_hungarian"
                ? QString()
                : QString::fromLatin1(c.file).mid(4) + u'/';
        EXPECT_EQ(help->page().toLocalFile(),
                  QDir(folder()).filePath(u"Help/"_s + folderOfLanguage + topic));
        QFile page(help->page().toLocalFile());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        const QString firstHeading =
            html.mid(html.indexOf(u"<h1>"_s) + 4,
                     html.indexOf(u"</h1>"_s) - html.indexOf(u"<h1>"_s) - 4);
        ASSERT_FALSE(firstHeading.isEmpty());
        if (!c.heading.isEmpty()) {
            EXPECT_EQ(firstHeading, c.heading);
        }
        EXPECT_TRUE(help->pageText().startsWith(firstHeading)) << help->pageText().toStdString();
        EXPECT_FALSE(help->pageText().contains(u"<p>"_s));
    }
    // One window serves every topic.
    mainForm.BuHelp->click();
    EXPECT_EQ(mainForm.findChildren<THelpForm *>().size(), 1);
    EXPECT_EQ(mainForm.HelpForm()->windowModality(), Qt::NonModal);
    // Asked for from a window that holds the input (the login's help), the help stands above
    // it and takes the input; asked for from the main window again, it stays beside the work.
    {
        QDialog holding(&mainForm);
        holding.setWindowModality(Qt::ApplicationModal);
        holding.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &holding);
        mainForm.ShowHelpTopic(topic);
        EXPECT_TRUE(mainForm.HelpForm()->isVisible());
        EXPECT_EQ(mainForm.HelpForm()->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(QApplication::activeModalWidget(), mainForm.HelpForm());
        mainForm.HelpForm()->close();
    }
    mainForm.BuHelp->click();
    EXPECT_TRUE(mainForm.HelpForm()->isVisible());
    EXPECT_EQ(mainForm.HelpForm()->windowModality(), Qt::NonModal);

    // Without the page the user is told so, in the program's language, with the path.
    QFile::remove(QDir(folder()).filePath(u"Help/"_s + topic));
    mainForm.HelpForm()->close();
    const qsizetype shown = m_dialogs.shown.size();
    mainForm.BuHelp->click();
    ASSERT_EQ(m_dialogs.shown.size(), shown + 1);
    EXPECT_EQ(m_dialogs.shown.last().text,
              mainForm.Provider()->GetValue(u"HelpPageMissingError"_s)
                  .arg(QDir::toNativeSeparators(QDir(folder()).filePath(u"Help/"_s + topic))));
    EXPECT_TRUE(m_dialogs.shown.last().text.startsWith(u"A súgó oldala nem található"_s));
    EXPECT_FALSE(mainForm.HelpForm()->isVisible());
}

// Hints appear 360 ms after the pointer stops at start, at once while "What's this" is checked
// and after half a second once it is unchecked; a style switched to keeps the timing.
TEST_F(MainFrameTest, HintsAppearAfterTheDelayOfTheWhatsThisState)
{
    LedgoraApplication &app = application();
    app.start();
    TMainForm &mainForm = *app.MainForm();
    const auto delay = [&mainForm] {
        return mainForm.BuHelp->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr,
                                                    mainForm.BuHelp);
    };
    const auto whatsThis = [&mainForm] { mainForm.MiQuickTip->trigger(); };
    const struct
    {
        const char *step;
        std::function<void()> act;
        int delay;
    } steps[] = {
        {"at start", [] {}, 360},
        {"checked", whatsThis, 0},
        {"unchecked", whatsThis, 500},
        {"another style", [] { TMainForm::SetProgramStyle(u"Windows"_s); }, 500},
        {"checked in it", whatsThis, 0},
        {"unchecked in it", whatsThis, 500},
    };
    for (const auto &step : steps) {
        step.act();
        EXPECT_EQ(delay(), step.delay) << step.step;
    }
    EXPECT_EQ(HintTiming::applicationStyleName(), u"windows"_s);
}

// A stored style that does not exist falls back to the program's own, and the setting says so;
// the icons of a dark style are white.
TEST_F(MainFrameTest, AStyleThatDoesNotExistFallsBackToTheProgramsOwn)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    TConfig &config = *mainForm.Config;
    config.SetUseCustomStyle(true);
    config.SetStyleName(u"(07) Nincs ilyen"_s);

    mainForm.ApplyStyle();
    EXPECT_EQ(config.GetStyleName(), u"(01) Korvana"_s);
    EXPECT_EQ(HintTiming::applicationStyleName(), u"fusion"_s);
    EXPECT_EQ(mainForm.activeStyleName(), u"Fusion"_s);

    config.SetStyleName(u"Windows"_s);
    mainForm.ApplyStyle();
    EXPECT_EQ(HintTiming::applicationStyleName(), u"windows"_s);
    EXPECT_EQ(config.GetStyleName(), u"Windows"_s);

    mainForm.ChangeIcons(true);
    EXPECT_TRUE(mainForm.WhiteIcons());
    const QImage white = mainForm.BuHelp->icon().pixmap(16, 16).toImage();
    mainForm.ChangeIcons(false);
    const QImage black = mainForm.BuHelp->icon().pixmap(16, 16).toImage();
    EXPECT_NE(white, black);
}

// The style timer started by a login applies the user's style and stops.
TEST_F(MainFrameTest, TheStyleTimerAppliesTheUsersStyle)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    mainForm.StyleChangeTimer->start();
    mainForm.Config->SetUseCustomStyle(true);
    mainForm.Config->SetStyleName(u"Windows"_s);
    HintTiming::setApplicationStyle(u"Fusion"_s);
    m_dialogs.progressCaptions.clear();
    mainForm.StyleChangeTimerTimer();
    EXPECT_FALSE(mainForm.StyleChangeTimer->isActive());
    EXPECT_EQ(HintTiming::applicationStyleName(), u"windows"_s);
    // Behind its own busy window, closed again.
    EXPECT_EQ(m_dialogs.progressCaptions.size(), 1);
    EXPECT_EQ(m_dialogs.progressDepth, 0);
}

TEST_F(MainFrameTest, ThePageIndexByCaptionIsTheLastTabOfThatCaption)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    QTabWidget &pages = *mainForm.PcMain;
    const int stock = pages.indexOf(mainForm.MTsStock);
    EXPECT_EQ(mainForm.GetPageIndexByCaption(mainForm.MTsStock), stock);
    const QString caption = pages.tabText(stock);
    pages.setTabText(pages.indexOf(mainForm.MTsSettings), caption);
    EXPECT_EQ(mainForm.GetPageIndexByCaption(mainForm.MTsStock),
              std::max(stock, int(pages.indexOf(mainForm.MTsSettings))));
    QWidget stray;
    EXPECT_EQ(mainForm.GetPageIndexByCaption(&stray), -1);
}

// The desktop's colours change: the colour scheme follows them, unless the user has a style of
// his own.
TEST_F(MainFrameTest, TheColourSchemeFollowsTheDesktopWithoutAStyleOfTheUsers)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    auto *designer = m_application->ServiceDesignForm()->ColorDesigner();
    int refreshes = 0;
    designer->OnRefreshColor = [&refreshes](QObject *) { ++refreshes; };
    QEvent change(QEvent::ThemeChange);

    mainForm.Config->SetUseCustomStyle(true);
    QApplication::sendEvent(&mainForm, &change);
    EXPECT_EQ(refreshes, 0);
    mainForm.Config->SetUseCustomStyle(false);
    QApplication::sendEvent(&mainForm, &change);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(MainFrameTest, TheAboutWindowShowsTheProgramsVersionAndTheLoggedInUser)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    QString version;
    QString user;
    QString hint;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *about = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        version = about->findChild<QLabel *>(u"LaVersion"_s)->text();
        auto *current = about->findChild<QPushButton *>(u"LaCurrentUser"_s);
        ASSERT_NE(current, nullptr);
        user = current->text();
        hint = current->toolTip();
        about->findChild<QPushButton *>(u"BuOK"_s)->click();
    });
    timer.start(0);

    mainForm.MiAbout->trigger();

    EXPECT_EQ(version, mainForm.Provider()->GetValue(u"VersionCaption"_s) + u' ' +
                           QStringLiteral(LEDGORA_VERSION) + u" - Network"_s);
    EXPECT_EQ(user, u"admin"_s);
    EXPECT_TRUE(hint.contains(mainForm.Provider()->GetValue(u"SupervisorCaption"_s)));
}
