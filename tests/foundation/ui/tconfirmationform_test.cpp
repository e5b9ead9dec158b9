/*
 * Opens the confirmation windows for real, works their controls while they are up, and checks both
 * the answer and what is left in the shell and the settings. Most tests follow one path: one
 * callback makes the blocking call, a second one acts on the visible window and has to end it, and
 * the assertions on the answer come after both. Questions are asked either through
 * WindowDialogService, which makes its own window, or on a form held by the test, whose controls
 * can then be reached directly. Shell fields, printer names and stored settings are inputs to the
 * window, so a test sets them before it asks. Controls are found by object name, so renaming one
 * in a form breaks the tests here.
 */
#include "foundation/settings/installationkey.h"
#include "foundation/settings/installationkeycheck.h"
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/tconfirmationform.h"
#include "foundation/ui/tlistconfirmationform.h"
#include "foundation/ui/windowdialogservice.h"

#include "dialogtesting.h"
#include "tests/support/tempdatabase.h"
#include "uitesting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The settings tables as a new installation has them, empty.
void createSettingsTables(Connection &db)
{
    // SETUP gets a single row that asks for no login, while CONFIGKEY and DBCONFIG stay without
    // rows, so a setting read before a test writes it has no stored value.
    const QString statements[] = {
        u"CREATE TABLE SETUP (ID INTEGER NOT NULL, NEEDUSERLOGIN INTEGER DEFAULT 0, "
        "DBVERSION VARCHAR(8), UPGRADEINPROGRESS SMALLINT DEFAULT 0)"_s,
        u"CREATE TABLE CONFIGKEY (ID INTEGER NOT NULL, ISGLOBAL SMALLINT DEFAULT 1, "
        "KEYNAME VARCHAR(128), KEYVALUE VARCHAR(255), DESCRIPTIONID VARCHAR(128), "
        "CONSTRAINT CONFIGKEY_PK PRIMARY KEY (ID))"_s,
        u"CREATE TABLE DBCONFIG (USERID INTEGER, CONFIGKEYID INTEGER, KEYVALUE VARCHAR(255))"_s,
        u"INSERT INTO SETUP (ID, NEEDUSERLOGIN) VALUES (1, 0)"_s,
    };
    // Array order matters: the INSERT into SETUP comes last and needs the table made by the first
    // statement.
    for (const QString &statement : statements)
        db.execute(statement);
}

// Adds lookup by object name and a language list to the base fixture. It puts no settings behind
// the shell; tests that read or store settings use the derived fixture.
class ConfirmationTest : public UiEnvironmentTest
{
protected:
    // The default type suits checks of visibility and geometry, which QWidget already offers. A
    // narrower type must match the control's real class, because findChild skips an object of
    // another class even when the name fits.
    template <typename T = QWidget>
    static T *child(const QWidget *window, const QString &name)
    {
        // The search goes through nested panels too, so a button inside PaGombok is found from the
        // window itself.
        T *found = window->findChild<T *>(name);
        if (!found)
            ADD_FAILURE() << "no control " << name.toStdString();
        // ADD_FAILURE marks the test as failed but does not leave the function, so a missing
        // control comes back as null.
        return found;
    }

    static QPushButton *button(const QWidget *window, const QString &name)
    {
        return child<QPushButton>(window, name);
    }

    // The two lists run in parallel: one index picks both the shown name and its file. Index 2 is
    // Deutsch and KVI_germany.lng, which is the pair the tests on the second language count on.
    // Keep the order and length of both in step.
    void useLanguages()
    {
        shell.languages = {u"Magyar"_s, u"English"_s, u"Deutsch"_s};
        shell.languageFiles = {u"KVI_hungarian.lng"_s, u"KVI_english.lng"_s, u"KVI_germany.lng"_s};
    }
};

// The same with the settings of a fresh database behind the shell.
class ConfirmationSettingsTest : public ConfirmationTest
{
protected:
    // Each step feeds the next: the tables must exist before TConfig works on the database, and
    // the key must be made before it is handed to TConfig. The key file lies in the temporary
    // database's folder, so each test gets its own.
    void SetUp() override
    {
        ConfirmationTest::SetUp();
        m_database.emplace();
        createSettingsTables(m_database->db());
        m_key.emplace(InstallationKey::openOrCreate(m_database->folder() + u"/install.key"_s));
        m_config.emplace(m_database->db(), 0, *m_key);
        // The shell gets a plain pointer into m_config and does not own it.
        shell.currentConfig = &*m_config;
    }

    // The fixture's members outlive TearDown, but the shell's pointer is cleared first so that
    // nothing reaches the settings through it during the base class's own clean-up or afterwards.
    void TearDown() override
    {
        shell.currentConfig = nullptr;
        ConfirmationTest::TearDown();
    }

    TConfig &config() { return *m_config; }

private:
    // Declaration order is part of the design: members are destroyed in reverse, so the settings
    // go first, then the key, then the database they were built on.
    std::optional<TempDatabase> m_database;
    std::optional<InstallationKey> m_key;
    std::optional<TConfig> m_config;
};

} // namespace

TEST_F(ConfirmationTest, ThreeArgumentQuestionAnswersNoToEscapeAndCancelToClosing)
{
    // Escape counts as a plain no (1), while closing the window counts as cancel (2). A caller can
    // therefore tell a refusal from a dismissed question even when it asked through the short
    // overload.
    WindowDialogService service;
    // No expected answer is -1, so a call that never assigned its result would fail the
    // comparison.
    int answer = -1;
    // The key goes to the yes button on purpose: the answer is still 1, so Escape means no even
    // when it arrives at the control that would say yes.
    whileModal([&] { answer = service.Confirmation(u"Törli?"_s, false, ctConfirmation); },
               [&](QWidget *shown) { QTest::keyClick(button(shown, u"BuYes"_s), Qt::Key_Escape); });
    EXPECT_EQ(answer, 1);

    whileModal([&] { answer = service.Confirmation(u"Törli?"_s, false, ctConfirmation); },
               [&](QWidget *shown) { shown->close(); });
    EXPECT_EQ(answer, 2);
}

// Pins the numbers callers compare with: 0 yes, 1 no, 2 cancel, 3 for the first extra button and 4
// for the second. The extra rows each fill just one slot, so the other slot stays disabled while
// its neighbour is pressed.
TEST_F(ConfirmationTest, ButtonsAnswerByTheirKind)
{
    struct Row
    {
        const char *name;
        TConfirmationOtherButtonType other1;
        TConfirmationOtherButtonType other2;
        QString pressed;
        int expected;
    };
    const Row rows[] = {
        {"yes", cobtDisabled, cobtDisabled, u"BuYes"_s, 0},
        {"no", cobtDisabled, cobtDisabled, u"BuNo"_s, 1},
        {"cancel", cobtDisabled, cobtDisabled, u"BuCancel"_s, 2},
        {"e-invoice as first extra", cobtEInvoice, cobtDisabled, u"BuOther1"_s, 3},
        {"remote print as second extra", cobtDisabled, cobtRemotePrint, u"BuOther2"_s, 4},
    };
    WindowDialogService service;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ConfirmationRequest request;
        request.text = u"Küldi?"_s;
        // Cancel is enabled in every row, so the rows differ only in the extra buttons and in the
        // one pressed.
        request.enableCancel = true;
        request.otherButton1Type = row.other1;
        request.otherButton2Type = row.other2;
        int answer = -1;
        whileModal([&] { answer = service.Confirmation(request); },
                   [&](QWidget *shown) { button(shown, row.pressed)->click(); });
        EXPECT_EQ(answer, row.expected);
    }
}

// The same kind sits in both extra slots, yet only the first opens the page. Unlike the e-invoice
// and remote print kinds, pressing it gives no answer, so the user can read the news and then
// decide.
TEST_F(ConfirmationTest, NewsButtonOpensTheNewsAndTheQuestionStaysOpen)
{
    TConfirmationForm form(dialogs);
    int answer = -1;
    whileModal(
        [&] {
            answer = form.Confirm(u"Frissít?"_s, false, false, false, false, QString(), false,
                                  cobtVersionHistory, cobtVersionHistory, ctConfirmation);
        },
        [&](QWidget *) {
            EXPECT_EQ(button(&form, u"BuOther1"_s)->text(), u"News"_s);
            button(&form, u"BuOther1"_s)->click();
            button(&form, u"BuOther2"_s)->click(); // does nothing for this kind
            // Neither click has ended the question, so the answer 0 below can only come from the
            // yes button.
            EXPECT_TRUE(form.isVisible());
            button(&form, u"BuYes"_s)->click();
        });
    EXPECT_EQ(answer, 0);
    // Comparing the whole list also proves that the second extra button opened no page of its own.
    EXPECT_EQ(openedUrls, QList<QUrl>{MakerPages::news()});
}

TEST_F(ConfirmationTest, ActivationShowsTheAskedButtonsWithTheirCaptions)
{
    TConfirmationForm form(dialogs);
    form.setCustomButton1Caption(u"Mentés"_s);
    // Buttons are numbered from 1: number 2 is BuNo, as the focus check below shows, and the
    // caption of button 1 lands on BuYes.
    form.setCustomFocusedControl(form.buttonByNumber(2));
    whileModal(
        [&] {
            form.Confirm(u"Mentse?"_s, false, false, false, false, QString(), true, cobtEInvoice,
                         cobtDisabled, ctWarning);
        },
        [&](QWidget *) {
            EXPECT_EQ(form.windowTitle(), u"Confirmation"_s);
            EXPECT_EQ(button(&form, u"BuYes"_s)->text(), u"Mentés"_s);
            // Only the first caption was replaced, so the second button keeps its default text.
            EXPECT_EQ(button(&form, u"BuNo"_s)->text(), u"No"_s);
            EXPECT_TRUE(button(&form, u"BuCancel"_s)->isHidden());
            EXPECT_FALSE(button(&form, u"BuOther1"_s)->isHidden());
            EXPECT_EQ(button(&form, u"BuOther1"_s)->text(), u"E-Invoice"_s);
            EXPECT_TRUE(button(&form, u"BuOther2"_s)->isHidden());
            EXPECT_EQ(form.focusWidget(), button(&form, u"BuNo"_s));
            EXPECT_FALSE(child(&form, u"ImWarning"_s)->isHidden());
            EXPECT_TRUE(child(&form, u"ImConfirm"_s)->isHidden());
            // This is the one Confirm call here that passes true right after the second-language
            // caption, and the window is then kept above the others.
            EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            EXPECT_EQ(child(&form, u"PaGombok"_s)->x(), 108);
            // Base height with no list rows. The second-language row alone makes it 200 and all
            // rows 269, so a change of layout has to be carried through the other tests that pin a
            // height.
            EXPECT_EQ(form.height(), 150);
            button(&form, u"BuNo"_s)->click();
        });
    // The custom captions and focus belong to one question.
    EXPECT_TRUE(form.CustomButton1Caption().isEmpty());
    EXPECT_EQ(form.CustomFocusedControl(), nullptr);
}

// A question type decides two things separately: which picture shows and which reporting badge
// shows. A row with no name in one column expects nothing there, so ctOSS has a badge without a
// picture and ctNAV a picture without a badge.
TEST_F(ConfirmationTest, ReportingKindsShowTheirBadges)
{
    struct Row
    {
        TConfirmationType type;
        QString image;
        QString badge;
    };
    const Row rows[] = {
        {ctQUILMO, u"ImConfirm"_s, u"PaQUILMO"_s},
        {ctOSS, QString(), u"PaOSS"_s},
        {ctNAV, u"ImNAV"_s, QString()},
        {ctError, u"ImError"_s, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.type));
        TConfirmationForm form(dialogs);
        whileModal(
            [&] {
                form.Confirm(u"?"_s, false, false, false, false, QString(), false, cobtDisabled,
                             cobtDisabled, row.type);
            },
            [&](QWidget *) {
                // All four pictures are compared, not just the expected one, so a second picture
                // left visible fails as well. For ctQUILMO, ImConfirm must show and the other
                // three must be hidden.
                for (const QString &name :
                     {u"ImConfirm"_s, u"ImWarning"_s, u"ImError"_s, u"ImNAV"_s})
                    EXPECT_EQ(!child(&form, name)->isHidden(), name == row.image)
                        << name.toStdString();
                for (const QString &name : {u"PaQUILMO"_s, u"PaOSS"_s})
                    EXPECT_EQ(!child(&form, name)->isHidden(), name == row.badge)
                        << name.toStdString();
                // Ends the window directly; the answer is of no interest here, so no button is
                // needed.
                form.done(mrNo);
            });
    }
}

// The printer row appears although no printer list was asked for, but under the caption "Remote
// print" and with its combo box hidden. With a printer list the same row reads "Current printer:".
TEST_F(ConfirmationTest, OnlySecondLanguageGivesTheShortWindowWithTheRemotePrintRow)
{
    useLanguages();
    TConfirmationForm form(dialogs);
    whileModal(
        [&] {
            form.Confirm(u"Nyomtat?"_s, false, false, false, true, u"Kétnyelvű"_s, false,
                         cobtDisabled, cobtDisabled, ctConfirmation);
        },
        [&](QWidget *) {
            EXPECT_EQ(form.height(), 200);
            auto *printerRow = child<QFrame>(&form, u"PaPrinter"_s);
            EXPECT_EQ(panelCaption(printerRow), u"Remote print"_s);
            EXPECT_EQ(printerRow->width(), 472);
            EXPECT_TRUE(child(&form, u"CoBprinterlist"_s)->isHidden());
            EXPECT_EQ(child<QCheckBox>(&form, u"ChbEnableSecondLanguage"_s)->text(),
                      u"Kétnyelvű"_s);
            EXPECT_EQ(child<QComboBox>(&form, u"CobSecondLanguage"_s)->count(), 3);
            form.done(mrNo);
        });
}

TEST_F(ConfirmationTest, OnlyTheAskedRowsShowAndNoneIsCutByTheWindowsLowerEdge)
{
    useLanguages();
    printers = {u"Számlanyomtató"_s};
    // The first three flags are what the question asks for, the last three which rows must then
    // show. They are not the same: asking for the language list alone brings up the printer row
    // too.
    struct Row
    {
        const char *name;
        bool printerList, languageList, secondList;
        bool printerRow, languageRow, secondRow;
    };
    const Row rows[] = {
        {"plain yes/no question", false, false, false, false, false, false},
        {"printer list", true, false, false, true, false, false},
        {"language list", false, true, false, true, true, false},
        {"every list", true, true, true, true, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TConfirmationForm form(dialogs);
        whileModal(
            [&] {
                form.Confirm(u"Menti?"_s, false, row.printerList, row.languageList, row.secondList,
                             u"Kétnyelvű"_s, false, cobtDisabled, cobtDisabled, ctConfirmation);
            },
            [&](QWidget *) {
                // isVisible is true only when the parents are shown as well, so these checks would
                // also catch a control whose own panel stayed hidden.
                EXPECT_EQ(child(&form, u"PaPrinter"_s)->isVisible(), row.printerRow);
                EXPECT_EQ(child(&form, u"PaLanguage"_s)->isVisible(), row.languageRow);
                EXPECT_EQ(child(&form, u"CobLanguage"_s)->isVisible(), row.languageRow);
                EXPECT_EQ(child(&form, u"ChbEnableSecondLanguage"_s)->isVisible(), row.secondRow);
                const QRect client = form.rect();
                // Only direct children are measured, since geometry is relative to the parent and
                // a control nested in a row would be compared in the wrong coordinates. The
                // comparison with the form's rectangle relies on PaMain starting at the form's top
                // edge.
                for (QWidget *control : child(&form, u"PaMain"_s)
                                            ->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                    if (control->isVisible()) {
                        EXPECT_LE(control->geometry().bottom(), client.bottom())
                            << control->objectName().toStdString();
                    }
                }
                form.done(mrNo);
            });
    }
}

// A long question shows whole: the label is as tall as its text needs, and the buttons and the
// asked rows lie below it inside the window. The text is the start-up's own question that binds
// an unbound database to the installation key.
TEST_F(ConfirmationTest, ALongQuestionShowsWholeWithTheButtonsAndRowsBelowIt)
{
    useLanguages();
    printers = {u"Számlanyomtató"_s};
    const QString question =
        InstallationKeyCheck::bindingQuestion(u"/opt/ledgora/installation.key"_s);
    struct Row
    {
        const char *name;
        QString text;
        bool lists;
    };
    // The second row is the hardest case: the text is doubled and all rows are asked for, so the
    // label's growth has to push the most controls down. The short question checks that the same
    // rules hold when no growth is needed.
    const Row rows[] = {
        {"binding question", question, false},
        {"long question with every list", question + u' ' + question, true},
        {"short question", u"Menti?"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TConfirmationForm form(dialogs);
        whileModal(
            [&] {
                form.Confirm(row.text, false, row.lists, row.lists, row.lists, u"Kétnyelvű"_s,
                             false, cobtDisabled, cobtDisabled, ctWarning);
            },
            [&](QWidget *) {
                const auto *label = child<QLabel>(&form, u"LaMessage"_s);
                ASSERT_TRUE(label);
                EXPECT_EQ(label->text(), row.text);
                // heightForWidth gives the height the wrapped text needs at the label's present
                // width; a lower label would cut off its last lines.
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
                const QRect client = form.rect();
                for (const char *name :
                     {"PaGombok", "PaPrinter", "PaLanguage", "ChbEnableSecondLanguage"}) {
                    const QWidget *control = child(&form, QLatin1StringView(name));
                    // A row that was not asked for stays hidden and its position means nothing, so
                    // it is skipped.
                    if (!control || !control->isVisible())
                        continue;
                    // bottom() is the last pixel row inside the label, so a control may touch it
                    // but not overlap: a label at y 10 with height 20 ends at 29, and a control at
                    // y 30 passes.
                    EXPECT_GT(control->y(), label->geometry().bottom()) << name;
                    EXPECT_LE(control->geometry().bottom(), client.bottom()) << name;
                }
                EXPECT_TRUE(button(&form, u"BuYes"_s)->isVisible());
                form.done(mrNo);
            });
    }
}

// The language check belongs to yes alone: yes with equal languages shows one message and keeps
// the window, while no closes it without that check.
TEST_F(ConfirmationTest, SameLanguageTwiceIsRefusedForYesButNoCloses)
{
    useLanguages();
    TConfirmationForm form(dialogs);
    int answer = -1;
    whileModal(
        [&] {
            answer = form.Confirm(u"Nyomtat?"_s, false, false, true, true, u"Kétnyelvű"_s, false,
                                  cobtDisabled, cobtDisabled, ctConfirmation);
        },
        [&](QWidget *) {
            // Ticking the box is what enables the second list. Both lists start on the same entry,
            // which sets up the clash without choosing anything.
            child<QCheckBox>(&form, u"ChbEnableSecondLanguage"_s)->click();
            EXPECT_TRUE(child(&form, u"CobSecondLanguage"_s)->isEnabled());
            EXPECT_EQ(child<QComboBox>(&form, u"CobLanguage"_s)->currentIndex(),
                      child<QComboBox>(&form, u"CobSecondLanguage"_s)->currentIndex());

            button(&form, u"BuYes"_s)->click();
            EXPECT_TRUE(form.isVisible());
            // Stops here when no message came, because the next line reads the first entry.
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_EQ(dialogs.shown[0].text, u"A két választott nyelv nem lehet egyforma!"_s);

            button(&form, u"BuNo"_s)->click();
            EXPECT_FALSE(form.isVisible());
        });
    EXPECT_EQ(answer, 1);
    // The tick reached the shell although the question was answered with no, so this choice does
    // not wait for a yes.
    EXPECT_TRUE(shell.needSecondLanguage);
}

TEST_F(ConfirmationTest, DifferentLanguagesAreAcceptedAndTheChoiceReachesTheMainWindow)
{
    useLanguages();
    TConfirmationForm form(dialogs);
    int answer = -1;
    whileModal(
        [&] {
            answer = form.Confirm(u"Nyomtat?"_s, false, false, true, true, QString(), false,
                                  cobtDisabled, cobtDisabled, ctConfirmation);
        },
        [&](QWidget *) {
            auto *second = child<QComboBox>(&form, u"CobSecondLanguage"_s);
            child<QCheckBox>(&form, u"ChbEnableSecondLanguage"_s)->click();
            second->setCurrentIndex(2);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
            // user. The test sends it by hand so that the form's handler runs as it would after a
            // real pick.
            emit second->activated(2);
            button(&form, u"BuYes"_s)->click();
        });
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // Index 2 of the second list is looked up in the parallel file list, while the untouched first
    // list stays at index 0.
    EXPECT_EQ(shell.secondLanguageFile, u"KVI_germany.lng"_s);
    EXPECT_EQ(shell.printLanguageIndex, 0);
    EXPECT_TRUE(shell.needSecondLanguage);
}

TEST_F(ConfirmationTest, TheWindowOfAQuestionIsReleasedAfterIt)
{
    WindowDialogService service;
    // QPointer turns null when the widget is destroyed, which lets the test watch a window that
    // the service owns.
    QPointer<QWidget> asked;
    whileModal([&] { service.Confirmation(u"?"_s, false, ctConfirmation); },
               [&](QWidget *shown) {
                   asked = shown;
                   EXPECT_TRUE(scheme.forms.contains(shown));
                   // The service hands out no form, so the window arrives as a QWidget; the cast
                   // relies on the service building its question from TBaseForm.
                   static_cast<TBaseForm *>(shown)->done(mrYes);
               });
    // Deletion is only queued at this point. The window still exists, so the next check shows that
    // it left the scheme's list before being destroyed.
    ASSERT_FALSE(asked.isNull());
    EXPECT_FALSE(scheme.forms.contains(asked.data()));
    // Deferred deletes wait for an event loop, and none is running here; sending them explicitly
    // makes the deletion happen now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(asked.isNull());
}

TEST_F(ConfirmationSettingsTest, ListsStartFromTheSettingsAndTheUsersChoicesAreStored)
{
    useLanguages();
    printers = {u"Irodai nyomtató"_s, u"Számlanyomtató"_s};
    shell.hasPrinter = true;
    // The settings are written before the question because the lists take their starting entries
    // from them: the printer by name, the first language by index, the second by file name.
    // KVI_germany.lng thus becomes index 2.
    config().SetPrinterName(u"Számlanyomtató"_s);
    config().SetLastSelectedLanguage(1);
    config().SetEnableSecondLanguage(true);
    config().SetSecondLanguage(u"KVI_germany.lng"_s);
    TConfirmationForm form(dialogs);
    whileModal(
        [&] {
            form.Confirm(u"Nyomtat?"_s, false, true, true, true, QString(), false, cobtDisabled,
                         cobtDisabled, ctConfirmation);
        },
        [&](QWidget *) {
            auto *printerList = child<QComboBox>(&form, u"CoBprinterlist"_s);
            auto *languageList = child<QComboBox>(&form, u"CobLanguage"_s);
            auto *second = child<QComboBox>(&form, u"CobSecondLanguage"_s);
            EXPECT_EQ(printerList->currentText(), u"Számlanyomtató"_s);
            EXPECT_EQ(languageList->currentIndex(), 1);
            EXPECT_EQ(shell.printLanguageIndex, 1); // the change handler ran after filling
            EXPECT_TRUE(child<QCheckBox>(&form, u"ChbEnableSecondLanguage"_s)->isChecked());
            EXPECT_TRUE(second->isEnabled());
            EXPECT_EQ(second->currentIndex(), 2);
            EXPECT_EQ(panelCaption(child<QFrame>(&form, u"PaPrinter"_s)), u"Current printer:"_s);
            EXPECT_EQ(form.height(), 269); // the plain look has no style border

            // Each list is moved to a different entry from the one it started on, so a value left
            // over from the settings cannot pass for a stored choice.
            printerList->setCurrentIndex(0);
            emit printerList->activated(0);
            languageList->setCurrentIndex(2);
            emit languageList->activated(2);
            second->setCurrentIndex(0);
            emit second->activated(0);
            // The box started ticked from the settings, so this click switches the second language
            // off.
            child<QCheckBox>(&form, u"ChbEnableSecondLanguage"_s)->click();
            button(&form, u"BuYes"_s)->click();
        });
    // The printer and the first language must reach both the stored settings and the shell. The
    // second language is stored as its file name, so index 0 comes back as KVI_hungarian.lng.
    EXPECT_EQ(config().GetPrinterName(), u"Irodai nyomtató"_s);
    EXPECT_EQ(shell.reportPrinter, u"Irodai nyomtató"_s);
    EXPECT_EQ(config().GetLastSelectedLanguage(), 2);
    EXPECT_EQ(shell.printLanguageIndex, 2);
    EXPECT_EQ(config().GetSecondLanguage(), u"KVI_hungarian.lng"_s);
    EXPECT_FALSE(config().GetEnableSecondLanguage());
    EXPECT_FALSE(shell.needSecondLanguage);
}

TEST_F(ConfirmationSettingsTest, PrinterChoiceIsIgnoredWithoutAnInstalledPrinter)
{
    // The list has entries, but unlike the other printer tests this one does not set
    // shell.hasPrinter. The pick of "B" must then leave both the setting and the report printer
    // empty.
    printers = {u"A"_s, u"B"_s};
    TConfirmationForm form(dialogs);
    whileModal(
        [&] {
            form.Confirm(u"?"_s, false, true, false, false, QString(), false, cobtDisabled,
                         cobtDisabled, ctConfirmation);
        },
        [&](QWidget *) {
            auto *printerList = child<QComboBox>(&form, u"CoBprinterlist"_s);
            EXPECT_EQ(printerList->currentIndex(), 0); // no stored name: the first one
            printerList->setCurrentIndex(1);
            emit printerList->activated(1);
            form.done(mrYes);
        });
    EXPECT_TRUE(config().GetPrinterName().isEmpty());
    EXPECT_TRUE(shell.reportPrinter.isEmpty());
}

// The print question of the dialog service over the printers this machine has (none here, as on
// a new user's desktop): it lists them, then the preview and the PDF file; a yes with the PDF
// file answers crPdf and keeps the stored printer.
TEST_F(ConfirmationSettingsTest, PrintQuestionListsTheMachinesPrintersThenThePreviewAndThePdf)
{
    uiEnvironment().printerNames = {}; // the system's printers through Qt print support
    shell.hasPrinter = true;
    config().SetPrinterName(u"Régi nyomtató"_s);
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    // The stored printer has to be one the machine lacks. Otherwise the list could start on it,
    // and the check of the preselected entry would no longer hold.
    ASSERT_FALSE(installed.contains(u"Régi nyomtató"_s));
    ConfirmationRequest request;
    request.text = u"Kinyomtatja a számlát?"_s;
    request.enablePrinterList = true;
    request.previewEntry = u"Nyomtatási kép"_s;
    request.pdfEntry = u"Mentés PDF fájlba"_s;
    WindowDialogService service;
    int answer = -1;
    whileModal([&] { answer = service.Confirmation(request); },
               [&](QWidget *shown) {
                   auto *list = child<QComboBox>(shown, u"CoBprinterlist"_s);
                   QStringList entries;
                   for (int i = 0; i < list->count(); ++i)
                       entries.append(list->itemText(i));
                   const QStringList expected =
                       installed + QStringList{u"Nyomtatási kép"_s, u"Mentés PDF fájlba"_s};
                   EXPECT_EQ(entries, expected);
                   // With no printer to fall back on, the PDF entry is preselected and not the
                   // preview that stands before it. Where printers exist, the starting entry is
                   // left unchecked because it depends on the machine.
                   if (installed.isEmpty()) {
                       EXPECT_EQ(list->currentText(), u"Mentés PDF fájlba"_s);
                   }
                   // The PDF entry is always the last one: with no printers the list holds two
                   // entries and this picks index 1.
                   list->setCurrentIndex(int(list->count()) - 1);
                   emit list->activated(list->currentIndex());
                   button(shown, u"BuYes"_s)->click();
               });
    EXPECT_EQ(answer, crPdf);
    // The activated signal ran the printer handler, yet the PDF entry's text must not replace the
    // stored printer name.
    EXPECT_EQ(config().GetPrinterName(), u"Régi nyomtató"_s);

    // Asks again with the same request. No activated signal is sent this time, so the answer must
    // come from the entry that is current when yes is pressed.
    whileModal([&] { answer = service.Confirmation(request); },
               [&](QWidget *shown) {
                   auto *list = child<QComboBox>(shown, u"CoBprinterlist"_s);
                   list->setCurrentIndex(list->findText(u"Nyomtatási kép"_s));
                   button(shown, u"BuYes"_s)->click();
               });
    EXPECT_EQ(answer, crPreview);
}

TEST_F(ConfirmationSettingsTest, StyledBorderAddsItsAllowanceToTheScaledHeight)
{
    shell.styleName = u"(01) Korvana"_s;
    shell.dpi = 1.25;
    TConfirmationForm form(dialogs);
    whileModal(
        [&] {
            form.Confirm(u"?"_s, false, false, false, true, QString(), false, cobtDisabled,
                         cobtDisabled, ctConfirmation);
        },
        [&](QWidget *) {
            // 200 is the height with the second-language row alone. The allowance is added before
            // scaling, since 200 x 1.25 + 10 would give 260, and the half pixel is dropped, not
            // rounded up.
            EXPECT_EQ(form.height(), 262); // (200 + 10) x 1.25 = 262.5
            form.done(mrNo);
        });
}

TEST_F(ConfirmationTest, ScreenshotOfTheConfirmationWithEveryRow)
{
    useLanguages();
    printers = {u"Számlanyomtató (hálózati)"_s};
    TConfirmationForm form(dialogs);
    whileModal(
        [&] {
            form.Confirm(u"Kinyomtatja a számlát? A lezárt számla már nem módosítható."_s, true,
                         true, true, true, u"Kétnyelvű nyomtatás"_s, false, cobtRemotePrint,
                         cobtEInvoice, ctQUILMO);
        },
        [&](QWidget *) {
            const QImage image = UiTesting::saveScreenshot(form, u"tconfirmationform"_s);
            EXPECT_FALSE(image.isNull());
            // The same height as in the settings test with all lists, so the cancel and extra
            // buttons asked for here add none.
            EXPECT_EQ(form.size(), QSize(494, 269));
            form.done(mrNo);
        });
}

// The authority's message in the list of a question (the tax-number check that failed during a
// close) wraps in the list's width: every word of it is on screen, with no sideways scroll bar.
TEST_F(ConfirmationTest, AListQuestionWrapsALongItemInTheListsWidth)
{
    // Long enough to need several lines in the list's width; the short second item keeps the list
    // from being a single-entry case.
    const QString message =
        u"Hiba történt az adószám ellenőrzésekor: a NAV szerver nem válaszolt időben, a "
        "kapcsolat nem jött létre, kérjük ellenőrizze a hálózati kapcsolatot és a technikai "
        "felhasználó adatait, majd próbálja újra."_s;
    TListConfirmationForm form;
    whileModal(
        [&] {
            form.ListConfirmation(u"Ennek ellenére folytatható?"_s, {message, u"X"_s}, 1, false);
        },
        [&](QWidget *) {
            auto *list = child<QListWidget>(&form, u"LbConfirmList"_s);
            ASSERT_TRUE(list);
            // Lets pending layout work finish, since the item rectangles are measured right after.
            QApplication::processEvents();
            // The viewport leaves out the frame and a vertical scroll bar, so this is the width
            // that items can really be seen in.
            const int width = list->viewport()->width();
            const QRect item = list->visualItemRect(list->item(0));
            EXPECT_LE(item.right(), width);
            EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
            // As tall as the message wrapped in the place it has.
            const QRect wrapped = list->fontMetrics().boundingRect(
                QRect(0, 0, item.width() - 8, 10000), Qt::TextWordWrap, message);
            EXPECT_GE(item.height(), wrapped.height());
            // Guards the check above: if the message fitted on one or two lines, an item that
            // hardly wraps would pass too. With a line height of 15 the wrapped text must be
            // taller than 30.
            EXPECT_GT(wrapped.height(), 2 * list->fontMetrics().height());
            form.done(QDialog::Rejected);
        });
}

// A question asked at the start, before the main window shows (the installation key's binding),
// stands over the splash window the user looks at, not in the screen's corner.
TEST_F(ConfirmationTest, AQuestionWithoutAMainWindowStandsOverTheWindowOnTheScreen)
{
    QWidget splash(nullptr, Qt::SplashScreen);
    // Placed well away from the screen's corner, so a question left at a default position cannot
    // pass by chance. The centre by QRect's integer arithmetic is (899, 549).
    splash.setGeometry(700, 420, 400, 260);
    splash.show();
    WindowDialogService service;
    QPoint questionCentre;
    whileModal([&] { service.Confirmation(u"Hozzáköti?"_s, false, ctConfirmation); },
               [&](QWidget *shown) {
                   // The centre is copied while the window is up, because the service releases its
                   // window after the answer.
                   questionCentre = shown->geometry().center();
                   shown->close();
               });

    const QPoint splashCentre = splash.geometry().center();
    // The horizontal and vertical offsets are added together: 2 and 1 pass, 3 and 2 do not. The
    // small margin leaves room for integer rounding when one window is centred on another.
    EXPECT_LE((questionCentre - splashCentre).manhattanLength(), 4)
        << questionCentre.x() << "," << questionCentre.y() << " vs " << splashCentre.x() << ","
        << splashCentre.y();
}
