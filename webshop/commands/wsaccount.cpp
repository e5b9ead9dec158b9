/*
 * Fills a WebshopAccount from the settings for one of two services; user name, password and proxy
 * are the same for both and only the address differs.
 */
#include "webshop/commands/wsaccount.h"

#include "foundation/settings/tconfig.h"

namespace {

WebshopAccount accountAt(const TConfig &config, const QString &url)
{
    WebshopAccount account;
    account.url = url;
    account.userName = config.GetUserName();
    account.password = config.GetPassword();
    account.proxyServer = config.GetProxyServer();
    account.proxyPort = config.GetProxyPort();
    // The proxy fields are filled even when this is false.
    account.useProxy = config.GetProxyEnable();
    return account;
}

} // namespace

WebshopAccount webshopServiceAccount(const TConfig &config)
{
    return accountAt(config, config.GetWebShopServiceURL());
}

WebshopAccount userServiceAccount(const TConfig &config)
{
    return accountAt(config, config.GetUserServiceURL());
}
