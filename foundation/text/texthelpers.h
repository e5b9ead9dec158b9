#pragma once

#include <QString>
#include <QStringList>

// Small text helpers the whole program shares. None keeps state or reports an error.

// Decimal text of Value padded with zeros to Width: before the digits, or after them when
// ZerosAfter is set (7, 3 gives "007" or "700"). A text as long as Width or longer is unchanged.
QString IntToFixText(qint32 Value, quint8 Width, bool ZerosAfter);

// A letter of the Hungarian alphabet: A to Z, a to z and ÁÉÍÓÖŐÚÜŰ áéíóöőúüű.
bool IsValidHunChar(QChar Ch);

// The text for use inside an SQL string literal: every apostrophe doubled.
QString FBEscapeString(const QString &Text);

// Apostrophes doubled and carriage returns dropped, then blanks and control characters
// trimmed from both ends.
QString EscapeString(const QString &Text);

int KvBoolToInt(bool Value);
bool KvIntToBool(int Value);     // only 1 is true
QString KvBoolToStr(bool Value); // "1" or "0"

// Plausible only: the text holds an "@" and a "." somewhere.
bool IsValidEmail(const QString &Text);

// A "mailto:" link to one mailbox ("local@domain", no blanks, commas, semicolons or a second
// "@", nothing after the domain that would add a header or a recipient), its characters
// percent-encoded; empty when the address is no such mailbox.
QString MailtoLink(const QString &address);

// A multi-line text as one line of an ini file: every line break (CR LF, or a lone CR or LF)
// becomes "%0:s".
QString StringToIniString(const QString &Text);
// Each "%0:s" becomes a single carriage return.
QString IniStringToString(const QString &Text);

// Text without the separator characters #29, #30 and #31.
QString CleanText(const QString &Text);

// The pieces between the separators, left to right; what follows the last separator is
// always a piece, so "a;b;" gives "a", "b" and "". An empty separator gives the whole text.
QStringList StringToWords(const QString &Text, const QString &Separator);
