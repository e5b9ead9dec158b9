/*
 * Gives the settings pages their common base: access to the host's services, the check of the
 * page's right and the lookup of texts.
 */
#include "shell/settings/ui/settingspage.h"

#include "data/users/users.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"

TConfig &SettingsPageServices::config() const
{
    return *shell.config();
}

// The services are kept by reference, so they must outlive the page.
TSettingsPage::TSettingsPage(const SettingsPageServices &services, int rightIndex,
                             QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_services(services)
    , m_rightIndex(rightIndex)
{
}

void TSettingsPage::UserTiltHandler()
{
    if (m_rightIndex >= 0)
        SetAccessAllowed(AllowedFunctionThisUser(m_rightIndex, m_services.loginedUser));
}

QString TSettingsPage::text(const QString &key, const QString &fallback) const
{
    // A provider that answers with the key itself counts as having no text; without a fallback the
    // key is shown.
    const QString value = Provider() ? Provider()->GetValue(key) : QString();
    return value.isEmpty() || value == key ? (fallback.isEmpty() ? key : fallback) : value;
}

TPlaceholderSettingsFrame::TPlaceholderSettingsFrame(const SettingsPageServices &services,
                                                     const QString &name, QWidget *parent)
    : TSettingsPage(services, -1, parent)
{
    setObjectName(name);
    LoadFrame();
}

#include "moc_settingspage.cpp"
