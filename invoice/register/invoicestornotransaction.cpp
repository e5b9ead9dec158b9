#include "invoice/register/invoicestornotransaction.h"

#include "invoice/editor/invoiceclosetransaction.h"
#include "invoice/editor/invoicenumbering.h"

#include "data/datamodule/invoicesums.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/tablecolumns.h"
#include "foundation/text/addressexplode.h"
#include "stock/stockcounters.h"

#include <QList>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A statement that did not touch exactly the rows it must: the invoice changed under the
// cancellation, so nothing is stored.
void expectStornoRows(int touched, qsizetype expected)
{
    if (touched != expected)
        throw std::runtime_error("The invoice has changed while it was being cancelled: nothing "
                                 "was stored.");
}

// The source invoice as the cancellation reads it under its lock.
struct StornoSource
{
    int kind = 0;
    int cast = 1;
    int bookId = 0;
    int baseInvoiceId = 0;
    bool paid = false;
    bool movedStock = false;
    bool webshopStock = false;
    QDateTime recorded;
    QString orderNumber;
    TSzlaSorszam number;
    bool separatedAddress = false;
    // The customer's address has parts of its own (street type, house number, ...).
    bool addressHasParts = false;
    QString zip, city, address;
    int currencyId = 0;
    double factor = 0;
};

StornoSource lockSource(Connection &db, int sourceId)
{
    Cursor head = db.openCursor(
        u"SELECT COALESCE(SZAMLATIP,0), COALESCE(INVOICECAST,1), COALESCE(INVOICEBOOKID,0), "
        "COALESCE(BASEINVOICEID,0), COALESCE(FIZETVE,0), COALESCE(MODKESZLET,0), "
        "COALESCE(STOCKID,0), ROGZTIME, RENDELESSZAM, ELOTAG, COALESCE(SORSZAM,0), "
        "COALESCE(UTOTAG,0), COALESCE(SEPADDR,0), VEVOIRSZ, VEVOVAROS, VEVOCIM, "
        "COALESCE(VALUTAID,0), COALESCE(EUROSZORZO,0), TRIM(COALESCE(CUSTOMER_ADDRESSTYPE,'')||"
        "COALESCE(CUSTOMER_HOUSENR,'')||COALESCE(CUSTOMER_LOTNUMBER,'')||"
        "COALESCE(CUSTOMER_DISTRICT,'')||COALESCE(CUSTOMER_BUILDING,'')||"
        "COALESCE(CUSTOMER_STAIRWAYNR,'')||COALESCE(CUSTOMER_FLOOR,'')||"
        "COALESCE(CUSTOMER_DOORNR,'')) FROM SZLAKIF WHERE ID=? WITH LOCK"_s,
        {sourceId});
    if (!head.next())
        throw std::runtime_error("The invoice to cancel is not stored.");
    StornoSource source;
    source.kind = int(head.toInt(0));
    source.cast = int(head.toInt(1));
    source.bookId = int(head.toInt(2));
    source.baseInvoiceId = int(head.toInt(3));
    source.paid = head.toInt(4) == 1;
    source.movedStock = head.toInt(5) == 1;
    source.webshopStock = head.toInt(6) == 1;
    if (!head.isNull(7))
        source.recorded = head.toDateTime(7);
    source.orderNumber = head.toString(8);
    source.number.Elotag = head.toString(9);
    source.number.Sorszam = int(head.toInt(10));
    source.number.Utotag = int(head.toInt(11));
    source.separatedAddress = head.toInt(12) == 1;
    source.zip = head.toString(13);
    source.city = head.toString(14);
    source.address = head.toString(15);
    source.currencyId = int(head.toInt(16));
    source.factor = head.toDouble(17);
    source.addressHasParts = !head.toString(18).isEmpty();
    return source;
}

QVariant nullable(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

InvoiceAlreadyCancelled::InvoiceAlreadyCancelled()
    : std::runtime_error("The invoice has already been cancelled.")
{}

DepositInvoiceUsed::DepositInvoiceUsed()
    : std::runtime_error("A later invoice has deducted this deposit invoice.")
{}

InvoiceStornoTransaction::InvoiceStornoTransaction(Connection &db)
    : m_db(db)
{}

QStringList InvoiceStornoTransaction::steps()
{
    return {u"source"_s, u"number"_s,  u"copy"_s,     u"lines"_s,     u"address"_s,
            u"stock"_s,  u"payment"_s, u"deposits"_s, u"cancelled"_s, u"log"_s};
}

void InvoiceStornoTransaction::step(const QString &name)
{
    m_lastStep = name;
    if (m_stepObserver)
        m_stepObserver(name);
}

int InvoiceStornoTransaction::newId()
{
    const qint64 id = m_db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toLongLong();
    if (id <= 0)
        throw DbError(0, 0,
                      u"The id generator IDGEN has run out of numbers (it gave %1)."_s.arg(id));
    return int(id);
}

QString InvoiceStornoTransaction::stornoNote(const QString &reason, const QString &orderNumber,
                                             const QString &orderNumberCaption)
{
    const QString order = orderNumber.trimmed();
    if (order.isEmpty())
        return reason;
    return orderNumberCaption + u": "_s + order + u"\r\n"_s + reason;
}

QString InvoiceStornoTransaction::floorText(const QString &floor)
{
    static const QStringList groundFloor = {u"földszint"_s, u"földsz."_s, u"földsz"_s, u"fsz."_s,
                                            u"fsz"_s,       u"fszt"_s,    u"fszt."_s};
    return groundFloor.contains(floor) ? u"fszt."_s : floor;
}

InvoiceStornoStored InvoiceStornoTransaction::cancelOnce(int sourceId,
                                                         const InvoiceStornoSetup &setup)
{
    InvoiceStornoStored stored;
    stored.sourceId = sourceId;
    TransactionScope scope(m_db, m_wait ? WorkstationWait::Slice : m_lockTimeout);

    // Under the source invoice's lock: only a normal or correcting invoice may be cancelled.
    const StornoSource source = lockSource(m_db, sourceId);
    if (source.kind != 0 && source.kind != 4)
        throw InvoiceAlreadyCancelled();
    // A deposit invoice that a valid later invoice deducted stays.
    if (source.cast == 2 &&
        m_db.scalar(u"SELECT COUNT(*) FROM SZLAKIT T JOIN SZLAKIF F ON F.ID=T.SZAMLAAZO WHERE "
                    "T.DEPOSITID=? AND COALESCE(F.SZAMLATIP,0) IN (0,4)"_s,
                    {sourceId})
                .toInt() > 0)
        throw DepositInvoiceUsed();
    stored.sourceNumber = InvoiceNumbering::numberText(source.number);
    step(u"source"_s);

    // The chosen book is locked as the close locks it; its counter moves with the copy.
    stored.bookId = setup.bookId > 0 ? setup.bookId : source.bookId;
    const InvoiceBookNumber book = takeInvoiceBookNumber(m_db, stored.bookId);
    stored.number = book.number;
    stored.copies = book.copies;
    // Whether the copy is reported follows the source invoice's book, whatever book numbers it.
    stored.oneStopShop =
        stored.bookId == source.bookId
            ? book.oneStopShop
            : m_db.scalar(u"SELECT OSS FROM INVOICEBOOKS WHERE ID=?"_s, {source.bookId}).toInt() ==
                  1;
    stored.copyNumber = InvoiceNumbering::numberText(stored.number);
    m_db.execute(u"UPDATE INVOICEBOOKS SET NUMBER=? WHERE ID=?"_s,
                 {stored.number.Sorszam, stored.bookId});
    step(u"number"_s);

    // The copy: every column of the source invoice, then what makes it the cancelling invoice.
    const QStringList head = sharedColumns(m_db, u"SZLAKIF"_s, u"SZLAKIF"_s, {u"ID"_s});
    stored.copyId = newId();
    expectStornoRows(m_db.execute(u"INSERT INTO SZLAKIF (ID, %1) SELECT ?, %1 FROM SZLAKIF WHERE "
                                  "ID=?"_s.arg(head.join(u", "_s)),
                                  {stored.copyId, sourceId}),
                     1);
    stored.reported = setup.reported && !stored.oneStopShop;
    const QVariant innerStatus = stored.oneStopShop ? QVariant(27)
                                 : stored.reported  ? QVariant(1)
                                                    : QVariant();
    const QDateTime now = QDateTime::currentDateTime();
    expectStornoRows(
        m_db.execute(
            u"UPDATE SZLAKIF SET LEZARVA=1, EINVOICE=0, EINVOICEUPLOADED=0, RP_COPIES=0, "
            "RP_ID=NULL, RP_DATE=NULL, RP_STATUS=NULL, EINVOICEHASH=NULL, QUILMOSTATUS=NULL, "
            "QUILMOSOLVEDBYUSER=NULL, QUILMOREQUESTID=NULL, QUILMOREQUESTTIME=NULL, "
            "QUILMOINNERSTATUS=?, INVOICEBOOKID=?, SORSZAM=?, ELOTAG=?, UTOTAG=?, MEGJEGYZES=?, "
            "RENDELESSZAM=?, BASEINVOICEID=?, REFERENCEID=?, SZAMLATIP=1, NYOMTATVA=0, "
            "PELDANYSZAM=?, ROGZDAT=?, ROGZTIME=?, SENTIMPERATIVE=0, "
            "RETENTION_P_AMOUNT=-RETENTION_P_AMOUNT, RETENTION_W_AMOUNT=-RETENTION_W_AMOUNT, "
            "MODKESZLET=0 WHERE ID=?"_s,
            {innerStatus, stored.bookId, stored.number.Sorszam, stored.number.Elotag,
             stored.number.Utotag,
             nullable(
                 stornoNote(setup.reason, source.orderNumber, setup.orderNumberCaption).left(254)),
             stored.sourceNumber.left(16),
             source.baseInvoiceId >= 1 ? source.baseInvoiceId : sourceId, sourceId, stored.copies,
             QDateTime(now.date(), QTime(0, 0)), now, stored.copyId}),
        1);
    // A cancelled deposit invoice and its copy have nothing left to deduct.
    if (source.cast == 2)
        m_db.execute(u"UPDATE SZLAKIF SET ACTIVE_INVOICE=0 WHERE ID IN (?, ?)"_s,
                     {sourceId, stored.copyId});
    if (setup.refreshIssuer)
        setup.refreshIssuer(stored.copyId);
    step(u"copy"_s);

    // The lines with their quantities negated, each with its fee rows.
    QStringList lineColumns =
        sharedColumns(m_db, u"SZLAKIT"_s, u"SZLAKIT"_s, {u"ID"_s, u"SZAMLAAZO"_s});
    QStringList lineValues = lineColumns;
    if (const qsizetype quantity = lineValues.indexOf(u"MENNYISEG"_s); quantity >= 0)
        lineValues[quantity] = u"-MENNYISEG"_s;
    QStringList feeColumns =
        sharedColumns(m_db, u"SZLAKIT_ENVFEE"_s, u"SZLAKIT_ENVFEE"_s, {u"SZLAKITID"_s});
    QStringList feeValues = feeColumns;
    if (const qsizetype quantity = feeValues.indexOf(u"QUANTITY"_s); quantity >= 0)
        feeValues[quantity] = u"-QUANTITY"_s;
    QList<int> sourceLines;
    {
        Cursor lines = m_db.openCursor(
            u"SELECT ID FROM SZLAKIT WHERE SZAMLAAZO=? ORDER BY ROWNR, ID"_s, {sourceId});
        while (lines.next())
            sourceLines.append(int(lines.toInt(0)));
    }
    if (!sourceLines.isEmpty()) {
        // The line is found through the invoice's lines: SZLAKIT has no index on ID, so a
        // look-up by ID alone reads every stored line.
        Statement copyLine = m_db.prepare(
            u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, %1) SELECT ?, ?, %2 FROM SZLAKIT WHERE ID=? "
            "AND SZAMLAAZO=?"_s.arg(lineColumns.join(u", "_s), lineValues.join(u", "_s)));
        Statement copyFees =
            m_db.prepare(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, %1) SELECT ?, %2 FROM "
                         "SZLAKIT_ENVFEE WHERE SZLAKITID=?"_s.arg(feeColumns.join(u", "_s),
                                                                  feeValues.join(u", "_s)));
        for (const int line : std::as_const(sourceLines)) {
            const int copied = newId();
            expectStornoRows(copyLine.execute({copied, stored.copyId, line, sourceId}), 1);
            copyFees.execute({copied, line});
        }
    }
    step(u"lines"_s);

    // A one-line customer address is stored split on the copy. An address held in its parts
    // already (an invoice closed from a draft carries no mark of its own) keeps them: split
    // again from its street name alone it would lose the street type and the house number.
    if (!source.separatedAddress && source.addressHasParts) {
        m_db.execute(u"UPDATE SZLAKIF SET SEPADDR=1 WHERE ID=?"_s, {stored.copyId});
    } else if (!source.separatedAddress) {
        const TExplodedAddress parts = ExplodeAddress(source.zip, source.city, source.address);
        m_db.execute(u"UPDATE SZLAKIF SET VEVOIRSZ=?, VEVOVAROS=?, VEVOCIM=?, "
                     "CUSTOMER_ADDRESSTYPE=?, CUSTOMER_HOUSENR=?, CUSTOMER_DISTRICT=?, "
                     "CUSTOMER_BUILDING=?, CUSTOMER_STAIRWAYNR=?, CUSTOMER_FLOOR=?, "
                     "CUSTOMER_DOORNR=?, SEPADDR=1 WHERE ID=?"_s,
                     {parts.Zip.left(10), parts.City.left(64), parts.PAName.left(250),
                      parts.PAType.left(16), parts.HouseNr.left(8), parts.District.left(8),
                      parts.Building.left(16), parts.StairWay.left(8),
                      floorText(parts.Floor).left(8), parts.DoorNr.left(8), stored.copyId});
    }
    step(u"address"_s);

    // The goods come back unless an inventory count since the invoice is to be kept.
    stored.stockGivenBack = source.movedStock;
    if (stored.stockGivenBack && setup.keepStockAfterInventory && setup.inventoryBetween &&
        setup.inventoryBetween(source.recorded, now))
        stored.stockGivenBack = false;
    if (stored.stockGivenBack) {
        StockRounding rounding;
        rounding.sensitivity = setup.stockSensitivity;
        rounding.precisionLimit = setup.stockPrecisionLimit;
        stored.webshopStock = source.webshopStock;
        moveInvoiceStock(m_db, stored.copyId,
                         source.webshopStock ? StockCounter::Webshop : StockCounter::Program,
                         rounding);
        m_db.execute(u"UPDATE SZLAKIF SET MODKESZLET=1 WHERE ID=?"_s, {stored.copyId});
    }
    step(u"stock"_s);

    // A paid invoice's payment is reversed whole: what was recorded as paid on it, or, for an
    // invoice marked paid without a payment row, what it came to with its product fees and
    // retention, as it was printed.
    if (source.paid) {
        const QVariant paidSum = m_db.scalar(
            u"SELECT SUM(PAYVALUE) FROM INSTALMENT_INVOICE WHERE INVOICEID=?"_s, {sourceId});
        stored.counterPayment = paidSum.isNull()
                                    ? -invoiceSums(m_db, sourceId, InvoiceRows::Stored).payable
                                    : -paidSum.toDouble();
        const QString voucher =
            m_db.scalar(u"SELECT FIRST 1 VOUCHERDATA FROM INSTALMENT_INVOICE WHERE INVOICEID=? "
                        "ORDER BY PAYDATE, ID"_s,
                        {sourceId})
                .toString();
        m_db.execute(u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYDATE, PAYVALUE, "
                     "VOUCHERDATA) SELECT ?, ?, COALESCE(FIZETVEDATUM, ?), ?, ? FROM SZLAKIF "
                     "WHERE ID=?"_s,
                     {newId(), stored.copyId, now, stored.counterPayment,
                      nullable(voucher.left(32)), stored.copyId});
    }
    step(u"payment"_s);

    if (m_db.scalar(u"SELECT COUNT(*) FROM SZLAKIT WHERE SZAMLAAZO=? AND DEPOSITID>0"_s, {sourceId})
                .toInt() > 0 &&
        setup.restoreDeposits) {
        setup.restoreDeposits(sourceId, source.currencyId, source.factor);
        stored.depositsRestored = true;
    }
    step(u"deposits"_s);

    // Only the kind it had under the lock turns into cancelled.
    if (m_db.execute(u"UPDATE SZLAKIF SET SZAMLATIP=2 WHERE ID=? AND COALESCE(SZAMLATIP,0) IN "
                     "(0,4)"_s,
                     {sourceId}) != 1)
        throw InvoiceAlreadyCancelled();
    step(u"cancelled"_s);

    if (setup.userId != -1) {
        const QString logText = setup.logCaption + u" ( "_s + stored.sourceNumber + u"  |  "_s +
                                setup.newCaption + u": "_s + stored.copyNumber + u" )"_s;
        m_db.execute(u"INSERT INTO USERLOG (USERID, USERNAME, LOGDATE, LOGTEXT) VALUES "
                     "(?, ?, ?, ?)"_s,
                     {setup.userId, setup.userName.left(32), now, logText.left(255)});
    }
    step(u"log"_s);

    scope.commit();
    return stored;
}

InvoiceStornoStored InvoiceStornoTransaction::cancel(int sourceId, const InvoiceStornoSetup &setup)
{
    return runWaiting(m_db, m_wait, Attempts, [&] {
        m_lastStep.clear();
        try {
            return cancelOnce(sourceId, setup);
        } catch (const DbError &e) {
            // Before the first step: the invoice itself is held (cancelled or closed from).
            if (m_wait && e.isConflict() && m_lastStep.isEmpty())
                throw WorkstationBusy(WorkstationBusy::Held::Document, u"SZLAKIF"_s, sourceId);
            throw;
        }
    });
}
