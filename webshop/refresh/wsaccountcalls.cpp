// The account service's commands that the account windows send.
#include "webshop/refresh/wsrefreshdriver.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/text/codepage.h"
#include "webshop/commands/wsaccount.h"
#include "webshop/commands/wsusercommand.h"

using namespace Qt::StringLiterals;

// Registers with an empty password, as the new user has none yet. Only the service address and the
// proxy come from userAccount(); the name, e-mail and shop name are the typed ones.
int WebshopRefreshDriver::RegisterUser(const QString &UserName, const QString &Email,
                                       const QString &WebShopName)
{
    auto command = make<TUserCommand>(true, false);
    const WebshopAccount user = userAccount();
    command->setProxy(user.proxyServer, user.proxyPort, user.useProxy);
    // The shop name is sent in lower case, so "MyShop" registers as "myshop".
    return command->RegisterUser(user.url, UserName, QString(), Email, WebShopName.toLower());
}

// Tries the typed name and password, not the stored ones, by asking for the user's data. Just the
// result code is of use: the data read goes away with the command, and the settings are not
// changed.
int WebshopRefreshDriver::CheckLogin(const QString &UserName, const QString &Password)
{
    auto command = make<TUserCommand>(true, false);
    const WebshopAccount user = userAccount();
    command->setProxy(user.proxyServer, user.proxyPort, user.useProxy);
    return command->GetUserInfo(user.url, UserName, Password);
}

int WebshopRefreshDriver::ChangePassword(const QString &CurrentPassword,
                                         const QString &NewPassword)
{
    // Every command logs in with the password in the login line, which is in Windows-1250: a
    // password that it cannot carry would lock the account out once the service took it.
    if (!CodePage::isWin1250(NewPassword)) {
        // Refused before any request is made, so the old password stays valid both at the service
        // and in the settings.
        m_dialogs.Information(text(u"WebshopPasswordCharactersWarning"_s), false, itWarning);
        return TCommonCommand::CommandRefused;
    }
    auto command = make<TUserCommand>(true, false);
    const WebshopAccount user = userAccount();
    command->setProxy(user.proxyServer, user.proxyPort, user.useProxy);
    // Logs in with the stored user name but the password typed as the current one, so a wrong
    // entry is for the service to reject.
    const int result =
        command->ChangePassword(user.url, user.userName, CurrentPassword, NewPassword);
    if (result != Success)
        return result;
    // Saved only after the service accepted it; saving earlier would leave the settings with a
    // password that does not log in when the change fails.
    m_config().SetPassword(NewPassword);
    succeeded(true, u"PasswordChangedSuccessMessage"_s);
    return result;
}

// Works from the typed name and e-mail, either of which may be empty; the stored password is
// neither needed nor changed.
int WebshopRefreshDriver::LostPassword(const QString &UserName, const QString &Email)
{
    auto command = make<TUserCommand>(true, false);
    const WebshopAccount user = userAccount();
    command->setProxy(user.proxyServer, user.proxyPort, user.useProxy);
    return command->LostPassword(user.url, UserName, Email);
}
