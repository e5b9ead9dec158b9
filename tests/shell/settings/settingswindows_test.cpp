/*
 * Drives the settings pages inside a running main form, as a user would: it finds the controls by
 * object name, clicks or types, and then looks at the configuration, the database and the main
 * form to see where the value arrived. A test calls started() first, which logs in an
 * administrator, and only then reaches for the tree and its pages. Message and confirmation boxes
 * are recorded and answered by m_dialogs, with answers queued before the click that asks. Real
 * modal forms hold up the click that opens them, so a zero timer set beforehand works on them from
 * within their own event loop.
 */
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "data/users/quilmoauthdata.h"
#include "data/users/users.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/colorschemeregistry.h"
#include "foundation/ui/tcolordesigner.h"
#include "foundation/ui/tsettingcontrollframe.h"
#include "foundation/ui/uienvironment.h"
#include "invoice/editor/invoicequilmoreporting.h"
#include "shell/settings/settingstree.h"
#include "shell/settings/ui/tcertsettingsframe.h"
#include "shell/settings/ui/tinternetsettingsframe.h"
#include "shell/settings/ui/tlanguagesettingsframe.h"
#include "shell/settings/ui/tprogramsettingsframe.h"
#include "shell/settings/ui/troundzonesettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/settings/ui/tstylesettingsframe.h"
#include "shell/tmainform.h"
#include "shell/users/ui/tusersettingsframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The accessors below dereference objects of the running application without a check, so they may
// be used only after started().
class SettingsWindowsTest : public ShellTest
{
protected:
    void TearDown() override
    {
        // The environment is shared and outlives the test, so a printer list set by one test would
        // otherwise reach the next.
        uiEnvironment().printerNames = {};
        ShellTest::TearDown();
    }

    // The Hungarian language file the program ships, so the pages speak in its words.
    void withShippedHungarian()
    {
        // QFile::copy() makes no folders, so the target folder has to exist first.
        ASSERT_TRUE(QDir(folder()).mkpath(u"Language"_s));
        ASSERT_TRUE(
            QFile::copy(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(u"KVI_hungarian.lng"_s),
                        QDir(folder()).filePath(u"Language/KVI_hungarian.lng"_s)));
    }
    TMainForm &started()
    {
        startedAsAdministrator();
        // The reporting tab's test asks the authority: here at a port where nobody listens.
        if (InvoiceQuilmoReporting *reporting = m_application->MainForm()->QuilmoReporting())
            reporting->handler().SetServiceHost(u"https://127.0.0.1:9"_s);
        return *m_application->MainForm();
    }
    TSettingsFrame &host() { return *m_application->MainForm()->SettingsPage(); }
    TSettingControllFrame &tree() { return *host().SettingControllFrame(); }
    template <typename Page>
    Page &page(const QString &name)
    {
        // The cast gives null if the page under this name is of another type, so the name and the
        // template argument have to match.
        return *qobject_cast<Page *>(host().Page(name));
    }
    TConfig &config() { return *m_application->MainForm()->config(); }
    QString currentTab() { return m_application->MainForm()->PcMain->currentWidget()->objectName(); }
};

} // namespace

TEST_F(SettingsWindowsTest, TheSettingsTabHoldsTheTreeWithTheUsersPageAtItsPosition)
{
    started();
    EXPECT_EQ(m_application->MainForm()->MTsSettings->findChild<TSettingsFrame *>(), &host());
    // The supervisor has the webshop functions: the four webshop pages close the tree.
    ASSERT_TRUE(m_application->WebshopEnabled);
    ASSERT_EQ(tree().SettingFrames().size(), 21u);
    EXPECT_EQ(tree().RootFrame()->Name(), u"Program"_s);

    host().SetSelected(SettingsTree::UsersPosition);

    EXPECT_EQ(tree().ActiveFrame()->Name(), u"Users"_s);
    // The tree shows the very frame that the host hands out, not a second copy of it.
    EXPECT_EQ(tree().ActiveFrame()->Frame(), host().UserSettingsFrame());
    // isVisibleTo() asks whether the frame would show if its ancestor did; isVisible() would also
    // need the main window to be on screen.
    EXPECT_TRUE(host().UserSettingsFrame()->isVisibleTo(tree().PaContent()));
    host().SetSelected(99); // past the last node: nothing changes
    EXPECT_EQ(tree().Selected(), SettingsTree::UsersPosition);
}

TEST_F(SettingsWindowsTest, TheSupervisorTabLeadsToTheUsersPage)
{
    TMainForm &mainForm = started();
    auto *button = mainForm.PageOf(u"MTsAdmin"_s)->findChild<QPushButton *>(u"BuUserManagement"_s);
    ASSERT_NE(button, nullptr);

    button->click();

    // The button has to do two things: bring the settings tab to the front and select the page in
    // the tree.
    EXPECT_EQ(currentTab(), u"MTsSettings"_s);
    EXPECT_EQ(tree().Selected(), SettingsTree::UsersPosition);
    EXPECT_EQ(tree().ActiveFrame()->Name(), u"Users"_s);
}

TEST_F(SettingsWindowsTest, TheWebshopSwitchRebuildsTheTreeKeepingTheSelection)
{
    TMainForm &mainForm = started();
    // Index 5 lies below 17, so the page exists with and without the webshop.
    host().SetSelected(5);
    // The flag and the handler's argument are set alike here and below, so whichever the rebuild
    // looks at, it sees the same state.
    m_application->WebshopEnabled = true;
    mainForm.WebshopGUIHandler(true);
    EXPECT_EQ(tree().SettingFrames().size(), 21u);
    EXPECT_EQ(tree().Selected(), 5);

    // One of the webshop pages, which stand at indexes 17 to 20 and go away with the switch.
    host().SetSelected(19);
    m_application->WebshopEnabled = false;
    mainForm.WebshopGUIHandler(false);

    EXPECT_EQ(tree().SettingFrames().size(), 17u);
    EXPECT_EQ(tree().Selected(), 0); // the webshop page is gone: the root page is shown
    EXPECT_EQ(tree().ActiveFrame()->Name(), u"Program"_s);
}

TEST_F(SettingsWindowsTest, AUserWithoutThePagesRightsSeesThemCovered)
{
    TMainForm &mainForm = started();
    m_application->LoginedUser.Supervisor = false;
    // One character for each access flag, all "0" at first, so that a single right can be granted
    // below.
    QString access(AccessFlagCount, u'0');
    access[25] = u'1'; // the internet page only
    m_application->LoginedUser.Access = access;

    // The login was changed by hand, so the pages take over the new rights only through this call.
    mainForm.UserTiltFunctionHandler();

    EXPECT_FALSE(page<TProgramSettingsFrame>(u"Program"_s).AccessAllowed());
    EXPECT_TRUE(page<TInternetSettingsFrame>(u"Internet"_s).AccessAllowed());
    EXPECT_FALSE(page<TCertSettingsFrame>(u"Certificate"_s).AccessAllowed());
    // Fetched as the base class, since only the access state that the pages have in common is
    // asked.
    EXPECT_TRUE(page<TBaseSettingsFrame>(u"Style"_s).AccessAllowed()); // applies no right
}

TEST_F(SettingsWindowsTest, AStoredPrinterThatIsGoneIsReplacedAndStored)
{
    // Set before the start, so that the program does not work with the printers of the machine
    // running the test.
    uiEnvironment().printerNames = [] { return QStringList{u"Office"_s, u"Label"_s}; };
    TMainForm &mainForm = started();
    // Stored after the start, so the page learns of it only through Load() below.
    config().SetPrinterName(u"Removed"_s);
    auto &program = page<TProgramSettingsFrame>(u"Program"_s);

    program.Load();

    auto *list = program.findChild<QComboBox *>(u"CoBprinterlist"_s);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText(), u"Office"_s); // no default printer here: the first one
    // The replacement is written to the configuration as well as shown, or the missing printer
    // would still be the stored one.
    EXPECT_EQ(config().GetPrinterName(), u"Office"_s);

    // Changing the index in code emits the combo box's change signal too, so the page reacts as to
    // a user's choice and hands the name on to the main form.
    list->setCurrentIndex(1);
    EXPECT_EQ(config().GetPrinterName(), u"Label"_s);
    EXPECT_EQ(mainForm.ReportPrinterName, u"Label"_s);
}

TEST_F(SettingsWindowsTest, AChosenColourIsStoredAndHandedOnACancelledOneChangesNothing)
{
    TMainForm &mainForm = started();
    auto &program = page<TProgramSettingsFrame>(u"Program"_s);
    // The chooser below captures this by reference, so resetting it later turns the next answer
    // into a cancelled dialog.
    std::optional<QColor> answer = QColor(1, 2, 3);
    program.chooseColor = [&](const QColor &) { return answer; };

    program.findChild<QPushButton *>(u"BuDiscountColor"_s)->click();
    // Red sits in the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121.
    EXPECT_EQ(config().GetDiscountColor(), 1 | (2 << 8) | (3 << 16));
    EXPECT_EQ(int(mainForm.DiscountColor), 1 | (2 << 8) | (3 << 16));

    answer.reset();
    program.findChild<QPushButton *>(u"BuImageBackgroundColor"_s)->click();
    // 16777215 is white, 255 in each of the three bytes; a cancelled choice must leave it there.
    EXPECT_EQ(config().GetImageBackgroundColor(), 16777215);
}

TEST_F(SettingsWindowsTest, TheNewsletterAddressTypedOnTheProgramPageShowsTheHeaderPanel)
{
    TMainForm &mainForm = started();
    ASSERT_TRUE(mainForm.PaNewsLetter->isHidden()); // no address yet
    mainForm.ImNewsLetterClickClick();               // put away earlier
    auto &program = page<TProgramSettingsFrame>(u"Program"_s);
    program.Load();
    auto *address = program.findChild<QLineEdit *>(u"EdNewsletterPage"_s);
    ASSERT_NE(address, nullptr);
    // Real key strokes, because setText() emits neither textEdited nor editingFinished. Delete
    // empties the selected text first, so an empty argument leaves the field empty, and Return
    // finishes the editing.
    const auto type = [&](const QString &text) {
        address->setFocus();
        address->selectAll();
        QTest::keyClick(address, Qt::Key_Delete);
        QTest::keyClicks(address, text);
        QTest::keyClick(address, Qt::Key_Return);
    };
    const auto stored = [&] {
        // With an empty default, an address that was never stored and one that was emptied read
        // the same.
        return config().Config().GetString(u"NewsletterPageURL"_s, QString(), true);
    };

    type(u" https://hirlevel.pelda.hu/feliratkozas "_s);
    // The blanks typed around the address are cut off before it is stored.
    EXPECT_EQ(stored(), u"https://hirlevel.pelda.hu/feliratkozas"_s);
    EXPECT_TRUE(config().GetShowNewsletterButton()); // a new address brings the panel back
    EXPECT_FALSE(mainForm.PaNewsLetter->isHidden());
    EXPECT_FALSE(mainForm.BuNewsletter->isHidden());
    EXPECT_TRUE(m_dialogs.shown.isEmpty());

    // No web page: refused with a warning, the stored address stays.
    for (const QString &wrong : {u"file:///etc/passwd"_s, u"hirlevel.pelda.hu"_s}) {
        SCOPED_TRACE(wrong.toStdString());
        // Emptied in each round, so that the count of 1 below refers to this address alone.
        m_dialogs.shown.clear();
        type(wrong);
        ASSERT_EQ(m_dialogs.shown.size(), 1);
        EXPECT_EQ(m_dialogs.shown.first().type, int(itWarning));
        EXPECT_FALSE(m_dialogs.shown.first().text.isEmpty());
        EXPECT_EQ(stored(), u"https://hirlevel.pelda.hu/feliratkozas"_s);
        // The field goes back to the stored address and does not keep the refused text.
        EXPECT_EQ(address->text(), stored());
    }

    // Emptied: no address, no panel.
    type(QString());
    EXPECT_EQ(stored(), QString());
    EXPECT_TRUE(mainForm.PaNewsLetter->isHidden());
    EXPECT_TRUE(mainForm.BuNewsletter->isHidden());
}

TEST_F(SettingsWindowsTest, TheReportingCredentialsAreStoredAndLockedAndThePasswordNeverShown)
{
    started();
    auto &program = page<TProgramSettingsFrame>(u"Program"_s);
    const auto edit = [&](const QString &name) { return program.findChild<QLineEdit *>(name); };
    edit(u"Dbe_QUILMO_LOGIN"_s)->setText(u"tech"_s);
    edit(u"Dbe_QUILMO_PASSWORD"_s)->setText(u"s3cret"_s);
    edit(u"Dbe_QUILMO_SIGNATUREKEY"_s)->setText(u"SIGN"_s);
    edit(u"Dbe_QUILMO_EXCHANGEKEY"_s)->setText(u"XCHG"_s);

    // The click stores the four values and then runs the test against the authority, which
    // started() has pointed at a dead local port. Storing and locking must not depend on that test
    // succeeding.
    program.findChild<QPushButton *>(u"BuTestQuilmoData"_s)->click();

    // Once stored, the password leaves the screen; only its digest is kept.
    EXPECT_EQ(edit(u"Dbe_QUILMO_PASSWORD"_s)->text(), QString());
    EXPECT_FALSE(edit(u"Dbe_QUILMO_LOGIN"_s)->isEnabled());
    EXPECT_NE(db().scalar(u"SELECT QUILMO_PASSWORD FROM SETUP WHERE ID=1"_s).toString(),
              u"s3cret"_s);
    // Unlocking asks for confirmation, so the answer has to be queued before the click.
    m_dialogs.confirmationAnswers = {crYes};
    program.findChild<QPushButton *>(u"ImUnlockQuilmo"_s)->click();
    EXPECT_TRUE(edit(u"Dbe_QUILMO_LOGIN"_s)->isEnabled());
}

// A workstation whose installation key is not the one the firm's reporting keys were sealed with
// shows them as stored but unreadable and locked, and neither a visit nor the button touches them.
TEST_F(SettingsWindowsTest, ReportingKeysSealedElsewhereSurviveAVisitAndTheStoreButton)
{
    started();
    const InstallationKey elsewhere =
        InstallationKey::openOrCreate(folder() + u"/elsewhere.key"_s);
    const QString signature = elsewhere.seal(u"SIGN-A"_s, u"SETUP.QUILMO_SIGNATUREKEY"_s);
    const QString exchange = elsewhere.seal(u"XCHG-A"_s, u"SETUP.QUILMO_EXCHANGEKEY"_s);
    const QString digest = QuilmoSecrets::passwordHash(u"pw"_s);
    // Written by SQL because the page would seal the keys with this application's own installation
    // key.
    db().execute(u"UPDATE SETUP SET QUILMO_LOGIN='tech', QUILMO_PASSWORD=?, "
                 "QUILMO_SIGNATUREKEY=?, QUILMO_EXCHANGEKEY=? WHERE ID=1"_s,
                 {digest, signature, exchange});
    const auto column = [&](const QString &name) {
        // A column name cannot be a bound parameter, so it is joined into the statement; the names
        // come from this test only.
        return db().scalar(u"SELECT "_s + name + u" FROM SETUP WHERE ID=1"_s).toString().trimmed();
    };

    auto &program = page<TProgramSettingsFrame>(u"Program"_s);
    // The row was changed after the start, so the page has to read it again.
    program.Load();
    const auto edit = [&](const QString &name) { return program.findChild<QLineEdit *>(name); };
    for (const QString &name : {u"Dbe_QUILMO_SIGNATUREKEY"_s, u"Dbe_QUILMO_EXCHANGEKEY"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(edit(name)->text(), QString());
        // The hint is only a placeholder: the text stays empty, so the hint cannot be stored as if
        // it were a key.
        EXPECT_EQ(edit(name)->placeholderText(), QuilmoSecrets::unreadableKeyHint());
        EXPECT_EQ(edit(name)->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(edit(name)->isEnabled()); // all four are stored: locked
    }

    // Both key fields are empty here, and the click must not take that for the wish to clear the
    // keys.
    program.findChild<QPushButton *>(u"BuTestQuilmoData"_s)->click();
    EXPECT_EQ(column(u"QUILMO_SIGNATUREKEY"_s), signature);
    EXPECT_EQ(column(u"QUILMO_EXCHANGEKEY"_s), exchange);
    EXPECT_EQ(column(u"QUILMO_PASSWORD"_s), digest);

    // Unlocked, only what is typed is written: a new exchange key, sealed here.
    m_dialogs.confirmationAnswers = {crYes};
    program.findChild<QPushButton *>(u"ImUnlockQuilmo"_s)->click();
    edit(u"Dbe_QUILMO_EXCHANGEKEY"_s)->setText(u"XCHG-B"_s);
    program.findChild<QPushButton *>(u"BuTestQuilmoData"_s)->click();
    EXPECT_EQ(column(u"QUILMO_SIGNATUREKEY"_s), signature);
    // Opening the new key with the application's own installation key shows that it was sealed
    // here, while the signature key keeps its foreign seal.
    EXPECT_EQ(QuilmoSecrets::openKey(column(u"QUILMO_EXCHANGEKEY"_s),
                                     u"SETUP.QUILMO_EXCHANGEKEY"_s,
                                     m_application->installationKey()),
              u"XCHG-B"_s);
    EXPECT_EQ(column(u"QUILMO_LOGIN"_s), u"tech"_s);
}

// A proxy password sealed elsewhere stays when only the user name is typed.
TEST_F(SettingsWindowsTest, AProxyPasswordSealedElsewhereSurvivesAChangedUserName)
{
    started();
    const InstallationKey elsewhere =
        InstallationKey::openOrCreate(folder() + u"/elsewhere.key"_s);
    const QString sealed = elsewhere.seal(u"pw"_s, u"ProxyPassword"_s);
    // The login is remembered, so the setters below write it to the database. Storing a password
    // first makes sure there is a row, as the UPDATE would change nothing without one.
    config().SetProxyLoginRemember(true);
    config().SetProxyUser(u"joe"_s);
    config().SetProxyPassword(u"here"_s);
    db().execute(u"UPDATE CONFIGKEY SET KEYVALUE=? WHERE KEYNAME='ProxyPassword'"_s, {sealed});
    // The row was changed behind the configuration's back; a cached value would still give the old
    // password.
    config().ClearCache();

    // Built only after the cache is cleared, so that the form meets the password it cannot open.
    TProxyLoginForm login(config());
    auto *password = login.findChild<QLineEdit *>(u"EdPassword"_s);
    EXPECT_EQ(password->placeholderText(), QuilmoSecrets::unreadableKeyHint());
    auto *user = login.findChild<QLineEdit *>(u"EdUsername"_s);
    user->setText(u"ann"_s);
    // setText() does not emit textEdited, the signal of a user's typing, so it is sent by hand.
    emit user->textEdited(u"ann"_s);
    EXPECT_EQ(config().GetProxyUser(), u"ann"_s);
    // The password field is empty because the seal cannot be opened, and that emptiness must not
    // be stored along with the new user name.
    EXPECT_EQ(db().scalar(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME='ProxyPassword'"_s)
                  .toString(),
              sealed);
}

TEST_F(SettingsWindowsTest, APortThatIsNoNumberKeepsTheStoredOneAndTheProxyLoginIsSealed)
{
    started();
    auto &internet = page<TInternetSettingsFrame>(u"Internet"_s);
    internet.findChild<QCheckBox *>(u"ChbUseProxy"_s)->setChecked(true);
    auto *port = internet.findChild<QLineEdit *>(u"EdProxyPort"_s);
    port->setText(u"8080"_s);
    // The field takes the text, but the configuration keeps the last valid port, 8080.
    port->setText(u"80'; x"_s);
    // The quote must arrive unchanged, neither doubled nor cut.
    internet.findChild<QLineEdit *>(u"EdProxyServer"_s)->setText(u"proxy'.local"_s);
    EXPECT_TRUE(config().GetProxyEnable());
    EXPECT_EQ(config().GetProxyPort(), 8080);
    EXPECT_EQ(config().GetProxyServer(), u"proxy'.local"_s);

    TProxyLoginForm login(config());
    login.findChild<QLineEdit *>(u"EdUsername"_s)->setText(u"joe"_s);
    auto *password = login.findChild<QLineEdit *>(u"EdPassword"_s);
    password->setText(u"pw"_s);
    // No textEdited was sent for the user name, yet it is expected in the configuration below:
    // editing one field stores both.
    emit password->textEdited(u"pw"_s);
    EXPECT_EQ(config().GetProxyUser(), u"joe"_s);
    EXPECT_EQ(config().GetProxyPassword(), u"pw"_s);
    // The row is read directly because GetProxyPassword() opens the seal and would show the plain
    // text either way.
    EXPECT_NE(db().scalar(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME='ProxyPassword'"_s)
                  .toString(),
              u"pw"_s);
    EXPECT_TRUE(login.findChild<QPushButton *>(u"BuOK"_s)->isEnabled());

    // From here on edits stay in the form, and the configuration keeps the login stored before.
    login.findChild<QCheckBox *>(u"ChbSaveLogin"_s)->setChecked(false);
    password->setText(u"other"_s);
    emit password->textEdited(u"other"_s);
    EXPECT_EQ(config().GetProxyPassword(), u"pw"_s); // no longer stored
}

TEST_F(SettingsWindowsTest, TheUpgradeProgramThatDoesNotStartKeepsTheProgramRunning)
{
    withShippedHungarian();
    TMainForm &mainForm = started();
    auto &internet = page<TInternetSettingsFrame>(u"Internet"_s);
    m_dialogs.confirmationAnswers = {crYes};

    // The test folder holds no upgrade program, so the start fails even though the question was
    // answered with yes. Ending the application on the answer alone would leave the user with
    // neither program.
    internet.findChild<QPushButton *>(u"BuProgramUpgrade"_s)->click();

    EXPECT_FALSE(m_application->terminated());
    // The last recorded message is taken, since the confirmation may have been recorded before it;
    // only its beginning is compared.
    EXPECT_TRUE(m_dialogs.texts().last().startsWith(u"A frissítő program nem indítható"_s));
    (void)mainForm;
}

TEST_F(SettingsWindowsTest, TheRoundingEditorMovesTheDefaultAndHandsItToNewDocuments)
{
    TMainForm &mainForm = started();
    // An invoice book's method ("Devizás", two decimals) is the invoice rounding meanwhile.
    TRoundingMethodData bookMethod;
    // Takes a method that is not the default; the assertion on its two decimals makes sure it
    // differs from the three set in the editor below.
    m_application->DataForm()->GetRoundingMethodDataByID(
        db().scalar(u"SELECT ID FROM ROUNDINGMETHOD WHERE ISDEFAULT=0"_s).toInt(), bookMethod);
    ASSERT_EQ(bookMethod.TotalRound, 2);
    mainForm.SetRounding(ctInvoice, bookMethod);
    auto &rounding = page<TRoundZoneSettingsFrame>(u"RoundZone"_s);
    bool edited = false;
    // The editor is modal, so the click on BuNew does not return until it closes. The timer fires
    // inside the editor's own event loop and fills in the form from there.
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TRoundingMethodEditForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->findChild<QPushButton *>(u"BuOk"_s)->click(); // no name: stays open
        EXPECT_TRUE(form->isVisible());
        form->findChild<QLineEdit *>(u"DbeName"_s)->setText(u"Kerek 'öt'"_s);
        form->findChild<QCheckBox *>(u"DbcDefault"_s)->setChecked(true);
        // Index 3 becomes a precision of 3 in the rounding data checked below.
        form->findChild<QComboBox *>(u"CobTotalRounding"_s)->setCurrentIndex(3);
        // Typed with a decimal comma, it must be read as 0.5.
        form->findChild<QLineEdit *>(u"DbeSensitivity"_s)->setText(u"0,5"_s);
        form->findChild<QPushButton *>(u"BuOk"_s)->click();
        // Stays false if the form was not found or did not close, so a failed assertion inside the
        // lambda, which ends only the lambda, is still noticed by the test.
        edited = !form->isVisible();
    });

    rounding.findChild<QPushButton *>(u"BuNew"_s)->click();

    ASSERT_TRUE(edited);
    // Saving the new default has taken the mark from the earlier one.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ROUNDINGMETHOD WHERE ISDEFAULT=1"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT NAME FROM ROUNDINGMETHOD WHERE ISDEFAULT=1"_s).toString(),
              u"Kerek 'öt'"_s);
    // The base rounding takes the new default at once; a kind of document no book has set
    // follows it, the invoice keeps its book's method.
    EXPECT_DOUBLE_EQ(mainForm.BaseRoundData().Sensitivity, 0.5);
    EXPECT_EQ(mainForm.BaseRoundData().TotalData.Precision, 3);
    EXPECT_DOUBLE_EQ(mainForm.RoundData(ctDelivery).Sensitivity, 0.5);
    EXPECT_EQ(mainForm.RoundData(ctDelivery).TotalData.Precision, 3);
    EXPECT_DOUBLE_EQ(mainForm.RoundData(ctInvoice).Sensitivity, bookMethod.Sensitivity);
    EXPECT_EQ(mainForm.RoundData(ctInvoice).TotalData.Precision, 2);
}

TEST_F(SettingsWindowsTest, OpenDraftsRefuseTheGrossPriceOptionAndTheFeeSwitchReloadsMasterData)
{
    TMainForm &mainForm = started();
    int maintenanceReloads = 0;
    // Counts how often the main form is told to reload the master data.
    mainForm.OnMaintenanceOptionsChanged = [&] { ++maintenanceReloads; };
    auto &documents = page<TCertSettingsFrame>(u"Certificate"_s);
    auto *gross = documents.findChild<QCheckBox *>(u"CeBbrutto_egysegar"_s);
    // The stored value is read first and the test always switches to its opposite, so it does not
    // depend on the default setting.
    const bool stored = config().GetEgysegar_In_Brutto();
    // An open temporary table is what counts as an open invoice draft.
    m_application->DataForm()->SzlakifT_TMP.open();

    gross->setChecked(!stored);

    // The page has to put the box back itself, as setChecked() had already changed it; otherwise
    // it would show a setting that is not stored.
    EXPECT_EQ(gross->isChecked(), stored);
    EXPECT_EQ(config().GetEgysegar_In_Brutto(), stored);
    EXPECT_TRUE(m_dialogs.texts().last().startsWith(u"A módosítás nem engedélyezett"_s));

    auto *fee = documents.findChild<QCheckBox *>(u"ChbEnvFeeEnabled"_s);
    const bool feeStored = config().GetEnvFeeHandleEnabled();
    fee->setChecked(!feeStored); // the invoice draft is open: refused
    EXPECT_EQ(fee->isChecked(), feeStored);
    EXPECT_EQ(maintenanceReloads, 0);

    // With the draft closed, the same two changes go through.
    m_application->DataForm()->SzlakifT_TMP.close();
    gross->setChecked(!stored);
    EXPECT_EQ(config().GetEgysegar_In_Brutto(), !stored);
    // The data form holds its own copy of the option, which has to follow the configuration at
    // once.
    EXPECT_EQ(m_application->DataForm()->fUnitPriceInBrutto, !stored);
    fee->setChecked(!feeStored);
    EXPECT_EQ(config().GetEnvFeeHandleEnabled(), !feeStored);
    documents.findChild<QCheckBox *>(u"ChbDataErasingCodeEnabled"_s)->toggle();
    // One reload for the fee switch and one for the data erasing code; the gross price option
    // causes none.
    EXPECT_EQ(maintenanceReloads, 2);
}

TEST_F(SettingsWindowsTest, TheEan13PrefixIsStoredFromTheTypedDigits)
{
    started();
    auto &documents = page<TCertSettingsFrame>(u"Certificate"_s);
    config().SetEAN13_CountryId(40);
    config().SetEAN13_CompanyID(12);
    // The numbers were set past the page, so it has to load them again.
    documents.Load();
    const auto position = [&](int n) {
        return documents.findChild<QLineEdit *>(u"EdEAN%1"_s.arg(n));
    };
    QString shown;
    for (int n = 1; n <= 13; ++n)
        shown += position(n)->text();
    // Country 40 gives "040" and company 12, padded to seven digits, "0000012"; two zeros and the
    // "C" follow.
    EXPECT_EQ(shown, u"040000001200C"_s);

    // The page writes the digits anew for the shorter prefix: company 12 now takes five places,
    // "00012" at positions 4 to 8.
    documents.findChild<QSpinBox *>(u"SeEAN13_GS1PrefixLength"_s)->setValue(8);
    EXPECT_EQ(config().GetEAN13_PrefixLength(), 8);
    EXPECT_FALSE(position(9)->isEnabled());
    EXPECT_TRUE(position(8)->isEnabled());
    position(4)->setText(u"7"_s);
    // setText() does not finish the editing, so the signal is sent by hand. The 7 at position 4
    // turns "00012" into 70012.
    emit position(4)->editingFinished();
    EXPECT_EQ(config().GetEAN13_CountryId(), 40);
    EXPECT_EQ(config().GetEAN13_CompanyID(), 70012);

    position(5)->setText(u"x"_s);
    emit position(5)->editingFinished();
    EXPECT_EQ(config().GetEAN13_CompanyID(), 70012); // not all digits: nothing stored
}

TEST_F(SettingsWindowsTest, TheLanguageListOffersTheFolderFilesAndAClickStoresTheChoice)
{
    QDir(folder()).mkpath(u"Language"_s);
    // The files are written before the start, so that the program finds the folder filled when it
    // comes up.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(QDir(folder()).filePath(u"Language/"_s + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(u"KVI_english.lng"_s, "Version=1\r\nLanguage=English\r\n");
    write(u"KVI_hungarian.lng"_s, "Version=1\r\nLanguage=Magyar\r\n");
    started();
    auto &language = page<TLanguageSettingsFrame>(u"Language"_s);
    language.Load();
    auto *list = language.findChild<QListWidget *>(u"LiLanguage"_s);
    ASSERT_EQ(list->count(), 2);
    // Hungarian comes first, although the English file was written before it and precedes it by
    // name.
    EXPECT_EQ(list->item(0)->text(), u"Magyar"_s);

    list->setCurrentRow(1);
    // Selecting a row in code emits no itemClicked, so the click is sent by hand. The page stores
    // both the file name and the row.
    emit list->itemClicked(list->item(1));

    EXPECT_EQ(config().GetLanguage(), u"KVI_english.lng"_s);
    EXPECT_EQ(config().GetLastSelectedLanguage(), 1);
    EXPECT_EQ(list->currentRow(), 1);
}

TEST_F(SettingsWindowsTest, AFontFileThatIsNoFontIsRefusedAndFontsGoToTheUsersFontFolder)
{
    withShippedHungarian();
    started();
    auto &documents = page<TCertSettingsFrame>(u"Certificate"_s);
    const QString fonts = QDir(folder()).filePath(u"userfonts"_s);
    // Keeps the installation inside the test folder and away from the fonts of the user who runs
    // the tests.
    documents.fontFolder = [&] { return fonts; };
    const QString fake = QDir(folder()).filePath(u"ecofont.ttf"_s);
    {
        // The block closes the file, so its content is on disk before the page reads it.
        QFile file(fake);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Only the file name says font, so a check by extension would let it through.
        file.write("<html>not a font</html>");
    }
    documents.chooseFont = [&] { return fake; };

    documents.findChild<QPushButton *>(u"BuManualInstallFont"_s)->click();

    // The refused file must not be left behind in the font folder.
    EXPECT_FALSE(QFile::exists(QDir(fonts).filePath(u"ecofont.ttf"_s)));
    EXPECT_EQ(m_dialogs.texts().last(), u"A kiválasztott állomány nem telepíthető betűtípus!"_s);

    // A real TrueType font of the system, copied under its own name.
    const QString real = u"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"_s;
    // The refusal has been checked by now; only the copy of a real font depends on the system.
    if (!QFile::exists(real))
        GTEST_SKIP() << "no TrueType font on this system";
    EXPECT_TRUE(documents.installFont(real));
    EXPECT_TRUE(QFile::exists(QDir(fonts).filePath(u"DejaVuSans-Bold.ttf"_s)));
}

TEST_F(SettingsWindowsTest, TheStyleColoursFollowTheButtonFaceOfTheActiveStyle)
{
    started();
    auto &style = page<TStyleSettingsFrame>(u"Style"_s);
    QPalette light = QApplication::palette();
    light.setColor(QPalette::Button, QColor(240, 240, 240));
    QApplication::setPalette(light);
    // The page derives its colours from the button colour of the application's palette, so the
    // palette has to be set before this call.
    style.SetColorByStyle();
    const TColor lightFace = RGBColor(240, 240, 240);
    // A light button face is darkened, by 10 for the border and by 5 for the highlight; the dark
    // one below is lightened by 12 for its border.
    EXPECT_EQ(style.StyleColors().KV_BorderBackgroundColor, ColorToDark(lightFace, 10));
    EXPECT_EQ(style.StyleColors().KV_BackgroundHighlightColor, ColorToDark(lightFace, 5));

    QPalette dark = light;
    dark.setColor(QPalette::Button, QColor(40, 40, 40));
    QApplication::setPalette(dark);
    style.SetColorByStyle();
    const TColor darkFace = RGBColor(40, 40, 40);
    EXPECT_EQ(style.StyleColors().KV_BorderBackgroundColor, ColorToLight(darkFace, 12));
    // The registry hands out a general type, and the cast shows that the designer is the object
    // registered there, so the page's colours must reach it too.
    auto *designer = dynamic_cast<TColorDesigner *>(ColorSchemeRegistry::instance());
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->MainBackgroundColor(), darkFace);
    EXPECT_EQ(designer->BorderBackgroundColor(), ColorToLight(darkFace, 12));
    // The palette belongs to the whole application, so it is reset for the tests that follow.
    QApplication::setPalette(QPalette());
}

// The issuer's data open from the documents page for a supervisor while nobody else is logged
// in; any other user is told that only an administrator may.
TEST_F(SettingsWindowsTest, OnlyASupervisorOpensTheIssuerDataFromTheDocumentsPage)
{
    started();
    auto &documents = page<TCertSettingsFrame>(u"Certificate"_s);
    auto *button = documents.findChild<QPushButton *>(u"BuSetUserData"_s);
    ASSERT_NE(button, nullptr);

    QString opened;
    // The issuer form is modal and holds up the click until it is closed. The timer runs in its
    // event loop, notes the class name and closes it; with no form open the name stays empty.
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    button->click();
    EXPECT_EQ(opened, u"TUserDataEditForm"_s);

    m_application->LoginedUser.Supervisor = false;
    opened.clear();
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    button->click();
    // Without a form there is no event loop within the click, so the timer may still be waiting.
    // It has to run now, before the check, and while the variable it writes to still exists.
    QApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty());
    m_application->LoginedUser.Supervisor = true;
}

// The issuer's tax number typed under its mask while "Formázás" is ticked; unticked, the setting
// is stored at once and the number stays, without the mask.
TEST_F(SettingsWindowsTest, TheIssuersTaxNumberFollowsItsFormattingBox)
{
    started();
    auto &documents = page<TCertSettingsFrame>(u"Certificate"_s);
    auto *button = documents.findChild<QPushButton *>(u"BuSetUserData"_s);
    ASSERT_NE(button, nullptr);
    TConfig &config = *m_application->MainForm()->config();
    bool checked = false;
    // Set before the click on the button, which returns only when the modal form is closed; all
    // the checks below run inside that form's event loop.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        // Set as soon as a modal window is found, so the check after the click notices if the
        // steps here did not run.
        checked = true;
        auto *box = modal->findChild<QCheckBox *>(u"ChbTaxMask"_s);
        auto *taxNumber = modal->findChild<QLineEdit *>(u"Eszallito_adoszam"_s);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(taxNumber, nullptr);
        EXPECT_TRUE(box->isChecked());
        taxNumber->setFocus();
        // Under an input mask, keys are entered at the cursor, so it has to stand at the first
        // place.
        taxNumber->setCursorPosition(0);
        QTest::keyClicks(taxNumber, u"12345676241"_s);
        // Only the eleven digits are typed; the mask adds the hyphens.
        EXPECT_EQ(taxNumber->displayText(), u"12345676-2-41"_s);

        box->click();
        // Read while the form is still open, which shows that the setting does not wait for the
        // form to be confirmed.
        EXPECT_FALSE(config.GetMaskedTaxNumber_Szallito());
        EXPECT_TRUE(taxNumber->inputMask().isEmpty());
        // Taking the mask away must neither clear the number nor leave the hyphens in it.
        EXPECT_EQ(taxNumber->text(), u"12345676241"_s);
        box->click();
        EXPECT_TRUE(config.GetMaskedTaxNumber_Szallito());
        EXPECT_EQ(taxNumber->displayText(), u"12345676-2-41"_s);
        // Ends the form's event loop, without which the click below would not return.
        modal->close();
    });
    button->click();
    EXPECT_TRUE(checked);
}
