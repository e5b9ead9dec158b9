#pragma once

#include "data/lists/listneighbours.h"

class Connection;
class TMainForm;

// What the register lists read of the main window: its rounding of each kind of document, the
// program's number and date texts, the reminders sent, and the online-report status text of the
// invoice page. The pages' reactions to a new current row come with the register pages.
class MainFormListNeighbours : public ListNeighbours
{
public:
    MainFormListNeighbours(const TMainForm &mainForm, Connection &db);

    TRoundDataStorage BaseRoundData() const override;
    TRoundDataStorage InvoiceRoundData() const override;
    TRoundDataStorage DeliveryRoundData() const override;
    TRoundDataStorage QuotationRoundData() const override;
    TRoundDataStorage IncomingCertRoundData() const override;
    TRoundDataStorage ChestInRoundData() const override;
    TRoundDataStorage ChestOutRoundData() const override;
    NumberFormat ProgramNumberFormat() const override { return NumberFormat(); }
    QString ShortDateText(const QDate &Date) const override;
    // Reminders sent (SENTIMPERATIVES) for the invoice (base type 1) or to the customer (2).
    int GetSentImperativeCount(int BaseType, int ID) const override;
    std::optional<QHash<int, int>> SentImperativeCountsOfInvoices() const override;
    std::optional<QHash<int, int>>
    SentImperativeCountsOfListedInvoices(const QList<int> &invoiceIds) const override;
    int RemotePrintValidDays() const override;
    QString QuilmoStatusText(int Status, int InnerStatus) const override;
    // The invoice page's Queries tab follows the invoice list's current row.
    void InvoiceListScrolled(DataSet &List) override;

private:
    const TMainForm &m_mainForm;
    Connection &m_db;
};
