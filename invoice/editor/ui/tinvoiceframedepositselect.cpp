#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "invoice/editor/ui/namedwidget.h"

#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/ui/tdepositforms.h"

#include "foundation/ui/slotguard.h"

#include <QLineEdit>
#include <QPushButton>

// The deposit button of the invoice tab: the customer's usable deposits offered for deduction
// on the invoice.

using namespace Qt::StringLiterals;

QPushButton *TInvoiceDepositSheet::SelectDepositButton(QWidget *parent)
{
    if (!ui.BuSelectDeposit) {
        ui.BuSelectDeposit = namedWidget<QPushButton>(parent, u"BuSelectDeposit"_s);
        m_texts.caption(ui.BuSelectDeposit, u"DepositCaption"_s);
        ui.BuSelectDeposit->hide();
        connect(ui.BuSelectDeposit, &QPushButton::clicked, this,
                [this] { runGuarded(this, [this] { BuSelectDepositClick(); }); });
    }
    return ui.BuSelectDeposit;
}

void TInvoiceDepositSheet::SetDepositButton(bool show)
{
    if (ui.BuSelectDeposit)
        ui.BuSelectDeposit->setVisible(show);
}

void TInvoiceDepositSheet::BuSelectDepositClick()
{
    InvoicePageView &page = m_editor.environment().view;
    QLineEdit *name = window()->findChild<QLineEdit *>(u"DBEvevonev"_s);
    m_deduction->selectDeposit(
        name ? name->text() : QString(), page.exportVatKeyId(),
        [this](const InvoiceDepositDeduction::ChoiceRequest &request,
               const QList<UsableDeposit> &deposits) {
            TSelectCustomerDepositForm form(this);
            return form.InitForm(request, deposits);
        },
        [this] { SetDepositButton(false); });
}
