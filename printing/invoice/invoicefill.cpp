// The invoice templates' handlers: the variables the templates ask for, the layout changes of
// the template script, the detail band's visibility, and the fill of each text object by the
// part of the invoice it belongs to (invoicefillheader.cpp, invoicefillparties.cpp,
// invoicefilllines.cpp, invoicefilltotals.cpp, invoicefillfooter.cpp).

#include "invoicefill.h"
#include "invoicefillhelpers.h"
#include "invoiceprinthelpers.h"
#include "reportenvironment.h"
#include "treportform.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "printing/engine/printformatters.h"

using namespace Qt::StringLiterals;

InvoiceFill::InvoiceFill(TReportForm &form, bool depositTemplate, bool bilingualTemplate)
    : m_form(form)
    , m_data(form.data())
    , m_env(form.environment())
    , m_deposit(depositTemplate)
    , m_bilingual(bilingualTemplate)
    , m_conventions(form, bilingualTemplate)
{}

QString InvoiceFill::t(const QString &key) const
{
    return m_conventions.text(key);
}

QString InvoiceFill::t2(const QString &key) const
{
    return m_conventions.secondText(key);
}

QString InvoiceFill::inlinePair(const QString &key) const
{
    return m_conventions.inlinePair(key);
}

QString InvoiceFill::captionText(const QString &key, const QString &suffix) const
{
    return m_conventions.caption(key, suffix);
}

TConfig &InvoiceFill::config() const
{
    return m_env.config();
}

bool InvoiceFill::fromTmp() const
{
    return rowInt(m_data.Qprintszamla_fej, u"FROMTMP"_s) == 1;
}

QString InvoiceFill::money(const QString &number) const
{
    return ReportConventions::money(m_data.Qprintszamla_fej, number);
}

QString InvoiceFill::formatted(const TRoundData &format, double value, bool smooth) const
{
    if (smooth)
        value = KvRoundLongFrac(value, m_env.invoiceRounding().Sensitivity);
    return KvFormatFloat(format, value, m_env.numberFormat());
}

void InvoiceFill::beginDoc(ReportTemplate &report)
{
    m_conventions.beginDoc(report);
}

std::optional<QVariant> InvoiceFill::getValue(const QString &name)
{
    const QString n = name.toUpper();
    TConfig &c = config();
    const DataSet &fej = m_data.Qprintszamla_fej;
    if (n == u"LOGOPATH") {
        if (c.GetLogoOnFirstInv() && !(m_form.SZLA_First || m_form.SZLA_Preview))
            return QVariant(QString());
        return m_conventions.value(n);
    }
    if (n == u"BGCOLOR" && (m_form.SZLA_First || m_form.SZLA_Preview) && !m_form.SZLA_Masolat)
        return QVariant(c.GetPrintColor());
    if (n == u"MOREDATAEUNDERPRODUCT")
        return QVariant(c.GetReszletezesTetelAlatt());
    if (n == u"SHOWENVFEE")
        return QVariant(rowInt(fej, u"ENVFEECOUNT"_s) >= 1 &&
                        rowInt(fej, u"ENVFEE_ENABLED"_s) == 1);
    if (n == u"NUMBEROFCOPIESENABLED")
        return QVariant(c.GetNumberOfCopiesEnabledOnInvoice());
    if (n == u"SHOWDRSSUM")
        return QVariant(rowFloat(m_data.Qprintszamla_DRS_Sum, u"OSSZNETTO_DRS"_s) > 0);
    if (n == u"PRODUCTENVFEE") {
        DataSet &fees = m_data.Qprintszamla_EnvFee;
        const int item = rowInt(m_data.Qprintszamla_tetel, u"ID"_s);
        const bool found = fees.isActive() && !fees.isEmpty() && fees.locate(u"SZLAKITID"_s, item);
        return QVariant(found && rowInt(fej, u"ENVFEE_ENABLED"_s) == 1);
    }
    if (n == u"SHOWPAYEDSTAMP")
        return QVariant(rowInt(fej, u"FIZETVE"_s) == 1 && c.GetFizetveEnabled() &&
                        (rowInt(fej, u"INVOICECAST"_s) != 2 || c.GetPaySpotOnDepositInvoice()));
    return m_conventions.value(n);
}

void InvoiceFill::startReport(ReportTemplate &report)
{
    m_conventions.startReport(report, getValue(u"BGCOLOR"_s)->toInt(),
                              {u"ShpTitleBg"_s, u"ShpSummaryBg"_s});
    if (getValue(u"MOREDATAEUNDERPRODUCT"_s)->toBool()) {
        if (Band *detail = report.findBand(u"ChMdNote"_s))
            detail->child = u"ChildEgyebszoveg"_s;
        if (Band *words = report.findBand(u"ChildAzaz"_s))
            words->child.clear();
    }
    if (m_bilingual)
        if (Band *paid = report.findBand(u"ChPayed"_s))
            paid->visible = getValue(u"SHOWPAYEDSTAMP"_s)->toBool();
    // The deposit-return summary only when a line carries such a fee.
    if (!m_deposit)
        if (Band *returns = report.findBand(u"DRSFooter"_s))
            returns->visible = getValue(u"SHOWDRSSUM"_s)->toBool();
}

void InvoiceFill::beforePrintBand(Band &band)
{
    // Under the item: its fee, then its note (weight, codes, discount) on a band of its own, so
    // that the one grows below the other.
    if (band.name.compare(u"ChMd"_s, Qt::CaseInsensitive) != 0 &&
        band.name.compare(u"ChMdNote"_s, Qt::CaseInsensitive) != 0)
        return;
    const DataSet &item = m_data.Qprintszamla_tetel;
    bool visible = !rowText(item, u"MEGJEGYZES"_s).isEmpty() ||
                   !rowText(item, u"CIKKSZAM"_s).isEmpty() ||
                   !rowText(item, u"VONALKOD"_s).isEmpty() ||
                   rowFloat(item, u"KEDVEZMENY"_s) != 0 || getValue(u"PRODUCTENVFEE"_s)->toBool();
    if (!m_deposit)
        visible = visible ||
                  (m_bilingual ? rowFloat(item, u"UNITWEIGHT"_s) > 0
                               : rowFloat(item, u"UNITWEIGHT"_s) != 0) ||
                  rowInt(item, u"DATAERASINGCODEID"_s) != 0 || rowInt(item, u"DRSITEM"_s) > 0;
    band.visible = visible;
}

// Each text object is filled by the part of the invoice it belongs to; the object names of the
// parts are apart, so at most one part fills a given object.
void InvoiceFill::beforePrint(ReportObject &object)
{
    m_conventions.setLineProperty(object);
    if (object.kind != ObjectKind::Text)
        return;
    fillHeaderObject(object);
    fillPartyObject(object);
    fillLineObject(object);
    fillTotalsObject(object);
    fillFooterObject(object);
}

QString InvoiceFill::headCaption(const QString &key) const
{
    return m_conventions.stacked(key);
}

QString InvoiceFill::columnCaption(const QString &key) const
{
    return m_conventions.twoLines(key);
}
