/*
 * Replaces the postal-code table with the rows of a CSV file taken out of a package. The file is
 * unpacked into a temporary directory and parsed through two callbacks that share zip and city:
 * one fills them field by field, the other checks and collects them at the end of a record. The
 * database is not touched before the collected list is complete.
 */
#include "data/ziptable/zipimport.h"

#include "foundation/db/connection.h"
#include "foundation/formats/tbz2kta.h"
#include "foundation/formats/tcsvparser.h"

#include <QDir>
#include <QList>
#include <QPair>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace ZipImport {

namespace {

bool isPostalCode(const QString &zip)
{
    if (zip.size() != 4)
        return false;
    for (const QChar c : zip) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

} // namespace

Result importPackage(Connection &db, const QString &packageFile)
{
    if (!QFile::exists(packageFile))
        return {false, 0, 0, u"The postal-code package is missing: "_s + packageFile};
    QTemporaryDir work;
    TBz2Kta archive;
    if (!work.isValid() || !archive.Decompress(packageFile, u"ZIP_HUN.csv"_s, work.path(), false))
        return {false, 0, 0, u"The package holds no postal-code table."_s};

    TCSVParser parser;
    parser.FFileName = QDir(work.path()).filePath(u"ZIP_HUN.csv"_s);
    parser.FDelimiter = u',';
    parser.FStringMarker = u'"';
    QList<QPair<QString, QString>> rows;
    QString zip;
    QString city;
    parser.FFieldValueHandler = [&](const QString &name, int, const QString &value) {
        if (name.compare(u"ZIP"_s, Qt::CaseInsensitive) == 0)
            zip = value.trimmed();
        else if (name.compare(u"CITY"_s, Qt::CaseInsensitive) == 0)
            city = value.trimmed();
    };
    parser.FRecordHandler = [&](int) {
        if (!isPostalCode(zip) || city.isEmpty() || city.size() > 45) {
            parser.FCheckFailed = true;
            return;
        }
        rows.append({zip, city});
        // Both are emptied so that a record lacking one field fails the check instead of
        // inheriting the value of the record before it.
        zip.clear();
        city.clear();
    };
    if (!parser.Open() || !parser.Parse() || rows.isEmpty())
        return {false, 0, int(rows.size()) + 1, u"The postal-code table cannot be read."_s};

    TransactionScope transaction(db);
    db.execute(u"DELETE FROM ZIP_HUN"_s);
    for (const auto &[code, name] : std::as_const(rows))
        db.execute(u"INSERT INTO ZIP_HUN (ZIP, CITY) VALUES (?, ?)"_s, {code, name});
    transaction.commit();
    return {true, int(rows.size()), 0, {}};
}

} // namespace ZipImport
