#pragma once

#include "foundation/net/thttps.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

#include <optional>

// The answer of the remote delivery service to an upload.
struct TRemotePrintPrintResponse
{
    int status = -1; // the answer's "Status"; -1 when it has none (read as 255 by its low byte)
    quint32 id = 0;  // "Data"."ID"
    QDateTime created; // "Data"."Created"

    static TRemotePrintPrintResponse parse(const QByteArray &answer);
    // The service took the invoice: status exactly 0 and the delivery's id.
    bool accepted() const { return status == 0 && id > 0; }
};

// The service's answer to a status query: the state of each delivery since a date.
struct TRemotePrintStatusResponse
{
    struct Item
    {
        QString invoiceNumber; // "invoicenumber"
        int status = 0;        // "status": 0 sent, 1 printed, 2 expired, 3 received,
                               // 4 received and expired
        quint32 id = 0;        // "id", the delivery
    };
    int status = -1; // as the upload answer's
    QList<Item> items;

    static TRemotePrintStatusResponse parse(const QByteArray &answer);
};

// The service's configuration: how long a delivery stays available and who mails it.
struct TRemotePrintConfigResponse
{
    int status = -1;
    int expireDays = 14; // 14 when the answer does not say
    QString mailFrom;

    static TRemotePrintConfigResponse parse(const QByteArray &answer);
};

// The client of the remote invoice delivery service: posts an invoice PDF with its data as a
// multipart form, and asks the states of the deliveries and the service's configuration. The
// account's code and the customers' data go only to an https address whose certificate the
// transport verified: any other address is refused before anything is sent (status 251). The
// command status of the last request: 0 done, 250 network, 251 no secure connection, 252 HTTP
// 403, 253 HTTP 404, 254 HTTP 500, 255 anything else.
class TRemotePrintCommand
{
public:
    TRemotePrintCommand(const QString &serviceUrl, const QString &proxyServer, int proxyPort,
                        quint32 keyId, const QString &keyCode);

    // The first delivery ("UPLOAD") and its replacement ("RE_UPLOAD" of the delivery OldID).
    // The answer is read only when the status is 0.
    TRemotePrintPrintResponse PrintInvoice(const QString &senderMail, const QString &customerMail,
                                           const QString &senderAccountNumber,
                                           const QString &invoiceNumber,
                                           const QString &valueString, const QString &fileName,
                                           const QString &language, const QString &dueDate);
    TRemotePrintPrintResponse RePrintInvoice(const QString &senderMail,
                                             const QString &customerMail,
                                             const QString &senderAccountNumber,
                                             const QString &invoiceNumber,
                                             const QString &valueString, const QString &fileName,
                                             const QString &language, const QString &dueDate,
                                             int oldId);

    // "STATUS": the deliveries since the day (sent as yyyy.MM.dd); "GET_CONFIG". The answer is
    // read only when the status is 0.
    TRemotePrintStatusResponse GetStatus(const QDate &fromDate);
    TRemotePrintConfigResponse GetConfig();

    quint8 CommandStatus() const { return m_status; }
    THTTPS &transport() { return m_http; }

    // A message's text in the user's language by its key; unset: the Hungarian text.
    using MessageText = std::function<QString(const QString &key, const QString &hungarian)>;
    // The message of a transport status (250-255), of an answer's status number (its low
    // byte), empty for success or a number the service does not describe.
    static QString TransportMessage(quint8 status, const MessageText &text = {});
    static QString AnswerMessage(quint8 status, const MessageText &text = {});
    // Why an answer that is not accepted() refused the delivery, never empty: an answer
    // without its status or id is a communication error.
    static QString RefusalMessage(const TRemotePrintPrintResponse &answer,
                                  const MessageText &text = {});

private:
    // The body's first fields (operation, account, "UTF8"); false, with status 251, for an
    // address that is not https.
    bool startBody(QByteArray &body, const QByteArray &boundary, const char *operation);
    // Posts the finished body; the answer, or nothing with the transport status set.
    std::optional<QByteArray> post(QByteArray body, const QByteArray &boundary);
    TRemotePrintPrintResponse upload(const char *operation, const QString &senderMail,
                                     const QString &customerMail,
                                     const QString &senderAccountNumber,
                                     const QString &invoiceNumber, const QString &valueString,
                                     const QString &fileName, const QString &language,
                                     const QString &dueDate, const int *oldId);

    THTTPS m_http;
    QString m_url;
    quint32 m_keyId;
    QString m_keyCode;
    quint8 m_status = 0;
};
