#pragma once

#include "foundation/numbers/numberformat.h"
#include "foundation/shared/mainparams.h"
#include "printing/engine/reportengine.h"

#include <QDate>
#include <QString>

#include <functional>

class TDataForm;

// The printed cash-in voucher: the template FRpenztarbizonylat_be filled from the data module's
// voucher print query (bepenztarbiz_printQ, loaded by GetBePenztarBizData), each copy labelled
// with its index and the number of copies.
class CashInVoucherPrint : public ReportHandlers
{
public:
    static const QString FRpenztarbizonylat_be;

    // total: the rounding of cash-in vouchers' totals; shortDate: the program's short date.
    CashInVoucherPrint(TDataForm &data, TRoundData total, NumberFormat format,
                       std::function<QString(const QDate &)> shortDate);

    // The copy of the loaded voucher; throws ReportError when the template cannot be read.
    // One copy labelled copy of totalCopies; with bothOnOneSheet the sheet carries the voucher
    // twice, labelled 1 and 2 of totalCopies.
    PreparedReport prepare(int copy, int totalCopies, bool bothOnOneSheet = false);
    // Prints the report on the named printer (empty: the system's default); throws ReportError
    // when the printer cannot be used.
    static void print(const PreparedReport &report, const QString &printerName);

    std::optional<QVariant> getValue(const QString &name) override;

    // The copy counters of the report window.
    int PENZTBIZ_Peldanyszam = 1;
    int ALL_OsszPeldanySzam = 1;

private:
    TDataForm &m_data;
    TRoundData m_total;
    NumberFormat m_format;
    std::function<QString(const QDate &)> m_shortDate;
};
