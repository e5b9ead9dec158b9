/*
 * Builds the request bodies of the exchanges with the tax authority and reads the answers: token,
 * invoice submission, transaction status, taxpayer and invoice data. The BuildRequest overrides
 * let the base class write the common part first and then append their own elements. Response()
 * creates the matching response object and hands it the received XML, so it belongs after the
 * exchange; ParseResponseBody then picks out the fields, and its result tells whether the required
 * ones were there. The submission also collects a hash for each invoice while it builds, and can
 * sign only after the last one.
 */
#include "reporting/quilmooperations.h"

#include "reporting/quilmocrypto.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The exchange key is later converted with toLatin1(), which cannot represent characters above
// 0xFF. Refusing them here keeps the key bytes equal to the key text.
bool isSingleByteText(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace

// Token exchange.

void TTokenExchangeQuilmoRequest::CheckBeforeBuild()
{
    // AES-128 needs a key of exactly 16 bytes, so the length and the one byte per character rule
    // must hold together. A 16 character key containing ő (U+0151) has the right length and is
    // still refused.
    if (AuthData().ExchangeKey.size() != 16 || !isSingleByteText(AuthData().ExchangeKey))
        throw QuilmoError(u"The exchange key of the technical user must be 16 characters long."_s);
}

std::unique_ptr<TTokenExchangeQuilmoResponse> TTokenExchangeQuilmoRequest::Response()
{
    // The response needs the login data as well, because it decrypts the token with the exchange
    // key.
    auto response = std::make_unique<TTokenExchangeQuilmoResponse>(AuthData());
    response->ParseXML(ResponseXML());
    return response;
}

bool TTokenExchangeQuilmoResponse::ParseResponseBody(const XmlElement &root)
{
    using namespace QuilmoXml;
    // A missing token element is read as empty text and not reported here; the pattern check below
    // is what rejects an empty token.
    m_token.EncodedToken = childText(root, "encodedExchangeToken").value_or(QString());
    if (const auto from = childText(root, "tokenValidityFrom"))
        m_token.ValidFrom = QuilmoParseDateTime(*from);
    const auto to = childText(root, "tokenValidityTo");
    if (to)
        m_token.ValidTo = QuilmoParseDateTime(*to);

    // The order is fixed: base64 text to bytes, bytes through AES with the exchange key, and the
    // plain bytes to text. A failed decryption gives an empty token, which the pattern then
    // refuses.
    const std::optional<QByteArray> plain = QuilmoCrypto::aes128EcbDecrypt(
        QByteArray::fromBase64(m_token.EncodedToken.trimmed().toLatin1()),
        AuthData().ExchangeKey.toLatin1());
    m_token.Token = plain ? QString::fromLatin1(*plain) : QString();
    static const QRegularExpression pattern(u"^[0-9a-zA-Z\\-]+$"_s);
    // Decrypting with a wrong key may still yield bytes, so the result is accepted only if it
    // looks like a token: at least one character, made up of letters, digits and hyphens. The
    // token is cleared before the throw, so the object does not keep the unusable text.
    if (!pattern.match(m_token.Token).hasMatch()) {
        m_token.Token.clear();
        throw TTokenDecodeException(
            u"Token does not match with regular expression: '^[0-9a-zA-Z\\-]+$'."_s);
    }
    // Only the end of the validity decides the result. A missing start leaves ValidFrom as it was
    // and is not treated as an incomplete answer.
    return to.has_value();
}

// Invoice submission.

QString QuilmoInvoiceDataBase64(const QByteArray &invoiceDataXML)
{
    // Existing CRLF pairs are reduced to LF first; without that step the second replacement would
    // turn them into CR CR LF. So "a\r\nb\nc" becomes "a\r\nb\r\nc", with one kind of line break
    // throughout.
    QByteArray text = invoiceDataXML;
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    // The UTF-8 byte order mark goes in front of the text before encoding, so it is part of the
    // base64 data and of the hash taken over that data.
    return QString::fromLatin1(("\xEF\xBB\xBF" + text).toBase64());
}

TManageInvoiceQuilmoRequest::TManageInvoiceQuilmoRequest(
    const TQuilmoAuthData &authData, IQuilmoRequestSoftwareProvider &softwareProvider,
    const QString &token)
    : TAbstractQuilmoRequest(authData, softwareProvider)
    , m_token(token)
{}

// Must pass before BuildRequest, which uses the provider without testing it. An empty submission
// is refused here just like one above the maximum.
void TManageInvoiceQuilmoRequest::CheckBeforeBuild()
{
    if (!m_invoiceProvider)
        throw QuilmoError(u"No invoice provider set."_s);
    const int count = m_invoiceProvider->NumberOfInvoices();
    if (count < 1 || count > QuilmoMaxInvoicesPerRequest)
        throw QuilmoError(
            u"A submission carries 1 to %1 invoices, not %2."_s.arg(QuilmoMaxInvoicesPerRequest)
                .arg(count));
}

// Joins the common signature base with the invoice hashes collected so far. The value is therefore
// right for the request only once BuildRequest has gone through all the invoices.
QString TManageInvoiceQuilmoRequest::CalculateRequestSignature()
{
    return QuilmoCrypto::sha3_512Hex((SignatureBase() + m_crcSuffix).toUtf8());
}

void TManageInvoiceQuilmoRequest::BuildRequest(XmlOutElement &root)
{
    // Cleared at the start, so that building the same request again does not sign the hashes of
    // the earlier build as well.
    m_crcSuffix.clear();
    TAbstractQuilmoRequest::BuildRequest(root);
    root.add(u"exchangeToken"_s, m_token);
    XmlOutElement &operations = root.add(u"invoiceOperations"_s);
    operations.add(u"compressedContent"_s, u"false"_s);
    const int count = m_invoiceProvider->NumberOfInvoices();
    for (int position = 0; position < count; ++position) {
        const TQuilmoManageInvoiceInvoiceConfig config =
            m_invoiceProvider->InvoiceConfigAt(position);
        // The operation text and the encoded data are computed once and used both in the elements
        // and in the hash. Producing either a second time would risk a signature that does not
        // match what is sent.
        const QString operationText = QuilmoInvoiceOperationText(config.Operation);
        const QString data = QuilmoInvoiceDataBase64(
            m_invoiceProvider->InvoiceDataXML(config.InvoiceIdentifier, false));
        XmlOutElement &operation = operations.add(u"invoiceOperation"_s);
        // The index starts at 1: the invoice at position 0 is sent as 1. The status answer refers
        // to invoices by this index.
        operation.add(u"index"_s, QString::number(position + 1));
        operation.add(u"invoiceOperation"_s, operationText);
        operation.add(u"invoiceData"_s, data);
        const QString eInvoiceHash =
            m_invoiceProvider->InvoiceEInvoiceHash(config.InvoiceIdentifier);
        // A SHA3-512 value has 512 bits, which is 128 hexadecimal digits. Text of another length,
        // including the empty one, leaves the optional element out.
        if (eInvoiceHash.size() == 128)
            operation.add(u"electronicInvoiceHash"_s, eInvoiceHash)
                .setAttribute(u"cryptoType"_s, u"SHA3-512"_s);
        // The hashes are appended in index order, with no separator. Reordering the invoices
        // changes the signature even when their contents stay the same.
        m_crcSuffix += QuilmoCrypto::sha3_512Hex((operationText + data).toUtf8());
    }
    // The signature covers every invoice's hash.
    RequestSignatureElement()->setText(CalculateRequestSignature());
}

std::unique_ptr<TManageInvoiceQuilmoResponse> TManageInvoiceQuilmoRequest::Response()
{
    auto response = std::make_unique<TManageInvoiceQuilmoResponse>(AuthData());
    response->ParseXML(ResponseXML());
    return response;
}

bool TManageInvoiceQuilmoResponse::ParseResponseBody(const XmlElement &root)
{
    const auto transactionId = QuilmoXml::childText(root, "transactionId");
    // Without the element the id is left empty and the result is false, so an answer lacking a
    // transaction id does not pass as complete.
    m_transactionID = transactionId.value_or(QString());
    return transactionId.has_value();
}

// Transaction status.

TQueryTransactionStatusQuilmoRequest::TQueryTransactionStatusQuilmoRequest(
    const TQuilmoAuthData &authData, IQuilmoRequestSoftwareProvider &softwareProvider,
    const QString &transactionID)
    : TAbstractQuilmoRequest(authData, softwareProvider)
    , m_transactionID(transactionID)
{}

void TQueryTransactionStatusQuilmoRequest::BuildRequest(XmlOutElement &root)
{
    TAbstractQuilmoRequest::BuildRequest(root);
    root.add(u"transactionId"_s, m_transactionID);
    root.add(u"returnOriginalRequest"_s, QuilmoXMLBoolString(m_returnOriginalRequest));
}

std::unique_ptr<TQueryTransactionStatusQuilmoResponse>
TQueryTransactionStatusQuilmoRequest::Response()
{
    auto response =
        std::make_unique<TQueryTransactionStatusQuilmoResponse>(AuthData(), m_transactionID);
    response->ParseXML(ResponseXML());
    return response;
}

TQueryTransactionStatusQuilmoResponse::TQueryTransactionStatusQuilmoResponse(
    const TQuilmoAuthData &authData, const QString &transactionID)
    : TAbstractQuilmoResponse(authData)
    , m_transactionID(transactionID)
{}

bool TQueryTransactionStatusQuilmoResponse::ParseResponseBody(const XmlElement &root)
{
    // Only the enclosing element is kept here. Statuses and messages are read from it later, when
    // asked for by index.
    m_processingResults = QuilmoXml::child(root, "processingResults");
    if (m_processingResults.isNull())
        return false;
    const auto version = QuilmoXml::childText(m_processingResults, "originalRequestVersion");
    if (!version)
        return false;
    m_originalRequestVersion = *version;
    return true;
}

int TQueryTransactionStatusQuilmoResponse::Count() const
{
    return int(QuilmoXml::children(m_processingResults, "processingResult").size());
}

// The index is the one given at submission, not the place in the answer, so the results are
// searched by their index element. If the answer lists index 2 before index 1, asking for 1
// returns the second entry. An index above the number of results throws; one within it that no
// result carries gives a null element, which the callers must test.
XmlElement TQueryTransactionStatusQuilmoResponse::resultAt(int index) const
{
    if (m_processingResults.isNull())
        return {};
    if (Count() < index)
        throw QuilmoError(u"TQueryInvoiceStatusQuilmoResponse: index out of bounds."_s);
    for (const XmlElement &result : QuilmoXml::children(m_processingResults, "processingResult")) {
        bool ok = false;
        const int resultIndex =
            QuilmoXml::childText(result, "index").value_or(QString()).trimmed().toInt(&ok);
        // A missing or non-numeric index fails the conversion, and ok keeps it from being taken
        // for index 0.
        if (ok && resultIndex == index)
            return result;
    }
    return {};
}

// Throws both when the invoice has no result and when the result has no status, so a caller does
// not mistake a gap in the answer for a status.
TQuilmoInvoiceStatus TQueryTransactionStatusQuilmoResponse::GetInvoiceStatusAtIndex(int index) const
{
    const XmlElement result = resultAt(index);
    if (result.isNull())
        throw QuilmoError(u"TQueryInvoiceStatusQuilmoResponse: result not found."_s);
    const auto status = QuilmoXml::childText(result, "invoiceStatus");
    if (!status)
        throw QuilmoError(u"TQueryInvoiceStatusQuilmoResponse: invoiceStatus not found."_s);
    return StringToQuilmoInvoiceStatus(*status);
}

TTechnicalValidationMessages
TQueryTransactionStatusQuilmoResponse::GetTechnicalValidationMessages(int index) const
{
    using namespace QuilmoXml;
    const XmlElement result = resultAt(index);
    if (result.isNull())
        throw QuilmoError(u"TQueryInvoiceStatusQuilmoResponse: result not found."_s);
    TTechnicalValidationMessages messages;
    // The element name is plural, but each occurrence holds a single message. Missing parts become
    // empty text, so an incomplete message is still listed.
    for (const XmlElement &item : children(result, "technicalValidationMessages")) {
        TTechnicalValidationMessage message;
        message.Result = StringToQuilmoTechnicalValidationResult(
            childText(item, "validationResultCode").value_or(QString()));
        message.ErrorCode = childText(item, "validationErrorCode").value_or(QString());
        message.Message = childText(item, "message").value_or(QString());
        messages.append(message);
    }
    return messages;
}

TBusinessValidationMessages
TQueryTransactionStatusQuilmoResponse::GetBusinessValidationMessages(int index) const
{
    using namespace QuilmoXml;
    const XmlElement result = resultAt(index);
    if (result.isNull())
        throw QuilmoError(u"TQueryInvoiceStatusQuilmoResponse: result not found."_s);
    TBusinessValidationMessages messages;
    for (const XmlElement &item : children(result, "businessValidationMessages")) {
        TBusinessValidationMessage message;
        message.Result = StringToQuilmoBusinessValidationResult(
            childText(item, "validationResultCode").value_or(QString()));
        message.ErrorCode = childText(item, "validationErrorCode").value_or(QString());
        message.Message = childText(item, "message").value_or(QString());
        const XmlElement pointer = child(item, "pointer");
        // The pointer to the place in the invoice is optional. Without it the pointer's texts keep
        // their initial values.
        if (!pointer.isNull()) {
            message.Pointer.Tag = childText(pointer, "tag").value_or(QString());
            message.Pointer.Value = childText(pointer, "value").value_or(QString());
            message.Pointer.Line = childText(pointer, "line").value_or(QString());
        }
        messages.append(message);
    }
    return messages;
}

// Taxpayer.

void TTaxPayerAddress::ParseNode(const XmlElement &item)
{
    *this = TTaxPayerAddress();
    // The address was reset just before, so an object used again keeps nothing from an earlier
    // item. A type other than SITE or BRANCH leaves the address type at its initial value.
    const QString type = QuilmoXml::childText(item, "taxpayerAddressType").value_or(QString());
    if (type == u"SITE"_s)
        AddressType = TTaxPayerAddressType::Site;
    else if (type == u"BRANCH"_s)
        AddressType = TTaxPayerAddressType::Branch;
    const XmlElement address = QuilmoXml::child(item, "taxpayerAddress");
    // Pairs each element name with the member that receives its text. A further address part needs
    // only a new line here, plus its place in AsString.
    const std::pair<const char *, QString *> fields[] = {
        {"countryCode", &CountryCode},
        {"postalCode", &PostalCode},
        {"city", &City},
        {"streetName", &StreetName},
        {"publicPlaceCategory", &PublicPlaceCategory},
        {"number", &Number},
        {"building", &Building},
        {"staircase", &Staircase},
        {"floor", &Floor},
        {"door", &Door},
    };
    // A missing address gives a null first element, so the loop does not run and the fields stay
    // empty. Names are compared without their namespace prefix, and elements not in the table are
    // ignored.
    for (XmlElement element = address.isNull() ? XmlElement() : address.firstChildElement();
         !element.isNull(); element = element.nextSiblingElement())
        for (const auto &[name, field] : fields)
            if (element.localName() == QLatin1StringView(name))
                *field = element.text();
}

QString TTaxPayerAddress::AsString() const
{
    // The list fixes the order of the parts in the text. Trimming removes the blanks left by
    // absent parts at either end: with only HU and 1011 filled in, the result is "HU 1011".
    return QStringList{CountryCode, PostalCode, City,      StreetName, PublicPlaceCategory,
                       Number,      Building,   Staircase, Floor,      Door}
        .join(u' ')
        .trimmed();
}

TQueryTaxPayerRequest::TQueryTaxPayerRequest(const TQuilmoAuthData &authData,
                                             IQuilmoRequestSoftwareProvider &softwareProvider,
                                             const QString &taxPayerID)
    : TAbstractQuilmoRequest(authData, softwareProvider)
    , m_taxPayerID(taxPayerID)
{}

void TQueryTaxPayerRequest::BuildRequest(XmlOutElement &root)
{
    TAbstractQuilmoRequest::BuildRequest(root);
    root.add(u"taxNumber"_s, m_taxPayerID);
}

std::unique_ptr<TQueryTaxPayerResponse> TQueryTaxPayerRequest::Response()
{
    // The number asked about goes into the response, which thus has a tax number even when the
    // answer brings no details.
    auto response = std::make_unique<TQueryTaxPayerResponse>(AuthData(), m_taxPayerID);
    response->ParseXML(ResponseXML());
    return response;
}

TQueryTaxPayerResponse::TQueryTaxPayerResponse(const TQuilmoAuthData &authData,
                                               const QString &taxNumber)
    : TAbstractQuilmoResponse(authData)
    , m_taxNumber(taxNumber)
{}

bool TQueryTaxPayerResponse::ParseResponseBody(const XmlElement &root)
{
    using namespace QuilmoXml;
    const auto validity = childText(root, "taxpayerValidity");
    // An answer without a validity element is well formed but says nothing about the number. It
    // returns true with m_hasResult unset, so success here must not be read as a taxpayer found.
    if (!validity)
        return true;
    m_hasResult = true;
    const QString flag = validity->trimmed();
    // XML Schema allows both true and 1 for a boolean. Anything else counts as not valid, and the
    // name, details and addresses are then not read.
    m_isTaxNumberValid = flag == u"true"_s || flag == u"1"_s;
    if (!m_isTaxNumberValid)
        return true;
    if (const auto infoDate = childText(root, "infoDate"))
        m_taxNumberLastChanged = QuilmoParseDateTime(*infoDate);
    const XmlElement data = child(root, "taxpayerData");
    if (data.isNull())
        return true;
    m_taxPayerName = childText(data, "taxpayerName").value_or(QString());
    const XmlElement detail = child(data, "taxNumberDetail");
    if (!detail.isNull()) {
        if (const auto vatCode = childText(detail, "vatCode"))
            m_vatCode = vatCode->trimmed().toInt();
        // The authority's own taxpayer id replaces the number that was asked about.
        if (const auto taxpayerId = childText(detail, "taxpayerId"))
            m_taxNumber = *taxpayerId;
    }
    const XmlElement list = child(data, "taxpayerAddressList");
    for (XmlElement item = list.isNull() ? XmlElement() : list.firstChildElement(); !item.isNull();
         item = item.nextSiblingElement()) {
        // Each child of the list is parsed as an address whatever its element name, in the order
        // of the answer.
        TTaxPayerAddress address;
        address.ParseNode(item);
        m_addresses.append(address);
    }
    return true;
}

std::optional<TTaxPayerAddress> TQueryTaxPayerResponse::HeadquartersAddress() const
{
    // If several addresses are of the headquarters type, the first in the answer's order is
    // returned; with none, the result is empty.
    for (const TTaxPayerAddress &address : m_addresses)
        if (address.AddressType == TTaxPayerAddressType::Headquarters)
            return address;
    return std::nullopt;
}

// Invoice data.

TQueryInvoiceDataRequest::TQueryInvoiceDataRequest(const TQuilmoAuthData &authData,
                                                   IQuilmoRequestSoftwareProvider &softwareProvider,
                                                   const QString &invoiceNumber, int direction)
    : TAbstractQuilmoRequest(authData, softwareProvider)
    , m_invoiceNumber(invoiceNumber)
    , m_direction(direction)
{}

void TQueryInvoiceDataRequest::BuildRequest(XmlOutElement &root)
{
    TAbstractQuilmoRequest::BuildRequest(root);
    XmlOutElement &query = root.add(u"invoiceNumberQuery"_s);
    query.add(u"invoiceNumber"_s, m_invoiceNumber);
    // Only 1 means outbound; every other value asks for an inbound invoice.
    query.add(u"invoiceDirection"_s, m_direction == 1 ? u"OUTBOUND"_s : u"INBOUND"_s);
}

std::unique_ptr<TQueryInvoiceDataResponse> TQueryInvoiceDataRequest::Response()
{
    auto response = std::make_unique<TQueryInvoiceDataResponse>(AuthData(), m_invoiceNumber);
    response->ParseXML(ResponseXML());
    return response;
}

TQueryInvoiceDataResponse::TQueryInvoiceDataResponse(const TQuilmoAuthData &authData,
                                                     const QString &invoiceNumber)
    : TAbstractQuilmoResponse(authData)
    , m_invoiceNumber(invoiceNumber)
{}

bool TQueryInvoiceDataResponse::ParseResponseBody(const XmlElement &root)
{
    using namespace QuilmoXml;
    const XmlElement result = child(root, "invoiceDataResult");
    // A missing result or missing audit data is a complete answer without details: true, with the
    // fields untouched. False is kept for audit data that lacks one of its parts.
    if (result.isNull())
        return true;
    const XmlElement audit = child(result, "auditData");
    if (audit.isNull())
        return true;
    // A missing part only lowers the flag and reading goes on, so the parts that did arrive are
    // stored even when the result is false.
    bool complete = true;
    if (const auto date = childText(audit, "insdate"))
        m_reportDate = QuilmoParseDateTime(*date);
    else
        complete = false;
    if (const auto reporter = childText(audit, "insCusUser"))
        m_reporter = *reporter;
    else
        complete = false;
    if (const auto transaction = childText(audit, "transactionId"))
        m_transactionID = *transaction;
    else
        complete = false;
    if (const auto index = childText(audit, "index"))
        m_transactionIndex = index->trimmed().toInt();
    else
        complete = false;
    if (const auto version = childText(audit, "originalRequestVersion"))
        m_originalRequestVersion = *version;
    else
        complete = false;
    return complete;
}
