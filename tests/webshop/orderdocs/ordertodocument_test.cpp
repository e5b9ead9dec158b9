// A webshop order downloaded from the stand-in webshop service becomes an invoice or a deposit
// invoice draft: the buyer as a new or a chosen customer, the pay mode, the currency, the
// products, the shipping and payment costs, the order's reference and stock mark, the postal
// data; the checks that stop it; and a failure anywhere leaving nothing behind.

#include "tests/invoice/editor/invoicegridtesting.h"
#include "tests/support/lockwait.h"
#include "tests/support/testcertificates.h"
#include "tests/support/webshoptestservice.h"
#include "tests/webshop/webshoptesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "invoice/editor/invoicedeposit.h"
#include "webshop/commands/wscommand.h"
#include "salesdocs/orderdocs/ordertodocument.h"
#include "webshop/refresh/wsordercustomer.h"
#include "webshop/refresh/wsrefreshdriver.h"
#include "webshop/wsdataform.h"

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Downloads a sample shop's orders into the test database and turns order 901 into invoice and
// deposit drafts through OrderToDocument. The fixture replaces the windows around the conversion
// with callbacks that answer from m_choice and count their calls, so a test can tell how far a
// conversion got. The results are read from the draft tables SZLAKIF_TMP (header) and SZLAKIT_TMP
// (lines), the CUSTOMER table and the recorded dialogs. Besides the successful paths, the tests
// force failures with database triggers and let a second connection compete for the same order.
constexpr int SampleOrder = 901;

// Adds the webshop service, the refresh driver and a deposit page to the invoice editor fixture.
// SetUp leaves order 901 in the database, ready to be converted; TearDown takes the parts apart in
// reverse order of dependence.
class OrderToDocumentTest : public WebshopInvoiceEditorTest
{
protected:
    void SetUp() override
    {
        WebshopInvoiceEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        // The texts are added to those the base fixture has set, since the tests also expect some
        // of the latter. The %s marks are filled in at run time, with a discount or a user's name.
        m_language.setItems(
            m_language.Items() +
            QStringList{
                u"InvoiceOpenDependenceWarning=Előlegszámla függ!"_s,
                u"DepositInvoiceDependenseWarning=Számla függ!"_s,
                u"InvoiceExistsFromThisOrderConfirmation=Már készült számla! Folytatja?"_s,
                u"InformationCaption=Információ"_s,
                u"OrderPayModeCheckInformation=Ellenőrizze a fizetési módot!"_s,
                u"WSCustomerDiscountInformation=Hűségkedvezmény: %s%."_s,
                u"PostaldataCaption=Postázási adatok"_s,
                u"OrderToDocumentFailedWarning=A rendelésből nem készült bizonylat."_s,
                u"ProcessingInProgressCaption=Feldolgozás..."_s,
                u"OrderTakenByOtherUserWarning=Ebből a rendelésből %s már bizonylatot készít!"_s,
            });
        m_deposit = std::make_unique<InvoiceDeposit>(editor().environment(), editor().header(),
                                                     editor().totals(), editor().lifecycle());

        ASSERT_TRUE(m_folder.isValid());
        // The authority's certificate is written to the folder and later given to the driver,
        // which must trust it to reach the https service.
        m_ca = std::make_unique<TestCertificateAuthority>();
        m_ca->writeCertificate(m_folder.filePath(u"ca.pem"_s));
        m_service = std::make_unique<WebshopTestService>(m_ca->issueServerCertificate());
        // The shop must be loaded before the refreshes below, which download from it.
        m_service->loadSampleShop();
        config().SetHostName(u"127.0.0.1:%1"_s.arg(m_service->server().port()));
        config().SetUserName(u"bolt"_s);
        config().SetPassword(u"jelszo"_s);
        config().SetEgysegar_In_Brutto(false);
        // The driver reads the settings through the callable, so it sees the host and account set
        // just above.
        m_driver = std::make_unique<WebshopRefreshDriver>(
            form(), *m_ws, m_dialogs, m_provider, [this]() -> TConfig & { return config(); },
            WebshopRefreshHooks{});
        m_driver->setCAFile(m_folder.filePath(u"ca.pem"_s));
        m_driver->setImageFolder(m_folder.filePath(u"Pictures"_s));

        // The shop's 27 % key and forint are the program's; its cash-on-delivery is a transfer.
        m_taxId = scalar(u"SELECT FIRST 1 ID FROM TAX WHERE TAXVALUE=27 AND ISACTIVE=1"_s);
        // WEBID 11 ties the shop's tax number to the program's key; an order line or cost taxed
        // with 11 then ends up under m_taxId.
        db().execute(u"UPDATE TAX SET INWEBSHOP=1, WEBID=11 WHERE ID=?"_s, {m_taxId});
        db().execute(u"UPDATE CURRENCY SET INWEBSHOP=1, WEBID=21 WHERE CODE='HUF'"_s);
        ASSERT_EQ(m_driver->RefreshPayment(false, true), TCommonCommand::Success);
        ASSERT_EQ(m_driver->RefreshShipping(false, true), TCommonCommand::Success);
        ASSERT_TRUE(m_driver->RefreshOrders(false));
        // Set after the download, because row 31 comes from it. MIN(ID) keeps the subquery to one
        // value even if several pay modes have this name.
        db().execute(u"UPDATE PAYMENT SET LOCALID=(SELECT MIN(ID) FROM FIZMOD WHERE "
                     "FIZMOD='Átutalás') WHERE ID=31"_s);
        // Every test starts from this order, so a download that did not bring it stops the set-up
        // here.
        ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM ORDERS WHERE ID=901"_s), 1);
    }
    // The conversion goes first because its pages hold a plain pointer to m_deposit and refer to
    // the editor. The deposit page is built on the editor's parts, so it must be gone before the
    // base fixture clears up.
    void TearDown() override
    {
        m_conversion.reset();
        m_driver.reset();
        m_deposit.reset();
        WebshopInvoiceEditorTest::TearDown();
    }

    Connection &db() { return form().DataBase; }

    // Each call replaces the previous conversion with a new one, while the counters and the
    // recorded balloons belong to the fixture and add up over a whole test.
    OrderToDocument &conversion()
    {
        OrderDocumentPages pages{editor()};
        pages.deposit = m_deposit.get();
        // Stands for the customer window: it notes the buyer as the user would see him and returns
        // m_choice. An empty optional means that the window was cancelled.
        pages.chooseCustomer = [this](OrderCustomer &buyer) -> std::optional<OrderCustomerChoice> {
            ++m_customerWindows;
            m_buyerShown = buyer.buyerName() + u" / "_s + buyer.buyerAddress();
            return m_choice;
        };
        // The balloon's second argument is dropped; control and text are joined as in "DBCfizmod:
        // ...".
        pages.balloon = [this](const QString &control, const QString &, const QString &text) {
            m_balloons.append(control + u": "_s + text);
        };
        pages.showOrders = [this] { ++m_backToOrders; };
        m_conversion = std::make_unique<OrderToDocument>(*m_ws, std::move(pages));
        return *m_conversion;
    }

    // The draft's lines as "name|quantity|net unit price|product|unit|VAT key".
    QStringList draftLines(int draftId)
    {
        QStringList lines;
        // Sorted by ID so that the lines can be compared in the order they were made.
        Cursor c = db().openCursor(u"SELECT CIKKNEV, MENNYISEG, EGYSEGAR, CIKKAZO, ME, AFAAZO FROM "
                                   "SZLAKIT_TMP WHERE SZAMLAAZO=? ORDER BY ID"_s,
                                   {draftId});
        // A product number of -10 marks a line without a product and is kept visible; any other
        // number becomes the word "product", since real IDs differ from run to run. A VAT key
        // other than m_taxId is printed as its raw ID, so a wrong key shows up in the comparison.
        while (c.next())
            lines.append(
                u"%1|%2|%3|%4|%5|%6"_s.arg(c.toString(0))
                    .arg(c.toDouble(1))
                    .arg(c.toDouble(2))
                    .arg(c.toInt(3) == -10 ? u"-10"_s : u"product"_s, c.toString(4).trimmed())
                    .arg(c.toInt(5) == m_taxId ? u"27%"_s : c.toString(5)));
        return lines;
    }
    QVariant draftValue(const QString &column)
    {
        // There is no WHERE, so the value is meaningful only while a single draft exists. The
        // column name is put into the text because SQL takes no parameter in that place.
        return db().scalar(u"SELECT %1 FROM SZLAKIF_TMP"_s.arg(column));
    }
    int customersNamed(const QString &name)
    {
        return db().scalar(u"SELECT COUNT(*) FROM CUSTOMER WHERE NAME=?"_s, {name}).toInt();
    }

    std::unique_ptr<InvoiceDeposit> m_deposit;
    QTemporaryDir m_folder;
    std::unique_ptr<TestCertificateAuthority> m_ca;
    std::unique_ptr<WebshopTestService> m_service;
    std::unique_ptr<WebshopRefreshDriver> m_driver;
    std::unique_ptr<OrderToDocument> m_conversion;
    int m_taxId = 0;
    // The default choice asks for a new customer; a test sets an ID to pick an existing one, or
    // resets the optional to cancel.
    std::optional<OrderCustomerChoice> m_choice = OrderCustomerChoice{};
    int m_customerWindows = 0;
    int m_backToOrders = 0;
    QString m_buyerShown;
    QStringList m_balloons;
};

TEST_F(OrderToDocumentTest, AnOrderBecomesAnInvoiceDraftOfANewCustomer)
{
    // The name is passed as a parameter because of its apostrophe, which must also survive the
    // making of the customer. The invoice and postal addresses differ, so a mix-up of the two
    // would be noticed.
    db().execute(u"UPDATE ORDERS SET INVOICENAME=?, INVOICEZIP='7621', INVOICEADDRESS='Fő u. 2.', "
                 "POSTNAME='Kiss Anna', POSTZIP='7622', POSTCITY='Pécs', POSTADDRESS='Híd u. 3.', "
                 "PHONE='+36 30 1', STOCKHANDLED=1, DISCOUNT=7.5, PAYMENTPRICE=100, "
                 "PAYMENTTAXID=11, PAYMENTTAXRATE=27, SHIPPINGTAXRATE=27 WHERE ID=901"_s,
                 {u"O'Brien Anna"_s});
    // A product the program does not know is left out.
    db().execute(u"INSERT INTO ORDERPRODUCT (ID, ORDERID, PRODUCTID, QUANTITY, PRICE, FINALPRICE, "
                 "TAXRATE, PRODUCTNAME) VALUES (9012, 901, 999, 1, 50, 50, 27, 'Ismeretlen')"_s);
    // Cleared so that the progress values checked later come from the conversion alone and not
    // from the downloads in SetUp.
    m_dialogs.progressCaptions.clear();
    m_dialogs.progressMaxima.clear();

    ASSERT_TRUE(conversion().convert(SampleOrder, OrderDocumentKind::Invoice));

    EXPECT_EQ(m_buyerShown, u"O'Brien Anna / 7621 Pécs Fő u. 2."_s);
    // The lines were filled under a progress window counting the order's two lines.
    EXPECT_TRUE(m_dialogs.progressCaptions.contains(u"Feldolgozás..."_s));
    // The unknown product is counted although it gives no draft line, while the shipping and
    // payment costs give lines but are not counted.
    EXPECT_EQ(m_dialogs.progressMaxima, QList<int>{2});
    // A depth of 0 means that each progress window opened was also closed.
    EXPECT_EQ(m_dialogs.progressDepth, 0);
    ASSERT_EQ(customersNamed(u"O'Brien Anna"_s), 1);
    const int customer =
        db().scalar(u"SELECT ID FROM CUSTOMER WHERE NAME=?"_s, {u"O'Brien Anna"_s}).toInt();
    const int draft = draftValue(u"ID"_s).toInt();
    // The draft refers to the customer row just made, not merely to a copy of the name.
    EXPECT_EQ(draftValue(u"VEVOAZO"_s).toInt(), customer);
    EXPECT_EQ(draftValue(u"VEVONEV"_s).toString(), u"O'Brien Anna"_s);
    // The pay mode comes from the LOCALID link set in SetUp, not from the name the webshop gives
    // the payment.
    EXPECT_EQ(draftValue(u"FIZMOD"_s).toString(), u"Átutalás"_s);
    EXPECT_TRUE(m_balloons.isEmpty());
    // The product at the price paid, the shipping and the payment costs without products of
    // their names; the webshop's VAT key 11 is the program's 27 % key.
    EXPECT_EQ(draftLines(draft).join(u'\n'),
              (QStringList{u"Csavar M6|3|800|product|db|27%"_s, u"Futár|1|1500|-10|db|27%"_s,
                           u"Utánvét|1|100|-10|db|27%"_s}
                   .join(u'\n')));
    // The scalar takes the first row by ID, which is the product line; the chosen product option
    // goes into its note.
    EXPECT_TRUE(
        db().scalar(u"SELECT MEGJEGYZES FROM SZLAKIT_TMP WHERE SZAMLAAZO=? ORDER BY ID"_s, {draft})
            .toString()
            .contains(u"Szín: Fekete"_s));
    EXPECT_EQ(draftValue(u"RENDELESSZAM"_s).toString(), u"901"_s);
    EXPECT_EQ(draftValue(u"ORDERID"_s).toInt(), SampleOrder);
    EXPECT_EQ(draftValue(u"MODKESZLET"_s).toInt(), 1); // the webshop moved the stock already
    // The order's DISCOUNT of 7.5 replaces the %s of the text and ends the draft's note.
    EXPECT_TRUE(draftValue(u"MEGJEGYZES"_s).toString().endsWith(u"Hűségkedvezmény: 7.5%."_s));
    EXPECT_TRUE(draftValue(u"EGYEBSZOVEG"_s)
                    .toString()
                    .startsWith(u"Postázási adatok: \r   Kiss Anna\r   7622 Pécs, Híd u. 3.\r   "
                                "anna@example.hu\r   +36 30 1\r\r"_s));
}

TEST_F(OrderToDocumentTest, AChosenCustomerIsKeptAsHeIsAndAnUnlinkedPayModeIsPointedOut)
{
    const int customer = form().GetNewID();
    // Same name as the buyer but in capitals and with another city, so that both the search by
    // name and any overwriting can be seen.
    db().execute(u"INSERT INTO CUSTOMER (ID, ACTIVEITEM, NAME, CITY, PAYMENTID, PAYMENTDEADLINE) "
                 "VALUES (?, 1, 'KISS ANNA', 'Szeged', 0, 0)"_s,
                 {customer});
    // Without a linked pay mode the conversion has to fall back on one of its own choice.
    db().execute(u"UPDATE PAYMENT SET LOCALID=0"_s);
    OrderCustomer buyer(db(), SampleOrder);
    // KISS ANNA is found for the buyer Kiss Anna, so the search for namesakes ignores case.
    EXPECT_EQ(buyer.sameNamed(), QList<int>{customer});
    // With false as the second member the stored customer is used unchanged, which the capitals
    // and the city Szeged confirm below.
    m_choice = OrderCustomerChoice{customer, false};

    ASSERT_TRUE(conversion().convert(SampleOrder, OrderDocumentKind::Invoice));

    EXPECT_EQ(draftValue(u"VEVOAZO"_s).toInt(), customer);
    EXPECT_EQ(db().scalar(u"SELECT NAME || '/' || CITY FROM CUSTOMER WHERE ID=?"_s, {customer})
                  .toString(),
              u"KISS ANNA/Szeged"_s);
    // This comparison does respect case, so 0 means that no second customer was made under the
    // order's spelling.
    EXPECT_EQ(customersNamed(u"Kiss Anna"_s), 0);
    // The first pay mode, and the user is told to check it.
    EXPECT_EQ(draftValue(u"FIZMOD"_s).toString(),
              db().scalar(u"SELECT FIZMOD FROM FIZMOD ORDER BY ID"_s).toString());
    EXPECT_EQ(m_balloons, QStringList{u"DBCfizmod: Ellenőrizze a fizetési módot!"_s});
}

TEST_F(OrderToDocumentTest, AFailureOnTheWayLeavesNeitherTheNewCustomerNorTheDraft)
{
    db().execute(u"CREATE EXCEPTION ORDERTEST_REFUSED 'refused'"_s);
    // Refuses only lines without a product. The product line comes earlier, so the failure strikes
    // when the customer, the header and one line have already been written.
    db().execute(u"CREATE TRIGGER ORDERTEST_LINES FOR SZLAKIT_TMP BEFORE INSERT AS BEGIN "
                 "IF (NEW.CIKKAZO=-10) THEN EXCEPTION ORDERTEST_REFUSED; END"_s);

    EXPECT_FALSE(conversion().convert(SampleOrder, OrderDocumentKind::Invoice));

    // Customer, header and line must all disappear together; a conversion that saved the customer
    // separately would leave one behind here.
    EXPECT_EQ(customersNamed(u"Kiss Anna"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s), 0);
    // The editor's own idea of an open draft is checked as well as the tables, because a draft
    // number left in it would point to a row that no longer exists.
    EXPECT_FALSE(editor().header().draftOpen(0));
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    // Only the start is compared, which leaves room for details of the error after it.
    EXPECT_TRUE(m_dialogs.shown.last().text.startsWith(u"A rendelésből nem készült bizonylat."_s));
    EXPECT_EQ(m_backToOrders, 1);

    // A refused new customer: no draft is left without its customer.
    db().execute(u"DROP TRIGGER ORDERTEST_LINES"_s);
    // Now the very first write for the customer fails, while the draft lines could be stored.
    db().execute(u"CREATE TRIGGER ORDERTEST_CUSTOMERS FOR CUSTOMER BEFORE INSERT AS BEGIN "
                 "EXCEPTION ORDERTEST_REFUSED; END"_s);
    EXPECT_FALSE(conversion().convert(SampleOrder, OrderDocumentKind::Invoice));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 0);
    EXPECT_FALSE(editor().header().draftOpen(0));
    // The counter runs on through the test: each failed conversion leads back to the orders once.
    EXPECT_EQ(m_backToOrders, 2);

    // Once the cause is gone the same order converts.
    db().execute(u"DROP TRIGGER ORDERTEST_CUSTOMERS"_s);
    EXPECT_TRUE(conversion().convert(SampleOrder, OrderDocumentKind::Invoice));
    // Exactly one customer after three attempts shows that the two failures left none.
    EXPECT_EQ(customersNamed(u"Kiss Anna"_s), 1);
}

TEST_F(OrderToDocumentTest, AForeignCurrencyDepositTakesTheWholeOrderInThatCurrency)
{
    const int euro = form().GetNewID();
    // The currency has its own ID in the program and 22 in the webshop, so the test can tell which
    // of the two ends up in the draft.
    db().execute(u"INSERT INTO CURRENCY (ID, CODE, TITLE, CVALUE, ISDEFAULT, WEBID, LEFTSYMBOL, "
                 "RIGHTSYMBOL) VALUES (?, 'EUR', 'EUR', 0.0025, 0, 22, '€', '')"_s,
                 {euro});
    // CURRENCYID holds the webshop's number 22, and the value 0.0025 is what one forint is worth
    // in euro.
    db().execute(u"UPDATE ORDERS SET CURRENCYID=22, CURRENCYVALUE=0.0025, SHIPPINGTAXRATE=27, "
                 "STOCKHANDLED=0 WHERE ID=901"_s);

    ASSERT_TRUE(conversion().convert(SampleOrder, OrderDocumentKind::DepositInvoice));

    // The number is taken from the deposit page, so a value above 0 also shows that the page has
    // taken over the new draft.
    const int draft = m_deposit->draftId();
    ASSERT_GT(draft, 0);
    EXPECT_EQ(draftValue(u"INVOICECAST"_s).toInt(), 2);
    // The order's 22 has been translated into the program's own currency ID.
    EXPECT_EQ(draftValue(u"VALUTAID"_s).toInt(), euro);
    EXPECT_EQ(draftValue(u"ORDERID"_s).toInt(), SampleOrder);
    // Gross shipping and products, in euro, net at the deposit line's own rate.
    Cursor line =
        db().openCursor(u"SELECT EGYSEGAR, AFA FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s, {draft});
    ASSERT_TRUE(line.next());
    // Shipping is 1905 and the products 3048 gross, together 4953 forint or 12.3825 euro. At a 27
    // % rate on the deposit line the net price would be 9.75.
    const double gross = (1500 * 1.27 + 3 * 800 * 1.27) * 0.0025;
    EXPECT_NEAR(line.toDouble(0), gross / (1 + line.toDouble(1) / 100), 0.001);
    // The whole order goes into one deposit line, without separate lines for products and
    // shipping.
    EXPECT_FALSE(line.next());
}

TEST_F(OrderToDocumentTest, OpenDraftsAndAnInvoicedOrderStopTheConversion)
{
    // An invoiced order is converted again only on the user's word.
    const int invoiced = scalar(u"SELECT ID FROM ORDERSTATUS WHERE ISINVOICED=1"_s);
    // An entry in the order's history with a status marked ISINVOICED is what makes the order
    // count as invoiced.
    db().execute(u"INSERT INTO ORDER_HISTORY (ID, ORDERID, ORDERSTATUSID) VALUES (9600, 901, ?)"_s,
                 {invoiced});
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_FALSE(conversion().convert(SampleOrder, OrderDocumentKind::Invoice));
    EXPECT_EQ(m_dialogs.requests.size(), 1);
    // The question comes before the customer window, so a "no" ends the conversion with no window
    // opened.
    EXPECT_EQ(m_customerWindows, 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 0);

    // A cancelled customer window makes nothing and goes back to the orders.
    m_dialogs.confirmationAnswers = {crYes};
    // From here on the customer window answers as if cancelled.
    m_choice.reset();
    EXPECT_FALSE(conversion().convert(SampleOrder, OrderDocumentKind::Invoice));
    EXPECT_EQ(m_customerWindows, 1);
    EXPECT_EQ(m_backToOrders, 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 0);

    // An open invoice draft stops an invoice and a deposit invoice alike.
    editor().lifecycle().getNewSzamla();
    // Dialogs from the earlier steps stay in the list, so the new messages are counted from this
    // point.
    const qsizetype before = m_dialogs.shown.size();
    EXPECT_FALSE(conversion().convert(SampleOrder, OrderDocumentKind::Invoice));
    EXPECT_FALSE(conversion().convert(SampleOrder, OrderDocumentKind::DepositInvoice));
    // Each attempt gives one message, and it depends on the kind asked for: the first is about an
    // unfinished invoice, the second about an invoice that blocks the deposit.
    ASSERT_EQ(m_dialogs.shown.size(), before + 2);
    EXPECT_EQ(m_dialogs.shown[before].text, u"Lezáratlan számla van!"_s);
    EXPECT_EQ(m_dialogs.shown[before + 1].text, u"Számla függ!"_s);
    // Still 1 from the cancelled attempt: an open draft stops the conversion before the buyer is
    // asked for.
    EXPECT_EQ(m_customerWindows, 1);
}

} // namespace

namespace {

// Another workstation's user, Béla, with an invoice draft of the order written through its own
// connection (the caller's scope decides when it is committed).
void orderTestOtherUsersDraft(Connection &other, int orderId)
{
    // UPDATE OR INSERT lets this run whether or not user 55 exists already. The name is needed
    // because the refusal shows it.
    other.execute(u"UPDATE OR INSERT INTO USERLIST (ID, USERNAME) VALUES (55, 'Béla') "
                  "MATCHING (ID)"_s);
    // ORDERID is what ties the draft to the order, and USERID 55 is what makes it someone else's.
    other.execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, ORDERID, RENDELESSZAM, VALUTAID, "
                  "ALAPVALUTAID) VALUES (GEN_ID(IDGEN, 1), 55, ?, ?, 1, 1)"_s,
                  {orderId, QString::number(orderId)});
}

} // namespace

TEST_F(OrderToDocumentTest, AnOrderAnotherUserIsMakingADocumentOfIsRefusedNamingThatUser)
{
    Connection other;
    other.open(params());
    // Called without a transaction scope, so the draft is already there for the conversion to see,
    // unlike in the two-workstation test below.
    orderTestOtherUsersDraft(other, SampleOrder);

    EXPECT_FALSE(conversion().convert(SampleOrder, OrderDocumentKind::Invoice));
    EXPECT_EQ(m_customerWindows, 0); // refused before anything is asked
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().text,
              u"Ebből a rendelésből Béla már bizonylatot készít!"_s);
    // The one remaining draft is the other user's; the refused conversion added none.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 1);
    // A proforma is refused for the same reason as an invoice.
    EXPECT_FALSE(conversion().convert(SampleOrder, OrderDocumentKind::Proforma));

    // Once that draft is gone the order converts.
    other.execute(u"DELETE FROM SZLAKIF_TMP"_s);
    EXPECT_TRUE(conversion().convert(SampleOrder, OrderDocumentKind::Invoice));
}

TEST_F(OrderToDocumentTest, TwoWorkstationsConvertingOneOrderAtOnceLeaveOneDraft)
{
    // The other workstation holds the order while it writes its draft, and commits while this
    // one waits for the row.
    std::promise<void> holding;
    // The future makes this thread wait for the other one; the atomic carries the result back out
    // of it.
    std::future<void> held = holding.get_future();
    std::atomic<bool> thisOneWaited{false};
    // The thread opens a connection of its own, because a row lock only holds back other
    // transactions. The captured promise and flag are locals, so the thread must be joined before
    // the test returns.
    std::thread otherWorkstation([this, &holding, &thisOneWaited] {
        Connection other;
        other.open(params());
        // Everything up to the commit is one transaction: the lock is held and the draft stays
        // invisible to others until it ends.
        TransactionScope scope(other);
        Cursor order =
            other.openCursor(u"SELECT ID FROM ORDERS WHERE ID=? WITH LOCK"_s, {SampleOrder});
        // The row is locked when it is fetched, so next() is needed even though its value is not
        // used. Closing the cursor does not release the lock.
        order.next();
        order.close();
        orderTestOtherUsersDraft(other, SampleOrder);
        // Given only after the lock is taken and the draft written, so the conversion cannot start
        // too early and win the race.
        holding.set_value();
        // Waits until another connection is seen running a statement with both texts, that is,
        // until the conversion stands at the locked order. Its own connection is excluded, since
        // it has run such a statement itself.
        thisOneWaited = LockWait::othersRun(params(), {u"FROM ORDERS"_s, u"WITH LOCK"_s},
                                            {LockWait::attachmentId(other)});
        // Releases the row and makes the draft visible in one step, so the waiting conversion
        // finds the draft when it goes on.
        scope.commit();
    });
    // Without this wait the conversion might reach the order before it is locked.
    held.wait();
    // Its draft is not committed yet: this one gets as far as the customer window.
    const bool converted = conversion().convert(SampleOrder, OrderDocumentKind::Invoice);
    // Joined before any assertion, because leaving the test with a running std::thread would end
    // the whole program.
    otherWorkstation.join();

    // Confirms that the two really met at the lock; otherwise the refusal could have come from the
    // earlier check alone.
    EXPECT_TRUE(thisOneWaited.load());
    EXPECT_FALSE(converted);
    // The window was shown, so the first look found no draft; the refusal came from the second
    // look, made once the row was free.
    EXPECT_EQ(m_customerWindows, 1);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().text,
              u"Ebből a rendelésből Béla már bizonylatot készít!"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE USERID=55"_s), 1);
    // The customer chosen as new in the window must not remain after the late refusal.
    EXPECT_EQ(customersNamed(u"Kiss Anna"_s), 0);
    EXPECT_FALSE(editor().header().draftOpen(0));
    EXPECT_EQ(m_backToOrders, 1);
}
