// The postal cheque window offscreen over a real database: the template's texts written as they
// are typed and stored on preview and closing, the invoice number's marker, the printer and
// perforation settings, the preview of the invoice's cheque read back from its PDF, and a print
// that asks first and prints another currency only in forints when the user says so.

#include "tests/printing/documents/pdftext.h"
#include "tests/printing/invoice/invoicetesting.h"

#include "foundation/settings/tconfig.h"
#include "foundation/ui/uienvironment.h"
#include "printing/engine/reportoutput.h"
#include "printing/labels/ui/tchequeform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
class ChequeWindowTest : public InvoicePrintTest
{
protected:
    void SetUp() override
    {
        InvoicePrintTest::SetUp();
        if (HasFatalFailure())
            return;
        uiEnvironment().printerNames = [] {
            return QStringList{u"Irodai"_s, u"Csekk nyomtató"_s};
        };
        // 2 x 500 at 27 %: 1270 to pay.
        insertInvoice(10, 17);
        insertLine(101, 10, u"Alma"_s, 2, 500);
    }
    void TearDown() override
    {
        uiEnvironment().printerNames = {};
        InvoicePrintTest::TearDown();
    }
    QVariant stored(const QString &column)
    {
        return db().scalar(u"SELECT "_s + column + u" FROM CHEQUETEMPLATES WHERE ID=1"_s);
    }
    static void typeAtEnd(QPlainTextEdit *edit, const QString &text)
    {
        QTextCursor cursor = edit->textCursor();
        cursor.movePosition(QTextCursor::End);
        edit->setTextCursor(cursor);
        cursor.insertText(text);
    }
};
} // namespace

TEST_F(ChequeWindowTest, TheTemplateIsWrittenAsTypedAndStoredWhenTheWindowCloses)
{
    db().execute(u"UPDATE CHEQUETEMPLATES SET NEEDDUE=0, DUE='', NEEDBANKDATA=0 WHERE ID=1"_s);
    config().SetChequePrinter(u"Eltűnt nyomtató"_s);
    TChequeForm window(*m_report, m_dialogs);
    bool shown = false;
    QTimer::singleShot(0, &window, [&] {
        shown = window.isVisible();
        // A stored printer that is gone gives way to the first one, which is kept.
        EXPECT_EQ(window.ui.CobPrinterList->currentText(), u"Irodai"_s);
        EXPECT_EQ(config().GetChequePrinter(), u"Irodai"_s);
        window.ui.CobPrinterList->setCurrentText(u"Csekk nyomtató"_s);
        EXPECT_EQ(config().GetChequePrinter(), u"Csekk nyomtató"_s);
        window.ui.ChbPerforationStrip->setChecked(false);
        EXPECT_FALSE(config().GetPrintingChequePerforationStrip());

        // A switch enables its texts; the marker goes where the cursor is.
        EXPECT_FALSE(window.ui.MeDue->isEnabled());
        window.ui.ChbNeedDue->setChecked(true);
        EXPECT_TRUE(window.ui.MeDue->isEnabled());
        typeAtEnd(window.ui.MeDue, u"Számla  díja"_s);
        QTextCursor cursor = window.ui.MeDue->textCursor();
        cursor.setPosition(7);
        window.ui.MeDue->setTextCursor(cursor);
        window.ui.BuDueInvoiceNumber->click();
        // The notice keeps to its column.
        window.ui.MeInformation->setPlainText(QString(300, u'x'));
        EXPECT_EQ(window.ui.MeInformation->toPlainText().size(), 255);
        window.ui.ChbNeedBankData->setChecked(true);
        window.ui.EdBankAccountNumber->setText(u"11111111-22222222"_s);
        window.ui.SpeTopCorrection->setValue(5);
        // Typed into the template row, not yet into the database.
        EXPECT_EQ(stored(u"NEEDDUE"_s).toInt(), 0);
        window.ui.BuClose->click();
    });
    window.InitChequeForm(10);
    EXPECT_TRUE(shown);
    EXPECT_EQ(stored(u"NEEDDUE"_s).toInt(), 1);
    EXPECT_EQ(stored(u"DUE"_s).toString(), u"Számla #szla# díja"_s);
    EXPECT_EQ(stored(u"NEEDBANKDATA"_s).toInt(), 1);
    EXPECT_EQ(stored(u"BANKACCOUNTNUMBER"_s).toString(), u"11111111-22222222"_s);
    EXPECT_EQ(stored(u"TOPCORRECTION"_s).toInt(), 5);
    EXPECT_EQ(stored(u"INFORMATION"_s).toString(), QString(255, u'x'));

    // The next window starts from what was stored.
    TChequeForm again(*m_report, m_dialogs);
    EXPECT_EQ(again.ui.MeDue->toPlainText(), u"Számla #szla# díja"_s);
    EXPECT_EQ(again.ui.SpeTopCorrection->value(), 5);
    EXPECT_FALSE(again.ui.ChbPerforationStrip->isChecked());
}

TEST_F(ChequeWindowTest, ThePreviewShowsTheInvoicesChequeWithTheTemplateAsTyped)
{
    db().execute(u"UPDATE CHEQUETEMPLATES SET NEEDDUE=1, DUE='', NEEDINFORMATION=0 WHERE ID=1"_s);
    TChequeForm window(*m_report, m_dialogs);
    EXPECT_FALSE(window.ui.BuPreview->isEnabled());
    PreparedReport shown;
    window.setPreview([&](const std::function<PreparedReport()> &build) { shown = build(); });
    ASSERT_TRUE(window.ui.BuPreview->isEnabled());
    QTimer::singleShot(0, &window, [&] {
        window.ui.BuDueInvoiceNumber->click();
        window.ui.BuPreview->click();
        window.ui.BuClose->click();
    });
    window.InitChequeForm(10);
    // The preview stored the template first.
    EXPECT_EQ(stored(u"DUE"_s).toString(), u"#szla#"_s);
    ASSERT_EQ(shown.pages.size(), 1);
    const PreparedPage &page = shown.pages[0];
    EXPECT_EQ(textOf(page, u"MeChequeValue2"_s), u"***1270***"_s);
    EXPECT_EQ(textOf(page, u"MeValueInText2"_s), u"*EGYEZERKETTŐSZÁZHETVEN*"_s);
    EXPECT_EQ(textOf(page, u"MeDue"_s), u"SZ000017/2024"_s);
    EXPECT_EQ(window.chequeData().VoucherNumber, u"SZ000017/2024"_s);

    QTemporaryDir dir;
    const QString file = dir.filePath(u"csekk.pdf"_s);
    writeReportPdf(shown, file, shown.name, u"Ledgora"_s);
    const QStringList pages = pdfPageTexts(file);
    ASSERT_EQ(pages.size(), 1);
    for (const QString &expected :
         {u"***1270***"_s, u"EGYEZERKETTŐSZÁZHETVEN"_s, u"SZ000017/2024"_s, u"Vevő Bt."_s})
        EXPECT_TRUE(pages[0].contains(expected)) << qPrintable(pages[0]);
}

TEST_F(ChequeWindowTest, APrintAsksFirstAndPrintsAnotherCurrencyOnlyInForintsWhenAsked)
{
    insertCurrency(900, u"Euró"_s, u"EUR"_s, 1.0 / 400, u"€"_s, QString());
    insertInvoice(11, 18, {{u"VALUTAID"_s, 900}, {u"EUROSZORZO"_s, 0.0025},
                           {u"HUFMULTIPLIER"_s, 1}});
    insertLine(111, 11, u"Alma"_s, 1, 10);
    config().SetChequePrinter(u"Nincs ilyen nyomtató"_s);
    TChequeForm window(*m_report, m_dialogs);
    int asked = 0;
    bool yes = false;
    window.setConfirmation([&] {
        ++asked;
        return yes;
    });
    // Refused: nothing else happens.
    EXPECT_FALSE(window.printInvoiceCheque(10));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(m_dialogs.shown.isEmpty());

    // A euro invoice: not converted, nothing printed and nothing more said.
    yes = true;
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_FALSE(window.printInvoiceCheque(11));
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].kind, u"Confirmation"_s);
    EXPECT_EQ(window.chequeData().ChequeValue, 0);

    // Converted at the invoice's rate: 12,70 EUR (10 and 2,70 VAT, in cents) is 5080 forints,
    // sent to the cheque printer, which is not there: told by name.
    m_dialogs.shown.clear();
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_FALSE(window.printInvoiceCheque(11));
    EXPECT_EQ(window.chequeData().ChequeValue, 5080);
    ASSERT_EQ(m_dialogs.shown.size(), 2);
    EXPECT_TRUE(m_dialogs.shown[1].text.contains(u"Nincs ilyen nyomtató"_s));
}
