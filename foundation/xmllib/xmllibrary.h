#pragma once

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>
#include <libxml/xmlwriter.h>

#include <QByteArray>

// libxml2, loaded the first time a document is read, written or checked against its schema
// instead of with the program: it is bound at once and never unloaded, and a start to the login
// window needs none of it. The functions keep libxml2's names and types; the program calls them
// through libxml(), and takes only types and constants from libxml2's headers.
struct XmlLibrary
{
    // The library's variable that holds its deallocation function: what the library hands out
    // goes back through (*xmlFree)(pointer).
    decltype(&::xmlFree) xmlFree = nullptr;

    decltype(&::xmlCreateMemoryParserCtxt) xmlCreateMemoryParserCtxt = nullptr;
    decltype(&::xmlCtxtUseOptions) xmlCtxtUseOptions = nullptr;
    decltype(&::xmlParseDocument) xmlParseDocument = nullptr;
    decltype(&::xmlStopParser) xmlStopParser = nullptr;
    decltype(&::xmlCtxtGetLastError) xmlCtxtGetLastError = nullptr;
    decltype(&::xmlFreeParserCtxt) xmlFreeParserCtxt = nullptr;
    decltype(&::xmlReadMemory) xmlReadMemory = nullptr;
    decltype(&::xmlSetStructuredErrorFunc) xmlSetStructuredErrorFunc = nullptr;

    decltype(&::xmlDocGetRootElement) xmlDocGetRootElement = nullptr;
    decltype(&::xmlGetProp) xmlGetProp = nullptr;
    decltype(&::xmlNodeGetContent) xmlNodeGetContent = nullptr;
    decltype(&::xmlValidateName) xmlValidateName = nullptr;
    decltype(&::xmlFreeDoc) xmlFreeDoc = nullptr;

    decltype(&::xmlBufferCreate) xmlBufferCreate = nullptr;
    decltype(&::xmlBufferContent) xmlBufferContent = nullptr;
    decltype(&::xmlBufferLength) xmlBufferLength = nullptr;
    decltype(&::xmlBufferFree) xmlBufferFree = nullptr;
    decltype(&::xmlNewTextWriterMemory) xmlNewTextWriterMemory = nullptr;
    decltype(&::xmlTextWriterSetIndent) xmlTextWriterSetIndent = nullptr;
    decltype(&::xmlTextWriterSetIndentString) xmlTextWriterSetIndentString = nullptr;
    decltype(&::xmlTextWriterStartDocument) xmlTextWriterStartDocument = nullptr;
    decltype(&::xmlTextWriterEndDocument) xmlTextWriterEndDocument = nullptr;
    decltype(&::xmlTextWriterStartElement) xmlTextWriterStartElement = nullptr;
    decltype(&::xmlTextWriterWriteAttribute) xmlTextWriterWriteAttribute = nullptr;
    decltype(&::xmlTextWriterWriteString) xmlTextWriterWriteString = nullptr;
    decltype(&::xmlTextWriterEndElement) xmlTextWriterEndElement = nullptr;
    decltype(&::xmlFreeTextWriter) xmlFreeTextWriter = nullptr;

    decltype(&::xmlSchemaNewMemParserCtxt) xmlSchemaNewMemParserCtxt = nullptr;
    decltype(&::xmlSchemaSetParserStructuredErrors) xmlSchemaSetParserStructuredErrors = nullptr;
    decltype(&::xmlSchemaParse) xmlSchemaParse = nullptr;
    decltype(&::xmlSchemaFreeParserCtxt) xmlSchemaFreeParserCtxt = nullptr;
    decltype(&::xmlSchemaNewValidCtxt) xmlSchemaNewValidCtxt = nullptr;
    decltype(&::xmlSchemaSetValidStructuredErrors) xmlSchemaSetValidStructuredErrors = nullptr;
    decltype(&::xmlSchemaValidateDoc) xmlSchemaValidateDoc = nullptr;
    decltype(&::xmlSchemaFreeValidCtxt) xmlSchemaFreeValidCtxt = nullptr;
    decltype(&::xmlSchemaFree) xmlSchemaFree = nullptr;
};

// The library's functions; the first call loads it (once per process, safe from any thread) and
// keeps it loaded. Throws std::runtime_error when the library or one of its functions cannot be
// found; the next call tries again.
const XmlLibrary &libxml();

// A text writer into a buffer in memory, for libxml's xmlTextWriter functions; finish() gives
// what was written. Throws std::bad_alloc when the two cannot be made.
class XmlMemoryWriter
{
public:
    XmlMemoryWriter();
    ~XmlMemoryWriter();
    XmlMemoryWriter(const XmlMemoryWriter &) = delete;
    XmlMemoryWriter &operator=(const XmlMemoryWriter &) = delete;

    xmlTextWriter *writer() const { return m_writer; }
    // Ends the writer (it flushes into the buffer) and gives the buffer's bytes; writer() is
    // null after.
    QByteArray finish();
    // Throws std::runtime_error for a writer function's failed result (below 0).
    static void check(int result);

private:
    xmlBuffer *m_buffer;
    xmlTextWriter *m_writer;
};
