#pragma once

#include "foundation/ui/keyedtexts.h"
#include "foundation/ui/tbaseframe.h"
#include "masterdata/products/productlistactions.h"
#include "masterdata/products/ui/tproducteditform.h"

#include <QPixmap>
#include <QTimer>

#include <functional>
#include <memory>

class DataSet;
class DialogService;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TConfig;
class TDataForm;
class TDTClientTree;
class TKvDBGridXE;
class QModelIndex;
class TWSDataForm;
struct TKvGridDrawCell;

// What the products page needs of the main window beyond the editor's host.
struct ProductListLinks
{
    // The logged-in user's settings; null before a login.
    std::function<TConfig *()> config;
    // Opens the settings page at a position of its tree.
    std::function<void(int position)> openSettingsPosition;
    // The webshop upload of the marked products (the command result, 0 on success); unset:
    // no upload.
    std::function<int(bool showMessage, bool automatic)> uploadProducts;
    // The product download: changed data only, or everything (images when asked).
    std::function<int(bool allData, bool images)> downloadProducts;
    // The CSV windows, which live above master data: the product list into a file, its name
    // from chooseFile (unset: the window asks); a file's products through their preview, in the
    // page's language, true when any were written; the products of chosen categories into a
    // file. Unset: the items do nothing.
    std::function<void(QWidget *parent, const std::function<QString()> &chooseFile)> exportCsv = {};
    std::function<bool(QWidget *parent, const QString &file, bool webshopEnabled,
                       const TKorvProvider *texts)>
        importCsv = {};
    std::function<void(QWidget *parent)> exportCategoriesCsv = {};
};

// One product's barcode label: its code, name and price text with its currency's symbols.
struct ProductLabelData
{
    int productId = 0;
    QString name, barcode, price;
};

// The products page's barcodes as the printing work area gives them (the shell sets them): the
// business's EAN-13 codes and the barcode label window.
struct ProductLabelLinks
{
    ProductBarcodeSource codes;
    // The label window on one product (its copies) or on the marked products (selection).
    std::function<void(const QList<ProductLabelData> &products, bool selection)> printLabels;
};

// The cash register's actions on the products, which the register link provides: each takes
// the selected products (or the current one) and tells whether the list changed.
struct ProductRegisterActions
{
    std::function<bool(const QList<int> &productIds, bool selection)> add;
    std::function<bool(const QList<int> &productIds)> remove;
    std::function<bool()> copyToRegister;
    // False while the register sends its sales itself (the menu is then disabled).
    std::function<bool()> available;
};

// The products page: the product list of the webshop data module with its search, order and
// filters, and the product actions — new, modify, delete (deactivating a product a document
// names), barcodes, the sold quantity of a period, the batch price change and category
// assignment. It owns the program's one product editor.
class TProductListFrame : public TBaseFrame
{
    Q_OBJECT
public:
    TProductListFrame(TDataForm &data, TWSDataForm &ws, DialogService &dialogs,
                      ProductEditorHost &host, std::function<ProductEditorSettings()> settings,
                      QWidget *parent = nullptr);
    ~TProductListFrame() override;

    void setLinks(ProductListLinks links);
    // The cash-register menu's commands (tproductlistframeregister.cpp).
    void setRegisterActions(ProductRegisterActions actions);
    // The barcode codes and labels (tproductlistframelabels.cpp).
    void setLabelLinks(ProductLabelLinks links);
    ProductEditSession &editSession() { return *m_session; }
    // The product editor, in the language in use.
    TProductEditForm &ProductEditForm();
    ProductListActions &actions() { return m_actions; }

    // Rereads the list from the database by the filters, keeping the current product.
    void RefreshList();
    int currentProductId() const;
    // The commands: the editor's modal result.
    int NewProduct();
    int NewProductBySelected();
    int ModifyProduct();
    // Deletes the selected products (after one question), or the current one.
    void DeleteProducts();
    // Puts the selected products into one category (TCategoryGroupAssignForm).
    int AssignCategory();
    // The batch price change window on the selected products.
    int BatchPriceChange();
    void GenerateBarcodeForCurrent();
    void GenerateBarcodesForSelected();
    void GenerateBarcodesForAll();
    void DeleteBarcodeOfCurrent();
    void DeleteBarcodesOfSelected();
    // The barcode label window on the current product (only with a code), or on the marked ones.
    void PrintBarcodeOfCurrent();
    void PrintBarcodesOfSelected();
    // The label data of the products of the list (their price as the list shows it).
    QList<ProductLabelData> labelData(const QList<int> &productIds) const;
    // The quantity of the current product sold in the period of the two date boxes.
    void ShowSoldQuantity();
    // The product list into a CSV file, and the products of a CSV file into the master data.
    void ExportProductsCsv();
    void ImportProductsCsv();
    // The products of chosen categories into a CSV file for a webshop upload.
    void ExportCategoriesCsv();
    // The selected products into the webshop (those not ready listed with their reasons), and
    // out of it at the next upload.
    void AssignSelectedToWebshop();
    void RemoveSelectedFromWebshop();
    // The marked products up to the webshop, refused while a category is not uploaded or no
    // currency or VAT rate is on the webshop; automatic: after an edit, with no success message.
    void UploadProducts(bool automatic = false);
    // The changed products down (refused while products wait for upload), or all of them
    // (after a question when products wait for upload, and one about the images).
    void DownloadProducts();
    void DownloadAllProducts();
    // The files of those two; unset: the file dialogs (tests set them).
    std::function<QString()> chooseCsvExportFile, chooseCsvImportFile;
    // '+' selects every row, '*' inverts the selection, '-' clears it.
    void SetAllSelectedCikk(QChar kind);
    QList<int> selectedProductIds() const;
    bool isProductRowSelected(const DataSet &list) const;
    bool anyProductRowSelected() const;
    bool categoryFilterOn() const;
    // The category tree (tproductlistframecategories.cpp): rereads it keeping its current node.
    void RefreshCategoryTree();
    // Shows the current product's small or big picture (a question mark when it has none).
    void RefreshProductImage();
    // Takes a picture file for the current product (small or big by the box).
    void SelectProductImage();
    // The picture file to take; unset: the file dialog (tests set it).
    std::function<QString()> chooseImageFile;
    // The balloon of a cell click: the fee items, the deposit data or the linked product; empty
    // when the cell has none (tproductlistframeballoons.cpp).
    struct CellBalloon
    {
        QString title, text;
    };
    CellBalloon cellBalloon(const QString &column) const;

    // Shows the gross or the net price column.
    void ChangePriceColumn(bool showBruttoPrice);
    // Shows the deposit-type column and filter; a switch of the setting lists the products again
    // by the filter then in force.
    void SetDRSGUI(bool enableDrs);
    void WebshopGUIHandler(bool enableWebshop);
    // Runs the search of the box at once, as its timer does.
    void runSearch();

    struct
    {
        TKvDBGridXE *DbgProductList = nullptr;
        QLineEdit *EdSearch_ProductList = nullptr;
        QComboBox *CobOrder_ProductList = nullptr;
        QPushButton *BuOtherFunctions = nullptr;
        QCheckBox *ChbFilter = nullptr;
        QLineEdit *EdCategorySearch = nullptr;
        TDTClientTree *DbtvCategory = nullptr;
        QLabel *ImProductImage = nullptr;
        QCheckBox *ChbBigImage = nullptr;
        QCheckBox *ChbStetchImage = nullptr;
        QPushButton *BuChangeImage = nullptr;
        QPushButton *BuPrintBarcode = nullptr;
        QCheckBox *ChbActiveFilter = nullptr;
        QComboBox *CobDiscountFilter = nullptr;
        QComboBox *CobProductTypeFilter = nullptr;
        QLabel *LaSubtypeFilter = nullptr;
        QComboBox *CobSubtypeFilter = nullptr;
        QComboBox *CobWebshopFilter = nullptr;
        QPushButton *BuProductListRefresh = nullptr;
        QPushButton *BuNew = nullptr;
        QPushButton *BuEdit = nullptr;
        QPushButton *BuDelete = nullptr;
        QPushButton *BuNewBySelected = nullptr;
        QPushButton *BuGroupAssign = nullptr;
        QPushButton *BuWebshopPopup = nullptr;
        QPushButton *BuUpload = nullptr;
        QDateEdit *DeSoldFrom = nullptr;
        QDateEdit *DeSoldTo = nullptr;
        QPushButton *BuSoldQuantity = nullptr;
        QMenu *PmProduct = nullptr;
        QMenu *MiWebshop = nullptr;
        QMenu *MiCashRegister = nullptr;
    } ui;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // New and edit may go on: no webshop stock-taking open and, with the webshop on, no category
    // waiting to be uploaded (each refusal told to the user).
    bool productsMayBeEdited();
    void buildUi();
    // The provider the captions come from: the main window's, else the frame's own.
    const TKorvProvider &texts() const;
    // The language file the texts come from (empty: none).
    QString languageFile() const;
    // The product editor, made in the language in use, with the barcode source.
    void makeEditor();
    // The captions and hints by their keys, set again at a change of language.
    KeyedTexts m_texts;
    // The category tree and the picture under it (tproductlistframecategories.cpp).
    QWidget *buildSidePanel();
    void categoryFilterSwitched(bool on);
    // A letter typed on the tree goes to the search box; the arrows of the box to the tree.
    bool categoryKey(QObject *watched, QEvent *event);
    void showCellBalloon(const QModelIndex &cell);
    void buildMenu();
    // The webshop submenu and the footer's webshop button (tproductlistframewebshop.cpp).
    void buildWebshopMenu();
    // The barcode label submenu (tproductlistframelabels.cpp).
    void buildLabelMenu(QMenu *menu);
    // Marks the selected products by mark under a progress window, then clears the selection
    // and rereads the list; mark's refusals.
    QStringList markSelectedForWebshop(const QString &progressKey,
                                       const std::function<QStringList(const QList<int> &)> &mark);
    void loadFilters();
    // A filter's change by the user: kept by store (unset: nothing to keep) and the list read
    // again; nothing while the page reads its settings.
    void filterChanged(const std::function<void(TConfig &)> &store);
    // Rereads the list after a filter or the order changed (the products are as they were:
    // the document editors' pick list is left alone), keeping the current product.
    void refilterList();
    void showList(bool productsChanged, bool keepCurrent);
    void orderChanged(int item);
    void afterEditor(int result);
    // After the editor's OK: with the webshop and the automatic upload on, the marked products
    // go up at once, without the success message (tproductlistframeautoupload.cpp).
    void autoUploadAfterEditor(int result);
    void afterBatch();
    void paintCell(const TKvGridDrawCell &cell) const;
    TConfig *config() const;
    DataSet &list() const;
    QString text(const QString &key, const QString &fallback = {}) const;

    TDataForm &m_data;
    TWSDataForm &m_ws;
    DialogService &m_dialogs;
    ProductEditorHost &m_host;
    ProductListLinks m_links;
    ProductLabelLinks m_labelLinks;
    std::function<ProductEditorSettings()> m_settings;
    QPixmap m_picture;
    std::unique_ptr<ProductEditSession> m_session;
    std::unique_ptr<TProductEditForm> m_editor;
    // The language file the editor was made in.
    QString m_editorLanguage;
    ProductListActions m_actions;
    QTimer m_searchTimer;
    bool m_loading = false;
};
