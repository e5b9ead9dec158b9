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
// receipt's stock; Modified: a modification of the delivery note or quotation was closed, so the
// draft holds its old lines).
enum class CloseSourceChange { Invoiced, Cancelled, Deleted, UsedUp, StockMoved, Modified };

// What a draft saw of one of its sources when it was made from it: the source's state (a note's,
// quotation's or invoice's SZAMLATIP, a till receipt's RECEIPTOK, 1 for an imported invoice
// already made into an invoice) and the invoices that had consumed it then (a till receipt: the
// invoice it was tied to), and how many modifications of a delivery note or quotation had been
// closed then (MODIFYCOUNT). A source the draft recorded nothing of counts as seen in state 0,
// consumed by none and never modified.
struct CloseSourceSeen
{
    CloseSource source;
    int state = 0;
    QList<int> invoices;
    int modifications = 0;

    friend bool operator==(const CloseSourceSeen &, const CloseSourceSeen &) = default;
};

// A source of the close was invoiced, cancelled, deleted, used up, modified or had its stock
// moved since the draft was made (at another workstation or at this one). Nothing was stored and the draft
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
    // The other invoice as the draft would have seen it: given to the close again, the user
    // invoices the source over it knowingly.
    CloseSourceSeen seenNow() const { return {source, 0, {otherInvoiceId}}; }
};

// Each source read as a draft made from it now sees it (a source not stored: state 0, no
// invoice). The conversions read their sources' states from here too.
QList<CloseSourceSeen> seeCloseSources(Connection &db, const QList<CloseSource> &sources);
// Whether the draft may keep rows of its sources already: a draft whose id was drawn in this
// transaction keeps none (ids are drawn once, and a draft's rows go with it).
enum class DraftSourcesKept { Maybe, NoneForANewDraft };
// Keeps what the draft saw of its sources with it (replacing what it kept of them before), for
// its close; the rows go when the draft is deleted.
void recordDraftSources(Connection &db, int draftId, const QList<CloseSourceSeen> &seen,
                        DraftSourcesKept kept = DraftSourcesKept::Maybe);
// What the draft kept of its sources.
QList<CloseSourceSeen> draftSources(Connection &db, int draftId);

// Inside the close's transaction, after the book: each source's row locked in the order of
// kinds, then ids (a cancellation of one of them waits here, or this close waits for it), and
// its state read again under that lock and compared with what the draft saw of it
// (recordDraftSources), never with ids that other open transactions may hold. A source
// cancelled or deleted, a note or quotation modified since the draft saw it (whatever else
// became of it), a deposit invoice gone, a note, quotation or order consumed by an invoice the
// draft did not see (nor the user accepted in invoicedAgain), a till receipt reversed or tied
// to a valid invoice the draft did not see (or, its stock being moved, its stock no longer
// waiting for a document), an invoice a note was made from cancelled since the draft saw it, or
// an imported invoice made into an invoice since, fails with CloseSourceChanged before anything
// is written (rows removed from the import window stop nothing).
void lockCloseSources(Connection &db, QList<CloseSource> sources, int draftId,
                      const QList<CloseSourceSeen> &invoicedAgain = {});

// The delivery notes, quotations and imported invoices the invoice consumed, kept with it so
// that a later close of the same source can name it.
void recordCloseSources(Connection &db, int invoiceId, const QList<CloseSource> &sources);

// The refusal for a deposit invoice whose remainder no longer covers the deduction, naming the
// latest other invoice that deducted it.
CloseSourceChanged depositUsedUp(Connection &db, int depositId, int closingInvoiceId = 0);

// What the user is told of a refusal, naming the document and what became of it.
QString closeSourceChangedText(const TKorvProvider &texts, const CloseSourceChanged &e);
