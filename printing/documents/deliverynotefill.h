#pragma once

#include "printing/documents/documentfill.h"

// The handlers of the delivery-note templates FRszlev and FRszlev_SecLng over the data
// module's Qprintszlev_fej and Qprintszlev_tetel: prices and the discount column by the
// settings and the lines, the fulfilment date, the coloured first copy, the weight line and the
// export legal text. The bilingual template marks a cancelling note and leaves the VAT out of
// an export note as the primary one does.
class DeliveryNoteFill : public DocumentFill
{
public:
    DeliveryNoteFill(TReportForm &form, bool bilingual);

    void startReport(ReportTemplate &report) override;
    std::optional<QVariant> getValue(const QString &name) override;

    QStringList SZLEV_GetSzallitoAdat() const;
    QStringList SZLEV_GetVevoAdat() const;
    QString SZLEV_GetTitle() const;
    // The lines' discounts add up to more than nothing.
    bool SZLEV_CheckReduction() const;
    // The note's weight in kilograms: quantity times unit weight over all lines.
    double SZLEV_GetSumWeight() const;

protected:
    void fillDocument(ReportObject &object) override;
    QStringList supplierLines() const override { return SZLEV_GetSzallitoAdat(); }
    QStringList customerLines() const override { return SZLEV_GetVevoAdat(); }

private:
    bool exportNote() const;
    bool m_bilingual;
    mutable std::optional<bool> m_export, m_productionNumber;
};
