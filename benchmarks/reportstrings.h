#pragma once

// The direct form of a report to PDF or to the screen: the text objects of a prepared page drawn
// by QPainter at their places, with their fonts, at k dots per millimetre.

#include "printing/engine/reportengine.h"
#include "printing/engine/textmeasure.h"

#include <QFont>
#include <QPainter>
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
