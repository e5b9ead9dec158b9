#pragma once

#include "goodsreceiptstore.h"

#include "documents/editor/documentoutput.h"
#include "documents/editor/draftdocumenteditor.h"
#include "documents/editor/draftlineentry.h"

#include <QDate>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class TStockDataForm;

// What the goods-receipt editor shows through its page (the frame implements it; tests fake it).
class GoodsReceiptPageView
{
public:
    virtual ~GoodsReceiptPageView() = default;
    virtual void balloon(const QString &controlName, const QString &title, const QString &text,
                         TInformationType icon) = 0;
    virtual void showEditing(bool editing) = 0;
    virtual void showNumber(const QString &text) = 0;
    virtual void showTotals(const QString &net, const QString &vat, const QString &gross) = 0;
    virtual void showDraft() = 0;
    virtual void showEditorTab() = 0;
    // The stored receipts changed (a close, a deletion, a payment mark): the list reads again.
    virtual void storedChanged() = 0;
};

// The print of a stored goods receipt (set by the printing work area; unset: nothing printed).
class GoodsReceiptPrinting : public DocumentFileOutputs
{
public:
    virtual ~GoodsReceiptPrinting() = default;
    // The stock module's print datasets (Qprint_bebiz_fej, Qprint_bebiz_tetel) hold the receipt.
    virtual bool PrintGoodsReceipt(int receiptId, int copies, bool secondLanguage) = 0;
};

struct GoodsReceiptEnvironment : DocumentEditorBasics
{
    TStockDataForm &stock;
    GoodsReceiptPageView &view;
    // The webshop link is active for the logged-in user.
    std::function<bool()> webshopLink;
    // Sends a stored receipt's quantities to the webshop (negated when decrease); true when the
    // webshop took them. Unset: nothing is sent and the products stay marked changed.
    std::function<bool(int receiptId, bool decrease)> webshopUpload;
    // Sends quantities to add to the webshop's stock, by local product id; true when the
    // webshop took them. Unset: nothing is sent and the products stay marked changed.
    std::function<bool(const QList<QPair<int, double>> &productQuantities)> webshopQuantities;
    // Whether the named printer (empty: the system's default) is ready; unset: taken as ready.
    std::function<bool(const QString &printerName)> printerUsable;
};

// The goods-receipt editor: new receipt in the user's draft (BebizfT_TMP / BebiztT_TMP of the
// stock module), reload and cancel, the modification and copy of a stored receipt, the checks,
// the close through GoodsReceiptStore, the webshop upload after its commit, the deletion and
// the print.
class GoodsReceiptEditor
{
public:
    explicit GoodsReceiptEditor(GoodsReceiptEnvironment env);

    DraftLineEntry &lines() { return m_lines; }
    GoodsReceiptEnvironment &environment() { return m_env; }
    void setPrinting(GoodsReceiptPrinting *printing) { m_printing = printing; }

    bool draftOpen() const;
    int draftId() const;
    bool New();
    // A new receipt from the customer chosen on the customer page, who becomes its supplier;
    // refused without the right or while a receipt draft is open (the balloon at the supplier).
    bool NewForSupplier(int customerId);
    bool FindOpenIncomingCert();
    bool Cancel(bool ask = true);
    // Modification (keeps id and number) or copy (a new draft of the same lines).
    bool Edit(int receiptId);
    bool Copy(int receiptId);
    bool CloseCommand();
    // The close after the checks; output: where the stored receipt goes afterwards.
    std::optional<DocumentCloseStored> CloseReceipt(bool moveStock,
                                                    const DocumentOutputChoice &output = {});
    // The print question of a stored receipt: its printers, the preview, the PDF file and the
    // print language.
    DocumentOutputChoice askOutput() const;
    // Sends a stored receipt where the choice says; false when nothing was printed or written.
    bool OutputStored(int receiptId, const DocumentOutputChoice &output);
    // How long a close waits for another workstation before the user is asked whether to wait
    // on (0: WorkstationWait::QuestionEvery).
    void setWaitQuestionEvery(std::chrono::seconds every) { m_waitQuestionEvery = every; }
    // Deletion of a stored receipt after the question; false when refused or nothing changed.
    bool Delete(int receiptId);
    bool PrintStored(int receiptId, bool secondLanguage);
    // The draft made ready for its preview: the typed line posted when complete, the header
    // posted with the round-to-five mark of its currency and payment mode. Its id; 0 without a
    // draft.
    int draftForPreview();
    // The book menu of the draft: the active books with their next numbers. A new receipt or a
    // copy takes the chosen book's number and copies; a modification keeps the stored
    // receipt's book (false).
    QList<DraftDocumentEditor::BookChoice> bookChoices();
    bool chooseBook(int bookId);

    QString missingRequiredData();
    void recomputeTotals();
    // After a line was added, changed or deleted: on a foreign-currency receipt a line that
    // came with a VAT rate loses it again; then the totals.
    void linesChanged();
    QString numberText() const;

    // Currency (goodsreceiptcurrency.cpp): the currency chosen by title converts the lines and
    // keeps the receipt's rate line in its note; the national bank's rates downloaded (the lines
    // follow when "RecalcAfterMNBrefresh" is on); a factor typed for this receipt (above 0, else
    // refused with the balloon; not for the default currency) reprices the lines from their
    // products' last purchase prices when "RecalcValuesByOriginalPrice_AfterChangeFactor" is on,
    // leaving the currency table alone.
    bool changeCurrency(const QString &title, bool convertLines = true);
    bool refreshExchangeRates(const QString &title);
    bool applyFactor(double factor);
    QString rateCaption() const;
    QString rateText() const;
    // The foreign-currency flag (EXPORTSZAMLA): set, every line's VAT is 0; cleared, each line
    // takes its product's VAT again (a line without a stored product the default VAT). The
    // shown prices and the totals follow.
    void setForeignCurrency(bool foreign);
    bool foreignCurrency() const;

    // Payment (goodsreceiptpayment.cpp). The paid box (FIZETVE): ticked, the receipt keeps the
    // payment date it holds, else takes the picker's; cleared, the payment date goes. Answers
    // the date the picker is to show.
    QDate setPaid(bool paid, const QDate &pickerDate);
    // The payment date picked for a receipt marked paid (an unpaid one holds none).
    void setPaymentDate(const QDate &date);
    // The date the payment-date picker shows for the draft: its payment date when it is paid,
    // else today.
    QDate shownPaymentDate() const;
    // The payment mode chosen for the draft: its due date and paid mark follow (applyPayMode).
    void setPayMode(const QString &mode);
    // The document date chosen for the draft: the due date becomes that date plus the days of
    // the payment mode named exactly `payMode` (the document date itself for a name not in the
    // table). Returns the due date.
    QDate setDocumentDate(const QDate &date, const QString &payMode);

private:
    bool mayWrite(const QString &button);
    DataSet &header() const;
    DataSet &lineSet() const;
    bool openFromStored(int receiptId, bool modification);
    // The copied header as a new receipt: its book (its own while usable, else the default),
    // number, copies, today's dates with the payment mode's due date and paid flag.
    void numberCopy();
    // The header being edited takes its payment mode's terms from the document date: due after
    // the mode's days and paid (on the document date) as the mode is; a mode not in the table
    // gives 8 days, unpaid. An unpaid receipt holds no payment date.
    void applyPayMode();
    // The copy's supplier, VAT keys and product data refreshed from the master data.
    void refreshCopy();
    void afterDraftOpened();
    // The line being typed is posted when complete, else dropped.
    void settleEditedLine();
    void resetEditor();
    void emptyDrafts();
    bool refusedLines(const QStringList &names, const QString &key);
    // The draft takes its book's own currency when the book has one.
    void applyBookCurrency();
    StockCounter chosenCounter();

    GoodsReceiptEnvironment m_env;
    DraftLineEntry m_lines;
    std::chrono::seconds m_waitQuestionEvery{0};
    GoodsReceiptPrinting *m_printing = nullptr;
};
