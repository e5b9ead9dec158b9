#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP) reach the program's own event
// loop instead of the embedded database engine, which would otherwise close every attachment and
// leave the program running without its database. block() runs first thing in main(), before any
// other thread exists, so that every thread started later inherits the blocked signals; they then
// wait in a descriptor that a notifier of the main thread reads.
class TerminationSignals : public QObject
{
public:
    // Blocks the signals in the calling thread and in the threads it starts from now on. False
    // when the system refused.
    static bool block();

    // Calls onSignal in this thread's event loop with each blocked signal that arrives.
    explicit TerminationSignals(std::function<void(int signal)> onSignal, QObject *parent = nullptr);
    ~TerminationSignals() override;

    bool isListening() const { return m_descriptor >= 0; }

private:
    void readSignals();

    std::function<void(int)> m_onSignal;
    int m_descriptor = -1;
    QSocketNotifier *m_notifier = nullptr;
};
