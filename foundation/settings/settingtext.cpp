/*
 * Converts setting values to and from locale-independent text; the number and date parsers return
 * nothing for malformed input, while toBool reads it as false.
 */
#include "settingtext.h"

#include "foundation/numbers/numberformat.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace SettingText {

QString fromBool(bool value)
{
    return value ? u"1"_s : u"0"_s;
}

bool toBool(const QString &text)
{
    return text == u"1";
}

QString fromInteger(int value)
{
    return QString::number(value);
}

std::optional<int> toInteger(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QString fromFloat(double value)
{
    return generalFloatText(value, NumberFormat{u","_s, QString()});
}

std::optional<double> toFloat(const QString &text)
{
    // Refused before the comma becomes a point: "1.5" gives nothing, "1,5" gives 1.5.
    if (text.contains(u'.'))
        return std::nullopt;
    QString cText = text;
    cText.replace(u',', u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(cText, &ok);
    // The parser also accepts "inf" and "nan", so success alone is not enough.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString fromDate(const QDate &date)
{
    return date.toString(u"yyyy.MM.dd"_s);
}

std::optional<QDate> toDate(const QString &text)
{
    // One-digit months and days pass: "2024.3.5" reads as the date fromDate writes as
    // "2024.03.05".
    static const QRegularExpression pattern(u"^(\\d{4})\\.(\\d{1,2})\\.(\\d{1,2})$"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    // The pattern checks digits only; "2024.02.30" matches it and is refused here.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace SettingText
