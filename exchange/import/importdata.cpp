// The staging table and the pairing tables of the invoice import.

#include "exchange/import/importdata.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"

#include <QSet>

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct KindTables
{
    const char16_t *table;       // the pairing table
    const char16_t *localColumn; // its local id column
    const char16_t *stagedKey;   // the staged row's key of the kind
    int nameLength;              // FOREIGNNAME's width
};

const KindTables &tables(PairingKind kind)
{
    static const KindTables all[] = {
        {u"VEVOSYNC", u"VEVOID", u"CUSTOMERID", 128},
        {u"CIKKSYNC", u"CIKKID", u"ARTICLEID", 160},
        {u"FIZMODSYNC", u"FIZMODID", u"PAYMODEID", 64},
        {u"VALUTASYNC", u"VALUTAID", u"CURRENCYID", 64},
    };
    return all[int(kind)];
}

QString str(const char16_t *text)
{
    return QString::fromUtf16(text);
}

constexpr PairingKind AllKinds[] = {PairingKind::Customer, PairingKind::Product,
                                    PairingKind::PayMode, PairingKind::Currency};

// The variables of a block that runs rowCheckStatements: each kind's key of the row read (Kn),
// the last key of the kind looked up (Ln) and its bit (Bn, empty before the first look-up).
QString rowCheckDeclarations()
{
    QString text = u"DECLARE BITS INTEGER; "_s;
    for (PairingKind kind : AllKinds) {
        const int n = int(kind);
        text += u"DECLARE K%1 TYPE OF COLUMN SZLAIMPORT.%2; DECLARE L%1 TYPE OF COLUMN "
                "SZLAIMPORT.%2; DECLARE B%1 INTEGER; "_s.arg(n)
                    .arg(str(tables(kind).stagedKey));
    }
    return text;
}

// The statements of a block (with rowCheckDeclarations) that set the bits of the staged rows S
// the condition chooses, one bit per kind whose key has no pairing, worked out once per row.
// A key equal to the row before's is not looked up again (the rows of one invoice share their
// customer, pay mode and currency); a kind known to be paired for every row checked adds
// nothing and is not looked up.
QString rowCheckStatements(const QString &condition, std::optional<PairingKind> paired)
{
    QStringList keys, into, bits;
    QString lookups;
    for (PairingKind kind : AllKinds) {
        const int n = int(kind);
        const KindTables &t = tables(kind);
        keys << u"S."_s + str(t.stagedKey);
        into << u":K%1"_s.arg(n);
        if (kind == paired)
            continue;
        lookups += u"IF (B%1 IS NULL OR K%1 IS DISTINCT FROM L%1) THEN BEGIN L%1 = K%1; "
                   "B%1 = %2; IF (EXISTS (SELECT 1 FROM %3 P WHERE P.FOREIGNKEY = :K%1)) THEN "
                   "B%1 = 0; END "_s.arg(n)
                       .arg(pairingBit(kind))
                       .arg(str(t.table));
        bits << u"B%1"_s.arg(n);
    }
    return u"FOR SELECT %1 FROM SZLAIMPORT S WHERE %2 INTO %3 AS CURSOR CHECKED DO BEGIN %4"
           "BITS = %5; UPDATE SZLAIMPORT SET CHECKOK = :BITS, IMPORTABLE = CASE WHEN :BITS = 0 "
           "THEN 1 ELSE 0 END WHERE CURRENT OF CHECKED; END "_s.arg(
               keys.join(u", "_s), condition, into.join(u", "_s), lookups,
               bits.isEmpty() ? u"0"_s : bits.join(u" + "_s));
}

} // namespace

int pairingBit(PairingKind kind)
{
    return 1 << int(kind);
}

int pairingRight(PairingKind kind)
{
    switch (kind) {
    case PairingKind::Customer:
        return AccessRight::Customers;
    case PairingKind::Product:
        return AccessRight::Products;
    case PairingKind::PayMode:
        return AccessRight::PaymentModes;
    case PairingKind::Currency:
        return AccessRight::Currencies;
    }
    return AccessRight::Products;
}

bool ImportData::allows(int right) const
{
    return m_user && AllowedFunctionThisUser(right, *m_user);
}

StagingError::StagingError(int line, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_line(line)
{}

ImportData::ImportData(Connection &db)
    : m_db(db)
{}

namespace {

// The check bits of rows being staged, worked out in the program: each key of a kind is looked
// up in its pairing table once per staging (the transaction's view of the table).
class StagingBits
{
public:
    explicit StagingBits(Connection &db)
        : m_db(db)
    {}

    int of(const QHash<QString, QVariant> &values)
    {
        int bits = 0;
        for (PairingKind kind : AllKinds) {
            if (!paired(kind, values.value(str(tables(kind).stagedKey))))
                bits |= pairingBit(kind);
        }
        return bits;
    }

private:
    // As the column would hold the value: a row without the key is unpaired.
    bool paired(PairingKind kind, const QVariant &key)
    {
        if (key.isNull())
            return false;
        const int type = key.typeId();
        const bool whole = type == QMetaType::LongLong || type == QMetaType::Int;
        QHash<qint64, bool> &known = m_known[int(kind)];
        if (whole) {
            const auto hit = known.constFind(key.toLongLong());
            if (hit != known.cend())
                return *hit;
        }
        const bool found = m_db.scalar(u"SELECT FIRST 1 1 FROM %1 WHERE FOREIGNKEY = ?"_s.arg(
                                           str(tables(kind).table)),
                                       {key})
                               .isValid();
        if (whole)
            known.insert(key.toLongLong(), found);
        return found;
    }

    Connection &m_db;
    QHash<qint64, bool> m_known[4];
};

} // namespace

ImportData::StagingResult ImportData::stage(const QList<InvoiceImportFiles::Row> &rows)
{
    StagingResult result;
    TransactionScope scope(m_db);
    QSet<qint64> staged;
    {
        Cursor known = m_db.openCursor(u"SELECT DISTINCT INVOICEID FROM SZLAIMPORT"_s);
        while (known.next())
            staged.insert(known.toInt(0));
    }
    // Rows left unchecked before (none that this staging writes: each is written with its bits),
    // checked before the new rows are there, so that the check reads only the older rows.
    checkAllNewInvoice();
    QSet<qint64> fresh;
    const QDate today = QDate::currentDate();
    StagingBits bits(m_db);
    // The rows of a file share their columns: one statement serves every row of the same shape.
    QStringList shape;
    QString insert;
    for (const InvoiceImportFiles::Row &row : rows) {
        const qint64 invoiceId = row.invoiceId();
        if (staged.contains(invoiceId)) {
            ++result.skippedRows;
            continue;
        }
        if (!fresh.contains(invoiceId)) {
            fresh.insert(invoiceId);
            result.stagedInvoices.append(invoiceId);
        }
        // The column names are the table's own (the reader keeps only those), in a fixed order.
        QStringList names = row.values.keys();
        names.sort();
        const bool dated = row.values.contains(u"PERFORMDATE"_s);
        if (insert.isEmpty() || names != shape) {
            shape = names;
            QStringList columns{u"ID"_s, u"IMPORTED"_s, u"CHECKOK"_s, u"IMPORTABLE"_s,
                                u"TOQUOTATION"_s};
            QStringList marks{u"gen_id(IDGEN,1)"_s, u"0"_s, u"?"_s, u"?"_s, u"0"_s};
            if (!dated) {
                columns << u"PERFORMDATE"_s;
                marks << u"?"_s;
            }
            columns << names;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks << u"?"_s;
            insert = u"INSERT INTO SZLAIMPORT (%1) VALUES (%2)"_s.arg(columns.join(u','),
                                                                      marks.join(u','));
        }
        const int check = bits.of(row.values);
        QVariantList params{check, check == 0 ? 1 : 0};
        params.reserve(names.size() + 3);
        if (!dated)
            params << today;
        for (const QString &name : std::as_const(names))
            params << row.values.value(name);
        try {
            m_db.execute(insert, params);
        } catch (const DbError &e) {
            throw StagingError(row.line, QString::fromUtf8(e.what()));
        }
        ++result.stagedRows;
    }
    scope.commit();
    return result;
}

void ImportData::checkRows(const QString &condition, const QVariant &key,
                           std::optional<PairingKind> paired)
{
    const QString block = u"EXECUTE BLOCK %1AS %2BEGIN %3 END"_s.arg(
        key.isValid() ? u"(KEY INTEGER = ?) "_s : QString(), rowCheckDeclarations(),
        rowCheckStatements(condition, paired));
    m_db.execute(block, key.isValid() ? QVariantList{key} : QVariantList{});
}

void ImportData::checkAllNewInvoice()
{
    checkRows(u"S.CHECKOK IS NULL OR S.CHECKOK < 0"_s, {}, std::nullopt);
}

void ImportData::updateCheckOkField(PairingKind kind, qint64 foreignKey)
{
    checkRows(u"S.%1 = :KEY"_s.arg(str(tables(kind).stagedKey)), foreignKey, std::nullopt);
}

int ImportData::getForeignKey(PairingKind kind, qint64 foreignKey)
{
    const KindTables &t = tables(kind);
    const QVariant local =
        m_db.scalar(u"SELECT FIRST 1 %1 FROM %2 WHERE FOREIGNKEY = ? ORDER BY ID"_s.arg(
                        str(t.localColumn), str(t.table)),
                    {foreignKey});
    return local.isValid() ? local.toInt() : -1;
}

bool ImportData::createPairing(PairingKind kind, qint64 foreignKey, const QString &foreignName,
                               int localId)
{
    // One block per kind, its text made once: the pairing added unless the key has one, then the
    // key's rows checked again for the other kinds (the key is paired now). A new pairing's
    // trigger has cleared the kind's bit in the key's checked rows, and their other bits follow
    // the other kinds' pairings through their triggers: only the key's rows not yet checked are
    // checked then. A key paired already has every row checked again, as when its bits were
    // written from a view that did not see its pairing yet. It answers whether it added the
    // pairing.
    static const auto blocks = [] {
        std::array<QString, 4> texts;
        for (PairingKind each : AllKinds) {
            const KindTables &t = tables(each);
            texts[size_t(each)] =
                u"EXECUTE BLOCK (KEY INTEGER = ?, LOCALID INTEGER = ?, NAME TYPE OF COLUMN "
                "%1.FOREIGNNAME = ?) RETURNS (ADDED INTEGER) AS %4BEGIN "
                "ADDED = 0; IF (NOT EXISTS (SELECT 1 FROM %1 WHERE FOREIGNKEY = :KEY)) THEN BEGIN "
                "INSERT INTO %1 (ID, %2, FOREIGNKEY, FOREIGNNAME, ISLOCAL) VALUES "
                "(gen_id(IDGEN,1), :LOCALID, :KEY, :NAME, 0); ADDED = 1; END "
                "%3 SUSPEND; END"_s.arg(
                    str(t.table), str(t.localColumn),
                    rowCheckStatements(u"S.%1 = :KEY AND (:ADDED = 0 OR S.CHECKOK IS NULL OR "
                                       "S.CHECKOK < 0)"_s.arg(str(t.stagedKey)),
                                       each),
                    rowCheckDeclarations());
        }
        return texts;
    }();
    const KindTables &t = tables(kind);
    TransactionScope scope(m_db);
    const bool added =
        m_db.scalar(blocks[size_t(kind)], {foreignKey, localId, foreignName.left(t.nameLength)})
            .toInt() == 1;
    scope.commit();
    return added;
}

void ImportData::changePairing(PairingKind kind, qint64 foreignKey, int localId)
{
    const KindTables &t = tables(kind);
    TransactionScope scope(m_db);
    m_db.execute(
        u"UPDATE %1 SET %2 = ? WHERE FOREIGNKEY = ?"_s.arg(str(t.table), str(t.localColumn)),
        {localId, foreignKey});
    updateCheckOkField(kind, foreignKey);
    scope.commit();
}

void ImportData::removePairing(PairingKind kind, int pairingId)
{
    // The table's trigger sets the kind's bit in the key's checked rows once its last pairing is
    // gone (a row not yet checked stays unchecked).
    m_db.execute(u"DELETE FROM %1 WHERE ID = ?"_s.arg(str(tables(kind).table)), {pairingId});
}

QList<ImportData::Pairing> ImportData::pairings(PairingKind kind)
{
    const KindTables &t = tables(kind);
    QList<Pairing> result;
    Cursor rows =
        m_db.openCursor(u"SELECT ID, %1, FOREIGNKEY, FOREIGNNAME FROM %2 "
                        "ORDER BY FOREIGNNAME, ID"_s.arg(str(t.localColumn), str(t.table)));
    while (rows.next())
        result.append({int(rows.toInt(0)), int(rows.toInt(1)), rows.toInt(2), rows.toString(3)});
    return result;
}

QList<ImportData::LocalRecord> ImportData::localRecords(PairingKind kind,
                                                        const QString &productView)
{
    QString sql;
    switch (kind) {
    case PairingKind::Customer:
        sql = u"SELECT ID, NAME, TRIM(COALESCE(ZIP, '') || ' ' || COALESCE(CITY, '') || ', ' || "
              "COALESCE(ADDRESS, '')) FROM CUSTOMER ORDER BY NAME"_s;
        break;
    case PairingKind::Product:
        if (productView.isEmpty())
            return {};
        // The view's name is the data module's own, never outside input.
        sql = u"SELECT ID, NAME, TRIM(COALESCE(SZJ, '') || ' ' || COALESCE(ARTICLENR, '')) "
              "FROM %1 WHERE ID > -1 ORDER BY NAME"_s.arg(productView);
        break;
    case PairingKind::PayMode:
        sql = u"SELECT ID, FIZMOD, '' FROM FIZMOD ORDER BY FIZMOD"_s;
        break;
    case PairingKind::Currency:
        sql = u"SELECT ID, TITLE, '' FROM CURRENCY ORDER BY TITLE"_s;
        break;
    }
    QList<LocalRecord> result;
    Cursor rows = m_db.openCursor(sql);
    while (rows.next())
        result.append({int(rows.toInt(0)), rows.toString(1), rows.toString(2)});
    return result;
}

namespace {

// One row per staged invoice: the header of its first line, the state of all its lines. The
// bits of the lines are joined kind by kind (each kind is one bit, so the sum of the maxima is
// their union).
QString invoiceListSql(bool showDone, bool oneInvoice)
{
    QString sql = u"SELECT S.INVOICEID, S.CUSTOMERID, S.CUSTOMERNAME, S.CUSTOMERZIP, "
                  "S.CUSTOMERCITY, S.CUSTOMERADDRESS, S.PAYMODEID, S.PAYMODENAME, S.CURRENCYID, "
                  "S.CURRENCYNAME, S.EXCHANGERATE, S.PERFORMDATE, S.ORDERNUMBER, "
                  "S.CUSTOMERCOMMENT, A.BITS, A.DONE, A.QUOTED FROM SZLAIMPORT S JOIN ("
                  "SELECT INVOICEID, MIN(ID) AS FIRSTID, "
                  "CASE WHEN MIN(COALESCE(CHECKOK, -1)) < 0 THEN -1 ELSE "
                  "MAX(BIN_AND(CHECKOK, 1)) + MAX(BIN_AND(CHECKOK, 2)) + "
                  "MAX(BIN_AND(CHECKOK, 4)) + MAX(BIN_AND(CHECKOK, 8)) END AS BITS, "
                  "MAX(COALESCE(IMPORTED, 0)) AS DONE, MAX(COALESCE(TOQUOTATION, 0)) AS QUOTED "
                  "FROM SZLAIMPORT GROUP BY INVOICEID) A ON S.ID = A.FIRSTID"_s;
    QStringList where;
    if (!showDone)
        where << u"A.DONE <> 1"_s;
    if (oneInvoice)
        where << u"S.INVOICEID = ?"_s;
    if (!where.isEmpty())
        sql += u" WHERE "_s + where.join(u" AND "_s);
    return sql + u" ORDER BY CASE WHEN A.BITS = 0 THEN 1 ELSE 0 END, S.INVOICEID"_s;
}

StagedInvoice readInvoice(Cursor &rows)
{
    StagedInvoice invoice;
    invoice.invoiceId = rows.toInt(0);
    invoice.customerId = rows.toInt(1);
    invoice.customerName = rows.toString(2);
    invoice.customerZip = rows.toString(3);
    invoice.customerCity = rows.toString(4);
    invoice.customerAddress = rows.toString(5);
    invoice.payModeId = rows.toInt(6);
    invoice.payModeName = rows.toString(7);
    invoice.currencyId = rows.toInt(8);
    invoice.currencyName = rows.toString(9);
    invoice.exchangeRate = rows.isNull(10) ? 0 : rows.toDouble(10);
    invoice.performDate = rows.isNull(11) ? QDate() : rows.toDate(11);
    invoice.orderNumber = rows.toString(12);
    invoice.customerComment = rows.toString(13);
    invoice.checkBits = int(rows.toInt(14));
    invoice.imported = rows.toInt(15) == 1;
    invoice.toQuotation = rows.toInt(16) == 1;
    return invoice;
}

} // namespace

QList<StagedInvoice> ImportData::invoices(bool showDone)
{
    QList<StagedInvoice> result;
    Cursor rows = m_db.openCursor(invoiceListSql(showDone, false));
    while (rows.next())
        result.append(readInvoice(rows));
    return result;
}

StagedInvoice ImportData::invoice(qint64 invoiceId)
{
    Cursor rows = m_db.openCursor(invoiceListSql(true, true), {invoiceId});
    if (rows.next())
        return readInvoice(rows);
    return {};
}

QList<StagedLine> ImportData::lines(qint64 invoiceId)
{
    QList<StagedLine> result;
    Cursor rows = m_db.openCursor(
        u"SELECT ID, ARTICLEID, ARTICLENAME, ARTICLESZJ, ARTICLENR, ARTICLEUNIT, ARTICLEVATCODE, "
        "QUANTITY, ARTICLEUNITPRICE, ARTICLEDISCOUNT, ARTICLEVAT, COMMENT, CHECKOK "
        "FROM SZLAIMPORT WHERE INVOICEID = ? ORDER BY ID"_s,
        {invoiceId});
    while (rows.next()) {
        StagedLine line;
        line.id = int(rows.toInt(0));
        line.articleId = rows.toInt(1);
        line.articleName = rows.toString(2);
        line.articleSzj = rows.toString(3);
        line.articleNr = rows.toString(4);
        line.articleUnit = rows.toString(5);
        line.articleVatCode = rows.toString(6);
        line.quantity = rows.isNull(7) ? 0 : rows.toDouble(7);
        line.unitPrice = rows.isNull(8) ? 0 : rows.toDouble(8);
        line.discount = rows.isNull(9) ? 0 : rows.toDouble(9);
        line.vat = rows.isNull(10) ? 0 : rows.toDouble(10);
        line.comment = rows.toString(11);
        line.checkBits = rows.isNull(12) ? -1 : int(rows.toInt(12));
        result.append(line);
    }
    return result;
}

void ImportData::setImportedField(qint64 invoiceId, bool imported)
{
    m_db.execute(u"UPDATE SZLAIMPORT SET IMPORTED = ? WHERE INVOICEID = ?"_s,
                 {imported ? 1 : 0, invoiceId});
}

void ImportData::setToQuotationField(qint64 invoiceId, bool toQuotation)
{
    m_db.execute(u"UPDATE SZLAIMPORT SET TOQUOTATION = ? WHERE INVOICEID = ?"_s,
                 {toQuotation ? 1 : 0, invoiceId});
}

int ImportData::remove(Removal removal, qint64 invoiceId)
{
    switch (removal) {
    case Removal::Invoice:
        return m_db.execute(u"DELETE FROM SZLAIMPORT WHERE INVOICEID = ?"_s, {invoiceId});
    case Removal::Unpaired:
        return m_db.execute(u"DELETE FROM SZLAIMPORT WHERE CHECKOK <> 0"_s);
    case Removal::PairedNotDone:
        return m_db.execute(
            u"DELETE FROM SZLAIMPORT WHERE CHECKOK = 0 AND COALESCE(IMPORTED, 0) <> 1"_s);
    case Removal::Done:
        return m_db.execute(u"DELETE FROM SZLAIMPORT WHERE CHECKOK = 0 AND IMPORTED = 1"_s);
    case Removal::All:
        return m_db.execute(u"DELETE FROM SZLAIMPORT"_s);
    }
    return 0;
}

double ImportData::exchangeFactor(qint64 invoiceId)
{
    const QVariant currency =
        m_db.scalar(u"SELECT FIRST 1 CURRENCYID FROM SZLAIMPORT WHERE INVOICEID = ? ORDER BY ID"_s,
                    {invoiceId});
    if (!currency.isValid())
        return -1;
    const int local = getForeignKey(PairingKind::Currency, currency.toLongLong());
    if (local < 0)
        return -1;
    const QVariant factor =
        m_db.scalar(u"SELECT COALESCE(CVALUE, 0) FROM CURRENCY WHERE ID = ?"_s, {local});
    return factor.isValid() ? factor.toDouble() : -1;
}
