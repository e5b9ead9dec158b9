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

// Documents of each kind: most of them closed, normal, with two lines (the default filters pass
// nearly all of them); every 50th deleted, every 97th a draft, every 89th without lines. Dates,
// numbers, customers and notes each run in another sequence than the ids.
class DocumentListWalksTest : public SchemaDatabaseTest
{
protected:
    static constexpr int Documents = 2400;

    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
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
                u"DATEADD(SECOND, MOD(:I, 70) * 300, :D), 1, 1, 1, "
                u"'Megjegyzés ' || (1000 + MOD(:I * 17, 1000)), '', 'Ft', MOD(:I, 3)); "
                u"IF (MOD(:I, 89) <> 4) THEN BEGIN "
                u"INSERT INTO %2 (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
                u"VALUES (200000 + 2 * :I, 100000 + :I, 5, 'Termék', 1, 100, 27); "
                u"INSERT INTO %2 (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
                u"VALUES (200001 + 2 * :I, 100000 + :I, 6, 'Termék', 2, 50, 27); END "
                u"I = I + 1; END END"_s.arg(list.head, list.lines, list.bookColumn)
                    .arg(Documents));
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

} // namespace

TEST_F(DocumentListWalksTest, TheDefaultFiltersWalkTheOrdersIndexWithoutABitmapInEveryOrder)
{
    // A bitmap of an index over the heads, alone or beside the walk of an order's index.
    static const QRegularExpression bitmap(u"\\bH (ORDER \\w+ )?INDEX \\("_s);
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
            QStringList columns = orderColumns(statement.order).split(u',');
            for (QString &column : columns)
                column = column.trimmed().mid(2); // without "H."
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
