/*
 * Drives the goods-receipt page through its own widgets and reads the outcome back with SQL, so a
 * test covers both the controls and the tables behind them. A test opens the page first and hands
 * the returned frame to the other helpers, which look the controls up in it by object name. A
 * product has to be stored before a line is typed, because the line finds it through the page's
 * search input. Stored receipts go round the page, straight into the final tables. The database
 * connection comes from the Shell base.
 */
#pragma once

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "shell/tmainform.h"
#include "stock/tstockdataform.h"
#include "webshop/wsdataform.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// The goods-receipt page of the real main window, offscreen: the page, its controls, a product,
// the parties and lines typed, and closed receipts stored directly.
namespace GoodsReceiptPageTesting {

using namespace Qt::StringLiterals;

// Over the plain main window, or one beside the webshop stand-in (WebshopShellTest).
template <class Shell>
class GoodsReceiptPageTestOf : public Shell
{
protected:
    TGoodsReceiptFrame &receiptPage(LedgoraApplication &app)
    {
        app.MainForm()->tabSheetHandler(true, u"MTsIncomingCert"_s, true);
        auto *page = app.MainForm()->findChild<TGoodsReceiptFrame *>(u"IncomingCertFrame"_s);
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Searches the page's whole child tree for the name and the type T together. A miss fails the
    // test with the name in the message but doesn't stop it, and the caller gets null.
    template <typename T>
    T *control(TGoodsReceiptFrame &page, const QString &name)
    {
        T *found = page.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Stores a product with 10 pieces in stock and returns its id. The name is a row of its own in
    // PRODUCTDESCRIPTION, so both inserts are needed before the product can be found by name.
    int addProduct(LedgoraApplication &app, const QString &name)
    {
        TDataForm &data = *app.DataForm();
        const int id = data.GetNewID();
        data.DataBase.execute(
            u"INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, ACTIVEITEM, "
            "QUANTITY, TAX, TAXID, QU, LASTINITIALCOST) VALUES (?, 500, (SELECT MIN(ID) FROM "
            "CURRENCY WHERE ISDEFAULT=1), 0, 0, 1, 10, 27, 0, 'db', 1)"_s,
            {id});
        data.DataBase.execute(
            u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s,
            {id, name});
        // An open webshop product dataset read its rows before the inserts and is read again; a
        // closed one stays closed.
        if (app.WSDataForm()->ProductT().isActive())
            app.WSDataForm()->ProductT().refresh();
        return id;
    }
    // QLineEdit::setText emits neither textEdited nor editingFinished, so both are emitted by
    // hand, in the order they come when a user types and leaves the field.
    void type(TGoodsReceiptFrame &page, const QString &name, const QString &text)
    {
        auto *edit = control<QLineEdit>(page, name);
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
        Q_EMIT edit->editingFinished();
    }
    // Fills two parties, not one: the four DBESzallito fields and then the four DBEVevo ones.
    void typeSupplier(TGoodsReceiptFrame &page)
    {
        type(page, u"DBESzallitoNev"_s, u"Nagyker Zrt."_s);
        type(page, u"DBESzallitoIrsz"_s, u"1111"_s);
        type(page, u"DBESzallitoVaros"_s, u"Budapest"_s);
        type(page, u"DBESzallitoCim"_s, u"Raktár út 3."_s);
        type(page, u"DBEVevoNev"_s, u"Saját Bt."_s);
        type(page, u"DBEVevoIrsz"_s, u"6720"_s);
        type(page, u"DBEVevoVaros"_s, u"Szeged"_s);
        type(page, u"DBEVevoCim"_s, u"Fő tér 1."_s);
    }
    // A new line, a product taken into it by its name, then its quantity and net price typed.
    void typeLine(LedgoraApplication &app, TGoodsReceiptFrame &page, const QString &search,
                  const QString &quantity, const QString &price)
    {
        control<QPushButton>(page, u"BuNewTetel"_s)->click();
        // The search goes in as key events, so the input's key handling runs as it does for a
        // user, and Return takes the product.
        auto *input = control<QLineEdit>(page, u"EInputValue"_s);
        QTest::keyClicks(input, search);
        QTest::keyClick(input, Qt::Key_Return);
        DataSet &lines = app.StockDataForm()->BebiztT_TMP;
        // Taking the product may leave the line in an editing state already; edit() is called only
        // from Browse.
        if (lines.state() == DataSetState::Browse)
            lines.edit();
        lines.fieldByName(u"MENNYISEG"_s).setText(quantity);
        lines.fieldByName(u"Egysegar_Calc"_s).setText(price);
        lines.post();
        // The two values were set on the dataset and not in the page's controls, so the totals are
        // asked for explicitly.
        page.Editor().recomputeTotals();
    }
    double quantity(int product)
    {
        return this->db().scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {product}).toDouble();
    }
    // NULL reads as 0 here; a test that must tell them apart asks db().scalar() itself.
    int scalar(const QString &sql, const QVariantList &params = {})
    {
        return this->db().scalar(sql, params).toInt();
    }
    // The entry of the button's menu whose data is the id, triggered; false without one.
    static bool chooseFromMenu(QPushButton *button, int id)
    {
        if (!button->menu())
            return false;
        // The menu is never shown, so the signal is emitted for handlers that fill it just before
        // it opens.
        Q_EMIT button->menu()->aboutToShow();
        // An action without data reads as 0, so an id of 0 would match the first such entry.
        for (QAction *action : button->menu()->actions())
            if (action->data().toInt() == id) {
                action->trigger();
                return true;
            }
        return false;
    }
    // A closed receipt numbered by its id, of one line of two pieces at the price.
    void storedReceipt(int id, const QString &supplier, int book, int paid,
                       const QVariant &paidDate, double price)
    {
        // The id is bound twice, as ID and as SORSZAM, and the book comes last: 7200 becomes
        // B007200/2024. An unpaid receipt passes 0 and a null date. MODKESZLET is set to 1, yet no
        // product's stock is touched.
        this->db().execute(u"INSERT INTO BEBIZF (ID, ELOTAG, SORSZAM, UTOTAG, SZALLITONEV, FIZETVE, "
                     "FIZETVEDATUM, ROGZDAT, FIZHATIDO, LEZARVA, MODKESZLET, SZAMLATIP, VALUTAID, "
                     "ALAPVALUTAID, EUROSZORZO, INCOMINGCERTBOOKID) VALUES (?, 'B', ?, 2024, ?, ?, "
                     "?, '2024-03-01', '2024-03-10', 1, 1, 0, 1, 1, 1, ?)"_s,
                     {id, id, supplier, paid, paidDate, book});
        // The line takes the next id, 7201 for receipt 7200, so that one must be free in BEBIZT.
        this->db().execute(u"INSERT INTO BEBIZT (ID, SZAMLAAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
                     "VALUES (?, ?, 'x', 2, ?, 27)"_s,
                     {id + 1, id, price});
    }
};

using GoodsReceiptPageTest = GoodsReceiptPageTestOf<ShellTest>;

} // namespace GoodsReceiptPageTesting

using GoodsReceiptPageTesting::GoodsReceiptPageTest;
