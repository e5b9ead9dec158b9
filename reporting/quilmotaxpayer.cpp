/*
 * Turns a tax number into one query to the authority and packs the outcome into a plain record. An
 * answer, a refusal and a failed exchange leave different flags behind, so callers need no
 * exception handling.
 */
#include "reporting/quilmotaxpayer.h"

#include <exception>

using namespace Qt::StringLiterals;

void QuilmoConnection::Prepare(TAbstractQuilmoRequest &request) const
{
    request.SetProxyProvider(ProxyProvider);
    request.SetServiceHost(ServiceHost);
    request.SetCAFile(CAFile);
}

TTaxPayerData GetTaxPayerData(const QuilmoConnection &connection, const QString &taxNumber)
{
    TTaxPayerData data;
    data.TaxNumber = taxNumber;
    try {
        // Checked inside the try block, so a missing provider reaches the caller as a
        // CommunicationError and is never dereferenced below.
        if (!connection.SoftwareProvider)
            throw QuilmoError(u"No software data is set for the tax authority's interface."_s);
        // "12 345 678-1-42" becomes "12345678142" and is asked as "12345678"; a shorter number
        // goes out whole.
        QString core = taxNumber;
        core.remove(u' ').remove(u'-');
        TQueryTaxPayerRequest request(connection.AuthData, *connection.SoftwareProvider,
                                      core.left(8));
        connection.Prepare(request);
        request.SetReadTimeout(5000);
        request.Execute();
        data.Success = request.Success();
        const std::unique_ptr<TQueryTaxPayerResponse> response = request.Response();
        if (data.Success) {
            data.HasResult = response->HasResult();
            data.IsValidTaxNumber = response->IsTaxNumberValid();
            if (data.HasResult && data.IsValidTaxNumber) {
                data.TayPayerName = response->TaxPayerName();
                data.TaxPayerAddress = response->HeadquartersAddress();
                if (data.TaxPayerAddress)
                    data.TaxPayerAddressAsString = data.TaxPayerAddress->AsString();
            }
        } else {
            data.ErrorText = response->Result().ErrorCode + u" - "_s + response->Result().Message;
        }
    } catch (const std::exception &error) {
        // Success may already be true if reading the answer threw, so it is taken back here.
        data.Success = false;
        data.CommunicationError = true;
        data.ErrorText = QString::fromStdString(error.what());
    }
    return data;
}
