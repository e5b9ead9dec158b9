// ledgora-dbinit <program-folder> (or --help): the install step that gives a program folder its
// database, "GDBDatabase/LEDGORA.FDB", made from the current schema and its default rows, a
// connection file "Halvrid.ini" that opens it with the embedded engine, and the installation key
// file "installation.key" that seals the secrets kept in the database. The new database is bound to
// that key (the key check value sealed with it), so that it takes no other installation's key.
// An existing database, connection file or key file is left as it is. A folder whose connection
// file names a database server is a workstation of that server: it is left alone (its key comes
// with the connection file from the server).

#include "schemainstaller.h"

#include "data/connection/connectionfile.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/installationkeycheck.h"
#include "foundation/text/filehelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <exception>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    const QString usage =
        u"Usage: ledgora-dbinit <program-folder>\n"
        "Makes the program folder's database (GDBDatabase/LEDGORA.FDB), its connection file\n"
        "(Halvrid.ini) and its installation key (installation.key); existing ones are kept.\n"
        "A folder whose name starts with \"-\" is given as ./-name.\n"_s;
    if (args.size() == 2 && (args[1] == u"--help"_s || args[1] == u"-h"_s)) {
        out << usage;
        return 0;
    }
    if (args.size() == 2 && args[1].startsWith(u'-')) {
        err << "ledgora-dbinit: unknown option " << args[1] << "\n" << usage;
        return 2;
    }
    if (args.size() != 2) {
        err << usage;
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath();
    const QString connectionFile =
        QDir(folder).filePath(QString::fromUtf16(ConnectionFile::FileName));
    // A connection file that cannot be read may name a server: no local database is made beside
    // it (Ledgora would not open one either).
    if (QFile file(connectionFile);
        QFileInfo(connectionFile).isFile() && !file.open(QIODevice::ReadOnly)) {
        // Said in the program's words, as Ledgora's own window says it: one language.
        err << u"Nem készül helyi adatbázis. "_s
            << UnreadableFileReason(u"A kapcsolati fájl (Halvrid.ini)"_s, connectionFile,
                                    file.errorString())
            << "\n";
        return 1;
    }
    const QString named =
        ConnectionFile::readIniSection(connectionFile, QString::fromUtf16(ConnectionFile::Section))
            .value(u"DATABASE"_s);
    if (ConnectionFile::namesServer(named)) {
        out << QDir::toNativeSeparators(connectionFile) << " names the database server " << named
            << ": this folder is its workstation, no local database is made\n";
        return 0;
    }
    const QString path = QDir::toNativeSeparators(SchemaInstaller::programDatabasePath(folder));
    bool created = false;
    try {
        switch (SchemaInstaller::installProgramDatabase(folder)) {
        case SchemaInstaller::ProgramDatabaseResult::Created:
            created = true;
            // The schema's number is the developers' own: a user reads only that it was made.
            out << "Created " << path << "\n";
            break;
        case SchemaInstaller::ProgramDatabaseResult::AlreadyExists:
            out << "Kept the existing " << path << "\n";
            break;
        case SchemaInstaller::ProgramDatabaseResult::OldDatabaseWaiting:
            out << "Kept the old LEDGORA.GDB; Ledgora renames it to LEDGORA.FDB at its start\n";
            break;
        }
    } catch (const DbError &e) {
        err << "Cannot create " << path << ": " << e.message() << "\n";
        return 1;
    } catch (const std::exception &e) {
        err << "Cannot create " << path << ": " << e.what() << "\n";
        return 1;
    }

    const QString keyFile = QDir(folder).filePath(QString::fromUtf16(InstallationKey::FileName));
    try {
        const bool keyExisted = QFileInfo::exists(keyFile);
        const InstallationKey key = InstallationKey::openOrCreate(keyFile);
        if (!keyExisted)
            out << "Created " << QDir::toNativeSeparators(keyFile) << "\n";
        if (created) {
            Connection db;
            ConnectionParams params;
            params.database = SchemaInstaller::programDatabasePath(folder);
            params.user = SchemaInstaller::databaseOwner();
            db.open(params);
            InstallationKeyCheck::seal(db, key);
            db.close();
            out << "Bound " << path << " to " << QDir::toNativeSeparators(keyFile)
                << ": workstations of this database need this key file\n";
        }
    } catch (const DbError &e) {
        err << "Cannot bind " << path << " to " << QDir::toNativeSeparators(keyFile) << ": "
            << e.message() << "\n";
        return 1;
    } catch (const std::exception &e) {
        err << e.what() << "\n";
        return 1;
    }

    if (QFileInfo::exists(connectionFile))
        return 0;
    try {
        // A path without "host:" is opened by the embedded engine, which checks no password.
        ConnectionFile::write(folder, path, QString::fromUtf16(ConnectionFile::DatabaseUser),
                              QString());
        out << "Created " << QDir::toNativeSeparators(connectionFile) << "\n";
    } catch (const std::exception &e) {
        err << "Cannot create " << QDir::toNativeSeparators(connectionFile) << ": " << e.what()
            << "\n";
        return 1;
    }
    return 0;
}
