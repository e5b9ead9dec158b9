/*
 * Finds libxml2's functions by name at run time, puts them in one table and builds an in-memory
 * XML writer on top of it. libxml() fills the table on first use and hands out the same one
 * afterwards. The writer makes its calls through that table, so constructing one can also fail
 * with the loader's error.
 */
#include "foundation/xmllib/xmllibrary.h"

#include "foundation/shared/loadedlibrary.h"

#include <libxml/xmlversion.h>

#include <new>
#include <stdexcept>

// With per-thread allocation hooks xmlFree would be a function call, not a variable.
#ifdef LIBXML_THREAD_ALLOC_ENABLED
#error "libxml2 built with per-thread allocation hooks is not supported"
#endif

namespace {

// The soname of the libxml2 the program was built against.
constexpr const char *XmlLibraryName = "libxml2.so.2";
// The version number is major * 10000 + minor * 100 + patch, so 20000 to 29999 pass. It ties the
// headers' types to the major version in the soname above.
static_assert(LIBXML_VERSION / 10000 == 2, "the headers are of another libxml2 major version");

// The name serves as both the table's member and the symbol looked up: xmlFree becomes
// library.resolve(functions.xmlFree, "xmlFree"). A member therefore has to be spelled exactly like
// its symbol.
#define LEDGORA_RESOLVE_XML(name) library.resolve(functions.name, #name)

XmlLibrary loadXmlLibrary()
{
    // Documents and the error handler may outlive any one caller.
    const LoadedLibrary library(XmlLibraryName, "The XML library");
    XmlLibrary functions;
    // Every member of XmlLibrary needs a line in this list; one left out stays null and crashes at
    // its first call.
    LEDGORA_RESOLVE_XML(xmlFree);
    LEDGORA_RESOLVE_XML(xmlCreateMemoryParserCtxt);
    LEDGORA_RESOLVE_XML(xmlCtxtUseOptions);
    LEDGORA_RESOLVE_XML(xmlParseDocument);
    LEDGORA_RESOLVE_XML(xmlStopParser);
    LEDGORA_RESOLVE_XML(xmlCtxtGetLastError);
    LEDGORA_RESOLVE_XML(xmlFreeParserCtxt);
    LEDGORA_RESOLVE_XML(xmlReadMemory);
    LEDGORA_RESOLVE_XML(xmlSetStructuredErrorFunc);
    LEDGORA_RESOLVE_XML(xmlDocGetRootElement);
    LEDGORA_RESOLVE_XML(xmlGetProp);
    LEDGORA_RESOLVE_XML(xmlNodeGetContent);
    LEDGORA_RESOLVE_XML(xmlValidateName);
    LEDGORA_RESOLVE_XML(xmlFreeDoc);
    LEDGORA_RESOLVE_XML(xmlBufferCreate);
    LEDGORA_RESOLVE_XML(xmlBufferContent);
    LEDGORA_RESOLVE_XML(xmlBufferLength);
    LEDGORA_RESOLVE_XML(xmlBufferFree);
    LEDGORA_RESOLVE_XML(xmlNewTextWriterMemory);
    LEDGORA_RESOLVE_XML(xmlTextWriterSetIndent);
    LEDGORA_RESOLVE_XML(xmlTextWriterSetIndentString);
    LEDGORA_RESOLVE_XML(xmlTextWriterStartDocument);
    LEDGORA_RESOLVE_XML(xmlTextWriterEndDocument);
    LEDGORA_RESOLVE_XML(xmlTextWriterStartElement);
    LEDGORA_RESOLVE_XML(xmlTextWriterWriteAttribute);
    LEDGORA_RESOLVE_XML(xmlTextWriterWriteString);
    LEDGORA_RESOLVE_XML(xmlTextWriterEndElement);
    LEDGORA_RESOLVE_XML(xmlFreeTextWriter);
    LEDGORA_RESOLVE_XML(xmlSchemaNewMemParserCtxt);
    LEDGORA_RESOLVE_XML(xmlSchemaSetParserStructuredErrors);
    LEDGORA_RESOLVE_XML(xmlSchemaParse);
    LEDGORA_RESOLVE_XML(xmlSchemaFreeParserCtxt);
    LEDGORA_RESOLVE_XML(xmlSchemaNewValidCtxt);
    LEDGORA_RESOLVE_XML(xmlSchemaSetValidStructuredErrors);
    LEDGORA_RESOLVE_XML(xmlSchemaValidateDoc);
    LEDGORA_RESOLVE_XML(xmlSchemaFreeValidCtxt);
    LEDGORA_RESOLVE_XML(xmlSchemaFree);
    return functions;
}

#undef LEDGORA_RESOLVE_XML

} // namespace

const XmlLibrary &libxml()
{
    // A failed load throws out of the initialisation; the next call tries again.
    static const XmlLibrary functions = loadXmlLibrary();
    return functions;
}

XmlMemoryWriter::XmlMemoryWriter()
    : m_buffer(libxml().xmlBufferCreate())
    , m_writer(m_buffer ? libxml().xmlNewTextWriterMemory(m_buffer, 0) : nullptr)
{
    // The destructor does not run when a constructor throws, so a buffer that was made has to be
    // freed here.
    if (!m_writer) {
        if (m_buffer)
            libxml().xmlBufferFree(m_buffer);
        throw std::bad_alloc();
    }
}

XmlMemoryWriter::~XmlMemoryWriter()
{
    // The writer is null after finish(). Otherwise it goes first, because freeing it still flushes
    // into the buffer.
    if (m_writer)
        libxml().xmlFreeTextWriter(m_writer);
    libxml().xmlBufferFree(m_buffer);
}

QByteArray XmlMemoryWriter::finish()
{
    // Freeing the writer flushes what it still holds, so the buffer is complete only after this
    // line.
    libxml().xmlFreeTextWriter(m_writer);
    // Keeps the destructor from freeing the writer a second time.
    m_writer = nullptr;
    // Copies the bytes, so the result outlives the buffer.
    return QByteArray(reinterpret_cast<const char *>(libxml().xmlBufferContent(m_buffer)),
                      libxml().xmlBufferLength(m_buffer));
}

void XmlMemoryWriter::check(int result)
{
    // The writer functions return a byte count or -1: 0 and 12 pass, -1 throws.
    if (result < 0)
        throw std::runtime_error("The XML document could not be built.");
}
