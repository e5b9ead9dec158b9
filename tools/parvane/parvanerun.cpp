#include "tools/parvane/parvanerun.h"

#include "tools/parvane/parvaneupgrade.h"

#include "data/connection/connectionfile.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/formats/tsymencoder.h"
#include "foundation/settings/tsetup.h"

#include <QDir>
#include <QProcess>

using namespace Qt::StringLiterals;

ParvaneRun::ParvaneRun(const QString &programFolder)
    : m_folder(programFolder)
{}

ParvaneRun::~ParvaneRun() = default;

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

bool ParvaneRun::upgrade(const QString &name, const QString &password)
{
    if (!m_db && !connect())
        return false;
    try {
        switch (ParvaneUpgrade::checkAdministrator(*m_db, name, password)) {
        case ParvaneUpgrade::AdminCheck::UnknownName:
            m_problem = u"Hibás rendszergazda név!"_s;
            return false;
        case ParvaneUpgrade::AdminCheck::WrongPassword:
            m_problem = u"Hibás jelszó!"_s;
            return false;
        case ParvaneUpgrade::AdminCheck::NotSupervisor:
            m_problem = u"A frissítést csak rendszergazda futtathatja!"_s;
            return false;
        case ParvaneUpgrade::AdminCheck::Passed:
            break;
        }
        const QStringList users = ParvaneUpgrade::loggedInUsers(*m_db);
        if (!users.isEmpty()) {
            m_problem = u"A frissítés nem futtatható, amíg más felhasználók be vannak "
                        "jelentkezve:\n"_s +
                        users.join(u'\n');
            return false;
        }
        const ParvaneUpgrade::InstallResult result = ParvaneUpgrade::installPackage(
            *m_db, QDir(m_folder).filePath(QString::fromUtf16(ParvaneUpgrade::PackageName)),
            TSetup(*m_db).GetUpgradePackageDigest(), m_folder);
        if (!result.ok) {
            m_problem = u"A kicsomagolás nem sikerült. "_s + result.problem;
            return false;
        }
        QFile::remove(QDir(m_folder).filePath(QString::fromUtf16(ParvaneUpgrade::PackageName)));
        return true;
    } catch (const std::exception &error) {
        m_problem = QString::fromLocal8Bit(error.what());
        return false;
    }
}

QString ParvaneRun::mainProgram() const
{
#ifdef Q_OS_WIN
    return QDir(m_folder).absoluteFilePath(u"Ledgora.exe"_s);
#else
    return QDir(m_folder).absoluteFilePath(u"ledgora"_s);
#endif
}

bool ParvaneRun::restartProgram()
{
    return QProcess::startDetached(mainProgram(), {u"-adminmode"_s}, m_folder);
}
