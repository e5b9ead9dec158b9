#include "databaseupgrade.h"

#include "upgradehost.h"
#include "upgraderun.h"
#include "upgradescript.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"
#include "foundation/settings/tsetup.h"

#include <QRegularExpression>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

using UpgradeScript::FirstSettingsStoreVersion;
constexpr int LastVersion = 85;

// "3.1" and "3.2" as the settings hold them: the run goes on with the step after them.
int settingsVersion(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == u"3.1"_s)
        return 4;
    if (trimmed == u"3.2"_s)
        return 5;
    bool ok = false;
    const int version = trimmed.toInt(&ok);
    return ok ? version : 0;
}

// The steps below 26 record their versions and settings in the settings store, whose tables
// come with the step to 26. The run creates them first, with the statements of that step, so
// those writes land; the step to 26 then finds them in place.
void createSettingsTables(UpgradeRun &run)
{
    for (const UpgradeStep &step : UpgradeScript::steps()) {
        if (step.reaches != QString::number(FirstSettingsStoreVersion))
            continue;
        static const QRegularExpression settingsStatement(
            u"^CREATE (TABLE (CONFIGKEY|DBCONFIG)\\b|INDEX \\w+ ON DBCONFIG\\b)"_s);
        for (const QString &statement : step.statements) {
            if (settingsStatement.match(statement).hasMatch())
                run.ExecuteSQL(statement);
        }
    }
}

} // namespace

SchemaUpgrade::SchemaUpgrade(Connection &db, TConfig &config, UpgradeHost &host)
    : m_db(db)
    , m_config(config)
    , m_host(host)
{}

int SchemaUpgrade::storedVersion()
{
    // SETUP.DBVERSION comes with the step to 26; below it the settings hold the progress.
    const bool setupHasVersion =
        m_db.scalar(u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='SETUP' "
                    "AND RDB$FIELD_NAME='DBVERSION'"_s)
            .toInt() > 0;
    if (setupHasVersion) {
        bool ok = false;
        const int version = TSetup(m_db).GetDBVersion().trimmed().toInt(&ok);
        return ok ? version : 3;
    }
    try {
        m_config.ClearCache();
        if (m_config.Config().KeyExists(u"DBVersion"_s)) {
            const int fromSettings = settingsVersion(m_config.GetDBVersion());
            if (fromSettings >= 3 && fromSettings < FirstSettingsStoreVersion)
                return fromSettings;
        }
    } catch (const DbError &) {
        // No settings tables: a database of the first versions.
    }
    return 3;
}

bool SchemaUpgrade::Execute(int StartVersion)
{
    m_failedStep.clear();
    m_failure.clear();
    m_host.startupSplashText(u"Adatbázis upgrade"_s);

    const int version = StartVersion != 0 ? StartVersion : storedVersion();
    if (version < 3 || version >= LastVersion)
        return true;

    UpgradeRun run(m_db, m_config, m_host, m_today);
    const QString *current = nullptr;
    try {
        if (version < FirstSettingsStoreVersion)
            createSettingsTables(run);
        for (const UpgradeStep &step : UpgradeScript::steps()) {
            if (step.firstFromVersion < version)
                continue;
            current = &step.name;
            run.runStep(step);
            if (step.reaches == m_stopAfter)
                break;
        }
    } catch (const std::exception &error) {
        m_failedStep = current ? *current : QString();
        m_failure = QString::fromUtf8(error.what());
        if (const auto *dbError = dynamic_cast<const DbError *>(&error))
            m_failure = dbError->message();
        run.closeSplashIfOpen();
        return false;
    }
    return true;
}

bool DatabaseUpgrade(Connection &db, TConfig &config, UpgradeHost &host, int StartVersion)
{
    return SchemaUpgrade(db, config, host).Execute(StartVersion);
}

bool IsEmptyTable(Connection &db, const QString &TableName, const QString &FieldName)
{
    try {
        Cursor cursor = db.openCursor(u"SELECT %1 FROM %2;"_s.arg(FieldName, TableName));
        return !cursor.next();
    } catch (const DbError &) {
        return false;
    }
}

bool IsOldLanguageTable(Connection &db)
{
    try {
        Cursor cursor = db.openCursor(u"SELECT * FROM LANGUAGE;"_s);
        return cursor.indexOf(u"ID"_s) >= 0;
    } catch (const DbError &) {
        return false;
    }
}
