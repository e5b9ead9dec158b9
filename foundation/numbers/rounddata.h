#pragma once

#include <QString>
#include <QtGlobal>

// A number's display pattern with the decimals it shows, e.g. "#,##0.00" and 2.
struct TRoundData
{
    QString FormatString;
    quint8 Precision = 0; // 0 to 4
};
