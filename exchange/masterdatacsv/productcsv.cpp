/*
 * Writes the product list to CSV and reads such a file back into the product tables. An export
 * fills the shared table behind ProductExportT inside a transaction that is not committed, and
 * writes the file while the rows are there. An import finds or rejects the product of each row,
 * assembles parallel lists of column names and values, and lets Writer store the product, its
 * descriptions, category links and units. One transaction spans the whole import, so a database
 * error undoes all of it.
 */
#include "exchange/masterdatacsv/productcsv.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "masterdata/products/productexport.h"
#include "webshop/wsdataform.h"

#include <QDateTime>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// collect walks this list but passes over SPECIALPRICE, QUANTITY, WSQUANTITY and LISTPRICE, which
// importProducts handles under rules of its own.
const QStringList FloatColumns{u"LISTPRICE"_s,   u"LASTINITIALCOST"_s, u"DISCOUNT"_s,
                               u"SPECIALPRICE"_s, u"QUANTITY"_s,       u"WSQUANTITY"_s,
                               u"MINIMUMSTOCK"_s, u"WEIGHT"_s,         u"UNITWEIGHT"_s};
const QStringList TextColumns{u"SZJ"_s,          u"QU"_s,   u"ARTICLENR"_s, u"PRODUCTIONNR"_s,
                              u"BARCODE"_s,      u"NOTE"_s, u"MODEL"_s};
const QStringList CategoryColumns{u"CATEGORY"_s, u"CATEGORY2"_s, u"CATEGORY3"_s, u"CATEGORY4"_s,
                                  u"CATEGORY5"_s};

// A date of the file: year-month-day with dots (the program's own) or hyphens.
QDate fileDate(const QString &text)
{
    // fromString needs an exact match, so 2024.05.31. fits the first format and 2024.05.31 only
    // the last. When none fits, the invalid date makes the import leave SPECIALEXPIRE out.
    for (const QString &format : {u"yyyy.MM.dd."_s, u"yyyy-MM-dd"_s, u"yyyy.MM.dd"_s}) {
        const QDate date = QDate::fromString(text.trimmed(), format);
        if (date.isValid())
            return date;
    }
    return {};
}

// Holds the statements of one import. It opens no transaction of its own, so importProducts keeps
// one open around the calls. The objects it refers to must outlive it, and a DbError passes
// through to the caller.
class Writer
{
public:
    Writer(TDataForm &data, TWSDataForm &ws, bool emptyClears)
        : m_db(data.DataBase), m_data(data), m_ws(ws), m_emptyClears(emptyClears)
    {}

    // The columns a row gives, each with its value; an empty value only when clearing.
    void collect(const StagedRow &row, QStringList &names, QVariantList &values) const
    {
        // names and values are appended in pairs; that pairing is what binds each value to its
        // column in update and insert.
        for (const QString &column : TextColumns) {
            if (!row.has(column) || (row.value(column).isEmpty() && !m_emptyClears))
                continue;
            names.append(column);
            values.append(row.value(column));
        }
        for (const QString &column : FloatColumns) {
            if (!row.has(column) || column == u"SPECIALPRICE"_s || column == u"QUANTITY"_s ||
                column == u"WSQUANTITY"_s || column == u"LISTPRICE"_s)
                continue;
            double number = 0;
            if (StagedRows::decimalNumber(row.value(column), number) ||
                (row.value(column).isEmpty() && m_emptyClears)) {
                names.append(column);
                values.append(number);
            }
        }
        if (row.has(u"CONVERSEVATPAY"_s)) {
            qint64 number = 0;
            if (StagedRows::wholeNumber(row.value(u"CONVERSEVATPAY"_s), number) || m_emptyClears) {
                names.append(u"CONVERSEVATPAY"_s);
                values.append(number);
            }
        }
    }

    // The ID goes last because its placeholder stands at the end of the statement. The names are
    // joined into the SQL text, so they must come from the program's own lists.
    void update(int id, const QStringList &names, const QVariantList &values)
    {
        if (names.isEmpty())
            return;
        QStringList sets;
        for (const QString &name : names)
            sets.append(name + u"=?"_s);
        QVariantList params = values;
        params.append(id);
        m_db.execute(u"UPDATE PRODUCT SET "_s + sets.join(u',') + u" WHERE ID=?"_s, params);
    }

    void insert(const QStringList &names, const QVariantList &values)
    {
        QStringList marks;
        for (qsizetype n = 0; n < names.size(); ++n)
            marks.append(u"?"_s);
        m_db.execute(u"INSERT INTO PRODUCT ("_s + names.join(u',') + u") VALUES ("_s +
                         marks.join(u',') + u')',
                     values);
    }

    // Writes the name and, where wanted, the description for one language. An update touches
    // DESCRIPTION only when the row gives one or clearing is on; a missing record is inserted with
    // whatever the row holds.
    void describe(int id, const QString &locale, const StagedRow &row)
    {
        const QVariant description = row.has(u"DESCRIPTION"_s) &&
                                             (!row.value(u"DESCRIPTION"_s).isEmpty() ||
                                              m_emptyClears)
                                         ? QVariant(row.value(u"DESCRIPTION"_s))
                                         : QVariant();
        if (m_db.scalar(u"SELECT 1 FROM PRODUCTDESCRIPTION WHERE PRODUCTID=? AND LOCALE=?"_s,
                        {id, locale})
                .isValid()) {
            m_db.execute(u"UPDATE PRODUCTDESCRIPTION SET NAME=? WHERE PRODUCTID=? AND LOCALE=?"_s,
                         {row.value(u"NAME"_s), id, locale});
            if (description.isValid())
                m_db.execute(u"UPDATE PRODUCTDESCRIPTION SET DESCRIPTION=? WHERE PRODUCTID=? "
                             "AND LOCALE=?"_s,
                             {description, id, locale});
            return;
        }
        m_db.execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME, DESCRIPTION) "
                     "VALUES (?, ?, ?, ?)"_s,
                     {id, locale, row.value(u"NAME"_s), row.value(u"DESCRIPTION"_s)});
    }

    // Only adds links: categories the product already has stay, even when the row does not name
    // them. A name that yields no positive key is passed over, and the lookup in PRODUCT_CATEGORY
    // keeps a repeated import from doubling a link.
    void link(int id, const QString &locale, const StagedRow &row)
    {
        for (const QString &column : CategoryColumns) {
            const QString name = row.value(column);
            if (name.isEmpty())
                continue;
            const int category = m_ws.GetCategoryIDByName(name, locale);
            if (category <= 0 ||
                m_db.scalar(u"SELECT 1 FROM PRODUCT_CATEGORY WHERE PRODUCTID=? AND CATEGORYID=?"_s,
                            {id, category})
                    .isValid())
                continue;
            m_db.execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID, STATUS) "
                         "VALUES (?, ?, ?, 2)"_s,
                         {m_data.GetNewID(), id, category});
        }
    }

    // Each value is inserted before the next row is looked up, so kg and KG in one file give a
    // single new entry. Rows that the import later leaves out count too.
    void addMissingUnits(const QList<StagedRow> &rows)
    {
        for (const StagedRow &row : rows) {
            const QString unit = row.value(u"QU"_s);
            if (unit.isEmpty() ||
                m_db.scalar(u"SELECT 1 FROM ME WHERE UPPER(ME)=UPPER(?)"_s, {unit}).isValid())
                continue;
            m_db.execute(u"INSERT INTO ME (ID, ISDEFAULT, ME) VALUES (?, 0, ?)"_s,
                         {m_data.GetNewID(), unit});
        }
    }

private:
    Connection &m_db;
    TDataForm &m_data;
    TWSDataForm &m_ws;
    bool m_emptyClears;
};

} // namespace

// A slice by position: index 0 is skipped and up to 26 names follow, so a change to the automatic
// export's column order changes this list as well.
const QStringList &ProductCsv::columns()
{
    // The columns of the automatic export after its ID, up to the first category.
    static const QStringList names = AutoProductExport::columns().mid(1, 26);
    return names;
}

const QStringList &ProductCsv::requiredColumns()
{
    static const QStringList names{u"NAME"_s, u"TAX"_s, u"QU"_s};
    return names;
}

ExportResult ProductCsv::exportProducts(TDataForm &data, TWSDataForm &ws, TConfig &config,
                                        const QString &path,
                                        const QStringList &chosen, bool allCategories,
                                        bool captionsHeader)
{
    QStringList header{u"ID"_s};
    for (const QString &column : columns())
        if (chosen.contains(column, Qt::CaseInsensitive))
            header.append(column);
    if (allCategories)
        header.append(CategoryColumns.mid(1));
    DataSet &rows = ws.ProductExportT;
    // Closes the table on every way out. Being declared before staging, it is destroyed after it,
    // so the rollback comes first and the close second.
    struct Close
    {
        DataSet &rows;
        ~Close()
        {
            if (rows.isActive())
                rows.close();
        }
    } close{rows};
    // Rolled back when the scope ends: the shared table keeps what it had before.
    TransactionScope staging(data.DataBase);
    if (!ws.FilteredProductQ().isActive())
        ws.RefreshProductListQuery(false);
    if (!ws.FillExportTable(false))
        return ExportResult::failure(u"ExportErrorMessage"_s);
    // Has to run while staging is still open, since the staged rows vanish with the rollback.
    return StagedRows::write(config, path, rows, header, captionsHeader, {});
}

StagedRead ProductCsv::readFile(TConfig &config, const QString &path)
{
    static const QStringList known = columns() + CategoryColumns.mid(1);
    // An unreadable or non-positive ID becomes 0, so importProducts matches the row by name or
    // adds it.
    return StagedRows::read(config, path, known, requiredColumns(),
                            u"ProductImportMissingFieldCaption"_s, [](const QString &text) {
                                qint64 id = 0;
                                return StagedRows::wholeNumber(text, id) && id > 0 ? int(id) : 0;
                            });
}

ProductCsv::ImportResult ProductCsv::importProducts(TDataForm &data, TWSDataForm &ws,
                                                    TConfig &config,
                                                    const QList<StagedRow> &rows, Match match,
                                                    const QString &locale, bool webshop,
                                                    bool emptyClears)
{
    ImportResult result;
    Connection &db = data.DataBase;
    Writer writer(data, ws, emptyClears);
    TTaxData defaultTax;
    data.GetDefaultTaxData(defaultTax);
    TCurrencyData defaultCurrency;
    data.GetDefaultCurrencyData(defaultCurrency);
    const bool gross = config.GetBruttoPriceOnProductImport();
    try {
        TransactionScope scope(db);
        writer.addMissingUnits(rows);
        for (const StagedRow &row : rows) {
            // The VAT key: by its name, or by the rate written as a number.
            double rate = 0;
            QString taxName = row.value(u"TAXNAME"_s);
            // Barcode matching ignores TAXNAME and goes by the rate: QString::number turns 27.0
            // into 27, which is then looked up as the name of a VAT key.
            if (match == Match::Barcode) {
                double number = 0;
                taxName = StagedRows::decimalNumber(row.value(u"TAX"_s), number)
                              ? QString::number(number)
                              : QString();
            }
            // A negative key means none was found, and the default steps in. If that is negative
            // too, the row is left out below.
            int taxId = taxName.isEmpty() ? -1 : data.GetAfaazoByAfanev(taxName, rate);
            if (taxId < 0)
                taxId = defaultTax.ID;
            const QString name = row.value(u"NAME"_s);
            int id = 0;
            if (match == Match::IdOrName) {
                if (name.isEmpty() || taxId < 0) {
                    result.left.append(row);
                    continue;
                }
                const int byName = ws.GetProductIDByName(name, locale);
                // The ID wins over the name unless the name belongs to another product: a row with
                // ID 5 and the name of product 9 is left, as taking it would give two products one
                // name. An ID that is not found falls back to the name.
                if (row.id >= 1 &&
                    db.scalar(u"SELECT ID FROM PRODUCT WHERE ID=?"_s, {row.id}).isValid()) {
                    if (byName > 0 && byName != row.id) {
                        result.left.append(row);
                        continue;
                    }
                    id = row.id;
                } else {
                    id = byName;
                }
            } else {
                const QString barcode = row.value(u"BARCODE"_s);
                if (barcode.isEmpty() || taxId < 0) {
                    result.left.append(row);
                    continue;
                }
                id = ws.GetProductIDByBarcode(barcode);
                // An unknown barcode with a known name is treated as a conflict, not as a new
                // product, so the row is left.
                if (id <= 0 && ws.GetProductIDByName(name, locale) > 0) {
                    result.left.append(row);
                    continue;
                }
            }
            QStringList names;
            QVariantList values;
            writer.collect(row, names, values);
            // The rate stored is that of the chosen key, so TAXID and TAX agree even when the row
            // fell back to the default.
            const double taxRate = ws.GetTaxRate(taxId);
            names.append({u"TAXID"_s, u"TAX"_s});
            values.append({taxId, taxRate});
            double price = 0;
            // With gross set, the tax is taken out before storing: 127 at a rate of 27 becomes 127
            // / 1.27 = 100. Otherwise the number is kept as it is.
            if (StagedRows::decimalNumber(row.value(u"LISTPRICE"_s), price) ||
                (row.has(u"LISTPRICE"_s) && emptyClears)) {
                names.append(u"LISTPRICE"_s);
                values.append(gross ? price / (1 + taxRate / 100) : price);
            }
            TCurrencyData currency;
            if (!row.value(u"CURRENCYCODE"_s).isEmpty())
                data.GetCurrencyDataByCode(row.value(u"CURRENCYCODE"_s), currency);
            // Without a found currency an update leaves CURRENCYID alone; the default is used only
            // when a product is added.
            if (currency.ID > 0) {
                names.append(u"CURRENCYID"_s);
                values.append(currency.ID);
            }
            if (match == Match::IdOrName) {
                double special = 0;
                if (StagedRows::decimalNumber(row.value(u"SPECIALPRICE"_s), special)) {
                    names.append(u"SPECIALPRICE"_s);
                    values.append(special);
                }
                const QDate expire = fileDate(row.value(u"SPECIALEXPIRE"_s));
                if (expire.isValid()) {
                    names.append(u"SPECIALEXPIRE"_s);
                    // Stored as seconds since 1970 at midnight UTC, so the computer's time zone
                    // does not shift the day: 2024-01-01 gives 1704067200.
                    values.append(QDateTime(expire, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch());
                }
            }
            qint64 active = 0;
            if (StagedRows::wholeNumber(row.value(u"ACTIVEITEM"_s), active) ||
                (match == Match::Barcode && row.has(u"ACTIVEITEM"_s))) {
                names.append(u"ACTIVEITEM"_s);
                values.append(active);
            }
            if (id > 0) {
                // For an existing product only a webshop import touches STATUS, and a product
                // already at 2 keeps it.
                if (webshop)
                    db.execute(u"UPDATE PRODUCT SET STATUS=1 WHERE ID=? AND STATUS<>2"_s, {id});
                writer.update(id, names, values);
                writer.describe(id, locale, row);
                ++result.updated;
            } else {
                id = data.GetNewID();
                qint64 type = 0;
                // PRODUCTTYPE, QUANTITY and WSQUANTITY are set only for a new product; an update
                // does not change them. A type outside 0 to 2, such as 3, becomes 0.
                StagedRows::wholeNumber(row.value(u"PRODUCTTYPE"_s), type);
                double quantity = 0;
                StagedRows::decimalNumber(row.value(u"QUANTITY"_s), quantity);
                names.append({u"ID"_s, u"PRODUCTTYPE"_s, u"QUANTITY"_s});
                values.append({id, type >= 0 && type <= 2 ? type : 0, quantity});
                if (currency.ID <= 0) {
                    names.append(u"CURRENCYID"_s);
                    values.append(defaultCurrency.ID);
                }
                double wsQuantity = 0;
                StagedRows::decimalNumber(row.value(u"WSQUANTITY"_s), wsQuantity);
                names.append({u"WSQUANTITY"_s, u"STATUS"_s});
                values.append({webshop ? wsQuantity : 0.0, webshop ? 2 : 0});
                writer.insert(names, values);
                // A new product gets a description record in each language, all with the row's one
                // name; the import's own locale is added if LANGUAGE lacks it.
                Cursor languages = db.openCursor(u"SELECT LOCALE FROM LANGUAGE"_s);
                QStringList locales;
                while (languages.next())
                    locales.append(languages.toString(0));
                if (!locales.contains(locale))
                    locales.append(locale);
                for (const QString &language : std::as_const(locales))
                    writer.describe(id, language, row);
                ++result.added;
            }
            writer.link(id, locale, row);
        }
        scope.commit();
    } catch (const DbError &) {
        // The scope has already been left without a commit, so the counts are reset and all rows
        // are returned, including those that had been accepted.
        result = ImportResult();
        result.left = rows;
        result.error = u"ImportErrorMessage"_s;
        return result;
    }
    result.ok = true;
    return result;
}
