/*
 * Fills a fresh database with two accounts, builds the user services over it and gives the tests
 * short SQL helpers to prepare or inspect what is stored. SetUp goes from texts and accounts to
 * the installation key, then to the settings and services that take it; TearDown drops the
 * services in reverse order before the base class ends. The table helpers bypass the services, so
 * a check does not lean on the code it checks.
 */
#include "sessiontesting.h"

#include "tests/support/liveloginmark.h"

#include "foundation/db/connection.h"
#include "foundation/translation/defaulttexts.h"

#include <QDateTime>
#include <QDir>
#include <QSet>

using namespace Qt::StringLiterals;

QStringList shippedTextsWithoutBuiltIns()
{
    TKorvLanguage builtIn;
    TKorvProvider texts;
    // The provider needs its language first: the three default sets are written through it into
    // builtIn.
    texts.setKorvLanguage(&builtIn);
    UStringConst::SetStringDefaults(texts);
    UStringConst2::SetStringDefaults(texts);
    UStringConst3::SetStringDefaults(texts);
    QSet<QString> builtInKeys;
    for (const QString &line : builtIn.Items())
        builtInKeys.insert(line.section(u'=', 0, 0).toUpper());
    TKorvLanguage shipped;
    shipped.setFilename(QStringLiteral(LEDGORA_LANGUAGE_DIR "/KVI_hungarian.lng"));
    shipped.loadlanguage();
    QStringList lines;
    for (const QString &line : shipped.Items()) {
        // The key ends at the first '=', since a text may hold more of them; keys are compared in
        // upper case, so a difference in case alone does not make one count as missing.
        const QString key = line.section(u'=', 0, 0);
        if (!builtInKeys.contains(key.toUpper()) && key != u"Version"_s && key != u"Language"_s)
            lines.append(line);
    }
    return lines;
}

void SessionTest::SetUp()
{
    SchemaDatabaseTest::SetUp();
    if (HasFatalFailure())
        return;
    // Account 0 is the administrator, so "nobody" needs a number that no account has.
    m_user.UserId = -1;
    m_shell.programFolder = folder();
    m_texts.setKorvLanguage(&m_language);
    UStringConst::SetStringDefaults(m_texts);
    UStringConst2::SetStringDefaults(m_texts);
    // The keys without a built-in text read as the Hungarian file the program ships has them.
    for (const QString &line : shippedTextsWithoutBuiltIns())
        m_language.setvalue(line.section(u'=', 0, 0), line.section(u'=', 1, -1));

    const QString insert = u"INSERT INTO USERLIST (ID, USERNAME, FULLNAME, USERPASSWORD, ACCESS,"
                           " SUPERVISOR, LOGINTO) VALUES (?, ?, ?, ?, ?, ?, '')"_s;
    // One character per right, counted from 0, so right 9 is the tenth character. The loop puts
    // '1' at 0, 9 and 47 and leaves '0' in the other 61.
    QString annaRights(64, u'0');
    for (const int right : {0, 9, 47})
        annaRights[right] = u'1';
    db().execute(insert,
                 {Anna, u"anna"_s, u"Kovács Anna"_s, GetMD5HashString(u"alma12"_s), annaRights, 0});
    db().execute(insert, {Boss, u"boss"_s, u"Nagy Béla"_s, GetMD5HashString(u"fonok99"_s),
                          QString(64, u'0'), 1});

    m_key = InstallationKey::openOrCreate(QDir(folder()).filePath(u"installation.key"_s));
    m_config = std::make_unique<TConfig>(db(), 0, *m_key);
    m_shell.currentConfig = m_config.get();
    m_users = std::make_unique<Users>(db(), m_shell, m_dialogs, m_texts, m_user, m_clock);
    m_userList = std::make_unique<UserList>(db(), m_dialogs, m_texts, m_user, *m_key);
    m_navigation = std::make_unique<MenuNavigation>(m_shell, m_texts, m_user, m_switch);
}

void SessionTest::TearDown()
{
    m_navigation.reset();
    m_userList.reset();
    m_users.reset();
    m_config.reset();
    SchemaDatabaseTest::TearDown();
}

QString SessionTest::loginTo(int userId)
{
    return db().scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID=?"_s, {userId}).toString();
}

void SessionTest::setLoginTo(int userId, const QString &computer)
{
    // An empty computer only blanks the column; a connection that an earlier call put in
    // m_livePrograms stays there.
    db().execute(u"UPDATE USERLIST SET LOGINTO=? WHERE ID=?"_s, {computer, userId});
    // The program of that computer is running: the mark is live.
    if (!computer.isEmpty())
        m_livePrograms.push_back(liveLoginOf(params(), userId));
}

QStringList SessionTest::userLogTexts(int userId)
{
    QStringList texts;
    // Entries with the same time are ordered by their text, which keeps the list's order fixed for
    // comparison.
    Cursor cursor = db().openCursor(
        u"SELECT LOGTEXT FROM USERLOG WHERE USERID=? ORDER BY LOGDATE, LOGTEXT"_s, {userId});
    while (cursor.next())
        texts.append(cursor.value(0).toString());
    return texts;
}

int SessionTest::lockCount(const QString &owner)
{
    return db().scalar(u"SELECT COUNT(*) FROM LOCKTABLE WHERE LOCKEDBY=?"_s, {owner}).toInt();
}

void SessionTest::addLock(const QString &table, const QString &owner)
{
    db().execute(u"INSERT INTO LOCKTABLE (TABLENAME, LOCKEDBY, LOCKTIME) VALUES (?, ?, ?)"_s,
                 {table, owner, QDateTime::currentDateTime()});
}

QString SessionTest::storedDigest(int userId)
{
    return db().scalar(u"SELECT USERPASSWORD FROM USERLIST WHERE ID=?"_s, {userId}).toString();
}

void SessionTest::logInAs(const QString &userName, const QString &password)
{
    // The record is assigned in place because m_shell holds a reference to m_user: after anna's
    // login its lock name begins with "anna-".
    m_user = m_users->FillUserDataByLogin(userName, password);
}
