#pragma once

#include "reporting/quilmooperations.h"

#include <optional>

// Where and as whom the exchanges are made: the technical user's credentials, the software and
// proxy providers, and the host (the production host unless a test points elsewhere).
struct QuilmoConnection
{
    TQuilmoAuthData AuthData;
    IQuilmoRequestSoftwareProvider *SoftwareProvider = nullptr;
    IQuilmoRequestProxyConfigProvider *ProxyProvider = nullptr;
    QString ServiceHost = QString::fromLatin1(QuilmoProductionHost);
    QString CAFile; // extra trusted CAs (PEM); empty for the program's settings

    // Gives a request the providers, host and CA file.
    void Prepare(TAbstractQuilmoRequest &request) const;
};

// The answer to a taxpayer query as the customer editor and the invoice page use it.
struct TTaxPayerData
{
    bool Success = false; // the query was answered with status 200
    bool HasResult = false;
    bool IsValidTaxNumber = false;
    QString TaxNumber; // as asked
    QString TayPayerName;
    std::optional<TTaxPayerAddress> TaxPayerAddress; // the headquarters address
    QString TaxPayerAddressAsString;
    bool CommunicationError = false; // the exchange failed before an answer could be read
    QString ErrorText;
};

// Asks the authority about a Hungarian tax number (blanks and hyphens dropped, its first eight
// characters asked). Never throws: a failed exchange is a CommunicationError with its text.
TTaxPayerData GetTaxPayerData(const QuilmoConnection &connection, const QString &taxNumber);
