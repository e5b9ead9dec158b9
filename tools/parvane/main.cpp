#include "foundation/net/upgradesignature.h"
#include "tools/parvane/parvanerun.h"
#include "tools/parvane/parvanewindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Without a window: the administrator's name and password come as the first two lines of the
// standard input (never on the command line, where other users see them).
int runWithoutWindow(ParvaneRun &run, const QStringList &arguments)
{
    QTextStream input(stdin);
    const QString name = input.readLine();
    const QString password = input.readLine();
    QTextStream errors(stderr);
    if (!UpgradeSignature::hasPublisherKey()) {
        errors << UpgradeSignature::refusalText(UpgradeSignature::Check::NoKey) << Qt::endl;
        return 2;
    }
    if (!run.connect()) {
        errors << run.problem() << Qt::endl;
        return 1;
    }
    if (!run.admit(name, password)) {
        errors << run.problem() << Qt::endl;
        return 2;
    }
    // With --download the newest version is asked for and downloaded first; without it a
    // package downloaded before is installed.
    if (arguments.contains(u"--download"_s)) {
        switch (run.checkNewVersion()) {
        case ParvaneRun::VersionCheck::Failed:
            errors << run.problem() << Qt::endl;
            return 2;
        case ParvaneRun::VersionCheck::NoNewerVersion:
            errors << run.problem() << Qt::endl;
            return 4;
        case ParvaneRun::VersionCheck::NewerVersion:
            break;
        }
        if (!run.download()) {
            errors << run.problem() << Qt::endl;
            return 2;
        }
    }
    if (!run.install()) {
        errors << run.problem() << Qt::endl;
        return 2;
    }
    if (arguments.contains(u"--restart"_s) && !run.restartProgram()) {
        errors << "A program nem indítható: " << run.mainProgram() << Qt::endl;
        return 3;
    }
    return 0;
}

int runWindow(QApplication &app, ParvaneRun &run)
{
    if (!run.connect()) {
        QMessageBox::warning(nullptr, u"Parvane"_s, run.problem());
        return 1;
    }
    ParvaneWindow window(run);
    QObject::connect(&window, &ParvaneWindow::restarted, &app, &QApplication::quit);
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    // The same zone as the system's, named once: otherwise every local time read from the
    // database makes the C library look at /etc/localtime again.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Parvane"_s);
    ParvaneRun run(QApplication::applicationDirPath());
    const QStringList arguments = QApplication::arguments();
    if (arguments.contains(u"--console"_s))
        return runWithoutWindow(run, arguments);
    return runWindow(app, run);
}
