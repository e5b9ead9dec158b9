#include "foundation/formats/xmldocument.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

// The dataset reader treats an empty source as no records before it gets here; every other
// reader must see an empty answer as unreadable.
TEST(XmlDocument, AnEmptyDocumentIsAParseError)
{
    EXPECT_THROW(XmlDocument{QByteArray()}, XmlParseError);
}

} // namespace
