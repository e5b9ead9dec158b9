#pragma once

#include <QString>

class MenuNavigation;

// What the main window asks of the tree-menu window: its page table's steps at the login and at
// the exit, showing, bringing forward or hiding a page by the name of its tab sheet, and the
// tree menu itself. The tree-menu window implements it; the application object hands it to the
// main window, which reaches the tree menu only through it.
class PageNavigation
{
public:
    virtual ~PageNavigation() = default;

    // Registers the window with the colour scheme and the translation on its first call.
    virtual void RegisterPublic() = 0;
    // Shows and brings forward (ShowPage) or hides the tab sheet of that name below PcMain.
    virtual void TabSheetHandler(bool ShowPage, const QString &TabSheetName, bool ShowNow) = 0;
    // The main window made the page of its tab sheet (pages are made when first opened): what
    // was shown or hidden of its own tab sheets before is done on them now.
    virtual void PageMade(const QString &TabSheetName) = 0;
    // The user-allowed flags of the page table from the logged-in user's rights.
    virtual void RefreshAllowedPagesByUser() = 0;
    // Stores all pages as the list of open pages.
    virtual void SaveAllPagesToIni() = 0;
    // Shows the tabs of the allowed pages of the list of open pages and hides the others.
    virtual void InitEnabledPages() = 0;
    // Stores the allowed, open pages as the list of open pages.
    virtual void SaveTabs() = 0;
    // Switches every allowed page on, in the tree and on the page control.
    virtual void SelectAllowedItems() = 0;
    // Shows the tree-menu window, or closes it when it is showing.
    virtual void ShowOrHideMenu() = 0;
    // The page logic behind the tree: the page table, the list of open pages and the page steps
    // after a login.
    virtual MenuNavigation &Navigation() = 0;
};
