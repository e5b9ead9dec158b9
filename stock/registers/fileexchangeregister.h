#pragma once

#include "stock/registers/registerformats.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

// The vendor's communication library of a file-exchange register: one function per command
// type, each given the path of the command file (and of the answer file where there is one),
// answering 0 or the register's error code. A real register needs the vendor's library behind
// this interface; without it the program has MissingRegisterLibrary.
class RegisterLibrary
{
public:
    virtual ~RegisterLibrary() = default;

    // Command types: 2 writes article lines, 4 deletes every article, 5 reads the sales records,
    // 6 reads the status, 7 resets the sales counters (0, 1, 3 exist but are not used here).
    // The answer path is empty for the types without an answer file (3, 4).
    virtual quint8 call(int commandType, const QByteArray &commandFile,
                        const QByteArray &answerFile) = 0;
};

// What the program has when no register library is installed: every call fails with
// MissingLibraryCode.
class MissingRegisterLibrary : public RegisterLibrary
{
public:
    static constexpr quint8 MissingLibraryCode = 255;
    quint8 call(int, const QByteArray &, const QByteArray &) override { return MissingLibraryCode; }
};

// A register call that failed: the library's non-zero result.
class RegisterError : public std::runtime_error
{
public:
    explicit RegisterError(int code)
        : std::runtime_error("Error occured.")
        , m_code(code)
    {}
    int errorCode() const { return m_code; }

private:
    int m_code;
};

// The program's side of a file-exchange register: writes "in.txt" in the exchange folder ("#"
// + the register address of "konfig.txt", then "#", "#" and the data lines), calls the library
// and reads "out.txt" after success. Runs on the window thread; a call blocks until the register
// answers.
class FileExchangeRegister
{
public:
    // programFolder holds "konfig.txt" and "MicraErrors.txt"; exchangeFolder takes the command
    // and answer files: a folder only this user may enter (made so, or refused, at each command).
    FileExchangeRegister(RegisterLibrary &library, QString programFolder, QString exchangeFolder);

    // Throws RegisterError for a non-zero result, std::invalid_argument for a type outside
    // 0..7, std::runtime_error when the command file cannot be written. With answer set, the
    // answer file's lines are read into it. Returns the path of the answer file.
    QString sendCommand(int commandType, const QList<QByteArray> &lines, QStringList *answer);

    void setProducts(const QList<QByteArray> &lines, QStringList *answer = nullptr)
    {
        sendCommand(2, lines, answer);
    }
    void deleteAllProducts() { sendCommand(4, {}, nullptr); }
    // Deletes the articles of the lines ("$" + article number each).
    void deleteProducts(const QList<QByteArray> &lines) { sendCommand(3, lines, nullptr); }
    // The sales records; the answer file's path is returned.
    QString getSales(QStringList &answer) { return sendCommand(5, {}, &answer); }
    RegisterStatus getStatus();
    void resetCounters();

    QString errorText(int code) const { return registerErrorText(m_programFolder, code); }
    QString programFolder() const { return m_programFolder; }

private:
    RegisterLibrary &m_library;
    QString m_programFolder;
    QString m_exchangeFolder;
};
