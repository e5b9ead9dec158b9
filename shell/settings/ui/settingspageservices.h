#pragma once

#include "data/datamodule/masterdatarecords.h"
#include "shell/navigation/menunavigation.h"

#include <QString>
#include <QStringList>

#include <functional>

class DialogService;
class InstallationKey;
class QWidget;
class ReportingCredentialsClient;
class ShellServices;
class TConfig;
class TDataForm;
struct TLoginedUserData;
struct TStyleColorData;

// What the settings host and its pages work with; the main window fills it.
struct SettingsPageServices
{
    TDataForm &data;
    ShellServices &shell;
    DialogService &dialogs;
    const TLoginedUserData &loginedUser;
    const InstallationKey &installationKey;
    // The running reporting client, told of credentials stored on the reporting tab.
    ReportingCredentialsClient *reportingCredentials = nullptr;
    // Loads the interface language that the settings name (a missing file: the built-in texts).
    std::function<void()> loadLanguage;

    // The program-wide webshop-enabled flag (right 47 of the logged-in user).
    std::function<bool()> webshopEnabled;
    // The drafts open now, which some document options wait for.
    std::function<OpenDrafts()> openDrafts;
    // The installed printers and the system's default printer.
    std::function<QStringList()> printerNames;
    std::function<QString()> defaultPrinter;
    // The stored printer was gone at start: the default one replaced it.
    std::function<void()> printerChangedOnStart;
    // The default rounding method changed: new documents round by it.
    std::function<void(const TRoundingMethodData &method)> defaultRoundingChanged;
    // The master-data tree shows or hides the pages that document options switch.
    std::function<void()> reloadMaintenance;
    // A colour of the lists changed (key name, colour integer).
    std::function<void(const QString &key, int color)> colorChanged;
    // The newsletter subscription page's address changed: the header's panel follows it.
    std::function<void()> newsletterPageChanged;
    // The style colours follow the chosen style.
    std::function<void(const QString &styleName)> applyStyle;
    // The colours taken from the style, for the pages that paint with them.
    std::function<void(const TStyleColorData &colors)> styleColorsChanged;
    // A balloon at a control: icon 0 information, 1 warning, 2 error.
    std::function<void(const QString &title, const QString &text, QWidget *control, int icon)>
        showBalloon;
    // Starts a program file detached; false when it did not start.
    std::function<bool(const QString &program)> startProgram;
    // Ends the program (exit type of ShellServices::exitProgram).
    std::function<void(int exitType)> exitProgram;
    // Makes the settings page the current main-window page.
    std::function<void()> frameEntered;
    // Makes a main-window page current and, for the settings page, a position of its tree.
    std::function<void(int position)> openSettingsPosition;
    // The users other than supervisors logged in anywhere, "user (computer)" each.
    std::function<QStringList()> otherLoggedInUsers;
    // Opens the issuer's data window modally.
    std::function<void()> openIssuerData;
    // The opinion window, modal.
    std::function<void()> openOpinion;
    // Makes a database archive in the archive folder (reporting its own errors); true when made.
    std::function<bool()> archiveDatabase;
    // The deposit-return fee was switched on or off: the product list shows or hides its parts.
    std::function<void(bool on)> drsChanged;
    // The utilities page's exports and imports, run by the pages that own the data.
    enum class Exchange { ProductExport, CustomerExport, InvoiceExport, ProductImport, CustomerImport };
    std::function<void(Exchange what)> exchange;
    // Leaving a postal-code field fills in the city from the postal-code table, or no longer.
    std::function<void(bool fill)> fillCityByZipChanged;
    TConfig &config() const;
};
