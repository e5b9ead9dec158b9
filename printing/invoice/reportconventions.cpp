/*
 * Gives printed documents their common look and wording: margins, frames, colours, captions in one
 * or two languages, and formatted amounts and counts. Settings and language texts are read through
 * the form and its environment at each call; the class itself keeps only the bilingual flag. value
 * answers variables asked for by name, and startReport applies the page settings to a whole
 * template. The caption helpers all build on text and secondText, adding the second language only
 * in a bilingual report.
 */
#include "reportconventions.h"
#include "invoicefillhelpers.h"
#include "invoiceprinthelpers.h"
#include "reportenvironment.h"
#include "treportform.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/texthelpers.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Report pixels per millimetre.
constexpr double PixelsPerMm = 3.7796;
// All 24 colour bits are set, so it is white whichever way the red and blue bytes are ordered.
constexpr int White = 16777215;
} // namespace

ReportConventions::ReportConventions(TReportForm &form, bool bilingual)
    : m_form(form)
    , m_env(form.environment())
    , m_bilingual(bilingual)
{}

TConfig &ReportConventions::config() const
{
    return m_env.config();
}

// Changes text objects only when the Ecofont setting is on: 8 pt becomes 7, and no size drops
// below 1. A second call on the same template would shrink the letters again.
void ReportConventions::beginDoc(ReportTemplate &report) const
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

int ReportConventions::backgroundColor() const
{
    return config().GetColorPrint() ? config().GetPrintColor() : White;
}

// Names match in any case. An empty optional means the name is not one of these, which differs
// from a known name with an empty value, such as a logo path without a file.
std::optional<QVariant> ReportConventions::value(const QString &name) const
{
    const QString n = name.toUpper();
    TConfig &c = config();
    if (n == u"LOGOPATH")
        return QVariant(GetLogoPath(c.GetLogoPath()));
    // The margins are configured in pixels and handed out in millimetres: 38 gives 38 / 3.7796,
    // about 10.05 mm.
    if (n == u"TOPMARGIN")
        return QVariant(c.GetFelsoMargo() / PixelsPerMm);
    if (n == u"BOTTOMMARGIN")
        return QVariant(c.GetAlsoMargo() / PixelsPerMm);
    if (n == u"BGCOLOR")
        return QVariant(backgroundColor());
    if (n == u"PRINTBORDER")
        return QVariant(!c.GetGrid_Disabled_On_Print());
    if (n == u"LINEWIDTH")
        return QVariant(m_form.fPrintLineThickness);
    if (n == u"LINECOLOR")
        return QVariant(m_form.fPrintLineColor);
    return std::nullopt;
}

// The background is the caller's choice and need not be backgroundColor(). Border visibility and
// fill are set for the whole template in one pass over its objects.
void ReportConventions::startReport(ReportTemplate &report, int background,
                                    const QStringList &borderOnly) const
{
    const bool border = !config().GetGrid_Disabled_On_Print();
    report.pageFrame = border;
    report.pageFrameWidth = border ? m_form.fPrintLineThickness : 0;
    report.pageFrameColor = border ? delphiColor(m_form.fPrintLineColor) : QColor(Qt::black);
    report.margins.setTop(config().GetFelsoMargo() / PixelsPerMm);
    report.margins.setBottom(config().GetAlsoMargo() / PixelsPerMm);
    const QColor fill = delphiColor(background);
    for (Band &band : report.bands)
        for (ReportObject &object : band.objects) {
            const bool line = object.name.startsWith(u"Li"_s, Qt::CaseInsensitive);
            // Set in both directions: with borders on, a line or borderOnly object that the
            // template hides becomes visible.
            if (line || borderOnly.contains(object.name, Qt::CaseInsensitive))
                object.visible = border;
            // Unlike the line test, this name match is case-sensitive. The frame takes the fill
            // colour so that the background shape shows no outline.
            if (object.kind == ObjectKind::Shape && object.name.startsWith(u"Shp"_s) &&
                object.name.endsWith(u"Bg"_s)) {
                object.fillColor = fill;
                object.frameColor = fill;
            }
        }
}

// Only the look of an existing frame is changed; an object without one is left as it is.
void ReportConventions::setLineProperty(ReportObject &object) const
{
    if (!object.frame)
        return;
    object.frameWidth = m_form.fPrintLineThickness;
    object.frameColor = delphiColor(m_form.fPrintLineColor);
}

QString ReportConventions::text(const QString &key) const
{
    return m_env.text(key);
}

QString ReportConventions::secondText(const QString &key) const
{
    return m_env.secondText(key);
}

QString ReportConventions::inlinePair(const QString &key) const
{
    return m_bilingual ? text(key) + u" / "_s + secondText(key) : text(key);
}

// A stored text that differs from the shipped one, outer blanks aside, counts as changed and is
// kept. Only an unchanged text gives way to the language text, and only if the first language has
// one, so a missing key cannot blank the caption.
QString ReportConventions::shippedOrOwn(const QString &stored, const QString &shipped,
                                        const QString &key) const
{
    if (stored.trimmed() != shipped.trimmed() || text(key).isEmpty())
        return stored;
    return inlinePair(key);
}

QString ReportConventions::caption(const QString &key, const QString &suffix) const
{
    return inlinePair(key) + suffix;
}

// In a bilingual report both lines end with a colon; stackedOneColon puts it only after the
// second. With one language the two give the same text.
QString ReportConventions::stacked(const QString &key) const
{
    return m_bilingual ? text(key) + u":"_s + LineBreak + secondText(key) + u":"_s
                       : text(key) + u":"_s;
}

QString ReportConventions::stackedOneColon(const QString &key) const
{
    return m_bilingual ? text(key) + LineBreak + secondText(key) + u":"_s : text(key) + u":"_s;
}

QString ReportConventions::twoLines(const QString &key) const
{
    return m_bilingual ? text(key) + LineBreak + secondText(key) : text(key);
}

QString ReportConventions::money(const DataSet &header, const QString &number)
{
    return amountText(rowText(header, u"LEFTSYMBOL"_s), number, rowText(header, u"RIGHTSYMBOL"_s));
}

QString ReportConventions::formatted(const TRoundData &format, double value) const
{
    return KvFormatFloat(format, value, m_env.numberFormat());
}

QString ReportConventions::shortDate(const QDate &date) const
{
    return m_env.shortDate(date);
}

// Gives an empty text when document and base currency are the same or the setting is off, so the
// caller must expect no line.
QString ReportConventions::baseCurrencyLine(const DataSet &header, const TCurrencyData &currency,
                                            const TCurrencyData &base, const TRoundData &total,
                                            double gross, CurrencyLabel label) const
{
    if (rowInt(header, u"ALAPVALUTAID"_s) == rowInt(header, u"VALUTAID"_s) ||
        !config().GetShowAlapvalutaSumBruttoOnPrint())
        return {};
    // Without an exchange multiplier or the currencies there is no base-currency amount: the
    // line is left out and the rest of the document prints.
    const double multiplier = rowFloat(header, u"EUROSZORZO"_s);
    const QString name = label == CurrencyLabel::Code ? currency.Code : currency.Title;
    const QString baseName = label == CurrencyLabel::Code ? base.Code : base.Title;
    if (multiplier == 0 || !std::isfinite(multiplier) || name.isEmpty() || baseName.isEmpty())
        return {};
    // The multiplier is document currency per base unit, so the printed rate is its inverse:
    // 0.0025 gives 400. The base amount below divides by the multiplier itself, not by this
    // rounded rate, so 100 becomes 40000 without the rate's rounding error.
    const double rate = TDataForm::RoundCurrency(currency.Code, 1 / multiplier);
    // The base-currency amount is written in that currency's own decimals (whole forints), not
    // in the document's: 39,38 EUR = 15 772 HUF.
    const quint8 baseDecimals = currencyDecimals(base.Code);
    const QString baseGross = KvFormatFloat(GetFormatStringByPrecision(baseDecimals), baseDecimals,
                                            gross / multiplier, m_env.numberFormat());
    return u"(1 "_s + name + u" = "_s + generalFloatText(rate, m_env.numberFormat()) + u" "_s +
           baseName + u" => "_s + formatted(total, gross) + u" "_s + name + u" = "_s + baseGross +
           u" "_s + baseName + u")"_s;
}

QString ReportConventions::footer(bool withUser) const
{
    QString line = m_env.programLine();
    // The user line needs all three: the caller asks for it, the user id is not negative and the
    // setting is on.
    if (withUser && m_env.loggedInUserId() >= 0 && config().GetUserFullnameToCerificate())
        line += LineBreak + caption(u"DocumentCreatedByCaption"_s, u": "_s) +
                m_env.loggedInUserFullName();
    return line;
}

// Fills the language's own sentence with the numbers. An empty result tells the caller to use its
// older caption form; a bilingual report needs the sentence in both languages, so one missing text
// is enough for that.
QString ReportConventions::countInWords(const QString &key, const QString &number,
                                        const QString &total) const
{
    const auto words = [&](const QString &format) {
        // The two-argument form fills both places in one pass; without a total only the number is
        // put in.
        return total.isEmpty() ? format.arg(number) : format.arg(number, total);
    };
    const QString first = text(key);
    if (!m_bilingual)
        return first.isEmpty() ? QString() : words(first);
    const QString second = secondText(key);
    return first.isEmpty() || second.isEmpty() ? QString()
                                               : words(first) + u" / "_s + words(second);
}

QString ReportConventions::pageCount(const QString &memoText) const
{
    // The page marks go in as text, not as numbers, just as they stand in a memo's own text.
    const QString words =
        countInWords(u"DocumentPageOfPagesText"_s, u"[Page#]"_s, u"[TotalPages#]"_s);
    if (!words.isEmpty())
        return words;
    return m_bilingual ? GetOldalszam_SecondLng(memoText, text(u"OldalCaption"_s),
                                                secondText(u"OldalCaption"_s))
                       : GetOldalszam(memoText, m_env.languageFile(), text(u"OldalCaption"_s));
}

QString ReportConventions::copyCount(int copy, int copies) const
{
    const QString words =
        copies > 0 ? countInWords(u"InvoiceCopyOfCopiesText"_s, QString::number(copy),
                                  QString::number(copies))
                   : countInWords(u"InvoiceCopyNumberText"_s, QString::number(copy), {});
    if (!words.isEmpty())
        return words;
    // In this fallback the total comes before the copy: copy 2 of 3 ends in "3/2.", and without a
    // total in "2.".
    return inlinePair(u"PeldanyCaption"_s) + u": "_s +
           (copies > 0 ? QString::number(copies) + u'/' : QString()) + QString::number(copy) +
           u'.';
}

QString ReportConventions::discountText(double discount) const
{
    // A fractional discount is formatted with one decimal, a whole one prints as a bare integer
    // (10 as "10"), and 0 prints nothing.
    if (discount != std::trunc(discount))
        return KvFormatFloat(u"#,##0.0"_s, 1, discount, m_env.numberFormat());
    if (discount > 0)
        return QString::number(qint64(discount));
    return {};
}

void ReportConventions::setVatRate(ReportObject &object, const QString &name) const
{
    object.text = name;
    // Up to five characters fit at 8 pt, longer names get 6. Setting the size here overwrites the
    // reduction made by beginDoc, so it is repeated: "27%" prints at 7 pt with Ecofont.
    object.fontSize = name.size() < 6 ? 8 : 6;
    if (m_form.fEcofontSupport)
        object.fontSize -= 1;
}

QString ReportConventions::shownText(const ReportObject &object, const DataSet &row)
{
    return expandExpressions(
        object.text,
        [&row](const QString &name) -> std::optional<QVariant> {
            // Only the part after the first dot names the column, with its quotes removed:
            // a."NETTO" reads NETTO from the given row, whatever stands before the dot. A name
            // without a dot is left unresolved.
            const qsizetype dot = name.indexOf(u'.');
            if (dot < 0)
                return std::nullopt;
            QString column = name.mid(dot + 1).trimmed();
            column.remove(u'"');
            return rowValue(row, column);
        },
        object.displayFormat);
}

// Adds to the caller's list and leaves out empty settings, so no blank lines appear between the
// entries.
void ReportConventions::appendIssuerLines(QStringList &lines, const DataSet &header,
                                          bool registration) const
{
    TConfig &c = config();
    for (const QString &line :
         {c.GetSzallito_tel_fax(), c.GetSzallito_fax(), c.Getszallito_mail_web()})
        if (!line.isEmpty())
            lines.append(line);
    const QString number = rowText(header, u"VALLIGSZAM"_s);
    if (registration && !number.isEmpty()) {
        const QString kind = rowText(header, u"VALLIGSZAMAZO"_s);
        // Without a kind the number stands alone; A and B each put their own caption before it,
        // and any other kind adds no line.
        if (kind.isEmpty())
            lines.append(number);
        else if (kind == u"A")
            lines.append(caption(u"VallIgSzamCaption"_s, u": "_s) + number);
        else if (kind == u"B")
            lines.append(caption(u"CegjegyzekSzamCaption"_s, u": "_s) + number);
    }
    if (c.GetNeed_Szallito_SecondaryData() && !c.GetSzallito_SecondaryData().isEmpty())
        lines.append(plainLines(IniStringToString(c.GetSzallito_SecondaryData())));
}
