/*
 * Reads the text back out of a PDF so that tests can compare it with what was meant to be printed.
 * For each page the fonts named in its resources are turned into maps from character code to
 * Unicode, then the content stream is parsed and its show operators are decoded through the map of
 * the font selected at that moment. The maps must be complete before parsing starts, because the
 * collector only looks them up. Strings are joined in the order the stream shows them, with
 * nothing put between them, so the result holds neither positions nor line breaks.
 */
#include "pdftext.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QUtil.hh>

#include <QHash>
#include <QRegularExpression>

#include <map>

namespace {
using CharMap = QHash<uint, QString>;

// Takes four hex digits as one UTF-16 unit, so "00410042" becomes "AB" and a character outside the
// basic plane arrives as its two surrogates. Fewer than four digits left at the end are dropped.
QString unicodeOf(const QString &hex)
{
    QString text;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        text += QChar(hex.mid(i, 4).toUShort(nullptr, 16));
    return text;
}

// The bfchar and bfrange entries of a ToUnicode CMap.
CharMap charMapOf(QPDFObjectHandle font)
{
    CharMap map;
    QPDFObjectHandle toUnicode = font.getKey("/ToUnicode");
    // The empty map is a signal to TextCollector::show, which then reads the font's strings as
    // Latin-1.
    if (!toUnicode.isStream())
        return map;
    const std::shared_ptr<Buffer> data = toUnicode.getStreamData();
    const QString cmap = QString::fromLatin1(reinterpret_cast<const char *>(data->getBuffer()),
                                             qsizetype(data->getSize()));
    // The back reference ties each section to the end word of its own kind, and the lazy match
    // stops at the first one, so neighbouring sections aren't run together.
    static const QRegularExpression section(
        QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pairs(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    // <first> <last> <start> or <first> <last> [<u1> <u2> ...]
    static const QRegularExpression ranges(QStringLiteral(
        "<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(\\[[^\\]]*\\]|<[0-9A-Fa-f]+>)"));
    static const QRegularExpression hexes(QStringLiteral("<([0-9A-Fa-f]+)>"));
    for (auto it = section.globalMatch(cmap); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(1) == QStringLiteral("bfchar")) {
            // A bfchar section is a plain list of code and text pairs. The text may be several
            // characters long, as for a ligature.
            for (auto p = pairs.globalMatch(match.captured(2)); p.hasNext();) {
                const auto entry = p.next();
                map.insert(entry.captured(1).toUInt(nullptr, 16), unicodeOf(entry.captured(2)));
            }
            continue;
        }
        for (auto r = ranges.globalMatch(match.captured(2)); r.hasNext();) {
            const auto entry = r.next();
            const uint first = entry.captured(1).toUInt(nullptr, 16);
            const uint last = entry.captured(2).toUInt(nullptr, 16);
            const QString target = entry.captured(3);
            if (target.startsWith(u'[')) {
                uint code = first;
                // Each array item belongs to the next code. The loop stops at the end of the array
                // or of the range, whichever comes first.
                for (auto h = hexes.globalMatch(target); h.hasNext() && code <= last; ++code)
                    map.insert(code, unicodeOf(h.next().captured(1)));
            } else {
                // The angle brackets are cut off and the number is counted up along the range:
                // <0003> <0005> <0041> maps 3 to A, 4 to B and 5 to C.
                const uint start = target.mid(1, target.size() - 2).toUInt(nullptr, 16);
                for (uint code = first; code <= last; ++code)
                    map.insert(code, QString(QChar(char16_t(start + code - first))));
            }
        }
    }
    return map;
}

// In a content stream the operands come before their operator, so objects are gathered until an
// operator arrives and are then interpreted together. The font chosen by Tf stays in force for the
// show operators that follow.
class TextCollector : public QPDFObjectHandle::ParserCallbacks
{
public:
    // Only a reference to the maps is kept, so they must outlive the collector.
    explicit TextCollector(const std::map<std::string, CharMap> &fonts)
        : m_fonts(fonts)
    {}
    void handleObject(QPDFObjectHandle object) override
    {
        if (object.isOperator()) {
            const std::string op = object.getOperatorValue();
            // Tf takes the font's resource name and then its size; the name is the key used in the
            // font map.
            if (op == "Tf" && !m_operands.empty() && m_operands.front().isName())
                m_font = m_operands.front().getName();
            // The double quote operator has two spacing numbers before its string. All operands
            // can be passed on because show ignores whatever is neither a string nor an array.
            if (op == "Tj" || op == "'" || op == "\"" || op == "TJ")
                for (QPDFObjectHandle operand : m_operands)
                    show(operand);
            // Cleared after every operator, also those of no interest here, or their operands
            // would be taken for those of the next one.
            m_operands.clear();
        } else {
            m_operands.push_back(object);
        }
    }
    void handleEOF() override {}
    QString text;

private:
    void show(QPDFObjectHandle operand)
    {
        // A TJ array mixes strings with numbers that shift the next glyph. The strings are shown
        // in order and the numbers fall out in the recursive call.
        if (operand.isArray()) {
            for (QPDFObjectHandle item : operand.getArrayAsVector())
                show(item);
            return;
        }
        if (!operand.isString())
            return;
        const std::string bytes = operand.getStringValue();
        const auto font = m_fonts.find(m_font);
        if (font == m_fonts.end() || font->second.isEmpty()) {
            text += QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
            return;
        }
        // With a map, codes are read as two bytes, high byte first: 0x01 0x24 is code 0x0124. A
        // code the map doesn't hold adds nothing to the text.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const uint code = (uint(uchar(bytes[i])) << 8) | uint(uchar(bytes[i + 1]));
            text += font->second.value(code);
        }
    }
    const std::map<std::string, CharMap> &m_fonts;
    std::vector<QPDFObjectHandle> m_operands;
    std::string m_font;
};
} // namespace

QStringList pdfPageTexts(const QString &fileName)
{
    QPDF pdf;
    pdf.processFile(fileName.toLocal8Bit().constData());
    QStringList pages;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        // Font resource names are valid only within their page's resources, so the maps are built
        // anew for each page.
        std::map<std::string, CharMap> fonts;
        // getAttribute also finds resources inherited from a parent node of the page tree. The
        // false asks for no private copy, as nothing is changed.
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        QPDFObjectHandle fontDictionary =
            resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
        if (fontDictionary.isDictionary())
            for (const auto &[name, font] : fontDictionary.getDictAsMap())
                fonts[name] = charMapOf(font);
        TextCollector collector(fonts);
        page.parseContents(&collector);
        // The space glyph maps to a tab in the fonts Qt writes.
        pages.append(collector.text.replace(u'\t', u' '));
    }
    return pages;
}
