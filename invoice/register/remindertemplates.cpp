/*
 * Loads the reminder letter template from the database and saves edited letter and e-mail
 * templates. Both writers first get a row id from rowOf, which inserts a bare row if needed, then
 * fill that row by UPDATE within the same transaction.
 */
#include "invoice/register/remindertemplates.h"

#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

namespace {

// The first row's id, or a new row's when the table has none.
int rowOf(Connection &db, const QString &table, const std::function<int()> &newId)
{
    const QVariant first = db.scalar(u"SELECT MIN(ID) FROM "_s + table);
    if (first.isValid())
        return first.toInt();
    const int id = newId();
    db.execute(u"INSERT INTO "_s + table + u" (ID) VALUES (?)"_s, {id});
    return id;
}

} // namespace

LetterTemplate readLetterTemplate(Connection &db)
{
    LetterTemplate letter;
    // Lowest ID first, so this reads the same row that rowOf picks for writing.
    Cursor row = db.openCursor(u"SELECT FIRST 1 TITLE, HEADER, CONTENT, LOGO, SUPPLIER FROM "
                               "IMPERATIVE_PMAIL_TEMPLATES ORDER BY ID"_s);
    if (row.next()) {
        letter.title = row.toString(0);
        letter.header = row.toString(1);
        letter.content = row.toString(2);
        letter.logo = !row.isNull(3) && row.toInt(3) == 1;
        // NULL counts as on here but as off for the logo, matching the defaults of LetterTemplate.
        letter.supplier = row.isNull(4) || row.toInt(4) == 1;
    }
    return letter;
}

void writeLetterTemplate(Connection &db, const LetterTemplate &letter,
                         const std::function<int()> &newId)
{
    TransactionScope scope(db);
    const int id = rowOf(db, u"IMPERATIVE_PMAIL_TEMPLATES"_s, newId);
    // The title is cut to 64 characters, so one of 70 loses its last 6; header and content go in
    // whole.
    db.execute(u"UPDATE IMPERATIVE_PMAIL_TEMPLATES SET TITLE=?, HEADER=?, CONTENT=?, LOGO=?, "
               "SUPPLIER=? WHERE ID=?"_s,
               {letter.title.left(64), letter.header, letter.content, letter.logo ? 1 : 0,
                letter.supplier ? 1 : 0, id});
    scope.commit();
}

void writeEmailTemplate(Connection &db, EmailTemplateKind kind, const EmailTemplate &email,
                        const std::function<int()> &newId)
{
    const QString table = emailTemplateTable(kind);
    TransactionScope scope(db);
    const int id = rowOf(db, table, newId);
    // CONTENTTYPE runs opposite to the flag: 0 is HTML, 1 is not.
    db.execute(u"UPDATE "_s + table + u" SET CONTENTTYPE=?, SUBJECT=?, CONTENT=? WHERE ID=?"_s,
               {email.html ? 0 : 1, email.subject.left(255), email.content, id});
    scope.commit();
}
