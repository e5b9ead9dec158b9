// The open-PLU register's link against the simulated kit: its callbacks arrive on the kit's
// thread and are answered on this (the window) thread; stopping never locks the two threads.
#include "stock/registers/openplulink.h"
#include "stock/registers/salesimport.h"
#include "tests/stock/stocktesting.h"
#include "tests/support/registersimulator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Ends the test program when a step hangs: a lock of the two threads would otherwise hang CI.
class Watchdog
{
public:
    // The thread waits for the destructor to report the end of the test. A test stuck in a lock
    // cannot fail by itself, so after 30 seconds the whole program is aborted.
    Watchdog()
        : m_thread([this] {
            std::unique_lock lock(m_mutex);
            // The predicate covers an early wake-up and a test that finished before this wait
            // began. The result is false only if the time ran out with m_finished still unset.
            if (!m_done.wait_for(lock, 30s, [this] { return m_finished; })) {
                std::fputs("The open-PLU link hung: the threads locked each other.\n", stderr);
                std::abort();
            }
        })
    {}
    ~Watchdog()
    {
        {
            // Set under the mutex so that the notification cannot fall between the thread's look
            // at the flag and its going to sleep; the join below would then last until the
            // timeout.
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    // Declared last because members are initialised in this order and the thread uses the three
    // above as soon as it starts.
    std::thread m_thread;
};

// Processes this thread's events until the kit's work is done.
template <typename T>
T waitFor(std::future<T> &future)
{
    QDeadlineTimer deadline(10s);
    // The kit's thread may be waiting for an answer that only this thread's event loop can give,
    // so blocking on the future at once would lock both.
    while (future.wait_for(0ms) != std::future_status::ready && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(future.wait_for(0ms), std::future_status::ready);
    return future.get();
}

// Sleeps without processing events on purpose: processing them would answer the question, and the
// callback would be over before the test could stop the link in it.
void waitUntilInCallback(const OpenPluRegisterSimulator &kit)
{
    QDeadlineTimer deadline(10s);
    while (!kit.inCallback() && !deadline.hasExpired())
        QThread::msleep(1);
    ASSERT_TRUE(kit.inCallback());
}

class OpenPluLinkTest : public ::testing::Test
{
protected:
    QTemporaryDir m_folder;
    OpenPluRegisterSimulator m_kit{m_folder.path()};
    std::atomic<int> m_articles = 0;
    std::atomic<int> m_sales = 0;
    // A plain list will do, as the error handler runs on the window thread, which also reads it.
    QList<int> m_errors;
    std::function<void()> m_onSale;
    std::function<void(int)> m_onError;
    // Declared after the kit and the members its handlers use, so it is destroyed before them.
    OpenPluLink m_link{m_kit,
                       {.saleFinished =
                            [this] {
                                ++m_sales;
                                if (m_onSale)
                                    m_onSale();
                            },
                        .article =
                            [this](const QByteArray &barcode, ArticleData &article) {
                                // Counts each question, known barcode or not, and sets the price
                                // in both cases; the return value alone says whether the article
                                // was found.
                                ++m_articles;
                                article.price = 150;
                                return barcode == "5995";
                            },
                        .error =
                            [this](int code) {
                                m_errors.append(code);
                                if (m_onError)
                                    m_onError(code);
                            }}};
};

} // namespace

TEST_F(OpenPluLinkTest, ArticleQuestionsAreAnsweredOnTheWindowThread)
{
    OpenPluParameters parameters;
    parameters.serialPortNumber = 3;
    parameters.mode = 1;
    ASSERT_TRUE(m_link.startListening(parameters));
    EXPECT_EQ(m_kit.lastParameters.serialPortNumber, 3u);
    EXPECT_EQ(m_kit.lastParameters.mode, 1u);
    // The scan runs on the kit's thread and comes back as a future; the answer is given while
    // waitFor() processes events.
    auto found = m_kit.scan("5995");
    const auto answer = waitFor(found);
    EXPECT_TRUE(answer.found);
    EXPECT_EQ(answer.article.price, 150u);
    EXPECT_EQ(answer.article.pluNumber, 77u); // as the kit passed it
    auto missing = m_kit.scan("1");
    EXPECT_FALSE(waitFor(missing).found);
    EXPECT_EQ(m_articles, 2);
}

TEST_F(OpenPluLinkTest, StartingTwiceStartsTheKitOnceAndStoppingTwiceChangesNothing)
{
    ASSERT_TRUE(m_link.startListening({}));
    // A link that is already listening reports success without initialising the kit again, and the
    // two stops likewise reach it as one.
    EXPECT_TRUE(m_link.startListening({}));
    EXPECT_EQ(m_kit.initializeCalls, 1);
    m_link.stopListening();
    m_link.stopListening();
    EXPECT_EQ(m_kit.uninitializeCalls, 1);
    EXPECT_FALSE(m_link.isListening());
}

TEST_F(OpenPluLinkTest, AFailedStartLeavesTheLinkNotListening)
{
    m_kit.initializeResult = 7;
    EXPECT_FALSE(m_link.startListening({}));
    // The kit's own result stays readable after the failed start.
    EXPECT_EQ(m_link.lastStartResult(), 7);
    EXPECT_FALSE(m_link.isListening());
}

TEST_F(OpenPluLinkTest, StopWhileTheKitWaitsInACallbackEndsBothThreads)
{
    Watchdog watchdog;
    ASSERT_TRUE(m_link.startListening({}));
    // The window thread is busy: the question waits for it inside the kit's thread.
    auto question = m_kit.scan("5995");
    // Without this the stop could come before the kit's thread has entered the callback, and the
    // case would not be tested.
    waitUntilInCallback(m_kit);
    // The stop has to let the waiting callback go before it waits for the kit's end; otherwise
    // each thread would wait for the other.
    m_link.stopListening();
    EXPECT_FALSE(m_kit.running());
    ASSERT_EQ(question.wait_for(0ms), std::future_status::ready);
    EXPECT_FALSE(question.get().found); // let go unanswered
    // Gives a question still in the event queue its chance to run, so that the zero below means
    // something.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_articles, 0); // the dropped question is not answered later
}

TEST_F(OpenPluLinkTest, StopFromTheWorkOfAWaitingCallbackEndsBothThreads)
{
    Watchdog watchdog;
    ASSERT_TRUE(m_link.startListening({}));
    // The stop runs inside the handler whose end the kit's thread is waiting for, so it cannot
    // wait for that callback to finish in the usual way.
    m_onSale = [this] { m_link.stopListening(); };
    auto sale = m_kit.sell({u"#1"_s});
    waitFor(sale);
    EXPECT_EQ(m_sales, 1);
    EXPECT_FALSE(m_kit.running());
    EXPECT_FALSE(m_link.isListening());
}

TEST_F(OpenPluLinkTest, AnErrorIsHandedOverAndItsHandlerStopsTheKit)
{
    Watchdog watchdog;
    ASSERT_TRUE(m_link.startListening({}));
    m_onError = [this](int) { m_link.stopListening(); };
    auto failed = m_kit.fail(12);
    // The error callback returns at once, before the window thread ran anything.
    ASSERT_EQ(failed.wait_for(5s), std::future_status::ready);
    // No events have been processed yet, so the error is still queued: the kit's thread handed it
    // over without waiting for the handler.
    EXPECT_TRUE(m_errors.isEmpty());
    QDeadlineTimer deadline(10s);
    while (m_errors.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(m_errors, QList<int>{12});
    EXPECT_FALSE(m_kit.running());
}

namespace {

class OpenPluSalesTest : public StockTest
{
};

} // namespace

TEST_F(OpenPluSalesTest, ASaleOfTheRegisterBecomesATillReceipt)
{
    assignRegisterTaxGroups(database());
    const int bread = addProduct(u"Kenyér"_s, 10);
    // The net list price of 100 with 27% tax gives the 127 that the register is told below.
    database().execute(u"UPDATE PRODUCT SET BARCODE='AB5995', LISTPRICE=100, TAXID=(SELECT ID "
                       "FROM TAX WHERE NAME='27%') WHERE ID=?"_s,
                       {bread});
    QTemporaryDir folder;
    // The import and the kit share one folder: the kit leaves its sales there and the import picks
    // them up.
    SalesImport import(data(), ws(), [this] { return stock().counters(); }, folder.path());
    OpenPluRegisterSimulator kit(folder.path());
    int arrived = 0;
    OpenPluLink link(kit, {.saleFinished =
                               [&] {
                                   import.importSaleBuffer();
                                   ++arrived;
                               },
                           .article = [&](const QByteArray &barcode,
                                          ArticleData &article) {
                               return import.articleByBarcode(QString::fromLatin1(barcode),
                                                              article);
                           },
                           .error = [](int) {}});
    ASSERT_TRUE(link.startListening({}));
    // Scanned in small letters while the product has capitals: the search must find it all the
    // same.
    auto question = kit.scan("ab5995");
    const auto answer = waitFor(question);
    EXPECT_TRUE(answer.found);
    EXPECT_EQ(answer.article.price, 127u);
    SimulatedSale sold;
    sold.barcode = u"AB5995"_s;
    sold.quantity = 2;
    // The price is that of the whole line, 2 × 127.
    sold.price = 254;
    auto sale = kit.sell(simulatedSalesAnswer(1, {sold}));
    waitFor(sale);
    EXPECT_EQ(arrived, 1);
    // The buffer is gone after the import, so the same sale is not there to be read a second time.
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(u"BUFFER.TXT"_s)));
    EXPECT_DOUBLE_EQ(quantity(bread), 8);
    // Stopped while the import and the counter still exist, since the handlers hold references to
    // them.
    link.stopListening();
}
