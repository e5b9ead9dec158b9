/*
 * Runs a network upgrade as a chain of steps over one program folder: attach to the database,
 * admit a supervisor, ask the service for a newer version, download its package, install it, start
 * the main program. A passed admission sets m_admitted, which the version check, the download and
 * the installation look at first. The version check leaves the new version's name and size in
 * members and its digest in the database; the download compares what arrived with these, and the
 * installation reads the digest from the database again. Failures come back as return values, with
 * the text for the user in m_problem where the step has one.
 */
#include "tools/parvane/parvanerun.h"

#include "tools/parvane/parvaneupgrade.h"

#include "data/connection/connectionfile.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/formats/tsymencoder.h"
#include "foundation/net/tupgradecommand.h"
#include "foundation/net/upgradesignature.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/programfilesettings.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tsetup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// The settings of the whole firm, as the main program keeps them. The installation key only
// opens sealed values, which the upgrade program does not read; a folder without a key file
// gets one in memory.
std::unique_ptr<TConfig> globalSettings(Connection &db, const QString &folder,
                                        std::optional<InstallationKey> &key)
{
    key = InstallationKey::open(QDir(folder).filePath(QString::fromUtf16(InstallationKey::FileName)));
    if (!key)
        key = InstallationKey::generate();
    // The key goes back through the caller's optional because the settings object is built on it;
    // the callers declare that optional before the settings, so it is destroyed after them.
    return std::make_unique<TConfig>(db, 0, *key);
}

} // namespace

ParvaneRun::ParvaneRun(const QString &programFolder)
    : m_folder(programFolder)
{
    // The upgrade service's host comes from this folder's settings file, not from the database.
    ProgramFileSettings::setProgramFolder(programFolder);
}

// Defined here, where Connection is a complete type: the header only declares it, and the
// unique_ptr member needs the full type to delete it.
ParvaneRun::~ParvaneRun() = default;

// The new connection is opened aside and replaces m_db only once it is open, so a failed attempt
// leaves an earlier attachment as it was. Besides the start of the program, admit calls it when
// there is no attachment and restartProgram after a failed start.
bool ParvaneRun::connect()
{
    TSymEncoder encoder;
    const auto values = ConnectionFile::read(
        QDir(m_folder).filePath(QString::fromUtf16(ConnectionFile::FileName)), encoder);
    if (!values) {
        m_problem = u"Hiányzik az adatbázis kapcsolódáshoz szükséges leíró állomány "
                    "(Halvrid.ini)!"_s;
        return false;
    }
    ConnectionParams params;
    params.database = values->database;
    params.user = values->userName;
    params.password = values->password;
    try {
        auto db = std::make_unique<Connection>();
        db->open(params);
        m_db = std::move(db);
        return true;
    } catch (const DbError &error) {
        m_problem = error.message();
        return false;
    }
}

// Takes back the last admission before checking, so a failed second try also ends an earlier
// success. The refusal starts as Other and is narrowed where a field or the logged-in users are
// the cause; a failed connection, a database error or an account without the supervisor's right
// stays Other, with the reason in m_problem.
bool ParvaneRun::admit(const QString &name, const QString &password)
{
    m_admitted = false;
    m_refusal = Refusal::Other;
    m_loggedInUsers.clear();
    if (!m_db && !connect())
        return false;
    try {
        switch (ParvaneUpgrade::checkAdministrator(*m_db, name, password)) {
        case ParvaneUpgrade::AdminCheck::UnknownName:
            m_refusal = Refusal::Name;
            m_problem = u"Hibás rendszergazda név!"_s;
            return false;
        case ParvaneUpgrade::AdminCheck::WrongPassword:
            m_refusal = Refusal::Password;
            m_problem = u"Hibás jelszó!"_s;
            return false;
        case ParvaneUpgrade::AdminCheck::NotSupervisor:
            m_problem = u"A frissítést csak rendszergazda futtathatja!"_s;
            return false;
        case ParvaneUpgrade::AdminCheck::Passed:
            break;
        }
        // Asked after the password check, so that the names and computers of the users are shown
        // to an identified supervisor and not to whoever types a name.
        const QStringList users = ParvaneUpgrade::loggedInUsers(*m_db);
        if (!users.isEmpty()) {
            m_refusal = Refusal::LoggedInUsers;
            m_loggedInUsers = users;
            m_problem = u"A frissítés nem futtatható, amíg más felhasználók be vannak "
                        "jelentkezve:\n"_s +
                        users.join(u'\n');
            return false;
        }
    } catch (const std::exception &error) {
        m_problem = QString::fromLocal8Bit(error.what());
        return false;
    }
    // m_problem may still hold the text of an earlier refusal here, so callers must go by the
    // return value and not by an empty problem().
    m_refusal = Refusal::None;
    m_admitted = true;
    return true;
}

// Without an admission it gives Failed and leaves m_problem alone. NoNewerVersion sets m_problem
// too, as a message to show and not as an error. The new version's name and size change only when
// a newer version came with a digest.
ParvaneRun::VersionCheck ParvaneRun::checkNewVersion()
{
    if (!m_admitted)
        return VersionCheck::Failed;
    const QString current = currentVersion();
    if (current.isEmpty()) {
        m_problem = u"Ellenőrizze, hogy a frissítőprogram és a számlázóprogram egy mappában "
                    "van-e!"_s;
        return VersionCheck::Failed;
    }
    // Without the publisher's key no package could be installed: the service is not asked.
    if (!UpgradeSignature::hasPublisherKey()) {
        m_problem = UpgradeSignature::refusalText(UpgradeSignature::Check::NoKey);
        return VersionCheck::Failed;
    }
    try {
        std::optional<InstallationKey> key;
        const auto config = globalSettings(*m_db, m_folder, key);
        TUpgradeCommand command;
        command.SetProxy(config->GetProxyServer(), config->GetProxyPort(),
                         config->GetProxyEnable());
        if (prepareCommand)
            prepareCommand(command);
        if (command.GetNewVersion(config->GetUpgradeServiceURL(), QString(), current,
                                  TUpgradeCommand::LedgoraProgramId) != TCommonCommand::Success) {
            m_problem = u"Hiba történt a frissítés keresése közben!"_s;
            return VersionCheck::Failed;
        }
        // Recorded once the service has answered, whether or not it has a newer version; a failed
        // request leaves the old date.
        config->SetNewVersionCheckDate(QDate::currentDate());
        if (command.FNewVersionState != 1) {
            m_problem = u"Nincs a jelenleginél újabb verzió az interneten!"_s;
            return VersionCheck::NoNewerVersion;
        }
        // Without an announced digest no package could be told from a planted one.
        if (command.FPackageDigest.size() != 64) {
            m_problem = u"Hiba történt a frissítés keresése közben! (The service announced no "
                        "digest for the package.)"_s;
            return VersionCheck::Failed;
        }
        // Kept in the database so that a later run can install the package without a new version
        // check. It is stored before the members are set: if storing throws, m_newVersion stays as
        // it was and download does not go after this version.
        TSetup(*m_db).SetUpgradePackageDigest(command.FPackageDigest);
        m_newVersion = command.FNewVersion;
        m_newVersionSize = command.FNewVersionSize;
        return VersionCheck::NewerVersion;
    } catch (const std::exception &error) {
        m_problem = u"Hiba történt a frissítés keresése közben! "_s +
                    QString::fromLocal8Bit(error.what());
        return VersionCheck::Failed;
    }
}

// Needs a newer version found earlier by the same object: with m_newVersion empty it returns false
// and leaves m_problem alone.
bool ParvaneRun::download(const Progress &progress)
{
    if (!m_admitted || m_newVersion.isEmpty())
        return false;
    try {
        std::optional<InstallationKey> key;
        const auto config = globalSettings(*m_db, m_folder, key);
        TSetup setup(*m_db);
        const QString announced = setup.GetUpgradePackageDigest();
        // A flag left by an upgrade whose files were not all put in place stays set.
        const bool wasInProgress = setup.GetUpgradeInProgress();
        setup.SetUpgradeInProgress(true);
        // Runs on each return and on an exception, before setup and wasInProgress, which it uses
        // by reference, are destroyed. A flag that was clear is clear again after the download;
        // one that was set stays set. The inner catch is needed because an exception leaving a
        // destructor would end the program.
        const auto restoreFlag = qScopeGuard([&] {
            try {
                setup.SetUpgradeInProgress(wasInProgress);
            } catch (const std::exception &) {
                // The next run's download or install sets it right.
            }
        });
        TUpgradeCommand command;
        command.SetProxy(config->GetProxyServer(), config->GetProxyPort(),
                         config->GetProxyEnable());
        if (prepareCommand)
            prepareCommand(command);
        // The gauge is measured against the size announced by the version check; the size passed
        // to the begin handler is ignored. The handlers hold references to locals, which works
        // because command is a local as well.
        const qint64 total = m_newVersionSize;
        if (progress) {
            command.SetDownloadBeginHandler([&](TWorkMode mode, qint64) {
                if (mode == TWorkMode::Read)
                    progress(0, total);
            });
            command.SetDownloadProgressHandler([&](TWorkMode mode, qint64 received) {
                if (mode == TWorkMode::Read)
                    progress(received, total);
            });
            // Reports the full total, so the gauge fills even when the bytes received differ from
            // the announced size.
            command.SetDownloadEndHandler([&](TWorkMode mode) {
                if (mode == TWorkMode::Read)
                    progress(total, total);
            });
        }
        const int result = command.DownloadNewVersion(config->GetUpgradeServiceURL(), QString(),
                                                      packageFile(), currentVersion(),
                                                      TUpgradeCommand::LedgoraProgramId);
        // Asked before the general failure, because a refused signature has its reason in FRefusal
        // while the others have just a number to show.
        if (result == TUpgradeCommand::SignatureRefused) {
            m_problem = u"A letöltés nem sikerült: "_s + command.FRefusal;
            return false;
        }
        if (result != TCommonCommand::Success) {
            m_problem = u"A letöltés nem sikerült (%1)."_s.arg(result);
            return false;
        }
        // The download may bring another release than the one checked, for instance when one came
        // out in between. Such a package is deleted together with its signature file, so that
        // install does not find a package that the stored digest does not describe.
        if (command.FPackageDigest != announced || command.FNewVersion != m_newVersion) {
            QFile::remove(packageFile());
            QFile::remove(UpgradeSignature::fileOf(packageFile()));
            m_problem = u"A letöltés nem sikerült: the package is not the announced one."_s;
            return false;
        }
        return true;
    } catch (const std::exception &error) {
        m_problem = u"A letöltés nem sikerült. "_s + QString::fromLocal8Bit(error.what());
        return false;
    }
}

// Needs no version check in this run: a package left by an earlier one is measured against the
// digest stored then. After a failure the package and its signature file stay, so that the
// installation can be tried again without a download; they are removed only after success.
bool ParvaneRun::install()
{
    if (!m_admitted)
        return false;
    try {
        const ParvaneUpgrade::InstallResult result = ParvaneUpgrade::installPackage(
            *m_db, packageFile(), TSetup(*m_db).GetUpgradePackageDigest(), m_folder,
            currentVersion());
        if (!result.ok) {
            m_problem = u"A kicsomagolás nem sikerült. "_s + result.problem;
            return false;
        }
        QFile::remove(packageFile());
        QFile::remove(UpgradeSignature::fileOf(packageFile()));
        return true;
    } catch (const std::exception &error) {
        m_problem = QString::fromLocal8Bit(error.what());
        return false;
    }
}

bool ParvaneRun::upgrade(const QString &name, const QString &password)
{
    return admit(name, password) && install();
}

QString ParvaneRun::packageFile() const
{
    return QDir(m_folder).filePath(QString::fromUtf16(ParvaneUpgrade::PackageName));
}

QString ParvaneRun::mainProgram() const
{
#ifdef Q_OS_WIN
    return QDir(m_folder).absoluteFilePath(u"Ledgora.exe"_s);
#else
    return QDir(m_folder).absoluteFilePath(u"ledgora"_s);
#endif
}

// The number is the one compiled into this program, not read from the main program's file, whose
// presence only decides between it and an empty string. After an installation it therefore still
// gives the old version until this program is started anew.
QString ParvaneRun::currentVersion() const
{
    // The two programs come in one package: the main program beside this one is of this
    // program's version.
    return QFile::exists(mainProgram()) ? QStringLiteral(LEDGORA_VERSION) : QString();
}

bool ParvaneRun::restartProgram()
{
    // The database is let go first: the main program opens it at once, and nothing of this
    // program's attachment may live on in the started process.
    const bool attached = m_db != nullptr;
    m_db.reset();
    if (QProcess::startDetached(mainProgram(), {u"-adminmode"_s}, m_folder))
        return true;
    // Attaches again only if there was an attachment before. The result is false even when that
    // succeeds, since it tells of the start and not of the database.
    if (attached)
        connect();
    return false;
}
