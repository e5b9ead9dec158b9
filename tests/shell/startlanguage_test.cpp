// The start-up window speaks the language this user loaded last on this computer, before the
// database tells the user's language; nothing kept, or its file gone: its built-in Hungarian.

#include "shelltesting.h"

#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvlanguage.h"
#include "shell/startlanguage.h"
#include "shell/tmainform.h"
#include "shell/tsplashform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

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
    bool english; // the database upgrade's window in English too
};

const StartLanguageCase StartLanguageCases[] = {
    {"NothingKept", {}, false, HungarianStartLines, false},
    {"English", u"KVI_english.lng"_s, true, EnglishStartLines, true},
    {"EnglishFileGone", u"KVI_english.lng"_s, false, HungarianStartLines, false},
    {"Hungarian", u"KVI_hungarian.lng"_s, true, HungarianStartLines, false},
    {"NotAFileName", u"../KVI_english.lng"_s, true, HungarianStartLines, false},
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
            m_upgradeLine =
                app.UpgradeSplashForm()->findChild<QLabel *>(u"LaLoadInfo"_s)->text();
            QObject::connect(form, &TSplashForm::progressShown, form, [&, form] { take(form); });
        });
        app.start();
        return lines;
    }
    // The first line of the database upgrade's window, made with the start-up window.
    QString m_upgradeLine;
};

} // namespace

TEST_P(StartLanguageTest, TheStartUpWindowSpeaksTheLanguageKept)
{
    const StartLanguageCase &c = GetParam();
    keep(c.kept);
    if (c.shipped)
        ship(QFileInfo(c.kept).fileName());

    EXPECT_EQ(startLines(), c.lines);
    EXPECT_EQ(m_upgradeLine,
              c.english ? u"> Upgrading the database..."_s : u"> Adatbázis upgrade..."_s);
    // The language the user's settings name is the one kept for the next start.
    EXPECT_EQ(StartLanguage::remembered(), m_application->MainForm()->config()->GetLanguage());
}

INSTANTIATE_TEST_SUITE_P(Kept, StartLanguageTest, ::testing::ValuesIn(StartLanguageCases),
                         [](const ::testing::TestParamInfo<StartLanguageCase> &info) {
                             return std::string(info.param.name);
                         });

// The lines the data module writes while it upgrades the database: one of the start-up's own
// lines, alone or with its dots and what follows them, in the language; any other as it is.
TEST(StartLanguageLines, UpgradeLinesReadInTheLanguage)
{
    TKorvLanguage english;
    english.setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(u"KVI_english.lng"_s));
    english.loadlanguage();
    TKorvLanguage hungarian;
    hungarian.setFilename(
        QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(u"KVI_hungarian.lng"_s));
    hungarian.loadlanguage();
    const struct
    {
        QString line;
        QString inEnglish;
    } lines[] = {
        {u"Adatok frissítése... (SZLAKIF - 120 / 7)"_s, u"Updating data... (SZLAKIF - 120 / 7)"_s},
        {u"Adatbázis upgrade..."_s, u"Upgrading the database..."_s},
        {u"Adatbázis upgrade"_s, u"Upgrading the database"_s},
        {u"Adatok frissítése közben"_s, u"Adatok frissítése közben"_s},
        {u"Indexek újraépítése..."_s, u"Indexek újraépítése..."_s},
    };
    for (const auto &l : lines) {
        SCOPED_TRACE(l.line.toStdString());
        EXPECT_EQ(StartLanguage::translated(&english, l.line), l.inEnglish);
        EXPECT_EQ(StartLanguage::translated(&hungarian, l.line), l.line);
        EXPECT_EQ(StartLanguage::translated(nullptr, l.line), l.line);
    }
}

TEST_F(ShellTest, ALanguageChosenAfterTheStartIsKeptForTheNextStartUpWindow)
{
    QSettings(u"Korvana"_s, u"Ledgora"_s).remove(u"Language"_s);
    TMainForm &main = *startedAsAdministrator().MainForm();
    EXPECT_EQ(StartLanguage::remembered(), u"KVI_hungarian.lng"_s);

    main.config()->SetLanguage(u"KVI_english.lng"_s);
    main.LoadLanguage();
    EXPECT_EQ(StartLanguage::remembered(), u"KVI_english.lng"_s);
}

// The language settings name a file of the program's language folder only: a name reaching
// elsewhere ("../elsewhere/x.lng", which the folder does resolve) loads nothing from there, for
// the program's language (nor is it kept for the next start) and for the second language of
// bilingual prints.
TEST_F(ShellTest, ALanguageSettingReachingOutsideTheLanguageFolderLoadsNothingFromThere)
{
    QSettings(u"Korvana"_s, u"Ledgora"_s).remove(u"Language"_s);
    TMainForm &main = *startedAsAdministrator().MainForm();
    const QDir program(folder());
    const QDir shipped(QStringLiteral(LEDGORA_LANGUAGE_DIR));
    ASSERT_TRUE(program.mkpath(u"Language"_s));
    ASSERT_TRUE(program.mkpath(u"elsewhere"_s));
    for (const QString &name : {u"KVI_hungarian.lng"_s, u"KVI_english.lng"_s})
        ASSERT_TRUE(QFile::copy(shipped.filePath(name), program.filePath(u"Language/"_s + name)));
    QFile english(shipped.filePath(u"KVI_english.lng"_s));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(english.readAll())
                              .replace(u"ExitButton=Close"_s, u"ExitButton=Planted caption"_s);
    QFile planted(program.filePath(u"elsewhere/x.lng"_s));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write(lines.toUtf8());
    planted.close();
    const QString reaching = u"../elsewhere/x.lng"_s;
    // The name does reach the planted file from the language folder.
    ASSERT_TRUE(QFileInfo(program.filePath(u"Language/"_s + reaching)).isFile());

    struct Case
    {
        const char *name;
        std::function<void(const QString &fileName)> load;
        std::function<QString()> exitCaption;
    };
    const Case cases[] = {
        {"the program's language",
         [&main](const QString &fileName) {
             main.config()->SetLanguage(fileName);
             main.LoadLanguage();
         },
         [&main] { return main.Provider()->GetValue(u"ExitButton"_s); }},
        {"the second language",
         [&main](const QString &fileName) {
             main.config()->SetSecondLanguage(fileName);
             main.InitSecondLanguage(main.config()->GetSecondLanguage());
         },
         [&main] { return main.GetAsSecondLanguage(u"ExitButton"_s); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A file of the folder loads.
        c.load(u"KVI_english.lng"_s);
        EXPECT_EQ(c.exitCaption(), u"Close"_s);
        c.load(reaching);
        EXPECT_NE(c.exitCaption(), u"Planted caption"_s);
    }
    EXPECT_EQ(StartLanguage::remembered(), u"KVI_english.lng"_s);
}
