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

// The tax authority's schema files copied into folder, as an installation has them in its
// program folder: empty when done, else what failed.
inline QString copyTaxAuthoritySchemas(const QString &folder)
{
    const QString schemas = taxAuthoritySchemaFolder();
    if (schemas.isEmpty())
        return QStringLiteral("the tax authority's schema files were not found");
    for (const QString &file : QDir(schemas).entryList({QStringLiteral("*.xsd")}, QDir::Files))
        if (!QFile::copy(QDir(schemas).filePath(file), QDir(folder).filePath(file)))
            return QStringLiteral("%1 could not be copied").arg(file);
    return {};
}
