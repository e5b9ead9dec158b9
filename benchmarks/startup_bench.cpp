// Start to the login window, watched from outside: the program (this build's ledgora) over the
// database of a new installation against a bare Qt Widgets program (startup_bare) that attaches
// the same database with the Firebird client and shows one dialog, and against the same bare
// program doing the plainest way the work the program's start-up order asks for before the login
// window (startup_bare --required: a start-up window stepped, the language file read, a main window
// made and shown, the start-up checks run on the database). All run on an X server the
// benchmark starts (Xvfb) and watches for windows being mapped: a run is the time from just
// before the process is started (fork and exec) to the map of its login window (the program's,
// found by its title; the bare programs' login dialog, given the same title), with the process's
// resident memory (VmRSS), CPU time (user and system, every thread) and page faults (from /proc)
// read at that moment; the process is then killed. The sides run in turn (interleaved) and the
// medians and their ratios to both yardsticks are printed. Not a google-benchmark program.
//
//   startup_bench [runs] [--maps] [--title <login window's title>] [--smaps <file>]
//                 [--also <another build's ledgora>] [--prepare <folder>]
//
// (default 7 runs of each; --maps lists every window mapped, with its time, on standard error;
// --also runs a second program binary in the same turns, e.g. the build before a change, so that
// before and after are measured side by side under the same load; --prepare only lays out the
// installation folder (program, language files, connection file, database, key) in <folder> and
// ends, to start the program there by hand, e.g. under a profiler)
//
// The program starts from a folder of its own (a copy of the binary and its language files beside
// the connection file and the database), as an installation does.

#include "data/connection/connectionfile.h"
#include "data/schema/schemainstaller.h"
#include "foundation/db/connection.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/installationkeycheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The title of the program's login window on a new installation (in Hungarian, the language a new
// installation starts in); another with --title.
constexpr const char *DefaultLoginTitle = "Felhasználó azonosítása";

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The display number Xvfb chose, or nothing; the server's process id is left in serverPid.
std::optional<int> startXServer(pid_t &serverPid)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return std::nullopt;
    serverPid = fork();
    if (serverPid == 0) {
        close(pipeFds[0]);
        const std::string fd = std::to_string(pipeFds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string number;
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeFds[0]);
    if (number.empty())
        return std::nullopt;
    return std::atoi(number.c_str());
}

struct Watcher
{
    xcb_connection_t *connection = nullptr;
    xcb_atom_t netWmName = XCB_NONE;
    bool listMaps = false;

    bool open(const std::string &display)
    {
        connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection))
            return false;
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, 12, "_NET_WM_NAME"), nullptr);
        if (atom)
            netWmName = atom->atom;
        free(atom);
        xcb_flush(connection);
        return true;
    }

    std::string title(xcb_window_t window, xcb_atom_t property)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr);
        std::string text;
        if (reply) {
            text.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                        size_t(xcb_get_property_value_length(reply)));
            free(reply);
        }
        return text;
    }

    // Waits for the map of a window titled `wanted`; false on a timeout or a lost server.
    bool waitForMap(const std::string &wanted, double started, double timeoutMs)
    {
        const int fd = xcb_get_file_descriptor(connection);
        while (nowMs() - started < timeoutMs) {
            xcb_generic_event_t *event = xcb_poll_for_event(connection);
            if (!event) {
                if (xcb_connection_has_error(connection))
                    return false;
                pollfd waiting{fd, POLLIN, 0};
                poll(&waiting, 1, 100);
                continue;
            }
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window =
                mapped ? reinterpret_cast<xcb_map_notify_event_t *>(event)->window : 0;
            free(event);
            if (!mapped)
                continue;
            std::string name = title(window, netWmName);
            if (name.empty())
                name = title(window, XCB_ATOM_WM_NAME);
            if (listMaps)
                std::fprintf(stderr, "  %8.1f ms  mapped \"%s\"\n", nowMs() - started,
                             name.c_str());
            if (name == wanted)
                return true;
        }
        return false;
    }
};

struct Figures
{
    std::vector<double> ms;
    std::vector<double> cpuMs;
    std::vector<double> kb;
    std::vector<double> faults;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

long residentKilobytes(pid_t pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The page faults the process took (minor and major), fields 10 and 12 of /proc/<pid>/stat: unlike
// the times they do not move with the machine's load.
double pageFaults(pid_t pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.value(7).toDouble() + fields.value(9).toDouble();
}

double cpuMilliseconds(pid_t pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command's name in brackets: utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks * 1e3 / double(sysconf(_SC_CLK_TCK));
}

// With --smaps <file>: the program's memory map at its login window (of the last run) is written
// there, and the bare programs' beside it (<file>.bare, <file>.required), to see what each holds by
// then.
std::string memoryMapFile;

bool measure(Watcher &watcher, const std::string &display, const std::vector<std::string> &command,
             const std::string &title, Figures &figures, const std::string &mapFile = {})
{
    const double started = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        std::vector<char *> arguments;
        for (const std::string &argument : command)
            arguments.push_back(const_cast<char *>(argument.c_str()));
        arguments.push_back(nullptr);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    const bool shown = watcher.waitForMap(title, started, 60000);
    const double elapsed = nowMs() - started;
    if (shown) {
        QFile map(u"/proc/%1/smaps"_s.arg(pid));
        QFile copy(QString::fromStdString(mapFile));
        if (!mapFile.empty() && map.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
            copy.write(map.readAll());
        figures.ms.push_back(elapsed);
        figures.kb.push_back(double(residentKilobytes(pid)));
        figures.cpuMs.push_back(cpuMilliseconds(pid));
        figures.faults.push_back(pageFaults(pid));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!shown)
        std::fprintf(stderr, "no window \"%s\" from %s\n", title.c_str(), command[0].c_str());
    return shown;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 7;
    std::string alsoProgram;
    QString prepareFolder;
    Watcher watcher;
    std::string title = DefaultLoginTitle;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == u"--maps"_s)
            watcher.listMaps = true;
        else if (arguments[i] == u"--smaps"_s && i + 1 < arguments.size())
            memoryMapFile = arguments[++i].toStdString();
        else if (arguments[i] == u"--title"_s && i + 1 < arguments.size())
            title = arguments[++i].toStdString();
        else if (arguments[i] == u"--also"_s && i + 1 < arguments.size())
            alsoProgram = arguments[++i].toStdString();
        else if (arguments[i] == u"--prepare"_s && i + 1 < arguments.size())
            prepareFolder = arguments[++i];
        else
            runs = std::max(1, arguments[i].toInt());
    }
    std::signal(SIGPIPE, SIG_IGN);

    QTemporaryDir temporary;
    const QDir folder(prepareFolder.isEmpty() ? temporary.path() : prepareFolder);
    if (!prepareFolder.isEmpty())
        QDir().mkpath(folder.path());
    const QString database = SchemaInstaller::programDatabasePath(folder.path());
    QDir().mkpath(QFileInfo(database).path());
    SchemaInstaller::createDatabase(database);
    ConnectionFile::write(folder.path(), database, QString::fromUtf16(ConnectionFile::DatabaseUser),
                          QString());
    // The installation key lies beside the connection file, and the database is bound to it, as
    // the install step leaves them (an unbound database would stop the start at the
    // administrator's question).
    {
        const InstallationKey key = InstallationKey::openOrCreate(
            QDir(folder.path()).filePath(QString::fromUtf16(InstallationKey::FileName)));
        Connection db;
        ConnectionParams params;
        params.database = database;
        params.user = SchemaInstaller::databaseOwner();
        db.open(params);
        InstallationKeyCheck::seal(db, key);
        db.close();
    }
    // The program finds its connection file in its own folder; a second binary (--also) lies
    // beside it under another name and finds the same files.
    const auto copyProgram = [&folder](const QString &from, const QString &name) {
        const QString to = QDir(folder.path()).filePath(name);
        if (!QFile::copy(from, to)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(from));
            return QString();
        }
        QFile::setPermissions(to, QFile::permissions(to) | QFile::ExeOwner);
        return to;
    };
    const QString program = copyProgram(QStringLiteral(LEDGORA_PROGRAM), u"ledgora"_s);
    const QString other = alsoProgram.empty()
                              ? QString()
                              : copyProgram(QString::fromStdString(alsoProgram), u"ledgora-also"_s);
    if (program.isEmpty() || (!alsoProgram.empty() && other.isEmpty()))
        return 1;
    // Its language files lie in its folder's "Language" folder, as the build puts them.
    const QDir languages(QFileInfo(QStringLiteral(LEDGORA_PROGRAM)).dir().filePath(u"Language"_s));
    QDir(folder.path()).mkdir(u"Language"_s);
    for (const QString &name : languages.entryList(QDir::Files))
        QFile::copy(languages.filePath(name), QDir(folder.path()).filePath(u"Language/"_s + name));
    if (!prepareFolder.isEmpty())
        return 0;

    pid_t server = 0;
    const std::optional<int> number = startXServer(server);
    if (!number) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    const std::string display = ":" + std::to_string(*number);
    const auto stopServer = [server] {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    };
    if (!watcher.open(display)) {
        std::fprintf(stderr, "cannot reach the X server %s\n", display.c_str());
        stopServer();
        return 1;
    }

    const std::vector<std::string> programRun{program.toStdString()};
    const std::vector<std::string> bareRun{LEDGORA_BARE_PROGRAM, database.toStdString(), title};
    const std::vector<std::string> otherRun{other.toStdString()};
    // The language file a new installation's program reads.
    const std::vector<std::string> requiredRun{
        LEDGORA_BARE_PROGRAM, "--required", database.toStdString(), title,
        QDir(folder.path()).filePath(u"Language/KVI_hungarian.lng"_s).toStdString()};
    Figures warm;
    Figures programFigures;
    Figures otherFigures;
    Figures bareFigures;
    Figures requiredFigures;
    // One start of each first, not counted: the files come into the page cache.
    bool ok = measure(watcher, display, programRun, title, warm) &&
              (other.isEmpty() || measure(watcher, display, otherRun, title, warm)) &&
              measure(watcher, display, bareRun, title, warm) &&
              measure(watcher, display, requiredRun, title, warm);
    for (int run = 0; ok && run < runs; ++run) {
        ok = measure(watcher, display, programRun, title, programFigures, memoryMapFile) &&
             (other.isEmpty() ||
              measure(watcher, display, otherRun, title, otherFigures,
                      memoryMapFile.empty() ? std::string() : memoryMapFile + ".also")) &&
             measure(watcher, display, bareRun, title, bareFigures,
                     memoryMapFile.empty() ? std::string() : memoryMapFile + ".bare") &&
             measure(watcher, display, requiredRun, title, requiredFigures,
                     memoryMapFile.empty() ? std::string() : memoryMapFile + ".required");
    }
    stopServer();
    if (!ok)
        return 1;

    std::printf("runs of each: %d (medians), exec to the login window mapped\n", runs);
    std::printf("%-28s %9s %9s %9s %9s   %-22s %s\n", "", "wall ms", "CPU ms", "RSS MB", "faults",
                "x bare (wall, CPU, RSS)", "x bare doing the required work");
    const auto ratios = [](const Figures &figures, const Figures &yardstick) {
        return std::to_string(median(figures.ms) / median(yardstick.ms)).substr(0, 4) + ", " +
               std::to_string(median(figures.cpuMs) / median(yardstick.cpuMs)).substr(0, 4) + ", " +
               std::to_string(median(figures.kb) / median(yardstick.kb)).substr(0, 4);
    };
    const auto row = [&](const char *name, const Figures &figures) {
        std::printf("%-28s %9.0f %9.0f %9.1f %9.0f   %-22s %s\n", name, median(figures.ms),
                    median(figures.cpuMs), median(figures.kb) / 1024.0, median(figures.faults),
                    ratios(figures, bareFigures).c_str(), ratios(figures, requiredFigures).c_str());
    };
    row("program (ledgora)", programFigures);
    if (!other.isEmpty())
        row("other program (--also)", otherFigures);
    row("bare Qt program, attached", bareFigures);
    row("bare, the required work", requiredFigures);
    return 0;
}
