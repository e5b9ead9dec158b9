#pragma once

#include "foundation/translation/tkorvprovider.h"

#include <QString>

// A balloon a master-data check hands back to its window, which shows it at the named control.
struct EditorBalloon
{
    QString control; // object name of the control it points at
    QString title;
    QString text;
    int icon = 1; // 0 information, 1 warning, 2 error

    bool operator==(const EditorBalloon &) const = default;
};

// The language's text of the key, or the built-in text while the language has none.
inline QString TextOr(const TKorvProvider *texts, const QString &key, const QString &fallback)
{
    const QString value = texts ? texts->GetValue(key) : QString();
    return value.isEmpty() ? fallback : value;
}
