#pragma once

#include "data/users/quilmoauthdata.h"
#include "foundation/formats/xmldocument.h"
#include "reporting/quilmoxml.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <stdexcept>

// The exchanges with the tax authority's Online Invoice interface (version 3.0): one XML request
// posted over HTTPS, one XML answer. Every request carries the header, user and software blocks
// built here; every answer is read through TAbstractQuilmoResponse.

namespace QuilmoNamespaces {
inline constexpr auto Common = "http://schemas.nav.gov.hu/NTCA/1.0/common";
inline constexpr auto Api = "http://schemas.nav.gov.hu/OSA/3.0/api";
inline constexpr auto Base = "http://schemas.nav.gov.hu/OSA/3.0/base";
inline constexpr auto Data = "http://schemas.nav.gov.hu/OSA/3.0/data";
} // namespace QuilmoNamespaces

// The production host of the interface; the operations sit under /invoiceService/v3/.
inline constexpr auto QuilmoProductionHost = "https://api.onlineszamla.nav.gov.hu";

// A failed exchange or an answer that cannot be used; the text names what went wrong and never
// carries a credential.
class QuilmoError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    explicit QuilmoError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};

// The software data every request carries (the main window gives it).
class IQuilmoRequestSoftwareProvider
{
public:
    virtual QString GetSoftwareID() = 0; // 18 characters
    virtual QString GetSoftwareName() = 0;
    virtual int GetSoftwareOperation() = 0; // 1 local software, 2 online service
    virtual QString GetSoftwareMainVersion() = 0;
    virtual QString GetSoftwareDeveloperName() = 0;
    virtual QString GetSoftwareDeveloperEmail() = 0;

protected:
    ~IQuilmoRequestSoftwareProvider() = default;
};

struct TQuilmoRequestProxyConfig
{
    QString Server; // no proxy while empty
    QString Login;
    QString Password;
    int Port = 0;
};

class IQuilmoRequestProxyConfigProvider
{
public:
    virtual TQuilmoRequestProxyConfig QuilmoProxyConfig() = 0;

protected:
    ~IQuilmoRequestProxyConfigProvider() = default;
};

struct TQuilmoResponseHeader
{
    QString ID;
    QString Version;
    QString RequestVersion;
    QDateTime TimeStamp;
};

struct TQuilmoResponseSoftware
{
    QString ID;
    QString Name;
};

struct TQuilmoResponseResult
{
    QString FuncCode;
    QString ErrorCode;
    QString Message;
};

// An XML-schema date-time ("2021-03-04T09:05:06.789Z"); invalid when the text is not one.
QDateTime QuilmoParseDateTime(const QString &text);
QString QuilmoXMLBoolString(bool value);

// One answer of the authority. ParseXML reads the result, header and software blocks and then
// the operation's own elements; the general error and exception answers fill Result only.
class TAbstractQuilmoResponse
{
public:
    explicit TAbstractQuilmoResponse(const TQuilmoAuthData &authData);
    virtual ~TAbstractQuilmoResponse();
    TAbstractQuilmoResponse(const TAbstractQuilmoResponse &) = delete;
    TAbstractQuilmoResponse &operator=(const TAbstractQuilmoResponse &) = delete;

    // Throws XmlParseError for a text that is not one well-formed document without a document
    // type declaration; an answer that lacks required blocks is read as not Parsed.
    void ParseXML(const QString &xmlString);

    bool Parsed() const { return m_parsed; }
    const TQuilmoResponseHeader &Header() const { return m_header; }
    const TQuilmoResponseSoftware &Software() const { return m_software; }
    const TQuilmoResponseResult &Result() const { return m_result; }
    const TQuilmoAuthData &AuthData() const { return m_authData; }
    // Read completely and the authority's funcCode is OK.
    virtual bool Success() const;

protected:
    // Reads the operation's own elements from the root; false when a required one is missing.
    virtual bool ParseResponseBody(const XmlElement &root) = 0;

private:
    TQuilmoResponseHeader m_header;
    TQuilmoResponseSoftware m_software;
    TQuilmoResponseResult m_result;
    bool m_parsed = false;
    TQuilmoAuthData m_authData;
    std::unique_ptr<XmlDocument> m_responseData;
};

// One request. Execute builds the document and posts it; Success tells whether the server
// answered with status 200, and QuilmoResponse reads the answer (also an error answer).
class TAbstractQuilmoRequest
{
public:
    TAbstractQuilmoRequest(const TQuilmoAuthData &authData,
                           IQuilmoRequestSoftwareProvider &softwareProvider);
    virtual ~TAbstractQuilmoRequest();
    TAbstractQuilmoRequest(const TAbstractQuilmoRequest &) = delete;
    TAbstractQuilmoRequest &operator=(const TAbstractQuilmoRequest &) = delete;

    // Builds and posts the request. Throws QuilmoError when no whole answer arrived (no
    // connection, time-out, an untrusted peer, an answer broken off) or the server answered
    // 502 (its body is the text); any other status is kept with its body for reading.
    void Execute();

    const QString &RequestVersion() const { return m_requestVersion; }
    const TQuilmoAuthData &AuthData() const { return m_authData; }
    // Made on first use: the request's time in UTC to the millisecond ("yyyyMMddhhmmsszzz")
    // and 13 random letters and digits, 30 characters in all. The random part keeps apart the
    // identifiers of workstations that share a technical user and of a clock set back.
    QString RequestID();
    QString URL() const;
    int HTTPResultCode() const { return m_httpResultCode; }
    const QString &ResponseXML() const { return m_responseXML; }
    bool Success() const { return m_httpResultCode == 200; }
    // The last Execute posted the whole request: the authority may hold it even when no usable
    // answer came back. False when it failed before that (not built, no connection, TLS).
    bool RequestSent() const { return m_requestSent; }
    // A new answer object read from ResponseXML; throws XmlParseError as ParseXML does.
    std::unique_ptr<TAbstractQuilmoResponse> QuilmoResponse() { return CreateQuilmoResponse(); }

    IQuilmoRequestProxyConfigProvider *ProxyProvider() const { return m_proxyProvider; }
    void SetProxyProvider(IQuilmoRequestProxyConfigProvider *provider)
    {
        m_proxyProvider = provider;
    }
    int ReadTimeout() const { return m_readTimeout; }
    void SetReadTimeout(int milliseconds) { m_readTimeout = milliseconds; }

    // Where the operations are posted (scheme and host); the production host by default.
    void SetServiceHost(const QString &host) { m_serviceHost = host; }
    // Extra CA certificates (PEM) to trust beside the system's store; empty for none.
    void SetCAFile(const QString &filePath) { m_caFile = filePath; }

    // The body of the last Execute (UTF-8 XML).
    const QByteArray &RequestXML() const { return m_requestXML; }
    // The moment of the request in UTC, to the millisecond.
    QDateTime RequestTimeStampUTC() const { return m_requestTimeStamp.toUTC(); }

protected:
    virtual QString CalculateRequestSignature();
    // Appends the operation's own elements after the base blocks.
    virtual void BuildRequest(XmlOutElement &root);
    virtual QString OperationName() const = 0;
    virtual QString RootName() const = 0;
    virtual std::unique_ptr<TAbstractQuilmoResponse> CreateQuilmoResponse() = 0;
    // Checks before anything is built or sent; throws QuilmoError.
    virtual void CheckBeforeBuild() {}

    // The base part of the signature: request id, UTC time "yyyyMMddhhmmss", signature key.
    QString SignatureBase();
    // The request signature element, so that a subclass can write it again.
    XmlOutElement *RequestSignatureElement() const { return m_requestSignature; }
    void SetRequestTimeStamp(const QDateTime &moment) { m_requestTimeStamp = moment; }

private:
    void BuildBaseBlocks(XmlOutElement &root);
    void Post();

    QString m_requestID;
    TQuilmoAuthData m_authData;
    int m_httpResultCode = 0;
    QString m_responseXML;
    int m_readTimeout = 5000;
    IQuilmoRequestSoftwareProvider &m_softwareProvider;
    QString m_requestVersion = QStringLiteral("3.0");
    QDateTime m_requestTimeStamp;
    IQuilmoRequestProxyConfigProvider *m_proxyProvider = nullptr;
    XmlOutElement *m_requestSignature = nullptr;
    QString m_serviceHost = QString::fromLatin1(QuilmoProductionHost);
    QString m_caFile;
    QByteArray m_requestXML;
    bool m_requestSent = false;
};
