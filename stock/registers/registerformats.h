#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The files and lines a cash register and the program exchange: the connection file
// "konfig.txt", the error texts of "MicraErrors.txt", the article lines of a product upload and
// the status and sales answers. Plain routines, no register is talked to here.

// The connection of the register as "konfig.txt" holds it.
struct CommunicationConfig
{
    int id = 0;           // register address, 1..99
    QString port;         // "COM" + number
    QString speed;        // "9600" or "19200"
    int channel = 0;
    int timeOut = 0;      // seconds
    QString name;         // empty, "Micra Eco Prof" or "Micra Eco Max"

    bool operator==(const CommunicationConfig &) const = default;
};

inline const QString RegisterConfigFileName = QStringLiteral("konfig.txt");
inline const QString RegisterErrorFileName = QStringLiteral("MicraErrors.txt");

// The contents of the file; an empty or malformed file gives port "COM1", speed "19200",
// channel 1 and the rest empty. A missing file reads as an empty one.
CommunicationConfig readCommunicationConfig(const QString &fileName);
// Writes the one line of the file, replacing it whole (written under a temporary name first).
// False when the file cannot be written.
bool writeCommunicationConfig(const QString &fileName, const CommunicationConfig &config);
// The line of the file for a configuration (without line end).
QString communicationConfigLine(const CommunicationConfig &config);
// The register address of the first "$" line whose number is not 0; 0 when none or unreadable.
int registerAddress(const QString &fileName);
// The number after "COM" of a port; 1 when it is not a number.
int portNumber(const QString &port);

// The text of an error code in section "Micra" of the folder's "MicraErrors.txt"; empty when the
// file or the key is missing.
QString registerErrorText(const QString &folder, int code);

// The register's character set: the Hungarian accented letters as the register shows them, all
// other characters in Windows-1250.
QByteArray toRegisterCharset(const QString &text);
// Upper case of the ASCII letters and of the Hungarian accented small letters.
QString registerUpperCase(const QString &text);
// The name as the register takes it: 18 characters, cut or padded with blanks, in its charset.
QByteArray registerProductName(const QString &name);
// One article line of a product upload. The price is rounded to whole units, halves to even.
QByteArray registerProductLine(int plu, const QString &name, int taxId, int department,
                               const QString &barcode, double price, int qac, int tariff);

// The text without its leading "0" characters.
QString trimLeadingZeros(const QString &text);
// "yyyy.mm.dd" and "hh:nn" (or "hh:nn:ss"); an invalid date-time when they do not read.
QDateTime receiptDateTime(const QString &date, const QString &time);

// The register's status answer.
struct RegisterStatus
{
    QString identNumber;
    int receiptNumber = 0;
    int reportNumber = 0;
    int recordNumber = 0;
    std::array<double, 5> taxRates{};
    std::array<QString, 5> taxNames{};
    QDateTime dateTime;
};
// A tax rate that is no finite number throws std::runtime_error (a broken answer).
RegisterStatus parseRegisterStatus(const QStringList &answer);

// One sold item of a sales answer. Price and originalPrice are the gross line totals.
struct SaleRecord
{
    int report = 0;
    int receipt = 0;
    int itemNumber = 0;
    int plu = 0;
    int taxId = 0;
    int clerk = 0;
    int deviceId = 0;
    double quantity = 0;
    double price = 0;
    double originalPrice = 0;
    QDateTime receiptDate;
    QString barcode;
};
// Hands every sale line of the answer to the handler while it returns true. False when the
// handler refused a record (the lines after it are not handed over). A sale line with too few
// fields, or a number that is no finite one a register could hold ("inf", "nan", "1e300"),
// throws std::runtime_error: the answer is broken and nothing of it should be trusted.
bool parseSales(const QStringList &answer, const std::function<bool(const SaleRecord &)> &handler);

// Reads an answer file in Windows-1250, one item per line (CR LF or LF).
QStringList readAnswerLines(const QByteArray &bytes);
