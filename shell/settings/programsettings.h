#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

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
// The characters 29, 30 and 31 (separators a pasted key may carry) removed.
QString withoutSeparators(const QString &text);
// Stores them in the settings row: the password only as its digest, the keys sealed with the
// installation key. An empty password keeps the stored digest.
void storeReportingCredentials(Connection &db, const InstallationKey &key,
                               const ReportingCredentials &credentials);
// Login and the two keys opened; the password is never read back. Nothing without the row.
std::optional<ReportingCredentials> readReportingCredentials(Connection &db,
                                                             const InstallationKey &key);
// Complete when each of the four values is filled (the password: stored).
bool credentialsComplete(const ReportingCredentials &credentials, bool passwordStored);
bool storedPasswordExists(Connection &db);

} // namespace ProgramSettings
