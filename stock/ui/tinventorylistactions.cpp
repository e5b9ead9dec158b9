// The inventory list's view window, its cancellation through that window, and its popup menu;
// a new product's line in the open inventory, and the count grid's editor button.

#include "stock/ui/tinventoryframe.h"

#include "data/datamodule/fieldreaders.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "stock/tstockdataform.h"
#include "stock/ui/tinventoryviewform.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

// False means either that the list is closed or empty, or that the window was left without OK. In
// the first case stornoId is not written, so the caller sets its variable to 0 beforehand.
bool TInventoryFrame::showInventory(bool cancelling, int *stornoId)
{
    DataSet &list = m_services.stock.LeltarlistaQ;
    if (!list.isActive() || list.isEmpty())
        return false;
    TInventoryViewForm form(m_services.stock, m_services.dialogs, *Provider(), this);
    // The window gets plain values copied from the list's current row and does not read the list
    // itself. A null DATUM is handed over as an invalid QDate.
    const Field &date = list.fieldByName(u"DATUM"_s);
    const bool ok = form.InitInventoryView(fieldInt(list, u"ID"_s), fieldInt(list, u"SORSZAM"_s),
                                           date.isNull() ? QDate() : date.asDateTime().date(),
                                           rowText(list, u"MEGJEGYZES"_s), cancelling);
    // Has to be read while the local form still exists. The id can be 0 although ok is true: the
    // inventory had then already been cancelled elsewhere.
    if (stornoId)
        *stornoId = form.stornoInventoryId();
    return ok;
}

void TInventoryFrame::ViewInventory()
{
    showInventory(false, nullptr);
}

void TInventoryFrame::Storno()
{
    // An unset denied function counts as permission. The check comes before the window opens, so a
    // refused user gets the balloon at the button and nothing else.
    if (m_services.denied && m_services.denied(NewInventoryRight)) {
        balloon(ui.BuStorno, text(u"WarningCaption"_s) + u"!"_s,
                text(u"AccessDeniedInformation"_s));
        return;
    }
    int storno = 0;
    // Also true when the inventory turned out to be cancelled already, so the list and the stock
    // page are rebuilt in that case as well.
    if (!showInventory(true, &storno))
        return;
    CreateInventoryList();
    if (m_services.stockChanged)
        m_services.stockChanged();
    // Without a new cancelling copy storno is still 0 and there is nothing to offer for printing.
    if (storno != 0 && m_services.printClosed)
        m_services.printClosed(storno);
}

// Builds the menu from the list's buttons. The order of the buttons must match the one in
// syncInventoryPopup, which pairs items and buttons by position alone.
void TInventoryFrame::buildInventoryPopup()
{
    ui.PmInventory = new QMenu(ui.DbgInventoryList);
    ui.PmInventory->setObjectName(u"PmInventory"_s);
    // Each item does what its button does, and is on when the button is.
    const QList<QPushButton *> buttons{ui.BuInventoryPreviewlist, ui.BuStorno, ui.BuPrintPreview,
                                       ui.BuPrint, ui.BuExport};
    for (QPushButton *button : buttons) {
        QAction *item = ui.PmInventory->addAction(button->text());
        // Drops the two-letter prefix of the button's name: BuStorno gives MiStorno.
        item->setObjectName(u"Mi"_s + button->objectName().mid(2));
        // Going through click keeps one path for the work, and click does nothing on a disabled
        // button.
        connect(item, &QAction::triggered, button, &QPushButton::click);
    }
    connect(ui.PmInventory, &QMenu::aboutToShow, this, [this] { syncInventoryPopup(true); });
    ui.DbgInventoryList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui.DbgInventoryList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) {
                // The requested position is in the coordinates of the viewport, not of the grid
                // with its headers, so it is mapped from the viewport.
                ui.PmInventory->popup(ui.DbgInventoryList->viewport()->mapToGlobal(at));
            });
}

// Copies captions, and with withState also the enabled state, from the buttons to the items. A
// button added here must be added at the same place in buildInventoryPopup, or the captions land
// on the wrong actions.
void TInventoryFrame::syncInventoryPopup(bool withState)
{
    const QList<QPushButton *> buttons{ui.BuInventoryPreviewlist, ui.BuStorno, ui.BuPrintPreview,
                                       ui.BuPrint, ui.BuExport};
    const QList<QAction *> items = ui.PmInventory->actions();
    for (int i = 0; i < buttons.size() && i < items.size(); ++i) {
        items.at(i)->setText(buttons.at(i)->text());
        if (withState)
            items.at(i)->setEnabled(buttons.at(i)->isEnabled());
    }
}

void TInventoryFrame::NewItem()
{
    constexpr int NewProductRight = 48;
    if (m_services.denied && m_services.denied(NewProductRight)) {
        balloon(ui.BuNewItem, text(u"WarningCaption"_s) + u"!"_s,
                text(u"AccessDeniedInformation"_s));
        return;
    }
    TStockDataForm &stock = m_services.stock;
    // Checked before the product editor opens, so that no product is written when there is no open
    // inventory to take its line.
    if (!m_services.newProduct || !stock.InventoryIsOpen())
        return;
    const int product = m_services.newProduct();
    // An id of 0 means the editor was left without writing. The cursor and the focus move only
    // once the line has been added.
    if (product > 0 && stock.AddInventoryLine(product)) {
        stock.LeltartT.locate(u"CIKKAZO"_s, product);
        ui.DbgNewInventory->setFocus();
    }
}

namespace {

// The count grid's column whose cells offer the product editor.
const QString EditedColumn = u"CIKKNEV"_s;

} // namespace

// Needs the grid to have its model already: the selection model connected below is replaced when
// the view gets another model, and the button would then stop following the current cell.
void TInventoryFrame::buildCellButton()
{
    TKvDBGridXE *grid = ui.DbgNewInventory;
    // A child of the viewport, because placeCellButton positions it with visualRect, which is in
    // viewport coordinates.
    ui.BuGridCellButton = named(new QPushButton(u"…"_s, grid->viewport()), u"BuGridCellButton"_s);
    // Without focus of its own the button leaves the keyboard with the grid when it is clicked.
    ui.BuGridCellButton->setFocusPolicy(Qt::NoFocus);
    ui.BuGridCellButton->hide();
    connect(ui.BuGridCellButton, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { EditItemProduct(); }); });
    if (QItemSelectionModel *selection = grid->selectionModel())
        connect(selection, &QItemSelectionModel::currentChanged, this,
                [this] { placeCellButton(); });
}

// Runs on each change of the current cell and decides anew whether the button shows. No editor
// function, no open inventory, no valid cell or a column other than CIKKNEV hides it.
void TInventoryFrame::placeCellButton()
{
    TKvDBGridXE *grid = ui.DbgNewInventory;
    const QModelIndex current = grid->currentIndex();
    const DataSetModel *model = grid->dataModel();
    const Field *field = model && current.isValid() ? model->fieldAt(current.column()) : nullptr;
    if (!m_services.editProduct || !m_services.stock.InventoryIsOpen() || !field ||
        field->name().compare(EditedColumn, Qt::CaseInsensitive) != 0) {
        ui.BuGridCellButton->hide();
        return;
    }
    const QRect cell = grid->visualRect(current);
    // A square at the right end of the cell, at least 12 wide. With a right edge of 199 and a
    // height of 20 it starts at 199 - 20 + 1 = 180 and covers 180 to 199; the 1 is there because
    // QRect::right is the last pixel inside.
    const int side = std::max(12, cell.height());
    ui.BuGridCellButton->setGeometry(cell.right() - side + 1, cell.top(), side, cell.height());
    ui.BuGridCellButton->show();
    ui.BuGridCellButton->raise();
}

void TInventoryFrame::EditItemProduct()
{
    DataSet &lines = m_services.stock.LeltartT;
    if (!m_services.editProduct || !m_services.stock.InventoryIsOpen() || !lines.isActive() ||
        lines.isEmpty())
        return;
    const int product = fieldInt(lines, u"CIKKAZO"_s);
    if (product <= 0)
        return;
    // The line waits in edit: the editor writes the product's data into it, or gives it back.
    if (lines.state() == DataSetState::Browse)
        lines.edit();
    m_services.editProduct(product);
    // The line's state, not the editor's return value, decides here. A line that was posted is
    // back in browse and keeps its new data; one still in edit is cancelled so that it does not
    // stay open.
    if (lines.state() == DataSetState::Edit)
        lines.cancel();
    ui.DbgNewInventory->setFocus();
}
