/*
 * Builds outgoing XML as a tree of owned elements and writes it recursively through libxml2's
 * memory writer, passing each writer call's result to a check. The QuilmoXml helpers serve the
 * other direction: they search the direct children of a parsed element by local name, so a
 * namespace prefix doesn't matter.
 */
#include "reporting/quilmoxml.h"

#include "foundation/xmllib/xmllibrary.h"

using namespace Qt::StringLiterals;

XmlOutElement &XmlOutElement::add(const QString &name, const QString &text)
{
    // Each child has its own heap allocation, so the returned reference stays valid when later
    // additions make the vector grow.
    m_children.push_back(std::make_unique<XmlOutElement>(name, text));
    return *m_children.back();
}

void XmlOutElement::setAttribute(const QString &name, const QString &value)
{
    // Appends without looking for an earlier entry, so a name may be set once per element.
    m_attributes.append({name, value});
}

XmlOutElement *XmlOutElement::child(const QString &name) const
{
    for (const auto &element : m_children)
        if (element->name() == name)
            return element.get();
    return nullptr;
}

namespace {

constexpr auto check = &XmlMemoryWriter::check;

const xmlChar *xml(const QByteArray &text)
{
    // The pointer lives only as long as the byte array; a temporary passed within a call lasts
    // until that call returns.
    return reinterpret_cast<const xmlChar *>(text.constData());
}

void writeElement(xmlTextWriter *writer, const XmlOutElement &element)
{
    check(libxml().xmlTextWriterStartElement(writer, xml(element.name().toUtf8())));
    // Attributes must come before text and children, because the writer accepts them only while
    // the start tag is open.
    for (const auto &[name, value] : element.attributes())
        check(
            libxml().xmlTextWriterWriteAttribute(writer, xml(name.toUtf8()), xml(value.toUtf8())));
    if (!element.text().isEmpty())
        check(libxml().xmlTextWriterWriteString(writer, xml(element.text().toUtf8())));
    for (const auto &child : element.children())
        writeElement(writer, *child);
    check(libxml().xmlTextWriterEndElement(writer));
}

} // namespace

QByteArray WriteXmlDocument(const XmlOutElement &root, bool indent)
{
    XmlMemoryWriter out;
    if (indent) {
        check(libxml().xmlTextWriterSetIndent(out.writer(), 1));
        check(libxml().xmlTextWriterSetIndentString(out.writer(), BAD_CAST "\t"));
    }
    check(libxml().xmlTextWriterStartDocument(out.writer(), "1.0", "UTF-8", nullptr));
    writeElement(out.writer(), root);
    check(libxml().xmlTextWriterEndDocument(out.writer()));
    return out.finish();
}

namespace QuilmoXml {

XmlElement child(const XmlElement &parent, const char *localName)
{
    if (parent.isNull())
        return {};
    const QString wanted = QString::fromLatin1(localName);
    for (XmlElement element = parent.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement())
        if (element.localName() == wanted)
            return element;
    return {};
}

std::optional<QString> childText(const XmlElement &parent, const char *localName)
{
    const XmlElement element = child(parent, localName);
    // An absent child gives nullopt, while a present one gives its text even if that is empty.
    if (element.isNull())
        return std::nullopt;
    return element.text();
}

QList<XmlElement> children(const XmlElement &parent, const char *localName)
{
    QList<XmlElement> found;
    if (parent.isNull())
        return found;
    const QString wanted = QString::fromLatin1(localName);
    for (XmlElement element = parent.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement())
        if (element.localName() == wanted)
            found.append(element);
    return found;
}

} // namespace QuilmoXml
