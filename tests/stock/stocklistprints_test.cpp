// The stock page's and inventory page's printed lists and sheets, built over the real lists of a
// database, written as PDF and read back; their filter lines.

#include "printing/stock/stocklistprints.h"

#include "tests/printing/documents/pdftext.h"
#include "tests/printing/invoice/invoicetesting.h"
#include "tests/stock/stocktesting.h"

#include "data/datamodule/fieldreaders.h"
#include "foundation/db/connection.h"
#include "printing/engine/reportoutput.h"
#include "printing/invoice/treportform.h"
#include "stock/soldquantities.h"
#include "stock/stockmovementlist.h"

#include <QImage>
#include <QTemporaryDir>

#include "foundation/settings/tconfig.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the stock and inventory prints from lists that the tests fill in a test database, and
// checks the result on two levels. A test sets up products and documents, builds or fills a data
// set, and passes it to a print function, which gives back a PreparedReport. Its named objects
// show exact cell texts, colours, line widths and page size, while pdf() writes the same report to
// a file and reads back the words a reader would see. SetUp must have built the report environment
// and the form before either is used. The filter lines are plain string functions and are checked
// without the fixture.
class StockListPrintsTest : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so without this check
        // the form would be built over a fixture that is only half set up.
        if (HasFatalFailure())
            return;
        m_environment = std::make_unique<TestReportEnvironment>(*m_shell.config());
        m_reports = std::make_unique<TReportForm>(data(), *m_environment);
    }
    QString text(const QString &key) const { return m_environment->text(key); }
    // The report's pages as the PDF file gives them back, joined.
    QString pdf(const PreparedReport &report)
    {
        // The file takes the report's name, so printing the same report again in one test writes
        // to the same path. The text is read back at once, before a later print can replace it.
        const QString file = m_dir.filePath(report.name + u".pdf"_s);
        writeReportPdf(report, file, report.name, u"Ledgora"_s);
        return pdfPageTexts(file).join(u'\n');
    }
    // The objects of the prepared pages with that name, in print order.
    static QList<ReportObject> objects(const PreparedReport &report, const QString &name)
    {
        // Matches are gathered page by page, then in object order within a page, so for a column's
        // cell name the list follows the printed rows. A name that was not printed gives an empty
        // list; check the size before calling first() or at().
        QList<ReportObject> found;
        for (const PreparedPage &page : report.pages)
            for (const ReportObject &object : page.objects)
                if (object.name == name)
                    found.append(object);
        return found;
    }

    std::unique_ptr<TestReportEnvironment> m_environment;
    // Declared after the environment it is built on: members are destroyed in reverse order, so
    // the form goes first.
    std::unique_ptr<TReportForm> m_reports;
    QTemporaryDir m_dir;
};

// The key itself stands for its text: the captions' shape shows plainly.
QString stockPrintKey(const QString &key)
{
    return key;
}

} // namespace

TEST(StockListCaptions, EachListPutsTheItemsOfItsBoxesThatAreOn)
{
    struct Case
    {
        QString caption;
        QString expected;
    };
    const StockPrintText key = stockPrintKey;
    // A box that is off drops its own item, even when its texts are filled in: the dates "a" and
    // "b" vanish where the first flag is false. With everything off the lists still differ: the
    // inventory line shrinks to one space, the movement line is empty, and the stock line keeps
    // its order item. The spaces and separators are part of the expected text, so they must match
    // exactly.
    const Case cases[] = {
        {inventoryListCaption(false, u"a"_s, u"b"_s, false, u"x"_s, key), u" "_s},
        {inventoryListCaption(true, u"2026.03.01."_s, u"2026.03.31."_s, false, u"x"_s, key),
         u"FilterConditionCaption:  DatumHatarCaption= 2026.03.01. » 2026.03.31."_s},
        {inventoryListCaption(true, u"a"_s, u"b"_s, true, u"Sztornó"_s, key),
         u"FilterConditionCaption:  DatumHatarCaption= a » b, StornoCaption=Sztornó"_s},
        {stockListCaption(false, u"Nulla készlet"_s, u"Név"_s, key), u" RendezettsegCaption=Név"_s},
        {stockListCaption(true, u"Nulla készlet"_s, u"Név"_s, key),
         u" FilterConditionCaption: Nulla készlet,RendezettsegCaption=Név"_s},
        {stockMovementCaption(false, u"a"_s, u"b"_s, false, key), QString()},
        {stockMovementCaption(false, u"a"_s, u"b"_s, true, key),
         u"FilterConditionCaption:  (KeszletetNemMozgatoBizonylatCaption)"_s},
        {stockMovementCaption(true, u"a"_s, u"b"_s, false, key),
         u"FilterConditionCaption: DatumHatarCaption: a -> b"_s},
        {soldQuantityCaption(false, u"a"_s, u"b"_s, u"Termékek"_s, key),
         u"TypeCaption: Termékek"_s},
        {soldQuantityCaption(true, u"a"_s, u"b"_s, u"Termékek"_s, key),
         u"IntervalCaption: a > b, TypeCaption: Termékek"_s},
        {excessInventoryCaption(true, u"a"_s, u"b"_s, u"2,5"_s, key),
         u"IntervalCaption: a > b, LimitCaption: 2,5"_s},
        {excessInventoryCaption(false, u"a"_s, u"b"_s, u""_s, key), u"LimitCaption: "_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.caption, c.expected);
}

TEST_F(StockListPrintsTest, TheCountSheetLeavesBlankWhatTheCountersWriteByHand)
{
    ProductRow row;
    // Fractional stocks that differ from the counted numbers let a plain text search tell the
    // columns apart: 7,25 and 4,75 can come only from the book column, 3,5 only from the counted
    // one.
    row.quantity = 7.25;
    const int apple = addProduct(u"Alma"_s, row);
    row.quantity = 4.75;
    const int pear = addProduct(u"Körte"_s, row);
    stock().StartNewInventory();
    DataSet &lines = stock().LeltartT;
    // The ASSERT inside the lambda leaves the lambda only, not the test. It keeps edit() from
    // changing the wrong line when the product has none.
    const auto count = [&lines](int product, double counted) {
        ASSERT_TRUE(lines.locate(u"CIKKAZO"_s, product));
        lines.edit();
        lines.fieldByName(u"VALOSKESZLET"_s).setAsFloat(counted);
        lines.post();
    };
    // One zero and one non-zero count are needed for the zero-blanking case below. Without the
    // zero that option would have nothing to blank, and without the 3.5 it could not be told from
    // blanking the whole column.
    count(apple, 0);
    count(pear, 3.5);
    // Leaves the cursor on the pear, which is not where a pass over the lines would end up by
    // chance of the count order alone; the check after the last print relies on this position.
    lines.locate(u"CIKKAZO"_s, pear);

    const auto sheet = [this](const CountSheetOptions &options) {
        return pdf(printCountSheet(*m_reports, stock().LeltarfT, stock().LeltartT, options));
    };
    const QString full = sheet({});
    EXPECT_TRUE(full.contains(text(u"LeltarCaption"_s))) << full.toStdString();
    EXPECT_TRUE(full.contains(text(u"OtherSorszamCaption"_s) + u": 1."_s)) << full.toStdString();
    EXPECT_TRUE(full.contains(u"Alma"_s) && full.contains(u"Körte"_s));
    EXPECT_TRUE(full.contains(u"7,25"_s) && full.contains(u"3,5"_s)) << full.toStdString();

    CountSheetOptions blankBook;
    blankBook.bookEmpty = true;
    const QString noBook = sheet(blankBook);
    // Both book quantities must be gone, while the counted 3,5 stays: blanking one column may not
    // touch the other.
    EXPECT_FALSE(noBook.contains(u"7,25"_s) || noBook.contains(u"4,75"_s)) << noBook.toStdString();
    EXPECT_TRUE(noBook.contains(u"3,5"_s));

    CountSheetOptions blankCounted;
    blankCounted.countedEmpty = true;
    // Here countedEmpty stands alone and blanks the whole counted column, the non-zero 3,5
    // included. The next case adds the second flag, which narrows the blanking to zeros.
    EXPECT_FALSE(sheet(blankCounted).contains(u"3,5"_s));

    // Only the zeros blank: the counted 3,5 prints, the apple's 0 does not.
    CountSheetOptions blankZeros;
    blankZeros.countedEmpty = true;
    blankZeros.zeroCountedEmpty = true;
    const PreparedReport zeros =
        printCountSheet(*m_reports, stock().LeltarfT, stock().LeltartT, blankZeros);
    QStringList counted;
    // The cells are read from the prepared page, because a blank cell leaves no text in the PDF to
    // search for.
    for (const ReportObject &cell : objects(zeros, u"C_VALOSKESZLET"_s))
        counted.append(cell.text);
    EXPECT_EQ(counted, (QStringList{u""_s, u"3,5"_s})); // Alma, Körte by name
    // After four prints the data set still stands on the pear, so printing has to put the cursor
    // back where the caller had it.
    EXPECT_EQ(fieldInt(lines, u"CIKKAZO"_s), pear);
    EXPECT_GT(zeros.pageSize.height(), zeros.pageSize.width()); // portrait
}

TEST_F(StockListPrintsTest, TheMovementListPrintsEachRowsDirectionAndTheOpeningAndClosingStock)
{
    const int screw = addProduct(u"Csavar"_s, 9);
    document(u"BEBIZF"_s, u"BEBIZT"_s, screw, 10, 3);
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, screw, 3, 4);
    StockMovementList movements(stock(), data(), m_provider);
    StockMovementQuery query;
    query.productId = screw;
    // The opening 2, plus 10 received on day 3, minus 3 invoiced on day 4, gives the closing 9
    // that is passed to the print below.
    query.openingStock = 2;
    ASSERT_TRUE(movements.Create(query));
    DataSet &rows = movements.keszletmozgasMT;

    // The print receives its opening, closing and total texts ready-made. The opening text has a
    // space on both sides, yet the check below wants exactly one space between the colon and the
    // 2.
    StockMovementPrint print;
    print.product = u"Csavar"_s;
    print.openingStock = u" 2 "_s;
    print.closingStock = u"9"_s;
    print.valueSum = u"Összesen: 1 270 Ft"_s;
    const PreparedReport plain = printStockMovements(*m_reports, rows, print);
    // This local hides the fixture's text(), so captions have to be fetched through this->text()
    // from here on. Other tests in this file do the same.
    const QString text = pdf(plain);
    EXPECT_TRUE(text.contains(this->text(u"StartKeszletCaption"_s) + u": 2"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(this->text(u"FinalKeszletCaption"_s) + u": 9"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"Csavar"_s));
    EXPECT_FALSE(text.contains(u"1 270"_s)); // no value column without the gross setting
    QStringList marks;
    for (const ReportObject &cell : objects(plain, u"C_Mozgasirany"_s))
        marks.append(cell.text);
    EXPECT_EQ(marks, (QStringList{u"+"_s, u"-"_s})); // the receipt in, the invoice out
    EXPECT_EQ(plain.name, u"FRkeszletmozgas"_s);

    // The total was already set for the first print but did not appear there. This flag alone
    // brings it out, and it also selects the report with the other name.
    print.withValue = true;
    const PreparedReport valued = printStockMovements(*m_reports, rows, print);
    EXPECT_EQ(valued.name, u"FRkeszletmozgas_Ext"_s);
    EXPECT_TRUE(pdf(valued).contains(u"1 270"_s));
}

TEST_F(StockListPrintsTest, TheSoldQuantitiesColourTheirQuantityBySign)
{
    const int apple = addProduct(u"Alma"_s, 10);
    const int pear = addProduct(u"Körte"_s, 10);
    // This product gets no document at all, so the list must still hold it, as the row with zero
    // sold.
    addProduct(u"Szilva"_s, 10);
    // Three sold gives 3, and an invoice line of -2 gives -2. With the unsold plum the three rows
    // cover a positive, a negative and a zero quantity.
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, apple, 3, 2);
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, pear, -2, 2);
    SoldQuantityLists lists(stock(), data(), ws(), m_dialogs, m_provider);
    SoldQuantityOptions options;
    lists.CreateSoldQuantityList(options);
    // The order fixes which row is which: the checks below go by position and expect Alma, Körte,
    // Szilva.
    SoldQuantityLists::setOrder(lists.SoldQuantityMT, 0);

    const PreparedReport report =
        printSoldQuantities(*m_reports, lists.SoldQuantityMT, u"Típus: Termékek"_s);
    const QList<ReportObject> quantities = objects(report, u"C_QUANTITY"_s);
    // Stops the test on a wrong row count, since at() below needs all three cells.
    ASSERT_EQ(quantities.size(), 3); // Alma, Körte, Szilva
    EXPECT_EQ(quantities.at(0).text, u"3"_s);
    EXPECT_TRUE(quantities.at(0).bold);
    EXPECT_EQ(quantities.at(0).textColor, QColor(Qt::black));
    EXPECT_EQ(quantities.at(1).text, u"-2"_s);
    EXPECT_FALSE(quantities.at(1).bold);
    EXPECT_EQ(quantities.at(1).textColor, QColor(Qt::red));
    // The zero row is light grey, the third case beside bold black for a positive quantity and
    // plain red for a negative one.
    EXPECT_EQ(quantities.at(2).textColor, QColor(0xC0, 0xC0, 0xC0));
    const QString text = pdf(report);
    EXPECT_TRUE(text.contains(this->text(u"SoldQuantityCaption"_s)));
    EXPECT_TRUE(text.contains(u"Típus: Termékek"_s));
    EXPECT_GT(report.pageSize.width(), report.pageSize.height());
}

// The slow-moving stock: what sold no more than the limit, with its stock and its unit twice,
// under the list's own title and filter line.
TEST_F(StockListPrintsTest, TheExcessInventoryListsTheSlowProductsWithTheirStock)
{
    ProductRow slowRow;
    slowRow.quantity = 4;
    slowRow.lastCost = 250;
    addProduct(u"Lassú"_s, slowRow);
    const int fast = addProduct(u"Gyors"_s, 10);
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, fast, 5, 2);
    SoldQuantityLists lists(stock(), data(), ws(), m_dialogs, m_provider);
    SoldQuantityOptions options;
    // The fast product sold 5, which is over 2, so it drops out. The slow one sold 0 and stays,
    // and its stock of 4 also gets it past the in-stock condition.
    options.limit = 2;
    options.inStockOnly = true;
    lists.CreateExcessInventoryList(options);

    const QString filter = u"Határ: 2"_s;
    const PreparedReport report = printExcessInventory(*m_reports, lists.ExcessInventoryMT, filter);
    QStringList names;
    for (const ReportObject &cell : objects(report, u"C_PRODUCTNAME"_s))
        names.append(cell.text);
    EXPECT_EQ(names, QStringList{u"Lassú"_s});
    // With a single row expected, this guards the first() calls that follow, which need a
    // non-empty list.
    ASSERT_EQ(objects(report, u"C_INSTOCK"_s).size(), 1);
    EXPECT_EQ(objects(report, u"C_INSTOCK"_s).first().text, u"4"_s);
    EXPECT_EQ(objects(report, u"C_QUANTITY"_s).first().text, u"0"_s);
    // The stock's unit is the product's unit again.
    EXPECT_EQ(objects(report, u"C_INSTOCKQU"_s).first().text,
              objects(report, u"C_QU"_s).first().text);
    const QString text = pdf(report);
    for (const QString &expected :
         {this->text(u"ExcessInventoryCaption"_s), filter, this->text(u"StockCaption"_s),
          this->text(u"ErtekCaption"_s), this->text(u"GrossUnitPriceCaption"_s), u"Lassú"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    EXPECT_GT(report.pageSize.width(), report.pageSize.height());
}

// The webshop stock-taking sheet: its number and date, each product's stock here, the quantity
// added and the webshop's stock, on a portrait page.
TEST_F(StockListPrintsTest, TheWebshopStockTakingSheetShowsEachProductsThreeQuantities)
{
    // The sheet needs only a data set with these four fields, so one is built in memory. The
    // fields are added before open(), and rows can be appended after it.
    DataSet rows;
    rows.addField(u"NAME"_s, FieldType::String, 255);
    for (const QString &quantity : {u"PRGQUANTITY"_s, u"ADDED"_s, u"WSQUANTITY"_s})
        rows.addField(quantity, FieldType::Float);
    rows.open();
    const auto line = [&rows](const QString &name, double program, double added, double web) {
        rows.append();
        rows.fieldByName(u"NAME"_s).setValue(name);
        rows.fieldByName(u"PRGQUANTITY"_s).setAsFloat(program);
        rows.fieldByName(u"ADDED"_s).setAsFloat(added);
        rows.fieldByName(u"WSQUANTITY"_s).setAsFloat(web);
        rows.post();
    };
    // Each row adds up: 10 + 2.5 = 12.5 here, and 3 - 1 = 2 in the next, which also covers a
    // negative addition.
    line(u"Alma"_s, 10, 2.5, 12.5);
    line(u"Körte"_s, 3, -1, 2);
    // Appending leaves the cursor on the last row, so it goes back to the start before the set is
    // printed.
    rows.first();

    const QDate date(2026, 12, 1);
    const PreparedReport report = printWebshopStockTaking(*m_reports, rows, 7, date);
    QStringList cells;
    // The outer loop runs over columns, so the result holds both names first, then both program
    // stocks, both additions and both webshop stocks.
    for (const QString &column : {u"C_NAME"_s, u"C_PRGQUANTITY"_s, u"C_ADDED"_s, u"C_WSQUANTITY"_s})
        for (const ReportObject &cell : objects(report, column))
            cells.append(cell.text);
    EXPECT_EQ(cells, (QStringList{u"Alma"_s, u"Körte"_s, u"10"_s, u"3"_s, u"2,5"_s, u"-1"_s,
                                  u"12,5"_s, u"2"_s}));
    const QString text = pdf(report);
    for (const QString &expected :
         {this->text(u"WebshopInventoryCaption"_s), this->text(u"OtherSorszamCaption"_s) + u": 7."_s,
          m_environment->shortDate(date), this->text(u"AddingCaption"_s),
          this->text(u"WebshopStockCaption"_s)})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    EXPECT_LT(report.pageSize.width(), report.pageSize.height());
}

TEST_F(StockListPrintsTest, ThePriceListShowsTheColumnsItsFlagsAskFor)
{
    DataSet &list = ws().PriceListT;
    list.open();
    list.append();
    list.fieldByName(u"PRODUCTNAME"_s).setValue(u"Alma"_s);
    list.fieldByName(u"PRICE"_s).setAsFloat(1000);
    list.fieldByName(u"BRUTTO_PRICE"_s).setAsFloat(1270);
    list.fieldByName(u"RIGHTSYMBOL"_s).setValue(u"Ft"_s);
    list.fieldByName(u"QU"_s).setValue(u"kg"_s);
    list.fieldByName(u"ARTICLENR"_s).setValue(u"A-17"_s);
    list.post();
    PriceListPrint print;
    // This format with two decimals turns 1000 into "1 000,00" in the checks below: a space
    // between thousands and a decimal comma.
    print.total = {u"#,##0.00"_s, 2};
    print.validity = u"Érvényes visszavonásig"_s;

    // The column flags are left at their default here, and both prices, the symbol, the unit and
    // the article number are all expected.
    const QString all = pdf(printPriceList(*m_reports, list, print));
    EXPECT_TRUE(all.contains(u"1 000,00 Ft"_s)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"1 270,00 Ft"_s));
    EXPECT_TRUE(all.contains(u"kg"_s) && all.contains(u"A-17"_s));
    EXPECT_TRUE(all.contains(text(u"PriceListCaption"_s)));
    EXPECT_TRUE(all.contains(u"Érvényes visszavonásig"_s));

    // Name, net price and article number only: the net price under the list-price heading, no
    // symbols, no unit, no gross price.
    print.columns = u"110001"_s;
    const PreparedReport netOnly = printPriceList(*m_reports, list, print);
    const QString text = pdf(netOnly);
    EXPECT_TRUE(text.contains(u"1 000,00"_s) && text.contains(u"A-17"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Ft"_s) || text.contains(u"kg"_s) || text.contains(u"1 270"_s));
    // value(0) gives a default object when the heading is absent, so a missing heading fails the
    // comparison instead of reading past an empty list.
    EXPECT_EQ(objects(netOnly, u"H_PRICE"_s).value(0).text, this->text(u"ListPriceCaption"_s));

    // A header picture takes the title's place.
    QImage logo(40, 10, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    // The print gets the picture as a path, so the file has to be saved before the report is
    // prepared.
    print.headerImage = m_dir.filePath(u"logo.png"_s);
    ASSERT_TRUE(logo.save(print.headerImage));
    const PreparedReport pictured = printPriceList(*m_reports, list, print);
    EXPECT_FALSE(pdf(pictured).contains(this->text(u"PriceListCaption"_s)));
    EXPECT_EQ(objects(pictured, u"PicHeader"_s).size(), 1);
}

TEST_F(StockListPrintsTest, TheInventoryListPrintsEachInventoryUnderItsFilterLine)
{
    const int apple = addProduct(u"Alma"_s, 5);
    inventory(apple, 5, 4, 12);
    stock().CreateInventoryList({});
    DataSet &list = stock().LeltarlistaQ;
    ASSERT_EQ(list.recordCount(), 1);
    // The cancelled flag is off, so its text can stay empty. The lambda supplies real captions
    // through the fixture's text(), unlike the key-only function of the caption test.
    const QString filter =
        inventoryListCaption(true, u"2026.03.01."_s, u"2026.03.31."_s, false, QString(),
                             [this](const QString &k) { return text(k); });
    const QString text = pdf(printInventoryList(*m_reports, list, filter));
    EXPECT_TRUE(text.contains(this->text(u"LeltarListCaption"_s) + u':')) << text.toStdString();
    EXPECT_TRUE(text.contains(u"2026.03.01. » 2026.03.31."_s)) << text.toStdString();
    // The inventory was recorded with day 12, and its row must show that day as a full date. It
    // lies inside the range in the filter line, which is only text here and selects nothing.
    EXPECT_TRUE(text.contains(u"2026.03.12."_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(fieldText(list, u"LeltarTipNev"_s))) << text.toStdString();
}

TEST_F(StockListPrintsTest, ThePriceListsFrameLinesFollowTheBorderSettingAndThePrintedColumns)
{
    DataSet &list = ws().PriceListT;
    list.open();
    for (const QString &name : {u"Alma"_s, u"Körte"_s}) {
        list.append();
        list.fieldByName(u"PRODUCTNAME"_s).setValue(name);
        list.fieldByName(u"PRICE"_s).setAsFloat(100);
        list.fieldByName(u"BRUTTO_PRICE"_s).setAsFloat(127);
        list.fieldByName(u"QU"_s).setValue(u"kg"_s);
        list.post();
    }
    PriceListPrint print;
    print.total = {u"#,##0.00"_s, 2};
    // Set on the form before printing; the frame lines must carry the same width, which the
    // frameWidth check confirms.
    m_reports->fPrintLineThickness = 2;

    // Both prices and the unit: a line at each printed column's left and one at the right end,
    // per row; a box round the title.
    print.columns = u"111110"_s;
    const PreparedReport framed = printPriceList(*m_reports, list, print);
    const QList<ReportObject> grossEdge = objects(framed, u"LiCol_BRUTTO_PRICE_C"_s);
    // Two products give two lines for this column edge. The heading's line and the title box are
    // counted apart and occur once each.
    ASSERT_EQ(grossEdge.size(), 2);
    EXPECT_EQ(grossEdge.first().kind, ObjectKind::Line);
    EXPECT_EQ(grossEdge.first().frameWidth, 2);
    EXPECT_EQ(objects(framed, u"LiCol_QU_C"_s).size(), 2);
    EXPECT_EQ(objects(framed, u"LiCol_End_C"_s).size(), 2);
    EXPECT_EQ(objects(framed, u"LiCol_PRICE_H"_s).size(), 1);
    EXPECT_EQ(objects(framed, u"MeHeaderBorder"_s).size(), 1);
    EXPECT_TRUE(objects(framed, u"LiCol_ARTICLENR_C"_s).isEmpty()); // not printed: no line

    // Net price only: no separator between the prices, none at the unit when it is off.
    print.columns = u"110000"_s;
    const PreparedReport netOnly = printPriceList(*m_reports, list, print);
    EXPECT_TRUE(objects(netOnly, u"LiCol_BRUTTO_PRICE_C"_s).isEmpty());
    EXPECT_TRUE(objects(netOnly, u"LiCol_QU_C"_s).isEmpty());
    EXPECT_EQ(objects(netOnly, u"LiCol_PRICE_C"_s).size(), 2);

    // The border switched off on print: no frame at all.
    m_shell.config()->SetGrid_Disabled_On_Print(true);
    const PreparedReport plain = printPriceList(*m_reports, list, print);
    EXPECT_TRUE(objects(plain, u"LiCol_PRICE_C"_s).isEmpty());
    EXPECT_TRUE(objects(plain, u"MeHeaderBorder"_s).isEmpty());
}
