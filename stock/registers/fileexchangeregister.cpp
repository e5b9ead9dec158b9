/*
 * Carries out commands for a file-exchange register by writing a command file, calling the vendor
 * library with its path and reading back the answer file. The public operations all pass through
 * one send function, differing in command type, data lines and whether they want the answer's
 * lines. The file names are fixed, so commands sharing an exchange folder must run one after
 * another.
 */
#include "stock/registers/fileexchangeregister.h"

#include "foundation/shared/privatefolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

QByteArray pathBytes(const QString &path)
{
    // The library takes at most 255 characters of 8-bit text (the low byte of each character).
    QByteArray bytes;
    // Characters up to U+00FF keep their value, so é (U+00E9) becomes the byte E9.
    for (const QChar c : path.left(255))
        bytes.append(char(c.unicode() & 0xFF));
    return bytes;
}

} // namespace

FileExchangeRegister::FileExchangeRegister(RegisterLibrary &library, QString programFolder,
                                           QString exchangeFolder)
    : m_library(library)
    , m_programFolder(std::move(programFolder))
    , m_exchangeFolder(std::move(exchangeFolder))
{}

QString FileExchangeRegister::sendCommand(int commandType, const QList<QByteArray> &lines,
                                          QStringList *answer)
{
    // Checked before the folder or any file is touched.
    if (commandType < 0 || commandType > 7)
        throw std::invalid_argument("Invalid call. Check your code!");
    // The files have fixed names: in a folder others may enter, another user could read the
    // commands or plant an answer.
    QString problem;
    if (!PrivateFolder::ensure(m_exchangeFolder, &problem))
        throw std::runtime_error(problem.toStdString());
    const QDir exchange(m_exchangeFolder);
    const QString commandPath = exchange.filePath(u"in.txt"_s);
    const QString answerPath = exchange.filePath(u"out.txt"_s);
    const int address = registerAddress(QDir(m_programFolder).filePath(RegisterConfigFileName));
    // For address 1 and the single line "$12" the file holds "#1", "#", "#" and "$12", each ended
    // by CR LF.
    QByteArray command = "#" + QByteArray::number(address) + "\r\n#\r\n#\r\n";
    for (const QByteArray &line : lines)
        command += line + "\r\n";
    // QSaveFile puts the file in place only on commit, so a failed write can't leave half a
    // command for the library.
    QSaveFile file(commandPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(command) != command.size() ||
        !file.commit())
        throw std::runtime_error(
            u"The register's command file %1 cannot be written."_s.arg(commandPath).toStdString());
    // Types 3 and 4 hand the library an empty answer path. The old answer is removed for them as
    // well.
    const bool hasAnswer = commandType != 3 && commandType != 4;
    // An old answer left in place would be read as this command's.
    if (QFile::exists(answerPath) && !QFile::remove(answerPath))
        throw std::runtime_error(
            u"The register's old answer file %1 cannot be removed."_s.arg(answerPath).toStdString());
    const quint8 result = m_library.call(commandType, pathBytes(commandPath),
                                         hasAnswer ? pathBytes(answerPath) : QByteArray());
    // Thrown before the answer is read, so the caller's list is left unchanged on a register
    // error.
    if (result != 0)
        throw RegisterError(result);
    if (answer) {
        answer->clear();
        QFile out(answerPath);
        if (!out.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                u"The register's answer file %1 cannot be read."_s.arg(answerPath).toStdString());
        *answer = readAnswerLines(out.readAll());
    }
    // The path is returned for every type, even where no answer file was produced; deleting the
    // file is left to the caller.
    return answerPath;
}

RegisterStatus FileExchangeRegister::getStatus()
{
    QStringList answer;
    sendCommand(6, {}, &answer);
    return parseRegisterStatus(answer);
}

void FileExchangeRegister::resetCounters()
{
    const QDir exchange(m_exchangeFolder);
    // The four paths travel as one data line: a "$", then the paths separated by tabs in this
    // order. No answer lines are requested, so success rests on the library's result alone.
    const QString line = u"$"_s + QStringList{exchange.filePath(u"sales.txt"_s),
                                             exchange.filePath(u"sort.txt"_s),
                                             exchange.filePath(u"dept.txt"_s),
                                             exchange.filePath(u"pack.txt"_s)}
                                      .join(u'\t');
    sendCommand(7, {pathBytes(line)}, nullptr);
}
