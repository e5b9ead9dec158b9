// The side panels of the invoice register (the reporting list, the fee lists, the remote delivery
// list, the receivables, the sales figures, the sent reminders) in the real main window
// (offscreen) follow a change of language made while they are open: their buttons, labels, list
// items, menu items, hints and column titles (those the lists' fields give too) read afterwards
// as they read when the program starts in that language.

#include "tests/invoice/register/querypagetesting.h"
#include "tests/printing/lists/headingroom.h"
#include "tests/shell/shelltesting.h"

#include "foundation/db/connection.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/register/ui/registerlistpanels.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/register/ui/treceivablespanel.h"
#include "invoice/register/ui/tsalesfigurepanels.h"
#include "printing/invoice/treportform.h"
#include "invoice/register/ui/tsentreminderspanel.h"
#include "shell/settings/ui/tlanguagesettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Where a shown text is read: the panel (its object name), what kind of text, the control and,
// for list items and columns, the position.
struct PanelText
{
    // Column and Heading both read a column title, but from different widgets: Column asks the
    // data model of a TKvDBGridXE, Heading asks the header item of a QTableWidget. The index
    // counts from 0 and is used for Item, Column and Heading; the other kinds ignore it.
    enum Kind { Caption, Label, Item, Column, MenuItem, Hint, Heading };
    const char16_t *panel;
    Kind kind;
    const char16_t *control;
    int index = 0;
};

// Object names, not class names: readPanelText hands them to findChild, so a panel whose object
// name changes has to be changed here too.
constexpr auto Reporting = u"TREEPaQUILMOList";
constexpr auto Fees = u"TREEPaEnvFeeQuery";
constexpr auto ReverseCharge = u"TREEPaTaxQueries";
constexpr auto Remote = u"TREEPaRemotePrintList";
constexpr auto Receivables = u"ReceivablesPanel";
constexpr auto Statistics = u"TREEPaStatistics";
constexpr auto TopList = u"TREEPaToplist";
constexpr auto Summary = u"TREEPaInvoiceSum";
constexpr auto Reminders = u"TREEPaImperatives";

// The order is shared with HungarianPanelTexts: row i here must read as text i there. Row 2, for
// instance, is column 6 of DbgQUILMOList and must read "Felh. megoldott". A new row needs its
// Hungarian text at the same position, and the first row has to stay first, because the switch
// test compares it with "Send all waiting".
const PanelText PanelTexts[] = {
    {Reporting, PanelText::Caption, u"BuQUILMOUploadAll"},
    {Reporting, PanelText::Caption, u"ChbHideQuilmoDoneInvoicesOnList"},
    {Reporting, PanelText::Column, u"DbgQUILMOList", 6},
    {Reporting, PanelText::Column, u"DbgQUILMOList", 1},
    {Reporting, PanelText::Label, u"LaIM_ksWAITING"},
    {Reporting, PanelText::MenuItem, u"MiQUILMOStatusDetail"},
    {Reporting, PanelText::Hint, u"ChbQUILMO_RefreshWithCheckInterruptedInvoices"},
    {Fees, PanelText::Caption, u"BuRefreshEnvFeeCodeList"},
    {Fees, PanelText::Caption, u"ChbEnvFeeQByCodeProductFilter"},
    {Fees, PanelText::Caption, u"BuEnvFeeListPrint"},
    {Fees, PanelText::Item, u"CobEnvFeeListTypeFilter", 1},
    {Fees, PanelText::Column, u"KvDBGridXE1", 0},
    {ReverseCharge, PanelText::Caption, u"ChbConverseVatPayListDateFilter"},
    {ReverseCharge, PanelText::Item, u"CobOrder_ConverseVatPayList", 3},
    {ReverseCharge, PanelText::Column, u"DbgConverseVatPayList", 1},
    {Remote, PanelText::Caption, u"BuRemotePrintListOnlineRefresh"},
    {Remote, PanelText::Item, u"CobRemotePrintStatusFilter", 0},
    {Remote, PanelText::Column, u"DbgRemotePrintList", 1},
    {Remote, PanelText::Hint, u"BuRemoteRePrint"},
    {Receivables, PanelText::Label, u"LaSumCredit"},
    {Receivables, PanelText::Label, u"LaCreditsDateFilter"},
    {Receivables, PanelText::Caption, u"BuPrintImperativePmails"},
    {Receivables, PanelText::Item, u"CobCreditFilter", 1},
    {Receivables, PanelText::Column, u"DbgCredits", 0},
    {Receivables, PanelText::MenuItem, u"MiInvertSelection_Credit"},
    // Column titles the lists' fields give.
    {Reporting, PanelText::Column, u"DbgQUILMOList", 5},
    {Fees, PanelText::Column, u"KvDBGridXE1", 3},
    {Fees, PanelText::Column, u"KvDBGridXE1", 4},
    {ReverseCharge, PanelText::Column, u"DbgConverseVatPayList", 3},
    {ReverseCharge, PanelText::Column, u"DbgConverseVatPayList", 5},
    {ReverseCharge, PanelText::Column, u"DbgConverseVatPayList", 6},
    {ReverseCharge, PanelText::Column, u"DbgConverseVatPayList", 7},
    {ReverseCharge, PanelText::Column, u"DbgConverseVatPayList", 8},
    // The sales figures and the sent reminders.
    {Statistics, PanelText::Caption, u"BuCreateStatistics"},
    {Statistics, PanelText::Caption, u"CeBdatumhatar"},
    {Statistics, PanelText::Item, u"CoBstat_idoosztas", 2},
    {Statistics, PanelText::Item, u"CoBszlatip", 1},
    {Statistics, PanelText::Heading, u"DbgFigures", 1},
    {TopList, PanelText::Caption, u"RBosszvevo"},
    {TopList, PanelText::Heading, u"DbgFigures", 1},
    {Summary, PanelText::Caption, u"BuCreateOsszesites"},
    {Summary, PanelText::Item, u"CoBossz_rendezettseg", 1},
    {Summary, PanelText::Heading, u"DbgFigures", 0},
    {Reminders, PanelText::Caption, u"BuDeleteImperative"},
    {Reminders, PanelText::Item, u"CobOrder_ImperativeList", 2},
    {Reminders, PanelText::Column, u"DbgImperatives", 0},
    {Reminders, PanelText::Column, u"DbgImperatives", 1},
};

// The shipped Hungarian file shows the texts the panels have always had.
const QStringList HungarianPanelTexts = {
    u"Összes várakozó elküldése"_s,
    u"Sikeresen lejelentett számlák elrejtése"_s,
    u"Felh. megoldott"_s,
    u"Sorszám"_s,
    u"Várakozik"_s,
    u"Státusz részletek"_s,
    u"Lejelentés közben esetlegesen megakadt számlák ellenőrzése a frissítés előtt"_s,
    u"Frissítés"_s,
    u"Termék"_s,
    u"Nyomtatás"_s,
    u"Csak termékdíj"_s,
    u"Díjkód"_s,
    u"Dátumhatárok"_s,
    u"Összsúly"_s,
    u"Vevő"_s,
    u"Online frissítés"_s,
    u"Elküldve"_s,
    u"Állapot"_s,
    u"Újra nyomtatás"_s,
    u"Összes látható követelés alapvalutába átszámolva:"_s,
    u"Dátumhatárok"_s,
    u"Levelek"_s,
    u"Lejárt követelések"_s,
    u"Bizonylat"_s,
    u"Kijelölés megfordítása"_s,
    u"Tranzakció azonosító"_s,
    u"Össz. db"_s,
    u"Össz.mennyiség (kg)"_s,
    u"Telj.idő"_s,
    u"VTSZ"_s,
    u"Összsúly (kg)"_s,
    u"Adóalap (Ft)"_s,
    u"Adóalap (ezer Ft)"_s,
    u"Statisztika készítése"_s,
    u"Dátumhatárok"_s,
    u"Hónap"_s,
    u"Sztornó nélkül"_s,
    u"Érték"_s,
    u"Vevők szerinti ranglista"_s,
    u"Összesítő"_s,
    u"Összesítés készítése"_s,
    u"Sorszám"_s,
    u"Vevő"_s,
    u"Törlés"_s,
    u"Dátum"_s,
    u"Vevő"_s,
    u"Típus"_s,
};

// Judges by accented letters alone, so a true result is a sign of Hungarian only among English
// texts: German shares ö and ü. A Hungarian word without accents, such as "Bizonylat", gives
// false.
bool panelTextIsHungarian(const QString &text)
{
    static const QRegularExpression letter(u"[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"_s);
    return text.contains(letter);
}

// Looks the panel up by object name, then the control inside it, and reads the text the way its
// kind calls for. What cannot be found gives a marker such as "<no LaSumCredit>" instead of
// stopping the test, so the list of texts keeps one entry for each row of the table and a
// comparison names the control.
QString readPanelText(const QWidget &page, const PanelText &where)
{
    // findChild searches the whole tree below the page, so the panel may sit at any depth in tabs
    // or containers.
    const auto *panel = page.findChild<QWidget *>(QString::fromUtf16(where.panel));
    if (!panel)
        return u"<no panel>"_s;
    const QString name = QString::fromUtf16(where.control);
    // A case that finds its control returns at once; a case that does not breaks out to the marker
    // at the end.
    switch (where.kind) {
    case PanelText::Caption:
        if (const auto *button = panel->findChild<QAbstractButton *>(name))
            return button->text();
        break;
    case PanelText::Label:
        if (const auto *label = panel->findChild<QLabel *>(name))
            return label->text();
        break;
    case PanelText::Item:
        // An index past the last item gives an empty text here, not the marker; the switch test's
        // check for empty texts catches it.
        if (const auto *box = panel->findChild<QComboBox *>(name))
            return box->itemText(where.index);
        break;
    case PanelText::Column:
        // A grid has no titles to give until it has a data model, which is why openedPanels builds
        // the lists before the texts are read.
        if (const auto *grid = panel->findChild<TKvDBGridXE *>(name); grid && grid->dataModel())
            return grid->dataModel()
                ->headerData(where.index, Qt::Horizontal, Qt::DisplayRole)
                .toString();
        break;
    case PanelText::MenuItem:
        // Menu items are actions, not widgets, so they are found as QAction objects below the
        // panel, without opening the menu.
        if (const auto *item = panel->findChild<QAction *>(name))
            return item->text();
        break;
    case PanelText::Hint:
        if (const auto *control = panel->findChild<QWidget *>(name))
            return control->toolTip();
        break;
    case PanelText::Heading:
        // horizontalHeaderItem gives null for a column without a header item, so both the table
        // and the item are checked.
        if (const auto *list = panel->findChild<QTableWidget *>(name))
            if (const QTableWidgetItem *item = list->horizontalHeaderItem(where.index))
                return item->text();
        break;
    }
    return u"<no "_s + name + u'>';
}

// Holds the steps the tests share. Their order matters: ship the language files, set the starting
// language with startIn, then start the program through openedPanels; switchTo needs the program
// running.
class RegisterPanelsLanguageTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A failed ASSERT in the base class leaves only the base's SetUp, so the failure has to be
        // asked for here before going on.
        if (HasFatalFailure())
            return;
        // QFile::copy does not create folders, so ship depends on this one being there.
        ASSERT_TRUE(QDir(folder()).mkpath(u"Language"_s));
    }

    QString languageFile(const QString &fileName) const
    {
        return QDir(folder()).filePath(u"Language/"_s + fileName);
    }
    // QFile::copy refuses to overwrite, so a file can be shipped only once in a test. The tests
    // that restart the program in several languages therefore ship their files before the loop.
    void ship(const QString &fileName)
    {
        ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(fileName),
                                languageFile(fileName)));
    }
    // The language the program starts in (every user's setting).
    void startIn(const QString &fileName)
    {
        // The setting is kept in CONFIGKEY and again in the DBCONFIG rows that point to it; both
        // are changed so that neither still names another language. These are updates, so they
        // change rows that exist and add none.
        db().execute(u"UPDATE CONFIGKEY SET KEYVALUE=? WHERE KEYNAME='Language'"_s, {fileName});
        db().execute(u"UPDATE DBCONFIG SET KEYVALUE=? WHERE CONFIGKEYID IN (SELECT ID FROM "
                     "CONFIGKEY WHERE KEYNAME='Language')"_s,
                     {fileName});
    }

    // Started, with the Queries tab shown and every side list built once.
    TInvoiceQueryPage &openedPanels()
    {
        // The page belongs to the running program: the reference returned is good only until
        // m_application is reset.
        TInvoiceQueryPage &page = openInvoiceQueries(startedAsAdministrator());
        // The lists that share the RegisterListPanel base are refreshed together; the receivables
        // and the sent reminders are built through calls of their own below.
        for (auto *list : page.findChildren<RegisterListPanel *>())
            list->refresh();
        if (auto *receivables = page.findChild<TReceivablesPanel *>())
            receivables->CreateCreditList();
        if (auto *reminders = page.findChild<TSentRemindersPanel *>())
            reminders->CreateImperativeList();
        // Lets queued events run, so that the texts are read from panels that have settled.
        QApplication::processEvents();
        return page;
    }

    // The language page's choice of a shipped file; a file the page does not list is loaded as
    // the settings name it (a missing one: the built-in texts).
    void switchTo(const QString &fileName)
    {
        TMainForm &main = *m_application->MainForm();
        auto *page = qobject_cast<TLanguageSettingsFrame *>(main.SettingsPage()->Page(u"Language"_s));
        ASSERT_NE(page, nullptr);
        auto *list = page->findChild<QListWidget *>(u"LiLanguage"_s);
        // Every file but the English one maps to "Magyar", the missing one included. For
        // KVI_missing.lng the list may thus well find an item, and it is the test for the file's
        // existence below that sends it to the other branch.
        const QString shownName = fileName == u"KVI_english.lng"_s ? u"English"_s : u"Magyar"_s;
        const QList<QListWidgetItem *> items = list->findItems(shownName, Qt::MatchExactly);
        if (QFileInfo::exists(languageFile(fileName)) && !items.isEmpty()) {
            list->setCurrentItem(items.first());
            // Setting the current item does not emit itemClicked, so the click is signalled by
            // hand to reach what the page does on a user's choice.
            emit list->itemClicked(items.first());
        } else {
            // The name has to be in the settings before LoadLanguage is called, as that call is
            // not given a file.
            main.config()->SetLanguage(fileName);
            main.LoadLanguage();
        }
        // Holds for both branches: whichever way was taken, the settings must now name the file
        // asked for. A failure here leaves only switchTo, not the test that called it.
        ASSERT_EQ(main.config()->GetLanguage(), fileName);
        QApplication::processEvents();
    }

    // Returns copies in the order of PanelTexts, so a list read from one run of the program can
    // still be compared after that run has ended.
    static QStringList shownTexts(const QWidget &page)
    {
        QStringList texts;
        for (const PanelText &where : PanelTexts)
            texts.append(readPanelText(page, where));
        return texts;
    }
};

struct SwitchCase
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char *name;
    QString startFile;  // the language before the switch
    QString targetFile; // the language switched to
    bool targetShipped; // false: no such file, the built-in texts
};

class RegisterPanelsSwitchTest : public RegisterPanelsLanguageTest,
                                 public ::testing::WithParamInterface<SwitchCase>
{};

// Each case starts in a language other than its target; otherwise the check that the texts have
// changed could not hold.
const SwitchCase SwitchCases[] = {
    {"ToHungarian", u"KVI_english.lng"_s, u"KVI_hungarian.lng"_s, true},
    {"ToEnglish", u"KVI_hungarian.lng"_s, u"KVI_english.lng"_s, true},
    {"ToNoFile", u"KVI_english.lng"_s, u"KVI_missing.lng"_s, false},
};

} // namespace

// Takes three readings: before the switch, after it, and after a fresh start in the new language.
// The fresh start is the measure for the switched texts, so the case without a file needs no table
// of the built-in texts.
TEST_P(RegisterPanelsSwitchTest, ThePanelsReadAsAtAStartInTheLanguageSwitchedTo)
{
    const SwitchCase &c = GetParam();
    ship(u"KVI_hungarian.lng"_s);
    ship(u"KVI_english.lng"_s);
    startIn(c.startFile);
    const QStringList before = shownTexts(openedPanels());

    switchTo(c.targetFile);
    const QStringList switched =
        shownTexts(*m_application->MainForm()->findChild<TInvoiceQueryPage *>());

    // The next start in the language switched to: without the files when none was switched to.
    m_application.reset();
    // With both shipped files gone, the second start has no language file to read and must show
    // the built-in texts, as the switch to the missing file did.
    if (!c.targetShipped) {
        QFile::remove(languageFile(u"KVI_hungarian.lng"_s));
        QFile::remove(languageFile(u"KVI_english.lng"_s));
    }
    // startIn is not called again: this start takes its language from what switchTo left in the
    // settings.
    const QStringList started = shownTexts(openedPanels());

    // Checked with ASSERT because the loop uses the same index for the texts and for PanelTexts.
    ASSERT_EQ(switched.size(), qsizetype(std::size(PanelTexts)));
    for (qsizetype i = 0; i < switched.size(); ++i) {
        // A failure names the control as well as the two texts, since many rows read alike ("Vevő"
        // stands for three of them).
        SCOPED_TRACE(QString::fromUtf16(PanelTexts[i].control).toStdString());
        EXPECT_EQ(switched[i], started[i]);
        // Two empty texts would pass the comparison above, so emptiness is checked on its own.
        EXPECT_FALSE(switched[i].isEmpty());
    }
    // The Hungarian texts are compared whole and in order. For English the checks are looser:
    // something has changed, no accented Hungarian letter is left, and one text is matched
    // exactly.
    if (c.targetFile == u"KVI_hungarian.lng"_s) {
        EXPECT_EQ(switched, HungarianPanelTexts);
    } else if (c.targetFile == u"KVI_english.lng"_s) {
        EXPECT_NE(switched, before);
        for (const QString &text : switched)
            EXPECT_FALSE(panelTextIsHungarian(text)) << text.toStdString();
        EXPECT_EQ(switched[0], u"Send all waiting"_s);
    } else {
        // There is no list to compare the built-in texts with, so beyond matching the fresh start
        // they only have to differ from the English ones.
        EXPECT_NE(switched, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, RegisterPanelsSwitchTest, ::testing::ValuesIn(SwitchCases),
                         [](const ::testing::TestParamInfo<SwitchCase> &info) {
                             // Without this the cases would be numbered; with it the first ends in
                             // "/ToHungarian".
                             return std::string(info.param.name);
                         });

// The group filter's hint of the receivables follows the language while no group is chosen, and
// keeps the chosen group's name.
TEST_F(RegisterPanelsLanguageTest, TheReceivablesGroupHintFollowsTheLanguage)
{
    ship(u"KVI_hungarian.lng"_s);
    ship(u"KVI_english.lng"_s);
    startIn(u"KVI_hungarian.lng"_s);
    TInvoiceQueryPage &page = openedPanels();
    auto *receivables = page.findChild<TReceivablesPanel *>();
    ASSERT_NE(receivables, nullptr);
    auto *group = receivables->findChild<QLabel *>(u"LaGroupFilter_Credits"_s);

    // Puts the filter in the state without a group, so that the hint kept next is the language's
    // own text and not a group's name.
    receivables->ShowGroupFilter(false, 0, {}, 0);
    const QString hungarian = group->toolTip();
    switchTo(u"KVI_english.lng"_s);
    EXPECT_NE(group->toolTip(), hungarian);
    EXPECT_FALSE(panelTextIsHungarian(group->toolTip())) << group->toolTip().toStdString();

    // The group is chosen while the program is in English, so the switch that follows would
    // overwrite the name if it set the hint without regard to the choice.
    receivables->ShowGroupFilter(true, 5, u"Nagyker"_s, 0x00336699);
    switchTo(u"KVI_hungarian.lng"_s);
    EXPECT_EQ(group->toolTip(), u"Nagyker"_s);
    // With the group taken away the hint must be the language's text again. The program is back in
    // Hungarian by now, so it has to equal the one kept at the start.
    receivables->ShowGroupFilter(false, 0, {}, 0);
    EXPECT_EQ(group->toolTip(), hungarian);
}

// The register's side lists printed from their panels in each language the program ships: every
// column heading within its column in type that can be read, none Hungarian in English or German.
TEST_F(RegisterPanelsLanguageTest, TheSideListsPrintEveryHeadingWithinItsColumnInEveryLanguage)
{
    for (const QString &file : {u"KVI_hungarian.lng"_s, u"KVI_english.lng"_s, u"KVI_germany.lng"_s})
        ship(file);
    for (const QString &file : {u"KVI_hungarian.lng"_s, u"KVI_english.lng"_s, u"KVI_germany.lng"_s}) {
        SCOPED_TRACE(file.toStdString());
        // Ends the program of the round before, so that openedPanels works on one started in this
        // round's language.
        m_application.reset();
        startIn(file);
        TInvoiceQueryPage &page = openedPanels();
        TReportForm &form = *m_application->ReportForm();
        // The functions hold the page and the form by reference and look their panel up only when
        // called, so they must not outlive this round.
        const std::pair<const char *, std::function<PreparedReport()>> lists[] = {
            {"online reporting",
             [&] { return page.findChild<TReportingListPanel *>()->printList(form); }},
            {"fee codes", [&] { return page.findChild<TFeeListPanel *>()->printList(form); }},
            {"reverse charge",
             [&] { return page.findChild<TReverseChargeListPanel *>()->printList(form); }},
            {"remote delivery",
             [&] { return page.findChild<TRemoteDeliveryListPanel *>()->printList(form); }},
        };
        for (const auto &[name, print] : lists) {
            SCOPED_TRACE(name);
            const PreparedReport report = print();
            // The headings are read from the first page, so a report without pages ends the test
            // here.
            ASSERT_FALSE(report.pages.isEmpty());
            int headings = 0;
            for (const ReportObject &heading : report.pages.first().objects) {
                // "#" is the same in every language and is not a word to check, so it is neither
                // tested nor counted.
                if (!isHeading(heading) || heading.text == u"#"_s)
                    continue;
                ++headings;
                // Checks the fit itself and returns a description of the heading, which the checks
                // below print when they fail.
                const std::string what = expectHeadingFits(heading);
                // mid(2) drops the first two characters of the object's name; a heading that
                // prints just the rest has been given no label.
                EXPECT_NE(heading.text, heading.name.mid(2)) << what; // a label, not a field name
                if (file != u"KVI_hungarian.lng"_s) {
                    // panelTextIsHungarian would not do here: it counts ö and ü, which German
                    // headings may rightly hold.
                    EXPECT_FALSE(hasHungarianLetters(heading.text)) << what;
                }
            }
            // Keeps the loop from passing on a report in which few or no headings were recognised.
            EXPECT_GE(headings, 5);
        }
    }
}

// The invoice list's paid filter offers yes, no and all in the language the program starts in:
// no Hungarian "Minden" among German or English words.
TEST_F(RegisterPanelsLanguageTest, ThePaidFilterSpeaksTheProgramsLanguage)
{
    struct Row
    {
        QString file;
        QStringList items;
    };
    // The order of the items counts as well as their words: yes, no, all.
    const Row rows[] = {
        {u"KVI_hungarian.lng"_s, {u"Igen"_s, u"Nem"_s, u"Minden"_s}},
        {u"KVI_english.lng"_s, {u"Yes"_s, u"No"_s, u"All"_s}},
        {u"KVI_germany.lng"_s, {u"Ja"_s, u"Nein"_s, u"Alle"_s}},
    };
    for (const Row &row : rows)
        ship(row.file);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        m_application.reset();
        startIn(row.file);
        TInvoiceQueryPage &page = openedPanels();
        auto *paid = page.findChild<QComboBox *>(u"CoBfizetve_szlalist"_s);
        ASSERT_NE(paid, nullptr);
        QStringList items;
        // Reads every entry of the box, so one too many, one missing or two exchanged fail as
        // surely as a wrong word.
        for (int index = 0; index < paid->count(); ++index)
            items.append(paid->itemText(index));
        EXPECT_EQ(items, row.items);
    }
}

// The statistics by invoice of each day, as the chart window's title names them in each
// language: no German noun written in lower case.
TEST_F(RegisterPanelsLanguageTest, TheStatisticsTitleWritesTheLanguagesOwnWords)
{
    struct Row
    {
        QString file;
        QString title;
    };
    // The German title puts its words in another order than the other two: the unit of time
    // follows the dash instead of leading.
    const Row rows[] = {
        {u"KVI_hungarian.lng"_s, u"Nap statisztika számla szerint (Érték)"_s},
        {u"KVI_english.lng"_s, u"Day statistics by invoice (Value)"_s},
        {u"KVI_germany.lng"_s, u"Statistik nach Rechnung – Tag (Betrag)"_s},
    };
    for (const Row &row : rows)
        ship(row.file);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        m_application.reset();
        startIn(row.file);
        TInvoiceQueryPage &page = openedPanels();
        auto *panel = page.findChild<TStatisticsPanel *>();
        ASSERT_NE(panel, nullptr);
        // Index 0 is what puts "Nap", "Day" or "Tag" into the expected titles; it is set before
        // the click that makes the statistics.
        panel->findChild<QComboBox *>(u"CoBstat_idoosztas"_s)->setCurrentIndex(0); // by day
        // The chart window, where the program folder has its module, closed as it opens.
        QTimer::singleShot(0, [] {
            // Has to be queued before the click below: a modal window holds that call until it is
            // closed, and the timer fires inside the window's own event loop. Where no window
            // opens there is no active modal widget, and nothing is closed.
            if (QWidget *chart = QApplication::activeModalWidget())
                chart->close();
        });
        panel->BuCreateStatisticsClick();
        // The title is a list of lines; first() needs at least one, so an empty list ends the test
        // here.
        ASSERT_FALSE(panel->chartTitle().isEmpty());
        EXPECT_EQ(panel->chartTitle().first(), row.title);
    }
}
