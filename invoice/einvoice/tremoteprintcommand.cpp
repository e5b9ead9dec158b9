/*
 * Talks to the remote delivery service: sends invoice PDFs, asks for delivery states and fetches
 * settings, all as multipart posts to one address. Each request starts with startBody, adds its
 * own fields and goes out through post(), which closes the form; the matching parse function then
 * reads the JSON answer. Two separate results come out of this: m_status tells how the transport
 * went, and the response's status holds the service's own code. The message functions at the end
 * keep the two apart, since the same number can mean different things in each.
 */
#include "tremoteprintcommand.h"

#include "teinvoiceuploader.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUuid>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Appends one text part; the empty line after the Content-Type separates the headers from the
// value. An empty value still produces a field.
void addRemoteField(QByteArray &body, const QByteArray &boundary, const char *name,
                    const QString &value)
{
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + QByteArray(name) + "\"\r\n";
    body += "Content-Type: text/plain; charset=UTF-8\r\n\r\n";
    body += value.toUtf8() + "\r\n";
}

// Tries the formats in turn, and a format has to fit the whole text. A date without a time matches
// one of the last two and gets midnight; text that fits none, or a value that is not a string,
// gives an invalid QDateTime.
QDateTime readCreated(const QJsonValue &value)
{
    const QString text = value.toString();
    for (const QString &format : {u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-ddTHH:mm:ss"_s,
                                  u"yyyy.MM.dd HH:mm:ss"_s, u"yyyy-MM-dd"_s, u"yyyy.MM.dd"_s}) {
        const QDateTime parsed = QDateTime::fromString(text, format);
        if (parsed.isValid())
            return parsed;
    }
    return {};
}

QByteArray newBoundary()
{
    // The random part differs for each request, so the delimiter will practically never turn up
    // inside the PDF or a field.
    return "----LedgoraRemotePrint" + QUuid::createUuid().toByteArray(QUuid::Id128);
}

// The answer's "Status" when it is a number, else -1 (read as 255 by its low byte).
int answerStatus(const QJsonObject &object)
{
    // The isDouble test refuses a status sent as text, so "0" in quotes gives -1 and not success.
    // A fraction such as 1.5 also falls back to -1.
    return object.value(u"Status"_s).isDouble() ? object.value(u"Status"_s).toInt(-1) : -1;
}

// A whole number from 1 to the largest delivery id; 0 for anything else.
quint32 deliveryId(const QJsonValue &value)
{
    // Read as a double because toInt would reject ids above 2147483647, while a double holds each
    // 32-bit value exactly. So 4294967295 is accepted, whereas 4294967296, 2.5 and a missing value
    // give 0.
    const double id = value.toDouble(0);
    return id >= 1 && id <= double(std::numeric_limits<quint32>::max()) && id == std::floor(id)
               ? quint32(id)
               : 0;
}

} // namespace

// An answer that is not a JSON object gives the default response. A missing or wrongly typed
// "Data" reads as an empty array, so the status can be set while the list stays empty.
TRemotePrintStatusResponse TRemotePrintStatusResponse::parse(const QByteArray &answer)
{
    TRemotePrintStatusResponse response;
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    if (!document.isObject())
        return response;
    const QJsonObject object = document.object();
    response.status = answerStatus(object);
    for (const QJsonValue &value : object.value(u"Data"_s).toArray()) {
        const QJsonObject item = value.toObject();
        Item read;
        read.invoiceNumber = item.value(u"invoicenumber"_s).toString();
        // The -1 for a missing or non-numeric state lies outside the range 0 to 4 checked below,
        // so such an entry is dropped instead of passing as state 0.
        read.status = item.value(u"status"_s).toInt(-1);
        read.id = deliveryId(item.value(u"id"_s));
        // A delivery without its id or with an unknown state names nothing to update.
        if (read.id > 0 && read.status >= 0 && read.status <= 4)
            response.items.append(read);
    }
    return response;
}

TRemotePrintConfigResponse TRemotePrintConfigResponse::parse(const QByteArray &answer)
{
    TRemotePrintConfigResponse response;
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    if (!document.isObject())
        return response;
    const QJsonObject object = document.object();
    response.status = answerStatus(object);
    const int days = object.value(u"ExpireDays"_s).toInt(0);
    // A missing, zero or negative value leaves the default expireDays of the response in place.
    if (days > 0)
        response.expireDays = days;
    response.mailFrom = object.value(u"MailFrom"_s).toString();
    return response;
}

TRemotePrintPrintResponse TRemotePrintPrintResponse::parse(const QByteArray &answer)
{
    TRemotePrintPrintResponse response;
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    if (!document.isObject())
        return response;
    const QJsonObject object = document.object();
    response.status = answerStatus(object);
    // Without a "Data" object this is empty, so the id becomes 0 and the creation time invalid;
    // callers can tell from the id that no delivery was named.
    const QJsonObject data = object.value(u"Data"_s).toObject();
    // Anything but a whole number within range reads as no id.
    response.id = deliveryId(data.value(u"ID"_s));
    response.created = readCreated(data.value(u"Created"_s));
    return response;
}

// The address is merely stored here; startBody checks it before each request, so a bad one shows
// up as a status and not as a failed construction.
TRemotePrintCommand::TRemotePrintCommand(const QString &serviceUrl, const QString &proxyServer,
                                         int proxyPort, quint32 keyId, const QString &keyCode)
    : m_url(serviceUrl)
    , m_keyId(keyId)
    , m_keyCode(keyCode)
{
    m_http.SetUserAgent(u"Korvana remoteprint client"_s);
    m_http.SetProxyServer(proxyServer);
    m_http.SetProxyPort(proxyServer.isEmpty() ? 0 : proxyPort);
}

// Passes a null old id, which makes upload leave out the OLD_ID field.
TRemotePrintPrintResponse TRemotePrintCommand::PrintInvoice(
    const QString &senderMail, const QString &customerMail, const QString &senderAccountNumber,
    const QString &invoiceNumber, const QString &valueString, const QString &fileName,
    const QString &language, const QString &dueDate)
{
    return upload("UPLOAD", senderMail, customerMail, senderAccountNumber, invoiceNumber,
                  valueString, fileName, language, dueDate, nullptr);
}

TRemotePrintPrintResponse TRemotePrintCommand::RePrintInvoice(
    const QString &senderMail, const QString &customerMail, const QString &senderAccountNumber,
    const QString &invoiceNumber, const QString &valueString, const QString &fileName,
    const QString &language, const QString &dueDate, int oldId)
{
    // The address of the local parameter is enough, because upload uses it before it returns and
    // does not keep it.
    return upload("RE_UPLOAD", senderMail, customerMail, senderAccountNumber, invoiceNumber,
                  valueString, fileName, language, dueDate, &oldId);
}

// Common path of first and repeated deliveries; they differ in the operation name and the optional
// old id. A failure before or during the request returns a default response, with the cause in
// m_status.
TRemotePrintPrintResponse TRemotePrintCommand::upload(
    const char *operation, const QString &senderMail, const QString &customerMail,
    const QString &senderAccountNumber, const QString &invoiceNumber, const QString &valueString,
    const QString &fileName, const QString &language, const QString &dueDate, const int *oldId)
{
    // Assumes failure from the start, so an early return cannot leave the status of an earlier
    // request. An unreadable PDF keeps this 255.
    m_status = 255;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray boundary = newBoundary();
    QByteArray body;
    // On refusal startBody has already set the status, so nothing may overwrite it here.
    if (!startBody(body, boundary, operation))
        return {};
    addRemoteField(body, boundary, "CUSTOMER_MAIL", customerMail);
    addRemoteField(body, boundary, "SENDER_MAIL", senderMail);
    addRemoteField(body, boundary, "ACCOUNT_NUMBER", senderAccountNumber);
    addRemoteField(body, boundary, "INVOICE_NUMBER", invoiceNumber);
    addRemoteField(body, boundary, "INVOICE_VALUE_STRING", valueString);
    // A pointer rather than a special number marks "no old delivery", so every int, 0 included,
    // can be sent as an id.
    if (oldId)
        addRemoteField(body, boundary, "OLD_ID", QString::number(*oldId));
    addRemoteField(body, boundary, "LANGUAGE", language);
    addRemoteField(body, boundary, "DUEDATE", dueDate);
    QByteArray name = QFileInfo(fileName).fileName().toUtf8();
    // These characters could end the quoted file name or the header line early, so each becomes an
    // underscore.
    for (char &c : name)
        if (c == '"' || c == '\r' || c == '\n' || c == '\\')
            c = '_';
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"INVOICE\"; filename=\"" + name + "\"\r\n";
    body += "Content-Type: application/pdf\r\n\r\n";
    body += file.readAll() + "\r\n";
    // The closing delimiter is still missing from the body at this point; post() adds it, so no
    // field may be added after this call.
    const std::optional<QByteArray> answer = post(std::move(body), boundary);
    return answer ? TRemotePrintPrintResponse::parse(*answer) : TRemotePrintPrintResponse{};
}

bool TRemotePrintCommand::startBody(QByteArray &body, const QByteArray &boundary,
                                    const char *operation)
{
    // The account's code never travels over a connection that is not encrypted and verified.
    const QUrl url(m_url);
    // Checked before KEY_CODE is put into the body. An address with another scheme, such as http,
    // or without a host stops the request before anything is sent.
    if (!url.isValid() || url.scheme().compare(u"https"_s, Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty()) {
        // The same number that post() gets from eusTls: -5 as an unsigned byte is 251.
        m_status = 251;
        return false;
    }
    addRemoteField(body, boundary, "OPERATION", QString::fromLatin1(operation));
    addRemoteField(body, boundary, "KEY_ID", QString::number(m_keyId));
    addRemoteField(body, boundary, "KEY_CODE", m_keyCode);
    addRemoteField(body, boundary, "UTF8", u"TRUE"_s);
    return true;
}

// Returns the answer only for a 2xx status; otherwise the result is empty and the reason is in
// m_status. The body is taken by value because the closing delimiter is appended to it.
std::optional<QByteArray> TRemotePrintCommand::post(QByteArray body, const QByteArray &boundary)
{
    body += "--" + boundary + "--\r\n";
    QByteArray answer;
    try {
        answer = m_http.PostContent(m_url, body, "multipart/form-data; boundary=" + boundary);
    } catch (const std::exception &) {
        m_status = 255;
        return std::nullopt;
    }
    // False because a 409 has no meaning of its own here: it becomes eusUnknown and so 255. As
    // eusExists it would be 249, for which TransportMessage has no case.
    const qint8 status = EInvoiceStatusOf(m_http.GetResponseCode(), m_http.LastFailureWasTls(),
                                          false);
    // The negative codes wrap to their low byte: -6 becomes 250, -4 becomes 252 and -1 becomes
    // 255. The cases in TransportMessage rely on these values.
    m_status = quint8(status);
    if (status != eusOk)
        return std::nullopt;
    return answer;
}

// Follows the same steps as upload, with the start date as its one extra field. An empty list can
// therefore mean no deliveries or a failed request; m_status and the response's status tell which.
TRemotePrintStatusResponse TRemotePrintCommand::GetStatus(const QDate &fromDate)
{
    m_status = 255;
    const QByteArray boundary = newBoundary();
    QByteArray body;
    if (!startBody(body, boundary, "STATUS"))
        return {};
    // The date goes out with dots, unlike the dashed form used elsewhere for due dates; an invalid
    // date would be sent as an empty field.
    addRemoteField(body, boundary, "FROM_DATE", fromDate.toString(u"yyyy.MM.dd"_s));
    const std::optional<QByteArray> answer = post(std::move(body), boundary);
    return answer ? TRemotePrintStatusResponse::parse(*answer) : TRemotePrintStatusResponse{};
}

// Needs no field beyond those of startBody, so the request is complete as soon as the account has
// been written.
TRemotePrintConfigResponse TRemotePrintCommand::GetConfig()
{
    m_status = 255;
    const QByteArray boundary = newBoundary();
    QByteArray body;
    if (!startBody(body, boundary, "GET_CONFIG"))
        return {};
    const std::optional<QByteArray> answer = post(std::move(body), boundary);
    return answer ? TRemotePrintConfigResponse::parse(*answer) : TRemotePrintConfigResponse{};
}

namespace {

// Uses the Hungarian text when there is no lookup or when the lookup has nothing for the key. The
// key must end in a null character, as the literals passed here do.
QString messageText(const TRemotePrintCommand::MessageText &text, const char16_t *key,
                    const QString &hungarian)
{
    if (!text)
        return hungarian;
    const QString shown = text(QString::fromUtf16(key), hungarian);
    return shown.isEmpty() ? hungarian : shown;
}

} // namespace

// Takes the value of m_status, not the service's own code: 255 here means an unknown transport
// error, whereas AnswerMessage reads it as an unusable JSON answer. Status 0 gives an empty
// string.
QString TRemotePrintCommand::TransportMessage(quint8 status, const MessageText &text)
{
    switch (status) {
    case 0:
        return {};
    case 250:
        return messageText(text, u"RemotePrintNetworkError", u"Hálózati hiba!"_s);
    case 251:
        return messageText(text, u"RemotePrintSslError", u"SSL hiba!"_s);
    case 252:
        return messageText(text, u"RemotePrintAccessError", u"Hozzáférési hiba!"_s);
    case 253:
        return messageText(text, u"RemotePrintUrlError", u"URL hiba!"_s);
    case 254:
        return messageText(text, u"RemotePrintServerError", u"Szerver hiba!"_s);
    default:
        return messageText(text, u"RemotePrintUnknownError", u"Ismeretlen hiba!"_s);
    }
}

// Explains the service's own code after the transport has succeeded. Zero, negative values and 255
// are all treated as an answer that could not be understood, which covers the -1 set for a missing
// status.
QString TRemotePrintCommand::RefusalMessage(const TRemotePrintPrintResponse &answer,
                                            const MessageText &text)
{
    if (answer.status <= 0 || answer.status == 255)
        return AnswerMessage(255, text);
    // The range is tested before the cast, because 267 cut down to a byte would be 11 and show the
    // message about a too large PDF.
    const QString described =
        answer.status < 255 ? AnswerMessage(quint8(answer.status), text) : QString();
    // A code without a text of its own is shown by number: 7 gives "Ismeretlen hiba! (7)". A
    // translation that lacks the placeholder is simply shown without the number.
    return described.isEmpty()
               ? messageText(text, u"RemotePrintUnknownErrorNumber", u"Ismeretlen hiba! (%1)"_s)
                     .replace(u"%1"_s, QString::number(answer.status))
               : described;
}

// Covers the codes from the "Status" field of an answer.
QString TRemotePrintCommand::AnswerMessage(quint8 status, const MessageText &text)
{
    switch (status) {
    case 1:
        return messageText(text, u"RemotePrintRequestError",
                           u"Kommunikációs hiba! (REQUEST)"_s);
    case 2:
        return messageText(text, u"RemotePrintWrongKeyError", u"Hibás kulcs!"_s);
    case 11:
        return messageText(text, u"RemotePrintPdfTooLargeError", u"A PDF mérete túl nagy!"_s);
    case 12:
        return messageText(text, u"RemotePrintIssuerEmailError",
                           u"Hibás a kiállító email címe!"_s);
    case 13:
        return messageText(text, u"RemotePrintCustomerEmailError",
                           u"Hibás a vevő email címe!"_s);
    case 14:
        return messageText(text, u"RemotePrintPdfNotSavedError",
                           u"Nem lehetett a PDF állományt menteni!"_s);
    case 15:
        return messageText(text, u"RemotePrintRecordNotSavedError",
                           u"Nem lehetett a számla rekordot menteni!"_s);
    case 21:
        return messageText(text, u"RemotePrintDateFormatError", u"Hibás dátumformátum!"_s);
    case 255:
        return messageText(text, u"RemotePrintJsonError", u"Kommunikációs hiba! (JSON)"_s);
    default:
        // The empty result is a signal to RefusalMessage, which then shows the bare number; a
        // general text here would hide it.
        return {};
    }
}
