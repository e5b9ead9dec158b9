#include "invoicefill.h"
#include "invoiceprinthelpers.h"
#include "invoicewords.h"
#include "reportenvironment.h"
#include "treportform.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/texthelpers.h"
#include "foundation/ui/colormath.h"
#include "printing/engine/printformatters.h"

#include <QDate>
#include <QFontMetricsF>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QChar LineBreak = u'\r';

QColor delphiColor(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

double rowFloat(const DataSet &dataSet, const QString &name)
{
    const Field *field = rowField(dataSet, name);
    return field && !field->isNull() ? field->asFloat() : 0.0;
}

QDate rowDate(const DataSet &dataSet, const QString &name)
{
    const QVariant value = rowValue(dataSet, name);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return value.toDate();
}

bool is(const ReportObject &object, std::initializer_list<const char16_t *> names)
{
    for (const char16_t *name : names)
        if (object.name.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A stored text's lines, whatever line breaks it holds.
QStringList plainLines(const QString &text)
{
    QString normal = text;
    normal.replace(u"\r\n"_s, u"\n"_s);
    normal.replace(u'\r', u'\n');
    return normal.split(u'\n');
}

// The text lines of a block, joined by carriage returns.
QString joined(const QStringList &lines)
{
    return lines.join(LineBreak);
}

} // namespace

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

QString InvoiceFill::SZLA_GetTitle() const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    const int cast = rowInt(fej, u"INVOICECAST"_s);
    const int type = rowInt(fej, u"SZAMLATIP"_s);
    const bool hun = config().GetInvoiceTitleHUNAddition();
    const QString cancelKey =
        hun ? u"NewLikeStornoCaption1_Extended"_s : u"NewLikeStornoCaption1"_s;
    const QString correctKey =
        hun ? u"NewLikeStornoCaption2_Extended"_s : u"NewLikeStornoCaption2"_s;
    const bool eInvoice = m_form.SZLA_EInvoiceMark || rowInt(fej, u"EINVOICE"_s) == 1;
    const bool since2008 = rowDate(fej, u"ROGZDAT"_s) >= QDate(2008, 1, 1);
    auto pair = [&](const QString &key) { return m_bilingual ? inlinePair(key) : t(key); };
    if (since2008) {
        if (cast == 2)
            return pair(type == 1 ? cancelKey : u"DepositInvoiceCaption"_s);
        if (type == 1)
            return pair(cancelKey);
        if (type == 4)
            return pair(correctKey);
        if (type == 0 && eInvoice)
            return pair(u"ElectronicInvoiceCaption"_s);
        return pair(u"SzamlaCaption"_s);
    }
    const QString documentKey = cast == 2 ? u"DepositInvoiceCaption"_s : u"SzamlaCaption"_s;
    if (type == 1) {
        const QString primary = t(u"StornoButtonCaption"_s) + u" - "_s + t(documentKey);
        if (!m_bilingual)
            return primary;
        if (cast != 2 && !m_deposit)
            return primary + u" / "_s + t2(u"StornoButtonCaption"_s) + u" - "_s + t2(documentKey);
        return primary + u" / "_s + t2(documentKey);
    }
    if (type == 4 && cast != 2)
        return pair(u"HelyesbitoszamlaCaption"_s);
    return pair(documentKey);
}

QString InvoiceFill::SZLA_GetSzamlaszam() const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    const QString number = rowText(fej, u"ELOTAG"_s) +
                           IntToFixText(rowInt(fej, u"SORSZAM"_s), 6, false) + u"/"_s +
                           IntToFixText(rowInt(fej, u"UTOTAG"_s), 4, false);
    if (m_bilingual)
        return number;
    return t(u"InvoiceNumberCaption"_s) + u": "_s + number;
}

QString InvoiceFill::SZLA_GetEredeti(bool secondLanguage) const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    TConfig &c = config();
    auto text = [&](const QString &key) { return secondLanguage ? t2(key) : t(key); };
    const int printed = rowInt(fej, u"NYOMTATVA"_s);
    const QString copySuffix = printed != 2 && c.GetCopyTextEnabledOnInvoice()
                                   ? u" ("_s + text(u"MasolatCaption"_s) + u")"_s
                                   : QString();
    const QString firstCopy = c.GetOriginalTextEnabledOnInvoice() && !m_form.SZLA_RemotePrint
                                  ? text(u"EredetiCaption"_s)
                                  : QString();
    const int type = rowInt(fej, u"SZAMLATIP"_s);
    const bool reclaim = rowInt(fej, u"EXPORTSZAMLA"_s) != 1 && type != 1 && type != 2 &&
                         printed != 2 && c.GetAfaVisszaEnabled();
    const bool eInvoice = m_form.SZLA_EInvoiceMark || rowInt(fej, u"EINVOICE"_s) == 1;
    if (printed != 1 && printed != 2 && !eInvoice) {
        if (m_form.SZLA_First || m_form.SZLA_Preview)
            return firstCopy;
        return reclaim ? text(u"AfaVisszaigCaption"_s) : QString();
    }
    return reclaim ? text(u"AfaVisszaigCaption"_s) + copySuffix : copySuffix;
}

QStringList InvoiceFill::SZLA_GetSzallitoadat() const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    TConfig &c = config();
    auto r = [&](const QString &name) { return rowText(fej, name); };
    auto caption = [&](const QString &key) {
        return m_bilingual ? t(key) + u" / "_s + t2(key) + u": "_s : t(key) + u": "_s;
    };
    // The supplier stored with the invoice is the one reported to the tax authority: it is
    // printed whenever there is one, also on the first print. Only an invoice without a stored
    // supplier (a draft) takes the issuer of now.
    const bool storedSupplier = !r(u"SZALLITONEV"_s).trimmed().isEmpty();
    QStringList lines;
    lines.append(storedSupplier ? r(u"SZALLITONEV"_s) : m_env.issuerName());
    lines.append(r(u"SZALLITOIRSZ"_s) + u" "_s + r(u"SZALLITOVAROS"_s) + u", "_s +
                 m_env.concateAddress(r(u"SZALLITOCIM"_s), r(u"PROVIDER_ADDRESSTYPE"_s),
                                      r(u"PROVIDER_HOUSENR"_s), r(u"PROVIDER_LOTNUMBER"_s),
                                      r(u"PROVIDER_DISTRICT"_s), r(u"PROVIDER_BUILDING"_s),
                                      r(u"PROVIDER_STAIRWAYNR"_s), r(u"PROVIDER_FLOOR"_s),
                                      r(u"PROVIDER_DOORNR"_s), c.GetHUNAddressAddition()));
    if (!r(u"SZALLITOORSZAG"_s).trimmed().isEmpty())
        lines.append(r(u"SZALLITOORSZAG"_s));
    lines.append(QString());
    const bool masked = c.GetMaskedTaxNumber_Szallito();
    const QString taxNumber = storedSupplier ? r(u"SZALLITOADOSZAM"_s) : m_env.issuerTaxNumber();
    const QString memberNumber =
        storedSupplier ? r(u"PROVIDER_GROUPMEMBERTAXNUMBER"_s) : m_env.issuerGroupMemberTaxNumber();
    if (!memberNumber.trimmed().isEmpty()) {
        lines.append(caption(u"GroupNumberCaption"_s) + FormatAdoszam(masked, taxNumber));
        lines.append(caption(u"GroupMemberTaxNumberCaption"_s) +
                     FormatAdoszam(masked, memberNumber));
    } else {
        lines.append(caption(u"ProviderTaxNumberCaption"_s) + FormatAdoszam(masked, taxNumber));
    }
    if (!r(u"SZALLITOKOZADOSZAM"_s).isEmpty() &&
        (rowInt(fej, u"EXPORTSZAMLA"_s) == 1 || c.GetVisibleKozadoszam()))
        lines.append(caption(u"KozAdoszamCaption"_s) + r(u"SZALLITOKOZADOSZAM"_s));
    const QString account = r(u"SZALLITOBANKELOTAG"_s) + u" "_s + r(u"SZALLITOBANK"_s);
    if (!r(u"BANKNEV"_s).isEmpty()) {
        QFont sample(u"Arial"_s);
        sample.setPointSize(8);
        // The sample label's width at the screen's 96 pixels per inch.
        const double width = QFontMetricsF(sample).horizontalAdvance(
            r(u"BANKNEV"_s) + r(u"SZALLITOBANKELOTAG"_s) + r(u"SZALLITOBANK"_s) + u": "_s);
        if (width > 309)
            lines.append(r(u"BANKNEV"_s) + u":"_s + LineBreak + account);
        else
            lines.append(r(u"BANKNEV"_s) + u": "_s + account);
    } else {
        lines.append((m_bilingual ? t(u"BankCaption"_s) : t(u"BankAccountCaption"_s)) + u": "_s +
                     account);
    }
    if (!r(u"SZALLITOSWIFTCODE"_s).isEmpty())
        lines.append(t(u"SwiftCodeCaption"_s) + u": "_s + r(u"SZALLITOSWIFTCODE"_s));
    for (const QString &line :
         {c.GetSzallito_tel_fax(), c.GetSzallito_fax(), c.Getszallito_mail_web()})
        if (!line.isEmpty())
            lines.append(line);
    const QString licence = r(u"VALLIGSZAM"_s);
    if (!licence.isEmpty()) {
        const QString kind = r(u"VALLIGSZAMAZO"_s);
        if (kind.isEmpty())
            lines.append(licence);
        else if (kind == u"A")
            lines.append(caption(u"VallIgSzamCaption"_s) + licence);
        else if (kind == u"B")
            lines.append(caption(u"CegjegyzekSzamCaption"_s) + licence);
    }
    if (c.GetNeed_Szallito_SecondaryData() && !c.GetSzallito_SecondaryData().isEmpty())
        lines.append(plainLines(IniStringToString(c.GetSzallito_SecondaryData())));
    const int book = rowInt(fej, u"INVOICEBOOKID"_s);
    if (book > 0) {
        const QString more = m_data.GetInvoiceBookDataByID(book).MoreInfo;
        if (!more.isEmpty())
            lines.append(plainLines(more));
    }
    return lines;
}

QStringList InvoiceFill::SZLA_GetVevoAdat() const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    TConfig &c = config();
    auto r = [&](const QString &name) { return rowText(fej, name); };
    auto caption = [&](const QString &key) {
        return m_bilingual ? t(key) + u" / "_s + t2(key) + u": "_s : t(key) + u": "_s;
    };
    QStringList lines;
    lines.append(r(u"VEVONEV"_s));
    lines.append(r(u"VEVOIRSZ"_s) + u" "_s + r(u"VEVOVAROS"_s) + u", "_s +
                 m_env.concateAddress(
                     r(u"VEVOCIM"_s), r(u"CUSTOMER_ADDRESSTYPE"_s), r(u"CUSTOMER_HOUSENR"_s),
                     r(u"CUSTOMER_LOTNUMBER"_s), r(u"CUSTOMER_DISTRICT"_s),
                     r(u"CUSTOMER_BUILDING"_s), r(u"CUSTOMER_STAIRWAYNR"_s), r(u"CUSTOMER_FLOOR"_s),
                     r(u"CUSTOMER_DOORNR"_s),
                     rowInt(fej, u"ISFOREIGNADDR"_s) != 1 && c.GetHUNAddressAddition()));
    if (!r(u"VEVOORSZAG"_s).trimmed().isEmpty())
        lines.append(r(u"VEVOORSZAG"_s));
    lines.append(QString());
    const QString taxNumber = FormatAdoszam(c.GetMaskedTaxNumber_Vevo(), r(u"VEVOADOSZAM"_s));
    const int type = m_env.customerTaxNumberType(rowInt(fej, u"VEVOAZO"_s));
    if (type == 0)
        lines.append(caption(u"TaxNumberCaption"_s) + taxNumber);
    else if (type == 1)
        lines.append(caption(u"TaxIdentificationNumberCaption"_s) + taxNumber);
    if (!r(u"TAXGROUPIDNR"_s).trimmed().isEmpty())
        lines.append(caption(u"GroupNumberCaption"_s) + r(u"TAXGROUPIDNR"_s));
    if (!r(u"VEVOKOZADOSZAM"_s).isEmpty())
        lines.append(caption(u"KozAdoszamCaption"_s) + r(u"VEVOKOZADOSZAM"_s));
    if (!r(u"CUSTOMER_THIRDSTATETAXID"_s).isEmpty())
        lines.append(caption(u"ThirdStateTaxIDCaption"_s) + r(u"CUSTOMER_THIRDSTATETAXID"_s));
    lines.append(caption(u"BankAccountCaption"_s) + r(u"VEVOBANKELOTAG"_s) + u" "_s +
                 r(u"VEVOBANK"_s));
    return lines;
}

QString InvoiceFill::SZLA_GetCikknev() const
{
    const DataSet &item = m_data.Qprintszamla_tetel;
    QString text;
    const QString szj = rowText(item, u"SZJ"_s);
    if (!szj.isEmpty() && !config().GetHideProductClassNumberInCert()) {
        const QString kind =
            TDataForm::GetClassNumberNameByType(rowInt(item, u"CLASSNUMBERTYPE"_s));
        if (!kind.isEmpty())
            text += kind + u": "_s;
        text += szj + u", "_s;
    }
    if (rowInt(item, u"CIKKAZO"_s) == -1)
        text += (m_bilingual ? t(u"DepositCaption"_s) + u" / "_s + t2(u"DepositCaption"_s)
                             : t(u"DepositCaption"_s))
                    .toUpper();
    else
        text += rowText(item, u"CIKKNEV"_s);
    if (config().GetShowProductionNumber_In_Invoice() && !rowText(item, u"GYARTSZAM"_s).isEmpty())
        text += u", "_s + rowText(item, u"GYARTSZAM"_s);
    return text;
}

QString InvoiceFill::SZLA_GetMegjegyzes() const
{
    const DataSet &item = m_data.Qprintszamla_tetel;
    const DataSet &fej = m_data.Qprintszamla_fej;
    QStringList identification;
    if (!rowText(item, u"VONALKOD"_s).isEmpty())
        identification.append(t(u"VonalkodCaption"_s) + u": "_s + rowText(item, u"VONALKOD"_s));
    if (!rowText(item, u"CIKKSZAM"_s).isEmpty())
        identification.append(t(u"CikkszamCaption"_s) + u": "_s + rowText(item, u"CIKKSZAM"_s));
    QStringList parts{identification.join(u", "_s)};

    const double discount = rowFloat(item, u"KEDVEZMENY"_s);
    if (discount != 0 && discount != 100) {
        double feePerUnit = 0;
        if (rowInt(fej, u"ENVFEE_ENABLED"_s) == 1)
            feePerUnit = std::fabs(feePerUnitNet());
        const double original =
            (rowFloat(item, u"EGYSEGAR"_s) - feePerUnit) / ((100 - discount) / 100);
        QString percent;
        if (discount != std::trunc(discount))
            percent = KvFormatFloat(u"#,##0.0"_s, 1, discount, m_env.numberFormat());
        else if (discount > 0)
            percent = QString::number(qint64(discount));
        const QString price =
            money(formatted(m_env.invoiceRounding().UnitPriceData, original, true));
        auto sentence = [&](const QString &templateText, const QString &feeCaption) {
            QString text = templateText;
            if (feePerUnit != 0)
                text += u" + "_s + feeCaption.toLower();
            return text.arg(percent + u"%"_s, price);
        };
        auto qtTemplate = [](QString text) {
            text.replace(u"%s"_s, u"%1"_s);
            const qsizetype second = text.indexOf(u"%1"_s, text.indexOf(u"%1"_s) + 2);
            if (second >= 0)
                text.replace(second, 2, u"%2"_s);
            return text;
        };
        QString line =
            sentence(qtTemplate(t(u"InvoiceItemDiscountText"_s)), t(u"EnvFeeShortCaption"_s));
        if (m_bilingual)
            line += u" / "_s + sentence(qtTemplate(t2(u"InvoiceItemDiscountText"_s)),
                                        t2(u"EnvFeeShortCaption"_s));
        parts.append(line);
    }
    const double weight = rowFloat(item, u"UNITWEIGHT"_s);
    if (weight > 0)
        parts.append(
            captionText(u"TotalWeightCaption"_s, u": "_s) +
            generalFloatText(rowFloat(item, u"MENNYISEG"_s) * weight, m_env.numberFormat()) +
            u" kg"_s);
    const int erasingId = rowInt(item, u"DATAERASINGCODEID"_s);
    if (erasingId >= 1) {
        QString code = m_data.GetDataErasingCodeByID(erasingId);
        if (config().GetDataErasingCodeUseMask())
            code = FormatDataErasingCode(code);
        parts.append(captionText(u"DataErasingCodeCaption"_s, u": "_s) + code);
    }
    if (rowInt(item, u"DRSITEM"_s) == 1)
        parts.append(m_data.GetDRSKindTextByID(rowInt(item, u"DRSKIND"_s), m_bilingual));
    parts.append(rowText(item, u"MEGJEGYZES"_s));
    parts.removeAll(QString());
    return parts.join(LineBreak);
}

double InvoiceFill::feePerUnitNet() const
{
    const DataSet &item = m_data.Qprintszamla_tetel;
    // The fee rows are read for the kind of document 1, the invoice.
    return m_data
        .GetEnvFeePriceFromItem(1, rowInt(item, u"ID"_s), rowFloat(item, u"AFA"_s), fromTmp())
        .SumNetto;
}

bool InvoiceFill::feeAddedToItems() const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    if (rowInt(fej, u"ENVFEEINPRODUCTPRICE"_s) == 1)
        return false;
    if (m_deposit || m_bilingual)
        return true;
    return rowInt(fej, u"ENVFEE_ENABLED"_s) == 1 && rowInt(fej, u"ENVFEEFUNCTION"_s) == 1;
}

bool InvoiceFill::SZLA_NeedRoundToFive() const
{
    return rowInt(m_data.Qprintszamla_fej, u"ROUNDTOFIVE"_s) == 1;
}

bool InvoiceFill::SZLA_NeedEnvFeeData() const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    return rowInt(fej, u"ENVFEECOUNT"_s) > 0 && rowInt(fej, u"ENVFEE_ENABLED"_s) == 1;
}

namespace {

// Sums over every fee row of the invoice: |QUANTITY| x MENNYISEG x CHARGES x factor(TAX).
double feeSum(DataSet &fees, const std::function<double(double tax)> &factor)
{
    double sum = 0;
    if (!fees.isActive() || fees.isEmpty())
        return 0;
    const Bookmark mark = fees.bookmark();
    for (fees.first(); !fees.eof(); fees.next())
        sum += std::fabs(floatOrZero(fees, u"QUANTITY"_s)) * floatOrZero(fees, u"MENNYISEG"_s) *
               floatOrZero(fees, u"CHARGES"_s) * factor(floatOrZero(fees, u"TAX"_s));
    fees.gotoBookmark(mark);
    return sum;
}

} // namespace

double InvoiceFill::SZLA_GetEnvFeeSumNetto(bool OriginalPriceInHUF, int EnvFeeFunction,
                                           bool DirectData) const
{
    if (!DirectData && EnvFeeFunction != 1)
        return 0;
    const double sum = feeSum(m_data.Qprintszamla_EnvFee, [](double) { return 1.0; });
    const DataSet &fej = m_data.Qprintszamla_fej;
    return OriginalPriceInHUF ? GetPriceInHuf(sum, rowFloat(fej, u"HUFMULTIPLIER"_s),
                                              rowFloat(fej, u"EUROSZORZO"_s))
                              : sum;
}

QStringList InvoiceFill::SZLA_AfaLebontasListFeltolt(int ListType, DataSet &summary,
                                                     bool withFees) const
{
    QStringList lines;
    if (!summary.isActive() || summary.isEmpty())
        return lines;
    const DataSet &fej = m_data.Qprintszamla_fej;
    const TRoundData total = m_env.invoiceRounding().TotalData;
    DataSet &feeSummary = m_data.Qprintszamla_afa_EnvFee;
    const bool fees = withFees && SZLA_NeedEnvFeeData() &&
                      (fromTmp() || rowInt(fej, u"ENVFEEINPRODUCTPRICE"_s) != 1) &&
                      rowInt(fej, u"ENVFEEFUNCTION"_s) == 1 &&
                      rowInt(fej, u"ENVFEE_ENABLED"_s) == 1;
    for (summary.first(); !summary.eof(); summary.next()) {
        const int key = rowInt(summary, u"AFAAZO"_s);
        if (ListType == 0) {
            const QString name = m_data.GetAfaNevByAzo(key);
            bool whole = false;
            name.trimmed().toLongLong(&whole);
            lines.append(whole ? name + u" %"_s : name);
            continue;
        }
        double net = rowFloat(summary, u"OSSZNETTO"_s);
        double vat = rowFloat(summary, u"OSSZAFA"_s);
        if (fees && feeSummary.isActive() && feeSummary.locate(u"AFAAZO"_s, key)) {
            net += rowFloat(feeSummary, u"SUMNETTO"_s);
            vat += rowFloat(feeSummary, u"SUMAFA"_s);
        }
        const double value = ListType == 1   ? net
                             : ListType == 2 ? vat
                                             : GetBruttoByNettoAfa(total.FormatString, net, vat);
        const QString number = std::fabs(value) > 999999
                                   ? KvFormatFloat(u"#,##0"_s, 0, value, m_env.numberFormat())
                                   : formatted(total, value);
        lines.append(money(number));
    }
    summary.first();
    return lines;
}

QString InvoiceFill::baseCurrencyLine() const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    if (rowInt(fej, u"ALAPVALUTAID"_s) == rowInt(fej, u"VALUTAID"_s) ||
        !config().GetShowAlapvalutaSumBruttoOnPrint())
        return {};
    const double multiplier = rowFloat(fej, u"EUROSZORZO"_s);
    // A missing exchange multiplier leaves the line out rather than stopping the print.
    if (multiplier == 0 || !std::isfinite(multiplier))
        return {};
    const TCurrencyData &currency = m_form.SZLA_CurrencyData;
    const TCurrencyData &base = m_form.SZLA_DefaultCurrencyData;
    const TRoundData total = m_env.invoiceRounding().TotalData;
    const double rate = TDataForm::RoundCurrency(currency.Code, 1 / multiplier);
    const double gross = sums().gross;
    return u"(1 "_s + currency.Code + u" = "_s + generalFloatText(rate, m_env.numberFormat()) +
           u" "_s + base.Code + u" => "_s + formatted(total, gross) + u" "_s + currency.Code +
           u" = "_s + formatted(total, gross / multiplier) + u" "_s + base.Code + u")"_s;
}

QString InvoiceFill::SZLA_GetEnvFeeDataForItem(int ItemID) const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    DataSet &fees = m_data.Qprintszamla_EnvFee;
    if (!fees.isActive() || fees.isEmpty())
        return {};
    const TRoundDataStorage rounding = m_env.invoiceRounding();
    const double hufMultiplier = rowFloat(fej, u"HUFMULTIPLIER"_s);
    const double multiplier = rowFloat(fej, u"EUROSZORZO"_s);
    const bool exportInvoice = rowInt(fej, u"EXPORTSZAMLA"_s) == 1;
    QString sign;
    if (fees.locate(u"SZLAKITID"_s, ItemID) && rowInt(fej, u"SZAMLATIP"_s) == 4 &&
        rowFloat(fees, u"MENNYISEG"_s) < 0)
        sign = u"-"_s;
    QString text;
    double net = 0;
    double vat = 0;
    double perUnit = 0;
    bool any = false;
    for (fees.first(); !fees.eof(); fees.next()) {
        if (rowInt(fees, u"SZLAKITID"_s) != ItemID)
            continue;
        any = true;
        const double charge =
            GetPriceInHuf(rowFloat(fees, u"CHARGES"_s), hufMultiplier, multiplier);
        const double quantity = rowFloat(fees, u"QUANTITY"_s);
        const double itemQuantity = rowFloat(fees, u"MENNYISEG"_s);
        if (!text.isEmpty())
            text += LineBreak;
        QString row = u"<b>"_s + rowText(fees, u"ENVFEECODE"_s) + u"</b>   <i>("_s +
                      generalFloatText(quantity * itemQuantity, m_env.numberFormat()) +
                      u" kg)</i>   "_s + rowText(fees, u"TEXT"_s);
        row.replace(u"[KTKODMEGNEVEZES]"_s, rowText(fees, u"NAME"_s));
        row.replace(u"[DIJTETEL]"_s,
                    u"<b>"_s + sign +
                        formatted(rounding.SubtotalData,
                                  std::fabs(itemQuantity) * quantity * charge, true) +
                        u" Ft</b>"_s);
        text += row;
        if (rowInt(fees, u"CUSTOMERDEBIT"_s) != 1) {
            const double rowNet = charge * std::fabs(itemQuantity) * quantity;
            net += rowNet;
            vat += exportInvoice ? 0 : rowNet * rowFloat(fees, u"TAX"_s) / 100;
            perUnit += charge * quantity;
        }
    }
    if (!any)
        return {};
    if (config().GetEnvFeeSimplifiedDisplay())
        text.clear();
    else
        text += LineBreak;
    auto amount = [&](double value) {
        return u"<b>"_s + sign + formatted(rounding.SubtotalData, value, true) + u" Ft</b>"_s;
    };
    text += config().GetEnvFeeSumPriceToItemCaption() + u":   "_s + t(u"NettoCaption"_s) + u": "_s +
            amount(net) + u"      "_s +
            (exportInvoice ? t(u"AfaCaption"_s) + u": -      "_s
                           : t(u"AfaCaption"_s) + u": "_s + amount(vat) + u"      "_s) +
            t(u"BruttoCaption"_s) + u": "_s + amount(net + vat);
    if (config().GetProductPriceWithoutEnvFeeInNote() && rowInt(fej, u"ENVFEEFUNCTION"_s) == 1) {
        double unitPrice = GetPriceInHuf(rowFloat(m_data.Qprintszamla_tetel, u"EGYSEGAR"_s),
                                         hufMultiplier, multiplier);
        if (rowInt(fej, u"ENVFEEINPRODUCTPRICE"_s) == 1)
            unitPrice -= std::fabs(perUnit);
        text += LineBreak + config().GetProductUnitPriceWithoutEnvFeeCaption() + u": <b>"_s +
                formatted(rounding.UnitPriceData, unitPrice, true) + u" Ft</b>"_s;
    }
    return text;
}

QString InvoiceFill::SZLA_GetDRSSum(bool Bilingual) const
{
    DataSet &drs = m_data.Qprintszamla_DRS_Sum;
    if (!drs.isActive() || drs.isEmpty())
        return {};
    const TRoundData subtotal = m_env.invoiceRounding().SubtotalData;
    QStringList lines;
    for (drs.first(); !drs.eof(); drs.next())
        lines.append(m_data.GetDRSKindTextByID(rowInt(drs, u"DRSKIND"_s), Bilingual) + u" ("_s +
                     QString::number(qint64(std::llround(rowFloat(drs, u"MENNYISEG"_s)))) +
                     u" db)     "_s + t(u"NettoCaption"_s) + u": <b>"_s +
                     formatted(subtotal, rowFloat(drs, u"OSSZNETTO_DRS"_s), true) +
                     u"</b> Ft     "_s + t(u"AfaCaption"_s) + u": <b>"_s +
                     formatted(subtotal, rowFloat(drs, u"OSSZAFA_DRS"_s), true) +
                     u"</b> Ft     "_s + t(u"BruttoCaption"_s) + u": <b>"_s +
                     formatted(subtotal, rowFloat(drs, u"OSSZBRUTTO_DRS"_s), true) + u"</b> Ft"_s);
    drs.first();
    return joined(lines);
}

QString InvoiceFill::SZLA_GetAzaz(bool secondLanguage) const
{
    if (!config().GetAzazMegjelenites())
        return {};
    // The payable in words: with fees, retention and cash rounding.
    const double amount = sums().payable;
    auto text = [&](const QString &key) { return secondLanguage ? t2(key) : t(key); };
    const QString caption = text(u"AzazCaption"_s) + u":  "_s;
    if (amount == 0)
        return caption + text(u"NullaCaption"_s);
    const QString languageFile =
        secondLanguage ? config().GetSecondLanguage() : config().GetLanguage();
    return caption + amountInWords(amount, m_form.SZLA_CurrencyData, languageFile);
}

void InvoiceFill::beforePrint(ReportObject &object)
{
    if (object.frame) {
        object.frameWidth = m_form.fPrintLineThickness;
        object.frameColor = delphiColor(m_form.fPrintLineColor);
    }
    if (object.kind != ObjectKind::Text)
        return;
    TConfig &c = config();
    const DataSet &fej = m_data.Qprintszamla_fej;
    const DataSet &item = m_data.Qprintszamla_tetel;
    const TRoundDataStorage rounding = m_env.invoiceRounding();
    auto head = [&](const QString &key) {
        return m_bilingual ? t(key) + u":"_s + LineBreak + t2(key) + u":"_s : t(key) + u":"_s;
    };
    auto column = [&](const QString &key) {
        return m_bilingual ? t(key) + LineBreak + t2(key) : t(key);
    };
    auto sumCaption = [&](const QString &key) { return captionText(key, u":"_s); };

    if (is(object, {u"Mtitle", u"Mtitle1"})) {
        object.text = SZLA_GetTitle();
        if (!m_bilingual && object.text.size() > 50)
            object.fontSize = 14;
    }
    if (is(object, {u"Mszamlaszam", u"Mszamlaszam_min", u"Mszamlaszam1"}))
        object.text = SZLA_GetSzamlaszam();
    if (is(object, {u"Msorszam"}))
        object.text = captionText(u"InvoiceNumberCaption"_s, u":"_s);
    if (is(object, {u"Meredeti", u"Meredeti_min"})) {
        object.text = SZLA_GetEredeti(false);
        object.bold = true;
    }
    if (is(object, {u"Meredeti1", u"Meredeti_min1"})) {
        object.text = SZLA_GetEredeti(true);
        object.bold = true;
    }
    if (is(object, {u"MeFizetve"})) {
        object.text = m_bilingual ? t(u"FizetveCaption"_s).toUpper() + u"/"_s +
                                        t2(u"FizetveCaption"_s).toUpper()
                                  : t(u"FizetveCaption"_s).toUpper();
        object.visible = getValue(u"SHOWPAYEDSTAMP"_s)->toBool();
        const int percent = m_bilingual ? (m_form.SZLA_Preview ? 10 : 17)
                            : m_deposit ? (m_form.SZLA_Preview ? 5 : 17)
                                        : (m_form.SZLA_Preview ? 8 : 20);
        object.textColor =
            delphiColor(int(ColorToDark(TColor(c.GetPrintColor()), quint8(percent))));
    }
    if (is(object, {u"ShFizetve"}))
        object.visible = getValue(u"SHOWPAYEDSTAMP"_s)->toBool();
    if (is(object, {u"Mexport"}))
        object.text = rowInt(fej, u"EXPORTSZAMLA"_s) == 1
                          ? u"("_s + inlinePair(u"DevizaCaption"_s) + u")"_s
                          : QString();
    if (is(object, {u"Mszallitonev_caption"}))
        object.text = inlinePair(u"ProviderCaption"_s);
    if (is(object, {u"Mvevonev_caption"}))
        object.text = inlinePair(u"VevoCaption"_s);
    if (is(object, {u"Mszallitoadat"}))
        object.text = joined(SZLA_GetSzallitoadat());
    if (is(object, {u"Mvevoadat"}))
        object.text = joined(SZLA_GetVevoAdat());
    if (is(object, {u"Mmegrszam"}))
        object.text = rowText(fej, u"RENDELESSZAM"_s);
    if (is(object, {u"Mfizmod"}))
        object.text = rowText(fej, u"FIZMOD"_s);
    if (is(object, {u"Mteljdat"})) {
        const QDate date = rowDate(fej, u"TELJDAT"_s);
        object.text =
            date.isValid() && date > QDate(1899, 12, 30)
                ? m_env.shortDate(date)
                : (m_bilingual ? column(u"FolyamatosCaption"_s) : t(u"FolyamatosCaption"_s));
    }
    if (is(object, {u"Mszlakelt"}))
        object.text = m_env.shortDate(rowDate(fej, u"ROGZDAT"_s));
    if (is(object, {u"Mfizhat"}))
        object.text = m_env.shortDate(rowDate(fej, u"FIZHATIDO"_s));
    if (is(object, {u"Megyebadatok"}))
        object.text = rowText(fej, u"MEGJEGYZES"_s);
    if (is(object, {u"Megyebszoveg1", u"Megyebszoveg"}))
        object.text = rowText(fej, u"EGYEBSZOVEG"_s);
    if (is(object, {u"Mmegrszam_caption"})) {
        const int type = rowInt(fej, u"SZAMLATIP"_s);
        if (type == 0 || type == 2)
            object.text = head(u"MegrSzamCaption"_s);
        else if (type == 1 || type == 4)
            object.text = head(u"EredetiSzamlaCaption"_s);
    }
    if (is(object, {u"Mfizmod_caption"}))
        object.text = head(u"FizmodCaption"_s);
    if (is(object, {u"Mteljdat_caption"}))
        object.text = head(u"TeljkeltCaption"_s);
    if (is(object, {u"Mszlakelt_caption"}))
        object.text = head(u"SzlakeltCaption"_s);
    if (is(object, {u"Mfizhat_caption"}))
        object.text = head(u"FizhatCaption"_s);
    if (is(object, {u"Megyebadat_caption"}))
        object.text = head(u"EgyebAdatCaption"_s);
    if (is(object, {u"Mcikknev_caption", u"Mcikknev_caption1"})) {
        auto name = [&](bool second) {
            const QString szj = second ? t2(u"SZJCaption"_s) : t(u"SZJCaption"_s);
            const QString denomination =
                second ? t2(u"DenominationCaption"_s) : t(u"DenominationCaption"_s);
            if (szj.isEmpty() || c.GetHideProductClassNumberInCert())
                return denomination;
            return szj + u", "_s + denomination;
        };
        object.text = m_bilingual ? name(false) + LineBreak + name(true) : name(false);
    }
    if (is(object, {u"Mme_caption", u"Mme_caption1"}))
        object.text = column(u"MEshortCaption"_s);
    if (is(object, {u"Mmennyiseg_caption", u"Mmennyiseg_caption1"}))
        object.text = column(u"MennyisegShortCaption"_s);
    if (is(object, {u"Megysegar_caption", u"Megysegar_caption1"})) {
        object.text = t(u"EgysegarCaption"_s) + LineBreak + t(u"AFANelkulCaption"_s);
        if (m_bilingual)
            object.text +=
                LineBreak + t2(u"EgysegarCaption"_s) + LineBreak + t2(u"AFANelkulCaption"_s);
    }
    if (is(object, {u"Mnetto_caption", u"Mnetto_caption1"}))
        object.text = column(u"NettoertekCaption"_s);
    if (is(object, {u"Mafa_caption", u"Mafa_caption1"}))
        object.text = column(u"AfaKulcsCaption"_s);
    if (is(object, {u"Mafaertek_caption", u"Mafaertek_caption1"}))
        object.text = column(u"AFAertekCaption"_s);
    if (is(object, {u"Mbruttoertek_caption", u"Mbruttoertek_caption1"}))
        object.text = column(u"BruttoErtekCaption"_s);
    if (is(object, {u"Msumnetto_caption"}))
        object.text = sumCaption(u"SzamlaErtekCaption"_s);
    if (is(object, {u"Msumafa_caption"}))
        object.text = sumCaption(u"AfaCaption"_s);
    const double retentionW = rowFloat(fej, u"RETENTION_W_AMOUNT"_s);
    const double retentionP = rowFloat(fej, u"RETENTION_P_AMOUNT"_s);
    const bool retention = retentionW != 0 || retentionP != 0;
    if (is(object, {u"MeSumBrutto_caption", u"Msumbrutto_caption"}))
        object.text = retention ? sumCaption(u"TotalBruttoCaption"_s) : QString();
    if (is(object, {u"MePayable_caption"}))
        object.text = sumCaption(u"FizetendoCaption"_s);
    if (is(object, {u"Mafakulcsok_caption_lb"}))
        object.text = column(u"AfaKulcsCaption"_s);
    if (is(object, {u"Madoalap_caption_lb"}))
        object.text = column(u"AdoAlapCaption"_s);
    if (is(object, {u"Mafa_caption2_lb"}))
        object.text = column(u"AfaCaption"_s);
    if (is(object, {u"Mbrutto_caption_lb"}))
        object.text = column(u"BruttoCaption"_s);
    if (is(object, {u"MeDepositCaption"}))
        object.text = inlinePair(u"DepositsCaption"_s);
    if (is(object, {u"MeOtherCaption"}))
        object.text = inlinePair(u"OtherItemCaption"_s);
    if (is(object, {u"MeSumTaxCaption"}))
        object.text = inlinePair(u"InAllCaption"_s);
    if (is(object, {u"Mkiallito"}))
        object.text = sumCaption(u"KiallitoCaption"_s);
    if (is(object, {u"Matvevo"}))
        object.text = sumCaption(u"AtvevoCaption"_s);

    // Items.
    if (is(object, {u"Mcikknev"}))
        object.text = SZLA_GetCikknev();
    if (is(object, {u"Mmennyiseg"}) && object.text.size() >= 15)
        object.fontSize = 4;
    if (is(object, {u"Megysegar", u"Mnetto", u"Mafaertek", u"Mbruttoertek"})) {
        const bool fee = feeAddedToItems();
        const double quantity = rowFloat(item, u"MENNYISEG"_s);
        const double feeNet = fee ? feePerUnitNet() : 0;
        const double feeVat = feeNet * rowFloat(item, u"AFA"_s) / 100;
        if (is(object, {u"Megysegar"}))
            object.text = money(formatted(rounding.UnitPriceData,
                                          rowFloat(item, u"EGYSEGAR"_s) + std::fabs(feeNet), true));
        const double net = rowFloat(item, u"NETTOERTEK"_s) + quantity * std::fabs(feeNet);
        if (is(object, {u"Mnetto"}))
            object.text = money(formatted(rounding.SubtotalData, net, true));
        if (is(object, {u"Mafaertek"}))
            object.text = money(
                formatted(rounding.SubtotalData,
                          rowFloat(item, u"AFAERTEK"_s) + quantity * std::fabs(feeVat), true));
        if (is(object, {u"Mbruttoertek"})) {
            if (rowInt(fej, u"CONVERSEVATPAY"_s) == 1 && rowInt(item, u"AFAAZO"_s) == -100)
                object.text = money(formatted(rounding.SubtotalData, net, true));
            else
                object.text = money(
                    formatted(rounding.SubtotalData, rowFloat(item, u"BRUTTOERTEK"_s) +
                                                         quantity * std::fabs(feeNet + feeVat)));
        }
    }
    if (is(object, {u"Mafa"})) {
        object.text = m_data.GetAfaNevByAzo(rowInt(item, u"AFAAZO"_s));
        object.fontSize = object.text.size() < 6 ? 8 : 6;
        if (m_form.fEcofontSupport)
            object.fontSize -= 1;
    }
    if (is(object, {u"Mtetelnote"})) {
        object.text = SZLA_GetMegjegyzes();
        object.bold = c.GetMegjegyzes_Bold_On_Print();
    }
    if (is(object, {u"MeProductEnvFee"}))
        object.text =
            SZLA_NeedEnvFeeData() ? SZLA_GetEnvFeeDataForItem(rowInt(item, u"ID"_s)) : QString();
    if (is(object, {u"MeDRS"}))
        object.text.clear();
    if (is(object, {u"Mkedvezmeny"})) {
        const double discount = rowFloat(item, u"KEDVEZMENY"_s);
        object.text.clear();
        if (discount != std::trunc(discount))
            object.text = KvFormatFloat(u"#,##0.0"_s, 1, discount, m_env.numberFormat());
        else if (discount > 0)
            object.text = QString::number(qint64(discount));
    }

    // Summary: the invoice's totals with their fees (sums()).
    const int feeFunction = rowInt(fej, u"ENVFEEFUNCTION"_s);
    if (is(object, {u"MSumnetto"}))
        object.text = money(formatted(rounding.TotalData, sums().net));
    if (is(object, {u"MSumafa"}))
        object.text = money(formatted(rounding.TotalData, sums().vat));
    if (is(object, {u"MeSumBrutto", u"MSumbrutto"}))
        object.text = retention ? money(formatted(rounding.TotalData, sums().gross)) : QString();
    if (is(object, {u"MePayable"}))
        object.text =
            SZLA_NeedRoundToFive()
                ? money(KvFormatFloat(u"#,##0"_s, 0, sums().payable, m_env.numberFormat()))
                : money(formatted(rounding.PayableData, sums().payable));
    if (is(object, {u"MRoundValueCaption", u"MRoundValue"})) {
        const double difference = sums().cashRounding;
        if (difference == 0)
            object.text.clear();
        else if (is(object, {u"MRoundValueCaption"}))
            object.text = captionText(u"KerekitesCaption"_s, u": "_s);
        else
            object.text = money(formatted(rounding.TotalData, difference));
    }
    if (is(object, {u"MeRetention_Caption", u"MeRetention"})) {
        QStringList lines;
        const bool captions = is(object, {u"MeRetention_Caption"});
        auto retentionCaption = [&](const QString &key) {
            return m_deposit && m_bilingual ? captionText(key, u":"_s) : t(key) + u":"_s;
        };
        if (retentionP != 0)
            lines.append(captions ? retentionCaption(u"RetentionGoodPerformanceCaption"_s)
                                  : money(formatted(rounding.TotalData, retentionP)));
        if (retentionW != 0) {
            if (captions) {
                lines.append(retentionCaption(u"RetentionWarrantyCaption"_s));
                lines.append((m_deposit && m_bilingual ? inlinePair(u"DeadlineCaption"_s)
                                                       : t(u"DeadlineCaption"_s)) +
                             u": "_s + m_env.shortDate(rowDate(fej, u"RETENTIONDATE"_s)));
            } else {
                lines.append(money(formatted(rounding.TotalData, retentionW)));
            }
        }
        object.text = joined(lines);
    }
    if (is(object, {u"Msumbrutto_alapvaluta"}))
        object.text = baseCurrencyLine();
    if (is(object, {u"MeVatInHuf"})) {
        object.text.clear();
        const double hufMultiplier = rowFloat(fej, u"HUFMULTIPLIER"_s);
        if (c.GetEnableVatInHufOnInvoice() && rowInt(fej, u"EXPORTSZAMLA"_s) != 1 &&
            !m_form.IsHUFCurrency(rowInt(fej, u"VALUTAID"_s)) && hufMultiplier > 0 &&
            rowFloat(fej, u"EUROSZORZO"_s) != 0) {
            const double huf =
                GetPriceInHuf(sums().vat, hufMultiplier, rowFloat(fej, u"EUROSZORZO"_s));
            object.text = captionText(u"VatInHufCaption"_s, u": "_s) +
                          formatted(rounding.TotalData, huf) + u" "_s + TDataForm::GetHUFName();
        }
    }
    if (is(object, {u"MeEnvFeeInHUF"}))
        object.text = SZLA_NeedEnvFeeData()
                          ? t(u"EnvFeeShortCaption"_s) + u" ("_s + t(u"NettoCaption"_s).toLower() +
                                u"): "_s +
                                formatted(rounding.TotalData,
                                          SZLA_GetEnvFeeSumNetto(true, feeFunction, true)) +
                                u" "_s + TDataForm::GetHUFName()
                          : QString();
    if (is(object, {u"MeDRSSumL", u"MeDRSSum"}))
        object.text = SZLA_GetDRSSum(m_bilingual);
    if (is(object, {u"MeDRSSumCaption"}) && m_bilingual)
        object.text = inlinePair(u"DRSFullCaption"_s);
    if (is(object, {u"Mafakulcsok_lb", u"Madoalap_lb", u"Mafa_lb", u"Mbrutto_lb"})) {
        const int type = is(object, {u"Mafakulcsok_lb"}) ? 0
                         : is(object, {u"Madoalap_lb"})  ? 1
                         : is(object, {u"Mafa_lb"})      ? 2
                                                         : 3;
        object.text = joined(SZLA_AfaLebontasListFeltolt(type, m_data.Qprintszamla_afa, true));
    }
    if (is(object,
           {u"Mafakulcsok_lb_dep", u"Madoalap_lb_dep", u"Mafa_lb_dep", u"Mbrutto_lb_dep",
            u"Mafakulcsok_lb_norm", u"Madoalap_lb_norm", u"Mafa_lb_norm", u"Mbrutto_lb_norm"})) {
        const bool deposit = object.name.endsWith(u"_dep"_s, Qt::CaseInsensitive);
        const QString stem = object.name.left(object.name.lastIndexOf(u'_'));
        const int type = stem.compare(u"Mafakulcsok_lb"_s, Qt::CaseInsensitive) == 0 ? 0
                         : stem.compare(u"Madoalap_lb"_s, Qt::CaseInsensitive) == 0  ? 1
                         : stem.compare(u"Mafa_lb"_s, Qt::CaseInsensitive) == 0      ? 2
                                                                                     : 3;
        object.text = joined(SZLA_AfaLebontasListFeltolt(
            type, deposit ? m_data.Qprintszamla_afa_dep : m_data.Qprintszamla_afa_norm, !deposit));
    }
    if (is(object, {u"Mazaz"}))
        object.text = SZLA_GetAzaz(false);
    if (is(object, {u"Mazaz_SecondLng"}))
        object.text = SZLA_GetAzaz(true);
    if (is(object, {u"MeLegalText"})) {
        const int id = rowInt(fej, u"ID"_s);
        const bool reverse = m_data.IsConverseVatPaidCertificate(ctInvoice, id, fromTmp());
        const bool exportInvoice = rowInt(fej, u"EXPORTSZAMLA"_s) == 1;
        if (reverse && !exportInvoice) {
            const QString setting = c.GetConverseVatPayText();
            QString text = setting.trimmed().isEmpty()
                               ? u"Fordított adózás. "_s + t(u"ConverseVatPayInformation"_s)
                               : setting;
            if (m_bilingual)
                text += u" / "_s + t2(u"ConverseVatPayInformation"_s);
            object.text = text;
        } else if (exportInvoice && !reverse) {
            TVatData vat;
            m_data.GetVatDataByID(m_data.GetExportVatKeyID(ctInvoice, fromTmp(), id), vat);
            object.text = vat.AdditionalText;
            if (m_bilingual)
                object.text += u" / "_s + t2(u"ForexInvoiceSecondLngLegalText"_s);
        }
    }
    if (is(object, {u"MeMediatedService"}))
        object.text = m_data.MediatedServiceOnInvoice(rowInt(fej, u"ID"_s), fromTmp())
                          ? inlinePair(u"MediatedServiceInfoText"_s)
                          : QString();
    if (is(object, {u"MeSumWeight"})) {
        object.text.clear();
        if (c.GetSumWeightCalculateEnabled()) {
            DataSet &items = m_data.Qprintszamla_tetel;
            double weight = 0;
            const Bookmark mark = items.bookmark();
            for (items.first(); !items.eof(); items.next())
                weight += rowFloat(items, u"MENNYISEG"_s) * rowFloat(items, u"UNITWEIGHT"_s);
            items.gotoBookmark(mark);
            object.text = captionText(u"TotalWeightCaption"_s, u": "_s) +
                          KvFormatFloat(u"0.0"_s, 1, weight, m_env.numberFormat()) + u" kg"_s;
        }
    }
    if (is(object, {u"Mkiseroszoveg"}))
        object.text = c.GetKiseroSzoveg();
    if (is(object, {u"Mfigyelmeztetoszoveg"}))
        object.text = c.GetFigyelmeztetoszoveg();
    if (is(object, {u"Mjogszabaly"})) {
        QStringList lines;
        if (c.GetEnableLawOnInvoice()) {
            QString law = t(u"Jogszabaly1Caption"_s) + u" "_s + t(u"Jogszabaly2Caption"_s);
            if (m_bilingual)
                law +=
                    u" / "_s + t2(u"Jogszabaly1Caption"_s) + u" "_s + t2(u"Jogszabaly2Caption"_s);
            lines.append(law);
        }
        if (m_form.SZLA_EInvoiceMark || rowInt(fej, u"EINVOICE"_s) == 1)
            lines.append(inlinePair(u"EInvoiceValidityInformation"_s));
        object.text = joined(lines);
    }
    if (is(object, {u"Mpeldanyszam", u"Mpeldanyszam_Caption"})) {
        const QString caption = inlinePair(u"PeldanyCaption"_s) + u": "_s;
        object.text = m_form.SZLA_RemotePrint
                          ? caption + QString::number(m_form.ALL_ActPeldanyszam) + u"."_s
                          : caption + QString::number(m_form.ALL_OsszPeldanySzam) + u"/"_s +
                                QString::number(m_form.ALL_ActPeldanyszam) + u"."_s;
    }
    if (is(object, {u"Mpagecount"}))
        object.text =
            m_bilingual
                ? GetOldalszam_SecondLng(object.text, t(u"OldalCaption"_s), t2(u"OldalCaption"_s))
                : GetOldalszam(object.text, c.GetLanguage(), t(u"OldalCaption"_s));
    if (is(object, {u"Mfooterlabel"})) {
        object.text = m_env.programLine();
        if (m_env.loggedInUserId() != -1 && c.GetUserFullnameToCerificate())
            object.text += LineBreak + captionText(u"DocumentCreatedByCaption"_s, u": "_s) +
                           m_env.loggedInUserFullName();
    }
}
