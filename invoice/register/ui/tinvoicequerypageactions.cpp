// The buttons under the invoice list, their states, and the grid's keys and cell clicks.
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/register/ui/querypagecontrols.h"
#include "foundation/ui/namedwidget.h"

#include "data/datamodule/tdataform.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString NotAvailable = u"Ez a művelet ebben a telepítésben nem érhető el"_s;

QPushButton *actionButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = namedWidget<QPushButton>(parent, name);
    button->setText(caption);
    return button;
}

} // namespace

QFrame *TInvoiceQueryPage::buildActionButtons(QWidget *parent)
{
    auto *strip = namedWidget<QFrame>(parent, u"PaInvoiceListButtons"_s);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    ui.CobPreview = actionButton(strip, u"CobPreview"_s, u"Részletek"_s);
    ui.BuPrintPreview = actionButton(strip, u"BuPrintPreview"_s, u"Ny.kép"_s);
    ui.BuPrint = actionButton(strip, u"BuPrint"_s, u"Nyomtat"_s);
    ui.BuInvoiceList = actionButton(strip, u"BuInvoiceList"_s, u"Lista"_s);
    ui.BuInvoice2Invoice = actionButton(strip, u"BuInvoice2Invoice"_s, u"-> Számla"_s);
    ui.BuHelyesbitoszamla = actionButton(strip, u"BuHelyesbitoszamla"_s, u"Helyesbítés"_s);
    ui.BuEInvoice = actionButton(strip, u"BuEInvoice"_s, u"E-Számla"_s);
    ui.BuRemotePrint = actionButton(strip, u"BuRemotePrint"_s, u"Távnyomtatás"_s);
    ui.BuStorno = actionButton(strip, u"BuStorno"_s, u"Sztornózás"_s);
    ui.BuFizetve = actionButton(strip, u"BuFizetve"_s, u"Kiegyenlítés"_s);
    ui.BuIncomingChestCert = actionButton(strip, u"BuIncomingChestCert"_s, u"-> Pénztárbizonylat"_s);
    ui.BuInvoiceToDelivery = actionButton(strip, u"BuInvoiceToDelivery"_s, u"-> Szállítólevél"_s);
    const auto hook = [this](QPushButton *button, std::function<void()> InvoiceQueryPageServices::*action) {
        connect(button, &QPushButton::clicked, this, [this, action] {
            runGuarded(this, [this, action] {
                if (m_services.*action)
                    (m_services.*action)();
            });
        });
    };
    hook(ui.CobPreview, &InvoiceQueryPageServices::details);
    hook(ui.BuPrintPreview, &InvoiceQueryPageServices::preview);
    hook(ui.BuPrint, &InvoiceQueryPageServices::print);
    hook(ui.BuInvoiceList, &InvoiceQueryPageServices::listPrint);
    hook(ui.BuEInvoice, &InvoiceQueryPageServices::eInvoice);
    hook(ui.BuRemotePrint, &InvoiceQueryPageServices::remotePrint);
    for (const auto &[button, correcting] :
         {std::pair{ui.BuInvoice2Invoice, false}, {ui.BuHelyesbitoszamla, true}}) {
        connect(button, &QPushButton::clicked, this, [this, correcting] {
            runGuarded(this, [this, correcting] {
                if (m_services.copy)
                    m_services.copy(correcting);
            });
        });
    }
    for (QPushButton *button :
         {ui.CobPreview, ui.BuPrintPreview, ui.BuPrint, ui.BuInvoiceList, ui.BuInvoice2Invoice,
          ui.BuHelyesbitoszamla, ui.BuEInvoice, ui.BuRemotePrint, ui.BuStorno, ui.BuFizetve,
          ui.BuIncomingChestCert, ui.BuInvoiceToDelivery})
        layout->addWidget(button);
    layout->addStretch();
    return strip;
}

// TODO(lead): replaced by the full button rules (invoiceListActionStates of the list rows).
void TInvoiceQueryPage::SetListActionStates()
{
    const DataSet &list = m_services.data.SzlalistQ;
    const bool rows = list.isActive() && !list.isEmpty();
    const auto state = [rows](QPushButton *button, bool hookSet) {
        button->setEnabled(rows && hookSet);
        button->setToolTip(hookSet ? QString() : NotAvailable);
    };
    state(ui.CobPreview, bool(m_services.details));
    state(ui.BuPrintPreview, bool(m_services.preview));
    state(ui.BuPrint, bool(m_services.print));
    state(ui.BuInvoiceList, bool(m_services.listPrint));
    state(ui.BuInvoice2Invoice, bool(m_services.copy));
    state(ui.BuHelyesbitoszamla, bool(m_services.copy));
    state(ui.BuEInvoice, bool(m_services.eInvoice));
    state(ui.BuRemotePrint, bool(m_services.remotePrint));
    for (QPushButton *later :
         {ui.BuStorno, ui.BuFizetve, ui.BuIncomingChestCert, ui.BuInvoiceToDelivery}) {
        later->setEnabled(false);
        later->setToolTip(laterReleaseText());
    }
}

bool TInvoiceQueryPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto &key = static_cast<QKeyEvent &>(*event);
    bool handled = false;
    if (watched == ui.DbgInvoiceList) {
        runGuarded(this, [this, &key, &handled] { DbgInvoiceListKeyDown(key, handled); });
    } else if (watched == ui.EdInvNumberStart_InvoiceList ||
               watched == ui.EdInvNumberEnd_InvoiceList) {
        handled = NumberKey(key);
    }
    return handled || QWidget::eventFilter(watched, event);
}

// TODO(lead): the grid's keys — Insert marks the row and moves on, numpad '+' marks all, '-'
// clears the marks, '*' inverts them (invoicelistmarks.h); Enter opens the details.
void TInvoiceQueryPage::DbgInvoiceListKeyDown(QKeyEvent &event, bool &handled)
{
    Q_UNUSED(event)
    Q_UNUSED(handled)
}

// TODO(lead): the click balloons of the state columns (invoiceListCellBalloon).
void TInvoiceQueryPage::DbgInvoiceListCellClick(int column)
{
    Q_UNUSED(column)
}
