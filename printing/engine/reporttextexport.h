#pragma once

#include "printing/engine/reportengine.h"

#include <QList>
#include <QString>
#include <QStringList>

// The text exports of a built report: the visible texts of each page in rows (objects whose
// tops lie within a millimetre and a half form a row, left to right), as plain text or as CSV.

// The rows of a page: each row's texts from left to right, line breaks inside a text as blanks.
QList<QStringList> reportRows(const PreparedReport &report, int page);

// Every page's rows as lines of text, the texts of a row two blanks apart; no empty lines.
// UTF-8. Throws ReportError when the file cannot be written.
void writeReportText(const PreparedReport &report, const QString &fileName);

// Every page's rows as CSV lines: ";" between the texts, a text quoted only when it holds the
// separator, a quote or a line break. UTF-8 with a byte-order mark. Throws ReportError when the
// file cannot be written.
void writeReportCsv(const PreparedReport &report, const QString &fileName);
