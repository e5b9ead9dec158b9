#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The envelope sizes the envelope window offers, by the paper codes printer drivers number
// them. The A4, DL and Monarch entries are always offered; the others only when the envelope
// printer offers that paper.
struct EnvelopeSize
{
    QString name;    // the menu entry's object name
    QString caption; // also shown beside the size button
    int code = 0;
    bool always = false;
};

const QList<EnvelopeSize> &envelopeSizes();
// The caption of the code's entry; "(???)" for a code no entry has.
QString envelopeSizeCaption(int code);
// Whether the printer's paper codes hold the code.
bool paperSizeSupported(int code, const QList<quint16> &codes);

// The paper codes a printer offers, as printer drivers number them; false when the printer
// cannot be asked. Unset: the printer driver's list (GetPrinterPaperArray).
using PrinterPapers = std::function<bool(QList<quint16> &papers, const QString &printer)>;

// Whether a printer takes an envelope size: the one check of the envelope window and of the
// print question. A printer that cannot be asked calls cannotAsk (which tells the user).
class EnvelopeSizeCheck
{
public:
    explicit EnvelopeSizeCheck(PrinterPapers papers = {}, std::function<void()> cannotAsk = {});

    // The paper codes of the printer (empty: the default); nullopt when it cannot be asked, and
    // quietly when there is no printer at all to ask.
    std::optional<QList<quint16>> papers(const QString &printer) const;
    // Whether the papers take the envelope: the list is not empty and holds its code.
    static bool takes(const QList<quint16> &papers, int code);
    // Whether the printer takes the envelope of that paper code; false when it cannot be asked.
    bool supported(const QString &printer, int code) const;

private:
    PrinterPapers m_papers;
    std::function<void()> m_cannotAsk;
};
