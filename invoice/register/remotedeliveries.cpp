#include "invoice/register/remotedeliveries.h"

#include "invoice/einvoice/tremoteprintcommand.h"

#include "data/lists/listorder.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace RemoteDeliveries {

int &expireDays()
{
    static int days = 0;
    return days;
}

QDate statusQueryStart(Connection &db, const std::optional<QDate> &since)
{
    QString sql =
        u"SELECT MIN(RP_DATE) FROM SZLAKIF WHERE (NYOMTATVA=2) AND (RP_STATUS IN (0,3))"_s;
    QVariantList params;
    if (since) {
        sql += u" AND (RP_DATE >= ?)"_s;
        params.append(QDateTime(*since, QTime(0, 0)));
    }
    const QVariant oldest = db.scalar(sql, params);
    return oldest.isNull() ? QDate::currentDate().addDays(-14) : oldest.toDateTime().date();
}

RefreshResult refreshStates(TRemotePrintCommand &command, Connection &db,
                            const std::optional<QDate> &since, const QString &unknownError,
                            const TRemotePrintCommand::MessageText &text)
{
    RefreshResult result;
    const TRemotePrintStatusResponse answer = command.GetStatus(statusQueryStart(db, since));
    if (command.CommandStatus() != 0) {
        result.error = TRemotePrintCommand::TransportMessage(command.CommandStatus(), text);
        return result;
    }
    const quint8 status = quint8(answer.status);
    if (status != 0) {
        result.error = status == 1 || status == 2 || status == 21 || status == 255
                           ? TRemotePrintCommand::AnswerMessage(status, text)
                           : unknownError;
        return result;
    }
    result.returned = int(answer.items.size());
    try {
        TransactionScope scope(db);
        Statement update = db.prepare(u"UPDATE SZLAKIF SET RP_STATUS=? WHERE RP_ID=?"_s);
        int updated = 0;
        for (const TRemotePrintStatusResponse::Item &item : answer.items)
            updated += update.execute({item.status, qint64(item.id)});
        scope.commit();
        result.updated = updated;
    } catch (const std::exception &e) {
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

namespace {

// The orders of the list, each ending on the invoice's ID so that every row has one place. Each
// begins with the delivered mark, the same on every row, so that the list walks an index of
// the delivered invoices in its order (SZLAKIF_RD_…, from either end) instead of sorting them
// all before its first row; the e-mail order (of the customers) is read by mailBlock.
const char16_t *const ListOrders[] = {
    u"SZLAKIF.NYOMTATVA, SZLAKIF.VEVONEV, SZLAKIF.RP_DATE, SZLAKIF.ID",
    u"SZLAKIF.NYOMTATVA, SZLAKIF.UTOTAG, SZLAKIF.ELOTAG, SZLAKIF.SORSZAM, SZLAKIF.ID",
    u"SZLAKIF.NYOMTATVA, SZLAKIF.ROGZDAT, SZLAKIF.UTOTAG, SZLAKIF.ELOTAG, SZLAKIF.SORSZAM, "
    u"SZLAKIF.ID",
    u"SZLAKIF.NYOMTATVA, SZLAKIF.RP_DATE, SZLAKIF.UTOTAG, SZLAKIF.ELOTAG, SZLAKIF.SORSZAM, "
    u"SZLAKIF.ID",
    u"SZLAKIF.NYOMTATVA, SZLAKIF.RP_STATUS, SZLAKIF.RP_DATE, SZLAKIF.ID",
    u"CUSTOMER.EMAIL, SZLAKIF.RP_DATE, SZLAKIF.ID"};

QString listOrder(const ListFilter &filter)
{
    return QString::fromUtf16(ListOrders[filter.order >= 0 && filter.order < 6 ? filter.order : 2]);
}

// Each invoice's customer by its ID; no index serves the way back ("+ 0"), so that the engine
// does not read the customers first and sort their invoices.
const QString ListFrom = u" FROM SZLAKIF JOIN CUSTOMER ON CUSTOMER.ID=SZLAKIF.VEVOAZO + 0 "_s;

// The list's rows with a WHERE, without their order.
QString listRows(const ListFilter &filter)
{
    QString sql =
        u"SELECT SZLAKIF.ID, SZLAKIF.SORSZAM, SZLAKIF.ELOTAG, SZLAKIF.UTOTAG, SZLAKIF.VEVONEV, "
        "SZLAKIF.VEVOIRSZ, SZLAKIF.VEVOVAROS, SZLAKIF.VEVOCIM, SZLAKIF.CUSTOMER_ADDRESSTYPE, "
        "CUSTOMER_HOUSENR, CUSTOMER_DISTRICT, CUSTOMER_BUILDING, CUSTOMER_STAIRWAYNR, "
        "CUSTOMER_FLOOR, CUSTOMER_DOORNR, SZLAKIF.VEVOVAROS||', '||SZLAKIF.VEVOCIM||' '||"
        "COALESCE(SZLAKIF.CUSTOMER_ADDRESSTYPE,'')||' '||COALESCE(SZLAKIF.CUSTOMER_HOUSENR,'') "
        "AS CustomerConcatedAddress, SZLAKIF.VEVOAZO, SZLAKIF.RP_ID, SZLAKIF.RP_DATE, "
        "SZLAKIF.ROGZDAT, RP_COPIES, SZLAKIF.RP_STATUS, CUSTOMER.EMAIL"_s +
        ListFrom + u"WHERE (SZLAKIF.NYOMTATVA=2)"_s;
    // A state or a range of delivery days serves the walk only in its own order (by state, by
    // delivery day): in the others, an index starting with it would make the engine read every
    // delivery of the state or the days and sort them before the first row, so the order's index
    // is walked and each delivery's state and day tested ("+ 0": no index serves them).
    static const int statuses[] = {0, 3, 1, 4, 2};
    if (filter.statusOn && filter.statusIndex >= 0 && filter.statusIndex < 5)
        sql += (filter.order == 4 ? u" AND (RP_STATUS=%1)"_s : u" AND (RP_STATUS + 0=%1)"_s)
                   .arg(statuses[filter.statusIndex]);
    if (filter.dateOn)
        sql +=
            (filter.order == 3 ? u" AND (RP_DATE BETWEEN %1 AND %2) "_s
                               : u" AND (RP_DATE + 0 BETWEEN %1 AND %2) "_s)
                .arg(SqlLiteral::dateTime(QDateTime(std::min(filter.from, filter.to), QTime(0, 0))),
                     SqlLiteral::dateTime(
                         QDateTime(std::max(filter.from, filter.to), QTime(23, 59, 59))));
    if (filter.customerOn)
        sql += u" AND (SZLAKIF.VEVOAZO=%1)"_s.arg(SqlLiteral::integer(filter.customerId));
    return sql;
}

constexpr int MailOrder = 5;

// The list's columns as a block returns them, in listRows' order.
const QString MailBlockReturns =
    u"ID TYPE OF COLUMN SZLAKIF.ID, SORSZAM TYPE OF COLUMN SZLAKIF.SORSZAM, "
    "ELOTAG TYPE OF COLUMN SZLAKIF.ELOTAG, UTOTAG TYPE OF COLUMN SZLAKIF.UTOTAG, "
    "VEVONEV TYPE OF COLUMN SZLAKIF.VEVONEV, VEVOIRSZ TYPE OF COLUMN SZLAKIF.VEVOIRSZ, "
    "VEVOVAROS TYPE OF COLUMN SZLAKIF.VEVOVAROS, VEVOCIM TYPE OF COLUMN SZLAKIF.VEVOCIM, "
    "CUSTOMER_ADDRESSTYPE TYPE OF COLUMN SZLAKIF.CUSTOMER_ADDRESSTYPE, "
    "CUSTOMER_HOUSENR TYPE OF COLUMN SZLAKIF.CUSTOMER_HOUSENR, "
    "CUSTOMER_DISTRICT TYPE OF COLUMN SZLAKIF.CUSTOMER_DISTRICT, "
    "CUSTOMER_BUILDING TYPE OF COLUMN SZLAKIF.CUSTOMER_BUILDING, "
    "CUSTOMER_STAIRWAYNR TYPE OF COLUMN SZLAKIF.CUSTOMER_STAIRWAYNR, "
    "CUSTOMER_FLOOR TYPE OF COLUMN SZLAKIF.CUSTOMER_FLOOR, "
    "CUSTOMER_DOORNR TYPE OF COLUMN SZLAKIF.CUSTOMER_DOORNR, "
    "CUSTOMERCONCATEDADDRESS VARCHAR(342) CHARACTER SET WIN1250, "
    "VEVOAZO TYPE OF COLUMN SZLAKIF.VEVOAZO, RP_ID TYPE OF COLUMN SZLAKIF.RP_ID, "
    "RP_DATE TYPE OF COLUMN SZLAKIF.RP_DATE, ROGZDAT TYPE OF COLUMN SZLAKIF.ROGZDAT, "
    "RP_COPIES TYPE OF COLUMN SZLAKIF.RP_COPIES, RP_STATUS TYPE OF COLUMN SZLAKIF.RP_STATUS, "
    "EMAIL TYPE OF COLUMN CUSTOMER.EMAIL"_s;
const QString MailBlockInto =
    u" INTO :ID, :SORSZAM, :ELOTAG, :UTOTAG, :VEVONEV, :VEVOIRSZ, :VEVOVAROS, :VEVOCIM, "
    ":CUSTOMER_ADDRESSTYPE, :CUSTOMER_HOUSENR, :CUSTOMER_DISTRICT, :CUSTOMER_BUILDING, "
    ":CUSTOMER_STAIRWAYNR, :CUSTOMER_FLOOR, :CUSTOMER_DOORNR, :CUSTOMERCONCATEDADDRESS, "
    ":VEVOAZO, :RP_ID, :RP_DATE, :ROGZDAT, :RP_COPIES, :RP_STATUS, :EMAIL DO SUSPEND; "_s;

// The list's rows of the customers of one e-mail (a condition on CUSTOMER.EMAIL), each
// customer's invoices read by their customer alone: the delivered mark is written "+ 0" so that
// the engine does not AND every delivered invoice's index entries into each e-mail's reading.
QString mailRows(const ListFilter &filter, const QString &mail)
{
    QString rows = listRows(filter);
    rows.replace(ListFrom, u" FROM CUSTOMER JOIN SZLAKIF ON SZLAKIF.VEVOAZO=CUSTOMER.ID "_s);
    rows.replace(u"(SZLAKIF.NYOMTATVA=2)"_s, u"(SZLAKIF.NYOMTATVA + 0=2)"_s);
    return rows + u" AND ("_s + mail + u")"_s;
}

// From this many invoices on, the customers of one e-mail (or of none) have their deliveries
// read by the walk of the delivered invoices' index in delivery-day order, each tested for its
// customer's e-mail, which meets the first rows soon; below it their invoices are read by their
// customers and sorted.
constexpr int FewMailInvoices = 1000;

// The statements returning the rows of the customers of one e-mail (a condition on
// CUSTOMER.EMAIL) in delivery-day order, or reversed: their invoices counted up to few first,
// then read by their customers and sorted, or by the walk.
QString mailGroup(const ListFilter &filter, const QString &mail, bool reversed)
{
    QString rows =
        u"FROM CUSTOMER JOIN SZLAKIF ON SZLAKIF.VEVOAZO=CUSTOMER.ID WHERE ("_s + mail + u")"_s;
    if (filter.customerOn)
        rows += u" AND (SZLAKIF.VEVOAZO=%1)"_s.arg(SqlLiteral::integer(filter.customerId));
    const QString probe = countedUpToSql(rows, FewMailInvoices);
    const QString within = reversed ? u" ORDER BY SZLAKIF.RP_DATE DESC, SZLAKIF.ID DESC"_s
                                    : u" ORDER BY SZLAKIF.RP_DATE, SZLAKIF.ID"_s;
    const QString walk = reversed ? u" ORDER BY SZLAKIF.NYOMTATVA DESC, SZLAKIF.RP_DATE DESC, "
                                    u"SZLAKIF.ID DESC"_s
                                  : u" ORDER BY SZLAKIF.NYOMTATVA, SZLAKIF.RP_DATE, SZLAKIF.ID"_s;
    return probe + u" INTO :MAILROWS; IF (MAILROWS<"_s + QString::number(FewMailInvoices) +
           u") THEN FOR "_s + mailRows(filter, mail) + within + MailBlockInto + u"ELSE FOR "_s +
           listRows(filter) + u" AND ("_s + mail + u")"_s + walk + MailBlockInto;
}

// The block that returns the list's rows e-mail by e-mail, walking the customers' index of
// e-mails (from its start, or from its end when reversed), each e-mail's rows by mailGroup.
// bound limits the e-mails walked (empty: all); nulls: the customers without e-mail come too,
// first (last when reversed), as the sorted list has them.
QString mailBlock(const ListFilter &filter, bool reversed, const QString &bound, bool nulls,
                  const QString &inputs = {})
{
    const QString none =
        nulls ? mailGroup(filter, u"CUSTOMER.EMAIL IS NULL"_s, reversed) : QString();
    const QString walk = u"FOR SELECT EMAIL FROM CUSTOMER WHERE (EMAIL IS NOT NULL)"_s +
                         (bound.isEmpty() ? QString() : u" AND ("_s + bound + u")"_s) +
                         (reversed ? u" ORDER BY EMAIL DESC"_s : u" ORDER BY EMAIL"_s) +
                         u" INTO :MAILKEY DO IF (MAILKEY IS DISTINCT FROM LASTMAIL) THEN BEGIN "
                         u"LASTMAIL = MAILKEY; "_s +
                         mailGroup(filter, u"CUSTOMER.EMAIL = :MAILKEY"_s, reversed) + u"END "_s;
    return u"EXECUTE BLOCK "_s + (inputs.isEmpty() ? QString() : u"("_s + inputs + u") "_s) +
           u"RETURNS ("_s + MailBlockReturns +
           u") AS DECLARE MAILKEY TYPE OF COLUMN CUSTOMER.EMAIL; "
           u"DECLARE LASTMAIL TYPE OF COLUMN CUSTOMER.EMAIL; DECLARE MAILROWS INTEGER; BEGIN "_s +
           (reversed ? walk + none : none + walk) + u"END"_s;
}

// The statements that open the e-mail order at a row: the rest of its e-mail's rows by the
// generic ranges over delivery day and ID, then the other e-mails by blocks.
ListAroundStatements mailAround(const ListFilter &filter, const QVariantList &key)
{
    const bool nullMail = key.value(0).isNull();
    ListAroundStatements around = listAroundStatements(
        mailRows(filter, nullMail ? u"CUSTOMER.EMAIL IS NULL"_s : u"CUSTOMER.EMAIL = :LISTMAIL"_s),
        u"SZLAKIF.RP_DATE, SZLAKIF.ID"_s, key.mid(1));
    if (nullMail) {
        around.from.append(mailBlock(filter, false, {}, false));
        return around;
    }
    around.params[u"LISTMAIL"_s] = key[0];
    const QString input = u"LISTMAIL TYPE OF COLUMN CUSTOMER.EMAIL = :LISTMAIL"_s;
    around.from.append(mailBlock(filter, false, u"EMAIL > :LISTMAIL"_s, false, input));
    around.before.append(mailBlock(filter, true, u"EMAIL < :LISTMAIL"_s, true, input));
    return around;
}

} // namespace

QString listSql(const ListFilter &filter, bool reversed)
{
    if (filter.order == MailOrder)
        return mailBlock(filter, reversed, {}, true);
    const QString order = listOrder(filter);
    return listRows(filter) + u" ORDER BY "_s + (reversed ? reversedOrderTerms(order) : order);
}

ListRowPlace listPlace(const ListFilter &filter)
{
    const QString rows = listRows(filter);
    const QString order = listOrder(filter);
    return {u"SELECT FIRST 1 SZLAKIF.ID, "_s + orderColumns(order) +
                rows.mid(rows.indexOf(ListFrom)) + u" AND (SZLAKIF.ID=:LISTROWID)"_s,
            {},
            [rows, order, filter](const QVariantList &key) {
                return filter.order == MailOrder ? mailAround(filter, key)
                                                 : listAroundStatements(rows, order, key);
            }};
}

} // namespace RemoteDeliveries
