#pragma once

#include "foundation/shared/mainparams.h"

#include <QString>
#include <QStringList>

// What a document page with lines (delivery note, quotation, goods receipt) is made of, in one
// descriptor: its tables and drafts, its books, the rights that guard its tabs, the table locks
// of its close, its settings keys and its captions. The shared parts of the page (the close, the
// draft life cycle, the page frame) read everything kind-specific from it.
struct DocumentPageKind
{
    TMainCertificateType type = ctDelivery;
    TPageType page = pgSzallitolevel;

    // Stored and draft tables (documentTables of the data module).
    QString headTable, lineTable, draftHeadTable, draftLineTable;
    // The book table and the head's column naming the book.
    QString bookTable, bookColumn;
    // How the document's lines move the stock: -1 out (a delivery note), +1 in (a goods receipt).
    int stockDirection = -1;
    // The stored head records which stock counter its lines moved (STOCKID).
    bool storesStockCounter = false;
    // The stored head's marks that other documents' closes and the lists set while the document
    // may be under modification (invoiced, paid and its date, reminders sent) and that its editor
    // never changes: a modification's close keeps what they hold under its lock, not the copy its
    // draft took when the modification began.
    QStringList keptMarks;
    // Invoices are made from the stored document: its head counts the closed modifications
    // (MODIFYCOUNT), so that an invoice draft made before one is not closed with the old lines.
    bool countsModifications = false;

    // The rights of the editor tab (it also guards the writing operations) and of the list tab.
    int editRight = 0;
    int listRight = 0;
    // The tables the close locks for its owner, comma-separated.
    QString closeLockTables;

    // Settings keys: the per-user claim of a stored document under modification, the stock
    // decision (moved without asking / asked), the last book used.
    QString modifyClaimKey, moveStockKey, confirmMoveStockKey, lastUsedBookKey;

    // Captions and user-log texts (translation keys).
    QString captionKey;   // the document's name, e.g. in the several-drafts question
    QString newLogKey;    // user log of a new document
    QString modifyLogKey; // user log of a modification

    // The page's tab sheets: editor and list.
    QString editorSheet, listSheet;
    // The editor's currency list and rate field (the balloons of the currency's rules).
    QString currencyControl, rateControl;
};

// The delivery note.
const DocumentPageKind &deliveryNoteKind();
// The goods receipt.
const DocumentPageKind &goodsReceiptKind();
// The quotation (and pro forma invoice): it never moves the stock.
const DocumentPageKind &quotationKind();
