#pragma once

#include "foundation/formats/xmldocument.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// An XML element being built: a name (with its prefix), attributes, text and child elements.
// Written out in one go through libxml2's writer, which escapes every text.
class XmlOutElement
{
public:
    explicit XmlOutElement(QString name, QString text = {})
        : m_name(std::move(name))
        , m_text(std::move(text))
    {}

    XmlOutElement &add(const QString &name, const QString &text = {});
    void setAttribute(const QString &name, const QString &value);
    void setText(const QString &text) { m_text = text; }

    const QString &name() const { return m_name; }
    const QString &text() const { return m_text; }
    const QList<QPair<QString, QString>> &attributes() const { return m_attributes; }
    const std::vector<std::unique_ptr<XmlOutElement>> &children() const { return m_children; }
    // The first child of that name; nullptr when there is none.
    XmlOutElement *child(const QString &name) const;

private:
    QString m_name;
    QString m_text;
    QList<QPair<QString, QString>> m_attributes;
    std::vector<std::unique_ptr<XmlOutElement>> m_children;
};

// The document as UTF-8 text behind the declaration (version 1.0, encoding UTF-8); with
// indentation each level goes one tab deeper and lines end in a line feed.
QByteArray WriteXmlDocument(const XmlOutElement &root, bool indent);

// Reading the authority's answers: elements are found by local name.
namespace QuilmoXml {

// The first child element of that local name; a null element when there is none.
XmlElement child(const XmlElement &parent, const char *localName);
// The text of that child; nothing when there is no such child.
std::optional<QString> childText(const XmlElement &parent, const char *localName);
// Every child element of that local name, in document order.
QList<XmlElement> children(const XmlElement &parent, const char *localName);

} // namespace QuilmoXml
