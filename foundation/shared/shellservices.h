#pragma once

#include "foundation/shared/mainparams.h"

#include <QString>
#include <QStringList>

class TConfig;

// What the lower layers need of the main window and the start-up windows. The shell implements
// it; tests implement it with plain fields. Add members here as lower layers come to need them.
class ShellServices
{
public:
    virtual ~ShellServices();

    // The program folder; every path of the data module and of the language files is built on it.
    virtual QString appDir() const = 0;
    // This computer's name with "-" and "+" replaced by "_" and apostrophes doubled.
    virtual QString computerName() const = 0;
    // The operating-system user name reduced to A-Z, a-z, 0-9 and "_".
    virtual QString cleanedUserName() const = 0;
    // The owner name of this workstation's table locks: user name, "-", computer name.
    virtual QString lockName() const = 0;
    // First command-line argument ("-adminmode" …), empty when none.
    virtual QString firstArgument() const = 0;
    virtual int argumentCount() const = 0;

    // The settings facade of the logged-in user (user 0 before the login).
    virtual TConfig *config() const = 0;
    virtual void setConfig(TConfig *config) = 0;

    // Start-up window progress line; ignored when there is no start-up window.
    virtual void setSplashText(const QString &text) = 0;
    // Opens the administrator window modally; returns when it closes.
    virtual void initAdminForm(bool needConnectionFile, bool needDatabaseUpgrade,
                               const QString &database, const QString &password) = 0;
    // Ends the program: 0 normal, 1 halt, 2 forced, 3 login cancelled, 4 upgrade started.
    // Returns to its caller, which must not rely on continuing.
    virtual void exitProgram(int exitType) = 0;
    // kind: 1 error, 2 warning, 3 information, 4 audit success, 5 audit failure.
    virtual void logSystemEvent(int kind, const QString &text, const QString &source) = 0;

    virtual double dpiFactor() const { return 1.0; }

    // What the confirmation window reads from and hands to the main window and its settings
    // pages. The defaults answer as a program without printers and language files would.

    // The print language chosen in the confirmation window (PrintLanguageIndex_Active).
    virtual void setPrintLanguageIndexActive(int /*index*/) {}
    // Whether documents are printed in a second language as well (NeedSecondLanguage).
    virtual void setNeedSecondLanguage(bool /*need*/) {}
    // Loads the language file as the second language of printed documents.
    virtual void initSecondLanguage(const QString & /*fileName*/) {}
    // The language settings page's list: display names of the language files, in index order.
    virtual QStringList languageNames() const { return {}; }
    // The entry of that list that is the current interface language.
    virtual int languageIndex() const { return 0; }
    // The index of a language file name in that list; 0 when absent.
    virtual int indexOfLanguage(const QString & /*fileName*/) const { return 0; }
    // The language file name at an index of that list.
    virtual QString languageFileName(int /*index*/) const { return {}; }
    // The flag picture's file of the language at an index of that list; empty when it has none.
    virtual QString languageFlagPath(int /*index*/) const { return {}; }
    // Whether a printer was installed when the program started.
    virtual bool printerInstalled() const { return false; }
    // Makes the named printer the one the report window prints on.
    virtual void setReportPrinter(const QString & /*printerName*/) {}
    // The name of the visual style in use; "Windows" for the plain look.
    virtual QString activeStyleName() const { return QStringLiteral("Windows"); }
    // Shows (and with activate, brings forward) the main-window page of that tab sheet.
    virtual void tabSheetHandler(bool /*show*/, const QString & /*tabSheetName*/, bool /*activate*/)
    {}
    // Selects the settings-tree entry of that index on the maintenance page.
    virtual void selectSettingsEntry(int /*index*/) {}
    // The main window's own busy animation and progress panel, for work shown without a window
    // of its own; the hint is the work's caption.
    virtual void showBusyIndicator(const QString & /*hint*/) {}
    virtual void hideBusyIndicator() {}
};
