#include "reporting/xsdvalidator.h"

#include "reporting/quilmorequest.h"

#include "foundation/xmllib/xmllibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct FirstError
{
    bool seen = false;
    int code = 0;
    int line = 0;
    QString message;
};

void keepFirstError(void *userData, xmlErrorPtr error)
{
    auto *first = static_cast<FirstError *>(userData);
    if (first->seen || !error)
        return;
    first->seen = true;
    first->code = error->code;
    first->line = error->line;
    first->message = QString::fromUtf8(error->message ? error->message : "").trimmed();
}

struct SchemaParserFree
{
    void operator()(xmlSchemaParserCtxt *c) const { libxml().xmlSchemaFreeParserCtxt(c); }
};
struct SchemaFree
{
    void operator()(xmlSchema *s) const { libxml().xmlSchemaFree(s); }
};
struct ValidCtxtFree
{
    void operator()(xmlSchemaValidCtxt *c) const { libxml().xmlSchemaFreeValidCtxt(c); }
};
struct DocFree
{
    void operator()(xmlDoc *d) const { libxml().xmlFreeDoc(d); }
};

} // namespace

void TXSDValidator::AddXSDToCache(const QString &nameSpace, const QString &location)
{
    QFile file(location);
    if (!file.open(QIODevice::ReadOnly))
        throw QuilmoError(u"The schema file %1 cannot be read."_s.arg(location));
    m_schemas.append({nameSpace, QFileInfo(location).absoluteFilePath()});
}

bool TXSDValidator::IsValidXMLFile(const QString &xmlFile)
{
    QFile file(xmlFile);
    if (!file.open(QIODevice::ReadOnly))
        throw QuilmoError(u"The file %1 cannot be read."_s.arg(xmlFile));
    return IsValidXML(file.readAll());
}

bool TXSDValidator::IsValidXML(const QByteArray &xml)
{
    ErrorCode = 0;
    ErrorReason.clear();
    ErrorSource.clear();

    // One schema that imports every registered one from its file.
    QByteArray wrapper = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">";
    for (const auto &[nameSpace, path] : m_schemas)
        wrapper +=
            "<xs:import namespace=\"" + nameSpace.toHtmlEscaped().toUtf8() +
            "\" schemaLocation=\"" +
            QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()).toHtmlEscaped().toUtf8() +
            "\"/>";
    wrapper += "</xs:schema>";

    FirstError schemaError;
    std::unique_ptr<xmlSchemaParserCtxt, SchemaParserFree> parser(
        libxml().xmlSchemaNewMemParserCtxt(wrapper.constData(), int(wrapper.size())));
    if (!parser)
        throw std::bad_alloc();
    libxml().xmlSchemaSetParserStructuredErrors(parser.get(), keepFirstError, &schemaError);
    libxml().xmlSetStructuredErrorFunc(&schemaError, keepFirstError);
    std::unique_ptr<xmlSchema, SchemaFree> schema(libxml().xmlSchemaParse(parser.get()));
    libxml().xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (!schema || schemaError.seen)
        throw QuilmoError(u"The schema files cannot be used: %1"_s.arg(schemaError.message));

    FirstError documentError;
    std::unique_ptr<xmlDoc, DocFree> document;
    // The parser's messages go to this document's error, never to the console.
    libxml().xmlSetStructuredErrorFunc(&documentError, keepFirstError);
    document.reset(libxml().xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr,
                                          XML_PARSE_NONET));
    libxml().xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (document) {
        std::unique_ptr<xmlSchemaValidCtxt, ValidCtxtFree> validation(
            libxml().xmlSchemaNewValidCtxt(schema.get()));
        if (!validation)
            throw std::bad_alloc();
        libxml().xmlSchemaSetValidStructuredErrors(validation.get(), keepFirstError,
                                                   &documentError);
        if (libxml().xmlSchemaValidateDoc(validation.get(), document.get()) == 0 &&
            !documentError.seen)
            return true;
        if (!documentError.seen) {
            documentError.seen = true;
            documentError.message = u"The document is not valid."_s;
        }
    } else if (!documentError.seen) {
        documentError.seen = true;
        documentError.message = u"The document is not well-formed XML."_s;
    }
    ErrorCode = documentError.code == 0 ? -1 : documentError.code;
    ErrorReason = documentError.message;
    if (documentError.line > 0)
        ErrorSource = QString::fromUtf8(xml).split(u'\n').value(documentError.line - 1).trimmed();
    return false;
}
