/*
 * Translates between the register's text files and the program's structures without keeping state
 * between calls. Incoming bytes pass through readAnswerLines, and the parsers pick out the lines
 * that begin with "$" and split them by tab or by position. Outgoing lines are put together field
 * by field, with names converted to the register's own character set. Unreadable files and whole
 * numbers that do not parse fall back to defaults or 0, while a decimal number out of range or a
 * sale line cut short throws.
 */
#include "stock/registers/registerformats.h"

#include "foundation/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Also returned when a later check on the line fails, so a caller does not get a half-read
// configuration.
CommunicationConfig defaultConfig()
{
    CommunicationConfig config;
    config.port = u"COM1"_s;
    config.speed = u"19200"_s;
    config.channel = 1;
    return config;
}

QByteArray readFile(const QString &fileName, bool *ok = nullptr)
{
    QFile file(fileName);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? file.readAll() : QByteArray();
}

int toInt(const QString &text, bool *ok = nullptr)
{
    return text.trimmed().toInt(ok);
}

// A number of the register's answer (0 when it holds none); "inf", "nan" and numbers no register
// holds make the answer a broken one.
double toNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return 0;
    if (!std::isfinite(value) || std::abs(value) > 1e12)
        throw std::runtime_error(
            u"The register's answer holds a broken number: %1"_s.arg(text.trimmed()).toStdString());
    return value;
}

} // namespace

QStringList readAnswerLines(const QByteArray &bytes)
{
    QString text = CodePage::fromWin1250(bytes);
    text.replace(u"\r\n"_s, u"\n"_s);
    QStringList lines = text.split(u'\n');
    // The line end after the last line leaves one empty item, which is taken off: "a\r\nb\r\n"
    // gives two lines. Empty input gives an empty list, and empty lines in the middle stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

CommunicationConfig readCommunicationConfig(const QString &fileName)
{
    const QStringList lines = readAnswerLines(readFile(fileName));
    if (lines.isEmpty())
        return defaultConfig();
    // The first line beginning with "$" wins; without one the last line of the file is tried, read
    // from its first character.
    QString line = lines.last();
    for (const QString &candidate : lines)
        if (candidate.startsWith(u'$')) {
            line = candidate;
            break;
        }
    const QStringList fields = line.mid(line.startsWith(u'$') ? 1 : 0).split(u'\t');
    if (fields.size() < 3)
        return defaultConfig();
    // For "$05\tCOM3:19200:MUX0:1\t10" the id is 5, the port COM3, the speed 19200, the channel 1
    // and the time-out 10. The third part of the connection is passed over, and the name may be
    // missing.
    const QStringList connection = fields[1].split(u':');
    if (connection.size() < 4)
        return defaultConfig();
    bool idOk = false, channelOk = false, timeOk = false;
    CommunicationConfig config;
    config.id = toInt(fields[0], &idOk);
    config.port = connection[0];
    config.speed = connection[1];
    config.channel = toInt(connection[3], &channelOk);
    config.timeOut = toInt(fields[2], &timeOk);
    if (!idOk || !channelOk || !timeOk)
        return defaultConfig();
    if (fields.size() >= 4)
        config.name = fields[3];
    return config;
}

QString communicationConfigLine(const CommunicationConfig &config)
{
    // The id is padded to two digits, so 5 is written as "$05". The name is filled in last, so a
    // percent sign in it is not taken for a place marker.
    return u"$%1\t%2:%3:MUX0:%4\t%5\t%6"_s.arg(config.id, 2, 10, QChar(u'0'))
        .arg(config.port, config.speed)
        .arg(config.channel)
        .arg(config.timeOut)
        .arg(config.name);
}

bool writeCommunicationConfig(const QString &fileName, const CommunicationConfig &config)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result of write() need not be tested here, because commit() fails when an earlier write
    // did.
    file.write(CodePage::toWin1250(communicationConfigLine(config) + u"\r\n"_s));
    return file.commit();
}

int registerAddress(const QString &fileName)
{
    for (const QString &line : readAnswerLines(readFile(fileName))) {
        if (!line.startsWith(u'$'))
            continue;
        // Needs only the first field, so the address is found even on a line that
        // readCommunicationConfig would reject. "$00" is passed over and "$07" gives 7.
        const int id = toInt(line.mid(1).section(u'\t', 0, 0));
        if (id != 0)
            return id;
    }
    return 0;
}

int portNumber(const QString &port)
{
    bool ok = false;
    // "com12" gives 12; "LPT1" and "COMx" leave ok false and give 1.
    const int number = port.startsWith(u"COM"_s, Qt::CaseInsensitive) ? toInt(port.mid(3), &ok)
                                                                         : 0;
    return ok ? number : 1;
}

QString registerErrorText(const QString &folder, int code)
{
    bool ok = false;
    const QStringList lines =
        readAnswerLines(readFile(QDir(folder).filePath(RegisterErrorFileName), &ok));
    bool inSection = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inSection = line.compare(u"[Micra]"_s, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // ok is tested after the comparison because toInt sets it there: a key that is no number
        // reads as 0 and would otherwise match code 0.
        if (inSection && equals > 0 && toInt(line.left(equals), &ok) == code && ok)
            return line.mid(equals + 1);
    }
    return {};
}

QByteArray toRegisterCharset(const QString &text)
{
    static const QList<std::pair<QChar, char>> letters = {
        {u'Á', char(0xB5)}, {u'á', char(0xA0)}, {u'É', char(0x90)}, {u'é', char(0x82)},
        {u'Í', char(0x92)}, {u'í', char(0xA1)}, {u'Ó', char(0xE0)}, {u'ó', char(0xA2)},
        {u'Ö', char(0x99)}, {u'ö', char(0x94)}, {u'Ő', char(0x8A)}, {u'ő', char(0x8B)},
        {u'Ú', char(0xE9)}, {u'ú', char(0xA3)}, {u'Ü', char(0x9A)}, {u'ü', char(0x81)},
        {u'Ű', char(0xEB)}, {u'ű', char(0xFB)}};
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        bool mapped = false;
        // The table is asked before the Windows-1250 conversion, so a letter listed in it takes
        // its byte from here.
        for (const auto &[letter, byte] : letters)
            if (c == letter) {
                bytes.append(byte);
                mapped = true;
                break;
            }
        if (!mapped)
            bytes.append(CodePage::toWin1250(QString(c)));
    }
    return bytes;
}

QString registerUpperCase(const QString &text)
{
    // The two strings are matched by position, so a letter added to one needs its partner at the
    // same place in the other. Letters in neither stay as they are.
    static const QString small = u"áéíóöúüőű"_s;
    static const QString capital = u"ÁÉÍÓÖÚÜŐŰ"_s;
    QString result = text;
    for (QChar &c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
        else if (const qsizetype at = small.indexOf(c); at >= 0)
            c = capital[at];
    }
    return result;
}

QByteArray registerProductName(const QString &name)
{
    // left() does the cutting, because leftJustified() only pads by default: "TEJ" becomes "TEJ"
    // and 15 blanks.
    return toRegisterCharset(name.left(18).leftJustified(18, u' '));
}

QByteArray registerProductLine(int plu, const QString &name, int taxId, int department,
                               const QString &barcode, double price, int qac, int tariff)
{
    const double whole = std::nearbyint(price); // the default rounding mode: halves to even
    QByteArray line = "$" + QByteArray::number(plu) + '\t' + registerProductName(name) + '\t';
    line += QByteArray::number(taxId) + '\t' + QByteArray::number(department) + '\t';
    // Going through qint64 writes the digits in full; a double formatted by default would turn
    // 1234567 into 1.23457e+06. Price 348.5 is sent as 348 and 349.5 as 350.
    line += CodePage::toWin1250(barcode) + '\t' + QByteArray::number(qint64(whole)) + '\t';
    line += QByteArray::number(qac) + '\t' + QByteArray::number(tariff);
    return line;
}

QString trimLeadingZeros(const QString &text)
{
    // A text of zeros alone becomes empty, which importRecord takes as no barcode.
    qsizetype at = 0;
    while (at < text.size() && text[at] == u'0')
        ++at;
    return text.mid(at);
}

QDateTime receiptDateTime(const QString &date, const QString &time)
{
    const QDate day = QDate::fromString(date.trimmed(), u"yyyy.MM.dd"_s);
    QTime clock = QTime::fromString(time.trimmed(), u"hh:mm:ss"_s);
    if (!clock.isValid())
        clock = QTime::fromString(time.trimmed(), u"hh:mm"_s);
    if (!day.isValid() || !clock.isValid())
        return {};
    return QDateTime(day, clock);
}

RegisterStatus parseRegisterStatus(const QStringList &answer)
{
    RegisterStatus status;
    int number = 0;
    for (const QString &line : answer) {
        if (!line.startsWith(u'$'))
            continue;
        // Only "$" lines are counted, so other lines between them do not shift the fields; those
        // after the sixth are ignored.
        switch (number++) {
        case 0:
            status.identNumber = line.mid(1, 9);
            break;
        case 1:
            status.receiptNumber = toInt(line.mid(1));
            break;
        case 2:
            status.reportNumber = toInt(line.mid(1));
            break;
        case 3:
            status.recordNumber = toInt(line.mid(1));
            break;
        case 4: {
            QString rest = line.mid(1).trimmed();
            // Each slot is a rate, one or more tabs and a name of three characters. From "27\tA00
            // 5\tB00" the first round takes 27 and "A00" and leaves "5\tB00"; the second takes 5
            // and "B00". With nothing left, the remaining slots get rate 0 and an empty name.
            for (int slot = 0; slot < 5; ++slot) {
                const qsizetype tab = rest.indexOf(u'\t');
                status.taxRates[slot] = toNumber(tab < 0 ? rest : rest.left(tab));
                qsizetype at = tab < 0 ? rest.size() : tab;
                while (at < rest.size() && rest[at] == u'\t')
                    ++at;
                status.taxNames[slot] = rest.mid(at, 3);
                rest = rest.mid(at + 3).trimmed();
            }
            break;
        }
        case 5: {
            // A two-digit year is read as 19yy, so a century is added: "25.03.14" is first 1925
            // and then 2025.
            const QDate day = QDate::fromString(line.mid(1, 8), u"yy.MM.dd"_s).addYears(100);
            const QTime clock = QTime::fromString(line.mid(10, 5), u"hh:mm"_s);
            status.dateTime = QDateTime(day, clock);
            break;
        }
        default:
            break;
        }
    }
    return status;
}

bool parseSales(const QStringList &answer, const std::function<bool(const SaleRecord &)> &handler)
{
    // The sale lines carry two-digit years, so the first two digits of the current year go in
    // front: "20" and "25.03.14" make "2025.03.14".
    const QString century = QString::number(QDate::currentDate().year()).left(2);
    // The device number stands only in the first line of the answer and is given to each sale.
    const int deviceId = answer.isEmpty() ? 0 : toInt(answer.first().mid(1).section(u'\t', 0, 0));
    for (const QString &line : answer) {
        if (!line.startsWith(u'$'))
            continue;
        const QStringList fields = line.mid(1).split(u'\t');
        // Lines whose first field does not begin with "1" are no sales and are skipped. Without a
        // handler nothing is parsed and the result is true.
        if (!fields.value(0).startsWith(u'1') || !handler)
            continue;
        // Field 13 is the last one read, so 14 are needed. Sales before a broken line have already
        // reached the handler, so the caller must be able to undo them.
        if (fields.size() < 14)
            throw std::runtime_error("A sale line of the register's answer is cut short.");
        SaleRecord sale;
        sale.report = toInt(fields[1]);
        sale.receipt = toInt(fields[2]);
        sale.itemNumber = toInt(fields[3]);
        sale.plu = toInt(fields[5]);
        sale.taxId = toInt(fields[10]);
        sale.clerk = toInt(fields[11]);
        sale.deviceId = deviceId;
        sale.quantity = toNumber(fields[6]);
        sale.price = toNumber(fields[7]);
        sale.originalPrice = toNumber(fields[12]);
        sale.receiptDate = receiptDateTime(century + fields[8], fields[9]);
        sale.barcode = fields[13].trimmed();
        if (!handler(sale))
            return false;
    }
    return true;
}
