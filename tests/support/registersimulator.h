#pragma once

#include "stock/registers/fileexchangeregister.h"
#include "stock/registers/openplukit.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

class Connection;

// The five register tax groups on the VAT keys of a new installation: 27% is 1, 18% is 2, 5% is
// 3, AAM 4 and TAM 5.
void assignRegisterTaxGroups(Connection &db);

// One sold item as a register reports it (gross line totals).
struct SimulatedSale
{
    int report = 1;
    int receipt = 1;
    int item = 1;
    int plu = 1;
    double quantity = 1;
    double price = 0;
    double originalPrice = 0;
    QDateTime when = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
    int taxId = 1;
    int clerk = 1;
    QString barcode;
};

// A sales answer: the register's device line, then one "$1..." line per sale.
QStringList simulatedSalesAnswer(int deviceId, const QList<SimulatedSale> &sales);

// A file-exchange register: answers from the exchange files as the vendor's library would. It
// reads the command file (its address in the first line), writes the answer file, keeps the
// uploaded articles and its sales journal (read again until cleared). A register of another
// address, or one switched off, answers with NoAnswerCode.
class FileExchangeRegisterSimulator : public RegisterLibrary
{
public:
    static constexpr quint8 NoAnswerCode = 3;

    int address = 1;
    int deviceId = 1;
    bool switchedOn = true;
    // A command type that fails with the code.
    QMap<int, quint8> failures;
    QList<SimulatedSale> journal;
    QMap<int, QByteArray> articles; // PLU -> the article line as sent
    QList<int> calls;               // the command types, in order
    QByteArray lastCommand;         // the last command file's bytes

    quint8 call(int commandType, const QByteArray &commandFile,
                const QByteArray &answerFile) override;
};

// An open-PLU register's kit: a thread of its own raises the article questions and the sale
// events the test asks for, and calls the program back from there.
class OpenPluRegisterSimulator : public OpenPluKit
{
public:
    explicit OpenPluRegisterSimulator(QString programFolder);
    ~OpenPluRegisterSimulator() override;

    int initializeResult = 0;
    std::atomic<int> initializeCalls = 0;
    std::atomic<int> uninitializeCalls = 0;
    OpenPluParameters lastParameters;
    QByteArray notFoundText;

    int initialize(const OpenPluParameters &parameters, OpenPluEventHandler events,
                   OpenPluErrorHandler errors) override;
    void uninitialize() override;
    void getTextForNotFound(char *buffer255) override;
    void setTextForNotFound(const char *text) override;

    struct Answer
    {
        bool found = false;
        ArticleData article;
    };
    // The register scans a barcode: the answer once the callback returned.
    std::future<Answer> scan(const QByteArray &barcode);
    // A sale finishes: the kit writes "BUFFER.TXT" and raises the event; ready once returned.
    std::future<void> sell(const QStringList &buffer);
    // The line breaks: the error callback.
    std::future<void> fail(int code);

    bool running() const { return m_running; }
    // True while the kit's thread is inside a callback.
    bool inCallback() const { return m_inCallback; }

private:
    void loop();

    QString m_folder;
    OpenPluEventHandler m_events;
    OpenPluErrorHandler m_errors;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    std::atomic<bool> m_running = false;
    std::atomic<bool> m_inCallback = false;
    bool m_stop = false;
};
