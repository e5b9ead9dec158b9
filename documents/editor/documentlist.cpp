/*
 * Turns one kind of document and the filter bar's choices into SQL, and opens or positions a
 * dataset on the result. With a currency filter, weighDocumentListFilter has to run before
 * documentListStatement, which reads the currencyBroad it leaves in the filter. The statement then
 * goes to openDocumentList and locateListRow, and through documentListPlace it also supplies the
 * look-up, the neighbouring rows and the counts. All these texts are cut from one SELECT and share
 * one parameter map, so a filter added there reaches each of them.
 */
#include "documentlist.h"

#include "data/lists/listmarks.h"
#include "data/lists/listlocate.h"
#include "data/lists/listorder.h"
#include "data/lists/listweights.h"

#include "data/datamodule/fieldreaders.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <QTime>

using namespace Qt::StringLiterals;

const DocumentListKind &deliveryNoteListKind()
{
    // Built on the first call and kept, so the returned reference stays valid. The type conditions
    // and ordering columns are left empty, which selects the built-in ones below.
    static const DocumentListKind kind = [] {
        DocumentListKind k;
        k.page = &deliveryNoteKind();
        k.columns =
            u"H.ID, H.EXPORTSZAMLA, H.ELOTAG, H.SORSZAM, H.UTOTAG, H.VEVOAZO, H.VEVONEV, "
            "H.VEVOORSZAG, H.VEVOVAROS, H.VEVOCIM, H.VEVOIRSZ, H.VEVOBANKELOTAG, H.VEVOBANK, "
            "H.VEVOADOSZAM, H.RENDELESSZAM, H.FIZMOD, H.ROGZDAT, H.ROGZTIME, H.FIZHATIDO, "
            "H.TELJDAT, H.FIZETVE, H.SZAMLATIP, H.DELIVERYBOOKID, H.MEGJEGYZES, H.SZALLITONEV, "
            "H.SZALLITOORSZAG, H.SZALLITOIRSZ, H.SZALLITOVAROS, H.SZALLITOCIM, "
            "H.SZALLITOBANKELOTAG, H.SZALLITOBANK, H.SZALLITOADOSZAM, H.NYOMTATVA, "
            "H.PELDANYSZAM, H.EUROSZORZO, H.LEZARVA, H.DEFAULTLEFTSYMBOL, H.DEFAULTRIGHTSYMBOL, "
            "H.LEFTSYMBOL, H.RIGHTSYMBOL, H.VALUTAID, H.MODKESZLET, H.INVOICEFROMTHIS"_s;
        k.partyColumn = u"VEVOAZO"_s;
        // Used as a prefix, not as a whole column: NEV, IRSZ, VAROS and CIM are appended to it, so
        // the head table must have VEVONEV, VEVOIRSZ and so on.
        k.partyName = u"VEVO"_s;
        // Fixed texts of the type filter, as the page has always shown them.
        k.typeItems = {u"Normál szállítólevelek"_s,
                       u"Törölt szállítólevelek"_s,
                       u"Érvénytelenített szállítólevelek"_s,
                       u"Érvénytelenítő szállítólevelek"_s,
                       u"Érvénytelenített + Érvénytelenítő"_s,
                       u"Számlázott szállítólevelek"_s,
                       u"Nem számlázott szállítólevelek"_s};
        // Runs parallel to typeItems and to the built-in type conditions; an entry moved in one
        // must move in all three.
        k.typeItemKeys = {u"DocDeliveryNormalCaption"_s,        u"DocDeliveryDeletedCaption"_s,
                          u"DocDeliveryCancelledCaption"_s,     u"DocDeliveryCancellingCaption"_s,
                          u"DocDeliveryCancelledBothCaption"_s, u"DocDeliveryInvoicedCaption"_s,
                          u"DocDeliveryNotInvoicedCaption"_s};
        return k;
    }();
    return kind;
}

namespace {

// The terms of the list's order (empty: no order).
QString listOrder(const DocumentListKind &kind, int order)
{
    // The empty third entry only holds the place of the partner order, whose column depends on the
    // kind and is filled in below: VEVO gives "H.VEVONEV, H.ROGZTIME".
    static const QStringList orders = {u"H.ROGZDAT, H.ROGZTIME, H.ELOTAG, H.UTOTAG, H.SORSZAM"_s,
                                       u"H.UTOTAG, H.ELOTAG, H.SORSZAM"_s, QString(),
                                       u"H.MEGJEGYZES, H.ROGZTIME"_s};
    const QStringList &columns = kind.orderColumns.isEmpty() ? orders : kind.orderColumns;
    if (order < 0 || order >= columns.size())
        return {};
    return order == 2 && kind.orderColumns.isEmpty() ? u"H.%1NEV, H.ROGZTIME"_s.arg(kind.partyName)
                                                     : columns[order];
}

} // namespace

void weighDocumentListFilter(Connection &db, const DocumentListKind &kind,
                             DocumentListFilter &filter)
{
    // Cleared first, so that an early return or a failed sample does not keep the answer weighed
    // for an earlier filter.
    filter.currencyBroad = false;
    const QString order = listOrder(kind, filter.order);
    if (!filter.currencyOn || filter.currencyFirst || order.isEmpty())
        return;
    // The heads at each end of the walk, read by the order's index alone (nothing else to test).
    const QString sample = u"SELECT FIRST %1 H.VALUTAID FROM %2 H ORDER BY "_s.arg(
        QString::number(SampledDocuments), kind.page->headTable);
    try {
        // One condition is weighed against both samples, the order's start and its end. A database
        // error leaves the flag false, so the list still opens with the plain currency condition.
        filter.currencyBroad =
            broadAlongTheWalk(db, {sample + order, sample + reversedOrderTerms(order)},
                              {u"VALUTAID=%1"_s.arg(QString::number(filter.currencyId))},
                              BroadShare)
                .value(0);
    } catch (const DbError &) {
        // Left to the engine's index.
    }
}

DocumentListStatement documentListStatement(const DocumentListKind &kind,
                                            const DocumentListFilter &filter)
{
    const DocumentPageKind &page = *kind.page;
    DocumentListStatement s;
    // A subquery tied to the head row by SZAMLAAZO. Summing here instead of joining the lines
    // keeps one row per document, however many lines it has.
    const QString lines = u"(SELECT %2 FROM %1 T WHERE T.SZAMLAAZO=H.ID)"_s;
    const auto sum = [&](const QString &expression) {
        return lines.arg(page.lineTable, u"SUM("_s + expression + u')');
    };
    // A line of 2 pieces at 100 with AFA 27 adds 200 to SUMNETTO and 54 to SUMAFA. The LEFT JOIN
    // keeps a document whose book row is absent, and COALESCE then reads its flag as 0. The fixed
    // WHERE lets the filters below simply append their AND terms.
    QString sql = u"SELECT "_s + kind.columns + u", "_s +
          (kind.computedColumns
               ? QString()
               : u"H.%1IRSZ || ' ' || H.%1VAROS || ', ' || H.%1CIM AS %1FULLADDRESS, "
                 "H.LEFTSYMBOL || H.RIGHTSYMBOL AS SYMBOLDISPLAY, "_s.arg(kind.partyName)) +
          sum(u"T.MENNYISEG*T.EGYSEGAR"_s) + u" AS SUMNETTO, "_s +
          sum(u"T.MENNYISEG*T.EGYSEGAR*T.AFA/100"_s) + u" AS SUMAFA, "_s +
          sum(u"T.MENNYISEG*T.EGYSEGAR*(T.AFA/100+1)"_s) + u" AS SUMBRUTTO, "_s +
          u"%5 AS STRICTRECONING FROM %1 H LEFT JOIN %2 B ON "
          "B.ID=H.%3 WHERE H.LEZARVA=1 AND EXISTS (SELECT 1 FROM %4 T WHERE "
          "T.SZAMLAAZO=H.ID)"_s.arg(page.headTable, page.bookTable, page.bookColumn,
                                    page.lineTable,
                                    kind.strictBooks ? u"COALESCE(B.STRICTRECONING,0)"_s : u"0"_s);
    if (filter.productOn) {
        // Tested in a subquery, so a document with the product on two lines is still listed once.
        // The cast gives the parameter a type of its own.
        sql += u" AND (CAST(:PRODUCTID AS INTEGER) IN (SELECT T.CIKKAZO FROM %1 T WHERE T.SZAMLAAZO=H.ID))"_s.arg(
            page.lineTable);
        s.params[u"PRODUCTID"_s] = filter.productId;
    }
    if (filter.categoryOn) {
        // One line whose product belongs to the category is enough for the document to pass.
        sql += u" AND (CAST(:CATEGORYID AS INTEGER) IN (SELECT C.CATEGORYID FROM PRODUCT_CATEGORY C WHERE "
               "C.PRODUCTID IN (SELECT T.CIKKAZO FROM %1 T WHERE T.SZAMLAAZO=H.ID)))"_s.arg(
                   page.lineTable);
        s.params[u"CATEGORYID"_s] = filter.categoryId;
    }
    // No condition is written for an empty choice, since "IN ()" is not valid SQL. Books 3 and 7
    // give "IN (3,7)".
    if (!filter.bookIds.isEmpty()) {
        QStringList ids;
        for (const int id : filter.bookIds)
            ids.append(QString::number(id));
        sql += u" AND (H.%1 IN (%2))"_s.arg(page.bookColumn, ids.join(u','));
    }
    if (filter.dateOn) {
        // BETWEEN includes both ends, so the upper bound is set to 23:59:59; the same day in both
        // fields covers that day's documents.
        sql += u" AND (H.ROGZDAT BETWEEN :DATEFROM AND :DATETO)"_s;
        s.params[u"DATEFROM"_s] = QDateTime(filter.dateFrom, QTime(0, 0, 0));
        s.params[u"DATETO"_s] = QDateTime(filter.dateTo, QTime(23, 59, 59));
    }
    if (filter.currencyOn) {
        // Adding 0 leaves the value unchanged but makes the column an expression, which an index
        // on VALUTAID cannot serve. Both forms pass the same rows.
        sql += filter.currencyBroad ? u" AND (H.VALUTAID+0=:CURRENCYID)"_s
                                    : u" AND (H.VALUTAID=:CURRENCYID)"_s;
        s.params[u"CURRENCYID"_s] = filter.currencyId;
    }
    // NULL<>3 is not true in SQL, so without the IS NULL test documents with no SZAMLATIP would
    // vanish. The type condition for SZAMLATIP=3 is joined to this one by AND, so it finds rows
    // only when showDeleted is on.
    if (!filter.showDeleted)
        sql += u" AND ((H.SZAMLATIP IS NULL) OR (H.SZAMLATIP<>3))"_s;
    if (filter.customerOn) {
        sql += u" AND (H.%1=:PARTYID)"_s.arg(kind.partyColumn);
        s.params[u"PARTYID"_s] = filter.customerId;
    }
    if (filter.typeOn) {
        // The position is the typeIndex. COALESCE counts a NULL state as normal and a NULL
        // INVOICEFROMTHIS as not invoiced.
        static const QStringList types = {
            u" AND (COALESCE(H.SZAMLATIP,0)=0)"_s,
            u" AND (H.SZAMLATIP=3)"_s,
            u" AND (H.SZAMLATIP=2)"_s,
            u" AND (H.SZAMLATIP=1)"_s,
            u" AND (H.SZAMLATIP=1 OR H.SZAMLATIP=2)"_s,
            u" AND (H.INVOICEFROMTHIS=1)"_s,
            u" AND (COALESCE(H.INVOICEFROMTHIS,0)<>1)"_s};
        const QStringList &conditions = kind.typeConditions.isEmpty() ? types : kind.typeConditions;
        // An index outside the list, such as -1, adds no condition.
        if (filter.typeIndex >= 0 && filter.typeIndex < conditions.size())
            sql += conditions[filter.typeIndex];
    }
    QString order = listOrder(kind, filter.order);
    if (filter.currencyFirst)
        order = order.isEmpty() ? u"H.VALUTAID"_s : u"H.VALUTAID, "_s + order;
    // Everything from the head table's FROM onwards, filters included. The sums before it have
    // their own FROM, so the search names the head table with its alias H to pass over them.
    const QString from = sql.mid(sql.indexOf(u" FROM "_s + page.headTable + u" H "_s));
    // LISTROWID is not put into params here, because the id is known only once a document is
    // looked for.
    s.holdsSql = u"SELECT FIRST 1 H.ID"_s +
                 (order.isEmpty() ? QString() : u", "_s + orderColumns(order)) + from +
                 u" AND (H.ID=:LISTROWID)"_s;
    s.countSql = u"SELECT COUNT(*)"_s + from;
    s.sql = sql;
    // Without an order these texts stay empty, and opening and locating fall back to their plain
    // paths.
    if (!order.isEmpty()) {
        s.rowsSql = sql;
        s.order = order;
        s.sql += u" ORDER BY "_s + order;
        // Built from the text without ORDER BY, as s.sql already carries one by now.
        s.reversedSql = sql + u" ORDER BY "_s + reversedOrderTerms(order);
    }
    return s;
}

QList<DraftDocumentEditor::BookChoice> documentListBookChoices(Connection &db,
                                                               const DocumentPageKind &page,
                                                               int chosen,
                                                               const QString &allCaption)
{
    // Zero or a negative id checks the entry for every book. A positive id that matches no book
    // leaves all entries unchecked.
    QList<DraftDocumentEditor::BookChoice> choices{{0, allCaption, chosen <= 0, false}};
    Cursor books = db.openCursor(
        u"SELECT ID, NAME, PREFIX, SUFFIX FROM %1 ORDER BY SUFFIX DESC, NAME"_s.arg(page.bookTable));
    while (books.next()) {
        const int id = int(books.toInt(0));
        choices.append({id,
                        books.toString(1) + u"     ("_s + books.toString(2) + u".../"_s +
                            books.toString(3) + u')',
                        id == chosen, false});
    }
    return choices;
}

DocumentRowActions documentRowActions(bool hasRow, int type, bool strict)
{
    DocumentRowActions actions;
    // Types 1, 2 and 3 are the cancelling copy, the cancelled and the deleted document; other
    // values count as normal. A normal document of a strict book gets storno and convert, one of
    // another book remove, edit and convert.
    const bool normal = hasRow && type != 1 && type != 2 && type != 3;
    actions.remove = normal && !strict;
    actions.edit = actions.remove;
    actions.storno = normal && strict;
    actions.convert = normal;
    return actions;
}

DocumentRowActions documentRowActions(const DataSet &list)
{
    const bool hasRow = list.isActive() && !list.isEmpty();
    if (!hasRow)
        return {};
    return documentRowActions(true, rowInt(list, u"SZAMLATIP"_s),
                              rowInt(list, u"STRICTRECONING"_s) == 1);
}

QString selectedDocumentIds(DataSet &list)
{
    QStringList ids;
    if (!list.isActive() || !list.findField(u"SELECTED"_s))
        return {};
    // Each id is read from the current row, so this relies on the walk placing the cursor on every
    // marked row.
    forEachMarkedRow(list, [&] { ids.append(QString::number(rowInt(list, u"ID"_s))); });
    return ids.join(u',');
}

// An order's statements around a document and the counts before it when the list has one.
ListRowPlace documentListPlace(const DocumentListStatement &statement)
{
    ListRowPlace place{statement.holdsSql, statement.params, {}};
    place.countSql = statement.countSql;
    if (!statement.order.isEmpty() && !statement.rowsSql.isEmpty()) {
        // The texts are copied into the function, so the place can outlive the statement it was
        // made from.
        place.around = [rows = statement.rowsSql, order = statement.order](const QVariantList &key) {
            return listAroundStatements(rows, order, key);
        };
        if (!statement.countSql.isEmpty())
            place.countBefore = [count = statement.countSql,
                                 order = statement.order](const QVariantList &key) {
                return listCountBefore(count, order, key);
            };
    }
    return place;
}

bool locateListRow(DataSet &list, const DocumentListStatement &statement, int documentId)
{
    // Without an order there is no place to reread the list from, so the dataset's own search is
    // used.
    if (statement.reversedSql.isEmpty() || statement.holdsSql.isEmpty())
        return list.locate(u"ID"_s, documentId, {});
    return locateListRowAt(list, documentListPlace(statement), documentId);
}

void openDocumentList(DataSet &list, const DocumentListStatement &statement, int returnToId,
                      ListEnd otherwise)
{
    const auto toTheEnd = [&list, otherwise] {
        if (otherwise == ListEnd::Last)
            list.last();
        else
            list.first();
    };
    auto *provider = dynamic_cast<QueryProvider *>(list.provider());
    // Thrown before the dataset is closed or changed.
    if (!provider)
        throw std::logic_error("a document list needs a query dataset");
    if (list.isActive())
        list.close();
    provider->setCommandText(statement.sql);
    // Drops the values of filters that were on last time and no longer appear in the statement.
    provider->clearParams();
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        provider->setParam(it.key(), it.value());
    // Set even when empty, so the reversed text of an earlier statement does not remain.
    provider->setReversedCommandText(statement.reversedSql);
    // A remembered document the list holds: the list opens at it straight away.
    if (returnToId != 0 && !statement.reversedSql.isEmpty() && !statement.holdsSql.isEmpty()) {
        // No open() follows a false answer: moving to the end relies on openListAt having opened
        // the list anyway.
        if (!openListAt(list, documentListPlace(statement), returnToId))
            toTheEnd();
        return;
    }
    list.open();
    if (returnToId == 0 || !locateListRow(list, statement, returnToId))
        toTheEnd();
}

DocumentListStatement documentViewLinesStatement(const DocumentPageKind &kind, int documentId,
                                                 bool grossPrices)
{
    // Only sql and params are filled, so openDocumentList opens these lines in the plain way.
    DocumentListStatement s;
    s.sql = u"SELECT L.ID, L.SZJ, L.CIKKNEV, L.MENNYISEG, L.ME, %1 AS EGYSEGAR, L.AFA, "
            "CASE WHEN COALESCE(H.EXPORTSZAMLA,0)=1 OR X.ID IS NULL THEN '-' ELSE X.NAME END "
            "AS AFANEV, L.SZAMLAAZO, L.GYARTSZAM, L.CIKKAZO FROM %2 L JOIN %3 H ON "
            "H.ID=L.SZAMLAAZO LEFT JOIN TAX X ON X.ID=L.AFAAZO WHERE L.SZAMLAAZO=:DOCUMENTID "
            "ORDER BY L.ID"_s.arg(grossPrices ? u"L.EGYSEGAR*(L.AFA/100+1)"_s : u"L.EGYSEGAR"_s,
                                  kind.lineTable, kind.headTable);
    s.params[u"DOCUMENTID"_s] = documentId;
    return s;
}

QString documentViewStateKey(int type)
{
    switch (type) {
    case 1:
        return u"StornoCaption"_s;
    case 2:
        return u"SztornozottCaption"_s;
    // Type 3 ends here too; its caption does not come from this key.
    default:
        return {};
    }
}
