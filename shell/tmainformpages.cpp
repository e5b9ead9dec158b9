// The pages of the main window's tabs: the areas are wired at the start, and each page is made
// the first time its tab is opened or code asks for it.

#include "shell/tmainform.h"

#include "shell/maintenance/tmaintenanceframe.h"
#include "shell/navigation/pagenavigation.h"
#include "shell/pages/pagewiring.h"
#include "shell/settings/ui/tsettingsframe.h"

#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"
#include "foundation/ui/colorschemeregistry.h"
#include "foundation/ui/tbaseframe.h"

#include <QScopedValueRollback>
#include <QTabWidget>

void TMainForm::CreatePageFrames()
{
    if (m_pagesCreated)
        return;
    m_pagesCreated = true;
    m_wiring = std::make_unique<PageWiring>(*this, m_application);
    for (const WorkArea &area : workAreas()) {
        if (area.wire)
            area.wire(*m_wiring);
    }
    if (const QWidget *front = PcMain->currentWidget())
        m_startPage = front->objectName();
}

void TMainForm::makeStartPage()
{
    if (m_startPage.isEmpty())
        return;
    // The page asks for the same optional settings again and again while it is made.
    const TDbConfig::KeysHeld optionalKeys(Config->Config());
    PageOf(m_startPage);
}

TBaseFrame *TMainForm::PageOf(const QString &tabSheetName)
{
    if (!m_wiring)
        return nullptr;
    for (const WorkArea &area : workAreas()) {
        for (const MainTab &tab : area.tabs) {
            if (tab.sheetName != tabSheetName)
                continue;
            // Made before (and perhaps freed since): the member holds it.
            if (m_wiring->page(tabSheetName) || m_pagesReleased)
                return tab.frame ? this->*tab.frame : m_wiring->page(tabSheetName);
            TBaseFrame *frame = tab.make(*m_wiring);
            m_wiring->setPage(tabSheetName, frame);
            placeMadePage(frame, tab.sheet ? this->*tab.sheet : nullptr, area);
            return frame;
        }
    }
    return nullptr;
}

void TMainForm::placeMadePage(TBaseFrame *frame, QWidget *sheet, const WorkArea &area)
{
    frame->RegisterFrame();
    frame->SetLanguage();
    if (ColorSchemeRegistry *scheme = ColorSchemeRegistry::instance())
        scheme->RefreshFrame(frame);
    placeOnSheet(frame, sheet);
    if (m_userRightsApplied) {
        if (area.applyPageRights)
            area.applyPageRights(*this, frame);
        else if (area.applyUserRights)
            area.applyUserRights(*this);
    }
    if (m_webshopSwitched && area.switchWebshop)
        area.switchWebshop(*this, *m_webshopSwitched);
    // The tree menu's steps on the page's own tab sheets, taken before it was made.
    if (MenuForm)
        MenuForm->PageMade(sheet->objectName());
}

TSettingsFrame *TMainForm::SettingsPage()
{
    PageOf(QStringLiteral("MTsSettings"));
    return SettingsHost;
}

TMaintenanceFrame *TMainForm::MaintenancePage()
{
    PageOf(QStringLiteral("MTsMaintenance"));
    return MaintenanceHost();
}

void TMainForm::makeFrontPageAfterHold()
{
    m_holdPages = false;
    if (const QWidget *front = PcMain->currentWidget())
        PageOf(front->objectName());
}
