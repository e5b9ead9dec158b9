#pragma once

#include <QString>

#include <functional>

class CashVouchers;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QWidget;
class TBaseForm;

// What the cash-in and the cash-out voucher windows do alike over their vouchers' session: a new
// voucher shown modally, a stored one edited or only shown, the number of the chosen book and the
// book's currency warning. The window keeps its widgets and names here those the run reads and
// writes (set once the window has built them).
struct CashVoucherWindowRun
{
    TBaseForm &window;
    CashVouchers &vouchers;
    // The voucher's fields into the widgets, and the typed ones back into the voucher.
    std::function<void()> showVoucher;
    std::function<void()> writeTypedFields;

    QLineEdit *number = nullptr;
    QLabel *strictMark = nullptr;
    QComboBox *books = nullptr;
    QDateEdit *date = nullptr;
    QWidget *amountBox = nullptr; // where the currency warning points
    QLabel *amountShown = nullptr; // the amount of a voucher only shown
    QLabel *bookName = nullptr;    // its book

    // The new voucher the vouchers have just made, into the window.
    void showNew();
    // The window shown modally; the session ends however it closes.
    void execNew();
    // The stored voucher for editing; true when it was saved.
    bool edit(int chestId);
    // The stored voucher, read-only, with the strict-reckoning mark as the caller says.
    void view(int voucherId, bool strictReckoning);
    // The book list's choice changed: numbered from the new book, the number shown and the
    // book's currency checked.
    void bookChosen(const std::function<void()> &checkBookCurrency);
    void displayNumber();
    // The book's currency against the voucher's: the warning's text (empty when none) shown at
    // the amount through the balloon, after the balloon's closing.
    QString checkBookCurrency(
        const std::function<void()> &closeBalloon,
        const std::function<void(QWidget *, const QString &, const QString &)> &balloon,
        const QString &title);
};
