#include "tsetup.h"

#include "settingserror.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/sqlliteral.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSetup, "ledgora.setup")

namespace {

// Each column with the definition it is added with when a database lacks it.
const QString NeedUserLogin = u"NEEDUSERLOGIN"_s;
const QString NeedUserLoginDefinition = u"SMALLINT DEFAULT 0"_s;
const QString DBVersion = u"DBVERSION"_s;
const QString DBVersionDefinition = u"VARCHAR(8)"_s;
const QString UpgradeInProgress = u"UPGRADEINPROGRESS"_s;
const QString UpgradeInProgressDefinition = u"SMALLINT DEFAULT 0"_s;
const QString UpgradePackageDigest = u"UPGRADEPACKAGEDIGEST"_s;
const QString UpgradePackageDigestDefinition = u"VARCHAR(64)"_s;

// Carriage returns dropped, then blanks and control characters trimmed at both ends.
QString cleanedText(QString text)
{
    text.remove(u'\r');
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1) <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

TSetup::TSetup(Connection &db)
    : m_db(db)
{}

bool TSetup::GetNeedUserLogin()
{
    return ReadSetupFlag(NeedUserLogin, NeedUserLoginDefinition);
}

QString TSetup::GetDBVersion()
{
    return ReadSetupText(DBVersion, DBVersionDefinition);
}

bool TSetup::GetUpgradeInProgress()
{
    return ReadSetupFlag(UpgradeInProgress, UpgradeInProgressDefinition);
}

QString TSetup::GetUpgradePackageDigest()
{
    return ReadSetupText(UpgradePackageDigest, UpgradePackageDigestDefinition).trimmed();
}

void TSetup::SetUpgradePackageDigest(const QString &sha256)
{
    WriteSetupValue(UpgradePackageDigest, UpgradePackageDigestDefinition, sha256.trimmed());
}

void TSetup::SetNeedUserLogin(bool value)
{
    WriteSetupValue(NeedUserLogin, NeedUserLoginDefinition, value ? 1 : 0);
}

void TSetup::SetDBVersion(const QString &value)
{
    WriteSetupValue(DBVersion, DBVersionDefinition, cleanedText(value));
}

void TSetup::SetUpgradeInProgress(bool value)
{
    WriteSetupValue(UpgradeInProgress, UpgradeInProgressDefinition, value ? 1 : 0);
}

// The schema is asked, not the table's rows, so that a SETUP without rows is not altered twice.
bool TSetup::SetupColumnExists(const QString &column)
{
    Cursor cursor = m_db.openCursor(u"SELECT 1 FROM RDB$RELATION_FIELDS "
                                    "WHERE RDB$RELATION_NAME='SETUP' AND RDB$FIELD_NAME=?"_s,
                                    {column});
    return cursor.next();
}

// A failure is only logged: the read or write that follows meets the same fault and answers it.
void TSetup::ensureColumn(const QString &column, const QString &definition)
{
    try {
        if (SetupColumnExists(column))
            return;
        m_db.execute(
            u"ALTER TABLE SETUP ADD %1 %2"_s.arg(SqlLiteral::identifier(column), definition));
    } catch (const DbError &error) {
        qCWarning(lcSetup) << "Column" << column << "not added to SETUP:" << error.message();
    }
}

QVariant TSetup::readSetupValue(const QString &column, const QString &definition)
{
    const QString read = u"SELECT %1 FROM SETUP WHERE ID=?"_s.arg(SqlLiteral::identifier(column));
    try {
        return m_db.scalar(read, {m_profileId});
    } catch (const DbError &) {
        // The column is asked for only when the read fails: a database that has it (every one
        // the program starts on) is read by one statement.
        if (SetupColumnExists(column))
            throw;
    }
    ensureColumn(column, definition);
    return m_db.scalar(read, {m_profileId});
}

bool TSetup::ReadSetupFlag(const QString &column, const QString &definition)
{
    try {
        const QVariant value = readSetupValue(column, definition);
        return value.isValid() && value.toLongLong() == 1;
    } catch (const std::exception &error) {
        qCWarning(lcSetup) << "SETUP." << column << "read as false:" << error.what();
        return false;
    }
}

QString TSetup::ReadSetupText(const QString &column, const QString &definition)
{
    try {
        const QVariant value = readSetupValue(column, definition);
        return value.isValid() ? value.toString() : QString();
    } catch (const std::exception &error) {
        qCWarning(lcSetup) << "SETUP." << column << "read as empty:" << error.what();
        return QString();
    }
}

void TSetup::WriteSetupValue(const QString &column, const QString &definition,
                             const QVariant &value)
{
    ensureColumn(column, definition);
    const int rows =
        m_db.execute(u"UPDATE SETUP SET %1=? WHERE ID=?"_s.arg(SqlLiteral::identifier(column)),
                     {value, m_profileId});
    if (rows == 0) {
        throw SettingsError(u"SETUP has no row %1, so %2 was not stored."_s.arg(
            QString::number(m_profileId), column));
    }
}
