#pragma once

#include "foundation/numbers/numberformat.h"
#include "foundation/shared/mainparams.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>

class DataSet;

// What the list datasets need of the main window, the register pages and the reminder window:
// rounding settings, the program's number and date texts, status texts, and the pages' handlers
// of a new current row. The shell implements it; a page that does not exist ignores its call.
class ListNeighbours
{
public:
    virtual ~ListNeighbours();

    // The main window's rounding settings (fRDS_BASE, fRDS_Invoice, …).
    virtual TRoundDataStorage BaseRoundData() const = 0;
    virtual TRoundDataStorage InvoiceRoundData() const = 0;
    virtual TRoundDataStorage DeliveryRoundData() const = 0;
    virtual TRoundDataStorage QuotationRoundData() const = 0;
    virtual TRoundDataStorage IncomingCertRoundData() const = 0;
    virtual TRoundDataStorage ChestInRoundData() const = 0;
    virtual TRoundDataStorage ChestOutRoundData() const = 0;
    virtual NumberFormat ProgramNumberFormat() const = 0;
    virtual QString ShortDateText(const QDate &Date) const = 0;

    // The number of reminders sent for an invoice (base type 1) or a customer (2).
    virtual int GetSentImperativeCount(int BaseType, int ID) const = 0;
    // The same count for every invoice with a reminder at once (invoice id to count; one absent
    // has none), for a list of many; nothing when only the count above answers.
    virtual std::optional<QHash<int, int>> SentImperativeCountsOfInvoices() const
    {
        return std::nullopt;
    }
    // The same counts for the invoices given only (those with a reminder), for the first rows of
    // a list; nothing when only the counts above answer.
    virtual std::optional<QHash<int, int>>
    SentImperativeCountsOfListedInvoices(const QList<int> &invoiceIds) const
    {
        Q_UNUSED(invoiceIds)
        return std::nullopt;
    }
    // Days a remote print stays valid, as last received from the remote-printing service.
    virtual int RemotePrintValidDays() const { return 0; }
    // The online-report state of an invoice in the current language.
    virtual QString QuilmoStatusText(int Status, int InnerStatus) const
    {
        Q_UNUSED(Status)
        Q_UNUSED(InnerStatus)
        return {};
    }

    // The pages' reactions to a new current row of their list.
    virtual void InvoiceListScrolled(DataSet &List) { Q_UNUSED(List) }
    virtual void DeliveryListScrolled(DataSet &List) { Q_UNUSED(List) }
    virtual void QuotationListScrolled(DataSet &List) { Q_UNUSED(List) }
    virtual void ChestInListScrolled(DataSet &List) { Q_UNUSED(List) }
    virtual void ChestOutListScrolled(DataSet &List) { Q_UNUSED(List) }
    virtual void QuilmoListScrolled(DataSet &List) { Q_UNUSED(List) }
};
