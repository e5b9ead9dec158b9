// Workstations closing invoices at the same time on their own attachments: in two books over
// the same products without a deadlock or a gap, a close waiting for the book's row, a wait
// that runs out, and a conflict after the book was taken that runs the whole close again.

#include "invoice/editor/invoiceclosetransaction.h"
#include "foundation/db/connection.h"
#include "tests/support/closeworkload.h"
#include "tests/support/lockwait.h"
#include "tests/support/schemadatabase.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class InvoiceCloseLoad : public SchemaDatabaseTest
{
protected:
    // One draft of the workload's first workstation in the first book.
    int writeDraft(const CloseWorkload::Installation &installation)
    {
        CloseWorkload::Workstation workstation;
        workstation.bookId = installation.books.value(0);
        workstation.products = installation.products;
        return CloseWorkload::writeDraft(db(), workstation);
    }

    static InvoiceCloseSetup setup()
    {
        InvoiceCloseSetup setup;
        setup.moveStock = true;
        return setup;
    }

    int scalar(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params).toInt();
    }
};

// Four workstations, two in each book, every draft selling the same products, one workstation
// of each book in the opposite line order: without one order of locking the closes of the two
// books lock the products crosswise, and the engine ends such a deadlock only after its
// deadlock time-out (10 s by default).
TEST_F(InvoiceCloseLoad, FourWorkstationsInTwoBooksCloseWithoutDeadlockOrGap)
{
    const CloseWorkload::Installation installation = CloseWorkload::prepare(db(), 2, 12);
    constexpr int ClosesEach = 6;
    std::vector<CloseWorkload::Outcome> outcomes(4);
    std::vector<std::thread> threads;
    const std::atomic<bool> stop{false};
    for (int w = 0; w < 4; ++w) {
        CloseWorkload::Workstation workstation;
        workstation.index = w;
        workstation.bookId = installation.books[w / 2];
        workstation.products = installation.products;
        workstation.reversed = w == 1 || w == 2;
        threads.emplace_back([&, workstation] {
            outcomes[size_t(workstation.index)] =
                CloseWorkload::run(params(), workstation, ClosesEach, stop);
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    int closed = 0;
    for (const CloseWorkload::Outcome &outcome : outcomes) {
        EXPECT_EQ(outcome.failed, 0) << outcome.errors.join(u'\n').toStdString();
        closed += int(outcome.closeMs.size());
        for (const double ms : outcome.closeMs)
            EXPECT_LT(ms, 5000);
    }
    EXPECT_EQ(closed, 4 * ClosesEach);
    EXPECT_EQ(CloseWorkload::integrityProblems(db(), installation, closed), QStringList{});
}

// A second close in the book waits for the first one's commit and then numbers after it, in one
// run.
TEST_F(InvoiceCloseLoad, ACloseInTheSameBookWaitsForTheOtherAndTakesTheNextNumber)
{
    const CloseWorkload::Installation installation = CloseWorkload::prepare(db(), 1, 2);
    const int first = writeDraft(installation);
    const int second = writeDraft(installation);
    std::atomic<bool> holding{false}, secondWaited{false}, firstLetGo{false};
    std::thread firstWorkstation([&] {
        Connection other;
        other.open(params());
        InvoiceCloseTransaction close(other);
        // Holds the book until the second close waits for it.
        close.setStepObserver([&](const QString &step) {
            if (step == u"copy"_s) {
                holding = true;
                secondWaited =
                    LockWait::othersRun(params(), {u"FROM INVOICEBOOKS"_s, u"WITH LOCK"_s},
                                        {LockWait::attachmentId(other)});
                firstLetGo = true;
            }
        });
        close.close(first, setup());
        holding = true; // failed before it held the book: the second goes all the same
    });
    while (!holding)
        QThread::msleep(5);

    InvoiceCloseTransaction close(db());
    int numbered = 0;
    bool numberedAfterTheFirst = false;
    close.setStepObserver([&](const QString &step) {
        if (step != u"number"_s)
            return;
        ++numbered;
        numberedAfterTheFirst = firstLetGo;
    });
    const InvoiceCloseStored stored = close.close(second, setup());
    firstWorkstation.join();

    EXPECT_TRUE(secondWaited.load());
    EXPECT_TRUE(numberedAfterTheFirst);
    EXPECT_EQ(numbered, 1);
    EXPECT_EQ(stored.number.Sorszam, 2);
    EXPECT_EQ(scalar(u"SELECT SORSZAM FROM SZLAKIF WHERE ID<>?"_s, {stored.invoiceId}), 1);
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=?"_s, {installation.books[0]}), 2);
}

// The book held longer than the close waits: the close gives up saying that another workstation
// is closing in the book, with nothing stored; once the book is free it closes with the number
// that was next.
TEST_F(InvoiceCloseLoad, AWaitForTheBookThatRunsOutSaysAnotherWorkstationIsClosing)
{
    const CloseWorkload::Installation installation = CloseWorkload::prepare(db(), 1, 2);
    const int draft = writeDraft(installation);
    auto other = openSecondConnection();
    auto holder = std::make_unique<TransactionScope>(*other);
    other->execute(u"UPDATE INVOICEBOOKS SET NUMBER=NUMBER WHERE ID=?"_s, {installation.books[0]});

    // The engine counts a lock time-out in whole seconds from the last tick: 2 s waits 1-2 s.
    InvoiceCloseTransaction close(db());
    close.setLockTimeout(std::chrono::seconds(2));
    QElapsedTimer waited;
    waited.start();
    try {
        close.close(draft, setup());
        ADD_FAILURE() << "closed while another transaction held the book";
    } catch (const InvoiceBookBusy &e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"Another workstation is closing"_s), -1);
    }
    // Given up by its own time limit (generously: the holder lets go only after it).
    EXPECT_GE(waited.elapsed(), 900);
    EXPECT_LT(waited.elapsed(), 30000);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=? AND LEZARVA=0"_s, {draft}), 1);
    EXPECT_EQ(scalar(u"SELECT MIN(QUANTITY) FROM PRODUCT WHERE ID=?"_s, {installation.products[0]}),
              int(CloseWorkload::InitialStock));

    holder->rollback();
    EXPECT_EQ(close.close(draft, setup()).number.Sorszam, 1);
}

// A product held by another transaction longer than the close waits for it: the close rolls
// back, pauses and runs again until it gets the product; only the committed run took a number.
TEST_F(InvoiceCloseLoad, AConflictAfterTheBookRunsTheWholeCloseAgainAndTakesOneNumber)
{
    const CloseWorkload::Installation installation = CloseWorkload::prepare(db(), 1, 2);
    const int draft = writeDraft(installation);
    std::atomic<bool> holding{false};
    std::atomic<int> runs{0};
    std::thread holder([&] {
        Connection other;
        other.open(params());
        TransactionScope scope(other);
        other.execute(u"UPDATE PRODUCT SET QUANTITY=QUANTITY+5 WHERE ID=?"_s,
                      {installation.products[1]});
        holding = true;
        // Held until the close's first run has given up on it (a minute at most).
        for (int look = 0; look < 6000 && runs < 2; ++look)
            QThread::msleep(10);
        scope.commit();
    });
    while (!holding)
        QThread::msleep(5);

    // The first run's wait ends within 2 s, before the product is free; a later one gets it.
    InvoiceCloseTransaction close(db());
    close.setLockTimeout(std::chrono::seconds(2));
    close.setStepObserver([&](const QString &step) { runs += step == u"number"_s; });
    const InvoiceCloseStored stored = close.close(draft, setup());
    holder.join();

    EXPECT_GE(runs.load(), 2);
    EXPECT_EQ(stored.number.Sorszam, 1);
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=?"_s, {installation.books[0]}), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s), 1);
    EXPECT_EQ(scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {installation.products[1]}),
              int(CloseWorkload::InitialStock) + 5 - 1);
}

} // namespace
