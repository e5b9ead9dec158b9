#pragma once

#include "shell/settings/ui/settingspageservices.h"

class TMainForm;

// The settings pages' reach into other pages: the utilities page's exports and imports run on
// the pages that own the data (the product list, the customer page and the invoice register,
// each made when first asked for); the deposit-return switch reaches the product list.
void wireUtilsExchange(SettingsPageServices &services, TMainForm &main);
