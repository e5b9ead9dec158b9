#pragma once

#include "foundation/dataset/dataset.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <vector>

class DialogService;
class TDataForm;
class TKorvProvider;
class TStockDataForm;
class TWSDataForm;

// The choices of the sold quantities and excess inventory lists.
struct SoldQuantityOptions
{
    bool period = false; // only documents recorded from `from` to `to`, both days whole
    QDate from;
    QDate to;
    int type = 0;               // 0 every product, 1 products, 2 services
    bool activeOnly = true;     // sold quantities: inactive products left out
    bool soldOnly = false;      // sold quantities: products that sold 0 or less left out
    double limit = 0;           // excess inventory: sold no more than this
    bool inStockOnly = false;   // excess inventory: products without stock left out
    bool webshopOrders = false; // excess inventory: the webshop's orders count as sales
};

// The quantities sold per product in a period (invoices and delivery notes that moved stock),
// and the excess inventory: the active products that sold no more than a limit, with their
// stock, its purchase value and the product's price. Both are built on request into memory
// tables and can be written as CSV files.
class SoldQuantityLists
{
public:
    SoldQuantityLists(TStockDataForm &stock, TDataForm &data, TWSDataForm &webshop,
                      DialogService &dialogs, TKorvProvider &provider);

    void CreateSoldQuantityList(const SoldQuantityOptions &options);
    void CreateExcessInventoryList(const SoldQuantityOptions &options);
    // Writes the list (in its current order) with the program's CSV settings; false, with a
    // message, when the file cannot be written.
    bool ExportSoldQuantity(const QString &fileName);
    bool ExportExcessInventory(const QString &fileName);
    // The proposed file name of the sold quantities' export.
    static QString soldQuantityFileName(const SoldQuantityOptions &options);
    // 0 by name, 1 by the quantity sold (largest first).
    static void setOrder(DataSet &list, int order);
    // The lists' column labels in the provider's language (after a change of language).
    void refreshLabels();

    DataSet SoldQuantityMT;
    DataSet ExcessInventoryMT;

private:
    struct ListedProduct
    {
        int id = 0;
        int webId = 0;
        QString name;
        QString unit;
        QString nor;
        QString articleNr;
        QString barcode;
    };
    struct Sales
    {
        QHash<int, double> invoiced;
        QHash<int, double> delivered;
        QHash<int, double> ordered; // by webshop id
        std::vector<ListedProduct> products;
    };
    Sales gatherSales(const SoldQuantityOptions &options, bool activeOnly, bool orders);
    static void appendProduct(DataSet &table, const ListedProduct &product, double sold);
    void defineFields(DataSet &table);
    QString productStatement(const SoldQuantityOptions &options, bool activeOnly) const;
    QHash<int, double> soldBy(const QString &sql, const SoldQuantityOptions &options,
                              const QString &timeColumn);
    bool exportList(DataSet &table, const QStringList &columns, const QString &fileName);
    QString text(const QString &key) const;

    TStockDataForm &m_stock;
    TDataForm &m_data;
    TWSDataForm &m_ws;
    DialogService &m_dialogs;
    TKorvProvider &m_provider;
};
