#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class DataSet;
struct InvoiceEditorEnvironment;
class InvoiceCustomer;
class InvoiceHeader;
class InvoiceTotals;

// The life of the invoice draft: the user's leftover drafts found and reopened, a new draft from
// the default book, discarding it, and the states of the editor's buttons and fields. Owns the
// header columns it starts a draft with (INVOICECAST, LEZARVA, ROGZDAT, TELJDAT, NYOMTATVA,
// EUROSZORZO, FIZMOD) and the page flags SearchOpenInvoiceSemafor and ConfirmFizmod.
// The information that an inventory is being counted, when the document about to be made
// moves stock (movesStock) or stock moves are confirmed one by one: its moves may be missed.
// openInventories: the count read already with the draft's checks (else it is read here).
void warnOpenInventory(InvoiceEditorEnvironment &env, bool movesStock,
                       std::optional<int> openInventories = std::nullopt);

class InvoiceDraftLifecycle
{
public:
    InvoiceDraftLifecycle(InvoiceEditorEnvironment &env, InvoiceHeader &header,
                          InvoiceTotals &totals, InvoiceCustomer &customer);

    enum class LeftoverResult {
        None,     // the user has no draft
        Reopened, // the one draft is open in its editor
        Refused,  // (cancelling) a draft exists: the calling action stops
        Damaged,  // several drafts: emptied on yes, else New stays disabled
    };
    // Looks for the user's leftover drafts (FindOpenInvoices).
    LeftoverResult findOpenInvoices(bool onStorno);
    // Reopens a draft into the editor of its kind (1 invoice, 2 deposit invoice).
    bool openDraftInvoice(int id, int cast);

    // The New command: right 9, a default book, the checks of the tables; a leftover draft is
    // reopened instead of starting another. True when a draft is open afterwards.
    bool newInvoice();
    // What the New command of either tab asks first: right 9 (otherwise a balloon with this
    // title at the tab's New button) and a default book; then the currencies' symbols are
    // checked. False when no draft may be started.
    bool draftMayStart(const QString &newButton, const QString &balloonTitle);
    // Starts a new draft from the default book (GetNewSzamla).
    void getNewSzamla();
    // A new draft header of either tab (cast 1 invoice, 2 deposit invoice), being appended, takes
    // its book's next number, not closed; answers its issue date: today, or the book's earliest
    // issue date when that is later.
    QDate numberNewDraft(DataSet &header, int cast);
    // The starting pay mode of a new draft of the editor: on the header, chosen in the list, and
    // its due date rules applied.
    void startPayMode(int editor, DataSet &header);
    // The discard command: asks, then discards. True when discarded.
    bool cancelInvoice();
    // Discards every invoice draft of the user (GetCancelSzamla).
    void getCancelSzamla();

    // The buttons for an open draft or none (SzlaButtonHandler) and the fields.
    void szlaButtonHandler(int editor, int buttonId);
    void enableInputFields(bool enable);

    bool searchingOpenInvoices() const { return m_searchOpenInvoiceSemafor; }
    bool confirmFizmod() const { return m_confirmFizmod; }
    void setConfirmFizmod(bool confirm) { m_confirmFizmod = confirm; }

    // Set by the editor: fills the shown unit prices of the editor's (0 invoice, 1 deposit)
    // reopened lines from their stored prices. Unset: they stay empty.
    std::function<void(int editor)> showLinePrices;

private:
    void showDraftState(int editor);

    InvoiceEditorEnvironment &m_env;
    InvoiceHeader &m_header;
    InvoiceTotals &m_totals;
    InvoiceCustomer &m_customer;
    bool m_searchOpenInvoiceSemafor = false;
    bool m_confirmFizmod = true;
};
