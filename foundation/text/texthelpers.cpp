/*
 * Pads, escapes, tests, splits and converts short texts, each function working on its arguments
 * alone. The ini pair replaces line breaks by a marker and back, and EscapeString builds on
 * FBEscapeString.
 */
#include "foundation/text/texthelpers.h"

#include <QRegularExpression>
#include <QUrl>
using namespace Qt::StringLiterals;

QString IntToFixText(qint32 Value, quint8 Width, bool ZerosAfter)
{
    const QString digits = QString::number(Value);
    // Leaving here also keeps the count of zeros below from going negative.
    if (digits.size() >= Width)
        return digits;
    const QString zeros(Width - digits.size(), u'0');
    return ZerosAfter ? digits + zeros : zeros + digits;
}

bool IsValidHunChar(QChar Ch)
{
    static const QString hungarianLetters = u"ÁÉÍÓÖŐÚÜŰáéíóöőúüű"_s;
    const char16_t c = Ch.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || hungarianLetters.contains(Ch);
}

QString FBEscapeString(const QString &Text)
{
    QString result = Text;
    return result.replace(u'\'', u"''"_s);
}

QString EscapeString(const QString &Text)
{
    QString result = FBEscapeString(Text);
    // Line feeds inside the text stay; only those at its ends are trimmed below.
    result.remove(u'\r');
    qsizetype begin = 0;
    qsizetype end = result.size();
    while (begin < end && result.at(begin) <= u' ')
        ++begin;
    while (end > begin && result.at(end - 1) <= u' ')
        --end;
    return result.mid(begin, end - begin);
}

int KvBoolToInt(bool Value)
{
    return Value ? 1 : 0;
}

bool KvIntToBool(int Value)
{
    return Value == 1;
}

QString KvBoolToStr(bool Value)
{
    return Value ? u"1"_s : u"0"_s;
}

bool IsValidEmail(const QString &Text)
{
    return Text.contains(u'@') && Text.contains(u'.');
}

QString StringToIniString(const QString &Text)
{
    QString result;
    result.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == u'\r' || c == u'\n') {
            result += u"%0:s"_s;
            // CR LF is one break: without the skip "a\r\nb" would get two markers.
            if (c == u'\r' && i + 1 < Text.size() && Text.at(i + 1) == u'\n')
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}

// The kind of break is not restored: CR LF and LF both come back as CR.
QString IniStringToString(const QString &Text)
{
    QString result = Text;
    return result.replace(u"%0:s"_s, u"\r"_s);
}

QString CleanText(const QString &Text)
{
    QString result = Text;
    result.removeIf([](QChar c) { return c.unicode() >= 29 && c.unicode() <= 31; });
    return result;
}

QStringList StringToWords(const QString &Text, const QString &Separator)
{
    // QString::split with an empty separator would cut between the characters.
    if (Separator.isEmpty())
        return {Text};
    return Text.split(Separator, Qt::KeepEmptyParts);
}

QString MailtoLink(const QString &address)
{
    const QString mailbox = address.trimmed();
    // The part before "@" may hold "?" or "&", since the encoding below turns them into "%3F" and
    // "%26".
    static const QRegularExpression form(u"^[^@\\s,;]+@[^@\\s,;?&]+$"_s);
    if (!form.match(mailbox).hasMatch())
        return {};
    // "@" is exempted from the encoding; the result is pure ASCII, so fromLatin1 loses nothing.
    return u"mailto:"_s + QString::fromLatin1(QUrl::toPercentEncoding(mailbox, "@"));
}
