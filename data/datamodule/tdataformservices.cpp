// The small database services every other part of the program uses: running a statement,
// ids and line numbers, counting rows, existence and duplicate tests, connection tests.

#include "tdataform.h"
#include "masterdataheld.h"

#include "foundation/db/dberror.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/shared/shellservices.h"

#include <QDir>
#include <QLoggingCategory>

#include <stdexcept>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDataModuleServices, "ledgora.datamodule.services", QtInfoMsg)

namespace {

constexpr int LogKindError = 1;

// The source under which the program's entries appear in the system log.
QString eventSource()
{
    return u"Ledgora "_s + QLatin1StringView(LEDGORA_VERSION);
}

// A search text as it is compared: carriage returns dropped and blanks and control characters
// trimmed from both ends.
QString cleanedSearchText(const QString &text)
{
    QString result = text;
    result.remove(u'\r');
    qsizetype begin = 0;
    qsizetype end = result.size();
    while (begin < end && result.at(begin) <= u' ')
        ++begin;
    while (end > begin && result.at(end - 1) <= u' ')
        --end;
    return result.mid(begin, end - begin);
}

} // namespace

void TDataForm::ExecuteSQL(const QString &sql, bool logOnError)
{
    try {
        DataBase.execute(sql);
    } catch (const DbError &e) {
        // Callers that need to know test the effect afterwards.
        if (logOnError)
            m_shell.logSystemEvent(
                LogKindError, SqlLiteral::maskedForLog(sql) + u'\r' + e.message(), eventSource());
    }
}

int TDataForm::GetNewID()
{
    if (m_masterDataHeld && m_masterDataHeld->nextId > 0 &&
        m_masterDataHeld->nextId <= m_masterDataHeld->lastId)
        return int(m_masterDataHeld->nextId++);
    const qint64 id =
        DataBase.scalar(u"SELECT gen_id(IDGEN,1) AS ID FROM RDB$DATABASE;"_s).toLongLong();
    // In dialect 1 the generator's value is a 32-bit integer that wraps silently past its end;
    // a wrapped value would meet ids in use.
    if (id <= 0)
        throw DbError(0, 0,
                      u"The id generator IDGEN has run out of numbers (it gave %1)."_s.arg(id));
    return int(id);
}

void TDataForm::reserveHeldIds(MasterDataHeld &held, int count, std::optional<int> vatKey)
{
    if (count < 1)
        return;
    // The hold's defaults come with the ids when it has not read them yet: the copy reserving
    // ids looks them up for its lines, and the rate of the key its first line takes.
    static const QString withDefaults =
        MasterDataHeld::defaultsSql(u"gen_id(IDGEN,CAST(? AS INTEGER)) AS ID, "_s);
    static const QString withRate = MasterDataHeld::defaultsSql(
        u"gen_id(IDGEN,CAST(? AS INTEGER)) AS ID, (SELECT TAXVALUE FROM TAX WHERE ID=?), "_s);
    qint64 last = 0;
    if (held.defaultsRead) {
        last = DataBase
                   .scalar(u"SELECT gen_id(IDGEN,CAST(? AS INTEGER)) AS ID FROM RDB$DATABASE;"_s,
                           {count})
                   .toLongLong();
    } else {
        Cursor row = vatKey ? DataBase.openCursor(withRate, {count, *vatKey})
                            : DataBase.openCursor(withDefaults, {count});
        if (row.next()) {
            last = row.toInt(0);
            held.takeDefaults(row, vatKey ? 2 : 1);
            // As GetAfaByAzo reads it: a key not stored has the rate 0.
            if (vatKey && !held.vatRates.contains(*vatKey))
                held.vatRates.insert(*vatKey, row.toDouble(1));
        }
    }
    // As for one id: a generator past its end wraps, and its numbers would meet ids in use.
    if (last - count + 1 <= 0)
        throw DbError(0, 0,
                      u"The id generator IDGEN has run out of numbers (it gave %1)."_s.arg(last));
    held.nextId = last - count + 1;
    held.lastId = last;
}

int TDataForm::GetNewRowNr(TMainCertificateType CertificateType, int CertificateID, bool FromTmp)
{
    if (CertificateType != ctInvoice)
        throw std::invalid_argument("Only invoice lines have line numbers");
    std::optional<MasterDataHeld::RowNumbers> *followed =
        FromTmp && m_masterDataHeld ? &m_masterDataHeld->rowNumbers : nullptr;
    if (followed && *followed && (*followed)->draftId == CertificateID)
        return (*followed)->highest + 1;
    const QString table = FromTmp ? u"SZLAKIT_TMP"_s : u"SZLAKIT"_s;
    const QVariant highest = DataBase.scalar(
        u"SELECT MAX(ROWNR) MAXROWNR FROM %1 WHERE SZAMLAAZO = ?;"_s.arg(table), {CertificateID});
    if (followed)
        *followed = MasterDataHeld::RowNumbers{CertificateID, highest.toInt()};
    return highest.toInt() + 1;
}

int TDataForm::GetSQLNumRows(const QString &sql)
{
    try {
        Cursor cursor = DataBase.openCursor(sql);
        int rows = 0;
        while (cursor.next())
            ++rows;
        return rows;
    } catch (const std::exception &e) {
        qCDebug(lcDataModuleServices) << "Counting rows failed:" << e.what();
        return 0;
    }
}

// Names are kept upper case and blank-padded in the system tables, so the argument is
// upper-cased and compared as a literal (a longer name then simply matches nothing).
bool TDataForm::TableIsExists(const QString &TableName)
{
    return DataBase
               .scalar(u"SELECT count(*) AS NR FROM RDB$RELATIONS "
                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                       "AND RDB$RELATION_NAME=%1;"_s.arg(SqlLiteral::text(TableName.toUpper())))
               .toInt() > 0;
}

bool TDataForm::CheckDatabaseConnect(const QString &DatabasePath, const QString &Username,
                                     const QString &Password)
{
    m_connectionParams.database = DatabasePath;
    m_connectionParams.user = Username;
    m_connectionParams.password = Password;
    try {
        if (DataBase.isOpen()) {
            // Closing the live connection would close every dataset on it.
            Connection trial;
            trial.open(resolvedParams());
            trial.close();
        } else {
            DataBase.open(resolvedParams());
            DataBase.close();
        }
        return true;
    } catch (const std::exception &e) {
        qCDebug(lcDataModuleServices) << "The connection test failed:" << e.what();
        return false;
    }
}

bool TDataForm::ValueExistsInTable(const QString &TableName, const QString &FieldName,
                                   const QString &Value)
{
    const QString field = SqlLiteral::identifier(FieldName);
    return DataBase
               .scalar(u"SELECT COUNT(%1) RCOUNT FROM %2 WHERE %1 = %3;"_s.arg(
                   field, SqlLiteral::identifier(TableName), SqlLiteral::text(Value)))
               .toInt() > 0;
}

bool TDataForm::ValueExistsInTable(const QString &TableName, const QString &FieldName, int Value)
{
    const QString field = SqlLiteral::identifier(FieldName);
    return DataBase
               .scalar(u"SELECT COUNT(%1) RCOUNT FROM %2 WHERE %1 = %3;"_s.arg(
                   field, SqlLiteral::identifier(TableName), SqlLiteral::integer(Value)))
               .toInt() > 0;
}

bool TDataForm::SearchIdentical(const QString &TableName, const QString &FieldName,
                                const QString &IDFieldName, const QString &SearchString, int ID)
{
    const QString field = SqlLiteral::identifier(FieldName);
    const QString table = SqlLiteral::identifier(TableName);
    const QString searched = SqlLiteral::text(cleanedSearchText(SearchString));
    const QString sql = ID != 0 ? u"SELECT %1 FROM %2 WHERE (%1=%3) AND (%4<>%5);"_s.arg(
                                      field, table, searched, SqlLiteral::identifier(IDFieldName),
                                      SqlLiteral::integer(ID))
                                : u"SELECT %1 FROM %2 WHERE %1=%3;"_s.arg(field, table, searched);
    Cursor cursor = DataBase.openCursor(sql);
    return cursor.next();
}

void TDataForm::ForceRefreshTable(DataSet &Table)
{
    if (!Table.isActive())
        return;
    Table.cancelUpdates();
    Table.refresh();
}

QString TDataForm::GetDatabaseDir(bool GetOldDir) const
{
    return QDir(m_shell.appDir()).filePath(GetOldDir ? u"Database"_s : u"GDBDatabase"_s);
}

void TDataForm::MESaveTofile(const QString &ME)
{
    if (MeT.locate(u"ME"_s, ME))
        return;
    MeT.append();
    MeT.fieldByName(u"ME"_s).setAsString(ME);
    MeT.post();
}
