#pragma once

#include "documents/cashvouchers/cashinvouchers.h"
#include "documents/cashvouchers/ui/cashvoucherwindowrun.h"
#include "foundation/ui/tbaseform.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The cash-in voucher window: a new voucher for an issued invoice, the edit and the view of a
// stored one. One instance made at program start is used again and again. It holds the widgets
// and their wiring; the voucher's rules, numbering and save are CashInVouchers'.
class TChestCertificateEditForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TChestCertificateEditForm(CashVoucherEnvironment env, QWidget *parent = nullptr);

    // A new voucher for the invoice (kind 0 an invoice, 1 a deposit invoice) over the amount,
    // shown modally and saved when closed with OK. A missing invoice is told and ends the
    // caller's action silently.
    void NewBePenztarBiz(int InvoiceType, int SzamlaAzo, double BefizOsszeg);
    // The stored voucher for editing; true when it was saved.
    bool EditBePenztarBiz(int ChestId);
    // The stored voucher, read-only; the strict-reckoning mark as the caller says.
    void ViewBePenztarBiz(int PenztarbizAzo, bool StrictReconing);
    // The vouchers of the invoice, one line each, into the caller's list.
    bool BePenzBizExists(int SzamlaAzo, const QString &LeftSymbol, QStringList &TmpPnztList,
                         const QString &RightSymbol);

    // The window without showing it: NewBePenztarBiz up to the modal showing.
    void PrepareNew(int InvoiceType, int SzamlaAzo, double BefizOsszeg);

    // The book list's choice changed: the voucher is numbered from the new book.
    void DbcChestInBookIDClick();
    void SetSorszamByBook();
    void DisplaySorszam();
    void CheckBookCurrency();
    void ProviderNeedSet();

    CashInVouchers &Vouchers() { return m_vouchers; }
    bool ViewMode() const { return m_vouchers.ViewMode(); }

    // 1 while a page drives an edit: the close then stores nothing itself.
    int Tag = 0;
    // The main window's balloon at a control, and its closing; unset: only remembered.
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
    void fillBooks();

    CashInVouchers m_vouchers;
    QString m_lastBalloonText;
    CashVoucherWindowRun m_run{*this, m_vouchers, [this] { showVoucher(); },
                               [this] { writeTypedFields(); }};
    // The amount as the box was filled: unchanged text keeps the stored value.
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
        QLineEdit *DbeSzamlaszam = nullptr;
        QLabel *LaKibocsatoNev = nullptr;
        QLineEdit *DbeKibocsatoNev = nullptr;
        QLabel *LaKibocsatoCim = nullptr;
        QLineEdit *DbeKibocsatoCim = nullptr;
        QLabel *LaBefizetoNev = nullptr;
        QLineEdit *DbeBefizetoNev = nullptr;
        QLabel *LaBefizetoCim = nullptr;
        QLineEdit *DbeBefizetoCim = nullptr;
        QLabel *LaJogcim = nullptr;
        QLineEdit *DbeJogcim = nullptr;
        QLabel *LaPenztarosNev = nullptr;
        QLineEdit *DbePenztarosNev = nullptr;
        QLabel *LaKasszaAzon = nullptr;
        QLineEdit *DbeKasszaAzon = nullptr;
        QLabel *LaBefizDatum = nullptr;
        QDateEdit *DtpBefizDatum = nullptr;
        QLabel *LaBefizOsszeg = nullptr;
        QLineEdit *DbeBefizOsszeg = nullptr;
        QLabel *PaBefizOsszeg = nullptr;
        QPushButton *BuOK = nullptr;
        QPushButton *BuCancel = nullptr;
        QPushButton *BuViewOK = nullptr;
    } ui;
};
