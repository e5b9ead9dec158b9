#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class TConfig;
class TWSDataForm;

// The automatic product export: at its period the products of the product list are written into
// a CSV file and stored on an FTP server. The file lives in a temporary folder of its own,
// removed once the upload is over.
namespace AutoProductExport {

// The file's columns, which are also its header line.
const QStringList &columns();

// The export is due: more whole hours than the period have passed since the last upload, or
// there was none (an invalid time).
bool due(const QDateTime &lastExport, const QDateTime &now, int intervalHours);

// The time of the last upload as stored; invalid for never.
QDateTime lastExport(TConfig &config);

// Writes the rows that the product list holds (with its filters) into the file, with the field
// separator and text marker of the CSV settings. False when the list could not be read; then no
// file is written.
bool writeFile(TWSDataForm &ws, TConfig &config, const QString &path);

struct Result
{
    bool written = false;  // the file was made
    bool attempted = false; // the FTP settings were complete, so an upload was tried
    bool uploaded = false;
    QString error;          // why the upload failed
};

// Makes the file and uploads it when the FTP settings are complete; a successful upload stores
// its time. caFile: an extra CA file for the server's certificate (tests); empty: the configured.
Result run(TWSDataForm &ws, TConfig &config, const QDateTime &now, const QString &caFile = {});

} // namespace AutoProductExport
