#include "invoice/register/sentreminderlist.h"

#include "data/datamodule/tdataform.h"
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

QString SentReminderList::listSql(const SentReminderFilter &filter)
{
    QString sql = u"SELECT SENTIMPERATIVES.ID, SENTIMPERATIVES.IMPERATIVETYPE, "
                  "SENTIMPERATIVES.VOUCHERID, SENTIMPERATIVES.SENTDATE, "
                  "SENTIMPERATIVES.CUSTOMERID, SENTIMPERATIVES.ADDRESS, SENTIMPERATIVES.NOTE, "
                  "CUSTOMER.NAME CUSTOMERNAME, SZLAKIF.ELOTAG, SZLAKIF.SORSZAM, SZLAKIF.UTOTAG "
                  "FROM SENTIMPERATIVES, CUSTOMER, SZLAKIF WHERE "
                  "(SENTIMPERATIVES.CUSTOMERID=CUSTOMER.ID) AND "
                  "(SENTIMPERATIVES.VOUCHERID=SZLAKIF.ID) "_s;
    if (filter.dateFilter)
        sql += u" AND (SENTIMPERATIVES.SENTDATE BETWEEN %1 AND %2) "_s.arg(
            SqlLiteral::dateTime(QDateTime(filter.start, QTime(0, 0))),
            SqlLiteral::dateTime(QDateTime(filter.end, QTime(23, 59, 59))));
    if (filter.customerFilter)
        sql += u" AND (CUSTOMER.ID=%1) "_s.arg(SqlLiteral::integer(filter.customerId));
    switch (filter.order) {
    case 1:
        return sql + u"ORDER BY SZLAKIF.UTOTAG, SZLAKIF.ELOTAG, SZLAKIF.SORSZAM"_s;
    case 2:
        return sql + u"ORDER BY SENTIMPERATIVES.SENTDATE"_s;
    default:
        return sql + u"ORDER BY CUSTOMER.NAME"_s;
    }
}

QString SentReminderList::searchFieldName(int order)
{
    return order == 0 ? u"CUSTOMERNAME"_s : order == 1 ? u"SORSZAM"_s : QString();
}

void SentReminderList::build(const SentReminderFilter &filter)
{
    DataSet &list = rows();
    const QVariant shown = list.isActive() && !list.isEmpty() ? list.fieldByName(u"ID"_s).value()
                                                              : QVariant();
    if (list.isActive())
        list.close();
    list.setFiltered(false);
    auto *provider = dynamic_cast<QueryProvider *>(list.provider());
    if (!provider)
        throw std::logic_error("the list of sent reminders has no query");
    provider->setCommandText(listSql(filter));
    list.open();
    if (shown.isValid())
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
