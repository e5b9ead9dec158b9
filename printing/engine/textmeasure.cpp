/*
 * Works out how much room the texts of report objects need and which of their tags take effect.
 * Measuring goes through reportFont and one shared 300 dpi image, so the results do not hang on
 * the screen's resolution; lengths are pixels inside and millimetres outside. fitTextToBox shrinks
 * the type by asking textFitsBox again after each step, which in turn combines the width and
 * height measurements.
 */
#include "textmeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// Text is measured at the resolution it is painted with into PDF files.
constexpr double MeasureDpi = 300;

const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 300 / 0.0254 is 11811.02, rounded to 11811 dots per metre.
        const int dotsPerMeter = qRound(MeasureDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

} // namespace

QFont reportFont(const ReportObject &object)
{
    QFont font(object.fontFamily);
    font.setPointSizeF(qMax(1.0, object.fontSize));
    font.setBold(object.bold);
    font.setItalic(object.italic);
    return font;
}

QString plainReportText(const QString &text)
{
    QString result = text;
    // The pairs go first, or each would become two line breaks.
    result.replace(u"\r\n"_s, u"\n"_s);
    result.replace(u'\r', u'\n');
    return result;
}

QString safeReportHtml(const QString &text)
{
    QString html = plainReportText(text).toHtmlEscaped();
    static const QRegularExpression allowed(u"&lt;(/?)(b|i|u|s|br)\\s*/?&gt;"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    // The pattern looks for escaped brackets, so a tag missing from its list stays visible as
    // text. A blank or slash before the closing bracket is dropped.
    html.replace(allowed, u"<\\1\\2>"_s);
    // A colour, by name or number, and nothing else of a font.
    static const QRegularExpression colour(
        u"&lt;font\\s+color\\s*=\\s*(?:&quot;|')?(#[0-9a-f]{3,6}|[a-z]+)(?:&quot;|')?\\s*&gt;"_s,
        QRegularExpression::CaseInsensitiveOption);
    html.replace(colour, u"<font color=\"\\1\">"_s);
    html.replace(u"&lt;/font&gt;"_s, u"</font>"_s, Qt::CaseInsensitive);
    html.replace(u"</br>"_s, QString(), Qt::CaseInsensitive);
    // Only after the patterns above have run: with the joiner taken out earlier, the bracket could
    // be matched as part of a tag.
    html.replace(u"&lt;\u2060"_s, u"&lt;"_s);
    html.replace(u'\n', u"<br>"_s);
    return html;
}

double measureTextHeight(const ReportObject &object)
{
    const double widthPx = mmToPixels(object.rect.width(), MeasureDpi);
    if (object.text.isEmpty())
        return 0;
    if (object.html) {
        QTextDocument document;
        // Without this the layout would not count in the same 300 dpi pixels as widthPx.
        document.documentLayout()->setPaintDevice(const_cast<QImage *>(&measureDevice()));
        document.setDefaultFont(reportFont(object));
        document.setDocumentMargin(0);
        document.setHtml(safeReportHtml(object.text));
        document.setTextWidth(widthPx);
        return pixelsToMm(document.size().height(), MeasureDpi);
    }
    const QFontMetricsF metrics(reportFont(object), &measureDevice());
    const int flags = object.alignment | (object.wordWrap ? Qt::TextWordWrap : 0);
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, widthPx, 1e6), flags, plainReportText(object.text));
    return pixelsToMm(bounds.height(), MeasureDpi);
}

double measureTextWidth(const ReportObject &object)
{
    const QFontMetricsF metrics(reportFont(object), &measureDevice());
    double widest = 0;
    for (const QString &line : plainReportText(object.text).split(u'\n'))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return pixelsToMm(widest, MeasureDpi);
}

double measureWidestWord(const ReportObject &object)
{
    static const QRegularExpression blanks(u"\\s+"_s);
    const QFontMetricsF metrics(reportFont(object), &measureDevice());
    double widest = 0;
    for (const QString &word : plainReportText(object.text).split(blanks, Qt::SkipEmptyParts))
        widest = qMax(widest, metrics.horizontalAdvance(word));
    return pixelsToMm(widest, MeasureDpi);
}

namespace {

// A text painted at another resolution rounds its type to whole pixels: up to a few per cent
// wider than measured here.
constexpr double RoundingAllowance = 0.97;

} // namespace

bool textFitsBox(const ReportObject &object)
{
    // A box 50 mm wide counts as 48.5 mm.
    const double width = object.rect.width() * RoundingAllowance;
    // Wrapping breaks lines at blanks, so the widest word decides the width; the extra lines show
    // in the height.
    const double wide = object.wordWrap ? measureWidestWord(object) : measureTextWidth(object);
    return wide <= width && measureTextHeight(object) <= object.rect.height();
}

void fitTextToBox(ReportObject &object, double smallest)
{
    // From 8 pt the sizes tried are 7.5, 7 and so on; at smallest the loop ends even if the text
    // still does not fit.
    while (object.fontSize > smallest && !textFitsBox(object))
        object.fontSize = qMax(smallest, object.fontSize - 0.5);
}
