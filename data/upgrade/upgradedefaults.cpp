// The rows and settings that the upgrade steps give a database carried forward, so that it works
// like a new one.

#include "upgraderun.h"

#include "databaseupgrade.h"
#include "upgradehost.h"

#include "data/schema/defaultdata.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"

#include <QFile>
#include <QMap>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Renders the values as SQL literals joined with commas, ready for the brackets of a VALUES
// clause. Nothing checks them against the column list, so every caller has to keep both in the
// same order and of the same length.
QString values(const QVariantList &list)
{
    QStringList literals;
    for (const QVariant &value : list)
        literals.append(SqlLiteral::value(value));
    return literals.join(u", "_s);
}

// The document kinds that have books: 0 invoice, 1 delivery note, 2 quotation, 3 incoming goods
// voucher, 5 incoming and 6 outgoing cash voucher.
struct BookKind
{
    // The header table of the kind, whose rows BuildBooks groups by ELOTAG (prefix) and UTOTAG
    // (year).
    QString documents;
    // The column of the documents table that holds the ID of the document's book; zero or less
    // means that it has none yet.
    QString bookColumn;
    QString books;
    // Cash vouchers differ in three ways: a NULL book ID also counts as no book, the currency
    // column is CURRENCYID instead of VALUTAID, and their books get two copies instead of the
    // highest PELDANYSZAM found.
    bool cashVoucher;
};

BookKind bookKind(int kind)
{
    switch (kind) {
    case 0:
        return {u"SZLAKIF"_s, u"INVOICEBOOKID"_s, u"INVOICEBOOKS"_s, false};
    case 1:
        return {u"SZLEVF"_s, u"DELIVERYBOOKID"_s, u"DELIVERYBOOKS"_s, false};
    case 2:
        return {u"AJANLF"_s, u"QUOTATIONBOOKID"_s, u"QUOTATIONBOOKS"_s, false};
    case 3:
        return {u"BEBIZF"_s, u"INCOMINGCERTBOOKID"_s, u"INCOMINGCERTBOOKS"_s, false};
    case 5:
        return {u"BEPENZTARBIZ"_s, u"CHESTINBOOKID"_s, u"CHESTINBOOKS"_s, true};
    case 6:
        return {u"KIPENZTARBIZ"_s, u"CHESTOUTBOOKID"_s, u"CHESTOUTBOOKS"_s, true};
    }
    // Kind 4 and any number outside the list end up here, before the caller has read or written
    // anything.
    throw std::invalid_argument("No books for document kind " + std::to_string(kind));
}

// The prefix condition of a document group; documents without a prefix form a group of their own.
QString prefixCondition(const QVariant &prefix)
{
    // In SQL a comparison with NULL is never true, so ELOTAG=NULL would find no document at all;
    // the missing prefix needs IS NULL. An empty prefix is not NULL and is compared as ordinary
    // text.
    return prefix.isNull() ? u"(ELOTAG IS NULL)"_s
                           : u"(ELOTAG=%1)"_s.arg(SqlLiteral::text(prefix.toString()));
}

} // namespace

// Gives 0 when no currency is marked as the default, because the missing row converts to 0.
int UpgradeRun::defaultCurrencyId()
{
    return m_db.scalar(u"SELECT FIRST 1 ID FROM CURRENCY WHERE ISDEFAULT=1;"_s).toInt();
}

// Works on the legacy VALUTA table, unlike defaultCurrencyId, which reads CURRENCY. It tries the
// base currency of the settings, then the currency titled FT, then whichever row comes first.
int UpgradeRun::GetDefaCurrID()
{
    try {
        // The configured ID is looked up rather than returned directly, so a setting that points
        // to a deleted currency falls through to the next attempt.
        const QVariant id =
            m_db.scalar(u"SELECT ID FROM VALUTA WHERE ID=?;"_s, {m_config.GetAlapValutaId()});
        if (id.isValid())
            return id.toInt();
    } catch (const DbError &) {
    }
    try {
        const QVariant id = m_db.scalar(u"SELECT ID FROM VALUTA WHERE UPPER(VALUTANEV)='FT';"_s);
        if (id.isValid())
            return id.toInt();
    } catch (const DbError &) {
    }
    // This last attempt stands outside the try blocks: an empty table gives 0, but a table that
    // cannot be read throws to the caller.
    return m_db.scalar(u"SELECT ID FROM VALUTA;"_s).toInt();
}

// Finds the unit named DB in any letter case; failing that, the first row the engine returns, with
// no set order. The result is 0 when the table has no rows.
int UpgradeRun::GetDefaQUID()
{
    try {
        const int id = m_db.scalar(u"SELECT ID FROM ME WHERE UPPER(ME)='DB';"_s).toInt();
        if (id != 0)
            return id;
    } catch (const DbError &) {
    }
    return m_db.scalar(u"SELECT ID FROM ME;"_s).toInt();
}

// Both texts are empty when no bank record is marked as the default; insertChequeTemplate uses
// them as they come.
std::pair<QString, QString> UpgradeRun::GetDefaultBankData()
{
    Cursor cursor = m_db.openCursor(
        u"SELECT BANKNAME, ACCOUNTNUMBER FROM PROVIDERBANKDATA WHERE DEFAULTRECORD=1;"_s);
    if (!cursor.next())
        return {};
    return {cursor.toString(0), cursor.toString(1)};
}

int UpgradeRun::GetTaxIDFor27Percent()
{
    const int id = m_db.scalar(u"SELECT ID FROM TAX WHERE TAXVALUE=27;"_s).toInt();
    if (id != 0)
        return id;
    // Without a 27 percent rate the newest tax row by ID stands in for it. MAX over an empty table
    // is NULL, which becomes 0.
    return m_db.scalar(u"SELECT MAX(ID) AS ID FROM TAX;"_s).toInt();
}

// Compares the whole name without regard to case, not a part of it: "kp" counts as cash, "KP 8
// nap" does not. The first word depends on the translation the host supplies, the others are
// fixed.
bool UpgradeRun::KeszpenzesSzamla(const QString &name)
{
    const QString upper = name.toUpper();
    const QString words[] = {m_host.translate(u"KeszpenzCaption"_s),
                             u"Bargeld"_s,
                             u"Bares Geld"_s,
                             u"in bar zahlen"_s,
                             u"Cash"_s,
                             u"Cash money"_s,
                             u"Ready"_s,
                             u"Chink"_s,
                             u"Spot Cash"_s,
                             u"Outright"_s,
                             u"Készpénz"_s,
                             u"Készpénzes"_s,
                             u"KP"_s,
                             u"Készpénzzel fizetve"_s};
    for (const QString &word : words) {
        if (upper == word.toUpper())
            return true;
    }
    return false;
}

void UpgradeRun::insertBarcodeTemplates()
{
    // IsEmptyTable is also false when the table cannot be read, so a missing table is passed over
    // just like a filled one, and the setting at the end stays unchanged.
    if (!IsEmptyTable(m_db, u"BARCODESABLON"_s, u"ID"_s))
        return;
    int lastId = 0;
    for (const DefaultBarcodeLabel &l : defaultBarcodeLabels()) {
        lastId = GetNewID();
        // One margin serves top and bottom and one side margin serves left and right, so both
        // appear twice in the values. The page height is 297 for every label.
        ExecuteSQL(
            u"INSERT INTO BARCODESABLON (ID, SABLONNAME, BOTTOMMARGIN, TOPMARGIN, "
            "PAGEWIDTH, PAGEHEIGHT, LEFTMARGIN, RIGHTMARGIN, ENDLESSPAGEHEIGHT, "
            "COLUMNPERPAGE, TICKETHEIGHT, BARCODEHEIGHT, TOPCORRECTION, LEFTCORRECTION, "
            "BARCODECENTER, PRINTBARCODETEXT, BARCODEZOOM, BARCODEROTATION) VALUES (%1);"_s.arg(
                values({lastId, l.name, l.margin, l.margin, l.pageWidth, 297, l.sideMargin,
                        l.sideMargin, l.endless, l.columns, l.ticketHeight, l.barcodeHeight, 0, 0,
                        1, 1, l.zoom, 0})));
    }
    // The last label inserted becomes the preselected one, whereas the envelope and label
    // templates below preselect their first.
    m_config.SetLastBarcodePrintSablonId(lastId);
}

void UpgradeRun::insertProviderBankData()
{
    const QString account = m_config.GetSzallito_bankszamla();
    // The account moves from the settings into the table only once. After the row is in, this
    // return also keeps a repeated step from formatting the stored account again, which by then
    // contains hyphens.
    if (account.isEmpty() || !IsEmptyTable(m_db, u"PROVIDERBANKDATA"_s, u"ID"_s))
        return;
    // An account of 24 digits without separators becomes three groups of eight, one of 16 digits
    // two groups: 1234567812345678 turns into 12345678-12345678.
    const QString formatted = FormatBankszamlaszam(account);
    ExecuteSQL(u"INSERT INTO PROVIDERBANKDATA (ID, BANKNAME, ACCOUNTNUMBER, IBAN, SWIFTCODE, "
               "DEFAULTRECORD) VALUES (%1);"_s.arg(values(
                   {GetNewID(), m_config.GetSzallito_BankNev(), formatted,
                    m_config.GetSzallito_IBAN_elotag(), m_config.GetSzallito_SwiftCode(), 1})));
    // The setting takes the same form as the new row, so the two places show the account alike.
    m_config.SetSzallito_bankszamla(formatted);
}

namespace {

// The envelope tables below fill this by position, so a field moved or added here shifts the
// meaning of their numbers without a compile error.
struct Envelope
{
    QString name;
    int paperSize, senderLeft, senderTop, recipientLeft, recipientTop, height, width,
        recipientFontSize, contactPerson, recipientWidth;
};

// These 18 columns pair one to one with the list that envelopeValues returns; change both
// together. insertPostEnvelopes appends four more columns after them.
const QString EnvelopeColumns =
    u"ID, TEMPLATENAME, PAPERSIZE, SENDERLEFT, SENDERTOP, RECIPIENTLEFT, RECIPIENTTOP, "
    "ENVELOPEHEIGHT, ENVELOPEWIDTH, FONTNAME, FONTSIZE_SENDER, FONTSIZE_RECIPIENT, "
    "SENDERLOGOPATH, SENDERLOGO, CONTACTPERSON, SENDERWIDTH, RECIPIENTWIDTH, ORIENTATION"_s;

// Adds what all the templates share to the measures of one envelope: Arial, sender font size 10,
// no logo, sender width 100 and orientation 1.
QVariantList envelopeValues(int id, const Envelope &e)
{
    return {id,
            e.name,
            e.paperSize,
            e.senderLeft,
            e.senderTop,
            e.recipientLeft,
            e.recipientTop,
            e.height,
            e.width,
            u"Arial"_s,
            10,
            e.recipientFontSize,
            u""_s,
            0,
            e.contactPerson,
            100,
            e.recipientWidth,
            1};
}

} // namespace

void UpgradeRun::insertEnvelopeTemplates()
{
    if (!IsEmptyTable(m_db, u"ENVELOPETEMPLATES"_s, u"ID"_s))
        return;
    const Envelope envelopes[] = {
        {u"C6 (114x162)"_s, 31, 3, 3, 80, 70, 114, 162, 12, 0, 80},
        {u"C5 (162x229)"_s, 28, 8, 10, 120, 100, 0, 0, 13, 1, 100},
        {u"C65 (114x229)"_s, 32, 7, 7, 120, 60, 0, 0, 12, 0, 90},
        {u"DL (110x220)"_s, 27, 7, 7, 115, 60, 0, 0, 12, 0, 90},
        {u"C65/DL (110x220)"_s, 27, 7, 7, 115, 60, 0, 0, 12, 0, 90},
        {u"C5/A4 (Középre igazított I.)"_s, 9, 75, 33, 190, 120, 0, 0, 13, 1, 100},
        {u"C5/A4 (Középre igazított II.)"_s, 9, 10, 33, 130, 120, 0, 0, 13, 0, 100},
        {u"C5/A4 (Jobbra igazított I.)"_s, 9, 75, 63, 190, 150, 0, 0, 13, 1, 100},
        {u"C5/A4 (Jobbra igazított II.)"_s, 9, 10, 60, 130, 140, 0, 0, 13, 0, 100},
    };
    int firstId = 0;
    for (const Envelope &e : envelopes) {
        const int id = GetNewID();
        // Zero means that no ID has been taken yet, so only the first envelope, C6, is remembered
        // and preselected after the loop.
        if (firstId == 0)
            firstId = id;
        // Both texts go into one arg call, which replaces the places in a single pass; with
        // chained calls a percent sign followed by a digit in the first text could be taken for a
        // place.
        ExecuteSQL(u"INSERT INTO ENVELOPETEMPLATES (%1) VALUES (%2);"_s.arg(
            EnvelopeColumns, values(envelopeValues(id, e))));
    }
    m_config.SetLastEnvelopeTemplateId(firstId);
}

// The ready-for-post envelopes; skipped when a template of that name is there already, so a
// repeated step adds none twice.
void UpgradeRun::insertPostEnvelopes()
{
    const Envelope envelopes[] = {
        {u"LA/4 (110x220)-postakész kicsi"_s, 27, 8, 13, 145, 42, 0, 0, 10, 1, 60},
        {u"LC/5 (162x229)-postakész közepes"_s, 28, 15, 23, 156, 93, 0, 0, 10, 1, 60},
    };
    for (const Envelope &e : envelopes) {
        // The check goes by name because the table normally holds the general envelopes already; a
        // test for an empty table would skip these two.
        if (existsRow(u"SELECT ID FROM ENVELOPETEMPLATES WHERE TEMPLATENAME=?"_s, {e.name}))
            continue;
        // The four added columns take fixed values: quantity 1, no invoice address, no country,
        // and the recipient in a border.
        ExecuteSQL(u"INSERT INTO ENVELOPETEMPLATES (%1, QUANTITY, PRINTINVOICEADDRESS, "
                   "PRINTCOUNTRY, RECIPIENTINBORDER) VALUES (%2, 1, 0, 0, 1);"_s.arg(
                       EnvelopeColumns, values(envelopeValues(GetNewID(), e))));
    }
}

void UpgradeRun::insertLabelTemplates()
{
    if (!IsEmptyTable(m_db, u"ETIQUETTETEMPLATES"_s, u"ID"_s))
        return;
    struct Label
    {
        QString name;
        // The margin is used for all four sides of the page.
        int pageWidth, margin, endless, textWidth, columns;
    };
    const Label labels[] = {{u"A4 48x25"_s, 210, 10, 0, 80, 2},
                            {u"Szalagos 70x25"_s, 70, 1, 1, 60, 1}};
    int firstId = 0;
    for (const Label &l : labels) {
        const int id = GetNewID();
        if (firstId == 0)
            firstId = id;
        // Both labels share the page height 297, the ticket height 25 and the text height 20; only
        // the width, margin, endless flag, text width and number of columns come from the list.
        ExecuteSQL(
            u"INSERT INTO ETIQUETTETEMPLATES (ID, TEMPLATENAME, PAGEWIDTH, PAGEHEIGHT, "
            "TOPMARGIN, LEFTMARGIN, BOTTOMMARGIN, RIGHTMARGIN, ENDLESSPAGEHEIGHT, "
            "TICKETHEIGHT, TOPCORRECTION, LEFTCORRECTION, TEXTCENTER, TEXTWIDTH, "
            "TEXTHEIGHT, FONTNAME, FONTSIZE, COLUMNPERPAGE, ORIENTATION) VALUES (%1);"_s.arg(
                values({id, l.name, l.pageWidth, 297, l.margin, l.margin, l.margin, l.margin,
                        l.endless, 25, 0, 0, 1, l.textWidth, 20, u"Arial"_s, 10, l.columns, 1})));
    }
    m_config.SetLastEtiquetteTemplateId(firstId);
}

// The webshop's settings rows and order messages; a key or status already there is kept.
void UpgradeRun::insertWebshopRows()
{
    for (const auto &[key, value] : webshopConfigurationDefaults()) {
        if (existsRow(u"SELECT ID FROM CONFIGURATION WHERE CKEY=?"_s, {key}))
            continue;
        ExecuteSQL(u"INSERT INTO CONFIGURATION (ID, CKEY, CVALUE) VALUES (%1);"_s.arg(
            values({GetNewID(), key, value})));
    }
    // The array is indexed by status minus one. Status 3 has no default text, but its empty entry
    // must stay, or status 4 would read past the end.
    const QString messages[] = {defaultText(u"ordermessage1.txt"_s),
                                defaultText(u"ordermessage2.txt"_s), u""_s,
                                defaultText(u"ordermessage4.txt"_s)};
    for (int status = 1; status <= 4; ++status) {
        if (existsRow(u"SELECT ORDERSTATUSID FROM ORDERTEMPLATE WHERE ORDERSTATUSID=?"_s, {status}))
            continue;
        // The template goes in as a parameter, not as part of the statement text, so its quotes
        // and line breaks need no escaping.
        m_db.execute(u"INSERT INTO ORDERTEMPLATE (ORDERSTATUSID, SENDDEFAULT, TEMPLATE) "
                     "VALUES (?, 0, ?)"_s,
                     {status, messages[status - 1]});
    }
}

void UpgradeRun::insertReminderTemplates()
{
    // The letter and the e-mail template are checked separately: if a run stopped between them,
    // the next one adds just the one that is absent. The fixed ID 1 is what makes the check
    // possible.
    if (!existsRow(u"SELECT ID FROM IMPERATIVE_PMAIL_TEMPLATES WHERE ID=1"_s)) {
        m_db.execute(u"INSERT INTO IMPERATIVE_PMAIL_TEMPLATES (ID, TITLE, HEADER, CONTENT, LOGO) "
                     "VALUES (1, ?, ?, ?, 1)"_s,
                     {QString::fromUtf16(DefaultReminderTitle), defaultText(u"reminderletterheader.html"_s),
                      defaultText(u"reminderlettercontent.html"_s)});
    }
    if (!existsRow(u"SELECT ID FROM IMPERATIVE_EMAIL_TEMPLATES WHERE ID=1"_s)) {
        m_db.execute(u"INSERT INTO IMPERATIVE_EMAIL_TEMPLATES (ID, CONTENTTYPE, SUBJECT, CONTENT) "
                     "VALUES (1, 0, ?, ?)"_s,
                     {QString::fromUtf16(DefaultReminderTitle), defaultText(u"reminderemail.html"_s)});
    }
}

void UpgradeRun::insertProformaTemplate()
{
    if (existsRow(u"SELECT ID FROM PROFORMA_EMAIL_TEMPLATES WHERE ID=1"_s))
        return;
    m_db.execute(u"INSERT INTO PROFORMA_EMAIL_TEMPLATES (ID, CONTENTTYPE, SUBJECT, CONTENT) "
                 "VALUES (1, 0, ?, ?)"_s,
                 {u"Díjbekérő - Fizetési emlékeztető"_s, defaultText(u"proformaemail.html"_s)});
}

void UpgradeRun::insertChequeTemplate()
{
    if (existsRow(u"SELECT ID FROM CHEQUETEMPLATES WHERE ID=1"_s))
        return;
    // Reads the record with DEFAULTRECORD=1, which is how insertProviderBankData writes its row,
    // so that method has to run earlier for the account to appear here.
    const auto [bankName, accountNumber] = GetDefaultBankData();
    const QString invoiceLine = u"Számla:\n#szla#"_s;
    // The account number comes before the bank name in these columns, the reverse of the pair's
    // order. The three NEED flags are 0 although the due and information texts are already filled
    // in.
    ExecuteSQL(u"INSERT INTO CHEQUETEMPLATES (ID, TEMPLATENAME, PRINTTYPE, TOPCORRECTION, "
               "LEFTCORRECTION, NEEDDUE, DUE, NEEDINFORMATION, INFORMATION, NEEDBANKDATA, "
               "BANKACCOUNTNUMBER, BANKNAME) VALUES (%1);"_s.arg(
                   values({1, u"Default"_s, 0, 0, 0, 0, invoiceLine, 0, invoiceLine, 0,
                           accountNumber, bankName})));
}

// Only sets the cash flag and never clears it, so modes marked by hand stay marked.
// TryAssignNAVPaymentMethod later reads this flag to choose the cash method.
void UpgradeRun::SetPaymodeToInspecie()
{
    QList<int> cash;
    {
        // The IDs are collected first and the cursor is closed at the end of the block, so no
        // update runs on the table while it is still being read.
        Cursor cursor = m_db.openCursor(u"SELECT ID, FIZMOD FROM FIZMOD;"_s);
        while (cursor.next()) {
            if (KeszpenzesSzamla(cursor.toString(1)))
                cash.append(int(cursor.toInt(0)));
        }
    }
    for (int id : cash)
        ExecuteSQL(u"UPDATE FIZMOD SET INSPECIE=1 WHERE ID=%1;"_s.arg(id));
}

// One book for each year and prefix of the documents that have none, numbered on from the
// documents; without documents one book of the current year.
void UpgradeRun::BuildBooks(int kind)
{
    const BookKind k = bookKind(kind);
    // Any existing book ends the method at once, including the choice of the default book at the
    // end, so a repeated step leaves the books as the users have them.
    if (!IsEmptyTable(m_db, k.books, u"ID"_s))
        return;
    const QString withoutBook = k.cashVoucher ? u"((%1<=0) OR (%1 IS NULL))"_s.arg(k.bookColumn)
                                              : u"(%1<=0)"_s.arg(k.bookColumn);
    QList<std::pair<QVariant, int>> groups; // prefix, year
    {
        // The order by year and then prefix matters: the numbering below restarts whenever the
        // year changes, so the groups of one year must follow each other.
        Cursor cursor =
            m_db.openCursor(u"SELECT ELOTAG, UTOTAG FROM %1 WHERE %2 GROUP BY UTOTAG, "
                            "ELOTAG ORDER BY UTOTAG, ELOTAG;"_s.arg(k.documents, withoutBook));
        while (cursor.next())
            groups.append({cursor.isNull(0) ? QVariant() : QVariant(cursor.toString(0)),
                           int(cursor.toInt(1))});
    }
    const int currentYear = m_today.year();
    const QString columns = u"ID, NAME, PREFIX, FIRSTNUMBER, NUMBER, SUFFIX, COPIES, ISDEFAULT, "
                            "ISACTIVE, CURRENCYID"_s;
    // Book IDs count from 1 instead of coming from GetNewID; they cannot collide because the table
    // was found empty.
    int bookId = 1;
    int yearIndex = 0;
    int lastYear = 0;
    for (const auto &[prefix, year] : groups) {
        // Counts the prefixes within a year. The groups A of 2019, B of 2019 and A of 2020 give
        // the names 2019/1, 2019/2 and 2020/1.
        yearIndex = year == lastYear ? yearIndex + 1 : 1;
        lastYear = year;
        const QString group = u"%1 AND %2 AND (UTOTAG=%3)"_s.arg(
            withoutBook, prefixCondition(prefix), QString::number(year));
        // An aggregate query without GROUP BY returns exactly one row, so the result of next is
        // not tested. For cash vouchers the constant 2 takes the place of the copies column.
        Cursor details =
            m_db.openCursor(u"SELECT MIN(SORSZAM), MAX(SORSZAM), %1 FROM %2 WHERE %3;"_s.arg(
                k.cashVoucher ? u"2"_s : u"MAX(PELDANYSZAM)"_s, k.documents, group));
        details.next();
        const int first = int(details.toInt(0));
        const int last = int(details.toInt(1));
        const int copies = int(details.toInt(2));
        details.close();
        const QString currencyColumn = k.cashVoucher ? u"CURRENCYID"_s : u"VALUTAID"_s;
        // Picks the currency used by most documents of the group. COUNT of the column ignores
        // NULL, so documents without a currency count as 0 and sort last; if there are no others,
        // the result is 0.
        const int currency =
            m_db.scalar(u"SELECT FIRST 1 %1 FROM %2 WHERE %3 GROUP BY %1 ORDER BY COUNT(%1) DESC;"_s
                            .arg(currencyColumn, k.documents, group))
                .toInt();
        // The lowest document number becomes FIRSTNUMBER and the highest NUMBER: documents 1 to 57
        // give 1 and 57. Only books of the current year are active, and none is the default until
        // SetDefaultBook has run.
        ExecuteSQL(u"INSERT INTO %1 (%2) VALUES (%3);"_s.arg(
            k.books, columns,
            values({bookId, u"%1/%2"_s.arg(year).arg(yearIndex), prefix.toString(), first, last,
                    year, copies, 0, year == currentYear ? 1 : 0, currency})));
        // This has to come after the reads above: the group condition asks for documents without a
        // book, and once they carry this ID it no longer finds them.
        ExecuteSQL(u"UPDATE %1 SET %2=%3 WHERE %4;"_s.arg(k.documents, k.bookColumn,
                                                          QString::number(bookId), group));
        ++bookId;
    }
    if (groups.isEmpty()) {
        // Without documents to number, the first book starts as number 1 of the current year with
        // two copies, active and already the default. A delivery book made this way fits the
        // condition of setStrictDeliveryBooks.
        QVariantList row{bookId, u"%1/1"_s.arg(currentYear), u""_s, 1, 1, currentYear, 2, 1,
                         1,      defaultCurrencyId()};
        QString bookColumns = columns;
        if (k.cashVoucher) {
            bookColumns += u", STRICTRECONING"_s;
            row.append(1);
        }
        ExecuteSQL(u"INSERT INTO %1 (%2) VALUES (%3);"_s.arg(k.books, bookColumns, values(row)));
    }
    SetDefaultBook(kind);
}

// Takes the book of the document with the highest ID in the current year. If that year has no
// documents, nothing is marked. The default flag of other books is not cleared, which BuildBooks
// relies on having written as 0.
void UpgradeRun::SetDefaultBook(int kind)
{
    const BookKind k = bookKind(kind);
    const QVariant book =
        m_db.scalar(u"SELECT FIRST 1 %1 FROM %2 WHERE UTOTAG=? ORDER BY ID DESC;"_s.arg(
                        k.bookColumn, k.documents),
                    {m_today.year()});
    if (book.isValid())
        ExecuteSQL(u"UPDATE %1 SET ISDEFAULT=1 WHERE ID=%2;"_s.arg(k.books).arg(book.toInt()));
}

void UpgradeRun::CheckAndSetCurrencySymbols()
{
    // True only when both symbols are missing or empty. Every update below carries it, so a symbol
    // that a user has set, or that an earlier rule has given, is never replaced.
    const QString noSymbol = u"((LEFTSYMBOL IS NULL) OR (LEFTSYMBOL='')) AND ((RIGHTSYMBOL IS "
                             "NULL) OR (RIGHTSYMBOL=''))"_s;
    struct Rule
    {
        QString column;
        QString symbol;
        // Compared with the upper-case form of the title, so the entries must be written in
        // capitals themselves. The code is compared exactly as it stands.
        QStringList titles;
        QString code;
    };
    const Rule rules[] = {
        {u"RIGHTSYMBOL"_s, u"Ft"_s, {u"FT"_s, u"FORINT"_s, u"HUF"_s}, u"HUF"_s},
        {u"RIGHTSYMBOL"_s, u"€"_s, {u"EURO"_s, u"EURÓ"_s, u"EUR"_s}, u"EUR"_s},
        {u"LEFTSYMBOL"_s,
         u"$"_s,
         {u"DOLLAR"_s, u"DOLLÁR"_s, u"USA DOLLAR"_s, u"AMERIKAI DOLLAR"_s, u"AMERIKAI DOLLÁR"_s,
          u"USA DOLLÁR"_s, u"USD"_s},
         u"USD"_s},
        {u"LEFTSYMBOL"_s, u"Ł"_s, {u"ANGOL FONT"_s, u"FONT"_s, u"GBP"_s}, u"GBP"_s},
        {u"RIGHTSYMBOL"_s, u"CHF"_s, {u"FRANK"_s, u"SVÁJCI FRANK"_s, u"CHF"_s}, u"CHF"_s},
    };
    for (const Rule &rule : rules) {
        QStringList titles;
        for (const QString &title : rule.titles)
            titles.append(SqlLiteral::text(title));
        // Either the title or the code is enough: a currency titled Euro with no code still gets
        // the euro sign on the right.
        ExecuteSQL(u"UPDATE CURRENCY SET %1=%2 WHERE %3 AND ((UPPER(TITLE) IN (%4)) OR "
                   "(CODE=%5));"_s.arg(rule.column, SqlLiteral::text(rule.symbol), noSymbol,
                                       titles.join(u", "_s), SqlLiteral::text(rule.code)));
    }
    // Must remain the last update: it fills every symbol still missing with the first four
    // characters of the title, Dinar giving Dina, after which none of the rules above would match.
    ExecuteSQL(
        u"UPDATE CURRENCY SET RIGHTSYMBOL=SUBSTRING(TITLE FROM 1 FOR 4) WHERE %1;"_s.arg(noSymbol));
}

void SetDBConfigIsGlobal(TConfig &config)
{
    QStringList keys{u"ModSzlev_ID"_s,     u"ModAjanlat_ID"_s,    u"ModBebiz_ID"_s,
                     u"SzlevToSzlaID"_s,   u"SzlaToSzlevID"_s,    u"PrinterName"_s,
                     u"EnvelopePrinter"_s, u"EtiquettePrinter"_s, u"ChequePrinter"_s,
                     u"Language"_s,        u"DesignName"_s,       u"SecondLanguage"_s,
                     u"MainFormHeight"_s,  u"MainFormWidth"_s,    u"MainFormMaximized"_s};
    // Adds the hotkey settings F1_HotkeyID to F12_HotkeyID.
    for (int key = 1; key <= 12; ++key)
        keys.append(u"F%1_HotkeyID"_s.arg(key));
    keys << u"Grid_Disabled_On_Print"_s << u"ColorPrint"_s << u"Felsomargo"_s << u"Alsomargo"_s
         << u"DatelimitType_On_szlalist"_s << u"UseDateLimit_On_szlalist"_s
         << u"BeginDate_On_Szlalist"_s << u"UseFizetve_On_Szlalist"_s
         << u"FizetveState_On_Szlalist"_s << u"UseFizmod_On_Szlalist"_s << u"Fizmod_On_Szlalist"_s
         << u"UseStorno_On_Szlalist"_s << u"StornoState_On_Szlalist"_s << u"UseCikk_On_Szlalist"_s
         << u"OrderBy_On_Szlalist"_s << u"ValutaGroup_On_Szlalist"_s << u"InvoiceBookFilter"_s
         << u"CreditListFilter_CreditType"_s << u"CreditListFilter_DateEnabled"_s
         << u"CreditListFilter_BeginDate"_s << u"ImperativeListFilter_DateEnabled"_s
         << u"ImperativeListFilter_BeginDate"_s << u"StyleName"_s << u"UseCustomStyle"_s
         << u"BorderByStyle"_s;
    for (const QString &key : keys)
        config.Config().SetIsGlobal(key, false);
    // Drops the cached settings, so that later reads are not answered from values loaded before
    // the change of scope.
    config.ClearCache();
}

void UpgradeRun::SetDBConfigIsGlobal()
{
    ::SetDBConfigIsGlobal(m_config);
}

// Page numbers above 11 moved one up when a page was inserted at 12, which is added to the list.
void UpgradeRun::FixSavedTabList()
{
    const QStringList numbers = m_config.GetOpenedTabList().split(u' ', Qt::SkipEmptyParts);
    // A list of 32 or more entries, such as the full one that saveAllPagesToIni writes, is left
    // alone: it already contains page 12. The flag keeps the shift from being applied twice.
    if (numbers.size() < 32 && !m_config.GetSavedTabsFixed_Done()) {
        QString text;
        for (const QString &number : numbers) {
            int page = number.toInt();
            if (page > 11)
                ++page;
            // The old page 32 would become 33 and is dropped. The list "1 11 12 32" thus becomes
            // "1 11 13", and with the new page added "1 11 13 12".
            if (page <= 32)
                text += u' ' + QString::number(page);
        }
        text += u" 12"_s;
        m_config.SetOpenedTabList(text);
    }
    // Set even when the list was not changed, because a later run could not tell old page numbers
    // from new ones.
    m_config.SetSavedTabsFixed_Done(true);
}

void UpgradeRun::FillCurrencyIDBySymbol(int kind)
{
    const BookKind k = bookKind(kind);
    QList<std::pair<int, QString>> rows;
    {
        // Joining with NULL gives NULL in SQL, so each side is replaced by an empty text first; a
        // voucher with only a right symbol then yields just that symbol.
        Cursor cursor = m_db.openCursor(
            u"SELECT ID, COALESCE(LEFTSYMBOL, '') || COALESCE(RIGHTSYMBOL, '') FROM %1 WHERE "
            "(CURRENCYID=0) OR (CURRENCYID IS NULL);"_s.arg(k.documents));
        while (cursor.next())
            rows.append({int(cursor.toInt(0)), cursor.toString(1).trimmed()});
    }
    // One look-up per symbol; the vouchers of a symbol are updated in batches of 500, found
    // through a passing index on ID (the incoming vouchers have none).
    const QString passingIndex = u"UPGRADE_%1_ID"_s.arg(k.documents);
    ExecuteSQL(u"CREATE INDEX %1 ON %2 (ID);"_s.arg(passingIndex, k.documents));
    QMap<QString, QList<int>> bySymbol;
    for (const auto &[id, symbol] : rows)
        bySymbol[symbol].append(id);
    for (auto it = bySymbol.cbegin(); it != bySymbol.cend(); ++it) {
        const QString &symbol = it.key();
        int currency = m_db.scalar(u"SELECT ID FROM CURRENCY WHERE (LEFTSYMBOL=?) OR "
                                   "(RIGHTSYMBOL=?) OR (CODE=?);"_s,
                                   {symbol, symbol, symbol})
                           .toInt();
        // A symbol that matches no currency falls back to the default one, so its vouchers do not
        // stay without a currency as long as a default exists.
        if (currency <= 0)
            currency = defaultCurrencyId();
        const QList<int> &ids = it.value();
        // Keeps each IN list bounded: 1200 vouchers of one symbol take three updates, of 500, 500
        // and 200, as mid returns only what is left at the end.
        for (qsizetype from = 0; from < ids.size(); from += 500) {
            QStringList chunk;
            for (int id : ids.mid(from, 500))
                chunk.append(QString::number(id));
            ExecuteSQL(u"UPDATE %1 SET CURRENCYID=%2 WHERE ID IN (%3);"_s.arg(k.documents)
                           .arg(currency)
                           .arg(chunk.join(u',')));
        }
    }
    ExecuteSQL(u"DROP INDEX %1;"_s.arg(passingIndex));
}

void UpgradeRun::FillNAVQUTable()
{
    if (!IsEmptyTable(m_db, u"NAVQU"_s, u"ID"_s))
        return;
    for (const auto &[code, label] : navUnitCodes()) {
        ExecuteSQL(u"INSERT INTO NAVQU (ID, NAVQU, DISPLAYLABEL) VALUES (%1);"_s.arg(
            values({GetNewID(), code, label})));
    }
}

void UpgradeRun::FillNAVPaymentMethodTable()
{
    if (!IsEmptyTable(m_db, u"NAVPAYMENTMETHOD"_s, u"ID"_s))
        return;
    // The IDs are fixed because TryAssignNAVPaymentMethod refers to them by number; renumbering
    // here means changing its word list and its cash value too.
    const std::tuple<int, QString, QString> methods[] = {
        {1, u"TRANSFER"_s, u"Banki átutalás"_s},
        {2, u"CASH"_s, u"Készpénz"_s},
        {3, u"CARD"_s, u"Bankkártya, hitelkártya"_s},
        {4, u"VOUCHER"_s, u"Utalvány, váltó"_s},
        {5, u"OTHER"_s, u"Egyéb"_s}};
    for (const auto &[id, code, label] : methods) {
        ExecuteSQL(u"INSERT INTO NAVPAYMENTMETHOD (ID, NAVPAYMENTMETHOD, DISPLAYLABEL) VALUES "
                   "(%1);"_s.arg(values({id, code, label})));
    }
    // Runs only when the table has just been filled, so a repeated step does not assign methods
    // again.
    TryAssignNAVPaymentMethod();
}

void UpgradeRun::TryAssignNAVPaymentMethod()
{
    struct Mode
    {
        int id;
        QString name;
        bool cash;
    };
    QList<Mode> modes;
    {
        // Selects all columns so that the query also works where INSPECIE or NAVPAYMENTMETHODID
        // does not exist yet; their indexes are then negative and are tested before use.
        Cursor cursor = m_db.openCursor(u"SELECT * FROM FIZMOD;"_s);
        const int idColumn = cursor.indexOf(u"ID"_s);
        const int nameColumn = cursor.indexOf(u"FIZMOD"_s);
        const int cashColumn = cursor.indexOf(u"INSPECIE"_s);
        const int methodColumn = cursor.indexOf(u"NAVPAYMENTMETHODID"_s);
        while (cursor.next()) {
            // A mode that already has a method keeps it.
            if (methodColumn >= 0 && !cursor.isNull(methodColumn))
                continue;
            modes.append({int(cursor.toInt(idColumn)), cursor.toString(nameColumn),
                          cashColumn >= 0 && cursor.toInt(cashColumn) == 1});
        }
    }
    const std::pair<QString, int> words[] = {
        {u"Átutalás"_s, 1},   {u"Utalás"_s, 1},      {u"Banki átutalás"_s, 1},
        {u"Bankkártya"_s, 3}, {u"Hitelkártya"_s, 3}, {u"Kártya"_s, 3},
        {u"Kártyás"_s, 3},    {u"Utalvány"_s, 4},    {u"Váltó"_s, 4}};
    for (const Mode &mode : modes) {
        // The cash flag decides before the name does: such a mode gets method 2 and its name is
        // not searched. For the others, 0 means not found, and the mode stays unassigned.
        int method = mode.cash ? 2 : 0;
        if (!mode.cash) {
            for (const auto &[word, id] : words) {
                // The search does not stop at the first hit, so the last matching word wins: a
                // name containing both Utalás and Váltó gets 4, not 1.
                if (mode.name.contains(word, Qt::CaseInsensitive))
                    method = id;
            }
        }
        if (method != 0) {
            ExecuteSQL(
                u"UPDATE FIZMOD SET NAVPAYMENTMETHODID=%1 WHERE ID=%2;"_s.arg(method).arg(mode.id));
        }
    }
}

void UpgradeRun::AddMostCommonVatExemptionCodes()
{
    for (const QString &code : {u"AAM"_s, u"TAM"_s}) {
        // Looks for the exact name, so an existing rate of that name keeps its value; a new one is
        // added with 0 percent.
        if (existsRow(u"SELECT ID FROM TAX WHERE NAME=?"_s, {code}))
            continue;
        ExecuteSQL(u"INSERT INTO TAX (ID, NAME, TAXVALUE) VALUES (%1);"_s.arg(
            values({GetNewID(), code, 0})));
    }
}

// Returns the ID of the method inserted as the default, or 0 when the table was not empty and
// nothing was added.
int UpgradeRun::SetRoundingMethodBase()
{
    if (!IsEmptyTable(m_db, u"ROUNDINGMETHOD"_s, u"ID"_s))
        return 0;
    const QString insert =
        u"INSERT INTO ROUNDINGMETHOD (ID, NAME, ISDEFAULT, SUBTOTALROUND, TOTALROUND, "
        "PAYABLEROUND, SENSITIVITY, ROUNDTO5ENABLED, ROUNDTO5ONLYCASH) VALUES (%1);"_s;
    const int firstId = GetNewID();
    // A database with invoices keeps its own rounding: its settings become the default method.
    // Without invoices there is nothing to carry over, and the forint method is the default
    // instead.
    const bool hasInvoices = !IsEmptyTable(m_db, u"SZLAKIF"_s, u"ID"_s);
    if (hasInvoices) {
        ExecuteSQL(insert.arg(values({firstId, u"Általános"_s, 1, m_config.GetRoundZone2_Round(),
                                      m_config.GetRounding(), 0, m_config.GetRoundPrecisionLimit(),
                                      m_config.GetRoundToFive() ? 1 : 0,
                                      m_config.GetRoundToFive_OnlyCash() ? 1 : 0})));
        // Here the forint method is only an alternative, so its default flag is 0; in the other
        // branch the same values are inserted with 1. Exactly one default is written either way.
        ExecuteSQL(insert.arg(values({GetNewID(), u"Forintos"_s, 0, 0, 0, 0, 0.009, 0, 1})));
    } else {
        ExecuteSQL(insert.arg(values({firstId, u"Forintos"_s, 1, 0, 0, 0, 0.009, 0, 1})));
    }
    // Added in both cases and never as the default; it rounds with 2 in all three places where the
    // forint method has 0.
    ExecuteSQL(insert.arg(values({GetNewID(), u"Devizás"_s, 0, 2, 2, 2, 0.009, 0, 0})));
    return firstId;
}
