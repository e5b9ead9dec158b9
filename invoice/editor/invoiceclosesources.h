#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

class Connection;

// A stored document an invoice close consumes: a delivery note or quotation it invoices, a
// deposit invoice it deducts, the webshop order it invoices. The kinds' order is the order in
// which every close locks them.
struct CloseSource
{
    enum Kind { DeliveryNote = 1, Quotation = 2, DepositInvoice = 3, WebshopOrder = 4 };
    Kind kind = DeliveryNote;
    int id = 0;

    friend bool operator==(const CloseSource &, const CloseSource &) = default;
};

// What became of a source since its draft was made.
enum class CloseSourceChange { Invoiced, Cancelled, Deleted, UsedUp };

// A source of the close was invoiced, cancelled, deleted or used up since the draft was made
// (at another workstation or at this one). Nothing was stored and the draft is as it was.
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
// is written.
void lockCloseSources(Connection &db, QList<CloseSource> sources, int invoicedSince);

// The delivery notes and quotations the invoice consumed, kept with it so that a later close of
// the same source can name it.
void recordCloseSources(Connection &db, int invoiceId, const QList<CloseSource> &sources);

// The refusal for a deposit invoice whose remainder no longer covers the deduction.
CloseSourceChanged depositUsedUp(Connection &db, int depositId);
