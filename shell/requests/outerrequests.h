#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// A request another program of the same user sends to the running program: open a page (the
// message numbers 2000 to 4000), import an invoice file, or the command line of a second start.
// One request goes over one connection of the program's local socket as one line of compact
// JSON; the answer is one line with its number.
struct OuterRequest
{
    enum class Kind { Message, Import, CommandLine };
    Kind kind = Kind::Message;
    int message = 0;       // Message: 2000, 2001, 2100, 2500, 2501, 3000 or 4000
    int identifier = 0;    // Import: the request kind; only 0 is an import
    QString file;          // Import: the file to import
    QStringList arguments; // CommandLine: the arguments after the program's name

    static OuterRequest pageMessage(int message);
    static OuterRequest import(const QString &file, int identifier = 0);
    static OuterRequest commandLine(const QStringList &arguments);
};

namespace OuterRequests {

// The answers.
enum Answer : int {
    Done = 0,                // a page message or a command line was handled
    Busy = 1,                // another import request is still being accepted or waits to start
    WrongRequest = 2,        // not a request of this program (kind, form or size)
    Closing = 3,             // the program is closing: a start waits for its end, then starts
    Accepted = 100,          // the import starts within 500 ms
    ImportRunning = 101,     // an import is running, or its window is open
    ImportLocked = 102,      // the invoice import table is locked by a user
    ImportUnavailable = 103, // this program has no invoice import
    FileMissing = 104,       // the file does not exist
    FileRefused = 105,       // the file lies outside the import folder
    AccessDenied = 106,      // the logged-in user may not import invoices
};

// The longest request line, its newline included.
inline constexpr qsizetype MaxRequestBytes = 8192;

// The request line (without its newline); nullopt for anything that is not a whole request.
std::optional<OuterRequest> parse(const QByteArray &line);
// The request as it is sent, its newline included.
QByteArray encode(const OuterRequest &request);

// The folder of the program's sockets, made when missing: "ledgora" in XDG_RUNTIME_DIR when that
// is set, else in the user's cache folder, a real folder (not a link) of this user that nobody
// else may enter (0700); where that is taken, a new folder of random name in the temporary
// folder (PrivateFolder::forUser). Nullopt, with the reason in error, when none can be made.
std::optional<QString> socketFolder(QString *error = nullptr);
// The socket of the program installed in that folder (one running program per installation).
QString socketPath(const QString &socketFolder, const QString &programFolder);

// The folder from which files are taken in on request: "Import" in the program folder.
QString importFolder(const QString &programFolder);
// Whether a request may name that file: Accepted, with the file's absolute path (its links
// resolved) in path, for a regular file inside the import folder or one of its subfolders;
// FileMissing for a path inside it where no file is; FileRefused for any other path.
Answer checkImportFile(const QString &programFolder, const QString &file, QString *path);

} // namespace OuterRequests
