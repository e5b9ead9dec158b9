#pragma once

#include "data/datamodule/currencydata.h"
#include "data/datamodule/printdata.h"
#include "printing/engine/reportengine.h"

#include <QString>

class ReportEnvironment;
class TDataForm;

// The report window: the templates of the printed documents with the state their fill shares
// (copy counters, the caller's flags, the document currencies, frame line and ink-saving font).
// It builds the invoice reports from the data module's print datasets; the callers load the
// datasets first (GetSzlaPrintData or GetSzlaPrintDataTMP) and set the flags of the pass.
class TReportForm : public PrintDataTargets
{
public:
    TReportForm(TDataForm &data, ReportEnvironment &environment);

    // The four invoice templates.
    static const QString FRszamla;
    static const QString FRszamla_Dep;
    static const QString FRszamla_SecLng;
    static const QString FRszamla_Dep_SecLng;

    void SetCurrencies(TMainCertificateType CertType, const TCurrencyData &DefaultCurrencyData,
                       const TCurrencyData &CurrencyData) override;

    // A template of the program's resources by name; throws ReportError when it cannot be read.
    static ReportTemplate LoadReportTemplate(const QString &name);
    // The invoice template for the loaded print data: deposit-deducting or not, bilingual or not.
    QString InvoiceTemplateName(bool secondLanguage) const;
    // Builds the invoice whose print data are loaded with the named invoice template.
    PreparedReport PrepareInvoice(const QString &templateName);

    // The printer every document template prints on; empty: the system's default printer.
    void SetPrinter(const QString &SelectedPrinter) { PrinterName = SelectedPrinter; }
    QString PrinterName;

    // The payable total of the loaded invoice with its currency symbols.
    QString GetInvoicePayablePriceAsString();
    // The currency is the forint (by its title or code in the currency table).
    bool IsHUFCurrency(int CurrencyID);

    bool SZLA_SztornoSzamla = false;
    bool SZLA_Masolat = false;
    bool SZLA_RemotePrint = false;
    bool SZLA_Preview = false;
    bool SZLA_First = false;
    // Set while the electronic invoice maker renders: the fill treats the report as an
    // electronic invoice.
    bool SZLA_EInvoiceMark = false;
    TCurrencyData SZLA_DefaultCurrencyData;
    TCurrencyData SZLA_CurrencyData;
    TCurrencyData AJANL_DefaultCurrencyData, AJANL_CurrencyData;
    TCurrencyData SZLEV_DefaultCurrencyData, SZLEV_CurrencyData;
    // The delivery note's pass: the first copy of a print run, or a preview.
    bool SZLEV_First = false;
    bool SZLEV_Preview = false;
    // The cash voucher's copy being printed (1-based).
    int PENZTBIZ_Peldanyszam = 1;
    int ALL_OsszPeldanySzam = 1;
    int ALL_ActPeldanyszam = 1;
    int ALL_PageCounter = 1;
    bool fEcofontSupport = false;
    double fPrintLineThickness = 1;
    int fPrintLineColor = 0;

    TDataForm &data() const { return m_data; }
    ReportEnvironment &environment() const { return m_environment; }

private:
    TDataForm &m_data;
    ReportEnvironment &m_environment;
};
