#pragma once

#include "foundation/ui/tbaseframe.h"

#include <QString>

#include <functional>

class DialogService;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class TConfig;
class TKvDBGridXE;
class TInventoryFrame;
class TStockDataForm;
struct TStyleColorData;

// What the inventory page needs of the main window.
struct InventoryPageServices
{
    TStockDataForm &stock;
    DialogService &dialogs;
    std::function<TConfig *()> config;
    std::function<int()> userId;                 // -1 while nobody is logged in
    std::function<QString(int userId)> userName; // a user's name, for the opener's messages
    std::function<bool(int right)> allowed;      // the right of the logged-in user
    std::function<bool(int right)> denied;       // denied to a logged-in non-supervisor
    std::function<bool()> webshopEnabled;
    // The target file of an export; empty: cancelled.
    std::function<QString(const QString &title)> chooseExportFile;
    // Prints: the count sheet of the open inventory, a listed inventory (preview or print), and
    // the list of inventories, as the page's boxes ask. Unset: nothing is printed.
    std::function<void(TInventoryFrame &page)> printCountSheet;
    std::function<void(int inventoryId, bool preview)> printInventory;
    std::function<void(TInventoryFrame &page)> printInventoryList;
    // After a close, and after a cancellation with the cancelling copy: the inventory may be
    // printed (the user is asked when a printer is there).
    std::function<void(int inventoryId)> printClosed;
    // Opens the product editor on a new product: the written product's id, 0 when none was
    // written. Unset: no line can be added.
    std::function<int()> newProduct;
    // Opens the product editor on an existing product; true when it was written. Unset: the
    // count grid offers no editor button.
    std::function<bool(int productId)> editProduct;
    // The stock changed: the stock page's list is built again.
    std::function<void()> stockChanged;
};

// The inventory page on the stock page: opening a new inventory, counting it (typing or a
// barcode reader), closing or discarding it, and the list of closed inventories with their
// preview, print, cancellation and export.
class TInventoryFrame : public TBaseFrame
{
    Q_OBJECT
public:
    explicit TInventoryFrame(InventoryPageServices services, QWidget *parent = nullptr);
    // The right to open and to cancel inventories.
    static constexpr int NewInventoryRight = 20;
    ~TInventoryFrame() override;

    // Lets go of the stock data module's datasets before it goes.
    void release();
    void LoadInventoryState();
    void FindOpenInventory();
    void NewInventory();
    void CancelInventory();
    void CloseInventory();
    void NetRefresh();
    void CreateInventoryList();
    void Storno();
    // The list's current inventory in its window (tinventorylistactions.cpp).
    void ViewInventory();
    // A new product written in the product editor joins the open inventory as a line.
    void NewItem();
    // The editor button of the count grid's name cell: the line's product in the product
    // editor, the line taking what was written.
    void EditItemProduct();
    void Export();
    void searchTyped();
    void searchEntered();
    void UserTiltHandler();
    void WebshopGUIHandler(bool enableWebshop);
    // A style taken on the style page: the page keeps its colours (the colour scheme reaches
    // its grids through the colour designer; its emphasis colour follows the style on entry).
    void SetColorByStyle(const TStyleColorData &) {}
    // 1 open, 2 discarded, 3 closed (none open).
    void SetButtonState(int state);
    void SetEditState(bool enabled);

    struct
    {
        QTabWidget *PcInventory = nullptr;
        QWidget *MTsNewInventory = nullptr;
        QWidget *MTsInventoryList = nullptr;
        QLabel *PaInventoryTitle = nullptr;
        QDateEdit *DTP_LeltarRogzDatum = nullptr;
        QLineEdit *DBE_LeltarNote = nullptr;
        QPushButton *BuNetRefresh = nullptr;
        QPushButton *BuNewInventory = nullptr;
        QPushButton *BuCancelInventory = nullptr;
        QPushButton *BuCloseInventory = nullptr;
        QPushButton *BuNewItem = nullptr;
        QPushButton *BuDeleteItem = nullptr;
        QPushButton *BuSaveItem = nullptr;
        QPushButton *BuPrintInventory = nullptr;
        QCheckBox *ChB_PrintGepiKeszlet_On_Leltar = nullptr;
        QCheckBox *ChB_ValosKeszletUres = nullptr;
        QCheckBox *ChB_NullaValosKeszletUres = nullptr;
        QCheckBox *ChbServicesInInventory = nullptr;
        QComboBox *CobSearchSourceList = nullptr;
        QLineEdit *EdSearchItem = nullptr;
        TKvDBGridXE *DbgNewInventory = nullptr;
        QCheckBox *CBdatumhatar = nullptr;
        QDateEdit *DTP_tol = nullptr;
        QDateEdit *DTP_ig = nullptr;
        QCheckBox *ChB_Storno_On_Leltarlist = nullptr;
        QComboBox *CoB_Storno_On_Leltarlist = nullptr;
        QPushButton *BuRefresh = nullptr;
        QPushButton *BuInventoryPreviewlist = nullptr;
        QPushButton *BuInventoryList = nullptr;
        QPushButton *BuPrintPreview = nullptr;
        QPushButton *BuPrint = nullptr;
        QPushButton *BuStorno = nullptr;
        QPushButton *BuExport = nullptr;
        TKvDBGridXE *DbgInventoryList = nullptr;
        QMenu *PmInventory = nullptr;
        QPushButton *BuGridCellButton = nullptr;
    } ui;

private:
    template <class T>
    static T *named(T *widget, const QString &name)
    {
        widget->setObjectName(name);
        return widget;
    }
    void onClick(QPushButton *button, void (TInventoryFrame::*work)());
    QWidget *buildCountTab();
    QWidget *buildListTab();
    void ProviderNeedSet();
    void SetInventoryTitle(const QString &title);
    bool openerOnly(QPushButton *at, const QString &messageKey);
    void stornoRule();
    void buildInventoryPopup();
    // The list's pop-up menu items read as their buttons and, withState, are on when they are
    // (as the menu opens).
    void syncInventoryPopup(bool withState);
    // The count grid's cell button, shown on the current name cell of an open inventory.
    void buildCellButton();
    void placeCellButton();
    void paintGrids(); // tinventorygridpainting.cpp
    // The list's current inventory in its window; true when it closed with OK.
    bool showInventory(bool cancelling, int *stornoId);
    void focusCount();
    void balloon(QWidget *at, const QString &title, const QString &text);
    QString text(const QString &key) const;
    void setCountColumns();
    void setListColumns();

    InventoryPageServices m_services;
    bool m_searchQuiet = false;
    bool m_released = false;
};
