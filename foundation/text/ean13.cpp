/*
 * Makes and checks 13-digit codes; generate and valid share checkDigit, so a generated code passes
 * valid.
 */
#include "foundation/text/ean13.h"

#include <QRandomGenerator>

int Ean13::checkDigit(const QString &twelveDigits)
{
    int sum = 0;
    for (int i = 0; i < 12 && i < twelveDigits.size(); ++i)
        sum += twelveDigits[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    // The outer remainder turns 10 into 0: a sum of 57 gives 3, a sum of 60 gives 0.
    return (10 - sum % 10) % 10;
}

bool Ean13::valid(const QString &code)
{
    if (code.size() != 13)
        return false;
    for (const QChar c : code) {
        if (!c.isDigit())
            return false;
    }
    return checkDigit(code) == code[12].digitValue();
}

QString Ean13::generate()
{
    QString code = QStringLiteral("2");
    for (int i = 0; i < 11; ++i)
        code += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    return code + QString::number(checkDigit(code));
}
