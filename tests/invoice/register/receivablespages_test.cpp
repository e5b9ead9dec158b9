// The receivables list shown from its first rows and completed afterwards: what it shows first,
// and once complete, is what the list read whole shows, with the same sums.
#include "receivablestesting.h"

#include "data/datamodule/invoicesums.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"

#include <QDate>
#include <QMap>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Rows = QList<QVariantList>;

// Every row that shows, in its order, each with its data fields.
Rows visibleRows(DataSet &rows)
{
    Rows result;
    const Bookmark position = rows.bookmark();
    for (rows.first(); !rows.eof(); rows.next()) {
        QVariantList values;
        for (int i = 0; i < rows.fieldCount(); ++i)
            if (rows.field(i).kind() == FieldKind::Data)
                values.append(rows.field(i).value());
        result.append(values);
    }
    if (position.isValid() && rows.bookmarkValid(position))
        rows.gotoBookmark(position);
    return result;
}

QMap<int, double> sumsByCurrency(DataSet &sums)
{
    QMap<int, double> result;
    for (sums.first(); !sums.eof(); sums.next())
        result.insert(int(sums.fieldByName(u"VALUTAID"_s).asInteger()),
                      sums.fieldByName(u"SUMBRUTTO"_s).asFloat());
    return result;
}

QMap<int, double> rowSumsByCurrency(DataSet &rows)
{
    QMap<int, double> result;
    for (rows.first(); !rows.eof(); rows.next())
        result[int(rows.fieldByName(u"CURRENCYID"_s).asInteger())] +=
            rows.fieldByName(u"SUMBRUTTO"_s).asFloat();
    return result;
}

class ReceivablesPagesTest : public ReceivablesTest
{
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        if (!HasFatalFailure())
            addManyInvoices();
    }

    static ReceivablesControls controlsOf(int order, int type, bool group = false,
                                          bool dates = false)
    {
        ReceivablesControls controls;
        controls.creditType = type;
        controls.order = order;
        controls.groupFilter = group;
        controls.useDateFilter = dates;
        controls.startDate = QDate::currentDate().addDays(-25);
        controls.endDate = QDate::currentDate().addDays(-6);
        return controls;
    }

    // The list read whole by the data module, as the other lists of receivables read it.
    struct Whole
    {
        Rows rows;
        QMap<int, double> sums;
        QString total;
    };
    Whole readWhole(const ReceivablesControls &controls)
    {
        TCreditDebitResult counts;
        lists().SetIncomingFilter(controls.creditType);
        lists().SetCreditDebitList(1, 2, 2, ReceivablesList::GetCreditListFilter(controls), counts,
                                   controls.groupFilter);
        Whole whole{visibleRows(list().rows()), sumsByCurrency(list().sums()), {}};
        whole.total = list().DisplaySumCreditInDefaultCurrency();
        return whole;
    }
    void expectComplete(const Whole &whole)
    {
        ASSERT_TRUE(list().complete());
        EXPECT_EQ(visibleRows(list().rows()), whole.rows);
        EXPECT_EQ(sumsByCurrency(list().sums()), whole.sums);
        EXPECT_EQ(list().DisplaySumCreditInDefaultCurrency(), whole.total);
        const QMap<int, double> ofRows = rowSumsByCurrency(list().rows());
        ASSERT_EQ(ofRows.keys(), whole.sums.keys());
        for (auto it = ofRows.cbegin(); it != ofRows.cend(); ++it)
            EXPECT_NEAR(it.value(), whole.sums.value(it.key()), 1e-6) << it.key();
    }
    int current() { return list().currentInvoiceId(); }
    int idAt(int row)
    {
        DataSet &rows = list().rows();
        rows.setRecNo(row + 1);
        return current();
    }
};

TEST_F(ReceivablesPagesTest, FirstRowsAreTheWholeListsFirstAndTheCompletedListIsTheWholeList)
{
    struct Case
    {
        const char *name;
        ReceivablesControls controls;
    };
    const Case cases[] = {
        {"days late, all", controlsOf(0, 2)},
        {"days late, not yet due", controlsOf(0, 0)},
        {"days late, overdue", controlsOf(0, 1)},
        {"date, all", controlsOf(1, 2)},
        {"date, overdue", controlsOf(1, 1)},
        {"due date, all", controlsOf(5, 2)},
        {"due date, all, the customer group", controlsOf(5, 2, true)},
        {"days late, all, a date range", controlsOf(0, 2, false, true)},
    };
    config().SetCustomerGroupFilterID(5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Whole whole = readWhole(c.controls);
        ASSERT_GT(whole.rows.size(), ReceivablesList::FirstRows);

        list().CreateCreditList(c.controls);
        ASSERT_FALSE(list().complete());
        EXPECT_EQ(visibleRows(list().rows()), whole.rows.mid(0, ReceivablesList::FirstRows));
        // No sum until every row is read.
        EXPECT_EQ(list().DisplaySumCreditInDefaultCurrency(), QString());
        EXPECT_TRUE(list().sums().isEmpty());

        int steps = 0;
        while (!list().completeStep(70))
            ++steps;
        EXPECT_GE(steps, 1); // in more than one step
        expectComplete(whole);
    }
}

// Numbers, names and retentions whose order in the Hungarian alphabet is not the database's
// (ÁB before AC, Cukor before Csaba, alfa before Álmos), and retentions that move the due date.
TEST_F(ReceivablesPagesTest,
       FirstRowsInEveryOrderWithNumbersNamesAndRetentionsAreTheWholeListsFirst)
{
    db().execute(u"UPDATE SZLAKIF SET VEVONEV = CASE MOD(ID, 9) WHEN 0 THEN 'Csaba Kft' WHEN 1 "
                 u"THEN 'Cukor Bt' WHEN 2 THEN 'Ödön és Tsa' WHEN 3 THEN 'Oszkár Zrt' WHEN 4 "
                 u"THEN 'Zsolt' WHEN 5 THEN 'Zoltán' WHEN 6 THEN 'alfa kft' WHEN 7 THEN 'Álmos' "
                 u"ELSE NULL END, ELOTAG = CASE MOD(ID, 5) WHEN 0 THEN 'SZ' WHEN 1 THEN 'ÁB' "
                 u"WHEN 2 THEN 'AC' WHEN 3 THEN 'B' ELSE NULL END, UTOTAG = CASE MOD(ID, 4) "
                 u"WHEN 0 THEN 2024 WHEN 1 THEN 2023 WHEN 2 THEN 2025 ELSE NULL END, "
                 u"SORSZAM = MOD(ID * 7, 50)"_s);
    // Withheld amounts covering what is due (due on the retention date, one late, one not yet),
    // one not covering it, and good-performance retentions.
    db().execute(u"UPDATE SZLAKIF SET RETENTION_W_AMOUNT=100000, RETENTIONDATE=? "
                 u"WHERE MOD(ID, 34)=0"_s,
                 {day(-30)});
    db().execute(u"UPDATE SZLAKIF SET RETENTION_W_AMOUNT=100000, RETENTIONDATE=? "
                 u"WHERE MOD(ID, 34)=17"_s,
                 {day(12)});
    db().execute(u"UPDATE SZLAKIF SET RETENTION_W_AMOUNT=1 WHERE MOD(ID, 23)=1"_s);
    db().execute(u"UPDATE SZLAKIF SET RETENTION_P_AMOUNT=7 WHERE MOD(ID, 19)=0"_s);
    // What is due kept on the heads for the amount order; on a few it is not (their lines
    // changed since), on a few it changed by a payment.
    ASSERT_GT(storeOpenInvoicesGross(db()), ReceivablesList::FirstRows);
    db().execute(u"UPDATE SZLAKIT SET MENNYISEG=MENNYISEG+1 WHERE MOD(SZAMLAAZO, 37)=2"_s);
    db().execute(u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYVALUE) SELECT ID+50000, ID, "
                 u"ID/10 FROM SZLAKIF WHERE MOD(ID, 41)=3"_s);
    config().SetCustomerGroupFilterID(5);
    struct Case
    {
        const char *name;
        ReceivablesControls controls;
    };
    std::vector<Case> cases;
    static const char *const orders[] = {"days late", "date",   "number",
                                         "customer",  "amount", "due"};
    static const char *const types[] = {"not yet due", "overdue", "all"};
    for (const int order : {0, 1, 2, 3, 4, 5}) {
        for (const int type : {0, 1, 2})
            cases.push_back({nullptr, controlsOf(order, type)});
    }
    cases.push_back({"customer, the customer group", controlsOf(3, 2, true)});
    cases.push_back({"number, a date range", controlsOf(2, 2, false, true)});
    cases.push_back({"amount, the customer group", controlsOf(4, 2, true)});
    cases.push_back({"amount, a date range", controlsOf(4, 0, false, true)});
    for (const Case &c : cases) {
        const std::string name =
            c.name ? std::string(c.name)
                   : std::string(orders[c.controls.order]) + ", " + types[c.controls.creditType];
        SCOPED_TRACE(name);
        const Whole whole = readWhole(c.controls);
        list().CreateCreditList(c.controls);
        // Complete at once also when the rows read apart and those of the index were every row
        // (the amount order of the overdue ones here: 99 and 22).
        if (whole.rows.size() <= ReceivablesList::FirstRows || list().complete()) {
            expectComplete(whole);
            continue;
        }
        EXPECT_EQ(visibleRows(list().rows()), whole.rows.mid(0, ReceivablesList::FirstRows));
        list().completeNow();
        expectComplete(whole);
    }
}

// What is due on an open invoice, kept on its head by the database for the amount order, follows
// every write that changes it in the writer's own transaction; a change of its lines or of its
// currency drops it until the program computes the gross again.
TEST_F(ReceivablesPagesTest, WhatIsDueIsKeptOnTheHeadByEveryWriteThatChangesIt)
{
    const auto due = [this](int id) {
        return db().scalar(u"SELECT DUEAMOUNT FROM SZLAKIF WHERE ID=?"_s, {id});
    };
    ASSERT_GT(storeOpenInvoicesGross(db()), 200);
    EXPECT_EQ(storeOpenInvoicesGross(db()), 0); // none left without it
    EXPECT_DOUBLE_EQ(due(5).toDouble(), 100);   // 127 less 27 paid
    EXPECT_TRUE(due(3).isNull());               // paid: not an open invoice

    db().execute(u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYVALUE) VALUES (901, 5, 40)"_s);
    EXPECT_DOUBLE_EQ(due(5).toDouble(), 60);
    db().execute(u"UPDATE INSTALMENT_INVOICE SET PAYVALUE=30 WHERE ID=901"_s);
    EXPECT_DOUBLE_EQ(due(5).toDouble(), 70);
    db().execute(u"UPDATE INSTALMENT_INVOICE SET INVOICEID=7 WHERE ID=901"_s);
    EXPECT_DOUBLE_EQ(due(5).toDouble(), 100);
    EXPECT_DOUBLE_EQ(due(7).toDouble(), 97);
    db().execute(u"DELETE FROM INSTALMENT_INVOICE WHERE ID=901"_s);
    EXPECT_DOUBLE_EQ(due(7).toDouble(), 127);
    db().execute(u"UPDATE SZLAKIF SET RETENTION_P_AMOUNT=7 WHERE ID=7"_s);
    EXPECT_DOUBLE_EQ(due(7).toDouble(), 134);

    db().execute(u"UPDATE SZLAKIT SET MENNYISEG=2 WHERE SZAMLAAZO=1"_s);
    db().execute(u"UPDATE SZLAKIF SET VALUTAID=? WHERE ID=8"_s, {forint()});
    db().execute(u"DELETE FROM SZLAKIT WHERE SZAMLAAZO=1001"_s);
    EXPECT_TRUE(due(1).isNull());
    EXPECT_TRUE(due(8).isNull());
    EXPECT_TRUE(due(1001).isNull());
    EXPECT_EQ(storeOpenInvoicesGross(db()), 3);
    EXPECT_DOUBLE_EQ(due(1).toDouble(), 254);
    EXPECT_DOUBLE_EQ(due(8).toDouble(), 127);

    // Every row of the list shows what its head keeps.
    readWhole(controlsOf(4, 2));
    DataSet &rows = list().rows();
    int compared = 0;
    for (rows.first(); !rows.eof(); rows.next(), ++compared)
        EXPECT_DOUBLE_EQ(rows.fieldByName(u"SUMBRUTTO"_s).asFloat(),
                         due(int(rows.fieldByName(u"CERTID"_s).asInteger())).toDouble());
    EXPECT_GT(compared, 200);
}

TEST_F(ReceivablesPagesTest, TheAmountOrderAndNamesTheDatabaseFindsEqualReadTheWholeListAtOnce)
{
    const auto check = [this](const ReceivablesControls &controls) {
        const Whole whole = readWhole(controls);
        list().CreateCreditList(controls);
        expectComplete(whole);
    };
    {
        SCOPED_TRACE("amount");
        check(controlsOf(4, 1));
    }
    {
        SCOPED_TRACE("a name with a trailing blank");
        db().execute(u"UPDATE SZLAKIF SET VEVONEV='Alfa Kft ' WHERE ID=1079"_s);
        check(controlsOf(3, 2));
    }
}

TEST_F(ReceivablesPagesTest, CompletionReturnsToTheRememberedRowOrStaysOnTheRowMovedToWithItsMark)
{
    const ReceivablesControls controls = controlsOf(0, 2);
    list().CreateCreditList(controls);
    list().completeNow();
    const int remembered = idAt(200); // beyond the first rows

    list().CreateCreditList(controls);
    ASSERT_FALSE(list().complete());
    EXPECT_NE(current(), remembered);
    list().completeNow();
    EXPECT_EQ(current(), remembered);

    // Moved to a row of the first ones and marked it: the complete list stays there, marked.
    list().CreateCreditList(controls);
    const int movedTo = idAt(40);
    list().SetCreditSelected(true);
    list().completeNow();
    EXPECT_EQ(current(), movedTo);
    EXPECT_TRUE(list().rows().fieldByName(u"SELECTED"_s).asBoolean());
    EXPECT_TRUE(list().CheckCreditListSelection(true));
}

TEST_F(ReceivablesPagesTest, AnInvoicePaidWhileTheListIsCompletedLeavesItWithItsSum)
{
    const ReceivablesControls controls = controlsOf(0, 2);
    list().CreateCreditList(controls);
    ASSERT_FALSE(list().complete());
    const int shown = idAt(3);
    list().completeStep(70);
    // One shown first and one not read yet are paid (settled on another workstation).
    db().execute(u"UPDATE SZLAKIF SET FIZETVE=1 WHERE ID IN (?, 1259)"_s, {shown});
    while (!list().completeStep(70)) {
    }
    const Rows rows = visibleRows(list().rows());
    const QMap<int, double> sums = sumsByCurrency(list().sums());
    const QMap<int, double> ofRows = rowSumsByCurrency(list().rows());
    const Whole whole = readWhole(controls);
    EXPECT_EQ(rows, whole.rows);
    EXPECT_EQ(sums, whole.sums);
    for (auto it = ofRows.cbegin(); it != ofRows.cend(); ++it)
        EXPECT_NEAR(it.value(), sums.value(it.key()), 1e-6) << it.key();
    for (const QVariantList &row : rows) {
        const int id = row.value(1).toInt(); // CERTID
        EXPECT_NE(id, shown);
        EXPECT_NE(id, 1259);
    }
}

TEST_F(ReceivablesPagesTest, TypeFilterOrOrderChangedWhileCompletingCompletesTheListFirst)
{
    const Whole overdue = readWhole(controlsOf(0, 1));
    list().CreateCreditList(controlsOf(0, 2));
    ASSERT_FALSE(list().complete());
    list().CobCreditFilterChange(1);
    expectComplete(overdue);

    // The same order keeps the list being completed; another one completes it.
    const Whole byName = readWhole(controlsOf(3, 2));
    list().CobCreditFilterChange(2);
    list().CreateCreditList(controlsOf(0, 2));
    list().setOrder(0);
    EXPECT_FALSE(list().complete());
    list().setOrder(3);
    expectComplete(byName);
}

// What is due on an invoice of earlier versions whose product fees were charged beside the prices
// counts its fees, both among the first rows and in the rows read afterwards; an invoice whose
// customer is gone is not listed.
TEST_F(ReceivablesPagesTest, FeesChargedBesideThePricesCountAndAnInvoiceWithoutItsCustomerIsLeftOut)
{
    struct Case
    {
        const char *name;
        int id;
        int dueInDays; // far overdue: among the first rows; due later: read afterwards
        int inPrice;   // the fee in the product price: not counted again
        int customer;
        double due; // 0: not listed
    };
    // 2 x 100 at 27 % and a fee of 0.5 kg x 10 a piece: 10 net, 2.7 VAT.
    const Case cases[] = {
        {"fees beside the prices, among the first rows", 5001, -300, 0, CustomerA, 267},
        {"fees in the product price, among the first rows", 5002, -299, 1, CustomerA, 254},
        {"fees beside the prices, read afterwards", 5003, 300, 0, CustomerB, 267},
        {"the customer gone, among the first rows", 5004, -298, 0, 9299, 0},
        {"the customer gone, read afterwards", 5005, 301, 0, 9299, 0},
    };
    for (const Case &c : cases) {
        db().execute(
            u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VEVOAZO, VEVONEV, "
            u"FIZETVE, SZAMLATIP, VALUTAID, ALAPVALUTAID, ROGZDAT, FIZHATIDO, "
            u"ENVFEE_ENABLED, ENVFEEFUNCTION, ENVFEEINPRODUCTPRICE, LEFTSYMBOL, "
            u"RIGHTSYMBOL) VALUES (?, 'SZ', ?, 2024, ?, 'Gamma Kft', 0, 0, ?, ?, ?, ?, "
            u"1, 1, ?, '', 'Ft')"_s,
            {c.id, c.id, c.customer, forint(), forint(), day(0), day(c.dueInDays), c.inPrice});
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFAAZO, AFA) "
                     u"VALUES (?, ?, 2, 100, 1, 27)"_s,
                     {c.id * 10, c.id});
        db().execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, QUANTITY, CHARGES, TAX) "
                     u"VALUES (?, 1, 0.5, 10, 27)"_s,
                     {c.id * 10});
    }
    const auto dueOn = [this](int id) {
        DataSet &rows = list().rows();
        const Bookmark position = rows.bookmark();
        double due = 0;
        for (rows.first(); !rows.eof(); rows.next()) {
            if (rows.fieldByName(u"CERTID"_s).asInteger() == id)
                due = rows.fieldByName(u"SUMBRUTTO"_s).asFloat();
        }
        rows.gotoBookmark(position);
        return due;
    };
    // Completed in steps (pieces of invoice ids) and at once (every open invoice read by one
    // statement each for the heads, lines and instalments), as a command needing every row does.
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "completed at once" : "completed in steps");
        list().CreateCreditList(controlsOf(0, 2));
        ASSERT_FALSE(list().complete());
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            if (c.dueInDays < 0) {
                EXPECT_DOUBLE_EQ(dueOn(c.id), c.due);
            }
        }
        if (atOnce) {
            list().completeNow();
        } else {
            while (!list().completeStep(70)) {
            }
        }
        ASSERT_TRUE(list().complete());
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_DOUBLE_EQ(dueOn(c.id), c.due);
        }
    }
}

} // namespace
