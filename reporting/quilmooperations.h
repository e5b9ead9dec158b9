#pragma once

#include "reporting/quilmorequest.h"
#include "reporting/quilmotypes.h"

#include <QList>

#include <optional>

// The five exchanges with the tax authority.

// Token exchange: a one-time exchange token, enciphered with the technical user's exchange key.

struct TQuilmoResponseToken
{
    QString EncodedToken; // Base64, as received
    QString Token;        // deciphered
    QDateTime ValidFrom;
    QDateTime ValidTo;
};

// The deciphered token is not plausible (as with a wrong exchange key).
class TTokenDecodeException : public QuilmoError
{
public:
    using QuilmoError::QuilmoError;
};

class TTokenExchangeQuilmoResponse : public TAbstractQuilmoResponse
{
public:
    using TAbstractQuilmoResponse::TAbstractQuilmoResponse;
    const TQuilmoResponseToken &Token() const { return m_token; }

protected:
    bool ParseResponseBody(const XmlElement &root) override;

private:
    TQuilmoResponseToken m_token;
};

class TTokenExchangeQuilmoRequest : public TAbstractQuilmoRequest
{
public:
    using TAbstractQuilmoRequest::TAbstractQuilmoRequest;
    std::unique_ptr<TTokenExchangeQuilmoResponse> Response();

protected:
    QString OperationName() const override { return QStringLiteral("tokenExchange"); }
    QString RootName() const override { return QStringLiteral("TokenExchangeRequest"); }
    std::unique_ptr<TAbstractQuilmoResponse> CreateQuilmoResponse() override { return Response(); }
    // The exchange key must be 16 characters of one byte each, or its token could never be read.
    void CheckBeforeBuild() override;
};

// Invoice submission: up to 100 invoice data documents in one request.

class IManageInvoiceQuilmoRequestInvoiceProvider
{
public:
    virtual int NumberOfInvoices() = 0;                                          // 1 to 100
    virtual TQuilmoManageInvoiceInvoiceConfig InvoiceConfigAt(int position) = 0; // from 0
    // The invoice's InvoiceData document, UTF-8 XML with indentation and line feeds.
    virtual QByteArray InvoiceDataXML(int invoiceID, bool fromTMP) = 0;
    virtual QString InvoiceEInvoiceHash(int invoiceID) = 0; // empty when none

protected:
    ~IManageInvoiceQuilmoRequestInvoiceProvider() = default;
};

// The invoiceData text of a submission: the document with CRLF line ends, as UTF-8 behind a
// byte-order mark, in one unbroken Base64 text.
QString QuilmoInvoiceDataBase64(const QByteArray &invoiceDataXML);

class TManageInvoiceQuilmoResponse : public TAbstractQuilmoResponse
{
public:
    using TAbstractQuilmoResponse::TAbstractQuilmoResponse;
    const QString &TransactionID() const { return m_transactionID; }

protected:
    bool ParseResponseBody(const XmlElement &root) override;

private:
    QString m_transactionID;
};

class TManageInvoiceQuilmoRequest : public TAbstractQuilmoRequest
{
public:
    TManageInvoiceQuilmoRequest(const TQuilmoAuthData &authData,
                                IQuilmoRequestSoftwareProvider &softwareProvider,
                                const QString &token);

    IManageInvoiceQuilmoRequestInvoiceProvider *InvoiceProvider() const
    {
        return m_invoiceProvider;
    }
    void SetInvoiceProvider(IManageInvoiceQuilmoRequestInvoiceProvider *provider)
    {
        m_invoiceProvider = provider;
    }
    // The invoices' hashes in index order, as folded into the signature.
    const QString &CRCSuffix() const { return m_crcSuffix; }
    std::unique_ptr<TManageInvoiceQuilmoResponse> Response();

protected:
    QString CalculateRequestSignature() override;
    void BuildRequest(XmlOutElement &root) override;
    QString OperationName() const override { return QStringLiteral("manageInvoice"); }
    QString RootName() const override { return QStringLiteral("ManageInvoiceRequest"); }
    std::unique_ptr<TAbstractQuilmoResponse> CreateQuilmoResponse() override { return Response(); }
    void CheckBeforeBuild() override;

private:
    QString m_token;
    QString m_crcSuffix;
    IManageInvoiceQuilmoRequestInvoiceProvider *m_invoiceProvider = nullptr;
};

// Transaction status query.

struct TTechnicalValidationMessage
{
    TQuilmoTechnicalValidationResult Result = TQuilmoTechnicalValidationResult::Default;
    QString ErrorCode;
    QString Message;
};
using TTechnicalValidationMessages = QList<TTechnicalValidationMessage>;

struct TBusinessValidationPointer
{
    QString Tag;
    QString Value;
    QString Line;
    QString InvoiceNumber; // never filled
};

struct TBusinessValidationMessage
{
    TQuilmoBusinessValidationResult Result = TQuilmoBusinessValidationResult::Default;
    QString ErrorCode;
    QString Message;
    TBusinessValidationPointer Pointer;
};
using TBusinessValidationMessages = QList<TBusinessValidationMessage>;

class TQueryTransactionStatusQuilmoResponse : public TAbstractQuilmoResponse
{
public:
    TQueryTransactionStatusQuilmoResponse(const TQuilmoAuthData &authData,
                                          const QString &transactionID);

    int Count() const;
    // Index is the invoice's index in the submission, from 1. Throw QuilmoError (index out of
    // bounds, result or status not found) or the converters' QuilmoConversionError.
    TQuilmoInvoiceStatus GetInvoiceStatusAtIndex(int index) const;
    TTechnicalValidationMessages GetTechnicalValidationMessages(int index) const;
    TBusinessValidationMessages GetBusinessValidationMessages(int index) const;
    const QString &TransactionID() const { return m_transactionID; }
    const QString &OriginalRequestVersion() const { return m_originalRequestVersion; }

protected:
    bool ParseResponseBody(const XmlElement &root) override;

private:
    XmlElement resultAt(int index) const;

    XmlElement m_processingResults;
    QString m_transactionID;
    QString m_originalRequestVersion;
};

class TQueryTransactionStatusQuilmoRequest : public TAbstractQuilmoRequest
{
public:
    TQueryTransactionStatusQuilmoRequest(const TQuilmoAuthData &authData,
                                         IQuilmoRequestSoftwareProvider &softwareProvider,
                                         const QString &transactionID);
    bool ReturnOriginalRequest() const { return m_returnOriginalRequest; }
    void SetReturnOriginalRequest(bool value) { m_returnOriginalRequest = value; }
    std::unique_ptr<TQueryTransactionStatusQuilmoResponse> Response();

protected:
    void BuildRequest(XmlOutElement &root) override;
    QString OperationName() const override { return QStringLiteral("queryTransactionStatus"); }
    QString RootName() const override { return QStringLiteral("QueryTransactionStatusRequest"); }
    std::unique_ptr<TAbstractQuilmoResponse> CreateQuilmoResponse() override { return Response(); }

private:
    QString m_transactionID;
    bool m_returnOriginalRequest = false;
};

// Taxpayer query.

enum class TTaxPayerAddressType { Headquarters = 0, Site = 1, Branch = 2 };

struct TTaxPayerAddress
{
    QString CountryCode;
    QString PostalCode;
    QString City;
    QString StreetName;
    QString PublicPlaceCategory;
    QString Number;
    QString Building;
    QString Staircase;
    QString Floor;
    QString Door;
    TTaxPayerAddressType AddressType = TTaxPayerAddressType::Headquarters;

    // Fills every field from one item of the answer's address list.
    void ParseNode(const XmlElement &item);
    // The ten texts joined by single blanks (empty ones included), trimmed at both ends.
    QString AsString() const;
};

class TQueryTaxPayerResponse : public TAbstractQuilmoResponse
{
public:
    TQueryTaxPayerResponse(const TQuilmoAuthData &authData, const QString &taxNumber);

    const QList<TTaxPayerAddress> &Addresses() const { return m_addresses; }
    bool HasResult() const { return m_hasResult; }
    bool IsTaxNumberValid() const { return m_isTaxNumberValid; }
    const QString &TaxNumber() const { return m_taxNumber; }
    const QString &TaxPayerName() const { return m_taxPayerName; }
    // The first headquarters address of the list; none when there is none.
    std::optional<TTaxPayerAddress> HeadquartersAddress() const;
    int AddressCount() const { return int(m_addresses.size()); }
    const TTaxPayerAddress &GetAddressAt(int index) const { return m_addresses.at(index); }
    const QDateTime &TaxNumberLastChanged() const { return m_taxNumberLastChanged; }
    int VatCode() const { return m_vatCode; }

protected:
    bool ParseResponseBody(const XmlElement &root) override;

private:
    QString m_taxNumber;
    bool m_hasResult = false;
    bool m_isTaxNumberValid = false;
    QString m_taxPayerName;
    QList<TTaxPayerAddress> m_addresses;
    QDateTime m_taxNumberLastChanged;
    int m_vatCode = 0;
};

class TQueryTaxPayerRequest : public TAbstractQuilmoRequest
{
public:
    TQueryTaxPayerRequest(const TQuilmoAuthData &authData,
                          IQuilmoRequestSoftwareProvider &softwareProvider,
                          const QString &taxPayerID);
    std::unique_ptr<TQueryTaxPayerResponse> Response();

protected:
    void BuildRequest(XmlOutElement &root) override;
    QString OperationName() const override { return QStringLiteral("queryTaxpayer"); }
    QString RootName() const override { return QStringLiteral("QueryTaxpayerRequest"); }
    std::unique_ptr<TAbstractQuilmoResponse> CreateQuilmoResponse() override { return Response(); }

private:
    QString m_taxPayerID;
};

// Invoice data query: was an invoice of this number reported, and under which transaction.

class TQueryInvoiceDataResponse : public TAbstractQuilmoResponse
{
public:
    TQueryInvoiceDataResponse(const TQuilmoAuthData &authData, const QString &invoiceNumber);

    const QString &InvoiceNumber() const { return m_invoiceNumber; }
    const QDateTime &ReportDate() const { return m_reportDate; }
    const QString &Reporter() const { return m_reporter; }
    const QString &TransactionID() const { return m_transactionID; }
    const QString &OriginalRequestVersion() const { return m_originalRequestVersion; }
    bool HasInvoiceReported() const { return !m_transactionID.isEmpty(); }
    int TransactionIndex() const { return m_transactionIndex; }

protected:
    bool ParseResponseBody(const XmlElement &root) override;

private:
    QString m_invoiceNumber;
    QDateTime m_reportDate;
    QString m_reporter;
    QString m_transactionID;
    QString m_originalRequestVersion;
    int m_transactionIndex = 0;
};

class TQueryInvoiceDataRequest : public TAbstractQuilmoRequest
{
public:
    // direction 1 is outbound, anything else inbound.
    TQueryInvoiceDataRequest(const TQuilmoAuthData &authData,
                             IQuilmoRequestSoftwareProvider &softwareProvider,
                             const QString &invoiceNumber, int direction);
    const QString &InvoiceNuber() const { return m_invoiceNumber; }
    std::unique_ptr<TQueryInvoiceDataResponse> Response();

protected:
    void BuildRequest(XmlOutElement &root) override;
    QString OperationName() const override { return QStringLiteral("queryInvoiceData"); }
    QString RootName() const override { return QStringLiteral("QueryInvoiceDataRequest"); }
    std::unique_ptr<TAbstractQuilmoResponse> CreateQuilmoResponse() override { return Response(); }

private:
    QString m_invoiceNumber;
    int m_direction = 1;
};
