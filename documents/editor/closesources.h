#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

class Connection;
class TKorvProvider;

// A stored document a close consumes or marks: a delivery note or quotation an invoice
// consumes, a deposit invoice it deducts, the webshop order it invoices, the invoice a delivery
// note was made from (marked by the note's close), the till receipt an invoice is made from, a
// till receipt whose stock the close moves, the staged rows of an imported invoice. The kinds'
// order is the order in which every close
// locks them.
struct CloseSource
{
    enum Kind {
        DeliveryNote = 1,
        Quotation = 2,
        DepositInvoice = 3,
        WebshopOrder = 4,
        Invoice = 5,
        TillReceipt = 6,
        ReceiptStock = 7,
        ImportedInvoice = 8 // id: the staged invoice's INVOICEID
    };
    Kind kind = DeliveryNote;
    int id = 0;

    friend bool operator==(const CloseSource &, const CloseSource &) = default;
};

// What became of a source since its draft was made (StockMoved: another document moved a till
// receipt's stock).
enum class CloseSourceChange { Invoiced, Cancelled, Deleted, UsedUp, StockMoved };

// A source of the close was invoiced, cancelled, deleted, used up or had its stock moved since
// the draft was made (at another workstation or at this one). Nothing was stored and the draft
// is as it was.
class CloseSourceChanged : public std::runtime_error
{
public:
    CloseSourceChanged(CloseSource source, CloseSourceChange change, QString number,
                       int otherInvoiceId = 0, QString otherInvoice = {});

    CloseSource source;
    CloseSourceChange change;
    QString number;         // the source's number as its lists show it
    int otherInvoiceId = 0; // the invoice that took it meanwhile (0: not known)
    QString otherInvoice;   // that invoice's number

    // A delivery note or quotation may be invoiced again knowingly, after a question.
    bool mayInvoiceAgain() const;
};

// Inside the close's transaction, after the book: each source's row locked in the order of
// kinds, then ids (a cancellation of one of them waits here, or this close waits for it), and
// its state read again under that lock. A source cancelled or deleted, a deposit invoice gone,
// or a note, quotation or order invoiced by an invoice stored after invoicedSince (the draft's
// id, or the last invoice the user knowingly invoiced it again over: ids come from one
// generator, so a later invoice has a higher id) fails with CloseSourceChanged before anything
// is written. An invoice a note was made from fails when it is gone, deleted, or cancelled by a
// cancelling copy stored after invoicedSince; a till receipt when it is gone or reversed, or
// (being invoiced) linked to a valid invoice stored after invoicedSince, or (its stock being
// moved) its stock no longer waiting for a document; the staged rows of an imported invoice when
// another close marked them imported meanwhile (rows removed from the import window stop
// nothing).
void lockCloseSources(Connection &db, QList<CloseSource> sources, int invoicedSince);

// The delivery notes and quotations the invoice consumed, kept with it so that a later close of
// the same source can name it.
void recordCloseSources(Connection &db, int invoiceId, const QList<CloseSource> &sources);

// The refusal for a deposit invoice whose remainder no longer covers the deduction.
CloseSourceChanged depositUsedUp(Connection &db, int depositId);

// What the user is told of a refusal, naming the document and what became of it.
QString closeSourceChangedText(const TKorvProvider &texts, const CloseSourceChanged &e);
