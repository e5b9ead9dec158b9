// What the invoice page shows after a close: the change calculator of a cash invoice, the
// retention mark and the invoice list marked to be built again; and where the close's balloons
// and focus go.

#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/tconfirmationforms.h"

#include "foundation/dataset/datasetmodel.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/register/ui/tinvoicequerypage.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;
#include <QHideEvent>

void TInvoiceFrame::calculateChange(const QString &rightSymbol, bool roundToFive, double payable)
{
    // One calculator, for the invoice just closed, and only while its page is in front.
    if (m_changeCalculator)
        m_changeCalculator->close();
    if (!isVisible())
        return;
    // Beside the page, not over it: the cashier counts the change while the next invoice starts.
    auto *calculator = new TChangeCalculationForm(m_services.config(), this);
    calculator->setAttribute(Qt::WA_DeleteOnClose);
    calculator->Prepare(rightSymbol, roundToFive, payable);
    m_changeCalculator = calculator;
    calculator->show();
}

void TInvoiceFrame::hideEvent(QHideEvent *event)
{
    TBaseFrame::hideEvent(event);
    if (m_changeCalculator && !event->spontaneous())
        m_changeCalculator->close();
}

void TInvoiceFrame::refreshRetentionImage()
{
    RefreshRetentionImage();
}

void TInvoiceFrame::invoiceListChanged()
{
    // Marked without a balloon: the Queries tab builds the list again when it comes forward.
    if (m_queryPage)
        m_queryPage->SetInvoiceListNeedRefresh(true, false);
}

QWidget *TInvoiceFrame::shownControl(const QString &name)
{
    QWidget *control = name.isEmpty() ? nullptr : findChild<QWidget *>(name);
    if (!control && (name.startsWith(u"DBEvevo"_s) || name == u"DbeCustomerAddressType"_s ||
                     name == u"PaVevo"_s))
        control = ui.DBEvevonev;
    if (!control && name == u"PaSzallito"_s)
        control = ui.DBEszallitonev;
    if (!control)
        return this;
    while (control != this && control->parentWidget() && !control->isVisibleTo(window()))
        control = control->parentWidget();
    return control;
}

void TInvoiceFrame::focusControl(const QString &name)
{
    QWidget *control = shownControl(name);
    if (control == this || !control->isEnabled())
        return;
    control->setFocus();
    if (control == ui.DbgInvoiceItem) {
        const DataSetModel *model = ui.DbgInvoiceItem->dataModel();
        const QModelIndex at = ui.DbgInvoiceItem->currentIndex();
        if (model && model->columnCount() > 2)
            ui.DbgInvoiceItem->setCurrentIndex(model->index(at.isValid() ? at.row() : 0, 2));
    }
}
