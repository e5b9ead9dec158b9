#pragma once

#include <QString>

#include <functional>

// The reporting client's and handler's own error details are written into the error records and
// the log as they stand (English); a window shows them in the user's language. Each known
// detail is replaced by its language text (the Hungarian text when the language has none); the
// authority's own messages, the system's network errors and everything else stay as they came.
using QuilmoTextLookup = std::function<QString(const QString &key, const QString &hungarian)>;
QString QuilmoShownErrorText(const QString &errorText, const QuilmoTextLookup &text);
