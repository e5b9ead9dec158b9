/*
 * Drives the real users page, user editor and log window through their widgets, found by object
 * name. The fixture points the global UI environment at the test desk, so balloons, dialogs and
 * language texts can be inspected or scripted. A test logs in first, then builds the page or the
 * editor, clicks, and compares the widgets with the rows stored in the database. Windows that open
 * modally are handled by a callback while the click that opened them is still running; the editor
 * can also be shown directly, without such a loop.
 */
#include "userpagetesting.h"
#include "passwordtesting.h"
#include "tests/support/modaltesting.h"

#include "shell/users/ui/tusereditform.h"
#include "shell/users/ui/tuserloglistform.h"
#include "shell/users/ui/tusersettingsframe.h"

#include "data/users/quilmoauthdata.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/tdbviewcombo.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/uienvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {


void saveScreenshot(QWidget &widget, const QString &name)
{
    // Saving does not create folders, so the folder is made first, relative to the working
    // directory. An existing one is no error.
    QDir().mkpath(u"screenshots"_s);
    EXPECT_TRUE(widget.grab().toImage().save(u"screenshots/"_s + name + u".png"_s))
        << name.toStdString();
}

// The action must not open a modal window; one that opens is closed and counted as a failure.
template <typename Action>
void withoutModal(Action action)
{
    // A modal window would block action() in its own event loop. That loop still serves this
    // zero-interval timer, which finds the dialog, records the failure and rejects it, so action()
    // returns and the test goes on instead of hanging.
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a modal window opened: " << modal->objectName().toStdString();
            modal->reject();
        }
    });
    timer.start();
    action();
    // Gives the timer a turn even when action() ran no event loop itself, so a dialog left open by
    // it is noticed too.
    QCoreApplication::processEvents();
    timer.stop();
}

// Paints the grid and answers, per text of the column, whether it was drawn in bold.
QMap<QString, bool> boldTexts(TKvDBGridXE *grid, int column)
{
    // Keyed by the cell's text, so rows with equal text fall together and the one painted last
    // decides. In the log test four rows yield two entries, "admin" and "anna".
    QMap<QString, bool> bold;
    const auto original = grid->OnDrawColumnCell;
    grid->OnDrawColumnCell = [&](const TKvGridDrawCell &cell) {
        // Runs first because the grid's own handler chooses the font; read before it, the painter
        // would not yet show the choice.
        original(cell);
        if (cell.column == column)
            bold.insert(cell.text, cell.painter->font().bold());
    };
    // grab() paints at once, so the map is filled when it returns.
    grid->grab();
    // The temporary handler refers to local variables and must be gone before this function
    // returns, or the next repaint would use dead references.
    grid->OnDrawColumnCell = original;
    return bold;
}

QString balloonText()
{
    // Without a balloon the answer is an empty string, so comparing with a non-empty text also
    // proves that one is showing.
    BalloonWidget *balloon = ShellBalloon::showing();
    return balloon ? balloon->message() : QString();
}

template <typename T>
T *child(QWidget *parent, const QString &name)
{
    // Searches the whole tree below the parent, by name and type. A miss is recorded with the name
    // and null is returned; the test is not stopped here, so click() asserts on the pointer
    // itself.
    T *found = parent->findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Adds the UI environment and a users page to the base fixture. The environment holds plain
// pointers into the desk, which is why it is cleared before the base fixture is torn down.
class UsersWindowsTest : public UserPageTest
{
protected:
    void SetUp() override
    {
        UserPageTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone; without this check
        // the lines below would run on a half-built desk.
        ASSERT_FALSE(HasFatalFailure());
        UiEnvironment &environment = uiEnvironment();
        environment.language = &desk().language;
        environment.mainProvider = &desk().texts;
        environment.shell = &desk().shell;
        environment.dialogs = &desk().dialogs;
        // Claims success without opening anything, so no browser starts during a test.
        environment.openUrl = [](const QUrl &) { return true; };
        // Gives the key a known text, which the technical user test expects in the closing dialog.
        desk().language.setvalue(u"TechnicalUserCopiedFromBaseInformation"_s,
                                 u"Az adatok átmásolásra kerültek az alapbeállításokból!"_s);
    }

    void TearDown() override
    {
        // The order matters: balloon and page go while the environment they use is still set, then
        // the environment is emptied, and the base fixture is torn down last.
        ShellBalloon::close();
        m_frame.reset();
        // Objects given to deleteLater() wait for an event loop. Sending these events here
        // destroys them now, not in a later test after this desk has gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        uiEnvironment() = UiEnvironment();
        UserPageTest::TearDown();
    }

    TUserSettingsFrame &frame()
    {
        // The reference returned is valid until the next call or TearDown, since a new page
        // replaces the old one. Call logIn() first: UserTiltHandler() covers or uncovers the page
        // according to the user logged in when it runs.
        m_frame = std::make_unique<TUserSettingsFrame>(services());
        m_frame->RegisterFrame();
        m_frame->SetLanguage();
        m_frame->UserTiltHandler();
        m_frame->resize(820, 400);
        m_frame->show();
        return *m_frame;
    }

    // The editor as InitForm leaves it, shown without a modal loop.
    std::unique_ptr<TUserEditForm> editor(int formKind, bool supervisor)
    {
        // The caller owns the form. As no modal loop runs, the test can go on in a straight line;
        // prepare() sets the form up before it is shown.
        auto form = std::make_unique<TUserEditForm>(services());
        form->prepare(formKind, supervisor);
        form->show();
        return form;
    }

    void click(QWidget *parent, const QString &name)
    {
        auto *button = child<QAbstractButton>(parent, name);
        ASSERT_NE(button, nullptr);
        // Qt ignores click() on a disabled button, so without this check a test would carry on as
        // if the click had worked. The ASSERTs leave click() alone, not the test that called it.
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
    }

    // A member rather than a local of the test, so that TearDown can destroy the page before the
    // environment is cleared.
    std::unique_ptr<TUserSettingsFrame> m_frame;
};

} // namespace

TEST_F(UsersWindowsTest, TheUsersPageListsTheUsersAndMarksTheLoggedInOne)
{
    logIn(fonok);
    TUserSettingsFrame &page = frame();

    auto *loginEnabled = child<QCheckBox>(&page, u"ChbUserLoginEnabled"_s);
    // The box is a fixed statement: ticked, but not open to change even for a supervisor.
    EXPECT_TRUE(loginEnabled->isChecked());
    EXPECT_FALSE(loginEnabled->isEnabled());
    EXPECT_EQ(loginEnabled->text(), u"User login enable"_s);
    EXPECT_FALSE(child<QWidget>(&page, u"PaHider"_s)->isVisible());
    EXPECT_FALSE(child<QWidget>(&page, u"IpFrame_Hider"_s)->isVisible());
    QStringList buttons;
    for (const QString &name :
         {u"BuNew"_s, u"BuModify"_s, u"BuDelete"_s, u"BuModifyPassword"_s, u"BuEventLog"_s})
        buttons.append(child<QPushButton>(&page, name)->text());
    EXPECT_EQ(buttons, (QStringList{u"New"_s, u"Modify"_s, u"Delete"_s, u"Modify password"_s,
                                    u"Users log"_s}));

    auto *grid = child<TKvDBGridXE>(&page, u"DbgUsers"_s);
    ASSERT_EQ(grid->model()->rowCount(), 4);
    QStringList titles;
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        titles.append(grid->model()->headerData(column, Qt::Horizontal).toString());
    EXPECT_EQ(titles, (QStringList{u" "_s, u"Username"_s, u"Full name"_s, u"Type"_s}));
    QStringList types;
    // Pairs each name with its type and sorts the pairs, so the check does not depend on the row
    // order of the grid.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        types.append(grid->model()->index(row, 1).data().toString() + u':' +
                     grid->model()->index(row, 3).data().toString());
    types.sort();
    EXPECT_EQ(types, (QStringList{u"admin:Supervisor"_s, u"anna:User"_s, u"béla:User"_s,
                                  u"főnök:Supervisor"_s}));
    const QMap<QString, bool> bold = boldTexts(grid, 1);
    // Bold goes with the supervisors: főnök, who is logged in, and admin, who is not.
    EXPECT_EQ(bold,
              (QMap<QString, bool>{
                  {u"admin"_s, true}, {u"anna"_s, false}, {u"béla"_s, false}, {u"főnök"_s, true}}));
    saveScreenshot(page, u"users_page"_s);
}

TEST_F(UsersWindowsTest, WithoutTheUsersPageRightThePageIsCoveredAndDisabled)
{
    db().execute(u"UPDATE USERLIST SET LOGINTO = '' WHERE ID = ?"_s, {bela});
    logIn(bela);
    TUserSettingsFrame &page = frame();

    auto *hider = child<QWidget>(&page, u"IpFrame_Hider"_s);
    EXPECT_TRUE(hider->isVisible());
    // The cover must fill the whole page, otherwise some of the controls would still show beside
    // it.
    EXPECT_EQ(hider->geometry(), page.rect());
    EXPECT_FALSE(child<QWidget>(&page, u"PaContent"_s)->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&page, u"BuNew"_s)->isEnabled());
    saveScreenshot(page, u"users_page_no_right"_s);

    logIn(0);
    // The page does not follow a login by itself in this test; the handler is called again, and it
    // must be able to undo the cover as well as set it.
    page.UserTiltHandler();
    EXPECT_FALSE(hider->isVisible());
    EXPECT_TRUE(child<QPushButton>(&page, u"BuNew"_s)->isEnabled());
}

TEST_F(UsersWindowsTest, AnOrdinaryUserGetsABalloonAndNoWindow)
{
    logIn(anna);
    TUserSettingsFrame &page = frame();
    select(bela);

    for (const QString &button :
         {u"BuNew"_s, u"BuModify"_s, u"BuEventLog"_s, u"BuModifyPassword"_s}) {
        // The four buttons give the same text, so a balloon left from the round before would make
        // the next check pass without a new refusal.
        ShellBalloon::close();
        withoutModal([&] { click(&page, button); });
        EXPECT_EQ(balloonText(), NotAllowed) << button.toStdString();
        ASSERT_NE(ShellBalloon::showing(), nullptr);
        EXPECT_EQ(ShellBalloon::showing()->title(), u"Warning!"_s);
    }
    // No close is needed before this one: the delete refusal has its own text, which a leftover
    // balloon could not match.
    withoutModal([&] { click(&page, u"BuDelete"_s); });
    EXPECT_EQ(balloonText(), u"Hiányzó jogosultság, vagy saját adatait akarja törölni!"_s);
    EXPECT_EQ(userCount(), 4);
    EXPECT_TRUE(desk().dialogs.shown.isEmpty());
}

TEST_F(UsersWindowsTest, ASupervisorAddsAUserThroughTheEditor)
{
    logIn(0);
    TUserSettingsFrame &page = frame();

    // The click does not return while the editor is open, so the second function works on the
    // window in the meantime and closes it through BuOk at its end.
    whileModal([&] { click(&page, u"BuNew"_s); },
               [&](QWidget *modal) {
                   auto *form = qobject_cast<TUserEditForm *>(modal);
                   ASSERT_NE(form, nullptr);
                   // A new user needs a password, so the password boxes show here; for an existing
                   // user, tested below, they are hidden.
                   EXPECT_TRUE(child<QLineEdit>(form, u"EdPassword1"_s)->isVisible());
                   EXPECT_TRUE(child<QWidget>(form, u"PaUserlist"_s)->isVisible());
                   EXPECT_FALSE(child<QWidget>(form, u"PaUsername"_s)->isVisible());
                   EXPECT_FALSE(child<QWidget>(form, u"LaAdministrator"_s)->isVisible());

                   // Without a name the editor stays open with a balloon at the name box.
                   click(form, u"BuOk"_s);
                   EXPECT_TRUE(form->isVisible());
                   EXPECT_EQ(balloonText(),
                             u"Is missing a required data, or the data entered is wrong!"_s);

                   child<QLineEdit>(form, u"EdUsername"_s)->setText(u"cecília"_s);
                   child<QLineEdit>(form, u"EdPassword1"_s)->setText(u"titok12"_s);
                   child<QLineEdit>(form, u"EdPassword2"_s)->setText(u"titok12"_s);
                   child<QLineEdit>(form, u"EdFullname"_s)->setText(u"Kiss Cecília"_s);
                   // ChbRight10 opens when ChbRight0 is ticked. The clicks below keep that order,
                   // since click() fails on a disabled box.
                   EXPECT_FALSE(child<QCheckBox>(form, u"ChbRight10"_s)->isEnabled());
                   click(form, u"ChbRight0"_s);
                   click(form, u"ChbRight10"_s);
                   click(form, u"ChbRight48"_s);
                   click(form, u"BuOk"_s);
                   EXPECT_FALSE(form->isVisible());
               });

    const int id =
        db().scalar(u"SELECT ID FROM USERLIST WHERE USERNAME = ?"_s, {u"cecília"_s}).toInt();
    const QVariantMap row = stored(id);
    EXPECT_EQ(row.value(u"FULLNAME"_s).toString(), u"Kiss Cecília"_s);
    EXPECT_TRUE(isNewForm(row.value(u"USERPASSWORD"_s).toString(), u"titok12"_s));
    // Right 38 was not clicked and is stored all the same, so the editor itself adds it for this
    // new user; 0, 10 and 48 are the boxes ticked above.
    EXPECT_EQ(row.value(u"ACCESS"_s).toString(), access({0, 10, 38, 48}));
    // Four users plus the new one: the open page has to take up the row without being rebuilt.
    EXPECT_EQ(child<TKvDBGridXE>(&page, u"DbgUsers"_s)->model()->rowCount(), 5);
}

TEST_F(UsersWindowsTest, ASupervisorEditsAUserAndCopiesRightsFromAnother)
{
    // Gives béla a set that differs from anna's in both directions, so that copying must switch
    // rights off as well as on.
    db().execute(u"UPDATE USERLIST SET ACCESS = ? WHERE ID = ?"_s,
                 {access({1, 14, 15, 7, 39, 42}), bela});
    logIn(0);
    TUserSettingsFrame &page = frame();
    select(anna);
    auto *grid = child<TKvDBGridXE>(&page, u"DbgUsers"_s);
    // select() also moves the grid's current row, which gives the rectangle to aim at. The two
    // ASSERTs make sure that it can be clicked and really is anna's row.
    const QRect annaRow = grid->visualRect(grid->currentIndex());
    ASSERT_TRUE(annaRow.isValid());
    ASSERT_EQ(grid->currentIndex().siblingAtColumn(1).data().toString(), u"anna"_s);

    whileModal(
        [&] {
            // Both events hit the same point, the click first, as with a real double click.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, annaRow.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, annaRow.center());
        },
        [&](QWidget *modal) {
            auto *form = qobject_cast<TUserEditForm *>(modal);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(child<QLineEdit>(form, u"EdUsername"_s)->text(), u"anna"_s);
            EXPECT_TRUE(child<QWidget>(form, u"PaUsername"_s)->isVisible());
            EXPECT_FALSE(child<QLineEdit>(form, u"EdPassword1"_s)->isVisible());
            // Anna's own rights before the copy; the checks after ColorButton1 have to differ from
            // these to prove anything.
            EXPECT_TRUE(child<QCheckBox>(form, u"ChbRight0"_s)->isChecked());
            EXPECT_TRUE(child<QCheckBox>(form, u"ChbRight9"_s)->isChecked());
            EXPECT_FALSE(child<QCheckBox>(form, u"ChbRight1"_s)->isChecked());

            auto *users = child<TDBViewCombo>(form, u"DBViewCombo1"_s);
            // The administrator is not offered as a source of rights; findText() answers -1 for a
            // text that is not in the list.
            EXPECT_EQ(users->findText(u"admin"_s), -1);
            users->setItemIndex(users->findText(u"béla"_s));
            click(form, u"ColorButton1"_s);
            // Béla lacks right 0, so the copy clears it, and ChbRight9 is disabled along with it,
            // as ChbRight10 was in the new user's editor.
            EXPECT_FALSE(child<QCheckBox>(form, u"ChbRight0"_s)->isChecked());
            EXPECT_FALSE(child<QCheckBox>(form, u"ChbRight9"_s)->isEnabled());
            EXPECT_TRUE(child<QCheckBox>(form, u"ChbRight14"_s)->isChecked());
            EXPECT_TRUE(child<QCheckBox>(form, u"ChbRight39"_s)->isChecked());
            saveScreenshot(*form, u"user_editor"_s);
            click(form, u"BuOk"_s);
        });

    // Exactly béla's set: anna's former rights 0 and 9 are gone, so the copy replaces her rights
    // and does not merge the two.
    EXPECT_EQ(stored(anna).value(u"ACCESS"_s).toString(), access({1, 14, 15, 7, 39, 42}));
    // The password was not shown, and OK must leave its stored hash as it was.
    EXPECT_EQ(stored(anna).value(u"USERPASSWORD"_s).toString(), GetMD5HashString(u"jelszo1"_s));
}

TEST_F(UsersWindowsTest, TheEditorOfASupervisorRowShowsTheAdministratorAndNoRights)
{
    webshopEnabled = false;
    logIn(0);
    select(fonok);
    const auto form = editor(UserEditor::ModifyUser, true);

    EXPECT_TRUE(child<QWidget>(form.get(), u"LaAdministrator"_s)->isVisible());
    EXPECT_TRUE(child<QWidget>(form.get(), u"PaInformation"_s)->isVisible());
    EXPECT_FALSE(child<QWidget>(form.get(), u"PaUserlist"_s)->isVisible());
    EXPECT_FALSE(child<QWidget>(form.get(), u"PaUsername"_s)->isVisible());
    EXPECT_FALSE(child<QWidget>(form.get(), u"ChbRight47"_s)->isVisible());
    auto *tabs = child<QTabWidget>(form.get(), u"PcUserData"_s);
    // Widgets on a tab that is not in front count as invisible in Qt, so the tab is brought
    // forward before isVisible() is asked.
    tabs->setCurrentWidget(child<QWidget>(form.get(), u"TsQUILMO"_s));
    EXPECT_TRUE(child<QWidget>(form.get(), u"BuCopyNAVdata"_s)->isVisible());
    EXPECT_TRUE(child<QWidget>(form.get(), u"BuFillNAVdata"_s)->isVisible());
    saveScreenshot(*form, u"user_editor_supervisor_nav"_s);
    click(form.get(), u"BuHelp"_s);
    EXPECT_EQ(helpTopics, QStringList{u"settings.html#anchor_usersettings"_s});

    child<QLineEdit>(form.get(), u"EdFullname"_s)->setText(u"Nagy Főnök"_s);
    click(form.get(), u"BuOk"_s);
    // Saving a supervisor stores 64 ones and keeps the SUPERVISOR mark, although the editor
    // offered no rights to tick.
    EXPECT_EQ(stored(fonok).value(u"ACCESS"_s).toString(), QString(64, u'1'));
    EXPECT_EQ(stored(fonok).value(u"SUPERVISOR"_s).toInt(), 1);
}

// A supervisor on a second workstation changes only a user's rights: the keys sealed on the
// first one show as unreadable here and are stored back as they were.
TEST_F(UsersWindowsTest, KeysSealedOnAnotherWorkstationAreKeptByTheEditorsOk)
{
    // A key from another file stands in for the first workstation: what it seals cannot be opened
    // with this test's key().
    const InstallationKey workstationA =
        InstallationKey::openOrCreate(folder() + u"/workstation-a.key"_s);
    const QString signatureKey =
        workstationA.seal(u"alairo-A"_s, u"USERLIST.QUILMO_SIGNATUREKEY"_s);
    // One field sealed elsewhere and one sealed here, so a single form shows both the unreadable
    // and the readable case.
    db().execute(u"UPDATE USERLIST SET QUILMO_SIGNATUREKEY = ?, QUILMO_EXCHANGEKEY = ? "
                 "WHERE ID = ?"_s,
                 {signatureKey, key().seal(u"csere"_s, u"USERLIST.QUILMO_EXCHANGEKEY"_s), anna});
    // The UPDATE went straight to the database; the open list still holds the earlier values until
    // it is read again.
    list().UserListT().refresh();
    logIn(0);
    select(anna);
    const auto form = editor(UserEditor::ModifyUser, false);
    auto *signature = child<QLineEdit>(form.get(), u"Ed_QUILMO_SIGNATUREKEY"_s);
    auto *exchange = child<QLineEdit>(form.get(), u"Ed_QUILMO_EXCHANGEKEY"_s);
    EXPECT_EQ(signature->text(), QString());
    // The placeholder is how an unreadable key differs from one that was never entered: the box is
    // empty in both cases, but here it must say something.
    EXPECT_FALSE(signature->placeholderText().isEmpty());
    EXPECT_EQ(exchange->text(), u"csere"_s);
    EXPECT_TRUE(exchange->placeholderText().isEmpty());

    child<QCheckBox>(form.get(), u"ChbRight1"_s)->click();
    click(form.get(), u"BuOk"_s);
    // Compared in sealed form. Storing the empty box would wipe a key that the first workstation
    // can still read.
    EXPECT_EQ(stored(anna).value(u"QUILMO_SIGNATUREKEY"_s).toString(), signatureKey);
    // Opened before comparing, so the check holds whether or not OK sealed the value anew. The
    // column name passed in has to match the one used for sealing.
    EXPECT_EQ(key().open(stored(anna).value(u"QUILMO_EXCHANGEKEY"_s).toString(),
                         u"USERLIST.QUILMO_EXCHANGEKEY"_s),
              u"csere"_s);
}

TEST_F(UsersWindowsTest, TheTechnicalUserIsLockedWhenCompleteAndCopiedToTheOthers)
{
    const QString update = u"UPDATE USERLIST SET QUILMO_LOGIN = ?, QUILMO_PASSWORD = ?,"
                           " QUILMO_SIGNATUREKEY = ?, QUILMO_EXCHANGEKEY = ? WHERE ID = 0"_s;
    // The apostrophe in the login would end a text literal in SQL, so the value arrives intact in
    // the other rows just if the copy handles it properly. With all four fields filled the editor
    // starts locked.
    db().execute(update, {u"tech'admin"_s, QuilmoSecrets::passwordHash(u"pw"_s),
                          key().seal(u"sig"_s, u"USERLIST.QUILMO_SIGNATUREKEY"_s),
                          key().seal(u"exch"_s, u"USERLIST.QUILMO_EXCHANGEKEY"_s)});
    logIn(0);
    select(0);
    const auto form = editor(UserEditor::ModifyUser, true);
    auto *login = child<QLineEdit>(form.get(), u"Ed_QUILMO_LOGIN"_s);
    EXPECT_EQ(login->text(), u"tech'admin"_s);
    EXPECT_FALSE(login->isEnabled());
    // isHidden() asks for the button's own state, so the answer does not depend on which tab is in
    // front.
    EXPECT_FALSE(child<QToolButton>(form.get(), u"ImUnlockQuilmo"_s)->isHidden());

    // Unlocking asks first; this answer is the "yes" to that question.
    desk().dialogs.confirmationAnswers = {crYes};
    click(form.get(), u"ImUnlockQuilmo"_s);
    EXPECT_TRUE(login->isEnabled());
    EXPECT_TRUE(child<QToolButton>(form.get(), u"ImUnlockQuilmo"_s)->isHidden());

    click(form.get(), u"BuCopyNAVdata"_s);
    ASSERT_FALSE(desk().dialogs.shown.isEmpty());
    EXPECT_EQ(desk().dialogs.shown.last().type, itOK);
    EXPECT_EQ(stored(anna).value(u"QUILMO_LOGIN"_s).toString(), u"tech'admin"_s);
    EXPECT_EQ(stored(bela).value(u"QUILMO_PASSWORD"_s).toString(),
              QuilmoSecrets::passwordHash(u"pw"_s));
    // Főnök, the other supervisor, is passed over: the copy goes to the ordinary users anna and
    // béla.
    EXPECT_TRUE(stored(fonok).value(u"QUILMO_LOGIN"_s).toString().isEmpty());
    // The user list read the copies again.
    ASSERT_TRUE(list().UserListT().locate(u"ID"_s, anna));
    EXPECT_EQ(list().UserListT().fieldByName(u"QUILMO_LOGIN"_s).asString(), u"tech'admin"_s);

    // The firm's technical user replaces filled fields only after a yes.
    db().execute(u"UPDATE SETUP SET QUILMO_LOGIN = 'ceg', QUILMO_PASSWORD = '',"
                 " QUILMO_SIGNATUREKEY = '', QUILMO_EXCHANGEKEY = 'cegcsere' WHERE ID = 1"_s);
    // The answers are used up in order. The first click gets "no" and leaves the login as it was,
    // the second gets "yes" and takes over the firm's data.
    desk().dialogs.confirmationAnswers = {crNo, crYes};
    click(form.get(), u"BuFillNAVdata"_s);
    EXPECT_EQ(login->text(), u"tech'admin"_s);
    click(form.get(), u"BuFillNAVdata"_s);
    EXPECT_EQ(login->text(), u"ceg"_s);
    EXPECT_EQ(child<QLineEdit>(form.get(), u"Ed_QUILMO_EXCHANGEKEY"_s)->text(), u"cegcsere"_s);
    EXPECT_EQ(desk().dialogs.shown.last().text,
              u"Az adatok átmásolásra kerültek az alapbeállításokból!"_s);
    EXPECT_EQ(stored(0).value(u"QUILMO_LOGIN"_s).toString(), u"tech'admin"_s); // not stored yet
}

TEST_F(UsersWindowsTest, TheUserLogShowsEveryRowNewestFirst)
{
    const QDateTime base(QDate(2026, 5, 11), QTime(7, 30, 0));
    const QString insert =
        u"INSERT INTO USERLOG (USERID, USERNAME, LOGDATE, LOGTEXT) VALUES (?, ?, ?, ?)"_s;
    // The rows go in oldest first, so the expected list is the exact reverse.
    db().execute(insert, {0, u"admin"_s, base, u"User login"_s});
    db().execute(insert, {anna, u"anna"_s, base.addSecs(600), u"User login"_s});
    db().execute(insert, {anna, u"anna"_s, base.addSecs(7200), u"Számla elkészült: 2026/000123"_s});
    db().execute(insert, {0, u"admin"_s, base.addSecs(9000), u"User logout"_s});
    logIn(0);
    TUserSettingsFrame &page = frame();

    whileModal(
        [&] { click(&page, u"BuEventLog"_s); },
        [&](QWidget *modal) {
            auto *form = qobject_cast<TUserLogListForm *>(modal);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->windowTitle(), u"Users log"_s);
            auto *grid = child<TKvDBGridXE>(form, u"DbgUserLog"_s);
            QStringList titles;
            for (int column = 0; column < grid->model()->columnCount(); ++column)
                titles.append(grid->model()->headerData(column, Qt::Horizontal).toString());
            EXPECT_EQ(titles, (QStringList{u"Time"_s, u"Username"_s, u"Event"_s}));
            ASSERT_EQ(grid->model()->rowCount(), 4);
            QStringList rows;
            // Columns 1 and 2 joined, name and event; the time in column 0 is checked separately
            // for the top row.
            for (int row = 0; row < 4; ++row)
                rows.append(grid->model()->index(row, 1).data().toString() + u' ' +
                            grid->model()->index(row, 2).data().toString());
            EXPECT_EQ(rows,
                      (QStringList{u"admin User logout"_s, u"anna Számla elkészült: 2026/000123"_s,
                                   u"anna User login"_s, u"admin User login"_s}));
            // base is 07:30 and the newest row lies 9000 seconds later, which is two and a half
            // hours, hence 10:00:00.
            EXPECT_EQ(grid->model()->index(0, 0).data().toString(), u"2026.05.11 10:00:00"_s);
            // The built-in administrator's rows in bold.
            const QMap<QString, bool> bold = boldTexts(grid, 1);
            EXPECT_EQ(bold, (QMap<QString, bool>{{u"admin"_s, true}, {u"anna"_s, false}}));
            saveScreenshot(*form, u"user_log"_s);
            click(form, u"BuOk"_s);
            EXPECT_FALSE(form->isVisible());
            // Closing the window must also close its dataset, not just hide the form.
            EXPECT_FALSE(form->UserLogT().isActive());
        });
}

TEST_F(UsersWindowsTest, TheFullNameBoxWritesItsSetting)
{
    logIn(0);
    TConfig config(desk().db, 0, key());
    // The shell gets a pointer to a local object. It is set before the page is built and taken
    // back at the end, because config dies with this function while the page lives on until
    // TearDown.
    desk().shell.currentConfig = &config;
    TUserSettingsFrame &page = frame();
    auto *fullName = child<QCheckBox>(&page, u"ChbUserFullnameToCerificate"_s);
    EXPECT_FALSE(fullName->isChecked());

    fullName->click();
    EXPECT_TRUE(config.GetUserFullnameToCerificate());
    // A second TConfig reads the setting from the database, which shows that the click was stored
    // and not merely kept in the first object.
    TConfig reread(db(), 0, key());
    EXPECT_TRUE(reread.GetUserFullnameToCerificate());

    // Loading again shows the stored value and stores nothing.
    page.Load();
    EXPECT_TRUE(fullName->isChecked());
    desk().shell.currentConfig = nullptr;
}
