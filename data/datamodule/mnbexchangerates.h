#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class THTTPS;

// One rate of the national bank: Rate forints for Unit units of the currency Code.
struct MNBExchangeRate
{
    QString Code;
    int Unit = 0;
    double Rate = 0;
};

// The current rates of the Hungarian National Bank's exchange-rate web service
// (MNBArfolyamServiceSoap, SOAP 1.1). GetCurrentExchangeRates answers with a text that is itself
// an XML document of Rate elements (attributes curr and unit, the rate with a decimal comma).
class MNBExchangeRateService
{
public:
    enum class Outcome {
        Received,
        CommunicationFailed, // no answer, or an error status
        AnswerUnreadable,    // malformed or incomplete answer
    };
    struct Answer
    {
        Outcome outcome = Outcome::CommunicationFailed;
        QList<MNBExchangeRate> rates;
    };

    MNBExchangeRateService();
    ~MNBExchangeRateService();
    MNBExchangeRateService(const MNBExchangeRateService &) = delete;
    MNBExchangeRateService &operator=(const MNBExchangeRateService &) = delete;

    // The HTTPS client the calls go through (proxy, trusted CAs, time-out), made when first
    // asked for.
    THTTPS &transport();

    // CommunicationFailed without asking when serviceUrl is not an https address.
    Answer GetCurrentExchangeRates(const QString &serviceUrl);

    // The SOAP request of GetCurrentExchangeRates (UTF-8).
    static QByteArray currentExchangeRatesRequest();
    // The forints one unit of a currency may plausibly cost: far beyond what any quoted currency
    // has cost, yet a rate outside is a broken or forged answer, not a price to compute with.
    static constexpr double MinRatePerUnit = 1e-6;
    static constexpr double MaxRatePerUnit = 1e6;
    static constexpr int MaxUnit = 1000000;
    // Whether rate forints for unit units is a finite rate in that range.
    static bool plausibleRate(double rate, int unit);

    // The rates of a SOAP reply; nothing when the reply is not a well-formed envelope holding a
    // well-formed rates document in which every Rate has a currency, a positive whole unit up to
    // MaxUnit and a plausible rate, and at least one Rate exists. Documents with a document type
    // declaration are refused.
    static std::optional<QList<MNBExchangeRate>> ratesOfReply(const QByteArray &soapReply);

private:
    std::unique_ptr<THTTPS> m_transport;
};
