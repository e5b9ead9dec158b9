#include "tests/shell/shelltesting.h"
#include "tests/shell/settings/languagescan.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "shell/maintenance/tmaintenanceframe.h"
#include "shell/navigation/ui/tmenuform.h"
#include "shell/settings/ui/tlanguagesettingsframe.h"
#include "shell/leftovertexts.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"

#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The program folder's "Language" folder with the English file and the flags the program ships
// and, for the Hungarian file, a few texts of our own: the rest falls back to the built-ins.
class LanguageSwitchTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(copyShippedLanguageFiles(folder(), {u"KVI_english.lng"_s, u"KVI_english.flg"_s,
                                                      u"KVI_hungarian.flg"_s}),
                  QStringList());
        const QDir language(QDir(folder()).filePath(u"Language"_s));
        QFile hungarian(language.filePath(u"KVI_hungarian.lng"_s));
        ASSERT_TRUE(hungarian.open(QIODevice::WriteOnly));
        hungarian.write(u"\uFEFFVersion=1\r\nLanguage=Magyar\r\n"
                        "ExitConfirm=Biztosan kilép a programból?\r\n"
                        "FizetveCaption=Fizetve\r\n"
                        "LanguageCaption=Nyelv\r\n"
                        "MaintenanceCaption=Karbantartás\r\n"
                        "SettingsFrameCaption=Beállítások\r\n"
                        "WarOpenSzamla=A számla nincs lezárva!\r\n"_s.toUtf8());
    }

    TMainForm &mainForm() { return *m_application->MainForm(); }
    TLanguageSettingsFrame &languagePage()
    {
        return *qobject_cast<TLanguageSettingsFrame *>(
            mainForm().SettingsPage()->Page(u"Language"_s));
    }
    QListWidget &languageList()
    {
        return *languagePage().findChild<QListWidget *>(u"LiLanguage"_s);
    }
    void choose(int row)
    {
        languageList().setCurrentRow(row);
        emit languageList().itemClicked(languageList().item(row));
    }

    // What a person reads: the settings tab's caption, the language page's header, the header of
    // the payment methods grid's "paid" column, and the question when leaving with an open
    // invoice.
    QString settingsTab()
    {
        return mainForm().PcMain->tabText(mainForm().PcMain->indexOf(mainForm().MTsSettings));
    }
    QString languageHeader()
    {
        return languagePage().findChild<QLabel *>(u"PaLanguageHeader"_s)->text();
    }
    QString paidColumnHeader()
    {
        mainForm().PageOf(u"MTsMaintenance"_s); // made when first asked for
        TMaintenanceFrame *host = mainForm().MaintenanceHost();
        if (!host)
            return u"no maintenance page"_s;
        if (!host->FramesLoaded())
            host->LoadSettings();
        auto *grid = host->Page(u"Paymode"_s)->findChild<TKvDBGridXE *>();
        const DataSetModel *model = grid->dataModel();
        for (int column = 0; column < model->columnCount(); ++column) {
            const Field *field = model->fieldAt(column);
            if (field && field->name().compare(u"FizetveDisplay"_s, Qt::CaseInsensitive) == 0)
                return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        }
        return {};
    }
    bool treeMenuHas(const QString &caption)
    {
        mainForm().BuTreeMenuClick(); // shows the tree menu
        const auto *tree = m_application->MenuForm()->findChild<QTreeWidget *>(u"TvMenu"_s);
        return !tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
    }
    QString exitQuestion()
    {
        m_application->DataForm()->SzlakifT_TMP.open();
        m_dialogs.confirmationAnswers = {crNo};
        mainForm().close();
        EXPECT_FALSE(m_application->terminated());
        return m_dialogs.texts().isEmpty() ? QString() : m_dialogs.texts().last();
    }
};

} // namespace

TEST_F(LanguageSwitchTest, ANewInstallationSpeaksHungarianAndTheLanguagePageSwitchesEverything)
{
    startedAsAdministrator();
    EXPECT_EQ(mainForm().config()->GetLanguage(), u"KVI_hungarian.lng"_s);
    ASSERT_EQ(languageList().count(), 2);
    EXPECT_EQ(languageList().item(0)->text(), u"Magyar"_s);
    EXPECT_EQ(languageList().item(1)->text(), u"English"_s);
    for (int row = 0; row < 2; ++row) {
        const QPixmap flag = languageList().item(row)->icon().pixmap(QSize(35, 22));
        EXPECT_FALSE(flag.isNull()) << row;
    }
    EXPECT_EQ(languageList().currentRow(), 0);

    struct Texts
    {
        QString tab, header, column, question, menuNode;
    };
    const auto expectTexts = [this](const Texts &expected) {
        EXPECT_EQ(settingsTab(), expected.tab);
        EXPECT_EQ(languageHeader(), expected.header);
        EXPECT_EQ(paidColumnHeader(), expected.column);
        EXPECT_TRUE(treeMenuHas(expected.menuNode)) << expected.menuNode.toStdString();
        EXPECT_EQ(exitQuestion(), expected.question);
    };
    const Texts hungarian{u"Beállítások"_s, u" Nyelv"_s, u"Fizetve"_s,
                          u"A számla nincs lezárva! Biztosan kilép a programból?"_s,
                          u"Karbantartás"_s};
    const Texts english{u"Settings"_s, u" Language"_s, u"Paid"_s,
                        u"Invoice not closed! Do you really want to exit the program?"_s,
                        u"Maintenance"_s};
    {
        SCOPED_TRACE("at the start");
        expectTexts(hungarian);
    }

    choose(1);
    EXPECT_EQ(mainForm().config()->GetLanguage(), u"KVI_english.lng"_s);
    {
        SCOPED_TRACE("English chosen");
        expectTexts(english);
    }

    choose(0);
    EXPECT_EQ(mainForm().config()->GetLanguage(), u"KVI_hungarian.lng"_s);
    {
        SCOPED_TRACE("back to Magyar");
        expectTexts(hungarian);
    }
}

namespace {

QStringList g_translationLog;

void keepTranslationLog(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (QByteArrayView(context.category) == "ledgora.translation")
        g_translationLog.append(message);
}

// The Hungarian file replaced by a damaged one (and a user file beside it): the program starts
// on it, shows the built-in text for what the file cannot answer, and still switches languages.
class DamagedLanguageFileTest : public LanguageSwitchTest
{
protected:
    void startWith(const QByteArray &languageFile, const QByteArray &userFile = {})
    {
        const QDir language(QDir(folder()).filePath(u"Language"_s));
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile file(language.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        };
        write(u"KVI_hungarian.lng"_s, languageFile);
        if (!userFile.isNull())
            write(u"KVI_hungarian.usr"_s, userFile);
        g_translationLog.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepTranslationLog);
        startedAsAdministrator();
        // Every window has set its texts by now: each key of them asked at least once.
        languagePage().Load();
        qInstallMessageHandler(previous);
    }
    qsizetype logged(const QString &key) const
    {
        return g_translationLog.filter(u'"' + key + u'"').size();
    }
    void expectUsable(const QString &settingsCaption)
    {
        EXPECT_TRUE(mainForm().fActivated);
        EXPECT_FALSE(m_application->terminated());
        EXPECT_EQ(settingsTab(), settingsCaption);
        const QList<QListWidgetItem *> english =
            languageList().findItems(u"English"_s, Qt::MatchExactly);
        ASSERT_EQ(english.size(), 1);
        choose(languageList().row(english[0]));
        EXPECT_EQ(settingsTab(), u"Settings"_s);
        EXPECT_EQ(paidColumnHeader(), u"Paid"_s);
    }
};

} // namespace

TEST_F(DamagedLanguageFileTest, AMissingKeyShowsTheBuiltInTextAndIsLoggedOnce)
{
    startWith(u"\uFEFFVersion=1\r\nLanguage=Magyar\r\nLanguageCaption=Nyelv\r\n"_s.toUtf8());
    EXPECT_EQ(languageHeader(), u" Nyelv"_s);
    EXPECT_EQ(logged(u"SettingsFrameCaption"_s), 1);
    EXPECT_EQ(logged(u"LanguageCaption"_s), 0);
    expectUsable(u"Settings"_s);
}

TEST_F(DamagedLanguageFileTest, MalformedLinesArePassedOver)
{
    startWith("\xEF\xBB\xBFVersion=1\r\nLanguage=Magyar\r\n"
              "a line without a key\r\n=\r\n\x01\x02\x03\r\n \t \r\n\r\n"
              "SettingsFrame Caption=nem kulcs\r\n" +
              QByteArray(100000, 'x') +
              "\r\nSettingsFrameCaption=Be\xC3\xA1ll\xC3\xADt\xC3\xA1sok\n");
    expectUsable(u"Beállítások"_s);
}

namespace {

struct EncodingCase
{
    const char *name;
    QByteArray bytes;
    QString settingsCaption;
};

QByteArray utf16WithoutMark(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

const EncodingCase encodingCases[] = {
    // Without a byte-order mark the file is read in the Windows code page.
    {"Windows-1250",
     "Version=1\r\nLanguage=Magyar\r\nSettingsFrameCaption=Be\xE1ll\xEDt\xE1sok\r\n",
     u"Beállítások"_s},
    // UTF-16 without its mark: no line answers, the built-in texts do.
    {"UTF-16 without a mark",
     utf16WithoutMark(u"Version=1\r\nLanguage=Magyar\r\nSettingsFrameCaption=Beállítások\r\n"_s),
     u"Settings"_s},
    // Broken UTF-8 after the mark: the broken letter is replaced.
    {"broken UTF-8",
     "\xEF\xBB\xBFVersion=1\r\nLanguage=Magyar\r\nSettingsFrameCaption=Be\xE1ll\r\n",
     u"Be\uFFFDll"_s},
};

class DamagedEncodingTest : public DamagedLanguageFileTest,
                            public ::testing::WithParamInterface<EncodingCase>
{
};

} // namespace

TEST_P(DamagedEncodingTest, AFileInAnotherEncodingStillStarts)
{
    startWith(GetParam().bytes);
    expectUsable(GetParam().settingsCaption);
}

INSTANTIATE_TEST_SUITE_P(Encodings, DamagedEncodingTest, ::testing::ValuesIn(encodingCases),
                         [](const ::testing::TestParamInfo<EncodingCase> &info) {
                             return std::to_string(info.index);
                         });

TEST_F(DamagedLanguageFileTest, AUserFileThatRemovesAKeyBringsBackTheBuiltInText)
{
    startWith(u"\uFEFFVersion=1\r\nLanguage=Magyar\r\nSettingsFrameCaption=Beállítások\r\n"
              "LanguageCaption=Nyelv\r\n"_s.toUtf8(),
              "SettingsFrameCaption=\r\nLanguageCaption=Nyelvek\r\n");
    EXPECT_EQ(languageHeader(), u" Nyelvek"_s);
    EXPECT_EQ(logged(u"SettingsFrameCaption"_s), 1);
    expectUsable(u"Settings"_s);
}

TEST_F(LanguageSwitchTest, InEnglishTheSettingsPagesShowNoHungarianCaption)
{
    startedAsAdministrator();
    TSettingsFrame &settings = *mainForm().SettingsPage();
    QWidget probeWindow;
    (new QLabel(u"Kerekítés"_s, &probeWindow))->setObjectName(u"probe"_s);
    EXPECT_EQ(hungarianCaptions(probeWindow), QStringList{u"probe: Kerekítés"_s});

    choose(1);
    // The pages' own texts are there, in English.
    const QList<QLabel *> roundingLabels = settings.Page(u"RoundZone"_s)->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(roundingLabels.begin(), roundingLabels.end(), [](const QLabel *label) {
        return label->text().startsWith(u"Any number of rounding methods"_s);
    }));
    for (const QString &name : {u"Language"_s, u"Program"_s, u"RoundZone"_s, u"Certificate"_s,
                                u"Internet"_s, u"Invoice"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QWidget *page = settings.Page(name);
        ASSERT_NE(page, nullptr);
        QStringList found = hungarianCaptions(*page);
        // An amount in words stays in the Hungarian words the invoices print.
        found.removeIf([](const QString &caption) {
            return caption.startsWith(u"LaCheckAAMThreshold_Words:"_s);
        });
        EXPECT_EQ(found, QStringList());
    }
}

// The tree menu is wide enough for its button in every language: German names it at length.
TEST_F(LanguageSwitchTest, TheTreeMenuShowsItsButtonWholeInGerman)
{
    ASSERT_EQ(copyShippedLanguageFiles(folder(), {u"KVI_germany.lng"_s, u"KVI_germany.flg"_s}),
              QStringList());
    startedAsAdministrator();
    const QList<QListWidgetItem *> german =
        languageList().findItems(u"Deutsch"_s, Qt::MatchExactly);
    ASSERT_EQ(german.size(), 1);
    choose(languageList().row(german[0]));
    ASSERT_EQ(mainForm().config()->GetLanguage(), u"KVI_germany.lng"_s);
    mainForm().BuTreeMenuClick(); // shows the tree menu
    auto *button = m_application->MenuForm()->findChild<QPushButton *>(u"BuSelectAll"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), u"Alle verfügbaren Registerkarten einschalten"_s);
    EXPECT_GE(button->width(), button->sizeHint().width());
}

TEST_F(LanguageSwitchTest, TheChosenLanguageIsTheOneOfTheNextStart)
{
    startedAsAdministrator();
    choose(1);
    ASSERT_EQ(settingsTab(), u"Settings"_s);
    m_application.reset();

    startedAsAdministrator();

    EXPECT_EQ(settingsTab(), u"Settings"_s);
    EXPECT_EQ(languageList().currentRow(), 1);
}

// A caption a window set once takes the text its key has in the new language: a colon and the
// blanks around it kept; a text two keys shared that now part ways, and one no key gave, stay. A
// key's later line, in other letter case too, is not the key's text (the language answers keys
// without regard to case).
TEST(LeftoverTextsTest, ACaptionOfTheLanguageBeforeTakesItsKeysTextNow)
{
    const LeftoverTexts leftovers({u"CustomerCaption=Vevő"_s, u"BuyerCaption=Vevő"_s,
                                   u"DateCaption=Dátum"_s, u"DayCaption=Nap"_s, u"SunCaption=Nap"_s,
                                   u"DateCaption=Nap"_s, u"SUNCAPTION=Vasárnap"_s});
    const QHash<QString, QString> english{{u"customercaption"_s, u"Customer"_s},
                                          {u"buyercaption"_s, u"Customer"_s},
                                          {u"datecaption"_s, u"Date"_s},
                                          {u"daycaption"_s, u"Day"_s},
                                          {u"suncaption"_s, u"Sun"_s}};
    const auto now = [&](const QString &key) { return english.value(key.toLower()); };
    const struct
    {
        QString before, after;
    } cases[] = {
        {u"Vevő"_s, u"Customer"_s},       // two keys, one text now
        {u" Dátum:"_s, u" Date:"_s},      // its colon and blank kept
        {u"Nap"_s, u"Nap"_s},             // two keys, two texts now: left
        {u"Kft. Vevő"_s, u"Kft. Vevő"_s}, // no key's text
        {u"Vasárnap"_s, u"Vasárnap"_s},   // only a later line of its key had it
        {QString(), QString()},
    };
    for (const auto &row : cases)
        EXPECT_EQ(leftovers.translated(row.before, now), row.after) << row.before.toStdString();
}

// The windows' captions follow the new language: only the texts the windows hold are looked up
// among the lines, each key still by its first line.
TEST(LeftoverTextsTest, TheWindowsCaptionsFollowTheNewLanguageByTheFirstLineOfEachKey)
{
    const QStringList before{u"DayCaption=Nap"_s,       u"DateCaption=Dátum"_s,
                             u"daycaption=Vasárnap"_s,  u"SundayCaption=Vasárnap"_s,
                             u"CustomerCaption=Vevő"_s, u"TitleCaption=Ablak"_s};
    const QHash<QString, QString> english{{u"daycaption"_s, u"Day"_s},
                                          {u"datecaption"_s, u"Date"_s},
                                          {u"sundaycaption"_s, u"Sunday"_s},
                                          {u"customercaption"_s, u"Customer"_s},
                                          {u"titlecaption"_s, u"Window"_s}};
    const auto now = [&](const QString &key) { return english.value(key.toLower()); };
    QWidget window;
    window.setWindowTitle(u"Ablak"_s);
    auto *date = new QLabel(u" Dátum:"_s, &window);
    auto *sunday = new QLabel(u"Vasárnap"_s, &window);
    auto *button = new QPushButton(u"Vevő"_s, &window);
    button->setToolTip(u"Kft. Vevő"_s);
    auto *tabs = new QTabWidget(&window);
    tabs->addTab(new QWidget(tabs), u"Nap"_s);

    LeftoverTexts(before).translate({&window}, now);

    EXPECT_EQ(window.windowTitle(), u"Window"_s);
    EXPECT_EQ(date->text(), u" Date:"_s);
    EXPECT_EQ(sunday->text(), u"Sunday"_s); // its key's first line; not the other key's later one
    EXPECT_EQ(button->text(), u"Customer"_s);
    EXPECT_EQ(button->toolTip(), u"Kft. Vevő"_s);
    EXPECT_EQ(tabs->tabText(0), u"Day"_s);
}
