// The deposit invoice tab in the real main window, offscreen, on a new installation's database
// with the built-in administrator logged in.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "invoice/editor/invoicedeposit.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "shell/tmainform.h"

#include <QDate>
#include <QDialog>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The draft needs no report: the tab's close is what is tried here.
class NoReportGate : public DepositReportingGate
{
public:
    bool vatThresholdOverrun(int) override { return false; }
    bool providerDataComplete(int) override { return true; }
    bool vatCodesStop(int, int) override { return false; }
    bool reportingRequired(int) override { return false; }
    bool authDataExists() override { return true; }
    void handleAuthDataNotExists() override {}
    TXMLValidationResult validateXml(int, QString &) override { return TXMLValidationResult::OK; }
    bool taxNumberAccepted(const QString &) override { return true; }
};

class DepositTabTest : public ShellTest
{
protected:
    template <typename T>
    T *depositControl(QWidget &page, const QString &name)
    {
        T *found = page.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    int depositDrafts()
    {
        return db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s).toInt();
    }
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        emit edit->editingFinished();
    }
};

TEST_F(DepositTabTest, TheTabCreatesADepositDraftAndClosesItToANumberedDepositInvoice)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->DepositSheet(), nullptr);
    NoReportGate gate;
    page->DepositSheet()->Deposit().setReportingGate(&gate);
    app.MainForm()->config()->SetProviderSepAddr(true);
    auto *closeButton = depositControl<QPushButton>(*page, u"BuCloseDepositInvoice"_s);
    EXPECT_FALSE(closeButton->isEnabled());
    EXPECT_FALSE(depositControl<QLabel>(*page, u"PaDepositHider"_s)->isHidden());

    depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s)->click();

    ASSERT_EQ(depositDrafts(), 1);
    EXPECT_TRUE(closeButton->isEnabled());
    EXPECT_TRUE(depositControl<QLabel>(*page, u"PaDepositHider"_s)->isHidden());
    EXPECT_EQ(page->findChild<QTabWidget *>(u"PcInvoice"_s)->currentIndex(), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE CIKKAZO=-1"_s).toInt(), 1);
    const int draftId = app.DataForm()->Elo_SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();

    // What the user types on the tab.
    type(depositControl<QLineEdit>(*page, u"DbeCustomerName_DepInv"_s), u"Vevő Kft."_s);
    type(depositControl<QLineEdit>(*page, u"DbeCustomerZip_DepInv"_s), u"2000"_s);
    type(depositControl<QLineEdit>(*page, u"DbeCustomerCity_DepInv"_s), u"Szentendre"_s);
    type(depositControl<QLineEdit>(*page, u"DbeCustomerAddress_DepInv"_s), u"Kossuth 3"_s);
    depositControl<QPlainTextEdit>(*page, u"DbmItemNote"_s)->setPlainText(u"Előleg a tetőre"_s);
    auto *voucherButton = depositControl<QPushButton>(*page, u"BuVoucherData_DepositInvoice"_s);
    EXPECT_FALSE(voucherButton->isHidden()); // born paid
    voucherButton->click();
    auto *voucher = depositControl<QLineEdit>(*page, u"DbeVoucherData_DepositInvoice"_s);
    EXPECT_FALSE(depositControl<QWidget>(*page, u"PaVoucherData_DepositInvoice"_s)->isHidden());
    type(voucher, u"PB-17"_s);
    emit voucher->returnPressed();
    EXPECT_TRUE(depositControl<QWidget>(*page, u"PaVoucherData_DepositInvoice"_s)->isHidden());
    // The supplier's data and the amount, as the supplier window and the grid leave them.
    db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                 "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', "
                 "SZALLITOADOSZAM='12345678-1-41', FIZMOD='Készpénz' WHERE ID=?"_s,
                 {draftId});
    db().execute(u"UPDATE SZLAKIT_TMP SET EGYSEGAR=50000, FELHASZNALHATO=50000 WHERE "
                 "SZAMLAAZO=?"_s,
                 {draftId});
    m_dialogs.confirmationAnswers = {crYes, crNo}; // close; no print

    closeButton->click();

    EXPECT_EQ(depositDrafts(), 0);
    Cursor stored = db().openCursor(u"SELECT ELOTAG || SORSZAM || '/' || UTOTAG, VEVONEV, "
                                    "LEZARVA, FIZETVE FROM SZLAKIF WHERE INVOICECAST=2"_s);
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.toString(0), u"1/%1"_s.arg(QDate::currentDate().year()));
    EXPECT_EQ(stored.toString(1), u"Vevő Kft."_s);
    EXPECT_EQ(stored.toInt(2), 1);
    EXPECT_EQ(stored.toInt(3), 1);
    EXPECT_EQ(db().scalar(u"SELECT MEGJEGYZES FROM SZLAKIT WHERE CIKKAZO=-1"_s).toString(),
              u"Előleg a tetőre"_s);
    // The payment of the born-paid deposit carries the voucher data.
    EXPECT_EQ(db().scalar(u"SELECT VOUCHERDATA FROM INSTALMENT_INVOICE"_s).toString(),
              u"PB-17"_s);
    EXPECT_FALSE(closeButton->isEnabled());
    EXPECT_TRUE(depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s)->isEnabled());
    EXPECT_FALSE(app.DataForm()->Elo_SzlakifT_TMP.isActive());
}

TEST_F(DepositTabTest, DiscardingTheDepositDraftEmptiesTheTab)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s)->click();
    ASSERT_EQ(depositDrafts(), 1);
    m_dialogs.confirmationAnswers = {crYes};

    depositControl<QPushButton>(*page, u"BuCancelDepositInvoice"_s)->click();

    EXPECT_EQ(depositDrafts(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(), 0);
    EXPECT_FALSE(depositControl<QPushButton>(*page, u"BuCloseDepositInvoice"_s)->isEnabled());
    EXPECT_FALSE(depositControl<QLabel>(*page, u"PaDepositHider"_s)->isHidden());
}

// After a cash deposit is closed the change calculator shows its payable beside the page; the
// close is over (the tab is empty) while it shows.
TEST_F(DepositTabTest, ACashDepositCloseShowsTheChangeCalculator)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    NoReportGate gate;
    page->DepositSheet()->Deposit().setReportingGate(&gate);
    app.MainForm()->config()->SetProviderSepAddr(true);
    app.MainForm()->config()->SetChangeCalculatorEnabled(true);
    depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s)->click();
    ASSERT_EQ(depositDrafts(), 1);
    const int draftId = app.DataForm()->Elo_SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
    depositControl<QPlainTextEdit>(*page, u"DbmItemNote"_s)->setPlainText(u"Előleg"_s);
    db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                 "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', "
                 "SZALLITOADOSZAM='12345678-1-41', VEVONEV='Vevő Kft.', VEVOIRSZ='2000', "
                 "VEVOVAROS='Szentendre', VEVOCIM='Kossuth 3', FIZMOD='Készpénz' WHERE ID=?"_s,
                 {draftId});
    db().execute(u"UPDATE SZLAKIT_TMP SET EGYSEGAR=1000, FELHASZNALHATO=1000, AFA=27 WHERE "
                 "SZAMLAAZO=?"_s,
                 {draftId});
    m_dialogs.confirmationAnswers = {crYes, crNo}; // close; no print

    depositControl<QPushButton>(*page, u"BuCloseDepositInvoice"_s)->click();

    EXPECT_EQ(depositDrafts(), 0);
    auto *calculator = page->findChild<QDialog *>(u"ChangeCalculationForm"_s);
    ASSERT_NE(calculator, nullptr);
    EXPECT_TRUE(calculator->isVisible());
    QString payable;
    for (const QChar c : calculator->findChild<QLineEdit *>(u"EdPayable"_s)->text())
        if (c.isDigit())
            payable += c;
    EXPECT_TRUE(payable.startsWith(u"1270"_s)) << payable.toStdString();
    calculator->close();
}

// The factor field takes digits and the decimal separator only and Enter leaves it for the line
// grid; the books' menu lists the active books and moves the draft to the one chosen.
TEST_F(DepositTabTest, TheFactorFieldFiltersItsKeysAndTheBookMenuMovesTheDraft)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    const int year = QDate::currentDate().year();
    db().execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, PREFIX, FIRSTNUMBER, NUMBER, SUFFIX, "
                 "COPIES, ISDEFAULT, ISACTIVE, CURRENCYID) VALUES (9001, 'Előlegek', 'EL', 1, 0, "
                 "?, 1, 0, 1, 0)"_s,
                 {year});
    app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s)->click();
    ASSERT_EQ(depositDrafts(), 1);

    auto *factor = depositControl<QLineEdit>(*page, u"EdCurrFactor_DepInv"_s);
    ASSERT_TRUE(factor->isEnabled());
    factor->setFocus();
    factor->clear();
    const QChar decimal = QLocale().decimalPoint().front();
    const QChar other = decimal == u',' ? u'.' : u',';
    QTest::keyClicks(factor, u"4a-0"_s + other + u"2"_s + decimal + u"5"_s);
    EXPECT_EQ(factor->text(), u"402"_s + decimal + u"5"_s);
    QTest::keyClick(factor, Qt::Key_Return);
    auto *grid = depositControl<QWidget>(*page, u"DbgDepositInvoiceItem"_s);
    QWidget *focused = grid->window()->focusWidget();
    EXPECT_TRUE(focused == grid || grid->isAncestorOf(focused));

    auto *books = depositControl<QMenu>(*page, u"PmInvoiceBooks"_s);
    ASSERT_NE(books, nullptr);
    emit books->aboutToShow();
    const QList<QAction *> actions = books->actions();
    ASSERT_EQ(actions.size(), 2);
    QAction *deposits = nullptr;
    for (QAction *action : actions) {
        if (action->data().toInt() == 9001)
            deposits = action;
        else
            EXPECT_TRUE(action->isChecked()); // the draft's book
    }
    ASSERT_NE(deposits, nullptr);
    EXPECT_FALSE(deposits->isChecked());
    deposits->trigger();

    EXPECT_EQ(db().scalar(u"SELECT INVOICEBOOKID || ':' || ELOTAG FROM SZLAKIF_TMP WHERE "
                          "INVOICECAST=2"_s)
                  .toString(),
              u"9001:EL"_s);
    EXPECT_TRUE(depositControl<QLabel>(*page, u"LaDepositNumber"_s)->text().contains(u"EL"_s))
        << depositControl<QLabel>(*page, u"LaDepositNumber"_s)->text().toStdString();
}

// With the setting on, a closed cash deposit asks for its cash-in voucher; yes opens the voucher
// window on the deposit invoice with its payable.
TEST_F(DepositTabTest, ACashDepositCloseOpensItsCashInVoucherOnYes)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    NoReportGate gate;
    page->DepositSheet()->Deposit().setReportingGate(&gate);
    app.MainForm()->config()->SetProviderSepAddr(true);
    app.MainForm()->config()->SetChangeCalculatorEnabled(false);
    app.MainForm()->config()->SetPenztarbizonylat_After_Szamla(true);
    depositControl<QPushButton>(*page, u"BuNewDepositinvoice"_s)->click();
    ASSERT_EQ(depositDrafts(), 1);
    const int draftId = app.DataForm()->Elo_SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
    depositControl<QPlainTextEdit>(*page, u"DbmItemNote"_s)->setPlainText(u"Előleg"_s);
    db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                 "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', "
                 "SZALLITOADOSZAM='12345678-1-41', VEVONEV='Szabó Anna', VEVOIRSZ='2000', "
                 "VEVOVAROS='Szentendre', VEVOCIM='Kossuth 3', FIZMOD='Készpénz' WHERE ID=?"_s,
                 {draftId});
    db().execute(u"UPDATE SZLAKIT_TMP SET EGYSEGAR=1000, FELHASZNALHATO=1000, AFA=27 WHERE "
                 "SZAMLAAZO=?"_s,
                 {draftId});
    // Close; no print; the report's credentials not now (none are set up); the voucher.
    m_dialogs.confirmationAnswers = {crYes, crNo, crNo, crYes};

    QString opened, payer, amount;
    QTimer::singleShot(0, page, [&] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window)
            return;
        opened = window->objectName();
        if (auto *name = window->findChild<QLineEdit *>(u"DbeBefizetoNev"_s))
            payer = name->text();
        if (auto *sum = window->findChild<QLineEdit *>(u"DbeBefizOsszeg"_s))
            amount = sum->text();
        if (auto *cancel = window->findChild<QPushButton *>(u"BuCancel"_s))
            cancel->click();
    });
    depositControl<QPushButton>(*page, u"BuCloseDepositInvoice"_s)->click();

    EXPECT_EQ(depositDrafts(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE INVOICECAST=2"_s).toInt(), 1);
    EXPECT_EQ(opened, u"ChestCertificateEditForm"_s) << m_dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(payer, u"Szabó Anna"_s);
    QString digits;
    for (const QChar c : amount)
        if (c.isDigit())
            digits += c;
    EXPECT_TRUE(digits.startsWith(u"127"_s)) << amount.toStdString();
}

} // namespace
