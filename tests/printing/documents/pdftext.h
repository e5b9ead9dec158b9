#pragma once

#include <QString>
#include <QStringList>

// The text of each page of a PDF file as qpdf reads it back: the strings the page's content
// shows, decoded through each font's ToUnicode map, one page a string.
QStringList pdfPageTexts(const QString &fileName);
