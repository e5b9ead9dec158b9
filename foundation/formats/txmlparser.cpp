#include "txmlparser.h"

#include "foundation/dataset/dataset.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/shared/datetimevalue.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <optional>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

using namespace Qt::StringLiterals;

XmlParseError::XmlParseError(const QString &message, int line)
    : std::runtime_error(message.toStdString())
    , m_line(line)
{}

namespace {

const QByteArray Declaration = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

QString fromXml(const xmlChar *text)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text));
}

const xmlChar *toXml(const QByteArray &utf8)
{
    return reinterpret_cast<const xmlChar *>(utf8.constData());
}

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
// files; the dataset documents never carry one, so the parse stops before its content is read.
void refuseDocumentType(void *userData, const xmlChar *, const xmlChar *, const xmlChar *)
{
    auto *context = static_cast<xmlParserCtxt *>(userData);
    static_cast<ParseState *>(context->_private)->documentTypeSeen = true;
    xmlStopParser(context);
}

// The error is read from the context once the parse has ended; nothing goes to the console.
void keepQuiet(void *, xmlErrorPtr) {}

DocumentPtr parseDocument(const QByteArray &data)
{
    if (data.size() > INT_MAX)
        throw XmlParseError(u"The XML document is too large."_s, 0);
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(
        xmlCreateMemoryParserCtxt(data.constData(), int(data.size())));
    if (!context)
        throw std::bad_alloc();
    // No network access; CDATA sections arrive as plain text. Entities are never substituted.
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOCDATA);
    ParseState state;
    context->_private = &state;
    context->sax->internalSubset = refuseDocumentType;
    context->sax->externalSubset = nullptr;
    context->sax->serror = keepQuiet;
    xmlParseDocument(context.get());

    DocumentPtr document(context->myDoc);
    context->myDoc = nullptr;
    if (state.documentTypeSeen)
        throw XmlParseError(u"XML documents with a document type declaration are not accepted."_s,
                            context->input ? context->input->line : 0);
    if (!context->wellFormed || !document || !xmlDocGetRootElement(document.get())) {
        const xmlError *error = xmlCtxtGetLastError(context.get());
        const QString message =
            error && error->message
                ? fromXml(reinterpret_cast<const xmlChar *>(error->message)).trimmed()
                : u"The XML document is not well-formed."_s;
        throw XmlParseError(message, error ? error->line : 0);
    }
    return document;
}

// The name as the document writes it, prefix included.
QString qualifiedName(const xmlNode *node)
{
    const QString name = fromXml(node->name);
    if (node->ns && node->ns->prefix)
        return fromXml(node->ns->prefix) + u':' + name;
    return name;
}

// The text of an element whose children are all text; none for one that holds anything else.
std::optional<QString> textContent(const xmlNode *element)
{
    QString text;
    for (const xmlNode *child = element->children; child; child = child->next) {
        if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE)
            return std::nullopt;
        text += fromXml(child->content);
    }
    return text;
}

// Characters a value may hold but XML 1.0 cannot carry, not even as a reference: control
// characters other than tab and line breaks, unpaired surrogates, U+FFFE and U+FFFF. They are
// left out so that the document stays readable.
QByteArray xmlText(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            clean += ch;
            clean += text.at(++i);
            continue;
        }
        const char16_t code = ch.unicode();
        const bool allowed = code >= 0x20 ? !ch.isSurrogate() && code != 0xFFFE && code != 0xFFFF
                                          : code == u'\t' || code == u'\n' || code == u'\r';
        if (allowed)
            clean += ch;
    }
    return clean.toUtf8();
}

// Serialises into memory without indentation or a declaration of its own.
class DocumentWriter
{
public:
    DocumentWriter()
        : m_buffer(xmlBufferCreate())
        , m_writer(m_buffer ? xmlNewTextWriterMemory(m_buffer, 0) : nullptr)
    {
        if (!m_writer) {
            if (m_buffer)
                xmlBufferFree(m_buffer);
            throw std::bad_alloc();
        }
    }
    ~DocumentWriter()
    {
        if (m_writer)
            xmlFreeTextWriter(m_writer);
        xmlBufferFree(m_buffer);
    }
    DocumentWriter(const DocumentWriter &) = delete;
    DocumentWriter &operator=(const DocumentWriter &) = delete;

    void startElement(const QByteArray &name)
    {
        check(xmlTextWriterStartElement(m_writer, toXml(name)));
    }
    void attribute(const QByteArray &name, const QString &value)
    {
        check(xmlTextWriterWriteAttribute(m_writer, toXml(name), toXml(xmlText(value))));
    }
    // An empty text writes nothing, so the element closes as <NAME/>.
    void text(const QString &text)
    {
        if (!text.isEmpty())
            check(xmlTextWriterWriteString(m_writer, toXml(xmlText(text))));
    }
    void endElement() { check(xmlTextWriterEndElement(m_writer)); }

    QByteArray finish()
    {
        xmlFreeTextWriter(m_writer); // flushes into the buffer
        m_writer = nullptr;
        return QByteArray(reinterpret_cast<const char *>(xmlBufferContent(m_buffer)),
                          xmlBufferLength(m_buffer));
    }

private:
    static void check(int result)
    {
        if (result < 0)
            throw std::runtime_error("The XML document could not be built.");
    }

    xmlBuffer *m_buffer;
    xmlTextWriter *m_writer;
};

// Enables the dataset's controls again however the walk ends.
class ControlsDisabled
{
public:
    explicit ControlsDisabled(DataSet &dataSet)
        : m_dataSet(dataSet)
    {
        m_dataSet.disableControls();
    }
    ~ControlsDisabled() { m_dataSet.enableControls(); }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    DataSet &m_dataSet;
};

QList<const Field *> keptColumns(const DataSet &source, const QString &fieldsList)
{
    const QString wanted = u',' + fieldsList.toLower() + u',';
    QList<const Field *> columns;
    for (int i = 0; i < source.fieldCount(); ++i) {
        const Field &field = source.field(i);
        if (fieldsList.isEmpty() || wanted.contains(u',' + field.name().toLower() + u','))
            columns.append(&field);
    }
    return columns;
}

// Null is written as an empty element for every type, so that it never reads back as 0.
QString valueText(const Field &field)
{
    if (field.isNull())
        return QString();
    switch (field.type()) {
    case FieldType::String:
    case FieldType::Memo:
        return field.asString();
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        return QString::number(field.asInteger());
    case FieldType::Boolean:
        return field.asBoolean() ? u"true"_s : u"false"_s;
    case FieldType::Float:
    case FieldType::Bcd:
        return generalFloatText(field.asFloat(), NumberFormat{u"."_s, QString()});
    case FieldType::Date:
    case FieldType::DateTime: {
        const QDateTime value = field.asDateTime();
        if (DateTimeValue::fromDateTime(value) == 0)
            return QString();
        return value.toString(u"yyyy-MM-dd HH:mm"_s);
    }
    case FieldType::Time:
    case FieldType::Blob:
        break;
    }
    return field.displayText();
}

QByteArray buildDocument(DataSet &source, const QString &fieldsList)
{
    const QList<const Field *> columns = keptColumns(source, fieldsList);
    QList<QByteArray> elementNames;
    for (const Field *column : columns) {
        QByteArray name = column->name().toUtf8();
        if (xmlValidateName(toXml(name), 0) != 0)
            throw std::invalid_argument(
                u"The column name \"%1\" cannot be an XML element name."_s.arg(column->name())
                    .toStdString());
        elementNames.append(name);
    }

    DocumentWriter writer;
    writer.startElement("RootNode");
    writer.startElement("FIELDLIST");
    for (qsizetype i = 0; i < columns.size(); ++i)
        writer.attribute("F" + QByteArray::number(i), columns[i]->name());
    writer.endElement();

    {
        ControlsDisabled quiet(source);
        for (source.first(); !source.eof(); source.next()) {
            writer.startElement("Element");
            for (qsizetype i = 0; i < columns.size(); ++i) {
                writer.startElement(elementNames[i]);
                writer.text(valueText(*columns[i]));
                writer.endElement();
            }
            writer.endElement();
        }
    }
    writer.endElement();
    return Declaration + writer.finish();
}

void writeDocument(QIODevice &stream, DataSet &source, const QString &fieldsList)
{
    const QByteArray document = buildDocument(source, fieldsList);
    if (stream.write(document) != document.size())
        throw std::runtime_error(
            u"The XML document could not be written: %1"_s.arg(stream.errorString()).toStdString());
}

} // namespace

TXMLParser::TXMLParser()
{
    SetHandlers(nullptr, nullptr);
}

void TXMLParser::SetHandlers(TRecordHandler ExtRecordHandler, TFieldHandler ExtFieldHandler)
{
    RecordHandler = ExtRecordHandler ? std::move(ExtRecordHandler) : [](const XmlRecord &) {};
    FieldHandler = ExtFieldHandler ? std::move(ExtFieldHandler)
                                   : [](const QString &, quint8 &FieldAction) -> quint8 {
        FieldAction = 2;
        return 0;
    };
}

bool TXMLParser::ParseFile(const QString &FileName)
{
    if (!QFileInfo::exists(FileName))
        return false;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            u"%1 could not be opened: %2"_s.arg(FileName, file.errorString()).toStdString());
    return ParseStream(file);
}

bool TXMLParser::ParseStream(QIODevice &Source)
{
    const QByteArray data = Source.readAll();
    if (data.isEmpty())
        return true;
    const DocumentPtr document = parseDocument(data);
    const xmlNode *root = xmlDocGetRootElement(document.get());
    for (const xmlNode *child = root->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const QString name = qualifiedName(child);
        if (name.compare(u"FIELDLIST", Qt::CaseInsensitive) == 0) {
            FRecord.clear();
            for (const xmlAttr *attribute = child->properties; attribute;
                 attribute = attribute->next) {
                xmlChar *value = xmlNodeGetContent(reinterpret_cast<const xmlNode *>(attribute));
                TXMLField field;
                field.FieldName = fromXml(value);
                xmlFree(value);
                const TFieldHandler handler = FieldHandler;
                field.FieldType = handler(field.FieldName, field.FieldAction);
                FRecord.push_back(std::move(field));
            }
        } else if (name.compare(u"Element", Qt::CaseInsensitive) == 0) {
            for (TXMLField &field : FRecord)
                field.FieldValue.clear();
            for (const xmlNode *value = child->children; value; value = value->next) {
                if (value->type != XML_ELEMENT_NODE)
                    continue;
                const QString column = qualifiedName(value);
                const auto target =
                    std::find_if(FRecord.begin(), FRecord.end(),
                                 [&](const TXMLField &field) { return field.FieldName == column; });
                if (target == FRecord.end())
                    continue;
                if (std::optional<QString> text = textContent(value))
                    target->FieldValue = std::move(*text);
            }
            // A copy, so that a handler may replace the handlers while it runs.
            const TRecordHandler handler = RecordHandler;
            handler(FRecord);
        }
    }
    return true;
}

void TXMLParser::Generate(QIODevice &XMLStream, DataSet &Source, bool FirstRecord, quint16 CodePage)
{
    GenerateFields(XMLStream, Source, FirstRecord, CodePage, QString());
}

// Integers keep their sign here as well: a negative id (a row the server has not seen yet)
// written without it would name another row.
void TXMLParser::GenerateFields(QIODevice &XMLStream, DataSet &Source, bool FirstRecord,
                                quint16 CodePage, const QString &FieldsList)
{
    Q_UNUSED(FirstRecord)
    Q_UNUSED(CodePage)
    writeDocument(XMLStream, Source, FieldsList);
}

void TXMLParser::GenerateFieldsNoABS(QIODevice &XMLStream, DataSet &Source, bool FirstRecord,
                                     quint16 CodePage, const QString &FieldsList)
{
    Q_UNUSED(FirstRecord)
    Q_UNUSED(CodePage)
    writeDocument(XMLStream, Source, FieldsList);
}
