// Reads arbitrary bytes as each of the tax authority's answers: token exchange, submission,
// transaction status (every invoice's status and messages), taxpayer and invoice data. An answer
// may be refused (not XML, incomplete, a token or status text that is not one), never crash the
// reader; what a read answer hands on keeps its promises.

#include "foundation/formats/xmldocument.h"
#include "reporting/quilmooperations.h"
#include "reporting/quilmotypes.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The exchange key matches the token answer of the seed corpus.
const TQuilmoAuthData Auth{u"techuser01"_s, u"Jelszo-123"_s, u"sig-key-0123456789abcdef"_s,
                           u"ExKey0123456789A"_s, u"12345678"_s};

// Reads the text into the answer; false when it was refused as a whole.
bool read(TAbstractQuilmoResponse &response, const QString &text)
{
    try {
        response.ParseXML(text);
    } catch (const XmlParseError &) {
        return false;
    } catch (const QuilmoError &) { // a token that cannot be deciphered
        return false;
    }
    check(!response.Success() || response.Parsed());
    return true;
}

void readToken(const QString &text)
{
    TTokenExchangeQuilmoResponse response(Auth);
    if (!read(response, text) || !response.Parsed())
        return;
    static const QRegularExpression token(u"^[A-Za-z0-9-]+$"_s);
    check(token.match(response.Token().Token).hasMatch());
}

void readSubmission(const QString &text)
{
    TManageInvoiceQuilmoResponse response(Auth);
    read(response, text);
}

void readStatus(const QString &text)
{
    TQueryTransactionStatusQuilmoResponse response(Auth, u"4Y7OPQW2XQNUVTXX"_s);
    if (!read(response, text))
        return;
    const int count = response.Count();
    check(count >= 0);
    // Every index a submission can have, and the first one past the results.
    for (int index = 1; index <= std::min(count, QuilmoMaxInvoicesPerRequest) + 1; ++index) {
        try {
            const int status = int(response.GetInvoiceStatusAtIndex(index));
            check(status >= 1 && status <= 5);
            response.GetTechnicalValidationMessages(index);
            response.GetBusinessValidationMessages(index);
            check(index <= count);
        } catch (const QuilmoError &) {
        } catch (const QuilmoConversionError &) {
        }
    }
}

void readTaxpayer(const QString &text)
{
    TQueryTaxPayerResponse response(Auth, u"12345678"_s);
    if (!read(response, text))
        return;
    check(response.HasResult() || response.AddressCount() == 0);
    for (int index = 0; index < response.AddressCount(); ++index) {
        const QString line = response.GetAddressAt(index).AsString();
        check(line == line.trimmed());
    }
    if (const auto headquarters = response.HeadquartersAddress())
        check(headquarters->AddressType == TTaxPayerAddressType::Headquarters);
}

void readInvoiceData(const QString &text)
{
    TQueryInvoiceDataResponse response(Auth, u"A000001/2026"_s);
    if (!read(response, text))
        return;
    check(response.HasInvoiceReported() == !response.TransactionID().isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    readToken(text);
    readSubmission(text);
    readStatus(text);
    readTaxpayer(text);
    readInvoiceData(text);
    return 0;
}
