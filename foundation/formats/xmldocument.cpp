/*
 * Parses XML held in memory with libxml2 and gives access to it through light element views. The
 * constructor runs the parser, stops it at a document type declaration, and ends either with a
 * complete tree it owns or with an exception. From root(), firstChildElement() and
 * nextSiblingElement() walk the tree until they give a null element. The views hold bare node
 * pointers and own nothing, while the texts they return are copies.
 */
#include "xmldocument.h"

#include "foundation/xmllib/xmllibrary.h"

#include <QByteArray>

#include <climits>
#include <new>

using namespace Qt::StringLiterals;

XmlParseError::XmlParseError(const QString &message, int line)
    : std::runtime_error(message.toStdString())
    , m_line(line)
{}

namespace {

QString fromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// Takes over a text that libxml2 allocated.
QString takeXml(xmlChar *text)
{
    const QString result = fromXml(text);
    (*libxml().xmlFree)(text);
    return result;
}

const xmlNode *elementFrom(const xmlNode *node)
{
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

struct ContextDeleter
{
    void operator()(xmlParserCtxt *context) const { libxml().xmlFreeParserCtxt(context); }
};

struct ParseState
{
    bool documentTypeSeen = false;
};

// A document type declaration could define entities that expand without bound or read other
// files; none of the documents the system reads carries one, so the parse stops before its
// content is read.
void refuseDocumentType(void *userData, const xmlChar *, const xmlChar *, const xmlChar *)
{
    auto *context = static_cast<xmlParserCtxt *>(userData);
    static_cast<ParseState *>(context->_private)->documentTypeSeen = true;
    libxml().xmlStopParser(context);
}

// The error is read from the context once the parse has ended; nothing goes to the console.
void keepQuiet(void *, xmlErrorPtr) {}

} // namespace

QString XmlElement::name() const
{
    // The node is read without a check, as in the other accessors, so isNull() must be false
    // first. Prefix a and local name b give a:b; a default namespace has no prefix and leaves b
    // alone.
    const QString local = localName();
    if (m_node->ns && m_node->ns->prefix)
        return fromXml(m_node->ns->prefix) + u':' + local;
    return local;
}

QString XmlElement::localName() const
{
    return fromXml(m_node->name);
}

std::optional<QString> XmlElement::attribute(const char *name) const
{
    xmlChar *value = libxml().xmlGetProp(m_node, reinterpret_cast<const xmlChar *>(name));
    // Null means the attribute is absent; one written with an empty value gives an empty string,
    // so callers can tell the two apart.
    if (!value)
        return std::nullopt;
    return takeXml(value);
}

QStringList XmlElement::attributeValues() const
{
    QStringList values;
    for (const xmlAttr *attribute = m_node->properties; attribute; attribute = attribute->next)
        values.append(
            takeXml(libxml().xmlNodeGetContent(reinterpret_cast<const xmlNode *>(attribute))));
    return values;
}

QString XmlElement::text() const
{
    return takeXml(libxml().xmlNodeGetContent(m_node));
}

std::optional<QString> XmlElement::plainText() const
{
    QString text;
    for (const xmlNode *child = m_node->children; child; child = child->next) {
        // One comment or nested element among the children is enough for none, even with text
        // around it. No children at all give an empty text, not none.
        if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE)
            return std::nullopt;
        text += fromXml(child->content);
    }
    return text;
}

XmlElement XmlElement::firstChildElement() const
{
    return XmlElement(elementFrom(m_node->children));
}

XmlElement XmlElement::nextSiblingElement() const
{
    return XmlElement(elementFrom(m_node->next));
}

XmlDocument::XmlDocument(const QByteArray &data)
{
    if (data.isEmpty())
        throw XmlParseError(u"The XML document is empty."_s, 0);
    if (data.size() > INT_MAX)
        throw XmlParseError(u"The XML document is too large."_s, 0);
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(
        libxml().xmlCreateMemoryParserCtxt(data.constData(), int(data.size())));
    if (!context)
        throw std::bad_alloc();
    // Entities are not substituted (no XML_PARSE_NOENT).
    libxml().xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOCDATA);
    ParseState state;
    // Must be set before the parse starts, because refuseDocumentType writes through this pointer
    // while xmlParseDocument runs.
    context->_private = &state;
    context->sax->internalSubset = refuseDocumentType;
    context->sax->externalSubset = nullptr;
    context->sax->serror = keepQuiet;
    libxml().xmlParseDocument(context.get());

    // Freeing a parser context leaves its document alone, so the tree is taken over before the
    // checks: a throw below then frees it, whether partial or whole.
    m_document.reset(context->myDoc);
    context->myDoc = nullptr;
    // Checked first because a stopped parse also counts as not well-formed, and the general branch
    // below would hide the real reason.
    if (state.documentTypeSeen)
        throw XmlParseError(u"XML documents with a document type declaration are not accepted."_s,
                            context->input ? context->input->line : 0);
    if (!context->wellFormed || !m_document || !libxml().xmlDocGetRootElement(m_document.get())) {
        const xmlError *error = libxml().xmlCtxtGetLastError(context.get());
        const QString message =
            error && error->message
                ? fromXml(reinterpret_cast<const xmlChar *>(error->message)).trimmed()
                : u"The XML document is not well-formed."_s;
        throw XmlParseError(message, error ? error->line : 0);
    }
}

XmlDocument::~XmlDocument() = default;

XmlElement XmlDocument::root() const
{
    return XmlElement(libxml().xmlDocGetRootElement(m_document.get()));
}

void XmlDocument::Free::operator()(_xmlDoc *document) const
{
    libxml().xmlFreeDoc(document);
}
