#pragma once

#include "printing/engine/reportengine.h"
#include "printing/invoice/reportconventions.h"

#include <QString>

class DataSet;
class TReportForm;

// The printed cash vouchers: the cash-in voucher (FRpenztarbizonylat_be, over the data
// module's bepenztarbiz_printQ, loaded by GetBePenztarBizData) and the cash-out voucher
// (FRpenztarbizonylat_ki, over Kipenztarbiz_printQ, loaded by GetKiPenztarBizData). A page
// carries one voucher, or in the two-on-one-page mode the voucher twice with a cut line
// between; each voucher is numbered as a copy ("number of copies/copy").
class CashVoucherPrint : public ReportHandlers
{
public:
    enum class Kind { CashIn, CashOut };
    static const QString FRpenztarbizonylat_be;
    static const QString FRpenztarbizonylat_ki;

    CashVoucherPrint(TReportForm &form, Kind kind);

    // One run of the loaded voucher: copy (1-based) of totalCopies; onePage puts both vouchers
    // on the page. Throws ReportError when the template cannot be read.
    PreparedReport prepare(int copy, int totalCopies, bool onePage);
    // The runs of a print: one in the two-on-one-page mode (numbered 2/1 and 2/2), else one
    // per copy; the cash-out voucher has two copies.
    QList<PreparedReport> printRuns(int copies, bool onePage);
    // Prints the runs on the named printer (empty: the system's default); the printer is
    // checked first. Throws PrinterNotAvailable or ReportError.
    static void print(const QList<PreparedReport> &runs, const QString &printerName);

    // The voucher's amount in words in the program's language (cash-out: in Hungarian), with
    // the currency of the voucher, its cents worded where the currency has them.
    QString BEPENZTBIZ_GetAzaz(double amount) const;

    void beginDoc(ReportTemplate &report) override;
    void startReport(ReportTemplate &report) override;
    void beforePrint(ReportObject &object) override;
    std::optional<QVariant> getValue(const QString &name) override;

private:
    void fillCashIn(ReportObject &object);
    void fillCashOut(ReportObject &object);
    QString voucherNumber() const;
    // The voucher's title, with the storno mark on a cancelling voucher.
    QString title(const QString &key) const;
    QString numberLine() const;
    // "Copy 1 of 2" in the print's language (Hungarian writes the count first: "2/1").
    QString copyOf(int copy, int copies) const;
    bool onePage() const { return m_onePage; }

    TReportForm &m_form;
    Kind m_kind;
    DataSet &m_row;
    ReportConventions m_conventions;
    bool m_onePage = false;
};
