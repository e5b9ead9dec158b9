// The products page's left side: the category tree that filters the list, and the current
// product's picture under it.

#include "masterdata/products/ui/tproductlistframe.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tdtdbtreeview.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/products/productimages.h"
#include "masterdata/products/ui/productpicturechoice.h"
#include "masterdata/products/ui/producttexts.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds the page's left side and keeps it in step with the list: a category tree over
// ProductFilterCategoryT, and the current product's picture below it. Ticking the filter box binds
// the tree to its dataset on first use and lists the products again; typing in the search box
// finds a category in the dataset and moves the tree to it. The picture's file name is read from
// the database, its file from the images folder. The webshop filter box is placed in this panel's
// layout, so it must be created before buildSidePanel runs.
QWidget *TProductListFrame::buildSidePanel()
{
    auto *side = new QSplitter(Qt::Vertical, this);
    side->setObjectName(u"SpSide"_s);
    auto *categories = new QWidget(side);
    auto *layout = new QVBoxLayout(categories);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *filterRow = new QHBoxLayout;
    ui.ChbFilter = new QCheckBox(categories);
    m_texts.caption(ui.ChbFilter, u"FilterCaption"_s, u"Filter"_s);
    ui.ChbFilter->setObjectName(u"ChbFilter"_s);
    ui.EdCategorySearch = new QLineEdit(categories);
    ui.EdCategorySearch->setObjectName(u"EdCategorySearch"_s);
    filterRow->addWidget(ui.ChbFilter);
    filterRow->addWidget(ui.EdCategorySearch, 1);
    layout->addLayout(filterRow);
    ui.DbtvCategory = new TDTClientTree(categories);
    ui.DbtvCategory->setObjectName(u"DbtvCategory"_s);
    ui.DbtvCategory->setHeaderHidden(true);
    ui.DbtvCategory->setDialogService(&m_dialogs);
    TDTDBTreeFields &fields = ui.DbtvCategory->DBTreeFields();
    fields.setKeyFieldName(u"ID"_s);
    fields.setParentFieldName(u"PARENTID"_s);
    fields.setListFieldName(u"NAME"_s);
    fields.setHasChildrenFieldName(u"BoolHasChild"_s);
    // Rows whose PARENTID is 0 become the top-level nodes.
    fields.setParentOfRootValue(u"0"_s);
    // With the webshop a category not yet uploaded is not offered.
    ui.DbtvCategory->OnDBTreeCreateNode = [this](TDTDBTreeView *, QTreeWidgetItem *node,
                                                 DataSet &row) {
        // Asked anew for each node as it is created, so a switch of the webshop setting shows in
        // the tree only when its nodes are built again.
        if (m_host.webshopEnabled() && row.fieldByName(u"STATUS"_s).asInteger() != 0) {
            node->setDisabled(true);
            node->setHidden(true);
        }
    };
    layout->addWidget(ui.DbtvCategory, 1);
    side->setMaximumWidth(200);
    // The tree and its search box stay disabled until categoryFilterSwitched turns them on.
    ui.DbtvCategory->setEnabled(false);
    ui.EdCategorySearch->setEnabled(false);
    layout->addWidget(ui.CobWebshopFilter);

    auto *picture = new QWidget(side);
    picture->setObjectName(u"PaPicture"_s);
    auto *pictureLayout = new QVBoxLayout(picture);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    ui.ImProductImage = new QLabel(picture);
    ui.ImProductImage->setObjectName(u"ImProductImage"_s);
    ui.ImProductImage->setAlignment(Qt::AlignCenter);
    ui.ImProductImage->setMinimumSize(120, 120);
    pictureLayout->addWidget(ui.ImProductImage, 1);
    auto *pictureRow = new QHBoxLayout;
    ui.ChbBigImage = new QCheckBox(picture);
    m_texts.caption(ui.ChbBigImage, u"BigImageCaption"_s, u"Big image"_s);
    ui.ChbBigImage->setObjectName(u"ChbBigImage"_s);
    ui.ChbStetchImage = new QCheckBox(picture);
    ui.ChbStetchImage->setObjectName(u"ChbStetchImage"_s);
    m_texts.caption(ui.ChbStetchImage, u"StretchToFitCaption"_s, u"Stretch to fit"_s);
    ui.BuChangeImage = new QPushButton(u"…"_s, picture);
    ui.BuChangeImage->setObjectName(u"BuChangeImage"_s);
    m_texts.hint(ui.BuChangeImage, u"SelectImageCaption"_s, u"Select image"_s);
    ui.BuChangeImage->setAutoDefault(false);
    pictureRow->addWidget(ui.ChbBigImage);
    pictureRow->addStretch();
    pictureRow->addWidget(ui.BuChangeImage);
    pictureLayout->addLayout(pictureRow);
    // The stretch box says what it does, on a line of its own (the side panel is narrow).
    pictureLayout->addWidget(ui.ChbStetchImage);
    // The boxes are set before their toggled signals are connected below, so restoring the
    // settings neither writes them back nor loads a picture. Without settings, stretching starts
    // switched on.
    if (TConfig *settings = config()) {
        ui.ChbBigImage->setChecked(settings->GetProductListBigImage());
        ui.ChbStetchImage->setChecked(settings->GetProductListImageStretch());
    } else {
        ui.ChbStetchImage->setChecked(true);
    }

    connect(ui.ChbFilter, &QCheckBox::toggled, this,
            [this](bool on) { runGuarded(this, [&] { categoryFilterSwitched(on); }); });
    connect(ui.EdCategorySearch, &QLineEdit::textChanged, this, [this](const QString &typed) {
        runGuarded(this, [&] {
            DataSet &categories = m_ws.ProductFilterCategoryT;
            // Until the filter has been used the dataset may be closed, and there is nothing to
            // search.
            if (typed.isEmpty() || !categories.isActive())
                return;
            // Matches the start of the name in either case, so "be" can find "Beverages". Without
            // a match the tree is not moved.
            if (categories.locate(u"NAME"_s, typed,
                                  LocateOption::CaseInsensitive | LocateOption::PartialKey))
                ui.DbtvCategory->SyncTreeToDataSet();
        });
    });
    ui.DbtvCategory->installEventFilter(this);
    ui.EdCategorySearch->installEventFilter(this);
    connect(ui.ChbBigImage, &QCheckBox::toggled, this, [this](bool on) {
        // Before a login there are no settings: the box still changes the picture, but its state
        // is not kept.
        if (TConfig *settings = config())
            settings->SetProductListBigImage(on);
        runGuarded(this, [this] { RefreshProductImage(); });
    });
    connect(ui.ChbStetchImage, &QCheckBox::toggled, this, [this](bool on) {
        if (TConfig *settings = config())
            settings->SetProductListImageStretch(on);
        runGuarded(this, [this] { RefreshProductImage(); });
    });
    connect(ui.BuChangeImage, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { SelectProductImage(); }); });
    return side;
}

void TProductListFrame::categoryFilterSwitched(bool on)
{
    // The tree gets its data only when the filter is first switched on; later switches find the
    // source set and skip this.
    if (on && !ui.DbtvCategory->DataSource()) {
        if (!m_ws.ProductFilterCategoryT.isActive())
            m_ws.ProductFilterCategoryT.open();
        ui.DbtvCategory->SetDataSource(&m_ws.ProductFilterCategoryT);
    }
    // Cleared so that a later batch command does not act on products marked under the previous
    // filter.
    ui.DbgProductList->clearSelectedRows();
    refilterList();
    ui.DbtvCategory->setEnabled(on);
    ui.EdCategorySearch->setEnabled(on);
    RefreshProductImage();
    // A disabled widget takes no focus in Qt, so this has to follow setEnabled above.
    if (on)
        ui.DbtvCategory->setFocus();
}

void TProductListFrame::RefreshCategoryTree()
{
    DataSet &categories = m_ws.ProductFilterCategoryT;
    if (!categories.isActive())
        return;
    // The id is taken before the dataset is closed, because reopening loses the position. The 0 of
    // an empty dataset means there is nothing to go back to.
    const qint64 current = categories.isEmpty() ? 0 : categories.fieldByName(u"ID"_s).asInteger();
    categories.refresh();
    categories.close();
    categories.open();
    if (current != 0)
        categories.locate(u"ID"_s, current);
    // Taking the source away and setting it again makes the tree rebuild from the reread rows. A
    // tree not yet bound is left for categoryFilterSwitched to bind.
    if (ui.DbtvCategory->DataSource()) {
        ui.DbtvCategory->SetDataSource(nullptr);
        ui.DbtvCategory->SetDataSource(&categories);
    }
}

void TProductListFrame::RefreshProductImage()
{
    // Cleared first, so the previous product's picture cannot remain when no new one is loaded.
    m_picture = QPixmap();
    ui.ImProductImage->clear();
    const int id = currentProductId();
    QString name;
    if (id != 0) {
        name = m_data.DataBase
                   .scalar(ui.ChbBigImage->isChecked()
                               ? u"SELECT BIGIMAGE FROM PRODUCT WHERE ID=?"_s
                               : u"SELECT IMAGE FROM PRODUCT WHERE ID=?"_s,
                           {id})
                   .toString()
                   .trimmed();
    }
    const QString folder = ProductImages::folder(m_settings ? m_settings().programFolder : QString());
    // The name from the database is joined to the folder only if safeName accepts it; a refused
    // name ends in the question mark, just like a missing or unreadable file.
    if (!name.isEmpty() && ProductImages::safeName(name))
        m_picture.load(ProductImages::filePath(folder, name));
    if (m_picture.isNull()) {
        ui.ImProductImage->setText(u"?"_s); // the question mark: no picture
        return;
    }
    // Leaves four pixels free: a label of 120 by 120 gives 116 by 116, in which a 400 by 200
    // picture is drawn at 116 by 58. Smaller pictures are enlarged the same way.
    const QSize room = ui.ImProductImage->size() - QSize(4, 4);
    ui.ImProductImage->setPixmap(ui.ChbStetchImage->isChecked() && room.isValid()
                                     ? m_picture.scaled(room, Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation)
                                     : m_picture);
}

void TProductListFrame::SelectProductImage()
{
    const int id = currentProductId();
    if (id == 0)
        return;
    // The box decides both how the file is copied and which pair of columns the update writes.
    const ProductImages::Kind kind =
        ui.ChbBigImage->isChecked() ? ProductImages::Kind::Big : ProductImages::Kind::Small;
    const QString programFolder = m_settings ? m_settings().programFolder : QString();
    const QString path =
        chooseImageFile ? chooseImageFile()
                        : QFileDialog::getOpenFileName(
                              this, text(u"SelectImageCaption"_s, u"Select image"_s),
                              ProductImages::folder(programFolder),
                              u"All (*.gif *.jpg *.jpeg *.png);;GIF Image (*.gif);;JPEG Image "
                              "File (*.jpg *.jpeg)"_s);
    if (path.isEmpty())
        return;
    const QString stored = copyChosenPicture(m_dialogs, path, kind, programFolder);
    // The file is copied before the product's row is touched, so an empty result leaves the
    // database unchanged.
    if (stored.isEmpty())
        return;
    // A STATUS of 2 is kept and any other value becomes 1: 0 and 4 both turn into 1, while 2 stays
    // 2.
    m_data.DataBase.execute(
        kind == ProductImages::Kind::Big
            ? u"UPDATE PRODUCT SET BIGIMAGE=?, BIGIMAGESTATUS=1, STATUS=CASE WHEN STATUS=2 THEN 2 "
              "ELSE 1 END WHERE ID=?"_s
            : u"UPDATE PRODUCT SET IMAGE=?, IMAGESTATUS=1, STATUS=CASE WHEN STATUS=2 THEN 2 ELSE "
              "1 END WHERE ID=?"_s,
        {stored, id});
    if (m_ws.ProductT().isActive())
        m_ws.ProductT().refresh();
    RefreshList();
    RefreshProductImage();
}

bool TProductListFrame::categoryKey(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress ||
        (watched != ui.DbtvCategory && watched != ui.EdCategorySearch))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == ui.EdCategorySearch) {
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
            return false;
        // The arrow is sent on as a new event, so the focus stays in the search box. The copy
        // carries no text, so if it comes through here again as a key of the tree, the length test
        // below lets it pass.
        QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers());
        QCoreApplication::sendEvent(ui.DbtvCategory, &copy);
        return true;
    }
    const QString typed = key->text();
    // Only one ASCII letter or digit is taken: "a" or "7" goes to the search box, while "é", a
    // space or an arrow stays with the tree.
    if (typed.size() != 1 || !(typed.front().isLetterOrNumber() && typed.front().unicode() < 128))
        return false;
    ui.EdCategorySearch->setFocus();
    // Replaces the earlier search text, and the textChanged handler looks for the category at
    // once. The cursor then stands behind the letter with nothing selected, so the next one typed
    // is appended.
    ui.EdCategorySearch->setText(typed);
    ui.EdCategorySearch->end(false);
    return true;
}
