#pragma once

#include "stock/registers/fileexchangeregister.h"
#include "stock/registers/openplukit.h"
#include "stock/registers/salesimport.h"

#include <QString>

#include <functional>
#include <memory>

class DialogService;
class OpenPluLink;
class TConfig;

// Where the vendors' register libraries come in: a real register needs its vendor's library
// behind RegisterLibrary (the file-exchange register) or OpenPluKit (the open-PLU register's
// kit). Unset, the program has none and every register call fails with a clear message.
struct RegisterLibraries
{
    std::function<std::unique_ptr<RegisterLibrary>()> fileExchange;
    std::function<std::unique_ptr<OpenPluKit>(const QString &programFolder)> openPlu;
};
RegisterLibraries &registerLibraries();

// The vendor library a register type needs (1 the file-exchange register, 2 the open-PLU
// register), named for the user, when none is installed for it; empty when one is.
QString missingRegisterLibrary(int registerType);
// The message that the register type's library is not installed, naming it, from the texts of
// the program's language; empty when the library is installed.
QString registerLibraryMissingText(int registerType,
                                   const std::function<QString(const QString &key)> &text);

// The register link of the running program (one, owned by the main window's side): reads the
// file-exchange register's sales, starts and stops listening to the open-PLU register, and
// tells the main window the register's state. Runs on the window thread.
class CashRegisterSession
{
public:
    // The register monitor's states.
    enum Status { Offline = 0, Online = 1, Failed = 2, Idle = 3 };

    struct Links
    {
        std::function<TConfig &()> config;
        std::function<QString(const QString &key)> text;
        DialogService &dialogs;
        // The monitor shows the state.
        std::function<void(Status status)> monitor;
        // A register error: kept as the last error and shown at the monitor.
        std::function<void(const QString &text)> registerError;
        // Sales arrived from the listening register: the receipts list is stale.
        std::function<void()> salesArrived;
        // The start/stop captions follow.
        std::function<void(bool listening)> listeningChanged;
    };

    CashRegisterSession(SalesImport &import, QString programFolder, QString exchangeFolder,
                        Links links);
    ~CashRegisterSession();

    enum class ReadResult { Imported, Refused, RegisterFailed };
    // The file-exchange register's sales: buffer files first, then the register's answer.
    ReadResult readSales();

    // The start/stop command: refused unless the open-PLU register is connected.
    void toggleListening();
    bool startListening();
    void stopListening();
    bool isListening() const;

    QString lastError() const { return m_lastError; }
    // A register error seen elsewhere (the article list's copy): kept and shown as the others.
    void registerFailed(const QString &text) { failed(text); }

    // The file-exchange register over the installed library.
    FileExchangeRegister fileExchangeRegister();

private:
    void failed(const QString &text);
    void kitError(int code);
    void saleFinished();

    SalesImport &m_import;
    QString m_programFolder;
    QString m_exchangeFolder;
    Links m_links;
    std::unique_ptr<RegisterLibrary> m_library;
    std::unique_ptr<OpenPluKit> m_kit;
    std::unique_ptr<OpenPluLink> m_link;
    QString m_lastError;
};
