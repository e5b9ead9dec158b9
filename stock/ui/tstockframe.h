#pragma once

#include "foundation/ui/tbaseframe.h"
#include "stock/stocklist.h"

#include <QColor>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class DataSet;
class DialogService;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTabWidget;
class QTimer;
class SoldQuantityLists;
class StockIntervalLegend;
struct TKvGridDrawCell;
struct TStyleColorData;
class StockMovementList;
struct SoldQuantityOptions;
class TConfig;
class TDataForm;
class TKvDBGridXE;
class TStockDataForm;
class TStockFrame;
class TWSDataForm;

// A product chosen for the movement list.
struct ChosenStockProduct
{
    int id = 0;
    int webId = 0;
    QString name;
};

// What the stock page needs of the main window: the data modules, the dialogs, the settings of
// the logged-in user, the user's rights, the product editor and the stock correction, and the
// printing of its lists. The shell fills it; tests fill it too.
struct StockPageServices
{
    TStockDataForm &stock;
    TDataForm &data;
    TWSDataForm &ws;
    DialogService &dialogs;
    std::function<TConfig *()> config;
    // Whether the logged-in user may use a right (true while nobody is logged in).
    std::function<bool(int right)> allowed;
    // The right is denied to the logged-in user who is no supervisor.
    std::function<bool(int right)> denied;
    std::function<bool()> webshopEnabled;
    std::function<bool()> mainFormActive;
    // Opens the product editor on a product; true when it ended with OK.
    std::function<bool(int productId)> editProduct;
    // Opens the stock correction window; true when it ended with OK.
    std::function<bool()> correctStock;
    // Prints (previews) the stock list, the movement list, the sold quantities and the excess
    // inventory as the page shows them; unset: nothing is printed (and the button is off).
    std::function<void(TStockFrame &page)> printStockList;
    std::function<void(TStockFrame &page)> printMovements;
    std::function<void(TStockFrame &page)> printSoldQuantities;
    std::function<void(TStockFrame &page)> printExcessInventory;
    // The target file of an export (title, proposed name); empty: cancelled.
    std::function<QString(const QString &title, const QString &proposed)> chooseExportFile;
    // The product choice of the movement list; unset: the select window over the product view.
    std::function<std::optional<ChosenStockProduct>(const QString &typed)> chooseProduct;
};

// The stock page: the stock list of all products (filter, order, search, values, the product
// editor and the stock correction), the movement list of one product, and the sheets that hold
// the inventory pages.
class TStockFrame : public TBaseFrame
{
    Q_OBJECT
public:
    explicit TStockFrame(StockPageServices services, QWidget *parent = nullptr);
    ~TStockFrame() override;

    // The stock list for the page's choices, on the product it was on.
    void CreateKeszletList();
    StockListOptions listOptions() const;
    // Marks the list as stale (its refresh button) or current.
    void SetNeedRefresh(bool need);
    bool needRefresh() const { return m_needRefresh; }
    // Entering the page rebuilds a list that stock moves made stale.
    void FrameEnter();
    void UserTiltHandler();
    void WebshopGUIHandler(bool enableWebshop);
    // The page in the colours of the style: the stock figures' captions in its border colour,
    // the legend, the stock cells and the minimum and difference boxes in the stock kinds'
    // colours, the movement list's documents in their kinds' colours.
    void SetColorByStyle(const TStyleColorData &colors);
    // The colour of a movement row's document by its kind (1 invoice, 2 delivery note, 3 goods
    // receipt, 4 inventory, 5 webshop order, 6 webshop stock-taking: white); invalid for a kind
    // that keeps the grid's colour (till receipts).
    QColor movementKindColour(int kind) const;
    // The search box's timer work and the barcode search.
    void searchList();
    void barcodeSearch();
    void openCurrentProduct();
    void openStockCorrection();

    // The movement list.
    void chooseMovementProduct();
    void setMovementProduct(const ChosenStockProduct &product);
    void CreateKeszletMozgas();
    // The movement list from the date of an inventory that lists the product.
    void selectMovementInventory();
    void SetStockMovementList();
    StockMovementList &movements() { return *m_movements; }
    // The product choice of the movement list (tests answer it themselves).
    void
    setProductChooser(std::function<std::optional<ChosenStockProduct>(const QString &typed)> choose)
    {
        m_services.chooseProduct = std::move(choose);
    }
    int KeszletMozgasCikkId = 0;
    int KeszletMozgasCikkWSId = 0;

    // Lets go of the stock data module's datasets before it goes.
    void release();
    // The sold quantities and the excess inventory (tstocksalestabs.cpp).
    SoldQuantityOptions soldQuantityOptions() const;
    SoldQuantityOptions excessInventoryOptions() const;
    void CreateSoldQuantityList();
    void CreateExcessInventoryList();
    void exportSoldQuantity();
    void exportExcessInventory();
    SoldQuantityLists &soldLists() { return *m_sold; }

    // The sheet of the page control by its object name (the inventory pages go onto theirs).
    QWidget *sheet(const QString &name) const;

    struct
    {
        QTabWidget *PcStock = nullptr;
        QWidget *MTsStockList = nullptr;
        QWidget *MTsStockMovement = nullptr;
        QWidget *MTsSoldQuantity = nullptr;
        QWidget *MTsExcessInventory = nullptr;
        QWidget *MTsInventory = nullptr;
        QWidget *MTsWebshopInventory = nullptr;
        // The stock list.
        QCheckBox *ChB_MinkeszLista = nullptr;
        QComboBox *CoB_KeszletFilter = nullptr;
        QComboBox *CoB_KeszletOrderBy = nullptr;
        QCheckBox *ChbActiveFilter = nullptr;
        QCheckBox *ChbValutaGroup = nullptr;
        QLineEdit *EdSearch_StockList = nullptr;
        QPushButton *BuRefresh = nullptr;
        QPushButton *BuStockItemView = nullptr;
        QPushButton *BuStockList = nullptr;
        QPushButton *BuStockCorrection = nullptr;
        TKvDBGridXE *DbgStockList = nullptr;
        QLineEdit *EdQuantity = nullptr;
        // The captions of the current row's figures under the list.
        QLabel *LaQuantity = nullptr;
        QLabel *LaMinStock = nullptr;
        QLabel *LaDifference = nullptr;
        QLabel *LaWSQuantity = nullptr;
        QLineEdit *EdMinStock = nullptr;
        QLineEdit *EdDifference = nullptr;
        QFrame *PaWSQuantity = nullptr;
        QLineEdit *EdWSQuantity = nullptr;
        // The legend bar of the stock kinds, the indicator of the filter's kinds above it and
        // the caption L_Intervallum over the indicator.
        StockIntervalLegend *P_Intervallum = nullptr;
        QLabel *L_Intervallum = nullptr;
        // The movement list.
        QPushButton *BuStockMoveList = nullptr;
        QLineEdit *E_Termeknev_Keszletmozgas = nullptr;
        QPushButton *BuSelectProduct = nullptr;
        QCheckBox *ChB_KeszletmozgasDatum = nullptr;
        QDateEdit *DTP_KeszletmozgasDatumTol = nullptr;
        QDateEdit *DTP_KeszletmozgasDatumIg = nullptr;
        QLineEdit *E_StartKeszlet = nullptr;
        QPushButton *BuCreate_keszletmozgas = nullptr;
        QPushButton *BuSelectLeltar = nullptr;
        QCheckBox *ChB_NemMozgatoBizonylatok = nullptr;
        TKvDBGridXE *DbgStockMove = nullptr;
        QLabel *PaStartDate = nullptr;
        QLabel *PaStartCert = nullptr;
        QLabel *PaEndDate = nullptr;
        QLabel *PaEndCert = nullptr;
        QLabel *PaStartKeszlet = nullptr;
        QLabel *PaFinalKeszlet = nullptr;
        QFrame *PaStockPriceSumContainer = nullptr;
        QLabel *PaStockPriceSum = nullptr;
        QPushButton *IM_Balloon = nullptr;
        // The sold quantities.
        QCheckBox *ChbSoldQuantityInterval = nullptr;
        QDateEdit *DtpSoldQuantityIntervalBegin = nullptr;
        QDateEdit *DtpSoldQuantityIntervalEnd = nullptr;
        QComboBox *CobSoldQuantityType = nullptr;
        QCheckBox *ChbSoldQuantityActiveFilter = nullptr;
        QCheckBox *ChbSoldQuantityNullFilter = nullptr;
        QPushButton *BuRefreshSoldQuantity = nullptr;
        QPushButton *BuSoldQuantityExport = nullptr;
        QPushButton *BuSoldQuantityPrint = nullptr;
        TKvDBGridXE *DbgSoldQuantity = nullptr;
        QComboBox *CobSoldQuantityOrder = nullptr;
        QLineEdit *EdSoldQuantitySearch = nullptr;
        // The excess inventory.
        QCheckBox *ChbExcessInventoryInterval = nullptr;
        QDateEdit *DtpExcessInventoryIntervalBegin = nullptr;
        QDateEdit *DtpExcessInventoryIntervalEnd = nullptr;
        QLineEdit *EdExcessInventoryLimit = nullptr;
        QComboBox *CobExcessInventoryType = nullptr;
        QCheckBox *ChbExceptNullStock = nullptr;
        QPushButton *BuRefreshExcessInventory = nullptr;
        QPushButton *BuExcessInventoryExport = nullptr;
        QPushButton *BuExcessInventoryPrint = nullptr;
        TKvDBGridXE *DbgExcessInventory = nullptr;
        QComboBox *CobExcessInventoryOrder = nullptr;
    } ui;

protected:
    void showEvent(QShowEvent *event) override;

private:
    template <class T>
    static T *named(T *widget, const QString &name)
    {
        widget->setObjectName(name);
        return widget;
    }
    void buildUi();
    QWidget *buildStockListTab();
    QWidget *buildMovementTab();
    // The movement list's column titles in the page's language.
    void movementTexts();
    QWidget *buildSoldQuantityTab();
    QWidget *buildExcessInventoryTab();
    void salesTexts();
    // A list's print button: enabled while the list holds rows and the print is wired; its
    // click prints the list as the page shows it.
    void connectListPrint(QPushButton *button, TKvDBGridXE *list,
                          const std::function<void(TStockFrame &)> &print);
    void searchSold();
    void ProviderNeedSet();
    void FillStockFilterItems();
    void loadSettings();
    void afterListScroll();
    // The stock cell in its kind's colour; the current row's stock figures framed.
    void drawStockCell(const TKvGridDrawCell &cell);
    // The stock kinds' colours from the colour scheme on the legend, the cells and the minimum
    // and difference boxes; the figures' captions in the border colour when it is valid.
    void paintStockColours(const QColor &border);
    void showMovementFooter();
    // The movement list's documents in the colours of their kinds from the colour scheme: an
    // invoice in its edit-box colour, the others in its main background lightened.
    void paintMovementColours();
    // A movement cell by its row's kind, direction and counter: colours, bold stock figures,
    // the current row's frames and the direction's and the note's pictures.
    void drawMovementCell(const TKvGridDrawCell &cell);
    // A click in the note column shows the row's note in the balloon.
    void movementCellClicked(const QModelIndex &index);
    QString text(const QString &key) const;
    TConfig *config() const;

    StockPageServices m_services;
    std::unique_ptr<StockMovementList> m_movements;
    std::unique_ptr<SoldQuantityLists> m_sold;
    // The colours of the movement list's documents: invoice, delivery note, goods receipt,
    // inventory and webshop order.
    std::array<QColor, 5> m_movementColours;
    QTimer *m_searchTimer = nullptr;
    bool m_needRefresh = false;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_released = false;
    bool m_listPrinting = false; // the list's moves are not followed while it prints
};
