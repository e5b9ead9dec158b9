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
{}

QString InvoiceFill::t(const QString &key) const
{
    return m_env.text(key);
}

QString InvoiceFill::t2(const QString &key) const
{
    return m_env.secondText(key);
}

QString InvoiceFill::inlinePair(const QString &key) const
{
    return m_bilingual ? t(key) + u" / "_s + t2(key) : t(key);
}

QString InvoiceFill::captionText(const QString &key, const QString &suffix) const
{
    return m_bilingual ? t(key) + u" / "_s + t2(key) + suffix : t(key) + suffix;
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
    const DataSet &fej = m_data.Qprintszamla_fej;
    return amountText(rowText(fej, u"LEFTSYMBOL"_s), number, rowText(fej, u"RIGHTSYMBOL"_s));
}

QString InvoiceFill::formatted(const TRoundData &format, double value, bool smooth) const
{
    if (smooth)
        value = KvRoundLongFrac(value, m_env.invoiceRounding().Sensitivity);
    return KvFormatFloat(format, value, m_env.numberFormat());
}

void InvoiceFill::beginDoc(ReportTemplate &report)
{
    if (!m_form.fEcofontSupport)
        return;
    for (Band &band : report.bands)
        for (ReportObject &object : band.objects)
            if (object.kind == ObjectKind::Text) {
                object.fontFamily = u"Ecofont Vera Sans"_s;
                object.fontSize = qMax(1.0, object.fontSize - 1);
            }
}

std::optional<QVariant> InvoiceFill::getValue(const QString &name)
{
    const QString n = name.toUpper();
    TConfig &c = config();
    const DataSet &fej = m_data.Qprintszamla_fej;
    if (n == u"LOGOPATH") {
        if (c.GetLogoOnFirstInv() && !(m_form.SZLA_First || m_form.SZLA_Preview))
            return QVariant(QString());
        return QVariant(GetLogoPath(c.GetLogoPath()));
    }
    if (n == u"TOPMARGIN")
        return QVariant(c.GetFelsoMargo() / 3.7796);
    if (n == u"BOTTOMMARGIN")
        return QVariant(c.GetAlsoMargo() / 3.7796);
    if (n == u"BGCOLOR") {
        if ((m_form.SZLA_First || m_form.SZLA_Preview) && !m_form.SZLA_Masolat)
            return QVariant(c.GetPrintColor());
        return QVariant(c.GetColorPrint() ? c.GetPrintColor() : 16777215);
    }
    if (n == u"PRINTBORDER")
        return QVariant(!c.GetGrid_Disabled_On_Print());
    if (n == u"MOREDATAEUNDERPRODUCT")
        return QVariant(c.GetReszletezesTetelAlatt());
    if (n == u"LINEWIDTH")
        return QVariant(m_form.fPrintLineThickness);
    if (n == u"LINECOLOR")
        return QVariant(m_form.fPrintLineColor);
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
    return std::nullopt;
}

void InvoiceFill::startReport(ReportTemplate &report)
{
    const bool border = getValue(u"PRINTBORDER"_s)->toBool();
    report.pageFrame = border;
    report.pageFrameWidth = border ? m_form.fPrintLineThickness : 0;
    report.pageFrameColor = border ? delphiColor(m_form.fPrintLineColor) : QColor(Qt::black);
    report.margins.setTop(getValue(u"TOPMARGIN"_s)->toDouble());
    report.margins.setBottom(getValue(u"BOTTOMMARGIN"_s)->toDouble());
    const QColor background = delphiColor(getValue(u"BGCOLOR"_s)->toInt());
    for (Band &band : report.bands)
        for (ReportObject &object : band.objects) {
            if (object.name.startsWith(u"LiMd"_s, Qt::CaseInsensitive) ||
                object.name.compare(u"LiHeaderDouble"_s, Qt::CaseInsensitive) == 0 ||
                object.name.compare(u"ShpTitleBg"_s, Qt::CaseInsensitive) == 0 ||
                object.name.compare(u"ShpSummaryBg"_s, Qt::CaseInsensitive) == 0)
                object.visible = border;
            if (object.kind == ObjectKind::Shape && object.name.startsWith(u"Shp"_s) &&
                object.name.endsWith(u"Bg"_s)) {
                object.fillColor = background;
                object.frameColor = background;
            }
        }
    if (getValue(u"MOREDATAEUNDERPRODUCT"_s)->toBool()) {
        if (Band *detail = report.findBand(u"ChMd"_s))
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
    if (band.name.compare(u"ChMd"_s, Qt::CaseInsensitive) != 0)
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
    if (object.frame) {
        object.frameWidth = m_form.fPrintLineThickness;
        object.frameColor = delphiColor(m_form.fPrintLineColor);
    }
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
    return m_bilingual ? t(key) + u":"_s + LineBreak + t2(key) + u":"_s : t(key) + u":"_s;
}

QString InvoiceFill::columnCaption(const QString &key) const
{
    return m_bilingual ? t(key) + LineBreak + t2(key) : t(key);
}
