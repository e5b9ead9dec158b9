#pragma once

#include "invoice/register/ui/invoiceviewparts.h"

#include <functional>

class DialogService;
class QPlainTextEdit;
class QLabel;
class QPushButton;
class QFrame;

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
    // Cancelling mode (tinvoiceviewformstorno.cpp): the reason memo, proposed with the reason
    // given, and the storno button, which runs the cancellation with the reason typed; the
    // window closes with OK once it answers true. Otherwise the button is enabled again unless
    // the cancellation asked to keep it disabled.
    void setStornoMode(const QString &reason,
                       std::function<bool(const QString &reason, bool &keepDisabled)> storno);

protected:
    void FormActivate() override;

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
    std::function<bool(const QString &, bool &)> m_storno;
    void BuStornoClick();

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
    } ui;
};
