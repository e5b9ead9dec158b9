/*
 * Finds out which printers are installed, which papers they offer and whether a print can go to
 * one, then points a QPrinter at it. An empty name is turned into the default printer's before the
 * check, so a system without a default printer fails it.
 */
#include "printers.h"

#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

PrinterNotAvailable::PrinterNotAvailable(const QString &printerName)
    : ReportError(printerName.isEmpty()
                      ? u"No printer is installed."_s
                      : u"The printer %1 is not available."_s.arg(printerName))
    , m_printerName(printerName)
{}

QString GetDefaultPrinter()
{
    return QPrinterInfo::defaultPrinterName();
}

bool printerUsable(const QString &printerName, const QStringList &installed,
                   const QString &defaultPrinter)
{
    const QString name = printerName.isEmpty() ? defaultPrinter : printerName;
    return !name.isEmpty() && installed.contains(name);
}

bool PrinterIsOkByName(const QString &printerName)
{
    return printerUsable(printerName, QPrinterInfo::availablePrinterNames(), GetDefaultPrinter());
}

bool PrinterIsOk()
{
    try {
        return PrinterIsOkByName(GetDefaultPrinter());
    } catch (...) {
        return false;
    }
}

quint16 paperCode(const QPageSize &size)
{
    const int code = size.windowsId();
    // Codes of 256 and above also become 256, so that value does not identify one size.
    return code > 0 && code < 256 ? quint16(code) : quint16(256);
}

bool GetPrinterPaperArray(QList<quint16> &papers, const QString &printerName)
{
    const QString name = printerName.isEmpty() ? GetDefaultPrinter() : printerName;
    if (!PrinterIsOkByName(name))
        return false;
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return false;
    // Collected aside so that papers changes only on success. Each size without a code adds a 256,
    // so duplicates are possible.
    QList<quint16> codes;
    for (const QPageSize &size : info.supportedPageSizes())
        codes.append(paperCode(size));
    papers = codes;
    return true;
}

void openPrinter(QPrinter &printer, const QString &printerName)
{
    const QString name = printerName.isEmpty() ? GetDefaultPrinter() : printerName;
    if (!PrinterIsOkByName(name))
        throw PrinterNotAvailable(name);
    // The call returns nothing, so success is read back from the printer afterwards.
    printer.setPrinterName(name);
    // Without the printer Qt turns the print into a PDF file of no name, which nothing writes.
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName() != name)
        throw PrinterNotAvailable(name);
}
