/*
 * Fills the database with plain SQL inserts and drives the real page through the main form, so
 * tests can compare stored rows with what the grid lists. The id returned by addProduct ties
 * everything together: the document and stock-taking helpers take it and write rows that point at
 * it. None of them adjusts the product's stored quantity, so a test picks a quantity that suits
 * the movements it adds. After openStockPage has returned the page, listedNames reads it back.
 */
#pragma once

// The stock page in the real main window (offscreen): products with their stock, stored
// documents that moved it, and the page with its listed names.

#include "tests/shell/shelltesting.h"

#include "foundation/db/connection.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "shell/settings/settingstree.h"
#include "shell/settings/ui/tlanguagesettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"
#include "stock/ui/tstockframe.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QPalette>
#include <QScopeGuard>
#include <QStringList>
#include <QStyle>

#include <gtest/gtest.h>

namespace StockPageTesting {

using namespace Qt::StringLiterals;

class StockPageTest : public ShellTest
{
protected:
    // The quantity is stored as given, with no document behind it: 7 agrees with
    // receiveAndInvoice, which nets 10 - 3.
    int addProduct(const QString &name, double quantity, double minimum = 0)
    {
        // RDB$DATABASE holds exactly one row, so the generator steps once. The id is drawn
        // beforehand because both inserts and the caller need it.
        const int id = db().scalar(u"SELECT GEN_ID(IDGEN, 1) FROM RDB$DATABASE"_s).toInt();
        db().execute(u"INSERT INTO PRODUCT (ID, QUANTITY, WSQUANTITY, MINIMUMSTOCK, PRODUCTTYPE, "
                     "ACTIVEITEM, STATUS, LISTPRICE, LASTINITIALCOST, CURRENCYID, TAX, TAXID, QU, "
                     "WSPRODUCT) VALUES (?, ?, 0, ?, 1, 1, 0, 100, 50, 1, 27, 0, 'db', 0)"_s,
                     {id, quantity, minimum});
        db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', "
                     "?)"_s,
                     {id, name});
        return id;
    }

    // A stored document of one line, number B4/2026.
    void document(int product, const QString &header, const QString &lines, double quantity,
                  const QDateTime &time)
    {
        const int id = db().scalar(u"SELECT GEN_ID(IDGEN, 1) FROM RDB$DATABASE"_s).toInt();
        // Table names cannot be bound as parameters, so they are concatenated and must be fixed
        // names whose tables share these columns. The number is constant too: two calls on one
        // header table differ by id, not by number.
        db().execute(u"INSERT INTO "_s + header +
                         u" (ID, VALUTAID, ALAPVALUTAID, ROGZDAT, ROGZTIME, MODKESZLET, "
                         "SZAMLATIP, SORSZAM, UTOTAG, ELOTAG) VALUES (?, 1, 1, ?, ?, 1, 0, 4, "
                         "2026, 'B')"_s,
                     {id, time, time});
        // The quantity is passed positive for receipts and invoices alike; only the choice of
        // tables tells the direction.
        db().execute(u"INSERT INTO "_s + lines +
                         u" (ID, SZAMLAAZO, CIKKAZO, MENNYISEG) VALUES (GEN_ID(IDGEN, 1), ?, ?, "
                         "?)"_s,
                     {id, product, quantity});
    }
    // Ten received three days ago, three invoiced the day after.
    void receiveAndInvoice(int product)
    {
        // Counted back from today: run on the 10th, the receipt falls on the 7th at 9:00 and the
        // invoice on the 8th at 9:00.
        const QDateTime day(QDate::currentDate().addDays(-3), QTime(9, 0));
        document(product, u"BEBIZF"_s, u"BEBIZT"_s, 10, day);
        document(product, u"SZLAKIF"_s, u"SZLAKIT"_s, 3, day.addDays(1));
    }

    // A closed inventory of the day that counted the product at 7; its id.
    int closedInventory(int product, const QDate &day)
    {
        const int id = db().scalar(u"SELECT GEN_ID(IDGEN, 1) FROM RDB$DATABASE"_s).toInt();
        // Midnight puts the inventory before a document stored at 9:00 on the same day.
        const QDateTime midnight(day, QTime(0, 0));
        db().execute(u"INSERT INTO LELTARF (ID, SORSZAM, DATUM, LELTARTIP, LEZARVA, ROGZTIME) "
                     "VALUES (?, 1, ?, 0, 1, ?)"_s,
                     {id, midnight, midnight});
        db().execute(u"INSERT INTO LELTART (ID, LELTARAZO, CIKKAZO, GEPIKESZLET, VALOSKESZLET) "
                     "VALUES (GEN_ID(IDGEN, 1), ?, ?, 7, 7)"_s,
                     {id, product});
        return id;
    }

    // A closed webshop stock-taking, number 4 of 2 March 2026, of the product: 5,5 here, 2,25
    // added, 3,75 in the webshop.
    void closedWebshopStockTaking(int product)
    {
        const int id = db().scalar(u"SELECT GEN_ID(IDGEN, 1) FROM RDB$DATABASE"_s).toInt();
        db().execute(u"INSERT INTO WSINVENTORY (ID, INVNUMBER, INVTYPE, INVDATE, INVTIME, CLOSED, "
                     "NOTE) VALUES (?, 4, 0, '2026-03-02', '2026-03-02 10:00:00', 1, '')"_s,
                     {id});
        // Halves and quarters have exact binary forms, so these quantities can be compared without
        // rounding.
        db().execute(u"INSERT INTO WSINVENTORYPRODUCT (WSINVENTORYID, PRODUCTID, PRGQUANTITY, "
                     "ADDED, WSQUANTITY) VALUES (?, ?, 5.5, 2.25, 3.75)"_s,
                     {id, product});
    }

    TStockFrame &openStockPage(TMainForm &mainForm)
    {
        mainForm.tabSheetHandler(true, u"MTsStock"_s, true);
        // Lets events queued by the tab switch run before the page is used.
        QApplication::processEvents();
        auto *page = qobject_cast<TStockFrame *>(mainForm.StockFrame);
        EXPECT_NE(page, nullptr);
        return *page;
    }

    // The style page's own style taken, with the colours of the palette given (what a style
    // brings); the returned guard puts Qt's palette and style back.
    [[nodiscard]] static auto takeCustomStyle(TMainForm &mainForm, const QPalette &palette)
    {
        // Made before anything changes, with the style name captured by value. The caller must
        // keep the guard in a named variable, or the style is put back at the end of the calling
        // statement.
        auto restore = qScopeGuard([styleBefore = QApplication::style()->name()] {
            QApplication::setPalette(QPalette());
            QApplication::setStyle(styleBefore);
        });
        mainForm.OpenSettingsPosition(SettingsTree::HotkeyPosition);
        EXPECT_NE(mainForm.SettingsHost, nullptr);
        auto *style =
            qobject_cast<TStyleSettingsFrame *>(mainForm.SettingsHost->Page(u"Style"_s));
        EXPECT_NE(style, nullptr);
        style->Load();
        auto *custom = style->findChild<QCheckBox *>(u"ChbUseCustomStyle"_s);
        EXPECT_NE(custom, nullptr);
        // Set before the click, so that whatever the click triggers already sees these colours.
        // The click toggles the box, so it switches the custom style on only if Load left it
        // unchecked.
        QApplication::setPalette(palette);
        custom->click();
        return restore;
    }

    QStringList listedNames(TStockFrame &page)
    {
        QStringList names;
        TKvDBGridXE *grid = page.ui.DbgStockList;
        // Names come in model order from column 2, and an empty grid gives an empty list.
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            names.append(grid->model()->index(row, 2).data().toString());
        return names;
    }
};

} // namespace StockPageTesting
