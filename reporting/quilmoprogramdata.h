#pragma once

#include "reporting/quilmorequest.h"

// The software data and proxy settings the requests carry, until the main window provides its
// own: the product's fixed values, and a proxy set by whoever owns the settings.

class LedgoraSoftwareProvider final : public IQuilmoRequestSoftwareProvider
{
public:
    QString GetSoftwareID() override;    // "HU" + the developer's tax number + product letters
    QString GetSoftwareName() override;  // the product name
    int GetSoftwareOperation() override; // 1: a locally installed program
    QString GetSoftwareMainVersion() override; // the program's version ("12.2.00")
    QString GetSoftwareDeveloperName() override;
    QString GetSoftwareDeveloperEmail() override;
};

class FixedProxyProvider final : public IQuilmoRequestProxyConfigProvider
{
public:
    explicit FixedProxyProvider(TQuilmoRequestProxyConfig config = {})
        : m_config(std::move(config))
    {}
    void SetConfig(const TQuilmoRequestProxyConfig &config) { m_config = config; }
    TQuilmoRequestProxyConfig QuilmoProxyConfig() override { return m_config; }

private:
    TQuilmoRequestProxyConfig m_config;
};
