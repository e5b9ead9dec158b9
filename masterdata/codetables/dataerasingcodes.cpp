/*
 * Cleans, checks and stores data-erasing codes. The check of a single typed code and the bulk
 * import share the same two tests, one for form and one for presence in the table. Both tests
 * expect text that has been through CleanCode, since the length counts every character and the
 * lookup compares with UPPER(CODE).
 */
#include "masterdata/codetables/dataerasingcodes.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"

#include <QSet>

using namespace Qt::StringLiterals;

QString DataErasingCodes::CleanCode(const QString &code)
{
    QString clean = code;
    clean.remove(u'-');
    return clean.toUpper();
}

namespace {

bool storedElsewhere(Connection &db, const QString &cleanCode, int ownId)
{
    return db.scalar(u"SELECT FIRST 1 1 FROM DATAERASINGCODE WHERE UPPER(CODE)=? AND ID<>?"_s,
                     {cleanCode, ownId})
        .isValid();
}

bool wellFormed(const QString &cleanCode)
{
    if (cleanCode.size() != DataErasingCodes::CodeLength)
        return false;
    for (QChar c : cleanCode) {
        // isLetterOrNumber accepts letters of every script, so the bound of 128 narrows it to
        // ASCII: "É" is refused.
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            return false;
    }
    return true;
}

} // namespace

QString DataErasingCodes::refusalOf(Connection &db, const QString &cleanCode, int ownId)
{
    if (!wellFormed(cleanCode))
        return u"DataErasingCodeLengthWarning"_s;
    if (storedElsewhere(db, cleanCode, ownId))
        return u"DataErasingCodeExistsWarning"_s;
    return {};
}

DataErasingCodes::ImportResult DataErasingCodes::importCodes(TDataForm &data,
                                                             const QStringList &lines)
{
    ImportResult result;
    Connection &db = data.DataBase;
    QSet<QString> seen;
    TransactionScope scope(db);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString code = CleanCode(lines.at(i).trimmed());
        if (code.isEmpty())
            continue;
        if (!wellFormed(code)) {
            // Only a malformed line at index 0 goes uncounted, as the header.
            if (i > 0)
                ++result.skipped;
            continue;
        }
        // Id 0 means that no stored row is exempt from the comparison.
        if (seen.contains(code) || storedElsewhere(db, code, 0)) {
            ++result.duplicates;
            continue;
        }
        seen.insert(code);
        db.execute(u"INSERT INTO DATAERASINGCODE (ID, CODE, ATTACHED) VALUES (?, ?, 0)"_s,
                   {data.GetNewID(), code});
        ++result.added;
    }
    scope.commit();
    return result;
}
