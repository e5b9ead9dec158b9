/*
 * Turns built report pages into images, PDF files and print jobs. Each route ends in
 * paintReportPage, which draws the objects of one page at a scale in pixels per millimetre, so
 * positions stay in millimetres and type sizes in points until that moment. Images get a canvas of
 * their own per page, while PDF files and printers go through paintPages, which moves one painter
 * across the pages and turns failures into ReportError. Nothing is kept between calls.
 */
#include "reportoutput.h"
#include "textmeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>
#include <QTextOption>
#include <QtMath>

#include <algorithm>

using namespace Qt::StringLiterals;

QString ean13Modules(const QString &digits)
{
    if ((digits.size() != 12 && digits.size() != 13) ||
        std::any_of(digits.begin(), digits.end(), [](QChar c) { return !c.isDigit(); }))
        return {};
    // The weights run 1, 3, 1, 3 from the first digit. For 400638133393 the sum is 89, so the
    // check digit is 10 - 9 = 1; the outer % 10 turns the 10 that a sum of 90 would give into 0.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digits.at(i).digitValue() * (i % 2 ? 3 : 1);
    const int check = (10 - sum % 10) % 10;
    if (digits.size() == 13 && digits.at(12).digitValue() != check)
        return {};
    const QString full = digits.left(12) + QString::number(check);
    static const char *const L[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                    "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char *const G[] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                    "0111001", "0000101", "0010001", "0001001", "0010111"};
    static const char *const R[] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                    "1001110", "1010000", "1000100", "1001000", "1110100"};
    static const char *const Parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                         "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    // The first digit gets no modules of its own: it picks the mix of L and G codes for the next
    // six. Guards of 3, 5 and 3 modules and twelve digits of 7 make 3 + 42 + 5 + 42 + 3 = 95.
    QString result = u"101"_s;
    const char *parity = Parity[full.at(0).digitValue()];
    for (int i = 1; i <= 6; ++i) {
        const int d = full.at(i).digitValue();
        result += QLatin1StringView(parity[i - 1] == 'L' ? L[d] : G[d]);
    }
    result += u"01010"_s;
    for (int i = 7; i <= 12; ++i)
        result += QLatin1StringView(R[full.at(i).digitValue()]);
    result += u"101"_s;
    return result;
}

namespace {

QRectF scaled(const QRectF &mm, double k)
{
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

void paintText(QPainter &painter, const ReportObject &object, const QRectF &rect, double k)
{
    // The size is set in pixels, so it follows k and not the device's own resolution: 10 pt at 300
    // dpi is 10 * 300 / 72 = 41.67, rounded to 42. The floor of 1 is needed because Qt refuses a
    // pixel size of 0.
    QFont font = reportFont(object);
    // Points to pixels of this painter: one point is 25.4 / 72 mm.
    font.setPixelSize(qMax(1, qRound(object.fontSize * 25.4 / 72 * k)));
    painter.setFont(font);
    painter.setPen(object.textColor);
    if (object.html) {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        // The object's alignment, as its plain text has it (right, centred, justified).
        QTextOption option = document.defaultTextOption();
        option.setAlignment(Qt::Alignment(object.alignment) & Qt::AlignHorizontal_Mask);
        document.setDefaultTextOption(option);
        document.setHtml(safeReportHtml(object.text));
        document.setTextWidth(rect.width());
        // The document draws from its own origin, so the painter moves to the box and clips there
        // what runs over it; restore undoes both before the next object.
        painter.save();
        painter.translate(rect.topLeft());
        QAbstractTextDocumentLayout::PaintContext context;
        // A document takes its default text colour from this palette, not from the painter's pen.
        context.palette.setColor(QPalette::Text, object.textColor);
        context.clip = QRectF(0, 0, rect.width(), rect.height());
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        return;
    }
    const int flags = object.alignment | (object.wordWrap ? Qt::TextWordWrap : 0);
    painter.drawText(rect, flags, plainReportText(object.text));
}

void paintBarcode(QPainter &painter, const ReportObject &object, const QRectF &rect)
{
    // A text that is no valid number prints no bars, and the early return keeps the division below
    // from a size of 0. A box 38 mm wide gives modules of 0.4 mm.
    const QString modules = ean13Modules(object.text.trimmed());
    if (modules.isEmpty())
        return;
    const double module = rect.width() / modules.size();
    for (int i = 0; i < modules.size(); ++i)
        if (modules.at(i) == u'1')
            painter.fillRect(QRectF(rect.x() + i * module, rect.y(), module, rect.height()),
                             Qt::black);
}

// A frame of 1 pt at 150 dpi is 150 / 72 = 2.08 pixels wide. The floor of half a pixel also keeps
// a width of 0 from becoming Qt's cosmetic one-pixel line.
QPen framePen(const ReportObject &object, double k)
{
    // The frame width is in points.
    QPen pen(object.frameColor, qMax(0.5, object.frameWidth * 25.4 / 72 * k));
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

// The page counts from 0 and must exist in the report. Objects are painted in list order, so a
// later one covers an earlier one.
void paintReportPage(QPainter &painter, const PreparedReport &report, int page, double pixelsPerMm)
{
    const double k = pixelsPerMm;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const ReportObject &object : report.pages.at(page).objects) {
        if (!object.visible)
            continue;
        QRectF rect = scaled(object.rect, k);
        const bool turned = object.rotation % 360 != 0;
        // Turns about the centre of the box, counter-clockwise for positive angles since Qt's
        // rotate goes clockwise. For a quarter turn the sides are swapped first: a box of 10 x 40
        // is laid out as 40 x 10 and, once turned, covers the 10 x 40 again.
        if (turned) {
            painter.save();
            painter.translate(rect.center());
            painter.rotate(-object.rotation);
            const QSizeF size = object.rotation % 180 != 0 ? rect.size().transposed() : rect.size();
            rect = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
        }
        switch (object.kind) {
        case ObjectKind::Line:
            painter.setPen(framePen(object, k));
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case ObjectKind::Shape: {
            painter.setPen(object.frame ? framePen(object, k) : QPen(Qt::NoPen));
            painter.setBrush(object.fillColor);
            const double r = object.cornerRadius * k;
            painter.drawRoundedRect(rect, r, r);
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case ObjectKind::Picture: {
            // The text of a picture is the path of its image file, read at each painting and
            // stretched to the box whatever its proportions.
            const QImage image = object.text.trimmed().isEmpty() ? QImage() : QImage(object.text);
            // A missing or unreadable picture is left out.
            if (!image.isNull())
                painter.drawImage(rect, image);
            break;
        }
        case ObjectKind::Barcode:
            paintBarcode(painter, object, rect);
            break;
        case ObjectKind::Text:
            // The order matters: a fill painted later would hide the text, and the frame has to
            // stay on top of both.
            if (object.fillColor.alpha() > 0)
                painter.fillRect(rect, object.fillColor);
            if (!object.text.isEmpty())
                paintText(painter, object, rect, k);
            if (object.frame) {
                painter.setPen(framePen(object, k));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(rect);
            }
            break;
        }
        if (turned)
            painter.restore();
    }
    if (report.pageFrame) {
        // This object only carries the colour and width into framePen. The frame encloses the area
        // inside the margins: a 210 x 297 page with margins of 10 gives 190 x 277 mm.
        ReportObject frame;
        frame.frameColor = report.pageFrameColor;
        frame.frameWidth = report.pageFrameWidth;
        painter.setPen(framePen(frame, k));
        painter.setBrush(Qt::NoBrush);
        const QRectF area(report.margins.left(), report.margins.top(),
                          report.pageSize.width() - report.margins.left() - report.margins.right(),
                          report.pageSize.height() - report.margins.top() -
                              report.margins.bottom());
        painter.drawRect(scaled(area, k));
    }
    painter.restore();
}

QImage renderReportPage(const PreparedReport &report, int page, double dpi)
{
    const double k = dpi / 25.4;
    // Rounded up so that the last part of a pixel is kept: 210 x 297 mm at 150 dpi is 1240.16 x
    // 1753.94, so 1241 x 1754.
    QImage image(qCeil(report.pageSize.width() * k), qCeil(report.pageSize.height() * k),
                 QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintReportPage(painter, report, page, k);
    return image;
}

namespace {

// Paints the reports one after the other, each copies times.
void paintPages(QPagedPaintDevice &device, const QList<PreparedReport> &reports, int copies)
{
    if (reports.isEmpty())
        return;
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(u"The report %1 cannot be written."_s.arg(reports.first().name));
    const double k = device.logicalDpiX() / 25.4;
    bool first = true;
    for (const PreparedReport &report : reports)
        for (int copy = 0; copy < copies; ++copy)
            for (int page = 0; page < report.pages.size(); ++page) {
                // Beginning to paint has already opened the first page, so a new one is asked for
                // just before each later page; asking after each page would leave a blank one at
                // the end. Copies come out collated: 1, 2, 1, 2.
                if (!first)
                    device.newPage();
                first = false;
                paintReportPage(painter, report, page, k);
            }
    // A printer or file that fails on the way (a closed queue, a full disk) is a failed print.
    if (!painter.end())
        throw ReportError(u"The report %1 cannot be written."_s.arg(reports.first().name));
    if (auto *printer = dynamic_cast<QPrinter *>(&device);
        printer && printer->printerState() == QPrinter::Error)
        throw ReportError(u"The printer %1 did not take the report %2."_s.arg(
            printer->printerName(), reports.first().name));
}

QPageLayout pageLayoutOf(const PreparedReport &report)
{
    // The layout has no margins because the objects are already placed on the whole sheet.
    // ExactMatch keeps an unusual size from being replaced by a similar standard one.
    return QPageLayout(
        QPageSize(report.pageSize, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        report.pageSize.width() > report.pageSize.height() ? QPageLayout::Landscape
                                                           : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void writeReportPdf(const PreparedReport &report, const QString &fileName, const QString &title,
                    const QString &author)
{
    writeReportsPdf({report}, fileName, title, author);
}

void writeReportsPdf(const QList<PreparedReport> &reports, const QString &fileName,
                     const QString &title, const QString &author)
{
    if (reports.isEmpty())
        throw ReportError(u"No report to write into %1."_s.arg(fileName));
    const PreparedReport &report = reports.first();
    QPdfWriter writer(fileName);
    writer.setResolution(300);
    writer.setTitle(title);
    writer.setCreator(author);
    QPageLayout layout = pageLayoutOf(report);
    // In Portrait the layout keeps the size as given, so a page 297 wide and 210 high stays so;
    // Landscape would swap the sides.
    layout.setOrientation(QPageLayout::Portrait);
    layout.setPageSize(
        QPageSize(report.pageSize, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    writer.setPageLayout(layout);
    paintPages(writer, reports, 1);
}

QStringList writeReportImages(const PreparedReport &report, const QString &fileName, double dpi)
{
    QStringList written;
    const QFileInfo info(fileName);
    for (int page = 0; page < report.pages.size(); ++page) {
        // With two pages, a.b.png becomes a.b_1.png and a.b_2.png, as only the last suffix is
        // split off. The suffix also decides the image format. Pages saved before a failure stay
        // on disk.
        const QString name =
            report.pages.size() == 1
                ? fileName
                : info.dir().filePath(u"%1_%2.%3"_s.arg(info.completeBaseName())
                                          .arg(page + 1)
                                          .arg(info.suffix().isEmpty() ? u"png"_s : info.suffix()));
        if (!renderReportPage(report, page, dpi).save(name))
            throw ReportError(u"The image %1 cannot be written."_s.arg(name));
        written.append(name);
    }
    return written;
}

void printReport(const PreparedReport &report, QPrinter &printer, int copies)
{
    // Puts the origin at the corner of the paper instead of the printable area, matching how page
    // positions are counted.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(report));
    paintPages(printer, {report}, qMax(1, copies));
}

QString exportFileStem(const QString &documentNumber)
{
    QString stem;
    for (const QChar c : documentNumber)
        stem += (c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.') ? c : u'_';
    // Runs after the replacement, so "../a" first becomes ".._a" and then "_a"; a name of dots
    // alone ends as "document". Different numbers can share a stem: "A/1" and "A_1" both give
    // "A_1".
    while (stem.startsWith(u'.'))
        stem.remove(0, 1);
    return stem.isEmpty() ? u"document"_s : stem;
}
