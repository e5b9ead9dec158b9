#include "numberinput.h"

using namespace Qt::StringLiterals;

std::optional<double> readNumberInput(QStringView text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar ch : text) {
        if (!ch.isSpace())
            cleaned.append(ch);
    }
    const qsizetype comma = cleaned.lastIndexOf(u',');
    const qsizetype point = cleaned.lastIndexOf(u'.');
    if (comma >= 0 && point >= 0)
        cleaned.remove(comma > point ? u'.' : u',');
    cleaned.replace(u',', u'.');
    bool ok = false;
    const double number = cleaned.toDouble(&ok);
    if (!ok || cleaned.isEmpty())
        return std::nullopt;
    return number;
}

QString numberInputText(double value)
{
    return QString::number(value, 'g', 15).replace(u'.', u',');
}
