// Goods-receipt vouchers: draft defaults, unit price entry, deletion, purchase prices, print data.

#include "tests/stock/stocktesting.h"

#include "foundation/dataset/displayformat.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/silentabort.h"
#include "foundation/text/numberinput.h"

using namespace Qt::StringLiterals;

// Fixture for vouchers in two forms: the drafts in BEBIZF_TMP and BEBIZT_TMP, reached through the
// data sets, and the stored ones in BEBIZF and BEBIZT, which the tests insert by SQL. The helpers
// field and setVat act on the current draft line, so newDraftLine has to run before them.
class GoodsReceipts : public StockTest
{
protected:
    // Adds an active tax rate that is not the default and returns its ID, because a line's AFAAZO
    // refers to the rate by ID and not by percentage.
    int addTax(double rate)
    {
        const int id = data().GetNewID();
        database().execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE, ISACTIVE, ISDEFAULT) VALUES "
                           "(?, ?, ?, 1, 0)"_s,
                           {id, u"%1%"_s.arg(rate), rate});
        return id;
    }
    // A new draft voucher with one new line on it, the line in insert state.
    DataSet &newDraftLine()
    {
        DataSet &header = stock().BebizfT_TMP;
        // The header is posted before the line is appended, since the new line takes the header's
        // ID into SZAMLAAZO.
        header.open();
        header.append();
        header.post();
        DataSet &lines = stock().BebiztT_TMP;
        if (!lines.isActive())
            lines.open();
        lines.append();
        // A line without a product name is refused on post, so the helper fills it in and leaves
        // the line ready to be stored.
        lines.fieldByName(u"CIKKNEV"_s).setValue(u"Alma"_s);
        return lines;
    }
    Field &field(const QString &name) { return stock().BebiztT_TMP.fieldByName(name); }
    void setVat(double rate)
    {
        field(u"AFAAZO"_s).setValue(addTax(rate));
    }
};

// With gross entry the typed 127 is the fixed figure and the net price follows the rate: 127 /
// 1.27 = 100 at 27%, then 127 / 1.05, about 120.95, at 5%. The line value stays 2 * 127 = 254 both
// times.
TEST_F(GoodsReceipts, GrossEntryKeepsTheTypedPriceWhenTheRateChanges)
{
    data().fUnitPriceInBrutto = true;
    newDraftLine();
    setVat(27);
    field(u"MENNYISEG"_s).setValue(2);
    field(u"Egysegar_Calc"_s).setText(u"127"_s);
    EXPECT_NEAR(field(u"EGYSEGAR"_s).asFloat(), 100, 1e-9);
    EXPECT_TRUE(field(u"Ertek"_s).asString().startsWith(u"254"_s));
    setVat(5);
    EXPECT_DOUBLE_EQ(field(u"Egysegar_Calc"_s).asFloat(), 127);
    EXPECT_NEAR(field(u"EGYSEGAR"_s).asFloat(), 127 / 1.05, 1e-9);
    EXPECT_TRUE(field(u"Ertek"_s).asString().startsWith(u"254"_s));
    // Posting shows that the net price recalculated for the second rate reaches the table and not
    // just the field.
    stock().BebiztT_TMP.post();
    EXPECT_NEAR(value(u"SELECT EGYSEGAR FROM BEBIZT_TMP"_s).toDouble(), 127 / 1.05, 1e-9);
}

// With net entry the typed 100 goes into EGYSEGAR unchanged, while Ertek still shows the gross
// value: 2 * 100 * 1.27 = 254.
TEST_F(GoodsReceipts, NetEntryShowsTheGrossValue)
{
    data().fUnitPriceInBrutto = false;
    newDraftLine();
    setVat(27);
    field(u"MENNYISEG"_s).setValue(2);
    field(u"Egysegar_Calc"_s).setText(u"100"_s);
    EXPECT_DOUBLE_EQ(field(u"EGYSEGAR"_s).asFloat(), 100);
    EXPECT_TRUE(field(u"Ertek"_s).asString().startsWith(u"254"_s));
}

TEST_F(GoodsReceipts, OnlyTheQuantityMayBeNegativeAndDiscountsStayInRange)
{
    newDraftLine();
    // A negative price does not throw: the field ends up at 0 and one message is shown. The
    // quantity below takes the same -5 without complaint.
    field(u"Egysegar_Calc"_s).setAsFloat(-5);
    EXPECT_DOUBLE_EQ(field(u"Egysegar_Calc"_s).asFloat(), 0);
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].text, u"Nem lehet negatív!"_s);
    field(u"MENNYISEG"_s).setText(u"-5"_s);
    EXPECT_DOUBLE_EQ(field(u"MENNYISEG"_s).asFloat(), -5);
    // No number: refused in words, unchanged.
    EXPECT_THROW(field(u"MENNYISEG"_s).setText(u"öt"_s), TypedNumberRefused);
    EXPECT_DOUBLE_EQ(field(u"MENNYISEG"_s).asFloat(), -5);

    // A discount is rounded to two decimals, so 12.345 becomes 12.35. One that is out of range,
    // such as 150, is cleared to null with a message instead of being cut to the limit.
    field(u"KEDVEZMENY"_s).setAsFloat(12.345);
    EXPECT_DOUBLE_EQ(field(u"KEDVEZMENY"_s).asFloat(), 12.35);
    field(u"KEDVEZMENY"_s).setAsFloat(150);
    EXPECT_TRUE(field(u"KEDVEZMENY"_s).isNull());
    EXPECT_EQ(m_dialogs.shown.last().text, u"Hibás érték!"_s);
}

TEST_F(GoodsReceipts, DefaultsOfHeadersAndLines)
{
    // Set before the line is appended, because the unit is filled in as a default when the line is
    // created.
    m_shell.config()->SetLastME(u"kg"_s);
    newDraftLine();
    DataSet &header = stock().BebizfT_TMP;
    EXPECT_EQ(header.fieldByName(u"USERID"_s).asInteger(), 7);
    EXPECT_EQ(header.fieldByName(u"MODKESZLET"_s).asInteger(), 0);
    EXPECT_DOUBLE_EQ(header.fieldByName(u"EUROSZORZO"_s).asFloat(), 1);
    // The ID itself depends on the database, so the test only asks that a currency is set and that
    // the voucher's currency equals its base currency.
    EXPECT_NE(header.fieldByName(u"VALUTAID"_s).asInteger(), 0);
    EXPECT_EQ(header.fieldByName(u"VALUTAID"_s).asInteger(),
              header.fieldByName(u"ALAPVALUTAID"_s).asInteger());
    EXPECT_EQ(field(u"ME"_s).asString(), u"kg"_s);
    EXPECT_DOUBLE_EQ(field(u"MENNYISEG"_s).asFloat(), 1);
    EXPECT_EQ(field(u"SZAMLAAZO"_s).asInteger(), header.fieldByName(u"ID"_s).asInteger());
    // The open line is dropped first so that the append after the header change builds its
    // defaults afresh.
    stock().BebiztT_TMP.cancel();

    header.edit();
    // On a header marked with EXPORTSZAMLA a new line starts with tax ID 0 and a rate of 0,
    // whatever the default rate is.
    header.fieldByName(u"EXPORTSZAMLA"_s).setValue(1);
    header.post();
    stock().BebiztT_TMP.append();
    EXPECT_EQ(field(u"AFAAZO"_s).asInteger(), 0);
    EXPECT_DOUBLE_EQ(field(u"AFA"_s).asFloat(), 0);
    stock().BebiztT_TMP.cancel();

    stock().BebizfT.open();
    stock().BebizfT.append();
    EXPECT_EQ(stock().BebizfT.fieldByName(u"STOCKID"_s).asInteger(), 0);
    stock().BebizfT.cancel();
}

TEST_F(GoodsReceipts, AnIncompleteLineIsRefusedWithABalloon)
{
    DataSet &lines = newDraftLine();
    lines.fieldByName(u"CIKKNEV"_s).clear();
    // The refused post leaves the line in insert state with its values, which is why the second
    // post below can store the same line without appending it again.
    EXPECT_THROW(lines.post(), SilentAbort);
    EXPECT_EQ(m_stockNeighbours.balloons.size(), 1);
    m_stockNeighbours.active = false; // before the main window is shown nothing is checked
    lines.post();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM BEBIZT_TMP"_s).toInt(), 1);
}

TEST_F(GoodsReceipts, DeletingAStoredVoucher)
{
    // The first two fields are the input: the kind of deletion and the ID of the voucher being
    // modified, -1 for none. The others are what must remain: rows in BEBIZF, the SZAMLATIP of the
    // header, and rows in BEBIZT.
    struct Case
    {
        bool logical;
        int modifying;
        int headers;
        int type;
        int lines;
    };
    const Case cases[] = {
        {true, -1, 1, 3, 1},  // marked deleted, its lines kept
        {false, -1, 0, 0, 0}, // gone with its lines
        {true, 55, 1, 0, 1},  // another voucher is being modified: nothing
        {false, 55, 1, 0, 0}, // its lines go, the header stays for the modified voucher
    };
    for (const Case &c : cases) {
        // Both tables are emptied for each case, because the checks count and read whole tables
        // without a WHERE clause.
        database().execute(u"DELETE FROM BEBIZT"_s);
        database().execute(u"DELETE FROM BEBIZF"_s);
        const int id = data().GetNewID();
        database().execute(u"INSERT INTO BEBIZF (ID, VALUTAID, ALAPVALUTAID, SZAMLATIP, SORSZAM) "
                           "VALUES (?, 1, 1, 0, 41)"_s,
                           {id});
        database().execute(u"INSERT INTO BEBIZT (ID, SZAMLAAZO) VALUES (?, ?)"_s,
                           {data().GetNewID(), id});
        m_shell.config()->SetModBebiz_ID(c.modifying);
        stock().DelBebizByID(id, c.logical);
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM BEBIZF"_s).toInt(), c.headers) << c.logical;
        // With no header left there is no SZAMLATIP to read, so the type in that case's row is not
        // checked.
        if (c.headers) {
            EXPECT_EQ(value(u"SELECT SZAMLATIP FROM BEBIZF"_s).toInt(), c.type);
        }
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM BEBIZT"_s).toInt(), c.lines);
    }
    // The last case leaves its header with SORSZAM 41 in place, so the next free number is 42.
    EXPECT_EQ(stock().GetNewBebizSorszam(), 42);
}

// Prices arrive in forints and are stored in each product's own currency. The forint product gets
// 800 as it is, even though it is inactive; the euro product gets 800 * 0.0025 = 2.
TEST_F(GoodsReceipts, PurchasePricesGoToEveryProductInItsCurrency)
{
    const int eur = data().GetNewID();
    database().execute(
        u"INSERT INTO CURRENCY (ID, CODE, TITLE, CVALUE, ISDEFAULT) VALUES (?, 'EUR', 'EUR', 0.0025, 0)"_s,
        {eur});
    const int huf = value(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    ProductRow inactive;
    inactive.active = 0;
    inactive.currencyId = huf;
    // Both products start from a cost of 1, which differs from either expected result, so an
    // update that did not happen would show.
    inactive.lastCost = 1;
    ProductRow euro;
    euro.currencyId = eur;
    euro.lastCost = 1;
    const int a = addProduct(u"Régi"_s, inactive);
    const int b = addProduct(u"Euró"_s, euro);
    DataSet lines;
    lines.addField(u"CIKKAZO"_s, FieldType::Integer);
    lines.addField(u"EGYSEGAR"_s, FieldType::Float);
    lines.open();
    // The third line carries product ID 0, a line that belongs to no product; the update has to
    // get past it without failing.
    for (auto [product, price] : {std::pair{a, 800.0}, std::pair{b, 800.0}, std::pair{0, 5.0}}) {
        lines.append();
        lines.fieldByName(u"CIKKAZO"_s).setValue(product);
        lines.fieldByName(u"EGYSEGAR"_s).setValue(price);
        lines.post();
    }
    stock().UpdateUtBeszAr(lines, huf);
    EXPECT_DOUBLE_EQ(value(u"SELECT LASTINITIALCOST FROM PRODUCT WHERE ID=?"_s, {a}).toDouble(),
                     800);
    EXPECT_NEAR(value(u"SELECT LASTINITIALCOST FROM PRODUCT WHERE ID=?"_s, {b}).toDouble(), 2, 1e-9);
}

// Two lines of quantity 2 at 100 and 50 give 200 + 100 = 300 net and 300 * 1.27 = 381 gross. The
// 10% discount on the lines stays out of both sums; with it the net would be 270.
TEST_F(GoodsReceipts, PrintDataSumTheVoucherWithoutTheDiscount)
{
    const int id = data().GetNewID();
    database().execute(u"INSERT INTO BEBIZF (ID, VALUTAID, ALAPVALUTAID, INCOMINGCERTBOOKID) "
                       "VALUES (?, 1, 1, 0)"_s,
                       {id});
    for (double price : {100.0, 50.0})
        database().execute(u"INSERT INTO BEBIZT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFA, "
                           "KEDVEZMENY) VALUES (?, ?, 2, ?, 27, 10)"_s,
                           {data().GetNewID(), id, price});
    stock().GetBebizPrintData(id, false);
    EXPECT_DOUBLE_EQ(stock().Qprint_bebiz_fej.fieldByName(u"SUMNETTO"_s).asFloat(), 300);
    EXPECT_NEAR(stock().Qprint_bebiz_fej.fieldByName(u"SUMBRUTTO"_s).asFloat(), 381, 1e-9);
    EXPECT_EQ(stock().Qprint_bebiz_tetel.recordCount(), 2);
    // The totals are handed to rounding once for the voucher, not once per line, and under the
    // incoming certificate type.
    ASSERT_EQ(m_rounding.handed.size(), 1);
    EXPECT_EQ(m_rounding.handed[0].first, ctIncomingCert);
}

// The full number is the prefix, the number padded to six digits and the year: BE, 42 and 2024
// give BE000042/2024. Both vouchers store the same payment date, so the dash shown for the unpaid
// one comes from FIZETVE and not from an empty date.
TEST_F(GoodsReceipts, TheListShowsFullNumbersAndPaymentDatesOfPaidVouchersOnly)
{
    for (int paid : {0, 1})
        database().execute(u"INSERT INTO BEBIZF (ID, VALUTAID, ALAPVALUTAID, ELOTAG, SORSZAM, "
                           "UTOTAG, FIZETVE, FIZETVEDATUM, SZALLITOVAROS, SZALLITOCIM) VALUES "
                           "(?, 1, 1, 'BE', 42, 2024, ?, '2024.05.06', 'Pécs', 'Fő u. 1.')"_s,
                           {data().GetNewID(), paid});
    DataSet &list = stock().BebizlistQ;
    list.open();
    list.first();
    EXPECT_EQ(list.fieldByName(u"Fullsorszam"_s).asString(), u"BE000042/2024"_s);
    EXPECT_EQ(list.fieldByName(u"SzallitoFullCim"_s).asString(), u"Pécs, Fő u. 1."_s);
    ASSERT_TRUE(list.locate(u"FIZETVE"_s, 0));
    EXPECT_EQ(list.fieldByName(u"FIZETVEDATUM"_s).displayText(), u"-"_s);
    ASSERT_TRUE(list.locate(u"FIZETVE"_s, 1));
    EXPECT_EQ(list.fieldByName(u"FIZETVEDATUM"_s).displayText(),
              DisplayFormat::screenDate(QDate(2024, 5, 6)));
}
