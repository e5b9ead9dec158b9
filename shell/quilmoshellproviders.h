#pragma once

#include "reporting/quilmorequest.h"

#include <functional>

class TConfig;

// What the main window gives the reporting requests: the software data from the program's
// identity, and the proxy from the internet settings.

class ProgramQuilmoSoftware final : public IQuilmoRequestSoftwareProvider
{
public:
    QString GetSoftwareID() override;
    QString GetSoftwareName() override;     // the program's title
    int GetSoftwareOperation() override;    // 1: installed locally
    QString GetSoftwareMainVersion() override; // the program's version
    QString GetSoftwareDeveloperName() override;
    QString GetSoftwareDeveloperEmail() override;
};

// The proxy of the settings: none while ProxyEnable is off; with it on, the server, port, user
// and the password opened from its sealed form.
class SettingsQuilmoProxy final : public IQuilmoRequestProxyConfigProvider
{
public:
    explicit SettingsQuilmoProxy(std::function<TConfig *()> config)
        : m_config(std::move(config))
    {}
    TQuilmoRequestProxyConfig QuilmoProxyConfig() override;

private:
    std::function<TConfig *()> m_config;
};
