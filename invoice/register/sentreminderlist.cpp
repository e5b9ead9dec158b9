#include "invoice/register/sentreminderlist.h"

#include "data/datamodule/tdataform.h"
#include "data/lists/listlocate.h"
#include "data/lists/listorder.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/sqlliteral.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

SentReminderList::SentReminderList(TDataForm &data)
    : m_data(data)
{}

DataSet &SentReminderList::rows() const
{
    return m_data.ImperativeListQ;
}

namespace {

const QString Columns =
    u"SELECT SENTIMPERATIVES.ID, SENTIMPERATIVES.IMPERATIVETYPE, SENTIMPERATIVES.VOUCHERID, "
    "SENTIMPERATIVES.SENTDATE, SENTIMPERATIVES.CUSTOMERID, SENTIMPERATIVES.ADDRESS, "
    "SENTIMPERATIVES.NOTE, CUSTOMER.NAME CUSTOMERNAME, SZLAKIF.ELOTAG, SZLAKIF.SORSZAM, "
    "SZLAKIF.UTOTAG "_s;

// The walk in customer order: the customers in their names' index, each one's reminders by the
// customer (a left join keeps the customers the outer stream; the conditions on the joined
// tables' ids drop the rows an inner join would).
const QString CustomersFirst =
    u"FROM CUSTOMER LEFT JOIN SENTIMPERATIVES ON (SENTIMPERATIVES.CUSTOMERID=CUSTOMER.ID) "
    "LEFT JOIN SZLAKIF ON (SENTIMPERATIVES.VOUCHERID=SZLAKIF.ID) WHERE "
    "(SENTIMPERATIVES.ID IS NOT NULL) AND (SZLAKIF.ID IS NOT NULL) "_s;

// The conditions of the date range and the customer chosen, each starting with AND.
QString filterConditions(const SentReminderFilter &filter)
{
    QString sql;
    if (filter.dateFilter)
        sql += u" AND (SENTIMPERATIVES.SENTDATE BETWEEN %1 AND %2) "_s.arg(
            SqlLiteral::dateTime(QDateTime(filter.start, QTime(0, 0))),
            SqlLiteral::dateTime(QDateTime(filter.end, QTime(23, 59, 59))));
    if (filter.customerFilter)
        sql +=
            u" AND (SENTIMPERATIVES.CUSTOMERID=%1) "_s.arg(SqlLiteral::integer(filter.customerId));
    return sql;
}

// Equal customer names by customer, equal days and invoice numbers by reminder.
QString orderBy(int order)
{
    switch (order) {
    case 1:
        return u"ORDER BY SZLAKIF.UTOTAG, SZLAKIF.ELOTAG, SZLAKIF.SORSZAM, SENTIMPERATIVES.ID"_s;
    case 2:
        return u"ORDER BY SENTIMPERATIVES.SENTDATE, SENTIMPERATIVES.ID"_s;
    default:
        return u"ORDER BY CUSTOMER.NAME, CUSTOMER.ID"_s;
    }
}

} // namespace

QString SentReminderList::listSql(const SentReminderFilter &filter)
{
    return Columns +
           u"FROM SENTIMPERATIVES, CUSTOMER, SZLAKIF WHERE "
           "(SENTIMPERATIVES.CUSTOMERID=CUSTOMER.ID) AND (SENTIMPERATIVES.VOUCHERID=SZLAKIF.ID) "_s +
           filterConditions(filter) + orderBy(filter.order);
}

QString SentReminderList::holdsSql(const SentReminderFilter &filter)
{
    return u"SELECT FIRST 1 SENTIMPERATIVES.ID FROM SENTIMPERATIVES, CUSTOMER, SZLAKIF WHERE "
           "(SENTIMPERATIVES.ID=?) AND (SENTIMPERATIVES.CUSTOMERID=CUSTOMER.ID) AND "
           "(SENTIMPERATIVES.VOUCHERID=SZLAKIF.ID) "_s +
           filterConditions(filter);
}

QString SentReminderList::walkSql(const SentReminderFilter &filter)
{
    // The table of the order's index is the outer stream (a left join keeps it so); the
    // conditions on the joined tables' ids drop the rows an inner join would.
    QString from;
    QString order = orderBy(filter.order);
    switch (filter.order) {
    case 1:
        // The reminders in their invoices' numbers copied onto them; a range of days or a
        // customer marks its reminders by their own index, so the walk skips the others
        // without reading them.
        from = u"FROM SENTIMPERATIVES LEFT JOIN CUSTOMER ON "
               "(SENTIMPERATIVES.CUSTOMERID=CUSTOMER.ID) LEFT JOIN SZLAKIF ON "
               "(SENTIMPERATIVES.VOUCHERID=SZLAKIF.ID) WHERE (CUSTOMER.ID IS NOT NULL) AND "
               "(SZLAKIF.ID IS NOT NULL) "_s;
        order = u"ORDER BY SENTIMPERATIVES.VOUCHERUTOTAG, SENTIMPERATIVES.VOUCHERELOTAG, "
                "SENTIMPERATIVES.VOUCHERSORSZAM, SENTIMPERATIVES.ID"_s;
        break;
    case 2:
        from = u"FROM SENTIMPERATIVES LEFT JOIN CUSTOMER ON "
               "(SENTIMPERATIVES.CUSTOMERID=CUSTOMER.ID) LEFT JOIN SZLAKIF ON "
               "(SENTIMPERATIVES.VOUCHERID=SZLAKIF.ID) WHERE (CUSTOMER.ID IS NOT NULL) AND "
               "(SZLAKIF.ID IS NOT NULL) "_s;
        break;
    default:
        from = CustomersFirst;
        break;
    }
    return Columns + from + filterConditions(filter) + order;
}

ListRowPlace SentReminderList::customerWalkPlace(const SentReminderFilter &filter)
{
    const QString holds = u"SELECT FIRST 1 SENTIMPERATIVES.ID, CUSTOMER.NAME, CUSTOMER.ID, "
                          "SENTIMPERATIVES.ID FROM "
                          "SENTIMPERATIVES, CUSTOMER, SZLAKIF WHERE "
                          "(SENTIMPERATIVES.ID=:LISTROWID) AND "
                          "(SENTIMPERATIVES.CUSTOMERID=CUSTOMER.ID) AND "
                          "(SENTIMPERATIVES.VOUCHERID=SZLAKIF.ID) "_s +
                          filterConditions(filter);
    return {holds,
            {},
            [rows = Columns + CustomersFirst + filterConditions(filter)](const QVariantList &key) {
                // The reminder's own customer's reminders are read by their ids and sorted (few);
                // the customers beyond it in their names' index, either way, as the walk reads
                // them: the reminder's id leaves those statements' order, and the customer's id
                // is kept out of the primary key's index there (a range of it would be read
                // through that index and sorted).
                ListAroundStatements around = listAroundStatements(
                    rows, u"CUSTOMER.NAME, CUSTOMER.ID, SENTIMPERATIVES.ID"_s, key);
                for (QStringList *side : {&around.from, &around.before}) {
                    for (QString &statement : *side) {
                        if (statement.contains(u"CUSTOMER.ID = "_s))
                            continue;
                        statement.replace(u",SENTIMPERATIVES.ID DESC"_s, QString())
                            .replace(u", SENTIMPERATIVES.ID ROWS"_s, u" ROWS"_s)
                            .replace(u"CUSTOMER.ID >"_s, u"CUSTOMER.ID+0 >"_s)
                            .replace(u"CUSTOMER.ID <"_s, u"CUSTOMER.ID+0 <"_s);
                    }
                }
                return around;
            }};
}

QString SentReminderList::invoiceWalkSql(const SentReminderFilter &filter)
{
    return Columns +
           u"FROM SZLAKIF LEFT JOIN SENTIMPERATIVES ON (SENTIMPERATIVES.VOUCHERID=SZLAKIF.ID) "
           "LEFT JOIN CUSTOMER ON (SENTIMPERATIVES.CUSTOMERID=CUSTOMER.ID) WHERE "
           "(SENTIMPERATIVES.ID IS NOT NULL) AND (CUSTOMER.ID IS NOT NULL) "_s +
           filterConditions(filter) + u"ORDER BY SZLAKIF.UTOTAG, SZLAKIF.ELOTAG, SZLAKIF.SORSZAM"_s;
}

QString SentReminderList::numbersLeftBehindSql()
{
    // Such a reminder's entry comes first in the numbers' index, with those of reminders
    // whose invoice has no number or is gone.
    return u"SELECT FIRST 1 S.ID FROM SENTIMPERATIVES S JOIN SZLAKIF Z ON (Z.ID=S.VOUCHERID) "
           "WHERE (S.VOUCHERUTOTAG IS NULL) AND (Z.UTOTAG IS NOT NULL)"_s;
}

QString SentReminderList::countSql(const SentReminderFilter &filter)
{
    // A date range is walked in the days' index, so that the count stops at its bound instead
    // of marking every reminder of a long range first.
    return countedUpToSql(
        u"FROM SENTIMPERATIVES WHERE (1=1) "_s + filterConditions(filter) +
            (filter.dateFilter ? u"ORDER BY SENTIMPERATIVES.SENTDATE"_s : QString()),
        FewReminders);
}

QString SentReminderList::searchFieldName(int order)
{
    return order == 0 ? u"CUSTOMERNAME"_s : order == 1 ? u"SORSZAM"_s : QString();
}

void SentReminderList::build(const SentReminderFilter &filter)
{
    DataSet &list = rows();
    const QVariant shown =
        list.isActive() && !list.isEmpty() ? list.fieldByName(u"ID"_s).value() : QVariant();
    if (list.isActive())
        list.close();
    list.setFiltered(false);
    auto *provider = dynamic_cast<QueryProvider *>(list.provider());
    if (!provider)
        throw std::logic_error("the list of sent reminders has no query");
    // Few reminders are read by the days' or the customer's index and sorted; among many the
    // walk of the order's index meets the first rows soon. The days' order always walks: its
    // index holds the range too.
    const bool many =
        filter.order == 2 || m_data.DataBase.scalar(countSql(filter)).toInt() >= FewReminders;
    QString sql = many ? walkSql(filter) : listSql(filter);
    // Reminders written while the database lacked the copied numbers and not brought up to
    // date since: the walk of the invoices' numbers lists them in their place.
    if (many && filter.order == 1 && m_data.DataBase.scalar(numbersLeftBehindSql()).isValid())
        sql = invoiceWalkSql(filter);
    provider->clearParams();
    provider->setCommandText(sql);
    // Looked for among the rows only when the list holds it: a reminder the new filter leaves
    // out would make the look-up read every row.
    const bool held =
        shown.isValid() && m_data.DataBase.scalar(holdsSql(filter), {shown}).isValid();
    // The walk in customer order opens straight at the reminder's place instead of reading on
    // up to it (a customer's reminders tie in the order; they come first on the place's side).
    if (held && many && filter.order == 0 &&
        openListAt(list, customerWalkPlace(filter), shown.toInt()))
        return;
    if (!list.isActive())
        list.open();
    if (held)
        list.locate(u"ID"_s, shown);
}

ReceivablesSearch SentReminderList::search(int order, const QString &typed)
{
    return searchRows(rows(), searchFieldName(order), typed);
}

void SentReminderList::deleteCurrent(const SentReminderFilter &filter)
{
    DataSet &list = rows();
    if (!list.isActive() || list.isEmpty())
        return;
    m_data.DataBase.execute(u"DELETE FROM SENTIMPERATIVES WHERE ID=?"_s,
                            {list.fieldByName(u"ID"_s).asInteger()});
    build(filter);
}

int SentReminderList::currentInvoiceId() const
{
    const DataSet &list = rows();
    if (!list.isActive() || list.isEmpty())
        return 0;
    return int(list.fieldByName(u"VOUCHERID"_s).asInteger());
}
