/*
 * Runs a currency page: a grid over CurrencyT, extra buttons and a webshop menu whose visibility
 * follows one flag. New, modify and the webshop command all pass through edit(), which puts the
 * row into insert or edit state, lets TCurrencyEditForm fill it, then hands it to Currencies for
 * saving or cancels it. Deletion first asks Currencies for a decision and acts on that alone. The
 * constructor has to create the buttons and the action before WebshopGUIHandler uses them.
 */
#include "masterdata/codetables/ui/tcurrencyserviceframe.h"

#include "masterdata/codetables/ui/codetableballoon.h"
#include "masterdata/codetables/ui/tcurrencyforms.h"

#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "foundation/dataset/dataset.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Zero-based place of WEBID in the constructor's setColumns list; reordering that list means
// changing this too, or the wrong column gets hidden.
constexpr int CurrencyWebIdColumn = 1;

} // namespace

TCurrencyServiceFrame::TCurrencyServiceFrame(CodeTableServices &services, QWidget *parent)
    : TCodeTablePage(services, services.data.CurrencyT, int(AccessRight::Currencies), parent)
    , m_currencies(services)
{
    setObjectName(u"CurrencyServiceFrame"_s);
    Grid()->setColumns({GridColumn{u"ISDEFAULT"_s, u"!"_s, 2}, GridColumn{u"WEBID"_s, u"W"_s, 3},
                        GridColumn{u"TITLE"_s, {}, 20}, GridColumn{u"CODE"_s, {}, 6},
                        GridColumn{u"LEFTSYMBOL"_s, {}, 6}, GridColumn{u"RIGHTSYMBOL"_s, {}, 6},
                        GridColumn{u"CVALUE"_s, {}, 14}, GridColumn{u"Rate"_s, {}, 14}});
    Grid()->setStrechedColumnIndex(2);
    // The default currency is bold. A row flagged for the webshop whose WEBID is still zero or
    // negative gets the refresh colour: INWEBSHOP 1 with WEBID 0 is coloured, with WEBID 7 it is
    // not.
    setRowDrawing({0, 1}, [this](const TKvGridDrawCell &cell) {
        CodeTableRowLook look;
        look.bold = cell.value(u"ISDEFAULT"_s).toInt() == 1;
        if (cell.value(u"INWEBSHOP"_s).toInt() == 1 && cell.value(u"WEBID"_s).toInt() <= 0)
            look.color = needRefreshColor();
        return look;
    });
    ui.BuRefreshExchangeRate =
        addButton(u"BuRefreshExchangeRate"_s, [this] { BuRefreshExchangeRateClick(); });
    ui.PmWebshop = new QMenu(this);
    ui.PmWebshop->setObjectName(u"PmWebshop"_s);
    ui.BuWebshop = addButton(u"BuWebshop"_s, [this] { ui.PmWebshop->popup(QCursor::pos()); });
    ui.MiWebshopCurrency = addMenuAction(u"MiWebshopCurrency"_s, QKeySequence(u"Ctrl+W"_s),
                                         [this] { WebshopCurrencyClick(); });
    ui.PmWebshop->addAction(ui.MiWebshopCurrency);
    WebshopGUIHandler(services.webshopEnabled());
    LoadFrame();
}

void TCurrencyServiceFrame::setTexts()
{
    TCodeTablePage::setTexts();
    ui.BuRefreshExchangeRate->setText(text(u"RefreshExchangeRateCaption"_s));
    ui.BuWebshop->setText(text(u"WebShopCaption"_s));
    ui.MiWebshopCurrency->setText(text(u"WebshopCurrencyMenuCaption"_s, u"Webáruház deviza"_s));
}

void TCurrencyServiceFrame::WebshopGUIHandler(bool enableWebshop)
{
    m_webshopEnabled = enableWebshop;
    ui.BuWebshop->setVisible(enableWebshop);
    ui.MiWebshopCurrency->setVisible(enableWebshop);
    Grid()->setColumnHidden(CurrencyWebIdColumn, !enableWebshop);
    Grid()->ForceResize();
}

void TCurrencyServiceFrame::edit(bool isNew, bool webshopOnly)
{
    DataSet &currencyT = dataSet();
    // The old default and factor are read before the editor can overwrite them, because save()
    // needs both to compare with the new values. A new row has no earlier factor, so it counts as
    // 1.0.
    TCurrencyData previousDefault;
    m_services.data.GetDefaultCurrencyData(previousDefault);
    const double previousFactor = isNew ? 1.0 : currencyT.fieldByName(u"CVALUE"_s).asFloat();
    if (isNew)
        currencyT.append();
    else
        currencyT.edit();
    TCurrencyEditForm editor(m_currencies, currencyT, m_webshopEnabled, this);
    editor.SetWsCurrencyOnly(webshopOnly);
    if (editor.exec() == mrOk) {
        m_currencies.save(currencyT, previousDefault.ID, previousFactor);
    } else if (currencyT.state() != DataSetState::Browse) {
        // Cancel in the dialog leaves the row in insert or edit state; cancelling the dataset
        // drops the appended row or the unsaved changes.
        currencyT.cancel();
    }
}

void TCurrencyServiceFrame::newItem()
{
    edit(true, false);
}

void TCurrencyServiceFrame::modifyItem()
{
    edit(false, false);
}

void TCurrencyServiceFrame::WebshopCurrencyClick()
{
    // An empty table has no current row to edit, so the command then does nothing.
    if (m_webshopEnabled && !dataSet().isEmpty())
        edit(false, true);
}

void TCurrencyServiceFrame::deleteItem()
{
    DataSet &currencyT = dataSet();
    const CurrencyDeleteDecision decision = m_currencies.deleteDecision(currencyT);
    switch (decision.action) {
    case CurrencyDeleteAction::RefuseInUse:
        m_services.dialogs.Information(text(u"Warn_CantDeleteItem"_s), false, itWarning);
        return;
    case CurrencyDeleteAction::RefuseDefault:
        CodeTableBalloon::showAtPoint(QCursor::pos(), text(u"InformationCaption"_s),
                                      text(u"Warn_CantDeleteItem"_s),
                                      CodeTableBalloon::Information);
        return;
    case CurrencyDeleteAction::Mark:
        // The row stays in the table here and only takes the status that the decision carries.
        m_currencies.mark(currencyT, decision.newStatus);
        return;
    case CurrencyDeleteAction::Delete:
        currencyT.remove();
        return;
    }
}

void TCurrencyServiceFrame::BuRefreshExchangeRateClick()
{
    // Success is reported only when the call returns true; otherwise this method shows nothing
    // itself.
    if (m_services.data.RefreshExchangeRateFromMNB())
        m_services.dialogs.Information(text(u"DataDownloadSuccessMessage"_s), false, itOK);
}

#include "moc_tcurrencyserviceframe.cpp"
