#pragma once

#include "documents/goodsreceipts/goodsreceipteditor.h"
#include "documents/goodsreceipts/ui/tgoodsreceiptsummarypanel.h"
#include "documents/goodsreceipts/ui/tincomingcertviewform.h"

#include "documents/editor/ui/documentpageservices.h"
#include "documents/editor/ui/draftentrycontrols.h"
#include "data/lists/listcounter.h"
#include "data/lists/listlocate.h"
#include "foundation/ui/tbaseframe.h"
#include "masterdata/customers/ui/customerpageservices.h"

#include <QList>

#include <functional>
#include <memory>

class FieldBinder;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class TKorvProvider;
class QBoxLayout;
struct CurrencyControls;
class QHBoxLayout;
class ListDataSets;
class DocumentListFilterBar;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTabWidget;
class TKvDBGridXE;

// What the shell hands the goods-receipt page.
struct GoodsReceiptFrameServices : DocumentPageServices
{
    TStockDataForm &stock;
    std::function<bool()> webshopLink;
    std::function<bool(int receiptId, bool decrease)> webshopUpload;
    std::function<bool(const QList<QPair<int, double>> &productQuantities)> webshopQuantities;
    std::function<bool(const QString &printerName)> printerUsable;
    // The payables list (OutgoingListT of the data module); null: no payables list.
    ListDataSets *lists = nullptr;
    // The preview of the printed summary (unset: the summary button stays disabled).
    TGoodsReceiptSummaryPanel::Print printSummary;
    // The preview of the printed payables list as the page filters it (unset: its button stays
    // disabled).
    std::function<void()> printDebits;
    // The supplier's tax number checked at the tax authority (unset: the check button stays
    // disabled).
    std::function<CustomerTaxCheckMessage(const QString &taxNumber)> checkTaxNumber;
    // The customer editor over the receipt's supplier (0: a new customer from the receipt's
    // supplier fields); saved, the supplier goes into the receipt. True when saved. Unset: the
    // supplier button stays disabled.
    std::function<bool(int supplierId)> editSupplier;
};

// The goods-receipt page: the editor tab (supplier and own-firm blocks, dates, payment mode, the
// line entry and grid with gross or net prices, totals) and the list tab of stored receipts
// (modify, copy, paid mark, delete, print). The work is GoodsReceiptEditor's.
class TGoodsReceiptFrame : public TBaseFrame, private GoodsReceiptPageView
{
    Q_OBJECT
public:
    explicit TGoodsReceiptFrame(GoodsReceiptFrameServices services, QWidget *parent = nullptr);
    ~TGoodsReceiptFrame() override;

    GoodsReceiptEditor &Editor() { return *m_editor; }
    void Init();
    void FindOpenIncomingCert();
    // The main window's VAT and unit pickers, product and supplier editors for the line entry.
    void setLineEditors(DraftEntryControls::Editors editors);
    // The new line with the pick panel over the products ("Új /...").
    bool BuNewSelectItemClick();
    DraftEntryControls &EntryControls() { return *m_entryControls; }
    // The rights 18 and 19 show or hide the editor and list tabs.
    void UserTiltHandler();
    // The line grid's price columns (unit price, VAT, discount, value) shown or hidden.
    void SetGridByPrice(bool showPrice);
    void RefreshIncomingCertList();
    // Waits for the record counter's count of the list under way (in the background) and shows
    // it now; true when it counted.
    bool finishRowCount();
    // The payables: the unpaid receipts rebuilt, shown by the filter box (0 not yet due, 1
    // expired, 2 all).
    void CreateDebitList();
    // The list (rebuilt) written into a CSV file; a file not written is said so, never success.
    bool exportToCsv(const QString &fileName, bool labelHeader = false);
    // The export window (after the question when the list is out of date).
    void openExport();
    void ReleaseDataModule();
    // The list's current receipt; 0 without one.
    int CurrentReceipt() const { return currentReceipt(); }
    // Another action under the list (the cash-out voucher of the receipt).
    void addListButton(QPushButton *button);
    // A further panel of the list tab's query tree, before the payables (the cash-out vouchers),
    // its node shown to a user allowed the right (-1: the list's only).
    void addSheet(QWidget *sheet, const QString &caption, int right = -1);
    // The query tree's nodes: the list, the summary, the added panels, the payables.
    enum QueryNode { ListNode = 0, SummaryNode = 1 };
    void chooseQueryNode(int node);
    // The view window of the list's receipts (one window, refilled on every showing), and the
    // cash-out vouchers it lists (set by the cash-voucher wiring).
    TIncomingCertViewForm &ViewForm();
    void setCashOutVoucherLines(TIncomingCertViewForm::VoucherLines lines);
    // The view window filled for the list's current receipt; false without one.
    bool prepareReceiptView();

protected:
    // Enter in the head's payment mode and dates moves the focus to the next of them.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // GoodsReceiptPageView
    void balloon(const QString &controlName, const QString &title, const QString &text,
                 TInformationType icon) override;
    void showEditing(bool editing) override;
    void showNumber(const QString &text) override;
    void showTotals(const QString &net, const QString &vat, const QString &gross) override;
    void showDraft() override;
    void showEditorTab() override;
    void storedChanged() override;

    void buildEditor(QWidget *sheet);
    // The view and preview buttons, the list's menu and double click
    // (tgoodsreceiptframeview.cpp).
    void buildViewActions(QWidget *sheet, QBoxLayout *listButtons, QBoxLayout *editorButtons);
    QMenu *listMenu();
    void updateListMenu();
    void updateViewButtons();
    void showReceiptView();
    // The list tab's query tree and its panels (tgoodsreceiptframetree.cpp).
    void buildQueryTree(QWidget *sheet);
    void addQueryNode(QWidget *panel, const QString &caption);
    void setQueryNodeVisible(QWidget *panel, bool visible);
    void translateQueryTree(const TKorvProvider &texts);
    void queryNodeChosen();
    // The receipt's currency, rate and factor, and its foreign-currency box whose receipt's
    // lines carry no VAT and show no VAT column (tgoodsreceiptframecurrency.cpp).
    void buildCurrency(QBoxLayout *row);
    void showCurrency();
    // The factor box's caption: the multiplier in the default currency.
    void showFactorCaption();
    void showVatColumn(bool shown);
    void fillCurrencies();
    void buildList(QWidget *sheet);
    // The list's columns, painting, cell balloons and row counter (tgoodsreceiptframelist.cpp).
    void setUpListLook(QLabel *counter);
    void showRowCounter();
    void countListRows(const ListRowPlace &place, int openedAt);
    void listCellClicked(int column);
    QLineEdit *boundEdit(const QString &name, const QString &field);
    QLabel *caption(const QString &key);
    void guarded(const std::function<void()> &work);
    void inputEntered();
    int currentReceipt() const;
    // The paid row's payment date under the list (hidden for an unpaid row); leaving the picker
    // stores a changed date.
    void showPaidDate();
    void storePaidDate();
    // The draft's paid box and payment date (the picker open only while the box is ticked).
    void showPayment();
    void translate();
    // The supplier's name with its button (tgoodsreceiptframeparties.cpp).
    QWidget *supplierNameRow();
    void buildEntryControls();
    bool BuSelectVevoClick();

    GoodsReceiptFrameServices m_services;
    std::unique_ptr<GoodsReceiptEditor> m_editor;
    std::unique_ptr<FieldBinder> m_binder;
    QTabWidget *m_pages = nullptr;
    QWidget *m_editorSheet = nullptr, *m_listSheet = nullptr, *m_editArea = nullptr;
    QPushButton *m_new = nullptr, *m_cancel = nullptr, *m_close = nullptr;
    QPushButton *m_edit = nullptr, *m_copy = nullptr, *m_paid = nullptr, *m_delete = nullptr,
                *m_print = nullptr, *m_export = nullptr, *m_listPrint = nullptr;
    QLabel *m_number = nullptr, *m_net = nullptr, *m_vat = nullptr, *m_gross = nullptr;
    QLineEdit *m_input = nullptr;
    QHBoxLayout *m_listButtons = nullptr;
    QComboBox *m_payMode = nullptr, *m_debitFilter = nullptr;
    QPushButton *m_refreshDebits = nullptr, *m_printDebits = nullptr;
    TKvDBGridXE *m_debits = nullptr;
    QDateTimeEdit *m_issueDate = nullptr, *m_fulfilmentDate = nullptr, *m_dueDate = nullptr;
    QCheckBox *m_paidBox = nullptr;
    QDateTimeEdit *m_paymentDate = nullptr;
    TKvDBGridXE *m_lines = nullptr, *m_list = nullptr;
    QLabel *m_rowCounter = nullptr;
    // The list's record counter, counted by the database in the background.
    std::unique_ptr<ListRowCounter> m_listCounter;
    QList<std::pair<QLabel *, QString>> m_captions;
    DocumentListFilterBar *m_filterBar = nullptr;
    TGoodsReceiptSummaryPanel *m_summary = nullptr;
    QList<std::pair<QWidget *, int>> m_extraSheets;
    QPushButton *m_taxCheck = nullptr;
    QPushButton *m_selectSupplier = nullptr;
    QPushButton *m_bookButton = nullptr;
    QCheckBox *m_currencyGroup = nullptr;
    QCheckBox *m_foreign = nullptr;
    QLabel *m_factorCaption = nullptr;
    // The mark of a supplier who is not yet a customer.
    QLabel *m_newSupplier = nullptr;
    DraftEntryControls *m_entryControls = nullptr;
    QLabel *m_paidDateCaption = nullptr;
    QDateEdit *m_paidDate = nullptr;
    QPushButton *m_refreshPaidDate = nullptr;
    std::unique_ptr<CurrencyControls> m_currency;
    QWidget *m_listPanel = nullptr, *m_debitsPanel = nullptr;
    QTreeWidget *m_queryTree = nullptr;
    QStackedWidget *m_queryPanels = nullptr;
    QSplitter *m_querySplitter = nullptr;
    QPushButton *m_viewButton = nullptr, *m_rowPreview = nullptr, *m_draftPreview = nullptr;
    QHBoxLayout *m_editorButtons = nullptr;
    QMenu *m_listMenu = nullptr;
    QList<std::pair<QAction *, QPushButton *>> m_listMenuItems;
    TIncomingCertViewForm *m_viewForm = nullptr;
    TIncomingCertViewForm::VoucherLines m_voucherLines;
    bool m_loading = false;
};
