/*
 * Cleans the texts of an XML element tree in place before it is serialized: one pass over the
 * UTF-16 units of each text, repeated down through the children.
 */
#include "reporting/invoicedatatext.h"

#include "reporting/quilmoxml.h"

namespace InvoiceDataText {

namespace {

bool isWhitespaceControl(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x85;
}

bool isOtherControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString plain(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool inBreak = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t c = ch.unicode();
        if (isWhitespaceControl(c)) {
            // Only the first control of a run adds the blank, so A, CR, LF, tab, B becomes "A B".
            if (!inBreak)
                result += u' ';
            inBreak = true;
            continue;
        }
        inBreak = false;
        // Valid pairs are copied whole here, so the surrogate test below drops only lone halves.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += ch;
            result += text.at(++i);
            continue;
        }
        if (isOtherControl(c) || ch.isSurrogate() || c == 0xFFFE || c == 0xFFFF)
            continue;
        result += ch;
    }
    return result;
}

void makePlain(XmlOutElement &root)
{
    root.setText(plain(root.text()));
    for (const auto &child : root.children())
        makePlain(*child);
}

} // namespace InvoiceDataText
