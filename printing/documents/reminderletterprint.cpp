#include "printing/documents/reminderletterprint.h"

#include <QFileInfo>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace {

constexpr double LetterMargin = 10.58; // mm
constexpr double LetterWidth = 210 - 2 * LetterMargin;

ReportObject letterText(const QString &name, const QRectF &rect, const QString &text,
                        double size, int alignment)
{
    ReportObject object;
    object.name = name;
    object.rect = rect;
    object.text = text;
    object.fontSize = size;
    object.alignment = alignment;
    object.expressions = false;
    object.wordWrap = true;
    object.html = true;
    object.canGrow = true;
    return object;
}

} // namespace

PreparedReport reminderLetterReport(const ReminderLetterContent &letter)
{
    PreparedReport report;
    report.name = letter.title;
    report.pageSize = QSizeF(210, 297);
    PreparedPage page;
    const double left = LetterMargin;
    double top = LetterMargin;

    ReportObject title = letterText(u"MeTitle"_s, QRectF(left, top, LetterWidth, 12), letter.title,
                                    16, 0x0004 | 0x0080);
    title.bold = true;
    title.html = false;
    page.objects.append(title);
    top += 16;
    if (!letter.logoPath.isEmpty() && QImageReader(letter.logoPath).canRead()) {
        ReportObject logo;
        logo.name = u"PicLogo"_s;
        logo.kind = ObjectKind::Picture;
        logo.rect = QRectF(left + LetterWidth - 50, LetterMargin, 50, 25);
        logo.text = letter.logoPath;
        logo.expressions = false;
        page.objects.append(logo);
        top = qMax(top, LetterMargin + 28);
    }
    // The addressee on the left half, the sender on the right half.
    const int headerLines = int(letter.header.count(u'\r') + letter.header.count(u'\n')) + 1;
    const int supplierLines = letter.supplierData.isEmpty()
                                  ? 0
                                  : int(letter.supplierData.count(u'\r')) + 2;
    const double blockHeight = qMax(headerLines, supplierLines) * 5.0 + 4;
    page.objects.append(letterText(u"MeHeader"_s, QRectF(left, top, LetterWidth / 2, blockHeight),
                                   letter.header, 10, 0x0001 | 0x0020));
    ReportObject caption =
        letterText(u"MeSupplierCaption"_s, QRectF(left + LetterWidth / 2, top, LetterWidth / 2, 5),
                   letter.supplierCaption, 10, 0x0002 | 0x0020);
    caption.bold = true;
    caption.italic = true;
    caption.html = false;
    page.objects.append(caption);
    page.objects.append(letterText(u"MeSupplierData"_s,
                                   QRectF(left + LetterWidth / 2, top + 5, LetterWidth / 2,
                                          blockHeight - 5),
                                   letter.supplierData, 10, 0x0002 | 0x0020));
    top += blockHeight + 8;
    ReportObject content = letterText(u"MeContent"_s,
                                      QRectF(left, top, LetterWidth, 297 - LetterMargin - top),
                                      letter.content, 11, 0x0008 | 0x0020);
    content.fontFamily = u"Times New Roman"_s;
    page.objects.append(content);
    for (int copy = 0; copy < qMax(1, letter.copies); ++copy)
        report.pages.append(page);
    return report;
}

PreparedReport reminderLettersReport(const QList<ReminderLetterContent> &letters)
{
    PreparedReport joined;
    for (const ReminderLetterContent &letter : letters) {
        PreparedReport one = reminderLetterReport(letter);
        if (joined.pages.isEmpty() && joined.name.isEmpty())
            joined = std::move(one);
        else
            joined.pages.append(one.pages);
    }
    return joined;
}
