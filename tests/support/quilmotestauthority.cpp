/*
 * Plays an invoice service over HTTPS: the server hands a request to one method, which checks it,
 * records it with the problems found and then builds the answer. The problems do not change that
 * answer, so a test has to look at the recorded requests to learn that one was wrong. Scripted
 * answers come first, then ones derived from earlier submissions. A token exchange has to come
 * before a submission, whose token is compared with the one last handed out. One mutex guards the
 * scripts and the memory, which the test's setters share with the answering method.
 */
#include "tests/support/quilmotestauthority.h"

#include "foundation/formats/xmldocument.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>

#include <openssl/evp.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Matches by local name, so common:header and header are the same here. A null parent gives a null
// element, which lets lookups be chained without a check at each step.
XmlElement childNamed(const XmlElement &parent, const char *localName)
{
    if (parent.isNull())
        return {};
    for (XmlElement element = parent.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement())
        if (element.localName() == QLatin1StringView(localName))
            return element;
    return {};
}

// A missing element gives a null string, so a check for a required value sees it as empty and
// reports it.
QString textOf(const XmlElement &parent, const char *localName)
{
    const XmlElement element = childNamed(parent, localName);
    return element.isNull() ? QString() : element.text();
}

// Upper case matters: the signature check compares the hex text exactly, and the digests of the
// invoices are themselves hashed again as text.
QString sha3Hex(const QByteArray &data)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(data, QCryptographicHash::Sha3_512).toHex().toUpper());
}

// AES-128 in ECB mode with the library's default padding, which fills up to the next multiple of
// 16: a 19-byte token becomes 32 bytes. The key has to hold at least 16 bytes, since the cipher
// reads that many from its pointer whatever the array's size.
QByteArray encipher(const QByteArray &plain, const QByteArray &key)
{
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    QByteArray out(plain.size() + 32, '\0');
    int written = 0;
    int last = 0;
    auto *buffer = reinterpret_cast<unsigned char *>(out.data());
    const bool ok = context &&
                    EVP_EncryptInit_ex(context, EVP_aes_128_ecb(), nullptr,
                                       reinterpret_cast<const unsigned char *>(key.constData()),
                                       nullptr) == 1 &&
                    EVP_EncryptUpdate(context, buffer, &written,
                                      reinterpret_cast<const unsigned char *>(plain.constData()),
                                      int(plain.size())) == 1 &&
                    EVP_EncryptFinal_ex(context, buffer + written, &last) == 1;
    EVP_CIPHER_CTX_free(context);
    if (!ok)
        throw std::runtime_error("The test token could not be enciphered.");
    out.truncate(written + last);
    return out;
}

// The body goes in unescaped, so callers pass well-formed XML or nothing. The request's id is
// echoed, while the timestamp and the software block are fixed.
QByteArray frame(const QByteArray &root, const QByteArray &requestId, const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root +
           " xmlns=\"http://schemas.nav.gov.hu/OSA/3.0/api\" "
           "xmlns:common=\"http://schemas.nav.gov.hu/NTCA/1.0/common\" "
           "xmlns:base=\"http://schemas.nav.gov.hu/OSA/3.0/base\">"
           "<common:header><common:requestId>" +
           requestId +
           "</common:requestId><common:timestamp>2026-12-13T10:00:00.000Z</common:timestamp>"
           "<common:requestVersion>3.0</common:requestVersion>"
           "<common:headerVersion>1.0</common:headerVersion></common:header>"
           "<common:result><common:funcCode>OK</common:funcCode></common:result>"
           "<software><softwareId>HU12345678-AUTH01</softwareId>"
           "<softwareName>Authority</softwareName></software>" +
           body + "</" + root + ">";
}

} // namespace

QuilmoTestAuthority::QuilmoTestAuthority(const TestCertificateAuthority &ca, const User &user)
    : m_user(user)
    , m_server(std::make_unique<HttpsTestServer>(ca.issueServerCertificate()))
{
    m_server->setHandler([this](const HttpRequest &request) { return answer(request); });
}

QString QuilmoTestAuthority::host() const
{
    QString url = m_server->url(QString());
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

void QuilmoTestAuthority::setFault(Fault fault)
{
    const std::lock_guard lock(m_mutex);
    m_fault = fault;
}

// A second call for the same operation replaces the fault and the count still left from the first.
void QuilmoTestAuthority::failNext(const QString &operation, Fault fault, int count)
{
    const std::lock_guard lock(m_mutex);
    m_nextFaults.insert(operation, {fault, count});
}

void QuilmoTestAuthority::useNewTransactionIdEachTime()
{
    const std::lock_guard lock(m_mutex);
    m_newTransactionIds = true;
}

QHash<QString, int> QuilmoTestAuthority::submissionsPerInvoice() const
{
    const std::lock_guard lock(m_mutex);
    return m_submissions;
}

// Called with the mutex held; locking it here again would deadlock. With setFault at None and
// failNext for manageInvoice with a count of 2, the first two such requests get the scripted fault
// and the third gets None; the spent entry stays at 0.
QuilmoTestAuthority::Fault QuilmoTestAuthority::faultFor(const QString &operation)
{
    const auto next = m_nextFaults.find(operation);
    if (next == m_nextFaults.end() || next->second <= 0)
        return m_fault;
    --next->second;
    return next->first;
}

// Keeps the invoices of an accepted submission under a transaction id, which it answers.
QByteArray QuilmoTestAuthority::acceptSubmission(const QList<QByteArray> &invoiceData)
{
    // Without new ids a later submission reuses the same id, and its invoice list replaces the
    // earlier one below. With them the first counter value, 1, is padded to TX00001.
    const QString transactionId = m_newTransactionIds
                                      ? u"TX%1"_s.arg(++m_transactions, 5, 10, QLatin1Char('0'))
                                      : m_transactionId;
    QStringList numbers;
    for (const QByteArray &data : invoiceData) {
        QString number;
        try {
            number = textOf(XmlDocument(data).root(), "invoiceNumber");
        } catch (const XmlParseError &) {
        }
        // An unreadable invoice still takes its place as an empty entry, which keeps the positions
        // in step: with the second of three unreadable, the third still has index 3.
        numbers << number;
        if (number.isEmpty())
            continue;
        // A number sent again counts once more, while the entry for the query answer is
        // overwritten with the latest submission.
        ++m_submissions[number];
        m_reported.insert(number, {transactionId, int(numbers.size())});
    }
    m_transactionInvoices.insert(transactionId, numbers);
    return "<transactionId>" + transactionId.toUtf8() + "</transactionId>";
}

// The body of a query the test did not script, from the submissions accepted so far.
QByteArray QuilmoTestAuthority::remembered(const QString &operation, const QString &key) const
{
    // The key is an invoice number for this query and a transaction id otherwise. An unknown key
    // gives an empty body, so the reply is an OK frame without a result.
    if (operation == u"queryInvoiceData"_s) {
        const auto reported = m_reported.find(key);
        if (reported == m_reported.end())
            return {};
        return "<invoiceDataResult><auditData><insdate>" +
               QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() +
               "</insdate><insCusUser>techuser01</insCusUser><transactionId>" +
               reported->transactionId.toUtf8() + "</transactionId><index>" +
               QByteArray::number(reported->index) +
               "</index><originalRequestVersion>3.0</originalRequestVersion></auditData>"
               "</invoiceDataResult>";
    }
    const auto transaction = m_transactionInvoices.find(key);
    if (transaction == m_transactionInvoices.end())
        return {};
    QByteArray results = "<processingResults>";
    // The list is zero-based and the answer's index one-based; the empty entries of unreadable
    // invoices are reported as DONE too.
    for (qsizetype i = 0; i < transaction->size(); ++i)
        results += "<processingResult><index>" + QByteArray::number(i + 1) +
                   "</index><invoiceStatus>DONE</invoiceStatus></processingResult>";
    return results + "<originalRequestVersion>3.0</originalRequestVersion></processingResults>";
}

// Takes effect at the next token exchange; until then a submission is still checked against the
// token handed out before.
void QuilmoTestAuthority::setToken(const QByteArray &token)
{
    const std::lock_guard lock(m_mutex);
    m_token = token;
}

void QuilmoTestAuthority::setEncodedTokenOverride(const QByteArray &base64)
{
    const std::lock_guard lock(m_mutex);
    m_encodedTokenOverride = base64;
}

void QuilmoTestAuthority::setTransactionId(const QString &transactionId)
{
    const std::lock_guard lock(m_mutex);
    m_transactionId = transactionId;
}

// A non-empty text answers status queries for whichever transaction id is asked; an empty one goes
// back to the remembered submissions.
void QuilmoTestAuthority::setProcessingResults(const QByteArray &processingResultsXml)
{
    const std::lock_guard lock(m_mutex);
    m_processingResults = processingResultsXml;
}

void QuilmoTestAuthority::setTaxpayer(const QString &taxpayerId, const QByteArray &answerBodyXml)
{
    const std::lock_guard lock(m_mutex);
    m_taxpayers.insert(taxpayerId, answerBodyXml);
}

void QuilmoTestAuthority::setInvoiceDataResult(const QString &invoiceNumber,
                                               const QByteArray &resultXml)
{
    const std::lock_guard lock(m_mutex);
    m_invoiceData.insert(invoiceNumber, resultXml);
}

QList<QuilmoTestAuthority::Received> QuilmoTestAuthority::received() const
{
    const std::lock_guard lock(m_mutex);
    return m_received;
}

// The mutex is held from start to end, so requests are answered one at a time and the helpers
// called from here must not lock it.
HttpReply QuilmoTestAuthority::answer(const HttpRequest &request)
{
    const std::lock_guard lock(m_mutex);
    Received received;
    received.operation =
        QString::fromLatin1(request.target.mid(request.target.lastIndexOf('/') + 1));
    received.body = request.body;
    QStringList &problems = received.problems;

    HttpReply reply;
    reply.headers = {{"Content-Type", "application/xml;charset=UTF-8"}};
    auto record = [&] { m_received.append(received); };

    if (request.method != "POST")
        problems << u"not a POST"_s;
    if (!request.target.startsWith("/invoiceService/v3/"))
        problems << u"unknown path"_s;
    if (!request.header("Content-Type").startsWith("text/xml"))
        problems << u"content type is not text/xml"_s;

    std::unique_ptr<XmlDocument> document;
    try {
        document = std::make_unique<XmlDocument>(request.body);
    } catch (const XmlParseError &) {
        // Ends here with an empty 400: a fault set by failNext is not used up and no request id is
        // remembered.
        problems << u"request is not XML"_s;
        record();
        reply.status = 400;
        return reply;
    }
    const XmlElement root = document->root();
    const XmlElement header = childNamed(root, "header");
    const XmlElement user = childNamed(root, "user");
    const QString requestId = textOf(header, "requestId");
    const QDateTime timestamp =
        QDateTime::fromString(textOf(header, "timestamp"), Qt::ISODateWithMs);

    if (textOf(user, "login") != m_user.login)
        problems << u"wrong login"_s;
    const QString expectedPasswordHash = QString::fromLatin1(
        QCryptographicHash::hash(m_user.password.toUtf8(), QCryptographicHash::Sha512)
            .toHex()
            .toUpper());
    if (textOf(user, "passwordHash") != expectedPasswordHash)
        problems << u"wrong password hash"_s;
    if (textOf(user, "taxNumber") != m_user.taxNumber)
        problems << u"wrong tax number"_s;
    // Text without a zone parses as local time and is reported by the UTC check; the clock may
    // differ by up to 300 seconds either way.
    if (!timestamp.isValid() || timestamp.timeSpec() != Qt::UTC ||
        qAbs(timestamp.secsTo(QDateTime::currentDateTimeUtc())) > 300)
        problems << u"timestamp is not the current UTC time"_s;
    if (requestId.size() > 30 || requestId.isEmpty())
        problems << u"request id is not 1 to 30 characters"_s;
    static const QRegularExpression idPattern(u"^[+a-zA-Z0-9_]{1,30}$"_s);
    if (!idPattern.match(requestId).hasMatch())
        problems << u"request id does not fit its pattern"_s;
    if (m_requestIds.contains(requestId))
        problems << u"request id was used before"_s;
    // Remembered before a fault is chosen, so a retry after a failed answer needs a new id.
    m_requestIds.insert(requestId);

    QString signatureSuffix;
    if (received.operation == u"manageInvoice"_s) {
        // The empty check matters before the first token exchange, when a request without a token
        // would otherwise equal the empty issued one. A token is not used up, so several
        // submissions may carry it.
        if (textOf(root, "exchangeToken").toLatin1() != m_issuedToken || m_issuedToken.isEmpty())
            problems << u"exchange token was not handed out"_s;
        const XmlElement operations = childNamed(root, "invoiceOperations");
        int expectedIndex = 1;
        for (XmlElement operation = operations.isNull() ? XmlElement()
                                                        : operations.firstChildElement();
             !operation.isNull(); operation = operation.nextSiblingElement()) {
            if (operation.localName() != u"invoiceOperation"_s)
                continue;
            // The expected number moves on even after a mismatch: indexes 1, 3, 3 report the
            // second alone.
            if (textOf(operation, "index").toInt() != expectedIndex++)
                problems << u"index out of order"_s;
            const QString data = textOf(operation, "invoiceData");
            // Hashes the base64 text as it was sent, not the decoded invoice; the digests are
            // joined in document order, so that order is part of the signature.
            signatureSuffix += sha3Hex((textOf(operation, "invoiceOperation") + data).toUtf8());
            received.invoiceData.append(QByteArray::fromBase64(data.toLatin1()));
        }
    }
    // Milliseconds are dropped and the time is in UTC: 2026-12-13T10:00:00.000Z enters as
    // 20261213100000. Operations other than manageInvoice add no suffix.
    const QString signatureText = requestId + timestamp.toUTC().toString(u"yyyyMMddhhmmss"_s) +
                                  m_user.signatureKey + signatureSuffix;
    if (textOf(user, "requestSignature") != sha3Hex(signatureText.toUtf8()))
        problems << u"wrong request signature"_s;
    // Recorded before the fault is applied, so received() also shows requests that got a failing
    // answer.
    record();

    const Fault fault = faultFor(received.operation);
    switch (fault) {
    case Fault::None:
    // CutOff goes on to the normal work, so a submission is accepted although the client does not
    // get a whole answer.
    case Fault::CutOff:
        break;
    case Fault::GeneralError:
        reply.status = 400;
        reply.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><GeneralErrorResponse "
                     "xmlns=\"http://schemas.nav.gov.hu/OSA/3.0/api\" "
                     "xmlns:common=\"http://schemas.nav.gov.hu/NTCA/1.0/common\">"
                     "<common:result><common:funcCode>ERROR</common:funcCode>"
                     "<common:errorCode>SCHEMA_VIOLATION</common:errorCode>"
                     "<common:message>Request is not valid</common:message></common:result>"
                     "<technicalValidationMessages><common:validationResultCode>ERROR"
                     "</common:validationResultCode><common:message>first fault</common:message>"
                     "</technicalValidationMessages><technicalValidationMessages>"
                     "<common:validationResultCode>ERROR</common:validationResultCode>"
                     "<common:message>second fault</common:message></technicalValidationMessages>"
                     "</GeneralErrorResponse>";
        return reply;
    case Fault::GeneralException:
        reply.status = 500;
        reply.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><GeneralExceptionResponse "
                     "xmlns=\"http://schemas.nav.gov.hu/NTCA/1.0/common\">"
                     "<funcCode>ERROR</funcCode><errorCode>OPERATION_FAILED</errorCode>"
                     "<message>Service is down</message></GeneralExceptionResponse>";
        return reply;
    case Fault::BadGateway:
        reply.status = 502;
        reply.reason = "Bad Gateway";
        reply.headers = {{"Content-Type", "text/plain"}};
        reply.body = "Bad Gateway: the authority is not reachable";
        return reply;
    case Fault::Garbage:
        reply.body = "this is not an answer";
        return reply;
    case Fault::Truncated:
        // The first 180 bytes end inside the root's start tag, so not even one element is
        // complete.
        reply.body = frame("TokenExchangeResponse", requestId.toLatin1(), {}).left(180);
        return reply;
    case Fault::DocumentType:
        reply.body = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"boom\">]><x>&e;</x>";
        return reply;
    case Fault::MissingSoftware: {
        QByteArray body = frame("QueryTaxpayerResponse", requestId.toLatin1(),
                                "<taxpayerValidity>true</taxpayerValidity>");
        const int start = int(body.indexOf("<software>"));
        // The 11 is the length of the closing tag, so the cut takes it too. The taxpayer frame is
        // used whatever the operation.
        const int end = int(body.indexOf("</software>")) + 11;
        reply.body = body.remove(start, end - start);
        return reply;
    }
    case Fault::Silence:
        reply.delayMs = 60000;
        reply.body = frame("QueryTaxpayerResponse", requestId.toLatin1(), {});
        return reply;
    }

    const QByteArray id = requestId.toLatin1();
    if (received.operation == u"tokenExchange"_s) {
        // Keeps the plain token even when an override goes out, so a client that submits something
        // else after deciphering is reported.
        m_issuedToken = m_token;
        const QByteArray encoded = m_encodedTokenOverride.isEmpty()
                                       ? encipher(m_token, m_user.exchangeKey.toLatin1()).toBase64()
                                       : m_encodedTokenOverride;
        reply.body = frame("TokenExchangeResponse", id,
                           "<encodedExchangeToken>" + encoded +
                               "</encodedExchangeToken>"
                               "<tokenValidityFrom>2026-12-13T10:00:00.000Z</tokenValidityFrom>"
                               "<tokenValidityTo>2026-12-13T10:05:00.000Z</tokenValidityTo>");
    } else if (received.operation == u"manageInvoice"_s) {
        reply.body = frame("ManageInvoiceResponse", id, acceptSubmission(received.invoiceData));
    } else if (received.operation == u"queryTransactionStatus"_s) {
        reply.body = frame("QueryTransactionStatusResponse", id,
                           m_processingResults.isEmpty()
                               ? remembered(received.operation, textOf(root, "transactionId"))
                               : m_processingResults);
    } else if (received.operation == u"queryTaxpayer"_s) {
        const QString number = textOf(root, "taxNumber");
        reply.body = frame("QueryTaxpayerResponse", id,
                           m_taxpayers.value(number, "<taxpayerValidity>false</taxpayerValidity>"));
    } else if (received.operation == u"queryInvoiceData"_s) {
        const QString number = textOf(childNamed(root, "invoiceNumberQuery"), "invoiceNumber");
        // A scripted result wins even when it is empty, since the check is for the key and not the
        // text.
        reply.body = frame("QueryInvoiceDataResponse", id,
                           m_invoiceData.contains(number) ? m_invoiceData.value(number)
                                                          : remembered(received.operation, number));
    } else {
        reply.status = 404;
    }
    // Built last, when the body's size is known: the header announces the full length but half the
    // bytes follow, such as 500 of 1000. A submission is already counted by now, so sending it
    // again raises its count to 2.
    if (fault == Fault::CutOff)
        reply.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/xml;charset=UTF-8\r\n"
                    "Content-Length: " +
                    QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" +
                    reply.body.left(reply.body.size() / 2);
    return reply;
}
