#pragma once

#include "shell/settings/ui/settingspage.h"

class QCheckBox;
class QPushButton;
class QTabWidget;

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

private:
    void buildUi();
    void ProviderNeedSet();
    bool zipTableEmpty() const;
    void ChbFillCityByZipClick();
    void ChbBruttoPriceOnProductImportClick();

    bool m_muted = false;
    struct
    {
        QTabWidget *PcUtils = nullptr;
        QPushButton *BuArchive = nullptr;
        QCheckBox *ChbBruttoPriceOnProductImport = nullptr;
        QCheckBox *ChbFillCityByZip = nullptr;
    } ui;
};
