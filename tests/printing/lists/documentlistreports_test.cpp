// The printed document lists (delivery notes, quotations, goods receipts, cash vouchers) built
// by the report engine over list rows and read back from their PDF files; their filter lines.
#include "tests/printing/lists/listreporttesting.h"

#include "documents/editor/documentlistcaption.h"
#include "foundation/dataset/dataset.h"
#include "printing/lists/documentlistreports.h"

#include "foundation/settings/tconfig.h"

#include <tuple>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Test bodies call define and addRow as static helpers that keep no state of their own. The
// dataset belongs to the calling test and must outlive the print call, which is given a reference
// to it.
class DocumentListReportsTest : public ListReportTest
{
protected:

    // A list dataset with the given columns; rows are added by addRow.
    static void define(DataSet &rows, const QStringList &strings, const QStringList &numbers,
                       const QStringList &dates = {})
    {
        // Numbers, identifiers, type codes and flags alike become Float fields, so a test passes
        // plain ints or doubles for them. A column a test leaves out of its lists does not exist
        // in the dataset at all.
        for (const QString &name : strings)
            rows.addField(name, FieldType::String, 100);
        for (const QString &name : numbers)
            rows.addField(name, FieldType::Float);
        for (const QString &name : dates)
            rows.addField(name, FieldType::DateTime);
        // Opening comes after the last addField, so the column set is complete before addRow
        // appends its first record.
        rows.open();
    }
    static void addRow(DataSet &rows, const QVariantMap &values)
    {
        rows.append();
        // The map is walked in key order, not in the order the test wrote its entries. Keys must
        // name columns given to define, and a defined column missing from the map is simply not
        // assigned, as with LEFTSYMBOL in the delivery note test.
        for (auto it = values.begin(); it != values.end(); ++it)
            rows.fieldByName(it.key()).setValue(it.value());
        rows.post();
    }
};

} // namespace

TEST(DocumentListCaption, TheBoxesThatAreOnInTheirOrderAndTheOrderLast)
{
    // The key function returns the key itself, so the expected strings show caption keys and do
    // not depend on a translation.
    const auto key = [](const QString &k) { return k; };
    DocumentListCaptionTexts texts;
    texts.order = u"Dátum"_s;
    // With no box switched on, the line still has its prefix and the order item, with no comma in
    // between.
    EXPECT_EQ(documentListFilterCaption(texts, key),
              u"FilterConditionCaption: RendezettsegCaption=Dátum"_s);
    // The same texts object is carried on through the test, so the later expectations build on the
    // boxes switched on here.
    texts.productOn = true;
    texts.product = u"  "_s; // a blank product adds nothing
    texts.dateOn = true;
    texts.from = u"2024.01.01"_s;
    texts.to = u"2024.01.31"_s;
    texts.currencyOn = true; // an empty value still adds its item
    EXPECT_EQ(documentListFilterCaption(texts, key),
              u"FilterConditionCaption: DatumHatarCaption= 2024.01.01 » 2024.01.31, "
              u"ValutaCaption=, RendezettsegCaption=Dátum"_s);
    // The blank test does not trim what is printed: the leading space survives as "CikkCaption=
    // Csavar". The product item now appears, ahead of the dates, although its box was on before.
    texts.product = u" Csavar"_s;
    // The supplier is switched on last but lands between the currency and the order, so the
    // sequence is fixed by the function and not by the caller.
    texts.supplierOn = true;
    texts.supplier = u"Beszállító Bt."_s;
    EXPECT_EQ(documentListFilterCaption(texts, key),
              u"FilterConditionCaption: CikkCaption= Csavar, DatumHatarCaption= 2024.01.01 » "
              u"2024.01.31, ValutaCaption=, ProviderCaption=Beszállító Bt., "
              u"RendezettsegCaption=Dátum"_s);
    // With the box off the dates are ignored and the result is empty, which is how a list ends up
    // without a filter line.
    EXPECT_EQ(dateRangeListCaption(false, u"a"_s, u"b"_s, key), QString());
    // The date item has the same form as in the document caption, but no order item follows it.
    EXPECT_EQ(dateRangeListCaption(true, u"2024.01.01"_s, u"2024.01.31"_s, key),
              u"FilterConditionCaption: DatumHatarCaption= 2024.01.01 » 2024.01.31"_s);
}

TEST_F(DocumentListReportsTest, DeliveryNotesPerCurrencyWithRoundedGrossAndTheInvoicedMark)
{
    // The third note refers to this currency through its VALUTAID 9100, and its title is looked
    // for on the second page.
    insertRow(u"CURRENCY"_s, {{u"ID"_s, 9100}, {u"TITLE"_s, u"Euró"_s}, {u"CODE"_s, u"EUR"_s}});
    DataSet rows;
    define(rows, {u"FULLSORSZAM"_s, u"VEVONEV"_s, u"MEGJEGYZES"_s, u"LEFTSYMBOL"_s,
                  u"RIGHTSYMBOL"_s},
           {u"SUMNETTO"_s, u"SUMAFA"_s, u"SUMBRUTTO"_s, u"SZAMLATIP"_s, u"VALUTAID"_s,
            u"INVOICEFROMTHIS"_s},
           {u"ROGZDAT"_s});
    // Net and VAT are rounded before they are added: 1000.4 + 270.4 prints 1 270, not 1 271.
    const auto note = [&](const QString &number, const QString &name, int type, int currency,
                          int invoiced, const QString &right) {
        // The stored gross of 1270.8 would round to 1 271, which the test rules out below. The
        // printed 1 270 therefore has to come from the rounded net and VAT, 1000 + 270.
        addRow(rows, {{u"FULLSORSZAM"_s, number}, {u"VEVONEV"_s, name},
                      {u"MEGJEGYZES"_s, u"Megjegyzés "_s + number}, {u"RIGHTSYMBOL"_s, right},
                      {u"SUMNETTO"_s, 1000.4}, {u"SUMAFA"_s, 270.4}, {u"SUMBRUTTO"_s, 1270.8},
                      {u"SZAMLATIP"_s, type}, {u"VALUTAID"_s, currency},
                      {u"INVOICEFROMTHIS"_s, invoiced},
                      {u"ROGZDAT"_s, QDateTime({2024, 3, 9}, {})}});
    };
    // The notes differ in type, currency and invoiced flag. The second has type 3, which makes it
    // the deleted one, and the third moves to the euro group.
    note(u"SZL000001/2024"_s, u"Első Kft."_s, 0, 0, 1, u"Ft"_s);
    note(u"SZL000002/2024"_s, u"Törölt Bt."_s, 3, 0, 0, u"Ft"_s);
    note(u"SZL000003/2024"_s, u"Euró Zrt."_s, 0, 9100, 0, u"EUR"_s);
    // The last append left the cursor on the third record. Putting it on the second makes the
    // check after printing meaningful: the list walks the rows and must return the cursor to where
    // the caller had it.
    rows.setRecNo(2);
    const PreparedReport report =
        printDeliveryNoteList(*m_report, rows, u"Szűrés: szállítólevelek"_s);
    EXPECT_EQ(rows.recNo(), 2);
    const QStringList pages = pdfOf(report);
    // One page per currency. The check has to stop the test on failure, because pages[0] and
    // pages[1] are indexed below.
    ASSERT_EQ(pages.size(), 2);
    const QString forint = pages[0];
    EXPECT_TRUE(forint.contains(text(u"SzallitolevelListaCaption"_s) + u':'))
        << forint.toStdString();
    EXPECT_TRUE(forint.contains(u"Szűrés: szállítólevelek"_s));
    EXPECT_TRUE(forint.contains(u"SZL000001/2024"_s));
    EXPECT_TRUE(forint.contains(u"Megjegyzés SZL000002/2024"_s));
    EXPECT_TRUE(forint.contains(u"2024.03.09"_s)) << forint.toStdString();
    // The tick comes from INVOICEFROMTHIS, set to 1 on the first note alone. The euro page, whose
    // single note has 0, must show none.
    EXPECT_TRUE(forint.contains(u"\u2713"_s)) << forint.toStdString();
    EXPECT_TRUE(forint.contains(withBlanks(u"1_270"_s)));
    EXPECT_FALSE(forint.contains(withBlanks(u"1_271"_s))) << forint.toStdString();
    // The group's gross adds the printed row values (the deleted note is listed, so counted).
    EXPECT_TRUE(forint.contains(withBlanks(u"2_540 Ft"_s))) << forint.toStdString();
    EXPECT_FALSE(forint.contains(u"Euró Zrt."_s));
    EXPECT_TRUE(pages[1].contains(u"Euró Zrt."_s));
    EXPECT_TRUE(pages[1].contains(u"Euró"_s));
    EXPECT_FALSE(pages[1].contains(u"\u2713"_s));

    // Only the deleted row's five cells are struck out in grey; the rows around it are not.
    const QStringList struck = struckCells(report);
    // A struck cell is recognised by its text starting with the strike-out tag. The objects are
    // read from the prepared report and not from the PDF text, as the colour is checked here too.
    for (const PreparedPage &page : report.pages)
        for (const ReportObject &object : page.objects)
            if (object.text.startsWith(u"<s>"_s)) {
                EXPECT_EQ(object.textColor, QColor(Qt::gray));
            }
    EXPECT_EQ(struck.size(), 5) << struck.join(u" | "_s).toStdString();
    EXPECT_TRUE(struck.join(u" "_s).contains(u"Törölt Bt."_s));
    EXPECT_FALSE(struck.join(u" "_s).contains(u"Első"_s));
}

// While quotations are pro formas a row's net, VAT and gross are its VAT table's: 10,40 at 27 %
// and 1,40 at 5 % make 11 + 3 = 14 Ft, where the sums of the lines make 12 + 3 = 15 Ft.
TEST_F(DocumentListReportsTest, AProFormaListsItsVatTablesTotals)
{
    // Both lines belong to document 9300 but carry different rates, so they fall into separate
    // rows of the VAT table. VAT is 2.808 and 0.07, rounded to 3 and 0, and net is 10 + 1.
    for (const auto &[number, quantity, price, rate] :
         {std::tuple{9301, 1, 10.4, 27}, std::tuple{9302, 1, 1.4, 5}})
        insertRow(u"AJANLT"_s, {{u"ID"_s, number}, {u"SZAMLAAZO"_s, 9300},
                                {u"CIKKNEV"_s, u"Munkadíj"_s}, {u"MENNYISEG"_s, quantity},
                                {u"EGYSEGAR"_s, price}, {u"AFA"_s, rate}});
    for (const bool proForma : {true, false}) {
        SCOPED_TRACE(proForma);
        // This setting is the sole difference between the two passes, and it has to be in place
        // before the list is printed. The last pass leaves it off.
        config().SetProForma_Quotation(proForma);
        DataSet rows;
        define(rows, {u"FULLSORSZAM"_s, u"VEVONEV"_s, u"RIGHTSYMBOL"_s},
               {u"ID"_s, u"SUMNETTO"_s, u"SUMAFA"_s, u"SZAMLATIP"_s, u"VALUTAID"_s});
        // The row carries the unrounded sums of the two lines, 11.8 net and 2.878 VAT, which round
        // to 12 and 3. Its ID leads to the lines that the pro forma case totals per rate instead.
        addRow(rows, {{u"ID"_s, 9300}, {u"FULLSORSZAM"_s, u"D1"_s}, {u"VEVONEV"_s, u"Vevő"_s},
                      {u"RIGHTSYMBOL"_s, u"Ft"_s}, {u"SUMNETTO"_s, 11.8}, {u"SUMAFA"_s, 2.878},
                      {u"SZAMLATIP"_s, 0}, {u"VALUTAID"_s, 0}});
        const QStringList pages = pdfOf(printQuotationList(*m_report, rows, u"x"_s));
        ASSERT_EQ(pages.size(), 1);
        for (const QString &amount : proForma ? QStringList{u"11 Ft"_s, u"14 Ft"_s}
                                              : QStringList{u"12 Ft"_s, u"15 Ft"_s})
            EXPECT_TRUE(pages[0].contains(amount))
                << amount.toStdString() << pages[0].toStdString();
        // The line-based gross must be missing in the pro forma pass, so the list cannot print
        // both results side by side.
        EXPECT_EQ(pages[0].contains(u"15 Ft"_s), !proForma) << pages[0].toStdString();
    }
}

TEST_F(DocumentListReportsTest, AnEmptyQuotationListPrintsItsTitleAndHeadings)
{
    DataSet rows;
    // No row is added, so there is no currency group to start a page, yet one page must come out.
    // The dataset also lacks the type and symbol columns, which an empty list has to do without.
    define(rows, {u"FULLSORSZAM"_s, u"VEVONEV"_s}, {u"SUMNETTO"_s, u"SUMAFA"_s, u"VALUTAID"_s});
    const PreparedReport report = printQuotationList(*m_report, rows, u"x"_s);
    const QStringList pages = pdfOf(report);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(text(u"AjanlatListaCaption"_s) + u':'));
    EXPECT_TRUE(pages[0].contains(text(u"NoteCaption"_s)));
}

TEST_F(DocumentListReportsTest, QuotationAndDeliveryListsSumNetAndVatAboveTheGross)
{
    insertRow(u"CURRENCY"_s, {{u"ID"_s, 9100}, {u"TITLE"_s, u"Euró"_s}, {u"CODE"_s, u"EUR"_s}});
    using Printer = PreparedReport (*)(TReportForm &, DataSet &, const QString &);
    // Both printers share one signature and run over identical data, so a change to the totals of
    // one list that is not made in the other fails here. The dataset is built afresh in each pass.
    for (const Printer print : {Printer(&printQuotationList), Printer(&printDeliveryNoteList)}) {
        DataSet rows;
        // There is no SUMBRUTTO column, so the gross can only be worked out from net and VAT.
        define(rows, {u"FULLSORSZAM"_s, u"VEVONEV"_s, u"RIGHTSYMBOL"_s},
               {u"SUMNETTO"_s, u"SUMAFA"_s, u"SZAMLATIP"_s, u"VALUTAID"_s});
        const auto row = [&](const QString &number, int currency, double net, double vat,
                             const QString &right) {
            addRow(rows, {{u"FULLSORSZAM"_s, number}, {u"VEVONEV"_s, u"Vevő "_s + number},
                          {u"RIGHTSYMBOL"_s, right}, {u"SUMNETTO"_s, net}, {u"SUMAFA"_s, vat},
                          {u"SZAMLATIP"_s, 0}, {u"VALUTAID"_s, currency}});
        };
        // Each row's 1000.4 + 270.4 prints 1 270: the forint group's net and VAT are 2 000
        // and 540 (not 2 001 and 541), adding up to its gross 2 540.
        row(u"A1"_s, 0, 1000.4, 270.4, u"Ft"_s);
        row(u"A2"_s, 0, 1000.4, 270.4, u"Ft"_s);
        row(u"A3"_s, 9100, 250.2, 67.6, u"EUR"_s);
        const PreparedReport report = print(*m_report, rows, u"Szűrő"_s);
        const QStringList pages = pdfOf(report);
        ASSERT_EQ(pages.size(), 2);
        const QString forint = pages[0];
        const QString net = text(u"TotalNettoCaption"_s) + u':';
        const QString vat = text(u"TotalAfaCaption"_s) + u':';
        const QString gross = text(u"TotalBruttoCaption"_s) + u':';
        for (const QString &caption : {net, vat, gross})
            EXPECT_TRUE(forint.contains(caption)) << caption.toStdString();
        EXPECT_TRUE(forint.contains(withBlanks(u"2_000 Ft"_s))) << forint.toStdString();
        EXPECT_TRUE(forint.contains(u"540 Ft"_s)) << forint.toStdString();
        EXPECT_TRUE(forint.contains(withBlanks(u"2_540 Ft"_s))) << forint.toStdString();
        EXPECT_FALSE(forint.contains(withBlanks(u"2_001"_s))) << forint.toStdString();
        EXPECT_FALSE(forint.contains(u"541"_s)) << forint.toStdString();
        // Net, VAT and gross lines in that order, below the rows, the sums in one column.
        EXPECT_LT(forint.indexOf(u"Vevő A2"_s), forint.indexOf(net));
        // Looks an object up by name on the first page and gives a null rectangle when it is
        // absent, so that a missing total does not dereference a null pointer.
        const auto placed = [&report](const QString &name) {
            const ReportObject *object = report.pages[0].find(name);
            return object ? object->rect : QRectF();
        };
        const QRectF netSum = placed(u"S_Mgroupnetto"_s);
        const QRectF vatSum = placed(u"S_Mgroupafa"_s);
        const QRectF grossSum = placed(u"S_Mbruttoertek"_s);
        // Guards the geometry checks against comparing null rectangles with each other. A missing
        // VAT or gross total has a top of 0 and so fails the order checks that follow.
        ASSERT_FALSE(netSum.isNull());
        // Page coordinates grow downwards, so a smaller top means higher on the page.
        EXPECT_LT(netSum.top(), vatSum.top());
        EXPECT_LT(vatSum.top(), grossSum.top());
        // Equal left and right edges mean the sums share both position and width.
        EXPECT_EQ(netSum.left(), grossSum.left());
        EXPECT_EQ(netSum.right(), grossSum.right());
        // The euro group sums only its own row, in cents although the list's rounding is of
        // whole units.
        EXPECT_TRUE(pages[1].contains(u"250,20 EUR"_s)) << pages[1].toStdString();
        EXPECT_TRUE(pages[1].contains(u"67,60 EUR"_s)) << pages[1].toStdString();
        // 250.20 + 67.60 = 317.80. Rounding to whole units would have given 250, 68 and 318.
        EXPECT_TRUE(pages[1].contains(u"317,80 EUR"_s)) << pages[1].toStdString();
    }
}

TEST_F(DocumentListReportsTest, GoodsReceiptsSumNetVatAndTheGrossOfTheirRows)
{
    DataSet rows;
    define(rows, {u"Fullsorszam"_s, u"SZALLITONEV"_s, u"RENDELESSZAM"_s, u"RIGHTSYMBOL"_s},
           {u"SUMNETTO"_s, u"SUMAFA"_s, u"SZAMLATIP"_s, u"VALUTAID"_s},
           {u"ROGZDAT"_s, u"TELJDAT"_s, u"FIZHATIDO"_s});
    const auto receipt = [&](const QString &number, const QString &supplier, int type,
                             double net, double vat) {
        // The supplier's own number is made from the receipt number with an "E-" prefix, so the
        // two can be told apart in the printed text and among the struck cells.
        addRow(rows, {{u"Fullsorszam"_s, number}, {u"SZALLITONEV"_s, supplier},
                      {u"RENDELESSZAM"_s, u"E-"_s + number}, {u"RIGHTSYMBOL"_s, u"Ft"_s},
                      {u"SUMNETTO"_s, net}, {u"SUMAFA"_s, vat}, {u"SZAMLATIP"_s, type},
                      {u"VALUTAID"_s, 0}, {u"ROGZDAT"_s, QDateTime({2024, 5, 2}, {})},
                      {u"TELJDAT"_s, QDateTime({2024, 5, 3}, {})},
                      {u"FIZHATIDO"_s, QDateTime({2024, 5, 20}, {})}});
    };
    receipt(u"B000001/2024"_s, u"Beszállító Bt."_s, 0, 1000.4, 270.4);
    // Type 3 marks this receipt as deleted, yet its 2000 and 540 still count in the totals below.
    receipt(u"B000002/2024"_s, u"Törölt Kft."_s, 3, 2000, 540);
    const PreparedReport report = printGoodsReceiptList(*m_report, rows, u"Szűrő"_s);
    const QStringList pages = pdfOf(report);
    // Both receipts have currency 0 and so share one page.
    ASSERT_EQ(pages.size(), 1);
    const QString page = pages[0];
    EXPECT_TRUE(page.contains(text(u"BejovoBizListCaption"_s) + u':'));
    EXPECT_TRUE(page.contains(u"E-B000001/2024"_s));
    // The three date columns hold different days, so finding the 20th shows that FIZHATIDO itself
    // was printed.
    EXPECT_TRUE(page.contains(u"2024.05.20"_s)) << page.toStdString();
    // Net 3 000 (3000.4 rounded), VAT 810, gross 1 270 + 2 540.
    EXPECT_TRUE(page.contains(withBlanks(u"3_000 Ft"_s))) << page.toStdString();
    EXPECT_TRUE(page.contains(u"810 Ft"_s)) << page.toStdString();
    EXPECT_TRUE(page.contains(withBlanks(u"3_810 Ft"_s))) << page.toStdString();
    // The deleted receipt's eight cells are struck out; the supplier's own number is not.
    const QStringList struck = struckCells(report);
    EXPECT_EQ(struck.size(), 8) << struck.join(u" | "_s).toStdString();
    EXPECT_FALSE(struck.join(u" "_s).contains(u"E-B000002"_s));
}

TEST_F(DocumentListReportsTest, CashVoucherListsGroupByTheCurrencyTextOnOnePage)
{
    DataSet rows;
    define(rows, {u"KIFIZETONEV"_s, u"ATVEVO"_s, u"JOGCIM"_s, u"PENZTAR"_s,
                  u"KASSZAAZONOSITO"_s, u"SymbolDisplay"_s, u"RIGHTSYMBOL"_s},
           {u"SORSZAM"_s, u"UTOTAG"_s, u"OSSZEG"_s}, {u"DATUM"_s});
    const auto voucher = [&](int number, const QString &currency, double amount) {
        // The currency text goes into both SymbolDisplay and RIGHTSYMBOL, and there is no VALUTAID
        // here: the groups have to be told apart by text.
        addRow(rows, {{u"SORSZAM"_s, number}, {u"UTOTAG"_s, 2024}, {u"OSSZEG"_s, amount},
                      {u"KIFIZETONEV"_s, u"Saját Kft."_s}, {u"ATVEVO"_s, u"Kovács János"_s},
                      {u"JOGCIM"_s, u"Anyagvásárlás"_s}, {u"PENZTAR"_s, u"Nagy Éva"_s},
                      {u"KASSZAAZONOSITO"_s, u"K1"_s}, {u"SymbolDisplay"_s, currency},
                      {u"RIGHTSYMBOL"_s, currency}, {u"DATUM"_s, QDateTime({2024, 6, 1}, {})}});
    };
    // The two forint amounts add up to exactly 2000, printed as 2 000,00, so the cents are kept in
    // the voucher totals and the 10 euros stay out of them.
    voucher(7, u"Ft"_s, 1500.25);
    voucher(8, u"Ft"_s, 499.75);
    voucher(1, u"EUR"_s, 10);
    // The flag chooses the list: false prints the expense vouchers, true the cash-in vouchers
    // further down.
    const PreparedReport out = printCashVoucherList(
        *m_report, rows, false,
        dateRangeListCaption(true, u"2024.06.01"_s, u"2024.06.30"_s,
                               [this](const QString &k) { return text(k); }));
    const QStringList pages = pdfOf(out);
    // Unlike the delivery notes, the two currency groups follow each other on a single page.
    ASSERT_EQ(pages.size(), 1);
    const QString page = pages[0];
    EXPECT_TRUE(page.contains(text(u"ExpenseVoucherListCaption"_s))) << page.toStdString();
    EXPECT_TRUE(page.contains(u"7/2024"_s));
    // The number is printed as it is, joined to the year in UTOTAG, without padding zeros.
    EXPECT_FALSE(page.contains(u"000007"_s));
    EXPECT_TRUE(page.contains(u"2024.06.01 » 2024.06.30"_s)) << page.toStdString();
    EXPECT_TRUE(page.contains(withBlanks(u"2_000,00 Ft"_s))) << page.toStdString();
    EXPECT_TRUE(page.contains(u"10,00 EUR"_s)) << page.toStdString();
    EXPECT_TRUE(page.contains(text(u"ExpenseVoucherPayerCaption"_s)));

    // The cash-in list without its date box prints no filter line.
    DataSet in;
    // The cash-in list reads its amount from BEFIZOSSZEG and its issuer from KIBOCSATONEV, where
    // the expense list uses OSSZEG and KIFIZETONEV.
    define(in, {u"KIBOCSATONEV"_s, u"SymbolDisplay"_s}, {u"SORSZAM"_s, u"UTOTAG"_s,
                                                         u"BEFIZOSSZEG"_s});
    addRow(in, {{u"SORSZAM"_s, 3}, {u"UTOTAG"_s, 2024}, {u"BEFIZOSSZEG"_s, 100},
                {u"KIBOCSATONEV"_s, u"Saját Kft."_s}, {u"SymbolDisplay"_s, u"Ft"_s}});
    const PreparedReport cashIn = printCashVoucherList(
        *m_report, in, true,
        dateRangeListCaption(false, {}, {}, [this](const QString &k) { return text(k); }));
    // value(0) gives an empty string if no page came out, so the caption checks fail instead of
    // indexing past the end.
    const QString inPage = pdfOf(cashIn).value(0);
    EXPECT_TRUE(inPage.contains(text(u"BePenztarBizListaCaption"_s)));
    EXPECT_TRUE(inPage.contains(u"3/2024"_s));
    EXPECT_FALSE(inPage.contains(text(u"FilterConditionCaption"_s))) << inPage.toStdString();
}

TEST_F(DocumentListReportsTest, TillReceiptsStrikeOnlyTheReversedOne)
{
    DataSet rows;
    define(rows, {u"FULLNUMBER"_s, u"CURRENCY"_s, u"INVOICENAME"_s},
           {u"SUMBRUTTO"_s, u"CLERKID"_s, u"RECEIPTOK"_s}, {u"DATETIME"_s});
    // The list has to take this label from the dataset, as the test looks for it on the printed
    // page.
    rows.fieldByName(u"FULLNUMBER"_s).setDisplayLabel(u"Nyugta"_s);
    const auto receipt = [&](const QString &number, int ok, const QString &name) {
        addRow(rows, {{u"FULLNUMBER"_s, number}, {u"CURRENCY"_s, u"Ft"_s}, {u"INVOICENAME"_s, name},
                      {u"SUMBRUTTO"_s, 1270}, {u"CLERKID"_s, 1}, {u"RECEIPTOK"_s, ok},
                      {u"DATETIME"_s, QDateTime({2024, 7, 1}, {10, 30})}});
    };
    receipt(u"12/1"_s, 1, u"Első Kft."_s);
    // RECEIPTOK 2 marks the reversed receipt, while its neighbours have 1. Placing it in the
    // middle shows that striking ends with its row.
    receipt(u"12/2"_s, 2, u"Sztornó Bt."_s);
    // A receipt without an invoice name must still be listed.
    receipt(u"12/3"_s, 1, QString());
    const PreparedReport report = printTillReceiptList(
        *m_report, rows,
        dateRangeListCaption(true, u"2024.07.01"_s, u"2024.07.31"_s,
                             [this](const QString &k) { return text(k); }));
    const QStringList pages = pdfOf(report);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(text(u"ReceiptListCaption"_s)));
    EXPECT_TRUE(pages[0].contains(u"Nyugta"_s));
    EXPECT_TRUE(pages[0].contains(u"12/3"_s));
    EXPECT_TRUE(pages[0].contains(u"2024.07.01 » 2024.07.31"_s)) << pages[0].toStdString();
    const QStringList struck = struckCells(report);
    // Six cells are struck, those of the reversed row, and the receipt printed after it is not
    // among them.
    EXPECT_EQ(struck.size(), 6) << struck.join(u" | "_s).toStdString();
    EXPECT_TRUE(struck.join(u" "_s).contains(u"Sztornó Bt."_s));
    EXPECT_FALSE(struck.join(u" "_s).contains(u"12/3"_s));
}
