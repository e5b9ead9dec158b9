// Closing on the invoice page of the real main window (offscreen): what was typed freely into the
// draft becomes master data.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "invoice/editor/invoiceclose.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/tmainform.h"
#include "tests/invoice/editor/passingreportinggate.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CloseStepsPageTest : public ShellTest
{
protected:
    PassingReportingGate m_passingGate;
};

// A customer typed by name (no customer id) and a line typed without a product, with a unit the
// installation does not have: the close makes the customer, the product and the unit, and the
// numbered invoice carries their ids.
TEST_F(CloseStepsPageTest, ClosingAFreelyTypedDraftCreatesTheCustomerTheProductAndTheUnit)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    // The online-reporting checks are not the subject here.
    page->Editor().close().setReportingGate(&m_passingGate);
    auto *newButton = page->findChild<QPushButton *>(u"BuNewSzamla"_s);
    auto *closeButton = page->findChild<QPushButton *>(u"BuCloseszamla"_s);
    ASSERT_TRUE(newButton && closeButton);
    app.MainForm()->config()->SetProviderSepAddr(true); // the issuer's address is kept split
    app.MainForm()->config()->SetChangeCalculatorEnabled(false);
    newButton->click();
    Connection &db = app.DataForm()->DataBase;
    const int draftId = db.scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP"_s).toInt();
    ASSERT_GT(draftId, 0);
    db.execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
               "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', SZALLITOADOSZAM='12345678-1-41', "
               "VEVONEV='Kovács & Társa \"Bt\"', VEVOIRSZ='6720', VEVOVAROS='Szeged', "
               "VEVOCIM='Kárász', CUSTOMER_ADDRESSTYPE='utca', CUSTOMER_HOUSENR='3', "
               "EUROSZORZO=1, VEVOAZO=0, FIZMOD='Átutalás' WHERE ID=?"_s,
               {draftId});
    db.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
               "EGYSEGAR, AFA, AFAAZO, ROWNR) VALUES (gen_id(IDGEN,1), ?, 0, 'Kerítésfestés', "
               "'köteg', 12, 1500, 27, 1, 1)"_s,
               {draftId});
    const int customersBefore = db.scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s).toInt();
    ASSERT_EQ(db.scalar(u"SELECT COUNT(*) FROM ME WHERE ME='köteg'"_s).toInt(), 0);
    m_dialogs.confirmationAnswers = {crYes, crNo, crNo}; // close; no stock; no print

    closeButton->click();

    ASSERT_EQ(db.scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);
    Cursor invoice = db.openCursor(u"SELECT ELOTAG || SORSZAM || '/' || UTOTAG, VEVOAZO, ID FROM "
                                   "SZLAKIF WHERE LEZARVA=1"_s);
    ASSERT_TRUE(invoice.next());
    EXPECT_EQ(invoice.toString(0), u"1/%1"_s.arg(QDate::currentDate().year()));
    const int customerId = int(invoice.toInt(1));
    const int invoiceId = int(invoice.toInt(2));

    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s).toInt(), customersBefore + 1);
    Cursor customer = db.openCursor(
        u"SELECT NAME, ZIP, CITY, HOUSENR, ACTIVEITEM FROM CUSTOMER WHERE ID=?"_s, {customerId});
    ASSERT_TRUE(customer.next());
    EXPECT_EQ(customer.toString(0), u"Kovács & Társa \"Bt\""_s);
    EXPECT_EQ(customer.toString(1), u"6720"_s);
    EXPECT_EQ(customer.toString(2), u"Szeged"_s);
    EXPECT_EQ(customer.toString(3), u"3"_s);
    EXPECT_EQ(customer.toInt(4), 1); // a customer the customer list shows

    const int productId =
        db.scalar(u"SELECT CIKKAZO FROM SZLAKIT WHERE SZAMLAAZO=?"_s, {invoiceId}).toInt();
    ASSERT_GT(productId, 0);
    EXPECT_EQ(db.scalar(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s, {productId})
                  .toString(),
              u"Kerítésfestés"_s);
    EXPECT_EQ(db.scalar(u"SELECT QU FROM PRODUCT WHERE ID=?"_s, {productId}).toString(),
              u"köteg"_s);
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM ME WHERE ME='köteg'"_s).toInt(), 1);
    EXPECT_FALSE(closeButton->isEnabled());
    EXPECT_TRUE(newButton->isEnabled());
}

// A cash invoice with the change calculator switched on: after the close the calculator shows
// the payable amount beside the page, without holding up the window.
TEST_F(CloseStepsPageTest, ACashInvoiceShowsTheChangeCalculatorAfterTheClose)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    page->Editor().close().setReportingGate(&m_passingGate);
    app.MainForm()->config()->SetProviderSepAddr(true);
    app.MainForm()->config()->SetChangeCalculatorEnabled(true);
    page->findChild<QPushButton *>(u"BuNewSzamla"_s)->click();
    Connection &db = app.DataForm()->DataBase;
    const int draftId = db.scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP"_s).toInt();
    db.execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
               "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', SZALLITOADOSZAM='12345678-1-41', "
               "VEVONEV='Vevő Kft.', VEVOIRSZ='2000', VEVOVAROS='Szentendre', VEVOCIM='Kossuth', "
               "CUSTOMER_ADDRESSTYPE='utca', CUSTOMER_HOUSENR='3', EUROSZORZO=1, VEVOAZO=0, "
               "FIZMOD='Készpénz' WHERE ID=?"_s,
               {draftId});
    db.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
               "EGYSEGAR, AFA, AFAAZO, ROWNR) VALUES (gen_id(IDGEN,1), ?, 0, 'Munkadíj', 'db', 1, "
               "1000, 27, 1, 1)"_s,
               {draftId});
    m_dialogs.confirmationAnswers = {crYes, crNo, crNo}; // close; no stock; no print

    page->findChild<QPushButton *>(u"BuCloseszamla"_s)->click();

    ASSERT_EQ(db.scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE LEZARVA=1"_s).toInt(), 1);
    QWidget *calculator = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == u"ChangeCalculationForm"_s && window->isVisible())
            calculator = window;
    ASSERT_NE(calculator, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    auto *payable = calculator->findChild<QLineEdit *>(u"EdPayable"_s);
    ASSERT_NE(payable, nullptr);
    QString digits = payable->text();
    digits.remove(QRegularExpression(u"[^0-9]"_s));
    EXPECT_EQ(digits, u"1270"_s) << payable->text().toStdString(); // 1000 and 27 % VAT
    calculator->close();
}

} // namespace
