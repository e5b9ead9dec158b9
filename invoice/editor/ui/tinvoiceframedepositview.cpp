/*
 * Puts what the controllers report for editor 1 into the controls, and answers their questions
 * from the controls rather than from the dataset. The setters for dates, paid state, pay mode and
 * currency raise m_showing while they work, so that a handler testing the flag can tell a shown
 * value from an entered one. An opened draft arrives through setDraftButtons, which also fills the
 * lists and the header fields. Whether fields can be edited is decided separately, in
 * enableInputFields, and the paid date depends on the paid tick as well.
 */
#include "invoice/editor/ui/tinvoiceframedeposit.h"

#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/ui/tdepositcustomerpanel.h"
#include "invoice/editor/ui/tdepositsupplierpanel.h"

#include "foundation/ui/tkvdbgridxe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

// What the deposit tab shows for the shared controllers (the page's view of editor 1) and for
// the deposit's own (InvoiceDepositView).

using namespace Qt::StringLiterals;

// InvoicePageView for editor 1

void TInvoiceDepositSheet::setDraftButtons(bool draftOpen)
{
    // The new command and the three draft commands exclude each other: a draft has to be closed or
    // cancelled before the next one can be started here.
    ui.BuNewDepositinvoice->setEnabled(!draftOpen);
    ui.BuCancelDepositInvoice->setEnabled(draftOpen);
    ui.BuCloseDepositInvoice->setEnabled(draftOpen);
    ui.BuPrintPreviewDepositInvoice->setEnabled(draftOpen);
    // Without a draft the lists and fields are left as they are; this call does not blank them.
    if (draftOpen) {
        fillLists();
        showHeaderFields();
    }
}

void TInvoiceDepositSheet::enableInputFields(bool enable)
{
    ui.PaSupplier_DepInv->EnableFields(enable);
    ui.PaCustomer_DepInv->EnableFields(enable);
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui.DbeOrderNr_DepInv, ui.DbcPaymode_DepInv, ui.CbCurrencyList_NewDepositInvoice,
             ui.EdCurrFactor_DepInv, ui.BuChangeCurrFactor_DepInv, ui.BuChangeFactor_DepInv,
             ui.BuRefreshExchangeRate_Depinv, ui.BuChangeInvoiceBook_DepositInvoice,
             ui.BuSablons_DepInv, ui.DtpInvDate_DepInv, ui.DtpFulfilmentDate,
             ui.DtpPayDueDate_DepInv, ui.DBCBfizetve_elo, ui.DbchbExpInv_DepInv,
             ui.DbchbConverseVatPay_DepInv, ui.DbgDepositInvoiceItem, ui.DbmItemNote,
             ui.DbmNote_DepInv})
        widget->setEnabled(enable);
    // Kept out of the list above because it needs two conditions: open input and a set paid tick.
    ui.DtpPaid_DepInv->setEnabled(enable && ui.DBCBfizetve_elo->isChecked());
}

// The hider and the editor trade places, so one is shown exactly when the other is hidden.
void TInvoiceDepositSheet::setEditorCovered(bool covered)
{
    ui.PaDepositHider->setVisible(covered);
    ui.PaDepositEditor->setVisible(!covered);
}

void TInvoiceDepositSheet::showNumber(const QString &text)
{
    ui.LaDepositNumber->setText(text);
}

void TInvoiceDepositSheet::showSums(const QString &net, const QString &vat, const QString &gross)
{
    ui.PaSumNetto_DepInv->setText(net);
    ui.PaSumAfa_DepInv->setText(vat);
    ui.PaSumBrutto_DepInv->setText(gross);
}

void TInvoiceDepositSheet::showCurrency(const QString &title)
{
    const QScopedValueRollback showing(m_showing, true);
    ui.CbCurrencyList_NewDepositInvoice->setCurrentText(title);
}

QDate TInvoiceDepositSheet::issueDate() const
{
    return ui.DtpInvDate_DepInv->date();
}

void TInvoiceDepositSheet::setIssueDate(const QDate &date)
{
    const QScopedValueRollback showing(m_showing, true);
    ui.DtpInvDate_DepInv->setDate(date);
}

void TInvoiceDepositSheet::setFulfilmentDate(const QDate &date, bool enabled)
{
    const QScopedValueRollback showing(m_showing, true);
    ui.DtpFulfilmentDate->setDate(date);
    // enableInputFields sets the state of this control too, so whichever of the two runs last
    // decides.
    ui.DtpFulfilmentDate->setEnabled(enabled);
}

QDate TInvoiceDepositSheet::fulfilmentDate() const
{
    return ui.DtpFulfilmentDate->date();
}

void TInvoiceDepositSheet::setDueDate(const QDate &date)
{
    const QScopedValueRollback showing(m_showing, true);
    ui.DtpPayDueDate_DepInv->setDate(date);
}

QDate TInvoiceDepositSheet::dueDate() const
{
    return ui.DtpPayDueDate_DepInv->date();
}

void TInvoiceDepositSheet::setPaid(bool paid, const QDate &paidDate)
{
    const QScopedValueRollback showing(m_showing, true);
    ui.DBCBfizetve_elo->setChecked(paid);
    // An invalid date leaves the one shown before, so the paid state can be set without knowing a
    // day.
    if (paidDate.isValid())
        ui.DtpPaid_DepInv->setDate(paidDate);
    // The issue date stands for the input as a whole, since enableInputFields switches it with the
    // other fields. A paid draft with closed input therefore keeps its paid date disabled.
    ui.DtpPaid_DepInv->setEnabled(paid && ui.DtpInvDate_DepInv->isEnabled());
    showPaidControls(paid);
}

QStringList TInvoiceDepositSheet::payModeItems() const
{
    // The items come in list order as fillLists last added them, and the result is empty if the
    // list has not been filled.
    QStringList items;
    for (int i = 0; i < ui.DbcPaymode_DepInv->count(); ++i)
        items.append(ui.DbcPaymode_DepInv->itemText(i));
    return items;
}

QString TInvoiceDepositSheet::payModeText() const
{
    return ui.DbcPaymode_DepInv->currentText();
}

void TInvoiceDepositSheet::selectPayMode(const QString &name)
{
    const QScopedValueRollback showing(m_showing, true);
    ui.DbcPaymode_DepInv->setCurrentText(name);
}

QString TInvoiceDepositSheet::currencyTitle() const
{
    return ui.CbCurrencyList_NewDepositInvoice->currentText();
}

bool TInvoiceDepositSheet::exportTicked() const
{
    return ui.DbchbExpInv_DepInv->isChecked();
}

bool TInvoiceDepositSheet::reverseChargeTicked() const
{
    return ui.DbchbConverseVatPay_DepInv->isChecked();
}

void TInvoiceDepositSheet::showCustomerMarks(const InvoicePageView::CustomerMarks &marks)
{
    ui.PaCustomer_DepInv->ShowMarks(marks);
}

// InvoiceDepositView

void TInvoiceDepositSheet::showFactor(const QString &label, const QString &rateText)
{
    // Both texts are read back by BuChangeCurrFactor_DepInvClick: the label becomes the title of
    // the rate window, and the rate text is parsed for its starting value.
    ui.LaCurrFactor_DepInv->setText(label);
    ui.EdCurrFactor_DepInv->setText(rateText);
}

void TInvoiceDepositSheet::focusControl(const QString &name)
{
    // The search goes by object name through all nested children, so the names given when the
    // controls are made must match those the callers pass. An unknown name is ignored.
    if (QWidget *control = findChild<QWidget *>(name))
        control->setFocus();
}

void TInvoiceDepositSheet::openSupplierWindow()
{
    // Runs the panel's own click handler, so opening the window from code takes the same path as
    // the button.
    ui.PaSupplier_DepInv->BuSelectSupplier_DepInvClick();
}

void TInvoiceDepositSheet::openCustomerWindow()
{
    ui.PaCustomer_DepInv->BuSelectCustomer_DepInvClick();
}
