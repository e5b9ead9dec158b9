/*
 * Checks the customer page's list, its marks, its bulk changes and the customer groups.
 * CustomerList shows its rows through shown(), which is either a partly fetched set of first rows
 * or, once an operation such as a text search or marking needs all of them, the shared CUSTOMER
 * dataset. readEveryCustomer makes that change and showsEveryCustomer tells which of the two is in
 * use; filter, order and current row have to stay the same across it. CustomerGroups edits and
 * deletes through the shared group dataset. Rows written with plain SQL reach an open dataset only
 * after a refresh.
 */
#include "customertesting.h"

#include "masterdata/customers/customergroups.h"
#include "masterdata/customers/customerlist.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The two switches work independently and their conditions are joined with AND; an empty text
// means no filter. Group 5 is passed even while its switch is off, to show that it is then
// ignored.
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
    // Gives a new object at each call over the same datasets. Filter and order set through one
    // temporary still hold for the next, because names() reads them from the shared dataset.
    CustomerList list() { return CustomerList(ws(), data(), m_dialogs); }
    QStringList names() { return names(ws().CustomerT()); }
    // Walks to the end of the dataset and leaves the cursor there, so a test that cares about the
    // current row has to look at it before calling this.
    static QStringList names(DataSet &rows)
    {
        QStringList result;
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
    // Brings the inactive mark and the group, both written past the dataset, into the rows to be
    // filtered.
    ws().CustomerT().refresh();

    // Cecil is inactive and stays hidden here, which leaves two of the three customers.
    list().applyFilter(false, false, 0);
    EXPECT_EQ(names(), (QStringList{u"Anna"_s, u"Béla"_s}));
    list().applyFilter(true, false, 0);
    EXPECT_EQ(names().size(), 3);
    list().applyFilter(true, true, group);
    EXPECT_EQ(names(), QStringList{u"Anna"_s});
    // Switched on without a group, the filter lets all three through again.
    list().applyFilter(true, true, 0);
    EXPECT_EQ(names().size(), 3);

    // The cities run Budapest, Győr, Szeged, so Cecil comes before Béla; by name it would be the
    // other way round, which proves the change of order.
    list().setOrder(1);
    EXPECT_EQ(names(), (QStringList{u"Anna"_s, u"Cecil"_s, u"Béla"_s})); // by city
    // The first number picks the column, 1 for the city and 0 for the name. The text matches from
    // its beginning without regard to case, so "gy" finds Győr and "BÉ" finds Béla.
    EXPECT_TRUE(list().search(1, u"gy"_s));
    EXPECT_EQ(ws().CustomerT().fieldByName(u"NAME"_s).asString(), u"Cecil"_s);
    EXPECT_TRUE(list().search(0, u"BÉ"_s));
    EXPECT_EQ(ws().CustomerT().fieldByName(u"NAME"_s).asString(), u"Béla"_s);
    // An apostrophe in the text must give a plain "not found", not an error.
    EXPECT_FALSE(list().search(0, u"x'"_s));
}

TEST_F(CustomerListing, ACustomerOnAnInvoiceIsOnlyMadeInactive)
{
    const int used = addCustomer(u"Számlás"_s);
    addInvoice(used, addProduct(u"Alma"_s));
    const int unused = addCustomer(u"Új"_s);
    ws().CustomerT().refresh();

    ASSERT_TRUE(ws().CustomerT().locate(u"ID"_s, used));
    // The delete asks first, so the answer has to be queued before the call.
    m_dialogs.confirmationAnswers = {crYes};
    try {
        list().deleteCurrent();
    } catch (const std::exception &) {
        // The rules stop the delete once the customer is made inactive.
    }
    // Whether the call returned or threw does not matter above; what counts is that the row is
    // still stored and now inactive.
    EXPECT_EQ(count(u"SELECT ACTIVEITEM FROM CUSTOMER WHERE ID=?"_s, {used}), 0);

    // The second half starts from the stored rows, whatever the stopped delete left in the
    // dataset.
    ws().CustomerT().refresh();
    ASSERT_TRUE(ws().CustomerT().locate(u"ID"_s, unused));
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_TRUE(list().deleteCurrent());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER WHERE ID=?"_s, {unused}), 0);
}

// Follows one set of marks through the bulk changes. The current row and the marked rows are kept
// apart on purpose: B is current throughout, while the marks end up on A and C.
TEST_F(CustomerListing, MarksAndBulkGroupChanges)
{
    const int group = addGroup(u"Kisker"_s, false);
    const int other = addGroup(u"Nagyker"_s, false);
    const int a = addCustomer(u"A"_s);
    const int b = addCustomer(u"B"_s);
    const int c = addCustomer(u"C"_s);
    // One page object is kept for the whole test, since the marks made through it are counted and
    // used through it.
    CustomerList page = list();
    page.applyFilter(true, false, 0);

    // The row picked in the page's list.
    ASSERT_TRUE(page.shown().locate(u"ID"_s, b));
    page.toggleCurrentMark();
    EXPECT_EQ(page.markedCount(), 1);
    // Only B was marked, so inverting leaves A and C: two marks out of three customers.
    page.invertMarks();
    EXPECT_EQ(page.markedCount(), 2);
    // B was picked through shown() and is looked up in the shared dataset here, so the position
    // has to hold there as well.
    EXPECT_EQ(ws().CustomerT().fieldByName(u"ID"_s).asInteger(), b); // the row stays
    page.assignGroupToMarked(group);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER WHERE CUSTOMERGROUPID=?"_s, {group}), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER WHERE ID=? AND CUSTOMERGROUPID IS NULL"_s,
                    {b}),
              1);
    EXPECT_EQ(ws().CustomerT().fieldByName(u"ID"_s).asInteger(), b);

    // B is the only customer still without a group, so the second group reaches it alone and A and
    // C keep theirs.
    page.assignGroupToUngrouped(other);
    EXPECT_EQ(count(u"SELECT CUSTOMERGROUPID FROM CUSTOMER WHERE ID=?"_s, {b}), other);
    // Frees A and C, which makes the two rows without a group; B stays in the other one.
    page.emptyGroup(group);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER WHERE CUSTOMERGROUPID IS NULL"_s), 2);

    // Emptying all groups waits for a confirmation: after "No" B keeps its group, and after "Yes"
    // no customer has one.
    m_dialogs.confirmationAnswers = {crNo};
    page.emptyAllGroups();
    EXPECT_EQ(count(u"SELECT CUSTOMERGROUPID FROM CUSTOMER WHERE ID=?"_s, {b}), other);
    m_dialogs.confirmationAnswers = {crYes};
    page.emptyAllGroups();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER WHERE CUSTOMERGROUPID IS NOT NULL"_s), 0);
    Q_UNUSED(a) Q_UNUSED(c)
}

class Groups : public CustomerTest
{
protected:
    CustomerGroups groups() { return CustomerGroups(ws(), data(), &m_provider); }
};

// Making a group the default takes the mark from the one before, but only when the edit is
// confirmed. The test goes through a refused, a confirmed and a cancelled edit and looks at the
// stored marks after each.
TEST_F(Groups, OneDefaultGroupAtMost)
{
    const int first = addGroup(u"Első"_s, true);
    CustomerGroups editor = groups();
    editor.beginNew();
    DataSet &rows = ws().CustomerGroupT;
    EXPECT_EQ(rows.fieldByName(u"COLOR"_s).asInteger(), CustomerGroups::White);
    // A name made only of spaces counts as missing.
    rows.fieldByName(u"NAME"_s).setAsString(u"  "_s);
    // Ticked before the refused confirm on purpose: if the other group's mark were cleared before
    // the name is checked, the refusal would leave no default at all.
    rows.fieldByName(u"ISDEFAULT"_s).setAsInteger(1);
    const std::optional<BalloonMessage> refused = editor.confirm();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, u"Hiányzó adat!"_s);
    // Refused: no other group lost its mark.
    EXPECT_EQ(count(u"SELECT ISDEFAULT FROM CUSTOMERGROUP WHERE ID=?"_s, {first}), 1);

    // The refused row is still open with its tick, so correcting the name is enough to confirm the
    // same edit.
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
    // The first group lost its mark to the new one, and the cancelled tick has not brought it
    // back.
    EXPECT_EQ(count(u"SELECT ISDEFAULT FROM CUSTOMERGROUP WHERE ID=?"_s, {first}), 0);
}

// Two groups are refused for different reasons, one as the default and one because a customer
// belongs to it. Both deletes are confirmed with "Yes", so the refusal cannot come from the
// answer.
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
        // Drops what the failed delete left pending and reads the stored groups again, so that the
        // next locate does not work on a half-deleted row.
        rows.cancelUpdates();
        rows.refresh();
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMERGROUP WHERE ID=?"_s, {id}), 1);
    }
    // Looks at the last message only, which belongs to the group in use, the second of the loop.
    EXPECT_EQ(m_dialogs.shown.last().text, u"Nem törölhető!"_s);

    // With its only customer taken out, the same group can be deleted: membership was the one
    // thing in the way.
    CustomerList(ws(), data(), m_dialogs).emptyGroup(used);
    ASSERT_TRUE(rows.locate(u"ID"_s, used));
    m_dialogs.confirmationAnswers = {crYes};
    groups().deleteCurrent();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMERGROUP WHERE ID=?"_s, {used}), 0);
}

} // namespace

namespace {

// The page's list before an operation reads every customer: its first rows, read from the
// order's sort-key index.
class CustomerFirstRows : public CustomerListing
{
protected:
    // Moves the cursor to the end as names() does; on a partly fetched dataset this walk also
    // fetches the remaining rows.
    static QList<int> ids(DataSet &rows)
    {
        QList<int> result;
        for (rows.first(); !rows.eof(); rows.next())
            result.append(int(rows.fieldByName(u"ID"_s).asInteger()));
        return result;
    }
    // The page opened anew: nothing of the customer table read yet.
    CustomerList openedPage(bool showInactive, bool groupOn, int group, int order)
    {
        // Both sources are closed, so the page cannot start from a customer table that an earlier
        // step had already read.
        ws().CustomerT().close();
        ws().CustomerPageQ.close();
        CustomerList page = list();
        page.applyFilter(showInactive, groupOn, group);
        page.setOrder(order);
        return page;
    }
};

// Compares two ways of sorting that must agree row by row: the first rows, which come from the
// stored sort keys, and the shared customer table in the page's order. Five orders, two inactive
// switches and two group switches make 20 cases. A difference would make rows jump when the page
// goes over to every customer.
TEST_F(CustomerFirstRows, AreTheWholeListsRowsInEveryOrderAndSwitch)
{
    const int group = addGroup(u"Nagyker"_s, false);
    // Hungarian letters (cs, dzs, gy, zs), accents, case, equal names, empty and missing values.
    const QStringList names{u"Csaba Kft."_s,  u"Cukor Bt."_s,   u"Zsolt Bt."_s,   u"Zoltán Kft."_s,
                            u"Ábel"_s,        u"Abel"_s,        u"abel"_s,        u"Öböl Zrt."_s,
                            u"Ozora"_s,       u"Ő Kft."_s,      u"Kovács Kft."_s, u"Kovács Kft."_s,
                            u"kovács kft."_s, u"Dzsungel"_s,    u"Dzurák"_s,      u"Gyula"_s,
                            u"Gábor"_s,       u"Kovács Kft."_s, u"Ügyes Bt."_s,   u"Uzsonna"_s};
    const QVariantList cities{u"Budapest"_s, u"Győr"_s,         u"Gyula"_s, u"Szeged"_s,
                              u"Cegléd"_s,   u"Csepel"_s,       QVariant(), u""_s,
                              u"Zsámbék"_s,  u"Zalaegerszeg"_s, u"győr"_s};
    const QVariantList taxNumbers{u"12345678-2-06"_s, QVariant(), u""_s, u"98765432-1-13"_s,
                                  u"12345678-2-06"_s};
    const QVariantList mails{u"a@pelda.hu"_s,  QVariant(),       u""_s,          u"Á@pelda.hu"_s,
                             u"cs@pelda.hu"_s, u"zs@pelda.hu"_s, u"A@pelda.hu"_s};
    const QVariantList countries{u"Magyarország"_s, u"Ausztria"_s, QVariant(),
                                 u"Csehország"_s,   u"Zimbabwe"_s, u"Ázsia"_s};
    // The lists have different lengths, so their values combine differently from row to row. Every
    // third customer is inactive and every second one is in the group: number 6 is both, number 7
    // is active, without a group and has an empty city.
    for (int i = 0; i < names.size(); ++i) {
        const int id = addCustomer(names.at(i));
        db().execute(u"UPDATE CUSTOMER SET CITY=?, TAXNR=?, EMAIL=?, COUNTRY=?, ACTIVEITEM=?, "
                     "CUSTOMERGROUPID=? WHERE ID=?"_s,
                     {cities.at(i % cities.size()), taxNumbers.at(i % taxNumbers.size()),
                      mails.at(i % mails.size()), countries.at(i % countries.size()),
                      i % 3 == 0 ? 0 : 1, i % 2 == 0 ? QVariant(group) : QVariant(), id});
    }
    // Added with a name first and then set to NULL, so that a missing name also has to find the
    // same place in both lists.
    const int unnamed = addCustomer(u"x"_s);
    db().execute(u"UPDATE CUSTOMER SET NAME=NULL WHERE ID=?"_s, {unnamed});

    for (int order = 0; order < 5; ++order) {
        for (const bool showInactive : {false, true}) {
            for (const bool groupOn : {false, true}) {
                SCOPED_TRACE(testing::Message() << "order " << order << ", inactive shown "
                                                << showInactive << ", group " << groupOn);
                // A new page for each case, because the case before ended with every customer
                // read.
                CustomerList page = openedPage(showInactive, groupOn, group, order);
                ASSERT_FALSE(page.showsEveryCustomer());
                // Has to be collected before readEveryCustomer, after which shown() is another
                // dataset.
                const QList<int> first = ids(page.shown());
                // Keeps the comparison below from passing on two empty lists.
                EXPECT_FALSE(first.isEmpty());
                // Every customer read: the customer table with the page's filter and order.
                page.readEveryCustomer();
                ASSERT_TRUE(page.showsEveryCustomer());
                EXPECT_EQ(&page.shown(), &ws().CustomerT());
                EXPECT_EQ(first, ids(ws().CustomerT()));
            }
        }
    }
}

// The page as it opens: no order chosen yet, the order box on the name. Every customer read
// (an operation that needs them) keeps the alphabet's order of the first rows, also after another
// window has put the shared table in another order.
TEST_F(CustomerFirstRows, EveryCustomerReadKeepsTheNameOrderOfThePageNotYetOrdered)
{
    // Added out of alphabetical order, so the order of the ids cannot pass for that of the names.
    const int teszt = addCustomer(u"Teszt Kft."_s);
    const int abel = addCustomer(u"ábel Zrt."_s);
    const int zoltan = addCustomer(u"Zoltán Bt."_s);
    const QList<int> alphabetical{abel, teszt, zoltan};

    ws().CustomerT().close();
    ws().CustomerPageQ.close();
    // Takes any order off the shared table, so the name order can come only from the page.
    ws().CustomerT().setIndexName(QString());
    // Built with list() and not openedPage(), which would call setOrder and so miss the case of a
    // page not yet ordered.
    CustomerList page = list();
    page.applyFilter(false, false, 0);
    ASSERT_FALSE(page.showsEveryCustomer());
    EXPECT_EQ(ids(page.shown()), alphabetical);

    page.readEveryCustomer();
    ASSERT_TRUE(page.showsEveryCustomer());
    EXPECT_EQ(ids(page.shown()), alphabetical);

    // Stands in for the other window; the refresh and the filter have to bring the name order
    // back.
    ws().CustomerT().setIndexName(u"CITY_IDX"_s);
    page.refresh();
    page.applyFilter(false, false, 0);
    EXPECT_EQ(ids(page.shown()), alphabetical);
}

// Customers named so that the last one comes after a first page of rows.
class ManyCustomers : public CustomerFirstRows
{
protected:
    void addMany(int count)
    {
        // One prepared statement in one transaction writes all the rows. It names no sort-key
        // columns, so the page also has to cope with customers whose keys are not written yet.
        TransactionScope scope(db());
        Statement insert = db().prepare(
            u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, ACTIVEITEM, SEPADDR) VALUES "
            "(gen_id(IDGEN, 1), ?, '6720', 'Szeged', 'Kárász', 1, 0)"_s);
        for (int i = 0; i < count; ++i)
            insert.execute({u"Ügyfél %1 Kft."_s.arg(i, 3, 10, QChar(u'0'))});
        scope.commit();
    }
};

TEST_F(ManyCustomers, TheSearchTheMarksAndTheGroupChangesReachRowsNotYetShown)
{
    const int group = addGroup(u"Kisker"_s, false);
    addMany(400);
    // Sorted by name this customer comes after all 400 others, so a search limited to the rows
    // fetched so far would miss it.
    const int last = addCustomer(u"Zsuzsa Bt."_s);
    CustomerList page = openedPage(true, false, 0, 0);
    ASSERT_FALSE(page.showsEveryCustomer());
    // Fewer than the 401 stored rows have been fetched, which shows that the page has read only a
    // part.
    EXPECT_LT(page.shown().fetchedRecordCount(), 401);
    // The filter and the order change on the first rows.
    page.applyFilter(false, false, 0);
    page.setOrder(1);
    // Back to the name order, in which the customer searched for is again the last.
    page.setOrder(0);
    EXPECT_FALSE(page.showsEveryCustomer());
    EXPECT_LT(page.shown().fetchedRecordCount(), 401);

    EXPECT_TRUE(page.search(0, u"zsu"_s));
    EXPECT_TRUE(page.showsEveryCustomer());
    EXPECT_EQ(ws().CustomerT().fieldByName(u"ID"_s).asInteger(), last);
    // Marks must cover the 400 added customers and the last one, not just the rows that were on
    // the screen.
    page.markAll(true);
    EXPECT_EQ(page.markedCount(), 401);
    page.assignGroupToMarked(group);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER WHERE CUSTOMERGROUPID=?"_s, {group}), 401);
    EXPECT_EQ(ws().CustomerT().fieldByName(u"ID"_s).asInteger(), last); // the row stays
}

TEST_F(ManyCustomers, WithoutAnOperationOnlyTheRowsShownAreRead)
{
    addMany(400);
    CustomerList page = openedPage(false, false, 0, 0);
    EXPECT_FALSE(page.showsEveryCustomer());
    // The envelope of the current customer and an empty search need no other row.
    EXPECT_EQ(page.markedOrCurrentIds().size(), 1);
    EXPECT_TRUE(page.search(0, QString()));
    EXPECT_EQ(page.markedCount(), 0);
    EXPECT_FALSE(page.showsEveryCustomer());
    EXPECT_LT(page.shown().fetchedRecordCount(), 400);
    // Either state means that the shared table was not read: it still waits for its first use or
    // it is closed.
    EXPECT_TRUE(ws().CustomerT().opensWhenUsed() || !ws().CustomerT().isActive());
}

TEST_F(ManyCustomers, AfterTheTablesWereClosedThePageShowsFirstRowsAgain)
{
    addMany(400);
    // Opened in the order 1, the city, which the page has to keep when it goes back to first rows.
    CustomerList page = openedPage(false, false, 0, 1);
    page.readEveryCustomer();
    ASSERT_TRUE(page.showsEveryCustomer());
    bool rebound = false;
    // Set only after every customer was read, so the flag can come only from the change back. A
    // view bound to shown() needs this call, because shown() then stands for another dataset.
    page.onShownChanged = [&] { rebound = true; };
    // Closed as at a login again, the table waits for its first use.
    ws().CustomerT().close();
    ws().CustomerT().openWhenUsed();
    page.showAgain();
    EXPECT_TRUE(rebound);
    EXPECT_FALSE(page.showsEveryCustomer());
    // Showing the page again must not count as the first use of the shared table, or the whole
    // table would be read after all.
    EXPECT_TRUE(ws().CustomerT().opensWhenUsed());
    EXPECT_LT(page.shown().fetchedRecordCount(), 400);
    EXPECT_EQ(page.shown().fieldByName(u"CITY"_s).asString(), u"Szeged"_s); // the city order
}

TEST_F(CustomerFirstRows, ShowAnotherWorkstationsCustomersAtTheNextRefresh)
{
    addCustomer(u"Béla Bt."_s);
    const int cecil = addCustomer(u"Cecil Kft."_s);
    CustomerList page = openedPage(true, false, 0, 0);
    ASSERT_TRUE(page.shown().locate(u"ID"_s, cecil));

    // A connection of its own, so that its changes reach the page only through the database.
    Connection other; // the second workstation
    other.open(db().params());
    // This insert and the update after it write names without their sort keys. After the refresh
    // the order must still be right, and the count further down finds no key left empty.
    other.execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM) VALUES (gen_id(IDGEN, 1), "
                  "'Aladár Zrt.', 1)"_s);
    other.execute(u"UPDATE CUSTOMER SET NAME='Ágota Kft.' WHERE ID=?"_s, {cecil});
    page.refresh();
    EXPECT_FALSE(page.showsEveryCustomer());
    // Checked before names(), which moves the cursor. The row is found by its id, although its
    // name has changed and moved it to the front.
    EXPECT_EQ(page.shown().fieldByName(u"ID"_s).asInteger(), cecil); // the row stays
    // An accent decides only between otherwise equal names.
    EXPECT_EQ(names(page.shown()), (QStringList{u"Ágota Kft."_s, u"Aladár Zrt."_s, u"Béla Bt."_s}));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER WHERE NAMEKEY IS NULL OR CITYKEY IS NULL"_s),
              0);

    // A customer without its keys that the other workstation holds: its keys cannot be
    // written, so every customer is read, in the same order.
    const int held = db().scalar(u"SELECT gen_id(IDGEN, 1) FROM RDB$DATABASE"_s).toInt();
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM) VALUES (?, 'Aba Kft.', 1)"_s,
                 {held});
    {
        // The block sets how long the row is held: the update stays uncommitted until the scope
        // ends. Both connections run in this one thread, so the refresh cannot wait for the
        // release and has to get by without writing the keys.
        TransactionScope holding(other);
        other.execute(u"UPDATE CUSTOMER SET PHONE='1' WHERE ID=?"_s, {held});
        page.refresh();
        EXPECT_TRUE(page.showsEveryCustomer());
        EXPECT_EQ(names(ws().CustomerT()),
                  (QStringList{u"Aba Kft."_s, u"Ágota Kft."_s, u"Aladár Zrt."_s, u"Béla Bt."_s}));
    }
    // Once the other workstation lets go, the page opened anew shows first rows again.
    CustomerList again = openedPage(true, false, 0, 0);
    // With the row free its keys can be written, so first rows are enough again and the customer
    // once held stands at their head.
    EXPECT_FALSE(again.showsEveryCustomer());
    EXPECT_EQ(names(again.shown()).constFirst(), u"Aba Kft."_s);
}

} // namespace
