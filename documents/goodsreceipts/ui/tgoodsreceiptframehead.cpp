// The goods receipt's head on the editor: the draft's dates, payment mode and paid mark shown,
// and the Enter key's walk through the payment mode and the dates to the lines.
#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"

#include "data/datamodule/tdataform.h"
#include "documents/editor/ui/draftentrycontrols.h"
#include "documents/editor/ui/draftlinegrid.h"
#include "documents/goodsreceipts/goodsreceipteditor.h"
#include "foundation/dataset/dataset.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/customers/ui/fieldbinder.h"
#include "stock/tstockdataform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

// Copies the open draft's header record into the editor's widgets and leads Enter from one head
// field to the next. showDraft refreshes the currency and partner parts first, then the bound
// edits, the dates, the payment mode and finally the payment through showPayment. m_loading is
// true during the fill so that handlers can tell it from user input. showPayment can also run
// alone and therefore sets the flag itself; each rollback restores the former value, so the nested
// call leaves it true until showDraft ends.
void TGoodsReceiptFrame::showDraft()
{
    QScopedValueRollback<bool> loading(m_loading, true);
    showCurrency();
    const bool open = m_editor->draftOpen();
    m_entryControls->showPartner(open);
    // The currency and partner parts above also have a state without a draft; everything below
    // reads header fields and needs an open one.
    if (!open)
        return;
    // The tax numbers' masks follow the settings (the draft's fields exist once it is open).
    m_services.data.SetTaxMask();
    m_binder->load();
    DataSet &h = m_services.stock.BebizfT_TMP;
    m_issueDate->setDate(h.fieldByName(u"ROGZDAT"_s).asDateTime().date());
    m_fulfilmentDate->setDate(h.fieldByName(u"TELJDAT"_s).asDateTime().date());
    m_dueDate->setDate(h.fieldByName(u"FIZHATIDO"_s).asDateTime().date());
    m_payMode->setCurrentText(h.fieldByName(u"FIZMOD"_s).asString());
    showPayment();
}

bool TGoodsReceiptFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TBaseFrame::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return TBaseFrame::eventFilter(watched, event);
    // The walk is payment mode, fulfilment date, issue date, due date, line grid. Enter in another
    // watched widget goes on to the base class.
    QWidget *next = nullptr;
    if (watched == m_payMode)
        next = m_fulfilmentDate;
    else if (watched == m_fulfilmentDate)
        next = m_issueDate;
    else if (watched == m_issueDate)
        next = m_dueDate;
    else if (watched == m_dueDate)
        next = m_lines;
    else
        return TBaseFrame::eventFilter(watched, event);
    // A disabled target is not skipped in favour of the one after it: the focus stays where it is.
    if (next->isEnabled()) {
        next->setFocus();
        if (next == m_lines)
            m_entryControls->grid().selectColumn(u"CIKKNEV"_s);
    }
    // The key counts as handled even if the focus did not move, so the watched widget does not act
    // on Enter itself.
    return true;
}

void TGoodsReceiptFrame::showPayment()
{
    QScopedValueRollback<bool> loading(m_loading, true);
    // The draft is tested first, so the header field is read only when one is open. Only the value
    // 1 counts as paid; otherwise the box is cleared and the date picker disabled.
    const bool paid = m_editor->draftOpen() &&
                      m_services.stock.BebizfT_TMP.fieldByName(u"FIZETVE"_s).asInteger() == 1;
    m_paidBox->setChecked(paid);
    m_paymentDate->setDate(m_editor->shownPaymentDate());
    m_paymentDate->setEnabled(paid);
}
