/*
 * Puts a drop-down button of the accounting exports into the action strip of the invoice page, one
 * entry per bookkeeping program. The strip is found by object name, and the kind of its layout
 * decides how the button goes in. The host function is called once while the menu is built, for
 * the captions, and again at each pick, so a window opens with the host's state of that moment.
 */
#include "exchange/accounting/ui/accountingexportmenu.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/flowlayout.h"
#include "foundation/ui/slotguard.h"

#include <QBoxLayout>
#include <QFrame>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

QToolButton *addAccountingExportMenu(QWidget *invoicePage,
                                     std::function<AccountingExportHost()> host)
{
    auto *strip =
        invoicePage ? invoicePage->findChild<QFrame *>(u"PaInvoiceListButtons"_s) : nullptr;
    // The strip's buttons lie in a row that wraps (or, elsewhere, a plain row).
    QLayout *layout = strip ? strip->layout() : nullptr;
    auto *flow = dynamic_cast<FlowLayout *>(layout);
    auto *box = qobject_cast<QBoxLayout *>(layout);
    // A null page, a missing strip and a layout of another kind all end here, before the host is
    // called or a widget is made.
    if (!flow && !box)
        return nullptr;
    const AccountingExportHost first = host();
    const auto text = [&first](const QString &key) {
        const QString value = first.texts.GetValue(key);
        return value.isEmpty() ? key : value;
    };
    auto *button = new QToolButton(strip);
    button->setObjectName(u"BuAccountingExport"_s);
    button->setText(text(u"AccExpMenuCaption"_s));
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    menu->setObjectName(u"PmAccountingExport"_s);
    const std::pair<AccountingProgram, QString> entries[] = {
        {AccountingProgram::Rlb60, u"AccExpRlbCaption"_s},
        {AccountingProgram::Kontir, u"AccExpKontirCaption"_s},
        {AccountingProgram::Ntax, u"AccExpNtaxCaption"_s},
        {AccountingProgram::TenSoft, u"AccExpTenSoftCaption"_s}};
    for (const auto &[program, key] : entries) {
        QAction *action = menu->addAction(text(key));
        action->setObjectName(u"Mi"_s + key);
        // The slot keeps its own copy of the host function, since the parameter is gone by the
        // time an entry is picked. With the button as context, the connection ends with it.
        QObject::connect(action, &QAction::triggered, button, [button, program, host] {
            runGuarded(button, [&] { ShowAccountingExport(program, host(), button->window()); });
        });
    }
    button->setMenu(menu);
    // Before the stretch that closes the strip.
    const int at = layout->count() > 0 && layout->itemAt(layout->count() - 1)->spacerItem()
                       ? layout->count() - 1
                       : layout->count();
    // With four buttons and a closing stretch the count is 5 and the new button goes in at 4;
    // without the stretch it goes in at 5, the end.
    if (flow)
        flow->insertWidget(at, button);
    else
        box->insertWidget(at, button);
    return button;
}
