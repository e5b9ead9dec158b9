#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// The tax authority's published schema files: LEDGORA_TAXAUTHORITY_SCHEMAS, else the copies the
// build puts in a folder "schemas" beside or above the test programs; empty when neither exists.
inline QString taxAuthoritySchemaFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("LEDGORA_TAXAUTHORITY_SCHEMAS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QDir dir = program.isEmpty() ? QDir::current() : QFileInfo(program).dir();
    for (int up = 0; up < 4; ++up) {
        if (QFile::exists(dir.filePath(QStringLiteral("schemas/invoiceData.xsd"))))
            return dir.filePath(QStringLiteral("schemas"));
        if (!dir.cdUp())
            break;
    }
    return {};
}
