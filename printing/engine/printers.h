#pragma once

#include "printing/engine/reporttemplate.h"

#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

class QPrinter;

// The printers of the system as Qt print support sees them (CUPS on Linux) and the check made
// before anything is sent to one.

// The named printer (empty: the system's default) cannot take a print: it is not installed, or
// there is no printer at all. Qt would quietly write a PDF file in its place.
class PrinterNotAvailable : public ReportError
{
public:
    explicit PrinterNotAvailable(const QString &printerName);
    // The printer asked for; empty when the default was asked for and there is none.
    QString printerName() const { return m_printerName; }

private:
    QString m_printerName;
};

// The system's default printer; empty when there is none.
QString GetDefaultPrinter();

// Whether a print can go to the named printer: the name is one of the installed printers; the
// empty name stands for the default printer, which must be one of them.
bool printerUsable(const QString &printerName, const QStringList &installed,
                   const QString &defaultPrinter);
// The same for the printers installed now.
bool PrinterIsOkByName(const QString &printerName);

// Whether the system's default printer can take a print; false on any failure.
bool PrinterIsOk();

// A paper's code as printer drivers number them (9 is A4, 1 Letter); 256 for a size without one.
quint16 paperCode(const QPageSize &size);
// The paper codes the named printer (empty: the default) offers, in the driver's order. False,
// and the list left as it was, when the printer cannot be asked.
bool GetPrinterPaperArray(QList<quint16> &papers, const QString &printerName = QString());

// Points the printer at the named one (empty: the default) for a print on paper. Throws
// PrinterNotAvailable when that printer cannot take it.
void openPrinter(QPrinter &printer, const QString &printerName);
