#pragma once

#include "data/lists/listlocate.h"

#include "documentpagekind.h"
#include "draftdocumenteditor.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Connection;
class DataSet;

// What the list of one kind of stored document (delivery notes, quotations, goods receipts) is
// made of besides its tables: the head columns it shows, the column naming the partner, the
// fixed texts of its type filter.
struct DocumentListKind
{
    const DocumentPageKind *page = nullptr;
    // The head's columns, comma-separated, as the list reads them (the sums, the address and
    // the book's strict-reckoning flag are added by the statement).
    QString columns;
    QString partyColumn;  // the partner filter's column, e.g. VEVOAZO
    QString partyName;    // the partner's name column (the address column joins to it)
    QStringList typeItems; // the type filter's entries, in the order of DocumentListFilter::typeIndex
    // The books of the kind keep strict reckoning (else every row reads 0).
    bool strictBooks = true;
    // The condition of each type entry (empty: the delivery note's states).
    QStringList typeConditions;
    // The type entries as translation keys (empty: typeItems as they are; a key the language
    // does not answer shows its typeItems entry) and the type box's caption key (empty:
    // "TypeCaption").
    QStringList typeItemKeys;
    QString typeCaptionKey;
    // The columns of each ordering (empty: date, number, partner, note) with the translation
    // keys of the ordering box and the field the search box looks in by ordering ("": none).
    QStringList orderColumns, orderKeys, searchFields;
    // The list's dataset computes the partner's full address and the currency symbols itself.
    bool computedColumns = false;
};

// The delivery note's list.
const DocumentListKind &deliveryNoteListKind();

// The filters of a document list as the filter bar holds them. A filter whose box is off adds
// nothing; an id of -1 (nothing chosen) with its box on lists nothing.
struct DocumentListFilter
{
    QList<int> bookIds; // empty: every book
    bool dateOn = false;
    QDate dateFrom, dateTo;
    bool productOn = false;
    int productId = -1;
    bool categoryOn = false;
    int categoryId = -1;
    bool currencyOn = false;
    int currencyId = 0;
    bool showDeleted = false;
    bool customerOn = false;
    int customerId = -1;
    bool typeOn = false;
    int typeIndex = -1; // -1: no entry chosen
    int order = 0;      // 0 date, 1 number, 2 partner, 3 note; other: none
    bool currencyFirst = false; // the documents of one currency together, each in the order
    // The chosen currency passes many of the documents at both ends of the order's walk, as
    // weighed for the list (weighDocumentListFilter): its condition is written so that the
    // engine tests it on each document the walk meets, instead of first marking every document
    // of the currency in a bitmap of the currency's index (as many steps as the currency has
    // documents, before the first row, narrowing the walk little).
    bool currencyBroad = false;
};

// Weighs the currency filter along the walk of the list's order (not grouped by currency): the
// first and the last SampledDocuments heads the walk meets are read, and the currency is broad
// when it passes at least one in BroadShare of both. Without a currency filter, grouped by
// currency or with no order, nothing is weighed.
void weighDocumentListFilter(Connection &db, const DocumentListKind &kind,
                             DocumentListFilter &filter);
inline constexpr int SampledDocuments = 500;
inline constexpr int BroadShare = 10;

// The book filter's entries of a kind's list: every book first (id 0, allCaption), then the
// books by year (newest first) and name as "name     (prefix.../year)"; chosen is checked.
QList<DraftDocumentEditor::BookChoice> documentListBookChoices(Connection &db, const DocumentPageKind &page,
                                               int chosen, const QString &allCaption);

// One statement of the list with its bound values (':name' parameters).
struct DocumentListStatement
{
    QString sql;
    QVariantMap params;
    // The same rows in the opposite order, so that the list shows its last rows without reading
    // the others (empty: the list has no order to reverse).
    QString reversedSql;
    // The first row of the list's rows whose ID is :LISTROWID (empty: not built), telling
    // whether the list holds a document without reading the list: its ID, then its values of
    // the order's columns.
    QString holdsSql;
    // The statement without its ORDER BY and the order's terms (empty: no order), so that the
    // list opens on a row in its middle without reading the rows before it.
    QString rowsSql;
    QString order;
    // The statement counting the list's rows (empty: not built).
    QString countSql = {};
};

// The list: the closed documents with at least one line, one row per document with its net,
// VAT and gross sums, the partner's full address and its book's strict-reckoning flag. Every
// value is bound; book ids are whole numbers the builder formats itself.
DocumentListStatement documentListStatement(const DocumentListKind &kind,
                                            const DocumentListFilter &filter);

// What the row commands may do on a row of the list: deletion and modification only for a
// normal document of a book without strict reckoning, storno only for a normal document of a
// strict-reckoning book, conversion only for a normal document.
struct DocumentRowActions
{
    bool remove = false;
    bool storno = false;
    bool edit = false;
    bool convert = false;
};
DocumentRowActions documentRowActions(bool hasRow, int type, bool strict);
// The same for the current row of a list dataset.
DocumentRowActions documentRowActions(const DataSet &list);

// The ids of the marked rows (the SELECTED field) in list order, joined by ","; empty when none
// is marked or the list is not open.
QString selectedDocumentIds(DataSet &list);

// Builds the list: the dataset (a query dataset) takes the statement and opens, on the row of
// returnToId when the list still holds it, else on its last row (its first with
// ListEnd::First). The marks start empty. With a reversed statement the list opens straight at
// returnToId's row (one look-up by its key, then the rows around it), or reads only its first
// and last rows.
enum class ListEnd { First, Last };
void openDocumentList(DataSet &list, const DocumentListStatement &statement, int returnToId,
                      ListEnd otherwise = ListEnd::Last);
// The document's row of an open list: among the first rows read, else among the last ones, else
// the list reads its rows again from the document's place in its order (one look-up by its key
// tells whether the list holds it, and where), so that the rows before and after it are read as
// the cursor moves to them. False when the list does not hold the document.
bool locateListRow(DataSet &list, const DocumentListStatement &statement, int documentId);
// How the list finds a document by its ID and counts its rows (ListRowCounter).
ListRowPlace documentListPlace(const DocumentListStatement &statement);

// The lines of one stored document for its view window, in line order: SZJ, CIKKNEV,
// MENNYISEG, ME, EGYSEGAR (gross when asked), AFA and AFANEV. A line whose VAT key names no row
// of TAX (a foreign-currency document's lines have none) is shown with "-", never dropped; a
// foreign-currency document shows "-" on every line.
DocumentListStatement documentViewLinesStatement(const DocumentPageKind &kind, int documentId,
                                                 bool grossPrices);

// The state a view window shows for a list row: the translation key of the storno state
// (cancelling copy, cancelled) or "" for a normal document; a deleted one shows "<" + the
// deleted caption + "> " instead.
QString documentViewStateKey(int type);
