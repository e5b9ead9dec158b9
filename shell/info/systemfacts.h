#pragma once

#include "shell/core/systemcheck.h"

#include <functional>

class QScreen;

// Gathers what the system check rates on this workstation.
namespace SystemFacts {

// The fonts the printouts name.
QStringList printoutFonts();
// Of the fonts, those the font system only substitutes.
QStringList missingFonts(const QStringList &families);

// serverVersion: asks the database engine for its version (throws when unreachable).
SystemCheck::Facts gather(const QString &programFolder, const QScreen *screen,
                          const QString &clientVersion,
                          const std::function<QString()> &serverVersion);

} // namespace SystemFacts
