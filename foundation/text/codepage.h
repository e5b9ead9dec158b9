#pragma once

#include <QByteArray>
#include <QString>

// Conversions between QString and the 8-bit code pages of the system's files and database.
// Characters a code page lacks become '?'.
namespace CodePage {

QByteArray toWin1250(const QString &text);
// True when Windows-1250 has every character of the text, so that toWin1250 keeps it whole.
bool isWin1250(const QString &text);
QString fromWin1250(const QByteArray &bytes);
QString fromWin1250(const char *data, qsizetype size);

// Any code page iconv knows, e.g. "WINDOWS-1250", "CP852", "ISO-8859-2".
QByteArray fromUnicode(const QString &text, const char *codePage);
QString toUnicode(const QByteArray &bytes, const char *codePage);

} // namespace CodePage
