// What an invoice close ties the invoice to besides its own rows: the master data matched before
// it, the till receipt, the webshop order and its stock, the import, the delivery notes and
// quotations invoiced together, and the cash follow-ups after the commit.

#include "invoiceeditortesting.h"

#include "invoice/editor/invoiceclose.h"
#include "invoice/editor/invoiceclosesteps.h"
#include "invoice/editor/invoiceprinting.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The main window's marks as the close reads and clears them.
struct StepsMainWindow
{
    int receiptId = 0;
    int importId = -1;
    QString deliveries, quotations;
    int receiptPageRefreshes = 0;
    QList<QPair<int, bool>> uploads; // invoice, decrease
    QList<int> invoicedOrders;       // orders the webshop was told of
};

class CloseStepsTest : public InvoiceEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        m_language.setItems({u"SzamlaCaption=Számla"_s, u"WarningCaption=Warning"_s,
                             u"UserLogRecord_NewInvoice=Új számla"_s});
        db().execute(u"UPDATE INVOICEBOOKS SET PREFIX='SZ', NUMBER=40, COPIES=0"_s);
        config().SetConfirm_ModifyKeszlet(false);
        config().SetSzamla_ModifyKeszlet(false);
        config().SetChangeCalculatorEnabled(false);
        config().SetProviderSepAddr(true); // the issuer's address is kept split
        InvoiceCloseLinks &links = editor().environment().closeLinks;
        links.invoiceReceiptId = [this] { return m_main.receiptId; };
        links.clearInvoiceReceipt = [this] { m_main.receiptId = 0; };
        links.receiptPageNeedsRefresh = [this] { ++m_main.receiptPageRefreshes; };
        links.importedInvoiceId = [this] { return m_main.importId; };
        links.clearImportedInvoice = [this] { m_main.importId = 0; };
        links.selectedDeliveryIds = [this] { return m_main.deliveries; };
        links.selectedQuotationIds = [this] { return m_main.quotations; };
        links.clearSelectedDeliveries = [this] { m_main.deliveries.clear(); };
        links.clearSelectedQuotations = [this] { m_main.quotations.clear(); };
        links.uploadWebshopStock = [this](int invoiceId, bool decrease) {
            m_main.uploads.append({invoiceId, decrease});
            return true;
        };
        links.orderInvoiced = [this](int orderId) { m_main.invoicedOrders.append(orderId); };
    }

    Connection &db() { return form().DataBase; }
    int bookId() { return scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s); }
    double value(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params).toDouble();
    }
    // A product with 10 in both stock counters.
    int stockedProduct(const QString &name)
    {
        const int id = form().GetNewID();
        db().execute(u"INSERT INTO PRODUCT (ID, QU, QUANTITY, WSQUANTITY, PRODUCTTYPE, "
                     "ACTIVEITEM) VALUES (?, 'db', 10, 10, 0, 1)"_s,
                     {id});
        db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES "
                     "(?, 'hu', ?)"_s,
                     {id, name});
        return id;
    }
    void addLine(int draft, const QVariant &product, const QString &name, const QString &unit,
                 double quantity, double price)
    {
        db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                     "EGYSEGAR, AFA, ROWNR) VALUES (gen_id(IDGEN,1), ?, ?, ?, ?, ?, ?, 27, 1)"_s,
                     {draft, product, name, unit, quantity, price});
    }
    // A stored draft of user 0 with one line of 2 x 1000 at 27 % (gross 2540); its id.
    int storedDraft(const QString &payMode, bool paid, int orderId, int product)
    {
        const int currency = scalar(u"SELECT MIN(ID) FROM CURRENCY"_s);
        const int draft = form().GetNewID();
        db().execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, INVOICEBOOKID, ELOTAG, SORSZAM, "
                     "UTOTAG, LEZARVA, FIZMOD, FIZETVE, VEVONEV, ROGZDAT, EUROSZORZO, SZAMLATIP, "
                     "ENVFEE_ENABLED, VALUTAID, ALAPVALUTAID, ORDERID, MODKESZLET, RIGHTSYMBOL) "
                     "VALUES (?, 0, ?, 'D', 0, 0, 0, ?, ?, 'O''Brien \"Kft\"', 'NOW', 1, 0, 0, ?, "
                     "?, ?, 0, 'Ft')"_s,
                     {draft, bookId(), payMode, paid ? 1 : 0, currency, currency, orderId});
        addLine(draft, product, u"Csavar"_s, u"db"_s, 2, 1000);
        // Made from the order: what it saw of it, as the conversion keeps it.
        if (orderId > 0)
            recordDraftSources(db(), draft,
                               seeCloseSources(db(), {{CloseSource::WebshopOrder, orderId}}));
        return draft;
    }
    // A draft opened in the editor with every required field, the customer typed by name.
    int typedDraft(const QString &payMode)
    {
        EXPECT_TRUE(editor().lifecycle().newInvoice());
        const int draft = scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP"_s);
        db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                     "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', "
                     "SZALLITOADOSZAM='12345678-1-41', VEVONEV='O''Brien \"Kft\"', "
                     "VEVOIRSZ='2000', VEVOVAROS='Szentendre', VEVOCIM='Kossuth', "
                     "CUSTOMER_ADDRESSTYPE='utca', CUSTOMER_HOUSENR='3', EUROSZORZO=1, "
                     "VEVOAZO=0, FIZMOD=? WHERE ID=?"_s,
                     {payMode, draft});
        return draft;
    }
    void failAt(const QString &failing)
    {
        editor().close().setStepObserver([failing](const QString &step) {
            if (step == failing)
                throw std::runtime_error("injected");
        });
    }
    void dropDraftDataSets()
    {
        for (DataSet *set : {&form().SzlakitT_TMP_EnvFee, &form().SzlakitT_TMP,
                             &form().SzlakifT_TMP})
            set->close();
    }
    bool asked(const QString &text) const
    {
        for (const auto &shown : m_dialogs.shown)
            if (shown.text == text)
                return true;
        return false;
    }

    StepsMainWindow m_main;
};

// A customer typed by name, a line typed without a product and a unit nobody has become master
// data before the close, and the invoice carries their ids; a close that fails afterwards leaves
// them in the master data and their ids in the draft, so the next close creates none again.
// A user may have a deposit draft beside the invoice draft: the invoice's close takes its own.
TEST_F(CloseStepsTest, TheCloseTakesTheInvoiceDraftNotTheDepositDraftBesideIt)
{
    const int draft = typedDraft(u"Készpénz"_s);
    addLine(draft, 0, u"Munka"_s, u"db"_s, 1, 1000);
    db().execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, INVOICECAST, INVOICEBOOKID, VALUTAID, "
                 "ALAPVALUTAID, VEVONEV) SELECT gen_id(IDGEN,1), USERID, 2, INVOICEBOOKID, "
                 "VALUTAID, ALAPVALUTAID, 'Előleg Kft' FROM SZLAKIF_TMP WHERE ID=?"_s,
                 {draft});
    ASSERT_GT(scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s), draft);
    m_dialogs.confirmationAnswers = {crYes};

    EXPECT_TRUE(editor().close().BuCloseszamlaClick());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s), 1);
    EXPECT_EQ(db().scalar(u"SELECT VEVONEV FROM SZLAKIF"_s).toString(), u"O'Brien \"Kft\""_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(draft)), 0);
}

TEST_F(CloseStepsTest, TypedCustomerLineAndUnitBecomeMasterDataAndStayAfterAFailedClose)
{
    const int screw = stockedProduct(u"Csavar"_s);
    const int draft = typedDraft(u"Készpénz"_s);
    addLine(draft, screw, u"Csavar"_s, u"db"_s, 2, 1000);
    addLine(draft, 0, u"Szerelés doboz10díj"_s, u"doboz10"_s, 3, 5000);
    const QString customer = u"O'Brien \"Kft\""_s;
    const auto customers = [&] {
        return scalar(u"SELECT COUNT(*) FROM CUSTOMER WHERE NAME='O''Brien \"Kft\"'"_s);
    };
    const auto labourProducts = [&] {
        return scalar(u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION WHERE NAME='Szerelés doboz10díj'"_s);
    };
    const int unitsBefore = scalar(u"SELECT COUNT(*) FROM ME"_s);
    m_view.marks[0].reliability = 2; // a doubtful customer was shown

    struct Attempt
    {
        const char *name;
        QString failing; // empty: the close succeeds
    };
    for (const Attempt &attempt : {Attempt{"the close fails", u"copy"_s}, Attempt{"it succeeds", {}}}) {
        SCOPED_TRACE(attempt.name);
        if (!attempt.failing.isEmpty())
            failAt(attempt.failing);
        else
            editor().close().setStepObserver({});
        m_dialogs.confirmationAnswers = {crYes}; // close

        // The webshop module makes a new customer active; its stand-in here does not.
        db().execute(u"UPDATE CUSTOMER SET ACTIVEITEM=1"_s);

        EXPECT_EQ(editor().close().BuCloseszamlaClick(), attempt.failing.isEmpty());
        if (!attempt.failing.isEmpty()) {
            // The draft stays open and its grid shows the lines' prices again.
            DataSet &shown = form().SzlakitT_TMP;
            ASSERT_TRUE(shown.isActive());
            ASSERT_TRUE(shown.locate(u"CIKKNEV"_s, u"Csavar"_s));
            EXPECT_EQ(shown.fieldByName(u"Egysegar_Origin"_s).asFloat(), 1000);
        }

        EXPECT_EQ(customers(), 1);
        EXPECT_EQ(labourProducts(), 1);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ME"_s), unitsBefore + 1);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ME WHERE ME='doboz10'"_s), 1);
        const int customerId = scalar(u"SELECT ID FROM CUSTOMER WHERE NAME='O''Brien \"Kft\"'"_s);
        const int labour = scalar(u"SELECT PRODUCTID FROM PRODUCTDESCRIPTION WHERE "
                                  "NAME='Szerelés doboz10díj'"_s);
        const QString head = attempt.failing.isEmpty() ? u"SZLAKIF"_s : u"SZLAKIF_TMP"_s;
        const QString lines = attempt.failing.isEmpty() ? u"SZLAKIT"_s : u"SZLAKIT_TMP"_s;
        EXPECT_EQ(scalar(u"SELECT VEVOAZO FROM %1"_s.arg(head)), customerId);
        EXPECT_EQ(db().scalar(u"SELECT VEVONEV FROM %1"_s.arg(head)).toString(), customer);
        EXPECT_EQ(scalar(u"SELECT CIKKAZO FROM %1 WHERE CIKKNEV='Szerelés doboz10díj'"_s.arg(lines)),
                  labour);
        EXPECT_EQ(scalar(u"SELECT CIKKAZO FROM %1 WHERE CIKKNEV='Csavar'"_s.arg(lines)), screw);
        if (!attempt.failing.isEmpty()) {
            EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s), 0);
            EXPECT_EQ(m_view.retentionRefreshes, 0);
        }
    }
    EXPECT_EQ(scalar(u"SELECT SORSZAM FROM SZLAKIF"_s), 40);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 0);
    // The editor shows no customer's marks and no retention mark any more.
    EXPECT_EQ(m_view.marks[0].reliability, 10);
    EXPECT_EQ(m_view.marks[0].taxPayerType, -1);
    EXPECT_EQ(m_view.retentionRefreshes, 1);
}

// An invoice made from a till receipt: only in cash, never asked about the stock nor moving it,
// and the receipt names the invoice and its customer once the invoice is stored.
TEST_F(CloseStepsTest, AnInvoiceFromATillReceiptIsCashMovesNoStockAndLinksTheReceipt)
{
    config().SetConfirm_ModifyKeszlet(true); // would ask about the stock
    const int screw = stockedProduct(u"Csavar"_s);
    db().execute(u"INSERT INTO RECEIPT (ID, RECEIPTOK) VALUES (5001, 1)"_s);
    struct Case
    {
        const char *name;
        QString payMode;
        QString failing; // a step of the close that fails; empty: none
        bool closed;
    };
    const Case cases[] = {
        {"transfer is refused at the pay mode", u"Átutalás"_s, {}, false},
        {"a failed close links nothing", u"Készpénz"_s, u"log"_s, false},
        {"cash closes", u"Készpénz"_s, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dropDraftDataSets();
        db().execute(u"DELETE FROM SZLAKIT_TMP"_s);
        db().execute(u"DELETE FROM SZLAKIF_TMP"_s);
        const int draft = typedDraft(c.payMode);
        addLine(draft, screw, u"Csavar"_s, u"db"_s, 2, 1000);
        m_main.receiptId = 5001;
        m_main.receiptPageRefreshes = 0;
        m_view.balloons.clear();
        m_dialogs.shown.clear();
        m_dialogs.confirmationAnswers = {crYes, crYes}; // close (and a stock question, if any)
        if (c.failing.isEmpty())
            editor().close().setStepObserver({});
        else
            failAt(c.failing);

        EXPECT_EQ(editor().close().BuCloseszamlaClick(), c.closed);

        EXPECT_FALSE(asked(u"Modify the stock?"_s));
        EXPECT_EQ(value(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {screw}), 10);
        const int invoice = scalar(u"SELECT COALESCE(MAX(ID),0) FROM SZLAKIF"_s);
        EXPECT_EQ(invoice != 0, c.closed);
        EXPECT_EQ(scalar(u"SELECT COALESCE(INVOICEID,0) FROM RECEIPT WHERE ID=5001"_s), invoice);
        EXPECT_EQ(m_main.receiptId, c.closed ? 0 : 5001);
        EXPECT_EQ(m_main.receiptPageRefreshes, c.closed ? 1 : 0);
        if (c.closed) {
            EXPECT_EQ(scalar(u"SELECT MODKESZLET FROM SZLAKIF"_s), 0);
            EXPECT_EQ(db().scalar(u"SELECT INVOICENAME FROM RECEIPT WHERE ID=5001"_s).toString(),
                      u"O'Brien \"Kft\""_s);
        }
        if (c.payMode == u"Átutalás"_s) {
            ASSERT_EQ(m_view.balloons.size(), 1);
            EXPECT_EQ(m_view.balloons.first().control, u"DBCfizmod"_s);
            EXPECT_EQ(m_view.balloons.first().text,
                      u"Nyugtából csak készpénzes számlát lehet készíteni!"_s);
            EXPECT_EQ(m_view.balloons.first().title, u"Warning!"_s);
        }
    }
}

// A webshop order's invoice with the setting on takes the webshop's stock inside the close,
// marks itself so and sends the change only after the commit; otherwise the program's stock.
TEST_F(CloseStepsTest, AWebshopOrdersInvoiceTakesTheWebshopStockAndSendsItAfterTheCommit)
{
    struct Case
    {
        const char *name;
        bool setting;
        int orderId;
        QString failing;
        double quantity, webshopQuantity; // after the close
        int stockId;
        bool uploaded;
    };
    const Case cases[] = {
        {"webshop order, setting on", true, 5, {}, 10, 8, 1, true},
        {"a failure gives the webshop stock back", true, 5, u"links"_s, 10, 10, -1, false},
        {"setting off", false, 5, {}, 8, 10, 0, false},
        {"no order", true, 0, {}, 8, 10, 0, false},
    };
    // The order the drafts were made from; the close locks it and reads it again.
    form().DataBase.execute(u"INSERT INTO ORDERS (ID, STATUS) VALUES (5, 1)"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        config().SetInvoiceFromOrderFromWsQuantity(c.setting);
        const int product = stockedProduct(u"Termék %1"_s.arg(QString::fromLatin1(c.name)));
        const int draft = storedDraft(u"Átutalás"_s, false, c.orderId, product);
        m_main.uploads.clear();
        if (c.failing.isEmpty())
            editor().close().setStepObserver({});
        else
            failAt(c.failing);

        const InvoiceCloseResult result =
            editor().close().CloseInvoice(draft, InvoiceCloseChoice{true, false});

        EXPECT_EQ(result.closed, c.failing.isEmpty());
        EXPECT_EQ(value(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {product}), c.quantity);
        EXPECT_EQ(value(u"SELECT WSQUANTITY FROM PRODUCT WHERE ID=?"_s, {product}),
                  c.webshopQuantity);
        if (result.closed) {
            EXPECT_EQ(scalar(u"SELECT COALESCE(STOCKID,0) FROM SZLAKIF WHERE ID=%1"_s.arg(
                          result.invoiceId)),
                      c.stockId);
        }
        if (c.uploaded)
            EXPECT_EQ(m_main.uploads, (QList<QPair<int, bool>>{{result.invoiceId, true}}));
        else
            EXPECT_TRUE(m_main.uploads.isEmpty());
        db().execute(u"DELETE FROM SZLAKIT_TMP"_s);
        db().execute(u"DELETE FROM SZLAKIF_TMP"_s);
    }
}

// The imported invoice finished and the webshop order invoiced are marked in the close's
// transaction: a failed close marks neither and keeps the main window's import.
TEST_F(CloseStepsTest, TheImportAndTheOrderAreMarkedWithTheInvoiceOrNotAtAll)
{
    db().execute(u"INSERT INTO SZLAIMPORT (ID, INVOICEID, IMPORTED) VALUES (1, 777, 0)"_s);
    db().execute(u"INSERT INTO SZLAIMPORT (ID, INVOICEID, IMPORTED) VALUES (2, 777, 0)"_s);
    db().execute(u"INSERT INTO SZLAIMPORT (ID, INVOICEID, IMPORTED) VALUES (3, 778, 0)"_s);
    db().execute(u"INSERT INTO ORDERSTATUS (ID, NOTIFY, NAME, ISINVOICED) VALUES (1, 0, 'Új', 0)"_s);
    db().execute(u"INSERT INTO ORDERSTATUS (ID, NOTIFY, NAME, ISINVOICED) VALUES (4, 0, "
                 "'Számlázva', 1)"_s);
    db().execute(u"INSERT INTO ORDERS (ID, STATUS) VALUES (5, 1)"_s);
    db().execute(u"INSERT INTO ORDERS (ID, STATUS) VALUES (6, 1)"_s);
    const int product = stockedProduct(u"Csavar"_s);

    for (const QString &failing : {u"log"_s, QString()}) {
        SCOPED_TRACE(failing.toStdString());
        m_main.importId = 777;
        m_main.invoicedOrders.clear();
        if (failing.isEmpty())
            editor().close().setStepObserver({});
        else
            failAt(failing);
        const int draft = storedDraft(u"Átutalás"_s, false, 5, product);

        const bool closed = editor().close().CloseInvoice(draft, {}).closed;

        EXPECT_EQ(closed, failing.isEmpty());
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE IMPORTED=1"_s), closed ? 2 : 0);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE INVOICEID=778 AND IMPORTED=1"_s),
                  0);
        EXPECT_EQ(m_main.importId, closed ? 0 : 777);
        EXPECT_EQ(scalar(u"SELECT STATUS FROM ORDERS WHERE ID=5"_s), closed ? 4 : 1);
        EXPECT_EQ(scalar(u"SELECT STATUS FROM ORDERS WHERE ID=6"_s), 1);
        // The webshop hears of the invoiced order only after the commit.
        EXPECT_EQ(m_main.invoicedOrders, closed ? QList<int>{5} : QList<int>{});
        db().execute(u"DELETE FROM SZLAKIT_TMP"_s);
        db().execute(u"DELETE FROM SZLAKIF_TMP"_s);
    }
    // Without a status that means invoiced the order keeps its own.
    db().execute(u"UPDATE ORDERSTATUS SET ISINVOICED=0"_s);
    db().execute(u"UPDATE ORDERS SET STATUS=1"_s);
    editor().close().setStepObserver({});
    EXPECT_TRUE(editor().close().CloseInvoice(storedDraft(u"Átutalás"_s, false, 5, product), {})
                    .closed);
    EXPECT_EQ(scalar(u"SELECT STATUS FROM ORDERS WHERE ID=5"_s), 1);
}

// Delivery notes and quotations invoiced together: marked invoiced, each quotation with an
// instalment of the invoice's gross and paid with a paid invoice, all inside the close; the
// main window's lists cleared after the commit. A list that is not a list of ids marks nothing.
TEST_F(CloseStepsTest, DeliveryNotesAndQuotationsInvoicedTogetherAreTiedInsideTheClose)
{
    const int huf = scalar(u"SELECT MIN(ID) FROM CURRENCY"_s);
    for (const int id : {7001, 7004, 7005})
        db().execute(u"INSERT INTO AJANLF (ID, FIZETVE, INVOICEFROMTHIS, VALUTAID, ALAPVALUTAID) "
                     "VALUES (?, 0, 0, ?, ?)"_s,
                     {id, huf, huf});
    for (const int id : {7002, 7003})
        db().execute(u"INSERT INTO SZLEVF (ID, INVOICEFROMTHIS, VALUTAID, ALAPVALUTAID) VALUES "
                     "(?, 0, ?, ?)"_s,
                     {id, huf, huf});
    const int product = stockedProduct(u"Csavar"_s);
    const auto marked = [&](const QString &table) {
        return scalar(u"SELECT COUNT(*) FROM %1 WHERE INVOICEFROMTHIS=1"_s.arg(table));
    };
    struct Case
    {
        const char *name;
        QString deliveries, quotations, failing;
        int deliveriesMarked, quotationsMarked, paidMarked;
        bool cleared;
    };
    const Case cases[] = {
        {"a failed close ties none", u"7002, 7003"_s, u"7001,7004"_s, u"log"_s, 0, 0, 0, false},
        {"not a list of ids", u"7002,x"_s, u"7005 OR 1=1"_s, {}, 0, 0, 0, true},
        {"the close ties all", u"7002, 7003"_s, u"7001,7004"_s, {}, 2, 2, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_main.deliveries = c.deliveries;
        m_main.quotations = c.quotations;
        if (c.failing.isEmpty())
            editor().close().setStepObserver({});
        else
            failAt(c.failing);
        const int draft = storedDraft(u"Átutalás"_s, true, 0, product);

        const InvoiceCloseResult result = editor().close().CloseInvoice(draft, {});

        EXPECT_EQ(result.closed, c.failing.isEmpty());
        EXPECT_EQ(marked(u"SZLEVF"_s), c.deliveriesMarked);
        EXPECT_EQ(marked(u"AJANLF"_s), c.quotationsMarked);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF WHERE FIZETVE=1"_s), c.paidMarked);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INSTALMENT_QUOTATION"_s), c.quotationsMarked);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF"_s), 3);
        EXPECT_EQ(m_main.deliveries.isEmpty(), c.cleared);
        EXPECT_EQ(m_main.quotations.isEmpty(), c.cleared);
        if (c.quotationsMarked > 0) {
            Cursor rows = db().openCursor(u"SELECT QUOTATIONID, PAYVALUE, VOUCHERDATA FROM "
                                          "INSTALMENT_QUOTATION ORDER BY QUOTATIONID"_s);
            for (const int quotation : {7001, 7004}) {
                ASSERT_TRUE(rows.next());
                EXPECT_EQ(rows.toInt(0), quotation);
                EXPECT_DOUBLE_EQ(rows.toDouble(1), 2540);
                EXPECT_EQ(rows.toString(2), u"Számla: SZ%1/%2"_s.arg(
                                                result.number.Sorszam, 6, 10, QChar(u'0'))
                                                .arg(thisYear()));
            }
        }
        db().execute(u"DELETE FROM SZLAKIT_TMP"_s);
        db().execute(u"DELETE FROM SZLAKIF_TMP"_s);
    }

    // The quotation being invoiced on its own is also among those invoiced together: it gets
    // one instalment, not two.
    db().execute(u"DELETE FROM INSTALMENT_QUOTATION"_s);
    editor().close().setStepObserver({});
    config().SetAjanlToSzlaID(7005);
    m_main.deliveries.clear();
    m_main.quotations = u"7005"_s;
    ASSERT_TRUE(editor().close().CloseInvoice(storedDraft(u"Átutalás"_s, true, 0, product), {}).closed);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INSTALMENT_QUOTATION WHERE QUOTATIONID=7005"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INSTALMENT_QUOTATION"_s), 1);
}

// After a cash invoice's commit: the incoming cash voucher when the setting asks for it, the
// program keeps cash vouchers and the user agrees; the change calculator when it is on.
TEST_F(CloseStepsTest, ACashInvoiceOffersTheCashVoucherAndTheChangeCalculator)
{
    const int product = stockedProduct(u"Csavar"_s);
    struct Case
    {
        const char *name;
        QString payMode;
        bool voucherSetting, voucherHook, calculator;
        std::optional<int> answer; // the voucher question's answer; none: not asked
        bool voucherMade, changeShown;
    };
    const Case cases[] = {
        {"cash, yes", u"Készpénz"_s, true, true, false, crYes, true, false},
        {"cash, no", u"Készpénz"_s, true, true, false, crNo, false, false},
        {"no cash vouchers kept", u"Készpénz"_s, true, false, false, std::nullopt, false, false},
        {"setting off, calculator on", u"Készpénz"_s, false, true, true, std::nullopt, false, true},
        {"transfer", u"Átutalás"_s, true, true, true, std::nullopt, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        config().SetPenztarbizonylat_After_Szamla(c.voucherSetting);
        config().SetChangeCalculatorEnabled(c.calculator);
        QList<std::tuple<int, int, double>> vouchers;
        editor().environment().newCashInVoucher =
            c.voucherHook ? std::function<void(int, int, double)>(
                                [&vouchers](int kind, int invoice, double amount) {
                                    vouchers.append({kind, invoice, amount});
                                })
                          : std::function<void(int, int, double)>();
        m_view.changes.clear();
        m_dialogs.shown.clear();
        m_dialogs.confirmationAnswers.clear();
        if (c.answer)
            m_dialogs.confirmationAnswers = {*c.answer};
        const int draft = storedDraft(c.payMode, false, 0, product);

        const InvoiceCloseResult result = editor().close().CloseInvoice(draft, {});

        ASSERT_TRUE(result.closed);
        EXPECT_EQ(asked(u"Create Deposit receipt from this invoice?"_s), c.answer.has_value());
        if (c.voucherMade)
            EXPECT_EQ(vouchers, (QList<std::tuple<int, int, double>>{
                                    {0, result.invoiceId, result.gross}}));
        else
            EXPECT_TRUE(vouchers.isEmpty());
        if (c.changeShown) {
            ASSERT_EQ(m_view.changes.size(), 1);
            EXPECT_EQ(m_view.changes.first().rightSymbol, u"Ft"_s);
            EXPECT_DOUBLE_EQ(m_view.changes.first().payable, 2540);
            EXPECT_EQ(m_view.changes.first().roundToFive,
                      scalar(u"SELECT ROUNDTOFIVE FROM SZLAKIF WHERE ID=%1"_s.arg(
                          result.invoiceId)) == 1);
        } else {
            EXPECT_TRUE(m_view.changes.isEmpty());
        }
    }
}

// Three cash lines at 27 %: counted line by line the gross is 1564.01, while the invoice prints
// its rounded net and VAT, 1232 + 333 = 1565 (the default book rounds totals to whole forints).
// The page shows that total, and the payment of the paid invoice, the instalment of the quotation
// invoiced, the cash voucher and the change calculator all get it.
TEST_F(CloseStepsTest, APaidCashInvoiceHandsOnTheTotalItsPageShows)
{
    const int huf = scalar(u"SELECT MIN(ID) FROM CURRENCY"_s);
    db().execute(u"INSERT INTO AJANLF (ID, FIZETVE, INVOICEFROMTHIS, VALUTAID, ALAPVALUTAID) "
                 "VALUES (7101, 0, 0, ?, ?)"_s,
                 {huf, huf});
    config().SetAjanlToSzlaID(7101);
    config().SetPenztarbizonylat_After_Szamla(true);
    config().SetChangeCalculatorEnabled(true);
    QList<double> vouchers;
    editor().environment().newCashInVoucher = [&vouchers](int, int, double amount) {
        vouchers.append(amount);
    };
    m_dialogs.confirmationAnswers = {crYes}; // the cash voucher
    const int draft = typedDraft(u"Készpénz"_s);
    db().execute(u"UPDATE SZLAKIF_TMP SET FIZETVE=1 WHERE ID=?"_s, {draft});
    const int product = stockedProduct(u"Csavar"_s);
    addLine(draft, product, u"Csavar"_s, u"kg"_s, 1.5, 321);
    addLine(draft, product, u"Csavar"_s, u"db"_s, 2, 250);
    addLine(draft, product, u"Csavar"_s, u"db"_s, 1, 250);
    form().SzlakitT_TMP.refresh();
    editor().totals().recompute(0, -1);
    ASSERT_EQ(m_view.sums.value(0).size(), 3);
    EXPECT_EQ(m_view.sums.value(0).at(2), u"1\u00A0565,00 Ft "_s);
    EXPECT_DOUBLE_EQ(editor().totals().draftSums(0, -1).gross, 1565);

    const InvoiceCloseResult result = editor().close().CloseInvoice(draft, {});

    ASSERT_TRUE(result.closed) << result.error.toStdString();
    EXPECT_DOUBLE_EQ(result.gross, 1565);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT PAYVALUE FROM INSTALMENT_INVOICE WHERE INVOICEID=?"_s,
                                 {result.invoiceId})
                         .toDouble(),
                     1565);
    EXPECT_DOUBLE_EQ(
        db().scalar(u"SELECT PAYVALUE FROM INSTALMENT_QUOTATION WHERE QUOTATIONID=7101"_s)
            .toDouble(),
        1565);
    EXPECT_EQ(vouchers, QList<double>{1565});
    ASSERT_EQ(m_view.changes.size(), 1);
    EXPECT_DOUBLE_EQ(m_view.changes.first().payable, 1565);
}

// The e-invoice work area as the close sees it: every e-invoice made.
class StepsDelivery : public InvoiceDelivery
{
public:
    QList<int> eInvoices;
    void SzamlaNyomtatas(bool, int, bool, int, bool) override {}
    void SzamlaNyomtatas_DepInv(int, bool, int) override {}
    EInvoiceOutcome DeliverEInvoice(int InvoiceID) override
    {
        eInvoices.append(InvoiceID);
        return EInvoiceOutcome::Uploaded;
    }
    bool RemotePrint(int, bool, bool) override { return false; }
    bool RemoteRePrint(int, int) override { return false; }
    bool BuEInvoiceClick(int) override { return false; }
    QString EInvoiceDirectory() const override { return {}; }
};

// An e-invoice for a customer typed by name is refused with the output's own requirement (the
// customer's e-mail address) before anything is created or stored: the customer the close would
// make has no address to send it to.
TEST_F(CloseStepsTest, AnEInvoiceForATypedCustomerIsRefusedBeforeAnythingIsCreated)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    config().SetEInvoiceStorage(folder.path());
    config().SetEInvoiceEnabled(1);
    config().SetEmail(u"kiallito@ceg.hu"_s);
    StepsDelivery delivery;
    editor().close().setDelivery(&delivery);
    const int draft = typedDraft(u"Átutalás"_s);
    addLine(draft, 0, u"Szerelés"_s, u"doboz10"_s, 1, 5000);
    db().execute(u"UPDATE SZLAKIF_TMP SET INVOICECAST=1, SZAMLATIP=0 WHERE ID=?"_s, {draft});
    const int customersBefore = scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s);
    const int productsBefore = scalar(u"SELECT COUNT(*) FROM PRODUCT"_s);
    m_dialogs.confirmationAnswers = {crYes, crYes}; // close; the e-invoice

    EXPECT_FALSE(editor().close().BuCloseszamlaClick());

    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_TRUE(m_dialogs.shown.last().text.startsWith(u"Customer's email address is required"_s))
        << m_dialogs.shown.last().text.toStdString();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CUSTOMER"_s), customersBefore);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PRODUCT"_s), productsBefore);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ME WHERE ME='doboz10'"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s), 0);
    EXPECT_EQ(scalar(u"SELECT VEVOAZO FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(draft)), 0);
    EXPECT_TRUE(delivery.eInvoices.isEmpty());
    editor().close().setDelivery(nullptr);
}

TEST(CloseStepsIdList, TakesOnlyListsOfWholeIdsAboveZero)
{
    EXPECT_EQ(InvoiceCloseSteps::idList(u" 7, 8 ,9,8,"_s), (QList<int>{7, 8, 9}));
    EXPECT_EQ(InvoiceCloseSteps::idList(QString()), QList<int>{});
    for (const QString &bad : {u"7,x"_s, u"7 OR 1=1"_s, u"0"_s, u"-3"_s, u"1.5"_s})
        EXPECT_FALSE(InvoiceCloseSteps::idList(bad).has_value()) << bad.toStdString();
}

} // namespace
