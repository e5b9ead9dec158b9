#include "masterdata/codetables/numbertext.h"

#include <QLocale>

std::optional<double> typedNumber(const QString &text)
{
    QString plain = text.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    if (plain.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString factorLiteral(double factor)
{
    return QString::number(factor, 'g', 15);
}
