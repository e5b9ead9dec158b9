// The printed stock list and inventory: built by the report engine from the program's templates
// over the real lists, written as PDF and read back.

#include "printing/stock/stockreports.h"

#include "tests/stock/stocktesting.h"

#include "data/datamodule/fieldreaders.h"
#include "foundation/db/connection.h"
#include "printing/engine/reportoutput.h"
#include "stock/stocklist.h"

#include <QTemporaryDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Adds two helpers to the started stock module. One measures a written PDF with qpdf, so the file
// is judged by a different library than the code that wrote it. The other takes a product through
// starting, counting, closing and cancelling an inventory with the module's own calls, which gives
// the print tests a real pair of records.
class StockReportsTest : public StockTest
{
protected:
    // The pages of a PDF file and the first page's width and height in points.
    struct PdfPages
    {
        size_t count = 0;
        double width = 0;
        double height = 0;
    };
    static PdfPages readBack(const QString &file)
    {
        // The page handles belong to this object and must not be used after it is gone, so only
        // plain numbers leave the function.
        QPDF pdf;
        pdf.processFile(file.toLocal8Bit().constData());
        PdfPages pages;
        auto all = QPDFPageDocumentHelper(pdf).getAllPages();
        pages.count = all.size();
        if (!all.empty()) {
            QPDFObjectHandle box = all.front().getMediaBox();
            // A media box is left, bottom, right, top. Items 2 and 3 are the upper right corner,
            // which equals width and height as long as the box starts at 0, 0. A file without
            // pages skips this and keeps 0 for both.
            pages.width = box.getArrayItem(2).getNumericValue();
            pages.height = box.getArrayItem(3).getNumericValue();
        }
        return pages;
    }
    // A new inventory with the product counted at that figure, closed, then cancelled: the
    // inventory's id and its cancelling copy's.
    std::pair<int, int> countedClosedAndCancelled(int product, double counted)
    {
        stock().StartNewInventory();
        DataSet &lines = stock().LeltartT;
        // The count goes into the line that starting the inventory made for the product. Without
        // such a line, or if the close is refused below, the pair comes back as 0, 0, which
        // callers catch by asserting that the second id is not 0.
        if (!lines.locate(u"CIKKAZO"_s, product))
            return {};
        lines.edit();
        lines.fieldByName(u"VALOSKESZLET"_s).setAsFloat(counted);
        lines.post();
        // Read before the close, so the id does not depend on where closing leaves the header
        // dataset.
        const int inventory = fieldInt(stock().LeltarfT, u"ID"_s);
        if (!stock().CloseInventory())
            return {};
        return {inventory, stock().StornoLeltar(inventory, u"000001"_s)};
    }
};

} // namespace

// Follows one list through the three stages: the dataset, the prepared pages and the PDF file.
// Sixty rows are enough to need a second page, so lost rows at a page break would show.
TEST_F(StockReportsTest, TheStockListPrintsEveryListedProductWithItsValue)
{
    ProductRow row;
    row.quantity = 4;
    // The list price stays 0, so the expected sum can come only from the last cost: 4 × 250 = 1000
    // for each product.
    row.lastCost = 250;
    // Two digits keep the names apart in a text search: an unpadded "Termék 5" would also be found
    // inside "Termék 50".
    for (int i = 0; i < 60; ++i)
        addProduct(u"Termék %1"_s.arg(i, 2, 10, QChar(u'0')), row);
    StockListOptions options;
    stock().CreateKeszletList(options);
    DataSet &list = stock().KeszletlistaQ;
    // A place in the middle of the list. Preparing the report has to read all rows and still leave
    // the cursor here, as checked further down; otherwise printing would move the user's
    // selection.
    list.setRecNo(7);
    StockReport report = StockReport::stockList(list);
    report.texts = {{u"Sum"_s, u"Összesen"_s}};
    const PreparedReport built = report.prepare();
    ASSERT_GE(built.pages.size(), 2);
    QString all;
    for (int page = 0; page < built.pages.size(); ++page)
        all += built.pageText(page);
    EXPECT_TRUE(all.contains(u"Termék 00"_s));
    EXPECT_TRUE(all.contains(u"Termék 59"_s));
    EXPECT_TRUE(all.contains(u"Készletlista"_s));
    // The sum is looked for in two pieces, so the check does not depend on which kind of space
    // separates the thousands.
    EXPECT_TRUE(report.sumText().contains(u"60"_s) && report.sumText().contains(u"000,00"_s))
        << report.sumText().toStdString(); // 60 × 4 × 250 = 60 000
    EXPECT_EQ(list.recNo(), 7);

    QTemporaryDir folder;
    const QString file = folder.filePath(u"keszlet.pdf"_s);
    writeReportPdf(built, file, u"Készletlista"_s, u"Ledgora"_s);
    const PdfPages pdf = readBack(file);
    // The writer must neither add nor drop pages compared with the prepared report.
    EXPECT_EQ(pdf.count, size_t(built.pages.size()));
    EXPECT_GT(pdf.width, pdf.height); // landscape
}

// The same product is printed from both sides of a cancellation: the original must be marked as
// cancelled and the copy as the cancelling one, each in front of the word for inventory.
TEST_F(StockReportsTest, AnInventoryAndItsCancellingCopySayWhatTheyAre)
{
    ProductRow row;
    row.quantity = 5;
    row.listPrice = 100;
    const int a = addProduct(u"Alma"_s, row);
    const auto [inventory, storno] = countedClosedAndCancelled(a, 3);
    // 0 means that the helper could not count, close or cancel; the prints below would then have
    // no record to show.
    ASSERT_NE(storno, 0);

    // Loading comes first, as the report is built over the two print datasets, header and lines,
    // that GetLeltarPrintData fills for the given id. The next call reuses the same datasets, so
    // the result leaves as text.
    const auto title = [this](int id) {
        stock().GetLeltarPrintData(id);
        StockReport report =
            StockReport::inventory(stock().Qprint_leltar_fej, stock().Qprint_leltar_tetel);
        report.texts = {{u"Storno"_s, u"Storno"_s},
                        {u"Cancelled"_s, u"Sztornózott"_s},
                        {u"Number"_s, u"Sorszám"_s}};
        const PreparedReport built = report.prepare();
        return built.pageText(0);
    };
    const QString cancelled = title(inventory);
    EXPECT_TRUE(cancelled.contains(u"Sztornózott - Leltár"_s)) << cancelled.toStdString();
    EXPECT_TRUE(cancelled.contains(u"Alma"_s));
    EXPECT_TRUE(cancelled.contains(u"-2,00"_s)); // counted 3 of 5
    EXPECT_TRUE(cancelled.contains(u"Sorszám: 000001"_s));
    EXPECT_TRUE(title(storno).contains(u"Storno - Leltár"_s));
}

// Prints one inventory net, gross and by last cost, then its cancelling copy, and checks which
// column and which heading each setting selects.
TEST_F(StockReportsTest, AnInventoryIsValuedAsTheSettingsAskAndItsCancellingCopyPrintsTheMove)
{
    ProductRow row;
    row.quantity = 5;
    // The list price and the last cost differ on purpose: a price cell of 60,00 can then come only
    // from the cost.
    row.listPrice = 100;
    row.lastCost = 60;
    const int a = addProduct(u"Alma"_s, row);
    const auto [inventory, storno] = countedClosedAndCancelled(a, 3);
    ASSERT_NE(storno, 0);

    // The cells of the first line and the sums, the texts given by their keys.
    struct Printed
    {
        QHash<QString, QString> cells;
        QString sums;
    };
    const auto print = [this](int id, bool gross, bool byLastCost) {
        stock().GetLeltarPrintData(id);
        StockReport report =
            StockReport::inventory(stock().Qprint_leltar_fej, stock().Qprint_leltar_tetel);
        // Each caption is printed as its own key, so the checks name the caption that was chosen
        // and do not depend on a language.
        report.translate = [](const QString &key) { return key; };
        report.gross = gross;
        report.byLastCost = byLastCost;
        const PreparedReport built = report.prepare();
        Printed printed;
        // A repeated name replaces the earlier text, so with several lines the last one on the
        // page would remain. The inventory here has a single product, which makes the F_ cells
        // unambiguous; the H_ cells are the headings.
        for (const ReportObject &object : built.pages.first().objects)
            if (object.name.startsWith(u"F_"_s) || object.name.startsWith(u"H_"_s))
                printed.cells.insert(object.name, object.text);
        printed.sums = report.sumText();
        return printed;
    };
    // This is the dataset that each print reloads, so price() reads the inventory printed last. A
    // value needed after another print has to be saved first, as netPrice is.
    DataSet &printData = stock().Qprint_leltar_tetel;
    const auto price = [&printData](const QString &column) {
        return QLocale(QLocale::Hungarian).toString(fieldFloat(printData, column), 'f', 2);
    };

    // By list price, net: 3 counted and 5 in the books, a difference of -2 units' worth.
    Printed net = print(inventory, false, false);
    const QString netPrice = price(u"NETTOAR"_s);
    // The cell is called F_BRUTTOAR whichever price fills it; here it holds the net one, and the
    // heading tells the reader so.
    EXPECT_EQ(net.cells.value(u"F_BRUTTOAR"_s), netPrice);
    EXPECT_EQ(net.cells.value(u"H_BRUTTOAR"_s), u"EgysegarCaption (NettoCaption)"_s);
    EXPECT_TRUE(net.sums.startsWith(u"StockValueByListPriceCaption (NettoCaption)"_s))
        << net.sums.toStdString();
    const double netValue = fieldFloat(printData, u"NETTOAR"_s);
    const QLocale hu(QLocale::Hungarian);
    EXPECT_TRUE(net.sums.contains(u"RealStockShortCaption "_s + hu.toString(3 * netValue, 'f', 2)))
        << net.sums.toStdString();
    EXPECT_TRUE(net.sums.contains(u"KulonbsegCaption "_s + hu.toString(-2 * netValue, 'f', 2)))
        << net.sums.toStdString();

    // Gross, and by the last purchase price: each its own price column.
    const Printed gross = print(inventory, true, false);
    EXPECT_EQ(gross.cells.value(u"F_BRUTTOAR"_s), price(u"BRUTTOAR"_s));
    // Guards the check above: if both columns held the same figure, it would pass with the wrong
    // one.
    EXPECT_NE(price(u"BRUTTOAR"_s), netPrice);
    const Printed cost = print(inventory, false, true);
    // By last cost the line is 60 a unit, 3 × 60 = 180 counted and 5 × 60 = 300 in the books.
    EXPECT_EQ(cost.cells.value(u"F_BRUTTOAR"_s), u"60,00"_s);
    EXPECT_EQ(cost.cells.value(u"F_VALOSSUM_BRUTTO"_s), u"180,00"_s);
    EXPECT_EQ(cost.cells.value(u"F_GEPISUM_BRUTTO"_s), u"300,00"_s);
    EXPECT_EQ(cost.cells.value(u"H_BRUTTOAR"_s), u"UtbeszarCaption (NettoCaption)"_s);

    // The cancelling copy: the old stock and the correction it made, under their headings.
    const Printed copy = print(storno, false, false);
    // The copy reuses the two quantity cells for other figures, so their headings must change
    // along with the contents.
    EXPECT_EQ(copy.cells.value(u"H_GEPIKESZLET"_s), u"OldStockCaption"_s);
    EXPECT_EQ(copy.cells.value(u"H_VALOSKESZLET"_s), u"StockCorrectionCaption"_s);
    EXPECT_EQ(copy.cells.value(u"F_VALOSKESZLET"_s), price(u"CORRECTION"_s));
    // The correction has to differ from the counted stock stored on the same line, or the previous
    // check could not tell the two columns apart.
    EXPECT_NE(copy.cells.value(u"F_VALOSKESZLET"_s),
              hu.toString(fieldFloat(printData, u"VALOSKESZLET"_s), 'f', 2));
    EXPECT_EQ(net.cells.value(u"H_GEPIKESZLET"_s), u"GepiKeszletCaption"_s);
}

namespace {

// The cells of a report's first page by object name.
QHash<QString, QString> stockReportCells(const PreparedReport &built)
{
    // One entry for each object name: of several lines the last on the page is kept, so the
    // callers list a single product.
    QHash<QString, QString> cells;
    for (const ReportObject &object : built.pages.first().objects)
        cells.insert(object.name, object.text);
    return cells;
}

} // namespace

// The same list is printed with the webshop flag off and on. The program's own stock must read 4
// both times, not the 13 of both stocks together.
TEST_F(StockReportsTest, WithTheWebshopTheStockListPrintsTheWebshopStockBesideTheProgramsOwn)
{
    ProductRow row;
    row.quantity = 4;
    row.wsQuantity = 9;
    addProduct(u"Alma"_s, row);
    stock().CreateKeszletList(StockListOptions{});
    for (const bool webshop : {false, true}) {
        StockReport report = StockReport::stockList(stock().KeszletlistaQ);
        report.translate = [](const QString &key) { return key; };
        report.webshop = webshop;
        const QHash<QString, QString> cells = stockReportCells(report.prepare());
        EXPECT_EQ(cells.value(u"F_QUANTITY"_s), u"4"_s);
        // Asks for the cell itself, not its text, since without the webshop the column must be
        // gone and not merely empty.
        EXPECT_EQ(cells.contains(u"F_WSQUANTITY"_s), webshop);
        if (webshop) {
            EXPECT_EQ(cells.value(u"F_WSQUANTITY"_s), u"9"_s);
            EXPECT_EQ(cells.value(u"H_WSQUANTITY"_s), u"WS-KeszletCaption"_s);
        }
    }
}

// The inventory is written straight into the tables, so the four quantities can be chosen freely,
// all different, and a swapped column shows up at once.
TEST_F(StockReportsTest, WithTheWebshopAnInventoryPrintsBothStocksSideBySideAndValuesTheirSum)
{
    // The stock module asks its neighbours about the webshop, while the report has a flag of its
    // own; the test sets both, this one before the print data is loaded.
    m_stockNeighbours.webshop = true;
    const int a = addProduct(u"Alma"_s, 5);
    const int header = data().GetNewID();
    database().execute(u"INSERT INTO LELTARF (ID, SORSZAM, DATUM, LELTARTIP, LEZARVA, "
                       "ROGZTIME) VALUES (?, 1, ?, 0, 1, ?)"_s,
                       {header, at(2), at(2)});
    // Book 5 + 2 in the webshop, counted 3 + 1; gross 127 at 27 %: net 100.
    database().execute(u"INSERT INTO LELTART (ID, LELTARAZO, CIKKAZO, CIKKNEV, BRUTTOAR, TAX, "
                       "UTBESZAR, GEPIKESZLET, VALOSKESZLET, GEPIKESZLET_WS, VALOSKESZLET_WS) "
                       "VALUES (?, ?, ?, 'Alma', 127, 27, 60, 5, 3, 2, 1)"_s,
                       {data().GetNewID(), header, a});
    stock().GetLeltarPrintData(header);
    StockReport report =
        StockReport::inventory(stock().Qprint_leltar_fej, stock().Qprint_leltar_tetel);
    report.translate = [](const QString &key) { return key; };
    report.webshop = true;
    const PreparedReport built = report.prepare();
    EXPECT_EQ(built.name, StockReport::FRLeltarFull_WS);
    const QHash<QString, QString> cells = stockReportCells(built);
    EXPECT_EQ(cells.value(u"F_GEPIKESZLET"_s), u"5,00"_s);
    EXPECT_EQ(cells.value(u"F_GEPIKESZLET_WS"_s), u"2,00"_s);
    // The sum cells add the program's stock and the webshop's: 5 + 2 in the books here, 3 + 1
    // counted below.
    EXPECT_EQ(cells.value(u"F_BookSum"_s), u"7,00"_s);
    EXPECT_EQ(cells.value(u"F_VALOSKESZLET"_s), u"3,00"_s);
    EXPECT_EQ(cells.value(u"F_VALOSKESZLET_WS"_s), u"1,00"_s);
    EXPECT_EQ(cells.value(u"F_CountedSum"_s), u"4,00"_s);
    EXPECT_EQ(cells.value(u"H_GEPIKESZLET_WS"_s), u"InWebStockCaption"_s);
    EXPECT_EQ(cells.value(u"H_Book"_s), u"GepiKeszletCaption"_s);
    // With both stocks side by side the line has no difference cell; the difference appears only
    // in the sums.
    EXPECT_FALSE(cells.contains(u"F_Difference"_s));
    // Valued on both stocks: 4 × 100 counted, 7 × 100 in the books.
    EXPECT_EQ(cells.value(u"F_VALOSSUM_BRUTTO"_s), u"400,00"_s);
    EXPECT_EQ(cells.value(u"F_GEPISUM_BRUTTO"_s), u"700,00"_s);
    // 400 counted less 700 in the books.
    EXPECT_TRUE(report.sumText().contains(u"KulonbsegCaption -300,00"_s))
        << report.sumText().toStdString();
}
