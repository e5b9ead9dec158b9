#pragma once

#include "data/datamodule/datamodulecomponents.h"
#include "data/datamodule/documentsums.h"
#include "foundation/dataset/dataset.h"
#include "foundation/shared/mainparams.h"
#include "stock/stockcounters.h"
#include "stock/stockneighbours.h"

#include <QDate>
#include <QDateTime>
#include <QVariantList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

#include <memory>
#include <vector>

class DialogService;

// The inventory to cancel is no longer a normal one: it was cancelled meanwhile.
class InventoryAlreadyCancelled : public std::runtime_error
{
public:
    InventoryAlreadyCancelled()
        : std::runtime_error("The inventory has been cancelled meanwhile. Nothing was stored.")
    {}
};
struct StockListOptions;
class DocumentRounding;
class ShellServices;
class TConfig;
class TDataForm;
class TKorvProvider;
class TWSDataForm;

// The enumerations of filling an inventory's lines.
enum TLeltarFeltolt_Termek { lftOsszesTermek, lftNemNullaTermek };
enum TLeltarFeltolt_Keszlet { lfkGepiKeszlet, lfkNullaKeszlet };

// Why a new inventory was not opened.
enum class NewInventoryRefusal {
    None,        // opened and filled
    Locked,      // the product tables' lock was not had
    AlreadyOpen, // an inventory is open (another workstation's, perhaps)
    OpenDrafts,  // documents of the user are being edited
};

struct NewInventoryResult
{
    NewInventoryRefusal refusal = NewInventoryRefusal::None;
    QString drafts; // the kinds of the open drafts, joined by ", "
};

// The choices of the list of closed inventories.
struct InventoryListOptions
{
    bool dateRange = false;
    QDate from;
    QDate to;
    bool typeFilter = false;
    int type = 2; // 0 cancelled or cancelling ones, 1 normal ones, 2 all
};

struct TSumNettoInLeltar
{
    double SumNettoGepi = 0;
    double SumNettoValos = 0;
};

// The stock data module: the one place where documents change the stock of products, the
// minimum and negative stock warnings, the quantity look-ups, and the datasets of the goods
// receipts and the inventory counts. One exists while the program runs, made after the webshop
// data module on the data module's connection, on the window thread.
//
// Every movement changes a counter through StockCounters: the row is read again under its lock
// and written in the same transaction, so workstations moving the same product lose nothing.
// Files: the core and life cycle (tstockdataform.cpp), goods receipts (goodsreceiptdata.cpp),
// inventory counts (inventorydata.cpp).
class TStockDataForm : public StockDataModule, public IncomingCertDraft
{
public:
    TStockDataForm(TDataForm &data, TWSDataForm &webshop, ShellServices &shell,
                   DocumentRounding &rounding, DialogService &dialogs, TKorvProvider &provider);
    ~TStockDataForm() override;
    TStockDataForm(const TStockDataForm &) = delete;
    TStockDataForm &operator=(const TStockDataForm &) = delete;

    // Unset, nobody is logged in and the main window counts as not yet shown.
    void setNeighbours(StockNeighbours *neighbours) { m_neighbours = neighbours; }

    // Life cycle.
    void DataModuleCreate();
    void DataModuleDestroy();
    void OpenTables() {}
    void CloseTables();
    void RefreshDatasetLanguage();

    // StockDataModule, IncomingCertDraft.
    QList<DataSet *> dataSets() const override;
    DataSet &incomingCertHeaders() override { return BebizfT; }
    DataSet &incomingCertLines() override { return BebiztT; }
    DataSet &incomingCertDraftHeader() override { return BebizfT_TMP; }
    DataSet &incomingCertDraftLines() override { return BebiztT_TMP; }

    // Stock movements. The stock id is 0 (QUANTITY) or 1 (WSQUANTITY); any other throws
    // std::invalid_argument before anything moves. A line whose product id is 0, negative or
    // unknown moves nothing. Database errors reach the caller; rows moved before stay moved.

    // One product's counter; true when the product exists and was changed.
    bool ModifyKeszletByProduct(int StockID, int ProductID, double Quantity, bool Increment);
    // Every row of an open dataset (CIKKAZO and the named quantity field); nothing when closed.
    void ModifyKeszletByTable(bool Increment, DataSet &SourceTable,
                              const QString &Cikkmennyiseg_FieldName, int StockID);
    // The same for an open query, with a progress window.
    void ModifyKeszletByQuery(bool Increment, DataSet &SourceQuery,
                              const QString &Cikkmennyiseg_FieldName, int StockID);

    // 0 no warning, 1 the program stock would be at or under its minimum, 2 it would be negative.
    int GetNegativOrMinKeszlet(int CikkAzo, double Mennyiseg);
    // How much is missing to reach the minimum.
    static double GetMinKeszletKulonbseg(double Keszlet, double Minkesz);
    bool IsServiceItem(int ProductID);
    double GetProductQuantityByID(int ProductID, bool WithWSQuantity);
    double GetKeszletByCikkazo(int CikkAzo);
    double GetKeszletByCikknev(const QString &CikkNev);
    double GetEgysegarByCikkAzo(int CikkAzo);

    // The rounding stored stock values get: the base sensitivity and RoundPrecisionLimit.
    StockRounding stockRounding() const;
    StockCounters counters() const;
    // The base rounding settings and the program's number format, for the values shown.
    TRoundDataStorage baseRounding() const;
    NumberFormat numberFormat() const;
    // The settings of the logged-in user.
    TConfig &Config() const { return config(); }

    // Goods receipts (goodsreceiptdata.cpp).
    int GetNewBebizSorszam();
    // Deletes a stored voucher: its lines unless LogicalDel, then, unless the user is
    // modifying a stored voucher, marks the header deleted (LogicalDel) or deletes it.
    void DelBebizByID(int BebizId, bool LogicalDel);
    // The last purchase prices of the lines' products, in each product's currency.
    void UpdateUtBeszAr(DataSet &SourceTable, int CurrencyID);
    void GetBebizPrintData(int BebizId, bool FromTMP);

    // The stock list (stocklistdata.cpp): KeszletlistaQ built again for the choices, on the row
    // it was on when that product is still listed; clears StockListNeedRefresh.
    void CreateKeszletList(const StockListOptions &options);

    // Inventory counts (inventorydata.cpp).
    int GetNewLeltarSorszam(bool LastNonStorno);
    // Appends a new open inventory with the next number; its header stays current in LeltarfT.
    void NewInventory();
    void LeltarFeltolt(TLeltarFeltolt_Termek Termek, TLeltarFeltolt_Keszlet Keszlet);
    // Closes the open inventory of LeltarfT: header closed and both counters of every line's
    // product set to the counted quantities, with the user-log row, all in one transaction. On a
    // failure nothing of it stays: the inventory is open and every counter as before. An
    // inventory closed or discarded on another workstation meanwhile is said so and changes
    // nothing (false). Either way the inventory's datasets are closed.
    bool CloseInventory();
    // Closing with the webshop on: after the checks and the question the inventory closes and,
    // after the commit, its counted webshop quantities go to the webshop; a failed send has
    // said why and leaves the products marked changed for the next product upload. True when
    // the inventory closed. Without a webshop upload it says so and leaves the inventory open.
    bool CloseWithWebshopUpload();
    // Sends the counted webshop quantities of a closed inventory; unset: the program has no
    // webshop commands.
    std::function<bool(int inventoryId)> WebshopInventoryUpload;
    // Discards the open inventory of LeltarfT with its lines; no stock changes.
    void CancelInventory();
    // Cancels a closed normal inventory by a cancelling copy that takes back its difference.
    // Returns the new inventory's id. The inventory is locked and read again first: one
    // cancelled meanwhile (at another workstation) throws InventoryAlreadyCancelled, nothing
    // written.
    int StornoLeltar(int LeltarId, const QString &OldSorszam);
    int GetLeltarTypeById(int LeltarId);
    double GetKeszletFromleltar(int LeltarAzo, int CikkAzo);
    TSumNettoInLeltar GetSumNettoPriceInLeltar(int LeltarId);
    void GetLeltarPrintData(int LeltarId);
    // The open inventories (LEZARVA 0).
    int GetOpenInventoryCount();
    // The inventory page's work (inventorylifecycle.cpp). FindOpenInventory: the number of open
    // inventories; exactly one is opened in LeltarfT and LeltartT (more is a damaged database).
    int FindOpenInventory();
    void OpenInventory(int inventoryId);
    bool InventoryIsOpen() const;
    // Whether the inventory is still open in the database (another workstation may close it).
    bool InventoryStillOpen(int inventoryId);
    // The kinds of document the logged-in user has a draft of (their captions).
    QStringList OpenDraftKinds();
    // Opens and fills a new inventory under the product tables' lock, unless one is open (the
    // check is made under the lock) or the user has open drafts.
    NewInventoryResult StartNewInventory();
    // LeltarlistaQ: the closed inventories, on the row it was on, else on the last.
    void CreateInventoryList(const InventoryListOptions &options);
    // The normal inventories (open ones too) that list a product, in the database's order.
    struct InventoryOfProduct
    {
        int id = 0;
        QDateTime date;
        int number = 0;
    };
    QList<InventoryOfProduct> InventoriesOfProduct(int productId);
    // Adds a line for a product (one written after the inventory was opened) to the open
    // inventory, its book stock as the counted figure; false when there is no open inventory,
    // no such product or the product is listed already.
    bool AddInventoryLine(int productId);
    // Opens lines on an inventory's lines as its view window shows them: CIKKNEV, CIKKSZAM,
    // VALOSKESZLET, GEPIKESZLET, UTBESZAR, BRUTTOAR, by name.
    void OpenInventoryLines(DataSet &lines, int inventoryId);
    // Writes an inventory's lines with their values as a CSV file (";" between values, the
    // column names first); false, with a message, when the file cannot be written.
    bool ExportInventoryCSV(int inventoryId, const QString &fileName);
    // Writes a table as a CSV file: the columns (all when none are named) with their display
    // labels as the first line when labelled, else their names, one delimiter throughout; false,
    // with a message, when it cannot be written.
    bool writeCsv(DataSet &table, const QString &fileName, const QStringList &columns = {},
                  const QString &delimiter = QStringLiteral(";"),
                  const QString &marker = QStringLiteral("\""));

    bool LeltarFeltoltesAlatt = false;
    bool NewLeltarTeletByUser = false;
    bool StockListNeedRefresh = true;
    bool WSInventoryFillInProgress = false;

    // Goods-receipt datasets.
    DataSet BebizfT_TMP, BebiztT_TMP, BebizfT, BebiztT, BebizlistQ;
    DataSet Qprint_bebiz_fej, Qprint_bebiz_tetel, BebizStockTmpT;
    // Inventory datasets.
    DataSet LeltarfT, LeltartT, LeltarlistaQ, Qprint_leltar_fej, Qprint_leltar_tetel;
    // The stock list of the stock page.
    DataSet KeszletlistaQ;

private:
    void defineGoodsReceiptDataSets();
    void attachGoodsReceiptRules();
    void attachReceiptListRules();
    void defineInventoryDataSets();
    // The product view's rows an inventory lists, and one such row appended as a line.
    std::vector<QVariantList> inventoryProducts(const QString &where, const QVariantList &params);
    void appendInventoryLine(const QVariantList &row, bool zeroCounted);
    void defineStockListDataSet();
    // The stock list's column titles in the language in use.
    void labelStockList();
    void attachInventoryRules();
    void newReceiptHeader(DataSet &header, bool stored);
    void newReceiptLine(DataSet &line);
    void applyPriceRules(DataSet &lines);
    void moveRows(bool Increment, DataSet &Source, const QString &FieldName, int StockID,
                  bool withProgress);
    void refreshProducts();
    QString stornoRemark(const QString &number) const;

    TConfig &config() const;
    // The language's text of the key; the fallback while the language has none.
    QString text(const QString &key, const QString &fallback = {}) const;
    StockNeighbours &neighbours() const;
    bool grossEntry() const;

    TDataForm &m_data;
    TWSDataForm &m_ws;
    ShellServices &m_shell;
    DocumentRounding &m_rounding;
    DialogService &m_dialogs;
    TKorvProvider &m_provider;
    StockNeighbours *m_neighbours = nullptr;
    StockNeighbours m_idleNeighbours;
    bool m_lineCheck = true; // the goods-receipt line check runs while on
    QList<DataSet *> m_dataSets;
    std::vector<std::unique_ptr<DataLink>> m_links;
};
