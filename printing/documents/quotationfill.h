#pragma once

#include "printing/documents/documentfill.h"

// The handlers of the quotation and pro forma templates (FRajanlat, FRepProForma and their
// bilingual twins _SecLng) over the data module's Qprintajanlat_fej, Qprintajanlat_tetel and,
// for the pro forma, the VAT breakdown Qprintajanlat_afa.
class QuotationFill : public DocumentFill
{
public:
    QuotationFill(TReportForm &form, bool proForma, bool bilingual);

    void startReport(ReportTemplate &report) override;
    void beforePrintBand(Band &band) override;
    std::optional<QVariant> getValue(const QString &name) override;

    QStringList AJANL_GetSzallitoAdat() const;
    QStringList AJANL_GetVevoAdat() const;
    // The note under a line: identifiers, the discount sentence, the line's own note.
    QString AJANL_GetMegjegyzes() const;
    // The amount in words in the program's (or the second) language, with its caption.
    QString AJANL_GetAzaz(bool secondLanguage) const;
    // One column (0 rate, 1 base, 2 VAT, 3 gross) of the pro forma's VAT breakdown.
    QStringList AJANL_AfaLebontasListFeltolt(int ListType) const;
    bool AJANL_CheckReduction() const;

    // The pro forma's totals are those of its VAT breakdown: each rate's net and VAT rounded,
    // then added, so that the payable amount and the amount in words equal the breakdown's
    // total. The quotation's are the sums of all lines.
    Totals totals() const override;

protected:
    void fillDocument(ReportObject &object) override;
    QStringList supplierLines() const override { return AJANL_GetSzallitoAdat(); }
    QStringList customerLines() const override { return AJANL_GetVevoAdat(); }

private:
    bool exportDoc() const;
    // Export or reverse charge.
    bool noVatDoc() const;
    QString legalText() const;
    QString dateText(const QString &column) const;
    bool m_proForma;
    bool m_bilingual;
    mutable std::optional<bool> m_export, m_noVat, m_productionNumber;
    mutable std::optional<Totals> m_breakdownTotals;
};
