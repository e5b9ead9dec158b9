#pragma once

#include "stock/registers/openplukit.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Hands work from another thread to the thread the relay lives on (the window thread). A
// waiting caller is let go when its work has run, or at once when the relay is closed: closing
// never waits for the window thread, so a thread that stops the other side while that side
// waits in a hand-off cannot lock both.
class WindowThreadRelay : public QObject
{
    Q_OBJECT

public:
    explicit WindowThreadRelay(QObject *parent = nullptr);
    ~WindowThreadRelay() override;

    // Runs the work on the relay's thread and waits for it. False when the relay is closed
    // before the work has run to its end (the work then may still run, or never).
    bool runAndWait(std::function<void()> work);
    // Queues the work and returns at once; it runs unless the relay is destroyed first.
    void post(std::function<void()> work);

    void open();
    // Lets every waiting caller go and refuses new waits; queued work not yet started is dropped.
    void close();

private:
    struct Job
    {
        std::function<void()> work;
        bool waited = false;
        bool started = false;
        bool done = false;
        bool dropped = false;
    };
    void runQueued();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Job>> m_queue;
    bool m_open = false;
};

// The open-PLU register's link over its kit: starts and stops listening and answers the kit's
// callbacks. The callbacks arrive on the kit's thread and hand their work to the window thread
// (the thread the link was made on): a finished sale and an article question are waited for, an
// error is handed over and the callback returns at once. Stopping first lets a callback waiting
// for the window thread go (an article question then reads as not found), then stops the kit.
class OpenPluLink : public QObject
{
    Q_OBJECT

public:
    struct Handlers
    {
        std::function<void()> saleFinished;
        // Fills the article of the barcode; false when none answers it.
        std::function<bool(const QByteArray &barcode, ArticleData &article)> article;
        std::function<void(int error)> error;
    };

    OpenPluLink(OpenPluKit &kit, Handlers handlers, QObject *parent = nullptr);
    ~OpenPluLink() override;

    // Takes every switch of the parameters except the not-found text; starts the kit unless it
    // listens already or a handler is missing. True when listening afterwards.
    bool startListening(const OpenPluParameters &parameters);
    // Stops the kit when it listens; no callback arrives after it returns.
    void stopListening();
    bool isListening() const { return m_listening; }
    // The kit's answer to the last start.
    int lastStartResult() const { return m_startResult; }

private:
    void handleEvent(OpenPluEvent &event);

    OpenPluKit &m_kit;
    Handlers m_handlers;
    OpenPluParameters m_parameters;
    WindowThreadRelay m_relay;
    bool m_listening = false;
    int m_startResult = 0;
};
