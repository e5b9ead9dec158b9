// The column headings of every printed list, in each language the program ships, measured
// against their columns: no word wider than its column, no more lines than its box holds, in type
// that can still be read, and no Hungarian heading left on an English or German list. The German
// invoice list read back from its PDF file.
#include "tests/printing/lists/headingroom.h"
#include "tests/printing/lists/listreporttesting.h"

#include "data/datamodule/tdataform.h"
#include "data/lists/listdatasets.h"
#include "data/lists/listneighbours.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvlanguage.h"
#include "printing/invoice/invoicelistreport.h"
#include "printing/lists/documentlistreports.h"
#include "printing/lists/registerreports.h"
#include "printing/lists/sidelistreports.h"
#include "printing/stock/stocklistprints.h"
#include "printing/stock/stockreports.h"

#include <QDir>
#include <QRegularExpression>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The lists' rounding and formats as the report environment of the tests gives them.
class HeadingListNeighbours : public ListNeighbours
{
public:
    // Keeps only a reference to the environment, so the environment has to outlive this object.
    explicit HeadingListNeighbours(const TestReportEnvironment &environment)
        : m_environment(environment)
    {}
    // The seven rounding getters hand out the same rounding, read from the environment at the
    // moment of the call, so a test that changes the environment's rounding changes it for every
    // kind of document at once.
    TRoundDataStorage BaseRoundData() const override { return m_environment.rounding; }
    TRoundDataStorage InvoiceRoundData() const override { return m_environment.rounding; }
    TRoundDataStorage DeliveryRoundData() const override { return m_environment.rounding; }
    TRoundDataStorage QuotationRoundData() const override { return m_environment.rounding; }
    TRoundDataStorage IncomingCertRoundData() const override { return m_environment.rounding; }
    TRoundDataStorage ChestInRoundData() const override { return m_environment.rounding; }
    TRoundDataStorage ChestOutRoundData() const override { return m_environment.rounding; }
    NumberFormat ProgramNumberFormat() const override { return m_environment.numberFormat(); }
    QString ShortDateText(const QDate &date) const override
    {
        return m_environment.shortDate(date);
    }
    // A fixed zero whatever the arguments, so no count from a database enters these tests.
    int GetSentImperativeCount(int, int) const override { return 0; }

private:
    const TestReportEnvironment &m_environment;
};

// Pairs a list's name, used in failure messages, with a closure that builds the report anew at
// each call. The texts and settings in force at the call, not those at the table's construction,
// therefore decide what is printed.
struct ShippedList
{
    const char *name;
    // The closures capture the test's locals by reference and must not be called after the test
    // body has ended.
    std::function<PreparedReport()> print;
};

// Works in three steps: open the datasets a list reads, load a language with speak(), then build
// the report. A report built before speak() would carry the earlier texts, since the headings are
// translated while it is prepared.
class ListHeadingsTest : public ListReportTest
{
protected:
    // The lists hook the data module's datasets: they go first.
    void TearDown() override
    {
        m_lists.reset();
        ListReportTest::TearDown();
    }
    // The program's texts of the shipped language file.
    void speak(const char *file)
    {
        // The file name has to be set before loadlanguage(), which reads that file into Items().
        TKorvLanguage language;
        language.setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR))
                                 .filePath(QString::fromLatin1(file) + u".lng"_s));
        language.loadlanguage();
        // Guards against measuring headings of a language that was not really loaded. The
        // assertion leaves only this helper: the failure is recorded, the environment keeps its
        // previous texts, and the calling test goes on.
        ASSERT_GT(language.Items().size(), 1000) << file;
        m_environment->useLanguageTexts(language.Items());
        // The data module's lists take their column labels from the same language.
        m_language.setItems(language.Items());
        // Only the test of all lists creates m_lists; the PDF test calls this with the pointer
        // still null.
        if (m_lists)
            m_lists->RefreshLanguage();
    }
    // An open, empty list: the lists print their title and headings over it.
    static void openEmpty(DataSet &rows)
    {
        // The fields have to be defined before open(). One ID column without rows is enough here,
        // because headings don't depend on row values.
        rows.addField(u"ID"_s, FieldType::Integer);
        rows.open();
    }
    void openInvoiceList()
    {
        // One row with a customer name, which the PDF test looks for later beside the headings.
        insertInvoice(10, 1, {{u"VEVONEV"_s, u"Erster Kunde GmbH"_s}});
        DataSet &list = form().SzlalistQ;
        // Replaces the list's own query by one over SZLAKIF, which relies on the dataset having a
        // QueryProvider. The amounts are constants that add up, 100 + 27 = 127, and RIGHTSYMBOL is
        // given under the name SYMBOLDISPLAY. The command has to be set before the list is opened.
        dynamic_cast<QueryProvider *>(list.provider())
            ->setCommandText(u"SELECT ID, VEVONEV, RIGHTSYMBOL SYMBOLDISPLAY, 100.0 SUMNETTO, "
                             "27.0 SUMAFA, 127.0 SUMBRUTTO FROM SZLAKIF ORDER BY ID"_s);
        list.open();
    }
    // An inventory's header: its number, date, note and kind.
    static void openInventoryHeader(DataSet &header)
    {
        // Unlike openEmpty(), this leaves one posted row, so the inventory prints have a header to
        // read. ID and MEGJEGYZES stay unset in it.
        header.addField(u"ID"_s, FieldType::Integer);
        header.addField(u"SORSZAM"_s, FieldType::Integer);
        header.addField(u"LELTARTIP"_s, FieldType::Integer);
        header.addField(u"DATUM"_s, FieldType::DateTime);
        header.addField(u"MEGJEGYZES"_s, FieldType::String, 100);
        header.open();
        header.append();
        header.fieldByName(u"SORSZAM"_s).setValue(7);
        header.fieldByName(u"LELTARTIP"_s).setValue(0);
        // An empty time with a valid date makes QDateTime take midnight.
        header.fieldByName(u"DATUM"_s).setValue(QDateTime({2026, 12, 17}, {}));
        header.post();
    }
    // Stays without rows and serves as the row source of nearly all the lists, so one dataset can
    // be shared among them.
    DataSet m_rows;
    // Holds the single inventory header row. Receivables and payables also receive it as their
    // second dataset.
    DataSet m_other;
    DataSet m_reporting;
    // Declared before m_lists, which is given a reference to it, so that it is destroyed after
    // m_lists.
    std::unique_ptr<HeadingListNeighbours> m_listNeighbours;
    std::unique_ptr<ListDataSets> m_lists;
};

} // namespace

// Prepares the data once, then builds each list of the table in each of the three languages and
// checks the headings on its first page. Failures inside the loop are mostly expectations, so one
// run reports all headings that don't fit.
TEST_F(ListHeadingsTest, EveryHeadingOfEveryPrintedListFitsItsColumnInEveryLanguage)
{
    // Has to exist before the next statement dereferences it for ListDataSets.
    m_listNeighbours = std::make_unique<HeadingListNeighbours>(*m_environment);
    m_lists = std::make_unique<ListDataSets>(form(), m_shell, m_dialogs, m_provider,
                                             *m_listNeighbours);
    openInvoiceList();
    openEmpty(m_rows);
    openInventoryHeader(m_other);
    // The reporting list gets its real column names, unlike the other lists, because the data
    // module's afterOpen handler is run on this dataset below.
    for (const QString &name : {u"VEVONEV"_s, u"StatusByLanguage"_s, u"QUILMOSOLVEDBYUSER"_s,
                                u"FullSorszam"_s, u"TRANSACTIONID"_s})
        m_reporting.addField(name, FieldType::String, 40);
    m_reporting.addField(u"ROGZDAT"_s, FieldType::DateTime);
    m_reporting.open();
    DataSet &invoices = form().SzlalistQ;
    // StockReport is used directly here, so the translation is passed in as a function. It is
    // called during prepare() and thus gives the language loaded last.
    const auto stockList = [this](bool webshop) {
        StockReport report = StockReport::stockList(m_rows);
        report.translate = [this](const QString &key) { return text(key); };
        report.webshop = webshop;
        return report.prepare();
    };
    // Needs both datasets: m_other for the header and m_rows for the counted items.
    const auto inventory = [this](bool webshop) {
        StockReport report = StockReport::inventory(m_other, m_rows);
        report.translate = [this](const QString &key) { return text(key); };
        report.webshop = webshop;
        return report.prepare();
    };
    const QList<ShippedList> lists = {
        {"invoice list with the product fee",
         [&] {
             // The setting outlasts this call, so both invoice list entries set it themselves.
             // Neither then depends on the order of the table or on what the previous language's
             // round left behind.
             config().SetEnvFeeHandleEnabled(true);
             return InvoiceListReport(*m_report, invoices).prepare();
         }},
        {"invoice list",
         [&] {
             config().SetEnvFeeHandleEnabled(false);
             return InvoiceListReport(*m_report, invoices).prepare();
         }},
        {"invoice summary", [&] { return printInvoiceSummary(*m_report, m_rows, {}, {}); }},
        {"receivables", [&] { return printReceivables(*m_report, m_rows, m_other); }},
        {"payables", [&] { return printPayables(*m_report, m_rows, m_other); }},
        {"quotations", [&] { return printQuotationList(*m_report, m_rows, {}); }},
        {"delivery notes", [&] { return printDeliveryNoteList(*m_report, m_rows, {}); }},
        {"goods receipts", [&] { return printGoodsReceiptList(*m_report, m_rows, {}); }},
        {"goods-receipt summary",
         [&] { return printGoodsReceiptSummary(*m_report, m_rows, {}, {}); }},
        {"cash-in vouchers", [&] { return printCashVoucherList(*m_report, m_rows, true, {}); }},
        {"cash-out vouchers", [&] { return printCashVoucherList(*m_report, m_rows, false, {}); }},
        {"till receipts", [&] { return printTillReceiptList(*m_report, m_rows, {}); }},
        {"online reporting",
         [&] {
             // Its columns labelled as the data module labels its list when it opens.
             form().QUILMOListQ.afterOpen(m_reporting);
             // The handler ran again just before, so the labels are renewed for each language and
             // don't remain those of the first one.
             return printReportingList(*m_report, m_reporting, {});
         }},
        {"stock list", [&] { return stockList(false); }},
        {"stock list with the webshop", [&] { return stockList(true); }},
        {"inventory", [&] { return inventory(false); }},
        {"inventory with the webshop", [&] { return inventory(true); }},
        {"count sheet", [&] { return printCountSheet(*m_report, m_other, m_rows, {}); }},
        {"inventories", [&] { return printInventoryList(*m_report, m_rows, {}); }},
        {"stock movements",
         [&] {
             StockMovementPrint print;
             print.withValue = true;
             return printStockMovements(*m_report, m_rows, print);
         }},
        {"sold quantities", [&] { return printSoldQuantities(*m_report, m_rows, {}); }},
        {"excess inventory", [&] { return printExcessInventory(*m_report, m_rows, {}); }},
        {"webshop stock-taking",
         [&] { return printWebshopStockTaking(*m_report, m_rows, 1, {2026, 12, 17}); }},
        {"price list", [&] { return printPriceList(*m_report, m_rows, {}); }},
    };
    for (const char *file : {"KVI_hungarian", "KVI_english", "KVI_germany"}) {
        // Must come before the inner loop, whose closures take their texts from the environment
        // and the data module.
        speak(file);
        // QByteArrayView compares the characters; comparing the two char pointers would compare
        // addresses.
        const bool hungarian = QByteArrayView(file) == "KVI_hungarian";
        for (const ShippedList &list : lists) {
            // Adds the language and list to each failure below, for example "KVI_english: price
            // list".
            SCOPED_TRACE(std::string(file) + ": " + list.name);
            const PreparedReport report = list.print();
            // Stops the test here, since first() may not be called on an empty list of pages.
            ASSERT_FALSE(report.pages.isEmpty());
            int headings = 0;
            for (const ReportObject &heading : report.pages.first().objects) {
                if (!isHeading(heading))
                    continue;
                ++headings;
                const std::string what = expectHeadingFits(heading);
                if (!hungarian) {
                    EXPECT_FALSE(hasHungarianLetters(heading.text)) << what;
                }
            }
            // Without a lower limit, a list whose object names no longer match isHeading() would
            // pass with nothing measured.
            EXPECT_GE(headings, 3);
        }
    }
}

// The German invoice list as a PDF file: every heading whole, in its column's order.
TEST_F(ListHeadingsTest, TheGermanInvoiceListPrintsItsHeadingsWhole)
{
    // m_lists isn't created in this test; the form's own dataset is opened and handed to the
    // report directly.
    openInvoiceList();
    speak("KVI_germany");
    config().SetEnvFeeHandleEnabled(true);
    const PreparedReport report = InvoiceListReport(*m_report, form().SzlalistQ).prepare();
    const QStringList pages = pdfOf(report);
    ASSERT_EQ(pages.size(), 1);
    // The lines of a heading follow each other in the file without a blank between them.
    static const QRegularExpression blanks(u"\\s+"_s);
    // Blanks are removed from both the page and the expected headings, so "Datum der" and
    // "Rechnung" on two lines still match as "DatumderRechnung".
    QString page = pages.first();
    page.remove(blanks);
    // The search for each heading starts where the previous one ended, which is what checks the
    // order of the columns. A heading that isn't found leaves the position alone, so the following
    // ones are still looked for.
    qsizetype at = 0;
    for (QString heading :
         {u"Rechnungsnummer"_s, u"Datum der Rechnung"_s, u"Datum der Leistung"_s, u"Kunde"_s,
          u"Netto gesamt"_s, u"MwSt. gesamt"_s, u"Brutto gesamt"_s, u"Umweltgeb. brutto"_s}) {
        heading.remove(blanks);
        const qsizetype found = page.indexOf(heading, at);
        EXPECT_GE(found, 0) << heading.toStdString() << " in " << page.toStdString();
        if (found >= 0)
            at = found + heading.size();
    }
    EXPECT_TRUE(page.contains(u"ErsterKundeGmbH"_s)) << page.toStdString();
    // The narrow date columns' headings take two lines in the 8 points of the others, each
    // within its column, the fulfilment's clear of the customer's beside it.
    const PreparedPage &laid = report.pages.first();
    // The customer's heading is the reference for the dates: its type size is the one they must
    // share, and its left edge limits the fulfilment date.
    const ReportObject *customer = laid.find(u"H_VEVONEV"_s);
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->fontSize, 8);
    for (const auto &[name, text] : {std::pair{u"H_ROGZDAT"_s, u"Datum der Rechnung"_s},
                                     std::pair{u"H_TeljDateDisplay"_s, u"Datum der Leistung"_s}}) {
        SCOPED_TRACE(name.toStdString());
        const ReportObject *date = laid.find(name);
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->text, text);
        EXPECT_EQ(date->fontSize, 8);
        const HeadingRoom room = roomOf(*date);
        // Stricter than expectHeadingFits(), which allows the full width: 3 % must stay free, so
        // in a column of 20 mm the widest word may take 19.4 mm.
        EXPECT_LE(room.widestWord, date->rect.width() * 0.97);
        EXPECT_LE(room.height, date->rect.height());
    }
    // Needs no null check of its own, as the loop above has already asserted that this name is
    // found.
    const ReportObject *fulfilment = laid.find(u"H_TeljDateDisplay"_s);
    // Both sides are in mm from the same origin: with a left edge at 60 and a widest word of 18,
    // the customer's heading may start at 78 or further right.
    EXPECT_LE(fulfilment->rect.left() + roomOf(*fulfilment).widestWord, customer->rect.left());
}
