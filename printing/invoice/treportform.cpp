/*
 * Chooses an invoice template, fills it from the data module's print datasets and holds the
 * settings and currencies that the fill shares. A caller loads the print data first, because the
 * template choice and the payable text both read the loaded header row. The template name then
 * carries the choice onward: PrepareInvoice reads the deposit and bilingual variants back from it,
 * not from the data.
 */
#include "treportform.h"
#include "invoicefill.h"
#include "invoiceprinthelpers.h"
#include "reportenvironment.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "printing/engine/datasetsource.h"
#include "printing/engine/printformatters.h"

using namespace Qt::StringLiterals;

ReportEnvironment::~ReportEnvironment() = default;

QString ReportEnvironment::languageFile() const
{
    return config().GetLanguage();
}

QString ReportEnvironment::secondLanguageFile() const
{
    return config().GetSecondLanguage();
}

const QString TReportForm::FRszamla = u"FRszamla"_s;
const QString TReportForm::FRszamla_Dep = u"FRszamla_Dep"_s;
const QString TReportForm::FRszamla_SecLng = u"FRszamla_SecLng"_s;
const QString TReportForm::FRszamla_Dep_SecLng = u"FRszamla_Dep_SecLng"_s;

TReportForm::TReportForm(TDataForm &data, ReportEnvironment &environment)
    : m_data(data)
    , m_environment(environment)
{
    // These settings are copied into the form, so the preview can switch the ink-saving font for
    // this form without writing to the stored settings.
    fEcofontSupport = environment.config().GetEcofontSupport();
    fPrintLineThickness = environment.config().GetPrintLineThickness();
    fPrintLineColor = environment.config().GetPrintLineColor();
}

void TReportForm::SetCurrencies(TMainCertificateType CertType,
                                const TCurrencyData &DefaultCurrencyData,
                                const TCurrencyData &CurrencyData)
{
    // Each kind has its own pair of currencies, so setting one leaves the others alone; a kind not
    // listed here changes nothing.
    switch (CertType) {
    case ctInvoice:
        SZLA_DefaultCurrencyData = DefaultCurrencyData;
        SZLA_CurrencyData = CurrencyData;
        break;
    case ctDelivery:
        SZLEV_DefaultCurrencyData = DefaultCurrencyData;
        SZLEV_CurrencyData = CurrencyData;
        break;
    case ctQuotation:
        AJANL_DefaultCurrencyData = DefaultCurrencyData;
        AJANL_CurrencyData = CurrencyData;
        break;
    default:
        break;
    }
}

ReportTemplate TReportForm::LoadReportTemplate(const QString &name)
{
    // Resources linked in from a static library are not registered by themselves; without this
    // call the ":/reports/" path could not be found. Repeating it is harmless.
    Q_INIT_RESOURCE(invoicereports);
    return loadTemplate(u":/reports/%1.json"_s.arg(name));
}

QString TReportForm::InvoiceTemplateName(bool secondLanguage) const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    const bool deposit =
        m_data.IsDepositedInvoice(rowInt(fej, u"FROMTMP"_s) == 1, rowInt(fej, u"ID"_s));
    if (deposit)
        return secondLanguage ? FRszamla_Dep_SecLng : FRszamla_Dep;
    return secondLanguage ? FRszamla_SecLng : FRszamla;
}

PreparedReport TReportForm::PrepareInvoice(const QString &templateName)
{
    // "FRszamla_Dep_SecLng" sets both flags, "FRszamla_SecLng" just the bilingual one. A new
    // template name has to keep these parts to be filled properly.
    const bool deposit = templateName.contains(u"_Dep"_s, Qt::CaseInsensitive);
    const bool bilingual = templateName.endsWith(u"_SecLng"_s, Qt::CaseInsensitive);
    InvoiceFill fill(*this, deposit, bilingual);
    ReportEngine engine(LoadReportTemplate(templateName), fill);
    DataSetSource header(m_data.Qprintszamla_fej);
    DataSetSource lines(m_data.Qprintszamla_tetel);
    DataSetSource fees(m_data.Qprintszamla_EnvFee);
    DataSetSource deposits(m_data.Qprintszamla_DRS_Sum);
    // The prefix leaves out "_SecLng", so a bilingual template uses the source names of its
    // one-language pair. The fee and deposit sources keep the plain "FRszamla" name in all
    // variants.
    const QString prefix = deposit ? u"FRszamla_Dep"_s : u"FRszamla"_s;
    engine.addDataSource(prefix + u"_fej_DS"_s, &header);
    engine.addDataSource(prefix + u"_tetel_DS"_s, &lines);
    engine.addDataSource(u"FRszamla_EnvFee_DS"_s, &fees);
    engine.addDataSource(u"FRszamla_DRS_DS"_s, &deposits);
    // The engine was given the addresses of local sources, so the report must be prepared before
    // this function returns.
    return engine.prepare();
}

QString TReportForm::GetInvoicePayablePriceAsString()
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    // This temporary fill serves for its sums alone; no template is loaded.
    const double payable = InvoiceFill(*this, false, false).sums().payable;
    const QString number = rowInt(fej, u"ROUNDTOFIVE"_s) == 1
                               ? KvFormatFloat(u"#,##0"_s, 0, payable, m_environment.numberFormat())
                               : KvFormatFloat(m_environment.invoiceRounding().TotalData, payable,
                                               m_environment.numberFormat());
    return amountText(rowText(fej, u"LEFTSYMBOL"_s), number, rowText(fej, u"RIGHTSYMBOL"_s));
}

bool TReportForm::IsHUFCurrency(int CurrencyID)
{
    TCurrencyData currency;
    m_data.GetCurrencyDataByID(CurrencyID, currency);
    // The leading :: reaches the free function; without it the lookup would stop at this member of
    // the same name.
    return ::IsHUFCurrency(currency);
}
