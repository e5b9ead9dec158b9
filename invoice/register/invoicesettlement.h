#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class Connection;
class DataSet;

// The invoice the settle window is opened for, as the invoice list's row gives it.
struct TPayHandlerData
{
    int PayType = 0;
    bool Payed = false;
    QDate PayDate;
    int InvoiceID = 0;
    QString InvoiceNumber;
    double PayValue = 0; // the gross with the good-performance amount retained
    QString CurrencyName;
    bool Retention = false;
    // SZAMLATIP as the list shows it: a cancelled invoice (2) or a cancelling copy (1) is
    // settled only after the user said so.
    int Kind = 0;
    // For the paid date's check and the retention text.
    QDate InvoiceDate;
    QString LeftSymbol;

    // The current row of the invoice list.
    static TPayHandlerData fromInvoiceList(const DataSet &list);
};

// The warnings a paid date earns (text keys), each only while its setting is on: a date before
// the invoice's date, a date after today. They only warn.
QStringList paidDateWarnings(const QDate &date, const QDate &invoiceDate, const QDate &today,
                             bool warnEarlier, bool warnLater);

// One payment of an invoice (a row of INSTALMENT_INVOICE); id 0 while it is not stored yet.
struct InvoiceInstalment
{
    int id = 0;
    double value = 0;
    QDate date;
    QString voucherData;

    bool operator==(const InvoiceInstalment &) const = default;
};

// An invoice's payment state as stored: PAYTYPE (0 not settled, 1 in one sum, 2 by
// instalments), FIZETVE, FIZETVEDATUM and its payments.
struct InvoicePayments
{
    int payType = 0;
    bool paid = false;
    QDate paidDate;
    QList<InvoiceInstalment> instalments;

    bool operator==(const InvoicePayments &) const = default;
};

// The settlement's payments were changed by another workstation since they were read. The
// settlement has read them again (keeping the payments added here); nothing was stored.
class SettlementChanged : public std::runtime_error
{
public:
    SettlementChanged()
        : std::runtime_error("The invoice's payments were changed meanwhile.")
    {}
};

// The invoice was cancelled (or is a cancelling copy) and nobody said it should be settled so:
// another workstation cancelled it while the settlement was open. Nothing was stored.
class SettlementOfCancelledInvoice : public std::runtime_error
{
public:
    SettlementOfCancelledInvoice()
        : std::runtime_error("The invoice was cancelled meanwhile.")
    {}
};

// The settling of one invoice. The payments added and deleted are kept here until the
// settlement is confirmed; then every change is written in one transaction that holds the
// invoice's row, after checking that nobody changed its payments since they were read. A
// settlement that is not confirmed leaves the stored payments as they were.
class InvoiceSettlement
{
public:
    // A payment reference is stored with at most this many characters.
    static constexpr qsizetype VoucherDataSize = 32;

    // newId gives the id of a new payment row.
    InvoiceSettlement(Connection &db, std::function<int()> newId, int invoiceId, double payValue);

    // Reads the stored payments; what was added or deleted here is dropped.
    void load();
    const InvoicePayments &stored() const { return m_stored; }
    // A cancelled invoice or a cancelling copy may be settled (the user said so); until then its
    // settlement throws SettlementOfCancelledInvoice.
    void allowCancelled() { m_cancelledAllowed = true; }

    int invoiceId() const { return m_invoiceId; }
    double payValue() const { return m_payValue; }
    // The payments as the settlement holds them: the stored ones not deleted, then the added.
    const QList<InvoiceInstalment> &instalments() const { return m_instalments; }
    double paidSum() const;
    double remainder() const { return m_payValue - paidSum(); }
    // Whether a payment of this amount would bring the paid sum over, or exactly to, the amount
    // to be paid (compared in cents).
    bool wouldExceed(double amount) const;
    bool wouldComplete(double amount) const;
    bool changed() const { return m_instalments != m_stored.instalments; }

    void addInstalment(const QDate &date, double value, const QString &voucherData);
    // The payment at this position of instalments().
    void deleteInstalment(int index);

    // Paid in one sum (or, unticked, not paid): every payment is replaced by one payment of the
    // whole amount when paid. Throws SettlementChanged, SettlementOfCancelledInvoice, or DbError
    // when the store fails.
    void confirmOneSum(bool paid, const QDate &date, const QString &voucherData);
    // Paid by the payments held here; wholeAmount is the "whole amount paid" mark with its date.
    // False, storing nothing, when there is no payment and none was deleted. With every payment
    // deleted the invoice is stored as not settled and not paid.
    bool confirmInstalments(bool wholeAmount, const QDate &date);

private:
    InvoicePayments read();
    void confirm(const std::function<void()> &write);
    void writeState(int payType, bool paid, const QDate &date);
    void writeInstalments();

    Connection &m_db;
    std::function<int()> m_newId;
    int m_invoiceId = 0;
    double m_payValue = 0;
    InvoicePayments m_stored;
    QList<InvoiceInstalment> m_instalments;
    bool m_cancelledAllowed = false;
};
