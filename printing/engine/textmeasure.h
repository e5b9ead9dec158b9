#pragma once

#include "printing/engine/reporttemplate.h"

#include <QFont>
#include <QString>

// Fonts, simple markup and text heights of report objects, in millimetres. Measuring needs a
// QGuiApplication (the font database).

// The object's font at its point size.
QFont reportFont(const ReportObject &object);

// The object's text as the display shows it: carriage returns become line breaks.
QString plainReportText(const QString &text);

// The object's text as rich text: everything escaped, then only <b>, <i>, <u>, <s>, their
// closing tags, <br> and <font color="..."> (a colour's name or number) with </font> let
// through; carriage returns become <br>. A "<" followed by a word joiner (U+2060) is a "<" of
// the text: never let through as a tag, printed as the "<" alone.
QString safeReportHtml(const QString &text);

// The height the object's text needs at the object's width.
double measureTextHeight(const ReportObject &object);
// The width the object's plain text needs on one line (its widest line).
double measureTextWidth(const ReportObject &object);
// The width of the object's widest word.
double measureWidestWord(const ReportObject &object);

// Whether the object's text fits its box: with word wrap no word wider than the box, without it
// no line wider than the box; its lines no taller than the box. A small allowance is kept in
// the width for the rounding of the type's size on screens and printers.
bool textFitsBox(const ReportObject &object);
// Makes the object's type smaller in half points until its text fits its box, not below
// smallest points.
void fitTextToBox(ReportObject &object, double smallest = 5);

// Millimetres to device pixels at a resolution, and back.
inline double mmToPixels(double mm, double dpi)
{
    return mm / 25.4 * dpi;
}
inline double pixelsToMm(double pixels, double dpi)
{
    return pixels * 25.4 / dpi;
}
