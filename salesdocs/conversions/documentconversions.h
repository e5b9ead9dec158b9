#pragma once

#include "conversionsources.h"

#include "data/datamodule/draftlines.h"
#include "foundation/dataset/dataset.h"

#include "foundation/shared/mainparams.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DeliveryNoteEditor;
class InvoiceDeposit;
class InvoiceEditor;

// What the conversions need of the pages around them: the main window's balloon at a control
// and its tab switch, and the delivery-note and deposit editors that open the drafts made.
struct ConversionPages
{
    std::function<void(const QString &control, const QString &title, const QString &text,
                       TInformationType icon)>
        balloon;
    std::function<void(const QString &sheet)> showMainTab;
    DeliveryNoteEditor *delivery = nullptr;
    InvoiceDeposit *deposit = nullptr;
    // The quotation page opens the quotation draft made (unset: the draft waits for it).
    std::function<void(int draftId)> quotationDraftMade;
};

// Stored delivery notes and quotations turned into new drafts of other documents: an invoice
// (one document, or several of one customer and currency merged), a paid invoice and a deposit
// invoice from a quotation, a delivery note (a copy of a note, or from a quotation). Each command
// makes its checks (rights, books, open drafts, the source's state), asks, fills the user's
// draft and opens it in its editor. Nothing is written to a source: the invoice draft keeps the
// link to its sources (InvoiceDraftSources), and its close marks them.
class DocumentConversions
{
public:
    DocumentConversions(InvoiceEditor &invoice, ConversionPages pages);

    // One document to a new invoice draft (paid: a quotation's paid invoice). True when the
    // draft is open.
    bool toInvoice(ConversionSource source, int id, bool paid = false);
    // Several documents (ids as "1,2,3", in list order) to one invoice draft with the master's
    // head. One id is the one-document command.
    bool groupToInvoice(ConversionSource source, int masterId, const QString &ids);
    // A delivery note's copy, or a quotation, to a new delivery-note draft.
    bool toDeliveryNote(ConversionSource source, int id);
    // A live (not deleted) quotation copied into a new quotation draft.
    bool toQuotation(int quotationId);
    // A quotation to a deposit-invoice draft over the amount asked (gross; full: the whole price
    // of the quotation). An amount of 0 is refused.
    bool toDepositInvoice(int quotationId, double amount, bool full);
    // The display pattern of a quotation's amounts: the quotations' total rounding, never below
    // the decimals of its currency.
    QString quotationAmountFormat(int quotationId);

    // The quotation list's hand-set mark, for a quotation whose mark a close missed or set
    // wrongly: 1 an invoice, 2 a deposit invoice was made from it, 0 none (cleared only while
    // it is 1 or 2; otherwise nothing happens). The right to make invoices, the warning, the
    // question with the quotation's number; on yes the mark is written. True when written.
    bool setQuotationMark(int quotationId, const QString &fullNumber, int mark,
                          const QString &control);

    // The workers, after the checks: the id of the draft filled. An invoice or deposit draft
    // takes its documents as the checks read them (the master's head and the lines are read
    // here) and keeps what it saw of them for its close.
    int fillInvoiceDraft(const ConversionDocuments &read, int masterId, bool paid);
    int fillDeliveryDraft(ConversionSource source, int id);
    int fillQuotationDraft(int quotationId);
    int fillDepositDraft(const ConversionDocuments &read, double amount, bool full);

private:
    QString text(const QString &key) const;
    bool refusedRight(int right, const QString &control);
    void warn(const QString &key);
    bool invoiceDraftsOpen();
    bool deliveryDraftOpen();
    bool asked(const QString &text);
    // The warning before the question of a document invoiced already, naming its kind (and, for
    // a quotation, the deposit and final invoices made from it), read from the database now.
    QString invoicedWarning(const ConversionDocuments &read, int id);
    void showInvoiceDraft();
    // Runs the fill and opens the draft (a partly filled one too, so that it can be dropped);
    // openInventories as the checks read it.
    bool openFilledInvoiceDraft(const std::function<void()> &fill, int openInventories);
    int fillDocumentDraft(ConversionSource source, int id, ConversionSource target);
    // The steps of an invoice draft's fill, in their order.
    struct InvoiceFill;
    void writeCopiedHeader(InvoiceFill &fill, DataSet &header);
    void writeSourceNote(const InvoiceFill &fill, DataSet &header);
    void writePaymentAndDates(InvoiceFill &fill, DataSet &header, const QDate &issue);
    void finishDraftLines(InvoiceFill &fill, const DraftLines::LineProducts &products,
                          std::optional<DataSet::DetailsHeld> &walking);
    void showFilledDraft(const InvoiceFill &fill);

    InvoiceEditor &m_invoice;
    ConversionPages m_pages;
};
