// The document lists on a database upgraded from the version before the lists' indexes: the
// engine walks an index in each order instead of sorting every document, a list shows its last
// rows having read only the first and the last ones, or opens on a document in its middle reading
// from there, and its rows stay in the same order.

#include "documents/editor/documentlist.h"
#include "documents/goodsreceipts/goodsreceiptlist.h"
#include "salesdocs/quotations/quotationlist.h"

#include "data/lists/listorder.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "tests/data/upgrade/upgradetesting.h"

#include <QDate>
#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// More notes than the list reads at once, each order giving them another sequence.
constexpr int OrderTestNotes = 250;

struct OrderTestNote
{
    int id;
    QString keys[4]; // date, number, customer, note: each sorts as its order does
};

class DeliveryListOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_old.run()) << qPrintable(m_old.upgrade().failure());
        Connection &db = m_old.db();
        db.execute(u"DELETE FROM SZLEVT"_s);
        db.execute(u"DELETE FROM SZLEVF"_s);
        const QDate start(2024, 1, 1);
        for (int i = 0; i < OrderTestNotes; ++i) {
            const int id = 1000 + i;
            const int day = i * 7 % OrderTestNotes, serial = i * 11 % OrderTestNotes + 1;
            const int customer = i * 13 % OrderTestNotes, note = i * 17 % OrderTestNotes;
            const QDateTime date(start.addDays(day), QTime(0, 0));
            db.execute(u"INSERT INTO SZLEVF (ID, DELIVERYBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, "
                       "SZAMLATIP, VEVOAZO, VEVONEV, ROGZDAT, ROGZTIME, VALUTAID, ALAPVALUTAID, "
                       "MEGJEGYZES) VALUES (?, 1, 'SZ', ?, '2024', 1, 0, 7, ?, ?, ?, 1, 1, ?)"_s,
                       {id, serial, u"Vevo %1"_s.arg(customer, 3, 10, QChar(u'0')), date,
                        date.addSecs(60), u"Megj %1"_s.arg(note, 3, 10, QChar(u'0'))});
            db.execute(u"INSERT INTO SZLEVT (ID, SZAMLAAZO, CIKKAZO, MENNYISEG, EGYSEGAR, AFA) "
                       "VALUES (?, ?, 5, 1, 100, 27)"_s,
                       {100000 + i, id});
            m_notes.push_back({id,
                               {QString::number(day).rightJustified(3, u'0'),
                                QString::number(serial).rightJustified(3, u'0'),
                                QString::number(customer).rightJustified(3, u'0'),
                                QString::number(note).rightJustified(3, u'0')}});
        }
    }

    // The ids in the list's order.
    QList<int> expectedOrder(int order) const
    {
        std::vector<OrderTestNote> sorted = m_notes;
        std::sort(sorted.begin(), sorted.end(), [order](const auto &a, const auto &b) {
            return a.keys[order] < b.keys[order];
        });
        QList<int> ids;
        for (const OrderTestNote &n : sorted)
            ids.append(n.id);
        return ids;
    }

    static int currentId(DataSet &list) { return int(list.fieldByName(u"ID"_s).asInteger()); }

    OldDatabase m_old{u"84"_s};
    std::vector<OrderTestNote> m_notes;
};

} // namespace

TEST_F(DeliveryListOrderTest, EachOrderWalksItsIndexAndTheListReadsOnlyItsEndsToShowTheLastRow)
{
    const char *indexes[] = {"SZLEVF_DATEORDER", "SZLEVF_NUMBERORDER", "SZLEVF_VEVO",
                             "SZLEVF_NOTEORDER"};
    for (int order = 0; order < 4; ++order) {
        SCOPED_TRACE(order);
        DocumentListFilter filter;
        filter.order = order;
        const DocumentListStatement statement =
            documentListStatement(deliveryNoteListKind(), filter);
        const QString forward = m_old.db().prepare(statement.sql).plan();
        const QString backward = m_old.db().prepare(statement.reversedSql).plan();
        EXPECT_TRUE(forward.contains(u"H ORDER %1,"_s.arg(QLatin1StringView(indexes[order]))))
            << qPrintable(forward);
        EXPECT_TRUE(backward.contains(u"H ORDER %1_DESC,"_s.arg(QLatin1StringView(indexes[order]))))
            << qPrintable(backward);
        EXPECT_FALSE(forward.contains(u"SORT"_s));
        EXPECT_FALSE(backward.contains(u"SORT"_s));

        const QList<int> expected = expectedOrder(order);
        DataSet list;
        list.setProvider(std::make_shared<QueryProvider>(m_old.db(), QString()));
        openDocumentList(list, statement, 0);
        EXPECT_EQ(currentId(list), expected.last());
        EXPECT_LT(list.fetchedRecordCount(), OrderTestNotes);
        list.first();
        EXPECT_EQ(currentId(list), expected.first());
        QList<int> listed;
        for (; !list.eof(); list.next())
            listed.append(currentId(list));
        EXPECT_EQ(listed, expected);
    }
}

TEST_F(DeliveryListOrderTest, ABuildReturnsToItsNoteWhereverItIsAndToTheLastRowWithoutIt)
{
    const QList<int> expected = expectedOrder(0);
    const DocumentListStatement statement =
        documentListStatement(deliveryNoteListKind(), DocumentListFilter{});
    DataSet list;
    list.setProvider(std::make_shared<QueryProvider>(m_old.db(), QString()));
    for (const int row : {3, OrderTestNotes / 2, OrderTestNotes - 4}) {
        openDocumentList(list, statement, expected[row]);
        EXPECT_EQ(currentId(list), expected[row]) << row;
    }
    // Among the last rows: the rows before them are not read.
    EXPECT_LT(list.fetchedRecordCount(), OrderTestNotes);

    // A deleted note is not listed: the list shows its last row, reading no more than its ends.
    m_old.db().execute(u"UPDATE SZLEVF SET SZAMLATIP=3 WHERE ID=?"_s, {expected[120]});
    openDocumentList(list, statement, expected[120]);
    EXPECT_EQ(currentId(list), expected.last());
    EXPECT_LT(list.fetchedRecordCount(), OrderTestNotes - 1);
}

// A note in the middle: the list opens there without reading the rows before it, each side of
// the note entered on the order's index at the note's values; scrolling reads on both ways in
// the list's order. Notes without a note text come first in that order.
TEST_F(DeliveryListOrderTest, AReturnToANoteInTheMiddleReadsFromItsPlaceBothWays)
{
    m_old.db().execute(u"UPDATE SZLEVF SET MEGJEGYZES=NULL WHERE MOD(ID, 10)=3"_s);
    const char *indexes[] = {"SZLEVF_DATEORDER", "SZLEVF_NUMBERORDER", "SZLEVF_VEVO",
                             "SZLEVF_NOTEORDER"};
    for (int order = 0; order < 4; ++order) {
        DocumentListFilter filter;
        filter.order = order;
        const DocumentListStatement statement =
            documentListStatement(deliveryNoteListKind(), filter);
        QList<int> expected; // the list's order as the engine gives it
        for (Cursor all = m_old.db().openCursor(statement.sql); all.next();)
            expected.append(int(all.toInt(0)));
        ASSERT_EQ(expected.size(), OrderTestNotes);
        // In the middle; the first note without a note text; the very first and last rows.
        const int nullNote = int(std::find_if(expected.begin(), expected.end(), [](int id) {
                                     return id % 10 == 3;
                                 }) - expected.begin());
        for (const int row : {OrderTestNotes / 2, nullNote + 1, 0, OrderTestNotes - 1}) {
            SCOPED_TRACE(u"order %1, row %2"_s.arg(order).arg(row).toStdString());
            DataSet list;
            list.setProvider(std::make_shared<QueryProvider>(m_old.db(), QString()));
            openDocumentList(list, statement, expected[row]);
            EXPECT_EQ(currentId(list), expected[row]);
            EXPECT_LT(list.fetchedRecordCount(), OrderTestNotes);
            QList<int> listed{currentId(list)};
            for (list.prior(); !list.bof(); list.prior())
                listed.prepend(currentId(list));
            EXPECT_EQ(list.moveBy(row), row);
            EXPECT_EQ(currentId(list), expected[row]);
            for (list.next(); !list.eof(); list.next())
                listed.append(currentId(list));
            EXPECT_EQ(listed, expected);
        }
        // Every statement around a note walks the order's index from the note's values; none
        // sorts.
        QVariantMap params;
        params[u"LISTROWID"_s] = expected[OrderTestNotes / 2];
        Cursor key = m_old.db().openCursor(statement.holdsSql, params);
        ASSERT_TRUE(key.next());
        QVariantList values;
        for (int column = 1; column < key.columnCount(); ++column)
            values.append(key.value(column));
        const ListAroundStatements around =
            listAroundStatements(statement.rowsSql, statement.order, values);
        for (const auto &[statements, index] :
             {std::pair{around.from, QString::fromLatin1(indexes[order])},
              std::pair{around.before, QString::fromLatin1(indexes[order]) + u"_DESC"_s}}) {
            for (const QString &sql : statements) {
                QStringList names;
                const QString plan =
                    m_old.db().prepare(NamedParameters::translate(sql, &names)).plan();
                EXPECT_TRUE(plan.contains(u"H ORDER "_s + index)) << qPrintable(plan);
                EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
            }
        }
    }
}

// By number the notes of several years and prefixes (one a prefix of another, one accented,
// one without a prefix): back to the last note of each year and prefix, and to the notes around
// it, the list reads on into the next prefixes and years (each range entered at the least value
// above the note's) and lists every note once, in the list's order.
TEST_F(DeliveryListOrderTest, AReturnToTheLastNoteOfAPrefixReadsOnIntoTheNextPrefixesAndYears)
{
    m_old.db().execute(u"UPDATE SZLEVF SET ELOTAG = CASE MOD(ID, 5) WHEN 0 THEN 'AB' WHEN 1 THEN "
                       "'ABA' WHEN 2 THEN 'ÁB' WHEN 3 THEN NULL ELSE 'AB' || ASCII_CHAR(33) END, "
                       "UTOTAG = CASE MOD(ID, 3) WHEN 0 THEN 2023 WHEN 1 THEN 2024 ELSE NULL END"_s);
    DocumentListFilter filter;
    filter.order = 1;
    const DocumentListStatement statement = documentListStatement(deliveryNoteListKind(), filter);
    QHash<int, QString> groupOf; // each note's year and prefix
    for (Cursor all = m_old.db().openCursor(u"SELECT ID, UTOTAG, ELOTAG FROM SZLEVF"_s);
         all.next();)
        groupOf.insert(int(all.toInt(0)), all.value(1).toString() + u'|' + all.value(2).toString());
    QList<int> expected; // the list's order as the engine gives it
    QList<QString> groups;
    for (Cursor all = m_old.db().openCursor(statement.sql); all.next();) {
        expected.append(int(all.toInt(0)));
        groups.append(groupOf.value(expected.last()));
    }
    ASSERT_EQ(expected.size(), OrderTestNotes);
    QList<int> rows; // the last of each group, and the rows beside it
    for (qsizetype i = 0; i + 1 < groups.size(); ++i) {
        if (groups[i] != groups[i + 1])
            rows << int(i) << int(i + 1) << std::max(0, int(i) - 1);
    }
    rows << int(expected.size()) - 1;
    ASSERT_GT(rows.size(), 20);
    for (const int row : rows) {
        SCOPED_TRACE(u"row %1 (%2)"_s.arg(row).arg(groups[row]).toStdString());
        DataSet list;
        list.setProvider(std::make_shared<QueryProvider>(m_old.db(), QString()));
        openDocumentList(list, statement, expected[row]);
        ASSERT_EQ(currentId(list), expected[row]);
        QList<int> listed{currentId(list)};
        for (list.prior(); !list.bof(); list.prior())
            listed.prepend(currentId(list));
        EXPECT_EQ(list.moveBy(row), row);
        for (list.next(); !list.eof(); list.next())
            listed.append(currentId(list));
        EXPECT_EQ(listed, expected);
    }
}

namespace {

// One list of the kinds that share the delivery note's statement, and the index each of its
// orders walks. The keys of an order: 0 date, 1 number, 2 party, 3 due date, 4 note.
struct ListOrderCase
{
    const char *name;
    const DocumentListKind &(*kind)();
    QString head, lines, bookColumn, partyColumn;
    QList<int> orderKeys;
    QStringList indexes;
};

class ListOrderTest : public ::testing::TestWithParam<ListOrderCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(m_old.run()) << qPrintable(m_old.upgrade().failure()); }

    // Documents whose every key gives another sequence; their ids in each key's order.
    QList<QList<int>> fill(const ListOrderCase &c)
    {
        Connection &db = m_old.db();
        db.execute(u"DELETE FROM %1"_s.arg(c.lines));
        db.execute(u"DELETE FROM %1"_s.arg(c.head));
        std::vector<std::pair<int, std::array<int, 5>>> docs;
        const QDate start(2024, 1, 1);
        for (int i = 0; i < OrderTestNotes; ++i) {
            const int id = 1000 + i;
            const std::array<int, 5> keys{i * 7 % OrderTestNotes, i * 11 % OrderTestNotes + 1,
                                          i * 13 % OrderTestNotes, i * 19 % OrderTestNotes,
                                          i * 17 % OrderTestNotes};
            const QDateTime date(start.addDays(keys[0]), QTime(0, 0));
            db.execute(u"INSERT INTO %1 (ID, %2, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP, "
                       "VEVOAZO, %3, ROGZDAT, ROGZTIME, FIZHATIDO, VALUTAID, ALAPVALUTAID, "
                       "MEGJEGYZES) VALUES (?, 1, 'AB', ?, 2024, 1, 0, 7, ?, ?, ?, ?, 1, 1, ?)"_s
                           .arg(c.head, c.bookColumn, c.partyColumn),
                       {id, keys[1], u"Partner %1"_s.arg(keys[2], 3, 10, QChar(u'0')), date,
                        date.addSecs(60), QDateTime(start.addDays(keys[3]), QTime(0, 0)),
                        u"Megj %1"_s.arg(keys[4], 3, 10, QChar(u'0'))});
            db.execute(u"INSERT INTO %1 (ID, SZAMLAAZO, CIKKAZO, MENNYISEG, EGYSEGAR, AFA) "
                       "VALUES (?, ?, 5, 1, 100, 27)"_s.arg(c.lines),
                       {100000 + i, id});
            docs.push_back({id, keys});
        }
        QList<QList<int>> orders;
        for (int key = 0; key < 5; ++key) {
            std::sort(docs.begin(), docs.end(),
                      [key](const auto &a, const auto &b) { return a.second[key] < b.second[key]; });
            QList<int> ids;
            for (const auto &doc : docs)
                ids.append(doc.first);
            orders.append(ids);
        }
        return orders;
    }

    OldDatabase m_old{u"84"_s};
};

} // namespace

TEST_P(ListOrderTest, EachOrderWalksItsIndexFromEitherEndAndListsEveryRowInOrder)
{
    const ListOrderCase &c = GetParam();
    const QList<QList<int>> byKey = fill(c);
    for (int order = 0; order < c.indexes.size(); ++order) {
        SCOPED_TRACE(order);
        DocumentListFilter filter;
        filter.order = order;
        const DocumentListStatement statement = documentListStatement(c.kind(), filter);
        const QString forward = m_old.db().prepare(statement.sql).plan();
        const QString backward = m_old.db().prepare(statement.reversedSql).plan();
        EXPECT_TRUE(forward.contains(u"H ORDER %1,"_s.arg(c.indexes[order]))) << qPrintable(forward);
        EXPECT_TRUE(backward.contains(u"H ORDER %1_DESC,"_s.arg(c.indexes[order])))
            << qPrintable(backward);
        EXPECT_FALSE(forward.contains(u"SORT"_s));
        EXPECT_FALSE(backward.contains(u"SORT"_s));
        // The goods receipts grouped by currency (a setting of their page) walk indexes that
        // start with the currency, which the upgrade adds.
        if (c.head == u"BEBIZF"_s) {
            DocumentListFilter byCurrency = filter;
            byCurrency.currencyFirst = true;
            const DocumentListStatement grouped = documentListStatement(c.kind(), byCurrency);
            const QString index = u"BEBIZF_CUR_"_s + c.indexes[order].mid(7);
            const QString plan = m_old.db().prepare(grouped.sql).plan();
            const QString reversed = m_old.db().prepare(grouped.reversedSql).plan();
            EXPECT_TRUE(plan.contains(u"H ORDER %1,"_s.arg(index))) << qPrintable(plan);
            EXPECT_TRUE(reversed.contains(u"H ORDER %1_DESC,"_s.arg(index)))
                << qPrintable(reversed);
            EXPECT_FALSE(plan.contains(u"SORT"_s));
            EXPECT_FALSE(reversed.contains(u"SORT"_s));
            // With the book the page keeps chosen, grouped or not, the walk skips the other
            // books' receipts by the book's index, which the upgrade adds.
            for (bool currencyFirst : {false, true}) {
                DocumentListFilter byBook = filter;
                byBook.currencyFirst = currencyFirst;
                byBook.bookIds = {1};
                const DocumentListStatement book = documentListStatement(c.kind(), byBook);
                for (const QString &sql : {book.sql, book.reversedSql}) {
                    const QString walk = m_old.db().prepare(sql).plan();
                    EXPECT_TRUE(walk.contains(u"H ORDER "_s) &&
                                walk.contains(u"INDEX (BEBIZF_BOOK)"_s))
                        << qPrintable(walk);
                    EXPECT_FALSE(walk.contains(u"SORT"_s)) << qPrintable(walk);
                }
                QList<int> listed;
                for (Cursor rows = m_old.db().openCursor(book.sql); rows.next();)
                    listed.append(rows.value(rows.indexOf(u"ID"_s)).toInt());
                if (!currencyFirst) {
                    EXPECT_EQ(listed, byKey[c.orderKeys[order]]);
                }
            }
        }

        const QList<int> &expected = byKey[c.orderKeys[order]];
        DataSet list;
        list.setProvider(std::make_shared<QueryProvider>(m_old.db(), QString()));
        openDocumentList(list, statement, 0);
        EXPECT_EQ(int(list.fieldByName(u"ID"_s).asInteger()), expected.last());
        EXPECT_LT(list.fetchedRecordCount(), OrderTestNotes);
        QList<int> listed;
        for (list.first(); !list.eof(); list.next())
            listed.append(int(list.fieldByName(u"ID"_s).asInteger()));
        EXPECT_EQ(listed, expected);

        // Back to a document in the middle: the list opens at it, its rows before and after it
        // read on in the same order.
        openDocumentList(list, statement, expected[OrderTestNotes / 2]);
        EXPECT_EQ(int(list.fieldByName(u"ID"_s).asInteger()), expected[OrderTestNotes / 2]);
        EXPECT_LT(list.fetchedRecordCount(), OrderTestNotes);
        listed.clear();
        for (list.first(); !list.eof(); list.next())
            listed.append(int(list.fieldByName(u"ID"_s).asInteger()));
        EXPECT_EQ(listed, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListOrderTest,
    ::testing::Values(
        ListOrderCase{"Quotations", &quotationListKind, u"AJANLF"_s, u"AJANLT"_s,
                      u"QUOTATIONBOOKID"_s, u"VEVONEV"_s, {0, 1, 2, 4},
                      {u"AJANLF_DATEORDER"_s, u"AJANLF_NUMBERORDER"_s, u"AJANLF_VEVO"_s,
                       u"AJANLF_NOTEORDER"_s}},
        ListOrderCase{"GoodsReceipts", &goodsReceiptListKind, u"BEBIZF"_s, u"BEBIZT"_s,
                      u"INCOMINGCERTBOOKID"_s, u"SZALLITONEV"_s, {0, 1, 2, 3, 4},
                      {u"BEBIZF_ROGZDAT"_s, u"BEBIZF_SORSZAM"_s, u"BEBIZF_SZALLITO"_s,
                       u"BEBIZF_FIZHATIDO"_s, u"BEBIZF_NOTEORDER"_s}}),
    [](const auto &info) { return std::string(info.param.name); });
