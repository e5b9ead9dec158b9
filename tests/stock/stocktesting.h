#pragma once

#include "data/datamodule/documentrounding.h"
#include "stock/stockneighbours.h"
#include "stock/tstockdataform.h"
#include "tests/data/datamodule/datamoduletesting.h"
#include "tests/data/datamodule/masterdatatesting.h"
#include "webshop/wsdataform.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

// The main window's rounding as the stock module reads it: the base sensitivity the test sets,
// and the rounding methods handed to it.
class FakeStockRounding : public DocumentRounding
{
public:
    double sensitivity = 0.01;
    QList<std::pair<TMainCertificateType, TRoundingMethodData>> handed;

    TRoundDataStorage RoundData(TMainCertificateType) const override;
    TRoundDataStorage BaseRoundData() const override;
    void SetRounding(TMainCertificateType kind, const TRoundingMethodData &method) override
    {
        handed.append({kind, method});
    }
};

// The main window and user services as the stock module sees them: a logged-in user, the user
// log rows it was asked to write (or a failure when failLog is set), the balloons shown.
class FakeStockNeighbours : public StockNeighbours
{
public:
    int userId = 7;
    bool active = true;
    bool webshop = false;
    bool failLog = false;
    QStringList log;
    QStringList balloons;

    int LoginedUserId() const override { return userId; }
    void AddUserLogRecord(const QString &Text) override
    {
        if (failLog)
            throw std::runtime_error("the user log cannot be written");
        log.append(Text);
    }
    bool MainFormActive() const override { return active; }
    bool WebShopEnabled() const override { return webshop; }
    void ShowWarningBalloon(const QString &Title, const QString &Text) override
    {
        balloons.append(Title + QStringLiteral(": ") + Text);
    }
    // The table locks taken and given back, in order ("+TABLES", "-TABLES"); onLock runs while
    // the lock is had, as another workstation's work would go on meanwhile.
    QStringList locks;
    std::function<void()> onLock;
    bool LockTables(const QString &Tables) override
    {
        locks.append(QStringLiteral("+") + Tables);
        if (onLock)
            onLock();
        return true;
    }
    void UnlockTables(const QString &Tables) override
    {
        locks.append(QStringLiteral("-") + Tables);
    }
};

// A started data module, webshop data module and stock data module on a new installation's
// database.
class StockTest : public DataModuleTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    TDataForm &data() { return *m_data; }
    TWSDataForm &ws() { return *m_ws; }
    TStockDataForm &stock() { return *m_stock; }
    Connection &database();

    struct ProductRow
    {
        double quantity = 0;
        double wsQuantity = 0;
        double minimum = 0;
        int type = 1;
        int active = 1;
        int status = 0;
        double listPrice = 0;
        double lastCost = 0;
        int currencyId = 0;
    };
    // A product with its default-language name; returns its id.
    int addProduct(const QString &name, const ProductRow &row);
    int addProduct(const QString &name, double quantity = 0)
    {
        ProductRow row;
        row.quantity = quantity;
        return addProduct(name, row);
    }
    double quantity(int productId);
    double wsQuantity(int productId);
    int status(int productId);
    QVariant value(const QString &sql, const QVariantList &params = {});

    // Stored documents of products, each recorded at 10:00 of the given day of March 2026.
    static QDateTime at(int day) { return QDateTime(QDate(2026, 3, day), QTime(10, 0)); }
    // A document of the header and line tables with one line of the product.
    void document(const QString &headerTable, const QString &lineTable, int product,
                  double quantity, int day, int modKeszlet = 1, int type = 0, int stockId = 0);
    // A closed normal inventory with one line.
    void inventory(int product, double book, double counted, int day, double countedWs = 0);
    // A till receipt that moved stock, with one line.
    void receipt(int product, double quantity, int day, int receiptOk);

    FakeStockRounding m_rounding;
    FakeStockNeighbours m_stockNeighbours;
    FakeNeighbours m_dataNeighbours;
    IdlePages m_pages;

private:
    TDataForm *m_data = nullptr;
    std::unique_ptr<TWSDataForm> m_ws;
    std::unique_ptr<TStockDataForm> m_stock;
};

// A memory dataset of document lines: CIKKAZO and Mennyiseg, open, with the rows given.
void fillLines(DataSet &lines, const QList<std::pair<int, double>> &rows);
