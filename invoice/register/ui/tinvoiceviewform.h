#pragma once

#include "invoice/register/invoicestorno.h"
#include "invoice/register/ui/invoiceviewparts.h"

class DialogService;
class QPlainTextEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QFrame;
class QTimer;

// The read-only window of one issued invoice of the register: the invoice list's current row
// (header, parties, dates, sums), its lines from the database and the displays of its
// payments, retention, reminders, remote delivery, e-invoice, reporting state, product fee and
// total weight. Made for one showing.
class TInvoiceViewForm : public TInvoiceViewBaseForm
{
    Q_OBJECT
public:
    TInvoiceViewForm(TDataForm &data, DialogService &dialogs, const InvoiceViewSettings &settings,
                     QWidget *parent = nullptr);

    // Fills the window from the data module's invoice list row and the arguments.
    void InitInvoiceView(const InvoiceViewArgs &args);
    // True while the invoice is shown without VAT (an export invoice from before the change).
    bool withoutVat() const { return m_withoutVat; }
    // Cancelling mode (tinvoiceviewformstorno.cpp), set before InitInvoiceView: the window shows
    // the cancelling invoice the cancellation will make of the row (its book's next number, the
    // lines and sums with their signs turned, today's date, the current issuer data), the book
    // choice, the reason memo (proposed with the row's note) and the storno button, which runs
    // the cancellation; the window closes with OK once it is done. Closing before it asks.
    void setStornoMode(InvoiceStorno &storno, const InvoiceStornoRow &row);
    // The book the cancelling invoice is numbered in.
    int selectedInvoiceBookID() const { return fSelectedInvoiceBookID; }

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormClose(TCloseAction &action) override;

private:
    void buildUi();
    void ProviderNeedSet();
    void showStatusDisplays();
    void prepareLineTexts();
    void itemCellClicked(int column);
    void BuJumpToFileClick();
    void balloonAt(QWidget *control, const QString &title, const QString &text);
    DialogService &m_dialogs;
    InvoiceViewArgs m_args;
    bool m_withoutVat = false;
    bool fEnvFeeEnabled = false;
    bool m_feeShown = false;
    void showStornoInvoice();
    void showStornoBook();
    void FillInvoiceBookList();
    void InvoiceBookMenuClick(int bookId);
    void Timer_stornoTimer();
    void BuStornoClick();
    bool DoStorno = false;
    bool fStornoButtonDown = false;
    int fSelectedInvoiceBookID = 0;
    InvoiceStorno *m_storno = nullptr;
    InvoiceStornoRow m_stornoRow;

    struct
    {
        QLabel *LaConverseVatPay = nullptr;
        QLabel *IM_eInvoice = nullptr;
        QFrame *PaRetentionDisplay = nullptr;
        QPushButton *BuRetention = nullptr;
        QFrame *PaRemotePrintDisplay = nullptr;
        QPushButton *IM_RemotePrint = nullptr;
        QFrame *PaEInvoiceDisplay = nullptr;
        QPushButton *IM_EInvoice_OK = nullptr;
        QPushButton *IM_EInvoice_NotUploaded = nullptr;
        QPushButton *BuJumpToFile = nullptr;
        QPushButton *BuImperative = nullptr;
        QPushButton *LaSpaceLeft = nullptr;
        QPushButton *IM_EnvFeeSum = nullptr;
        QLabel *LaSumWeight = nullptr;
        QPlainTextEdit *MeStornoMemo = nullptr;
        QPushButton *BuStorno = nullptr;
        QPushButton *BuChangeInvoiceBook = nullptr;
        QMenu *PmInvoiceBooks = nullptr;
        QLineEdit *EdInvoiceDate = nullptr;
        QTimer *Timer_storno = nullptr;
    } ui;
};
