/*
 * Shows the category tree with its commands, and holds two dialogs: one edits a category, the
 * other assigns a set of products to a category. Commands take the selected id from the tree, work
 * through CategoryStore or a host callback, and rebuild the tree with RefreshCategoryPage(), since
 * its items are copies that do not follow the tables. A new category exists as a draft row before
 * its editor opens, so a cancelled editor has to be followed by removing the draft. Both dialogs
 * save inside done() and stay open when the save did not finish.
 */
#include "masterdata/products/ui/tcategoryserviceframe.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/slotguard.h"
#include "masterdata/products/categorystore.h"
#include "masterdata/products/productimages.h"
#include "masterdata/products/ui/productpicturechoice.h"
#include "masterdata/products/ui/producttexts.h"
#include "masterdata/products/ui/tcategoryassignform.h"
#include "masterdata/products/ui/timageviewform.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton *button(QWidget *parent, const QString &name, const QString &key,
                    const QString &fallback)
{
    auto *b = new QPushButton(productText(key, fallback), parent);
    b->setObjectName(name);
    return b;
}

// A button whose caption the frame sets by its key.
QPushButton *button(QWidget *parent, const QString &name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    return b;
}

// Leaves a closed data set closed. One failed refresh is tolerated, but a second exception goes on
// to the caller; RefreshCategoryPage() would then stop before rebuilding the tree.
void refreshQuietly(DataSet &ds)
{
    if (!ds.isActive())
        return;
    try {
        ds.refresh();
    } catch (const std::exception &) {
        ds.refresh(); // once more
    }
}

} // namespace

TCategoryServiceFrame::TCategoryServiceFrame(TDataForm &data, TWSDataForm &ws,
                                             DialogService &dialogs, CategoryPageHost host,
                                             QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_data(data)
    , m_ws(ws)
    , m_dialogs(dialogs)
    , m_host(std::move(host))
{
    setObjectName(u"CategoryServiceFrame"_s);
    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    ui.EdSearch = new QLineEdit(this);
    ui.EdSearch->setObjectName(u"EdSearch"_s);
    ui.BuNetRefresh = new QPushButton(u"⟳"_s, this);
    ui.BuNetRefresh->setObjectName(u"BuNetRefresh"_s);
    header->addWidget(ui.EdSearch, 1);
    header->addWidget(ui.BuNetRefresh);
    layout->addLayout(header);
    ui.DbtvCategory = new QTreeWidget(this);
    ui.DbtvCategory->setObjectName(u"DbtvCategory"_s);
    ui.DbtvCategory->setHeaderHidden(true);
    layout->addWidget(ui.DbtvCategory, 1);
    auto *buttons = new QHBoxLayout;
    ui.BuNewSibling = button(this, u"BuNewSibling"_s);
    ui.BuNewChild = button(this, u"BuNewChild"_s);
    ui.BuModify = button(this, u"BuModify"_s);
    ui.BuDelete = button(this, u"BuDelete"_s);
    ui.BuRefresh = button(this, u"BuRefresh"_s);
    ui.BuUpload = button(this, u"BuUpload"_s);
    // Has to come after the buttons and the search edit are created, because applyTexts() uses all
    // those pointers.
    applyTexts();
    followLanguage(*this, [this] { applyTexts(); });
    for (QPushButton *b : {ui.BuNewSibling, ui.BuNewChild, ui.BuModify, ui.BuDelete,
                           ui.BuRefresh, ui.BuUpload})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    // The work is copied into the click handler, as the parameter itself is gone by the time a
    // click arrives.
    const auto command = [this](QPushButton *b, std::function<void()> work) {
        connect(b, &QPushButton::clicked, this, [this, work] { runGuarded(this, work); });
    };
    command(ui.BuNewSibling, [this] { NewSibling(); });
    command(ui.BuNewChild, [this] { NewChild(); });
    command(ui.BuModify, [this] { EditCategory(); });
    command(ui.BuDelete, [this] { DeleteCategory(); });
    command(ui.BuNetRefresh, [this] { RefreshCategoryPage(0); });
    // currentCategory() is evaluated before the rebuild starts, so the same category is selected
    // again after an upload. With no callback, or one that returns false, the page stays as it is.
    command(ui.BuUpload, [this] {
        if (m_host.uploadCategories && m_host.uploadCategories())
            RefreshCategoryPage(currentCategory());
    });
    // Changed categories block the download until they have been uploaded. After a download the
    // selection is not kept; passing 0 leads to the first top-level item.
    command(ui.BuRefresh, [this] {
        if (CategoryStore(m_data).hasChangedCategory()) {
            m_dialogs.Information(productText(u"ModifiedCategoryNeedUpdateWarning"_s,
                                              u"The revised categories must be filled before "
                                              "the update!"_s),
                                  false, itWarning);
            return;
        }
        if (m_host.downloadCategories && m_host.downloadCategories())
            RefreshCategoryPage(0);
    });
    connect(ui.DbtvCategory, &QTreeWidget::itemDoubleClicked, this,
            [this] { runGuarded(this, [this] { EditCategory(); }); });
    connect(ui.EdSearch, &QLineEdit::textChanged, this,
            [this](const QString &text) { runGuarded(this, [&] { Search(text); }); });

    // CreateCategory() and EditCategory() open the dialog only through this callable, so replacing
    // it changes both. The result is compared with mrOk.
    runEditor = [this](int categoryId, int order) {
        TCategoryEditForm editor(m_data, m_ws, m_dialogs, m_host.programFolder, categoryId,
                                 order, this);
        return editor.exec();
    };
    // Comes last, when the widgets, connections and runEditor are all in place.
    LoadFrame();
}

void TCategoryServiceFrame::applyTexts()
{
    // Pairs each button with its text key and default. A further button needs a row here, or it
    // stays without a caption.
    const struct
    {
        QPushButton *button;
        const char16_t *key, *fallback;
    } captions[] = {
        {ui.BuNewSibling, u"NewCaption", u"New"},
        {ui.BuNewChild, u"NewSubCategoryCaption", u"New child"},
        {ui.BuModify, u"ModifyCaption", u"Modify"},
        {ui.BuDelete, u"DeleteCaption", u"Delete"},
        {ui.BuRefresh, u"RefreshCaption", u"Refresh"},
        {ui.BuUpload, u"UploadCaption", u"Upload"},
    };
    for (const auto &caption : captions)
        caption.button->setText(
            productText(QString::fromUtf16(caption.key), QString::fromUtf16(caption.fallback)));
    ui.BuNetRefresh->setToolTip(productText(u"RefreshCaption"_s, u"Refresh"_s));
    ui.EdSearch->setToolTip(productText(u"Kereses"_s, u"Search"_s));
}

// Asks the host for the webshop state on every load, so the two transfer buttons follow it without
// a new frame.
void TCategoryServiceFrame::Load()
{
    WebshopGUIHandler(m_host.webshopEnabled());
    RefreshCategoryTree();
}

void TCategoryServiceFrame::UserTiltHandler()
{
    SetAccessAllowed(m_host.accessAllowed());
}

// A transfer button shows only if the webshop is enabled and the host supplied its callback, so a
// host without one offers no dead button.
void TCategoryServiceFrame::WebshopGUIHandler(bool enableWebshop)
{
    ui.BuUpload->setVisible(enableWebshop && bool(m_host.uploadCategories));
    ui.BuRefresh->setVisible(enableWebshop && bool(m_host.downloadCategories));
}

// The host is told after the tree has been filled, so it can already read the new items. The
// callback is optional.
void TCategoryServiceFrame::RefreshCategoryTree()
{
    fillCategoryTree(ui.DbtvCategory, m_data.DataBase);
    if (m_host.treeChanged)
        m_host.treeChanged();
}

// Refreshes the descriptions and categories, rebuilds the tree and then selects the given id. The
// selection comes last because the rebuild replaces every item and restores the earlier choice,
// which this one overrides.
void TCategoryServiceFrame::RefreshCategoryPage(int categoryId)
{
    refreshQuietly(m_ws.CategoryDescriptionT);
    refreshQuietly(m_ws.CategoryT);
    RefreshCategoryTree();
    selectCategory(categoryId);
}

// Takes the first item with this id at any depth. Without a match, as after a deletion, it falls
// back to the first top-level item, and an empty tree keeps no selection.
void TCategoryServiceFrame::selectCategory(int categoryId)
{
    QTreeWidgetItemIterator it(ui.DbtvCategory);
    for (; *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == categoryId) {
            ui.DbtvCategory->setCurrentItem(*it);
            return;
        }
    }
    if (ui.DbtvCategory->topLevelItemCount() > 0)
        ui.DbtvCategory->setCurrentItem(ui.DbtvCategory->topLevelItem(0));
}

// Returns 0 when nothing is selected; callers treat 0 as "no category".
int TCategoryServiceFrame::currentCategory() const
{
    const QTreeWidgetItem *item = ui.DbtvCategory->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

// Falls back to the default language's locale when the LANGUAGE table is empty, so that a draft is
// created with at least one locale.
QStringList TCategoryServiceFrame::locales()
{
    QStringList list;
    Cursor rows = m_data.DataBase.openCursor(u"SELECT LOCALE FROM LANGUAGE ORDER BY LOCALE"_s);
    while (rows.next())
        list.append(rows.toString(0));
    if (list.isEmpty())
        list.append(m_data.GetDefaultLanguageLocale());
    return list;
}

// The draft is written first because the editor reads its names and image from the database by id.
// On any result but mrOk the draft is removed again.
void TCategoryServiceFrame::CreateCategory(int parentId)
{
    CategoryStore store(m_data);
    const int id = store.createDraft(parentId, locales());
    if (runEditor(id, 0) == mrOk) {
        RefreshCategoryPage(id);
    } else {
        store.removeDraft(id);
        RefreshCategoryPage(0);
    }
}

// Without the webshop the new category goes to the top level, whatever is selected. With it,
// unsent products block the function, and otherwise the new category shares the selected one's
// parent.
void TCategoryServiceFrame::NewSibling()
{
    if (!m_host.webshopEnabled()) {
        CreateCategory(0);
        return;
    }
    if (m_ws.HasUnsentProduct()) {
        m_dialogs.Information(productText(u"UnsentProductFunctionDisabledInformation"_s,
                                          u"This function is not available, because you have "
                                          "modifiend and unsent product."_s),
                              false, itInformation);
        return;
    }
    const int current = currentCategory();
    // With category 12 selected and its PARENTID 5, the new category is created under 5; with no
    // selection it is created under 0.
    CreateCategory(current == 0 ? 0
                                : m_data.DataBase
                                      .scalar(u"SELECT PARENTID FROM CATEGORY WHERE ID=?"_s,
                                              {current})
                                      .toInt());
}

// A removed category takes no children; the click is then ignored without a message.
void TCategoryServiceFrame::NewChild()
{
    const int current = currentCategory();
    if (current == 0 || CategoryStore(m_data).status(current) == CategoryStore::Removed)
        return;
    CreateCategory(current);
}

void TCategoryServiceFrame::EditCategory()
{
    const int current = currentCategory();
    if (current == 0)
        return;
    // The order is read afresh from the database, as the tree items carry only id, status and
    // caption.
    const int order =
        m_data.DataBase.scalar(u"SELECT CORDER FROM CATEGORY WHERE ID=?"_s, {current}).toInt();
    if (runEditor(current, order) == mrOk)
        RefreshCategoryPage(current);
}

// Acts only after an explicit yes. The webshop state is passed on because the store's way of
// deleting depends on it.
void TCategoryServiceFrame::DeleteCategory()
{
    const int current = currentCategory();
    if (current == 0)
        return;
    ConfirmationRequest request;
    request.text =
        productText(u"DeleteConfirm"_s, u"Do you want to delete these selected items?"_s);
    if (m_dialogs.Confirmation(request) != crYes)
        return;
    const CategoryStore::DeleteResult result =
        CategoryStore(m_data).deleteCategory(current, m_host.webshopEnabled());
    // A non-empty blocking list means the category could not be deleted; its entries are joined by
    // commas in the message. The page is refreshed in either case.
    if (!result.blocking.isEmpty())
        m_dialogs.Information(productText(u"Warn_CantDeleteItem"_s, u"Can't delete this item"_s) +
                                  u" ("_s + result.blocking.join(u',') + u')',
                              false, itWarning);
    RefreshCategoryPage(0);
}

// Selects the first category, in tree order, whose name starts with the text, ignoring case. Blank
// text counts as found, so it clears the colour and leaves the selection alone.
void TCategoryServiceFrame::Search(const QString &text)
{
    bool found = text.trimmed().isEmpty();
    if (!found) {
        QTreeWidgetItemIterator it(ui.DbtvCategory);
        for (; *it; ++it) {
            // The name is read from the database because an item's caption may be NAMEWITHORDER,
            // where the typed start of the name need not come first. This costs one query for each
            // item visited.
            const QString name = m_data.DataBase
                                     .scalar(u"SELECT NAME FROM CATEGORY WHERE ID=?"_s,
                                             {(*it)->data(0, Qt::UserRole)})
                                     .toString();
            if (name.startsWith(text, Qt::CaseInsensitive)) {
                ui.DbtvCategory->setCurrentItem(*it);
                found = true;
                break;
            }
        }
    }
    ui.EdSearch->setStyleSheet(found ? QString() : u"background-color: rgb(255,138,117)"_s);
}

TCategoryEditForm::TCategoryEditForm(TDataForm &data, TWSDataForm &ws, DialogService &dialogs,
                                     QString programFolder, int categoryId, int categoryOrder,
                                     QWidget *parent)
    : TBaseForm(parent)
    , CategoryID(categoryId)
    , CategoryOrder(categoryOrder)
    , m_data(data)
    , m_ws(ws)
    , m_dialogs(dialogs)
    , m_programFolder(std::move(programFolder))
{
    setObjectName(u"CategoryEditForm"_s);
    setVisualCaption(productText(u"CategoryCaption"_s, u"Category"_s));
    auto *layout = new QVBoxLayout(PaMain());
    ui.DbgCategory = new QTableWidget(0, 2, this);
    ui.DbgCategory->setObjectName(u"DbgCategory"_s);
    ui.DbgCategory->setHorizontalHeaderLabels(
        {productText(u"LanguageCaption"_s, u"Language"_s),
         productText(u"CategoryCaption"_s, u"Category"_s)});
    ui.DbgCategory->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(ui.DbgCategory, 1);
    // One table row for each description. The LEFT JOIN keeps descriptions whose locale has no
    // LANGUAGE row, and these show the locale code instead of a language name.
    Cursor rows = m_data.DataBase.openCursor(
        u"SELECT D.LOCALE, L.NAME, D.NAME FROM CATEGORYDESCRIPTION D LEFT JOIN LANGUAGE L ON "
        "L.LOCALE=D.LOCALE WHERE D.CATEGORYID=? ORDER BY D.LOCALE"_s,
        {categoryId});
    while (rows.next()) {
        const int row = ui.DbgCategory->rowCount();
        ui.DbgCategory->insertRow(row);
        auto *language = new QTableWidgetItem(rows.isNull(1) ? rows.toString(0) : rows.toString(1));
        // done() reads the locale from this role, since the visible text is usually the language's
        // name. The cell is made read-only so that only the category names can be edited.
        language->setData(Qt::UserRole, rows.toString(0));
        language->setFlags(language->flags() & ~Qt::ItemIsEditable);
        ui.DbgCategory->setItem(row, 0, language);
        ui.DbgCategory->setItem(row, 1, new QTableWidgetItem(rows.toString(2)));
    }
    rows.close();
    auto *form = new QFormLayout;
    ui.SpeCategoryOrder = new QSpinBox(this);
    ui.SpeCategoryOrder->setObjectName(u"SpeCategoryOrder"_s);
    // The range must be set before the value: a spin box starts with 0 to 99 and would cut an
    // order of 150 down to 99.
    ui.SpeCategoryOrder->setRange(0, CategoryStore::MaxOrder);
    ui.SpeCategoryOrder->setValue(categoryOrder);
    form->addRow(productText(u"CategoryOrderCaption"_s, u"Order"_s) + u": "_s,
                 ui.SpeCategoryOrder);
    auto *imageRow = new QHBoxLayout;
    ui.DbeImage = new QLineEdit(this);
    ui.DbeImage->setObjectName(u"DbeImage"_s);
    ui.DbeImage->setReadOnly(true);
    ui.DbeImage->setText(
        m_data.DataBase.scalar(u"SELECT IMAGE FROM CATEGORY WHERE ID=?"_s, {categoryId}).toString());
    ui.BuImageLoad = button(this, u"BuImageLoad"_s, QString(), u"..."_s);
    ui.BuImageView = button(this, u"BuImageView"_s, u"ViewCaption"_s, u"View"_s);
    ui.BuImageDelete = button(this, u"BuImageDelete"_s, u"DeleteCaption"_s, u"Delete"_s);
    imageRow->addWidget(ui.DbeImage, 1);
    imageRow->addWidget(ui.BuImageLoad);
    imageRow->addWidget(ui.BuImageView);
    imageRow->addWidget(ui.BuImageDelete);
    form->addRow(productText(u"ImageCaption"_s, u"Image"_s) + u':', imageRow);
    form->addRow(new QLabel(u' ' + productText(u"MaxImageSizeCaption"_s, u"Max image size: %s"_s)
                                        .replace(u"%s"_s, u"50 KByte"_s),
                            this));
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    ui.BuOk = button(this, u"BuOk"_s, u"OKCaption"_s, u"OK"_s);
    ui.BuCancel = button(this, u"BuCancel"_s, u"CancelCaption"_s, u"Cancel"_s);
    buttons->addWidget(ui.BuOk);
    buttons->addWidget(ui.BuCancel);
    layout->addLayout(buttons);
    connect(ui.BuOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // CategoryOrder already holds the constructor's argument; from here on it follows the spin
    // box, and done() saves it.
    connect(ui.SpeCategoryOrder, &QSpinBox::valueChanged, this,
            [this](int value) { CategoryOrder = value; });
    connect(ui.BuImageLoad, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            const QString folder = ProductImages::folder(m_programFolder);
            const QString path = QFileDialog::getOpenFileName(
                this, QString(), folder, u"GIF, JPEG (*.gif *.jpg *.jpeg)"_s);
            if (!path.isEmpty())
                chooseImage(path);
        });
    });
    // Does nothing when the file is missing or cannot be loaded as a picture.
    connect(ui.BuImageView, &QPushButton::clicked, this, [this] {
        QPixmap picture;
        const QString file = ProductImages::filePath(ProductImages::folder(m_programFolder),
                                                     ui.DbeImage->text());
        if (!file.isEmpty() && picture.load(file)) {
            TImageViewForm viewer(this);
            viewer.DisplayFullImage(picture);
        }
    });
    // Only the name in the edit is cleared. The database follows on OK, and the picture file is
    // not touched here.
    connect(ui.BuImageDelete, &QPushButton::clicked, this, [this] {
        ui.DbeImage->clear();
        setButtons();
    });
    setButtons();
}

// Nothing is connected to the edit's text changes, so each place that alters DbeImage has to call
// this afterwards.
void TCategoryEditForm::setButtons()
{
    const bool enabled = ProductImages::buttonsEnabled(ui.DbeImage->text());
    ui.BuImageView->setEnabled(enabled);
    ui.BuImageDelete->setEnabled(enabled);
}

// An empty result means refused, declined or failed, and the earlier picture name then stays.
void TCategoryEditForm::chooseImage(const QString &path)
{
    const QString stored =
        copyChosenPicture(m_dialogs, path, ProductImages::Kind::Small, m_programFolder);
    if (!stored.isEmpty())
        ui.DbeImage->setText(stored);
    setButtons();
}

// Every way of closing passes through here. Only mrOk checks and saves; any other result closes at
// once and drops the edits.
void TCategoryEditForm::done(int result)
{
    if (result == mrOk) {
        // Becomes true only as the last step of the save. A failed check returns from the lambda,
        // not from done(), so this flag is what keeps the dialog open.
        bool close = false;
        runGuarded(this, [&] {
            QList<std::pair<QString, QString>> names;
            // The language cell always exists because the constructor sets it. The name cell may
            // be null and then counts as an empty name, which checkNames() gets to judge.
            for (int row = 0; row < ui.DbgCategory->rowCount(); ++row)
                names.append({ui.DbgCategory->item(row, 0)->data(Qt::UserRole).toString(),
                              ui.DbgCategory->item(row, 1) ? ui.DbgCategory->item(row, 1)->text()
                                                           : QString()});
            CategoryStore store(m_data);
            const QString defaultLocale = m_data.GetDefaultLanguageLocale();
            // The check runs before anything is written, so a missing or duplicate name leaves the
            // category unchanged.
            switch (store.checkNames(CategoryID, names, defaultLocale)) {
            case CategoryStore::NamesCheck::Missing:
                m_dialogs.Information(
                    productText(u"MissingDataInformation"_s,
                                u"Is missing a required data, or the data entered is wrong!"_s),
                    false, itWarning);
                return;
            case CategoryStore::NamesCheck::Duplicate:
                ui.DbgCategory->setFocus();
                m_dialogs.Information(productText(u"WarningCaption"_s, u"Warning"_s) + u'!',
                                      productText(u"CikkExistsError"_s,
                                                  u"This item name is in the list yet!"_s),
                                      false, itWarning, iobtDisabled);
                return;
            case CategoryStore::NamesCheck::Ok:
                break;
            }
            store.saveNames(CategoryID, names, defaultLocale, CategoryOrder);
            const QString image = ui.DbeImage->text();
            // The condition skips the row when the picture name has not changed. An empty edit is
            // stored as NULL.
            m_data.DataBase.execute(
                u"UPDATE CATEGORY SET IMAGE=? WHERE ID=? AND "
                "COALESCE(IMAGE, '')<>?"_s,
                {image.isEmpty() ? QVariant() : QVariant(image), CategoryID, image});
            close = true;
        });
        if (!close)
            return;
    }
    TBaseForm::done(result);
}

TCategoryGroupAssignForm::TCategoryGroupAssignForm(TDataForm &data, TWSDataForm &ws,
                                                   QList<int> productIds, QWidget *parent)
    : TBaseForm(parent)
    , m_data(data)
    , m_ws(ws)
    , m_productIds(std::move(productIds))
{
    setObjectName(u"CategoryGroupAssignForm"_s);
    setVisualCaption(
        productText(u"CategoryGroupAssignCaption"_s, u"Category assign (grouped)"_s));
    auto *layout = new QVBoxLayout(PaMain());
    ui.EdSearchGroup = new QLineEdit(this);
    ui.EdSearchGroup->setObjectName(u"EdSearchGroup"_s);
    // Also limits the name of a category created from this text to 32 characters.
    ui.EdSearchGroup->setMaxLength(32);
    layout->addWidget(ui.EdSearchGroup);
    ui.LbCategories = new QListWidget(this);
    ui.LbCategories->setObjectName(u"LbCategories"_s);
    layout->addWidget(ui.LbCategories, 1);
    ui.ChbDeselect = new QCheckBox(
        productText(u"DeselectAfterAssignInformation"_s, u"Deselect products after assign"_s),
        this);
    ui.ChbDeselect->setObjectName(u"ChbDeselect"_s);
    ui.ChbDeselect->setChecked(true);
    layout->addWidget(ui.ChbDeselect);
    auto *buttons = new QHBoxLayout;
    ui.BuNewAndAssign =
        button(this, u"BuNewAndAssign"_s, u"NewAndAssignCaption"_s, u"Save as new and assign"_s);
    // Starts disabled because the search text is empty; Search() switches it from then on.
    ui.BuNewAndAssign->setEnabled(false);
    ui.BuAssign = button(this, u"BuAssign"_s, u"AssignCaption"_s, u"Assign"_s);
    ui.BuCancelGroup = button(this, u"BuCancelGroup"_s, u"CancelButton"_s, u"Cancel"_s);
    buttons->addWidget(ui.BuNewAndAssign);
    buttons->addStretch();
    buttons->addWidget(ui.BuAssign);
    buttons->addWidget(ui.BuCancelGroup);
    layout->addLayout(buttons);
    connect(ui.EdSearchGroup, &QLineEdit::textChanged, this, [this](const QString &text) {
        runGuarded(this, [&] { Search(text); });
    });
    connect(ui.BuNewAndAssign, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { SaveAsNewAndAssign(); }); });
    connect(ui.BuAssign, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ui.BuCancelGroup, &QPushButton::clicked, this, [this] { done(mrCancel); });
    fill();
}

// Lists every category not marked with status 4 as a flat list by name. The id goes into the
// item's data, where done() and SaveAsNewAndAssign() look for it.
void TCategoryGroupAssignForm::fill()
{
    ui.LbCategories->clear();
    Cursor rows =
        m_data.DataBase.openCursor(u"SELECT ID, NAME FROM CATEGORY WHERE STATUS<>4 ORDER BY NAME"_s);
    while (rows.next()) {
        auto *item = new QListWidgetItem(rows.toString(1));
        item->setData(Qt::UserRole, int(rows.toInt(0)));
        ui.LbCategories->addItem(item);
    }
}

// Selects the first entry that starts with the text. Saving as new is offered only when no entry
// does: with "Books" listed, typing "Bo" selects it and disables the button, while "Box" enables
// it.
void TCategoryGroupAssignForm::Search(const QString &text)
{
    bool found = false;
    for (int i = 0; i < ui.LbCategories->count() && !text.isEmpty(); ++i) {
        if (ui.LbCategories->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            ui.LbCategories->setCurrentRow(i);
            found = true;
            break;
        }
    }
    ui.BuNewAndAssign->setEnabled(!found && !text.trimmed().isEmpty());
}

// Looks the name up first and creates a category only if findByName() returns 0, so a name that is
// already known is reused.
void TCategoryGroupAssignForm::SaveAsNewAndAssign()
{
    const QString name = ui.EdSearchGroup->text();
    if (name.trimmed().isEmpty())
        return;
    CategoryStore store(m_data);
    int id = store.findByName(name);
    if (id == 0) {
        QStringList locales;
        Cursor rows = m_data.DataBase.openCursor(u"SELECT LOCALE FROM LANGUAGE"_s);
        while (rows.next())
            locales.append(rows.toString(0));
        rows.close();
        id = store.createNamed(name, locales);
        // Brings the open data set and this list up to date. The list must be filled again before
        // the loop below, or the new id would not be found in it.
        if (m_ws.CategoryT.isActive())
            m_ws.CategoryT.refresh();
        fill();
    }
    // done() takes the category from the current row, so the row has to be selected before it is
    // called.
    for (int i = 0; i < ui.LbCategories->count(); ++i) {
        if (ui.LbCategories->item(i)->data(Qt::UserRole).toInt() == id)
            ui.LbCategories->setCurrentRow(i);
    }
    done(mrOk);
}

bool TCategoryGroupAssignForm::deselectAfterAssign() const
{
    return ui.ChbDeselect->isChecked();
}

// OK without a selected category is ignored and the dialog stays open. Other results close it
// without assigning anything.
void TCategoryGroupAssignForm::done(int result)
{
    if (result == mrOk) {
        const QListWidgetItem *item = ui.LbCategories->currentItem();
        if (!item)
            return;
        // Stays false if assignProducts() throws, so the dialog closes as accepted only after the
        // assignment went through.
        bool assigned = false;
        runGuarded(this, [&] {
            CategoryStore(m_data).assignProducts(item->data(Qt::UserRole).toInt(), m_productIds);
            assigned = true;
        });
        if (!assigned)
            return;
    }
    TBaseForm::done(result);
}

#include "moc_tcategoryserviceframe.cpp"
