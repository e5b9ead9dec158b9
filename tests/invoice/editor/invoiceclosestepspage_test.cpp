// Closing on the invoice page of the real main window (offscreen): what was typed freely into the
// draft becomes master data.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/balloonwidget.h"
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

// A draft lacking a required field is not closed: the balloon names the field in words and points
// at the control that shows it (the customer's address at the customer's name, which opens the
// customer), and that control takes the focus.
TEST_F(CloseStepsPageTest, TheMissingDataBalloonNamesTheFieldAndPointsAtIt)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    page->Editor().close().setReportingGate(&m_passingGate);
    app.MainForm()->config()->SetProviderSepAddr(true);
    app.MainForm()->show();
    app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    page->findChild<QPushButton *>(u"BuNewSzamla"_s)->click();
    Connection &db = app.DataForm()->DataBase;
    const int draftId = db.scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP"_s).toInt();
    ASSERT_GT(draftId, 0);

    struct Case
    {
        const char *what;
        QString set;   // what the whole draft lacks
        bool line;     // the draft has a line
        QString side, field; // the keys of the words in the balloon (the side's default: below)
        QString control;
    };
    const QString whole = u"SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', SZALLITOVAROS='Budapest', "
                          "SZALLITOCIM='Fő utca', SZALLITOADOSZAM='12345678-1-41', "
                          "VEVONEV='Kovács Bt.', VEVOIRSZ='6720', VEVOVAROS='Szeged', "
                          "VEVOCIM='Kárász', CUSTOMER_ADDRESSTYPE='utca', EUROSZORZO=1, "
                          "FIZMOD='Átutalás'"_s;
    const Case cases[] = {
        {"supplier's address", u"SZALLITOCIM=''"_s, true, u"SzallitoCaption"_s,
         u"AddressCaption"_s, u"DBEszallitocim"_s},
        {"customer's postal code", u"VEVOIRSZ=''"_s, true, u"VevoCaption"_s, u"ZipCaption"_s,
         u"DBEvevonev"_s},
        {"customer's address type", u"CUSTOMER_ADDRESSTYPE=''"_s, true, u"VevoCaption"_s,
         u"AddressTypeCaption"_s, u"DBEvevonev"_s},
        {"no line", u"VEVONEV='Kovács Bt.'"_s, false, QString(), u"InvoiceItemCaption"_s,
         u"DbgInvoiceItem"_s},
    };
    const TKorvProvider &texts = *app.MainForm()->Provider();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db.execute(u"DELETE FROM SZLAKIT_TMP"_s);
        db.execute(u"UPDATE SZLAKIF_TMP SET "_s + whole + u" WHERE ID=?"_s, {draftId});
        db.execute(u"UPDATE SZLAKIF_TMP SET "_s + c.set + u" WHERE ID=?"_s, {draftId});
        if (c.line)
            db.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                       "EGYSEGAR, AFA, AFAAZO, ROWNR) VALUES (gen_id(IDGEN,1), ?, 0, 'Festés', "
                       "'db', 1, 1500, 27, 1, 1)"_s,
                       {draftId});
        app.DataForm()->SzlakifT_TMP.refresh();
        app.DataForm()->SzlakitT_TMP.refresh();
        m_dialogs.confirmationAnswers = {crYes, crNo, crNo};

        page->findChild<QPushButton *>(u"BuCloseszamla"_s)->click();

        EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE LEZARVA=1"_s).toInt(), 0);
        BalloonWidget *balloon = app.MainForm()->InformationBalloon();
        ASSERT_NE(balloon, nullptr);
        EXPECT_TRUE(balloon->isVisible());
        QString side = c.side.isEmpty() ? QString() : texts.GetValue(c.side);
        if (side.isEmpty() && c.side == u"SzallitoCaption"_s)
            side = u"Szállító"_s; // a key of the language files only
        const QString words = (side.isEmpty() ? QString() : side + u": "_s) + texts.GetValue(c.field);
        EXPECT_EQ(balloon->message(),
                  texts.GetValue(u"MissingDataInformation"_s) + u" ("_s + words + u')');
        auto *control = page->findChild<QWidget *>(c.control);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->isVisible());
        // The balloon's tail stands at the control's lower edge, inside the window.
        const QPoint anchor = control->mapToGlobal(QPoint(0, control->height()));
        EXPECT_EQ(balloon->geometry().top(), anchor.y());
        EXPECT_LT(anchor.y(), app.MainForm()->mapToGlobal(QPoint(0, app.MainForm()->height())).y());
        QWidget *focused = app.MainForm()->focusWidget();
        EXPECT_TRUE(focused == control || control->isAncestorOf(focused));
        app.MainForm()->CloseInformationBalloon();
    }
}
