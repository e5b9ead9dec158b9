/*
 * Checks the SQL list builders in two ways. The QueryText tests call the static SqlLines and
 * compare its lines with literal SQL, so they need no database. The QueriesOnSales tests go
 * through CreateQuery, open the resulting data set on the rows that the sales fixture inserts, and
 * compare invoice ids or sums. In both, InitParams prepares a parameter struct first and a test
 * then changes only what its case needs. The expected ids and totals follow from the fixture's
 * quantities, prices, currencies and dates, so a change there must be carried over here.
 */
#include "data/lists/queries.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "tests/data/lists/salesfixture.h"

#include <QDate>
#include <QMap>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Every plain column of the invoice queries, so that their sums group per invoice.
const QString InvoiceGroup =
    u"szlakif.id, INVOICECAST, Exportszamla, Elotag, sorszam, Utotag, VevoAzo, VevoNev, VevoCim, "
    u"VevoIrsz, VevoAdoszam, VevoKozAdoszam, VevoBankElotag, VevoBank, RendelesSzam, Fizmod, "
    u"RogzDat, Fizhatido, Teljdat, fizetve, SzamlaTip, ROUNDTOFIVE, szlakif.Megjegyzes, "
    u"SzallitoNev, SzallitoIrsz, SzallitoCim, SzallitoBankElotag, SzallitoBank, SzallitoAdoszam, "
    u"nyomtatva, Peldanyszam, EuroSzorzo, Lezarva, Fizetvedatum, LEFTSYMBOL, RIGHTSYMBOL, "
    u"ValutaId, DEFAULTLEFTSYMBOL, DEFAULTRIGHTSYMBOL, AlapValutaId"_s;

// Serves as both ends of a date range: the builders are expected to print a start as 00:00:00 and
// an end as 23:59:59 of the given day, so callers pass the last day itself and not the day after.
TDateTime day(int year, int month, int dayOfMonth)
{
    return DateTimeValue::fromDate(QDate(year, month, dayOfMonth));
}

TEST(QueryText, StatisticsOfOneCustomerWithEveryFilter)
{
    // Filters with an underscore flag appear only because the flag is set here, while VevoID comes
    // from the query type sCustomer and CurrencyID has no flag in this test. InvoiceCast and
    // Fizetve keep the values from InitParams, which must give INVOICECAST=1 and fizetve=0.
    TStatParams p;
    TStatistics::InitParams(p);
    p.VevoID = 42;
    p._DateLimit = true;
    p.DateFrom = day(2024, 1, 1);
    p.DateTo = day(2024, 1, 31);
    p._Fizmod = true;
    p.Fizmod = u"készpénz"_s;
    p._InvoiceBookIDs = true;
    p.InvoiceBookIDs = u"1,5"_s;
    p._CustomerGroupID = true;
    p.CustomerGroupID = 7;
    p._SzamlaTip = true;
    p.SzamlaTip = 1;
    p._InvoiceCast = true;
    p._Fizetve = true;
    p.CurrencyID = 3;
    // The whole list is compared, so the order of the filters counts too. The payment mode is
    // upper-cased on both sides of its comparison, accents included: készpénz becomes 'KÉSZPÉNZ'.
    const QStringList expected = {
        u"select * from szlakif where (vevoazo=42)"_s,
        u"AND(rogzdat BETWEEN '2024.01.01 00:00:00' AND '2024.01.31 23:59:59')"_s,
        u"AND(UPPER(fizmod)='KÉSZPÉNZ')"_s,
        u"AND(INVOICEBOOKID IN (1,5))"_s,
        u"AND (VEVOAZO IN (SELECT ID FROM CUSTOMER WHERE CUSTOMERGROUPID = 7))"_s,
        u"AND(szamlatip =1)"_s,
        u"AND(INVOICECAST=1)"_s,
        u"AND(fizetve=0)"_s,
        u"AND (VALUTAID=3)"_s,
        u"order by rogzdat"_s,
        u";"_s,
    };
    EXPECT_EQ(TStatistics::SqlLines(sCustomer, p), expected);
}

TEST(QueryText, LinesOfTheBuildersCases)
{
    TInvParams normal;
    TInvoices::InitParams(normal);
    normal._SzamlaTip = true;
    normal.SzamlaTip = 0;

    // Type 5 is not compared as a number but widens the filter: szamlatip in (0,4,2), together
    // with INVOICECAST in (1,2) in place of the single value that type 0 gives.
    TInvParams allTypes;
    TInvoices::InitParams(allTypes);
    allTypes._SzamlaTip = true;
    allTypes.SzamlaTip = 5;
    allTypes._InvoiceCast = true;

    // Brutto is left as InitParams sets it, and the expected sum is the net one,
    // mennyiseg*egysegar, without the tax factor.
    TInvParams priced;
    TInvoices::InitParams(priced);
    priced._MinPrice = true;
    priced.MinPrice = 1234.5;

    // Brutto puts the factor (1+Afa/100) into the price sum but must leave the quantity sums
    // alone. The same parameters are used twice below, once for a list and once for a sum.
    TInvParams bounded;
    TInvoices::InitParams(bounded);
    bounded.CikkID = 12;
    bounded._MinQy = true;
    bounded.MinQy = 5;
    bounded._MaxQy = true;
    bounded.MaxQy = 10;
    bounded._MaxPrice = true;
    bounded.MaxPrice = 99.25;
    bounded.Brutto = true;

    // Two separate date ranges act on the payment date: DateType 3 points the general January
    // limit at FIZETVEDATUM, while Fizetve = 1 adds its own February range. Both must appear, each
    // with its own bounds.
    TInvParams paid;
    TInvoices::InitParams(paid);
    paid._Fizetve = true;
    paid.Fizetve = 1;
    paid.FizDateFrom = day(2024, 2, 1);
    paid.FizDateTo = day(2024, 2, 29);
    paid._DateLimit = true;
    paid.DateType = 3;
    paid.DateFrom = day(2024, 1, 1);
    paid.DateTo = day(2024, 1, 31);

    // One case: a name for the failure trace, the generated lines, and a run of neighbouring lines
    // that must occur among them in this order. Lines outside the run are not compared.
    struct Row
    {
        const char *name;
        QStringList lines;
        QStringList expectedPart;
    };
    const Row rows[] = {
        // Normal invoices leave deposit invoices out.
        {"normal",
         TInvoices::SqlLines(iInvoice, normal),
         {u"AND(szamlatip=0)"_s, u"AND(INVOICECAST=1)"_s}},
        {"all types",
         TInvoices::SqlLines(iInvoice, allTypes),
         {u"AND (szamlatip in (0,4,2))"_s, u"AND(INVOICECAST in (1,2))"_s}},
        {"minimum price",
         TInvoices::SqlLines(iInvoice, priced),
         {u"AND(1234.5<= (select sum(mennyiseg*egysegar) from szlakit where "
          u"(szlakit.szamlaazo=szlakif.id)))"_s}},
        {"quantity bounds",
         TInvoices::SqlLines(iProduct, bounded),
         {u"AND(99.25>= (select sum(mennyiseg*egysegar*(1+Afa/100)) from szlakit where "
          u"(szlakit.szamlaazo=szlakif.id)))"_s,
          u"AND((select sum(mennyiseg) from szlakit where (szlakit.szamlaazo=szlakif.id)) >=5)"_s,
          u"AND((select sum(mennyiseg) from szlakit where (szlakit.szamlaazo=szlakif.id)) "
          u"<=10)"_s,
          u"order by rogzdat"_s, u";"_s}},
        {"paid in February",
         TInvoices::SqlLines(iInvoice, paid),
         {u"AND(FIZETVEDATUM BETWEEN '2024.01.01 00:00:00' AND '2024.01.31 23:59:59') "_s,
          u"AND(fizetve=1)"_s,
          u"AND(fizetvedatum BETWEEN '2024.02.01 00:00:00' AND '2024.02.29 23:59:59')"_s}},
        // The sums never group or order.
        {"sum",
         TInvoices::SqlLines(iSumOsszeg_Customer, bounded),
         {u"AND(99.25>= (select sum(mennyiseg*egysegar*(1+Afa/100)) from szlakit where "
          u"(szlakit.szamlaazo=szlakif.id)))"_s,
          u";"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The first line, the base select, is dropped so that only what follows it is searched.
        // The first expected line fixes the position; from there as many lines as expected are cut
        // out and compared. If the text ends too early, mid() returns fewer lines and the
        // comparison fails.
        QStringList tail = row.lines.mid(1);
        const qsizetype first = tail.indexOf(row.expectedPart.first());
        // Without a match the index is -1 and there is no position to compare from. The assertion
        // ends the whole test, so later rows are not tried.
        ASSERT_GE(first, 0) << row.lines.join(u'\n').toStdString();
        EXPECT_EQ(tail.mid(first, row.expectedPart.size()), row.expectedPart)
            << row.lines.join(u'\n').toStdString();
    }
    // The loop skips the base line and checks only a part, so the whole text of the sum is
    // searched here. The match is case-sensitive and finds only a lower-case "order", which is how
    // the list queries write it.
    EXPECT_FALSE(
        TInvoices::SqlLines(iSumOsszeg_Customer, bounded).join(u'\n').contains(u"order"_s));
}

TEST(QueryText, BaseLinesOfGoodsReceiptsAndTopLists)
{
    TBebizParams receipts;
    TIncomingCerts::InitParams(receipts);
    receipts.CikkID = 7;
    // The base line is compared character by character, down to its spacing and the trailing blank
    // that separates it from the filters. The product id 7 is part of this line and not a filter
    // of its own.
    EXPECT_EQ(TIncomingCerts::SqlLines(bProduct, receipts).first(),
              u"select Bebizf.id, Exportszamla, Elotag, sorszam, Utotag,VevoAzo, VevoNev, VevoCim, "
              u"VevoIrsz, VevoAdoszam, VevoKozAdoszam, VevoBankElotag, VevoBank, RendelesSzam, "
              u"Fizmod, RogzDat, Fizhatido, Teljdat, fizetve, SzamlaTip, ROUNDTOFIVE, "
              u"Bebizf.Megjegyzes, SzallitoNev, SzallitoIrsz, SzallitoCim, SzallitoBankElotag, "
              u"SzallitoBank, SzallitoAdoszam, nyomtatva, Peldanyszam, EuroSzorzo, "
              u"Lezarva,Fizetvedatum, LEFTSYMBOL, RIGHTSYMBOL, ValutaId, DEFAULTLEFTSYMBOL, "
              u"DEFAULTRIGHTSYMBOL, AlapValutaId, SUM(mennyiseg*egysegar) SumNetto, "
              u"SUM(mennyiseg*egysegar*afa/100) SumAfa, SUM(mennyiseg*egysegar*(afa/100+1)) "
              u"SumBrutto FROM Bebizf,Bebizt WHERE (Bebizt.szamlaazo=Bebizf.id) AND (7in (select "
              u"cikkazo from Bebizt where Bebizt.szamlaazo=Bebizf.id)) "_s);
    // The null test is needed because in SQL NULL<>3 is not true, so receipts without a type would
    // otherwise drop out of the list.
    EXPECT_TRUE(TIncomingCerts::SqlLines(bIncomingCert, receipts)
                    .contains(u"AND ((SzamlaTip Is Null) or (SzamlaTip<>3))"_s));

    TTopListparams top;
    TTopList::InitParams(top);
    top.Brutto = true;
    top.ByVolumen = false;
    top._OrderFields = true;
    // The %s marks where the tax factor goes. With Brutto set it becomes *(1+szlakit.Afa/100), so
    // the order follows the same gross sum that the select computes.
    top.OrderFields = u"sum(szlakit.mennyiseg*szlakit.egysegar%s) desc"_s;
    // No currency was chosen, yet the filter is there with 0 as its value: the top list takes
    // CurrencyID without a flag, so queries meant to return rows must set it.
    const QStringList expected = {
        u"SELECT SUM(SZLAKIT.MENNYISEG*SZLAKIT.EGYSEGAR*(1+szlakit.Afa/100)) SUMMA, category.id, "
        u"category.name FROM SZLAKIT, SZLAKIF, CATEGORY where (szlakit.SzamlaAzo=szlakif.Id) AND "
        u"(szlakit.CIKKAZO in (select productid from product_category where "
        u"categoryid=category.id)) "_s,
        u"AND (VALUTAID=0)"_s,
        u"group by ID, NAME"_s,
        u"order by sum(szlakit.mennyiseg*szlakit.egysegar*(1+szlakit.Afa/100)) desc"_s,
        u";"_s,
    };
    EXPECT_EQ(TTopList::SqlLines(tAllCategory, top), expected);
}

TEST(QueryText, ValuesCannotChangeTheStatement)
{
    // A text value ends up inside a quoted literal with its own quote doubled: x') OR (1=1 is
    // upper-cased and becomes 'X'') OR (1=1', which the engine reads as one string.
    TInvParams p;
    TInvoices::InitParams(p);
    p._Fizmod = true;
    p.Fizmod = u"x') OR (1=1"_s;
    EXPECT_TRUE(TInvoices::SqlLines(iInvoice, p).contains(u"AND(UPPER(Fizmod)='X'') OR (1=1')"_s));

    // Order and group fields go into the statement as SQL and cannot be quoted like a value, so
    // they are refused instead. Each entry carries one kind of refused text: a semicolon, a single
    // quote, a double quote, or one of the two comment openers.
    const QString badOrders[] = {u"rogzdat; DELETE FROM SZLAKIF"_s, u"rogzdat, 'a'"_s,
                                 u"rogzdat \"x\""_s, u"rogzdat -- comment"_s, u"id /* x */"_s};
    for (const QString &order : badOrders) {
        SCOPED_TRACE(order.toStdString());
        TInvParams ordered;
        TInvoices::InitParams(ordered);
        ordered._OrderFields = true;
        ordered.OrderFields = order;
        EXPECT_THROW(TInvoices::SqlLines(iInvoice, ordered), std::invalid_argument);
        TTopListparams top;
        TTopList::InitParams(top);
        top._GroupFields = true;
        top.GroupFields = order;
        EXPECT_THROW(TTopList::SqlLines(tAllProduct, top), std::invalid_argument);
    }
    // The book list also lands unquoted between parentheses. Lists such as "1,5" pass in the first
    // test, while a closing parenthesis or letters must raise the exception.
    TStatParams books;
    TStatistics::InitParams(books);
    books._InvoiceBookIDs = true;
    books.InvoiceBookIDs = u"1) OR (1=1"_s;
    EXPECT_THROW(TStatistics::SqlLines(sInvoice, books), std::invalid_argument);
}

// Adds nothing to the fixture but gives these tests a suite name of their own. The inherited SetUp
// runs before each test, so rows that one test inserts through db() sit on top of the standard
// data.
class QueriesOnSales : public SalesDatabaseTest
{
};

TEST_F(QueriesOnSales, InvoiceFiltersPickTheRightInvoices)
{
    TInvoices builder(db());
    // Starts from the forint invoices grouped per invoice and calls set last, so a case can add
    // filters or override these defaults. The result is a set of ids, so neither order nor
    // repeated rows matter.
    auto run = [&](TInvType type, const std::function<void(TInvParams &)> &set) {
        TInvParams p;
        TInvoices::InitParams(p);
        p._CurrencyID = true;
        p.CurrencyID = hufId();
        p._GroupFields = true;
        p.GroupFields = InvoiceGroup;
        set(p);
        std::unique_ptr<DataSet> query = builder.CreateQuery(type, p, sNone);
        return ids(*query);
    };
    using Ids = QSet<qint64>;
    // Without further filters only the currency decides: 1003 is in euro and is the one invoice
    // missing.
    EXPECT_EQ(run(iInvoice, [](TInvParams &) {}), (Ids{1001, 1002, 1004, 1005}));
    // The whole last day counts: 1001 was issued on 31 January at 15:00.
    EXPECT_EQ(run(iInvoice,
                  [](TInvParams &p) {
                      p._DateLimit = true;
                      p.DateType = 0;
                      p.DateFrom = day(2024, 1, 1);
                      p.DateTo = day(2024, 1, 31);
                  }),
              (Ids{1001, 1004}));
    // The quantities of product 9301 are 6 on invoice 1001, 8 on 1004 and 12 on 1005, so the
    // bounds 5 and 10 keep the first two. Invoice 1002 falls out because it holds product 9302
    // only.
    EXPECT_EQ(run(iProduct,
                  [](TInvParams &p) {
                      p.CikkID = 9301;
                      p._MinQy = p._MaxQy = true;
                      p.MinQy = 5;
                      p.MaxQy = 10;
                  }),
              (Ids{1001, 1004}));
    EXPECT_EQ(run(iInvoice,
                  [](TInvParams &p) {
                      p._Fizmod = true;
                      p.Fizmod = u"készpénz"_s;
                      p._SzamlaTip = true;
                      p.SzamlaTip = 0; // leaves the deposit invoice 1004 out
                  }),
              (Ids{1001, 1005}));
    // Customer 9202 has the forint invoices 1002, 1004 and 1005, but only 1002 was put into book
    // 2. The blank after the comma in the list must be accepted.
    EXPECT_EQ(run(iCustomer,
                  [](TInvParams &p) {
                      p.VevoID = 9202;
                      p._InvoiceBookIDs = true;
                      p.InvoiceBookIDs = u"2, 3"_s;
                  }),
              (Ids{1002}));
    // The category holds product 9301 and the group holds customer 9201, which fits 1001 and 1003.
    // The currency then removes 1003.
    EXPECT_EQ(run(iInvoice,
                  [](TInvParams &p) {
                      p.CategoryID = 9401;
                      p._CustomerGroupID = true;
                      p.CustomerGroupID = 9200;
                  }),
              (Ids{1001}));
    // The net totals are 600, 1000, 80 and 60 for 1001, 1002, 1004 and 1005. The limit lies just
    // under 600, so 1001 is still in.
    EXPECT_EQ(run(iInvoice,
                  [](TInvParams &p) {
                      p._MinPrice = true;
                      p.MinPrice = 599.5;
                      p.Brutto = false;
                  }),
              (Ids{1001, 1002}));
    // A quote in the payment mode is only text.
    EXPECT_EQ(run(iInvoice,
                  [](TInvParams &p) {
                      p._Fizmod = true;
                      p.Fizmod = u"x') OR (1=1"_s;
                  }),
              Ids{});
}

TEST_F(QueriesOnSales, SumsAreConvertedByTheInvoicesMultiplier)
{
    TInvParams p;
    TInvoices::InitParams(p);
    p._CurrencyID = true;
    // Leaves invoice 1003 alone in the sum. Its multiplier of 400 makes the conversion visible: 3
    // * 10 = 30 becomes 0.075 net, and 0.09525 with 27 percent tax.
    p.CurrencyID = EurId;
    p._OrderFields = true; // ignored by the sums
    p.OrderFields = u"rogzdat"_s;
    std::unique_ptr<DataSet> sums = TInvoices(db()).CreateQuery(iSumOsszeg_Invoice, p, sNone);
    sums->open();
    ASSERT_EQ(sums->recordCount(), 1);
    EXPECT_DOUBLE_EQ(sums->fieldByName(u"SUMNETTO"_s).asFloat(), 3 * 10 / 400.0);
    EXPECT_NEAR(sums->fieldByName(u"SUMBRUTTO"_s).asFloat(), 3 * 10 / 400.0 * 1.27, 1e-9);
}

TEST_F(QueriesOnSales, StatisticsAndTopLists)
{
    TStatParams stat;
    TStatistics::InitParams(stat);
    stat.CurrencyID = hufId();
    stat._DateLimit = true;
    stat.DateFrom = day(2024, 1, 1);
    stat.DateTo = day(2024, 1, 31);
    // Invoice 1001, issued at 15:00 on the last day, must count here as well, and 1004 stays in
    // because no invoice cast filter is set. The data set is a temporary that lives until ids()
    // has returned its copy.
    EXPECT_EQ(ids(*TStatistics(db()).CreateQuery(sInvoice, stat, sMonth)),
              (QSet<qint64>{1001, 1004}));

    TTopListparams top;
    TTopList::InitParams(top);
    top.CurrencyID = hufId();
    top._OrderFields = true;
    // Sorts by the position of the column, so the same text still fits when the parameters are
    // reused for the categories below.
    top.OrderFields = u"1 desc"_s;
    // The builder is a temporary and gone after this statement, while the data set is opened
    // later. A data set returned by CreateQuery must therefore not depend on its builder.
    std::unique_ptr<DataSet> products = TTopList(db()).CreateQuery(tAllCustomer, top, sNone);
    products->open();
    ASSERT_EQ(products->recordCount(), 2);
    EXPECT_EQ(products->fieldByName(u"CIKKAZO"_s).asInteger(), 9301);
    // Volume is counted in pieces: 26 for product 9301 against 20 for 9302, which puts 9301 in the
    // first row. The 3 pieces on invoice 1003 are missing because that invoice is in euro.
    EXPECT_DOUBLE_EQ(products->fieldByName(u"SUMMA"_s).asFloat(), 6 + 8 + 12);

    // Switches the same parameters from pieces to gross value. Only product 9301 has a category,
    // so the 1000 of invoice 1002 appears nowhere and a single row of 740 * 1.27 = 939.8 remains.
    top.ByVolumen = false;
    top.Brutto = true;
    std::unique_ptr<DataSet> categories = TTopList(db()).CreateQuery(tAllCategory, top, sNone);
    categories->open();
    ASSERT_EQ(categories->recordCount(), 1);
    EXPECT_NEAR(categories->fieldByName(u"SUMMA"_s).asFloat(), (600 + 80 + 60) * 1.27, 1e-9);
}

// A list grouped per invoice reads each invoice's sums by its key: the same rows and sums as the
// join of headers and lines grouped per invoice, an invoice without lines left out as before.
TEST_F(QueriesOnSales, ListsPerInvoiceHoldTheRowsAndSumsOfTheGroupedJoin)
{
    // Gives invoice 1001 a second line with another product and another tax rate, so its tax
    // cannot be derived from the net total: 600 * 1.27 + 99.9 * 1.05 = 866.895 gross.
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
                 "VALUES (88001, 1001, 9302, 'Második', 3, 33.3, 5)"_s);
    // Adds 1.5 * 7 = 10.5 to the euro invoice, which then holds both products with a net total of
    // 40.5.
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
                 "VALUES (88002, 1003, 9302, 'Második', 1.5, 7, 27)"_s);
    // This invoice gets no lines. A join of headers and lines yields no row for it, so the lists
    // must not show it either.
    db().execute(u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID, ROGZDAT, SZAMLATIP, "
                 "INVOICECAST, EUROSZORZO) VALUES (1006, ?, ?, '2024-01-05', 0, 1, 1)"_s,
                 {hufId(), hufId()});

    using Sums = QMap<qint64, QList<double>>;
    // Opens a closed query and copies its three sums per invoice id, so the result outlives the
    // data set. A repeated id would replace the earlier entry.
    const auto sumsOf = [](DataSet &query) {
        query.open();
        Sums sums;
        for (query.first(); !query.eof(); query.next())
            sums.insert(query.fieldByName(u"ID"_s).asInteger(),
                        {query.fieldByName(u"SUMNETTO"_s).asFloat(),
                         query.fieldByName(u"SUMAFA"_s).asFloat(),
                         query.fieldByName(u"SUMBRUTTO"_s).asFloat()});
        return sums;
    };
    // The reference side: a plain join grouped by invoice id, written out here without the
    // builders. The value is the net expression of one line, from which tax and gross are derived,
    // and where is appended as it stands, so it must begin with "and" or be empty.
    const auto grouped = [&](const QString &value, const QString &where) {
        DataSet query;
        query.setProvider(std::make_shared<QueryProvider>(
            db(), u"select szlakif.id, SUM("_s + value + u") SumNetto, SUM("_s + value +
                      u"*afa/100) SumAfa, SUM("_s + value + u"*(afa/100+1)) SumBrutto "
                      "FROM szlakif, szlakit WHERE (szlakit.szamlaazo=szlakif.id) "_s +
                      where + u" group by szlakif.id"_s));
        return sumsOf(query);
    };
    // The tested side. No currency is set, so forint and euro invoices are both expected in the
    // result.
    const auto listed = [&](TInvType type, const std::function<void(TInvParams &)> &set) {
        TInvParams p;
        TInvoices::InitParams(p);
        p._GroupFields = true;
        p.GroupFields = InvoiceGroup;
        set(p);
        // Shows that the builder took the per-invoice form: although group fields are set, the
        // statement must not contain a group by. Without this check, equal sums would also pass
        // for the grouped join.
        EXPECT_FALSE(TInvoices::SqlLines(type, p).join(u' ').contains(u"group by"_s));
        std::unique_ptr<DataSet> query = TInvoices(db()).CreateQuery(type, p, sNone);
        return sumsOf(*query);
    };
    const auto expectSame = [](const Sums &actual, const Sums &expected) {
        // Must end the lambda when the ids differ: for a missing key the const map returns an
        // empty list, and indexing that below would be out of range.
        ASSERT_EQ(actual.keys(), expected.keys());
        // The tolerance is relative, a millionth of a millionth of the expected value, because
        // both statements may add the same floating-point numbers in a different order.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(actual[it.key()][i], it.value()[i], 1e-12 * std::abs(it.value()[i]))
                    << it.key() << " column " << i;
    };

    const Sums all = grouped(u"mennyiseg*egysegar"_s, {});
    EXPECT_FALSE(all.contains(1006));
    EXPECT_NEAR(all[1001][0], 6 * 100 + 3 * 33.3, 1e-9);
    expectSame(listed(iInvoice, [](TInvParams &) {}), all);
    expectSame(listed(iCustomer, [](TInvParams &p) { p.VevoID = 9202; }),
               grouped(u"mennyiseg*egysegar"_s, u"and (vevoazo=9202)"_s));
    // The product selects invoices, not lines. Invoice 1001 qualifies through its line of 9302 but
    // is expected with its full net total of 600 + 99.9 = 699.9.
    expectSame(listed(iProduct, [](TInvParams &p) { p.CikkID = 9302; }),
               grouped(u"mennyiseg*egysegar"_s,
                       u"and (9302 in (select cikkazo from szlakit where szlakit.szamlaazo=szlakif.id))"_s));
    // With product and customer combined, the amounts are divided by the invoice's multiplier, so
    // 1003 is expected with 40.5 / 400 = 0.10125 net.
    expectSame(listed(iProduct_Customer,
                      [](TInvParams &p) {
                          p.CikkID = 9302;
                          p.VevoID = 9201;
                      }),
               grouped(u"mennyiseg*egysegar/Euroszorzo"_s,
                       u"and (9302 in (select cikkazo from szlakit where "
                       "szlakit.szamlaazo=szlakif.id)) and (vevoazo=9201)"_s));
}

TEST_F(QueriesOnSales, GoodsReceiptsLeaveTypeThreeOut)
{
    TBebizParams p;
    TIncomingCerts::InitParams(p);
    p.DateType = 0;
    p._GroupFields = true;
    // Fits the invoice columns to the receipts: the table prefix changes and INVOICECAST goes, as
    // the receipts' select has no such column. The copy is needed because replace() and remove()
    // work in place and InvoiceGroup is constant.
    p.GroupFields =
        QString(InvoiceGroup).replace(u"szlakif"_s, u"Bebizf"_s).remove(u"INVOICECAST, "_s);
    // Receipt 2001 has type 0 and 2002 type 3, so only the first is listed.
    EXPECT_EQ(ids(*TIncomingCerts(db()).CreateQuery(bIncomingCert, p, sNone)),
              (QSet<qint64>{2001}));
    p._CurrencyID = true;
    // The only euro receipt is 2002, which its type already rules out, so nothing is left.
    p.CurrencyID = EurId;
    EXPECT_EQ(ids(*TIncomingCerts(db()).CreateQuery(bIncomingCert, p, sNone)), QSet<qint64>{});
}

// Every type of every builder, with every filter on, is a statement the engine runs.
TEST_F(QueriesOnSales, EveryBuiltQueryRuns)
{
    const TDateTime from = day(2024, 1, 1), to = day(2024, 12, 31);
    // Walks the enum by number from its first to its last named value. A type added after
    // sProduct_Customer is not covered until this bound is moved, and the same holds for the loops
    // below.
    for (int type = sInvoice; type <= sProduct_Customer; ++type) {
        SCOPED_TRACE("statistics " + std::to_string(type));
        TStatParams p;
        TStatistics::InitParams(p);
        p.CikkID = 9301;
        p.VevoID = 9201;
        p.CategoryID = 9401;
        p._DateLimit = p._Fizmod = p._InvoiceBookIDs = p._CustomerGroupID = p._SzamlaTip =
            p._InvoiceCast = p._Fizetve = true;
        p.DateFrom = from;
        p.DateTo = to;
        p.Fizmod = u"Készpénz"_s;
        p.InvoiceBookIDs = u"1"_s;
        p.CustomerGroupID = 9200;
        p.SzamlaTip = 0;
        p.CurrencyID = hufId();
        // Opening is the point, as it makes the engine run the statement. Rows are not looked at,
        // so the filter values need only be valid, not match anything.
        EXPECT_NO_THROW(TStatistics(db()).CreateQuery(TStatType(type), p, sNone)->open());
    }
    for (int type = iInvoice; type <= iSumOsszeg_Product_Customer; ++type) {
        for (int dateType = 0; dateType <= 3; ++dateType) {
            SCOPED_TRACE("invoices " + std::to_string(type) + "/" + std::to_string(dateType));
            TInvParams p;
            p.DateType = dateType;
            TInvoices::InitParams(p);
            p.CikkID = 9301;
            p.VevoID = 9201;
            p.CategoryID = 9401;
            p._DateLimit = p._Fizmod = p._InvoiceBookIDs = p._CustomerGroupID = p._SzamlaTip =
                p._Fizetve = p._CurrencyID = p._MinQy = p._MaxQy = p._MinPrice = p._MaxPrice =
                    p._GroupFields = p._OrderFields = true;
            p.DateFrom = p.FizDateFrom = from;
            p.DateTo = p.FizDateTo = to;
            p.Fizmod = u"Készpénz"_s;
            p.Fizetve = 1;
            // Picks the widened type filter with its two in-lists, which the statistics loop with
            // type 0 does not reach.
            p.SzamlaTip = 5;
            p.MaxQy = p.MaxPrice = 1e6;
            p.GroupFields = InvoiceGroup;
            p.OrderFields = u"rogzdat desc"_s;
            p.CurrencyID = hufId();
            EXPECT_NO_THROW(TInvoices(db()).CreateQuery(TInvType(type), p, sNone)->open());
        }
    }
    for (int type = bIncomingCert; type <= bSumOsszeg_Product_Customer; ++type) {
        SCOPED_TRACE("goods receipts " + std::to_string(type));
        TBebizParams p;
        TIncomingCerts::InitParams(p);
        p.DateType = 2;
        p.CikkID = 9301;
        p.VevoID = 9201;
        p._CertBookIDs = p._DateLimit = p._Fizmod = p._SzamlaTip = p._Fizetve = p._CurrencyID =
            p._MinQy = p._MaxQy = p._MinPrice = p._MaxPrice = p._GroupFields = true;
        p.CertBookIDs = u"1"_s;
        p.DateFrom = p.FizDateFrom = from;
        p.DateTo = p.FizDateTo = to;
        p.Fizmod = u"Készpénz"_s;
        p.SzamlaTip = 1;
        p.MaxQy = p.MaxPrice = 1e6;
        p.GroupFields =
            QString(InvoiceGroup).replace(u"szlakif"_s, u"Bebizf"_s).remove(u"INVOICECAST, "_s);
        p.CurrencyID = hufId();
        EXPECT_NO_THROW(TIncomingCerts(db()).CreateQuery(TBebizType(type), p, sNone)->open());
    }
    for (int type = tCustomer; type <= tAllCategory; ++type) {
        // Runs each type both by pieces and by value, since ByVolumen changes the summed
        // expression.
        for (bool byVolume : {true, false}) {
            SCOPED_TRACE("top list " + std::to_string(type));
            TTopListparams p;
            TTopList::InitParams(p);
            p.CikkID = 9301;
            p.VevoID = 9201;
            p.ByVolumen = byVolume;
            p.Brutto = true;
            p._DateLimit = p._Fizmod = p._InvoiceBookIDs = p._CustomerGroupID = p._SzamlaTip =
                p._InvoiceCast = p._Fizetve = p._OrderFields = true;
            p.DateFrom = from;
            p.DateTo = to;
            p.Fizmod = u"Készpénz"_s;
            p.InvoiceBookIDs = u"1,2"_s;
            p.CustomerGroupID = 9200;
            p.SzamlaTip = 5;
            // A column position works for each type here, whereas a column name would depend on
            // what the type selects.
            p.OrderFields = u"1 desc"_s;
            p.CurrencyID = hufId();
            EXPECT_NO_THROW(TTopList(db()).CreateQuery(TTopListType(type), p, sNone)->open());
        }
    }
}

} // namespace
