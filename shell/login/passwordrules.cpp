/*
 * Checks a new password and its repetition in a fixed order and returns the first failure as a
 * balloon naming the box it belongs to. The wording comes from the translation provider, and
 * warning() gives every refusal the same caption and icon.
 */
#include "shell/login/passwordrules.h"

#include "foundation/text/codepage.h"
#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

namespace PasswordRules {

bool isStorable(const QString &password)
{
    return CodePage::isWin1250(password);
}

BalloonMessage warning(const QString &control, const QString &text, const TKorvProvider &texts)
{
    return {control, texts.GetValue(u"WarningCaption"_s) + u'!', text, BalloonIcon::Warning};
}

std::optional<BalloonMessage> ValidateNewPassword(const QString &password,
                                                  const QString &repetition,
                                                  const QString &passwordControl,
                                                  const QString &repetitionControl,
                                                  const TKorvProvider &texts)
{
    // Shared by both boxes: the same text serves an empty password and an empty repetition.
    const QString missing = texts.GetValue(u"MissingDataInformation"_s);
    if (password.trimmed().isEmpty())
        return warning(passwordControl, missing, texts);
    // Blanks around the password do not count towards the length: " abc12 " has seven characters
    // but counts as five and is refused.
    if (password.trimmed().size() < MinLength) {
        return warning(passwordControl,
                       texts.GetValue(u"PasswordMinLengthInformation"_s)
                           .replace(u"%d"_s, QString::number(MinLength)),
                       texts);
    }
    // Here the password is tested as typed, outer blanks included.
    if (!isStorable(password)) {
        return warning(passwordControl,
                       texts.GetValue(u"PasswordCharacterNotStorableInformation"_s),
                       texts);
    }
    if (repetition.trimmed().isEmpty())
        return warning(repetitionControl, missing, texts);
    if (password.trimmed() != repetition.trimmed())
        return warning(repetitionControl, texts.GetValue(u"WrongPasswordagainInformation"_s), texts);
    return std::nullopt;
}

BalloonMessage samePasswordRefusal(const QString &control, const TKorvProvider &texts)
{
    return warning(control, texts.GetValue(u"NewPasswordSameAsOldInformation"_s), texts);
}

} // namespace PasswordRules
