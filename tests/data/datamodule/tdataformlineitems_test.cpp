/*
 * Checks how a draft document line gets its price, discount, VAT and fees when a product is put on
 * it and when a field is changed afterwards. Apart from the bare price formulas, the tests open a
 * line with draftLine, choose a product with pick and call CikkBeir, which copies the picked
 * product into the line, so that order has to be kept. Later field writes set off the
 * recalculation, and the values expected then depend on the writes before them. Settings and box
 * states sit on the shared form, config and m_pages and are set before the line is opened.
 */
#include "tests/data/datamodule/lineitemstesting.h"
#include "foundation/text/numberinput.h"

#include <gtest/gtest.h>

namespace {

// A discount of 15 % takes 100 to 85, and 85 / 0.85 leads back to 100. Where the division has no
// answer the result is 0: a list price of 0 has no discount percentage, and a discount of 100 %
// leaves no way back to the origin.
TEST_F(LineItems, PriceArithmetic)
{
    DraftLines &f = form().draftLines();
    const TRoundDataStorage any;
    EXPECT_DOUBLE_EQ(f.GetEgysegarByKedv(any, 1, 15, 100), 85);
    EXPECT_DOUBLE_EQ(f.GetEgysegarByKedv(any, 1, 0, 100), 100);
    EXPECT_DOUBLE_EQ(f.GetKedvByEgysegar(any, 200, 150), 25);
    EXPECT_DOUBLE_EQ(f.GetKedvByEgysegar(any, 100, 120), 20); // absolute value
    EXPECT_DOUBLE_EQ(f.GetKedvByEgysegar(any, 0, 50), 0);
    EXPECT_DOUBLE_EQ(f.GetEgysegarOriginByKedv(any, 85, 15), 100);
    EXPECT_DOUBLE_EQ(f.GetEgysegarOriginByKedv(any, 85, 100), 0);
}

// Customer and product discounts: the larger one of the two, none when they cancel out.
TEST_F(LineItems, TheLineTakesTheLargerOfTheTwoDiscounts)
{
    // The last case is the one a plain maximum would get wrong: 10 and -10 add up to 0, so the
    // line gets no discount and keeps the full price of 100.
    const struct
    {
        double customerDiscount, productDiscount, discount, price;
    } cases[] = {{10, 15, 15, 85}, {20, 0, 20, 80}, {0, 0, 0, 100}, {10, -10, 0, 100}};
    for (const TPageType page : {pgInvoice, pgAjanlat, pgSzallitolevel}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(u"page %1, customer %2, product %3"_s.arg(page)
                             .arg(c.customerDiscount)
                             .arg(c.productDiscount)
                             .toStdString());
            const int buyer = customer(u"Vevő"_s, c.customerDiscount);
            const int item = product(u"Csavar"_s, 100, c.productDiscount);
            DataSet &line = draftLine(page, buyer);
            pick(item);
            form().CikkBeir();
            EXPECT_EQ(line.state(), DataSetState::Edit);
            EXPECT_EQ(line.fieldByName(u"CIKKAZO"_s).asInteger(), item);
            EXPECT_DOUBLE_EQ(num(line, u"KEDVEZMENY"_s), c.discount);
            EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), c.price);
            EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Origin"_s), 100);
            EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Calc"_s), c.price);
            // Two pieces with 27 % VAT: at a price of 85 the value is 85 * 2 * 1.27 = 215.9.
            EXPECT_DOUBLE_EQ(num(line, u"Ertek"_s), c.price * 2 * 1.27);
            line.post();
            // Read with SQL instead of through the dataset, to show that the post stored the
            // discounted price.
            EXPECT_DOUBLE_EQ(
                db().scalar(u"SELECT EGYSEGAR FROM %1 WHERE ID=?"_s.arg(std::get<3>(tables(page))),
                            {LineId})
                    .toDouble(),
                c.price);
            // The next round opens a header and a line again and reads by the same LineId, so the
            // datasets are closed and the rows deleted, lines before headers.
            line.close();
            std::get<0>(tables(page))->close();
            db().execute(u"DELETE FROM %1"_s.arg(std::get<3>(tables(page))));
            db().execute(u"DELETE FROM %1"_s.arg(std::get<2>(tables(page))));
        }
    }
}

// With gross entry the origin and the shown price carry VAT while EGYSEGAR stays net. A list price
// of 100 gives an origin of 127; 10 % off makes 90 net and 114.3 gross, and two pieces come to 180
// net and 228.6 gross.
TEST_F(LineItems, GrossEntryKeepsTheOriginGrossAndTheStoredPriceNet)
{
    form().fUnitPriceInBrutto = true;
    const int buyer = customer(u"Vevő"_s, 10);
    const int item = product(u"Csavar"_s, 100);
    DataSet &line = draftLine(pgInvoice, buyer);
    pick(item);
    form().CikkBeir();
    EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Origin"_s), 127);
    EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), 90);
    EXPECT_NEAR(num(line, u"Egysegar_Kedv"_s), 114.3, 1e-9);
    EXPECT_NEAR(num(line, u"Egysegar_Calc"_s), 114.3, 1e-9);
    EXPECT_NEAR(num(line, u"Ertek"_s), 228.6, 1e-9);
    EXPECT_NEAR(num(line, u"NettoErtek"_s), 180, 1e-9);

    // A new VAT key keeps the gross price and recomputes the net one.
    line.fieldByName(u"AFAAZO"_s).setAsInteger(9005);
    // Key 9005 carries 5 %, so the net price rises from 90 to 114.3 / 1.05, about 108.86. The key
    // is also remembered in the config as the last one used.
    EXPECT_DOUBLE_EQ(num(line, u"AFA"_s), 5);
    EXPECT_NEAR(num(line, u"EGYSEGAR"_s), 114.3 / 1.05, 1e-9);
    EXPECT_NEAR(num(line, u"Egysegar_Calc"_s), 114.3, 1e-9);
    EXPECT_EQ(config().GetLastAfaID(), 9005);
}

// ENVFEEPRICE is net: 10 becomes 12.7 with 27 % VAT and is added to the gross price of 127, which
// shows 139.7.
TEST_F(LineItems, GrossEntryShowsThePriceWithTheGrossFee)
{
    form().fUnitPriceInBrutto = true;
    const int buyer = customer(u"Vevő"_s, 0);
    const int item = product(u"Csavar"_s, 100);
    DataSet &line = draftLine(pgInvoice, buyer);
    pick(item);
    form().CikkBeir();
    line.fieldByName(u"ENVFEEPRICE"_s).setAsFloat(10);
    EXPECT_NEAR(num(line, u"EnvFeePrice_Brutto"_s), 12.7, 1e-9);
    EXPECT_NEAR(num(line, u"Egysegar_Calc"_s), 139.7, 1e-9);

    // A discount keeps the gross fee on the shown price.
    line.fieldByName(u"KEDVEZMENY"_s).setAsFloat(20);
    // The discount works on the product price alone: 127 * 0.8 = 101.6, and the unchanged fee of
    // 12.7 brings the shown price to 114.3.
    EXPECT_NEAR(num(line, u"Egysegar_Kedv"_s), 101.6, 1e-9);
    EXPECT_NEAR(num(line, u"Egysegar_Calc"_s), 114.3, 1e-9);

    // A new stored net price reaches the shown price at once, not one change late.
    line.fieldByName(u"EGYSEGAR"_s).setAsFloat(50);
    // 50 * 1.27 = 63.5 without the fee, 76.2 with it.
    EXPECT_NEAR(num(line, u"Egysegar_Kedv"_s), 63.5, 1e-9);
    EXPECT_NEAR(num(line, u"Egysegar_Calc"_s), 76.2, 1e-9);
}

TEST_F(LineItems, VatKeyOfAnInvoiceLineByExportAndReverseChargeBoxes)
{
    // The reverse charge needs both the box and a product marked for it; then it wins over export
    // and gives key -100. If either is missing, the export box decides: ticked, it gives the
    // page's export key 55 with 0 %, otherwise the product's own key stays.
    const struct
    {
        bool exportBox, reverseBox;
        int converse;
        double vat;
        int key;
    } cases[] = {{false, false, 0, 27, Vat27}, {true, false, 0, 0, 55},
                 {false, true, 0, 27, Vat27},  {false, true, 1, 0, -100},
                 {true, true, 1, 0, -100},     {true, true, 0, 0, 55}};
    for (const auto &c : cases) {
        SCOPED_TRACE(u"export %1 reverse %2 converse %3"_s.arg(c.exportBox)
                         .arg(c.reverseBox)
                         .arg(c.converse)
                         .toStdString());
        m_pages.exportBox = c.exportBox;
        m_pages.reverseBox = c.reverseBox;
        m_pages.exportVatKey = 55;
        const int item = product(u"Gép"_s, 100);
        db().execute(u"UPDATE PRODUCT SET CONVERSEVATPAY=? WHERE ID=?"_s, {c.converse, item});
        DataSet &line = draftLine(pgInvoice);
        pick(item);
        form().CikkBeir();
        EXPECT_DOUBLE_EQ(num(line, u"AFA"_s), c.vat);
        EXPECT_EQ(line.fieldByName(u"AFAAZO"_s).asInteger(), c.key);
        // CikkBeir leaves unsaved changes on the line, so they are dropped before the datasets are
        // closed and the rows deleted for the next case.
        line.cancel();
        line.close();
        form().SzlakifT_TMP.close();
        db().execute(u"DELETE FROM SZLAKIT_TMP"_s);
        db().execute(u"DELETE FROM SZLAKIF_TMP"_s);
    }
}

TEST_F(LineItems, ProductDataNameInTheDefaultLanguageAndTheSettingsForNotes)
{
    // The quotes in the name show that it passes through the look-up and the post unchanged. The
    // English description is there to be ignored.
    const int item = product(u"Csavar 'M6'"_s, 100);
    db().execute(
        u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'en', 'Screw')"_s,
        {item});
    config().SetCikkszam_To_Megj(true);
    config().SetVonalkod_To_Megj(true);
    config().SetCikkMegj_To_Megj(true);
    DataSet &line = draftLine(pgInvoice);
    line.fieldByName(u"MEGJEGYZES"_s).setAsString(u"sürgős"_s);
    pick(item);
    form().CikkBeir();
    EXPECT_EQ(line.fieldByName(u"CIKKNEV"_s).asString(), u"Csavar 'M6'"_s);
    EXPECT_EQ(line.fieldByName(u"SZJ"_s).asString(), u"1234"_s);
    EXPECT_EQ(line.fieldByName(u"GYARTSZAM"_s).asString(), u"GY-1"_s);
    EXPECT_EQ(line.fieldByName(u"ME"_s).asString(), u"db"_s);
    EXPECT_EQ(line.fieldByName(u"MEID"_s).asInteger(), 3);
    EXPECT_EQ(line.fieldByName(u"CIKKSZAM"_s).asString(), u"A-1"_s);
    EXPECT_EQ(line.fieldByName(u"VONALKOD"_s).asString(), u"599"_s);
    // All three settings are on, yet only the product's own note is added, after a comma and
    // behind the text already typed. The item number and the barcode go into their own fields.
    EXPECT_EQ(line.fieldByName(u"MEGJEGYZES"_s).asString(), u"sürgős, törékeny"_s);
    EXPECT_EQ(line.fieldByName(u"DEPOSITID"_s).asInteger(), 0);
    line.post();
    EXPECT_EQ(db().scalar(u"SELECT CIKKNEV FROM SZLAKIT_TMP WHERE ID=?"_s, {LineId}).toString(),
              u"Csavar 'M6'"_s);
}

TEST_F(LineItems, FeeRowsAndDepositReturnItemComeWithTheProduct)
{
    const int item = product(u"Palack"_s, 100);
    db().execute(u"UPDATE PRODUCT SET PRODUCTSUBTYPE=1, DRSKIND=2 WHERE ID=?"_s, {item});
    db().execute(u"INSERT INTO ENVFEECODES (ID, FULLCODE, NAME, CHARGES, CUSTOMERDEBIT) "
                 "VALUES (7001, 'KT 1', 'Papír', 57, 1)"_s);
    db().execute(u"INSERT INTO ENVFEECODES (ID, FULLCODE, NAME, CHARGES, CUSTOMERDEBIT) "
                 "VALUES (7002, 'KT 2', 'Műanyag', 160, 1)"_s);
    db().execute(
        u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, QUANTITY) VALUES (?, 7001, 0.2)"_s,
        {item});
    db().execute(
        u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, QUANTITY) VALUES (?, 7002, 0.05)"_s,
        {item});
    // The form gets the product's fee rows through this object, so its rows are opened before
    // CikkBeir runs.
    FakeProductEnvFeeRows fees(form().DataBase, item);
    fees.rows.open();
    form().setProductEnvFeeRows(&fees);
    config().SetEnvFeeFunction(1);
    m_pages.envFeeEnabled = true;
    m_pages.envFeeBox = true;
    m_pages.drsEnabled = true;
    db().execute(u"UPDATE SZLAKIF_TMP SET HUFMULTIPLIER=1"_s);
    DataSet &line = draftLine(pgInvoice);
    db().execute(u"UPDATE SZLAKIF_TMP SET HUFMULTIPLIER=1"_s);
    // The UPDATE went past the open header dataset, which shows the new multiplier only after a
    // refresh.
    form().SzlakifT_TMP.refresh();
    pick(item);
    form().CikkBeir();
    EXPECT_EQ(line.state(), DataSetState::Edit);
    EXPECT_EQ(line.fieldByName(u"ENVFEEADDED"_s).asInteger(), 2);
    // Charge times quantity for each fee: 57 * 0.2 = 11.4 and 160 * 0.05 = 8, together 19.4 on top
    // of the price of 100.
    EXPECT_NEAR(num(line, u"ENVFEEPRICE"_s), 19.4, 1e-9);
    EXPECT_NEAR(num(line, u"Egysegar_Calc"_s), 119.4, 1e-9);
    EXPECT_EQ(line.fieldByName(u"DRSITEM"_s).asInteger(), 1);
    EXPECT_EQ(line.fieldByName(u"DRSKIND"_s).asInteger(), 2);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=?"_s, {LineId})
                  .toInt(),
              2);

    // The same product again: the old fee rows go, the new ones come.
    form().CikkBeir();
    // Still two rows; without the removal of the old ones there would be four.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=?"_s, {LineId})
                  .toInt(),
              2);
}

TEST_F(LineItems, DiscountOutOfRangeIsClearedInvoiceKeepsPricesDeliveryGoesBackToTheOrigin)
{
    const int item = product(u"Csavar"_s, 200, 10);
    DataSet &invoiceLine = draftLine(pgInvoice);
    pick(item);
    form().CikkBeir();
    invoiceLine.fieldByName(u"KEDVEZMENY"_s).setText(u"150"_s);
    EXPECT_TRUE(invoiceLine.fieldByName(u"KEDVEZMENY"_s).isNull());
    // The refused 150 empties the discount but leaves the price at 180, which is 200 less the
    // product's own 10 %.
    EXPECT_DOUBLE_EQ(num(invoiceLine, u"EGYSEGAR"_s), 180);
    EXPECT_DOUBLE_EQ(num(invoiceLine, u"Egysegar_Calc"_s), 180);
    EXPECT_EQ(messages(), QStringList{u"Hibás szám!"_s});
    // No number: refused in words, the discount as it was.
    EXPECT_THROW(invoiceLine.fieldByName(u"KEDVEZMENY"_s).setText(u"abc"_s), TypedNumberRefused);
    EXPECT_TRUE(invoiceLine.fieldByName(u"KEDVEZMENY"_s).isNull());
    invoiceLine.fieldByName(u"KEDVEZMENY"_s).setText(u"25"_s);
    EXPECT_DOUBLE_EQ(num(invoiceLine, u"EGYSEGAR"_s), 150);
    EXPECT_TRUE(m_pages.calls.contains(u"sums 101"_s));

    // The invoice part left a message behind; cleared, so that the check below counts only the
    // delivery note's.
    m_dialogs.shown.clear();
    DataSet &deliveryLine = draftLine(pgSzallitolevel);
    pick(item);
    form().CikkBeir();
    EXPECT_DOUBLE_EQ(num(deliveryLine, u"EGYSEGAR"_s), 180);
    deliveryLine.fieldByName(u"KEDVEZMENY"_s).setAsFloat(-3);
    EXPECT_DOUBLE_EQ(num(deliveryLine, u"KEDVEZMENY"_s), 0); // cleared, then 0 from the price
    EXPECT_DOUBLE_EQ(num(deliveryLine, u"Egysegar_Calc"_s), 200);
    EXPECT_DOUBLE_EQ(num(deliveryLine, u"EGYSEGAR"_s), 200);
    EXPECT_EQ(messages(), QStringList{u"Hibás szám!"_s});
    // 100.4 rounds to 100: accepted.
    deliveryLine.fieldByName(u"KEDVEZMENY"_s).setAsFloat(100.4);
    // Rounding serves the range check only; the value is stored as typed.
    EXPECT_NEAR(num(deliveryLine, u"KEDVEZMENY"_s), 100.4, 1e-9);
}

TEST_F(LineItems, FullDiscountPutsTheListPriceInFrontOfTheNoteOnce)
{
    const int item = product(u"Ajándék"_s, 1234.5);
    DataSet &line = draftLine(pgInvoice);
    // The price in the note takes its currency sign from the header. The symbols are written by
    // SQL, so the header is refreshed before the product is put on the line.
    db().execute(u"UPDATE SZLAKIF_TMP SET LEFTSYMBOL='', RIGHTSYMBOL='Ft'"_s);
    form().SzlakifT_TMP.refresh();
    line.edit();
    pick(item);
    form().CikkBeir();
    line.fieldByName(u"MEGJEGYZES"_s).setAsString(u"köszönjük"_s);
    line.fieldByName(u"KEDVEZMENY"_s).setAsFloat(100);
    const QString expected = u"Kedvezmény: 100% (listaár: 1 234,50 Ft)\r\nköszönjük"_s;
    EXPECT_EQ(line.fieldByName(u"MEGJEGYZES"_s).asString(), expected);
    EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), 0);
    // Setting 100 % a second time must find the text already in the note and not put it there
    // twice.
    line.fieldByName(u"KEDVEZMENY"_s).setAsFloat(100);
    EXPECT_EQ(line.fieldByName(u"MEGJEGYZES"_s).asString(), expected);
}

} // namespace
