#pragma once

#include "masterdata/products/producteditsession.h"
#include "masterdata/products/ui/tproducteditform.h"

class LedgoraApplication;
class TMainForm;

// The main window as the product editor sees it: its page, the webshop right, the table lock of
// this workstation, and the settings the editor reads at each opening.
class MainFormProductHost : public ProductEditorHost
{
public:
    MainFormProductHost(TMainForm &mainForm, LedgoraApplication &application);

    TPageType actualPage() const override;
    bool webshopEnabled() const override;
    bool lockProductTables() override;
    void unlockProductTables() override;
    // The inventory page's line waiting in edit while the editor was opened from it.
    DataSet *editedInventoryLine() override;
    void inventoryLineTaken() override;
    // Refused (with the warning) while a webshop stock-taking is open and the webshop is on.
    bool productsChangeable() override;

    ProductEditorSettings settings() const;

private:
    TMainForm &m_mainForm;
    LedgoraApplication &m_application;
};
