/*
 * Answers with constants what ListNeighbours asks of the other pages, so these answers never vary
 * with settings or data. Every rounding override goes through rounding(), so a change there
 * reaches them all.
 */
#pragma once

#include "data/lists/listneighbours.h"

// What the invoice list's rules ask of the pages: two decimals, dates as the program shows them.
class FixtureListNeighbours : public ListNeighbours
{
public:
    TRoundDataStorage rounding() const
    {
        TRoundDataStorage data;
        // Only TotalData is set; the other members stay as TRoundDataStorage constructs them.
        data.TotalData = {QStringLiteral("#,##0.00"), 2};
        return data;
    }
    TRoundDataStorage BaseRoundData() const override { return rounding(); }
    TRoundDataStorage InvoiceRoundData() const override { return rounding(); }
    TRoundDataStorage DeliveryRoundData() const override { return rounding(); }
    TRoundDataStorage QuotationRoundData() const override { return rounding(); }
    TRoundDataStorage IncomingCertRoundData() const override { return rounding(); }
    TRoundDataStorage ChestInRoundData() const override { return rounding(); }
    TRoundDataStorage ChestOutRoundData() const override { return rounding(); }
    NumberFormat ProgramNumberFormat() const override { return {QStringLiteral(","), {}}; }
    QString ShortDateText(const QDate &date) const override
    {
        // The pattern closes with a dot as well: 2 March 2026 gives "2026.03.02.".
        return date.toString(QStringLiteral("yyyy.MM.dd."));
    }
    int GetSentImperativeCount(int, int) const override { return 0; }
};
