#pragma once

#include "documents/cashvouchers/cashoutvouchers.h"
#include "documents/cashvouchers/ui/cashvoucherwindowrun.h"
#include "foundation/ui/tbaseform.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The cash-out voucher window: a new voucher paying a goods receipt, the edit and the view of a
// stored one. One instance is used again and again. It holds the widgets and their wiring; the
// voucher's rules, numbering and save are CashOutVouchers'.
class TOutgoingChestCertificateEditForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TOutgoingChestCertificateEditForm(CashVoucherEnvironment env,
                                               QWidget *parent = nullptr);

    // A new voucher for the goods receipt over the amount, shown modally and saved when closed
    // with OK. A missing receipt is told and ends the caller's action silently.
    void NewKiPenztarBiz(int SzamlaAzo, double BefizOsszeg);
    // The stored voucher for editing; true when it was saved.
    bool EditKiPenztarBiz(int ChestId);
    // The stored voucher, read-only; the strict-reckoning mark as the caller says.
    void ViewKiPenztarBiz(int PenztarbizAzo, bool StrictReconing);
    bool KiPenzBizExists(int SzamlaAzo, const QString &LeftSymbol, QStringList &TmpPnztList,
                         const QString &RightSymbol);
    // NewKiPenztarBiz up to the modal showing.
    void PrepareNew(int SzamlaAzo, double BefizOsszeg);

    void DbcChestInBookIDClick();
    void DisplaySorszam();
    void CheckBookCurrency();
    void ProviderNeedSet();

    CashOutVouchers &Vouchers() { return m_vouchers; }

    // 1 while a page drives an edit: the close then stores nothing itself.
    int Tag = 0;
    std::function<void(QWidget *control, const QString &title, const QString &text)> balloon;
    std::function<void()> closeBalloon;
    QString LastBalloonText() const { return m_lastBalloonText; }

protected:
    void FormActivate() override;
    void FormClose(TCloseAction &action) override;

private:
    void buildUi();
    QString caption(const QString &key) const;
    void showVoucher();
    void writeTypedFields();

    CashOutVouchers m_vouchers;
    QString m_lastBalloonText;
    CashVoucherWindowRun m_run{*this, m_vouchers, [this] { showVoucher(); },
                               [this] { writeTypedFields(); }};
    QString m_shownAmount;
    bool m_filling = false;

public:
    struct {
        QFrame *PaEdit = nullptr;
        QLabel *LaSorszam = nullptr;
        QLineEdit *EdSorszam = nullptr;
        QLabel *ImStrictReconing = nullptr;
        QLabel *LaBook = nullptr;
        QComboBox *DbcChestInBookID = nullptr;
        QLabel *PaBookName = nullptr;
        QLabel *LaSource = nullptr;
        QLineEdit *DbeAlapszamlaszam = nullptr;
        QLabel *LaKifizetoNev = nullptr;
        QLineEdit *DbeKifizetoNev = nullptr;
        QLabel *LaKifizetoCim = nullptr;
        QLineEdit *DbeKifizetoCim = nullptr;
        QLabel *LaAtvevo = nullptr;
        QLineEdit *DbeAtvevo = nullptr;
        QLabel *LaJogcim = nullptr;
        QLineEdit *DbeJogcim = nullptr;
        QLabel *LaPenztar = nullptr;
        QLineEdit *DbePenztar = nullptr;
        QLabel *LaKasszaAzon = nullptr;
        QLineEdit *DbeKasszaAzon = nullptr;
        QLabel *LaSzoveg = nullptr;
        QLineEdit *DbeSzoveg = nullptr;
        QLabel *LaMelleklet = nullptr;
        QSpinBox *DbeMelleklet = nullptr;
        QLabel *LaDatum = nullptr;
        QDateEdit *DtpDatum = nullptr;
        QLabel *LaOsszeg = nullptr;
        QLineEdit *DbeOsszeg = nullptr;
        QLabel *PaOsszeg = nullptr;
        QPushButton *BuOK = nullptr;
        QPushButton *BuCancel = nullptr;
        QPushButton *BuViewOK = nullptr;
    } ui;
};
