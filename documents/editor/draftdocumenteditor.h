#pragma once

#include "documentclosetransaction.h"
#include "documenteditorbasics.h"
#include "documentpagekind.h"
#include "documentpageview.h"

#include "foundation/shared/mainparams.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DataSet;
class LineAmountTexts;
class TDataForm;
struct TCertificateBookData;

// What a document editor works with; the frame (or a test) fills it once.
struct DraftEditorEnvironment : DocumentEditorBasics
{
    DocumentPageView &view;
};

// The life cycle every document page with a per-user draft shares, over the kind's tables: the
// user's leftover drafts, the draft's number and totals, cancel, the claim of a stored document
// under modification and its copy into the draft, the required data, the book menu, and the
// close (cooperative locks, master data, the one-transaction close, the editor emptied after
// the commit). The kind's own rules (new draft, header rules, print) live in the subclass.
class DraftDocumentEditor
{
public:
    DraftDocumentEditor(DraftEditorEnvironment env, const DocumentPageKind &kind, DataSet &header,
                        DataSet &lines, DataSet &stored, DataSet &storedLines);
    virtual ~DraftDocumentEditor();

    DraftEditorEnvironment &environment() { return m_env; }
    const DocumentPageKind &kind() const { return m_kind; }
    DataSet &header() const { return m_header; }
    DataSet &lineSet() const { return m_lines; }

    bool draftOpen() const;
    int draftId() const;
    // "         AJ000042/2024" of the draft; "-" clears, any other text is shown as it is.
    QString numberText(const QString &text = {}) const;

    // The right (an access right's index) of the logged-in user; refused: the balloon at the
    // button.
    bool mayUse(int right, const QString &button);
    bool mayWrite(const QString &button) { return mayUse(m_kind.editRight, button); }
    void showClaimedBy(int documentId, int holder);
    // Any user, this one too, holds the stored document for modification: told, and true.
    bool claimedByAnyone(int documentId);

    // The user's drafts: one is loaded, several ask whether to delete them (yes: deleted and the
    // claim of a modification withdrawn with them; no: New blocked).
    enum class Leftover { None, Loaded, Several };
    Leftover findOpenDraft();
    bool loadDraft(int id);
    // Drops the draft (after the question under questionKey when it is not empty) and withdraws
    // the claim of a modification.
    bool cancelDraft(const QString &questionKey);

    // Opens a stored document for modification: refused for a deleted one (balloon at the
    // button), while a draft is open (information openDraftKey) or when another user claims it;
    // asked with questionKey; the claim is withdrawn again when the re-check names another user.
    bool beginModification(int documentId, const QString &button, const QString &openDraftKey,
                           const QString &questionKey);

    // A new document for a customer chosen elsewhere (draftdocumentcustomer.cpp): refused
    // without the right (balloon at the button) or while a draft of the kind is open (the
    // balloon openDraftKey at the supplier block); start runs the kind's New, and a draft it
    // started takes the customer. False when no new draft holds the customer.
    bool newForCustomer(int customerId, const QString &button, const QString &openDraftKey,
                        const std::function<bool()> &start);
    // The customer's data into the open draft's header (the data module's entry); false for a
    // customer that is gone.
    bool enterCustomer(int customerId);

    // The first missing required field's control name; empty when complete. lineGrid names the
    // control of a draft without lines.
    QString missingRequiredData(const QString &lineGrid);

    // The book menu: the active books of the current year (else of the previous year), each
    // with the number its next document would take.
    struct BookChoice
    {
        int id = 0;
        QString caption;
        bool current = false;
        bool strict = false; // a book under strict reckoning
    };
    QList<BookChoice> bookChoices();
    // The same menu for any kind's books, currentBook checked.
    static QList<BookChoice> bookChoicesOf(TDataForm &data, const DocumentPageKind &kind,
                                           int currentBook);
    // The draft takes the book's number, copies, issuer block and rounding.
    bool chooseBook(int bookId);

    void recomputeTotals();

    // The price each line shows (draftdocumentprices.cpp): gross when unit prices are shown
    // gross, else net, rounded by the kind's rounding sensitivity, with the price before the
    // discount when discounts are used. The stored net price stays as it is; a gross price typed
    // into the line is turned back into net by the line's own rules.
    void refreshPrice();
    // The VAT of every line of the draft: with a key, VAT 0 under that key (a foreign-currency or
    // reverse-charge document); without one, each line its product's VAT again (a line whose
    // product is gone keeps its own). The shown prices and totals follow.
    void rewriteLineVat(std::optional<int> noVatKey);

    // Currency (draftdocumentcurrency.cpp): the currency chosen by title converts the lines and
    // keeps the document's rate line; a factor typed for this document (above 0, else refused
    // with the balloon) reprices the lines from their products, leaving the currency table
    // alone.
    bool changeCurrency(const QString &title, bool convertLines = true);
    // The national bank's rates downloaded; the chosen currency takes its new factor (the lines
    // follow when "RecalcAfterMNBrefresh" is on). False, with nothing changed, when the download
    // failed (the data module said why).
    bool refreshExchangeRates(const QString &title);
    bool applyFactor(double factor);
    // The issuer's bank account chosen for the document: its bank data on the header, and the
    // account's currency as the document's.
    void useProviderBank(int bankId);
    QString rateCaption() const;
    QString rateText() const;

    // The close after the checks and questions: the kind's locks, the typed customer and the new
    // products and units as master data, then the close in one transaction; the stored document,
    // or none after a failure (shown; the draft stays as it was). After the commit the claim is
    // withdrawn and the editor emptied.
    std::optional<DocumentCloseStored> closeDraft(DocumentCloseSetup setup);

    void setStepObserver(std::function<void(const QString &)> observer)
    {
        m_stepObserver = std::move(observer);
    }
    // How long a close waits for another workstation before the user is asked whether to wait
    // on (0: WorkstationWait::QuestionEvery).
    void setWaitQuestionEvery(std::chrono::seconds every) { m_waitQuestionEvery = every; }

protected:
    // The kind's per-user claim (its modifyClaimKey setting).
    virtual int claim() = 0;
    virtual void setClaim(int id) = 0;
    // The numbering kind of the data module's draft services (1 invoice, 2 quotation, ...).
    virtual int draftNumber() const = 0;
    // After a draft was opened, loaded or copied from a stored document.
    virtual void afterDraftOpened();
    // After the draft went (cancel, close).
    virtual void afterDraftDropped();
    // After a customer went into the header (enterCustomer).
    virtual void afterCustomerEntered(int customerId);
    // The footer rounds each VAT rate's net and VAT by themselves, as a VAT breakdown does.
    virtual bool totalsPerVatRate() { return false; }
    // The book's currency for the draft: its bank account's, else the issuer account's, else
    // the book's own.
    void applyBookCurrency();
    void setCurrencyNote(const QString &title, double factor);
    // A new draft: the header appended and filled (the default book's number, today's dates,
    // nothing paid or printed, the book's copies, multiplier 1, the issuer block, the template
    // when above 0, then more), stored at once; the lines opened; no claim. The header is
    // dropped again when filling fails.
    void openNewDraft(int templateId, const std::function<void(DataSet &header)> &more = {});
    // The own firm's block and the bank account of the book (else the firm's default one).
    void refreshProviderData(const TCertificateBookData &book);
    // The book's rounding method becomes the kind's rounding, never below the decimals of the
    // draft's currency.
    void applyBookRounding();
    // The line being edited is posted when complete, else dropped.
    void settleEditedLine();
    int bookId() const;
    void emptyDrafts();
    void resetEditor();

    DraftEditorEnvironment m_env;
    const DocumentPageKind &m_kind;

private:
    DataSet &m_header;
    DataSet &m_lines;
    DataSet &m_stored;
    DataSet &m_storedLines;
    std::unique_ptr<LineAmountTexts> m_amountTexts;
    std::function<void(const QString &)> m_stepObserver;
    std::chrono::seconds m_waitQuestionEvery{0};
};
