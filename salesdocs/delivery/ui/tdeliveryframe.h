#pragma once

#include "salesdocs/delivery/deliverynoteeditor.h"
#include "documents/editor/documentlist.h"

#include "documents/editor/ui/documentpageservices.h"
#include "documents/editor/ui/tdraftpageframe.h"

#include <QList>

#include <functional>
#include <memory>

class FieldBinder;
class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TKvDBGridXE;
class DeliveryWithdrawal;
class DocumentListFilterBar;
class TDeliveryViewForm;

// What the shell hands the delivery-note page.
struct DeliveryFrameServices : DocumentPageServices
{
    // The print question's bilingual box was ticked (unset: never).
    std::function<bool()> secondLanguageChosen;
    std::function<int(int productId, double quantity)> negativeOrMinimumStock;
    // The conversions of the list's notes (unset: their buttons stay disabled): the current note
    // to a new invoice, the marked notes to one invoice with the current one as master, and the
    // current note copied into a new delivery note. True when the new draft is open.
    std::function<bool(int noteId)> toInvoice;
    std::function<bool(int masterId, const QString &ids)> groupToInvoice;
    std::function<bool(int noteId)> toNewNote;
};

// The delivery-note page: the editor tab (head, supplier and customer blocks, currency and
// factor, line entry with the product search and the barcode box, the line grid, totals) and the
// list tab of stored notes (modify, print). The work is DeliveryNoteEditor's; the frame builds
// the named controls and forwards their events.
class TDeliveryFrame : public TDraftPageFrame
{
    Q_OBJECT
public:
    explicit TDeliveryFrame(DeliveryFrameServices services, QWidget *parent = nullptr);
    ~TDeliveryFrame() override;

    DeliveryNoteEditor &Editor() { return *m_editor; }
    // The start state; a leftover draft of the user is loaded.
    void Init();
    void FindOpenDelivery();
    void RefreshDeliveryList();
    // The list is out of date (a note was invoiced elsewhere): it is built again when its tab
    // is shown, or at once when it is showing (tdeliveryframelist.cpp).
    void MarkDeliveryListStale();
    // The ids of the marked list rows in list order, joined by ","; empty when none is marked.
    QString GetSelectedDeliveryIDs();
    // The view window of the current list row (none on an empty list); the View button shows it.
    std::unique_ptr<TDeliveryViewForm> MakeDeliveryView();
    void ReleaseDataModule();
    // The party blocks for a main window of this width: the customer's is half of it less 25
    // pixels, the supplier's takes the rest of the row.
    void ArrangeHeaderBlocks(int mainWindowWidth);
    // The weight panel under the totals (the settings' "SumWeightCalculateEnabled").
    void SetSumWeightDisplay(bool visible);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Entering the page with its list tab showing builds an out-of-date list.
    void showEvent(QShowEvent *event) override;
    // The list's marking keys: Insert, and "+", "-", "*" of the numeric pad.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The page view's own part
    void showEditing(bool editing) override;
    void showDraft() override;
    // The factor box's caption: the multiplier in the default currency.
    void showFactorCaption();
    void openTemplates(int documentCode) override;
    // The undiscounted price takes no exponent either.
    QStringList exponentFreeColumns() const override;
    // The totals, and the draft's weight when its panel shows.
    void showTotals(const QString &net, const QString &vat, const QString &gross) override;

    void buildEditor(QWidget *sheet);
    void buildList(QWidget *sheet);
    QLineEdit *boundEdit(const QString &name, const QString &field);
    void fillCurrencies();
    void translate();
    // Delete, edit and storno follow the current list row.
    void updateListButtons();
    // The conversion buttons and menu items of the list (tdeliveryframeconversions.cpp).
    void buildConversions(QWidget *sheet, QBoxLayout *buttons);
    void updateConversionButtons();
    void translateConversions();

    DeliveryFrameServices m_services;
    std::unique_ptr<DeliveryNoteEditor> m_editor;
    std::unique_ptr<FieldBinder> m_binder;
    std::unique_ptr<DeliveryWithdrawal> m_withdrawal;
    DocumentListFilterBar *m_filterBar = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_bookButton = nullptr;
    QPushButton *m_edit = nullptr, *m_print = nullptr, *m_factorButton = nullptr;
    QPushButton *m_delete = nullptr, *m_storno = nullptr, *m_preview = nullptr,
                *m_view = nullptr, *m_listPrint = nullptr;
    QAction *m_markAdd = nullptr, *m_markRemove = nullptr;
    QPushButton *m_toInvoice = nullptr, *m_groupToInvoice = nullptr, *m_toNewNote = nullptr;
    QAction *m_toInvoiceItem = nullptr, *m_groupToInvoiceItem = nullptr, *m_toNewNoteItem = nullptr;
    QLabel *m_rateCaption = nullptr;
    QLabel *m_factorCaption = nullptr;
    QLineEdit *m_rate = nullptr, *m_factor = nullptr;
    QLineEdit *m_customerName = nullptr;
    QComboBox *m_currency = nullptr;
    QCheckBox *m_foreign = nullptr;
    QDateTimeEdit *m_issueDate = nullptr, *m_fulfilmentDate = nullptr;
    TKvDBGridXE *m_list = nullptr;
    QWidget *m_customerBlock = nullptr;
    QWidget *m_supplierBlock = nullptr;
    QWidget *m_weightPanel = nullptr;
    QLabel *m_weight = nullptr;
};
