// Copies and corrections of the invoice chosen in the invoice list, from the invoice page of the
// real main window, offscreen, on a new installation's database with the built-in administrator
// logged in.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/translation/tkorvprovider.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class InvoiceCopyPageTest : public ShellTest
{
protected:
    TInvoiceFrame &invoicePage(LedgoraApplication &app)
    {
        auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // The list of the Queries tab carries copy buttons of the same names: the editor's are
    // looked up on its own sheet.
    template <typename T>
    T *control(QWidget &page, const QString &name)
    {
        T *found = page.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // An issued invoice of the default book with one line of 3 pieces; its id.
    int addIssuedInvoice(LedgoraApplication &app, int serial = 7, int kind = 0, int cast = 1)
    {
        TDataForm &data = *app.DataForm();
        const int id = data.GetNewID();
        const int book = db().scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s).toInt();
        const int currency = db().scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
        const int year = QDate::currentDate().year();
        db().execute(u"INSERT INTO SZLAKIF (ID, USERID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, "
                     "LEZARVA, INVOICECAST, SZAMLATIP, VEVONEV, FIZMOD, ROGZDAT, TELJDAT, "
                     "VALUTAID, ALAPVALUTAID, EUROSZORZO, QUILMOSTATUS) VALUES (?, 0, ?, 'KS', ?, "
                     "?, 1, ?, ?, 'Vevő Kft.', 'Átutalás', ?, ?, ?, ?, 1, 2)"_s,
                     {id, book, serial, year, cast, kind, QDate(year, 1, 3), QDate(year, 1, 2),
                      currency, currency});
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                     "AFA, AFAAZO, DEPOSITID, ROWNR) VALUES (?, ?, 0, 'Munka', 3, 100, 27, 0, 0, "
                     "1)"_s,
                     {data.GetNewID(), id});
        return id;
    }
    static QString numberOf(int serial)
    {
        return u"KS%1/%2"_s.arg(serial, 6, 10, QChar(u'0')).arg(QDate::currentDate().year());
    }
    // The invoice list over the stored invoices, the invoice chosen in it.
    static void chooseInList(LedgoraApplication &app, int invoiceId)
    {
        DataSet &list = app.DataForm()->SzlalistQ;
        if (list.isActive())
            list.close();
        dynamic_cast<QueryProvider *>(list.provider())
            ->setCommandText(u"SELECT SZLAKIF.*, 0 SUMNETTO, 0 SUMAFA FROM SZLAKIF ORDER BY ID"_s);
        list.open();
        ASSERT_TRUE(list.locate(u"ID"_s, invoiceId));
    }
};

TEST_F(InvoiceCopyPageTest, TheCorrectionButtonOpensANegatedDraftInTheCorrectingStyle)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    const int invoice = addIssuedInvoice(app);
    const QString number = numberOf(7);
    chooseInList(app, invoice);
    auto *caption = control<QLabel>(page, u"LaCertCaption"_s);
    const QString normalCaption = caption->text();

    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(*control<QWidget>(page, u"MTsNewInvoice"_s), u"BuHelyesbitoszamla"_s)->click();

    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT SZAMLATIP FROM SZLAKIF_TMP"_s).toInt(), 4);
    EXPECT_EQ(db().scalar(u"SELECT RENDELESSZAM FROM SZLAKIF_TMP"_s).toString(), number);
    EXPECT_EQ(db().scalar(u"SELECT MENNYISEG FROM SZLAKIT_TMP"_s).toDouble(), -3);
    EXPECT_TRUE(control<QPushButton>(page, u"BuCancelszamla"_s)->isEnabled());
    EXPECT_FALSE(control<QLabel>(page, u"PinvoiceHeader"_s)->text().trimmed().isEmpty());
    EXPECT_NE(caption->text(), normalCaption);
    EXPECT_TRUE(caption->styleSheet().contains(u"208,220,192"_s));
    auto *fulfilment = control<QDateEdit>(page, u"DTPteljdate"_s);
    EXPECT_EQ(fulfilment->date(), QDate(QDate::currentDate().year(), 1, 2));
    EXPECT_FALSE(fulfilment->isEnabled());
    // The order number field holds the corrected invoice's number and keeps it.
    EXPECT_EQ(control<QLineEdit>(page, u"DBEmegrszam"_s)->text(), number);
    EXPECT_FALSE(control<QLineEdit>(page, u"DBEmegrszam"_s)->isEnabled());
    EXPECT_EQ(control<QLabel>(page, u"LaMegrszam"_s)->text(),
              page.Provider()->GetValue(u"EredetiSzamlaCaption"_s) + u':');

    // A second copy is refused while the draft is open; discarding brings the normal style back.
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_FALSE(page.CopyInvoiceById(invoice, false));
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 1);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCancelszamla"_s)->click();
    EXPECT_EQ(caption->text(), normalCaption);
    EXPECT_TRUE(caption->styleSheet().isEmpty());
}

// On a new invoice page with no invoice chosen in the list (none issued yet), the correction
// and the copy button each say why nothing happens and where the invoice is chosen.
TEST_F(InvoiceCopyPageTest, WithNoInvoiceChosenTheCopyButtonsSayWhereToChooseIt)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    QWidget &sheet = *control<QWidget>(page, u"MTsNewInvoice"_s);
    struct Row
    {
        QString button;
        QString made; // what the message says is made of the chosen invoice
    };
    const Row rows[] = {{u"BuHelyesbitoszamla"_s, u"Helyesbítő számla"_s},
                        {u"BuInvoice2Invoice"_s, u"Az új számla"_s}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.button.toStdString());
        m_dialogs.shown.clear();
        control<QPushButton>(sheet, row.button)->click();
        ASSERT_EQ(m_dialogs.shown.size(), 1);
        EXPECT_EQ(m_dialogs.shown.last().kind, u"Information"_s);
        const QString said = m_dialogs.shown.last().text;
        EXPECT_TRUE(said.startsWith(u"Nincs kiválasztott kiállított számla. "_s + row.made +
                                    u" a számlák listáján kiválasztott számláról készül"_s))
            << said.toStdString();
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);
        EXPECT_TRUE(m_dialogs.requests.isEmpty());
    }
}

TEST_F(InvoiceCopyPageTest, ThePlainCopyButtonTakesTheListsInvoiceAndNoChoiceCopiesNothing)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    addIssuedInvoice(app, 6);
    const int invoice = addIssuedInvoice(app, 7);

    // No invoice chosen (the list never built): nothing is asked or copied (the user is told).
    control<QPushButton>(*control<QWidget>(page, u"MTsNewInvoice"_s), u"BuInvoice2Invoice"_s)->click();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);
    EXPECT_TRUE(m_dialogs.requests.isEmpty());

    chooseInList(app, invoice);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(*control<QWidget>(page, u"MTsNewInvoice"_s), u"BuInvoice2Invoice"_s)->click();
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT SZAMLATIP FROM SZLAKIF_TMP"_s).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT MENNYISEG FROM SZLAKIT_TMP"_s).toDouble(), 3);
    EXPECT_EQ(db().scalar(u"SELECT RENDELESSZAM FROM SZLAKIF_TMP"_s).toString(), QString());
    EXPECT_TRUE(control<QPushButton>(page, u"BuCloseszamla"_s)->isEnabled());
    EXPECT_TRUE(control<QDateEdit>(page, u"DTPteljdate"_s)->isEnabled());

    // The copy's order number is the user's to type.
    auto *order = control<QLineEdit>(page, u"DBEmegrszam"_s);
    EXPECT_TRUE(order->isEnabled());
    EXPECT_EQ(control<QLabel>(page, u"LaMegrszam"_s)->text(),
              page.Provider()->GetValue(u"MegrSzamCaption"_s) + u':');
    order->setText(u"RND-77"_s);
    emit order->editingFinished();
    EXPECT_EQ(app.DataForm()->SzlakifT_TMP.fieldByName(u"RENDELESSZAM"_s).asString(),
              u"RND-77"_s);
}

TEST_F(InvoiceCopyPageTest, AnOrderNumberBeingTypedAtTheProgramsEndIsStoredInTheDraft)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    const int invoice = addIssuedInvoice(app);
    chooseInList(app, invoice);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(*control<QWidget>(page, u"MTsNewInvoice"_s), u"BuInvoice2Invoice"_s)->click();
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 1);

    // The user types into the box and the program ends while the box still has the focus.
    QWidget *window = app.MainForm();
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    auto *order = control<QLineEdit>(page, u"DBEmegrszam"_s);
    order->setFocus();
    ASSERT_TRUE(order->hasFocus());
    QTest::keyClicks(order, u"RND-88"_s);
    m_application.reset();

    EXPECT_EQ(db().scalar(u"SELECT RENDELESSZAM FROM SZLAKIF_TMP"_s).toString(), u"RND-88"_s);
}

TEST_F(InvoiceCopyPageTest, OnlyANormalInvoiceIsCorrectedAndADepositInvoiceIsNotCopied)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    struct Case
    {
        const char *what;
        int kind, cast;
        bool correcting;
    };
    const Case cases[] = {
        {"a correcting invoice corrected", 4, 1, true},
        {"a cancelling copy corrected", 1, 1, true},
        {"a cancelled invoice corrected", 2, 1, true},
        {"a deposit invoice corrected", 0, 2, true},
        {"a deposit invoice copied", 0, 2, false},
    };
    int serial = 20;
    for (const Case &c : cases) {
        const int invoice = addIssuedInvoice(app, ++serial, c.kind, c.cast);
        chooseInList(app, invoice);
        m_dialogs.confirmationAnswers = {crYes, crYes};
        m_dialogs.shown.clear();
        m_dialogs.requests.clear();
        control<QPushButton>(*control<QWidget>(page, u"MTsNewInvoice"_s),
                             c.correcting ? u"BuHelyesbitoszamla"_s : u"BuInvoice2Invoice"_s)
            ->click();
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0) << c.what;
        EXPECT_TRUE(m_dialogs.requests.isEmpty()) << c.what;
        ASSERT_EQ(m_dialogs.shown.size(), 1) << c.what;
    }
    // A cancelled invoice may still be copied into a new one.
    const int cancelled = addIssuedInvoice(app, 40, 2, 1);
    chooseInList(app, cancelled);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(*control<QWidget>(page, u"MTsNewInvoice"_s), u"BuInvoice2Invoice"_s)
        ->click();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 1);
}

} // namespace
