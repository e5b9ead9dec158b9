/*
 * Carries out one schema upgrade step against the database: plain statements go to ExecuteSQL as
 * SQL, and those starting with "@" are looked up by name in a table of actions, which call a
 * member function or the host. The two paths fail differently. A database error in ExecuteSQL is
 * logged and skipped, whereas an unknown action name or malformed arguments throw and end the
 * step. The version is recorded after the last statement unless the step places @RecordVersion
 * earlier. ExecuteSQL may close and reopen the shared connection, so no cursor should stay open
 * across a call to it.
 */
#include "upgraderun.h"

#include "databaseupgrade.h"
#include "upgradehost.h"
#include "upgradescript.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/indexstatistics.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tsetup.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// With QtInfoMsg as the threshold, step timings and skipped statements, which are logged at debug
// level, stay hidden until the category is enabled.
Q_LOGGING_CATEGORY(lcUpgrade, "ledgora.upgrade", QtInfoMsg)

using UpgradeScript::FirstSettingsStoreVersion;

// Dropping a column takes effect in the attachment only after it is opened anew: adding the
// column again at once is refused otherwise.
bool isColumnDrop(const QString &sql)
{
    // DROP must directly follow an unquoted table name. "ALTER TABLE T DROP C" matches, and so
    // does dropping a constraint, which merely costs an extra reopen.
    static const QRegularExpression drop(u"^\\s*ALTER\\s+TABLE\\s+\\w+\\s+DROP\\b"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    return drop.match(sql).hasMatch();
}

bool isSchemaStatement(const QString &sql)
{
    static const QRegularExpression ddl(u"^\\s*(CREATE|ALTER|DROP)\\b"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}

// "TABLE1 TABLE2: rest" -> the tables and the rest.
std::pair<QStringList, QString> splitTargets(const QString &arguments)
{
    // Splits at the first colon only, so the rest may contain colons of its own. "A B: X=1" gives
    // the tables A and B and the rest "X=1".
    const qsizetype colon = arguments.indexOf(u':');
    if (colon < 0)
        throw std::invalid_argument("Upgrade action without ':' " + arguments.toStdString());
    return {arguments.left(colon).split(u' ', Qt::SkipEmptyParts),
            arguments.mid(colon + 1).trimmed()};
}

} // namespace

UpgradeRun::UpgradeRun(Connection &db, TConfig &config, UpgradeHost &host, const QDate &today)
    : m_db(db)
    , m_config(config)
    , m_host(host)
    , m_today(today)
{}

// An exception from an action leaves this function before the final recordVersion, so the step
// stays unrecorded unless @RecordVersion came earlier. Skipped SQL errors do not prevent
// recording.
void UpgradeRun::runStep(const UpgradeStep &step)
{
    QElapsedTimer timer;
    timer.start();
    // The list describes one step only; tables filled by an earlier step must not count for this
    // one.
    m_filledEmptyTables.clear();
    bool recorded = false;
    for (const QString &statement : step.statements) {
        if (statement.startsWith(u'@')) {
            // Lets a step record its version before its remaining statements run. The flag then
            // keeps the end of the step from recording it a second time.
            if (statement == u"@RecordVersion"_s) {
                recordVersion(step.reaches);
                recorded = true;
            } else {
                runAction(statement);
            }
        } else {
            ExecuteSQL(statement);
        }
    }
    if (!recorded)
        recordVersion(step.reaches);
    qCDebug(lcUpgrade) << step.name << "took" << timer.elapsed() << "ms";
}

// Returns true when the statement ran and false when the database refused it, so callers can make
// follow-up work depend on it. A failed reopen after a column drop also lands in the catch block
// and is tried once more there; an error from that second attempt reaches the caller.
bool UpgradeRun::ExecuteSQL(const QString &sql)
{
    // A second attachment is held while the first one is made again, so the engine keeps the
    // database open in between instead of shutting it down and starting it again each time.
    auto reopen = [this] {
        // The parameters are copied before the connection is closed, because both the holder and
        // the later open need them.
        const ConnectionParams params = m_db.params();
        Connection holder;
        try {
            holder.open(params);
        } catch (const DbError &) {
            // Without it the database is only opened again from the start.
        }
        m_db.close();
        m_db.open(params);
    };
    try {
        m_db.execute(sql);
        if (isColumnDrop(sql))
            reopen();
        return true;
    } catch (const DbError &error) {
        qCDebug(lcUpgrade) << "Skipped:" << sql.left(120) << error.message();
        // A refused schema statement also gets a fresh attachment before the next statement; a
        // refused data statement such as an UPDATE keeps the current one.
        if (isSchemaStatement(sql))
            reopen();
        return false;
    }
}

int UpgradeRun::GetNewID()
{
    // RDB$DATABASE has exactly one row, so the generator advances once per call. Generator values
    // are not rolled back, so an unused number leaves a gap.
    return m_db.scalar(u"SELECT gen_id(IDGEN, 1) FROM RDB$DATABASE"_s).toInt();
}

void UpgradeRun::recordVersion(const QString &version)
{
    // The version goes to the settings store only if the whole text is an integer of at least
    // FirstSettingsStoreVersion. Lower numbers, and texts such as "2.10" that toInt rejects, go to
    // the configuration instead.
    bool whole = false;
    const int number = version.toInt(&whole);
    if (whole && number >= FirstSettingsStoreVersion)
        TSetup(m_db).SetDBVersion(version);
    else
        m_config.SetDBVersion(version);
}

// Can be called repeatedly: the host is told to close only if the ShowUpgradeSplash action has set
// the flag. The flag is not reset between steps, so a splash may be opened in one step and closed
// in a later one.
void UpgradeRun::closeSplashIfOpen()
{
    if (m_splashOpen)
        m_host.closeUpgradeSplash();
    m_splashOpen = false;
}

bool UpgradeRun::existsRow(const QString &sql, const QVariantList &params)
{
    // One fetch settles the question, and a row counts even if its columns are NULL.
    Cursor cursor = m_db.openCursor(sql, params);
    return cursor.next();
}

void UpgradeRun::runAction(const QString &statement)
{
    // "@IfEmpty T F: INSERT ..." has its first space at 8, so mid(1, 7) yields "IfEmpty" and the
    // remainder becomes the arguments. Without a space, the length -1 takes everything after the
    // "@".
    const qsizetype space = statement.indexOf(u' ');
    const QString name = statement.mid(1, space < 0 ? -1 : space - 1);
    const QString arguments = space < 0 ? QString() : statement.mid(space + 1).trimmed();
    // A colon attached to the name is dropped for the lookup, so "@IfOldLanguageTable: ..." finds
    // its entry. Names are case-sensitive.
    const auto found = actions().constFind(name.endsWith(u':') ? name.chopped(1) : name);
    if (found == actions().constEnd())
        throw std::invalid_argument("Unknown upgrade action " + name.toStdString());
    (*found)(*this, arguments);
}

// Re-types a column in one statement, which keeps its data, its indexes and the views over it;
// nothing happens when the column already has that type, so a repeated step adds no new table
// format (a table takes 255 of them).
void UpgradeRun::retype(const QString &arguments)
{
    // The type must be written without spaces: "T C DECIMAL(15,2)" has three parts, while
    // "DECIMAL(15, 2)" would make four and throw.
    const QStringList parts = arguments.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 3)
        throw std::invalid_argument("Bad re-typing " + arguments.toStdString());
    const QString &table = parts[0], &column = parts[1], &type = parts[2];
    // Only an upper-case VARCHAR(n) target is compared with the existing column; for other types
    // the ALTER is issued each time.
    static const QRegularExpression varchar(u"^VARCHAR\\((\\d+)\\)$"_s);
    const QRegularExpressionMatch m = varchar.match(type);
    if (m.hasMatch()) {
        // The names are compared with the system tables, where unquoted identifiers are stored in
        // upper case, so the step must spell them that way. The cursor's scope ends before the
        // ALTER below, which may reopen the connection.
        Cursor cursor = m_db.openCursor(
            u"SELECT f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf "
            "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "WHERE rf.RDB$RELATION_NAME = ? AND rf.RDB$FIELD_NAME = ?"_s,
            {table, column});
        // 37 is Firebird's type code for VARCHAR. The length is compared in characters, not bytes:
        // a VARCHAR(60) in UTF8 has a character length of 60 although it occupies up to 240 bytes.
        if (cursor.next() && cursor.toInt(0) == 37 && cursor.toInt(1) == m.captured(1).toInt())
            return;
    }
    ExecuteSQL(u"ALTER TABLE %1 ALTER COLUMN %2 TYPE %3;"_s.arg(table, column, type));
}

// "T1 T2: COLUMN=value": the value for the rows of each table whose column is still NULL.
void UpgradeRun::fillNull(const QString &arguments)
{
    const auto [tables, assignment] = splitTargets(arguments);
    // The text before the first "=" names the column tested for NULL, so the value itself may
    // contain "=". With "A B: X=0", both tables get SET X=0 WHERE X IS NULL, and rows that already
    // hold a value are untouched.
    const QString column = assignment.section(u'=', 0, 0).trimmed();
    for (const QString &table : tables)
        ExecuteSQL(u"UPDATE %1 SET %2 WHERE %3 IS NULL;"_s.arg(table, assignment, column));
}

// "TABLE FIELD: statement": the statement only when the table has no row.
void UpgradeRun::ifEmpty(const QString &arguments)
{
    const auto [target, statement] = splitTargets(arguments);
    if (target.size() != 2)
        throw std::invalid_argument("Bad empty-table test " + arguments.toStdString());
    // The table is noted only if it was empty and the statement succeeded, so the list never names
    // a table whose existing rows were kept.
    if (IsEmptyTable(m_db, target[0], target[1]) && ExecuteSQL(statement))
        m_filledEmptyTables.append(target[0]);
}

void UpgradeRun::ifOldLanguageTable(const QString &arguments)
{
    // A leading colon is still here when it was written apart from the action name; runAction
    // removes only one attached to the name.
    const QString statement = arguments.startsWith(u':') ? arguments.mid(1).trimmed() : arguments;
    if (IsOldLanguageTable(m_db))
        ExecuteSQL(statement);
}

// The table is built on the first call and shared by all runs, so its entries receive the run as
// an argument rather than capturing one. The helpers capture the member pointer by value because
// the entries outlive this call.
const QHash<QString, UpgradeRun::Action> &UpgradeRun::actions()
{
    using R = UpgradeRun;
    auto plain = [](void (R::*member)()) {
        return Action([member](R &run, const QString &) { (run.*member)(); });
    };
    auto withKind = [](void (R::*member)(int)) {
        return Action([member](R &run, const QString &arguments) {
            // toInt returns 0 for missing or non-numeric text, so without this flag "@BuildBooks"
            // with no number would run as kind 0.
            bool ok = false;
            const int kind = arguments.toInt(&ok);
            if (!ok)
                throw std::invalid_argument("Bad document kind " + arguments.toStdString());
            (run.*member)(kind);
        });
    };
    static const QHash<QString, Action> table{
        {u"Retype"_s, [](R &run, const QString &a) { run.retype(a); }},
        {u"FillNull"_s, [](R &run, const QString &a) { run.fillNull(a); }},
        {u"IfEmpty"_s, [](R &run, const QString &a) { run.ifEmpty(a); }},
        {u"IfOldLanguageTable"_s, [](R &run, const QString &a) { run.ifOldLanguageTable(a); }},
        {u"ShowUpgradeSplash"_s,
         [](R &run, const QString &) {
             run.m_host.showUpgradeSplash();
             run.m_splashOpen = true;
         }},
        {u"CloseUpgradeSplash"_s, [](R &run, const QString &) { run.closeSplashIfOpen(); }},
        {u"UpgradeSplashText"_s,
         [](R &run, const QString &a) {
             // The percentage comes first: "40 Converting books" shows the text "Converting books"
             // and sets the gauge to 40. Spaces within the text survive, since section takes
             // everything from the second field on.
             run.m_host.upgradeSplashText(a.section(u' ', 1));
             run.m_host.upgradeSplashProgress(a.section(u' ', 0, 0).toInt());
         }},
        {u"SeparateAddress"_s, [](R &run, const QString &) { run.m_host.separateAddress(); }},
        {u"MoveOpenDocumentsToDrafts"_s, plain(&R::moveOpenDocumentsToDrafts)},
        {u"ReformatBankAccounts"_s, plain(&R::reformatBankAccounts)},
        {u"SetSecondLanguageDefault"_s, plain(&R::setSecondLanguageDefault)},
        {u"SealStoredSecrets"_s, plain(&R::sealStoredSecrets)},
        {u"RecomputeIndexStatistics"_s, plain(&R::recomputeIndexStatistics)},
        {u"SetProductCurrencyToLegacyDefault"_s, plain(&R::setProductCurrencyToLegacyDefault)},
        {u"CopyLegacyCurrencies"_s, plain(&R::copyLegacyCurrencies)},
        {u"SaveAllPagesToIni"_s, plain(&R::saveAllPagesToIni)},
        {u"MarkDefaultUnit"_s, plain(&R::markDefaultUnit)},
        {u"DropLegacyTables"_s, plain(&R::dropLegacyTables)},
        {u"SetAdvanceProductCurrency"_s, plain(&R::setAdvanceProductCurrency)},
        {u"SetAdvanceProductTax"_s, plain(&R::setAdvanceProductTax)},
        {u"ReplaceAcuteAccents"_s, plain(&R::replaceAcuteAccents)},
        {u"SetBankDataCurrency"_s, plain(&R::setBankDataCurrency)},
        {u"SetStrictDeliveryBooks"_s, plain(&R::setStrictDeliveryBooks)},
        {u"FillEnvFeeFromSettings"_s, plain(&R::fillEnvFeeFromSettings)},
        {u"SetEnvFeeTaxId"_s, plain(&R::setEnvFeeTaxId)},
        {u"DropProductViews"_s, plain(&R::dropProductViews)},
        {u"SetConverseVatPayText"_s, plain(&R::setConverseVatPayText)},
        {u"SetInvoiceBookDefaultTemplate"_s, plain(&R::setInvoiceBookDefaultTemplate)},
        {u"WriteCustomerSortKeys"_s, plain(&R::writeCustomerSortKeys)},
        {u"InsertBarcodeTemplates"_s, plain(&R::insertBarcodeTemplates)},
        {u"InsertProviderBankData"_s, plain(&R::insertProviderBankData)},
        {u"InsertEnvelopeTemplates"_s, plain(&R::insertEnvelopeTemplates)},
        {u"InsertLabelTemplates"_s, plain(&R::insertLabelTemplates)},
        {u"InsertWebshopRows"_s, plain(&R::insertWebshopRows)},
        {u"InsertReminderTemplates"_s, plain(&R::insertReminderTemplates)},
        {u"InsertChequeTemplate"_s, plain(&R::insertChequeTemplate)},
        {u"InsertPostEnvelopes"_s, plain(&R::insertPostEnvelopes)},
        {u"InsertProformaTemplate"_s, plain(&R::insertProformaTemplate)},
        {u"SetPaymodeToInspecie"_s, plain(&R::SetPaymodeToInspecie)},
        {u"BuildBooks"_s, withKind(&R::BuildBooks)},
        {u"CheckAndSetCurrencySymbols"_s, plain(&R::CheckAndSetCurrencySymbols)},
        {u"SetDBConfigIsGlobal"_s, plain(&R::SetDBConfigIsGlobal)},
        {u"FixSavedTabList"_s, plain(&R::FixSavedTabList)},
        {u"FillCurrencyIDBySymbol"_s, withKind(&R::FillCurrencyIDBySymbol)},
        {u"FillNAVQUTable"_s, plain(&R::FillNAVQUTable)},
        {u"FillNAVPaymentMethodTable"_s, plain(&R::FillNAVPaymentMethodTable)},
        {u"AddMostCommonVatExemptionCodes"_s, plain(&R::AddMostCommonVatExemptionCodes)},
        {u"SetRoundingMethodBase"_s,
         [](R &run, const QString &) {
             // Without a positive id there is nothing to refer to, so the books keep their NULL.
             const int id = run.SetRoundingMethodBase();
             if (id <= 0)
                 return;
             for (const QString &books :
                  {u"INVOICEBOOKS"_s, u"DELIVERYBOOKS"_s, u"QUOTATIONBOOKS"_s,
                   u"INCOMINGCERTBOOKS"_s, u"CHESTINBOOKS"_s, u"CHESTOUTBOOKS"_s}) {
                 // Books that already have a rounding method keep it. If one table refuses the
                 // update, ExecuteSQL skips it and the loop goes on with the next.
                 run.ExecuteSQL(
                     u"UPDATE %1 SET ROUNDINGMETHODID=%2 WHERE ROUNDINGMETHODID IS NULL;"_s
                         .arg(books)
                         .arg(id));
             }
         }},
    };
    return table;
}

// The upgrade filled tables whose indexes were made empty: the optimizer needs their real
// selectivity.
void UpgradeRun::recomputeIndexStatistics()
{
    // A step should place this action after the statements that fill its tables, as selectivity
    // computed earlier would not reflect the new rows.
    const int count = RecomputeIndexStatistics(m_db);
    qCInfo(lcUpgrade) << "Index statistics recomputed:" << count;
}
