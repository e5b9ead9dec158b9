// A workstation killed in the middle of closing an invoice: a child process closes a draft made
// from a delivery note through the Firebird server on 127.0.0.1 and kills itself at one step of
// the close; the database then holds either the whole closed invoice with the note marked, or the
// untouched draft with the note unmarked.

#include "invoice/editor/invoiceclosesteps.h"
#include "invoice/editor/invoiceclosetransaction.h"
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

constexpr auto KillEnvironment = "LEDGORA_TEST_KILLED_CLOSE";
const QString AfterCommit = u"after commit"_s;

// Everything the close writes, to compare before and after.
QStringList killFootprint(Connection &db)
{
    QStringList rows;
    for (const QString &sql :
         {u"SELECT COUNT(*) FROM SZLAKIF"_s, u"SELECT COUNT(*) FROM SZLAKIT"_s,
          u"SELECT COUNT(*) FROM SZLAKIT_ENVFEE"_s, u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s,
          u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s, u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE"_s,
          u"SELECT COUNT(*) FROM INSTALMENT_INVOICE"_s, u"SELECT COUNT(*) FROM USERLOG"_s,
          u"SELECT LIST(NUMBER) FROM INVOICEBOOKS"_s, u"SELECT LIST(QUANTITY) FROM PRODUCT"_s,
          u"SELECT LIST(EGYSEGAR) FROM SZLAKIT_TMP"_s,
          u"SELECT LIST(COALESCE(INVOICEFROMTHIS,0)) FROM SZLEVF"_s,
          u"SELECT COUNT(*) FROM INVOICESOURCES"_s,
          u"SELECT LIST(ELOTAG || SORSZAM || '/' || UTOTAG || ':' || LEZARVA) FROM SZLAKIF_TMP"_s})
        rows.append(db.scalar(sql).toString());
    return rows;
}

// A paid draft of user 0 with two lines on products with a stock of 10, one line with a fee.
int writeKillDraft(Connection &db, int bookId)
{
    auto id = [&db] { return db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt(); };
    const int currency = db.scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
    const int draft = id();
    db.execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, "
               "LEZARVA, FIZMOD, FIZETVE, VEVONEV, ROGZDAT, EUROSZORZO, SZAMLATIP, ENVFEE_ENABLED, "
               "VALUTAID, ALAPVALUTAID) VALUES (?, 0, ?, 'D', 0, 0, 0, 'Készpénz', 1, 'Vevő', "
               "'NOW', 1, 0, 1, ?, ?)"_s,
               {draft, bookId, currency, currency});
    for (int i = 0; i < 2; ++i) {
        const int product = id();
        db.execute(u"INSERT INTO PRODUCT (ID, QUANTITY, PRODUCTTYPE) VALUES (?, 10, 0)"_s,
                   {product});
        const int line = id();
        db.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                   "EGYSEGAR, AFA, ROWNR, ENVFEEPRICE) VALUES (?, ?, ?, 'Termék', 2, 1000, 27, ?, "
                   "?)"_s,
                   {line, draft, product, line, i == 0 ? 15.0 : 0.0});
        if (i == 0)
            db.execute(u"INSERT INTO SZLAKIT_TMP_ENVFEE (SZLAKITID, ENVFEEID, QUANTITY, NAME, "
                       "CHARGES) VALUES (?, 7, 2, 'Díj', 15)"_s,
                       {line});
    }
    return draft;
}

// The child: closes the draft named in the environment and kills itself at the named step.
TEST(InvoiceCloseKilledChild, ClosesUntilItKillsItself)
{
    const QStringList task = killedChildTask(KillEnvironment);
    if (task.size() != 6)
        GTEST_SKIP() << "runs only as the child of InvoiceCloseKill";
    ConnectionParams params;
    params.database = task[0];
    params.user = task[1];
    params.password = task[2];
    const int draft = task[3].toInt();
    const QString killAt = task[4];
    const int note = task[5].toInt();
    Connection db;
    db.open(params);
    InvoiceCloseTransaction close(db);
    close.setStepObserver([&](const QString &step) {
        if (step == killAt)
            ::kill(::getpid(), SIGKILL);
    });
    InvoiceCloseSetup setup;
    setup.moveStock = true;
    setup.userId = 0;
    setup.userName = u"admin"_s;
    setup.logCaption = u"New invoice"_s;
    InvoiceCloseTies ties;
    ties.deliveryIds = {note};
    setup.sources = ties.sources();
    setup.linkDocuments = [&](const InvoiceCloseStored &stored) {
        InvoiceCloseSteps::storeTies(db, stored, ties);
    };
    close.close(draft, setup);
    if (killAt == AfterCommit)
        ::kill(::getpid(), SIGKILL);
}

class InvoiceCloseKill : public SchemaDatabaseTest
{
};

TEST_F(InvoiceCloseKill, AKilledCloseLeavesTheWholeInvoiceOrTheUntouchedDraft)
{
    if (!FirebirdServer::unavailableReason().isEmpty())
        GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
    FirebirdServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // The server's user works on the installation's tables as the program's login would.
    const ConnectionParams params = server.serveInstallationCopy(this->params(), u"killed.fdb"_s);

    int note = 0;
    {
        Connection db;
        db.open(params);
        note = db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
        db.execute(u"INSERT INTO SZLEVF (ID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP, "
                   "INVOICEFROMTHIS, VALUTAID, ALAPVALUTAID) VALUES (?, 'SL', 1, 2026, 1, 0, 0, "
                   "1, 1)"_s,
                   {note});
    }

    QStringList points = InvoiceCloseTransaction::steps();
    points.append(AfterCommit);
    for (const QString &point : std::as_const(points)) {
        SCOPED_TRACE(point.toStdString());
        int draft = 0;
        QStringList before;
        {
            Connection db;
            db.open(params);
            db.execute(u"DELETE FROM SZLAKIT_TMP_ENVFEE"_s);
            db.execute(u"DELETE FROM SZLAKIT_TMP"_s);
            db.execute(u"DELETE FROM SZLAKIF_TMP"_s);
            const int book = db.scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s).toInt();
            draft = writeKillDraft(db, book);
            before = killFootprint(db);
        }
        const KilledChildRun run =
            runKilledChild(KillEnvironment,
                           {params.database, params.user, params.password, QString::number(draft),
                            point, QString::number(note)},
                           u"InvoiceCloseKilledChild.*"_s);
        ASSERT_TRUE(run.finished) << run.error.toStdString();
        EXPECT_EQ(run.exitStatus, QProcess::CrashExit) << run.output.toStdString();

        Connection db;
        db.open(params);
        const QStringList after = killFootprint(db);
        if (point != AfterCommit) {
            EXPECT_EQ(after, before); // the draft as it was, nothing numbered
            continue;
        }
        // The whole invoice: header, both lines with the fee in the price, the fee row, stock,
        // payment, log row, the book's number, and no draft.
        const int invoice = db.scalar(u"SELECT MAX(ID) FROM SZLAKIF"_s).toInt();
        EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM SZLAKIT WHERE SZAMLAAZO=?"_s, {invoice}).toInt(),
                  2);
        EXPECT_EQ(db.scalar(u"SELECT SUM(EGYSEGAR) FROM SZLAKIT WHERE SZAMLAAZO=?"_s, {invoice})
                      .toDouble(),
                  2015.0);
        EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM SZLAKIT_ENVFEE F JOIN SZLAKIT T ON "
                            "T.ID=F.SZLAKITID WHERE T.SZAMLAAZO=?"_s,
                            {invoice})
                      .toInt(),
                  1);
        EXPECT_EQ(
            db.scalar(u"SELECT COUNT(*) FROM INSTALMENT_INVOICE WHERE INVOICEID=?"_s, {invoice})
                .toInt(),
            1);
        EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);
        EXPECT_EQ(after[7].toInt(), before[7].toInt() + 1); // the log row
        EXPECT_EQ(db.scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=(SELECT INVOICEBOOKID "
                            "FROM SZLAKIF WHERE ID=?)"_s,
                            {invoice})
                      .toInt(),
                  db.scalar(u"SELECT SORSZAM FROM SZLAKIF WHERE ID=?"_s, {invoice}).toInt());
        EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM PRODUCT WHERE QUANTITY=8"_s).toInt(), 2);
        // The note marked, and recorded as consumed by this invoice.
        EXPECT_EQ(db.scalar(u"SELECT INVOICEFROMTHIS FROM SZLEVF WHERE ID=?"_s, {note}).toInt(), 1);
        EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM INVOICESOURCES WHERE INVOICEID=? AND "
                            "SOURCEID=?"_s,
                            {invoice, note})
                      .toInt(),
                  1);
    }
}

} // namespace
