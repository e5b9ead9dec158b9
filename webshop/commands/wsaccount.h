#pragma once

#include "webshop/commands/wscommand.h"

class TConfig;

// The webshop account as the settings hold it: the service address, the user name, the
// password (opened from its sealed form) and the proxy.
WebshopAccount webshopServiceAccount(const TConfig &config);
// The same for the account service.
WebshopAccount userServiceAccount(const TConfig &config);
