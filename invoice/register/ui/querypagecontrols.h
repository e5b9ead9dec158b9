#pragma once

#include <QString>

// What a part of the Queries tab that comes in a later release says.
inline QString laterReleaseText()
{
    return QStringLiteral("Egy későbbi kiadásban");
}
