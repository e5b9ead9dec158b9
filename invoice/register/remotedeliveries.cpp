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
// all before its first row; the e-mail order (of the customers) is sorted.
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
    static const int statuses[] = {0, 3, 1, 4, 2};
    if (filter.statusOn && filter.statusIndex >= 0 && filter.statusIndex < 5)
        sql += u" AND (RP_STATUS=%1)"_s.arg(statuses[filter.statusIndex]);
    if (filter.dateOn)
        sql += u" AND (RP_DATE BETWEEN %1 AND %2) "_s.arg(
            SqlLiteral::dateTime(QDateTime(std::min(filter.from, filter.to), QTime(0, 0))),
            SqlLiteral::dateTime(QDateTime(std::max(filter.from, filter.to), QTime(23, 59, 59))));
    if (filter.customerOn)
        sql += u" AND (SZLAKIF.VEVOAZO=%1)"_s.arg(SqlLiteral::integer(filter.customerId));
    return sql;
}

} // namespace

QString listSql(const ListFilter &filter, bool reversed)
{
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
            [rows, order](const QVariantList &key) {
                return listAroundStatements(rows, order, key);
            }};
}

} // namespace RemoteDeliveries
