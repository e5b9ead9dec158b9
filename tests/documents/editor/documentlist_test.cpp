// The document list's statement on a new installation's database: each filter narrows the
// closed notes with lines as its box says, values bound (a customer name with quotes stays a
// value), the row commands follow the row, and the marked rows give their ids in list order.

#include "documents/editor/documentlist.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "tests/support/schemadatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Checks the delivery note list, its row commands and the view of a note's lines against rows
// inserted straight into the tables. note() writes a head and its optional line, serials() runs a
// filter's statement through a DataSet and reads the numbers back, and the tests compare them with
// literal lists. Rows have to be in the database before a list is opened on them. The checks of
// row commands and state captions pass plain values and need no rows.
class DocumentListTest : public SchemaDatabaseTest
{
protected:
    // Heads and lines draw on the same generator, and each call advances it, so a result needed
    // twice has to be kept.
    int nextListId() { return db().scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt(); }
    // A closed note (unless closed is false) with one line of the product (none when 0).
    int note(int serial, const QString &date, int customer, int type, int product,
             int currency = 1, int invoiced = 0, bool closed = true, int book = 1)
    {
        const int id = nextListId();
        // The one date is bound to both ROGZDAT and ROGZTIME. The doubled apostrophe stores a
        // single one, so the customer name holds both kinds of quote.
        db().execute(u"INSERT INTO SZLEVF (ID, DELIVERYBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, "
                     "SZAMLATIP, VEVOAZO, VEVONEV, ROGZDAT, ROGZTIME, VALUTAID, ALAPVALUTAID, "
                     "INVOICEFROMTHIS, MEGJEGYZES) VALUES (?, ?, 'SZ', ?, 2024, ?, ?, ?, "
                     "'O''Brien \"Kft\"', ?, ?, ?, 1, ?, 'x')"_s,
                     {id, book, serial, closed ? 1 : 0, type, customer, date, date, currency,
                      invoiced});
        if (product != 0)
            db().execute(u"INSERT INTO SZLEVT (ID, SZAMLAAZO, CIKKAZO, MENNYISEG, EGYSEGAR, AFA) "
                         "VALUES (?, ?, ?, 2, 100, 27)"_s,
                         {nextListId(), id, product});
        return id;
    }
    QList<int> serials(const DocumentListFilter &filter)
    {
        DataSet rows;
        rows.setProvider(std::make_shared<QueryProvider>(db(), QString()));
        // Id 0 names no document to return to, so the list opens on its last row; without first()
        // the loop below would collect one number only.
        openDocumentList(rows, documentListStatement(deliveryNoteListKind(), filter), 0);
        QList<int> found;
        for (rows.first(); !rows.eof(); rows.next())
            found.append(int(rows.fieldByName(u"SORSZAM"_s).asInteger()));
        rows.close();
        return found;
    }
};

TEST_F(DocumentListTest, EachFilterNarrowsTheClosedNotesWithLines)
{
    // Only 502 is put in category 77, so the product and the category filter must both find notes
    // 3 and 4.
    db().execute(u"INSERT INTO PRODUCT (ID, PRODUCTTYPE) VALUES (501, 0)"_s);
    db().execute(u"INSERT INTO PRODUCT (ID, PRODUCTTYPE) VALUES (502, 0)"_s);
    db().execute(u"INSERT INTO PRODUCT_CATEGORY (PRODUCTID, CATEGORYID) VALUES (502, 77)"_s);
    // Dates never fall as the serials rise, so date order and number order give the same sequence
    // here.
    note(1, u"2024-01-10"_s, 7, 0, 501);
    note(2, u"2024-02-10"_s, 8, 3, 501);       // deleted
    note(3, u"2024-03-10"_s, 7, 1, 502, 2);    // cancelling copy, other currency
    note(4, u"2024-03-11"_s, 8, 2, 502, 1, 1); // cancelled, invoiced
    note(5, u"2024-03-12"_s, 8, 0, 0);         // no line
    note(6, u"2024-03-12"_s, 8, 0, 501, 1, 0, false); // draft-like, not closed

    // Starts from a default filter, so a case differs from the first one only by what its lambda
    // sets.
    const auto with = [](const std::function<void(DocumentListFilter &)> &set) {
        DocumentListFilter f;
        set(f);
        return f;
    };
    struct Case
    {
        const char *name;
        DocumentListFilter filter;
        QList<int> expected;
    };
    // By default 2 is dropped as deleted, 5 for having no line and 6 as not closed, which leaves
    // 1, 3 and 4. Conditions add up: type index 1 asks for deleted notes while the default still
    // hides them, so nothing remains. A category switched on without an id also lists nothing
    // instead of being ignored.
    const Case cases[] = {
        {"nothing on", {}, {1, 3, 4}},
        {"deleted shown", with([](auto &f) { f.showDeleted = true; }), {1, 2, 3, 4}},
        {"product", with([](auto &f) { f.productOn = true, f.productId = 502; }), {3, 4}},
        {"category", with([](auto &f) { f.categoryOn = true, f.categoryId = 77; }), {3, 4}},
        {"category not chosen", with([](auto &f) { f.categoryOn = true; }), {}},
        {"customer", with([](auto &f) { f.customerOn = true, f.customerId = 7; }), {1, 3}},
        {"currency", with([](auto &f) { f.currencyOn = true, f.currencyId = 2; }), {3}},
        {"dates (whole days)",
         with([](auto &f) {
             // Both ends count: note 3 falls on dateTo itself and stays, note 4 is a day late.
             // Note 2 is within the range but hidden as deleted.
             f.dateOn = true, f.dateFrom = QDate(2024, 2, 1), f.dateTo = QDate(2024, 3, 10);
         }),
         {3}},
        {"type: deleted without the deleted box", with([](auto &f) { f.typeOn = true, f.typeIndex = 1; }), {}},
        {"type: cancelled and cancelling", with([](auto &f) { f.typeOn = true, f.typeIndex = 4; }), {3, 4}},
        {"type: invoiced", with([](auto &f) { f.typeOn = true, f.typeIndex = 5; }), {4}},
        {"type: not invoiced", with([](auto &f) { f.typeOn = true, f.typeIndex = 6; }), {1, 3}},
        {"book", with([](auto &f) { f.bookIds = {2}; }), {}},
        {"order by number", with([](auto &f) { f.order = 1, f.showDeleted = true; }), {1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(serials(c.filter), c.expected);
    }
    // The partner's name with quotes is a value of the row, never part of the statement.
    EXPECT_FALSE(documentListStatement(deliveryNoteListKind(), {}).sql.contains(u"Brien"_s));
}

TEST_F(DocumentListTest, RowCommandsFollowTheRowsStateAndBook)
{
    struct Case
    {
        int type;
        bool strict;
        bool remove, storno, convert;
    };
    // For type 0, strict replaces remove and edit with storno, while convert stays either way. The
    // rows of types 1, 2 and 3 allow none of the four.
    for (const Case &c : {Case{0, false, true, false, true}, Case{0, true, false, true, true},
                          Case{1, false, false, false, false}, Case{2, true, false, false, false},
                          Case{3, false, false, false, false}}) {
        // Gives each case its own number: type 2 with strict traces as 21.
        SCOPED_TRACE(c.type * 10 + c.strict);
        const DocumentRowActions a = documentRowActions(true, c.type, c.strict);
        EXPECT_EQ(a.remove, c.remove);
        EXPECT_EQ(a.edit, c.remove);
        EXPECT_EQ(a.storno, c.storno);
        EXPECT_EQ(a.convert, c.convert);
    }
    // The same type 0 without strict allows remove, edit and convert above, so the first argument
    // alone turns them off.
    const DocumentRowActions none = documentRowActions(false, 0, false);
    EXPECT_FALSE(none.remove || none.storno || none.edit || none.convert);
}

} // namespace

namespace {

TEST_F(DocumentListTest, TheViewShowsEveryLineAndADashForAVatKeyWithoutRow)
{
    // Taken from the TAX rows already present, so the test relies on no particular id.
    const int taxId = db().scalar(u"SELECT MIN(ID) FROM TAX"_s).toInt();
    const QString taxName = db().scalar(u"SELECT NAME FROM TAX WHERE ID=?"_s, {taxId}).toString();
    const auto linesOf = [&](bool foreign) {
        const int head = nextListId();
        // The two kinds of note differ only in EXPORTSZAMLA; both currency columns stay 1.
        db().execute(u"INSERT INTO SZLEVF (ID, LEZARVA, EXPORTSZAMLA, VALUTAID, ALAPVALUTAID) "
                     "VALUES (?, 1, ?, 1, 1)"_s,
                     {head, foreign ? 1 : 0});
        // A line with a VAT key, and a foreign-currency line's key 0.
        for (const int key : {taxId, 0})
            db().execute(u"INSERT INTO SZLEVT (ID, SZAMLAAZO, CIKKNEV, AFAAZO, AFA, MENNYISEG, "
                         "EGYSEGAR) VALUES (?, ?, 'Termék', ?, 27, 2, 100)"_s,
                         {nextListId(), head, key});
        DataSet rows;
        rows.setProvider(std::make_shared<QueryProvider>(db(), QString()));
        openDocumentList(rows, documentViewLinesStatement(deliveryNoteKind(), head, true), 0);
        QStringList shown;
        for (rows.first(); !rows.eof(); rows.next())
            shown.append(rows.fieldByName(u"AFANEV"_s).asString() + u':' +
                         QString::number(rows.fieldByName(u"EGYSEGAR"_s).asFloat()));
        return shown;
    };
    // The price is shown with VAT: 100 plus 27% is 127. It follows the line's AFA, since the line
    // with key 0 gives 127 too.
    EXPECT_EQ(linesOf(false), (QStringList{taxName + u":127"_s, u"-:127"_s}));
    // On an export note even the line with a valid key shows the dash, and the price stays 127.
    EXPECT_EQ(linesOf(true), (QStringList{u"-:127"_s, u"-:127"_s}));
    EXPECT_EQ(documentViewStateKey(1), u"StornoCaption"_s);
    EXPECT_EQ(documentViewStateKey(2), u"SztornozottCaption"_s);
    // A normal note has no state caption.
    EXPECT_EQ(documentViewStateKey(0), QString());
}

} // namespace
