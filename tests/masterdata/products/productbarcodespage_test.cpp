// The products page's barcodes in the real main window, offscreen: the codes of the business's
// GS1 prefix from the barcode items, the message when the prefix gives none, and the barcode
// label window on the current or the marked products.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/text/ean13.h"
#include "masterdata/products/ui/producttexts.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "printing/labels/ean13codes.h"
#include "printing/labels/ui/tbarcodeprintform.h"
#include "shell/tmainform.h"

#include <QAction>
#include <QApplication>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the products page of the started application through its menu actions and buttons, then
// checks the database, the recorded dialogs or the label window. Products are inserted straight
// into the tables, so a test calls RefreshList before it locates them in the grid. The menu items
// act on the grid's current row or on its marked rows, which is why locate or mark comes before
// trigger. The dialogs land in m_dialogs, while the modal label window is handled from inside its
// own event loop by labelWindow.
class ProductBarcodesPageTest : public ShellTest
{
protected:
    TProductListFrame &page()
    {
        LedgoraApplication &app = startedAsAdministrator();
        auto *frame = qobject_cast<TProductListFrame *>(app.MainForm()->PageOf(u"MTsProducts"_s));
        EXPECT_NE(frame, nullptr);
        TConfig &config = *app.MainForm()->config();
        // Ten digits of prefix are 599 and 1234567 together. Of the 13 digits of a code the last
        // is the check digit, so two are left for the item: 100 codes in all.
        config.SetEAN13_PrefixLength(10);
        config.SetEAN13_CountryId(599);
        config.SetEAN13_CompanyID(1234567);
        return *frame;
    }
    int addProduct(const QString &name, const QString &barcode = {})
    {
        const int id = m_application->DataForm()->GetNewID();
        db().execute(u"INSERT INTO PRODUCT (ID, LISTPRICE, PRODUCTTYPE, ACTIVEITEM, CURRENCYID, "
                     "DISCOUNT, STATUS, WSPRODUCT, BARCODE) VALUES (?, 1000, 1, 1, 0, 0, 0, 0, ?)"_s,
                     {id, barcode});
        // The name is kept apart from the product, one row for each language; the tests look for
        // the Hungarian one.
        db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES "
                     "(?, 'hu', ?)"_s,
                     {id, name});
        return id;
    }
    QString barcodeOf(int id)
    {
        // Reads the table and not the grid, so a code counts here once it has been written.
        return db().scalar(u"SELECT BARCODE FROM PRODUCT WHERE ID=?"_s, {id}).toString();
    }
    void trigger(TProductListFrame &frame, const QString &action)
    {
        auto *item = frame.findChild<QAction *>(action);
        ASSERT_NE(item, nullptr) << action.toStdString();
        item->trigger();
    }
    // Marks rows by making each the current one in turn. The dataset is the grid's own, so locate
    // moves the grid's current row too, and the last id stays current afterwards.
    void mark(TProductListFrame &frame, const QList<int> &ids)
    {
        DataSet &rows = *frame.ui.DbgProductList->dataSet();
        for (const int id : ids) {
            ASSERT_TRUE(rows.locate(u"ID"_s, id));
            frame.ui.DbgProductList->setCurrentRowSelected(true);
        }
    }
    // The barcode label window that action opens (checked inside its modal loop); false when
    // none opened.
    bool labelWindow(const std::function<void()> &action,
                     const std::function<void(TBarcodePrintForm &)> &check)
    {
        bool opened = false;
        // Must be queued before the action runs: a modal window blocks action() until it closes,
        // and its event loop is what fires this timer.
        QTimer::singleShot(0, [&] {
            // The cast gives null both when no modal window is open and when it is of another
            // type, and then opened stays false.
            auto *window = qobject_cast<TBarcodePrintForm *>(QApplication::activeModalWidget());
            if (!window)
                return;
            opened = true;
            check(*window);
            // Ends the modal loop; without it action() would never return.
            window->reject();
        });
        action();
        // When no window opened, the timer is still waiting. It has to fire here, while the local
        // variables it captured by reference still exist.
        QApplication::processEvents();
        return opened;
    }
    Connection &db() { return m_application->DataForm()->DataBase; }
};

} // namespace

TEST_F(ProductBarcodesPageTest, TheBarcodeItemsGiveCodesOfTheBusinessPrefix)
{
    TProductListFrame &frame = page();
    const int current = addProduct(u"Kalapács"_s);
    const int first = addProduct(u"Fogó"_s);
    const int second = addProduct(u"Véső"_s);
    const int coded = addProduct(u"Kódos"_s, u"5990000000017"_s);
    frame.RefreshList();
    ASSERT_TRUE(frame.ui.DbgProductList->dataSet()->locate(u"ID"_s, current));
    trigger(frame, u"MiBarcodeCurrent"_s);
    const QString code = barcodeOf(current);
    EXPECT_TRUE(code.startsWith(u"5991234567"_s)) << code.toStdString();
    // The prefix alone would not show a wrong last digit, so the check digit is tested as well.
    EXPECT_TRUE(Ean13::valid(code)) << code.toStdString();

    // The marked ones without a code get different codes; a code already there stays.
    mark(frame, {first, second, coded});
    trigger(frame, u"MiBarcodeSelected"_s);
    for (const int id : {first, second})
        EXPECT_TRUE(barcodeOf(id).startsWith(u"5991234567"_s)) << barcodeOf(id).toStdString();
    // Both codes come from one run, so the second must see the number the first has just used.
    EXPECT_NE(barcodeOf(first), barcodeOf(second));
    EXPECT_NE(barcodeOf(first), code);
    EXPECT_EQ(barcodeOf(coded), u"5990000000017"_s);
}

TEST_F(ProductBarcodesPageTest, WithoutAFreeCodeNothingIsWrittenAndTheUserIsTold)
{
    TProductListFrame &frame = page();
    TConfig &config = *m_application->MainForm()->config();
    // Every item number of the prefix taken.
    Ean13Parts parts{10, 599, 1234567, 0};
    // Item numbers 0 to 99 are all that two digits allow; with a product on each, the prefix has
    // no free code left.
    for (int item = 0; item < 100; ++item) {
        parts.ProductId = item;
        addProduct(u"Foglalt %1"_s.arg(item), Ean13Codes::compose(parts));
    }
    const struct
    {
        int prefixLength;
        QString message;
    } cases[] = {{10, u"Ean13RanOutWarning"_s}, {5, u"Ean13PrefixLengthWarning"_s}};
    // The same request fails for two reasons: at length 10 the numbers are used up, at length 5
    // the prefix length itself is refused. Each has its own message.
    for (const auto &c : cases) {
        config.SetEAN13_PrefixLength(c.prefixLength);
        const int id = addProduct(u"Új %1"_s.arg(c.prefixLength));
        frame.RefreshList();
        ASSERT_TRUE(frame.ui.DbgProductList->dataSet()->locate(u"ID"_s, id));
        // Counted just before the trigger, so that dialogs of the earlier round are not taken for
        // this one's.
        const qsizetype before = m_dialogs.shown.size();
        trigger(frame, u"MiBarcodeCurrent"_s);
        EXPECT_TRUE(barcodeOf(id).isEmpty()) << c.prefixLength;
        // Stops the test if no dialog came, since last() on an empty list is not allowed.
        ASSERT_EQ(m_dialogs.shown.size(), before + 1) << c.prefixLength;
        EXPECT_EQ(m_dialogs.shown.last().text, productText(c.message));

        // The run over every product stops the same way and marks nothing generated.
        m_dialogs.confirmationAnswers = {crYes};
        trigger(frame, u"MiBarcodeAll"_s);
        EXPECT_EQ(m_dialogs.shown.last().text, productText(c.message));
        // Counts over the whole table: the products inserted with a code leave GENERATEDBARCODE
        // unset, so a single 1 would come from the run.
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PRODUCT WHERE GENERATEDBARCODE=1"_s).toInt(),
                  0);
        EXPECT_TRUE(barcodeOf(id).isEmpty());
    }
}

TEST_F(ProductBarcodesPageTest, TheLabelItemsOpenTheLabelWindowOnTheCurrentOrTheMarkedProducts)
{
    TProductListFrame &frame = page();
    const int coded = addProduct(u"Kódos"_s, u"5991234567003"_s);
    const int bare = addProduct(u"Kód nélküli"_s);
    frame.RefreshList();
    DataSet &rows = *frame.ui.DbgProductList->dataSet();

    // One product: its copies, the code and name in the caption.
    ASSERT_TRUE(rows.locate(u"ID"_s, coded));
    // The action runs inside labelWindow, and the checks run while the window is still open; its
    // rows could not be read after it closes.
    EXPECT_TRUE(labelWindow([&] { trigger(frame, u"MiBarcodePrintCurrent"_s); },
                            [](TBarcodePrintForm &window) {
                                EXPECT_TRUE(window.windowTitle().contains(
                                    u"5991234567003 - Kódos"_s));
                                const BarcodeLabels::Rows labels = window.labelRows();
                                // The copies start at 100 for a single product, and each copy is a
                                // label row of its own.
                                ASSERT_EQ(labels.labels.size(), 100);
                                EXPECT_EQ(labels.labels.first().ProductName, u"Kódos"_s);
                                // The list price is 1000; looking for the digit 1 alone keeps the
                                // check free of separators and currency signs.
                                EXPECT_TRUE(labels.labels.first().ProductPrice.contains(
                                    u"1"_s));
                            }));
    // A product without a code opens no window.
    ASSERT_TRUE(rows.locate(u"ID"_s, bare));
    // This goes through the page's button instead of the menu. The empty check is not run, as no
    // window comes up to pass to it.
    EXPECT_FALSE(labelWindow([&] { frame.ui.BuPrintBarcode->click(); },
                             [](TBarcodePrintForm &) {}));

    // The marked products: one label each; the one without a code is left out and named.
    mark(frame, {coded, bare});
    EXPECT_TRUE(labelWindow([&] { trigger(frame, u"MiBarcodePrintSelected"_s); },
                            [](TBarcodePrintForm &window) {
                                // With several products the number of copies cannot be set.
                                EXPECT_FALSE(window.ui.SpeBarcodeCounter->isEnabled());
                                const BarcodeLabels::Rows labels = window.labelRows();
                                // Two products are marked but one label results; the other
                                // product's name goes to skipped.
                                ASSERT_EQ(labels.labels.size(), 1);
                                EXPECT_EQ(labels.labels.first().Barcode, u"5991234567003"_s);
                                EXPECT_EQ(labels.skipped, QStringList{u"Kód nélküli"_s});
                            }));
}
