// The goods-receipt list and the cash-voucher lists with their pages' default filters, on a
// database of some thousand documents whose index statistics are computed (as the upgrade and a
// restore leave them): every order, the goods receipts grouped by currency too, forwards and
// reversed, walks the order's index alone, with no bitmap of another index beside the walk and
// no sort. The defaults hold no condition an index serves (the deleted receipts are left out by
// a test the engine makes on each receipt), so that no statistics make the engine mark nearly
// every document in a bitmap before the first row.

#include "documents/cashvouchers/cashvoucherkind.h"
#include "documents/cashvouchers/cashvoucherlist.h"
#include "documents/goodsreceipts/goodsreceiptlist.h"
#include "foundation/db/connection.h"
#include "foundation/db/indexstatistics.h"
#include "tests/support/schemadatabase.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class GoodsReceiptListWeightsTest : public SchemaDatabaseTest
{
protected:
    static constexpr int Many = 3000;

    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        db().execute(u"INSERT INTO CURRENCY (ID, CODE) VALUES (900, 'EUR')"_s);
        // Receipts of two years, one in ten in euro, one in fifty deleted, every other one paid,
        // of 40 suppliers in two books; and as many vouchers of each kind.
        db().execute(u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                     u"WHILE (I < %1) DO BEGIN "
                     u"INSERT INTO BEBIZF (ID, INCOMINGCERTBOOKID, ELOTAG, SORSZAM, UTOTAG, "
                     u"LEZARVA, SZAMLATIP, FIZETVE, VEVOAZO, SZALLITONEV, ROGZDAT, ROGZTIME, "
                     u"FIZHATIDO, VALUTAID, ALAPVALUTAID, MEGJEGYZES, RIGHTSYMBOL) VALUES "
                     u"(10000 + :I, 1 + MOD(:I, 2), 'B', :I, 2023 + MOD(:I, 2), 1, "
                     u"IIF(MOD(:I, 50) = 0, 3, 0), MOD(:I, 2), 100 + MOD(:I, 40), "
                     u"'Szállító ' || MOD(:I, 40), CAST('2023.01.01' AS DATE) + MOD(:I, 700), "
                     u"CAST('2023.01.01 08:00' AS DATE) + MOD(:I, 700), "
                     u"CAST('2023.01.09' AS DATE) + MOD(:I, 690), IIF(MOD(:I, 10) = 0, 900, 1), 1, "
                     u"'Megjegyzés ' || MOD(:I, 300), 'Ft'); "
                     u"INSERT INTO BEBIZT (ID, SZAMLAAZO, CIKKAZO, MENNYISEG, EGYSEGAR, AFA) "
                     u"VALUES (100000 + :I, 10000 + :I, 5, 1, 100, 27); "
                     u"INSERT INTO BEPENZTARBIZ (ID, SORSZAM, UTOTAG, ELOTAG, BEFIZDATUM, "
                     u"BEFIZETONEV, BEFIZOSSZEG, CERTTYPE) VALUES (200000 + :I, :I, "
                     u"2023 + MOD(:I, 2), 'PB', CAST('2023.01.01' AS DATE) + MOD(:I, 700), "
                     u"'Befizető ' || MOD(:I, 40), 1000, 0); "
                     u"INSERT INTO KIPENZTARBIZ (ID, SORSZAM, UTOTAG, ELOTAG, DATUM, ATVEVO, "
                     u"OSSZEG, CERTTYPE) VALUES (300000 + :I, :I, 2023 + MOD(:I, 2), 'PK', "
                     u"CAST('2023.01.01' AS DATE) + MOD(:I, 700), 'Átvevő ' || MOD(:I, 40), "
                     u"1000, 0); "
                     u"I = I + 1; END END"_s.arg(Many));
        RecomputeIndexStatistics(db());
    }

    // The walk of the heads (alias H or V) in a plan: "ORDER <index>" and whatever the engine
    // adds beside it.
    static QString headWalk(const QString &plan, QChar alias)
    {
        static const QRegularExpression walk(u"\\b([HV]) (ORDER \\w+( INDEX \\([^)]*\\))?|"
                                             u"INDEX \\([^)]*\\)|NATURAL)"_s);
        for (auto it = walk.globalMatch(plan); it.hasNext();) {
            const QRegularExpressionMatch found = it.next();
            if (found.captured(1) == alias)
                return found.captured(2);
        }
        return {};
    }
    void expectWalkAlone(const QString &sql, QChar alias, const QString &index)
    {
        const QString plan = db().prepare(sql).plan();
        EXPECT_EQ(headWalk(plan, alias), u"ORDER "_s + index) << qPrintable(plan);
        EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
        int rows = 0;
        for (Cursor cursor = db().openCursor(sql); cursor.next();)
            ++rows;
        EXPECT_GT(rows, Many / 2);
    }
};

TEST_F(GoodsReceiptListWeightsTest, EachOrderWalksItsIndexAloneUnderThePagesDefaultFilters)
{
    const QStringList receiptIndexes = {u"ROGZDAT"_s, u"SORSZAM"_s, u"SZALLITO"_s,
                                        u"FIZHATIDO"_s, u"NOTEORDER"_s};
    for (int order = 0; order < receiptIndexes.size(); ++order) {
        for (const bool grouped : {false, true}) {
            SCOPED_TRACE(order * 10 + int(grouped));
            DocumentListFilter filter; // the filter bar's defaults, every book
            filter.order = order;
            filter.currencyFirst = grouped;
            const DocumentListStatement statement =
                documentListStatement(goodsReceiptListKind(), filter);
            const QString index =
                (grouped ? u"BEBIZF_CUR_"_s : u"BEBIZF_"_s) + receiptIndexes[order];
            expectWalkAlone(statement.sql, u'H', index);
            expectWalkAlone(statement.reversedSql, u'H', index + u"_DESC"_s);
        }
    }
    const QStringList voucherIndexes = {u"PARTYORDER"_s, u"NUMBERORDER"_s, u"DATEORDER"_s};
    for (const CashVoucherKind *kind : {&cashInKind(), &cashOutKind()}) {
        for (int order = 0; order < voucherIndexes.size(); ++order) {
            SCOPED_TRACE(kind->table.toStdString() + " " + std::to_string(order));
            CashVoucherList::Filter filter; // the panel's defaults: no date range
            filter.order = order;
            const QString index = kind->table + u'_' + voucherIndexes[order];
            expectWalkAlone(CashVoucherList::sql(*kind, filter), u'V', index);
            expectWalkAlone(CashVoucherList::reversedSql(*kind, filter), u'V',
                            index + u"_DESC"_s);
        }
    }
}

} // namespace
