#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

// Where and how the program's e-mails are sent.
struct SmtpSettings
{
    QString host;
    int port = 25;
    // STARTTLS is required after connecting; a server that does not offer it is refused. Without
    // it STARTTLS is still used whenever the server offers it; only a server that offers none
    // gets a message (never a login) in clear.
    bool requireTls = false;
    // TLS from the first byte (SMTPS, as on port 465) instead of STARTTLS.
    bool implicitTls = false;
    // Log in with the user name and password; a login always goes over TLS (STARTTLS), never
    // in clear, whatever requireTls says.
    bool authenticate = false;
    QString userName;
    QString password;
    // How long the server may keep the client waiting (ms).
    int timeoutMs = 30000;
};

struct EmailAddress
{
    QString name;
    QString address;
};

// One e-mail of the program: sent in ISO-8859-2, HTML or plain text.
struct EmailMessage
{
    EmailAddress sender;
    EmailAddress recipient;
    // A hidden copy: an envelope recipient that no header names. Empty: none.
    QString bcc;
    QString subject;
    QString body;
    bool html = false;
};

// The one SMTP client of the program (reminders, pro forma requests and the other e-mails).
// The connection is opened by the first message and kept for the next until disconnect() or
// the end of the client. TLS is 1.2 or 1.3 with the server's certificate verified, as for every
// connection of the program (see CurlTls). It never throws for a failure of the connection or
// of the server: send() answers false and lastError() tells why.
class SmtpClient
{
public:
    explicit SmtpClient(SmtpSettings settings);
    ~SmtpClient();
    SmtpClient(const SmtpClient &) = delete;
    SmtpClient &operator=(const SmtpClient &) = delete;

    // Extra trusted CAs (PEM) beside the system's store; starts as the program's CA file.
    void setCAFile(const QString &filePath) { m_caFile = filePath; }

    // An address the client sends to or from: one plain "local@domain" without blanks, line
    // breaks, quotes, angle brackets or other characters that could change the message's
    // header or the server's commands.
    static bool isSafeAddress(const QString &address);
    // The message as it goes out: headers and a quoted-printable body in ISO-8859-2, lines
    // ended by CR LF. Characters ISO-8859-2 lacks become character references in HTML, "?" in
    // plain text.
    static QByteArray compose(const EmailMessage &message, const QDateTime &date);

    // False, with the reason in lastError(), when the message was not accepted (an unsafe
    // address, no connection, TLS or login refused, a refusal or a break by the server).
    bool send(const EmailMessage &message);
    QString lastError() const { return m_lastError; }
    // Ends the connection (with QUIT when it is open).
    void disconnect();

private:
    struct Handle;
    SmtpSettings m_settings;
    QString m_caFile;
    QString m_lastError;
    std::unique_ptr<Handle> m_handle;
};
