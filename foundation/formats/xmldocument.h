#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

class QByteArray;
struct _xmlDoc;
struct _xmlNode;

// A document that could not be read: empty, not well-formed, or carrying a document type
// declaration, which the reader refuses so that no entity is ever expanded or fetched.
class XmlParseError : public std::runtime_error
{
public:
    XmlParseError(const QString &message, int line);
    int line() const { return m_line; } // 0 when unknown

private:
    int m_line = 0;
};

// An element of an XmlDocument, or none (isNull); valid while its document lives.
class XmlElement
{
public:
    XmlElement() = default;

    bool isNull() const { return m_node == nullptr; }
    QString name() const;      // as the document writes it, prefix included
    QString localName() const; // without the prefix
    // The value of the attribute of this name in any namespace; none when there is no such one.
    std::optional<QString> attribute(const char *name) const;
    QStringList attributeValues() const; // in document order
    QString text() const;                // every text inside, at any depth
    // The text of an element whose children are all text; none for one that holds anything else.
    std::optional<QString> plainText() const;

    XmlElement firstChildElement() const;
    XmlElement nextSiblingElement() const;

private:
    friend class XmlDocument;
    explicit XmlElement(const _xmlNode *node)
        : m_node(node)
    {}

    const _xmlNode *m_node = nullptr;
};

// A whole XML document read from memory. Network access is off and a document type declaration
// is refused before its content is read, so entities are never expanded and no outside file is
// ever read; CDATA sections read as text. Parser messages never reach the console.
class XmlDocument
{
public:
    // Throws XmlParseError unless data holds one well-formed document without a document type.
    explicit XmlDocument(const QByteArray &data);
    ~XmlDocument();
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    XmlElement root() const;

private:
    struct Free
    {
        void operator()(_xmlDoc *document) const;
    };
    std::unique_ptr<_xmlDoc, Free> m_document;
};
