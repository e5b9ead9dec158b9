/*
 * Passes the register lists' questions on to the part of the program that knows the answer.
 * Rounding is read from the main window at each call, so a changed setting shows at the next one,
 * and nothing is cached here. Reminder counts come from SENTIMPERATIVES through the connection,
 * either for one record or as a map for many invoices at once, which spares a list one query per
 * row.
 */
#include "shell/listdataneighbours.h"

#include "foundation/db/connection.h"
#include "foundation/ui/uienvironment.h"
#include "invoice/editor/invoicequilmoreporting.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/remotedeliveries.h"
#include "shell/tmainform.h"
#include "foundation/dataset/displayformat.h"

using namespace Qt::StringLiterals;

// Both are kept as references, so the main window and the connection must outlive this object.
MainFormListNeighbours::MainFormListNeighbours(const TMainForm &mainForm, Connection &db)
    : m_mainForm(mainForm)
    , m_db(db)
{}

TRoundDataStorage MainFormListNeighbours::BaseRoundData() const
{
    return m_mainForm.BaseRoundData();
}

TRoundDataStorage MainFormListNeighbours::InvoiceRoundData() const
{
    return m_mainForm.RoundData(ctInvoice);
}

TRoundDataStorage MainFormListNeighbours::DeliveryRoundData() const
{
    return m_mainForm.RoundData(ctDelivery);
}

TRoundDataStorage MainFormListNeighbours::QuotationRoundData() const
{
    return m_mainForm.RoundData(ctQuotation);
}

TRoundDataStorage MainFormListNeighbours::IncomingCertRoundData() const
{
    return m_mainForm.RoundData(ctIncomingCert);
}

TRoundDataStorage MainFormListNeighbours::ChestInRoundData() const
{
    return m_mainForm.RoundData(ctChestIn);
}

TRoundDataStorage MainFormListNeighbours::ChestOutRoundData() const
{
    return m_mainForm.RoundData(ctChestOut);
}

QString MainFormListNeighbours::ShortDateText(const QDate &Date) const
{
    return DisplayFormat::screenDate(Date);
}

int MainFormListNeighbours::GetSentImperativeCount(int BaseType, int ID) const
{
    // Other base types have no column to count by, so they give 0 without a query.
    if (BaseType != 1 && BaseType != 2)
        return 0;
    return m_db
        .scalar(BaseType == 1 ? u"SELECT COUNT(ID) FROM SENTIMPERATIVES WHERE VOUCHERID=?"_s
                              : u"SELECT COUNT(ID) FROM SENTIMPERATIVES WHERE CUSTOMERID=?"_s,
                {ID})
        .toInt();
}

std::optional<QHash<int, int>> MainFormListNeighbours::SentImperativeCountsOfInvoices() const
{
    // An invoice without reminders gets no entry in the map, so a missing key means zero.
    QHash<int, int> counts;
    Cursor sent = m_db.openCursor(
        u"SELECT VOUCHERID, COUNT(ID) FROM SENTIMPERATIVES GROUP BY VOUCHERID"_s);
    while (sent.next()) {
        // GROUP BY gathers the rows without a VOUCHERID into one NULL group, which would otherwise
        // be entered as invoice 0.
        if (!sent.isNull(0))
            counts.insert(int(sent.toInt(0)), int(sent.toInt(1)));
    }
    return counts;
}

std::optional<QHash<int, int>>
MainFormListNeighbours::SentImperativeCountsOfListedInvoices(const QList<int> &invoiceIds) const
{
    // A hundred at a time, so that every statement has the same text (unused places hold -1).
    constexpr qsizetype Batch = 100;
    static const QString sql = [] {
        QStringList marks(Batch, u"?"_s);
        return u"SELECT VOUCHERID, COUNT(ID) FROM SENTIMPERATIVES WHERE VOUCHERID IN (%1) "
               u"GROUP BY VOUCHERID"_s.arg(marks.join(u','));
    }();
    QHash<int, int> counts;
    // With 250 ids there are three statements, the last with 50 ids and 50 fillers; an empty list
    // runs none. An id repeated in a later batch only overwrites its count with the newly read
    // one.
    for (qsizetype from = 0; from < invoiceIds.size(); from += Batch) {
        QVariantList ids;
        for (qsizetype i = from; i < from + Batch; ++i)
            ids.append(i < invoiceIds.size() ? invoiceIds[i] : -1);
        Cursor sent = m_db.openCursor(sql, ids);
        while (sent.next())
            counts.insert(int(sent.toInt(0)), int(sent.toInt(1)));
    }
    return counts;
}

QString MainFormListNeighbours::QuilmoStatusText(int Status, int InnerStatus) const
{
    return InvoiceQuilmoReporting::ListStatusText(Status, InnerStatus, &mainText);
}

void MainFormListNeighbours::InvoiceListScrolled(DataSet &List)
{
    // The cast gives null when the frame is absent or of another class, and the scroll is then
    // ignored.
    if (auto *invoice = qobject_cast<TInvoiceFrame *>(m_mainForm.InvoiceFrame))
        invoice->InvoiceListScrolled(List);
}

int MainFormListNeighbours::RemotePrintValidDays() const
{
    return RemoteDeliveries::expireDays();
}
