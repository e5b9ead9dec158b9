#pragma once

#include "shell/settings/ui/settingspage.h"

#include <functional>

class QCheckBox;
class QPushButton;
class QTabWidget;
class TUpgradeCommand;

// The utilities page: the database archive, the product import's gross-price option, and the
// postal-code table (filling in the city from the postal code, refreshing the table).
class TUtilsSettingsFrame : public TSettingsPage
{
    Q_OBJECT
public:
    explicit TUtilsSettingsFrame(const SettingsPageServices &services, QWidget *parent = nullptr);

    void Load() override;

    // The archive command: asks, then archives through the data module's archive; the archive
    // reports its own errors. True when an archive was made.
    bool BuArchiveClick();

    // The postal-code package chosen from a file; replaced by tests. Empty when cancelled.
    std::function<QString()> chooseZipPackage;
    // Set on every upgrade service client before it asks (tests trust their service's CA).
    std::function<void(TUpgradeCommand &)> configureCommand;

private:
    void buildUi();
    void ProviderNeedSet();
    bool zipTableEmpty() const;
    void ChbFillCityByZipClick();
    void ChbBruttoPriceOnProductImportClick();
    void BuZipFromFileClick();
    void BuZipFromInternetClick();
    void importZipPackage(const QString &packageFile);

    bool m_muted = false;
    struct
    {
        QTabWidget *PcUtils = nullptr;
        QPushButton *BuArchive = nullptr;
        QCheckBox *ChbBruttoPriceOnProductImport = nullptr;
        QCheckBox *ChbFillCityByZip = nullptr;
        QPushButton *BuZipFromInternet = nullptr;
        QPushButton *BuZipFromFile = nullptr;
    } ui;
};
