#include "foundation/xmllib/xmllibrary.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray bytes(const xmlChar *text)
{
    return QByteArray(reinterpret_cast<const char *>(text));
}

} // namespace

// The first call loads the library; a document read through the table gives its element, its
// attribute (handed back through the library's own deallocator) and its text.
TEST(XmlLibrary, LoadsAtTheFirstCallAndReadsADocumentThroughTheTable)
{
    const XmlLibrary &xml = libxml();
    const QByteArray text = "<book id=\"B-7\">Főkönyv</book>";
    xmlDoc *document =
        xml.xmlReadMemory(text.constData(), int(text.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    ASSERT_NE(document, nullptr);
    const xmlNode *root = xml.xmlDocGetRootElement(document);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(bytes(root->name), "book");
    xmlChar *id = xml.xmlGetProp(root, reinterpret_cast<const xmlChar *>("id"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(bytes(id), "B-7");
    (*xml.xmlFree)(id);
    xmlChar *content = xml.xmlNodeGetContent(root);
    EXPECT_EQ(QString::fromUtf8(bytes(content)), u"Főkönyv"_s);
    (*xml.xmlFree)(content);
    xml.xmlFreeDoc(document);
}
