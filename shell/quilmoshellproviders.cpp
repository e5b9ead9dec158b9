/*
 * Supplies reporting requests with the program's identity and the proxy settings, both fetched
 * anew at each call, so a changed setting counts from the next request for it.
 */
#include "shell/quilmoshellproviders.h"

#include "foundation/settings/tconfig.h"
#include "reporting/quilmoprogramdata.h"
#include "shell/core/programidentity.h"

#include <exception>

using namespace Qt::StringLiterals;

QString ProgramQuilmoSoftware::GetSoftwareID()
{
    return LedgoraSoftwareProvider().GetSoftwareID();
}

QString ProgramQuilmoSoftware::GetSoftwareName()
{
    return ProgramIdentity::applicationTitle();
}

int ProgramQuilmoSoftware::GetSoftwareOperation()
{
    return 1;
}

QString ProgramQuilmoSoftware::GetSoftwareMainVersion()
{
    return ProgramIdentity::version();
}

QString ProgramQuilmoSoftware::GetSoftwareDeveloperName()
{
    return LedgoraSoftwareProvider().GetSoftwareDeveloperName();
}

QString ProgramQuilmoSoftware::GetSoftwareDeveloperEmail()
{
    return LedgoraSoftwareProvider().GetSoftwareDeveloperEmail();
}

TQuilmoRequestProxyConfig SettingsQuilmoProxy::QuilmoProxyConfig()
{
    TQuilmoRequestProxyConfig proxy;
    // An unset function, absent settings and a proxy switched off all give the same
    // default-constructed configuration.
    TConfig *config = m_config ? m_config() : nullptr;
    if (!config || !config->GetProxyEnable())
        return proxy;
    proxy.Server = config->GetProxyServer().trimmed();
    proxy.Port = config->GetProxyPort();
    proxy.Login = config->GetProxyUser();
    // A password that cannot be opened becomes an empty one; the server, port and login are still
    // passed on.
    proxy.Password = config->OpenProxyPassword().value_or(QString());
    return proxy;
}
