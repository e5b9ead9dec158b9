#pragma once

// The room a printed heading needs, measured at the resolution of the PDF files apart from the
// report engine's own measuring, and which objects of a printed list are its headings.
#include "printing/engine/reporttemplate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

struct HeadingRoom
{
    double widestWord = 0; // mm (without word wrap: the widest line)
    double height = 0;     // mm, its lines at the box's width
};

inline HeadingRoom roomOf(const ReportObject &heading)
{
    using namespace Qt::StringLiterals;
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(qRound(300 / 0.0254));
    device.setDotsPerMeterY(qRound(300 / 0.0254));
    QFont font(heading.fontFamily);
    font.setPointSizeF(heading.fontSize);
    font.setBold(heading.bold);
    const QFontMetricsF metrics(font, &device);
    const double pixelsPerMm = 300 / 25.4;
    const QString text = QString(heading.text).replace(u'\r', u'\n');
    HeadingRoom room;
    static const QRegularExpression blanks(u"\\s+"_s);
    const QStringList words =
        heading.wordWrap ? text.split(blanks, Qt::SkipEmptyParts) : text.split(u'\n');
    for (const QString &word : words)
        room.widestWord = std::max(room.widestWord, metrics.horizontalAdvance(word) / pixelsPerMm);
    const QRectF box(0, 0, heading.rect.width() * pixelsPerMm, 1e6);
    room.height = metrics.boundingRect(box, heading.wordWrap ? int(Qt::TextWordWrap) : 0, text)
                      .height() /
                  pixelsPerMm;
    return room;
}

// Checks that the heading's widest word and its lines fit its box, in a readable size; gives the
// heading's name and text for the messages of further checks.
inline std::string expectHeadingFits(const ReportObject &heading)
{
    const std::string what = heading.name.toStdString() + " \"" + heading.text.toStdString() + "\"";
    const HeadingRoom room = roomOf(heading);
    EXPECT_LE(room.widestWord, heading.rect.width()) << what;
    EXPECT_LE(room.height, heading.rect.height()) << what;
    EXPECT_GE(heading.fontSize, 5.5) << what;
    return what;
}

// The column headings and captions of a printed list's page.
inline bool isHeading(const ReportObject &object)
{
    using namespace Qt::StringLiterals;
    return object.kind == ObjectKind::Text && object.visible && !object.text.isEmpty() &&
           (object.name.startsWith(u"H_"_s, Qt::CaseInsensitive) ||
            object.name.startsWith(u"H1_"_s, Qt::CaseInsensitive) ||
            object.name.contains(u"caption"_s, Qt::CaseInsensitive));
}

// Letters that Hungarian writes and English and German do not.
inline bool hasHungarianLetters(const QString &text)
{
    using namespace Qt::StringLiterals;
    static const QRegularExpression letters(u"[áéíóőúűÁÉÍÓŐÚŰ]"_s);
    return text.contains(letters);
}
