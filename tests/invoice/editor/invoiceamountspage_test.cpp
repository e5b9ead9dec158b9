// The amounts of an invoice in the real main window (offscreen), from the draft's footer through
// the close to the PDF file read back as text: a foreign-currency invoice is written in its
// currency's decimals whatever its book's rounding, the VAT is rounded per rate, the payable
// amount and the amount in words are the VAT table's total and the stored total, and the VAT in
// forints is whole forints at the invoice's rate.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "invoice/editor/invoiceclose.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/invoiceprintinghost.h"
#include "shell/tmainform.h"
#include "tests/invoice/editor/passingreportinggate.h"
#include "tests/printing/documents/pdftext.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

struct Line
{
    double quantity;
    double unitPrice;
    double vatRate;
};

struct AmountCase
{
    const char *name;
    bool euro;         // the invoice is in euro (1 EUR = 400,5 Ft), else in forints
    bool euroBook;     // the book's own currency is the euro and its rounding "Devizás"
    bool cashRounding; // the forint book rounds cash to 5 forints; paid in cash
    QList<Line> lines;
    QString footerGross;    // the draft footer's gross
    QStringList printed;    // texts the PDF holds
    QStringList notPrinted; // texts it must not hold
    double storedGross;     // the stored invoice's gross
    double storedPayable;   // ... and its payable amount
};

class InvoiceAmountsPageTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        LedgoraApplication &app = startedAsAdministrator();
        m_page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
        ASSERT_NE(m_page, nullptr);
        m_page->Editor().close().setReportingGate(&m_passingGate);
        TConfig &config = *app.MainForm()->config();
        config.SetProviderSepAddr(true);
        config.SetChangeCalculatorEnabled(false);
        config.SetConfirm_ModifyKeszlet(false);
        config.SetSzamla_ModifyKeszlet(false);
        auto *host = dynamic_cast<InvoicePrintingHost *>(m_page->Editor().printing());
        ASSERT_NE(host, nullptr);
        host->choosePdfFile = [this](const QString &) { return m_pdf; };

        TDataForm &data = *app.DataForm();
        m_euro = addEuro(data, 0);
        m_forintMethod =
            db().scalar(u"SELECT ID FROM ROUNDINGMETHOD WHERE NAME='Forintos'"_s).toInt();
        m_foreignMethod =
            db().scalar(u"SELECT ID FROM ROUNDINGMETHOD WHERE NAME='Devizás'"_s).toInt();
        ASSERT_GT(m_forintMethod, 0);
        ASSERT_GT(m_foreignMethod, 0);
    }

    // A new draft of the case: the book set up first, the euro chosen in the currency box, the
    // lines added and the totals shown.
    void draft(const AmountCase &c)
    {
        const int forint = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        db().execute(u"UPDATE INVOICEBOOKS SET COPIES=1, CURRENCYID=?, ROUNDINGMETHODID=?"_s,
                     {c.euroBook ? m_euro : forint, c.euroBook ? m_foreignMethod : m_forintMethod});
        db().execute(
            u"UPDATE ROUNDINGMETHOD SET ROUNDTO5ENABLED=?, ROUNDTO5ONLYCASH=1 WHERE ID=?"_s,
            {c.cashRounding ? 1 : 0, m_forintMethod});
        m_page->findChild<QPushButton *>(u"BuNewSzamla"_s)->click();
        const int draftId = db().scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP"_s).toInt();
        ASSERT_GT(draftId, 0);
        auto *currencies = m_page->findChild<QComboBox *>(u"CbCurrencyList_NewInvoice"_s);
        ASSERT_NE(currencies, nullptr);
        if (c.euro && !c.euroBook)
            currencies->setCurrentIndex(currencies->findText(u"Euro"_s));
        // The currency box, the factor and the header agree.
        EXPECT_EQ(currencies->currentText(), c.euro ? u"Euro"_s : u"Forint"_s);
        EXPECT_EQ(db().scalar(u"SELECT VALUTAID FROM SZLAKIF_TMP WHERE ID=?"_s, {draftId}).toInt(),
                  c.euro ? m_euro : forint);
        // The rate with the decimal comma, as every number field of the program.
        if (c.euro) {
            EXPECT_EQ(m_page->findChild<QLineEdit *>(u"ESzlaSzorzo"_s)->text(), u"400,5"_s);
            EXPECT_EQ(m_page->findChild<QLineEdit *>(u"DBSzorzo"_s)->text(),
                      u"0,00249687890137328"_s);
        }

        db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                     "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', "
                     "SZALLITOADOSZAM='12345678-1-41', VEVONEV='Vevő Kft.', VEVOIRSZ='2000', "
                     "VEVOVAROS='Szentendre', VEVOCIM='Kossuth', CUSTOMER_ADDRESSTYPE='utca', "
                     "CUSTOMER_HOUSENR='3', VEVOAZO=0, FIZMOD=? WHERE ID=?"_s,
                     {c.cashRounding ? u"Készpénz"_s : u"Átutalás"_s, draftId});
        int row = 0;
        for (const Line &line : c.lines) {
            const int vatKey =
                db().scalar(u"SELECT FIRST 1 ID FROM TAX WHERE TAXVALUE=?"_s, {line.vatRate})
                    .toInt();
            db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, "
                         "MENNYISEG, EGYSEGAR, AFA, AFAAZO, ROWNR, ENVFEEPRICE) VALUES "
                         "(gen_id(IDGEN,1), ?, -1, 'Munkadíj', 'kg', ?, ?, ?, ?, ?, 0)"_s,
                         {draftId, line.quantity, line.unitPrice, line.vatRate, vatKey, ++row});
        }
        m_page->Editor().totals().recompute(0, -1);
    }

    // Closes the draft answering yes and choosing the PDF file; the PDF's text.
    QString closedToPdf(const QString &name)
    {
        m_pdf = QDir(folder()).filePath(name + u".pdf"_s);
        m_dialogs.confirmationAnswers = std::deque<int>{crYes, crPdf};
        m_page->findChild<QPushButton *>(u"BuCloseszamla"_s)->click();
        return pdfPageTexts(m_pdf).join(u'\n');
    }

    PassingReportingGate m_passingGate;
    TInvoiceFrame *m_page = nullptr;
    QString m_pdf;
    int m_euro = 0;
    int m_forintMethod = 0;
    int m_foreignMethod = 0;
};

TEST_F(InvoiceAmountsPageTest, EveryAmountOfTheInvoiceFollowsItsCurrencyAndItsVatTable)
{
    const AmountCase cases[] = {
        // 37,50 net and 1,875 VAT: written in cents although the book rounds to whole forints.
        {"euro invoice in a forint book",
         true,
         false,
         false,
         {{3, 12.5, 5}},
         u"39,38 €"_s,
         {u"12,50 €"_s, u"37,50 €"_s, u"1,88 €"_s, u"39,38 €"_s,
          u"harminckilenc Euro harmincnyolc Cent"_s, u"753 Ft"_s,
          u"39,38 EUR = 15 772 HUF"_s},
         {u"40 €"_s, u"negyven Euro"_s, u"801 Ft"_s, u"15 771,69"_s},
         39.38,
         39.38},
        // The book of the euro: its own two decimals; VAT 10,7946 is 10,79, 4 321,40 Ft whole.
        {"euro book",
         true,
         true,
         false,
         {{2, 19.99, 27}},
         u"50,77 €"_s,
         {u"19,99 €"_s, u"39,98 €"_s, u"10,79 €"_s, u"50,77 €"_s, u"ötven Euro hetvenhét Cent"_s,
          u"4 321 Ft"_s},
         {},
         50.77,
         50.77},
        // Whole forints as the book says: the line prints 1 235 and 3 086 and its gross
        // 3 240,56 as 3 241; the VAT table rounds net 3 086,25 and VAT 154,31 by themselves,
        // so the invoice comes to 3 086 + 154 = 3 240, in words as well.
        {"fractional quantity and price in forints",
         false,
         false,
         false,
         {{2.5, 1234.5, 5}},
         u"3 240 Ft"_s,
         {u"1 235 Ft"_s, u"3 086 Ft"_s, u"154 Ft"_s, u"3 241 Ft"_s, u"3 240 Ft"_s,
          u"háromezer-kettőszáznegyven Forint"_s},
         {u"Áfa forintban"_s},
         3240,
         3240},
        // Cash: 1 271 is paid as 1 270, the rounding shown, the words of the paid amount.
        {"cash invoice rounded to 5 forints",
         false,
         false,
         true,
         {{1, 1001, 27}},
         u"1 271 Ft"_s,
         {u"1 001 Ft"_s, u"270 Ft"_s, u"1 271 Ft"_s, u"1 270 Ft"_s,
          u"egyezerkettőszázhetven Forint"_s},
         {},
         1271,
         1270},
    };
    for (const AmountCase &c : cases) {
        SCOPED_TRACE(c.name);
        draft(c);
        // Thousands are grouped with a no-break space on the screen.
        EXPECT_EQ(m_page->findChild<QLabel *>(u"PaSumBrutto"_s)
                      ->text()
                      .replace(QChar(0x00A0), u' ')
                      .replace(QChar(0x202F), u' ')
                      .trimmed(),
                  c.footerGross);

        const QString text = closedToPdf(QString::fromLatin1(c.name));

        const int invoice = db().scalar(u"SELECT MAX(ID) FROM SZLAKIF"_s).toInt();
        ASSERT_GT(invoice, 0);
        ASSERT_FALSE(text.isEmpty());
        for (const QString &expected : c.printed)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                 << text.toStdString();
        for (const QString &wrong : c.notPrinted)
            EXPECT_FALSE(text.contains(wrong)) << wrong.toStdString();
        const InvoiceSums stored = invoiceSums(db(), invoice, InvoiceRows::Stored);
        EXPECT_DOUBLE_EQ(stored.gross, c.storedGross);
        EXPECT_DOUBLE_EQ(stored.payable, c.storedPayable);
        // The draft was paid: its payment at the close is the amount paid, for a cash invoice
        // its rounded amount, so that nothing is left of it and nothing overpaid.
        const QVariant paid = db().scalar(
            u"SELECT SUM(PAYVALUE) FROM INSTALMENT_INVOICE WHERE INVOICEID=?"_s, {invoice});
        ASSERT_FALSE(paid.isNull());
        EXPECT_DOUBLE_EQ(paid.toDouble(), c.storedPayable);
    }
}

} // namespace
