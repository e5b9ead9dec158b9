// The products page of the real main window, offscreen: its CSV items write the marked products
// and read a file back into the products.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "exchange/masterdatacsv/ui/tmasterdataexportform.h"
#include "exchange/masterdatacsv/ui/tmasterdataimportviewform.h"
#include "exchange/masterdatacsv/ui/tproductcategoryexportform.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "shell/tmainform.h"
#include "stock/wsstocktaking.h"
#include "foundation/translation/tkorvprovider.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Adds what the page tests share: products put straight into the database, and handlers that
// operate the modal import preview. A handler has to be queued before the menu item is triggered,
// because trigger() does not return while the preview is open.
class ProductCsvPageTest : public ShellTest
{
protected:
    // Stores the product with VAT 27, unit db and currency 0, and its name as the Hungarian
    // description. The rows go in behind the page's back, so a test that uses the list calls
    // RefreshList afterwards.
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
    // Works on the import preview once it is shown.
    static void onPreview(std::function<void(TMasterDataImportViewForm &)> work)
    {
        // The zero timer fires once an event loop runs, which is the preview's own loop when an
        // import is triggered next. The work is moved into the lambda because onPreview has
        // returned by then; whatever the work captures by reference must still be alive at that
        // time.
        QTimer::singleShot(0, qApp, [work = std::move(work)] {
            auto *preview =
                qobject_cast<TMasterDataImportViewForm *>(QApplication::activeModalWidget());
            // Another dialog may be open in place of the preview. It is rejected so that the
            // waiting trigger() returns and the test ends with a failure rather than hanging.
            if (!preview) {
                ADD_FAILURE() << "the import preview is not shown";
                if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    dialog->reject();
                return;
            }
            work(*preview);
        });
    }
    // Takes the rows over as they were read, for tests that correct nothing.
    static void importInPreview()
    {
        onPreview([](TMasterDataImportViewForm &preview) { preview.BuImport->click(); });
    }
};

} // namespace

// One file path serves for the export and for two imports of a file written by hand. The second
// import repeats the first with a different answer about empty values, so the difference in the
// stored note comes from that answer alone.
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
    // Two products exist but one is marked, and the mark decides what is exported: the file must
    // hold a single product line.
    frame->ui.DbgProductList->setCurrentRowSelected(true);

    QTemporaryDir folder;
    const QString path = folder.filePath(u"termekek.csv"_s);
    // Replaces the file chooser, which would otherwise wait for a user.
    frame->chooseCsvExportFile = [path] { return path; };
    auto *exportItem = frame->findChild<QAction *>(u"MiCsvExport"_s);
    ASSERT_NE(exportItem, nullptr);
    QTimer::singleShot(0, qApp, [] {
        auto *form = qobject_cast<TMasterDataExportForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->BuExport->click();
    });
    exportItem->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The text ends with a line feed, so split() gives an empty last element: header, product and
    // that remainder make three.
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    ASSERT_EQ(lines.size(), 3); // the header, the marked product, the end
    EXPECT_TRUE(lines.at(0).startsWith("ID;PRODUCTTYPE;SZJ;NAME;"));
    EXPECT_TRUE(lines.at(1).startsWith(QByteArray::number(first) + ";0;"));

    // An empty note clears the stored one only when the user says so.
    app.DataForm()->DataBase.execute(u"UPDATE PRODUCT SET NOTE='régi' WHERE ID=?"_s, {first});
    // Opening for writing empties the file, so the export is replaced by the import content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // F5 is ő in Windows-1250, so the name equals the stored Első. The row brings the new price
    // 1200 and an empty note.
    file.write("ID;NAME;TAX;QU;LISTPRICE;NOTE\r\n" + QByteArray::number(first) +
               ";Els\xf5;27;db;1200;\r\n");
    file.close();
    frame->chooseCsvImportFile = [path] { return path; };
    importInPreview();
    frame->findChild<QAction *>(u"MiCsvImport"_s)->trigger();
    // The import asked one question. No answer was prepared for it, and the old note stays.
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(app.DataForm()
                  ->DataBase.scalar(u"SELECT NOTE FROM PRODUCT WHERE ID=?"_s, {first})
                  .toString(),
              u"régi"_s);
    // The answer has to be waiting before the import starts, because the question comes up while
    // trigger() is still running.
    m_dialogs.confirmationAnswers.push_back(crYes);
    importInPreview();
    frame->findChild<QAction *>(u"MiCsvImport"_s)->trigger();
    // COALESCE lets the check accept a cleared note stored either as NULL or as an empty text.
    EXPECT_EQ(app.DataForm()
                  ->DataBase.scalar(u"SELECT COALESCE(NOTE, '') FROM PRODUCT WHERE ID=?"_s,
                                    {first})
                  .toString(),
              QString());
    EXPECT_DOUBLE_EQ(app.DataForm()
                         ->DataBase.scalar(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {first})
                         .toDouble(),
                     1200);
    // With no row left over, the last message is of the OK kind; the preview test below gets a
    // warning when a row stays.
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
    // If the category window does not come up, the lambda returns early, shown stays false and the
    // check after the trigger reports it.
    QTimer::singleShot(0, frame, [&] {
        auto *form = qobject_cast<TProductCategoryexportForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        shown = true;
        // The window has its own file chooser hook, separate from those of the page. The argument
        // is ignored.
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
    // The product has one category, so the file has one category column and the category name
    // closes the line.
    EXPECT_TRUE(file.readAll().contains(";\"Italok\"\r\n"));
}

// The file's rows are shown for correction first: an edited name, a row added by hand and a
// deleted row go in as the grid holds them; a row the chosen identification cannot take stays.
TEST_F(ProductCsvPageTest, TheImportPreviewWritesTheCorrectedRowsAndKeepsTheRest)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *frame = qobject_cast<TProductListFrame *>(app.MainForm()->PageOf(u"MTsProducts"_s));
    ASSERT_NE(frame, nullptr);
    Connection &db = app.DataForm()->DataBase;
    const int screw = addProduct(u"Csavar"_s, 100);
    // The barcode ties this product to the file's first row, whose name Screw differs from the
    // stored Csavar. Matching by name would not find it.
    db.execute(u"UPDATE PRODUCT SET BARCODE='5990000000017' WHERE ID=?"_s, {screw});
    // The preview can offer English only if the language is in the table; the handler below looks
    // it up by its locale.
    db.execute(u"INSERT INTO LANGUAGE (LOCALE, NAME, ISDEFAULT) VALUES ('en', 'English', 0)"_s);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"termekek.csv"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The columns become grid columns 0 to 4 in this order, and the handler relies on it: 3 is the
    // price and 4 the barcode. The two later rows have no barcode.
    file.write("NAME;TAX;QU;LISTPRICE;BARCODE\r\n"
               "Screw;27;db;150;5990000000017\r\n"
               "Torolt;27;db;1;\r\n"
               "Nincs kod;27;db;9;\r\n");
    file.close();
    frame->chooseCsvImportFile = [path] { return path; };
    int shownRows = -1;
    int leftRows = -1;
    QString language;
    // The handler stores what it sees in locals of the test. That works because trigger() does not
    // return until the handler has closed the preview.
    onPreview([&](TMasterDataImportViewForm &preview) {
        shownRows = preview.DbgPreview->rowCount();
        language = preview.DbcLanguage->currentData().toString();
        // English names, products found by barcode.
        preview.DbcLanguage->setCurrentIndex(preview.DbcLanguage->findData(u"en"_s));
        // Index 1 chooses the barcode, and it must be set before the import button is clicked.
        preview.CobIdentifyField->setCurrentIndex(1);
        preview.DbgPreview->item(0, 3)->setText(u"175"_s); // LISTPRICE corrected
        // Deleting works on the current row, so row 1, Torolt, is made current first. Screw and
        // Nincs kod remain, and the new row is then added at the end as index 2.
        preview.DbgPreview->setCurrentCell(1, 0);
        preview.BuDelete->click();
        preview.BuNew->click();
        const int added = preview.DbgPreview->rowCount() - 1;
        // Listed in the order of the file's columns, as the loop uses the position as the column
        // number.
        const QStringList values{u"Anya"_s, u"27"_s, u"db"_s, u"20"_s, u"5990000000024"_s};
        for (int column = 0; column < values.size(); ++column)
            preview.DbgPreview->item(added, column)->setText(values.at(column));
        preview.BuImport->click();
        // The row without a barcode stays for correction; the window stays open.
        leftRows = preview.DbgPreview->rowCount();
        // An import that leaves rows does not close the window, so the handler has to close it or
        // trigger() would keep waiting.
        EXPECT_TRUE(preview.isVisible());
        preview.BuClose->click();
    });
    frame->findChild<QAction *>(u"MiCsvImport"_s)->trigger();
    EXPECT_EQ(shownRows, 3);
    // Read before the handler switched to English, so this is the language the preview starts
    // with.
    EXPECT_EQ(language, u"hu"_s);
    EXPECT_EQ(leftRows, 1);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    // The leftover row turns the closing message into a warning.
    EXPECT_EQ(m_dialogs.shown.last().type, int(itWarning));
    // The barcode's product got the corrected price and its English name.
    EXPECT_DOUBLE_EQ(
        db.scalar(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {screw}).toDouble(), 175);
    EXPECT_EQ(db.scalar(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=? AND "
                        "LOCALE='en'"_s,
                        {screw})
                  .toString(),
              u"Screw"_s);
    // The English name was added beside the Hungarian one, which must not be overwritten.
    EXPECT_EQ(db.scalar(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=? AND "
                        "LOCALE='hu'"_s,
                        {screw})
                  .toString(),
              u"Csavar"_s);
    // The row added by hand is a new product; the deleted one is not.
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM PRODUCT WHERE BARCODE='5990000000024'"_s).toInt(),
              1);
    EXPECT_EQ(
        db.scalar(u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION WHERE NAME='Torolt'"_s).toInt(), 0);
}

// The export window writes the ticked columns with the separator and string marker chosen in it
// (kept for the next time) and, when asked, the captions as the header.
TEST_F(ProductCsvPageTest, TheExportWindowWritesTheTickedColumnsWithItsSeparator)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *frame = qobject_cast<TProductListFrame *>(app.MainForm()->PageOf(u"MTsProducts"_s));
    ASSERT_NE(frame, nullptr);
    // The quotes in the name test the string marker: with an apostrophe chosen as marker, they
    // must be written as they are, not doubled.
    const int id = addProduct(u"Csavar \"M6\""_s, 1000);
    frame->RefreshList();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"termekek.csv"_s);
    frame->chooseCsvExportFile = [path] { return path; };
    bool shown = false;
    QTimer::singleShot(0, qApp, [&] {
        auto *form = qobject_cast<TMasterDataExportForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        shown = true;
        ASSERT_EQ(form->LiFields->count(), 26);
        // The visible text of an item may be a caption, so the column is identified by the name
        // kept in the item's user data. At the start all columns are ticked.
        for (int row = 0; row < form->LiFields->count(); ++row) {
            const QString column = form->LiFields->item(row)->data(Qt::UserRole).toString();
            EXPECT_EQ(form->LiFields->item(row)->checkState(), Qt::Checked);
            if (column != u"NAME"_s && column != u"LISTPRICE"_s)
                form->LiFields->item(row)->setCheckState(Qt::Unchecked);
        }
        form->CoBseparator->setCurrentText(u","_s);
        form->CoBdelimiter->setCurrentText(u"'"_s);
        form->BuExport->click();
    });
    frame->findChild<QAction *>(u"MiCsvExport"_s)->trigger();
    ASSERT_TRUE(shown);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    // trimmed() removes the carriage return that split() leaves. ID is in the header although the
    // loop kept just NAME and LISTPRICE ticked.
    EXPECT_EQ(lines.at(0).trimmed(), "ID,NAME,LISTPRICE");
    EXPECT_TRUE(lines.at(1).startsWith(QByteArray::number(id) + ",'Csavar \"M6\"',1000"))
        << lines.at(1).constData();
    // The choices made in the window must reach the configuration, from which the next export can
    // take them.
    EXPECT_EQ(app.MainForm()->config()->GetCSV_separator(), u","_s);
    EXPECT_EQ(app.MainForm()->config()->GetCSV_delimiter(), u"'"_s);

    // The captions as the header: the name column under its caption in the language.
    QTimer::singleShot(0, qApp, [] {
        auto *form = qobject_cast<TMasterDataExportForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->RbLanguagedFieldName->setChecked(true);
        form->BuExport->click();
    });
    frame->findChild<QAction *>(u"MiCsvExport"_s)->trigger();
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // With column names as the header and all columns ticked, the line would begin with this text.
    // The comma is the separator kept from the first export.
    EXPECT_FALSE(file.readLine().startsWith("ID,PRODUCTTYPE,SZJ,NAME"));
}

// While a webshop stock-taking is open (webshop functions on) the product import refuses with a
// warning before any file is chosen; without the webshop, or once the stock-taking is gone, the
// import goes on to its file and preview.
TEST_F(ProductCsvPageTest, AnOpenWebshopStockTakingRefusesTheProductImport)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    auto *frame = qobject_cast<TProductListFrame *>(mainForm.PageOf(u"MTsProducts"_s));
    ASSERT_NE(frame, nullptr);
    addProduct(u"Csavar"_s, 100);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"termekek.csv"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("NAME;TAX;QU;LISTPRICE\r\nAnya;27;db;20\r\n");
    file.close();
    // Counts how often the import got as far as choosing a file, which tells a refusal before that
    // step from one after it.
    int chosen = 0;
    frame->chooseCsvImportFile = [&chosen, path] {
        ++chosen;
        return path;
    };
    const QString warning = u"A webáruház leltár szerkesztés alatt van"_s;
    // Gives the message key a known text, so the warning can be recognised by comparison whatever
    // the translation holds.
    mainForm.Provider()->SetValue(u"WSInventoryUnderEditWarning"_s, warning);
    WebshopStockTaking taking(*app.DataForm(), {});
    taking.newDocument();
    // openDocument() gives 0 when no stock-taking is open, so this makes sure that the refusal
    // below has a cause.
    ASSERT_NE(taking.openDocument(), 0);

    // The order matters: the last case cancels the stock-taking and nothing opens it again, so the
    // cases that need it open come first.
    const struct
    {
        bool webshop, open, refused;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const auto &row : cases) {
        if (!row.open && taking.openDocument() != 0)
            taking.cancel();
        app.WebshopEnabled = row.webshop;
        const int before = chosen;
        const qsizetype messages = m_dialogs.shown.size();
        // Queued just for the cases that should reach the preview. In a refused case the handler
        // would find no preview and record a failure of its own.
        if (!row.refused)
            onPreview([](TMasterDataImportViewForm &preview) { preview.BuClose->click(); });
        frame->findChild<QAction *>(u"MiCsvImport"_s)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(chosen - before, row.refused ? 0 : 1) << row.webshop << row.open;
        // The count is compared first, so last() is not called on an empty list and a warning from
        // an earlier case is not taken for a new one.
        const bool warned = m_dialogs.shown.size() > messages &&
                            m_dialogs.shown.last().text == warning &&
                            m_dialogs.shown.last().type == int(itWarning);
        EXPECT_EQ(warned, row.refused) << row.webshop << row.open;
    }
    // The previews were closed without importing, so the product in the file must not have been
    // stored.
    EXPECT_EQ(app.DataForm()->DataBase.scalar(
                  u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION WHERE NAME='Anya'"_s).toInt(),
              0);
}

// The same open webshop stock-taking refuses a new product, a new one by the selected, an edit
// and a delete from the products page, each with the warning and before any editor opens.
TEST_F(ProductCsvPageTest, AnOpenWebshopStockTakingRefusesNewEditAndDelete)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    auto *frame = qobject_cast<TProductListFrame *>(mainForm.PageOf(u"MTsProducts"_s));
    ASSERT_NE(frame, nullptr);
    const int id = addProduct(u"Csavar"_s, 100);
    frame->RefreshList();
    // The copy, the edit and the delete work on the current product, so it has to be this one
    // before they run.
    ASSERT_EQ(frame->currentProductId(), id);
    const QString warning = u"A webáruház leltár szerkesztés alatt van"_s;
    mainForm.Provider()->SetValue(u"WSInventoryUnderEditWarning"_s, warning);
    WebshopStockTaking taking(*app.DataForm(), {});
    taking.newDocument();
    ASSERT_NE(taking.openDocument(), 0);
    app.WebshopEnabled = true;
    // An editor that opened against the rule would wait for its user: close it and fail.
    bool editorOpened = false;
    QTimer closer;
    // A repeating timer also fires inside the event loop of a modal editor. It notes the opening
    // and closes the editor, so a command that wrongly opens one ends in a failed check instead of
    // a hang.
    QObject::connect(&closer, &QTimer::timeout, qApp, [&editorOpened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            editorOpened = true;
            modal->close();
        }
    });
    closer.start(200);

    // Delete stands last because the second loop below runs the first three commands and leaves it
    // out.
    const struct
    {
        const char *command;
        std::function<void()> run;
    } commands[] = {
        {"new", [frame] { frame->NewProduct(); }},
        {"new by selected", [frame] { frame->NewProductBySelected(); }},
        {"edit", [frame] { frame->ModifyProduct(); }},
        {"delete", [frame] { frame->DeleteProducts(); }},
    };
    for (const auto &command : commands) {
        const qsizetype messages = m_dialogs.shown.size();
        command.run();
        // Exactly one message per command: none would mean the command was let through, two that
        // it went on after the refusal.
        ASSERT_EQ(m_dialogs.shown.size(), messages + 1) << command.command;
        EXPECT_EQ(m_dialogs.shown.last().text, warning) << command.command;
        EXPECT_EQ(m_dialogs.shown.last().type, int(itWarning)) << command.command;
    }

    // With the stock-taking gone, a category not yet uploaded refuses new and edit with its own
    // warning; the delete is not held by it.
    taking.cancel();
    // The open stock-taking must be gone first, or its warning would hide the one tested next.
    ASSERT_EQ(taking.openDocument(), 0);
    // STATUS 1 makes the category count as not uploaded; the category in the export test above has
    // 0.
    app.DataForm()->DataBase.execute(
        u"INSERT INTO CATEGORY (ID, NAME, STATUS) VALUES (990001, 'Csavarok', 1)"_s);
    for (int i = 0; i < 3; ++i) {
        const qsizetype messages = m_dialogs.shown.size();
        commands[i].run();
        ASSERT_EQ(m_dialogs.shown.size(), messages + 1) << commands[i].command;
        // The text is compared in part, since here the test sets no message of its own as it did
        // for the stock-taking.
        EXPECT_TRUE(m_dialogs.shown.last().text.contains(u"fel nem töltött kategóriák"_s))
            << commands[i].command << m_dialogs.shown.last().text.toStdString();
    }
    closer.stop();
    EXPECT_FALSE(editorOpened);
    // The refused delete must have left the product in the table.
    EXPECT_EQ(app.DataForm()->DataBase.scalar(u"SELECT COUNT(*) FROM PRODUCT WHERE ID="_s +
                                              QString::number(id)).toInt(),
              1);
}
