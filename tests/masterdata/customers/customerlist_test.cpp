#include "customertesting.h"

#include "masterdata/customers/customergroups.h"
#include "masterdata/customers/customerlist.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CustomerListFilter, JoinsTheInactiveAndGroupConditions)
{
    struct Row
    {
        bool showInactive, groupOn;
        int group;
        QString expected;
    };
    const Row rows[] = {
        {false, false, 5, u"(ACTIVEITEM=1)"_s},
        {true, false, 5, QString()},
        {true, true, 5, u"(CUSTOMERGROUPID=5)"_s},
        {false, true, 5, u"(ACTIVEITEM=1) AND (CUSTOMERGROUPID=5)"_s},
        // Switched on without a group: nothing is filtered on a group id 0.
        {false, true, 0, u"(ACTIVEITEM=1)"_s},
        {true, true, 0, QString()},
    };
    for (const Row &row : rows)
        EXPECT_EQ(CustomerList::filterText(row.showInactive, row.groupOn, row.group), row.expected);
}

class CustomerListing : public CustomerTest
{
protected:
    CustomerList list() { return CustomerList(ws(), data(), m_dialogs); }
    QStringList names()
    {
        QStringList result;
        DataSet &rows = ws().CustomerT();
        for (rows.first(); !rows.eof(); rows.next())
            result.append(rows.fieldByName(u"NAME"_s).asString());
        return result;
    }
};

TEST_F(CustomerListing, FiltersSearchesAndOrders)
{
    const int group = addGroup(u"Nagyker"_s, false);
    addCustomer(u"Béla"_s, u"6720"_s, u"Szeged"_s);
    const int anna = addCustomer(u"Anna"_s, u"1111"_s, u"Budapest"_s);
    const int cecil = addCustomer(u"Cecil"_s, u"9021"_s, u"Győr"_s);
    db().execute(u"UPDATE CUSTOMER SET ACTIVEITEM=0 WHERE ID=?"_s, {cecil});
    db().execute(u"UPDATE CUSTOMER SET CUSTOMERGROUPID=? WHERE ID=?"_s, {group, anna});
    ws().CustomerT().refresh();

    list().applyFilter(false, false, 0);
    EXPECT_EQ(names(), (QStringList{u"Anna"_s, u"Béla"_s}));
    list().applyFilter(true, false, 0);
    EXPECT_EQ(names().size(), 3);
    list().applyFilter(true, true, group);
    EXPECT_EQ(names(), QStringList{u"Anna"_s});
    list().applyFilter(true, true, 0);
    EXPECT_EQ(names().size(), 3);

    list().setOrder(1);
    EXPECT_EQ(names(), (QStringList{u"Anna"_s, u"Cecil"_s, u"Béla"_s})); // by city
    EXPECT_TRUE(list().search(1, u"gy"_s));
    EXPECT_EQ(ws().CustomerT().fieldByName(u"NAME"_s).asString(), u"Cecil"_s);
    EXPECT_TRUE(list().search(0, u"BÉ"_s));
    EXPECT_EQ(ws().CustomerT().fieldByName(u"NAME"_s).asString(), u"Béla"_s);
    EXPECT_FALSE(list().search(0, u"x'"_s));
}

TEST_F(CustomerListing, ACustomerOnAnInvoiceIsOnlyMadeInactive)
{
    const int used = addCustomer(u"Számlás"_s);
    addInvoice(used, addProduct(u"Alma"_s));
    const int unused = addCustomer(u"Új"_s);
    ws().CustomerT().refresh();

    ASSERT_TRUE(ws().CustomerT().locate(u"ID"_s, used));
    m_dialogs.confirmationAnswers = {crYes};
    try {
        list().deleteCurrent();
    } catch (const std::exception &) {
        // The rules stop the delete once the customer is made inactive.
    }
    EXPECT_EQ(count(u"SELECT ACTIVEITEM FROM CUSTOMER WHERE ID=?"_s, {used}), 0);

    ws().CustomerT().refresh();
    ASSERT_TRUE(ws().CustomerT().locate(u"ID"_s, unused));
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_TRUE(list().deleteCurrent());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER WHERE ID=?"_s, {unused}), 0);
}

TEST_F(CustomerListing, MarksAndBulkGroupChanges)
{
    const int group = addGroup(u"Kisker"_s, false);
    const int other = addGroup(u"Nagyker"_s, false);
    const int a = addCustomer(u"A"_s);
    const int b = addCustomer(u"B"_s);
    const int c = addCustomer(u"C"_s);
    list().applyFilter(true, false, 0);

    ASSERT_TRUE(ws().CustomerT().locate(u"ID"_s, b));
    list().toggleCurrentMark();
    EXPECT_EQ(list().markedCount(), 1);
    list().invertMarks();
    EXPECT_EQ(list().markedCount(), 2);
    EXPECT_EQ(ws().CustomerT().fieldByName(u"ID"_s).asInteger(), b); // the row stays
    list().assignGroupToMarked(group);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER WHERE CUSTOMERGROUPID=?"_s, {group}), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER WHERE ID=? AND CUSTOMERGROUPID IS NULL"_s,
                    {b}),
              1);
    EXPECT_EQ(ws().CustomerT().fieldByName(u"ID"_s).asInteger(), b);

    list().assignGroupToUngrouped(other);
    EXPECT_EQ(count(u"SELECT CUSTOMERGROUPID FROM CUSTOMER WHERE ID=?"_s, {b}), other);
    list().emptyGroup(group);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER WHERE CUSTOMERGROUPID IS NULL"_s), 2);

    m_dialogs.confirmationAnswers = {crNo};
    list().emptyAllGroups();
    EXPECT_EQ(count(u"SELECT CUSTOMERGROUPID FROM CUSTOMER WHERE ID=?"_s, {b}), other);
    m_dialogs.confirmationAnswers = {crYes};
    list().emptyAllGroups();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER WHERE CUSTOMERGROUPID IS NOT NULL"_s), 0);
    Q_UNUSED(a) Q_UNUSED(c)
}

class Groups : public CustomerTest
{
protected:
    CustomerGroups groups() { return CustomerGroups(ws(), data(), &m_provider); }
};

TEST_F(Groups, OneDefaultGroupAtMost)
{
    const int first = addGroup(u"Első"_s, true);
    CustomerGroups editor = groups();
    editor.beginNew();
    DataSet &rows = ws().CustomerGroupT;
    EXPECT_EQ(rows.fieldByName(u"COLOR"_s).asInteger(), CustomerGroups::White);
    rows.fieldByName(u"NAME"_s).setAsString(u"  "_s);
    rows.fieldByName(u"ISDEFAULT"_s).setAsInteger(1);
    const std::optional<BalloonMessage> refused = editor.confirm();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, u"Hiányzó adat!"_s);
    // Refused: no other group lost its mark.
    EXPECT_EQ(count(u"SELECT ISDEFAULT FROM CUSTOMERGROUP WHERE ID=?"_s, {first}), 1);

    rows.fieldByName(u"NAME"_s).setAsString(u"Má'sodik"_s);
    EXPECT_FALSE(editor.confirm());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMERGROUP WHERE ISDEFAULT=1"_s), 1);
    EXPECT_EQ(count(u"SELECT ISDEFAULT FROM CUSTOMERGROUP WHERE NAME='Má''sodik'"_s), 1);

    // Cancelling after ticking the box changes no group.
    ASSERT_TRUE(rows.locate(u"ID"_s, first));
    ASSERT_TRUE(editor.beginChange());
    rows.fieldByName(u"ISDEFAULT"_s).setAsInteger(1);
    editor.cancel();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMERGROUP WHERE ISDEFAULT=1"_s), 1);
    EXPECT_EQ(count(u"SELECT ISDEFAULT FROM CUSTOMERGROUP WHERE ID=?"_s, {first}), 0);
}

TEST_F(Groups, DeleteRefusedForTheDefaultAndForGroupsInUse)
{
    const int standard = addGroup(u"Alap"_s, true);
    const int used = addGroup(u"Használt"_s, false);
    const int customer = addCustomer(u"Tag"_s);
    db().execute(u"UPDATE CUSTOMER SET CUSTOMERGROUPID=? WHERE ID=?"_s, {used, customer});
    DataSet &rows = ws().CustomerGroupT;

    for (const int id : {standard, used}) {
        ASSERT_TRUE(rows.locate(u"ID"_s, id));
        m_dialogs.confirmationAnswers = {crYes};
        EXPECT_ANY_THROW(groups().deleteCurrent());
        rows.cancelUpdates();
        rows.refresh();
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMERGROUP WHERE ID=?"_s, {id}), 1);
    }
    EXPECT_EQ(m_dialogs.shown.last().text, u"Nem törölhető!"_s);

    CustomerList(ws(), data(), m_dialogs).emptyGroup(used);
    ASSERT_TRUE(rows.locate(u"ID"_s, used));
    m_dialogs.confirmationAnswers = {crYes};
    groups().deleteCurrent();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMERGROUP WHERE ID=?"_s, {used}), 0);
}

} // namespace
