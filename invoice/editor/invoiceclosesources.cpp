/*
 * Makes sure, under row locks, that the documents an invoice is about to consume still exist and
 * are still free, and afterwards records which ones it took. lockCloseSources puts the sources in
 * order and lockSource locks and checks each, throwing CloseSourceChanged at the first obstacle.
 * The locks last until the transaction ends, so checking, storing and recordCloseSources belong in
 * one transaction. The INVOICESOURCES rows written there are what invoicedAfter searches at a
 * later close.
 */
#include "invoiceclosesources.h"

#include "invoicenumbering.h"

#include "foundation/db/connection.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The head table of a kind whose rows carry a number and a state.
QString headTable(CloseSource::Kind kind)
{
    switch (kind) {
    case CloseSource::DeliveryNote:
        return u"SZLEVF"_s;
    case CloseSource::Quotation:
        return u"AJANLF"_s;
    case CloseSource::DepositInvoice:
        return u"SZLAKIF"_s;
    case CloseSource::WebshopOrder:
        break;
    }
    // Reached for a webshop order only. lockSource queries ORDERS for that kind itself, as an
    // empty name would break its FROM clause.
    return {};
}

// Expects ELOTAG, SORSZAM and UTOTAG side by side in that order, starting at column first; a null
// SORSZAM or UTOTAG counts as 0.
QString rowNumber(const Cursor &row, int first)
{
    return InvoiceNumbering::numberText(row.toString(first),
                                        row.isNull(first + 1) ? 0 : int(row.toInt(first + 1)),
                                        row.isNull(first + 2) ? 0 : int(row.toInt(first + 2)));
}

struct OtherInvoice
{
    int id = 0;
    QString number;
};

// The latest invoice stored after `since` that consumed the source.
std::optional<OtherInvoice> invoicedAfter(Connection &db, const CloseSource &source, int since)
{
    // An order is found through the invoice's own ORDERID, a note or quotation through
    // INVOICESOURCES. With since 500 and invoices 480 and 510 on the same source, only 510 is
    // returned.
    Cursor row = source.kind == CloseSource::WebshopOrder
                     ? db.openCursor(u"SELECT FIRST 1 ID, ELOTAG, SORSZAM, UTOTAG FROM SZLAKIF "
                                     "WHERE ORDERID=? AND ID>? ORDER BY ID DESC"_s,
                                     {source.id, since})
                     : db.openCursor(u"SELECT FIRST 1 S.INVOICEID, F.ELOTAG, F.SORSZAM, F.UTOTAG "
                                     "FROM INVOICESOURCES S LEFT JOIN SZLAKIF F ON "
                                     "F.ID=S.INVOICEID WHERE S.SOURCEKIND=? AND S.SOURCEID=? AND "
                                     "S.INVOICEID>? ORDER BY S.INVOICEID DESC"_s,
                                     {int(source.kind), source.id, since});
    if (!row.next())
        return std::nullopt;
    // The LEFT JOIN keeps a recorded source whose invoice head is gone: its id is still reported,
    // with an empty number.
    return OtherInvoice{int(row.toInt(0)), row.isNull(2) ? QString() : rowNumber(row, 1)};
}

void lockSource(Connection &db, const CloseSource &source, int invoicedSince)
{
    // The id names the document until its head is read, so a deleted one, or an order, is reported
    // by id.
    QString number = QString::number(source.id);
    if (source.kind == CloseSource::WebshopOrder) {
        Cursor order = db.openCursor(u"SELECT ID FROM ORDERS WHERE ID=? WITH LOCK"_s, {source.id});
        if (!order.next())
            throw CloseSourceChanged(source, CloseSourceChange::Deleted, number);
    } else {
        // The state under the row's lock: what the draft saw may be stale.
        Cursor head = db.openCursor(u"SELECT COALESCE(SZAMLATIP,0), ELOTAG, SORSZAM, UTOTAG "
                                    "FROM %1 WHERE ID=? WITH LOCK"_s.arg(headTable(source.kind)),
                                    {source.id});
        if (!head.next())
            throw CloseSourceChanged(source, CloseSourceChange::Deleted, number);
        number = rowNumber(head, 1);
        // A deposit invoice's own kind is not a state; its remainder is checked as it is
        // settled.
        if (source.kind == CloseSource::DepositInvoice)
            return;
        switch (head.toInt(0)) {
        case 0:
            break;
        case 3:
            throw CloseSourceChanged(source, CloseSourceChange::Deleted, number);
        default: // cancelled, or a cancelling copy
            throw CloseSourceChanged(source, CloseSourceChange::Cancelled, number);
        }
    }
    // Asked only once the row lock is held; otherwise two closes of one source could both find no
    // other invoice and both go on.
    if (const std::optional<OtherInvoice> other = invoicedAfter(db, source, invoicedSince))
        throw CloseSourceChanged(source, CloseSourceChange::Invoiced, number, other->id,
                                 other->number);
}

} // namespace

CloseSourceChanged::CloseSourceChanged(CloseSource source, CloseSourceChange change, QString number,
                                       int otherInvoiceId, QString otherInvoice)
    : std::runtime_error("A document the invoice consumes was invoiced, cancelled, deleted or "
                         "used up meanwhile. Nothing was stored.")
    , source(source)
    , change(change)
    , number(std::move(number))
    , otherInvoiceId(otherInvoiceId)
    , otherInvoice(std::move(otherInvoice))
{}

bool CloseSourceChanged::mayInvoiceAgain() const
{
    // To go ahead after the user agrees, the close passes otherInvoiceId as the new invoicedSince:
    // with 510, only invoices from 511 up refuse it again.
    return change == CloseSourceChange::Invoiced &&
           (source.kind == CloseSource::DeliveryNote || source.kind == CloseSource::Quotation);
}

void lockCloseSources(Connection &db, QList<CloseSource> sources, int invoicedSince)
{
    // One order for every close and cancellation: two of them wait for each other, never in a
    // circle.
    std::sort(sources.begin(), sources.end(), [](const CloseSource &a, const CloseSource &b) {
        // Quotation 7, note 9, note 4 become note 4, note 9, quotation 7. Renumbering the kinds
        // changes this lock order.
        return a.kind != b.kind ? a.kind < b.kind : a.id < b.id;
    });
    // unique drops only neighbouring duplicates, so it relies on the sort above.
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    for (const CloseSource &source : std::as_const(sources)) {
        if (source.id > 0)
            lockSource(db, source, invoicedSince);
    }
}

void recordCloseSources(Connection &db, int invoiceId, const QList<CloseSource> &sources)
{
    QList<CloseSource> recorded;
    for (const CloseSource &source : sources) {
        // Deposit invoices and orders get no row here; an order is found again by its ORDERID. A
        // source listed twice is recorded once.
        if (source.id > 0 && !recorded.contains(source) &&
            (source.kind == CloseSource::DeliveryNote || source.kind == CloseSource::Quotation))
            recorded.append(source);
    }
    for (const CloseSource &source : std::as_const(recorded))
        db.execute(u"INSERT INTO INVOICESOURCES (INVOICEID, SOURCEKIND, SOURCEID) VALUES "
                   "(?, ?, ?)"_s,
                   {invoiceId, int(source.kind), source.id});
}

// Builds the exception and leaves the throwing to the caller; if the head row is missing, the id
// serves as the number.
CloseSourceChanged depositUsedUp(Connection &db, int depositId)
{
    Cursor head =
        db.openCursor(u"SELECT ELOTAG, SORSZAM, UTOTAG FROM SZLAKIF WHERE ID=?"_s, {depositId});
    return CloseSourceChanged({CloseSource::DepositInvoice, depositId}, CloseSourceChange::UsedUp,
                              head.next() ? rowNumber(head, 0) : QString::number(depositId));
}
