#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class DialogService;
class QObject;
class ShellServices;
class TKorvLanguage;
class TKorvProvider;

// What the foundation's windows reach outside themselves: the main window's interface language
// and provider, the shell, the dialog service, the printers and the desktop's web browser. The
// application object fills it once the main window exists; tests fill it with their own pieces.
struct UiEnvironment
{
    QPointer<TKorvLanguage> language;     // the main window's Language
    QPointer<TKorvProvider> mainProvider; // the main window's Provider
    ShellServices *shell = nullptr;
    DialogService *dialogs = nullptr;
    // The installed printers as the program settings page lists them; empty: the system's
    // printers through Qt print support.
    std::function<QStringList()> printerNames;
    // Whether the named printer can be opened now; empty: every listed printer can.
    std::function<bool(const QString &)> printerUsable;
    // Opens a web page in the default browser; empty: the desktop's opener.
    std::function<bool(const QUrl &)> openUrl;
};

UiEnvironment &uiEnvironment();

// The main window's screen scaling factor; 1 without a shell.
double dpiFactor();
// The key's text through the main window's provider; empty without one.
QString mainText(const QString &key);
// Runs apply at every change of the interface language for as long as the owner lives (a
// control that sets its texts once, when it is built, sets them again in the new language).
void followLanguage(QObject &owner, std::function<void()> apply);
QStringList installedPrinterNames();
bool installedPrinterUsable(const QString &printerName);
// Opens the page in the default browser; false when that fails.
bool openWebPage(const QUrl &url);

// The maker's web pages that the dialogs open.
namespace MakerPages {
QString webAddress();            // shown by the message window's link
QUrl news();                     // the news page
QUrl strictAccountingHelp();     // help on strict-accounting documents
QUrl taxServerUnreachableHelp(); // help when the tax authority's server cannot be reached
} // namespace MakerPages
