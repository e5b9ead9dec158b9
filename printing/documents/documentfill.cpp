// The parts the document prints share: the variables and fonts of the conventions, the number
// line, item names and notes, the column captions and cells, and the column layouts.

#include "documentfill.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "printing/engine/printformatters.h"
#include "printing/invoice/invoicefillhelpers.h"
#include "printing/invoice/invoiceprinthelpers.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

#include "foundation/text/texthelpers.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

using namespace Qt::StringLiterals;

// The rounding rules are fetched once, by document kind, and serve all amounts of the run. Header
// and lines are separate data sets: row, rowNumber and amount read the first, itemValue the
// second.
DocumentFill::DocumentFill(TReportForm &form, DataSet &header, DataSet &lines,
                           TMainCertificateType kind, bool bilingual)
    : m_form(form)
    , m_data(form.data())
    , m_env(form.environment())
    , m_header(header)
    , m_lines(lines)
    , m_conventions(form, bilingual)
    , m_rounding(form.environment().documentRounding(kind))
{}

QString DocumentFill::row(const QString &column) const
{
    return rowText(m_header, column);
}

int DocumentFill::rowNumber(const QString &column) const
{
    return rowInt(m_header, column);
}

double DocumentFill::amount(const QString &column) const
{
    return rowFloat(m_header, column);
}

// Reads the line the data set stands on at the moment, so the result changes as the report moves
// from line to line.
QString DocumentFill::itemValue(const QString &column) const
{
    return rowText(m_lines, column);
}

QString DocumentFill::money(const TRoundData &format, double value) const
{
    return ReportConventions::money(m_header, m_conventions.formatted(format, value));
}

void DocumentFill::beginDoc(ReportTemplate &report)
{
    m_conventions.beginDoc(report);
}

std::optional<QVariant> DocumentFill::getValue(const QString &name)
{
    return m_conventions.value(name);
}

void DocumentFill::beforePrint(ReportObject &object)
{
    // Runs before the test of the kind, so that objects which are not text get their line
    // properties too.
    m_conventions.setLineProperty(object);
    if (object.kind != ObjectKind::Text)
        return;
    fillDocument(object);
}

void DocumentFill::beforePrintBand(Band &band)
{
    // Shows the band under a line only if there is something to print in it. These are the same
    // three columns that lineNote joins; a column added there must be added here, or a line having
    // only that one would lose its note.
    if (band.name.compare(u"ChMd"_s, Qt::CaseInsensitive) == 0)
        band.visible = !itemValue(u"MEGJEGYZES"_s).isEmpty() ||
                       !itemValue(u"CIKKSZAM"_s).isEmpty() || !itemValue(u"VONALKOD"_s).isEmpty();
    if (band.name.compare(u"ChildEgyebszoveg"_s, Qt::CaseInsensitive) == 0)
        band.visible = !row(u"EGYEBSZOVEG"_s).isEmpty();
}

QString DocumentFill::vatName(int taxId) const
{
    // Each tax id is looked up in the data module once and then served from the map, as the same
    // few rates return on line after line. A name changed in the data meanwhile is not noticed by
    // this object.
    auto kept = m_vatNames.constFind(taxId);
    if (kept == m_vatNames.cend())
        kept = m_vatNames.insert(taxId, m_data.GetAfaNevByAzo(taxId));
    return *kept;
}

QString DocumentFill::documentNumber() const
{
    // The serial number is filled with zeros to six digits: prefix A, number 42 and suffix B give
    // "A000042/B". A longer number is not cut, so 1234567 prints in full.
    return m_conventions.inlinePair(u"OtherSorszamCaption"_s) + u": "_s + row(u"ELOTAG"_s) +
           u"%1"_s.arg(rowNumber(u"SORSZAM"_s), 6, 10, QLatin1Char('0')) + u"/"_s +
           row(u"UTOTAG"_s);
}

QString DocumentFill::itemName(bool showProductionNumber) const
{
    QString name;
    // The product class number goes in front of the name unless the settings hide it. With class
    // 12, name Chair and production number 7, the cell reads "12, Chair, 7".
    if (!itemValue(u"SZJ"_s).isEmpty() && !m_conventions.config().GetHideProductClassNumberInCert())
        name = itemValue(u"SZJ"_s) + u", "_s;
    name += itemValue(u"CIKKNEV"_s);
    if (showProductionNumber && !itemValue(u"GYARTSZAM"_s).isEmpty())
        name += u", "_s + itemValue(u"GYARTSZAM"_s);
    return name;
}

QString DocumentFill::lineNote() const
{
    // Only filled parts enter the list, so the join leaves no stray commas, and a line without any
    // of them gives an empty string.
    QStringList parts;
    if (!itemValue(u"VONALKOD"_s).isEmpty())
        parts.append(m_conventions.text(u"VonalkodCaption"_s) + u": "_s + itemValue(u"VONALKOD"_s));
    if (!itemValue(u"CIKKSZAM"_s).isEmpty())
        parts.append(m_conventions.text(u"CikkszamCaption"_s) + u": "_s + itemValue(u"CIKKSZAM"_s));
    if (!itemValue(u"MEGJEGYZES"_s).isEmpty())
        parts.append(itemValue(u"MEGJEGYZES"_s));
    return parts.join(u", "_s);
}

DocumentFill::Totals DocumentFill::totals() const
{
    const double net = amount(u"SUMNETTO"_s);
    const double vat = amount(u"SUMAFA"_s);
    // The gross total is worked out from net and VAT with the format of the totals instead of
    // being read from the row, so it agrees with the two figures printed beside it.
    return {net, vat, GetBruttoByNettoAfa(m_rounding.TotalData.FormatString, net, vat)};
}

// Adds up a value over all lines. The callback takes no argument and reads the current line, so it
// must not move the data set itself.
double DocumentFill::sumOverLines(const std::function<double()> &value) const
{
    double sum = 0;
    // A document without lines sums to nothing.
    if (!m_lines.isActive() || m_lines.isEmpty())
        return sum;
    // The report may be in the middle of the same lines when this is called. Without returning to
    // the bookmark the data set would be left past its last line, and the cells filled next would
    // read from there.
    const Bookmark mark = m_lines.bookmark();
    for (m_lines.first(); !m_lines.eof(); m_lines.next())
        sum += value();
    m_lines.gotoBookmark(mark);
    return sum;
}

bool DocumentFill::discountsOnLines() const
{
    // The delivery note's and the quotation's header rows bring the sum along: walking the lines
    // would read every line of a long document before its first page.
    if (const Field *sum = rowField(m_header, u"SUMKEDVEZMENY"_s))
        return !sum->isNull() && sum->asFloat() > 0;
    return sumOverLines([this] { return rowFloat(m_lines, u"KEDVEZMENY"_s); }) > 0;
}

void DocumentFill::setPaymentMode(ReportObject &object, qsizetype limit) const
{
    object.text = row(u"FIZMOD"_s);
    // The limit counts characters, not width. A text of exactly that length keeps the template's
    // font and alignment.
    if (object.text.size() > limit) {
        object.fontSize = 7;
        // The mask clears the three vertical bits and leaves the horizontal ones: 0x0021 becomes
        // 0x0001 and then 0x0081. Setting the new bit without clearing would leave two vertical
        // alignments at once.
        object.alignment = (object.alignment & ~0x00E0) | 0x0080; // vertically centred
    }
}

// Picks a smaller font for long quantities so that they stay in their narrow column. Up to 8
// characters there is no value and the template's size stays; 9 give 7, 10 give 6, 11 to 13 give 5
// and longer ones 4.
std::optional<double> DocumentFill::quantityFontSize(qsizetype length)
{
    if (length <= 8)
        return std::nullopt;
    if (length == 9)
        return 7;
    if (length == 10)
        return 6;
    if (length <= 13)
        return 5;
    return 4;
}

namespace {
// A column's left edge and width in millimetres. Layouts are keyed by the lower-case names that
// columnOf returns.
struct ObjectColumn
{
    double left;
    double width;
};
using ColumnLayout = QHash<QString, ObjectColumn>;
// The column an object belongs to by its name ("Mnetto", "Mnetto_caption1", "LiMd_netto"), in
// lower case without the "m" and the suffixes; empty for the other objects.
QString columnOf(const QString &objectName)
{
    QString name = objectName.toLower();
    // Names with this prefix lose it whole: "LiMd_netto" gives "netto", the same key as the text
    // object "Mnetto", so both follow one column.
    if (name.startsWith(u"limd_"))
        return name.mid(5);
    if (!name.startsWith(u'm'))
        return {};
    // Only the first "m" goes, so "Mme_caption" gives "me". Names that are no columns also come
    // through, such as "title" from "Mtitle"; the caller has to sort them out.
    name = name.mid(1);
    for (const QString &suffix : {u"_caption1"_s, u"_caption"_s})
        if (name.endsWith(suffix))
            return name.left(name.size() - suffix.size());
    return name;
}

// Moves every line-column object of the report to its column of the layout; a column the
// layout does not hold is hidden.
void applyColumns(ReportTemplate &report, const ColumnLayout &columns)
{
    // This list keeps the layout away from other objects whose names begin with "m". A new column
    // must be entered here too, or its objects stay where the template put them.
    static const QStringList lineColumns = {u"cikknev"_s,  u"me"_s,    u"mennyiseg"_s,
                                            u"egysegar"_s, u"kedvezmeny"_s, u"netto"_s,
                                            u"afa"_s,      u"afaertek"_s, u"bruttoertek"_s};
    for (Band &band : report.bands)
        for (ReportObject &object : band.objects) {
            const QString column = columnOf(object.name);
            if (!lineColumns.contains(column))
                continue;
            const auto it = columns.constFind(column);
            if (it == columns.constEnd()) {
                // Objects are only ever hidden here, never shown again, so an object the template
                // itself hides stays hidden even if its column is in the layout.
                object.visible = false;
                continue;
            }
            if (object.kind == ObjectKind::Line) {
                // A line only moves to the column's left edge and keeps its own width.
                object.rect.moveLeft(it->left);
            } else {
                // Other objects stand half a millimetre inside the column on both sides: a column
                // at 59 with width 12 gives 59.5 to 70.5. The left edge is set first because that
                // changes the width, which the next call then puts right.
                object.rect.setLeft(it->left + 0.5);
                object.rect.setWidth(it->width - 1);
            }
        }
}

// The printable width of the line, in millimetres.
constexpr double lineWidth = 188.84;

double pixelsToMm(int pixels)
{
    // Takes 3.7796 pixels to the millimetre, so 194 pixels are about 51.3 mm.
    return pixels / 3.7796;
}
} // namespace

// Lays out the quotation's line: name, unit and quantity at fixed pixel positions, then the price
// columns sharing the rest of the width.
void DocumentFill::placeQuotationColumns(ReportTemplate &report, bool discount) const
{
    // Both cases keep the unit at 42 and the quantity at 48 pixels, since the three edges move
    // together by 36. The extra millimetre in the name's width makes up for what applyColumns
    // takes off, so the name object is exactly 191 or 227 pixels wide.
    const double unitLeft = pixelsToMm(discount ? 194 : 230);
    const double quantityLeft = pixelsToMm(discount ? 236 : 272);
    const double priceLeft = pixelsToMm(discount ? 284 : 320);
    // The name column is 36 pixels narrower with the discount column (3 pixels before the unit).
    ColumnLayout columns = {{u"cikknev"_s, {0, pixelsToMm(discount ? 191 : 227) + 1}},
                            {u"me"_s, {unitLeft, quantityLeft - unitLeft}},
                            {u"mennyiseg"_s, {quantityLeft, priceLeft - quantityLeft}}};
    // The price columns keep their proportions in the room left to them.
    QList<std::pair<QString, double>> rest = {{u"egysegar"_s, 20}, {u"netto"_s, 20},
                                              {u"afa"_s, 10},       {u"afaertek"_s, 18},
                                              {u"bruttoertek"_s, 18.84}};
    // The position matters, because left edges are handed out in list order: the discount goes
    // between unit price and net. When it is left out, applyColumns finds no such column and hides
    // its objects.
    if (discount)
        rest.insert(1, {u"kedvezmeny"_s, 12});
    double shares = 0;
    for (const auto &column : rest)
        shares += column.second;
    // With the discount the prices start at about 75.1 mm and 113.7 mm are left for shares of
    // 98.84 in all, so a share of 20 gets about 23 mm. The widths use up the room exactly, and the
    // last column ends at lineWidth.
    double left = priceLeft;
    for (const auto &[name, share] : rest) {
        const double width = (lineWidth - priceLeft) * share / shares;
        columns.insert(name, {left, width});
        left += width;
    }
    applyColumns(report, columns);
}

void DocumentFill::placeColumns(ReportTemplate &report, bool prices, bool discount,
                                bool widenName) const
{
    // In each layout the last column ends at 188.84 mm, the width of the line. When a width is
    // changed, the left edges after it have to follow, as they are written out and not calculated.
    ColumnLayout columns;
    // The VAT rate column is as wide as its heading ("Áfakulcs") in one line.
    if (prices && discount) {
        columns = {{u"cikknev"_s, {0, 59}},         {u"me"_s, {59, 12}},
                   {u"mennyiseg"_s, {71, 16}},      {u"egysegar"_s, {87, 20}},
                   {u"kedvezmeny"_s, {107, 12}},    {u"netto"_s, {119, 20}},
                   {u"afa"_s, {139, 13}},           {u"afaertek"_s, {152, 18}},
                   {u"bruttoertek"_s, {170, 18.84}}};
    } else if (prices) {
        // Without the discount its 12 mm go to the name, and unit, quantity and unit price move
        // right by as much; from net on, nothing moves. If the name is not widened, the stretch
        // from 59 to 71 stays empty.
        columns = {{u"cikknev"_s, {0, widenName ? 71.0 : 59.0}},
                   {u"me"_s, {71, 12}},
                   {u"mennyiseg"_s, {83, 16}},
                   {u"egysegar"_s, {99, 20}},
                   {u"netto"_s, {119, 20}},
                   {u"afa"_s, {139, 13}},
                   {u"afaertek"_s, {152, 18}},
                   {u"bruttoertek"_s, {170, 18.84}}};
    } else {
        // Only three columns are in this layout, so applyColumns hides all price columns, the
        // discount included, whatever the discount argument says.
        columns = {{u"cikknev"_s, {0, 150}}, {u"me"_s, {150, 14}}, {u"mennyiseg"_s, {164, 24.84}}};
    }
    applyColumns(report, columns);
}

QString DocumentFill::placeAndDate(const QString &place, const QString &date) const
{
    // A blank place, even one of spaces only, is replaced by the supplier's town from the header.
    // If that is blank too, the date stands alone without a comma.
    const QString town = place.trimmed().isEmpty() ? row(u"SZALLITOVAROS"_s) : place;
    return town.trimmed().isEmpty() ? date : town.trimmed() + u", "_s + date;
}

void DocumentFill::fillTitleBlock(ReportObject &object, bool exportDoc)
{
    const ReportConventions &c = m_conventions;
    // The text is cleared for other documents, so the template's own wording does not show on
    // them.
    if (is(object, {u"MeDeviza"}))
        object.text = exportDoc ? u"("_s + c.inlinePair(u"DevizaCaption"_s) + u")"_s : QString();
    if (is(object, {u"Mszamlaszam", u"Mszamlaszam1", u"Mszamlaszam_min"}))
        object.text = documentNumber();
    if (is(object, {u"Mszallitonev_caption"}))
        object.text = c.inlinePair(u"ProviderCaption"_s);
    if (is(object, {u"Mvevonev_caption"}))
        object.text = c.inlinePair(u"VevoCaption"_s);
    // The address blocks come from the derived document's supplierLines and customerLines, so each
    // kind of document decides what they hold.
    if (is(object, {u"Mszallitoadat"}))
        object.text = joined(supplierLines());
    if (is(object, {u"Mvevoadat"}))
        object.text = joined(customerLines());
}

// Fills the captions and amounts under the lines. With noVat only the VAT sum turns into a dash;
// net and payable amounts are printed as usual.
void DocumentFill::fillSums(ReportObject &object, bool noVat, const TCurrencyData &currency,
                            const TCurrencyData &base)
{
    const ReportConventions &c = m_conventions;
    const TRoundData &total = m_rounding.TotalData;
    if (is(object, {u"Msumnetto_caption"}))
        object.text = c.caption(u"SzamlaErtekCaption"_s, u":"_s);
    if (is(object, {u"Msumafa_caption"}))
        object.text = c.caption(u"AfaCaption"_s, u":"_s);
    if (is(object, {u"Msumbrutto_caption"}))
        object.text = c.caption(u"FizetendoCaption"_s, u":"_s);
    if (is(object, {u"MSumnetto"}))
        object.text = money(total, totals().net);
    if (is(object, {u"MSumafa"}))
        object.text = noVat ? u"-"_s : money(total, totals().vat);
    // The payable amount has rounding rules of its own, apart from the TotalData used for net and
    // VAT, so it may differ from their printed sum.
    if (is(object, {u"MSumbrutto"}))
        object.text = money(m_rounding.PayableData, gross());
    if (is(object, {u"Msumbrutto_alapvaluta"}))
        object.text = c.baseCurrencyLine(m_header, currency, base, total, gross());
}

void DocumentFill::fillColumnCaptions(ReportObject &object, bool bilingual)
{
    const ReportConventions &c = m_conventions;
    // Chooses the heading once for both kinds of template: both languages on separate lines, or
    // the print's language alone.
    auto column = [&](const QString &key) { return bilingual ? c.twoLines(key) : c.text(key); };
    if (is(object, {u"Mme_caption", u"Mme_caption1"}))
        object.text = column(u"MEshortCaption"_s);
    if (is(object, {u"Mmennyiseg_caption", u"Mmennyiseg_caption1"}))
        object.text = column(u"MennyisegShortCaption"_s);
    if (is(object, {u"Megysegar_caption", u"Megysegar_caption1"})) {
        // This heading has two lines, the price and the note that it is without VAT, and four in
        // the bilingual print, with the pair repeated in the second language.
        object.text = c.text(u"EgysegarCaption"_s) + LineBreak + c.text(u"AFANelkulCaption"_s);
        if (bilingual)
            object.text += LineBreak + c.secondText(u"EgysegarCaption"_s) + LineBreak +
                           c.secondText(u"AFANelkulCaption"_s);
    }
    if (is(object, {u"Mkedvezmeny_caption", u"Mkedvezmeny_caption1"}))
        object.text = bilingual ? c.text(u"KedvezmenyShortCaption"_s) + LineBreak +
                                      c.secondText(u"KedvezmenyShortCaption"_s) + LineBreak +
                                      u" (%)"_s
                                : c.text(u"KedvezmenyShortCaption"_s) + u" (%)"_s;
    if (is(object, {u"Mnetto_caption", u"Mnetto_caption1"}))
        object.text = column(u"NettoertekCaption"_s);
    if (is(object, {u"Mafa_caption", u"Mafa_caption1"}))
        object.text = column(u"AfaKulcsCaption"_s);
    if (is(object, {u"Mafaertek_caption", u"Mafaertek_caption1"}))
        object.text = column(u"AFAertekCaption"_s);
    if (is(object, {u"Mbruttoertek_caption", u"Mbruttoertek_caption1"}))
        object.text = column(u"BruttoErtekCaption"_s);
    // Comes last because the fitting has to see the heading texts set above.
    if (object.name.endsWith(u"_caption"_s) || object.name.endsWith(u"_caption1"_s))
        fitWords(object);
}

// Fills the cells of the current line. On an export document the VAT rate and the VAT amount show
// a dash, while net and gross values are printed.
void DocumentFill::fillLineCells(ReportObject &object, bool exportDoc, bool showProductionNumber)
{
    const TRoundData &subtotal = m_rounding.SubtotalData;
    auto lineAmount = [&](const QString &column) { return rowFloat(m_lines, column); };
    if (is(object, {u"Mcikknev"}))
        object.text = itemName(showProductionNumber);
    // Only the font size changes here; the quantity keeps the text it has. The length is that of
    // the text as shown, without outer spaces, not of the stored number.
    if (is(object, {u"Mmennyiseg"}))
        if (const auto size =
                quantityFontSize(ReportConventions::shownText(object, m_lines).trimmed().size()))
            object.fontSize = *size;
    // Unit prices are rounded by their own rule, the line's values below by that of the subtotals.
    if (is(object, {u"Megysegar"}))
        object.text = m_conventions.formatted(m_rounding.UnitPriceData, lineAmount(u"EGYSEGAR"_s));
    if (is(object, {u"Mnetto"}))
        object.text = m_conventions.formatted(subtotal, lineAmount(u"NETTOERTEK"_s));
    if (is(object, {u"Mafaertek"}))
        object.text =
            exportDoc ? u"-"_s : m_conventions.formatted(subtotal, lineAmount(u"AFAERTEK"_s));
    if (is(object, {u"Mbruttoertek"}))
        object.text = m_conventions.formatted(subtotal, lineAmount(u"BRUTTOERTEK"_s));
    if (is(object, {u"Mkedvezmeny"}))
        object.text = m_conventions.discountText(lineAmount(u"KEDVEZMENY"_s));
    if (is(object, {u"Mafa"})) {
        if (exportDoc)
            object.text = u"-"_s;
        else
            m_conventions.setVatRate(object, vatName(rowInt(m_lines, u"AFAAZO"_s)));
    }
    if (is(object, {u"Mtetelnote"})) {
        object.text = lineNote();
        object.bold = m_conventions.config().GetMegjegyzes_Bold_On_Print();
    }
}

QStringList DocumentFill::supplierBlock(const SupplierOptions &options) const
{
    TConfig &c = m_conventions.config();
    auto caption = [&](const QString &key) { return m_conventions.caption(key, u": "_s); };
    // A document already printed keeps the issuer's name and tax number stored with it, so a
    // reprint does not change when the issuer's data do. Before that, both come from the
    // environment. The address and bank data are read from the document in either case.
    const bool printed = rowNumber(u"NYOMTATVA"_s) == 1;
    QStringList lines;
    lines.append(printed ? row(u"SZALLITONEV"_s) : m_env.issuerName());
    lines.append(row(u"SZALLITOIRSZ"_s) + u" "_s + row(u"SZALLITOVAROS"_s) + u", "_s +
                 row(u"SZALLITOCIM"_s));
    if (!row(u"SZALLITOORSZAG"_s).trimmed().isEmpty())
        lines.append(row(u"SZALLITOORSZAG"_s));
    lines.append(QString());
    lines.append(caption(u"ProviderTaxNumberCaption"_s) +
                 FormatAdoszam(c.GetMaskedTaxNumber_Szallito(),
                               printed ? row(u"SZALLITOADOSZAM"_s) : m_env.issuerTaxNumber()));
    // Needs both the caller's option and a filled number, so no caption stands without a value.
    if (options.publicTaxNumber && !row(u"SZALLITOKOZADOSZAM"_s).isEmpty())
        lines.append(caption(u"KozAdoszamCaption"_s) + row(u"SZALLITOKOZADOSZAM"_s));
    const QString account = row(u"SZALLITOBANKELOTAG"_s) + u" "_s + row(u"SZALLITOBANK"_s);
    if (!row(u"BANKNEV"_s).isEmpty()) {
        // Measured in Arial 11 pixels high, as the sample label of the report window.
        QFont sample(u"Arial"_s);
        sample.setPixelSize(11);
        // Measures name, prefix and account with the separator. From 310 pixels on, the account
        // goes to a line of its own under the bank's name; below that both share one line. Font
        // metrics need a running QGuiApplication.
        const double width = QFontMetricsF(sample).horizontalAdvance(
            row(u"BANKNEV"_s) + row(u"SZALLITOBANKELOTAG"_s) + row(u"SZALLITOBANK"_s) + u": "_s);
        lines.append(width >= 310 ? row(u"BANKNEV"_s) + u":"_s + LineBreak + account
                                  : row(u"BANKNEV"_s) + u": "_s + account);
    } else {
        // Without a bank name the general account caption stands in its place.
        lines.append(caption(u"BankAccountCaption"_s) + account);
    }
    if (!row(u"SZALLITOSWIFTCODE"_s).isEmpty())
        lines.append(caption(u"SwiftCodeCaption"_s) + row(u"SZALLITOSWIFTCODE"_s));
    m_conventions.appendIssuerLines(lines, m_header, options.licence);
    return lines;
}

QString DocumentFill::customerTaxLine() const
{
    const QString number =
        FormatAdoszam(m_conventions.config().GetMaskedTaxNumber_Vevo(), row(u"VEVOADOSZAM"_s));
    // The type belongs to the customer's record, found by its id, and chooses the caption only;
    // the number is formatted alike for all. Any other type gives an empty string even if there is
    // a number, so callers test for that before adding the line.
    switch (m_env.customerTaxNumberType(rowNumber(u"VEVOAZO"_s))) {
    case 0:
        return m_conventions.caption(u"TaxNumberCaption"_s, u": "_s) + number;
    case 1:
        return m_conventions.caption(u"TaxIdentificationNumberCaption"_s, u": "_s) + number;
    case 2:
        return m_conventions.caption(u"GroupNumberCaption"_s, u": "_s) + number;
    default:
        return {};
    }
}
