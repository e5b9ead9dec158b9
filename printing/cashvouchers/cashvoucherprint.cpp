/*
 * Prepares and prints cash vouchers of two kinds, paid in and paid out, from the data module's
 * print query for that kind. printRuns() decides how many copies are needed and calls prepare()
 * for each, which sets the form's counters and the one-page flag and then runs the engine with
 * this object as its handler. During that run startReport() adapts the bands and colours, and
 * beforePrint() writes the texts by object name through fillCashIn() or fillCashOut(). Wording,
 * formats and colours come from the shared report conventions. print() outputs the prepared runs
 * afterwards.
 */
#include "cashvoucherprint.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "printing/engine/datasetsource.h"
#include "printing/engine/printers.h"
#include "printing/engine/reportoutput.h"
#include "printing/invoice/invoicefillhelpers.h"
#include "printing/invoice/invoicewords.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

#include <QPrinter>

using namespace Qt::StringLiterals;

const QString CashVoucherPrint::FRpenztarbizonylat_be = u"FRpenztarbizonylat_be"_s;
const QString CashVoucherPrint::FRpenztarbizonylat_ki = u"FRpenztarbizonylat_ki"_s;

// Outside any namespace: the resource's initialiser is a global function.
static ReportTemplate voucherTemplate(const QString &name)
{
    Q_INIT_RESOURCE(cashvoucherreports);
    return loadTemplate(u":/cashvoucherreports/%1.json"_s.arg(name));
}

// The kind picks the query here, the template in prepare() and the fill method in beforePrint().
// The three have to agree, because the column names differ: the amount is BEFIZOSSZEG for cash in
// and OSSZEG for cash out.
CashVoucherPrint::CashVoucherPrint(TReportForm &form, Kind kind)
    : m_form(form)
    , m_kind(kind)
    , m_row(kind == Kind::CashIn ? form.data().bepenztarbiz_printQ
                                 : form.data().Kipenztarbiz_printQ)
    , m_conventions(form, false)
{}

PreparedReport CashVoucherPrint::prepare(int copy, int totalCopies, bool onePage)
{
    // The counters live on the report form and the fill methods read them back while the engine
    // runs, so they and m_onePage must be set before engine.prepare(). A later call overwrites
    // them, but the report already prepared has its own texts.
    m_form.PENZTBIZ_Peldanyszam = copy;
    m_form.ALL_OsszPeldanySzam = totalCopies;
    m_onePage = onePage;
    const QString name = m_kind == Kind::CashIn ? FRpenztarbizonylat_be : FRpenztarbizonylat_ki;
    ReportEngine engine(voucherTemplate(name), *this);
    DataSetSource voucher(m_row);
    // The source is named after the template, for example FRpenztarbizonylat_be_DS. It is a local
    // handed over by pointer, so it has to stay alive until prepare() on the engine returns.
    engine.addDataSource(name + u"_DS"_s, &voucher);
    PreparedReport report = engine.prepare();
    // The voucher number replaces the report's name, which print() uses as the document name.
    report.name = voucherNumber();
    return report;
}

// One page needs a single run, because that sheet carries both copies; the copies argument is then
// ignored. Otherwise a cash-out voucher gets two runs whatever was asked, and a cash-in voucher at
// least one: copies 0 gives one run labelled 1 of 1, copies 3 gives runs 1, 2 and 3 of 3.
QList<PreparedReport> CashVoucherPrint::printRuns(int copies, bool onePage)
{
    QList<PreparedReport> runs;
    if (onePage) {
        runs.append(prepare(1, 2, true));
        return runs;
    }
    const int total = m_kind == Kind::CashOut ? 2 : qMax(1, copies);
    for (int copy = 1; copy <= total; ++copy)
        runs.append(prepare(copy, total, false));
    return runs;
}

void CashVoucherPrint::print(const QList<PreparedReport> &runs, const QString &printerName)
{
    QPrinter printer(QPrinter::HighResolution);
    openPrinter(printer, printerName);
    // The first run names the document for all of them; an empty list has no first element to ask.
    if (!runs.isEmpty())
        printer.setDocName(runs.first().name);
    for (const PreparedReport &run : runs)
        printReport(run, printer);
}

// Prefix, serial padded to six digits, a slash and the suffix padded to four: ELOTAG "A", SORSZAM
// 42 and UTOTAG 7 give A000042/0007. Numbers longer than the padding are kept whole.
QString CashVoucherPrint::voucherNumber() const
{
    return rowText(m_row, u"ELOTAG"_s) +
           u"%1"_s.arg(rowInt(m_row, u"SORSZAM"_s), 6, 10, QLatin1Char('0')) + u"/"_s +
           u"%1"_s.arg(rowInt(m_row, u"UTOTAG"_s), 4, 10, QLatin1Char('0'));
}

// A row with CERTTYPE 1 gets the storno caption after the title, separated by a dash.
QString CashVoucherPrint::title(const QString &key) const
{
    return m_conventions.text(key) +
           (rowInt(m_row, u"CERTTYPE"_s) == 1 ? u" - "_s + m_conventions.text(u"StornoCaption"_s)
                                              : QString());
}

QString CashVoucherPrint::numberLine() const
{
    return m_conventions.text(u"OtherSorszamCaption"_s) + u": "_s + voucherNumber();
}

// %1 stands for the copy and %2 for the number of copies. If either is missing from the text, the
// fallback puts the count first: copy 1 of 3 reads "3/1" after the caption.
QString CashVoucherPrint::copyOf(int copy, int copies) const
{
    QString words = m_conventions.text(u"CashVoucherCopyOfCopiesText"_s);
    // A language file without the text: the caption with the count and the copy.
    if (!words.contains(u"%1"_s) || !words.contains(u"%2"_s))
        words = m_conventions.text(u"PeldanyszamCaption"_s) + u": %2/%1"_s;
    return words.arg(QString::number(copy), QString::number(copies));
}

QString CashVoucherPrint::BEPENZTBIZ_GetAzaz(double amount) const
{
    // The voucher's own currency (not the last invoice printed) names the unit; euro and
    // dollar amounts keep their cents.
    TCurrencyData currency;
    // The currency is looked up by the row's CURRENCYID. When that yields no title, the row's
    // right-hand symbol takes its place, so that the amount in words still has a unit.
    m_form.data().GetCurrencyDataByID(rowInt(m_row, u"CURRENCYID"_s), currency);
    if (currency.Title.isEmpty())
        currency.Title = rowText(m_row, u"RIGHTSYMBOL"_s);
    // Both vouchers word the amount in the language the rest of the voucher speaks.
    const QString language = m_conventions.environment().languageFile();
    return u" "_s + amountInWords(amount, currency, language.trimmed());
}

void CashVoucherPrint::beginDoc(ReportTemplate &report)
{
    m_conventions.beginDoc(report);
}

// Two names are answered here regardless of case; all others go on to the conventions in their
// original spelling.
std::optional<QVariant> CashVoucherPrint::getValue(const QString &name)
{
    const QString n = name.toUpper();
    if (n == u"ONEPAGE")
        return QVariant(m_onePage);
    if (n == u"BGCOLOR")
        return QVariant(m_conventions.backgroundColor());
    return m_conventions.value(name);
}

void CashVoucherPrint::startReport(ReportTemplate &report)
{
    m_conventions.startReport(report, m_conventions.backgroundColor());
    // These two bands show only when both copies share a sheet. A template that lacks one of them
    // is left as it is.
    for (const QString &name : {u"Band_separ"_s, u"Band2"_s})
        if (Band *band = report.findBand(name))
            band->visible = m_onePage;
    // Shapes whose name ends in "Bg", in exactly this case, are background panels. The frame takes
    // the fill colour so that no outline stands out.
    for (Band &band : report.bands)
        for (ReportObject &object : band.objects)
            if (object.kind == ObjectKind::Shape && object.name.endsWith(u"Bg"_s)) {
                object.fillColor = delphiColor(m_conventions.backgroundColor());
                object.frameColor = object.fillColor;
            }
}

// The line properties are applied to every object, before the check that lets only text objects
// through to the fill methods.
void CashVoucherPrint::beforePrint(ReportObject &object)
{
    m_conventions.setLineProperty(object);
    if (object.kind != ObjectKind::Text)
        return;
    if (m_kind == Kind::CashIn)
        fillCashIn(object);
    else
        fillCashOut(object);
}

// Each test stands alone and compares the object's name; an object that matches none keeps the
// text it came with. Names come in pairs, one for each copy on the sheet, and both get the same
// content except for the copy labels.
void CashVoucherPrint::fillCashIn(ReportObject &object)
{
    const ReportConventions &c = m_conventions;
    auto r = [&](const QString &column) { return rowText(m_row, column); };
    if (is(object, {u"Mtitle", u"Mtitle1"}))
        object.text = title(u"BePenztarBizCaption"_s);
    if (is(object, {u"Msorszam", u"Msorszam1"}))
        object.text = numberLine();
    if (is(object, {u"Mszamlaszam", u"Mszamlaszam1"}))
        object.text = c.text(u"PenztarBizonylatSourceCaption"_s) + u": "_s + r(u"SZAMLASZAM"_s);
    // The words are made from the unrounded column value, whereas the figure further down goes
    // through the cash-in rounding.
    if (is(object, {u"MeAzaz1", u"MeAzaz2"}))
        object.text = BEPENZTBIZ_GetAzaz(rowFloat(m_row, u"BEFIZOSSZEG"_s));
    const QList<std::pair<QList<const char16_t *>, QString>> captions = {
        {{u"Mkibocsato_caption", u"Mkibocsato_caption1"}, u"KibocsatoCaption"_s},
        {{u"Mbefizeto_caption", u"Mbefizeto_caption1"}, u"BefizetoCaption"_s},
        {{u"Mbefizdatum_caption", u"Mbefizdatum_caption1"}, u"BefizDatumCaption"_s},
        {{u"Mbefizetoalairas_caption", u"Mbefizetoalairas_caption1"}, u"BefizetoAlairasCaption"_s},
        {{u"Penztarosalairas_caption", u"Penztarosalairas_caption1"}, u"PenztarosAlairasCaption"_s},
        {{u"PHcaption", u"PHcaption2"}, u"PecsetHelyeCaption"_s}};
    for (const auto &[names, key] : captions)
        for (const char16_t *name : names)
            if (is(object, {name}))
                object.text = c.text(key);
    // Kept apart from the table above because these captions are followed by a colon.
    const QList<std::pair<QList<const char16_t *>, QString>> fieldCaptions = {
        {{u"Mjogcim_caption", u"Mjogcim_caption1"}, u"JogcimCaption"_s},
        {{u"Mpenztaros_caption", u"Mpenztaros_caption1"}, u"PenztarosNevCaption"_s},
        {{u"Mkasszaazon_caption", u"Mkasszaazon_caption1"}, u"KasszaAzonCaption"_s},
        {{u"Mbefizosszeg_caption", u"Mbefizosszeg_caption1"}, u"BefizOsszegCaption"_s}};
    for (const auto &[names, key] : fieldCaptions)
        for (const char16_t *name : names)
            if (is(object, {name}))
                object.text = c.text(key) + u":"_s;
    if (is(object, {u"Mkibocsatonev", u"Mkibocsatonev1"}))
        object.text = r(u"KIBOCSATONEV"_s);
    if (is(object, {u"Mkibocsatocim", u"Mkibocsatocim1"}))
        object.text = r(u"KIBOCSATOCIM"_s);
    if (is(object, {u"Mbefizetonev", u"Mbefizetonev1"}))
        object.text = r(u"BEFIZETONEV"_s);
    if (is(object, {u"Mbefizetocim", u"Mbefizetocim1"}))
        object.text = r(u"BEFIZETOCIM"_s);
    if (is(object, {u"Mbefizdatum", u"Mbefizdatum1"}))
        object.text = c.shortDate(rowDate(m_row, u"BEFIZDATUM"_s));
    if (is(object, {u"Mbefizosszeg", u"Mbefizosszeg1"}))
        object.text = c.formatted(c.environment().documentRounding(ctChestIn).TotalData,
                                  rowFloat(m_row, u"BEFIZOSSZEG"_s)) +
                      u" "_s + r(u"RIGHTSYMBOL"_s);
    // On one page the labels differ: prepare(1, 2, true) gives copy 1 of 2 and copy 2 of 2. On
    // separate sheets both names get the run's own label, so prepare(2, 3, false) gives copy 2 of
    // 3 for either.
    const QString plain = copyOf(m_form.PENZTBIZ_Peldanyszam, m_form.ALL_OsszPeldanySzam);
    if (is(object, {u"Mpeldanyszam1"}))
        object.text = onePage() ? copyOf(m_form.PENZTBIZ_Peldanyszam, 2) : plain;
    if (is(object, {u"Mpeldanyszam2"}))
        object.text = onePage() ? copyOf(2, 2) : plain;
    if (is(object, {u"Mfooterlabel", u"Mfooterlabel2"}))
        object.text = c.footer(false);
}

// Works like fillCashIn() but on the cash-out columns, with object names ending in 1 or 2 for the
// two copies.
void CashVoucherPrint::fillCashOut(ReportObject &object)
{
    const ReportConventions &c = m_conventions;
    if (is(object, {u"Mtitle1", u"Mtitle2"}))
        object.text = title(u"ExpenseVoucherCaption"_s);
    if (is(object, {u"Msorszam1", u"Msorszam2"}))
        object.text = numberLine();
    if (is(object, {u"Mdatum1", u"Mdatum2"}))
        object.text = c.text(u"DatumCaption"_s) + u": "_s + c.shortDate(rowDate(m_row, u"DATUM"_s));
    if (is(object, {u"Mkedvezmenyezett1", u"Mkedvezmenyezett2"})) {
        // The recipient's name in bold. The name is text, never markup: a zero-width space after
        // each "<" keeps a tag in it from being taken for one.
        QString name = rowText(m_row, u"ATVEVO"_s);
        // This has to happen before the name is wrapped in the bold tags, or those tags would be
        // broken up as well.
        name.replace(u"<"_s, u"<\u200B"_s);
        QString text = c.text(u"CashOutPayeeText"_s);
        // A language file without the placeholder still names the recipient.
        if (!text.contains(u"%s"_s))
            text += u" %s"_s;
        text.replace(u"%s"_s, u"<b>"_s + name + u"</b>"_s);
        object.text = text;
        // Without this flag the bold tags would not be treated as markup.
        object.html = true;
    }
    if (is(object, {u"Pecset1", u"Pecset2"}))
        object.text = c.text(u"PecsetHelyeCaption"_s);
    // Four objects share the amount, rounded by the cash-out rule; the row is passed along with
    // the formatted figure.
    if (is(object, {u"Mosszeg1", u"Mosszeg2", u"Mosszesen1", u"Mosszesen2"}))
        object.text = ReportConventions::money(
            m_row, c.formatted(c.environment().documentRounding(ctChestOut).TotalData,
                               rowFloat(m_row, u"OSSZEG"_s)));
    if (is(object, {u"Mazazcaption1", u"Mazazcaption2"}))
        object.text = c.text(u"AzazCaption"_s);
    if (is(object, {u"Mazaz1", u"Mazaz2"}))
        object.text = BEPENZTBIZ_GetAzaz(rowFloat(m_row, u"OSSZEG"_s));
    const QList<std::pair<const char16_t *, QString>> captions = {
        {u"Mkifizeto_caption", u"KibocsatoCaption"_s},
        {u"Mjogcim_caption", u"JogcimCaption"_s},
        {u"Mkassza_caption", u"KasszaAzonCaption"_s},
        {u"Mpenztaros_alairas", u"PenztarosAlairasCaption"_s},
        {u"Matvevo_alairas", u"AtvevoCaption"_s}};
    // The table holds base names, and the suffix makes the full one: Mkassza_caption matches
    // Mkassza_caption1 and Mkassza_caption2, regardless of case.
    for (const auto &[name, key] : captions)
        for (const char16_t *suffix : {u"1", u"2"})
            if (object.name.compare(QString::fromUtf16(name) + QString::fromUtf16(suffix),
                                    Qt::CaseInsensitive) == 0)
                object.text = c.text(key) + u":"_s;
    // The count is fixed at 2, in line with printRuns(), which makes either one shared sheet or
    // two runs for cash out. The first label follows the counter, so it reads 1 of 2 in the first
    // run and 2 of 2 in the second; the other label is constant.
    if (is(object, {u"Mpeldanyszam1"}))
        object.text = copyOf(m_form.PENZTBIZ_Peldanyszam, 2);
    if (is(object, {u"Mpeldanyszam2"}))
        object.text = copyOf(2, 2);
    if (is(object, {u"Mfooterlabel"}))
        object.text = c.footer(false);
}
