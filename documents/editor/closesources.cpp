/*
 * Stops a close when a document it consumes or marks has changed since the draft was made from it.
 * seeCloseSources takes a snapshot of each source, recordDraftSources stores it with the draft,
 * and at the close lockCloseSources locks the source rows, reads them again and throws
 * CloseSourceChanged at the first difference that matters. recordCloseSources then links the new
 * invoice to its sources, and those links are what later snapshots and checks find as consumers.
 * closeSourceChangedText turns the exception into the sentence for the user. The locks last only
 * as long as their transaction, so locking, storing and linking belong in one.
 */
#include "closesources.h"

#include "documentnumbering.h"

#include "foundation/db/connection.h"
#include "foundation/translation/tkorvprovider.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The head table of a kind whose rows carry a number and a state.
QString headTable(CloseSource::Kind kind)
{
    // The last four kinds have no such table and give an empty name. seeSource and lockSource
    // handle them in branches of their own, so the empty name never reaches a query; a new kind
    // needs the same care.
    switch (kind) {
    case CloseSource::DeliveryNote:
        return u"SZLEVF"_s;
    case CloseSource::Quotation:
        return u"AJANLF"_s;
    case CloseSource::DepositInvoice:
    case CloseSource::Invoice:
        return u"SZLAKIF"_s;
    case CloseSource::WebshopOrder:
    case CloseSource::TillReceipt:
    case CloseSource::ReceiptStock:
    case CloseSource::ImportedInvoice:
        break;
    }
    return {};
}

// The head's count of closed modifications, as a column of a query of the kind's head table
// (0 for a kind that cannot be modified).
QString modificationsColumn(CloseSource::Kind kind)
{
    // The constant keeps the column in place for the other kinds, so callers read the same index
    // whatever the kind. A deposit invoice thus compares 0 with 0.
    return kind == CloseSource::DeliveryNote || kind == CloseSource::Quotation
               ? u"COALESCE(MODIFYCOUNT,0)"_s
               : u"0"_s;
}

// Expects ELOTAG, SORSZAM and UTOTAG side by side from column first on, in that order; a null
// SORSZAM or UTOTAG counts as 0. Queries that feed it must keep the three together.
QString rowNumber(const Cursor &row, int first)
{
    return DocumentNumbering::numberText(row.toString(first),
                                        row.isNull(first + 1) ? 0 : int(row.toInt(first + 1)),
                                        row.isNull(first + 2) ? 0 : int(row.toInt(first + 2)));
}

// An invoice that used a source. The number is empty when the invoice's head is gone or has no
// SORSZAM; the id is still set then, and the id is what the checks compare.
struct OtherInvoice
{
    int id = 0;
    QString number;
};

// The kinds whose snapshot lists its invoices through consumersOf. A till receipt carries its
// invoice in its own row, and an imported invoice is judged by its imported mark, so seeSource
// reads those differently.
bool consumedByInvoices(CloseSource::Kind kind)
{
    return kind == CloseSource::DeliveryNote || kind == CloseSource::Quotation ||
           kind == CloseSource::WebshopOrder;
}

// The invoices that consumed a note, quotation or webshop order, the latest first.
QList<OtherInvoice> consumersOf(Connection &db, const CloseSource &source)
{
    // An order is linked by ORDERID in the invoice head, the other kinds by INVOICESOURCES. Both
    // queries return the id first and the number's three columns after it, so one loop reads
    // either. The LEFT JOIN keeps a link whose invoice head no longer exists.
    Cursor row = source.kind == CloseSource::WebshopOrder
                     ? db.openCursor(u"SELECT ID, ELOTAG, SORSZAM, UTOTAG FROM SZLAKIF "
                                     "WHERE ORDERID=? ORDER BY ID DESC"_s,
                                     {source.id})
                     : db.openCursor(u"SELECT S.INVOICEID, F.ELOTAG, F.SORSZAM, F.UTOTAG "
                                     "FROM INVOICESOURCES S LEFT JOIN SZLAKIF F ON "
                                     "F.ID=S.INVOICEID WHERE S.SOURCEKIND=? AND S.SOURCEID=? "
                                     "ORDER BY S.INVOICEID DESC"_s,
                                     {int(source.kind), source.id});
    QList<OtherInvoice> invoices;
    while (row.next())
        invoices.append({int(row.toInt(0)), row.isNull(2) ? QString() : rowNumber(row, 1)});
    return invoices;
}

// The latest invoice that consumed the source and that the draft did not see.
std::optional<OtherInvoice> unseenConsumer(Connection &db, const CloseSourceSeen &seen)
{
    // With consumers 40 and 35, a draft that saw only 35 gets 40 back; one that saw both gets
    // nothing, and the close may go on. As the list runs from the latest down, the newest unseen
    // invoice is the one named.
    for (const OtherInvoice &invoice : consumersOf(db, seen.source)) {
        if (!seen.invoices.contains(invoice.id))
            return invoice;
    }
    return std::nullopt;
}

// The invoice a document was made from: only its being gone, deleted, or cancelled since the
// draft saw it stops the close (marking it again is harmless).
void lockInvoice(Connection &db, const CloseSourceSeen &seen)
{
    const CloseSource &source = seen.source;
    // WITH LOCK holds the row until the transaction ends, so the state read here cannot change
    // before the close is stored.
    Cursor head = db.openCursor(u"SELECT COALESCE(SZAMLATIP,0), ELOTAG, SORSZAM, UTOTAG FROM "
                                "SZLAKIF WHERE ID=? WITH LOCK"_s,
                                {source.id});
    // Without a row there is no printed number, so the message names the document by its id.
    if (!head.next())
        throw CloseSourceChanged(source, CloseSourceChange::Deleted, QString::number(source.id));
    const QString number = rowNumber(head, 1);
    if (head.toInt(0) == 3)
        throw CloseSourceChanged(source, CloseSourceChange::Deleted, number);
    // State 2 is cancelled. It stops the close only if the draft saw another state; a draft made
    // from an already cancelled invoice passes.
    if (head.toInt(0) == 2 && seen.state != 2) {
        // Named by its cancelling copy.
        Cursor copy = db.openCursor(u"SELECT FIRST 1 ID, ELOTAG, SORSZAM, UTOTAG FROM SZLAKIF "
                                    "WHERE REFERENCEID=? AND SZAMLATIP=1 ORDER BY ID DESC"_s,
                                    {source.id});
        // The copy's id and number travel in the exception, so that the message can name it;
        // without a copy the cancellation is reported alone.
        if (copy.next())
            throw CloseSourceChanged(source, CloseSourceChange::Cancelled, number,
                                     int(copy.toInt(0)), rowNumber(copy, 1));
        throw CloseSourceChanged(source, CloseSourceChange::Cancelled, number);
    }
}

// A till receipt an invoice is made from or whose stock the close moves: not reversed, not tied
// to a valid invoice the draft did not see (being invoiced), its stock still waiting for a
// document (its stock being moved).
void lockTillReceipt(Connection &db, const CloseSourceSeen &seen)
{
    const CloseSource &source = seen.source;
    Cursor receipt = db.openCursor(u"SELECT COALESCE(STOCKHANDLED,0), REPORTNUMBER||'/'||"
                                   "RECEIPTNUMBER, COALESCE(RECEIPTOK,0), COALESCE(INVOICEID,0) "
                                   "FROM RECEIPT WHERE ID=? WITH LOCK"_s,
                                   {source.id});
    if (!receipt.next())
        throw CloseSourceChanged(source, CloseSourceChange::Deleted, QString::number(source.id));
    const QString number = receipt.toString(1);
    // RECEIPTOK 2 is a reversed receipt. This is tested before the kinds part, so it stops both
    // invoicing the receipt and moving its stock.
    if (receipt.toInt(2) == 2)
        throw CloseSourceChanged(source, CloseSourceChange::Cancelled, number);
    // For a stock move only STOCKHANDLED counts: anything but 0 means the stock has already been
    // moved. The receipt's invoice is not looked at, so an invoiced receipt can still have its
    // stock moved.
    if (source.kind == CloseSource::ReceiptStock) {
        if (receipt.toInt(0) != 0)
            throw CloseSourceChanged(source, CloseSourceChange::StockMoved, number);
        return;
    }
    const int invoice = int(receipt.toInt(3));
    // 0 means no invoice. An invoice the draft already saw on the receipt is no news either.
    if (invoice == 0 || seen.invoices.contains(invoice))
        return;
    // Finds the invoice only if it is not cancelled. If the receipt now points to invoice 52,
    // which the draft did not see, type 0 stops the close, while type 2 gives no row and lets it
    // pass.
    Cursor other = db.openCursor(u"SELECT ELOTAG, SORSZAM, UTOTAG FROM SZLAKIF WHERE ID=? AND "
                                 "COALESCE(SZAMLATIP,0)<>2"_s,
                                 {invoice});
    if (other.next())
        throw CloseSourceChanged(source, CloseSourceChange::Invoiced, number, invoice,
                                 rowNumber(other, 0));
}

// The staged rows of an imported invoice: each locked; one marked imported since the draft saw
// them means another close made an invoice of it meanwhile (the import window converts only an
// unmarked one).
void lockImportedInvoice(Connection &db, const CloseSourceSeen &seen)
{
    Cursor rows =
        db.openCursor(u"SELECT COALESCE(IMPORTED,0) FROM SZLAIMPORT WHERE INVOICEID=? WITH LOCK"_s,
                      {seen.source.id});
    bool imported = false;
    // The loop does not stop at the first imported row: a row is locked as it is fetched, so all
    // of them have to be read.
    while (rows.next())
        imported = imported || rows.toInt(0) == 1;
    // A draft that saw the mark already set has state 1 and passes. With no staged rows left,
    // imported stays false and nothing is thrown.
    if (imported && seen.state == 0) {
        const QList<OtherInvoice> invoices = consumersOf(db, seen.source);
        // The mark can be set with no invoice linked to it; then id 0 and an empty number go
        // along, and closeSourceChangedText picks the sentence without an invoice.
        throw CloseSourceChanged(seen.source, CloseSourceChange::Invoiced,
                                 QString::number(seen.source.id),
                                 invoices.isEmpty() ? 0 : invoices.constFirst().id,
                                 invoices.isEmpty() ? QString() : invoices.constFirst().number);
    }
}

// Locks one source and compares it with what the draft saw, throwing on a difference. Imported
// invoices, invoices and till receipts have rules of their own; notes, quotations, deposit
// invoices and webshop orders are handled here.
void lockSource(Connection &db, const CloseSourceSeen &seen)
{
    const CloseSource &source = seen.source;
    if (source.kind == CloseSource::ImportedInvoice)
        return lockImportedInvoice(db, seen);
    if (source.kind == CloseSource::Invoice)
        return lockInvoice(db, seen);
    if (source.kind == CloseSource::TillReceipt || source.kind == CloseSource::ReceiptStock)
        return lockTillReceipt(db, seen);
    // The id stands in until the head gives the printed number. For a webshop order it remains the
    // name used in the message.
    QString number = QString::number(source.id);
    if (source.kind == CloseSource::WebshopOrder) {
        // Of an order only its existence is checked here; the lock makes two closes of the same
        // order wait for each other, and the search for unseen invoices below decides the rest.
        Cursor order = db.openCursor(u"SELECT ID FROM ORDERS WHERE ID=? WITH LOCK"_s, {source.id});
        if (!order.next())
            throw CloseSourceChanged(source, CloseSourceChange::Deleted, number);
    } else {
        // The state under the row's lock: what the draft saw may be stale.
        Cursor head = db.openCursor(u"SELECT COALESCE(SZAMLATIP,0), ELOTAG, SORSZAM, UTOTAG, %1 "
                                    "FROM %2 WHERE ID=? WITH LOCK"_s.arg(
                                        modificationsColumn(source.kind), headTable(source.kind)),
                                    {source.id});
        if (!head.next())
            throw CloseSourceChanged(source, CloseSourceChange::Deleted, number);
        number = rowNumber(head, 1);
        // A deposit invoice's own kind is not a state; its remainder is checked as it is
        // settled.
        if (source.kind == CloseSource::DepositInvoice)
            return;
        // The state the draft saw is not consulted here, unlike in lockInvoice: a note or
        // quotation that was cancelled before the draft was made stops the close too.
        switch (head.toInt(0)) {
        case 0:
            break;
        case 3:
            throw CloseSourceChanged(source, CloseSourceChange::Deleted, number);
        default: // cancelled, or a cancelling copy
            throw CloseSourceChanged(source, CloseSourceChange::Cancelled, number);
        }
        // The draft holds the lines of the version it saw: invoiced again or not, a later
        // version is not invoiced with them.
        if (head.toInt(4) != seen.modifications)
            throw CloseSourceChanged(source, CloseSourceChange::Modified, number);
    }
    // Comes after the modification check on purpose of order: a note both modified and invoiced is
    // reported as modified, which mayInvoiceAgain does not let the user override.
    if (const std::optional<OtherInvoice> other = unseenConsumer(db, seen))
        throw CloseSourceChanged(source, CloseSourceChange::Invoiced, number, other->id,
                                 other->number);
}

// Takes the snapshot without a lock, as the draft may stay open for long; lockSource repeats the
// reading under the lock. A source whose row is missing keeps the zeros, and its absence is
// reported at the close.
CloseSourceSeen seeSource(Connection &db, const CloseSource &source)
{
    CloseSourceSeen seen{source, 0, {}};
    switch (source.kind) {
    case CloseSource::DeliveryNote:
    case CloseSource::Quotation:
    case CloseSource::DepositInvoice:
    case CloseSource::Invoice: {
        Cursor head = db.openCursor(u"SELECT COALESCE(SZAMLATIP,0), %1 FROM %2 WHERE ID=?"_s.arg(
                                        modificationsColumn(source.kind), headTable(source.kind)),
                                    {source.id});
        if (head.next()) {
            seen.state = int(head.toInt(0));
            seen.modifications = int(head.toInt(1));
        }
        break;
    }
    case CloseSource::TillReceipt:
    case CloseSource::ReceiptStock: {
        Cursor receipt = db.openCursor(
            u"SELECT COALESCE(RECEIPTOK,0), COALESCE(INVOICEID,0) FROM RECEIPT WHERE ID=?"_s,
            {source.id});
        if (receipt.next()) {
            seen.state = int(receipt.toInt(0));
            // 0 is left out, since the list holds real invoice ids only.
            if (receipt.toInt(1) != 0)
                seen.invoices.append(int(receipt.toInt(1)));
        }
        break;
    }
    case CloseSource::ImportedInvoice:
        // One imported row is enough for state 1, the same rule lockImportedInvoice applies to the
        // rows at the close.
        seen.state = db.scalar(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE INVOICEID=? AND "
                               "IMPORTED=1"_s,
                               {source.id})
                                 .toInt() > 0
                         ? 1
                         : 0;
        break;
    case CloseSource::WebshopOrder:
        break;
    }
    if (consumedByInvoices(source.kind)) {
        for (const OtherInvoice &invoice : consumersOf(db, source))
            seen.invoices.append(invoice.id);
    }
    return seen;
}

// What the draft saw of the source, with the invoices the user chose to invoice it again over.
CloseSourceSeen seenOf(const QList<CloseSourceSeen> &recorded,
                       const QList<CloseSourceSeen> &invoicedAgain, const CloseSource &source)
{
    // A source with no record is taken as live, never invoiced and never modified, so any invoice
    // or modification found at the close counts as new.
    CloseSourceSeen seen{source, 0, {}};
    for (const CloseSourceSeen &kept : recorded) {
        if (kept.source == source) {
            seen.state = kept.state;
            seen.invoices += kept.invoices;
            seen.modifications = kept.modifications;
        }
    }
    // The user's choice adds invoices only, not a state or a modification count. If the draft saw
    // 35 and the user accepted 40, both pass, but an invoice 41 made after that still stops the
    // close. An id appearing twice does no harm, as the list is only searched.
    for (const CloseSourceSeen &again : invoicedAgain) {
        if (again.source == source)
            seen.invoices += again.invoices;
    }
    return seen;
}

} // namespace

// The text given to runtime_error is fixed and in English. What the user reads is made by
// closeSourceChangedText from the fields set here; id 0 and an empty otherInvoice mean that no
// other invoice is named.
CloseSourceChanged::CloseSourceChanged(CloseSource source, CloseSourceChange change, QString number,
                                       int otherInvoiceId, QString otherInvoice)
    : std::runtime_error("A document the close consumes or marks was invoiced, cancelled, "
                         "deleted, used up or modified meanwhile. Nothing was stored.")
    , source(source)
    , change(change)
    , number(std::move(number))
    , otherInvoiceId(otherInvoiceId)
    , otherInvoice(std::move(otherInvoice))
{}

// Tells whether the user may be offered to go on. If so, the invoice has to come back to
// lockCloseSources in invoicedAgain; otherwise the same exception is thrown again.
bool CloseSourceChanged::mayInvoiceAgain() const
{
    return change == CloseSourceChange::Invoiced &&
           (source.kind == CloseSource::DeliveryNote || source.kind == CloseSource::Quotation);
}

// Meant for the moment the draft is filled from the sources: whatever happens to them after this
// reading counts as a change at the close.
QList<CloseSourceSeen> seeCloseSources(Connection &db, const QList<CloseSource> &sources)
{
    QList<CloseSourceSeen> seen;
    for (const CloseSource &source : sources)
        seen.append(seeSource(db, source));
    return seen;
}

// Stores one row per seen invoice, with the state and modification count repeated in each. Maybe
// says the draft may already have rows for a source, so those are deleted first; with any other
// value the caller vouches that there are none.
void recordDraftSources(Connection &db, int draftId, const QList<CloseSourceSeen> &seen,
                        DraftSourcesKept kept)
{
    // Deleting and inserting belong together: a source left without its rows would be taken at the
    // close as never invoiced and never modified.
    TransactionScope together(db);
    for (const CloseSourceSeen &source : seen) {
        if (kept == DraftSourcesKept::Maybe)
            db.execute(
                u"DELETE FROM DRAFTSOURCES WHERE DRAFTID=? AND SOURCEKIND=? AND SOURCEID=?"_s,
                {draftId, int(source.source.kind), source.source.id});
        // A source without invoices still needs a row to carry its state. Seen with invoices 40
        // and 35 it gets two rows, seen with none a single row with INVOICEID 0, which
        // draftSources leaves out again.
        const QList<int> invoices = source.invoices.isEmpty() ? QList<int>{0} : source.invoices;
        for (const int invoice : invoices)
            db.execute(u"INSERT INTO DRAFTSOURCES (DRAFTID, SOURCEKIND, SOURCEID, SEENSTATE, "
                       "INVOICEID, SEENMODIFICATIONS) VALUES (?, ?, ?, ?, ?, ?)"_s,
                       {draftId, int(source.source.kind), source.source.id, source.state, invoice,
                        source.modifications});
    }
    together.commit();
}

// Puts the rows of recordDraftSources together again, one entry per source. This relies on the
// ORDER BY: a row is compared only with the last entry, so scattered rows of one source would
// become several entries.
QList<CloseSourceSeen> draftSources(Connection &db, int draftId)
{
    QList<CloseSourceSeen> seen;
    Cursor rows = db.openCursor(u"SELECT SOURCEKIND, SOURCEID, SEENSTATE, INVOICEID, "
                                "SEENMODIFICATIONS FROM DRAFTSOURCES WHERE DRAFTID=? ORDER BY "
                                "SOURCEKIND, SOURCEID"_s,
                                {draftId});
    while (rows.next()) {
        const CloseSource source{CloseSource::Kind(rows.toInt(0)), int(rows.toInt(1))};
        // State and modification count are taken from the source's first row; its further rows add
        // only their invoices.
        if (seen.isEmpty() || !(seen.last().source == source))
            seen.append({source, int(rows.toInt(2)), {}, int(rows.toInt(4))});
        if (rows.toInt(3) != 0)
            seen.last().invoices.append(int(rows.toInt(3)));
    }
    return seen;
}

// Call it inside the transaction that stores the close and before anything is written for it. It
// throws at the first changed source, and the locks already taken last until that transaction
// ends. The list is taken by value because it is sorted here.
void lockCloseSources(Connection &db, QList<CloseSource> sources, int draftId,
                      const QList<CloseSourceSeen> &invoicedAgain)
{
    // One order for every close and cancellation: two of them wait for each other, never in a
    // circle.
    std::sort(sources.begin(), sources.end(), [](const CloseSource &a, const CloseSource &b) {
        return a.kind != b.kind ? a.kind < b.kind : a.id < b.id;
    });
    // unique drops only neighbours, so it needs the sorting above: notes 9, 4, 9 become 4, 9, 9
    // and then 4, 9.
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    if (sources.isEmpty())
        return;
    const QList<CloseSourceSeen> recorded = draftSources(db, draftId);
    for (const CloseSource &source : std::as_const(sources)) {
        // An id of 0 or less names no stored document, so there is no row to lock.
        if (source.id > 0)
            lockSource(db, seenOf(recorded, invoicedAgain, source));
    }
}

// Links the stored invoice to its sources, for consumersOf to find. Only three kinds are written:
// an order is found by the invoice's ORDERID, a till receipt by its own INVOICEID, a deposit by
// the DEPOSITID of the invoice lines. Each source is written once, even if several lines came from
// it.
void recordCloseSources(Connection &db, int invoiceId, const QList<CloseSource> &sources)
{
    QList<CloseSource> recorded;
    for (const CloseSource &source : sources) {
        if (source.id > 0 && !recorded.contains(source) &&
            (source.kind == CloseSource::DeliveryNote || source.kind == CloseSource::Quotation ||
             source.kind == CloseSource::ImportedInvoice))
            recorded.append(source);
    }
    for (const CloseSource &source : std::as_const(recorded))
        db.execute(u"INSERT INTO INVOICESOURCES (INVOICEID, SOURCEKIND, SOURCEID) VALUES "
                   "(?, ?, ?)"_s,
                   {invoiceId, int(source.kind), source.id});
}

// Builds the exception and returns it; throwing is left to the caller, which has found that the
// deposit no longer covers the deduction. closingInvoiceId is excluded from the search because the
// lines of the invoice being closed may already be stored and would name it as the culprit.
CloseSourceChanged depositUsedUp(Connection &db, int depositId, int closingInvoiceId)
{
    Cursor head =
        db.openCursor(u"SELECT ELOTAG, SORSZAM, UTOTAG FROM SZLAKIF WHERE ID=?"_s, {depositId});
    // Falls back to the id when the deposit invoice has no row.
    const QString number = head.next() ? rowNumber(head, 0) : QString::number(depositId);
    // Named by the latest other invoice that deducted it.
    Cursor other = db.openCursor(u"SELECT FIRST 1 F.ID, F.ELOTAG, F.SORSZAM, F.UTOTAG FROM SZLAKIT "
                                 "T JOIN SZLAKIF F ON F.ID=T.SZAMLAAZO WHERE T.DEPOSITID=? AND "
                                 "F.ID<>? AND COALESCE(F.SZAMLATIP,0)<>2 ORDER BY F.ID DESC"_s,
                                 {depositId, closingInvoiceId});
    // A cancelled invoice is filtered out by its type 2. If no other invoice deducted the deposit,
    // the exception names none and the shorter sentence is used.
    if (other.next())
        return CloseSourceChanged({CloseSource::DepositInvoice, depositId},
                                  CloseSourceChange::UsedUp, number, int(other.toInt(0)),
                                  rowNumber(other, 1));
    return CloseSourceChanged({CloseSource::DepositInvoice, depositId}, CloseSourceChange::UsedUp,
                              number);
}

namespace {

// An empty answer counts as a missing translation, so the user still gets a full sentence from the
// fallback.
QString textOr(const TKorvProvider &texts, const QString &key, const QString &fallback)
{
    const QString answer = texts.GetValue(key);
    return answer.isEmpty() ? fallback : answer;
}

} // namespace

// Works in two steps: the first switch names the document, the second puts that name into the
// sentence about the change. A deleted delivery note numbered 12 gives "A(z) 12 szállítólevél" and
// then "A(z) 12 szállítólevél időközben törlésre került." Translations must keep the %1 and %2
// places.
QString closeSourceChangedText(const TKorvProvider &texts, const CloseSourceChanged &e)
{
    QString document;
    switch (e.source.kind) {
    case CloseSource::DeliveryNote:
        document = textOr(texts, u"InvEdCloseSourceDeliveryNote"_s, u"A(z) %1 szállítólevél"_s);
        break;
    case CloseSource::Quotation:
        document = textOr(texts, u"InvEdCloseSourceQuotation"_s, u"A(z) %1 árajánlat"_s);
        break;
    case CloseSource::DepositInvoice:
        document = textOr(texts, u"InvEdCloseSourceDeposit"_s, u"A(z) %1 előlegszámla"_s);
        break;
    case CloseSource::WebshopOrder:
        document = textOr(texts, u"InvEdCloseSourceOrder"_s, u"A(z) %1 webshop rendelés"_s);
        break;
    case CloseSource::Invoice:
        document = textOr(texts, u"InvEdCloseSourceInvoice"_s, u"A(z) %1 számla"_s);
        break;
    case CloseSource::TillReceipt:
    case CloseSource::ReceiptStock:
        document = textOr(texts, u"InvEdCloseSourceReceipt"_s, u"A(z) %1 nyugta"_s);
        break;
    case CloseSource::ImportedInvoice:
        document = textOr(texts, u"InvEdCloseSourceImport"_s, u"A(z) %1 importált számla"_s);
        break;
    }
    document = document.arg(e.number);
    switch (e.change) {
    case CloseSourceChange::Invoiced:
        if (e.otherInvoice.isEmpty())
            return textOr(texts, u"InvEdCloseSourceInvoiced"_s,
                          u"%1 időközben számlázásra került."_s)
                .arg(document);
        // Both values go in with one arg call, which fills the places in a single pass; in two
        // chained calls a % sign with a digit inside the document's number could be taken for a
        // place.
        return textOr(texts, u"InvEdCloseSourceInvoicedBy"_s,
                      u"%1 időközben számlázásra került a(z) %2 számlával."_s)
            .arg(document, e.otherInvoice);
    case CloseSourceChange::Cancelled:
        // Only lockInvoice finds the cancelling copy, so the longer sentence is kept for invoices;
        // the other kinds get the general one.
        if (e.source.kind == CloseSource::Invoice && !e.otherInvoice.isEmpty())
            return textOr(texts, u"InvEdCloseSourceCancelledBy"_s,
                          u"%1 időközben sztornózásra került a(z) %2 sztornó számlával; semmi "
                          "nem változott."_s)
                .arg(document, e.otherInvoice);
        return textOr(texts, u"InvEdCloseSourceCancelled"_s,
                      u"%1 időközben sztornózásra került."_s)
            .arg(document);
    case CloseSourceChange::Deleted:
        return textOr(texts, u"InvEdCloseSourceDeleted"_s, u"%1 időközben törlésre került."_s)
            .arg(document);
    case CloseSourceChange::UsedUp:
        if (!e.otherInvoice.isEmpty())
            return textOr(texts, u"InvEdCloseSourceUsedUpBy"_s,
                          u"%1 időközben felhasználásra került a(z) %2 számlával: a maradéka már "
                          "nem fedezi a levonást."_s)
                .arg(document, e.otherInvoice);
        return textOr(texts, u"InvEdCloseSourceUsedUp"_s,
                      u"%1 időközben felhasználásra került: a maradéka már nem fedezi a "
                      "levonást."_s)
            .arg(document);
    // The sentence asks for a new draft because trying again cannot help: the recorded
    // modification count stays behind the document's, and lockSource would refuse each time.
    case CloseSourceChange::Modified:
        return textOr(texts, u"InvEdCloseSourceModified"_s,
                      u"%1 időközben módosult, a tervezet még a korábbi tételeit tartalmazza. "
                      "Semmi nem került tárolásra: törölje a tervezetet, és készítse el újra a "
                      "módosított bizonylatból."_s)
            .arg(document);
    case CloseSourceChange::StockMoved:
        return textOr(texts, u"InvEdCloseSourceStockMoved"_s,
                      u"%1 készletét időközben egy másik bizonylat mozgatta; semmi nem "
                      "változott."_s)
            .arg(document);
    }
    // Reached only by a change value that has no case above; the document's name is then the whole
    // text.
    return document;
}
