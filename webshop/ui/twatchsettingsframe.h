#pragma once

#include "foundation/ui/tbasesettingsframe.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class TConfig;

// The order watch's settings page: whether the orders are watched and how often, and the sound
// of an arriving order.
class TWatchSettingsFrame : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    struct Services
    {
        std::function<TConfig &()> config;
        std::function<bool()> allowed;       // the webshop right of the logged-in user
        std::function<void()> watchChanged;  // the watch timer follows the settings
    };
    explicit TWatchSettingsFrame(Services services, QWidget *parent = nullptr);

    void Load() override;
    void UserTiltHandler() override;

    QCheckBox *ChbWatchOrders = nullptr;
    QSpinBox *SeFrequency = nullptr;
    QCheckBox *ChbEnableSound = nullptr;
    QLineEdit *EdSoundFile = nullptr;

private:
    void ProviderNeedSet();
    Services m_services;
};
