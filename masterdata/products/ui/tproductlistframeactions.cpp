// The products page's commands: the editor, delete, barcodes, the sold quantity, the batch price
// change, category assignment, and the page's popup menu.

#include "masterdata/products/ui/tproductlistframe.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/products/ui/producttexts.h"
#include "masterdata/products/ui/tcategoryserviceframe.h"
#include "masterdata/products/ui/tproductpricebatchmodifyform.h"
#include "webshop/wsdataform.h"
#include "foundation/dataset/displayformat.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Carries out the products page's commands and builds the popup menu that starts them. A menu item
// made here calls its method through runGuarded; the method works on the selected rows or on the
// list's current product and leaves the work to the editor, a form, m_actions or a link. Commands
// that change products then reread the list, by RefreshList alone or by afterBatch, which also
// clears the selection. The editor commands first pass productsMayBeEdited and end with
// autoUploadAfterEditor. The grid and the other-functions button must exist before the menu is
// built, since it is attached to both.
void TProductListFrame::buildMenu()
{
    ui.PmProduct = new QMenu(this);
    ui.PmProduct->setObjectName(u"PmProduct"_s);
    QMenu *menu = ui.PmProduct;
    // Captions by their keys, set again at a change of language.
    const auto item = [this](QMenu *into, const QString &name, const QString &key,
                             const QString &fallback, const QKeySequence &keys,
                             std::function<void()> work) {
        QAction *action = into->addAction(QString());
        action->setObjectName(name);
        m_texts.action(action, key, fallback);
        action->setShortcut(keys);
        // The command is moved into the connection's own lambda, so it lives as long as the
        // connection does, well after this builder has returned.
        connect(action, &QAction::triggered, this,
                [this, work = std::move(work)] { runGuarded(this, work); });
        return action;
    };
    item(menu, u"MiNew"_s, u"NewCaption"_s, u"New"_s, QKeySequence(u"Ctrl+Ins"_s),
         [this] { NewProduct(); });
    item(menu, u"MiNewBySelected"_s, u"ProductByProductCaption"_s, u"New by selected"_s,
         QKeySequence(u"Shift+Ins"_s), [this] { NewProductBySelected(); });
    item(menu, u"MiEdit"_s, u"ModifyCaption"_s, u"Modify"_s, QKeySequence(u"Ctrl+M"_s),
         [this] { ModifyProduct(); });
    // Both delete items call the same method, which goes by the number of selected rows: with
    // three rows marked, the plain Delete removes all three as well.
    item(menu, u"MiDelete"_s, u"DeleteCaption"_s, u"Delete"_s, {}, [this] { DeleteProducts(); });
    item(menu, u"MiMultipleDelete"_s, u"MultipleDeleteCaption"_s, u"Multiple delete"_s,
         QKeySequence(u"Ctrl+Del"_s), [this] { DeleteProducts(); });
    menu->addSeparator();
    QMenu *select = menu->addMenu(QString());
    m_texts.action(select->menuAction(), u"SelectByInsCaption"_s, u"Select"_s);
    item(select, u"MiSelectAll"_s, u"SelectAllCaption"_s, u"Select all (+)"_s, {},
         [this] { SetAllSelectedCikk(u'+'); });
    item(select, u"MiInvertSelection"_s, u"InvertSelectionCaption"_s, u"Invert selection (*)"_s, {},
         [this] { SetAllSelectedCikk(u'*'); });
    item(select, u"MiUnselectAll"_s, u"UnselectAllCaption"_s, u"Unselect all (-)"_s, {},
         [this] { SetAllSelectedCikk(u'-'); });
    menu->addSeparator();
    item(menu, u"MiCategoryAssign"_s, u"GroupAssignButtonCaption"_s, u"Category assign"_s,
         QKeySequence(u"Ctrl+A"_s), [this] { AssignCategory(); });
    QMenu *barcode = menu->addMenu(QString());
    m_texts.action(barcode->menuAction(), u"VonalkodCaption"_s, u"Barcode"_s);
    QMenu *generate = barcode->addMenu(QString());
    m_texts.action(generate->menuAction(), u"GenerateBarcodeCaption"_s, {});
    item(generate, u"MiBarcodeCurrent"_s, u"BarcodeToCurrentProductCaption"_s, {}, {},
         [this] { GenerateBarcodeForCurrent(); });
    item(generate, u"MiBarcodeSelected"_s, u"BarcodeToSelectedProductsCaption"_s, {}, {},
         [this] { GenerateBarcodesForSelected(); });
    item(generate, u"MiBarcodeAll"_s, u"BarcodeToAllProductsCaption"_s, {},
         QKeySequence(u"Ctrl+Alt+B"_s), [this] { GenerateBarcodesForAll(); });
    QMenu *remove = barcode->addMenu(QString());
    m_texts.action(remove->menuAction(), u"DeleteBarcodeCaption"_s, {});
    item(remove, u"MiBarcodeDeleteCurrent"_s, u"BarcodeFromCurrentProductCaption"_s, {}, {},
         [this] { DeleteBarcodeOfCurrent(); });
    item(remove, u"MiBarcodeDeleteSelected"_s, u"BarcodeFromSelectedProductsCaption"_s, {}, {},
         [this] { DeleteBarcodesOfSelected(); });
    buildLabelMenu(menu);
    item(menu, u"MiBatchPriceChange"_s, u"BatchPriceChangeCaption"_s, {}, QKeySequence(u"Ctrl+O"_s),
         [this] { BatchPriceChange(); });
    item(menu, u"MiSoldQuantity"_s, u"SoldQuantityCaption"_s, {}, QKeySequence(u"Ctrl+K"_s),
         [this] { ShowSoldQuantity(); });
    item(menu, u"MiCsvExport"_s, u"DataExportShortCaption"_s, {}, {},
         [this] { ExportProductsCsv(); });
    item(menu, u"MiCsvImport"_s, u"DataImportShortCaption"_s, {}, {},
         [this] { ImportProductsCsv(); });
    item(menu, u"MiCategoryCsvExport"_s, u"ExportToWebshopCaption"_s, {}, {},
         [this] { ExportCategoriesCsv(); });
    menu->addSeparator();
    // The cash register's and the webshop's actions come with their own commands.
    ui.MiCashRegister = menu->addMenu(QString());
    QAction *reason = ui.MiCashRegister->addAction(QString());
    reason->setEnabled(false);
    // Set through a function because the caption gets a suffix each time the language changes:
    // "Cash register" becomes "Cash register (ECR)".
    m_texts.text(
        ui.MiCashRegister, u"CashRegisterCaption"_s,
        [this](const QString &caption) { ui.MiCashRegister->setTitle(caption + u" (ECR)"_s); },
        u"Cash register"_s);
    m_texts.action(reason, u"LaterReleaseInformation"_s);
    m_texts.text(ui.MiCashRegister, u"LaterReleaseInformation"_s, [this](const QString &later) {
        ui.MiCashRegister->menuAction()->setToolTip(later);
    });
    buildWebshopMenu();
    // A QMenu shows no action tooltips by default; without this the cash-register submenu's
    // tooltip set above would stay hidden.
    menu->setToolTipsVisible(true);
    ui.BuOtherFunctions->setMenu(menu);
    // With this policy the grid emits customContextMenuRequested on a right click, so the same
    // menu serves the grid and the button.
    ui.DbgProductList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui.DbgProductList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { ui.PmProduct->popup(ui.DbgProductList->mapToGlobal(at)); });
    // Adding the actions to the frame lets their shortcuts, such as Ctrl+M, work while the menu is
    // closed. It comes last because actions() returns the entries present at this moment.
    addActions(menu->actions());
}

// Rereads only on mrOk; the New and Modify commands below call RefreshList themselves, whatever
// the editor returned.
void TProductListFrame::afterEditor(int result)
{
    if (result == mrOk)
        RefreshList();
}

// The host's answer comes first, and unsent categories are looked for only with the webshop on.
// DeleteProducts and ImportProductsCsv ask only productsChangeable, so an unsent category does not
// stop them.
bool TProductListFrame::productsMayBeEdited()
{
    if (!m_host.productsChangeable())
        return false;
    if (m_host.webshopEnabled() && m_ws.HasUnSentCategory()) {
        m_dialogs.Information(text(u"UnsentCategoryWarning2"_s), false, itWarning);
        return false;
    }
    return true;
}

int TProductListFrame::NewProduct()
{
    if (!productsMayBeEdited())
        return mrCancel;
    const int result = ProductEditForm().execNew();
    // The list is reread after a cancel too; autoUploadAfterEditor does nothing unless the result
    // is mrOk.
    RefreshList();
    autoUploadAfterEditor(result);
    return result;
}

int TProductListFrame::NewProductBySelected()
{
    if (!productsMayBeEdited())
        return mrCancel;
    const int id = currentProductId();
    // A current product 42 is passed as 42; with no current product the 0 is passed as -1.
    const int result = ProductEditForm().execNew(id > 0 ? id : -1);
    RefreshList();
    autoUploadAfterEditor(result);
    return result;
}

int TProductListFrame::ModifyProduct()
{
    if (!productsMayBeEdited())
        return mrCancel;
    const int id = currentProductId();
    if (id == 0)
        return mrCancel;
    // The fields are read from the list's current row. A product with WSPRODUCT 1 and STATUS 4 is
    // turned away before the editor opens; with the webshop off the two fields are not looked at
    // and the product can be edited.
    if (m_host.webshopEnabled() && list().fieldByName(u"WSPRODUCT"_s).asInteger() == 1 &&
        list().fieldByName(u"STATUS"_s).asInteger() == 4) {
        m_dialogs.Information(text(u"ProductModifyDisabledUntilCommunication"_s,
                                   u"This product is not modifiable till product upload."_s));
        return mrCancel;
    }
    const int result = ProductEditForm().execExisting(id);
    RefreshList();
    autoUploadAfterEditor(result);
    return result;
}

// Ends a command that worked on several products. The selection is cleared so that the next
// command does not act on the same products again, and of the webshop module's two datasets only
// those already open are refreshed.
void TProductListFrame::afterBatch()
{
    SetAllSelectedCikk(u'-');
    RefreshList();
    for (DataSet *rows : {&m_ws.ProductViewT(), &m_ws.ProductT()}) {
        if (rows->isActive())
            rows->refresh();
    }
}

// Two or more selected products are deleted after one question asked here. With one or none
// selected, the second argument of deleteProduct is false and no question is asked in this method.
void TProductListFrame::DeleteProducts()
{
    if (!m_host.productsChangeable())
        return;
    const QList<int> selected = selectedProductIds();
    if (selected.size() > 1) {
        if (m_dialogs.Confirmation(text(u"AllSelectedProductDeleteConfirmation"_s,
                                        u"All the selected product/service will be deleted! Are "
                                        "you sure to continue?"_s),
                                   false) != crYes)
            return;
        m_dialogs.InitProgress(int(selected.size()), text(u"WaitingStat"_s) + u"..."_s);
        // Ends the progress display however the block is left, also when a deletion throws. As it
        // is destroyed at the return, the display stays up until afterBatch has reread the list.
        struct Stop
        {
            DialogService &d;
            ~Stop() { d.StopProgress(); }
        } stop{m_dialogs};
        for (int id : selected) {
            m_actions.deleteProduct(id, true);
            m_dialogs.StepItProgress();
        }
        afterBatch();
        return;
    }
    // A single marked row goes before the current one: with product 7 marked and the cursor on
    // product 9, product 7 is deleted.
    const int id = selected.size() == 1 ? selected.first() : currentProductId();
    if (id == 0)
        return;
    // When the product was kept, the list and the selection stay as they are.
    if (m_actions.deleteProduct(id, false) != ProductListActions::DeleteResult::Kept)
        afterBatch();
}

int TProductListFrame::AssignCategory()
{
    // Works on the selection only: the current product does not stand in for it, and with nothing
    // selected the form is not opened.
    const QList<int> ids = selectedProductIds();
    if (ids.isEmpty())
        return mrCancel;
    TCategoryGroupAssignForm form(m_data, m_ws, ids, this);
    const int result = form.exec();
    // The marks go only after an OK with the form's deselect choice on, so otherwise the same
    // products can be used for a further command. The list is reread even after a cancel.
    if (result == mrOk && form.deselectAfterAssign())
        SetAllSelectedCikk(u'-');
    RefreshList();
    return result;
}

int TProductListFrame::BatchPriceChange()
{
    // Unlike in AssignCategory, an empty selection does not stop the command; the form is opened
    // with the empty list.
    TProductPriceBatchModifyForm form(m_data, m_dialogs, selectedProductIds(), this);
    const int result = form.exec();
    if (result == mrOk)
        afterBatch();
    return result;
}

void TProductListFrame::GenerateBarcodeForCurrent()
{
    const int id = currentProductId();
    if (id != 0 && m_actions.generateBarcode(id))
        RefreshList();
}

void TProductListFrame::GenerateBarcodesForSelected()
{
    // No question is asked, and the selection is cleared and the list reread whatever was
    // generated.
    m_actions.generateMissingBarcodes(selectedProductIds());
    afterBatch();
}

void TProductListFrame::GenerateBarcodesForAll()
{
    if (m_dialogs.Confirmation(text(u"BarcodeToAllProductsConfirmation"_s), false) != crYes)
        return;
    // The selection plays no part here, so the command ends with RefreshList rather than
    // afterBatch.
    m_actions.generateBarcodesForAll();
    RefreshList();
}

void TProductListFrame::DeleteBarcodeOfCurrent()
{
    const int id = currentProductId();
    if (id == 0)
        return;
    // The translated text marks the name's place with %s, not with Qt's %1, so it is filled by
    // replace; arg() would leave it untouched.
    if (m_dialogs.Confirmation(
            text(u"BarcodeDeleteConfirmation"_s).replace(u"%s"_s, m_actions.productName(id)),
            false) != crYes)
        return;
    m_actions.clearBarcodes({id});
    RefreshList();
}

void TProductListFrame::DeleteBarcodesOfSelected()
{
    const QList<int> ids = selectedProductIds();
    // The empty selection is tested first, so the question appears only when there is something to
    // clear.
    if (ids.isEmpty() ||
        m_dialogs.Confirmation(text(u"BarcodesDeleteConfirmation"_s), false) != crYes)
        return;
    m_actions.clearBarcodes(ids);
    afterBatch();
}

void TProductListFrame::ShowSoldQuantity()
{
    const int id = currentProductId();
    if (id == 0)
        return;
    const QDate from = ui.DeSoldFrom->date();
    const QDate to = ui.DeSoldTo->date();
    const double sold = m_actions.soldQuantity(id, from, to);
    // The unit is taken from the list's current row, the row the product id stands for. The
    // message shows the name, the period, an empty line, then the quantity with this unit.
    const QString unit = list().fieldByName(u"QU"_s).asString();
    const QString caption = text(u"QuantitySoldInAGivenPeriodCaption"_s);
    m_dialogs.KVShowMessage(
        caption,
        m_actions.productName(id) + u'\n' + from.toString(DisplayFormat::screenDateFormat()) +
            u"  >  "_s + to.toString(DisplayFormat::screenDateFormat()) + u"\n\n"_s +
            text(u"SoldCaption"_s, u"Sold"_s) + u": "_s + generalFloatText(sold, {}) + u' ' + unit,
        mtInformation);
}

void TProductListFrame::ExportProductsCsv()
{
    // The config link must be set and must return settings, which are null before a login;
    // otherwise the command silently does nothing. The file chooser is passed on even when unset.
    if (m_links.config && m_links.config() && m_links.exportCsv)
        m_links.exportCsv(this, chooseCsvExportFile);
}

void TProductListFrame::ImportProductsCsv()
{
    // Settings and permission are checked before the file dialog, so the user is not asked for a
    // file that could not be imported.
    TConfig *config = m_links.config ? m_links.config() : nullptr;
    if (!config || !m_host.productsChangeable())
        return;
    const QString file =
        chooseCsvImportFile
            ? chooseCsvImportFile()
            : QFileDialog::getOpenFileName(this, QString(), QString(), u"CSV file (*.csv)"_s);
    // The file dialog returns an empty name when it is cancelled.
    if (file.isEmpty() || !m_links.importCsv)
        return;
    if (m_links.importCsv(this, file, m_host.webshopEnabled(), Provider()))
        RefreshList();
}

void TProductListFrame::ExportCategoriesCsv()
{
    if (m_links.config && m_links.config() && m_links.exportCategoriesCsv)
        m_links.exportCategoriesCsv(this);
}
