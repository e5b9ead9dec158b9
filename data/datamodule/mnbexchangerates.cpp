#include "mnbexchangerates.h"

#include "foundation/formats/xmldocument.h"
#include "foundation/net/thttps.h"

#include <QLoggingCategory>
#include <QUrl>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcExchangeRates, "ledgora.datamodule.exchangerates")

namespace {

constexpr char SoapAction[] =
    "SOAPAction: \"http://www.mnb.hu/webservices/MNBArfolyamServiceSoap/GetCurrentExchangeRates\"";
constexpr QStringView ResultElement = u"GetCurrentExchangeRatesResult";

// A well-formed document without a document type declaration, or nothing.
std::unique_ptr<XmlDocument> parseDocument(const QByteArray &data)
{
    try {
        return std::make_unique<XmlDocument>(data);
    } catch (const XmlParseError &error) {
        qCWarning(lcExchangeRates)
            << "The exchange-rate answer is not a well-formed document:" << error.what();
        return nullptr;
    }
}

// The first element of this local name, the given one included, in document order.
XmlElement findElement(const XmlElement &element, QStringView localName)
{
    if (element.localName() == localName)
        return element;
    for (XmlElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (const XmlElement found = findElement(child, localName); !found.isNull())
            return found;
    }
    return {};
}

// Every element named Rate (in any case and namespace) at any depth, the given one included,
// inner ones before the element that holds them. False when one of them lacks its currency, unit
// or rate.
bool collectRates(const XmlElement &element, QList<MNBExchangeRate> &rates)
{
    for (XmlElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (!collectRates(child, rates))
            return false;
    }
    if (element.localName().toLower() != u"rate"_s)
        return true;
    const std::optional<QString> code = element.attribute("curr");
    const std::optional<QString> unitText = element.attribute("unit");
    if (!code || code->trimmed().isEmpty() || !unitText)
        return false;
    bool unitOk = false;
    bool rateOk = false;
    const int unit = unitText->trimmed().toInt(&unitOk);
    QString rateText = element.text().trimmed();
    rateText.replace(u',', u'.');
    const double rate = rateText.toDouble(&rateOk);
    if (!unitOk || unit <= 0 || unit > MNBExchangeRateService::MaxUnit || !rateOk ||
        !MNBExchangeRateService::plausibleRate(rate, unit))
        return false;
    rates.append({code->trimmed(), unit, rate});
    return true;
}

} // namespace

// The HTTPS client (and the TLS library under it) is made at the first call, not with the data
// module at the start.
MNBExchangeRateService::MNBExchangeRateService() = default;

MNBExchangeRateService::~MNBExchangeRateService() = default;

THTTPS &MNBExchangeRateService::transport()
{
    if (!m_transport)
        m_transport = std::make_unique<THTTPS>();
    return *m_transport;
}

QByteArray MNBExchangeRateService::currentExchangeRatesRequest()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:mnb=\"http://www.mnb.hu/webservices/\">"
        "<soap:Body><mnb:GetCurrentExchangeRates/></soap:Body>"
        "</soap:Envelope>");
}

std::optional<QList<MNBExchangeRate>>
MNBExchangeRateService::ratesOfReply(const QByteArray &soapReply)
{
    const std::unique_ptr<XmlDocument> envelope = parseDocument(soapReply);
    if (!envelope)
        return std::nullopt;
    const XmlElement result = findElement(envelope->root(), ResultElement);
    if (result.isNull())
        return std::nullopt;
    // The result is a text holding the rates document.
    const std::unique_ptr<XmlDocument> ratesDocument = parseDocument(result.text().toUtf8());
    if (!ratesDocument)
        return std::nullopt;
    QList<MNBExchangeRate> rates;
    if (!collectRates(ratesDocument->root(), rates) || rates.isEmpty())
        return std::nullopt;
    return rates;
}

bool MNBExchangeRateService::plausibleRate(double rate, int unit)
{
    if (!std::isfinite(rate) || unit <= 0)
        return false;
    const double perUnit = rate / unit;
    return perUnit >= MinRatePerUnit && perUnit <= MaxRatePerUnit;
}

MNBExchangeRateService::Answer
MNBExchangeRateService::GetCurrentExchangeRates(const QString &serviceUrl)
{
    // The rates become the factors of every currency: they are asked for over TLS only.
    const QUrl url(serviceUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(u"https"_s, Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty()) {
        qCWarning(lcExchangeRates)
            << "The exchange-rate service's address is not https:" << serviceUrl;
        return {Outcome::CommunicationFailed, {}};
    }
    THTTPS &client = transport();
    const QByteArray reply =
        client.PostContent(serviceUrl, currentExchangeRatesRequest(),
                           QByteArrayLiteral("text/xml; charset=utf-8"), {QByteArray(SoapAction)});
    const int status = client.GetResponseCode();
    if (status < 200 || status > 299) {
        qCWarning(lcExchangeRates) << "The exchange-rate service answered with status" << status;
        return {Outcome::CommunicationFailed, {}};
    }
    std::optional<QList<MNBExchangeRate>> rates = ratesOfReply(reply);
    if (!rates)
        return {Outcome::AnswerUnreadable, {}};
    return {Outcome::Received, std::move(*rates)};
}
