// A workstation killed in the middle of modifying a delivery note: a child process closes the
// draft through the Firebird server on 127.0.0.1 and kills itself at one step; the database then
// holds either the whole new version or the untouched stored note and draft.

#include "documents/editor/documentclosetransaction.h"
#include "foundation/db/connection.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/killedchild.h"
#include "tests/support/schemadatabase.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Two tests play the two parts. DeliveryCloseKill stores a note through the server, then for each
// step writes a modifying draft and starts a child process limited to DeliveryCloseKilledChild by
// its test filter. The child reads its task from this environment variable, closes the draft and
// kills itself at the step it was given. The parent then opens a new connection and compares
// killFootprint() with the one taken before the child ran.
constexpr auto KillEnvironment = "LEDGORA_TEST_KILLED_DELIVERY_CLOSE";
// An extra point beside the transaction's own steps. It must not equal a step name, or the child
// would die inside the close instead of after it returned.
const QString AfterCommit = u"after commit"_s;

QStringList killFootprint(Connection &db)
{
    QStringList rows;
    for (const QString &sql :
         {u"SELECT LIST(ID || ':' || SORSZAM || ':' || MODKESZLET) FROM SZLEVF"_s,
          u"SELECT LIST(SZAMLAAZO || ':' || CIKKAZO || ':' || MENNYISEG) FROM SZLEVT"_s,
          u"SELECT COUNT(*) FROM SZLEVF_TMP"_s, u"SELECT COUNT(*) FROM SZLEVT_TMP"_s,
          u"SELECT COUNT(*) FROM USERLOG"_s, u"SELECT LIST(NUMBER) FROM DELIVERYBOOKS"_s,
          u"SELECT LIST(ID || ':' || QUANTITY) FROM PRODUCT WHERE QUANTITY IS NOT NULL"_s})
        rows.append(db.scalar(sql).toString());
    return rows;
}

int nextId(Connection &db)
{
    return db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
}

int writeDraft(Connection &db, int bookId, int product, double quantity)
{
    const int currency = db.scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
    const int draft = nextId(db);
    db.execute(u"INSERT INTO SZLEVF_TMP (ID, USERID, DELIVERYBOOKID, LEZARVA, VEVONEV, ROGZDAT, "
               "EUROSZORZO, SZAMLATIP, VALUTAID, ALAPVALUTAID) VALUES (?, 0, ?, 0, 'Vevő', "
               "'NOW', 1, 0, ?, ?)"_s,
               {draft, bookId, currency, currency});
    db.execute(u"INSERT INTO SZLEVT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, EGYSEGAR, "
               "AFA) VALUES (?, ?, ?, 'Termék', 'db', ?, 100, 27)"_s,
               {nextId(db), draft, product, quantity});
    return draft;
}

// The parent passes -1 to store a new note, and the child passes the note's id to modify it. User
// 0 matches the drafts written above.
DocumentCloseSetup killSetup(int modifiedId)
{
    DocumentCloseSetup setup;
    setup.moveStock = true;
    setup.modifiedId = modifiedId;
    setup.userId = 0;
    setup.userName = u"admin"_s;
    setup.logCaption = u"Szállítólevél módosítása"_s;
    return setup;
}

// The child: closes the draft named in the environment and kills itself at the named step.
TEST(DeliveryCloseKilledChild, ClosesUntilItKillsItself)
{
    const QStringList task = killedChildTask(KillEnvironment);
    // In an ordinary run of the tests there is no task of six parts, so the child's test skips
    // itself.
    if (task.size() != 6)
        GTEST_SKIP() << "runs only as the child of DeliveryCloseKill";
    ConnectionParams params;
    params.database = task[0];
    params.user = task[1];
    params.password = task[2];
    Connection db;
    db.open(params);
    DocumentCloseTransaction close(db, deliveryNoteKind());
    const QString killAt = task[5];
    close.setStepObserver([&](const QString &step) {
        // SIGKILL cannot be caught, so no destructor or rollback runs in the child. The server has
        // to undo the unfinished work after losing the connection.
        if (step == killAt)
            ::kill(::getpid(), SIGKILL);
    });
    close.close(task[3].toInt(), killSetup(task[4].toInt()));
    // Reached only when no step matched, after close() has returned. With a misspelt step the
    // child would end normally, and the parent's check for a crash would fail.
    if (killAt == AfterCommit)
        ::kill(::getpid(), SIGKILL);
}

class DeliveryCloseKill : public SchemaDatabaseTest
{
};

TEST_F(DeliveryCloseKill, AKilledModificationLeavesTheWholeNewVersionOrTheUntouchedNote)
{
    if (!FirebirdServer::unavailableReason().isEmpty())
        GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
    db().close();
    FirebirdServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const ConnectionParams params =
        server.serveInstallationCopy(this->params(), u"killeddelivery.fdb"_s);

    // A stored note that took 2 of each of two products.
    int note = 0, book = 0;
    QList<int> products;
    {
        // The inner scope ends this connection before any child starts.
        Connection db;
        db.open(params);
        book = db.scalar(u"SELECT MIN(ID) FROM DELIVERYBOOKS"_s).toInt();
        for (int i = 0; i < 2; ++i) {
            products.append(nextId(db));
            db.execute(u"INSERT INTO PRODUCT (ID, QUANTITY, PRODUCTTYPE) VALUES (?, 10, 0)"_s,
                       {products.last()});
        }
        const int draft = writeDraft(db, book, products[0], 2);
        db.execute(u"INSERT INTO SZLEVT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                   "EGYSEGAR, AFA) VALUES (?, ?, ?, 'Termék', 'db', 2, 100, 27)"_s,
                   {nextId(db), draft, products[1]});
        DocumentCloseTransaction close(db, deliveryNoteKind());
        note = close.close(draft, killSetup(-1)).documentId;
    }

    QStringList points = DocumentCloseTransaction::steps();
    // Added last because this run does change the note; the runs before it are expected to leave
    // it untouched.
    points.append(AfterCommit);
    for (const QString &point : std::as_const(points)) {
        SCOPED_TRACE(point.toStdString());
        int draft = 0;
        QStringList before;
        {
            Connection db;
            db.open(params);
            // A child killed before the commit leaves its draft in place, so the old one is
            // cleared and a new one written for each point.
            db.execute(u"DELETE FROM SZLEVT_TMP"_s);
            db.execute(u"DELETE FROM SZLEVF_TMP"_s);
            draft = writeDraft(db, book, products[0], 5);
            before = killFootprint(db);
        }
        const KilledChildRun run =
            runKilledChild(KillEnvironment,
                           {params.database, params.user, params.password, QString::number(draft),
                            QString::number(note), point},
                           u"DeliveryCloseKilledChild.*"_s);
        ASSERT_TRUE(run.finished) << run.error.toStdString();
        // Death by a signal counts as a crash exit. A normal exit would mean that the child never
        // reached its kill point.
        EXPECT_EQ(run.exitStatus, QProcess::CrashExit) << run.output.toStdString();

        Connection db;
        db.open(params);
        const QStringList after = killFootprint(db);
        // Even at the last of the transaction's steps nothing may be visible yet, so each of them
        // expects the old state with the draft still there.
        if (point != AfterCommit) {
            EXPECT_EQ(after, before);
            continue;
        }
        // The new version under the same id: one line of 5, the stock netted (10 - 5 and the
        // second product's 2 given back), no draft.
        EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM SZLEVF"_s).toInt(), 1);
        // The note keeps the number 1 it got as the first in the book.
        EXPECT_EQ(db.scalar(u"SELECT SORSZAM FROM SZLEVF WHERE ID=?"_s, {note}).toInt(), 1);
        EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM SZLEVT WHERE SZAMLAAZO=?"_s, {note}).toInt(), 1);
        EXPECT_DOUBLE_EQ(
            db.scalar(u"SELECT MENNYISEG FROM SZLEVT WHERE SZAMLAAZO=?"_s, {note}).toDouble(), 5);
        // The stored note had brought both products down to 8. The modification gives 2 back and
        // takes 5, so 8 + 2 - 5 = 5.
        EXPECT_EQ(db.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {products[0]}).toInt(),
                  5);
        EXPECT_EQ(db.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {products[1]}).toInt(),
                  10);
        EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s).toInt(), 0);
    }
}

} // namespace
