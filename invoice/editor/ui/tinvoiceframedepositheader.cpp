/*
 * Carries header values between the draft dataset Elo_SzlakifT_TMP and the tab's controls, in both
 * directions. Showing runs with m_showing raised, and storeText returns while it is up, so text
 * the program fills in is not written back. Storing opens an edit if needed, sets the field and
 * posts at once. A VAT tick goes further: after the post it has the lines' VAT codes refreshed and
 * the totals recomputed. When a draft is shown, fillLists comes before showHeaderFields, which
 * selects the draft's currency in the filled list.
 */
#include "invoice/editor/ui/tinvoiceframedeposit.h"

#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/paymoderules.h"
#include "invoice/editor/ui/headercontrols.h"
#include "invoice/editor/ui/tdepositcustomerpanel.h"
#include "invoice/editor/ui/tdepositsupplierpanel.h"
#include "invoice/editor/ui/tsablonforms.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/numberinput.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <algorithm>

// The deposit tab's header fields: shown from the draft and stored as they are edited, the
// VAT ticks, the paid controls, the pay-mode and currency lists, the book menu and templates.

using namespace Qt::StringLiterals;

// Serves both VAT boxes; comparing box with DbchbExpInv_DepInv tells which one was clicked. The
// tick is stored as 1 or 0, and the warnings at the end come only when a box is set, not when it
// is cleared.
void TInvoiceDepositSheet::vatTickClicked(QCheckBox *box, const QString &field)
{
    InvoiceEditorEnvironment &env = m_editor.environment();
    DataSet &header = env.data.Elo_SzlakifT_TMP;
    DataSet &lines = env.data.Elo_SzlakitT_TMP;
    // A line edit still open is posted first, so that the refresh and the totals below find the
    // typed values in the dataset.
    if (lines.isActive() && isEditing(lines))
        lines.post();
    editIfNeeded(header);
    header.fieldByName(field).setAsInteger(box->isChecked() ? 1 : 0);
    header.post();
    try {
        // Both ticks go in as they now stand, not just the clicked one. The last used export VAT
        // key goes along only for a click on the export box; a click on the other box passes 0.
        m_editor.lines().refreshItemVatCodes(
            1, ui.DbchbExpInv_DepInv->isChecked(), ui.DbchbConverseVatPay_DepInv->isChecked(),
            lines.isActive() && !lines.isEmpty(),
            box == ui.DbchbExpInv_DepInv ? env.config().GetLastUsedExportVatID() : 0);
        m_editor.totals().recompute(1, -1);
    } catch (const std::exception &) {
        // The tick stays; the line's VAT key is chosen by hand.
    }
    if (!box->isChecked())
        return;
    const QString title = env.text(u"WarningCaption"_s) + u'!';
    if (box == ui.DbchbExpInv_DepInv) {
        env.view.balloon(u"DbgDepositInvoiceItem"_s, title,
                         env.text(u"ForeignSaleVatKeyReminderWarning"_s),
                         itWarning);
    } else if (header.fieldByName(u"CUSTOMER_COUNTRYCODE"_s).asString().toUpper() != u"HU"_s) {
        // The code is put in capitals before the test, so "hu" counts as domestic, while an empty
        // country code counts as abroad and brings this warning too.
        env.view.balloon(
            u"DbchbConverseVatPay_DepInv"_s, title,
            env.text(u"ReverseChargeAbroadNotUsableWarning"_s) + u"\r\r"_s +
                env.text(u"ReverseChargeDomesticOnlyWarning"_s) + u"\r\r"_s +
                env.text(u"ReverseChargeVatKeyByHandWarning"_s),
            itWarning);
    }
}

void TInvoiceDepositSheet::showPaidControls(bool paid)
{
    // Narrower while the voucher button stands beside it, yet never narrower than its date.
    const int whole = ui.DtpPaid_DepInv->sizeHint().width();
    // The 23 is the gap between the two minimums, 80 and 103. A size hint of 70 gives 80 when paid
    // and 103 when not; a hint of 95 gives 95 and 118.
    ui.DtpPaid_DepInv->setFixedWidth(paid ? std::max(80, whole) : std::max(103, whole + 23));
    ui.BuVoucherData_DepositInvoice->setVisible(paid);
    // The voucher panel goes away together with its button, or it would stay open with nothing
    // left to close it.
    if (!paid) {
        ui.BuVoucherData_DepositInvoice->setChecked(false);
        ui.PaVoucherData_DepositInvoice->hide();
    }
}

// Rebuilds both lists from the database and puts back the text that was chosen in each, which has
// to be read before clear() empties the box.
void TInvoiceDepositSheet::fillLists()
{
    const QScopedValueRollback showing(m_showing, true);
    TDataForm &data = m_editor.environment().data;
    const QString mode = ui.DbcPaymode_DepInv->currentText();
    ui.DbcPaymode_DepInv->clear();
    DataSet &modes = data.FizmodT;
    if (!modes.isActive())
        modes.open();
    for (const PayMode &payMode : PayModeRules::payModes(modes))
        ui.DbcPaymode_DepInv->addItem(payMode.name);
    // In a box that is not editable, a remembered name that is gone from the list selects nothing,
    // and the first item added stays current.
    ui.DbcPaymode_DepInv->setCurrentText(mode);
    const QString currency = ui.CbCurrencyList_NewDepositInvoice->currentText();
    ui.CbCurrencyList_NewDepositInvoice->clear();
    Cursor titles = data.DataBase.openCursor(u"SELECT TITLE FROM CURRENCY ORDER BY TITLE"_s);
    while (titles.next())
        ui.CbCurrencyList_NewDepositInvoice->addItem(titles.toString(0));
    ui.CbCurrencyList_NewDepositInvoice->setCurrentText(currency);
}

void TInvoiceDepositSheet::showHeaderFields()
{
    // Setting the note fires textChanged, whose slot calls storeText; the raised flag makes that
    // call return. The rollback restores the former value, so the nested one in showLineNote does
    // not lower the flag too early.
    const QScopedValueRollback showing(m_showing, true);
    const bool open = headerOpen();
    TDataForm &data = m_editor.environment().data;
    const DataSet &header = data.Elo_SzlakifT_TMP;
    // Without an open header this gives an empty text and does not touch the dataset, so the
    // fields are blanked.
    const auto text = [&](const QString &field) {
        return open ? header.fieldByName(field).asString() : QString();
    };
    ui.PaSupplier_DepInv->ShowFields();
    ui.PaCustomer_DepInv->ShowFields();
    ui.DbeOrderNr_DepInv->setText(text(u"RENDELESSZAM"_s));
    ui.DbmNote_DepInv->setPlainText(text(u"MEGJEGYZES"_s));
    showLineNote(open);
    ui.DbchbExpInv_DepInv->setChecked(open &&
                                      header.fieldByName(u"EXPORTSZAMLA"_s).asInteger() == 1);
    ui.DbchbConverseVatPay_DepInv->setChecked(
        open && header.fieldByName(u"CONVERSEVATPAY"_s).asInteger() == 1);
    ui.DbeVoucherData_DepositInvoice->setText(text(u"VOUCHERDATA"_s));
    ui.DbeFactor_DepInv->setText(
        open ? numberInputText(header.fieldByName(u"EUROSZORZO"_s).asFloat()) : QString());
    // The list shows the draft's currency, not the one chosen last.
    if (open) {
        TCurrencyData currency;
        data.GetCurrencyDataByID(int(header.fieldByName(u"VALUTAID"_s).asInteger()), currency);
        // An id that yields no title leaves the list on its present choice.
        if (!currency.Title.isEmpty())
            ui.CbCurrencyList_NewDepositInvoice->setCurrentText(currency.Title);
    }
}

void TInvoiceDepositSheet::showDraftHeader()
{
    if (!headerOpen())
        return;
    fillLists();
    showHeaderFields();
}

void TInvoiceDepositSheet::storeText(const QString &field, const QString &text)
{
    if (m_showing || !headerOpen())
        return;
    DataSet &header = m_editor.environment().data.Elo_SzlakifT_TMP;
    // An unchanged text ends here, so the dataset is neither put into edit nor posted for nothing.
    if (header.fieldByName(field).asString() == text)
        return;
    editIfNeeded(header);
    header.fieldByName(field).setAsString(text);
    header.post();
}

// The leading :: is needed: this method hides the free function of the same name. The callback
// shows the header again only when changeBook reports a change.
void TInvoiceDepositSheet::fillBookMenu()
{
    ::fillBookMenu(ui.PmInvoiceBooks, m_editor.header().bookMenu(1), this, [this](int bookId) {
        if (m_editor.header().changeBook(1, bookId))
            showHeaderFields();
    });
}

void TInvoiceDepositSheet::BuSablons_DepInvClick()
{
    if (!headerOpen())
        return;
    InvoiceEditorEnvironment &env = m_editor.environment();
    TSablonEditForm form(env.data, env.dialogs, this);
    form.InitialPage(5, szrtKivalasztas);
    DataSet &header = env.data.Elo_SzlakifT_TMP;
    // The template window works on the same data module, so an edit still open in the header when
    // it returns is posted here.
    if (isEditing(header))
        header.post();
}
