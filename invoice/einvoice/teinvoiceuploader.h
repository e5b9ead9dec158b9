#pragma once

#include "foundation/net/thttps.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The status of the last request of the e-invoice and remote delivery clients.
enum EInvoiceUploadStatus : qint8 {
    eusOk = 0,
    eusExists = -7,      // HTTP 409: the invoice number is already there
    eusNetwork = -6,     // no HTTP answer
    eusTls = -5,         // the secure connection could not be made
    eusForbidden = -4,   // HTTP 403
    eusNotFound = -3,    // HTTP 404
    eusServerError = -2, // HTTP 500
    eusUnknown = -1,     // any other status or error
};

// Maps the outcome of a request: the HTTP status (0 without an answer) and whether it failed
// in the TLS layer. 409 is told apart only where the service uses it (the upload).
qint8 EInvoiceStatusOf(int httpStatus, bool tlsFailure, bool conflictKnown = true);

// "Nem sikerült a feltöltés!", the detail (a file path) and the reason of the status;
// text: a message's text in the user's language by its key (unset: the Hungarian text).
QString GetUploadErrorMessage(
    qint8 status, const QString &detail,
    const std::function<QString(const QString &key, const QString &hungarian)> &text = {});

// The client of the e-invoice upload service: uploads an e-invoice PDF with its data and sends
// an uploaded one to the customer again. Requests never throw for a failure: the status says it.
class TEInvoiceUploader
{
public:
    // The service's base address (its path ends in "/api"); the proxy (empty: none); the
    // installation's account at the service.
    TEInvoiceUploader(const QString &url, const QString &proxyServer, int proxyPort, int keyId,
                      const QString &keyCode);

    bool UploadInvoice(const QString &senderMail, const QString &customerMail,
                       const QString &senderAccountNumber, const QString &invoiceNumber,
                       const QString &valueText, const QString &pdfFileName,
                       const QString &language, const QString &hash);
    bool ResendInvoice(const QString &customerMail, const QString &invoiceNumber);

    qint8 UploadStatus() const { return m_status; }
    // The transport, for its CA file and time-out.
    THTTPS &transport() { return m_http; }

    // The multipart body of an upload, fields in the service's order; the boundary is given.
    static QByteArray uploadForm(const QByteArray &boundary, int keyId, const QString &keyCode,
                                 const QString &senderMail, const QString &customerMail,
                                 const QString &senderAccountNumber,
                                 const QString &invoiceNumber, const QString &valueText,
                                 const QString &language, const QString &hash,
                                 const QString &pdfName, const QByteArray &pdf);

private:
    bool finish();

    THTTPS m_http;
    QString m_url;
    int m_keyId;
    QString m_keyCode;
    qint8 m_status = eusOk;
};
