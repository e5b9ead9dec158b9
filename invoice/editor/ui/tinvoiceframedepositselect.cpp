#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/namedwidget.h"

#include "invoice/editor/invoicecurrency.h"
#include "invoice/editor/invoicedepositdeduction.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/ui/tdepositforms.h"

#include "foundation/ui/slotguard.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

// The deposit button of the invoice tab: the customer's usable deposits offered for deduction
// on the invoice. It belongs to the invoice editor, so that the deposit invoice tab need not be
// made for it.

using namespace Qt::StringLiterals;

void TInvoiceFrame::buildSelectDepositButton()
{
    m_deduction = std::make_unique<InvoiceDepositDeduction>(
        m_editor->environment(), m_editor->totals(), [this] { m_editor->currency().refreshPrice(); });
    ui.BuSelectDeposit = namedWidget<QPushButton>(ui.PaInvoiceEditor, u"BuSelectDeposit"_s);
    m_texts.caption(ui.BuSelectDeposit, u"DepositCaption"_s);
    ui.BuSelectDeposit->hide();
    connect(ui.BuSelectDeposit, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuSelectDepositClick(); }); });
    auto *invoiceGrid = static_cast<QGridLayout *>(ui.PaInvoiceEditor->layout());
    invoiceGrid->addWidget(ui.BuSelectDeposit, invoiceGrid->rowCount(), 3);
}

void TInvoiceFrame::BuSelectDepositClick()
{
    m_deduction->selectDeposit(
        ui.DBEvevonev->text(), exportVatKeyId(),
        [this](const InvoiceDepositDeduction::ChoiceRequest &request,
               const QList<UsableDeposit> &deposits) {
            TSelectCustomerDepositForm form(this);
            return form.InitForm(request, deposits);
        },
        [this] { ui.BuSelectDeposit->hide(); });
}
