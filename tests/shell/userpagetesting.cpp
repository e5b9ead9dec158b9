/*
 * Sets up the database, workstation and user list that the users page tests share, and gives them
 * helpers to add, log in, select and read back accounts. SetUp builds these in order of dependence
 * and TearDown takes them down in reverse. The helpers read and write USERLIST directly by SQL, so
 * a test can compare what the page did with what is really stored.
 */
#include "userpagetesting.h"

#include "foundation/dataset/dataset.h"
#include "foundation/shared/balloonmessage.h"

using namespace Qt::StringLiterals;

void PrintTo(const BalloonMessage &balloon, std::ostream *out)
{
    *out << "{" << balloon.control.toStdString() << ", " << balloon.title.toStdString() << ", "
         << balloon.text.toStdString() << "}";
}

void UserPageTest::SetUp()
{
    SchemaDatabaseTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function; without this check the
    // lines below would run on a database that was never made.
    ASSERT_FALSE(HasFatalFailure());
    m_key = InstallationKey::openOrCreate(folder() + u"/installation.key"_s);
    m_desk = std::make_unique<Workstation>(params(), u"DESK_A"_s);
    m_desk->loginedUser.UserId = -1;
    anna = addUser(u"anna"_s, access({0, 9, 36}), false);
    bela = addUser(u"béla"_s, access({}), false, u"DESK_B"_s);
    fonok = addUser(u"főnök"_s, access({}), true);
    // The list is built from the workstation's own objects, so TearDown must drop it before the
    // workstation.
    m_list = std::make_unique<UserList>(m_desk->db, m_desk->dialogs, m_desk->texts,
                                        m_desk->loginedUser, *m_key);
    m_list->UserListT().open();
}

void UserPageTest::TearDown()
{
    m_list.reset();
    m_desk.reset();
    SchemaDatabaseTest::TearDown();
}

QString UserPageTest::access(std::initializer_list<int> rights)
{
    // One character per right, the position being its number: access({0, 9, 36}) sets positions 0,
    // 9 and 36 to '1'. Each right must be below AccessFlagCount.
    QString text(AccessFlagCount, u'0');
    for (const int right : rights)
        text[right] = u'1';
    return text;
}

int UserPageTest::addUser(const QString &name, const QString &access, bool supervisor,
                          const QString &loginTo)
{
    // The id is drawn before the insert so that it can be returned to the test.
    const int id = db().scalar(u"SELECT gen_id(IDGEN, 1) FROM RDB$DATABASE"_s).toInt();
    db().execute(u"INSERT INTO USERLIST (ID, USERNAME, FULLNAME, USERPASSWORD, ACCESS, SUPERVISOR,"
                 " LOGINTO) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                 {id, name, name + u" teljes neve"_s, GetMD5HashString(u"jelszo1"_s), access,
                  supervisor ? 1 : 0, loginTo});
    return id;
}

void UserPageTest::logIn(int userId)
{
    m_desk->logIn(userId);
    // A failure here leaves only this helper; the calling test runs on.
    ASSERT_EQ(m_desk->loginedUser.UserId, userId);
    // The list's logged-in mark follows the new user.
    m_list->UserListT().refresh();
}

QVariantMap UserPageTest::stored(int userId)
{
    QVariantMap row;
    Cursor cursor = db().openCursor(u"SELECT * FROM USERLIST WHERE ID = ?"_s, {userId});
    if (cursor.next()) {
        for (int i = 0; i < cursor.columnCount(); ++i)
            row.insert(cursor.column(i).name, cursor.value(i));
    }
    return row;
}

int UserPageTest::userCount()
{
    return db().scalar(u"SELECT COUNT(*) FROM USERLIST"_s).toInt();
}

void UserPageTest::select(int userId)
{
    ASSERT_TRUE(m_list->UserListT().locate(u"ID"_s, userId));
}

UserPageServices UserPageTest::services()
{
    // The two lambdas capture the fixture, so the services must not outlive the test.
    // webshopEnabled is read at each call, so a test may change it afterwards.
    return UserPageServices{*m_list,
                            m_desk->users,
                            m_desk->db,
                            *m_key,
                            m_desk->shell,
                            m_desk->dialogs,
                            m_desk->loginedUser,
                            [this] { return webshopEnabled; },
                            [this](const QString &topic) { helpTopics.append(topic); }};
}
