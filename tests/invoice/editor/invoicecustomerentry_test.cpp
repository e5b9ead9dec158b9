// The customer side of the invoice editor's input panel: the typed name narrows or locates the
// customer list, Enter takes the customer into the draft or starts a new one of the typed name,
// Esc clears the draft's customer; a quantity typed with letters changes nothing.

#include "invoicegridtesting.h"

#include "data/datamodule/booksheld.h"
#include "invoice/editor/invoicedeposit.h"
#include "foundation/text/numberinput.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

class InvoiceCustomerEntryTest : public WebshopInvoiceEditorTest
{
protected:
    InvoiceCustomer &customers() { return editor().customer(); }
    QVariant headerValue(const QString &column)
    {
        return draftValue(u"SELECT %1 FROM SZLAKIF_TMP"_s.arg(column));
    }
    QVariant draftOf(int cast, const QString &column)
    {
        return draftValue(u"SELECT %1 FROM SZLAKIF_TMP WHERE INVOICECAST=?"_s.arg(column), {cast});
    }
};

TEST_F(InvoiceCustomerEntryTest, TypingNarrowsTheCustomerListOrLocatesByTheSearchMethod)
{
    for (const QString &name : {u"Abbey Kft."_s, u"Kabala Bt."_s, u"Szabó Anna"_s, u"Zöld Zrt."_s})
        newCustomer(name, name.startsWith(u'K') ? 3 : 10);
    openDraft();
    const struct
    {
        bool newMethod;
        QString typed;
        int listed;
        QString enterText;
        bool chosen;
        int reliability;
    } cases[] = {
        {true, u"ab"_s, 3, u"Abbey Kft."_s, true, 10},
        {false, u"ab"_s, 4, u"Abbey Kft."_s, true, 10},
        {true, u"kab"_s, 1, u"Kabala Bt."_s, true, 3},
        {true, u"anna"_s, 1, u"Szabó Anna"_s, true, 10}, // the only one counts as found
        {true, u"xyz"_s, 0, u"xyz"_s, false, 10},
        {false, u"xyz"_s, 4, u"xyz"_s, false, 10},
        {true, u"O'Neil \"Jr\""_s, 0, u"O'Neil \"Jr\""_s, false, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + (c.newMethod ? " new" : " old"));
        config().SetNewSearchMethod(c.newMethod);
        const InvoiceCustomer::Selection shown = customers().searchCustomer(c.typed);
        EXPECT_EQ(m_ws->CustomerListQ.recordCount(), c.listed);
        EXPECT_EQ(shown.enterText, c.enterText);
        EXPECT_EQ(shown.entryChosen, c.chosen);
        EXPECT_EQ(shown.reliability, c.reliability);
        EXPECT_EQ(shown.reliabilityWarning, c.reliability < 10);
        customers().closeCustomerList();
        EXPECT_FALSE(m_ws->CustomerListQ.filtered());
    }
}

TEST_F(InvoiceCustomerEntryTest, EnterTakesTheChosenCustomerIntoTheDraftHeader)
{
    const int abbey = newCustomer(u"Abbey Kft."_s);
    const int loose = newCustomer(u"Laza Bt."_s, 10, false);
    openDraft();
    config().SetNewSearchMethod(true);
    bool editorNeeded = true;
    const InvoiceCustomer::Selection shown = customers().searchCustomer(u"abb"_s);
    EXPECT_EQ(customers().takeCustomer(shown.enterText, editorNeeded),
              InvoiceCustomer::Taken::Customer);
    EXPECT_FALSE(editorNeeded);
    EXPECT_EQ(headerValue(u"VEVOAZO"_s).toInt(), abbey);
    EXPECT_EQ(headerValue(u"VEVONEV"_s).toString(), u"Abbey Kft."_s);
    EXPECT_EQ(headerValue(u"VEVOVAROS"_s).toString(), u"Budapest"_s);
    EXPECT_FALSE(m_ws->CustomerListQ.filtered());
    // The group and reliability marks follow the choice.
    EXPECT_FALSE(m_view.marks[0].newCustomer);

    // A customer whose address is not stored in parts wants the customer editor.
    const InvoiceCustomer::Selection other = customers().searchCustomer(u"laza"_s);
    EXPECT_EQ(customers().takeCustomer(other.enterText, editorNeeded),
              InvoiceCustomer::Taken::Customer);
    EXPECT_TRUE(editorNeeded);
    EXPECT_EQ(headerValue(u"VEVOAZO"_s).toInt(), loose);
}

TEST_F(InvoiceCustomerEntryTest, AnUnmatchedNameBecomesANewCustomerOfThatNameLiterally)
{
    newCustomer(u"Abbey Kft."_s);
    openDraft();
    config().SetNewSearchMethod(true);
    const int before = draftValue(u"SELECT COUNT(*) FROM CUSTOMER"_s).toInt();
    const QString typed = u"O'Neil \"Jr\" & Társa; DROP TABLE CUSTOMER"_s;
    const InvoiceCustomer::Selection shown = customers().searchCustomer(typed);
    ASSERT_FALSE(shown.entryChosen);
    bool editorNeeded = true;
    EXPECT_EQ(customers().takeCustomer(shown.enterText, editorNeeded),
              InvoiceCustomer::Taken::NewCustomer);
    EXPECT_FALSE(editorNeeded);
    EXPECT_EQ(headerValue(u"VEVONEV"_s).toString(), typed);
    EXPECT_EQ(headerValue(u"COALESCE(VEVOAZO, 0)"_s).toInt(), 0);
    EXPECT_EQ(headerValue(u"CUSTOMER_ADDRESSTYPE"_s).toString(), u"utca"_s);
    EXPECT_EQ(draftValue(u"SELECT COUNT(*) FROM CUSTOMER"_s).toInt(), before);
    EXPECT_TRUE(m_view.marks[0].newCustomer);
}

TEST_F(InvoiceCustomerEntryTest, EscClearsTheDraftsCustomerKeepingTheFirstTypedKey)
{
    newCustomer(u"Abbey Kft."_s);
    openDraft();
    bool editorNeeded = false;
    customers().takeCustomer(customers().searchCustomer(u"abb"_s).enterText, editorNeeded);
    ASSERT_GT(headerValue(u"VEVOAZO"_s).toInt(), 0);
    customers().searchCustomer(u"k"_s);
    customers().cancelCustomer(u"k"_s);
    EXPECT_EQ(headerValue(u"COALESCE(VEVOAZO, 0)"_s).toInt(), 0);
    EXPECT_EQ(headerValue(u"VEVONEV"_s).toString(), u"k"_s);
    EXPECT_FALSE(m_ws->CustomerListQ.filtered());
}

// The deposit draft's customer is entered by the same controller, into the deposit draft only;
// its customer button opens the editor on the named customer or on a new one made of the
// draft's data; its postal code brings the city and the district.
TEST_F(InvoiceCustomerEntryTest, TheDepositDraftTakesItsOwnCustomerAndLeavesTheInvoiceDraftAlone)
{
    const int abbey = newCustomer(u"Abbey Kft."_s);
    const int kabala = newCustomer(u"Kabala Bt."_s);
    config().SetNewSearchMethod(true);
    openDraft();
    bool editorNeeded = false;
    customers().takeCustomer(customers().searchCustomer(u"abb"_s).enterText, editorNeeded);
    InvoiceDeposit deposit(editor().environment(), editor().header(), editor().totals(),
                           editor().lifecycle());
    ASSERT_TRUE(deposit.newDepositInvoice());

    EXPECT_EQ(customers().takeCustomer(customers().searchCustomer(u"kab"_s).enterText,
                                       editorNeeded, 1),
              InvoiceCustomer::Taken::Customer);
    EXPECT_EQ(draftOf(2, u"VEVOAZO"_s).toInt(), kabala);
    EXPECT_EQ(draftOf(2, u"VEVOVAROS"_s).toString(), u"Budapest"_s);
    EXPECT_EQ(draftOf(1, u"VEVOAZO"_s).toInt(), abbey);
    EXPECT_FALSE(m_view.marks[1].newCustomer);
    customers().cancelCustomer(u"x"_s, 1);
    EXPECT_EQ(draftOf(2, u"COALESCE(VEVOAZO,0)"_s).toInt(), 0);
    EXPECT_EQ(draftOf(2, u"VEVONEV"_s).toString(), u"x"_s);
    EXPECT_EQ(draftOf(1, u"VEVONEV"_s).toString(), u"Abbey Kft."_s);

    // The customer button: the named customer in any case, else a new one from the draft.
    EXPECT_EQ(customers().customerIdByName(u"  kabala BT. "_s), kabala);
    EXPECT_EQ(customers().customerIdByName(u"Kabala"_s), 0);
    struct Opening
    {
        int customerId;
        bool charged;
        int source;
    };
    QList<Opening> openings;
    const auto open = [&](int customerId) {
        openings.append({customerId, m_ws->NeedCustomerCharge, m_ws->CustomerChargeSource});
        return true;
    };
    EXPECT_TRUE(customers().editDraftCustomer(1, u"kabala bt."_s, open));
    EXPECT_TRUE(customers().editDraftCustomer(1, u"Új Vevő"_s, open));
    ASSERT_EQ(openings.size(), 2);
    EXPECT_EQ(openings[0].customerId, kabala);
    EXPECT_FALSE(openings[0].charged);
    EXPECT_EQ(openings[1].customerId, 0);
    EXPECT_TRUE(openings[1].charged);
    EXPECT_EQ(openings[1].source, 5); // the deposit draft's header
    EXPECT_FALSE(m_ws->NeedCustomerCharge);

    // The postal code: the city and, in Budapest, the district; nothing with the setting off.
    form().DataBase.execute(
        u"INSERT INTO ZIP_HUN (ZIP, CITY) VALUES ('1117', 'Budapest, XI. kerület')"_s);
    form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET VEVOIRSZ='1117' WHERE INVOICECAST=2"_s);
    form().Elo_SzlakifT_TMP.refresh();
    config().SetFillCityByZip(false);
    EXPECT_FALSE(customers().fillCityByZip(1));
    EXPECT_EQ(draftOf(2, u"COALESCE(VEVOVAROS,'')"_s).toString(), QString());
    config().SetFillCityByZip(true);
    EXPECT_TRUE(customers().fillCityByZip(1));
    EXPECT_EQ(draftOf(2, u"VEVOVAROS"_s).toString(), u"Budapest"_s);
    EXPECT_TRUE(draftOf(2, u"CUSTOMER_DISTRICT"_s).toString().startsWith(u"XI"_s));
    EXPECT_EQ(draftOf(1, u"VEVOVAROS"_s).toString(), u"Budapest"_s);
}

// Bad input leaves the draft as it was: letters typed as a quantity, a barcode nobody has.
TEST_F(InvoiceCustomerEntryTest, LettersInAQuantityAndAnUnknownBarcodeLeaveTheDraftAsItWas)
{
    newProduct(u"Alma"_s, 10, u"111"_s);
    openDraft();
    takeLine(u"Alma"_s);
    const QString before = draftFootprint();
    DataSet &lines = form().SzlakitT_TMP;
    for (const QString &typed : {u"abc"_s, u"2x"_s, u"x2"_s}) {
        SCOPED_TRACE(typed.toStdString());
        lines.edit();
        // Refused in words, the quantity as it was.
        EXPECT_THROW(lines.fieldByName(u"MENNYISEG"_s).setText(typed), TypedNumberRefused);
        lines.post();
        EXPECT_EQ(draftFootprint(), before);
    }
    // Typed into the grid, a letter in the quantity is refused there with the message.
    const InvoiceGrid::KeyPress letter =
        InvoiceGrid::keyPress(u"MENNYISEG"_s, u'x', false, true, false, false);
    EXPECT_EQ(letter.action, InvoiceGrid::KeyAction::Swallow);
    EXPECT_TRUE(letter.wrongNumber);
    editor().grid().warnWrongNumber();
    ASSERT_FALSE(m_view.balloons.isEmpty());
    EXPECT_EQ(m_view.balloons.last().control, u"DbgInvoiceItem"_s);
    EXPECT_EQ(m_view.balloons.last().text, u"Hibás szám!"_s);
    EXPECT_FALSE(editor().lines().addItemByBarcode(u"999"_s, 1));
    EXPECT_EQ(draftFootprint(), before);
}

} // namespace

// The marks shown beside the chosen customer, from its stored columns: the tax payer type (none
// when unset), the reliability kept within 1-10, the remote-print preference with the first
// e-mail address for it, continuous fulfilment, the group, and whether deposit invoices of the
// customer wait to be settled (also for a customer no longer stored).
TEST_F(InvoiceCustomerEntryTest, TheCustomerMarksFollowTheStoredColumns)
{
    const int groupId = form().GetNewID();
    form().DataBase.execute(
        u"INSERT INTO CUSTOMERGROUP (ID, NAME, COLOR, NOTE) VALUES (?, 'Viszonteladók', "
        "255, 'Kedvezmény')"_s,
        {groupId});
    const auto deposit = [this](int customerId, int active) {
        form().DataBase.execute(
            u"INSERT INTO SZLAKIF (ID, INVOICECAST, ACTIVE_INVOICE, VEVOAZO, VALUTAID, "
            "ALAPVALUTAID, SZAMLATIP) VALUES (?, 2, ?, ?, 0, 0, 0)"_s,
            {form().GetNewID(), active, customerId});
    };
    struct Case
    {
        const char *name;
        QVariant taxPayerType, reliability, printPreference, email, continuous, group;
        int depositActive; // -1: no deposit invoice
        int shownType, shownReliability, shownPrint;
        QString shownEmail;
        bool shownContinuous, shownGroup, shownDeposit;
    };
    const QVariant null;
    const Case cases[] = {
        {"all unset", null, null, null, null, null, null, -1, -1, 1, 0, {}, false, false, false},
        {"remote print", 2, 15, 2, u" anna@example.hu; bela@example.hu"_s, 1, groupId, 1, 2, 10, 2,
         u"anna@example.hu"_s, true, true, true},
        {"settled", 0, 4, 1, u"anna@example.hu"_s, 0, 0, 0, 0, 4, 1, {}, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = newCustomer(QString::fromLatin1(c.name));
        form().DataBase.execute(
            u"UPDATE CUSTOMER SET TAXPAYERTYPE=?, RELIABILITY=?, REMOTEPRINTDISABLED=?, "
            "EMAIL=?, CONTINUOUSFULFILLMENT=?, CUSTOMERGROUPID=? WHERE ID=?"_s,
            {c.taxPayerType, c.reliability, c.printPreference, c.email, c.continuous, c.group, id});
        if (c.depositActive >= 0)
            deposit(id, c.depositActive);
        customers().showCustomer(0, id);
        const InvoicePageView::CustomerMarks &shown = m_view.marks[0];
        EXPECT_FALSE(shown.newCustomer);
        EXPECT_EQ(shown.taxPayerType, c.shownType);
        EXPECT_EQ(shown.reliability, c.shownReliability);
        EXPECT_EQ(shown.printPreference, c.shownPrint);
        EXPECT_EQ(shown.email, c.shownEmail);
        EXPECT_EQ(shown.continuousFulfilment, c.shownContinuous);
        EXPECT_EQ(shown.groupId, c.shownGroup ? groupId : 0);
        EXPECT_EQ(shown.groupName, c.shownGroup ? u"Viszonteladók"_s : QString());
        EXPECT_EQ(shown.depositCustomer, c.shownDeposit);
    }
    // A customer deleted since: its columns are gone, its deposit invoices still count.
    const int gone = form().GetNewID();
    deposit(gone, 1);
    customers().showCustomer(0, gone);
    EXPECT_EQ(m_view.marks[0].taxPayerType, -1);
    EXPECT_EQ(m_view.marks[0].reliability, 1);
    EXPECT_TRUE(m_view.marks[0].depositCustomer);
    customers().showCustomer(0, 0);
    EXPECT_TRUE(m_view.marks[0].newCustomer);

    // The pay mode and deadline come with the marks: 0 when unset or the customer is gone.
    const int paying = newCustomer(u"Fizető Kft."_s);
    form().DataBase.execute(u"UPDATE CUSTOMER SET PAYMENTID=3, PAYMENTDEADLINE=15, "
                            "TAXPAYERTYPE=1 WHERE ID=?"_s,
                            {paying});
    for (const auto &[id, payment, deadline, type] :
         {std::tuple{paying, 3, 15, 1}, std::tuple{gone, 0, 0, -1}, std::tuple{0, 0, 0, -1}}) {
        const InvoiceCustomer::MarksAndPayment read = customers().marksAndPaymentFor(id);
        EXPECT_EQ(read.paymentId, payment) << id;
        EXPECT_EQ(read.paymentDeadline, deadline) << id;
        EXPECT_EQ(read.marks.taxPayerType, type) << id;
    }
}

// While a conversion fills the invoice draft, the customer's marks and pay mode come with the
// read of its columns into the draft's header, for the one look-up that follows; elsewhere (the
// partner taken as supplier, a customer no longer stored, a second look-up) they are read anew.
TEST_F(InvoiceCustomerEntryTest, AConversionsFillTakesTheMarksWithTheCustomersColumns)
{
    const int groupId = form().GetNewID();
    form().DataBase.execute(u"INSERT INTO CUSTOMERGROUP (ID, NAME, COLOR, NOTE) VALUES (?, "
                            "'Viszonteladók', 255, '')"_s,
                            {groupId});
    const auto marksOf = [](const InvoiceCustomer::MarksAndPayment &read) {
        const InvoicePageView::CustomerMarks &m = read.marks;
        return QVariantList{read.paymentId, read.paymentDeadline, m.taxPayerType,
                            m.reliability,  m.printPreference,  m.email,
                            m.groupId,      m.depositCustomer,  m.continuousFulfilment};
    };
    const auto store = [this](int id, const QVariantList &columns, int depositActive) {
        form().DataBase.execute(
            u"UPDATE CUSTOMER SET PAYMENTID=?, PAYMENTDEADLINE=?, TAXPAYERTYPE=?, "
            "RELIABILITY=?, REMOTEPRINTDISABLED=?, EMAIL=?, CUSTOMERGROUPID=?, "
            "CONTINUOUSFULFILLMENT=? WHERE ID=?"_s,
            columns + QVariantList{id});
        form().DataBase.execute(u"UPDATE SZLAKIF SET ACTIVE_INVOICE=? WHERE VEVOAZO=?"_s,
                                {depositActive, id});
    };
    const QVariantList before{3, 15, 2, 7, 2, u"anna@example.hu"_s, groupId, 1};
    const QVariantList after{4, 30, 0, 3, 1, u"bela@example.hu"_s, 0, 0};
    struct Case
    {
        const char *name;
        bool invert, stored, held;
    };
    const Case cases[] = {
        {"the draft's customer", false, true, true},
        {"the partner taken as supplier", true, true, false},
        {"a customer no longer stored", false, false, false},
    };
    openDraft();
    DataSet &header = form().SzlakifT_TMP;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = c.stored ? newCustomer(QString::fromLatin1(c.name)) : form().GetNewID();
        form().DataBase.execute(
            u"INSERT INTO SZLAKIF (ID, INVOICECAST, ACTIVE_INVOICE, VEVOAZO, VALUTAID, "
            "ALAPVALUTAID, SZAMLATIP) VALUES (?, 2, 1, ?, 0, 0, 0)"_s,
            {form().GetNewID(), id});
        store(id, before, 1);
        const QVariantList alone = marksOf(customers().marksAndPaymentFor(id));
        store(id, after, 0);
        const QVariantList changed = marksOf(customers().marksAndPaymentFor(id));
        ASSERT_NE(alone, changed);
        store(id, before, 1);

        TDataForm::BooksHeld hold(form());
        header.edit();
        header.fieldByName(u"VEVOAZO"_s).setAsInteger(id);
        EXPECT_EQ(form().RefreshCustomerDataInTable(header, c.invert, false), c.stored);
        header.cancel();
        store(id, after, 0);
        EXPECT_EQ(marksOf(customers().marksAndPaymentFor(id)), c.held ? alone : changed);
        EXPECT_EQ(marksOf(customers().marksAndPaymentFor(id)), changed);
    }
}
