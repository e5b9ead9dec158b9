#pragma once

// The direct form of a report to PDF or to the screen: the text objects of a prepared page drawn
// by QPainter at their places, with their fonts, at k dots per millimetre.

#include "printing/engine/reportengine.h"
#include "printing/engine/textmeasure.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRectF>

inline void drawReportStrings(QPainter &painter, const PreparedPage &page, double k)
{
    for (const ReportObject &object : page.objects) {
        if (object.kind != ObjectKind::Text || object.text.isEmpty())
            continue;
        QFont font(object.fontFamily);
        font.setPixelSize(qMax(1, qRound(object.fontSize * 25.4 / 72 * k)));
        painter.setFont(font);
        const QRectF r(object.rect.x() * k, object.rect.y() * k, object.rect.width() * k,
                       object.rect.height() * k);
        painter.drawText(r, object.alignment | Qt::TextWordWrap, plainReportText(object.text));
    }
}

// The direct form of the whole page: every visible object as the page shows it — texts in their
// fonts (bold and italic too) and colours with their fills and frames, lines and boxes — drawn
// by QPainter at k dots per millimetre.
inline void drawReportObjects(QPainter &painter, const PreparedPage &page, double k)
{
    const auto scaled = [k](const QRectF &r) {
        return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
    };
    const auto pen = [k](const ReportObject &object) {
        QPen framePen(object.frameColor, qMax(0.5, object.frameWidth * 25.4 / 72 * k));
        framePen.setJoinStyle(Qt::MiterJoin);
        return framePen;
    };
    for (const ReportObject &object : page.objects) {
        if (!object.visible)
            continue;
        const QRectF r = scaled(object.rect);
        switch (object.kind) {
        case ObjectKind::Line:
            painter.setPen(pen(object));
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ObjectKind::Shape:
            painter.setPen(object.frame ? pen(object) : QPen(Qt::NoPen));
            painter.setBrush(object.fillColor);
            painter.drawRoundedRect(r, object.cornerRadius * k, object.cornerRadius * k);
            painter.setBrush(Qt::NoBrush);
            break;
        case ObjectKind::Text: {
            if (object.fillColor.alpha() > 0)
                painter.fillRect(r, object.fillColor);
            if (!object.text.isEmpty()) {
                QFont font(object.fontFamily);
                font.setPixelSize(qMax(1, qRound(object.fontSize * 25.4 / 72 * k)));
                font.setBold(object.bold);
                font.setItalic(object.italic);
                painter.setFont(font);
                painter.setPen(object.textColor);
                painter.drawText(r, object.alignment | (object.wordWrap ? Qt::TextWordWrap : 0),
                                 plainReportText(object.text));
            }
            if (object.frame) {
                painter.setPen(pen(object));
                painter.drawRect(r);
            }
            break;
        }
        default:
            break;
        }
    }
}

// What a direct layout measures: the height of every growing text at the width of its box, in
// the resolution of the PDF (one metrics object per font); the sum, so that nothing is left out.
inline double measureGrowingTexts(const PreparedPage &page)
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(qRound(300 / 0.0254));
        image.setDotsPerMeterY(qRound(300 / 0.0254));
        return image;
    }();
    QHash<QString, QFontMetricsF> metrics;
    double total = 0;
    for (const ReportObject &object : page.objects) {
        if (object.kind != ObjectKind::Text || !object.canGrow || object.text.isEmpty())
            continue;
        const QString key = QStringLiteral("%1/%2/%3%4").arg(object.fontFamily).arg(object.fontSize).arg(
            int(object.bold)).arg(int(object.italic));
        auto it = metrics.find(key);
        if (it == metrics.end()) {
            QFont font(object.fontFamily);
            font.setPointSizeF(qMax(1.0, object.fontSize));
            font.setBold(object.bold);
            font.setItalic(object.italic);
            it = metrics.insert(key, QFontMetricsF(font, &device));
        }
        const double width = object.rect.width() * 300 / 25.4;
        total += it->boundingRect(QRectF(0, 0, width, 1e6),
                                  object.alignment | (object.wordWrap ? Qt::TextWordWrap : 0),
                                  plainReportText(object.text))
                     .height();
    }
    return total;
}
