#pragma once

#include "foundation/shared/balloonmessage.h"

#include <QString>

#include <optional>

class TKorvProvider;

// The checks of a new password typed twice, as the password dialogs and the user editor make
// them: the first failure as a balloon at its box, nothing when the password may be stored.
// The characters are checked after the length, before the repetition.
namespace PasswordRules {

constexpr int MinLength = 6;

// Passwords are kept as the digest of their Windows-1250 bytes: a character that code page
// lacks would turn into "?" there, and another password would match. Such a password is
// refused when set, and cannot match at a login.
bool isStorable(const QString &password);

std::optional<BalloonMessage> ValidateNewPassword(const QString &password,
                                                  const QString &repetition,
                                                  const QString &passwordControl,
                                                  const QString &repetitionControl,
                                                  const TKorvProvider &texts);
// The refusal of a new password equal to the account's present one.
BalloonMessage samePasswordRefusal(const QString &control, const TKorvProvider &texts);
// The warning balloon every check of the login windows uses: "WarningCaption" and "!".
BalloonMessage warning(const QString &control, const QString &text, const TKorvProvider &texts);

} // namespace PasswordRules
