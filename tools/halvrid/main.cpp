// halvrid [<database password>]: writes the connection file Halvrid.ini of a network installation
// into the current folder, naming this machine as the database server, with the installation's
// fixed database alias and user, and beside it the installation key file installation.key when
// none is there yet (an existing key is kept: the secrets in the database are sealed with it).
// Without an argument the password is read from the first line of standard input, without echo
// when that is a terminal, so that it does not show in the process list. Says on standard output
// what it wrote and where, with a warning when the connection string names a loopback address
// that other machines cannot reach.
//
// Exit codes: 0 written, 1 a file could not be written, 2 written without the password, which
// the scrambler cannot hold (over 20 characters, or a character that Windows-1250 lacks; Ledgora
// then asks the administrator for it), 64 no password given or more than one argument: the usage
// is printed and nothing is written.

#include "tools/halvrid/halvridini.h"

#include "data/connection/connectionfile.h"

#include "foundation/settings/installationkey.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int UsageExitCode = 64;

const char Usage[] =
    "Usage: halvrid [<database password>]\n"
    "Writes Halvrid.ini and, when none is there, installation.key into the current folder.\n"
    "Without an argument the password is read from standard input (without echo from a\n"
    "terminal), which keeps it out of the process list.\n";

// The first line of standard input without its line end; nothing when there is none or it is
// empty. A terminal does not echo it.
std::optional<QString> passwordFromStandardInput()
{
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios saved{};
    if (terminal) {
        std::fputs("Database password: ", stderr);
        std::fflush(stderr);
        if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios silent = saved;
            silent.c_lflag &= ~tcflag_t(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
        }
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (!read || line.empty())
        return std::nullopt;
    return QString::fromLocal8Bit(line);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 2) {
        std::fputs("halvrid: takes at most one argument, the database password.\n", stderr);
        std::fputs(Usage, stderr);
        return UsageExitCode;
    }
    std::optional<QString> password;
    if (argc == 2)
        password = QString::fromLocal8Bit(argv[1]);
    else
        password = passwordFromStandardInput();
    if (!password) {
        std::fputs(Usage, stderr);
        return UsageExitCode;
    }
    const QStringList addresses = HalvridIni::GetLocalIPAddresses();
    const QString host = HalvridIni::hostOf(addresses);
    const QString database = host + u':' + QString::fromUtf16(ConnectionFile::DatabaseAlias);
    const QString keyFile =
        QDir::current().filePath(QString::fromUtf16(InstallationKey::FileName));
    const QString connectionFile =
        QDir::current().filePath(QString::fromUtf16(ConnectionFile::FileName));
    try {
        const bool keyExisted = QFileInfo::exists(keyFile);
        InstallationKey::openOrCreate(keyFile);
        const ConnectionFile::Contents written = ConnectionFile::write(
            QDir::currentPath(), database, QString::fromUtf16(ConnectionFile::DatabaseUser), *password);
        std::printf("Wrote %s: Database=%s, user %s.\n", qPrintable(connectionFile),
                    qPrintable(database), qPrintable(QString::fromUtf16(ConnectionFile::DatabaseUser)));
        if (keyExisted)
            std::printf("Kept the existing installation key %s.\n", qPrintable(keyFile));
        else
            std::printf("Wrote the installation key %s. Keep a copy of it apart from this "
                        "machine: the settings sealed with it cannot be read without it.\n",
                        qPrintable(keyFile));
        if (addresses.isEmpty()) {
            std::printf("Warning: this machine's host name resolves to no IPv4 address, so "
                        "Database= names %s, which only this machine reaches. Correct the line in "
                        "%s to the server's network address.\n",
                        qPrintable(host), qPrintable(connectionFile));
        } else if (host.startsWith(u"127."_s)) {
            std::printf("Warning: this machine's host name resolves to %s, a loopback address "
                        "(Debian maps it to 127.0.1.1 in /etc/hosts) that only this machine "
                        "reaches. Correct the line in %s to the server's network address.\n",
                        qPrintable(host), qPrintable(connectionFile));
        }
        std::fflush(stdout);
        if (!written.passwordStored) {
            std::fputs("halvrid: the password is longer than 20 characters or has a character "
                       "that Windows-1250 lacks; Halvrid.ini was written without it.\n",
                       stderr);
            return 2;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "halvrid: %s\n", e.what());
        return 1;
    }
    return 0;
}
