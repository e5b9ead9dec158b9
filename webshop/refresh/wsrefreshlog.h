#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The log of a full refresh: one line per step, the running step marked "<---", a finished one
// marked with the OK text only when it succeeded and with the failure text otherwise; and the
// bar the transfers advance.
class RefreshLog
{
public:
    static constexpr int BarMaximum = 18;

    RefreshLog(QString okText, QString failedText);

    void clear();
    // A new line for the step starting now (the line before keeps its mark).
    void addStep(const QString &caption);
    // The running step's mark becomes its outcome.
    void finishStep(bool succeeded);
    // One more transfer tick on the bar (back to 0 when it stood at its maximum).
    void advance();

    QString text() const { return m_lines.join(QLatin1Char('\n')); }
    const QStringList &lines() const { return m_lines; }
    int position() const { return m_position; }
    bool stepRunning() const { return m_running; }

    // Told after every change, so that a window showing the log repaints.
    std::function<void()> changed;

private:
    void notify();

    QString m_ok, m_failed;
    QStringList m_lines;
    int m_position = 0;
    bool m_running = false;
};
