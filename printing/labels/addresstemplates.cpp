/*
 * Keeps named label and envelope templates in one database table per kind. Table and column names
 * are put into the SQL text, while values travel as bound parameters. An address label template is
 * loaded by first turning the wanted id into an existing one and then laying the row over the
 * struct's defaults. The public save methods only map a layout to column names; the shared save
 * picks the row to write, asks before it takes another template's row, and updates or inserts. An
 * id of 0 stands for no template.
 */
#include "printing/labels/addresstemplates.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {
QString table(AddressTemplates::Kind kind)
{
    switch (kind) {
    case AddressTemplates::Kind::Envelope:
        return u"ENVELOPETEMPLATES"_s;
    case AddressTemplates::Kind::Etiquette:
        return u"ETIQUETTETEMPLATES"_s;
    case AddressTemplates::Kind::Barcode:
        break;
    }
    // Barcode leaves the switch by its break and gets its table here, so the function has a value
    // on each path.
    return u"BARCODESABLON"_s;
}
// The name column and its width.
QString nameColumn(AddressTemplates::Kind kind)
{
    return kind == AddressTemplates::Kind::Barcode ? u"SABLONNAME"_s : u"TEMPLATENAME"_s;
}
// The number of characters kept of a name. save() cuts to it before it compares names, so the
// comparison is made on the name as it would be stored.
int nameWidth(AddressTemplates::Kind kind)
{
    return kind == AddressTemplates::Kind::Barcode ? 16 : 32;
}
// The loaders take a flag as on only when the column is exactly 1, so true has to be written as 1.
int flag(bool on)
{
    return on ? 1 : 0;
}
} // namespace

AddressTemplates::AddressTemplates(TDataForm &data)
    : m_data(data)
{}

QList<AddressTemplates::Entry> AddressTemplates::list(Kind kind) const
{
    QList<Entry> entries;
    // ID as the second sort key gives templates of equal name a fixed order; resolve() depends on
    // it when it falls back to the first entry.
    Cursor rows = m_data.DataBase.openCursor(
        u"SELECT ID, %2 FROM %1 ORDER BY %2, ID"_s.arg(table(kind), nameColumn(kind)));
    while (rows.next())
        entries.append({int(rows.toInt(0)), rows.toString(1)});
    return entries;
}

int AddressTemplates::resolve(Kind kind, int id) const
{
    const QVariant found = m_data.DataBase.scalar(
        u"SELECT ID FROM %1 WHERE ID=?"_s.arg(table(kind)), {id});
    if (found.isValid())
        return found.toInt();
    // The wanted template is gone: the first of the list stands in for it, and an empty table
    // gives 0.
    const QList<Entry> entries = list(kind);
    return entries.isEmpty() ? 0 : entries.first().id;
}

int AddressTemplates::envelopePaperSize(int id) const
{
    // The id is not passed through resolve(), so an unknown one does not fall back to another
    // template's paper: the empty QVariant converts to 0.
    return m_data.DataBase.scalar(u"SELECT PAPERSIZE FROM ENVELOPETEMPLATES WHERE ID=?"_s, {id})
        .toInt();
}

TEtiquetteTemplate AddressTemplates::loadEtiquette(int id) const
{
    // Starts with the struct's defaults, which are both the result when no row is found and the
    // fallback for NULL numbers.
    TEtiquetteTemplate t;
    Cursor row = m_data.DataBase.openCursor(
        u"SELECT PAGEWIDTH, PAGEHEIGHT, TOPMARGIN, LEFTMARGIN, BOTTOMMARGIN, RIGHTMARGIN, "
        "ENDLESSPAGEHEIGHT, TICKETHEIGHT, TOPCORRECTION, LEFTCORRECTION, TEXTCENTER, TEXTWIDTH, "
        "TEXTHEIGHT, FONTNAME, FONTSIZE, COLUMNPERPAGE, ORIENTATION, QUANTITY, "
        "PRINTINVOICEADDRESS, PRINTCOUNTRY FROM ETIQUETTETEMPLATES WHERE ID=?"_s,
        {resolve(Kind::Etiquette, id)});
    if (!row.next())
        return t;
    // index is the column's position in the SELECT above, counted from 0. A column added in the
    // middle of that list shifts all the numbers after it.
    auto number = [&row](int index, int fallback) {
        return row.isNull(index) ? fallback : int(row.toInt(index));
    };
    // A flag is on only when its column is exactly 1.
    auto on = [&row](int index) { return !row.isNull(index) && row.toInt(index) == 1; };
    t.PageWidth = number(0, t.PageWidth);
    t.PageHeight = number(1, t.PageHeight);
    t.TopMargin = number(2, t.TopMargin);
    t.LeftMargin = number(3, t.LeftMargin);
    t.BottomMargin = number(4, t.BottomMargin);
    t.RightMargin = number(5, t.RightMargin);
    t.EndlessPageHeight = on(6);
    t.TicketHeight = number(7, t.TicketHeight);
    t.TopCorrection = number(8, t.TopCorrection);
    t.LeftCorrection = number(9, t.LeftCorrection);
    // A NULL flag is off and does not keep the default: TextCenter starts as true but becomes
    // false here when its column is NULL.
    t.TextCenter = on(10);
    t.TextWidth = number(11, t.TextWidth);
    t.TextHeight = number(12, t.TextHeight);
    // A NULL or blank font name keeps the default font; the trimming serves only the test, and the
    // name is taken as stored.
    if (!row.toString(13).trimmed().isEmpty())
        t.FontName = row.toString(13);
    t.FontSize = number(14, t.FontSize);
    // A stored 0 or negative count becomes 1, here and for Quantity below.
    t.ColumnPerPage = qMax(1, number(15, t.ColumnPerPage));
    t.Orientation = number(16, t.Orientation);
    t.Quantity = qMax(1, number(17, t.Quantity));
    t.PrintInvoiceAddress = on(18);
    t.PrintCountry = on(19);
    return t;
}

int AddressTemplates::saveEnvelope(int currentId, const QString &name,
                                   const TEnvelopeTemplate &l, const AskOverwrite &ask)
{
    // The feed direction is stored inverted: LongEdgeFeed true is written as 0, false as 1. The
    // keys must be column names of the table, as save() puts them into the SQL unchanged.
    return save(Kind::Envelope, currentId, name,
                {{u"ORIENTATION"_s, l.LongEdgeFeed ? 0 : 1},
                 {u"PAPERSIZE"_s, l.PaperSize},
                 {u"SENDERTOP"_s, l.SenderTop},
                 {u"SENDERLEFT"_s, l.SenderLeft},
                 {u"RECIPIENTINBORDER"_s, flag(l.RecipientInBorder)},
                 {u"RECIPIENTTOP"_s, l.RecipientTop},
                 {u"RECIPIENTLEFT"_s, l.RecipientLeft},
                 {u"SENDERWIDTH"_s, l.SenderWidth},
                 {u"RECIPIENTWIDTH"_s, l.RecipientWidth},
                 {u"CONTACTPERSON"_s, flag(l.ContactPerson)},
                 {u"FONTNAME"_s, l.FontName},
                 {u"FONTSIZE_SENDER"_s, l.FontSizeSender},
                 {u"FONTSIZE_RECIPIENT"_s, l.FontSizeRecipient},
                 {u"QUANTITY"_s, l.Quantity},
                 {u"PRINTINVOICEADDRESS"_s, flag(l.PrintInvoiceAddress)},
                 {u"PRINTCOUNTRY"_s, flag(l.PrintCountry)},
                 {u"SENDERLOGO"_s, flag(l.SenderLogo)},
                 {u"SENDERLOGOPATH"_s, l.SenderLogoPath}},
                ask);
}

int AddressTemplates::saveEtiquette(int currentId, const QString &name,
                                    const TEtiquetteTemplate &l, const AskOverwrite &ask)
{
    // TicketBorder has no column and is left out, so a loaded template comes back with it off.
    return save(Kind::Etiquette, currentId, name,
                {{u"ORIENTATION"_s, l.Orientation},
                 {u"TOPMARGIN"_s, l.TopMargin},
                 {u"PAGEWIDTH"_s, l.PageWidth},
                 {u"RIGHTMARGIN"_s, l.RightMargin},
                 {u"LEFTMARGIN"_s, l.LeftMargin},
                 {u"BOTTOMMARGIN"_s, l.BottomMargin},
                 {u"PAGEHEIGHT"_s, l.PageHeight},
                 {u"ENDLESSPAGEHEIGHT"_s, flag(l.EndlessPageHeight)},
                 {u"COLUMNPERPAGE"_s, l.ColumnPerPage},
                 {u"TEXTCENTER"_s, flag(l.TextCenter)},
                 {u"TOPCORRECTION"_s, l.TopCorrection},
                 {u"TICKETHEIGHT"_s, l.TicketHeight},
                 {u"LEFTCORRECTION"_s, l.LeftCorrection},
                 {u"TEXTWIDTH"_s, l.TextWidth},
                 {u"TEXTHEIGHT"_s, l.TextHeight},
                 {u"FONTNAME"_s, l.FontName},
                 {u"FONTSIZE"_s, l.FontSize},
                 {u"QUANTITY"_s, l.Quantity},
                 {u"PRINTINVOICEADDRESS"_s, flag(l.PrintInvoiceAddress)},
                 {u"PRINTCOUNTRY"_s, flag(l.PrintCountry)}},
                ask);
}

int AddressTemplates::save(Kind kind, int currentId, const QString &name,
                           const QVariantMap &values, const AskOverwrite &ask)
{
    // An envelope name of 40 characters is cut to 32 here, before the searches below.
    const QString trimmed = name.trimmed().left(nameWidth(kind));
    if (trimmed.isEmpty())
        return 0;
    const QString tableName = table(kind);
    const QString nameField = nameColumn(kind);
    Connection &db = m_data.DataBase;
    // When currentId has no row, the empty QVariant gives a null string. The test below uses that
    // to keep a deleted template from becoming the target of an UPDATE that would change nothing.
    const QString currentName =
        db.scalar(u"SELECT %2 FROM %1 WHERE ID=?"_s.arg(tableName, nameField), {currentId})
            .toString();
    int target = 0;
    if (currentId > 0 && !currentName.isNull() &&
        currentName.trimmed().compare(trimmed, Qt::CaseInsensitive) == 0) {
        // The name is the template's own, so nothing is asked. Saving "shelf" over "SHELF" lands
        // here too and also changes the stored spelling, because the name is among the columns
        // written.
        target = currentId;
    } else {
        // Reached for a new name or when no current template exists, so a row found here is
        // another template. If several share the name, the one with the lowest ID is taken.
        const QVariant other = db.scalar(
            u"SELECT FIRST 1 ID FROM %1 WHERE UPPER(TRIM(%2))=? ORDER BY ID"_s.arg(tableName,
                                                                                  nameField),
            {trimmed.toUpper()});
        if (other.isValid()) {
            // A missing callback counts as a refusal; it is tested first because calling an empty
            // std::function throws.
            if (!ask || !ask(trimmed))
                return 0;
            target = other.toInt();
        }
    }
    // keys() and values() of a QMap come in the same key order, so columns and params match by
    // position. Whatever is appended to one list must be appended to the other at the same step.
    QStringList columns = values.keys();
    QVariantList params = values.values();
    columns.append(nameField);
    params.append(trimmed);
    if (target > 0) {
        QStringList sets;
        for (const QString &column : columns)
            sets.append(column + u"=?"_s);
        // The id goes last because its placeholder follows those of the SET list: two columns give
        // "SET A=?, B=? WHERE ID=?" with three parameters.
        params.append(target);
        db.execute(u"UPDATE %1 SET %2 WHERE ID=?"_s.arg(tableName, sets.join(u", "_s)), params);
        return target;
    }
    // The new id is fetched before the INSERT, which writes it as an ordinary column, and is then
    // returned to the caller.
    target = m_data.GetNewID();
    columns.append(u"ID"_s);
    params.append(target);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(u"?"_s);
    db.execute(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(tableName, columns.join(u", "_s),
                                                        marks.join(u", "_s)),
               params);
    return target;
}

// The id is used as it is, without resolve(): an id that is gone must delete nothing, not the
// first template of the list.
void AddressTemplates::remove(Kind kind, int id)
{
    m_data.DataBase.execute(u"DELETE FROM %1 WHERE ID=?"_s.arg(table(kind)), {id});
}
