#pragma once

#include "foundation/net/thttps.h"
#include "foundation/shared/datetimevalue.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

class TKTPFile;

// A reply of the service server that cannot be taken as it stands (its CODE is no integer).
class CommandReplyError : public std::runtime_error
{
public:
    explicit CommandReplyError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};

// One name-value parameter of a request or a reply, as bytes on the wire.
class TParam
{
public:
    TParam(const QByteArray &NewName, const QByteArray &NewValue);
    void Modify(const QByteArray &NewName, const QByteArray &NewValue);

    QByteArray Name;
    QByteArray Value;
};

// One request-reply exchange with the service server: command.txt (and data.xml) packed in a
// KTP container, uploaded as the multipart field "commandfile", and the reply container read
// back into the reply fields and parameters. An object may send any number of commands one
// after the other; each reply replaces the previous one.
class TCommand
{
public:
    TCommand();
    explicit TCommand(TProxyAuthHandler ProxyAuthHandler);
    ~TCommand();
    TCommand(const TCommand &) = delete;
    TCommand &operator=(const TCommand &) = delete;

    // Parameters of the request; after a reply was read, those of the reply.
    void AddParam(const QByteArray &ParamName, const QByteArray &ParamValue);
    void ParamClear();
    int GetParamCount() const { return int(ParamHandler.size()); }
    TParam *GetParam(int Index) const; // null out of range

    // The request's command.txt: the four head lines (program text in the ANSI code page)
    // and a line per parameter, each ended by a single line feed.
    void BuildCommand(const QString &Version, const QString &User, const QString &Passwd,
                      const QString &NewCommand);
    // A new request container with "command.txt" and, when Data is not empty, "data.xml".
    void BuildKTP();
    void AddFileToKTP(QIODevice &Source, const QString &Alias, quint32 Flag, TDateTime Time);
    void AddFileToKTP(const QString &SourceFile, const QString &Alias, quint32 Flag);
    void ClearKTP();

    // Sends the request container and reads the reply. False when no readable reply container
    // with a command.txt came back; then the reply parameters are left as they were. The proxy is
    // used only when UseProxy is set. Throws CommandReplyError when the reply's CODE is no integer.
    bool SendCommand(const QString &CommandURL, const QString &ProxyServer, int ProxyPort,
                     bool UseProxy);

    // Entries of the reply container, names compared without regard to case.
    bool HasSpecialFile(const QString &FileName) const;
    void GetSpecialFile(const QString &FileName, QIODevice &Destination) const;
    void GetCommandFile(QIODevice &Destination) const;
    void GetDataFile(QIODevice &Destination) const;
    TKTPFile *GetResponseHandler() const { return FResponseHandler.get(); }
    int GetHTTPResponseCode() const { return HTTPS.GetResponseCode(); }

    QString GetUserAgentString() const { return HTTPS.GetUserAgent(); }
    void SetUserAgentString(const QString &userAgent) { HTTPS.SetUserAgent(userAgent); }
    TProxyAuthHandler GetProxyAuthHandler() const { return HTTPS.GetProxyAuthHandler(); }
    void SetProxyAuthHandler(TProxyAuthHandler handler);
    void SetDownloadBeginHandler(TWorkBeginHandler handler);
    void SetDownloadProgressHandler(TWorkHandler handler);
    void SetDownloadEndHandler(TWorkEndHandler handler);
    void SetBufferSize(int BufferSize) { HTTPS.SetBufferSize(BufferSize); }
    // The transport, for its TLS and time-out settings.
    THTTPS &transport() { return HTTPS; }

    QByteArray Data; // the request's data.xml; empty: none is sent
    int ResponseCode = 0;
    QByteArray ResponseString; // MESSAGE as received (UTF-8 bytes)
    QString ResponseVersion;
    QString ResponseCommand;
    QString ResponseResType;
    TDateTime ResponseDate = 0;
    TDateTime ResponseErrorDate = 0;

private:
    void clearResponse();
    void readReply(const QByteArray &commandFile);
    int specialFileIndex(const QString &FileName) const;

    std::vector<std::unique_ptr<TParam>> ParamHandler;
    QBuffer KTPStream;
    std::unique_ptr<TKTPFile> KTPHandler;
    QBuffer Response;
    std::unique_ptr<TKTPFile> FResponseHandler;
    QByteArray Command;
    THTTPS HTTPS;
};
