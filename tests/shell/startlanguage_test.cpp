// The start-up window speaks the language this user loaded last on this computer, before the
// database tells the user's language; nothing kept, or its file gone: its built-in Hungarian.

#include "shelltesting.h"

#include "foundation/settings/tconfig.h"
#include "shell/startlanguage.h"
#include "shell/tmainform.h"
#include "shell/tsplashform.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList HungarianStartLines = {
    u"> Ablakok inicializálása ..."_s, u"> Főablak létrehozása ..."_s,
    u"> Adatbázis megnyitás ..."_s,    u"> Adatbázis megnyitása ..."_s,
    u"> Ablakok inicializálása ..."_s, u"> Betöltés kész, kezdőoldal indítása ..."_s,
};
// The two database lines read the same in English: the window shows it once.
const QStringList EnglishStartLines = {
    u"> Initialising the windows ..."_s,
    u"> Creating the main window ..."_s,
    u"> Opening the database ..."_s,
    u"> Initialising the windows ..."_s,
    u"> Loading done, starting the home page ..."_s,
};

struct StartLanguageCase
{
    const char *name;
    QString kept;    // the language kept for the start; empty: none
    bool shipped;    // its file lies in the program's Language folder
    QStringList lines;
};

const StartLanguageCase StartLanguageCases[] = {
    {"NothingKept", {}, false, HungarianStartLines},
    {"English", u"KVI_english.lng"_s, true, EnglishStartLines},
    {"EnglishFileGone", u"KVI_english.lng"_s, false, HungarianStartLines},
    {"Hungarian", u"KVI_hungarian.lng"_s, true, HungarianStartLines},
    {"NotAFileName", u"../KVI_english.lng"_s, true, HungarianStartLines},
};

class StartLanguageTest : public ShellTest, public ::testing::WithParamInterface<StartLanguageCase>
{
protected:
    void keep(const QString &fileName)
    {
        QSettings settings(u"Korvana"_s, u"Ledgora"_s);
        if (fileName.isEmpty())
            settings.remove(u"Language"_s);
        else
            settings.setValue(u"Language"_s, fileName);
    }
    void ship(const QString &fileName)
    {
        ASSERT_TRUE(QDir(folder()).mkpath(u"Language"_s));
        ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(fileName),
                                QDir(folder()).filePath(u"Language/"_s + fileName)));
    }
    // The status lines the start-up window showed, without repeats.
    QStringList startLines()
    {
        LedgoraApplication &app = application(&ShellTest::loginAsAdministrator);
        QStringList lines;
        const auto take = [&lines](TSplashForm *splash) {
            const QString line = splash->findChild<QLabel *>(u"LaLoadInfo"_s)->text();
            if (lines.isEmpty() || lines.last() != line)
                lines.append(line);
        };
        QObject::connect(&app, &LedgoraApplication::splashCreated, &app, [&](TSplashForm *form) {
            take(form);
            QObject::connect(form, &TSplashForm::progressShown, form, [&, form] { take(form); });
        });
        app.start();
        return lines;
    }
};

} // namespace

TEST_P(StartLanguageTest, TheStartUpWindowSpeaksTheLanguageKept)
{
    const StartLanguageCase &c = GetParam();
    keep(c.kept);
    if (c.shipped)
        ship(QFileInfo(c.kept).fileName());

    EXPECT_EQ(startLines(), c.lines);
    // The language the user's settings name is the one kept for the next start.
    EXPECT_EQ(StartLanguage::remembered(), m_application->MainForm()->config()->GetLanguage());
}

INSTANTIATE_TEST_SUITE_P(Kept, StartLanguageTest, ::testing::ValuesIn(StartLanguageCases),
                         [](const ::testing::TestParamInfo<StartLanguageCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(ShellTest, ALanguageChosenAfterTheStartIsKeptForTheNextStartUpWindow)
{
    QSettings(u"Korvana"_s, u"Ledgora"_s).remove(u"Language"_s);
    TMainForm &main = *startedAsAdministrator().MainForm();
    EXPECT_EQ(StartLanguage::remembered(), u"KVI_hungarian.lng"_s);

    main.config()->SetLanguage(u"KVI_english.lng"_s);
    main.LoadLanguage();
    EXPECT_EQ(StartLanguage::remembered(), u"KVI_english.lng"_s);
}
