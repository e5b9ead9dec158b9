#pragma once

#include "shell/maintenance/tmaintenanceframe.h"
#include "webshop/ui/twebshopsettingsframe.h"

#include <QList>

class LedgoraApplication;
class PageWiring;
class TMainForm;
struct SettingsPageServices;

// The webshop's pages beneath its settings node: the store owner's data and the language list.
void wireWebshopSettingsPages(PageWiring &wiring);
// The webshop settings page's links to the main window: the settings, the messages, the help
// and the main window's "download everything" answer.
void completeWebshopSettings(TWebshopSettingsFrame::Services &services,
                             const SettingsPageServices &host, TMainForm &main);
// The webshop's node of the master-data tree with the manufacturers, the shipping and the
// payment methods beneath it.
QList<MaintenancePage> webshopMaintenancePages(TMainForm &main, LedgoraApplication &app);
