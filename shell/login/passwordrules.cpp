#include "shell/login/passwordrules.h"

#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

namespace PasswordRules {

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
    const QString missing = texts.GetValue(u"MissingDataInformation"_s);
    if (password.trimmed().isEmpty())
        return warning(passwordControl, missing, texts);
    if (password.trimmed().size() < MinLength) {
        return warning(passwordControl,
                       texts.GetValue(u"PasswordMinLengthInformation"_s)
                           .replace(u"%d"_s, QString::number(MinLength)),
                       texts);
    }
    if (repetition.trimmed().isEmpty())
        return warning(repetitionControl, missing, texts);
    if (password.trimmed() != repetition.trimmed())
        return warning(repetitionControl, texts.GetValue(u"WrongPasswordagainInformation"_s), texts);
    return std::nullopt;
}

} // namespace PasswordRules
