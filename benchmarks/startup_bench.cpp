// Start to the login window: the program over the database of a new installation against a bare
// Qt Widgets program that shows one dialog, each started afresh as its own process on the
// offscreen platform. Each run reports the wall time from starting the process to its dialog
// shown, and the resident memory (VmRSS) then. Not a google-benchmark program: it prints the
// median of each figure and the ratios.
//
//   startup_bench [runs]            (default 15 runs of each)
//
// The program's login window is stood in for by the same dialog the bare program shows, so that
// both sides end on one shown dialog; what the program does before its login is all measured.
// A third form, the program with every tab's page made before the dialog, shows what making the
// pages on first opening saves; a fourth, the bare program that also attaches the embedded engine
// to the database and runs one statement, is the least any program on this database does. Besides the wall time each run reports the CPU time the process
// used (all its threads), which other load on the machine moves less.

#include "data/connection/connectionfile.h"
#include "data/schema/schemainstaller.h"
#include "foundation/db/connection.h"
#include "shell/ledgoraapplication.h"
#include "shell/pages/pagewiring.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

long residentKilobytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The dialog both sides end on: a user name, a password and a button, shown and painted.
[[noreturn]] void showDialogAndReport()
{
    QDialog dialog;
    auto *form = new QFormLayout(&dialog);
    form->addRow(u"User"_s, new QLineEdit(&dialog));
    auto *password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(u"Password"_s, password);
    form->addRow(new QPushButton(u"OK"_s, &dialog));
    dialog.show();
    QApplication::processEvents();
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::printf("READY %ld %.1f\n", residentKilobytes(),
                double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6);
    std::fflush(stdout);
    // The figures are taken: the process ends without tearing anything down.
    _exit(0);
}

int runBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    showDialogAndReport();
}

// The bare program plus what no program on the embedded database can do without: the engine
// attached to the same database and one statement run. The direct form of the program's start.
int runBareAttached(int argc, char **argv, const QString &database)
{
    QApplication app(argc, argv);
    Connection db;
    ConnectionParams params;
    params.database = database;
    params.user = QString::fromUtf16(ConnectionFile::DatabaseUser);
    db.open(params);
    db.scalar(u"SELECT COUNT(*) FROM RDB$DATABASE"_s);
    showDialogAndReport();
}

int runProgram(int argc, char **argv, const QString &folder, bool everyPage)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    LedgoraApplication::Options options;
    options.programFolder = folder;
    options.login = [everyPage](TMainForm &mainForm) -> bool {
        if (everyPage) {
            for (const MainTab &tab : mainTabs())
                mainForm.PageOf(tab.sheetName);
        }
        showDialogAndReport();
    };
    LedgoraApplication ledgora(std::move(options));
    return ledgora.run();
}

struct Figures
{
    std::vector<double> ms;
    std::vector<double> kb;
    std::vector<double> cpuMs;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

bool measure(const QStringList &arguments, Figures &figures)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QByteArray output;
    while (!output.contains('\n') && child.waitForReadyRead(60000))
        output += child.readAllStandardOutput();
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    child.waitForFinished(60000);
    if (!output.startsWith("READY ")) {
        std::fprintf(stderr, "no dialog from %s: %s\n", qPrintable(arguments.join(u' ')),
                     output.constData());
        return false;
    }
    figures.ms.push_back(elapsed);
    const QList<QByteArray> words = output.mid(6).trimmed().split(' ');
    figures.kb.push_back(words.value(0).toDouble());
    figures.cpuMs.push_back(words.value(1).toDouble());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == u"--bare"_s)
        return runBare(argc, argv);
    if (mode == u"--bare-attached"_s && argc > 2)
        return runBareAttached(argc, argv, QString::fromLocal8Bit(argv[2]));
    if ((mode == u"--program"_s || mode == u"--every-page"_s) && argc > 2)
        return runProgram(argc, argv, QString::fromLocal8Bit(argv[2]), mode == u"--every-page"_s);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
    QTemporaryDir folder;
    const QString database = SchemaInstaller::programDatabasePath(folder.path());
    QDir().mkpath(QFileInfo(database).path());
    SchemaInstaller::createDatabase(database);
    ConnectionFile::write(folder.path(), database, QString::fromUtf16(ConnectionFile::DatabaseUser),
                          QString());

    Figures program;
    Figures everyPage;
    Figures bare;
    Figures attached;
    // One start of each first, not counted: the files come into the page cache.
    Figures warm;
    const QStringList programRun{u"--program"_s, folder.path()};
    const QStringList everyPageRun{u"--every-page"_s, folder.path()};
    const QStringList bareRun{u"--bare"_s};
    const QStringList attachedRun{u"--bare-attached"_s, database};
    if (!measure(programRun, warm) || !measure(bareRun, warm))
        return 1;
    for (int run = 0; run < runs; ++run) {
        if (!measure(programRun, program) || !measure(everyPageRun, everyPage) ||
            !measure(bareRun, bare) || !measure(attachedRun, attached))
            return 1;
    }
    std::printf("runs of each: %d (medians)\n", runs);
    std::printf("%-34s %9s %9s %9s\n", "", "wall ms", "CPU ms", "RSS MB");
    const auto row = [&bare](const char *name, const Figures &figures) {
        std::printf("%-34s %9.0f %9.0f %9.1f   (x %.2f, %.2f, %.2f)\n", name, median(figures.ms),
                    median(figures.cpuMs), median(figures.kb) / 1024.0,
                    median(figures.ms) / median(bare.ms),
                    median(figures.cpuMs) / median(bare.cpuMs),
                    median(figures.kb) / median(bare.kb));
    };
    row("program (pages on first opening)", program);
    row("program, every page made", everyPage);
    row("bare Qt program", bare);
    row("bare Qt program, database attached", attached);
    return 0;
}
