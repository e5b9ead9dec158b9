/*
 * Holds the fixed table of envelope sizes and decides whether a printer takes one of them.
 * EnvelopeSizeCheck fetches a printer's paper codes, through the function it was given or else
 * from the driver, and compares them with the code of a size. A caller testing many sizes can ask
 * the printer once with papers() and then call takes() for each code; supported() asks the printer
 * anew on each call.
 */
#include "printing/labels/envelopesizes.h"

#include "printing/engine/printers.h"

#include <utility>

using namespace Qt::StringLiterals;

const QList<EnvelopeSize> &envelopeSizes()
{
    // The list is built on the first call and shared afterwards, so references to it and its
    // entries stay valid while the program runs.
    static const QList<EnvelopeSize> sizes = [] {
        QList<EnvelopeSize> list{
            {u"MI_A4"_s, u"A4 (210 x 297 mm)"_s, 9, true},
            {u"MI_C6"_s, u"C6  (114 x 162 mm)"_s, 31, false},
            {u"MI_C65"_s, u"C65  (114 x 229 mm)"_s, 32, false},
            {u"MI_C5"_s, u"C5  (162 x 229 mm)"_s, 28, false},
            {u"MI_C4"_s, u"C4  (229 x 324 mm)"_s, 30, false},
            {u"MI_B6"_s, u"B6  (176 x 125 mm)"_s, 35, false},
            {u"MI_B5"_s, u"B5  (176 x 250 mm)"_s, 34, false},
            {u"MI_B4"_s, u"B4  (250 x 353 mm)"_s, 33, false},
            {u"MI_DL"_s, u"DL  (110 x 220 mm)"_s, 27, true},
            {u"MI_Monarch"_s, u"Monarch  (3.875 x 7.5 in)"_s, 37, true},
            {u"MI_Nr9"_s, u"#9  (3/78 x 8/78 in)"_s, 19, false},
            {u"MI_Nr10"_s, u"#10  (4.125 x 9.5 in)"_s, 20, false},
            {u"MI_Nr11"_s, u"#11 (4/12 x 10/38 in)"_s, 21, false},
            {u"MI_Nr12"_s, u"#12 (4/276 x 11 in)"_s, 22, false},
            {u"MI_Nr14"_s, u"#14 (5 x 11/12 in)"_s, 23, false},
            {u"MI_JapanesePostcard"_s, u"Japanese Postcard (100 x 148 mm)"_s, 43, false},
            {u"MI_JapaneseEnvelopeKaku2"_s, u"Japanese Kaku #2"_s, 71, false},
            {u"MI_JapaneseEnvelopeKaku3"_s, u"Japanese Kaku #3"_s, 72, false},
            {u"MI_JapaneseEnvelopeChou3"_s, u"Japanese Chou #3"_s, 73, false},
            {u"MI_JapaneseEnvelopeChou4"_s, u"Japanese Chou #4"_s, 74, false},
            {u"MI_JapaneseEnvelopeYou4"_s, u"Japanese You #4"_s, 91, false},
            {u"MI_JapaneseEnvelopeKaku2r"_s, u"Japanese Kaku #2 - elforgatott"_s, 84, false},
            {u"MI_JapaneseEnvelopeKaku3r"_s, u"Japanese Kaku #3 - elforgatott"_s, 85, false},
            {u"MI_JapaneseEnvelopeChou3r"_s, u"Japanese Chou #3 - elforgatott"_s, 86, false},
            {u"MI_JapaneseEnvelopeChou4r"_s, u"Japanese Chou #4 - elforgatott"_s, 87, false},
            {u"MI_JapaneseEnvelopeYou4r"_s, u"Japanese You #4 - elforgatott"_s, 92, false},
        };
        const char16_t *prc[] = {u"102 x 165", u"102 x 176", u"125 x 176", u"110 x 208",
                                 u"110 x 220", u"120 x 230", u"160 x 230", u"120 x 309",
                                 u"229 x 324", u"324 x 458"};
        // The codes follow on from 96 in the order of the array: i = 0 gives MI_PRC1 with code 96,
        // i = 9 gives MI_PRC10 with code 105. The loop bound must match the length of the array.
        for (int i = 0; i < 10; ++i)
            list.append({u"MI_PRC%1"_s.arg(i + 1),
                         u"PRC #%1 (%2 mm)"_s.arg(i + 1).arg(QString::fromUtf16(prc[i])), 96 + i,
                         false});
        return list;
    }();
    return sizes;
}

QString envelopeSizeCaption(int code)
{
    for (const EnvelopeSize &size : envelopeSizes())
        if (size.code == code)
            return size.caption;
    return u"(?\?\?)"_s;
}

bool paperSizeSupported(int code, const QList<quint16> &codes)
{
    // The sign is tested before the cast, which would turn -1 into 65535.
    return code >= 0 && codes.contains(quint16(code));
}

EnvelopeSizeCheck::EnvelopeSizeCheck(PrinterPapers papers, std::function<void()> cannotAsk)
    : m_papers(std::move(papers))
    , m_cannotAsk(std::move(cannotAsk))
{}

std::optional<QList<quint16>> EnvelopeSizeCheck::papers(const QString &printer) const
{
    // Without any printer there is nothing to ask.
    if (!m_papers && printer.isEmpty() && GetDefaultPrinter().isEmpty())
        return std::nullopt;
    QList<quint16> codes;
    // A failed query gives nullopt, while a printer that answers with no papers gives an empty
    // list. Only the failure calls cannotAsk.
    if (!(m_papers ? m_papers(codes, printer) : GetPrinterPaperArray(codes, printer))) {
        if (m_cannotAsk)
            m_cannotAsk();
        return std::nullopt;
    }
    return codes;
}

bool EnvelopeSizeCheck::takes(const QList<quint16> &papers, int code)
{
    return !papers.isEmpty() && paperSizeSupported(code, papers);
}

bool EnvelopeSizeCheck::supported(const QString &printer, int code) const
{
    // The user may already have been told by papers() when this returns false.
    const std::optional<QList<quint16>> codes = papers(printer);
    return codes && takes(*codes, code);
}
