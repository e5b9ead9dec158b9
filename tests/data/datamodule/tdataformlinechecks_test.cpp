/*
 * Drives the data form's logic for document lines and headers the way a draft is filled in by
 * hand. A test gets a line in edit from draftLine, chooses a product with pick and has CikkBeir
 * write it in; after that, writing single fields sets off the checks and the price calculation.
 * Messages, page calls and answers to questions go through the recording members m_dialogs,
 * m_pages and m_shell, which the tests read back next to the fields and the tables. Tag, the
 * semaphores and the copy flags switch parts of this logic off, so a test that raises one lowers
 * it again before the next step.
 */
#include "tests/data/datamodule/lineitemstesting.h"

#include <gtest/gtest.h>

namespace {

TEST_F(LineItems, PriceEntryChecksNegativeAndTooLargeValues)
{
    const int item = product(u"Csavar"_s, 100);
    // The last argument makes this a product of type 2, which is treated differently further down.
    const int credit = product(u"Jóváírás"_s, 100, 0, 2);
    DataSet &line = draftLine(pgInvoice);
    pick(item);
    form().CikkBeir();

    // A discounted price above the origin on an ordinary invoice is refused: the price goes
    // back to 0 through the chain (the stored price follows the cleared field).
    line.fieldByName(u"Egysegar_Kedv"_s).setText(u"120"_s);
    EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Kedv"_s), 0);
    EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), 0);
    EXPECT_DOUBLE_EQ(num(line, u"KEDVEZMENY"_s), 0);
    // Within the origin: the discount follows the price.
    line.fieldByName(u"Egysegar_Kedv"_s).setText(u"75"_s);
    // (100 - 75) / 100 is a discount of 25 percent, and the stored price takes the discounted
    // value.
    EXPECT_DOUBLE_EQ(num(line, u"KEDVEZMENY"_s), 25);
    EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), 75);

    // A refused number leaves the field null and not 0, so it reads as missing and not as a price
    // of nothing.
    line.fieldByName(u"Egysegar_Origin"_s).setAsFloat(-5);
    EXPECT_TRUE(line.fieldByName(u"Egysegar_Origin"_s).isNull());
    line.fieldByName(u"Egysegar_Origin"_s).setAsFloat(1e11);
    EXPECT_TRUE(line.fieldByName(u"Egysegar_Origin"_s).isNull());
    // The size limit applies to the absolute value, so a hugely negative quantity is refused even
    // though negative quantities as such are allowed.
    line.fieldByName(u"MENNYISEG"_s).setAsFloat(-1e11);
    EXPECT_TRUE(line.fieldByName(u"MENNYISEG"_s).isNull());
    line.fieldByName(u"MENNYISEG"_s).setAsFloat(-3); // a negative quantity is a return
    EXPECT_DOUBLE_EQ(num(line, u"MENNYISEG"_s), -3);
    // One message for each refused entry, in order: the price of 120, the -5, and the two values
    // of size 1e11. The accepted 75 and -3 add none.
    EXPECT_EQ(messages(), (QStringList{u"Hibás szám!"_s, u"Negatív érték!"_s, u"Hibás szám!"_s,
                                       u"Hibás szám!"_s}));

    // Products of type 2 may have negative prices.
    pick(credit);
    form().CikkBeir();
    line.fieldByName(u"Egysegar_Origin"_s).setAsFloat(-40);
    EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Origin"_s), -40);
    EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), -40);
}

TEST_F(LineItems, CopyFlagsAndTagKeepWrittenValues)
{
    const int item = product(u"Csavar"_s, 100);
    DataSet &line = draftLine(pgInvoice);
    pick(item);
    form().CikkBeir();

    // While this flag is set, new discounts and origin prices are stored without recalculating.
    // Otherwise 300 less 50 percent would turn the price into 150.
    m_pages.invoiceToInvoice = true;
    line.fieldByName(u"KEDVEZMENY"_s).setAsFloat(50);
    line.fieldByName(u"Egysegar_Origin"_s).setAsFloat(300);
    EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), 100);
    EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Calc"_s), 100);
    m_pages.invoiceToInvoice = false;

    // Tag does the same for a direct write to the price: the calculated price stays at 100.
    // Writing the same 70 again with Tag at 0 brings the calculated and discounted prices into
    // line.
    line.Tag = 1;
    line.fieldByName(u"EGYSEGAR"_s).setAsFloat(70);
    EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Calc"_s), 100);
    line.Tag = 0;
    line.fieldByName(u"EGYSEGAR"_s).setAsFloat(70);
    EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Calc"_s), 70);
    EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Kedv"_s), 70);

    // Delivery lines copied from a delivery note keep their price.
    DataSet &delivery = draftLine(pgSzallitolevel);
    pick(item);
    form().CikkBeir();
    m_pages.deliveryToCert = true;
    // With the usual calculation 50 percent off 100 would leave 50, so an unchanged 100 shows that
    // the flag was respected.
    delivery.fieldByName(u"KEDVEZMENY"_s).setAsFloat(50);
    EXPECT_DOUBLE_EQ(num(delivery, u"EGYSEGAR"_s), 100);
}

TEST_F(LineItems, StockWarningsOnQuantity)
{
    const int item = product(u"Csavar"_s, 100);
    // The warnings need this check mode and the stock setting below, so both are switched on
    // before a line exists.
    form().fMinZeroStockCheckMode = 1;
    config().SetSzamla_ModifyKeszlet(true);
    DataSet &line = draftLine(pgInvoice);
    pick(item);
    form().CikkBeir();
    // The state decides which warning appears: 1 reports stock below the minimum, 2 negative
    // stock.
    m_pages.stockState = 1;
    line.fieldByName(u"MENNYISEG"_s).setAsFloat(5);
    m_pages.stockState = 2;
    line.fieldByName(u"MENNYISEG"_s).setAsFloat(50);
    // The state is still 2, so the write of 60 would warn once more. During an import the warning
    // is suppressed, and the list below therefore has two entries and not three.
    form().SzamlaImportSemafor = true;
    line.fieldByName(u"MENNYISEG"_s).setAsFloat(60);
    form().SzamlaImportSemafor = false;
    EXPECT_EQ(messages(), (QStringList{u"Csavar: minimum alatt"_s, u"Csavar: negatív készlet"_s}));
}

TEST_F(LineItems, CompletenessCheckByPage)
{
    // Delivery notes need a VAT rate just when the gross price setting is on, so their page
    // appears twice, once with each setting.
    const struct
    {
        TPageType page;
        int deliveryGross;
        QString missing; // empty: complete
    } cases[] = {{pgInvoice, 1, u"Afa"_s},
                 {pgAjanlat, 1, u"Afa"_s},
                 {pgSzallitolevel, 1, u"Afa"_s},
                 {pgSzallitolevel, 0, QString()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(u"page %1 gross %2"_s.arg(c.page).arg(c.deliveryGross).toStdString());
        // The setting, the shown tabs and the recorded calls outlive a round, so they are set or
        // emptied before each case; the checks below compare whole lists.
        config().SetSzallito_BruttoAr(c.deliveryGross);
        m_shell.shownTabSheets.clear();
        m_pages.calls.clear();
        DataSet &line = draftLine(c.page);
        // A name typed in without a product is enough; the line needs no product key to be
        // complete.
        line.fieldByName(u"CIKKNEV"_s).setAsString(u"Szabad szöveg"_s);
        line.fieldByName(u"AFA"_s).clear();
        line.fieldByName(u"EGYSEGAR"_s).setAsFloat(0); // a price of 0 passes
        EXPECT_EQ(form().TetelKitoltve(line), c.missing.isEmpty());
        if (!c.missing.isEmpty()) {
            // An incomplete line sends the page to the column that needs filling and brings one
            // tab to the front.
            EXPECT_EQ(m_pages.calls, QStringList{u"column "_s + c.missing});
            EXPECT_EQ(m_shell.shownTabSheets.size(), 1);
        }
        line.cancel();
        line.close();
        // The next round inserts its draft again, and the delivery page comes up twice, so rows
        // left behind would get in its way. Datasets are closed before their tables are emptied.
        std::get<0>(tables(c.page))->close();
        db().execute(u"DELETE FROM %1"_s.arg(std::get<3>(tables(c.page))));
        db().execute(u"DELETE FROM %1"_s.arg(std::get<2>(tables(c.page))));
    }
    // On a page that has no document lines the check has nothing to object to and returns true
    // whatever dataset it is given.
    m_pages.page = pgProduct;
    EXPECT_TRUE(form().TetelKitoltve(form().SzlakitT_TMP));
}

TEST_F(LineItems, AnIncompleteLineIsNotPosted)
{
    DataSet &line = draftLine(pgInvoice);
    line.fieldByName(u"CIKKNEV"_s).clear();
    EXPECT_THROW(line.post(), SilentAbort);
    // A stored line stays in edit after the refused post, so what was typed is kept and can be
    // completed.
    EXPECT_EQ(line.state(), DataSetState::Edit);
    ASSERT_EQ(m_pages.calls.size(), 2);
    // The column is focused first and the balloon comes second.
    EXPECT_EQ(m_pages.calls[0], u"column CikkNev"_s);
    EXPECT_EQ(m_pages.calls[1], u"balloon Figyelem! Hiányzó adat (számlatétel)"_s);
    EXPECT_TRUE(db().scalar(u"SELECT CIKKNEV FROM SZLAKIT_TMP WHERE ID=?"_s, {LineId}).isNull());

    // While the flag is off (bulk copies) lines post unchecked.
    form().KitoltSemafor = false;
    line.post();
    // Switched on again at once, because the next part depends on the check.
    form().KitoltSemafor = true;

    // A new incomplete line is dropped.
    line.append();
    line.fieldByName(u"ID"_s).setAsInteger(LineId + 1);
    line.fieldByName(u"SZAMLAAZO"_s).setAsInteger(InvoiceId);
    line.fieldByName(u"CIKKNEV"_s).clear();
    EXPECT_THROW(line.post(), SilentAbort);
    // Unlike the edited line above, an inserted one is cancelled, and the dataset returns to
    // browsing with just the first line in the table.
    EXPECT_EQ(line.state(), DataSetState::Browse);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(), 1);
}

TEST_F(LineItems, DeletingALineAsksFirst)
{
    DataSet &line = draftLine(pgInvoice);
    // Drops the pending edit from draftLine, so the removal concerns a stored line that is not
    // being changed.
    line.cancel();
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_THROW(line.remove(), SilentAbort);
    // A refused deletion leaves by an exception, and the semaphore must still be on afterwards, or
    // later lines would be posted without the completeness check.
    EXPECT_TRUE(form().KitoltSemafor);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(), 1);
    m_dialogs.confirmationAnswers = {crYes};
    line.remove();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(), 0);
}

TEST_F(LineItems, CustomerIntoTheHeaderOfEachPage)
{
    const int buyer = customer(u"O'Brien Kft."_s, 5);
    db().execute(u"UPDATE CUSTOMER SET COUNTRY='Magyarország', ZIP='1111', CITY='Budapest', "
                 "DISTRICT='XI', ADDRESS='Fő', ADDRESSTYPE='utca', HOUSENR='1', "
                 "ACCOUNTPREFIX='HU', ACCOUNTNR='1177', TAXNR='12345678-1-42', EUTAXNR='HU1234', "
                 "PHONE='+36 1', RELIABILITY=7, EUCOMMUNITYMEMBER=1, COMMENT='Csak utalással' "
                 "WHERE ID=?"_s,
                 {buyer});
    // With this setting the customer's comment is passed on as a note, which shows up as the first
    // recorded page call.
    config().SetVevoMegj_To_Megj(true);
    m_webshop->customers.open();
    // VevoBeir gets just the header to fill and takes the customer from the current record of this
    // dataset, so the position matters.
    ASSERT_TRUE(m_webshop->customers.locate(u"ID"_s, buyer));

    m_pages.page = pgInvoice;
    db().execute(u"INSERT INTO SZLAKIF_TMP (ID, VALUTAID, ALAPVALUTAID, CUSTOMER_FLOOR) "
                 "VALUES (?, 1, 1, '3')"_s,
                 {InvoiceId});
    form().SzlakifT_TMP.open();
    form().VevoBeir(form().SzlakifT_TMP);
    // VevoBeir posts the header itself, which is why the values can be read by SQL right away.
    EXPECT_EQ(form().SzlakifT_TMP.state(), DataSetState::Browse);
    Cursor invoice = db().openCursor(
        u"SELECT VEVOAZO, VEVONEV, VEVOVAROS, VEVOCIM, CUSTOMER_HOUSENR, CUSTOMER_FLOOR, "
        "VEVOADOSZAM, EXPORTTOTHIRDSTATE, KEDVEZMENY FROM SZLAKIF_TMP WHERE ID=?"_s,
        {InvoiceId});
    ASSERT_TRUE(invoice.next());
    EXPECT_EQ(invoice.toInt(0), buyer);
    EXPECT_EQ(invoice.toString(1), u"O'Brien Kft."_s);
    EXPECT_EQ(invoice.toString(2), u"Budapest"_s);
    // Invoices keep the address in parts: street name here, house number and floor in fields of
    // their own. The quotation below gets them joined.
    EXPECT_EQ(invoice.toString(3), u"Fő"_s);
    EXPECT_EQ(invoice.toString(4), u"1"_s);
    EXPECT_EQ(invoice.toString(5), u"3"_s); // the customer has none: the header keeps its own
    EXPECT_EQ(invoice.toString(6), u"12345678-1-42"_s);
    EXPECT_EQ(invoice.toInt(7), 0);
    EXPECT_DOUBLE_EQ(invoice.toDouble(8), 5);
    // The final 7 is the customer's reliability, passed to the page together with the key.
    EXPECT_EQ(m_pages.calls,
              (QStringList{u"note Csak utalással"_s, u"customer 0 %1 7"_s.arg(buyer)}));

    m_pages.page = pgAjanlat;
    db().execute(u"INSERT INTO AJANLF_TMP (ID, VALUTAID, ALAPVALUTAID) VALUES (?, 1, 1)"_s,
                 {InvoiceId});
    form().AjanlfT_TMP.open();
    form().VevoBeir(form().AjanlfT_TMP);
    Cursor quotation = db().openCursor(
        u"SELECT VEVOVAROS, VEVOCIM, PARTNERTEL FROM AJANLF_TMP WHERE ID=?"_s, {InvoiceId});
    ASSERT_TRUE(quotation.next());
    // The district is added to the city, and street, type and house number become one text, since
    // here the address is compared in a single field.
    EXPECT_EQ(quotation.toString(0), u"Budapest, XI. ker."_s);
    EXPECT_EQ(quotation.toString(1), u"Fő utca 1."_s);
    EXPECT_EQ(quotation.toString(2), u"+36 1"_s);

    m_pages.page = pgSzallitolevel;
    db().execute(u"INSERT INTO SZLEVF_TMP (ID, VALUTAID, ALAPVALUTAID) VALUES (?, 1, 1)"_s,
                 {InvoiceId});
    form().SzlevfT_TMP.open();
    form().VevoBeir(form().SzlevfT_TMP);
    EXPECT_EQ(db().scalar(u"SELECT VEVONEV FROM SZLEVF_TMP WHERE ID=?"_s, {InvoiceId}).toString(),
              u"O'Brien Kft."_s);
}

TEST_F(LineItems, ADeletedCustomerOrProductIsNotWritten)
{
    const int buyer = customer(u"Régi Vevő"_s, 0);
    m_webshop->customers.open();
    ASSERT_TRUE(m_webshop->customers.locate(u"ID"_s, buyer));
    // The row vanishes behind the back of the open dataset, which still stands on the customer.
    // VevoBeir has to notice this and leave the header alone.
    db().execute(u"DELETE FROM CUSTOMER WHERE ID=?"_s, {buyer});
    db().execute(u"INSERT INTO SZLAKIF_TMP (ID, VALUTAID, ALAPVALUTAID, VEVONEV) "
                 "VALUES (?, 1, 1, 'Eredeti')"_s,
                 {InvoiceId + 1});
    form().SzlakifT_TMP.open();
    ASSERT_TRUE(form().SzlakifT_TMP.locate(u"ID"_s, InvoiceId + 1));
    form().VevoBeir(form().SzlakifT_TMP);
    EXPECT_EQ(form().SzlakifT_TMP.state(), DataSetState::Browse);
    EXPECT_EQ(form().SzlakifT_TMP.fieldByName(u"VEVONEV"_s).asString(), u"Eredeti"_s);
    form().SzlakifT_TMP.close();

    const int item = product(u"Kifutott"_s, 100);
    DataSet &line = draftLine(pgInvoice);
    line.cancel();
    // The product is picked while it exists and deleted afterwards, so CikkBeir meets a selection
    // whose row is gone.
    pick(item);
    db().execute(u"DELETE FROM PRODUCT WHERE ID=?"_s, {item});
    form().CikkBeir();
    // Neither an edit nor an insert may be left open when nothing was written.
    EXPECT_EQ(line.state(), DataSetState::Browse);
    EXPECT_TRUE(line.fieldByName(u"CIKKAZO"_s).isNull());
}

TEST_F(LineItems, TypedNamesReplaceCustomerAndProduct)
{
    const int buyer = customer(u"Vevő"_s, 0);
    db().execute(u"INSERT INTO SZLAKIF_TMP (ID, VALUTAID, ALAPVALUTAID, VEVOAZO, VEVOCIM, "
                 "CUSTOMER_HOUSENR) VALUES (?, 1, 1, ?, 'Fő', '2')"_s,
                 {InvoiceId, buyer});
    form().SzlakifT_TMP.open();
    // The first argument picks the draft: 1 is the invoice, 2 the quotation. For VevoTorol and
    // CikkTorol alike, the text is the typed name that replaces the chosen record.
    form().VevoTorol(1, u"Kis 'Pista'"_s);
    DataSet &header = form().SzlakifT_TMP;
    // The invoice header is left in edit, so the test posts it. The quotation header further down
    // is already posted when the call returns.
    EXPECT_EQ(header.state(), DataSetState::Edit);
    EXPECT_EQ(header.fieldByName(u"VEVONEV"_s).asString(), u"Kis 'Pista'"_s);
    EXPECT_TRUE(header.fieldByName(u"VEVOAZO"_s).isNull());
    // The old customer's address goes with the key; otherwise the typed name would stand beside
    // somebody else's house number.
    EXPECT_TRUE(header.fieldByName(u"CUSTOMER_HOUSENR"_s).isNull());
    EXPECT_EQ(m_pages.calls, QStringList{u"cleared 0"_s});
    header.post();

    db().execute(
        u"INSERT INTO AJANLF_TMP (ID, VALUTAID, ALAPVALUTAID, VEVOAZO) VALUES (?, 1, 1, ?)"_s,
        {InvoiceId, buyer});
    form().AjanlfT_TMP.open();
    form().VevoTorol(2, u"Nagy Béla"_s);
    EXPECT_EQ(form().AjanlfT_TMP.state(), DataSetState::Browse);
    EXPECT_TRUE(db().scalar(u"SELECT VEVOAZO FROM AJANLF_TMP WHERE ID=?"_s, {InvoiceId}).isNull());

    const int item = product(u"Csavar"_s, 100);
    DataSet &line = draftLine(pgSzallitolevel);
    pick(item);
    form().CikkBeir();
    form().CikkTorol(3, u"Egyedi alkatrész"_s);
    EXPECT_EQ(line.fieldByName(u"CIKKNEV"_s).asString(), u"Egyedi alkatrész"_s);
    // Without the key the line is free text, and the prices taken over from the product drop to 0
    // as well.
    EXPECT_TRUE(line.fieldByName(u"CIKKAZO"_s).isNull());
    EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), 0);
    EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Origin"_s), 0);
    form().CikkTorol(4, u"nincs ilyen"_s); // no goods-receipt draft: nothing, no error
}

// Only the lines of the draft being closed count, not those of the user's other drafts nor
// other users' drafts in the same table.
TEST_F(LineItems, ZeroPriceAndQuantityChecksLookAtThisDraftOnly)
{
    db().execute(
        u"INSERT INTO SZLAKIF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) VALUES (1, 0, 1, 1)"_s);
    db().execute(
        u"INSERT INTO SZLAKIF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) VALUES (2, 7, 1, 1)"_s);
    for (const auto &[id, header, name, quantity, price] :
         {std::tuple{11, 1, u"Ingyen 'A'"_s, 1.0, 0.0}, std::tuple{12, 1, u"Rendes"_s, 1.0, 5.0},
          std::tuple{13, 1, u"Üres"_s, 0.0, 5.0}, std::tuple{21, 2, u"Másé"_s, 0.0, 0.0}})
        db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKNEV, MENNYISEG, EGYSEGAR) "
                     "VALUES (?, ?, ?, ?, ?)"_s,
                     {id, header, name, quantity, price});

    EXPECT_TRUE(form().draftLines().CheckProductPriceIsZero(u"SZLAKIT_TMP"_s, 1));
    EXPECT_TRUE(form().draftLines().CheckProductQuantityIsZero(u"SZLAKIT_TMP"_s, 1));
    // Each message names the line at fault, so the other draft's line would be visible here.
    EXPECT_EQ(messages(), (QStringList{u"Nulla ár\nIngyen 'A'"_s, u"Nulla mennyiség\nÜres"_s}));
    m_dialogs.shown.clear();
    db().execute(u"DELETE FROM SZLAKIT_TMP WHERE ID IN (11, 13)"_s);
    EXPECT_FALSE(form().draftLines().CheckProductPriceIsZero(u"SZLAKIT_TMP"_s, 1));
    EXPECT_FALSE(form().draftLines().CheckProductQuantityIsZero(u"SZLAKIT_TMP"_s, 1));
    EXPECT_TRUE(messages().isEmpty());
    // A table name cannot be bound as a parameter, so a text that is not the name of a line table
    // is refused with an exception before it gets into a statement.
    EXPECT_THROW(form().draftLines().CheckProductPriceIsZero(u"SZLAKIT_TMP; DELETE FROM PRODUCT"_s, 1),
                 std::invalid_argument);
}

TEST_F(LineItems, ClearNoteAndDiscountOfStoredDocuments)
{
    // Both tables get the same two lines: key 10 under header 1 and key 20 under header 2. Each
    // call may change one of these four rows.
    for (const QString &table : {u"SZLEVT"_s, u"AJANLT"_s})
        for (const int header : {1, 2})
            db().execute(u"INSERT INTO %1 (ID, SZAMLAAZO, KEDVEZMENY, MEGJEGYZES) "
                         "VALUES (?, ?, 10, 'x')"_s.arg(table),
                         {header * 10, header});
    form().draftLines().ClearNoteAndDiscount(ctDelivery, 1);
    form().draftLines().ClearNoteAndDiscount(ctQuotation, 2);
    form().draftLines().ClearNoteAndDiscount(ctInvoice, 1);
    auto row = [this](const QString &table, int id) {
        Cursor c =
            db().openCursor(u"SELECT KEDVEZMENY, MEGJEGYZES FROM %1 WHERE ID=?"_s.arg(table), {id});
        c.next();
        return std::pair{c.toDouble(0), c.toString(1)};
    };
    EXPECT_EQ(row(u"SZLEVT"_s, 10), (std::pair{0.0, QString()}));
    EXPECT_EQ(row(u"SZLEVT"_s, 20), (std::pair{10.0, u"x"_s}));
    EXPECT_EQ(row(u"AJANLT"_s, 10), (std::pair{10.0, u"x"_s}));
    EXPECT_EQ(row(u"AJANLT"_s, 20), (std::pair{0.0, QString()}));
}

TEST_F(LineItems, MultipleProductBalloonOnQuotations)
{
    config().SetMultipleProductAlert(true);
    const int item = product(u"Csavar"_s, 100);
    DataSet &line = draftLine(pgAjanlat);
    // The product already stands on another line of the same draft before CikkBeir writes it a
    // second time.
    db().execute(u"INSERT INTO AJANLT_TMP (ID, SZAMLAAZO, CIKKAZO) VALUES (102, ?, ?)"_s,
                 {InvoiceId, item});
    pick(item);
    form().CikkBeir();
    // The balloon is just a notice, and the product is written all the same.
    EXPECT_EQ(line.fieldByName(u"CIKKAZO"_s).asInteger(), item);
    EXPECT_EQ(m_pages.calls.filter(u"balloon"_s), QStringList{u"balloon Figyelem! Már szerepel"_s});
}

TEST_F(LineItems, RefreshProductDataRewritesProductLinesQuietly)
{
    const int item = product(u"Csavar"_s, 100);
    DataSet &line = draftLine(pgInvoice);
    pick(item);
    form().CikkBeir();
    line.post();
    // Product key 0 marks a free text line, which has no product to be refreshed from and must
    // keep its name and price.
    db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKNEV, MENNYISEG, ME, AFA, EGYSEGAR, "
                 "CIKKAZO) VALUES (102, ?, 'Szabad', 1, 'db', 27, 3, 0)"_s,
                 {InvoiceId});
    db().execute(u"UPDATE PRODUCT SET LISTPRICE=150, SZJ='9999' WHERE ID=?"_s, {item});
    db().execute(u"UPDATE PRODUCTDESCRIPTION SET NAME='Csavar M8' WHERE PRODUCTID=?"_s, {item});
    // The changes were made by SQL, so the open datasets still hold the old name, code and price
    // until they are refreshed.
    m_webshop->products.refresh();
    m_webshop->descriptions.refresh();
    line.refresh();
    m_dialogs.progressCaptions.clear();
    form().draftLines().RefreshProductDataInTable(line, true, true);
    // Tag must be back at 0 after the refresh, or later price changes on the line would no longer
    // be calculated.
    EXPECT_EQ(line.Tag, 0);
    EXPECT_EQ(m_dialogs.progressCaptions, QStringList{u"Adatok frissítése"_s});
    Cursor rows =
        db().openCursor(u"SELECT ID, CIKKNEV, SZJ, EGYSEGAR FROM SZLAKIT_TMP ORDER BY ID"_s);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.toString(1), u"Csavar M8"_s);
    EXPECT_EQ(rows.toString(2), u"9999"_s);
    EXPECT_DOUBLE_EQ(rows.toDouble(3), 150);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.toString(1), u"Szabad"_s);
    EXPECT_DOUBLE_EQ(rows.toDouble(3), 3);
}

TEST_F(LineItems, LinkedProductGetsALineOfItsOwn)
{
    const int extra = product(u"Tartó"_s, 20);
    const int item = product(u"Polc"_s, 100);
    db().execute(u"UPDATE PRODUCT SET LINKEDPRODUCTID=? WHERE ID=?"_s, {extra, item});
    DataSet &line = draftLine(pgSzallitolevel);
    pick(item);
    form().CikkBeir();
    line.post();
    form().KapcsoltCikkBeir();
    // The linked product arrives on an inserted line that is not posted yet, with its own price of
    // 20 and not the 100 of the product it belongs to.
    EXPECT_EQ(line.state(), DataSetState::Insert);
    EXPECT_EQ(line.fieldByName(u"CIKKAZO"_s).asInteger(), extra);
    EXPECT_EQ(line.fieldByName(u"CIKKNEV"_s).asString(), u"Tartó"_s);
    EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), 20);
    line.cancel();

    // No link, or a link to a product that is gone: no line.
    db().execute(u"UPDATE PRODUCT SET LINKEDPRODUCTID=-5 WHERE ID=?"_s, {item});
    // Picked again so that the selection carries the changed link.
    pick(item);
    form().KapcsoltCikkBeir();
    EXPECT_EQ(line.state(), DataSetState::Browse);
    // Just the line posted earlier; the missing product left no empty line behind.
    EXPECT_EQ(line.recordCount(), 1);
}

TEST_F(LineItems, GoodsReceiptLineTakesTheLastPurchasePrice)
{
    const int item = product(u"Csavar"_s, 100);
    // Differs from the list price of 100, so the price on the line shows which of the two was
    // used.
    db().execute(u"UPDATE PRODUCT SET LASTINITIALCOST=61.5 WHERE ID=?"_s, {item});
    db().execute(u"INSERT INTO BEBIZF_TMP (ID, VALUTAID, ALAPVALUTAID) VALUES (?, 1, 1)"_s,
                 {InvoiceId});
    db().execute(u"INSERT INTO BEBIZT_TMP (ID, SZAMLAAZO, MENNYISEG) VALUES (?, ?, 1)"_s,
                 {LineId, InvoiceId});
    FakeIncomingCertDraft draft(form().DataBase);
    draft.header.open();
    draft.lines.open();
    // The form works on datasets owned by this local object, so the pointer has to be reset at the
    // end of the test, before the object goes out of scope.
    form().setIncomingCertDraft(&draft);
    m_pages.page = pgBejovoBizonylat;
    pick(item);
    form().CikkBeir();
    EXPECT_EQ(draft.lines.fieldByName(u"CIKKNEV"_s).asString(), u"Csavar"_s);
    EXPECT_DOUBLE_EQ(num(draft.lines, u"EGYSEGAR"_s), 61.5);
    EXPECT_DOUBLE_EQ(num(draft.lines, u"AFA"_s), 27);
    draft.lines.cancel();

    // With this setting off no purchase price is filled in, and the ticked export box sets the VAT
    // rate to 0. The picked product is still the same.
    config().SetBebizAr(false);
    m_pages.exportBox = true;
    form().CikkBeir();
    EXPECT_DOUBLE_EQ(num(draft.lines, u"EGYSEGAR"_s), 0);
    EXPECT_DOUBLE_EQ(num(draft.lines, u"AFA"_s), 0);
    draft.lines.cancel();
    form().setIncomingCertDraft(nullptr);
}

TEST_F(LineItems, ASettlingLineKeepsItsDepositsVatKeyAndFeeRowsFollowTheRate)
{
    // The deposit invoice 500, whose line carries VAT key 9005 at 5 percent.
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, AFAAZO, AFA) VALUES (501, 500, 9005, 5)"_s);
    DataSet &line = draftLine(pgInvoice);
    line.fieldByName(u"CIKKNEV"_s).setAsString(u"Előleg beszámítása"_s);
    line.fieldByName(u"EGYSEGAR"_s).setAsFloat(-100);
    line.fieldByName(u"DEPOSITID"_s).setAsInteger(500);
    // Tries to give the settling line another rate. As DEPOSITID points to invoice 500, the key is
    // put back to 9005 and the rate to 5.
    line.fieldByName(u"AFAAZO"_s).setAsInteger(Vat27);
    EXPECT_EQ(line.fieldByName(u"AFAAZO"_s).asInteger(), 9005);
    EXPECT_DOUBLE_EQ(num(line, u"AFA"_s), 5);
    line.post();
    // Moving onto the record makes the VAT name field follow the line: it is read-only while the
    // line settles a deposit.
    line.first();
    EXPECT_TRUE(line.fieldByName(u"AfaNev"_s).isReadOnly());

    db().execute(u"INSERT INTO SZLAKIT_TMP_ENVFEE (SZLAKITID, ENVFEEID, QUANTITY, CHARGES, TAX, "
                 "TAXID) VALUES (?, 7001, 1, 10, 5, 9005)"_s,
                 {LineId});
    line.edit();
    // Without the deposit the VAT key can be chosen freely again, so this has to come before the
    // key is written.
    line.fieldByName(u"DEPOSITID"_s).setAsInteger(0);
    line.fieldByName(u"ENVFEEADDED"_s).setAsInteger(1);
    line.fieldByName(u"AFAAZO"_s).setAsInteger(Vat27);
    // The line is still in edit, yet its fee row already has the new rate and key: the change is
    // written to the fee table at once and does not wait for the post.
    Cursor fee =
        db().openCursor(u"SELECT TAX, TAXID FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=?"_s, {LineId});
    ASSERT_TRUE(fee.next());
    EXPECT_DOUBLE_EQ(fee.toDouble(0), 27);
    EXPECT_EQ(fee.toInt(1), Vat27);
}

} // namespace
