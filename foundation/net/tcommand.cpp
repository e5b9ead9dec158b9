/*
 * Packs a request into an in-memory container, uploads it and reads the reply container back into
 * fields and parameters. A request runs in a fixed order: AddParam, BuildCommand, BuildKTP, then
 * AddFileToKTP if wanted, then SendCommand. Request and reply share one parameter list, so after a
 * reply was read the list must be cleared before the next request is put together. Request and
 * reply each have their own buffer, which is emptied and used again for the next exchange.
 */
#include "foundation/net/tcommand.h"

#include "foundation/formats/streamerror.h"
#include "foundation/formats/tcustombzip2stream.h"
#include "foundation/formats/tktpfile.h"
#include "foundation/text/codepage.h"

#include <QLocale>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

const QByteArray CommandFileName = "command.txt";
const QByteArray DataFileName = "data.xml";
constexpr quint32 PackedSpecialEntry = 3; // compressed and special
constexpr TDateTime UnixEpoch = 25569.0;  // 1970-01-01 00:00

// The time of day with date part 0, the time stamp the request entries carry.
TDateTime timeOfDay()
{
    // The fraction of a day gone by: 06:00 is 21600000 ms, which gives 0.25.
    return QTime::currentTime().msecsSinceStartOfDay() / 86400000.0;
}

// Seconds since 1970-01-01 00:00 as a date-time, without a time-zone conversion; 0 for a
// value that is not positive or not a number.
TDateTime fromUnixSeconds(const QByteArray &value)
{
    bool ok = false;
    const double seconds = QLocale::c().toDouble(QString::fromLatin1(value.trimmed()), &ok);
    if (!ok || seconds <= 0)
        return 0;
    // Days and fractions count from the epoch day: 43200 gives 0.5 + 25569 = 25569.5, noon of that
    // day.
    return seconds / 86400.0 + UnixEpoch;
}

// Drops the bytes but keeps the device open. Without the seek the next write would start at the
// old position instead of at 0.
void emptyBuffer(QBuffer &buffer)
{
    buffer.buffer().clear();
    buffer.seek(0);
}

} // namespace

TParam::TParam(const QByteArray &NewName, const QByteArray &NewValue)
    : Name(NewName)
    , Value(NewValue)
{}

void TParam::Modify(const QByteArray &NewName, const QByteArray &NewValue)
{
    Name = NewName;
    Value = NewValue;
}

// KTPHandler is given the address of KTPStream, so KTPStream has to stay declared before it in the
// class: it is then built first and destroyed last.
TCommand::TCommand()
    : KTPHandler(std::make_unique<TKTPFile>(&KTPStream))
{
    KTPStream.open(QIODevice::ReadWrite);
    Response.open(QIODevice::ReadWrite);
}

TCommand::TCommand(TProxyAuthHandler ProxyAuthHandler)
    : TCommand()
{
    SetProxyAuthHandler(std::move(ProxyAuthHandler));
}

// Defined here because the header only forward-declares TKTPFile, and unique_ptr needs the
// complete type to delete it.
TCommand::~TCommand() = default;

void TCommand::AddParam(const QByteArray &ParamName, const QByteArray &ParamValue)
{
    ParamHandler.push_back(std::make_unique<TParam>(ParamName, ParamValue));
}

void TCommand::ParamClear()
{
    ParamHandler.clear();
}

// The list keeps ownership; the pointer dies with the next ParamClear, which reading a reply also
// calls.
TParam *TCommand::GetParam(int Index) const
{
    if (Index < 0 || Index >= GetParamCount())
        return nullptr;
    return ParamHandler[size_t(Index)].get();
}

void TCommand::BuildCommand(const QString &Version, const QString &User, const QString &Passwd,
                            const QString &NewCommand)
{
    // Only the head lines are converted here; parameter bytes are appended as they were given, so
    // the caller settles their encoding. A parameter MAXID with value 7 becomes the line "MAXID
    // 7".
    Command = CodePage::toWin1250(u"VERSION "_s + Version + u"\nUSER "_s + User + u"\nPASSWD "_s +
                                  Passwd + u"\nCOMMAND "_s + NewCommand + u"\n"_s);
    for (const auto &param : ParamHandler)
        Command += param->Name + ' ' + param->Value + '\n';
}

// Starts from an empty container, so extra files must be added after this call; those added
// earlier are lost. The container stays open for them until SendCommand closes it.
void TCommand::BuildKTP()
{
    ClearKTP();
    KTPHandler->CreateKTS();
    QBuffer command(&Command);
    command.open(QIODevice::ReadOnly);
    KTPHandler->AddStream(command, QString::fromLatin1(CommandFileName), PackedSpecialEntry,
                          timeOfDay());
    if (!Data.isEmpty()) {
        QBuffer data(&Data);
        data.open(QIODevice::ReadOnly);
        KTPHandler->AddStream(data, QString::fromLatin1(DataFileName), PackedSpecialEntry,
                              timeOfDay());
    }
}

void TCommand::AddFileToKTP(QIODevice &Source, const QString &Alias, quint32 Flag, TDateTime Time)
{
    KTPHandler->AddStream(Source, Alias, Flag, Time);
}

void TCommand::AddFileToKTP(const QString &SourceFile, const QString &Alias, quint32 Flag)
{
    KTPHandler->AddFile(SourceFile, Alias, Flag);
}

void TCommand::ClearKTP()
{
    KTPHandler->Clear();
    emptyBuffer(KTPStream);
}

bool TCommand::SendCommand(const QString &CommandURL, const QString &ProxyServer, int ProxyPort,
                           bool UseProxy)
{
    // From here on no more files can join this request.
    KTPHandler->CloseKTS();
    // A proxy switched off since the last command is not used any more.
    HTTPS.SetProxyServer(UseProxy ? ProxyServer : QString());
    HTTPS.SetProxyPort(UseProxy ? ProxyPort : 0);

    // Bytes of an earlier reply must not be taken for the new one when the transfer brings
    // nothing.
    emptyBuffer(Response);
    // Writing left the position behind the last byte; the upload has to begin at the first.
    KTPStream.seek(0);
    HTTPS.SendFile(CommandURL, KTPStream, Response, "123321", u"test.ktp"_s);
    // The request is gone once it was sent, so sending it again takes a new BuildKTP.
    ClearKTP();

    FResponseHandler.reset();
    // A failed exchange therefore leaves ResponseCode at 0, the same as success; only the return
    // value tells them apart.
    clearResponse();
    Response.seek(0);
    FResponseHandler = std::make_unique<TKTPFile>(&Response);
    QBuffer commandFile;
    commandFile.open(QIODevice::WriteOnly);
    try {
        // A container without command.txt carries no result, so it is no reply either.
        if (!FResponseHandler->Load() || !HasSpecialFile(QString::fromLatin1(CommandFileName))) {
            FResponseHandler.reset();
            return false;
        }
        GetCommandFile(commandFile);
    } catch (const StreamError &) {
        FResponseHandler.reset(); // entries that cannot be read: no reply to go by
        return false;
    } catch (const EBZip2Error &) {
        FResponseHandler.reset();
        return false;
    }
    // Reached only after command.txt was extracted in full, so a failed exchange does not touch
    // the parameters. It stands outside the try block, and CommandReplyError goes on to the
    // caller.
    readReply(commandFile.data());
    return true;
}

void TCommand::clearResponse()
{
    ResponseCode = 0;
    ResponseString.clear();
    ResponseVersion.clear();
    ResponseCommand.clear();
    ResponseResType.clear();
    ResponseDate = 0;
    ResponseErrorDate = 0;
}

// Lines end with a line feed, carriage returns count for nothing, and a last line without a
// line feed is read like the others.
void TCommand::readReply(const QByteArray &commandFile)
{
    ParamClear();
    QByteArray text = commandFile;
    text.replace('\r', QByteArray());
    for (const QByteArray &line : text.split('\n')) {
        // Only the first blank divides: "MESSAGE Not found" gives MESSAGE and "Not found". Lines
        // without a blank (-1) or starting with one (0) are skipped, the empty piece after the
        // last line feed among them.
        const qsizetype blank = line.indexOf(' ');
        if (blank <= 0)
            continue;
        const QByteArray name = line.left(blank);
        const QByteArray value = line.mid(blank + 1);
        if (name == "CODE") {
            bool ok = false;
            ResponseCode = value.trimmed().toInt(&ok);
            // "CODE" alone was skipped above and leaves 0, but "CODE " with an empty value ends up
            // here and throws. Lines read before it keep their effect.
            if (!ok) {
                throw CommandReplyError(u"The server's reply code is no integer: %1"_s.arg(
                    QString::fromUtf8(value.left(40))));
            }
        } else if (name == "MESSAGE") {
            ResponseString = value;
        } else if (name == "VERSION") {
            ResponseVersion = QString::fromUtf8(value);
        } else if (name == "COMMAND") {
            ResponseCommand = QString::fromUtf8(value);
            // Kept as a parameter too, so a walk through GetParam also meets it.
            AddParam(name, value);
        } else if (name == "RESULTTYPE") {
            ResponseResType = QString::fromUtf8(value);
        } else if (name == "TIME") {
            ResponseDate = fromUnixSeconds(value);
        } else if (name == "ERRORDATE") {
            ResponseErrorDate = fromUnixSeconds(value);
        } else {
            // Other names are kept in the order of the reply, and a repeated name gets an entry
            // for each line.
            AddParam(name, value);
        }
    }
}

// The first match wins when names repeat; -1 also stands for having no reply container at all.
int TCommand::specialFileIndex(const QString &FileName) const
{
    if (!FResponseHandler)
        return -1;
    for (int index = 0; index < FResponseHandler->GetCount(); ++index) {
        if (FResponseHandler->GetFileNames(index).compare(FileName, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

bool TCommand::HasSpecialFile(const QString &FileName) const
{
    return specialFileIndex(FileName) >= 0;
}

// Writes nothing when the entry is absent, so an empty Destination does not tell a missing entry
// from an empty one; HasSpecialFile does.
void TCommand::GetSpecialFile(const QString &FileName, QIODevice &Destination) const
{
    const int index = specialFileIndex(FileName);
    if (index >= 0)
        FResponseHandler->SaveStream(index, Destination);
}

void TCommand::GetCommandFile(QIODevice &Destination) const
{
    GetSpecialFile(QString::fromLatin1(CommandFileName), Destination);
}

void TCommand::GetDataFile(QIODevice &Destination) const
{
    GetSpecialFile(QString::fromLatin1(DataFileName), Destination);
}

void TCommand::SetProxyAuthHandler(TProxyAuthHandler handler)
{
    HTTPS.SetProxyAuthHandler(std::move(handler));
}

void TCommand::SetDownloadBeginHandler(TWorkBeginHandler handler)
{
    HTTPS.SetDownloadBeginHandler(std::move(handler));
}

void TCommand::SetDownloadProgressHandler(TWorkHandler handler)
{
    HTTPS.SetDownloadProgressHandler(std::move(handler));
}

void TCommand::SetDownloadEndHandler(TWorkEndHandler handler)
{
    HTTPS.SetDownloadEndHandler(std::move(handler));
}
