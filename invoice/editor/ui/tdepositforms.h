#pragma once

#include "invoice/editor/invoicedepositdeduction.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <optional>

class DataSet;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// A balloon at a control of a dialog: title and text.
using DepositFormBalloon =
    std::function<void(QWidget *control, const QString &title, const QString &text)>;

// The deposit choice window: the customer's usable deposits, the most the invoice can absorb
// and the amount to deduct (proposed by the program, or typed). OK only for a valid amount.
class TSelectCustomerDepositForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectCustomerDepositForm(QWidget *parent = nullptr);

    // Modal: the chosen deposit and gross amount; none when cancelled.
    std::optional<InvoiceDepositDeduction::Choice>
    InitForm(const InvoiceDepositDeduction::ChoiceRequest &request,
             const QList<UsableDeposit> &deposits);
    // Fills the window without showing it.
    void Prepare(const InvoiceDepositDeduction::ChoiceRequest &request,
                 const QList<UsableDeposit> &deposits);
    // The choice as the window stands; none without a valid amount.
    std::optional<InvoiceDepositDeduction::Choice> Choice() const;
    bool ManualPrice() const { return m_manualPrice; }

private:
    void rowChanged();
    void amountChanged();

    InvoiceDepositDeduction::ChoiceRequest m_request;
    QList<UsableDeposit> m_deposits;
    bool m_manualPrice = false;
    bool m_proposing = false;
    QTableWidget *DepositQ = nullptr;
    QLabel *PaMaxDeposit = nullptr;
    QLabel *PaUseableDeposit = nullptr;
    QLineEdit *EdDeposit = nullptr;
    QPushButton *BuOK = nullptr;
    QPushButton *BuCancel = nullptr;
};

// The amount of a deposit invoice made from a quotation: the full price, or a typed amount.
class TDepositInputForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDepositInputForm(QWidget *parent = nullptr);

    // Modal: the amount to bill; 0 when cancelled or unreadable.
    // amountFormat: the display pattern of the amounts (the quotation's totals in its currency;
    // empty: two decimals).
    double DepositInput(const QString &currencyCode, double fullPrice,
                        const QString &amountFormat = {});
    void Prepare(const QString &currencyCode, double fullPrice, const QString &amountFormat = {});
    double Result(bool accepted) const;

private:
    void fullPriceToggled(bool full);
    // OK: the full price, or a typed amount above zero; else the window tells why and stays.
    bool amountAccepted();

    double m_fullPrice = 0;
    QString m_amountFormat;
    QLabel *LaFullPrice = nullptr;
    QCheckBox *ChbFullPrice = nullptr;
    QLineEdit *EdDeposit = nullptr;
    QPushButton *BuOK = nullptr;
    QPushButton *BuCancel = nullptr;
};

// The retention amounts of the invoice draft (good-performance guarantee and warranty) and the
// warranty date, bound to the draft's header.
class TRetentionEditForm : public QDialog
{
    Q_OBJECT
public:
    TRetentionEditForm(DataSet &header, QWidget *parent = nullptr);

    // Modal: true when closed with OK (the header then holds the amounts and the date).
    bool InitForm(const QString &leftSymbol, const QString &rightSymbol,
                  const QDate &retentionDate, double sumAmount);
    void Prepare(const QString &leftSymbol, const QString &rightSymbol,
                 const QDate &retentionDate, double sumAmount);
    // OK pressed: stores and closes, or tells why it stays open.
    void OkClick();
    void CancelClick();

    DepositFormBalloon balloon;
    QString LastMessage() const { return m_lastMessage; }

private:
    void tell(QWidget *control, const QString &title, const QString &text);

    DataSet &m_header;
    double m_sumAmount = 0;
    QString m_lastMessage;
    QLabel *LaTotal = nullptr;
    QLabel *LaPerformanceCurrency = nullptr;
    QLabel *LaWarrantyCurrency = nullptr;
    QLineEdit *EdPerformance = nullptr;
    QLineEdit *EdWarranty = nullptr;
    QDateEdit *DtpRetentionDate = nullptr;
    QPushButton *BuOK = nullptr;
    QPushButton *BuCancel = nullptr;
};
