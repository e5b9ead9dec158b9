#pragma once

#include "invoice/register/invoicesettlement.h"

#include "foundation/numbers/rounding.h"
#include "foundation/shared/mainparams.h"
#include "foundation/ui/tbaseform.h"

#include <functional>
#include <memory>

class DialogService;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class TConfig;
class TDataForm;

// What the settle window works with.
struct PayHandlerServices
{
    TDataForm &data;
    DialogService &dialogs;
    const TKorvProvider &texts;
    std::function<TConfig &()> config;
    // The rounding of invoices: the remainder is shown in its total format.
    TRoundDataStorage rounding;
    // The main window's balloon at a control.
    std::function<void(const QString &title, const QString &text, QWidget *control,
                       TInformationType icon)>
        balloon = {};
};

// The settle window of an invoice: paid in one sum, or by payments added and deleted here. What
// is done here is stored only by OK, all of it at once; Cancel leaves the stored payments as
// they were.
class TPayHandlerForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TPayHandlerForm(PayHandlerServices services, QWidget *parent = nullptr);
    ~TPayHandlerForm() override;

    // Fills the window for the invoice and shows it modally; true when OK stored the settlement
    // (the caller then rebuilds its lists).
    bool InitPaymentHandlerForm(const TPayHandlerData &data);
    // Fills the window without showing it.
    void Prepare(const TPayHandlerData &data);

    void SetPayPanel(bool instalments);
    void DisplayPayRemainder();
    bool instalmentMode() const;
    const InvoiceSettlement *settlement() const { return m_settlement.get(); }

    void ColorButton1Click();
    void BuDeleteInstalmentClick();
    void BuOkClick();
    void BuCancelClick();
    void BuRetentionClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    void FormActivate() override;

private:
    void build();
    void ProviderNeedSet();
    void ChbPayed_AllClick();
    void ChbPayed_InstalmentClick();
    void payDateChanged(QDateEdit *field, bool checkInvoiceDate);
    void showInstalments();
    void warn(QWidget *control, const QString &key);
    QString text(const QString &key) const;
    // The key's text, or the fallback when the language has none.
    QString textOr(const QString &key, const QString &fallback) const;
    // Runs a confirmation; false, with the reason told, when it stored nothing.
    bool store(const std::function<void()> &confirm);

    PayHandlerServices m_services;
    TPayHandlerData fPayHandlerData;
    std::unique_ptr<InvoiceSettlement> m_settlement;
    bool m_wholeAmountBySystem = false;

    QPushButton *BuPayAll = nullptr;
    QPushButton *BuPayInstalment = nullptr;
    QFrame *PaPayAll = nullptr;
    QCheckBox *ChbPayed_All = nullptr;
    QLabel *LaPayed_All = nullptr;
    QDateEdit *DtpPayDate_All = nullptr;
    QLabel *LaVoucherData_All = nullptr;
    QLineEdit *EdCertNumber_All = nullptr;
    QFrame *PaPayInstalment = nullptr;
    QTableWidget *DbgInstalment = nullptr;
    QDateEdit *DtpNewInstalmentDate = nullptr;
    QLineEdit *EdNewInstalmentVoucherData = nullptr;
    QLineEdit *EdNewInstalmentValue = nullptr;
    QPushButton *BuAddInstalment = nullptr;
    QPushButton *BuDeleteInstalment = nullptr;
    QCheckBox *ChbPayed_Instalment = nullptr;
    QDateEdit *DtpPayDate_Instalment = nullptr;
    QLabel *PaRemainder = nullptr;
    QPushButton *BuRetention = nullptr;
    QPushButton *BuOk = nullptr;
    QPushButton *BuCancel = nullptr;
};

// The settle window for the current row of the invoice list; a cancelling or cancelled invoice
// is settled only when the user says so (askForCancelled). True when a settlement was stored:
// the caller rebuilds its lists.
bool settleListedInvoice(const PayHandlerServices &services, QWidget *parent,
                         bool askForCancelled);
