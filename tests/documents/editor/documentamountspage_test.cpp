// The amounts of delivery notes, quotations and pro forma invoices in the real main window
// (offscreen), from the draft's footer through the close to the PDF file read back as text and
// the list: a document in euro keeps its cents although its book rounds to whole forints, as an
// invoice does, and its note names the rate as typed; a forint document is rounded as its book
// says.

#include "tests/documents/editor/documentpagetesting.h"
#include "tests/printing/documents/pdftext.h"
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "salesdocs/delivery/ui/tdeliveryframe.h"
#include "salesdocs/quotations/ui/tquotationframe.h"
#include "shell/tmainform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

enum class Kind { DeliveryNote, Quotation, ProForma };

struct Line
{
    double quantity, unitPrice, vatRate;
};

struct AmountCase
{
    const char *name;
    Kind kind;
    bool euro; // chosen in the currency box (1 EUR = 400,5 Ft); else forints
    QList<Line> lines;
    QString footerGross;    // the draft footer's gross
    QStringList printed;    // texts the PDF holds
    QStringList notPrinted; // texts it must not hold
    QString listGross;      // the list's gross cell; empty: not checked
    // The first line's unit price and gross as the line grid shows them; empty: not checked.
    QStringList gridCells = {};
};

class DocumentAmountsPageTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        m_adjustOptions = [this](LedgoraApplication::Options &options) {
            options.choosePdfFile = [this](const QString &) { return m_pdf; };
        };
    }

    QWidget &page(LedgoraApplication &app, Kind kind)
    {
        const bool delivery = kind == Kind::DeliveryNote;
        app.MainForm()->tabSheetHandler(true, delivery ? u"MTsDelivery"_s : u"MTsQuotation"_s,
                                        true);
        QWidget *found = delivery
                             ? static_cast<QWidget *>(
                                   app.MainForm()->findChild<TDeliveryFrame *>(u"DeliveryFrame"_s))
                             : app.MainForm()->findChild<TQuotationFrame *>(u"QuotationFrame"_s);
        EXPECT_NE(found, nullptr);
        return *found;
    }

    QString m_pdf;
};

TEST_F(DocumentAmountsPageTest, EveryAmountOfTheDocumentKeepsItsCurrencysDecimals)
{
    const int euro = 9100;
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ISDEFAULT, STATUS, DECIMALVALUES) VALUES (?, 'Euro', 'EUR', ?, '', '€', 0, 0, "
                 "0)"_s,
                 {euro, 1 / 400.5});
    LedgoraApplication &app = startedAsAdministrator();
    TConfig &config = *app.MainForm()->config();
    config.SetSzallito_BruttoAr(1); // delivery notes print their prices
    config.SetSzlev_ModifyKeszlet(false);
    config.SetConfirm_ModifyKeszlet(false);
    const int product = DocumentPageTesting::addProduct(app, u"Munkadíj"_s, 100, u"5990001"_s);
    // Every book of whole forints.
    const int forintMethod =
        db().scalar(u"SELECT ID FROM ROUNDINGMETHOD WHERE NAME='Forintos'"_s).toInt();
    ASSERT_GT(forintMethod, 0);
    for (const QString &books : {u"DELIVERYBOOKS"_s, u"QUOTATIONBOOKS"_s})
        db().execute(u"UPDATE %1 SET ROUNDINGMETHODID=?, COPIES=1"_s.arg(books), {forintMethod});

    const AmountCase cases[] = {
        // 37,50 net and 1,875 VAT: written in cents, not 38 + 2 = 40 €.
        {"euro delivery note",
         Kind::DeliveryNote,
         true,
         {{3, 12.5, 5}},
         u"39,38 €"_s,
         {u"12,50"_s, u"37,50 €"_s, u"1,88 €"_s, u"39,38 €"_s,
          u"(1 Euro = 400,5 Forint => 39,38 Euro = 15 772 Forint)"_s},
         {u":40 €"_s, u":38 €"_s, u"15 771,69"_s},
         u"39,38"_s,
         {u"12,50"_s, u"39,38"_s}},
        {"euro quotation",
         Kind::Quotation,
         true,
         {{3, 12.5, 5}},
         u"39,38 €"_s,
         {u"12,50"_s, u"37,50 €"_s, u"1,88 €"_s, u"39,38 €"_s,
          u"(1 Euro = 400,5 Forint => 39,38 Euro = 15 772 Forint)"_s},
         {u":40 €"_s, u":38 €"_s, u"15 771,69"_s},
         u"39,38"_s,
         {u"12,50"_s, u"39,38"_s}},
        // The pro forma's VAT table and its amount in words in cents as well.
        {"euro pro forma",
         Kind::ProForma,
         true,
         {{3, 12.5, 5}},
         u"39,38 €"_s,
         {u"37,50 €"_s, u"1,88 €"_s, u"39,38 €"_s, u"harminckilenc Euro harmincnyolc Cent"_s,
          u"39,38 Euro = 15 772 Forint"_s},
         {u":40 €"_s, u"negyven Euro"_s, u"15 771,69"_s},
         u"39,38"_s},
        // Whole forints as the book says: net 3 086,25 and VAT 154,31.
        {"forint delivery note",
         Kind::DeliveryNote,
         false,
         {{2.5, 1234.5, 5}},
         u"3 240 Ft"_s,
         {u"3 086 Ft"_s, u"154 Ft"_s, u"3 240 Ft"_s},
         {u"3 086,25"_s, u"154,31"_s},
         u"3 240"_s,
         // 1 234,5 and 2,5 × 1 234,5 × 1,05 = 3 240,5625 in whole forints.
         {u"1 235"_s, u"3 241"_s}},
        // Two rates, each rounded by itself as the VAT table prints it: 10 + 3 at 27 % and
        // 1 + 0 at 5 % make 14, where the sums of all lines would make 12 + 3 = 15.
        {"pro forma with two VAT rates",
         Kind::ProForma,
         false,
         {{1, 10.4, 27}, {1, 1.4, 5}},
         u"14 Ft"_s,
         {u"13 Ft"_s, u"11 Ft"_s, u"14 Ft"_s, u"tizennégy"_s},
         {u"15 Ft"_s, u"12 Ft"_s, u"tizenöt"_s},
         u"14"_s},
    };
    for (const AmountCase &c : cases) {
        SCOPED_TRACE(c.name);
        const bool delivery = c.kind == Kind::DeliveryNote;
        QWidget &shown = page(app, c.kind);
        DocumentPageTesting::control<QPushButton>(shown, delivery ? u"BuNewDelivery"_s
                                                                  : u"BuNewQuotation"_s)
            ->click();
        if (!delivery) {
            auto *proForma = DocumentPageTesting::control<QCheckBox>(shown, u"ChbProForma"_s);
            if (proForma->isChecked() != (c.kind == Kind::ProForma))
                proForma->click();
        }
        const QString head = delivery ? u"SZLEVF_TMP"_s : u"AJANLF_TMP"_s;
        const int draft = db().scalar(u"SELECT MAX(ID) FROM %1"_s.arg(head)).toInt();
        ASSERT_GT(draft, 0);
        DocumentPageTesting::typeParties(shown);
        auto *currencies = DocumentPageTesting::control<QComboBox>(
            shown, delivery ? u"CbCurrencyList_NewDelivery"_s : u"CbCurrencyList_NewQuotation"_s);
        if (c.euro)
            currencies->setCurrentText(u"Euro"_s);
        // The note takes the rate as typed in the currency list, with the decimal comma.
        EXPECT_EQ(
            DocumentPageTesting::control<QPlainTextEdit>(shown, u"DBMMegjegyzes"_s)->toPlainText(),
            c.euro ? u"1 Euro = 400,5 Forint"_s : QString());
        EXPECT_EQ(db().scalar(u"SELECT VALUTAID FROM %1 WHERE ID=?"_s.arg(head), {draft}).toInt(),
                  c.euro ? euro
                         : db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt());

        // The line as the user would have it: its price in the document's currency.
        for (const Line &line : c.lines) {
            const int vatKey =
                db().scalar(u"SELECT FIRST 1 ID FROM TAX WHERE TAXVALUE=?"_s, {line.vatRate})
                    .toInt();
            db().execute(
                u"INSERT INTO %1 (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, EGYSEGAR, "
                "AFA, AFAAZO) VALUES (gen_id(IDGEN,1), ?, ?, 'Munkadíj', 'kg', ?, ?, ?, ?)"_s.arg(
                    delivery ? u"SZLEVT_TMP"_s : u"AJANLT_TMP"_s),
                {draft, product, line.quantity, line.unitPrice, line.vatRate, vatKey});
        }
        if (delivery) {
            auto &note = static_cast<TDeliveryFrame &>(shown);
            note.Editor().lineSet().refresh();
            note.Editor().refreshPrice();
            note.Editor().recomputeTotals();
        } else {
            auto &quotation = static_cast<TQuotationFrame &>(shown);
            quotation.Editor().lineSet().refresh();
            quotation.Editor().refreshPrice();
            quotation.Editor().recomputeTotals();
        }
        // The line grid writes the line as the footer and the paper do.
        if (!c.gridCells.isEmpty()) {
            const DataSet &lines = delivery
                                       ? static_cast<TDeliveryFrame &>(shown).Editor().lineSet()
                                       : static_cast<TQuotationFrame &>(shown).Editor().lineSet();
            QStringList cells;
            for (const TKvDBGridXE *grid : shown.findChildren<TKvDBGridXE *>()) {
                if (grid->dataSet() != &lines || !grid->dataModel())
                    continue;
                const DataSetModel &model = *grid->dataModel();
                for (const QString &field : {u"Egysegar_Calc"_s, u"Ertek"_s})
                    for (int column = 0; column < model.columnCount(); ++column)
                        if (model.fieldAt(column)->name() == field)
                            cells << model.index(0, column)
                                         .data()
                                         .toString()
                                         .replace(QChar(0x00A0), u' ')
                                         .trimmed();
            }
            EXPECT_EQ(cells, c.gridCells);
        }
        auto *gross = DocumentPageTesting::control<QLabel>(shown, delivery ? u"LaBrutto"_s
                                                                           : u"PaSumBrutto"_s);
        EXPECT_EQ(gross->text().replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ').trimmed(),
                  c.footerGross);

        // Closed, and printed into the PDF file.
        m_pdf = QDir(folder()).filePath(QString::fromLatin1(c.name) + u".pdf"_s);
        m_dialogs.confirmationAnswers = std::deque<int>{crYes, crPdf};
        DocumentPageTesting::control<QPushButton>(shown, delivery ? u"BuCloseDelivery"_s
                                                                  : u"BuCloseQuotation"_s)
            ->click();
        ASSERT_TRUE(QFileInfo::exists(m_pdf)) << m_dialogs.texts().join(u" | "_s).toStdString();
        const QString text = pdfPageTexts(m_pdf)
                                 .join(u'\n')
                                 .replace(QChar(0x00A0), u' ')
                                 .replace(QChar(0x202F), u' ');
        for (const QString &expected : c.printed)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                 << text.toStdString();
        for (const QString &wrong : c.notPrinted)
            EXPECT_FALSE(text.contains(wrong)) << wrong.toStdString() << "\n" << text.toStdString();

        // The list's row of the document.
        if (c.listGross.isEmpty())
            continue;
        const int stored =
            db().scalar(u"SELECT MAX(ID) FROM %1"_s.arg(delivery ? u"SZLEVF"_s : u"AJANLF"_s))
                .toInt();
        DataSet *list = nullptr;
        if (delivery) {
            static_cast<TDeliveryFrame &>(shown).RefreshDeliveryList();
            list = &app.DataForm()->SzlevlistaQ;
        } else {
            static_cast<TQuotationFrame &>(shown).CreateQuotationList();
            list = &app.DataForm()->AjanlatlistaQ;
        }
        ASSERT_TRUE(list->locate(u"ID"_s, stored));
        EXPECT_EQ(
            list->fieldByName(u"SUMBRUTTO"_s).displayText().replace(QChar(0x00A0), u' ').trimmed(),
            c.listGross);
    }
}

} // namespace
