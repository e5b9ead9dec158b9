// Copies and corrections of issued invoices from the invoice page of the real main window,
// offscreen, on a new installation's database with the built-in administrator logged in.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/translation/tkorvprovider.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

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
    // An issued invoice of the default book with one line of 3 pieces; its number's text.
    QString addIssuedInvoice(LedgoraApplication &app)
    {
        TDataForm &data = *app.DataForm();
        const int id = data.GetNewID();
        const int book = db().scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s).toInt();
        const int currency = db().scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
        const int year = QDate::currentDate().year();
        db().execute(u"INSERT INTO SZLAKIF (ID, USERID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, "
                     "LEZARVA, INVOICECAST, SZAMLATIP, VEVONEV, FIZMOD, ROGZDAT, TELJDAT, "
                     "VALUTAID, ALAPVALUTAID, EUROSZORZO, QUILMOSTATUS) VALUES (?, 0, ?, 'KS', 7, "
                     "?, 1, 1, 0, 'Vevő Kft.', 'Átutalás', ?, ?, ?, ?, 1, 2)"_s,
                     {id, book, year, QDate(year, 1, 3), QDate(year, 1, 2), currency, currency});
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                     "AFA, AFAAZO, DEPOSITID, ROWNR) VALUES (?, ?, 0, 'Munka', 3, 100, 27, 0, 0, "
                     "1)"_s,
                     {data.GetNewID(), id});
        return u"KS000007/%1"_s.arg(year);
    }
    // Answers the number dialog the next command opens.
    static void answerNumberDialog(const QString &number)
    {
        QTimer::singleShot(0, [number] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), u"InvoiceNumberDialog"_s);
            dialog->setTextValue(number);
            dialog->accept();
        });
    }
};

TEST_F(InvoiceCopyPageTest, TheCorrectionButtonOpensANegatedDraftInTheCorrectingStyle)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    const QString number = addIssuedInvoice(app);
    auto *caption = control<QLabel>(page, u"LaCertCaption"_s);
    const QString normalCaption = caption->text();

    m_dialogs.confirmationAnswers = {crYes};
    answerNumberDialog(number);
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
    EXPECT_FALSE(page.CopyInvoiceByNumber(number, false));
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 1);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCancelszamla"_s)->click();
    EXPECT_EQ(caption->text(), normalCaption);
    EXPECT_TRUE(caption->styleSheet().isEmpty());
}

TEST_F(InvoiceCopyPageTest, ThePlainCopyButtonTakesTheNumberAndAnUnknownNumberCopiesNothing)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    const QString number = addIssuedInvoice(app);

    answerNumberDialog(u"KS999999/1999"_s);
    control<QPushButton>(*control<QWidget>(page, u"MTsNewInvoice"_s), u"BuInvoice2Invoice"_s)->click();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_TRUE(m_dialogs.shown.last().text.contains(u"KS999999/1999"_s));

    m_dialogs.confirmationAnswers = {crYes};
    answerNumberDialog(number);
    control<QPushButton>(*control<QWidget>(page, u"MTsNewInvoice"_s), u"BuInvoice2Invoice"_s)->click();
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT SZAMLATIP FROM SZLAKIF_TMP"_s).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT MENNYISEG FROM SZLAKIT_TMP"_s).toDouble(), 3);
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

} // namespace
