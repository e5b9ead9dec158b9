// The products page of the real main window, offscreen: its CSV items write the marked products
// and read a file back into the products.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "exchange/masterdatacsv/ui/tproductcategoryexportform.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "shell/tmainform.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ProductCsvPageTest : public ShellTest
{
protected:
    int addProduct(const QString &name, double price)
    {
        Connection &db = m_application->DataForm()->DataBase;
        const int id = m_application->DataForm()->GetNewID();
        db.execute(u"INSERT INTO PRODUCT (ID, LISTPRICE, PRODUCTTYPE, ACTIVEITEM, CURRENCYID, "
                   "DISCOUNT, STATUS, WSPRODUCT, TAX, QU) VALUES (?, ?, 0, 1, 0, 0, 0, 0, 27, "
                   "'db')"_s,
                   {id, price});
        db.execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES "
                   "(?, 'hu', ?)"_s,
                   {id, name});
        return id;
    }
};

} // namespace

TEST_F(ProductCsvPageTest, TheCsvItemsWriteTheMarkedProductsAndReadAFileBack)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *frame = qobject_cast<TProductListFrame *>(app.MainForm()->PageOf(u"MTsProducts"_s));
    ASSERT_NE(frame, nullptr);
    const int first = addProduct(u"Első"_s, 1000);
    addProduct(u"Második"_s, 500);
    frame->RefreshList();
    DataSet &rows = *frame->ui.DbgProductList->dataSet();
    ASSERT_TRUE(rows.locate(u"ID"_s, first));
    frame->ui.DbgProductList->setCurrentRowSelected(true);

    QTemporaryDir folder;
    const QString path = folder.filePath(u"termekek.csv"_s);
    frame->chooseCsvExportFile = [path] { return path; };
    auto *exportItem = frame->findChild<QAction *>(u"MiCsvExport"_s);
    ASSERT_NE(exportItem, nullptr);
    exportItem->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    ASSERT_EQ(lines.size(), 3); // the header, the marked product, the end
    EXPECT_TRUE(lines.at(0).startsWith("ID;PRODUCTTYPE;SZJ;NAME;"));
    EXPECT_TRUE(lines.at(1).startsWith(QByteArray::number(first) + ";0;"));

    // An empty note clears the stored one only when the user says so.
    app.DataForm()->DataBase.execute(u"UPDATE PRODUCT SET NOTE='régi' WHERE ID=?"_s, {first});
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ID;NAME;TAX;QU;LISTPRICE;NOTE\r\n" + QByteArray::number(first) +
               ";Els\xf5;27;db;1200;\r\n");
    file.close();
    frame->chooseCsvImportFile = [path] { return path; };
    frame->findChild<QAction *>(u"MiCsvImport"_s)->trigger();
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(app.DataForm()
                  ->DataBase.scalar(u"SELECT NOTE FROM PRODUCT WHERE ID=?"_s, {first})
                  .toString(),
              u"régi"_s);
    m_dialogs.confirmationAnswers.push_back(crYes);
    frame->findChild<QAction *>(u"MiCsvImport"_s)->trigger();
    EXPECT_EQ(app.DataForm()
                  ->DataBase.scalar(u"SELECT COALESCE(NOTE, '') FROM PRODUCT WHERE ID=?"_s,
                                    {first})
                  .toString(),
              QString());
    EXPECT_DOUBLE_EQ(app.DataForm()
                         ->DataBase.scalar(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {first})
                         .toDouble(),
                     1200);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().type, int(itOK));
}

// The category item opens the category window; a ticked category's products go into the file.
TEST_F(ProductCsvPageTest, TheCategoryItemWritesTheProductsOfTheTickedCategories)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *frame = qobject_cast<TProductListFrame *>(app.MainForm()->PageOf(u"MTsProducts"_s));
    ASSERT_NE(frame, nullptr);
    const int product = addProduct(u"Sör"_s, 300);
    Connection &db = app.DataForm()->DataBase;
    db.execute(u"INSERT INTO CATEGORY (ID, NAME, STATUS, PARENTID) VALUES (8001, 'Italok', 0, 0)"_s);
    db.execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID) VALUES (1, ?, 8001)"_s,
               {product});
    QTemporaryDir folder;
    const QString path = folder.filePath(u"kategoria.csv"_s);
    bool shown = false;
    QTimer::singleShot(0, frame, [&] {
        auto *form = qobject_cast<TProductCategoryexportForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        shown = true;
        form->chooseFile = [path](const QString &) { return path; };
        form->BuExport->click(); // nothing ticked: a balloon, no file
        EXPECT_FALSE(QFile::exists(path));
        form->ClbCategory->item(0)->setCheckState(Qt::Checked);
        form->BuExport->click();
    });
    frame->findChild<QAction *>(u"MiCategoryCsvExport"_s)->trigger();
    EXPECT_TRUE(shown);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(";\"Italok\"\r\n"));
}
