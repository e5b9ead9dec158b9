/*
 * Runs tests of this same executable again in a child process, so that the child can die without
 * ending the parent. runKilledChild() hands the task over in an environment variable, and
 * killedChildTask() reads it back in the child.
 */
#include "tests/support/killedchild.h"

#include <QFile>
#include <QProcessEnvironment>

QStringList killedChildTask(const char *environmentName)
{
    const QString task = qEnvironmentVariable(environmentName);
    // Splitting an empty string would give one empty entry, not an empty list.
    return task.isEmpty() ? QStringList() : task.split(u'\n');
}

KilledChildRun runKilledChild(const char *environmentName, const QStringList &task,
                              const QString &filter)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child runs its one test whatever share of the tests this process runs.
    for (const char *name :
         {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QString::fromLatin1(environmentName), task.join(u'\n'));
    child.setProcessEnvironment(environment);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=") + filter});
    KilledChildRun run;
    // On a timeout the child may still be running; QProcess kills it when destroyed on return.
    if (!child.waitForStarted(30000) || !child.waitForFinished(120000)) {
        run.error = child.errorString();
        return run;
    }
    run.finished = true;
    run.exitStatus = child.exitStatus();
    run.output = child.readAll();
    return run;
}
