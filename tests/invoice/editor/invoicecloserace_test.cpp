// A close's statements prepared once per connection, and two workstations closing drafts in one
// book through a Firebird server at the same time.
#include "invoiceeditortesting.h"

#include "invoice/editor/invoiceclosetransaction.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"
#include "tests/support/firebirdserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
class InvoiceCloseStatements : public SchemaDatabaseTest
{};

// Each close of a workstation makes its closer anew, as the invoice page does: from the second
// close of the same shape on, every statement comes prepared from the connection.
TEST_F(InvoiceCloseStatements, ASecondCloseOfTheSameShapePreparesNoStatement)
{
    const int bookId = db().scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s).toInt();
    db().execute(u"UPDATE INVOICEBOOKS SET PREFIX='P', NUMBER=1"_s);
    const int drafts[] = {writeCloseDraft(db(), 0, bookId, true),
                          writeCloseDraft(db(), 0, bookId, true)};
    InvoiceCloseSetup setup;
    setup.moveStock = true;
    setup.userId = 0;
    setup.userName = u"user"_s;
    setup.logCaption = u"New invoice"_s;
    InvoiceCloseTransaction(db()).close(drafts[0], setup);
    const quint64 before = db().preparedStatements();
    const InvoiceCloseStored second = InvoiceCloseTransaction(db()).close(drafts[1], setup);
    EXPECT_EQ(second.number.Sorszam, 2);
    EXPECT_EQ(db().preparedStatements() - before, 0u);
}

// Two workstations close drafts in the same book through a server at the same time: every
// number is taken once, none is skipped, and a failed close in between leaves no gap.
class InvoiceCloseRace : public SchemaDatabaseTest
{};

TEST_F(InvoiceCloseRace, TwoWorkstationsNeverShareANumberAndAFailureLeavesNoGap)
{
    if (!FirebirdServer::unavailableReason().isEmpty())
        GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
    FirebirdServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // The server's user works on the installation's tables as the program's login would.
    const ConnectionParams params = server.serveInstallationCopy(this->params(), u"close.fdb"_s);

    constexpr int Workstations = 2;
    constexpr int ClosesEach = 8;
    int bookId = 0;
    std::vector<std::vector<int>> drafts(Workstations);
    {
        Connection setup;
        setup.open(params);
        bookId = setup.scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s).toInt();
        setup.execute(u"UPDATE INVOICEBOOKS SET PREFIX='R', NUMBER=1"_s);
        for (int w = 0; w < Workstations; ++w)
            for (int i = 0; i < ClosesEach; ++i)
                drafts[w].push_back(writeCloseDraft(setup, w, bookId, i % 2 == 0));
    }

    std::atomic<int> failures{0};
    std::atomic<int> injected{0};
    std::vector<std::thread> workstations;
    for (int w = 0; w < Workstations; ++w) {
        workstations.emplace_back([&, w] {
            try {
                Connection db;
                db.open(params);
                InvoiceCloseTransaction close(db);
                InvoiceCloseSetup setup;
                setup.moveStock = true;
                setup.userId = w;
                setup.userName = u"user%1"_s.arg(w);
                setup.logCaption = u"New invoice"_s;
                for (int i = 0; i < ClosesEach; ++i) {
                    // Workstation 1's third close fails after it took its number.
                    if (w == 1 && i == 2) {
                        close.setStepObserver([](const QString &step) {
                            if (step == u"copy"_s)
                                throw std::runtime_error("injected");
                        });
                        try {
                            close.close(drafts[w][i], setup);
                        } catch (const std::runtime_error &) {
                            ++injected;
                        }
                        close.setStepObserver({});
                    }
                    close.close(drafts[w][i], setup);
                }
            } catch (const std::exception &e) {
                ADD_FAILURE() << "workstation " << w << ": " << e.what();
                ++failures;
            }
        });
    }
    for (std::thread &t : workstations)
        t.join();
    ASSERT_EQ(failures.load(), 0);
    EXPECT_EQ(injected.load(), 1);

    Connection check;
    check.open(params);
    EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s).toInt(), Workstations * ClosesEach);
    EXPECT_EQ(check.scalar(u"SELECT COUNT(DISTINCT SORSZAM) FROM SZLAKIF"_s).toInt(),
              Workstations * ClosesEach);
    EXPECT_EQ(check.scalar(u"SELECT MIN(SORSZAM) FROM SZLAKIF"_s).toInt(), 1);
    EXPECT_EQ(check.scalar(u"SELECT MAX(SORSZAM) FROM SZLAKIF"_s).toInt(), Workstations * ClosesEach);
    EXPECT_EQ(check.scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=?"_s, {bookId}).toInt(),
              Workstations * ClosesEach);
    EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM SZLAKIT"_s).toInt(), 2 * Workstations * ClosesEach);
    EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);
    EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM INSTALMENT_INVOICE"_s).toInt(),
              Workstations * ClosesEach / 2);
}

} // namespace
