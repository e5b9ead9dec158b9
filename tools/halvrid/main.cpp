// halvrid <database password>: writes the connection file Halvrid.ini of a network installation
// into the current folder, naming this machine as the database server, with the installation's
// fixed database alias and user. Prints nothing when all went well.
//
// Exit codes: 0 written (or not exactly one argument: nothing done), 1 the file could not be
// written, 2 written without the password, which the scrambler cannot hold (over 20 characters,
// or a character that Windows-1250 lacks); Ledgora then asks the administrator for it.

#include "tools/halvrid/halvridini.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <exception>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 0;
    const QString password = QString::fromLocal8Bit(argv[1]);
    const QString database = HalvridIni::hostOf(HalvridIni::GetLocalIPAddresses()) + u':' +
                             QString::fromUtf16(HalvridIni::DatabaseAlias);
    try {
        const HalvridIni::Contents written = HalvridIni::write(
            QDir::currentPath(), database, QString::fromUtf16(HalvridIni::DatabaseUser), password);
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
