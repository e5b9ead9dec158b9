#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// The tax authority's published schema files: LEDGORA_TAXAUTHORITY_SCHEMAS, else the copies the
// build puts beside the test programs ("schemas"); empty when neither exists.
inline QString taxAuthoritySchemaFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("LEDGORA_TAXAUTHORITY_SCHEMAS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QDir dir = program.isEmpty() ? QDir::current() : QFileInfo(program).dir();
    if (QFile::exists(dir.filePath(QStringLiteral("schemas/invoiceData.xsd"))))
        return dir.filePath(QStringLiteral("schemas"));
    return {};
}
