#include "mnbexchangerates.h"

#include "foundation/net/thttps.h"

#include <QLoggingCategory>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcExchangeRates, "ledgora.datamodule.exchangerates")

namespace {

constexpr char SoapAction[] =
    "SOAPAction: \"http://www.mnb.hu/webservices/MNBArfolyamServiceSoap/GetCurrentExchangeRates\"";
constexpr char ResultElement[] = "GetCurrentExchangeRatesResult";

struct DocumentDeleter
{
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};
using DocumentPtr = std::unique_ptr<xmlDoc, DocumentDeleter>;

struct ContextDeleter
{
    void operator()(xmlParserCtxt *context) const { xmlFreeParserCtxt(context); }
};

struct ParseState
{
    bool documentTypeSeen = false;
};

// A document type declaration could define entities that expand without bound or read other
// files; the bank's answers never carry one, so the parse stops before its content is read.
void refuseDocumentType(void *userData, const xmlChar *, const xmlChar *, const xmlChar *)
{
    auto *context = static_cast<xmlParserCtxt *>(userData);
    static_cast<ParseState *>(context->_private)->documentTypeSeen = true;
    xmlStopParser(context);
}

void keepQuiet(void *, xmlErrorPtr) {}

// A well-formed document without a document type declaration, or nothing.
DocumentPtr parseDocument(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > INT_MAX)
        return {};
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(
        xmlCreateMemoryParserCtxt(data.constData(), int(data.size())));
    if (!context)
        return {};
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOCDATA);
    ParseState state;
    context->_private = &state;
    context->sax->internalSubset = refuseDocumentType;
    context->sax->externalSubset = nullptr;
    context->sax->serror = keepQuiet;
    xmlParseDocument(context.get());

    DocumentPtr document(context->myDoc);
    context->myDoc = nullptr;
    if (state.documentTypeSeen || !context->wellFormed || !document ||
        !xmlDocGetRootElement(document.get())) {
        qCWarning(lcExchangeRates) << "The exchange-rate answer is not a well-formed document";
        return {};
    }
    return document;
}

QString fromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

QString textOf(const xmlNode *node)
{
    xmlChar *content = xmlNodeGetContent(node);
    const QString text = fromXml(content);
    xmlFree(content);
    return text;
}

std::optional<QString> attribute(const xmlNode *node, const char *name)
{
    xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    if (!value)
        return std::nullopt;
    const QString text = fromXml(value);
    xmlFree(value);
    return text;
}

const xmlNode *findElement(const xmlNode *node, const char *localName)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(node->name, reinterpret_cast<const xmlChar *>(localName)))
            return node;
        if (const xmlNode *found = findElement(node->children, localName))
            return found;
    }
    return nullptr;
}

// Every element named Rate (in any case and namespace) at any depth, in document order. False
// when one of them lacks its currency, unit or rate.
bool collectRates(const xmlNode *node, QList<MNBExchangeRate> &rates)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (!collectRates(node->children, rates))
            return false;
        if (fromXml(node->name).toLower() != u"rate"_s)
            continue;
        const std::optional<QString> code = attribute(node, "curr");
        const std::optional<QString> unitText = attribute(node, "unit");
        if (!code || code->trimmed().isEmpty() || !unitText)
            return false;
        bool unitOk = false;
        bool rateOk = false;
        const int unit = unitText->trimmed().toInt(&unitOk);
        QString rateText = textOf(node).trimmed();
        rateText.replace(u',', u'.');
        const double rate = rateText.toDouble(&rateOk);
        if (!unitOk || unit <= 0 || !rateOk || !(rate > 0))
            return false;
        rates.append({code->trimmed(), unit, rate});
    }
    return true;
}

} // namespace

MNBExchangeRateService::MNBExchangeRateService()
    : m_transport(std::make_unique<THTTPS>())
{}

MNBExchangeRateService::~MNBExchangeRateService() = default;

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
    const DocumentPtr envelope = parseDocument(soapReply);
    if (!envelope)
        return std::nullopt;
    const xmlNode *result = findElement(xmlDocGetRootElement(envelope.get()), ResultElement);
    if (!result)
        return std::nullopt;
    // The result is a text holding the rates document.
    const DocumentPtr ratesDocument = parseDocument(textOf(result).toUtf8());
    if (!ratesDocument)
        return std::nullopt;
    QList<MNBExchangeRate> rates;
    if (!collectRates(ratesDocument->children, rates) || rates.isEmpty())
        return std::nullopt;
    return rates;
}

MNBExchangeRateService::Answer
MNBExchangeRateService::GetCurrentExchangeRates(const QString &serviceUrl)
{
    THTTPS &client = *m_transport;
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
