/*
 * Runs the modal voucher window over a CashVouchers session for new, edited and viewed vouchers.
 * edit and view open the session themselves, fill the widgets through showVoucher, run the window
 * and end with Finish; execNew expects the new voucher to exist already and showNew to have filled
 * the window. Saving an edit happens here after the window closes with OK, while execNew ignores
 * the window's result.
 */
#include "documents/cashvouchers/ui/cashvoucherwindowrun.h"

#include "documents/cashvouchers/cashvouchers.h"
#include "foundation/dataset/dataset.h"
#include "foundation/ui/tbaseform.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

void CashVoucherWindowRun::showNew()
{
    showVoucher();
    displayNumber();
}

void CashVoucherWindowRun::execNew()
{
    try {
        window.exec();
    } catch (...) {
        // Finish is called on the exception path as well, so the voucher dataset is released
        // before the error reaches the caller.
        vouchers.Finish();
        throw;
    }
    vouchers.Finish();
}

bool CashVoucherWindowRun::edit(int chestId)
{
    // Nothing was opened in this case, so no Finish is needed.
    if (!vouchers.OpenForEdit(chestId))
        return false;
    showVoucher();
    number->setText(vouchers.DisplaySorszam());
    strictMark->hide();
    bool saved = false;
    try {
        if (window.exec() == mrOk) {
            // The typed fields must be in the voucher row before SaveEdit stores it; the date is
            // passed separately.
            writeTypedFields();
            vouchers.SaveEdit(date->date());
            saved = true;
        } else {
            vouchers.Discard();
        }
    } catch (...) {
        vouchers.Finish();
        throw;
    }
    vouchers.Finish();
    return saved;
}

void CashVoucherWindowRun::view(int voucherId, bool strictReckoning)
{
    strictMark->setVisible(strictReckoning);
    if (!vouchers.OpenForView(voucherId)) {
        vouchers.Finish();
        return;
    }
    showVoucher();
    displayNumber();
    amountShown->setText(vouchers.AmountDisplay());
    bookName->setText(u' ' + vouchers.BookName());
    window.exec();
    vouchers.Finish();
}

void CashVoucherWindowRun::bookChosen(const std::function<void()> &checkBookCurrency)
{
    const QVariant book = books->currentData();
    // An empty choice has no valid data; the voucher then keeps its number, but the display and
    // the warning are still brought up to date.
    if (book.isValid())
        vouchers.SetSorszamByBook(book.toInt());
    displayNumber();
    checkBookCurrency();
}

void CashVoucherWindowRun::displayNumber()
{
    number->setText(vouchers.DisplaySorszam());
    strictMark->setVisible(vouchers.BookStrictReconing());
}

QString CashVoucherWindowRun::checkBookCurrency(
    const std::function<void()> &closeBalloon,
    const std::function<void(QWidget *, const QString &, const QString &)> &balloon,
    const QString &title)
{
    if (closeBalloon)
        closeBalloon();
    // Without an active voucher dataset there is no currency to compare, so this test comes first.
    // An old balloon has been closed by then, even when no new warning follows.
    if (!vouchers.voucher().isActive() || !vouchers.CheckBookCurrency())
        return {};
    const QString text = vouchers.CurrencyWarningText();
    if (balloon)
        balloon(amountBox, title, text);
    return text;
}
