// The data migrations of the upgrade steps.

#include "upgraderun.h"

#include "databaseupgrade.h"
#include "upgradehost.h"

#include "foundation/dataset/datasetsortkey.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"

#include <QStringList>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct OpenDocumentKind
{
    QString header;
    QString lines;
    QString caption; // language key of the kind's window caption
};

QStringList columnsOf(Connection &db, const QString &table)
{
    QStringList columns;
    Cursor cursor = db.openCursor(u"SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                  "WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION"_s,
                                  {table});
    while (cursor.next())
        columns.append(cursor.toString(0));
    return columns;
}

QStringList commonColumns(Connection &db, const QString &from, const QString &to)
{
    const QStringList target = columnsOf(db, to);
    QStringList common;
    for (const QString &column : columnsOf(db, from)) {
        if (target.contains(column))
            common.append(column);
    }
    return common;
}

} // namespace

// Before the draft tables, a document being edited was kept in the stored tables unclosed. The
// one such document of each kind moves into the drafts; more than one means a damaged table,
// which is reported and left alone.
void UpgradeRun::moveOpenDocumentsToDrafts()
{
    const OpenDocumentKind kinds[] = {
        {u"SZLAKIF"_s, u"SZLAKIT"_s, u"InvoiceFrameCaption"_s},
        {u"SZLEVF"_s, u"SZLEVT"_s, u"DeliveryCaption"_s},
        {u"AJANLF"_s, u"AJANLT"_s, u"QuotationCaption"_s},
        {u"BEBIZF"_s, u"BEBIZT"_s, u"IncomingCertificateCaption"_s},
    };
    for (const OpenDocumentKind &kind : kinds) {
        QList<int> open;
        {
            Cursor cursor =
                m_db.openCursor(u"SELECT ID FROM %1 WHERE LEZARVA=0;"_s.arg(kind.header));
            while (cursor.next())
                open.append(int(cursor.toInt(0)));
        }
        if (open.size() > 1) {
            m_host.information(m_host.translate(u"WrongDatabaseWarning"_s) + u".  "_s +
                               m_host.translate(u"ErrorInThisTableWarning"_s) + u": "_s +
                               m_host.translate(kind.caption));
            continue;
        }
        if (open.isEmpty())
            continue;
        const QString draftHeader = kind.header + u"_TMP"_s;
        const QString draftLines = kind.lines + u"_TMP"_s;
        if (!IsEmptyTable(m_db, draftHeader, u"ID"_s))
            continue;
        const int id = open.first();
        const QStringList headerColumns = commonColumns(m_db, kind.header, draftHeader);
        const QStringList lineColumns = commonColumns(m_db, kind.lines, draftLines);
        // The copy and the removal stand or fall together: a document is never lost or doubled.
        TransactionScope tx(m_db);
        m_db.execute(u"INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE ID=?"_s.arg(
                         draftHeader, headerColumns.join(u", "_s), kind.header),
                     {id});
        m_db.execute(u"INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE SZAMLAAZO=?"_s.arg(
                         draftLines, lineColumns.join(u", "_s), kind.lines),
                     {id});
        m_db.execute(u"DELETE FROM %1 WHERE ID=?"_s.arg(kind.header), {id});
        m_db.execute(u"DELETE FROM %1 WHERE SZAMLAAZO=?"_s.arg(kind.lines), {id});
        tx.commit();
    }
}

QString UpgradeRun::FormatBankszamlaszam(const QString &account)
{
    if (account.isEmpty())
        return account;
    if (account.size() == 16)
        return account.left(8) + u'-' + account.mid(8, 8);
    const QString padded = account.leftJustified(24, u' ', true);
    return padded.left(8) + u'-' + padded.mid(8, 8) + u'-' + padded.mid(16, 8);
}

// Account numbers kept without separators become groups of eight.
void UpgradeRun::reformatBankAccounts()
{
    auto needsFormat = [](const QString &value) {
        return value.size() % 8 == 0 && !value.contains(u'-');
    };
    for (const QString &table : {u"SZLAKIF"_s, u"SZLEVF"_s, u"AJANLF"_s, u"BEBIZF"_s}) {
        struct Row
        {
            int id;
            QString customer;
            QString supplier;
        };
        QList<Row> rows;
        {
            Cursor cursor = m_db.openCursor(
                u"SELECT ID, %1, %2 FROM %3;"_s.arg(u"VEVOBANK"_s, u"SZALLITOBANK"_s, table));
            while (cursor.next())
                rows.append({int(cursor.toInt(0)), cursor.toString(1), cursor.toString(2)});
        }
        // The stored headers have no index on ID, so without a passing one every update would
        // read the whole table. One transaction and one prepared statement per table: a row
        // that the database refuses is skipped alone, as the statement runner would.
        const QString passingIndex = u"UPGRADE_%1_ID"_s.arg(table);
        ExecuteSQL(u"CREATE INDEX %1 ON %2 (ID);"_s.arg(passingIndex, table));
        TransactionScope tx(m_db);
        Statement update =
            m_db.prepare(u"UPDATE %1 SET VEVOBANK=?, SZALLITOBANK=? WHERE ID=?"_s.arg(table));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Row &row = rows[i];
            m_host.upgradeSplashText(u"Adatok frissítése... (%1 - %2 / %3)"_s.arg(
                table, QString::number(rows.size()), QString::number(i + 1)));
            const bool customer = needsFormat(row.customer) && !row.customer.isEmpty();
            const bool supplier = needsFormat(row.supplier) && !row.supplier.isEmpty();
            if (!customer && !supplier)
                continue;
            try {
                update.execute({customer ? FormatBankszamlaszam(row.customer) : row.customer,
                                supplier ? FormatBankszamlaszam(row.supplier) : row.supplier,
                                row.id});
            } catch (const DbError &error) {
                qWarning("Account numbers of %s %d kept: %s", qUtf8Printable(table), row.id,
                         qUtf8Printable(error.message()));
            }
        }
        tx.commit();
        ExecuteSQL(u"DROP INDEX %1;"_s.arg(passingIndex));
    }
}

void UpgradeRun::setSecondLanguageDefault()
{
    if (m_config.GetSecondLanguage().trimmed().isEmpty())
        m_config.SetSecondLanguage(u"KVI_hungarian.lng"_s);
}

// Only for the products just copied from the legacy table: a repeated step must neither overwrite
// the currencies of today's products nor read the legacy table, which may be gone.
void UpgradeRun::setProductCurrencyToLegacyDefault()
{
    if (!m_filledEmptyTables.contains(u"PRODUCT"_s))
        return;
    ExecuteSQL(u"UPDATE PRODUCT SET CURRENCYID=%1;"_s.arg(GetDefaCurrID()));
}

void UpgradeRun::copyLegacyCurrencies()
{
    if (!IsEmptyTable(m_db, u"CURRENCY"_s, u"ID"_s))
        return;
    ExecuteSQL(u"INSERT INTO CURRENCY (ID,ISDEFAULT,LEFTSYMBOL,RIGHTSYMBOL,INWEBSHOP,DATEMODIFIED,"
               "WEBID,DECIMALVALUES,TITLE,CVALUE,STATUS,CODE) SELECT ID,0 ISDEFAULT,'' "
               "LEFTSYMBOL,'' RIGHTSYMBOL,0 INWEBSHOP,NULL AS DATEMODIFIED,0 WEBID,0 "
               "DECIMALVALUES,VALUTANEV,SZORZO,0 STATUS,'' CODE FROM VALUTA;"_s);
    const int baseCurrency = m_config.GetAlapValutaId();
    if (baseCurrency <= 0)
        ExecuteSQL(u"UPDATE CURRENCY SET ISDEFAULT=1 WHERE UPPER(TITLE)='FT';"_s);
    else
        ExecuteSQL(u"UPDATE CURRENCY SET ISDEFAULT=1 WHERE ID=%1;"_s.arg(baseCurrency));
}

// Every page of the main window opens again once after the webshop tables came.
void UpgradeRun::saveAllPagesToIni()
{
    QStringList pages;
    for (int page = 1; page <= 32; ++page)
        pages.append(QString::number(page));
    m_config.SetOpenedTabList(pages.join(u' '));
}

void UpgradeRun::markDefaultUnit()
{
    ExecuteSQL(u"UPDATE ME SET ISDEFAULT=1 WHERE ID=%1;"_s.arg(GetDefaQUID()));
}

// The legacy master tables go once their successors hold the rows.
void UpgradeRun::dropLegacyTables()
{
    const std::pair<QString, QString> pairs[] = {
        {u"CUSTOMER"_s, u"VEVO"_s}, {u"PRODUCT"_s, u"CIKK"_s}, {u"CURRENCY"_s, u"VALUTA"_s}};
    for (const auto &[successor, legacy] : pairs) {
        if (!IsEmptyTable(m_db, successor, u"ID"_s))
            ExecuteSQL(u"DROP TABLE %1;"_s.arg(legacy));
    }
}

void UpgradeRun::setAdvanceProductCurrency()
{
    ExecuteSQL(u"UPDATE PRODUCT SET CURRENCYID=%1 WHERE ID=-1 AND CURRENCYID IS NULL;"_s.arg(
        defaultCurrencyId()));
}

void UpgradeRun::setAdvanceProductTax()
{
    int id = 0;
    double value = 0;
    Cursor cursor = m_db.openCursor(u"SELECT ID, TAXVALUE FROM TAX WHERE ISDEFAULT=1;"_s);
    if (cursor.next()) {
        id = int(cursor.toInt(0));
        value = cursor.toDouble(1);
    } else {
        Cursor last =
            m_db.openCursor(u"SELECT ID, TAXVALUE FROM TAX WHERE ID=(SELECT MAX(ID) FROM TAX);"_s);
        if (last.next()) {
            id = int(last.toInt(0));
            value = last.toDouble(1);
        }
    }
    cursor.close();
    ExecuteSQL(u"UPDATE PRODUCT SET TAXID=%1 WHERE ID=-1 AND TAXID IS NULL;"_s.arg(id));
    ExecuteSQL(
        u"UPDATE PRODUCT SET TAX=%1 WHERE ID=-1 AND TAX IS NULL;"_s.arg(SqlLiteral::number(value)));
}

// The acute accent that older versions let into names becomes an apostrophe. Failures here are
// only logged: the step goes on.
void UpgradeRun::replaceAcuteAccents()
{
    const QChar acute(0x00B4);
    try {
        QList<std::tuple<int, QString, QString>> products;
        {
            Cursor cursor =
                m_db.openCursor(u"SELECT PRODUCTID, LOCALE, NAME FROM PRODUCTDESCRIPTION "
                                "WHERE NAME LIKE ?;"_s,
                                {u"%"_s + acute + u"%"_s});
            while (cursor.next())
                products.append({int(cursor.toInt(0)), cursor.toString(1), cursor.toString(2)});
        }
        for (const auto &[id, locale, name] : products) {
            ExecuteSQL(
                u"UPDATE PRODUCTDESCRIPTION SET NAME=%1 WHERE PRODUCTID=%2 AND LOCALE=%3;"_s.arg(
                    SqlLiteral::text(QString(name).replace(acute, u'\'')), QString::number(id),
                    SqlLiteral::text(locale)));
        }
        QList<std::pair<int, QString>> customers;
        {
            Cursor cursor = m_db.openCursor(u"SELECT ID, NAME FROM CUSTOMER WHERE NAME LIKE ?;"_s,
                                            {u"%"_s + acute + u"%"_s});
            while (cursor.next())
                customers.append({int(cursor.toInt(0)), cursor.toString(1)});
        }
        for (const auto &[id, name] : customers) {
            ExecuteSQL(u"UPDATE CUSTOMER SET NAME=%1 WHERE ID=%2;"_s.arg(
                SqlLiteral::text(QString(name).replace(acute, u'\'')), QString::number(id)));
        }
    } catch (const DbError &error) {
        qWarning("Acute accents not replaced: %s", qUtf8Printable(error.message()));
    }
}

void UpgradeRun::setBankDataCurrency()
{
    ExecuteSQL(u"UPDATE PROVIDERBANKDATA SET CURRENCYID=%1 WHERE CURRENCYID IS NULL;"_s.arg(
        defaultCurrencyId()));
}

void UpgradeRun::setStrictDeliveryBooks()
{
    ExecuteSQL(u"UPDATE DELIVERYBOOKS SET STRICTRECONING=1 WHERE SUFFIX=%1 AND FIRSTNUMBER=1 "
               "AND NUMBER=1;"_s.arg(m_today.year()));
}

void UpgradeRun::fillEnvFeeFromSettings()
{
    ExecuteSQL(u"UPDATE SZLAKIT_ENVFEE SET TAX=%1 WHERE TAX IS NULL;"_s.arg(
        SqlLiteral::number(m_config.GetEnvFeeTaxPercent())));
    ExecuteSQL(u"UPDATE SZLAKIF SET ENVFEEFUNCTION=%1 WHERE ENVFEEFUNCTION IS NULL;"_s.arg(
        m_config.GetEnvFeeFunction()));
}

void UpgradeRun::setEnvFeeTaxId()
{
    ExecuteSQL(
        u"UPDATE SZLAKIT_ENVFEE SET TAXID=%1 WHERE TAXID IS NULL;"_s.arg(GetTaxIDFor27Percent()));
}

// The product views of the workstations are made anew at their next start.
void UpgradeRun::dropProductViews()
{
    QStringList views;
    {
        Cursor cursor = m_db.openCursor(
            u"SELECT rdb$relation_name AS viewname FROM rdb$relations WHERE rdb$view_blr is not "
            "null AND (rdb$system_flag is null or rdb$system_flag = 0) AND rdb$relation_name "
            "like 'PRODUCTVIEW%';"_s);
        while (cursor.next())
            views.append(cursor.toString(0).trimmed());
    }
    for (const QString &view : views)
        ExecuteSQL(u"DROP VIEW %1;"_s.arg(view));
}

void UpgradeRun::setConverseVatPayText()
{
    m_config.SetConverseVatPayText(
        u"Fordított adózás. Az áfatörvény alapján a számlán lévő fordított adózású (FA) "
        "termékek áfatartalmát a vevő fizeti meg!"_s);
}

void UpgradeRun::setInvoiceBookDefaultTemplate()
{
    const int templateId = m_config.GetDefaultTemplate_Invoice();
    if (templateId > 0)
        ExecuteSQL(
            u"UPDATE INVOICEBOOKS SET TEMPLATEID = %1 WHERE TEMPLATEID IS NULL;"_s.arg(templateId));
}

// Every customer's sort keys, written while the upgrade holds the database, before the keys'
// indexes are made (built from the written keys at once, instead of each key's entry added to
// five long-keyed indexes one customer after the other and the entries of the missing keys left
// for the engine's collector): the first login after the upgrade finds them written. One
// statement prepared once, one transaction.
void UpgradeRun::writeCustomerSortKeys()
{
    QStringList values, missing, sets;
    for (const auto &column : DataSetSortKey::CustomerKeyColumns) {
        values.append(QLatin1StringView(column.value));
        missing.append(QLatin1StringView(column.key) + u" IS NULL"_s);
        sets.append(QLatin1StringView(column.key) + u"=?"_s);
    }
    struct Unkeyed
    {
        QVariant id;
        QVariantList values;
    };
    std::vector<Unkeyed> rows;
    {
        Cursor cursor = m_db.openCursor(u"SELECT ID, "_s + values.join(u", "_s) +
                                        u" FROM CUSTOMER WHERE "_s + missing.join(u" OR "_s));
        while (cursor.next()) {
            Unkeyed row{cursor.value(0), {}};
            for (int c = 0; c < values.size(); ++c)
                row.values.append(cursor.value(c + 1));
            rows.push_back(std::move(row));
        }
    }
    if (rows.empty())
        return;
    TransactionScope scope(m_db);
    Statement update =
        m_db.prepare(u"UPDATE CUSTOMER SET "_s + sets.join(u", "_s) + u" WHERE ID=?"_s);
    QVariantList params;
    for (const Unkeyed &row : rows) {
        params.clear();
        int c = 0;
        for (const auto &column : DataSetSortKey::CustomerKeyColumns)
            params.append(DataSetSortKey::storedKey(row.values.at(c++), column.width));
        params.append(row.id);
        update.execute(params);
    }
    scope.commit();
}
