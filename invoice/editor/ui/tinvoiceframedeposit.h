#pragma once

#include "invoice/editor/invoicedeposit.h"
#include "invoice/editor/invoicepageview.h"
#include "foundation/ui/keyedtexts.h"

#include <QWidget>

#include <memory>

class InvoiceEditor;
class TDepositCustomerPanel;
class TDepositSupplierPanel;
class QCheckBox;
class QGridLayout;
class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TKvDBGridXE;

// The "Deposit invoice" tab of the invoice page (MTsNewDepositInvoice): the controls of the
// deposit draft with their object names, forwarding to InvoiceDeposit and showing what it and
// the shared controllers tell the page for editor 1.
// By concern: the tab and its commands (tinvoiceframedeposit.cpp), its header fields
// (tinvoiceframedepositheader.cpp), the line grid (tinvoiceframedepositlines.cpp), the currency
// commands (tinvoiceframedepositcurrency.cpp) and what it shows for the controllers
// (tinvoiceframedepositview.cpp). The page makes it when the tab is first shown.
class TInvoiceDepositSheet : public QWidget, public InvoiceDepositView
{
    Q_OBJECT
public:
    TInvoiceDepositSheet(InvoiceEditor &editor, QWidget *parent);
    ~TInvoiceDepositSheet() override;

    InvoiceDeposit &Deposit() { return *m_deposit; }
    // The tab's captions, hints and list items from the language (the page calls it whenever
    // its texts are set).
    void applyTexts(const TKorvProvider &texts) const { m_texts.apply(texts); }
    // Lets go of the data module's datasets.
    void ReleaseDataModule();
    // The page's customer and issuer editors for the deposit draft (unset: none).
    void setEditors(std::function<bool(int customerId)> editCustomer,
                    std::function<bool()> editIssuer);
    // The customer name, which the page's customer entry serves; the draft shown again; the
    // line grid focused on the price.
    QLineEdit *CustomerNameEdit() const;
    void ShowDraft();
    void FocusLines();

    // The tab's commands.
    void BuNewDepositinvoiceClick();
    void BuCancelDepositInvoiceClick();
    void BuCloseDepositInvoiceClick();
    void BuPrintPreviewDepositInvoiceClick();
    void BuChangeCurrFactor_DepInvClick();
    void BuChangeFactor_DepInvClick();
    void BuSablons_DepInvClick();
    void BuRefreshExchangeRate_DepinvClick();
    // Enter leaves for the line grid; only digits, the decimal separator and Backspace go in.
    // True when the key is taken here.
    bool EdCurrFactor_DepInvKeyPress(QKeyEvent &event);

    // InvoicePageView for editor 1 (the page forwards these).
    void setDraftButtons(bool draftOpen);
    void enableInputFields(bool enable);
    void setEditorCovered(bool covered);
    void showNumber(const QString &text);
    void showSums(const QString &net, const QString &vat, const QString &gross);
    void showCurrency(const QString &title);
    // The draft's parties, currency and texts shown as the draft holds them, after it was filled
    // away from the tab (a conversion).
    void showDraftHeader();
    QDate issueDate() const;
    void setIssueDate(const QDate &date);
    void setFulfilmentDate(const QDate &date, bool enabled);
    QDate fulfilmentDate() const;
    void setDueDate(const QDate &date);
    QDate dueDate() const;
    void setPaid(bool paid, const QDate &paidDate);
    QStringList payModeItems() const;
    QString payModeText() const;
    void selectPayMode(const QString &name);
    QString currencyTitle() const;
    bool exportTicked() const;
    bool reverseChargeTicked() const;
    void showCustomerMarks(const InvoicePageView::CustomerMarks &marks);

    // InvoiceDepositView
    void showFactor(const QString &label, const QString &rateText) override;
    void focusControl(const QString &name) override;
    void openSupplierWindow() override;
    void openCustomerWindow() override;

    // The VAT key picker over the line's field (the page's; unset: the key cannot be changed).
    std::function<bool(const DataSet &caller, const QString &fieldName)> selectTax;
    // Asks the exchange rate or the factor (title and the value shown; 0 on cancel). Tests
    // replace it.
    std::function<double(const QString &title, double initial)> askRate;

private:
    void buildUi();
    // The line grid, the notes and the totals (tinvoiceframedepositlines.cpp); the totals follow
    // every change of the line.
    void buildLines(QWidget *editor, QGridLayout *grid, int &row);
    void showLineNote(bool open);
    bool inVatColumn() const;
    void runVatPicker();
    void nextLineColumn();
    void fillLists();
    void showHeaderFields();
    void storeText(const QString &field, const QString &text);
    void storeLineNote();
    void vatTickClicked(QCheckBox *box, const QString &field);
    void showPaidControls(bool paid);
    void fillBookMenu();
    bool headerOpen() const;

    InvoiceEditor &m_editor;
    std::unique_ptr<InvoiceDeposit> m_deposit;
    bool m_showing = false;
    bool m_totalsBusy = false; // the totals are being recomputed after a change of the line
    KeyedTexts m_texts;

    struct
    {
        QPushButton *BuNewDepositinvoice = nullptr;
        QPushButton *BuCancelDepositInvoice = nullptr;
        QPushButton *BuCloseDepositInvoice = nullptr;
        QPushButton *BuPrintPreviewDepositInvoice = nullptr;
        QLabel *LaDepositNumber = nullptr;
        QLabel *PaDepositHider = nullptr;
        QWidget *PaDepositEditor = nullptr;
        TDepositSupplierPanel *PaSupplier_DepInv = nullptr;
        TDepositCustomerPanel *PaCustomer_DepInv = nullptr;
        QLineEdit *DbeOrderNr_DepInv = nullptr;
        QComboBox *DbcPaymode_DepInv = nullptr;
        QComboBox *CbCurrencyList_NewDepositInvoice = nullptr;
        QLabel *LaCurrFactor_DepInv = nullptr;
        QLineEdit *EdCurrFactor_DepInv = nullptr;
        QPushButton *BuChangeCurrFactor_DepInv = nullptr;
        QLabel *LaFactor_DepInv = nullptr;
        QLineEdit *DbeFactor_DepInv = nullptr;
        QPushButton *BuChangeFactor_DepInv = nullptr;
        QPushButton *BuRefreshExchangeRate_Depinv = nullptr;
        QPushButton *BuChangeInvoiceBook_DepositInvoice = nullptr;
        QMenu *PmInvoiceBooks = nullptr;
        QPushButton *BuSablons_DepInv = nullptr;
        QMenu *PmDepositInvoice = nullptr;
        QDateEdit *DtpInvDate_DepInv = nullptr;
        QDateEdit *DtpFulfilmentDate = nullptr;
        QDateEdit *DtpPayDueDate_DepInv = nullptr;
        QCheckBox *DBCBfizetve_elo = nullptr;
        QDateEdit *DtpPaid_DepInv = nullptr;
        QPushButton *BuVoucherData_DepositInvoice = nullptr;
        QWidget *PaVoucherData_DepositInvoice = nullptr;
        QLineEdit *DbeVoucherData_DepositInvoice = nullptr;
        QCheckBox *DbchbExpInv_DepInv = nullptr;
        QCheckBox *DbchbConverseVatPay_DepInv = nullptr;
        TKvDBGridXE *DbgDepositInvoiceItem = nullptr;
        QPlainTextEdit *DbmItemNote = nullptr;
        QPlainTextEdit *DbmNote_DepInv = nullptr;
        QLabel *PaSumNetto_DepInv = nullptr;
        QLabel *PaSumAfa_DepInv = nullptr;
        QLabel *PaSumBrutto_DepInv = nullptr;
    } ui;
};
