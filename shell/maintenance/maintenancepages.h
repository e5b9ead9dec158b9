#pragma once

#include "shell/maintenance/tmaintenanceframe.h"

#include "masterdata/codetables/codetableservices.h"

#include <functional>

// The rows of the master-data tree in their order. The code tables are built here; pages of the
// other work areas join with a row of their own at their place (categories after the currencies,
// the free-text templates after them, the customer groups after the data-erasing codes, the
// webshop pages last).
// The pages of the other work areas, made by their own constructors.
struct OtherMaintenancePages
{
    std::function<TBaseSettingsFrame *(QWidget *parent)> category;
    std::function<void(TBaseSettingsFrame *page, bool enableWebshop)> categoryWebshop;
    std::function<TBaseSettingsFrame *(QWidget *parent)> customerGroup;
    // The webshop's node and the pages beneath it, last.
    QList<MaintenancePage> webshop;
};

QList<MaintenancePage> maintenancePages(CodeTableServices &services,
                                        std::function<bool()> envFeeEnabled,
                                        const OtherMaintenancePages &others = {});
