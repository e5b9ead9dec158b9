#pragma once

#include "foundation/ui/uienvironment.h"

#include <QString>

// A text of the interface language, or its default when the language has none.
inline QString productText(const QString &key, const QString &fallback)
{
    const QString text = mainText(key);
    return text.isEmpty() ? fallback : text;
}

// A text of the interface language that only the language files hold; the key when none does.
inline QString productText(const QString &key)
{
    return productText(key, key);
}
