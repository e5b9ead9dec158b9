// The master-data page of the main window as the rest of the window reaches it; the page itself
// is made by the master-data area's wiring (shell/pages/masterdatapages.cpp).

#include "shell/tmainform.h"

#include "shell/maintenance/tmaintenanceframe.h"

#include "foundation/ui/tsettingcontrollframe.h"

TMaintenanceFrame *TMainForm::MaintenanceHost() const
{
    return qobject_cast<TMaintenanceFrame *>(MaintenanceFrame);
}

void TMainForm::selectSettingsEntry(int index)
{
    if (TMaintenanceFrame *host = MaintenancePage())
        host->SettingControllFrame()->SetSelected(index);
}

void TMainForm::FreeMaintenanceFrame()
{
    // The application's teardown starts here: no page is made from now on.
    m_pagesReleased = true;
    delete MaintenanceFrame;
    MaintenanceFrame = nullptr;
}
