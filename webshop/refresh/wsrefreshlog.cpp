/*
 * Keeps the text lines and bar position of a refresh and calls changed after each update; at most
 * the last line is running, and addStep closes it as failed before starting another.
 */
#include "webshop/refresh/wsrefreshlog.h"

using namespace Qt::StringLiterals;

namespace {
const QString RunningMark = u"<---"_s;
}

RefreshLog::RefreshLog(QString okText, QString failedText)
    : m_ok(std::move(okText))
    , m_failed(std::move(failedText))
{}

void RefreshLog::clear()
{
    m_lines.clear();
    m_position = 0;
    m_running = false;
    notify();
}

void RefreshLog::addStep(const QString &caption)
{
    if (m_running)
        finishStep(false); // a step left without its outcome did not succeed
    m_lines.append(caption + u' ' + RunningMark);
    m_running = true;
    m_position = 0;
    advance();
}

void RefreshLog::finishStep(bool succeeded)
{
    if (!m_running || m_lines.isEmpty())
        return;
    QString &line = m_lines.last();
    // The space before the mark stays: "Tax <---" becomes "Tax [OK]".
    line.chop(RunningMark.size());
    line += u'[' + (succeeded ? m_ok : m_failed) + u']';
    m_running = false;
    notify();
}

void RefreshLog::advance()
{
    // At 18 the bar drops to 0 and moves on to 1 within the same call.
    if (m_position >= BarMaximum)
        m_position = 0;
    ++m_position;
    notify();
}

void RefreshLog::notify()
{
    if (changed)
        changed();
}
