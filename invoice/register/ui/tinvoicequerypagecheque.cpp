// The list menu's postal cheque: the current invoice's cheque printed, or the cheque window with
// its template.

#include "invoice/register/ui/tinvoicequerypage.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/ui/slotguard.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {
// The invoice of the list's current row; 0 when the list shows none.
int chequeInvoiceOf(const DataSet &list)
{
    // 0 can stand for "none" because the callers accept only ids above 0.
    if (!list.isActive() || list.isEmpty())
        return 0;
    return int(list.fieldByName(u"ID"_s).asInteger());
}
} // namespace

// Does nothing without the MiCheque entry or the cheque callback; the entry then stays as the list
// menu made it.
void TInvoiceQueryPage::addChequeItems()
{
    QAction *cheque = m_listMenu->findChild<QAction *>(u"MiCheque"_s);
    if (!cheque || !m_services.cheque)
        return;
    // The list menu owns the submenu, as QAction::setMenu does not take ownership.
    auto *menu = new QMenu(m_listMenu);
    menu->setObjectName(u"PmCheque"_s);
    QAction *print = menu->addAction(text(u"ChequePrintCaption"_s, u"Cheque print"_s));
    print->setObjectName(u"MiPrintCheque"_s);
    // Recorded so that applyControlTexts can translate the entry again.
    m_menuTexts.action(print, u"ChequePrintCaption"_s, u"Cheque print"_s);
    QAction *setUp = menu->addAction(text(u"ChequeTemplateCaption"_s, u"Cheque template"_s));
    setUp->setObjectName(u"MiChequeTemplate"_s);
    m_menuTexts.action(setUp, u"ChequeTemplateCaption"_s, u"Cheque template"_s);
    connect(print, &QAction::triggered, this,
            [this] { runGuarded(this, [this] { MiPrintChequeClick(); }); });
    connect(setUp, &QAction::triggered, this,
            [this] { runGuarded(this, [this] { MiChequeTemplateClick(); }); });
    // Both need an invoice in the list.
    connect(menu, &QMenu::aboutToShow, this, [this, print, setUp] {
        // Worked out at each opening, since the current row changes between openings.
        const bool any = chequeInvoiceOf(m_services.data.SzlalistQ) > 0;
        print->setEnabled(any);
        setUp->setEnabled(any);
    });
    cheque->setMenu(menu);
    cheque->setEnabled(true);
    cheque->setToolTip({});
}

// Reads the row again at the click and does not rely on the state set at opening. The second
// argument chooses: false prints the cheque.
void TInvoiceQueryPage::MiPrintChequeClick()
{
    if (const int id = chequeInvoiceOf(m_services.data.SzlalistQ); id > 0 && m_services.cheque)
        m_services.cheque(id, false);
}

// As MiPrintChequeClick, but true asks for the window with the template.
void TInvoiceQueryPage::MiChequeTemplateClick()
{
    if (const int id = chequeInvoiceOf(m_services.data.SzlalistQ); id > 0 && m_services.cheque)
        m_services.cheque(id, true);
}
