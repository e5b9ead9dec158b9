#include "masterdata/products/ui/tproductlistframe.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/ui/slotguard.h"
#include "masterdata/products/ui/producttexts.h"
#include "masterdata/products/ui/tcategoryserviceframe.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TProductListFrame::TProductListFrame(TDataForm &data, TWSDataForm &ws, DialogService &dialogs,
                                     ProductEditorHost &host,
                                     std::function<ProductEditorSettings()> settings,
                                     QWidget *parent)
    : TBaseFrame(parent)
    , m_data(data)
    , m_ws(ws)
    , m_session(std::make_unique<ProductEditSession>(data, ws, host))
{
    setObjectName(u"ProductsFrame"_s);
    m_editor = std::make_unique<TProductEditForm>(*m_session, dialogs, std::move(settings),
                                                  window());
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    ui.BuNewProduct = new QPushButton(productText(u"NewCaption"_s, u"New"_s), this);
    ui.BuNewProduct->setObjectName(u"BuNewProduct"_s);
    ui.BuModifyProduct = new QPushButton(productText(u"ModifyCaption"_s, u"Modify"_s), this);
    ui.BuModifyProduct->setObjectName(u"BuModifyProduct"_s);
    buttons->addWidget(ui.BuNewProduct);
    buttons->addWidget(ui.BuModifyProduct);
    ui.BuGroupAssign = new QPushButton(
        productText(u"GroupAssignButtonCaption"_s, u"Category assign"_s), this);
    ui.BuGroupAssign->setObjectName(u"BuGroupAssign"_s);
    buttons->addWidget(ui.BuGroupAssign);
    buttons->addStretch();
    layout->addLayout(buttons);
    ui.GrProducts = new QTableWidget(0, 4, this);
    ui.GrProducts->setObjectName(u"GrProducts"_s);
    ui.GrProducts->setHorizontalHeaderLabels(
        {productText(u"NameCaption"_s, u"Name"_s),
         productText(u"CikkszamCaption"_s, u"Item number"_s),
         productText(u"EgysegarCaption"_s, u"Unit price"_s), productText(u"MECaption"_s, u"QU"_s)});
    ui.GrProducts->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.GrProducts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui.GrProducts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The name takes the room left; the article number, the price and the unit their contents'.
    QHeaderView *header = ui.GrProducts->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    layout->addWidget(ui.GrProducts, 1);
    connect(ui.BuNewProduct, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { NewProduct(); }); });
    connect(ui.BuModifyProduct, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { ModifyProduct(); }); });
    connect(ui.BuGroupAssign, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { AssignCategory(); }); });
    connect(ui.GrProducts, &QTableWidget::cellDoubleClicked, this,
            [this] { runGuarded(this, [this] { ModifyProduct(); }); });
    RefreshList();
}

TProductListFrame::~TProductListFrame() = default;

void TProductListFrame::RefreshList()
{
    const int current = currentProductId();
    ui.GrProducts->setRowCount(0);
    Cursor rows = m_data.DataBase.openCursor(
        u"SELECT P.ID, D.NAME, P.ARTICLENR, P.LISTPRICE, P.QU FROM PRODUCT P LEFT JOIN "
        "PRODUCTDESCRIPTION D ON D.PRODUCTID=P.ID AND D.LOCALE=? WHERE P.ID<>-1 ORDER BY D.NAME"_s,
        {m_data.GetDefaultLanguageLocale()});
    while (rows.next()) {
        const int row = ui.GrProducts->rowCount();
        ui.GrProducts->insertRow(row);
        auto *name = new QTableWidgetItem(rows.toString(1));
        name->setData(Qt::UserRole, int(rows.toInt(0)));
        ui.GrProducts->setItem(row, 0, name);
        ui.GrProducts->setItem(row, 1, new QTableWidgetItem(rows.toString(2)));
        ui.GrProducts->setItem(row, 2,
                               new QTableWidgetItem(generalFloatText(rows.toDouble(3), {})));
        ui.GrProducts->setItem(row, 3, new QTableWidgetItem(rows.toString(4)));
        if (rows.toInt(0) == current)
            ui.GrProducts->selectRow(row);
    }
}

int TProductListFrame::currentProductId() const
{
    const int row = ui.GrProducts->currentRow();
    const QTableWidgetItem *item = row >= 0 ? ui.GrProducts->item(row, 0) : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

int TProductListFrame::NewProduct()
{
    const int result = m_editor->execNew();
    RefreshList();
    return result;
}

int TProductListFrame::ModifyProduct()
{
    const int id = currentProductId();
    if (id == 0)
        return mrCancel;
    const int result = m_editor->execExisting(id);
    RefreshList();
    return result;
}

QList<int> TProductListFrame::selectedProductIds() const
{
    QList<int> ids;
    for (const QModelIndex &index : ui.GrProducts->selectionModel()->selectedRows())
        ids.append(ui.GrProducts->item(index.row(), 0)->data(Qt::UserRole).toInt());
    return ids;
}

int TProductListFrame::AssignCategory()
{
    const QList<int> ids = selectedProductIds();
    if (ids.isEmpty())
        return mrCancel;
    TCategoryGroupAssignForm form(m_data, m_ws, ids, this);
    const int result = form.exec();
    if (result == mrOk && form.deselectAfterAssign())
        ui.GrProducts->clearSelection();
    return result;
}
