#pragma once

#include "foundation/ui/tbasesettingsframe.h"

#include <functional>

class QLabel;
class QPushButton;
class TWSDataForm;
class WebshopRefreshDriver;

// The webshop's settings page: the store the account holds, its data read again, and the full
// refresh of everything the webshop holds.
class TWebshopSettingsFrame : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    struct Services
    {
        TWSDataForm &ws;
        std::function<WebshopRefreshDriver *()> driver;
        std::function<bool()> allowed; // the webshop right of the logged-in user
    };
    explicit TWebshopSettingsFrame(Services services, QWidget *parent = nullptr);

    void Load() override;
    void UserTiltHandler() override;

    QLabel *LaStoreName = nullptr;
    QLabel *LaURL = nullptr;
    QPushButton *BuRefresh = nullptr;
    QPushButton *BuRefreshAll = nullptr;

private:
    void ProviderNeedSet();
    Services m_services;
};
