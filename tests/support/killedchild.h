#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A test that kills a child workstation: the test program runs itself again with only the
// child's test, which reads its task from an environment variable and kills itself.

// The child's task lines; empty when the test runs as a plain test (not as a child).
QStringList killedChildTask(const char *environmentName);

// Runs the child's test (gtest filter) with the task; what became of it.
struct KilledChildRun
{
    bool finished = false;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    QString error;
    QByteArray output;
};
KilledChildRun runKilledChild(const char *environmentName, const QStringList &task,
                              const QString &filter);
