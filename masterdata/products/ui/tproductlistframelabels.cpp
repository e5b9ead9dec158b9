// The products page's barcode labels: the label window on the current or the marked products,
// and the business's codes for the barcode items and the editor.

#include "masterdata/products/ui/tproductlistframe.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/slotguard.h"
#include "masterdata/products/ui/producttexts.h"
#include "webshop/wsdataform.h"

#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The codes are handed on from the member, because the parameter has been moved from by then. The
// actions get the whole code source, the editor only its freshCodes. m_editor must exist before
// this is called.
void TProductListFrame::setLabelLinks(ProductLabelLinks links)
{
    m_labelLinks = std::move(links);
    m_actions.setBarcodeSource(m_labelLinks.codes);
    m_editor->freshBarcodes = m_labelLinks.codes.freshCodes;
}

// Adds the barcode submenu to the given menu and also wires the page's own print button, which
// does the same as the item for the current product.
void TProductListFrame::buildLabelMenu(QMenu *menu)
{
    QMenu *labels = menu->addMenu(QString());
    m_texts.action(labels->menuAction(), u"BarcodePrintCaption"_s, u"Barcode print"_s);
    labels->menuAction()->setObjectName(u"MiBarcodePrint"_s);
    // Each item takes a pointer to a method without arguments and runs it through runGuarded. The
    // handler copies that pointer, since it runs long after this lambda has ended.
    const auto item = [this, labels](const QString &name, const QString &key,
                                     const QKeySequence &keys, void (TProductListFrame::*work)()) {
        QAction *action = labels->addAction(QString());
        action->setObjectName(name);
        m_texts.action(action, key);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this,
                [this, work] { runGuarded(this, [this, work] { (this->*work)(); }); });
    };
    item(u"MiBarcodePrintCurrent"_s, u"BarcodeToCurrentProductCaption"_s, QKeySequence(u"Ctrl+B"_s),
         &TProductListFrame::PrintBarcodeOfCurrent);
    item(u"MiBarcodePrintSelected"_s, u"BarcodeToSelectedProductsCaption"_s,
         QKeySequence(u"Alt+B"_s), &TProductListFrame::PrintBarcodesOfSelected);
    connect(ui.BuPrintBarcode, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { PrintBarcodeOfCurrent(); }); });
}

// Reads the labels from the loaded list by moving its cursor to each id, so the list must be
// active. The labels keep the order of productIds; an id the list does not hold is skipped, so the
// result can be shorter than the input.
QList<ProductLabelData> TProductListFrame::labelData(const QList<int> &productIds) const
{
    QList<ProductLabelData> labels;
    DataSet &rows = list();
    if (!rows.isActive())
        return labels;
    TConfig *settings = config();
    // The _Brutto field is used only when there is a configuration and GetEgysegar_In_Brutto is
    // true; with no configuration it is the other one.
    const QString priceField = settings && settings->GetEgysegar_In_Brutto()
                                   ? u"ListPrice_Display_Brutto"_s
                                   : u"ListPrice_Display"_s;
    const Bookmark start = rows.bookmark();
    // Keeps the bound views from following every locate in the loop. The bookmark taken before it
    // brings the cursor back afterwards.
    rows.disableControls();
    for (const int id : productIds) {
        if (!rows.locate(u"ID"_s, id))
            continue;
        // A fresh record for each product, so one product's symbols cannot carry over to the next.
        // The spaces around the price are fixed: an empty left symbol, a price of 5.00 and a right
        // symbol of € give " 5.00 €", with the leading space.
        TCurrencyData currency;
        m_data.GetCurrencyDataByID(int(rows.fieldByName(u"CURRENCYID"_s).asInteger()), currency);
        labels.append({id, rows.fieldByName(u"NAME"_s).asString(),
                       rows.fieldByName(u"BARCODE"_s).asString().trimmed(),
                       currency.LeftSymbol + u' ' + rows.fieldByName(priceField).asString() +
                           u' ' + currency.RightSymbol});
    }
    // A failed return to the old row is ignored: the labels are already built, and the controls
    // must still be enabled again below.
    try {
        rows.gotoBookmark(start);
    } catch (const std::exception &) {
    }
    rows.enableControls();
    return labels;
}

// An id of 0 means there is no current product. The false passed to printLabels marks the
// single-product case; the selection passes true.
void TProductListFrame::PrintBarcodeOfCurrent()
{
    const int id = currentProductId();
    if (id == 0 || !m_labelLinks.printLabels)
        return;
    const QList<ProductLabelData> labels = labelData({id});
    // A product without a code opens no window.
    if (labels.isEmpty() || labels.first().barcode.isEmpty())
        return;
    m_labelLinks.printLabels(labels, false);
}

// Unlike the single print, this one does not check the codes: marked products with an empty
// barcode are passed to printLabels too.
void TProductListFrame::PrintBarcodesOfSelected()
{
    const QList<int> ids = selectedProductIds();
    if (ids.isEmpty() || !m_labelLinks.printLabels)
        return;
    m_labelLinks.printLabels(labelData(ids), true);
}
