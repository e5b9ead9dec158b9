#pragma once

#include "documents/editor/closesources.h"

#include <QList>
#include <QString>

#include <optional>

class Connection;
class TDataForm;
struct InvoiceCloseStored;
struct InvoiceEditorEnvironment;

// What a close ties the invoice to besides its own rows, read once before the close from the
// main window (InvoiceCloseLinks) and the draft.
struct InvoiceCloseTies
{
    QList<int> deliveryIds;           // delivery notes invoiced together
    QList<int> quotationIds;          // quotations invoiced together
    QString quotationText;            // an instalment's text before the invoice's number
    int receiptId = 0;                // the till receipt invoiced
    bool receiptStockPending = false; // that receipt never moved its stock: the invoice does
    int importId = 0;                 // the staged imported invoice finished
    int orderId = 0;                  // the webshop order invoiced
    int sourcesDraftId = 0;           // the draft whose link named the delivery notes or quotations
    QList<int> depositIds;            // the deposit invoices the draft's lines deduct

    // What the close locks and reads again: these, and the one quotation being invoiced.
    QList<CloseSource> sources(int quotationId = 0) const;
};

// After the close of a cash invoice (kind 0) or deposit invoice (kind 1): when the settings ask
// for it and cash vouchers are kept, the question whether an incoming cash voucher is made over
// the amount, and on yes its window.
void offerCashInVoucher(InvoiceEditorEnvironment &env, int kind, int invoiceId, double amount);

// The message of a close that failed and was rolled back: the draft named as the editor shows
// it (the kind's caption when given, its number and its customer), that nothing of it was
// stored and the draft is kept as it was; then what went wrong.
QString closeFailureMessage(const InvoiceEditorEnvironment &env, int draftId,
                            const QString &kindCaption, const QString &error);
// The message of a close that a change of its source stops for good (the source modified,
// cancelled or deleted meanwhile): the draft named the same way, that it was not closed and
// nothing of it was stored, what happened to the source, and that the draft can only be
// discarded; no promise that it may be closed later.
QString closeRefusedMessage(const InvoiceEditorEnvironment &env, int draftId,
                            const QString &kindCaption, const CloseSourceChanged &changed);

// The steps of an invoice close that reach beyond the invoice: the master data matched before
// it, the documents it is tied to (stored inside its transaction), and what follows the commit
// (the main window's marks cleared, the webshop stock sent, the cash voucher, the change).
class InvoiceCloseSteps
{
public:
    explicit InvoiceCloseSteps(InvoiceEditorEnvironment &env);

    // The till receipt the draft was made from (0: none).
    int invoiceReceiptId() const;
    // An invoice made from a till receipt is paid in cash; otherwise a balloon at the pay mode
    // and false.
    bool receiptPayModeAllowed(const QString &payMode);

    // The draft's customer, lines and units matched with the master data: a typed customer, a
    // line without a product and a unit nobody has are created there, and the draft carries
    // their ids. What is created stays even when the close fails afterwards. Database errors
    // reach the caller.
    void matchMasterData(int draftId);

    // What the close of the draft is tied to; quotationText is the instalment's text.
    InvoiceCloseTies ties(int draftId, const QString &quotationText) const;
    // Inside the close's transaction: the delivery notes and quotations marked invoiced (the
    // quotations with an instalment of the gross total, and paid with a paid invoice), the till
    // receipt linked to the invoice, the imported invoice marked done, the order set to the
    // invoiced status.
    static void storeTies(Connection &db, const InvoiceCloseStored &stored,
                          const InvoiceCloseTies &ties);
    // Inside the close's transaction, once the invoice is stored: the deposits its lines deduct
    // are settled in the invoice's currency and factor (their usable remainders lowered, a
    // deposit used up made inactive); a line putting a deposit back (quantity above 0, the
    // negated line of a correction) gives its amount back instead. A deposit whose remainder no
    // longer covers what the invoice takes of it (another invoice took it meanwhile) fails the
    // close with CloseSourceChanged. Failures reach the caller.
    static void settleDeposits(TDataForm &data, int invoiceId);
    // After the commit: the main window's marks cleared, the webshop stock sent when the
    // webshop's counter moved. Nothing here undoes the invoice.
    void tiesStored(const InvoiceCloseTies &ties, int invoiceId, bool webshopStockMoved);
    // After the commit: the incoming cash voucher of a cash invoice when the setting asks for
    // it and the user agrees, then the change calculator when it is switched on.
    void cashFollowUps(int invoiceId, double gross);

    // A comma-separated list of ids: each a whole number above 0; anything else gives none.
    static std::optional<QList<int>> idList(const QString &text);

private:
    QString textOr(const QString &key, const QString &fallback) const;

    InvoiceEditorEnvironment &m_env;
};
