#pragma once

#include "printing/engine/reportengine.h"

#include <QImage>
#include <QString>

class QPainter;
class QPrinter;

// The outputs of a built report: painting a page, page images, PDF files and the printer.

// The 95 modules of an EAN-13 symbol ('1' a bar, '0' a space) for 12 digits (the check digit
// is computed) or 13 (the check digit must be right); empty for anything else.
QString ean13Modules(const QString &digits);

// Paints one page at the painter's scale of pixelsPerMm, from the page's top left corner.
void paintReportPage(QPainter &painter, const PreparedReport &report, int page, double pixelsPerMm);

// The page as an image on white at the resolution.
QImage renderReportPage(const PreparedReport &report, int page, double dpi);

// Writes every page into a PDF file with the title and the author. Throws ReportError when the
// file cannot be written.
void writeReportPdf(const PreparedReport &report, const QString &fileName, const QString &title,
                    const QString &author);
// Writes the reports one after the other into one PDF file, on the page of the first.
void writeReportsPdf(const QList<PreparedReport> &reports, const QString &fileName,
                     const QString &title, const QString &author);

// Writes every page as a PNG image: the file name for one page, else name_1.png, name_2.png…
// Returns the files written; throws ReportError when one cannot be written.
QStringList writeReportImages(const PreparedReport &report, const QString &fileName,
                              double dpi = 150);

// Prints every page on the printer, copies times.
void printReport(const PreparedReport &report, QPrinter &printer, int copies = 1);

// A name for an export file made of a document number: characters that are not letters,
// digits, "-", "_" or "." become "_", so "SZ/000012/2024" never names a folder.
QString exportFileStem(const QString &documentNumber);
