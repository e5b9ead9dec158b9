// The buttons under the invoice list, their states, and the grid's keys and cell clicks.
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/register/ui/querypagecontrols.h"
#include "foundation/ui/namedwidget.h"

#include "data/datamodule/tdataform.h"
#include "invoice/register/invoicelistballoons.h"
#include "invoice/register/invoicelistmarks.h"
#include "invoice/register/invoicelistrows.h"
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
    hook(ui.BuStorno, &InvoiceQueryPageServices::storno);
    hook(ui.BuFizetve, &InvoiceQueryPageServices::settle);
    hook(ui.BuIncomingChestCert, &InvoiceQueryPageServices::cashVoucher);
    hook(ui.BuInvoiceToDelivery, &InvoiceQueryPageServices::toDelivery);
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

// The buttons by the current row's state, each only while its action is wired.
void TInvoiceQueryPage::SetListActionStates()
{
    const DataSet &list = m_services.data.SzlalistQ;
    const bool rows = list.isActive() && !list.isEmpty();
    const InvoiceListActionStates states =
        invoiceListActionStates(rows ? InvoiceListRow::fromDataSet(list) : InvoiceListRow{}, rows);
    const auto state = [](QPushButton *button, bool enabled, bool hookSet) {
        button->setEnabled(enabled && hookSet);
        button->setToolTip(hookSet ? QString() : NotAvailable);
    };
    state(ui.CobPreview, states.details, bool(m_services.details));
    state(ui.BuPrintPreview, states.printPreview, bool(m_services.preview));
    state(ui.BuPrint, states.print, bool(m_services.print));
    state(ui.BuInvoiceList, states.listPrint, bool(m_services.listPrint));
    state(ui.BuInvoice2Invoice, states.invoice2Invoice, bool(m_services.copy));
    state(ui.BuHelyesbitoszamla, states.correction, bool(m_services.copy));
    state(ui.BuEInvoice, states.eInvoice, bool(m_services.eInvoice));
    if (m_services.eInvoice)
        ui.BuEInvoice->setToolTip(states.eInvoiceHintKey.isEmpty()
                                      ? QString()
                                      : m_services.texts.GetValue(states.eInvoiceHintKey));
    state(ui.BuRemotePrint, states.remotePrint, bool(m_services.remotePrint));
    state(ui.BuStorno, states.storno, bool(m_services.storno));
    state(ui.BuFizetve, states.settle, bool(m_services.settle));
    state(ui.BuIncomingChestCert, rows, bool(m_services.cashVoucher));
    state(ui.BuInvoiceToDelivery, states.toDelivery, bool(m_services.toDelivery));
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

// Insert marks the row and moves on, the numeric pad's "+" marks every row, "-" clears the
// marks and "*" inverts them; Enter opens the details.
void TInvoiceQueryPage::DbgInvoiceListKeyDown(QKeyEvent &event, bool &handled)
{
    DataSet &list = m_services.data.SzlalistQ;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        handled = true;
        if (ui.CobPreview->isEnabled() && m_services.details)
            m_services.details();
        return;
    }
    handled = applyMarkKey(list, event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
    if (handled)
        ui.DbgInvoiceList->viewport()->update();
}

// A click closes the balloon that shows; on a state cell the balloon of its state.
void TInvoiceQueryPage::DbgInvoiceListCellClick(int column)
{
    if (m_services.closeBalloon)
        m_services.closeBalloon();
    const DataSet &list = m_services.data.SzlalistQ;
    if (!list.isActive() || list.isEmpty() || !m_services.balloon)
        return;
    DataModuleInvoiceListBalloons source(
        m_services.data, [this](const QString &key) { return m_services.texts.GetValue(key); });
    const std::optional<InvoiceListBalloon> balloon =
        invoiceListCellBalloon(InvoiceListRow::fromDataSet(list), column, source);
    if (balloon)
        m_services.balloon(balloon->title, balloon->text, ui.DbgInvoiceList, itInformation);
}
