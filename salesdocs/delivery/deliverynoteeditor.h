#pragma once

#include "deliverypageview.h"

#include "documents/editor/documentclosetransaction.h"
#include "documents/editor/draftdocumenteditor.h"
#include "documents/editor/draftlineentry.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DataSet;

// What the delivery-note editor works with; the frame (or a test) fills it once.
struct DeliveryEditorEnvironment : DocumentEditorBasics
{
    DeliveryPageView &view;
    // Whether the print question's bilingual box was ticked (the main window's
    // NeedSecondLanguage, set by the question); unset: never.
    std::function<bool()> secondLanguageChosen;
    // The stock module's minimum and negative test (0 fine, 1 minimum, 2 below zero); unset: none.
    std::function<int(int productId, double quantity)> negativeOrMinimumStock;
    // The till receipt the note was made from (0: none): such a note moves the stock only when
    // the receipt never did.
    std::function<int()> receiptId;
    // Called once a note made from a till receipt is closed.
    std::function<void()> receiptDone;
};

// The delivery-note editor: its life cycle (new with the rights, the default book and the
// several-drafts question, reload of the user's draft, cancel, modification of a stored note
// with its claim, the checks and the close), its line entry, currency and totals, and the print
// of a stored note. The draft is the data module's SzlevfT_TMP / SzlevtT_TMP.
class DeliveryNoteEditor : public DraftDocumentEditor
{
public:
    explicit DeliveryNoteEditor(DeliveryEditorEnvironment env);

    DraftLineEntry &lines() { return m_lines; }
    DeliveryEditorEnvironment &environment() { return m_env; }
    void setPrinting(DeliveryPrinting *printing) { m_printing = printing; }

    // New: the rights, the default book, the user's leftover drafts (reloaded, or the question
    // when there are several), then a new draft. False when refused or nothing was started.
    bool New();
    // The user's drafts: one is loaded, several ask whether to delete them (yes: deleted and the
    // claim of a modification withdrawn; no: New blocked). Called after start-up and login.
    Leftover FindOpenDelivery() { return findOpenDraft(); }
    bool LoadOpenDelivery(int id) { return loadDraft(id); }
    // A new note for a customer chosen on the customer page; refused without the right or while
    // a note draft is open.
    bool NewForCustomer(int customerId)
    {
        return newForCustomer(customerId, QStringLiteral("BuNewDelivery"),
                              QStringLiteral("OpenDeliveryWarning"), [this] { return New(); });
    }
    // Cancel, after the question when ask is set.
    bool Cancel(bool ask = true);
    // Modification of a stored note: refused for a deleted note, an open draft or a note
    // claimed by another user; the claim is withdrawn again when the re-check names another.
    bool Edit(int noteId);
    // Close: the checks, the question, the stock and print decisions, the lock and the close.
    bool CloseCommand();
    // The close after the checks; the stored note, or none after a failure (draft untouched).
    // output: where the stored note goes afterwards (printer, preview, PDF file; in one or two
    // languages). stockReceipt: the till receipt whose stock the note moves (0: none), locked in
    // the close and marked handled with it; its stock moved by another document meanwhile
    // refuses the close.
    std::optional<DocumentCloseStored>
    CloseDelivery(bool moveStock, const DocumentOutputChoice &output = {}, int stockReceipt = 0);
    // The print question of a stored note (close, list, storno): its printers, the preview and
    // the PDF file, the print language and the bilingual box captioned by that key.
    DocumentOutputChoice askOutput(const QString &secondLanguageCaptionKey) const;
    // Sends a stored note where the choice says; false when nothing was printed or written.
    bool OutputStored(int noteId, const DocumentOutputChoice &output);
    // The print question's bilingual box was ticked.
    bool secondLanguageChosen() const
    {
        return m_env.secondLanguageChosen && m_env.secondLanguageChosen();
    }
    // Prints a stored note; false when nothing printed.
    bool PrintStored(int noteId, bool secondLanguage);

    // The first missing required field's control name; empty when complete.
    QString missingRequiredData();

    // The foreign-currency flag (EXPORTSZAMLA): set, every line loses its VAT; cleared, each
    // line takes its product's VAT again (a line without a stored product keeps its own).
    void setForeignCurrency(bool foreign);
    bool foreignCurrency() const;
    // After lines were added or changed: on a foreign-currency note they carry no VAT either.
    void linesChanged();


protected:
    int claim() override;
    void setClaim(int id) override;
    int draftNumber() const override { return 3; }
    void afterDraftDropped() override;

private:
    void newDraft();

    // The delivery note's environment: the shared editor's (DraftDocumentEditor::m_env) and what
    // only a delivery note needs (webshop, stock test, till receipt).
    DeliveryEditorEnvironment m_env;
    DraftLineEntry m_lines;
    DeliveryPrinting *m_printing = nullptr;
};
