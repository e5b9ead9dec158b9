// The delivery-note and quotation lists with their pages' default filters (closed documents with
// lines, no deleted ones; no date range, type, currency or book) on a new installation's
// database holding many documents: in every order, either way, the engine walks the order's
// index over the heads alone, with no bitmap of another index built over nearly every document
// before the first row and no sort, and the list holds the documents the filters pass in the
// order's sequence.

#include "documents/editor/documentlist.h"
#include "salesdocs/quotations/quotationlist.h"

#include "data/lists/listorder.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/db/indexstatistics.h"
#include "tests/support/schemadatabase.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct ListCase
{
    const char *name;
    const DocumentListKind &(*kind)();
    QString head, lines, bookColumn;
    QStringList walks; // the order's index of each order
};

const ListCase Lists[] = {
    {"delivery notes", &deliveryNoteListKind, u"SZLEVF"_s, u"SZLEVT"_s, u"DELIVERYBOOKID"_s,
     {u"SZLEVF_DATEORDER"_s, u"SZLEVF_NUMBERORDER"_s, u"SZLEVF_VEVO"_s, u"SZLEVF_NOTEORDER"_s}},
    {"quotations", &quotationListKind, u"AJANLF"_s, u"AJANLT"_s, u"QUOTATIONBOOKID"_s,
     {u"AJANLF_DATEORDER"_s, u"AJANLF_NUMBERORDER"_s, u"AJANLF_VEVO"_s, u"AJANLF_NOTEORDER"_s}},
};

// Documents of each kind: most of them closed, normal, in forints, with two lines (the default
// filters pass nearly all of them); every 50th deleted, every 97th a draft, every 89th without
// lines, every 100th in euros. Dates, numbers, customers and notes each run in another sequence
// than the ids.
class DocumentListWalksTest : public SchemaDatabaseTest
{
protected:
    static constexpr int Documents = 2400;
    static constexpr int Euro = 900;

    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        db().execute(u"INSERT INTO CURRENCY (ID, CODE) VALUES (%1, 'EUR')"_s.arg(Euro));
        for (const ListCase &list : Lists)
            db().execute(
                u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE D TIMESTAMP; BEGIN "
                u"WHILE (I < %4) DO BEGIN "
                u"D = DATEADD(DAY, MOD(:I * 7, 900), CAST('2024.01.01' AS TIMESTAMP)); "
                u"INSERT INTO %1 (ID, %3, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP, VEVOAZO, "
                u"VEVONEV, ROGZDAT, ROGZTIME, VALUTAID, ALAPVALUTAID, EUROSZORZO, MEGJEGYZES, "
                u"LEFTSYMBOL, RIGHTSYMBOL, INVOICEFROMTHIS) VALUES (100000 + :I, 1, 'SZ', "
                u"1 + MOD(:I * 11, %4), 2024, IIF(MOD(:I, 97) = 5, 0, 1), "
                u"IIF(MOD(:I, 50) = 0, 3, 0), 7, 'Vevő ' || (100 + MOD(:I * 13, 400)), :D, "
                u"DATEADD(SECOND, MOD(:I, 70) * 300, :D), IIF(MOD(:I, 100) = 7, %5, 1), 1, 1, "
                u"'Megjegyzés ' || (1000 + MOD(:I * 17, 1000)), '', 'Ft', MOD(:I, 3)); "
                u"IF (MOD(:I, 89) <> 4) THEN BEGIN "
                u"INSERT INTO %2 (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
                u"VALUES (200000 + 2 * :I, 100000 + :I, 5, 'Termék', 1, 100, 27); "
                u"INSERT INTO %2 (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
                u"VALUES (200001 + 2 * :I, 100000 + :I, 6, 'Termék', 2, 50, 27); END "
                u"I = I + 1; END END"_s.arg(list.head, list.lines, list.bookColumn)
                    .arg(Documents)
                    .arg(Euro));
        // As the upgrade and a restore leave them.
        RecomputeIndexStatistics(db());
    }

    // The documents the default filters pass, by their ids.
    QList<int> passed(const ListCase &list)
    {
        QList<int> ids;
        for (Cursor c = db().openCursor(
                 u"SELECT ID FROM %1 H WHERE LEZARVA=1 AND COALESCE(SZAMLATIP,0)<>3 AND "
                 "EXISTS (SELECT 1 FROM %2 T WHERE T.SZAMLAAZO=H.ID) ORDER BY ID"_s.arg(
                     list.head, list.lines));
             c.next();)
            ids.append(int(c.toInt(0)));
        return ids;
    }
};

// The values of the order's columns of the dataset's current row.
QVariantList orderKey(DataSet &list, const QStringList &columns)
{
    QVariantList key;
    for (const QString &column : columns)
        key.append(list.fieldByName(column).value());
    return key;
}

bool keyBefore(const QVariantList &a, const QVariantList &b)
{
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QPartialOrdering c = QVariant::compare(a[i], b[i]);
        if (c == QPartialOrdering::Less)
            return true;
        if (c == QPartialOrdering::Greater)
            return false;
    }
    return false;
}

// A bitmap of an index over the heads, alone or beside the walk of an order's index.
const QRegularExpression &headBitmap()
{
    static const QRegularExpression bitmap(u"\\bH (ORDER \\w+ )?INDEX \\("_s);
    return bitmap;
}

QString planOf(Connection &db, const QString &sql)
{
    QStringList names;
    return db.prepare(NamedParameters::translate(sql, &names)).plan();
}

// A statement's rows: their ids, sorted, and the values of the order's columns in the rows' order.
struct ListedRows
{
    QList<int> ids;
    QList<QVariantList> keys;
};
ListedRows listedRows(Connection &db, const QString &sql, const QVariantMap &params,
                      const QStringList &columns)
{
    ListedRows rows;
    Cursor cursor = db.openCursor(sql, params);
    QList<int> positions;
    for (const QString &column : columns)
        positions.append(cursor.indexOf(column));
    while (cursor.next()) {
        rows.ids.append(int(cursor.toInt(0)));
        QVariantList key;
        for (const int position : positions)
            key.append(cursor.value(position));
        rows.keys.append(key);
    }
    std::sort(rows.ids.begin(), rows.ids.end());
    return rows;
}

QStringList orderedColumns(const QString &order)
{
    QStringList columns = orderColumns(order).split(u',');
    for (QString &column : columns)
        column = column.trimmed().mid(2); // without "H."
    return columns;
}

} // namespace

TEST_F(DocumentListWalksTest, TheDefaultFiltersWalkTheOrdersIndexWithoutABitmapInEveryOrder)
{
    const QRegularExpression &bitmap = headBitmap();
    for (const ListCase &list : Lists) {
        const QList<int> expectedIds = passed(list);
        ASSERT_GT(expectedIds.size(), Documents * 9 / 10);
        ASSERT_LT(expectedIds.size(), Documents);
        for (int order = 0; order < 4; ++order) {
            SCOPED_TRACE(testing::Message() << list.name << ", order " << order);
            DocumentListFilter filter;
            filter.order = order;
            const DocumentListStatement statement = documentListStatement(list.kind(), filter);
            for (const bool reversed : {false, true}) {
                const QString plan =
                    db().prepare(reversed ? statement.reversedSql : statement.sql).plan();
                EXPECT_FALSE(bitmap.match(plan).hasMatch()) << qPrintable(plan);
                EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
                EXPECT_TRUE(plan.contains(u"H ORDER "_s + list.walks[order] +
                                          (reversed ? u"_DESC,"_s : u","_s)))
                    << qPrintable(plan);
            }
            // The list as the page opens it (at its last row), read back to its first row: every
            // document the filters pass, once, in the order's sequence.
            const QStringList columns = orderedColumns(statement.order);
            DataSet shown;
            shown.setProvider(std::make_shared<QueryProvider>(db(), QString()));
            openDocumentList(shown, statement, 0);
            EXPECT_LT(shown.fetchedRecordCount(), expectedIds.size());
            QList<int> ids;
            QList<QVariantList> keys;
            for (; !shown.bof(); shown.prior()) {
                ids.prepend(int(shown.fieldByName(u"ID"_s).asInteger()));
                keys.prepend(orderKey(shown, columns));
            }
            EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), keyBefore));
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ(ids, expectedIds);
        }
    }
}

// The delivery page's currency filter, weighed at the ends of each order's walk: the currency of
// nearly every note is broad, tested on each note the walk meets instead of marked in a bitmap of
// the currency's index; a currency of few notes keeps its index; grouped by currency nothing is
// weighed. The list holds the plain statement's rows in its order either way.
TEST_F(DocumentListWalksTest, TheCurrencyFilterIsTestedAlongTheWalkWhenItPassesMostNotes)
{
    const ListCase &list = Lists[0];
    struct Case
    {
        const char *name;
        int currency;
        bool grouped, broad;
    };
    const Case cases[] = {{"the forint", 1, false, true},
                          {"the euro", Euro, false, false},
                          {"the forint, grouped by currency", 1, true, false}};
    int plainBitmaps = 0;
    for (const Case &c : cases) {
        for (int order = 0; order < 4; ++order) {
            SCOPED_TRACE(testing::Message() << c.name << ", order " << order);
            DocumentListFilter filter;
            filter.order = order;
            filter.currencyOn = true;
            filter.currencyId = c.currency;
            filter.currencyFirst = c.grouped;
            const DocumentListFilter plain = filter;
            weighDocumentListFilter(db(), list.kind(), filter);
            EXPECT_EQ(filter.currencyBroad, c.broad);
            const DocumentListStatement weighed = documentListStatement(list.kind(), filter);
            const DocumentListStatement unweighed = documentListStatement(list.kind(), plain);
            const QStringList columns = orderedColumns(weighed.order);
            for (const bool reversed : {false, true}) {
                const QString sql = reversed ? weighed.reversedSql : weighed.sql;
                const QString plainSql = reversed ? unweighed.reversedSql : unweighed.sql;
                if (c.broad) {
                    const QString plan = planOf(db(), sql);
                    EXPECT_FALSE(headBitmap().match(plan).hasMatch()) << qPrintable(plan);
                    EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
                    EXPECT_TRUE(plan.contains(u"H ORDER "_s + list.walks[order])) << qPrintable(plan);
                    if (headBitmap().match(planOf(db(), plainSql)).hasMatch())
                        ++plainBitmaps;
                }
                const ListedRows listed = listedRows(db(), sql, weighed.params, columns);
                const ListedRows expected = listedRows(db(), plainSql, unweighed.params, columns);
                EXPECT_GT(listed.ids.size(), c.currency == Euro ? 10 : Documents * 9 / 10);
                EXPECT_EQ(listed.ids, expected.ids);
                EXPECT_EQ(listed.keys, expected.keys);
            }
        }
    }
    // Unweighed, the engine marks the forint's notes in a bitmap of the currency's index.
    EXPECT_EQ(plainBitmaps, 8);
}
