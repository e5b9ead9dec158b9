#pragma once

#include "foundation/formats/txmlparser.h"
#include "foundation/net/tcommand.h"

#include <QString>

#include <functional>

class DataSet;

// Reports the result of every command sent: the result code and the server's message.
using TMessageHandler = std::function<void(int CmdResult, const QString &CommandMessage)>;
// Lets a command class add files to the request container before it is sent.
using TAddFileHandler = std::function<void(TCommand &Command)>;
// Decides whether a command word may be sent at all.
using TCommandAllower = std::function<bool(const QString &CommandString)>;
// Told the command word of a command that was not allowed.
using TDisabledCommandHandler = std::function<void(const QString &CommandString)>;

// The base of every service command class: sends one command through TCommand with the
// calling convention of the service server, turns the outcome into a result code, and stores
// the records of a reply's data.xml in datasets. Any handler may be left empty.
class TCommonCommand
{
public:
    static constexpr int CommandRefused = -1; // the allower said no; nothing was sent
    static constexpr int Success = 0;
    static constexpr int NoReply = 19;                     // no readable reply container
    static constexpr int ProxyAuthenticationRequired = 24; // HTTP 407, whatever the reply said

    TCommonCommand();
    explicit TCommonCommand(TProxyAuthHandler ProxyAuthHandler);
    TCommonCommand(TProxyAuthHandler ProxyAuthHandler, TMessageHandler MessageHandler);
    TCommonCommand(TProxyAuthHandler ProxyAuthHandler, TCommandAllower CommandAllower,
                   TDisabledCommandHandler DisabledCommandHandler);
    TCommonCommand(TProxyAuthHandler ProxyAuthHandler, TMessageHandler MessageHandler,
                   TCommandAllower CommandAllower, TDisabledCommandHandler DisabledCommandHandler);
    virtual ~TCommonCommand();
    TCommonCommand(const TCommonCommand &) = delete;
    TCommonCommand &operator=(const TCommonCommand &) = delete;

    void SetHandler(TRecordHandler RecordHandler, TFieldHandler FieldHandler);
    // Ticks RecordProgressHandler at the 10th record and then at every 9th.
    void IncRecordPercenter();
    void ChangePercenterCaption(const QString &PCaption);

    TDateTime GetResponseDate() const { return Command.ResponseDate; }
    TDateTime GetErrorDate() const { return Command.ResponseErrorDate; }
    int GetHTTPResponseCode() const { return Command.GetHTTPResponseCode(); }
    QString GetUserAgentString() const { return Command.GetUserAgentString(); }
    void SetUserAgentString(const QString &userAgent) { Command.SetUserAgentString(userAgent); }
    TProxyAuthHandler GetProxyAuthHandler() const { return Command.GetProxyAuthHandler(); }
    void SetProxyAuthHandler(TProxyAuthHandler handler);
    void SetDownloadBeginHandler(TWorkBeginHandler handler);
    void SetDownloadProgressHandler(TWorkHandler handler);
    void SetDownloadEndHandler(TWorkEndHandler handler);
    void SetBufferSize(int BufferSize) { Command.SetBufferSize(BufferSize); }
    // The transport, for its TLS and time-out settings.
    THTTPS &transport() { return Command.transport(); }

    std::function<void()> RecordProgressHandler;
    std::function<void(const QString &Caption)> ProgresssCaptionHandler;

protected:
    // Sends one command and answers its result code: the reply's CODE (0 is success),
    // CommandRefused, NoReply or ProxyAuthenticationRequired. The message handler hears every
    // result but a refusal. Throws CommandReplyError for a CODE that is no integer.
    int Execute(const QString &User, const QString &Password, const QString &CommandWord,
                const QString &URL, const QString &ProxyServer, int ProxyPort, bool UseProxy);
    // A request parameter in UTF-8, name and value each cut to 255 bytes at a character end.
    void AddParam(const QString &Name, const QString &Value);
    static QString DecodeUTF8(const QByteArray &Text);
    // The kind of a reply column by the blank-separated name lists: 3 date-time, 2 boolean,
    // 1 integer, 0 text; names compared without regard to case. FieldAction becomes 2.
    static quint8 GetFieldType(const QString &FieldName, quint8 &FieldAction,
                               const QString &IntegerFields, const QString &BooleanFields,
                               const QString &DateTimeFields);
    // Stores one reply record as a new row of Dataset (Tag raised by one meanwhile): columns
    // by name ("type" goes to SType, "value" to PValue), values by their kind. Throws
    // CommandReplyError for an integer column holding no number; the row is dropped then.
    void InsertRecord(DataSet &Dataset, const XmlRecord &DataRecord);

    quint16 CodePage; // the user's ANSI code page, for the XML writer
    TCommand Command;
    TXMLParser XMLParser;
    TMessageHandler MessageHandler;
    TAddFileHandler FAddFileHandler;
    TCommandAllower FCommandAllower;
    TDisabledCommandHandler FDisabledCommandHandler;
    int RecCounter = 0;
};
