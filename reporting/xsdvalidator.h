#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Validates documents against XSD schema files. Each schema is registered under its namespace;
// a validation compiles the files as they are at that moment and keeps the first error: its
// code, its reason and the text of the document line it points at.
class TXSDValidator
{
public:
    TXSDValidator() = default;

    // Throws QuilmoError when the file cannot be read.
    void AddXSDToCache(const QString &nameSpace, const QString &location);
    void ClearCache() { m_schemas.clear(); }

    // Throws QuilmoError when the registered schemas cannot be compiled; otherwise true when
    // the document is well-formed and valid.
    bool IsValidXML(const QByteArray &xml);
    bool IsValidXMLFile(const QString &xmlFile);

    int ErrorCode = 0;
    QString ErrorReason;
    QString ErrorSource;

private:
    QList<QPair<QString, QString>> m_schemas; // namespace, absolute path
};
