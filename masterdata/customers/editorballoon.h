#pragma once

#include "foundation/shared/balloonmessage.h"
#include "foundation/translation/tkorvprovider.h"

#include <QString>

// What the master-data checks share: the balloon they hand back to their window, which shows it
// at the named control, and the texts of the language.

// The language's text of the key, or the built-in text while the language has none.
inline QString TextOr(const TKorvProvider *texts, const QString &key, const QString &fallback)
{
    const QString value = texts ? texts->GetValue(key) : QString();
    return value.isEmpty() ? fallback : value;
}

// A bank account number longer than the column holds.
inline QString AccountNumberTooLongText(const TKorvProvider *texts, int columnSize)
{
    return TextOr(texts, QStringLiteral("IssuerEdBankAccountTooLongWarning"),
                  QStringLiteral("A bankszámlaszám legfeljebb %1 karakter lehet!"))
        .arg(columnSize);
}
