#pragma once

#include "foundation/ui/tbaseframe.h"
#include "stock/wsstocktaking.h"

#include <functional>

class DialogService;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
struct TStyleColorData;

// What the webshop stock-taking page needs of the main window.
struct WebshopStockTakingServices
{
    TDataForm &data;
    DialogService &dialogs;
    std::function<StockCounters()> counters;
    // The product names of the lines.
    std::function<QString(int productId)> productName;
    // Sends the moved units (local product id, units) to the webshop; true when it took them.
    std::function<bool(const QList<QPair<int, double>> &moved)> send;
    // A webshop product waits for its upload: new documents and closes wait for it.
    std::function<bool()> unsentProducts;
    // After a close: the stock list is rebuilt and the webshop's quantities read back.
    std::function<void()> closed;
    // Prints a closed document (preview, or straight to the printer); unset: the buttons are
    // off.
    std::function<void(const WebshopStockTaking::Document &document, bool preview)> print;
};

// The webshop stock-taking page of the stock page: the open document's lines, units moved line
// by line or all at once, and the close.
class TWebshopStockTakingFrame : public TBaseFrame
{
    Q_OBJECT
public:
    explicit TWebshopStockTakingFrame(WebshopStockTakingServices services,
                                      QWidget *parent = nullptr);

    void NewInventory();
    void CancelInventory();
    void CloseInventory();
    // ">" (toWebshop) and "<" with the quantity box.
    void MoveCurrent(bool toWebshop);
    void MoveAll(bool toWebshop);
    void ShowDocument();

    // The closed documents on the list tab.
    void CreateInventoryList();
    // Prints the list's current document.
    void PrintDocument(bool preview);
    // The lines and the list in the grid colours of the colour scheme, the quantity box in its
    // edit-box colour; called when a style is taken on the style page.
    void SetColorByStyle(const TStyleColorData &colors);

    struct
    {
        QTabWidget *PcWebshopInventory = nullptr;
        QTableWidget *DbgList = nullptr;
        QTableWidget *DbgLines = nullptr;
        QLineEdit *EdQuantity = nullptr;
        QPushButton *BuNew = nullptr;
        QPushButton *BuCancel = nullptr;
        QPushButton *BuClose = nullptr;
        QPushButton *BuAdd = nullptr;
        QPushButton *BuRemove = nullptr;
        QPushButton *BuAddAll = nullptr;
        QPushButton *BuRemoveAll = nullptr;
        QPushButton *BuPrintPreview = nullptr;
        QPushButton *BuPrint = nullptr;
    } ui;

private:
    QString text(const QString &key) const;
    void ProviderNeedSet();
    void paintByScheme();

    WebshopStockTakingServices m_services;
    WebshopStockTaking m_document;
};
