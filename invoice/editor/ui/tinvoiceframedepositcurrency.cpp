#include "invoice/editor/ui/tinvoiceframedeposit.h"

#include "invoice/editor/invoicecurrency.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/ui/headercontrols.h"
#include "invoice/editor/ui/tdepositforms.h"

#include "data/datamodule/tdataform.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// The deposit tab's currency commands: the exchange rate or factor asked, the national bank's
// rates downloaded, and what the rate box lets in.

using namespace Qt::StringLiterals;

void TInvoiceDepositSheet::BuChangeCurrFactor_DepInvClick()
{
    if (m_deposit->isBaseCurrency())
        return;
    // The shown rate starts the rate window, which shows it for the user to confirm: the program
    // writes it with the decimal comma ("392,125").
    const double shown = InvoiceCurrency::typedFactor(ui.EdCurrFactor_DepInv->text());
    const double rate = askRate ? askRate(ui.LaCurrFactor_DepInv->text(), shown) : 0;
    if (m_deposit->setExchangeRate(rate))
        showHeaderFields();
}

void TInvoiceDepositSheet::BuChangeFactor_DepInvClick()
{
    if (m_deposit->isBaseCurrency())
        return;
    const double factor =
        m_editor.environment().data.Elo_SzlakifT_TMP.fieldByName(u"EUROSZORZO"_s).asFloat();
    const double chosen = askRate ? askRate(ui.LaFactor_DepInv->text(), factor) : 0;
    if (m_deposit->setFactor(chosen))
        showHeaderFields();
}

void TInvoiceDepositSheet::BuRefreshExchangeRate_DepinvClick()
{
    if (m_deposit->refreshExchangeRates(ui.CbCurrencyList_NewDepositInvoice->currentText()))
        showHeaderFields();
}

bool TInvoiceDepositSheet::EdCurrFactor_DepInvKeyPress(QKeyEvent &event)
{
    return exchangeRateKeyTaken(event, ui.DbgDepositInvoiceItem, [this](const QString &words) {
        InvoiceEditorEnvironment &env = m_editor.environment();
        env.view.balloon(u"EdCurrFactor_DepInv"_s, env.text(u"WarningCaption"_s) + u'!', words,
                         itWarning);
    });
}
