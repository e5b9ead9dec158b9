#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class DialogService;
class TConfig;
class TWSDataForm;

// What the automatic product export works with.
struct AutoProductExporterServices
{
    TWSDataForm &ws;
    DialogService &dialogs;
    std::function<TConfig &()> config;
    // The main window has been activated once: the export waits for it.
    std::function<bool()> mainFormActive = [] { return true; };
    // An extra CA file for the FTP server's certificate; empty: the configured one.
    QString caFile;
};

// The automatic product export of the running program: every ten minutes while it is switched
// on, the product file is made and uploaded when its period has passed. The program keeps one,
// whichever page shows; the product settings page switches it and runs it at once.
class AutoProductExporter : public QObject
{
    Q_OBJECT
public:
    explicit AutoProductExporter(AutoProductExporterServices services, QObject *parent = nullptr);

    // Starts or stops the ten-minute timer.
    void Switch(bool on);
    bool Running() const { return m_timer.isActive(); }
    QTimer &Timer() { return m_timer; }
    // The timer's work at the given time: the export when it is due.
    void Tick(const QDateTime &now);
    // The export and upload now; tells an FTP failure. True when the file was uploaded.
    bool Export();

Q_SIGNALS:
    // An upload succeeded: the time of the last upload changed.
    void Uploaded();

private:
    AutoProductExporterServices m_services;
    QTimer m_timer;
};
