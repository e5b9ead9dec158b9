/*
 * Sends e-invoice PDFs to the upload service and asks it to send stored ones again, reducing each
 * outcome to one status code. UploadInvoice posts a multipart form built by uploadForm, and
 * ResendInvoice puts a small JSON object; both end in finish(), which reads the result from the
 * transport they share. EInvoiceStatusOf does the mapping, and GetUploadErrorMessage turns a
 * status into text for the user. Exceptions derived from std::exception that the transport throws
 * become eusUnknown.
 */
#include "teinvoiceuploader.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUuid>

using namespace Qt::StringLiterals;

// The TLS flag counts only when there was no HTTP answer. For example, 204 gives eusOk, while 302
// matches no case and gives eusUnknown.
qint8 EInvoiceStatusOf(int httpStatus, bool tlsFailure, bool conflictKnown)
{
    if (httpStatus == 0)
        return tlsFailure ? eusTls : eusNetwork;
    if (httpStatus >= 200 && httpStatus <= 299)
        return eusOk;
    switch (httpStatus) {
    case 403:
        return eusForbidden;
    case 404:
        return eusNotFound;
    case 409:
        // With conflictKnown false a 409 has no special meaning and ends up with the other
        // unexpected codes.
        return conflictKnown ? eusExists : eusUnknown;
    case 500:
        return eusServerError;
    default:
        return eusUnknown;
    }
}

QString GetUploadErrorMessage(
    qint8 status, const QString &detail,
    const std::function<QString(const QString &key, const QString &hungarian)> &text)
{
    // Falls back to the Hungarian text both when no lookup is given and when the lookup returns
    // nothing, so a missing translation never yields an empty message.
    const auto shown = [&text](const QString &key, const QString &hungarian) {
        const QString value = text ? text(key, hungarian) : QString();
        return value.isEmpty() ? hungarian : value;
    };
    QString reason;
    switch (status) {
    case eusExists:
        reason = shown(u"EInvoiceUploadExistsError"_s, u"Létező számlaszám."_s);
        break;
    case eusNetwork:
        reason = shown(u"EInvoiceUploadNetworkError"_s, u"Hálózati hiba."_s);
        break;
    case eusTls:
        reason = shown(u"EInvoiceUploadSslError"_s, u"SSL hiba."_s);
        break;
    case eusForbidden:
        reason = shown(u"EInvoiceUploadForbiddenError"_s, u"Hozzáférés megtagadva."_s);
        break;
    case eusNotFound:
        reason = shown(u"EInvoiceUploadUrlError"_s, u"URL hiba."_s);
        break;
    case eusServerError:
        reason = shown(u"EInvoiceUploadServerError"_s, u"Szerver hiba."_s);
        break;
    default:
        // The number is appended after the lookup, so translations must end where it can follow:
        // eusUnknown gives "Ismeretlen hiba: #-1". A call with eusOk also lands here.
        reason = shown(u"EInvoiceUploadUnknownError"_s, u"Ismeretlen hiba: #"_s) +
                 QString::number(status);
        break;
    }
    // The three parts are separated by bare carriage returns, not line feeds; code that displays
    // or splits the message has to expect that.
    return shown(u"EInvoiceUploadFailedError"_s, u"Nem sikerült a feltöltés!"_s) + u"\r"_s +
           detail + u'\r' + reason;
}

namespace {

// Appends one text part: delimiter line, headers, an empty line, then the value. The empty line is
// what ends the headers, so further headers must be added before it.
void addEInvoiceField(QByteArray &body, const QByteArray &boundary, const char *name,
                      const QString &value, bool charset, bool eightBit)
{
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + QByteArray(name) + "\"\r\n";
    body += charset ? "Content-Type: text/plain; charset=UTF-8\r\n" : "Content-Type: text/plain\r\n";
    if (eightBit)
        body += "Content-Transfer-Encoding: 8bit\r\n";
    body += "\r\n" + value.toUtf8() + "\r\n";
}

// A file name for a header: quotes and line breaks cannot end the header early.
QByteArray safeHeaderFileName(const QString &name)
{
    QByteArray bytes = name.toUtf8();
    // Works on bytes, which is harmless to accented letters because the bytes of a multi-byte
    // UTF-8 character are all above the ASCII range. A name such as a"b.pdf is sent as a_b.pdf.
    for (char &c : bytes)
        if (c == '"' || c == '\r' || c == '\n' || c == '\\')
            c = '_';
    return bytes;
}

} // namespace

TEInvoiceUploader::TEInvoiceUploader(const QString &url, const QString &proxyServer,
                                     int proxyPort, int keyId, const QString &keyCode)
    : m_url(url)
    , m_keyId(keyId)
    , m_keyCode(keyCode)
{
    m_http.SetUserAgent(u"Korvana EInvoice client"_s);
    m_http.SetProxyServer(proxyServer);
    // Without a proxy server the port is cleared too, so a leftover port setting has no effect.
    m_http.SetProxyPort(proxyServer.isEmpty() ? 0 : proxyPort);
}

// Builds the body without touching the network or any member, so equal arguments give equal bytes.
// The caller must pass the same boundary in the Content-Type header of the request.
QByteArray TEInvoiceUploader::uploadForm(const QByteArray &boundary, int keyId,
                                         const QString &keyCode, const QString &senderMail,
                                         const QString &customerMail,
                                         const QString &senderAccountNumber,
                                         const QString &invoiceNumber, const QString &valueText,
                                         const QString &language, const QString &hash,
                                         const QString &pdfName, const QByteArray &pdf)
{
    QByteArray body;
    addEInvoiceField(body, boundary, "keyId", QString::number(keyId), true, false);
    addEInvoiceField(body, boundary, "keyCode", keyCode, true, false);
    addEInvoiceField(body, boundary, "invoiceNumber", invoiceNumber, true, true);
    addEInvoiceField(body, boundary, "invoiceValue", valueText, true, true);
    addEInvoiceField(body, boundary, "customerMail", customerMail, true, true);
    addEInvoiceField(body, boundary, "senderMail", senderMail, true, true);
    // The account number and the language are left out entirely when empty, rather than sent as
    // empty fields.
    if (!senderAccountNumber.isEmpty())
        addEInvoiceField(body, boundary, "accountNumber", senderAccountNumber, true, true);
    addEInvoiceField(body, boundary, "hash", hash, false, true);
    if (!language.isEmpty())
        addEInvoiceField(body, boundary, "language", language, true, true);
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"invoice\"; filename=\"" +
            safeHeaderFileName(pdfName) + "\"\r\n";
    body += "Content-Type: application/pdf\r\n\r\n";
    // The PDF goes in as raw bytes, with no text conversion that could alter it and make it differ
    // from the hash field.
    body += pdf + "\r\n";
    // The two trailing dashes mark the end of the whole form; without them a receiver sees the
    // body as cut off.
    body += "--" + boundary + "--\r\n";
    return body;
}

// Reads the state the last request left in the transport, so it must be called straight after it.
// The default conflictKnown applies, so a 409 becomes eusExists for a resend as well as for an
// upload.
bool TEInvoiceUploader::finish()
{
    m_status = EInvoiceStatusOf(m_http.GetResponseCode(), m_http.LastFailureWasTls());
    return m_status == eusOk;
}

bool TEInvoiceUploader::UploadInvoice(const QString &senderMail, const QString &customerMail,
                                      const QString &senderAccountNumber,
                                      const QString &invoiceNumber, const QString &valueText,
                                      const QString &pdfFileName, const QString &language,
                                      const QString &hash)
{
    QFile file(pdfFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // No request has been made at this point, so the status is set by hand; otherwise the
        // result of an earlier upload would remain.
        m_status = eusUnknown;
        return false;
    }
    // A fresh random identifier of 32 hexadecimal digits makes it practically impossible for the
    // delimiter to occur inside the PDF's bytes.
    const QByteArray boundary =
        "----LedgoraEInvoice" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const QByteArray body = uploadForm(boundary, m_keyId, m_keyCode, senderMail, customerMail,
                                       senderAccountNumber, invoiceNumber, valueText, language,
                                       hash, QFileInfo(pdfFileName).fileName(), file.readAll());
    try {
        m_http.PostContent(m_url + u"/invoice/upload"_s, body,
                           "multipart/form-data; boundary=" + boundary);
    } catch (const std::exception &) {
        // finish() is bypassed here, since the transport may hold no response code that belongs to
        // this request.
        m_status = eusUnknown;
        return false;
    }
    return finish();
}

// The account travels in the JSON body and the invoice number in the path: "AB 1/2010" is
// requested as "/invoice/AB%201/2010/resend".
bool TEInvoiceUploader::ResendInvoice(const QString &customerMail, const QString &invoiceNumber)
{
    QJsonObject object;
    object.insert(u"keyId"_s, m_keyId);
    object.insert(u"keyCode"_s, m_keyCode);
    object.insert(u"customerMail"_s, customerMail);
    // The number keeps its "/" inside the path; everything else is encoded as a path needs.
    const QString address = m_url + u"/invoice/"_s +
                            QString::fromLatin1(QUrl::toPercentEncoding(invoiceNumber, "/")) +
                            u"/resend"_s;
    try {
        m_http.SendContent("PUT", address, QJsonDocument(object).toJson(QJsonDocument::Compact),
                           "application/json; charset=UTF-8");
    } catch (const std::exception &) {
        m_status = eusUnknown;
        return false;
    }
    return finish();
}
