// The receivables' first rows in every order on a database where most invoices are paid and
// some are storno copies: the statements that read the heads walk the order's index alone, with
// no bitmap of the type's index (nearly every invoice, paid or not, is a normal one) beside the
// walk, and the rows are the whole list's first rows (some invoices carrying retentions of a
// cent, read apart).
#include "receivablestesting.h"

#include "data/datamodule/invoicesums.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/indexstatistics.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ReceivablesWeightsTest : public ReceivablesTest
{
protected:
    static constexpr int Paid = 3000;

    void SetUp() override
    {
        ReceivablesTest::SetUp();
        if (HasFatalFailure())
            return;
        addManyInvoices();
        // Paid invoices of the same customers, every tenth a storno copy or a cancelled one: the
        // type's index then tells the engine that the normal ones are a part of the invoices.
        db().execute(u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                     u"WHILE (I < %1) DO BEGIN "
                     u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VEVOAZO, VEVONEV, FIZETVE, "
                     u"SZAMLATIP, VALUTAID, ALAPVALUTAID, ROGZDAT, FIZHATIDO, LEFTSYMBOL, "
                     u"RIGHTSYMBOL) VALUES (50000 + :I, 'SZ', 50000 + :I, 2023, %2, 'Alfa Kft', 1, "
                     u"IIF(MOD(:I, 10) = 3, 1, IIF(MOD(:I, 10) = 4, 2, 0)), %3, %3, "
                     u"CAST('2023.01.01' AS DATE) + MOD(:I, 300), "
                     u"CAST('2023.01.09' AS DATE) + MOD(:I, 300), '', 'Ft'); "
                     u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFA) VALUES "
                     u"(100000 + :I, 50000 + :I, 1, 100, 27); "
                     u"I = I + 1; END END"_s.arg(Paid)
                         .arg(CustomerA)
                         .arg(forint()));
        // Retentions of a cent either way on some open invoices: read apart, by the least value
        // above zero, they are among the first rows where the whole list has them.
        db().execute(u"UPDATE SZLAKIF SET RETENTION_W_AMOUNT=0.01 WHERE FIZETVE=0 AND MOD(ID, 9)=0"_s);
        db().execute(
            u"UPDATE SZLAKIF SET RETENTION_P_AMOUNT=-0.01 WHERE FIZETVE=0 AND MOD(ID, 11)=0"_s);
        // The gross their closes write on the open ones; the statistics as the upgrade and a
        // restore leave them.
        ASSERT_GT(storeOpenInvoicesGross(db()), ReceivablesList::FirstRows);
        RecomputeIndexStatistics(db());
    }

    // The plans of the statements this attachment holds prepared that read the invoice heads
    // for the receivables (alias F), each with its text.
    QList<std::pair<QString, QString>> headPlans()
    {
        QStringList texts;
        Cursor statements = db().openCursor(
            u"SELECT MON$SQL_TEXT FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"_s);
        while (statements.next()) {
            const QString text = statements.toString(0);
            if (text.contains(u"FROM SZLAKIF F"_s) && !texts.contains(text))
                texts.append(text);
        }
        statements.close();
        QList<std::pair<QString, QString>> plans;
        for (const QString &text : texts)
            plans.append({text, db().prepare(text).plan()});
        return plans;
    }
};

TEST_F(ReceivablesWeightsTest, EachOrdersFirstRowsWalkItsIndexWithoutTheTypesBitmap)
{
    // A walk of an index with a bitmap beside it: "F ORDER <index> INDEX (...)".
    static const QRegularExpression filteredWalk(u"\\bF ORDER \\w+ INDEX \\("_s);
    const char *const names[] = {"days late", "date", "number", "customer", "amount", "due date"};
    for (int order = 0; order <= 5; ++order) {
        SCOPED_TRACE(names[order]);
        ReceivablesControls controls; // the panel's defaults: every open invoice, no filter
        controls.order = order;

        // The whole list first, then the first rows alone on a connection that prepares them
        // afresh (its statements are those of the first rows).
        TCreditDebitResult counts;
        lists().SetIncomingFilter(controls.creditType);
        lists().SetCreditDebitList(1, 2, 2, ReceivablesList::GetCreditListFilter(controls),
                                   counts, controls.groupFilter);
        const QList<int> whole = shownIds();
        ASSERT_GT(whole.size(), ReceivablesList::FirstRows);

        list().CreateCreditList(controls);
        ASSERT_FALSE(list().complete());
        EXPECT_EQ(shownIds(), whole.mid(0, ReceivablesList::FirstRows));

        int walks = 0;
        for (const auto &[text, plan] : headPlans()) {
            if (!text.contains(u"ORDER BY F.FIZETVE"_s))
                continue; // the heads of the whole list, and the retained ones by their indexes
            ++walks;
            // Walked in the order's index: no sort; but for the ones not yet due in date order,
            // few, read by the due date's index and sorted.
            if (!text.contains(u"(F.FIZHATIDO >= ? OR F.FIZHATIDO IS NULL)"_s)) {
                EXPECT_TRUE(plan.contains(u"F ORDER SZLAKIF_OPEN"_s) && !plan.contains(u"SORT"_s))
                    << qPrintable(text + u"\n"_s + plan);
            }
            EXPECT_FALSE(plan.contains(u"SZLAKIF_TYPE"_s)) << qPrintable(text + u"\n"_s + plan);
            EXPECT_FALSE(filteredWalk.match(plan).hasMatch()) << qPrintable(text + u"\n"_s + plan);
        }
        EXPECT_GT(walks, 0);
    }
}

} // namespace
