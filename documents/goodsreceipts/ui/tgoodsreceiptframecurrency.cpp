// The goods-receipt editor's currency controls: the receipt's currency, its rate and factor,
// and the foreign-currency box.
#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"

#include "documents/editor/documentcurrency.h"
#include "documents/editor/ui/currencycontrols.h"
#include "documents/editor/ui/documentlistfilterbar.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "stock/tstockdataform.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>

using namespace Qt::StringLiterals;

// Ties the currency widgets to the draft in both directions. User input reaches the editor object
// through the callbacks set here, and showCurrency writes the draft's currency, rate and factor
// back into the widgets. Both directions share m_loading, which marks a fill by the program, and
// m_currency, which stays null until the controls are built. The line grid's VAT column follows
// the foreign-currency state each time showCurrency runs.
void TGoodsReceiptFrame::buildCurrency(QBoxLayout *row)
{
    CurrencyActions actions;
    actions.chosen = [this](const QString &title) {
        // showDraft holds m_loading while it fills the controls, so a choice signalled by that
        // filling is not taken for the user's and written back into the draft.
        if (!m_loading && m_editor->draftOpen())
            m_editor->changeCurrency(title);
    };
    actions.factorTyped = [this](double factor) { m_editor->applyFactor(factor); };
    actions.refresh = [this](const QString &title) { m_editor->refreshExchangeRates(title); };
    m_currency = std::make_unique<CurrencyControls>(makeCurrencyControls(
        m_editArea, u"CbCurrencyList_NewIncomingCert"_s, u"Lbebiz_Szorzo1"_s,
        u"Ebebiz_szorzo"_s, std::move(actions)));
    m_factorCaption = namedWidget<QLabel>(m_editArea, u"LaSzorzo"_s);
    m_factorCaption->setBuddy(m_currency->factor);
    for (QWidget *w : m_currency->widgets()) {
        // The factor's caption is not among the controls' own widgets, so it is slipped in just
        // before the factor box.
        if (w == m_currency->factor)
            row->addWidget(m_factorCaption);
        row->addWidget(w);
    }
    m_foreign = namedWidget<QCheckBox>(m_editArea, u"DBChBexportszamla"_s);
    row->addWidget(m_foreign);
    // Only the user's click rewrites the lines; the line grid stands still meanwhile.
    connect(m_foreign, &QCheckBox::clicked, this, [this](bool foreign) {
        if (m_loading || !m_editor->draftOpen())
            return;
        m_lines->setEnabled(false);
        guarded([&] { m_editor->setForeignCurrency(foreign); });
        m_lines->setEnabled(true);
        // Reads the state back from the editor, so the box and the VAT column show what the draft
        // now holds and not merely what was clicked.
        showCurrency();
    });
}

void TGoodsReceiptFrame::showCurrency()
{
    // The factor caption and the foreign-currency box are created in the same build step as
    // m_currency, so this test covers them as well.
    if (!m_currency)
        return;
    showFactorCaption();
    const DataSet &h = m_services.stock.BebizfT_TMP;
    const bool open = m_editor->draftOpen();
    // The header's fields are read only with an open draft; without one the controls get currency
    // 0 and factor 0.
    m_currency->show(m_services.data.DataBase,
                     open ? int(h.fieldByName(u"VALUTAID"_s).asInteger()) : 0,
                     m_editor->rateCaption(), m_editor->rateText(),
                     open ? h.fieldByName(u"EUROSZORZO"_s).asFloat() : 0);
    const bool foreign = m_editor->foreignCurrency();
    m_foreign->setChecked(foreign);
    showVatColumn(!foreign);
}

void TGoodsReceiptFrame::showFactorCaption()
{
    m_factorCaption->setText(DocumentCurrency::factorCaption(
        m_services.data, Provider()->GetValue(u"ValutaSzorzocaption"_s)));
}

// Finds the column by field name, so its position does not matter. The columns are handed back to
// the grid only if a flag really changed: a second call with the same value leaves the grid alone.
void TGoodsReceiptFrame::showVatColumn(bool shown)
{
    if (!m_lines)
        return;
    QList<GridColumn> columns = m_lines->columns();
    bool changed = false;
    for (GridColumn &column : columns)
        if (column.fieldName == u"AfaNev"_s && column.visible != shown) {
            column.visible = shown;
            changed = true;
        }
    if (changed)
        m_lines->setColumns(columns);
}

void TGoodsReceiptFrame::fillCurrencies()
{
    if (m_currency)
        m_currency->fillCurrencies(m_services.data.DataBase);
    m_filterBar->fillCurrencies(m_services.data.DataBase);
}
