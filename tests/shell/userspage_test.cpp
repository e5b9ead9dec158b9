/*
 * Checks the decisions behind the users page without opening a window. A test logs somebody in,
 * selects a row of the user list, builds a page from that list and the desk, and calls a button's
 * handler. The handler answers nullopt to go ahead, or a balloon that names the control and the
 * reason for refusing. Deleting has a third outcome, a SilentAbort when the confirmation is
 * declined. The closing tests cover the order of the log rows, the language of the refusals and
 * the translation of stored log texts.
 */
#include "userpagetesting.h"

#include "shell/users/userloglist.h"
#include "shell/users/userspage.h"

#include "foundation/dataset/dataset.h"
#include "foundation/shared/balloonmessage.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString NotOwnOrNoRight = u"Hiányzó jogosultság, vagy saját adatait akarja törölni!"_s;
const QString BaseUser = u"Az alapfelhasználó nem törölhető!"_s;

// The refusals expected here share their title and icon; the control they point at and the text
// are what vary.
BalloonMessage refused(const QString &control, const QString &text)
{
    return {control, u"Warning!"_s, text, BalloonIcon::Warning};
}

class UsersPageTest : public UserPageTest
{
protected:
    // Builds a new page on each call from the list and the desk's current loginedUser, so a test
    // can switch users between two calls without keeping an older page in step.
    UsersPage page() { return UsersPage(list(), desk().texts, desk().loginedUser); }
};

} // namespace

TEST_F(UsersPageTest, ThePageNeedsTheUsersPageRight)
{
    logIn(anna); // has right 36
    EXPECT_TRUE(page().pageAllowed());
    logIn(fonok); // a supervisor, whatever his flags say
    EXPECT_TRUE(page().pageAllowed());
    // Done before logIn(bela), so both the login and the page meet the row already changed.
    db().execute(u"UPDATE USERLIST SET LOGINTO = '' WHERE ID = ?"_s, {bela});
    logIn(bela);
    EXPECT_FALSE(page().pageAllowed());
}

TEST_F(UsersPageTest, AnOrdinaryUserCanNeitherAddNorEditUsersNorReadTheLog)
{
    logIn(anna);
    select(bela);
    EXPECT_EQ(page().BuNewClick(), refused(u"BuNew"_s, NotAllowed));
    EXPECT_EQ(page().BuModifyClick(), refused(u"BuModify"_s, NotAllowed));
    EXPECT_EQ(page().BuEventLogClick(), refused(u"BuEventLog"_s, NotAllowed));
    select(anna);
    EXPECT_EQ(page().BuModifyClick(), refused(u"BuModify"_s, NotAllowed)); // not even himself

    logIn(fonok);
    // nullopt means there is no objection, and the caller may open the window.
    EXPECT_EQ(page().BuNewClick(), std::nullopt);
    EXPECT_EQ(page().BuModifyClick(), std::nullopt);
    EXPECT_EQ(page().BuEventLogClick(), std::nullopt);
}

TEST_F(UsersPageTest, APasswordIsChangedByItsOwnerOrBySupervisors)
{
    struct Case
    {
        int loggedIn;
        int selected;
        bool allowed;
    };
    // ID 0 is the built-in administrator. Anna may change her own password but not his, while
    // főnök may change his too, although the delete test below refuses to let főnök remove that
    // same row.
    const QList<Case> cases = {
        {anna, anna, true},  {anna, bela, false}, {anna, 0, false},
        {fonok, bela, true}, {fonok, 0, true},
    };
    for (const Case &c : cases) {
        logIn(c.loggedIn);
        select(c.selected);
        const std::optional<BalloonMessage> refusal = page().BuModifyPasswordClick();
        if (c.allowed)
            EXPECT_EQ(refusal, std::nullopt) << c.loggedIn << " -> " << c.selected;
        else
            EXPECT_EQ(refusal, refused(u"BuModifyPassword"_s, NotAllowed))
                << c.loggedIn << " -> " << c.selected;
    }
}

TEST_F(UsersPageTest, RefusesToDeleteOnesOwnRowTheBuiltInAdministratorOrWithoutBeingASupervisor)
{
    struct Case
    {
        int loggedIn;
        int selected;
        QString text;
    };
    // The pair {0, 0} fixes the order of the checks: the administrator's own row gets the "own
    // data" text, so that check wins over the one for the built-in user. BaseUser appears when
    // another supervisor, here főnök, selects row 0.
    const QList<Case> cases = {
        {fonok, fonok, NotOwnOrNoRight}, {0, 0, NotOwnOrNoRight},       {fonok, 0, BaseUser},
        {anna, bela, NotOwnOrNoRight},   {anna, anna, NotOwnOrNoRight},
    };
    for (const Case &c : cases) {
        logIn(c.loggedIn);
        select(c.selected);
        UsersPage users = page();
        EXPECT_EQ(users.BuDeleteClick(), refused(u"BuDelete"_s, c.text))
            << c.loggedIn << " -> " << c.selected;
    }
    // The four users are still there after five refused attempts.
    EXPECT_EQ(userCount(), 4);
    EXPECT_TRUE(desk().dialogs.shown.isEmpty()); // nothing was even asked
}

TEST_F(UsersPageTest, ASupervisorDeletesAnotherUserAfterConfirming)
{
    logIn(fonok);
    select(bela);
    desk().dialogs.confirmationAnswers = {crNo};
    UsersPage users = page();
    // A "no" leaves the handler by exception instead of by a return value, so a caller can tell it
    // from a deletion that went through (nullopt). The same page object is used again below and
    // must still work after the throw.
    EXPECT_THROW(users.BuDeleteClick(), SilentAbort);
    EXPECT_FALSE(stored(bela).isEmpty());
    // ASSERT rather than EXPECT, because the next line indexes the first dialog.
    ASSERT_EQ(desk().dialogs.shown.size(), 1);
    EXPECT_TRUE(desk().dialogs.shown[0].text.endsWith(u" (béla)"_s));

    desk().dialogs.confirmationAnswers = {crYes};
    EXPECT_EQ(users.BuDeleteClick(), std::nullopt);
    EXPECT_TRUE(stored(bela).isEmpty());
    EXPECT_EQ(userCount(), 3);
    // The row has to be gone from the open user list as well as from the table, or the grid would
    // go on offering a deleted user.
    EXPECT_FALSE(list().UserListT().locate(u"ID"_s, bela));
}

TEST_F(UsersPageTest, TheUserLogListsEveryRowNewestFirst)
{
    const QDateTime base(QDate(2026, 3, 2), QTime(8, 0, 0));
    // Deliberately not in date order: the last row, at 08:01, belongs between the first two.
    // Reading the rows back in insertion order, or simply reversed, would therefore fail.
    const QList<std::tuple<int, QString, QDateTime, QString>> rows = {
        {0, u"admin"_s, base, u"User login"_s},
        {anna, u"anna"_s, base.addSecs(3600), u"User login"_s},
        {anna, u"anna"_s, base.addDays(1), u"User logout"_s},
        {0, u"admin"_s, base.addSecs(60), u"User logout"_s},
    };
    for (const auto &[id, name, time, text] : rows) {
        db().execute(u"INSERT INTO USERLOG (USERID, USERNAME, LOGDATE, LOGTEXT) VALUES (?,?,?,?)"_s,
                     {id, name, time, text});
    }
    // Written the way the login writes it.
    desk().clock.current = base.addDays(2);
    // The date is not an argument but comes from the desk's clock, set to two days after base.
    // That gives 03-04 08:00, the newest time, so this row must come out on top.
    desk().users.AddUserLogRecord(bela, u"béla"_s, u"User login"_s);

    const std::unique_ptr<DataSet> log = makeUserLogList(desk().db);
    log->open();
    QStringList seen;
    for (log->first(); !log->eof(); log->next()) {
        seen.append(log->fieldByName(u"USERNAME"_s).asString() + u' ' +
                    log->fieldByName(u"LOGDATE"_s).asDateTime().toString(u"MM-dd hh:mm"_s) + u' ' +
                    log->fieldByName(u"LOGTEXT"_s).asString());
    }
    ASSERT_EQ(seen.size(), 5);
    EXPECT_EQ(seen,
              (QStringList{u"béla 03-04 08:00 User login"_s, u"anna 03-03 08:00 User logout"_s,
                           u"anna 03-02 09:00 User login"_s, u"admin 03-02 08:01 User logout"_s,
                           u"admin 03-02 08:00 User login"_s}));
}

// The page's refusals in the languages the program ships: without a language file and with the
// Hungarian one as they always read, with the English one without a Hungarian word.
TEST_F(UsersPageTest, TheRefusalsSpeakTheChosenLanguage)
{
    logIn(anna);
    select(bela);
    // Each call builds new pages, so the texts are asked for in the language loaded at that
    // moment. Anna with béla selected is refused by both buttons; if one let her through, value_or
    // would give an empty text, which the comparisons and the isEmpty check below would catch.
    const auto refusals = [this] {
        QStringList texts;
        texts.append(page().BuNewClick().value_or(BalloonMessage{}).text);
        texts.append(page().BuDeleteClick().value_or(BalloonMessage{}).text);
        return texts;
    };
    // With no language items the texts built into the program are used; they are the reference for
    // the Hungarian file.
    desk().language.setItems({});
    const QStringList builtIn = refusals();
    EXPECT_EQ(builtIn, (QStringList{NotAllowed, NotOwnOrNoRight}));
    // QStringLiteral takes a literal, so LEDGORA_LANGUAGE_DIR must be a macro that expands to a
    // quoted path.
    const QDir shipped(QStringLiteral(LEDGORA_LANGUAGE_DIR));
    desk().language.setFilename(shipped.filePath(u"KVI_hungarian.lng"_s));
    desk().language.loadlanguage();
    EXPECT_EQ(refusals(), builtIn);
    desk().language.setFilename(shipped.filePath(u"KVI_english.lng"_s));
    desk().language.loadlanguage();
    static const QRegularExpression hungarian(u"[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"_s);
    for (const QString &text : refusals()) {
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains(hungarian)) << text.toStdString();
    }
}

// A log row is stored in the language its writer spoke and shown in the one in use: the event's
// text is exchanged, what the program added behind it is kept.
TEST(UserLogTextsTest, AnEventWrittenInAnotherLanguageIsShownInTheLanguageInUse)
{
    const QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString folder = temporary.path();
    // Puts a byte order mark and a version line before the content. The ASSERT returns from this
    // lambda alone, which is possible because the lambda returns nothing.
    const auto write = [&](const QString &name, const QString &content) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(u"\uFEFFVersion=1\r\n"_s.toUtf8() + content.toUtf8());
    };
    // "Other" lacks the UserLogRecord_ prefix, so its text "Más" must not be taken for an event;
    // the last case below checks that.
    write(u"KVI_hungarian.lng"_s,
          u"Language=Magyar\r\nUserLogRecord_Login=Felhasználó bejelentkezése\r\n"
          "UserLogRecord_Logout=Felhasználó kijelentkezése\r\n"
          "UserLogRecord_LogoutExit=Felhasználó kijelentkezése (kilépés)\r\n"
          "UserLogRecord_NewInvoice=Új számla\r\n"
          "UserLogRecord_StaleLoginMark=Elavult jel törölve: a %s gépen.\r\nOther=Más\r\n"_s);
    write(u"KVI_english.lng"_s,
          u"Language=English\r\nUserLogRecord_Login=User login\r\n"
          "UserLogRecord_Logout=User logout\r\nUserLogRecord_LogoutExit=User logout (exit)\r\n"
          "UserLogRecord_NewInvoice=New invoice\r\n"
          "UserLogRecord_StaleLoginMark=Stale mark cleared: on %s.\r\n"_s);
    const UserLogTexts texts = UserLogTexts::read(folder);
    // German is not among the files in the folder: the files serve to recognise a stored text, and
    // the wording shown comes from the lookup passed to shown().
    const QHash<QString, QString> german{
        {u"UserLogRecord_Login"_s, u"Benutzeranmeldung"_s},
        {u"UserLogRecord_Logout"_s, u"Benutzerabmeldung"_s},
        {u"UserLogRecord_LogoutExit"_s, u"Benutzerabmeldung (Beenden)"_s},
        {u"UserLogRecord_NewInvoice"_s, u"Neue Rechnung"_s},
        {u"UserLogRecord_StaleLoginMark"_s, u"Veraltete Marke gelöscht: auf %s."_s},
    };
    const auto now = [&](const QString &key) { return german.value(key); };
    // In "Elavult jel törölve: a gep-7 gépen." the part standing at %s is gep-7, which then fills
    // "auf %s.". The "(kilépés)" row needs the longer logout text to win over the shorter one it
    // begins with; otherwise "(kilépés)" would be kept as an addition behind "Benutzerabmeldung".
    const struct
    {
        QString stored, shown;
    } cases[] = {
        {u"Felhasználó bejelentkezése"_s, u"Benutzeranmeldung"_s},
        {u"User login"_s, u"Benutzeranmeldung"_s},
        {u"Felhasználó kijelentkezése (kilépés)"_s, u"Benutzerabmeldung (Beenden)"_s},
        {u"User logout"_s, u"Benutzerabmeldung"_s},
        {u"Új számla (SZ-000012/2026)"_s, u"Neue Rechnung (SZ-000012/2026)"_s},
        {u"Elavult jel törölve: a gep-7 gépen."_s, u"Veraltete Marke gelöscht: auf gep-7."_s},
        {u"Stale mark cleared: on gep-7."_s, u"Veraltete Marke gelöscht: auf gep-7."_s},
        // What no language file gives stays as written.
        {u"Számla elkészült: 2026/000123"_s, u"Számla elkészült: 2026/000123"_s},
        {u"Más"_s, u"Más"_s},
    };
    for (const auto &row : cases)
        EXPECT_EQ(texts.shown(row.stored, now), row.shown) << row.stored.toStdString();
}
