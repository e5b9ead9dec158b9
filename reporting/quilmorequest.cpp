/*
 * Builds a signed XML request, posts it over HTTPS and reads the XML of an answer into result,
 * header and software fields. Execute drives the sending: it checks, fixes the request's moment,
 * lets BuildRequest fill the tree, writes it out as text and hands over to Post, which stores the
 * status and the body. Identifier, timestamp and signature all derive from that one moment, so it
 * has to be set before any of them is written. On the answer side, ParseXML sorts out the two
 * general failure forms, then reads the shared blocks, and leaves the rest to ParseResponseBody.
 */
#include "reporting/quilmorequest.h"

#include "foundation/net/thttps.h"
#include "reporting/quilmocrypto.h"

#include <QRandomGenerator>
#include <QUrl>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// The moment of a new request: the current time, moved on by a millisecond when an earlier
// request of this process already took that millisecond.
QDateTime uniqueRequestMoment()
{
    // The lock covers both reading and updating the last moment; without it two threads could take
    // the same millisecond.
    static std::mutex mutex;
    static qint64 lastMilliseconds = 0;
    const std::lock_guard lock(mutex);
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    // With 1000 taken last and the clock still at 1000, this gives 1001, and the next call 1002. A
    // clock that was set back is covered too, so the moments keep rising within the process.
    if (now <= lastMilliseconds)
        now = lastMilliseconds + 1;
    lastMilliseconds = now;
    return QDateTime::fromMSecsSinceEpoch(now);
}

// The random part of a request identifier: letters and digits, which the identifier's
// pattern allows.
QString randomIdentifierPart(int length)
{
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QRandomGenerator *random = QRandomGenerator::system();
    QString part;
    part.reserve(length);
    // sizeof counts the closing zero byte, hence the minus one: 62 characters, and bounded()
    // leaves out its upper limit, so the index runs from 0 to 61.
    for (int i = 0; i < length; ++i)
        part += QLatin1Char(Alphabet[random->bounded(int(sizeof(Alphabet) - 1))]);
    return part;
}

QString commonName(const char *name)
{
    return u"common:"_s + QString::fromLatin1(name);
}

} // namespace

// Tries the form with milliseconds first, then the plain ISO form. Unreadable text gives an
// invalid QDateTime and raises no error here.
QDateTime QuilmoParseDateTime(const QString &text)
{
    QDateTime moment = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    return moment;
}

QString QuilmoXMLBoolString(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

// Answers.

TAbstractQuilmoResponse::TAbstractQuilmoResponse(const TQuilmoAuthData &authData)
    : m_authData(authData)
{}

TAbstractQuilmoResponse::~TAbstractQuilmoResponse() = default;

// Both conditions count: an "OK" in an answer whose blocks were incomplete is no success, nor is a
// fully read answer with another code.
bool TAbstractQuilmoResponse::Success() const
{
    return m_parsed && m_result.FuncCode == u"OK"_s;
}

void TAbstractQuilmoResponse::ParseXML(const QString &xmlString)
{
    using namespace QuilmoXml;
    // Cleared first, so that each early return below leaves the answer unsuccessful.
    m_parsed = false;
    m_responseData = std::make_unique<XmlDocument>(xmlString.toUtf8());
    const XmlElement root = m_responseData->root();

    // This form carries the code and message directly under the root, without a result element.
    if (root.localName() == u"GeneralExceptionResponse"_s) {
        m_result.FuncCode = childText(root, "funcCode").value_or(QString());
        m_result.ErrorCode = childText(root, "errorCode").value_or(QString());
        m_result.Message = childText(root, "message").value_or(QString());
        return;
    }
    if (root.localName() == u"GeneralErrorResponse"_s) {
        const XmlElement result = child(root, "result");
        if (!result.isNull()) {
            m_result.FuncCode = childText(result, "funcCode").value_or(QString());
            m_result.ErrorCode = childText(result, "errorCode").value_or(QString());
            m_result.Message = childText(result, "message").value_or(QString());
        }
        // Each validation text goes on a line of its own after the general message, so one message
        // with two validation texts makes three lines.
        for (const XmlElement &message : children(root, "technicalValidationMessages"))
            if (const auto text = childText(message, "message"))
                m_result.Message += u"\r\n"_s + *text;
        return;
    }

    const XmlElement result = child(root, "result");
    const auto funcCode = childText(result, "funcCode");
    if (!funcCode)
        return;
    // Stored before the header is looked at, so the code and message stay available when a later
    // block is missing.
    m_result.FuncCode = *funcCode;
    m_result.ErrorCode = childText(result, "errorCode").value_or(QString());
    m_result.Message = childText(result, "message").value_or(QString());

    const XmlElement header = child(root, "header");
    const auto requestId = childText(header, "requestId");
    const auto timestamp = childText(header, "timestamp");
    const auto requestVersion = childText(header, "requestVersion");
    const auto headerVersion = childText(header, "headerVersion");
    // The header is taken over whole or not at all; one missing field ends the parsing before
    // m_header is touched.
    if (!requestId || !timestamp || !requestVersion || !headerVersion)
        return;
    m_header.ID = *requestId;
    m_header.TimeStamp = QuilmoParseDateTime(*timestamp);
    m_header.RequestVersion = *requestVersion;
    m_header.Version = *headerVersion;

    const XmlElement software = child(root, "software");
    const auto softwareId = childText(software, "softwareId");
    if (!softwareId)
        return;
    m_software.ID = *softwareId;
    m_software.Name = childText(software, "softwareName").value_or(QString());

    // Comes last, so the header and software fields are already filled when the body is read.
    m_parsed = ParseResponseBody(root);
}

// Requests.

TAbstractQuilmoRequest::TAbstractQuilmoRequest(const TQuilmoAuthData &authData,
                                               IQuilmoRequestSoftwareProvider &softwareProvider)
    : m_authData(authData)
    , m_softwareProvider(softwareProvider)
{}

TAbstractQuilmoRequest::~TAbstractQuilmoRequest() = default;

// Made once and then kept, because the header and the signature must carry the same identifier. It
// is 17 digits of UTC time plus 13 random characters, 30 in all: 2024-05-06 07:08:09.123 begins
// with 20240506070809123.
QString TAbstractQuilmoRequest::RequestID()
{
    if (m_requestID.isEmpty()) {
        if (!m_requestTimeStamp.isValid())
            m_requestTimeStamp = uniqueRequestMoment();
        m_requestID =
            m_requestTimeStamp.toUTC().toString(u"yyyyMMddhhmmsszzz"_s) + randomIdentifierPart(13);
    }
    return m_requestID;
}

QString TAbstractQuilmoRequest::URL() const
{
    return m_serviceHost + u"/invoiceService/v3/"_s + OperationName();
}

// Joins the identifier, the moment to the second and the signature key. The moment must be set
// beforehand, since the operands of + may be evaluated in either order and RequestID() can set it.
QString TAbstractQuilmoRequest::SignatureBase()
{
    return RequestID() + m_requestTimeStamp.toUTC().toString(u"yyyyMMddhhmmss"_s) +
           m_authData.SignatureKey;
}

QString TAbstractQuilmoRequest::CalculateRequestSignature()
{
    return QuilmoCrypto::sha3_512Hex(SignatureBase().toUtf8());
}

void TAbstractQuilmoRequest::BuildBaseBlocks(XmlOutElement &root)
{
    root.setAttribute(u"xmlns:common"_s, QString::fromLatin1(QuilmoNamespaces::Common));
    root.setAttribute(u"xmlns"_s, QString::fromLatin1(QuilmoNamespaces::Api));

    XmlOutElement &header = root.add(commonName("header"));
    // RequestID() sets a missing moment, so this line has to stay ahead of the timestamp.
    header.add(commonName("requestId"), RequestID());
    header.add(commonName("timestamp"),
               m_requestTimeStamp.toUTC().toString(u"yyyy-MM-ddThh:mm:ss.zzzZ"_s));
    header.add(commonName("requestVersion"), m_requestVersion);
    header.add(commonName("headerVersion"), u"1.0"_s);

    XmlOutElement &user = root.add(commonName("user"));
    user.add(commonName("login"), m_authData.Login);
    // The stored credential is the digest already; a password typed in is hashed from its
    // UTF-8 bytes.
    user.add(commonName("passwordHash"), QuilmoSecrets::passwordHash(m_authData.Password))
        .setAttribute(u"cryptoType"_s, u"SHA-512"_s);
    user.add(commonName("taxNumber"), m_authData.TaxNumber);
    // Kept while BuildRequest runs, so the signature text can still be replaced after the base
    // blocks are in place.
    m_requestSignature = &user.add(commonName("requestSignature"));
    m_requestSignature->setAttribute(u"cryptoType"_s, u"SHA3-512"_s);
    m_requestSignature->setText(CalculateRequestSignature());

    XmlOutElement &software = root.add(u"software"_s);
    software.add(u"softwareId"_s, m_softwareProvider.GetSoftwareID());
    software.add(u"softwareName"_s, m_softwareProvider.GetSoftwareName());
    const int operation = m_softwareProvider.GetSoftwareOperation();
    software.add(u"softwareOperation"_s, operation == 1   ? u"LOCAL_SOFTWARE"_s
                                         : operation == 2 ? u"ONLINE_SERVICE"_s
                                                          : QString());
    software.add(u"softwareMainVersion"_s, m_softwareProvider.GetSoftwareMainVersion());
    software.add(u"softwareDevName"_s, m_softwareProvider.GetSoftwareDeveloperName());
    software.add(u"softwareDevContact"_s, m_softwareProvider.GetSoftwareDeveloperEmail());
}

void TAbstractQuilmoRequest::BuildRequest(XmlOutElement &root)
{
    BuildBaseBlocks(root);
}

void TAbstractQuilmoRequest::Execute()
{
    m_requestSent = false;
    CheckBeforeBuild();
    // A moment already set is kept, and so is an identifier already made from it.
    if (!m_requestTimeStamp.isValid())
        m_requestTimeStamp = uniqueRequestMoment();
    XmlOutElement root(RootName());
    m_requestSignature = nullptr;
    BuildRequest(root);
    // The element belongs to the local tree, so the pointer must not outlive this call.
    m_requestSignature = nullptr;
    m_requestXML = WriteXmlDocument(root, false);
    Post();
}

void TAbstractQuilmoRequest::Post()
{
    THTTPS http;
    http.SetUserAgent(u"Ledgora QUILMO"_s);
    if (!m_caFile.isEmpty())
        http.SetCAFile(m_caFile);
    if (m_readTimeout > 0)
        http.SetReadTimeout(m_readTimeout);
    if (m_proxyProvider) {
        const TQuilmoRequestProxyConfig proxy = m_proxyProvider->QuilmoProxyConfig();
        http.SetProxyServer(proxy.Server);
        http.SetProxyPort(proxy.Port);
        http.SetProxyUser(proxy.Login);
        http.SetProxyPassword(proxy.Password);
    }
    const QByteArray body =
        http.PostContent(URL(), m_requestXML, "text/xml; charset=utf-8", {"Accept-Charset: utf-8"});
    // Read before the checks that throw, so that after a failure the caller can still tell whether
    // the request went out.
    m_requestSent = http.LastRequestSent();
    const int status = http.GetResponseCode();
    if (status == 0)
        throw QuilmoError(
            u"No answer from the tax authority's server (%1): the connection "
            "failed, timed out or the server could not be trusted."_s.arg(QUrl(URL()).host()));
    // Checked before the body is stored, so a cut-off answer never reaches m_responseXML.
    if (!http.LastReplyComplete())
        throw QuilmoError(u"The answer of the tax authority's server (%1) broke off before its "
                          "end."_s.arg(QUrl(URL()).host()));
    if (status == 502)
        throw QuilmoError(QString::fromUtf8(body));
    // Other statuses, 400 or 500 included, do not throw: their body may hold an error answer that
    // ParseXML can read. After a throw above, both members keep their previous values.
    m_httpResultCode = status;
    m_responseXML = QString::fromUtf8(body);
}
