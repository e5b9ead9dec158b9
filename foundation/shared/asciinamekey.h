#pragma once

#include <QStringView>

#include <cstddef>
#include <optional>

// A name as a number that ignores ASCII case (FNV-1a over the lower-case characters), for
// finding names without regard to case by comparing numbers first; nothing for a name with
// another character, whose case folding may match an ASCII one.
inline std::optional<std::size_t> asciiNameKey(QStringView name)
{
    std::size_t key = 14695981039346656037ull;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return std::nullopt;
        key = (key ^ std::size_t(u >= u'A' && u <= u'Z' ? u + 32 : u)) * 1099511628211ull;
    }
    return key;
}
