#include "data/datamodule/tdataform.h"

#include "tests/data/datamodule/datamoduletesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The goods-receipt datasets, standing in for the stock data module.
class GoodsReceipts : public StockDataModule
{
public:
    DataSet headers;
    DataSet lines;

    QList<DataSet *> dataSets() const override
    {
        return {const_cast<DataSet *>(&headers), const_cast<DataSet *>(&lines)};
    }
    DataSet &incomingCertHeaders() override { return headers; }
    DataSet &incomingCertLines() override { return lines; }
};

using GoodsReceiptHook = DataModuleTest;

// A program without the stock data module has no goods receipts to open: asking for them shows
// nothing and leaves the other kinds working.
TEST_F(GoodsReceiptHook, WithoutTheStockDataModuleGoodsReceiptsAreSkipped)
{
    TDataForm &form = startedDataForm();

    EXPECT_NO_THROW(form.OpenEventualTables(ctIncomingCert));
    EXPECT_TRUE(m_dialogs.progressCaptions.isEmpty());
    EXPECT_EQ(m_dialogs.progressDepth, 0);

    form.OpenEventualTables(ctInvoice);
    EXPECT_TRUE(form.SzlakifT.isActive());

    // Withdrawn again, e.g. when the stock data module goes first at shutdown.
    GoodsReceipts stock;
    form.setStockDataModule(&stock);
    form.setStockDataModule(nullptr);
    m_dialogs.progressCaptions.clear();
    form.OpenEventualTables(ctIncomingCert);
    EXPECT_FALSE(stock.headers.isActive());
    EXPECT_TRUE(m_dialogs.progressCaptions.isEmpty());
}

} // namespace
