#pragma once

#include <QString>

class XmlOutElement;

// The texts of an invoice data document as the authority takes them. An invoice's texts may hold
// characters that a typed or pasted line brought along (line breaks in a name, a tab in an
// address, a stray control character); XML cannot carry most control characters, and the
// schema's text patterns refuse line breaks, so such an invoice could never be reported.
namespace InvoiceDataText {

// The text with each run of line breaks, tabs and other whitespace control characters turned
// into one blank, and every other control character (C0, DEL, C1), unpaired surrogate and
// non-character removed. Any other character stays as it is.
QString plain(const QString &text);

// Makes the text of the element and of every element below it plain, before it is written.
void makePlain(XmlOutElement &root);

} // namespace InvoiceDataText
