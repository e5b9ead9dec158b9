#pragma once

#include "shell/settings/ui/tsettingsframe.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class InvoiceQuilmoReporting;
class LedgoraApplication;
class PageWiring;
class PlaceholderPageFrame;
class ProgramQuilmoSoftware;
class QWidget;
class ReportingCredentialsHost;
class TBaseFrame;
class TInvoiceOutputHost;
class TMainForm;

// A tab of the main window's page control that a work area adds.
struct MainTab
{
    int position = 0;                     // its place among the tabs, from 0
    QString sheetName;                    // the tab sheet's object name, as the page table has it
    QStringList captionKeys;              // the caption's language keys, joined by " / "
    QWidget *TMainForm::*sheet = nullptr; // the main window's member that holds the sheet
    TBaseFrame *TMainForm::*frame = nullptr; // the main window's member that holds its page
    // Makes the page; the main window runs it when the tab is first opened or its page is asked
    // for (TMainForm::PageOf), and places the page on the sheet.
    TBaseFrame *(*make)(PageWiring &wiring) = nullptr;
};

// What a work area's wiring works with: the main window and the application (data modules,
// dialogs, the logged-in user), the places its pages go to, and the few parts of the main window
// that an area hands on to its pages.
class PageWiring
{
public:
    PageWiring(TMainForm &mainForm, LedgoraApplication &application);

    TMainForm &mainForm() const { return m_mainForm; }
    LedgoraApplication &application() const { return m_application; }

    // The page frame of the area's tab sheet (its object name), as its tab's maker made it; the
    // main window then registers, translates, colours and places it.
    void setPage(const QString &sheetName, TBaseFrame *frame);
    // The page of a tab sheet an area set before; null when none is set.
    TBaseFrame *page(const QString &sheetName) const { return m_pages.value(sheetName); }

    // A page of the settings tree that the area owns (its name in SettingsTree); the settings
    // host, wired last, makes it with its own pages.
    void addSettingsPage(const QString &name, SettingsPageMaker make);
    const QList<std::pair<QString, SettingsPageMaker>> &settingsPages() const
    {
        return m_settingsPages;
    }

    // Keeps a part the area made for its pages (a host of an interface) while the main window
    // lives.
    template <class T>
    T &keep(std::unique_ptr<T> part)
    {
        T &kept = *part;
        keepPart(std::shared_ptr<void>(std::move(part)));
        return kept;
    }

    // The main window's parts an area hands on.
    ReportingCredentialsHost &reportingCredentials() const;
    ProgramQuilmoSoftware &quilmoSoftware() const;
    // The invoice page's online reporting and outputs, which the main window runs after the
    // login and before it closes.
    void setInvoiceReporting(InvoiceQuilmoReporting *reporting, TInvoiceOutputHost *output) const;

private:
    void keepPart(std::shared_ptr<void> part);

    TMainForm &m_mainForm;
    LedgoraApplication &m_application;
    QHash<QString, TBaseFrame *> m_pages;
    QList<std::pair<QString, SettingsPageMaker>> m_settingsPages;
};

// One work area's wiring: its tabs, each with the function that makes its page frame and hands
// it the interfaces it needs of the shell, and what the area adds at the start (its pages of the
// settings tree).
struct WorkArea
{
    QList<MainTab> tabs;
    // Runs once at the start, before any page is made; null: nothing to add.
    void (*wire)(PageWiring &wiring) = nullptr;
    // Unhooks the area's pages from the data module before it goes; null when nothing to do.
    void (*release)(TMainForm &mainForm) = nullptr;
    // The area's pages apply the logged-in user's rights (after a login); null: nothing to do.
    void (*applyUserRights)(TMainForm &mainForm) = nullptr;
    // One page of the area, made after the login, applies the rights alone: its neighbours keep
    // the tabs the tree menu switched off. Null: applyUserRights serves.
    void (*applyPageRights)(TMainForm &mainForm, TBaseFrame *page) = nullptr;
    // The area's pages open the logged-in user's leftover drafts (after start-up, a login and a
    // change of user); null: nothing to do.
    void (*findOpenDrafts)(TMainForm &mainForm) = nullptr;
    // The area's pages show or hide their webshop parts; null: nothing to do.
    void (*switchWebshop)(TMainForm &mainForm, bool enabled) = nullptr;
};

// The areas, each defined in its own file beside this one.
WorkArea invoiceArea();    // invoicepages.cpp
WorkArea documentsArea();  // documentpages.cpp
WorkArea stockArea();      // stockpages.cpp
WorkArea webshopArea();    // webshoppages.cpp
WorkArea masterDataArea(); // masterdatapages.cpp
WorkArea settingsArea();   // settingspages.cpp: the settings and the supervisor's pages

// The print of one copy of a stored delivery note from the report window, whose print datasets
// and copy counters hold the note (documentpages.cpp sets them); set by the printing work area
// with its delivery-note templates; unset, a delivery note prints nothing.
class TReportForm;
using DeliveryPrintHook =
    std::function<bool(TReportForm &reports, int noteId, int copy, bool secondLanguage)>;
DeliveryPrintHook &deliveryPrintHook();

// The areas in the order they are wired (workareas.cpp); the settings area is the last, so that
// every area's settings pages are known when its host is made.
const QList<WorkArea> &workAreas();
// Every area's tabs in tab order.
QList<MainTab> mainTabs();

// A page of a work area not built yet: an empty frame with the named tab sheets of its own page
// control, so that its pages open and close by name as they will.
struct PlaceholderSheet
{
    const char16_t *name;
    const char16_t *captionKey;
};
PlaceholderPageFrame *placeholderPage(const QString &name, const QString &pageControl = {},
                                      std::initializer_list<PlaceholderSheet> sheets = {});
// Places a page frame on a tab sheet, filling it.
void placeOnSheet(TBaseFrame *frame, QWidget *sheet);

// The webshop area's refresh driver over the session's data modules (webshoppages.cpp); null
// before the data modules are there.
class WebshopRefreshDriver;
WebshopRefreshDriver *webshopRefreshDriver(TMainForm &mainForm);
