#pragma once

#include "documents/editor/documentoutput.h"
#include "documents/editor/draftdocumenteditor.h"
#include "documents/editor/draftlineentry.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class TWSDataForm;

// The print of a stored quotation in its copies, as a quotation or (with the pro forma setting
// on) as a pro forma invoice (set by the printing work area; unset: nothing printed).
class QuotationPrinting : public DocumentFileOutputs
{
public:
    virtual ~QuotationPrinting() = default;
    virtual bool PrintQuotation(int quotationId, bool secondLanguage) = 0;
};

struct QuotationEditorEnvironment
{
    DraftEditorEnvironment editor;
    TWSDataForm *webshop = nullptr;
    // The imported invoice the draft is being built from (0: none), and its release once the
    // quotation is stored.
    std::function<int()> importedInvoiceId;
    std::function<void()> importedInvoiceUsed;
    // Whether the print question's two-language box was ticked (unset: never).
    std::function<bool()> secondLanguageChosen;
};

// The quotation and pro forma editor over the user's draft (AjanlfT_TMP / AjanltT_TMP): a new
// draft with its book, dates and payment mode, the VAT of the foreign-currency and reverse-charge
// flags, the due date by the payment mode, the close under the book's number in one transaction,
// the modification of a stored quotation (same id and number, so its recorded payments stay
// with it), the deletion and the print.
class QuotationEditor : public DraftDocumentEditor
{
public:
    explicit QuotationEditor(QuotationEditorEnvironment env);

    DraftLineEntry &lines() { return m_lineEntry; }
    void setPrinting(QuotationPrinting *printing) { m_printing = printing; }

    // New: the right, the default book, the user's leftover drafts, then a new draft. False when
    // refused or nothing new was started.
    bool New();
    // A new draft (also the webshop order's pro forma): refused without the right or a default
    // quotation book, so no draft ever lacks its book.
    bool GetNewQuotation();
    Leftover FindOpenQuotation() { return findOpenDraft(); }
    bool Cancel(bool ask = true);
    // Modification of a stored quotation; the issue date becomes today and the due date follows.
    bool Edit(int quotationId);
    // The checks, the questions and the close.
    bool CloseCommand();
    // The close after the checks; output: where the stored quotation goes afterwards.
    std::optional<DocumentCloseStored> CloseQuotation(const DocumentOutputChoice &output = {});
    // The print question of a stored quotation or pro forma: its printers, the preview and the
    // PDF file, the print language and the bilingual box.
    DocumentOutputChoice askOutput(bool asProForma) const;
    // Sends a stored quotation where the choice says; false when nothing was printed or written.
    bool OutputStored(int quotationId, const DocumentOutputChoice &output);
    // Logical deletion of a stored quotation after the question; refused while any user holds
    // it for modification.
    bool Delete(int quotationId);
    bool PrintStored(int quotationId, bool secondLanguage);
    // The paid toggle of a stored quotation after the question: paid or partly paid becomes
    // unpaid, anything else paid. Refused for a deleted quotation.
    bool TogglePaid(int quotationId);

    // Pro forma mode (the global setting): the header caption, the due date's label and the
    // footer's totals.
    bool proForma();
    void setProForma(bool on);
    QString headerCaption();
    QString dueDateCaption();

    // The header rules (quotationheader.cpp). The issue date: the due date follows the payment
    // mode found by its exact name (else equals the issue date).
    void issueDateChanged(const QDate &date);
    // A payment mode chosen or typed: the due date by its deadline (8 days for an unknown one,
    // whose paid state is cleared).
    void paymentModeChanged(const QString &name);
    void setParamByFizmod(int deadlineDays);
    void dueDateChanged(const QDate &date);
    // The fulfilment date; it moves the due date when the due date counts from it.
    void fulfilmentDateChanged(const QDate &date);
    // A new quotation for a customer chosen on the customer page, with the customer's payment
    // mode and deadline; refused without the right or while a quotation draft is open.
    bool NewForCustomer(int customerId);
    // The customer's default payment mode and deadline (nothing when both are 0 or less).
    void setCustomerPaymode(int paymentId, int deadlineDays);
    // The foreign-currency and reverse-charge flags: stored on the header, the lines' VAT
    // follows (both: VAT 0 under the reverse-charge key; none: each product's VAT again).
    void setVatFlags(bool foreignCurrency, bool reverseCharge);
    void RefreshItemVat(bool foreignCurrency, bool reverseCharge);

protected:
    int claim() override;
    void setClaim(int id) override;
    int draftNumber() const override { return 2; }
    void afterDraftDropped() override;
    void afterCustomerEntered(int customerId) override;
    // A pro forma's footer adds up its VAT breakdown, as its print does.
    bool totalsPerVatRate() override { return proForma(); }

private:
    void choosePaymentMode();
    // The payment mode's deadline: found by exact name, or (anyCase) trimmed in any case.
    std::optional<int> paymentDeadline(const QString &name, bool anyCase);
    void editHeader();
    void setDue(const QDate &date);
    QDate headerDate(const QString &field);
    bool refusedLines(bool zeroQuantity);

    QuotationEditorEnvironment m_quotation;
    DraftLineEntry m_lineEntry;
    QuotationPrinting *m_printing = nullptr;
};
