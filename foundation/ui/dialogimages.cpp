/*
 * Turns a picture kind into pixels and builds the labels and icons that carry it. Both createImage
 * and dialogIcon go through imagePixmap, which asks the application's style for the picture or has
 * badge paint one. Nothing is cached, so each call uses the style active at that moment.
 */
#include "foundation/ui/dialogimages.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// QIcon can return a pixmap smaller than asked for when the style has no larger picture.
QPixmap standardPixmap(QStyle::StandardPixmap kind, int size)
{
    return QApplication::style()->standardIcon(kind).pixmap(size, size);
}

// A round badge with a short text, for the marks the style has no picture of.
QPixmap badge(const QString &text, const QColor &colour, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap holds undefined pixels, so the corners outside the circle must be cleared
    // first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    QFont font = painter.font();
    font.setBold(true);
    // Longer texts get a smaller font: at size 32, "!" gets 96 / 6 = 16 pixels, "OK" 96 / 7 = 13
    // and "NAV" 96 / 8 = 12, with 6 as the floor.
    font.setPixelSize(qMax(6, size * 3 / (text.size() + 5)));
    painter.setFont(font);
    // The pen was switched off for the circle, and without one no text would be drawn.
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
    return pixmap;
}

QPixmap imagePixmap(DialogImage image, int size)
{
    switch (image) {
    case DialogImage::Information:
        return standardPixmap(QStyle::SP_MessageBoxInformation, size);
    case DialogImage::Warning:
        return standardPixmap(QStyle::SP_MessageBoxWarning, size);
    case DialogImage::Error:
        return standardPixmap(QStyle::SP_MessageBoxCritical, size);
    case DialogImage::Ok:
        return badge(u"OK"_s, QColor(0x2E, 0x8B, 0x3E), size);
    case DialogImage::Confirm:
        return standardPixmap(QStyle::SP_MessageBoxQuestion, size);
    case DialogImage::Nav:
        return badge(u"NAV"_s, QColor(0x1F, 0x4E, 0x8C), size);
    case DialogImage::Quilmo:
        return badge(u"NAV"_s, QColor(0xE0, 0x8A, 0x00), size);
    case DialogImage::Oss:
        return badge(u"OSS"_s, QColor(0x6B, 0x6B, 0x6B), size);
    case DialogImage::Busy:
        return standardPixmap(QStyle::SP_BrowserReload, size);
    case DialogImage::PrinterReady:
        return badge(u"\u2713"_s, QColor(0x2E, 0x8B, 0x3E), size);
    case DialogImage::PrinterFailing:
        return badge(u"!"_s, QColor(0xC6, 0x28, 0x28), size);
    case DialogImage::Preview:
        return standardPixmap(QStyle::SP_FileDialogContentsView, size);
    case DialogImage::PdfFile:
        return badge(u"PDF"_s, QColor(0xB7, 0x1C, 0x1C), size);
    }
    // Reached only by a value outside the enumeration; the result is a null pixmap.
    return QPixmap();
}

} // namespace

QLabel *createImage(QWidget *parent, const QString &objectName, DialogImage image, int left,
                    int top, int size)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setGeometry(left, top, size, size);
    label->setPixmap(imagePixmap(image, size));
    // An explicit hide keeps the label hidden when its parent is shown, until someone shows the
    // label itself.
    label->hide();
    return label;
}

QLabel *createMessageLabel(QWidget *parent, const QRect &geometry)
{
    auto *label = new QLabel(parent);
    label->setObjectName(u"LaMessage"_s);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    // QLabel guesses the format by default and would render a text that looks like HTML.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QIcon dialogIcon(DialogImage image, int size)
{
    return QIcon(imagePixmap(image, size));
}
