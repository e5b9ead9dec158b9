#pragma once

#include "shell/settings/ui/settingspageservices.h"

#include "foundation/ui/tbasesettingsframe.h"

// A page of the settings tree with the services of the host; rightIndex -1: no right applies.
class TSettingsPage : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    TSettingsPage(const SettingsPageServices &services, int rightIndex, QWidget *parent = nullptr);

    // Covers the page unless the logged-in user has the page's right.
    void UserTiltHandler() override;

protected:
    // The key's text in the interface language; the fallback without one.
    QString text(const QString &key, const QString &fallback = {}) const;
    TConfig &config() const { return m_services.config(); }

    const SettingsPageServices &m_services;

private:
    int m_rightIndex;
};

// A page whose work is built elsewhere: it holds its place and caption in the tree.
class TPlaceholderSettingsFrame : public TSettingsPage
{
    Q_OBJECT
public:
    TPlaceholderSettingsFrame(const SettingsPageServices &services, const QString &name,
                              QWidget *parent = nullptr);
    void Load() override {}
};
