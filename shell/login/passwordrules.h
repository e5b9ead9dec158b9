#pragma once

#include "shell/navigation/balloonmessage.h"

#include <QString>

#include <optional>

class TKorvProvider;

// The checks of a new password typed twice, as the password dialogs and the user editor make
// them: the first failure as a balloon at its box, nothing when the password may be stored.
namespace PasswordRules {

constexpr int MinLength = 6;

std::optional<BalloonMessage> ValidateNewPassword(const QString &password,
                                                  const QString &repetition,
                                                  const QString &passwordControl,
                                                  const QString &repetitionControl,
                                                  const TKorvProvider &texts);
// The warning balloon every check of the login windows uses: "WarningCaption" and "!".
BalloonMessage warning(const QString &control, const QString &text, const TKorvProvider &texts);

} // namespace PasswordRules
