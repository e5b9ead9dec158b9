/*
 * Receives the ending signals through a descriptor and passes them on in the event loop. block()
 * has to come first: a signal that is not blocked takes its normal course and never reaches the
 * descriptor. Both use endingSignals, which keeps the two sets equal.
 */
#include "terminationsignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t endingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

bool TerminationSignals::block()
{
    const sigset_t set = endingSignals();
    return pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject *parent)
    : QObject(parent)
    , m_onSignal(std::move(onSignal))
{
    const sigset_t set = endingSignals();
    // Non-blocking, so that the loop in readSignals ends once nothing is waiting.
    m_descriptor = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_descriptor < 0)
        return;
    m_notifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] { readSignals(); });
}

TerminationSignals::~TerminationSignals()
{
    // The notifier goes first, so that it never watches a closed descriptor.
    delete m_notifier;
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void TerminationSignals::readSignals()
{
    signalfd_siginfo info;
    while (::read(m_descriptor, &info, sizeof info) == ssize_t(sizeof info))
        m_onSignal(int(info.ssi_signo));
}
