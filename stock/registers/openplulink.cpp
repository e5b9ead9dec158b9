/*
 * Carries callbacks from the kit's thread to the thread that owns the link and, where an answer is
 * needed, brings the result back. handleEvent and the error callback wrap a handler call as a job,
 * the relay queues it and posts runQueued to its own event loop, and the handler runs there. One
 * mutex guards the queue, the open flag and the job flags; one condition variable wakes the
 * waiting callers. The relay is opened before the kit starts and closed before the kit is stopped.
 */
#include "stock/registers/openplulink.h"

#include <QThread>

#include <cstring>

WindowThreadRelay::WindowThreadRelay(QObject *parent)
    : QObject(parent)
{}

WindowThreadRelay::~WindowThreadRelay()
{
    close();
}

void WindowThreadRelay::open()
{
    std::lock_guard lock(m_mutex);
    m_open = true;
}

void WindowThreadRelay::close()
{
    std::lock_guard lock(m_mutex);
    m_open = false;
    // Posted jobs have waited unset and stay in the queue, so an error handed over just before a
    // stop still runs while the relay lives.
    for (const std::shared_ptr<Job> &job : m_queue)
        if (job->waited && !job->started)
            job->dropped = true;
    m_changed.notify_all();
}

bool WindowThreadRelay::runAndWait(std::function<void()> work)
{
    // On the relay's own thread a queued job could not run while this call blocks, so the work
    // runs here, whether the relay is open or not.
    if (QThread::currentThread() == thread()) {
        work();
        return true;
    }
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    job->waited = true;
    {
        std::lock_guard lock(m_mutex);
        if (!m_open)
            return false;
        m_queue.push_back(job);
    }
    QMetaObject::invokeMethod(this, &WindowThreadRelay::runQueued, Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    // The condition is tested under the lock before the first sleep, so a job finished since it
    // was queued is not missed. After a false result the work may still be running, so it must not
    // refer to the caller's locals.
    m_changed.wait(lock, [&] { return job->done || !m_open; });
    return job->done;
}

void WindowThreadRelay::post(std::function<void()> work)
{
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(job);
    }
    QMetaObject::invokeMethod(this, &WindowThreadRelay::runQueued, Qt::QueuedConnection);
}

void WindowThreadRelay::runQueued()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                return;
            job = m_queue.front();
            m_queue.pop_front();
            if (job->dropped)
                continue;
            job->started = true;
        }
        // Marks the job done at the end of the scope, also when the work throws, so the waiting
        // thread is not left asleep. The work runs without the mutex held, which lets it call
        // post() or close() itself.
        struct Done
        {
            WindowThreadRelay &relay;
            Job &job;
            ~Done()
            {
                std::lock_guard lock(relay.m_mutex);
                job.done = true;
                relay.m_changed.notify_all();
            }
        } done{*this, *job};
        job->work();
    }
}

OpenPluLink::OpenPluLink(OpenPluKit &kit, Handlers handlers, QObject *parent)
    : QObject(parent)
    , m_kit(kit)
    , m_handlers(std::move(handlers))
{}

OpenPluLink::~OpenPluLink()
{
    stopListening();
}

bool OpenPluLink::startListening(const OpenPluParameters &parameters)
{
    m_parameters = parameters;
    std::memset(m_parameters.textForArticleNotFound, 0, sizeof m_parameters.textForArticleNotFound);
    if (m_listening || !m_handlers.saleFinished || !m_handlers.article || !m_handlers.error)
        return m_listening;
    // Opened before initialize(), so that a callback arriving during the start is not turned away.
    m_relay.open();
    m_startResult = m_kit.initialize(
        m_parameters, [this](OpenPluEvent &e) { handleEvent(e); },
        [this](int error) {
            // Only handed over: stopping the kit from its own thread would wait for itself.
            m_relay.post([this, error] { m_handlers.error(error); });
        });
    m_listening = m_startResult == 0;
    if (!m_listening) {
        m_relay.close();
        return false;
    }
    char text[255] = {};
    m_kit.getTextForNotFound(text);
    text[254] = 0;
    m_kit.setTextForNotFound(text);
    return true;
}

void OpenPluLink::stopListening()
{
    if (!m_listening)
        return;
    m_listening = false;
    // A callback waiting for this thread is let go first, so the kit's thread can end.
    m_relay.close();
    m_kit.uninitialize();
}

void OpenPluLink::handleEvent(OpenPluEvent &e)
{
    if (e.typeOfEvent == OpenPluEvent::SaleFinished) {
        m_relay.runAndWait([this] { m_handlers.saleFinished(); });
    } else if (e.typeOfEvent == OpenPluEvent::ArticleQuestion) {
        e.linkedArticle = 0;
        // The answer is written into a record of its own: a question let go by a stop must not
        // have the window thread write into the kit's record afterwards.
        struct Answer
        {
            bool found = false;
            ArticleData article;
        };
        auto answer = std::make_shared<Answer>();
        answer->article = e.article1;
        const QByteArray barcode = e.articleBarcode;
        const bool answered = m_relay.runAndWait(
            [this, answer, barcode] { answer->found = m_handlers.article(barcode, answer->article); });
        // The found flag is read only when the wait succeeded: otherwise the window thread may
        // still be writing the record.
        e.articleBarcodeFound = answered && answer->found ? 1 : 0;
        if (e.articleBarcodeFound)
            e.article1 = answer->article;
    }
}

#include "moc_openplulink.cpp"
