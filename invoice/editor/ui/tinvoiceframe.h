#pragma once

#include "invoice/editor/invoicecloselinks.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/invoicepagesetup.h"
#include "invoice/editor/invoicepageview.h"

#include "documents/editor/ui/draftpickpanel.h"
#include "documents/editor/ui/productpickfilters.h"

#include "foundation/shared/mainparams.h"
#include "foundation/ui/keyedtexts.h"
#include "foundation/ui/tbaseframe.h"

#include <QPointer>
#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

class DataSet;
class InvoiceListPrinting;
struct PayHandlerServices;
class ListDataSets;
class ShellServices;
class TReceivablesPanel;
class DialogService;
class DocumentRounding;
class QBoxLayout;
class QAction;
class QCheckBox;
class QColor;
class QComboBox;
class QFrame;
class QGridLayout;
class QKeyEvent;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QTabWidget;
class TConfig;
class TDataForm;
class TInvoiceDepositSheet;
class InvoiceDepositDeduction;
class TInvoiceQueryPage;
struct InvoiceQueryPageServices;
class DraftLineGrid;
class TKvDBGridXE;
class TWSDataForm;
class WebshopStockService;
struct TLoginedUserData;

// What the invoice page works with, handed over by the shell.
struct InvoiceViewSettings;

struct InvoiceFrameServices
{
    TDataForm &data;
    TWSDataForm *webshop = nullptr;
    DialogService &dialogs;
    const TLoginedUserData &user;
    std::function<TConfig &()> config;
    DocumentRounding &rounding;
    std::function<TPageType()> actualPage;
    // Makes the invoice page the main window's active page when it is shown (unset: nothing).
    std::function<void(TPageType)> setActivePage;
    // Brings a tab sheet of the main window forward.
    std::function<void(const QString &)> showMainTab;
    // The main window's balloon at a control (the page itself when none).
    std::function<void(const QString &title, const QString &text, QWidget *control,
                       TInformationType icon)>
        balloon;
    // Closes the main window's information balloon; unset: nothing.
    std::function<void()> closeBalloon = {};
    // Sets the actions of the Queries tab's invoice list on its current invoice (details,
    // preview, print, ...) into its services; unset, or an action left unset: its button stays
    // disabled.
    std::function<void(InvoiceQueryPageServices &)> queryActions = {};
    // Adds the list's export buttons (the list's files for other programs) to the Queries tab's
    // invoice list, their texts named in the page's texts; unset: none.
    std::function<void(TInvoiceQueryPage &, KeyedTexts &)> addQueryExports = {};
    // The data module's receivables overview (the Queries tab's receivables node); unset: that
    // node shows no list.
    ListDataSets *lists = nullptr;
    // The second document language of the previews (ShellServices); unset: not loaded.
    ShellServices *shell = nullptr;
    // The stock data module's minimum and negative stock test; unset: no stock is kept.
    std::function<int(int productId, double quantity)> negativeOrMinimumStock = {};
    // The VAT rate and quantity unit pickers (over the data module's TaxT and MeT, positioned on
    // the caller's field): true on OK, the choice being the table's current row. Unset: none.
    std::function<bool(const DataSet &caller, const QString &fieldName)> selectTax = {};
    std::function<bool(const DataSet &caller, const QString &fieldName)> selectQuantityUnit = {};
    // The product editor on a product (0: a new one) that writes the product into the current
    // draft line when saved; true on OK. Unset: products are not edited from the page.
    std::function<bool(int productId)> editProduct = {};
    // The customer editor on a customer (0: a new one) that writes the customer into the header
    // of the editor's draft (0 invoice, 1 deposit invoice) when saved; true on OK. Unset:
    // customers are not edited from the page.
    std::function<bool(int editor, int customerId)> editCustomer = {};
    // The issuer editor for the editor's draft: a saved issuer is copied into the draft's
    // header; true on OK. Unset: the supplier button only says where the issuer's data are
    // edited.
    std::function<bool(int editor)> editIssuer = {};
    // "Two documents on one page" changed on this page: the same boxes of other pages follow.
    std::function<void(bool on)> onePageTwoChestChanged = {};
    // The webshop's stock service; unset: no webshop stock is sent.
    WebshopStockService *webshopStock = nullptr;
    // Reads the webshop products and the stock list again after a stock upload.
    std::function<void()> webshopStockRefresh = {};
    // A new incoming cash voucher for an issued invoice (kind 0) or deposit invoice (kind 1) over
    // the amount; unset: no cash vouchers are kept.
    std::function<void(int kind, int invoiceId, double amount)> newCashInVoucher = {};
    // The envelope and address-label window for customers of the receivables; unset: the
    // receivables' envelope button says it comes later.
    std::function<void(const QList<int> &customerIds)> receivablesEnvelopes = {};
    // The same window for customers of the invoice list; unset: its menu item says it comes
    // later.
    std::function<void(const QList<int> &customerIds)> invoiceListEnvelopes = {};
    // The main window's till receipt, imported invoice and documents being invoiced, as the
    // invoice close reads and clears them (the page adds its own webshop stock upload).
    InvoiceCloseLinks closeLinks = {};
    // The save dialog of the register lists' exports (title, proposed name, filter); the chosen
    // path, empty when cancelled. Unset: the platform's save dialog.
    std::function<QString(const QString &title, const QString &proposed, const QString &filter)>
        saveFileName = {};
};

// The invoice page of the main window: the tabs "Invoice" (the invoice editor), "Deposit
// invoice" and "Queries". A thin window: it builds the controls with their object names,
// forwards every event to the controllers of InvoiceEditor and shows what they tell it
// (InvoicePageView).
class TInvoiceFrame : public TBaseFrame, public InvoicePageView
{
    Q_OBJECT
public:
    // How the data-erasing code menu is answered; unset, it opens at the mouse (tests set it).
    std::function<QAction *(QMenu &menu)> dataErasingMenuChoice;
    explicit TInvoiceFrame(InvoiceFrameServices services, QWidget *parent = nullptr);
    ~TInvoiceFrame() override;

    InvoiceEditor &Editor() { return *m_editor; }
    // The "Deposit invoice" tab's contents, made the first time the tab is shown or this is
    // asked (tinvoiceframesheets.cpp); never null.
    TInvoiceDepositSheet *DepositSheet();
    bool DepositSheetMade() const { return m_depositSheet != nullptr; }
    // Lets go of the data module's datasets before the data module goes.
    void ReleaseDataModule();
    // The "Queries" tab's contents (tinvoiceframequery.cpp), made the first time the tab is
    // shown or this is asked; never null. The list's new current row is forwarded to it once
    // made.
    TInvoiceQueryPage *QueryPage();
    bool QueryPageMade() const { return m_queryPage != nullptr; }
    // Runs the hook on the Queries tab's contents when they are made (at once when made
    // already): other areas add their nodes, menus and rights through it.
    void WhenQueryPageMade(std::function<void(TInvoiceQueryPage &)> hook);
    void InvoiceListScrolled(DataSet &list);
    // Cancels the list's current invoice (tinvoiceframestorno.cpp).
    void StornoListedInvoice();

    // Looks for the user's leftover drafts (at start and after a change of user).
    void FindOpenInvoices(bool OnStorno);
    // The editor's commands.
    void BuNewSzamlaClick();
    void BuCancelszamlaClick();
    void BuCloseszamlaClick();

    // The line entry (tinvoiceframelines.cpp): the input panel over the product pick list opens
    // with a start text; the line buttons; the barcode input box.
    void OpenInputPanel(const QString &startText);
    void BuNewTetelClick();
    // "Új /...": a new line, then the input panel over the products.
    void BuNewSelectItemClick();
    void BuDelTetelClick();
    void BuSaveTetelClick();
    void InitBarcodeInput(bool show);
    bool AddItemByBarcode(const QString &barcode, int quantity);

    // The line grid (tinvoiceframegrid.cpp): columns and fee controls by the settings, row moves,
    // the pickers, the cell buttons, the per-line fee panel and the total weight.
    void SetEnvFeeDisplay();
    // The fee box or the total weight shows otherwise than the settings now say.
    bool feeDisplayOutdated() const;
    // The customer entry of an editor (tinvoiceframecustomer.cpp): the input panel opens on the
    // customer list under the editor's customer name (0 invoice, 1 deposit invoice).
    void OpenCustomerPanel(const QString &startText, int editor = 0);
    void MoveItemRowUp();
    void MoveItemRowDown();
    void DisplayEnvFeeCounterForItem();
    // The fee controls of a line (tinvoiceframefees.cpp): the fee picker of the current line's
    // product (true on OK), the product fee button, the weight editor of the line's fee lines.
    bool SelectEnvFeeForProduct(int productId);
    void BuProductEnvFeeClick();
    void EditEnvFeeWeight();
    // The displays and rights (tinvoiceframedisplays.cpp): the optional controls follow the
    // settings (ApplyDisplaySettings runs them all); the tabs follow the user's rights.
    void ApplyDisplaySettings();
    void SetRetentionButton(bool show);
    void RefreshRetentionImage();
    // The retention amounts and date of the draft in the retention window; the mark follows.
    void BuRetentionFormClick();
    void SetInvoiceImportDisplay(bool show);
    // The invoice import behind the import button (the shell sets it): the button is enabled
    // and opens it. After an import filled the draft, the header fields show it again.
    void SetInvoiceImport(std::function<void()> openImport);
    void ShowDraftFromImport() { showHeaderFields(); }
    void ChBonepagetwobizClick();
    // The mirrored "two documents on one page" box, set from another page without echo.
    void SetOnePageTwoChest(bool on);
    void BuVoucherData_InvoiceClick();
    void DbeVoucherData_InvoiceEnter();
    void UserTiltHandler();
    // Sends a stored invoice's quantities to the webshop stock (negated when DecInvoice); false
    // when no webshop stock service is set or it failed.
    bool UploadWSStock(int InvoiceID, bool DecInvoice);
    // The page's set-up, its lists and covers, the template mark (tinvoiceframeheader.cpp).
    void Init();
    void InitInvoiceEditor();
    void RefreshCurrencyList();
    void RefreshPaymodeList();
    void RefreshPaidFilterList();
    void SetHiders(bool Invoice_On, bool DepositInvoice_On);
    void SetSablonButton(int InvoiceCast);
    const InvoiceListColours &ListColours() const { return m_listColours; }
    // The currency, the factor buttons, the rate download and the export VAT key.
    void CbCurrencyList_NewInvoiceChange();
    void BuChangeSzorzoClick();
    void BuChangeSzlaSzorzoClick();
    void BuRefreshExchangeRateClick();
    void ShowExportVatKey(int VatID);

    // Copies and corrections of issued invoices (tinvoiceframecopy.cpp): the commands work on
    // the invoice chosen in the invoice list; CopyInvoiceById runs the command for an invoice
    // (false when no draft came of it). The header shows the kind of the draft: 0 invoice, 4
    // correcting invoice, other kinds only reset the colours.
    void BuInvoice2InvoiceClick();
    void BuHelyesbitoszamlaClick();
    bool CopyInvoiceById(int invoiceId, bool correcting);
    void SetInvoiceHeaderStyle(int kind);
    // The preview of the open draft (tinvoiceframepreview.cpp): its edits stored, the payable's
    // rounding to 0 or 5 taken from its currency and pay mode; it cannot be printed from there.
    void BuPreviewClick();
    // The invoice chosen in the invoice list (0: none). Unset: the current row of the data
    // module's invoice list.
    std::function<int()> selectedListInvoice;
    int SelectedListInvoice() const;

    // InvoicePageView
    void setDraftButtons(int editor, bool draftOpen) override;
    void enableInputFields(int editor, bool enable) override;
    void setEditorCovered(int editor, bool covered) override;
    void disableNewButton(const QString &hint) override;
    void showTab(int index) override;
    void showNumber(int editor, const QString &text, bool ossBook) override;
    void showSums(int editor, const QString &net, const QString &vat,
                  const QString &gross) override;
    void showCurrency(int editor, const QString &title, const QString &factorText) override;
    void showDraftHeader(int editor) override;
    void showEnvFeeSums(const QString &net, const QString &vat, const QString &gross,
                        const QString &lineWeight) override;
    void showSumWeight(const QString &weight) override;
    void setIssueDateMinimum(const QDate &minimum) override;
    QDate issueDate(int editor) const override;
    void setIssueDate(int editor, const QDate &date) override;
    void setFulfilmentDate(int editor, const QDate &date, bool enabled) override;
    QDate fulfilmentDate(int editor) const override;
    void setDueDate(int editor, const QDate &date) override;
    QDate dueDate(int editor) const override;
    void setPaid(int editor, bool paid, const QDate &paidDate) override;
    QStringList payModeItems(int editor) const override;
    QString payModeText(int editor) const override;
    void selectPayMode(int editor, const QString &name) override;
    void showCustomerMarks(int editor, const CustomerMarks &marks) override;
    // After a close (tinvoiceframeclose.cpp): the change calculator and the retention mark.
    void calculateChange(const QString &rightSymbol, bool roundToFive, double payable) override;
    void refreshRetentionImage() override;
    void invoiceListChanged() override;
    QString currencyTitle(int editor) const override;
    bool exportTicked(int editor) const override;
    bool reverseChargeTicked(int editor) const override;
    int exportVatKeyId() const override;
    bool envFeeTicked() const override;
    void focusControl(const QString &name) override;
    void balloon(const QString &controlName, const QString &title, const QString &text,
                 TInformationType icon) override;

protected:
    void showEvent(QShowEvent *event) override;
    // The control a balloon or the focus goes to for a control name: the customer's address and
    // the party panels, which the page shows as the party's name, at that name; a hidden control
    // at the nearest shown one holding it; the page itself when none.
    QWidget *shownControl(const QString &name);
    // Leaving the page closes its change calculator: it never stays over another page.
    void hideEvent(QHideEvent *event) override;

private:
    void buildLineEntry(QWidget *editor, QGridLayout *grid, int &row);
    void enableLineEntry(bool enable);
    void showNote();
    void NoteChange();
    // The order number (a correcting invoice's: the corrected invoice's number, then fixed).
    void DBEmegrszamExit();
    bool orderNumberEditable() const;
    // The pick panel (the document pages' one) over the products and the customers.
    void buildPickPanel(QWidget *editor);
    bool InvoiceItemKey(QKeyEvent &event);
    bool BarcodeInputKey(QKeyEvent &event);
    void PickPanelClosed(const DraftPickPanel::Result &result);
    void buildLineGrid(QWidget *editor, QGridLayout *grid, int &row);
    // The line grid's menu: the editor's buttons as items and the optional net value column.
    void buildEditorMenu(TKvDBGridXE *items);
    void setupLineGridColumns();
    // The settings shown by the line grid's columns (codes, discount, fee) changed meanwhile.
    bool lineGridColumnsOutdated() const;
    bool InvoiceItemKeyDown(QKeyEvent &event);
    void InvoiceItemCellButtonClick();
    void placeCellButton();
    void selectLineColumn(const QString &field);
    QString currentLineField() const;
    void runVatPicker();
    void runUnitPicker();
    void editLineProduct();
    // The current line's data-erasing code menu at the mouse: attach, or show and remove.
    void dataErasingCodeMenu();
    void showFeeState();
    void EnvFeePresenceClick(bool ticked);
    // The customer entry (tinvoiceframecustomer.cpp).
    QLineEdit *customerNameEdit(int editor) const;
    void ConnectCustomerName(int editor, QLineEdit *name);
    void CustomerNameKey(int editor, QKeyEvent &event, bool &eaten);
    void CustomerPanelClosed(const DraftPickPanel::Result &result);
    // The customer marks' clicks (tinvoiceframecustomer.cpp).
    void connectCustomerMarks();
    void LaCustomerGroupDisplay_CreateInvoiceClick();
    void ImCustomerPrintPreferenceClick();
    void ImCustomerWarningClick(int customerId, const QString &name);
    bool EditPanelCustomer(int customerId);
    void RefreshSumWeight();
    void setBarcodeFieldColor(const QColor &color);
    bool BarcodePanelMouse(QEvent &event);

    void buildCurrencyControls(QWidget *editor, QGridLayout *grid, int &row);
    void buildFeeControls();
    void showFeeControls();
    // The export key button, the paid box, the paid date and leaving the issue date: made after
    // the currency rows, so they are wired once the sheet has them.
    void connectLaterHeaderControls();
    // The supplier button: the issuer editor (supervisors), the draft's header shown again;
    // true when the editor was saved.
    bool BuSelectszallitoClick();
    void enableHeaderControls(bool enable);
    void showFactorFields(const QString &caption, const QString &reverseFactor);
    void PaidBoxClick();
    void PaidDateChange();
    void IssueDateExit();
    void ReverseChargeClick();
    void ExportClick();
    void FillExportVatMenu();
    bool ReverseFactorKey(QKeyEvent &event);

    void buildCopyButtons(QWidget *page, QBoxLayout *buttons);
    void buildPreviewButton(QWidget *page, QBoxLayout *buttons);
    void CopyInvoiceClick(bool correcting);

    void buildUi();
    // The contents of the tab at the index, made when it is first shown.
    void makeSheetOf(int index);
    void buildQueryPage();
    // The query tree's nodes that need rights 10 to 13 follow the logged-in user's rights.
    void applyQueryRights(TInvoiceQueryPage &page);
    void buildDepositSheet();
    // The same for the page's answers about the deposit draft (made on demand as well).
    TInvoiceDepositSheet *depositSheet() const
    {
        return const_cast<TInvoiceFrame *>(this)->DepositSheet();
    }
    // The deposit button of the invoice tab (tinvoiceframedepositselect.cpp): the customer's
    // usable deposits offered for deduction on the invoice.
    void buildSelectDepositButton();
    void BuSelectDepositClick();
    // tinvoiceframequery.cpp: the actions of the Queries tab on the list's current invoice.
    InvoiceListPrinting &listPrinting();
    PayHandlerServices payHandlerServices();
    void ShowListedInvoice();
    void buildReceivablesPanel();
    // The reporting, product-fee and reverse-charge lists of the query tree
    // (tinvoiceframestorno.cpp).
    void buildRegisterListPanels();
    // How the view window of a listed invoice shows it (tinvoiceframequery.cpp).
    InvoiceViewSettings listedViewSettings() const;
    void buildDisplays();
    void buildFieldLabels();
    void setFieldLabelTexts(const TKorvProvider &texts);
    QWidget *buildInvoiceSheet(QWidget *sheet);
    void ProviderNeedSet();
    void fillPayModes();
    void fillBookMenu();
    void showHeaderFields();
    void storeHeaderDate(const QString &field, const QDate &date);
    void IssueDateChange();
    void FulfilmentDateChange();
    void DueDateChange();
    void PayModeChange();
    void SablonClick();

    InvoiceFrameServices m_services;
    std::unique_ptr<InvoiceEditor> m_editor;
    TInvoiceDepositSheet *m_depositSheet = nullptr;
    // The captions, hints and items of the page's parts that come from the language.
    KeyedTexts m_texts;
    TInvoiceQueryPage *m_queryPage = nullptr;
    std::vector<std::function<void(TInvoiceQueryPage &)>> m_queryPageHooks;
    std::unique_ptr<InvoiceDepositDeduction> m_deduction;
    std::unique_ptr<InvoiceListPrinting> m_listPrinting;
    TReceivablesPanel *m_receivablesPanel = nullptr;
    bool m_showing = false;     // the controls are being filled from the draft
    bool m_afterCreate = false; // Init has run
    InvoiceListColours m_listColours;
    std::function<void()> m_openImport;

    struct
    {
        QTabWidget *PcInvoice = nullptr;
        QWidget *MTsNewInvoice = nullptr;
        QWidget *MTsNewDepositInvoice = nullptr;
        QWidget *MTsInvoiceQuery = nullptr;
        QLabel *LaCertCaption = nullptr;
        QLabel *PinvoiceHeader = nullptr;
        QLabel *ImOSS = nullptr;
        QPushButton *BuNewSzamla = nullptr;
        QPushButton *BuCancelszamla = nullptr;
        QPushButton *BuCloseszamla = nullptr;
        QPushButton *BuChangeInvoiceBook = nullptr;
        QMenu *PmInvoiceBook = nullptr;
        QPushButton *BuSablon = nullptr;
        QPushButton *BuSelectszallito = nullptr;
        QLineEdit *DBEszallitonev = nullptr;
        QLineEdit *DBEszallitoiranyitoszam = nullptr;
        QLineEdit *DBEszallitovaros = nullptr;
        QLineEdit *DBEszallitocim = nullptr;
        QLineEdit *DBEszallitobankszamla = nullptr;
        QLineEdit *DBEszallitoadoszam = nullptr;
        QLineEdit *DBEvevonev = nullptr;
        QLabel *PaCustomerTaxPayerType = nullptr;
        QLabel *PaCustomerPrintPreference = nullptr;
        QLabel *LaCotinuousFulfillment_CreateInvoice = nullptr;
        QLabel *PaCustomerGroupDisplay_CreateInvoice = nullptr;
        QLabel *PaCustomerImperative1 = nullptr;
        QComboBox *CbCurrencyList_NewInvoice = nullptr;
        QLabel *LSzlaSzorzo1 = nullptr;
        QComboBox *DBCfizmod = nullptr;
        QDateEdit *DTPszlakelt = nullptr;
        QDateEdit *DTPteljdate = nullptr;
        QDateEdit *DTPfizhat = nullptr;
        QDateEdit *DTPfizetvedatum = nullptr;
        // The labels of the three dates and of the totals.
        QLabel *Lszlakelt = nullptr;
        QLabel *Lteljdate = nullptr;
        QLabel *Lfizhat = nullptr;
        QLabel *Lnetto = nullptr;
        QLabel *Lafa = nullptr;
        QLabel *Lbrutto = nullptr;
        QCheckBox *DBCBfizetve = nullptr;
        QCheckBox *DBChBexportszamla = nullptr;
        QCheckBox *DbchbConverseVatPay = nullptr;
        QCheckBox *ChbEnvFeePresence = nullptr;
        QPushButton *BuSelectExportVatKey = nullptr;
        TKvDBGridXE *DbgInvoiceItem = nullptr;
        QLabel *PaSumNetto = nullptr;
        QLabel *PaSumAfa = nullptr;
        QLabel *PaSumBrutto = nullptr;
        QLabel *PaInvoiceHider = nullptr;
        QWidget *PaInvoiceEditor = nullptr;
        // The line entry.
        QPushButton *BuNewTetel = nullptr;
        QPushButton *BuNewSelectItem = nullptr;
        QPushButton *BuDelTetel = nullptr;
        QPushButton *BuSaveTetel = nullptr;
        QPushButton *BuBarcodeInit = nullptr;
        DraftPickPanel *PaInputValue = nullptr;
        QFrame *PaBarcodeInput = nullptr;
        QLineEdit *EdBarcodeInput = nullptr;
        QPlainTextEdit *DBMnote = nullptr;
        QLabel *LaMegrszam = nullptr;
        QLineEdit *DBEmegrszam = nullptr;
        // The displays.
        QLabel *PaRetentionDisplay = nullptr;
        QFrame *Panel37 = nullptr;
        QLabel *ImRetention = nullptr;
        QPushButton *BuRetentionForm = nullptr;
        QPushButton *BuInvoiceImport = nullptr;
        QCheckBox *ChBonepagetwobiz = nullptr;
        QPushButton *BuVoucherData_Invoice = nullptr;
        QFrame *PaVoucherData_Invoice = nullptr;
        QLineEdit *DbeVoucherData_Invoice = nullptr;
        // The copies of issued invoices.
        QPushButton *BuInvoice2Invoice = nullptr;
        QPushButton *BuHelyesbitoszamla = nullptr;
        QPushButton *BuPreview = nullptr;
        QPushButton *BuSelectDeposit = nullptr;
        // The line grid and its neighbours.
        QMenu *PmRowNr = nullptr;
        QMenu *PmInvoicePopup = nullptr;
        QAction *MiAdditionalColumn_NEWINVOICE_NETSUMVALUE = nullptr;
        QAction *MiRowUp = nullptr;
        QAction *MiRowDown = nullptr;
        QFrame *PaEnvFeeForItem = nullptr;
        QLabel *LaEnvFeeCounterForItem = nullptr;
        QFrame *PaSumWeightDisplay = nullptr;
        QLabel *LaSumWeightDisplay = nullptr;
        QPushButton *BuSumWeightDisplayRefresh = nullptr;
        ProductPickFilters *PaSelectProductFilter_NewInvoice = nullptr;
        QSpinBox *SpeBarcodeQuantity = nullptr;
        QTimer *BarcodTimer = nullptr;
    } ui;
    QPoint m_barcodeDrag; // where the barcode panel was grabbed; null: not dragged
    // The input panel's state.
    int m_panelEditor = 0;               // the customer list is of this editor's draft
    DraftLineGrid *m_lineGrid = nullptr; // the line grid's typing rules and cell button
    bool m_goInput = true;               // typing into the customer name opens the panel
    bool m_customerEditorNeeded = false; // the customer taken has its address in one piece
    QString m_tmpKey;                    // the last key typed into the customer name
    // The currency and factor controls, the export key menu, the list filter (header part).
    struct
    {
        QLabel *LaSzorzo = nullptr;
        QLineEdit *DBSzorzo = nullptr;
        QPushButton *BuChangeSzorzo = nullptr;
        QLineEdit *ESzlaSzorzo = nullptr;
        QPushButton *BuChangeSzlaSzorzo = nullptr;
        QPushButton *BuRefreshExchangeRate = nullptr;
        QMenu *PmSelectExportVatKey = nullptr;
    } hdr;
    // The fee shares of the totals and the line's fee controls (tinvoiceframefees.cpp).
    struct
    {
        QLabel *ImEnvFeeSum = nullptr;
        QLabel *PaSumNetto_EnvFee = nullptr;
        QLabel *PaSumAfa_EnvFee = nullptr;
        QLabel *PaSumBrutto_EnvFee = nullptr;
        QPushButton *BuProductEnvFee = nullptr;
        QLabel *ImEnvFeeWeightForItem = nullptr;
        QLabel *LaEnvFeeWeightForItem = nullptr;
    } fee;
    // The change calculator of the last cash close, while it is open.
    QPointer<QWidget> m_changeCalculator;
};
