#pragma once

#include "printing/documents/documentfill.h"

// The handlers of the goods receipt template FRbebiz over the stock data module's print
// datasets (Qprint_bebiz_fej, Qprint_bebiz_tetel): the delivering supplier and the receiving
// firm, all price columns, and the cash rounding of the gross total to 0 or 5.
class GoodsReceiptFill : public DocumentFill
{
public:
    GoodsReceiptFill(TReportForm &form, DataSet &header, DataSet &lines);

    void startReport(ReportTemplate &report) override;

    QStringList BEBIZ_GetSzallitoAdat() const;
    QStringList BEBIZ_GetVevoAdat() const;
    bool BEBIZ_NeedRoundToFive() const;

protected:
    void fillDocument(ReportObject &object) override;
    QStringList supplierLines() const override { return BEBIZ_GetSzallitoAdat(); }
    QStringList customerLines() const override { return BEBIZ_GetVevoAdat(); }

private:
    bool exportVoucher() const;
    mutable std::optional<bool> m_export, m_productionNumber;
};
