// The book's currency on the invoice page of the real main window, offscreen: a new invoice in a
// book whose bank account is in euro starts in euro, and the book menu takes the draft into the
// other book's currency.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/tmainform.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Rows for a euro currency, a euro account and two books are written first, then the main window
// is started, a new invoice is begun with the page's button and the other book is picked from the
// book menu. After each of the two actions both the stored draft head and the page's widgets are
// compared. The rows must exist before startedAsAdministrator() runs, so that the page can read
// them from its first load.
TEST_F(ShellTest, ANewInvoiceInAEuroBookStartsInEuroAndTheBookMenuTakesItBackToForint)
{
    // The default book keeps its invoices on a euro account; a second book is in forint.
    const int euro = 9801;
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ISDEFAULT, STATUS) VALUES (?, 'Euró', 'EUR', 0.0025, '€', '', 0, 0)"_s,
                 {euro});
    db().execute(u"INSERT INTO PROVIDERBANKDATA (ID, BANKNAME, IBAN, SWIFTCODE, DEFAULTRECORD, "
                 "ACCOUNTNUMBER, CURRENCYID) VALUES (9811, 'Bank', 'HU', 'BANKHUHB', 0, "
                 "'11111111-22222222-33333333', ?)"_s,
                 {euro});
    const int forint = db().scalar(u"SELECT ID FROM CURRENCY WHERE ISDEFAULT=1"_s).toInt();
    // The lowest id is the installed book, read before the second one is added.
    const int euroBook = db().scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s).toInt();
    db().execute(u"UPDATE INVOICEBOOKS SET BANKDATAID=9811, CURRENCYID=? WHERE ID=?"_s,
                 {euro, euroBook});
    // Suffix and rounding method are copied from the first book, so the two differ in currency,
    // account, name and prefix.
    db().execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, ISACTIVE, "
                 "ISDEFAULT, COPIES, CURRENCYID, ROUNDINGMETHODID) SELECT 9821, 'Forint', 'FT', "
                 "1, SUFFIX, 1, 0, 1, ?, ROUNDINGMETHODID FROM INVOICEBOOKS WHERE ID=?"_s,
                 {forint, euroBook});

    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    // The page is brought up through the window's own tab handler before its button is clicked.
    app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    auto *currencies = page->findChild<QComboBox *>(u"CbCurrencyList_NewInvoice"_s);
    auto *factorCaption = page->findChild<QLabel *>(u"LSzlaSzorzo1"_s);
    auto *reverseFactor = page->findChild<QLineEdit *>(u"ESzlaSzorzo"_s);
    auto *books = page->findChild<QMenu *>(u"PmInvoiceBook"_s);
    // A renamed widget makes findChild return null, and this stops the test before one is
    // dereferenced.
    ASSERT_TRUE(currencies && factorCaption && reverseFactor && books);

    page->findChild<QPushButton *>(u"BuNewSzamla"_s)->click();

    EXPECT_EQ(db().scalar(u"SELECT VALUTAID FROM SZLAKIF_TMP"_s).toInt(), euro);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EUROSZORZO FROM SZLAKIF_TMP"_s).toDouble(), 0.0025);
    EXPECT_EQ(db().scalar(u"SELECT LEFTSYMBOL FROM SZLAKIF_TMP"_s).toString(), u"€"_s);
    EXPECT_EQ(currencies->currentText(), u"Euró"_s);
    EXPECT_EQ(factorCaption->text(), u"1 Euró = x Forint"_s);
    // The field shows the reverse of the stored rate: 1 / 0.0025 = 400.
    EXPECT_EQ(reverseFactor->text(), u"400"_s);
    EXPECT_EQ(db().scalar(u"SELECT MEGJEGYZES FROM SZLAKIF_TMP"_s).toString(),
              u"1 Euró = 400 Forint"_s);

    // Emitted by hand because the menu is never popped up here. Its actions are read only
    // afterwards.
    emit books->aboutToShow();
    QAction *forintBook = nullptr;
    // An action carries its book's id as data, so the search does not depend on the caption or the
    // position.
    for (QAction *action : books->actions())
        if (action->data().toInt() == 9821)
            forintBook = action;
    ASSERT_NE(forintBook, nullptr);
    // Triggering the action runs what a click on the menu entry would.
    forintBook->trigger();

    EXPECT_EQ(db().scalar(u"SELECT INVOICEBOOKID FROM SZLAKIF_TMP"_s).toInt(), 9821);
    EXPECT_EQ(db().scalar(u"SELECT VALUTAID FROM SZLAKIF_TMP"_s).toInt(), forint);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EUROSZORZO FROM SZLAKIF_TMP"_s).toDouble(), 1);
    // The page has to follow the draft: list and rate field are compared after the change as well
    // as the stored row.
    EXPECT_EQ(currencies->currentText(), u"Forint"_s);
    EXPECT_EQ(reverseFactor->text(), u"1"_s);
    EXPECT_TRUE(db().scalar(u"SELECT MEGJEGYZES FROM SZLAKIF_TMP"_s).toString().isEmpty());
}
