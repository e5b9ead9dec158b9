#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class Connection;
class InstallationKey;
class TConfig;

// The program settings page's rules: which printer the list shows, the date the active interval
// starts at, and the firm's online-reporting credentials.
namespace ProgramSettings {

struct PrinterChoice
{
    int index = -1;          // the entry of the installed printers to select; -1 none
    bool storeName = false;  // the selection must be stored as the printer in use
    bool changedOnStart = false; // the stored printer is gone: the default one replaces it
};
// The stored printer when it is still installed; else the system's default printer (stored,
// and marked as a change at start); else the first printer (stored). Nothing without printers.
PrinterChoice choosePrinter(const QStringList &installed, const QString &stored,
                            const QString &systemDefault);

// The newsletter subscription page's address as stored (global, empty by default): only an http
// or https address with a host counts; anything else is no address.
extern const QString NewsletterPageKey;
QUrl newsletterPage(const QString &stored);

// The interval counts months of 30 days back from today.
QDate activeIntervalStart(int months, const QDate &today);

// The firm's technical user of the tax authority's online-invoice interface, as typed.
struct ReportingCredentials
{
    QString login;
    QString password; // empty: the stored one stays
    QString signatureKey;
    QString exchangeKey;
};
// The technical user as read: the login and the keys opened (a key that cannot be opened on this
// workstation, sealed with another installation's key, is offered empty and marked), and whether
// a password is stored. The password itself is never read back.
struct StoredReportingCredentials
{
    ReportingCredentials offered;
    bool signatureKeyUnreadable = false;
    bool exchangeKeyUnreadable = false;
    bool passwordStored = false;
    // Each of the four is stored (a key that cannot be opened here is stored too).
    bool complete() const;
};
// The characters 29, 30 and 31 (separators a pasted key may carry) removed.
QString withoutSeparators(const QString &text);
// Stores in the settings row only what differs from what was offered: the password only as its
// digest (an empty one keeps the stored digest), a key sealed with the installation key. A value
// left as offered keeps its stored form, so a key this workstation cannot open is never erased or
// sealed again with this workstation's key. True when anything was written.
bool storeReportingCredentials(Connection &db, const InstallationKey &key,
                               const ReportingCredentials &typed,
                               const ReportingCredentials &offered = {});
// Nothing without the row.
std::optional<StoredReportingCredentials> readReportingCredentials(Connection &db,
                                                                   const InstallationKey &key);

} // namespace ProgramSettings
