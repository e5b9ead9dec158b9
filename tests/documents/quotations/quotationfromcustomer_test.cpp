// The customer page's "new document" items in the real main window (offscreen): a new quotation
// for the customer under the cursor takes the customer and the customer's payment mode and
// deadline; a second one is refused while the draft is open; the delivery-note item starts a
// note for the customer.

#include "quotationpagetesting.h"

#include "salesdocs/delivery/ui/tdeliveryframe.h"
#include "foundation/dataset/dataset.h"
#include "masterdata/customers/ui/tcustomerserviceframe.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"

#include <QAction>
#include <QDate>

using namespace Qt::StringLiterals;

namespace {

class QuotationFromCustomerTest : public QuotationPageTest
{
protected:
    // A customer paying in cash within 15 days.
    void addCustomer()
    {
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, PAYMENTID, "
                     "PAYMENTDEADLINE, RELIABILITY, ACTIVEITEM) VALUES (7001, 'Tóth Péter', "
                     "'6720', 'Szeged', 'Kárász utca', (SELECT FIRST 1 ID FROM FIZMOD WHERE "
                     "FIZMOD='Készpénz'), 15, 10, 1)"_s);
    }
    // The customer page with the customer under the cursor, and one of its new-document items.
    QAction *customerItem(LedgoraApplication &app, const QString &item)
    {
        TMainForm &main = *app.MainForm();
        main.tabSheetHandler(true, u"MTsCustomer"_s, true);
        auto *customers =
            qobject_cast<TCustomerServiceFrame *>(main.PageOf(u"MTsCustomer"_s));
        EXPECT_NE(customers, nullptr);
        if (!customers)
            return nullptr;
        DataSet &rows = app.WSDataForm()->CustomerT();
        if (!rows.isActive())
            rows.open();
        rows.refresh();
        EXPECT_TRUE(rows.locate(u"ID"_s, 7001));
        auto *action = customers->findChild<QAction *>(item);
        EXPECT_NE(action, nullptr) << item.toStdString();
        return action;
    }
};

TEST_F(QuotationFromCustomerTest, ANewQuotationForTheCustomerTakesTheCustomersPaymentMode)
{
    addCustomer();
    LedgoraApplication &app = startedAsAdministrator();
    QAction *item = customerItem(app, u"MiNewQuotation"_s);
    ASSERT_NE(item, nullptr);
    item->trigger();

    TQuotationFrame &page = quotationPage(app);
    ASSERT_TRUE(page.Editor().draftOpen());
    EXPECT_EQ(app.MainForm()->ActualPage, pgAjanlat);
    const DataSet &head = app.DataForm()->AjanlfT_TMP;
    EXPECT_EQ(head.fieldByName(u"VEVOAZO"_s).asInteger(), 7001);
    EXPECT_EQ(head.fieldByName(u"VEVONEV"_s).asString(), u"Tóth Péter"_s);
    EXPECT_EQ(head.fieldByName(u"FIZMOD"_s).asString(), u"Készpénz"_s);
    // The customer's own deadline, not the cash mode's 0 days.
    EXPECT_EQ(head.fieldByName(u"FIZHATIDO"_s).asDateTime().date(),
              QDate::currentDate().addDays(15));
    EXPECT_EQ(db().scalar(u"SELECT VEVOAZO FROM AJANLF_TMP"_s).toInt(), 7001);
    EXPECT_EQ(control<QLineEdit>(page, u"DBEVevoNev"_s)->text(), u"Tóth Péter"_s);

    // While the draft is open a second one is refused; the draft keeps its customer.
    db().execute(u"UPDATE CUSTOMER SET NAME='Másik' WHERE ID=7001"_s);
    item = customerItem(app, u"MiNewQuotation"_s);
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM AJANLF_TMP"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT VEVONEV FROM AJANLF_TMP"_s).toString(), u"Tóth Péter"_s);
}

TEST_F(QuotationFromCustomerTest, TheDeliveryNoteItemStartsANoteForTheCustomer)
{
    addCustomer();
    LedgoraApplication &app = startedAsAdministrator();
    QAction *item = customerItem(app, u"MiNewDelivery"_s);
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto *delivery = app.MainForm()->findChild<TDeliveryFrame *>(u"DeliveryFrame"_s);
    ASSERT_NE(delivery, nullptr);
    EXPECT_TRUE(delivery->Editor().draftOpen());
    EXPECT_EQ(db().scalar(u"SELECT VEVOAZO FROM SZLEVF_TMP"_s).toInt(), 7001);
    EXPECT_EQ(db().scalar(u"SELECT VEVOVAROS FROM SZLEVF_TMP"_s).toString(), u"Szeged"_s);
}

} // namespace
