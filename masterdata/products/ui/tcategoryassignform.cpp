/*
 * Builds the category tree from the database and lets the user link categories to the product
 * being edited. fillCategoryTree() stores each category's id in its item, and addCurrent() passes
 * that id to the ProductEditSession. The grid on the right shows the session's own link data set,
 * so adding and removing go through the session and not through the widgets. The session is held
 * by reference and must outlive the form.
 */
#include "masterdata/products/ui/tcategoryassignform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/products/producteditsession.h"
#include "masterdata/products/ui/producttexts.h"
#include "webshop/wsdataform.h"

#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Reads all rows first, then creates every item, then links them. A child may come before its
// parent in the sort order, for instance with CORDER 1 against 5, so linking in a single pass
// would miss parents not yet created.
void fillCategoryTree(QTreeWidget *tree, Connection &db)
{
    // The selected id is taken before clear(), which deletes the items; 0 stands for no selection.
    const int current = tree->currentItem() ? tree->currentItem()->data(0, Qt::UserRole).toInt()
                                            : 0;
    tree->clear();
    struct Row
    {
        int id, parent, status;
        QString caption;
    };
    QList<Row> rows;
    Cursor cursor = db.openCursor(u"SELECT ID, PARENTID, NAMEWITHORDER, NAME, STATUS FROM "
                                  "CATEGORY ORDER BY CORDER, NAME"_s);
    while (cursor.next()) {
        // NAME steps in where NAMEWITHORDER is NULL.
        const QString caption = cursor.isNull(2) ? cursor.toString(3) : cursor.toString(2);
        rows.append({int(cursor.toInt(0)), int(cursor.toInt(1)), int(cursor.toInt(4)), caption});
    }
    QHash<int, QTreeWidgetItem *> items;
    for (const Row &row : rows) {
        auto *item = new QTreeWidgetItem(QStringList{row.caption});
        item->setData(0, Qt::UserRole, row.id);
        item->setData(0, Qt::UserRole + 1, row.status);
        // Status 4 only changes the look: the item stays selectable and keeps its children.
        if (row.status == 4) {
            QFont font = item->font(0);
            font.setStrikeOut(true);
            item->setFont(0, font);
            item->setForeground(0, Qt::gray);
        }
        items.insert(row.id, item);
    }
    for (const Row &row : rows) {
        // A category that names itself as parent, or whose parent is not among the rows, goes to
        // the top level so that it still appears. Siblings keep the query's order because they are
        // added in row order.
        QTreeWidgetItem *parent = row.parent != row.id ? items.value(row.parent) : nullptr;
        if (parent)
            parent->addChild(items[row.id]);
        else
            tree->addTopLevelItem(items[row.id]);
    }
    tree->expandAll();
    // If the earlier category is gone, no item is selected here.
    if (QTreeWidgetItem *item = items.value(current))
        tree->setCurrentItem(item);
}

TCategoryAssignForm::TCategoryAssignForm(ProductEditSession &session, QWidget *parent)
    : TBaseForm(parent)
    , m_session(session)
{
    setObjectName(u"CategoryAssignForm"_s);
    setVisualCaption(productText(u"ProductCategoryCaption"_s, u"Product categories"_s));
    auto *layout = new QHBoxLayout(PaMain());
    auto *all = new QGroupBox(productText(u"AllCategoryCaption"_s, u"All categories"_s), this);
    auto *allLayout = new QVBoxLayout(all);
    ui.TvCategory = new QTreeWidget(all);
    ui.TvCategory->setObjectName(u"TvCategory"_s);
    ui.TvCategory->setHeaderHidden(true);
    allLayout->addWidget(ui.TvCategory);
    layout->addWidget(all, 1);
    auto *middle = new QVBoxLayout;
    ui.BuAdd = new QPushButton(u">"_s, this);
    ui.BuAdd->setObjectName(u"BuAdd"_s);
    ui.BuAdd->setToolTip(productText(u"AddItemCaption"_s, u"Add item"_s));
    ui.BuRemove = new QPushButton(u"<"_s, this);
    ui.BuRemove->setObjectName(u"BuRemove"_s);
    ui.BuRemove->setToolTip(productText(u"RemoveItemCaption"_s, u"Remove item"_s));
    ui.BuCloseAssign = new QPushButton(productText(u"CloseCaption"_s, u"Close"_s), this);
    ui.BuCloseAssign->setObjectName(u"BuCloseAssign"_s);
    middle->addStretch();
    middle->addWidget(ui.BuAdd);
    middle->addWidget(ui.BuRemove);
    middle->addStretch();
    middle->addWidget(ui.BuCloseAssign);
    layout->addLayout(middle);
    auto *selected =
        new QGroupBox(productText(u"SelectedCategoryCaption"_s, u"Selected categories"_s), this);
    auto *selectedLayout = new QVBoxLayout(selected);
    ui.GrSelected = new TKvDBGridXE(selected);
    ui.GrSelected->setObjectName(u"GrSelected"_s);
    selectedLayout->addWidget(ui.GrSelected);
    layout->addWidget(selected, 1);
    // The grid works on the session's data set directly, so there is no list to refill after a
    // change.
    ui.GrSelected->setDataSet(&m_session.ws().ProductCategoryT());
    ui.GrSelected->setColumns({GridColumn{u"CategoryName"_s, QString(), 30}});
    connect(ui.BuAdd, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { addCurrent(); }); });
    // Double-clicks do the same as the buttons; both act on the current item or row.
    connect(ui.TvCategory, &QTreeWidget::itemDoubleClicked, this,
            [this] { runGuarded(this, [this] { addCurrent(); }); });
    connect(ui.BuRemove, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { removeCurrent(); }); });
    connect(ui.GrSelected, &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded(this, [this] { removeCurrent(); }); });
    // Closing has no cancel: links already added stay whatever way the form is left.
    connect(ui.BuCloseAssign, &QPushButton::clicked, this, [this] { done(mrOk); });
    fillTree();
}

void TCategoryAssignForm::fillTree()
{
    // The data set is refreshed only if open; the tree itself is read from the database by its own
    // query.
    DataSet &categories = m_session.ws().CategoryT;
    if (categories.isActive())
        categories.refresh();
    fillCategoryTree(ui.TvCategory, m_session.data().DataBase);
}

// Does nothing without a current item. It takes the id from the item, as the caption need not be
// unique.
void TCategoryAssignForm::addCurrent()
{
    const QTreeWidgetItem *item = ui.TvCategory->currentItem();
    if (!item)
        return;
    // A std::exception ends here, so the runGuarded() around the click never sees it and the user
    // gets no message.
    try {
        m_session.addCategoryLink(item->data(0, Qt::UserRole).toInt());
    } catch (const std::exception &) {
        // An add that fails changes nothing.
    }
}

void TCategoryAssignForm::removeCurrent()
{
    m_session.removeCurrentCategoryLink();
}

#include "moc_tcategoryassignform.cpp"
