// The receivables list over open invoices (two lines each, every tenth partly paid by an
// instalment, every twentieth with a reminder sent) on a new installation's database, as the
// register's receivables panel builds it (ReceivablesList::CreateCreditList in the days-late
// order): its first rows shown, beside the same first rows read directly (the first 100 overdue
// invoices by due date with what is due on each); and the list completed with its sums
// (completeNow), beside the whole list done directly with cursors (every open invoice with what
// is still due on it, its lateness and the sums per currency). Also the whole build of the data
// module (ListDataSets::SetCreditDebitList) that the other receivables lists use; and the panel's
// turns one by one (the steps of the completion and its last one). At 10,000 and 100,000 open
// invoices. Interleaved runs, medians. docs/PERFORMANCE.md has the figures.
//   receivables_bench [runs] [largest]   (default 3 runs; largest 10000 stops after the first size)

#include "data/datamodule/documentrounding.h"
#include "data/lists/listdatasets.h"
#include "foundation/dataset/dataset.h"
#include "invoice/register/receivableslist.h"
#include "data/datamodule/invoicesums.h"
#include "data/lists/listneighbours.h"
#include "foundation/db/connection.h"
#include "tests/data/datamodule/datamoduletesting.h"

#include "benchmarks/benchpairs.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

int s_runs = 3;
int s_largest = 100000;

// The program's answers where the list asks its neighbours; the reminder count as the program
// reads it, one statement per invoice or all at once.
class BenchNeighbours : public ListNeighbours, public DocumentRounding
{
public:
    explicit BenchNeighbours(Connection &db)
        : m_db(db)
    {}
    static TRoundDataStorage rounding()
    {
        TRoundDataStorage data;
        data.TotalData = {u"#,##0.00"_s, 2};
        return data;
    }
    TRoundDataStorage BaseRoundData() const override { return rounding(); }
    TRoundDataStorage RoundData(TMainCertificateType) const override { return rounding(); }
    void SetRounding(TMainCertificateType, const TRoundingMethodData &) override {}
    TRoundDataStorage InvoiceRoundData() const override { return rounding(); }
    TRoundDataStorage QuotationRoundData() const override { return rounding(); }
    TRoundDataStorage DeliveryRoundData() const override { return rounding(); }
    TRoundDataStorage IncomingCertRoundData() const override { return rounding(); }
    TRoundDataStorage ChestInRoundData() const override { return rounding(); }
    TRoundDataStorage ChestOutRoundData() const override { return rounding(); }
    NumberFormat ProgramNumberFormat() const override { return {u","_s, u" "_s}; }
    QString ShortDateText(const QDate &date) const override
    {
        return date.toString(u"yyyy.MM.dd"_s);
    }
    int GetSentImperativeCount(int baseType, int id) const override
    {
        if (baseType != 1)
            return 0;
        return m_db.scalar(u"SELECT COUNT(ID) FROM SENTIMPERATIVES WHERE VOUCHERID=?"_s, {id})
            .toInt();
    }

    // As the program reads them for the list: all at once.
    std::optional<QHash<int, int>> SentImperativeCountsOfInvoices() const override
    {
        QHash<int, int> counts;
        Cursor sent = m_db.openCursor(
            u"SELECT VOUCHERID, COUNT(ID) FROM SENTIMPERATIVES GROUP BY VOUCHERID"_s);
        while (sent.next())
            counts.insert(int(sent.toInt(0)), int(sent.toInt(1)));
        return counts;
    }

    // For the first rows: those of the invoices given, a hundred at a time.
    std::optional<QHash<int, int>>
    SentImperativeCountsOfListedInvoices(const QList<int> &invoiceIds) const override
    {
        const QString sql = u"SELECT VOUCHERID, COUNT(ID) FROM SENTIMPERATIVES WHERE VOUCHERID "
                            "IN (%1) GROUP BY VOUCHERID"_s.arg(QStringList(100, u"?"_s).join(u','));
        QHash<int, int> counts;
        for (qsizetype from = 0; from < invoiceIds.size(); from += 100) {
            QVariantList ids;
            for (qsizetype i = from; i < from + 100; ++i)
                ids.append(i < invoiceIds.size() ? invoiceIds[i] : -1);
            Cursor sent = m_db.openCursor(sql, ids);
            while (sent.next())
                counts.insert(int(sent.toInt(0)), int(sent.toInt(1)));
        }
        return counts;
    }

private:
    Connection &m_db;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class ReceivablesBench : public DataModuleTest
{
protected:
    int nextIds(int count)
    {
        Connection &data = startedDataForm().DataBase;
        return data.scalar(u"SELECT gen_id(IDGEN,%1) FROM RDB$DATABASE"_s.arg(count)).toInt() -
               count + 1;
    }

    // count more open invoices, numbered on from the ones there.
    void fillInvoices(int from, int count)
    {
        Connection &data = startedDataForm().DataBase;
        const int currency = data.scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        const int first = nextIds(count * 3);
        TransactionScope scope(data);
        for (int c = 0; c < 400; ++c)
            data.execute(u"UPDATE OR INSERT INTO CUSTOMER (ID, CUSTOMERGROUPID) VALUES (?, 0) "
                         "MATCHING (ID)"_s,
                         {700000 + c});
        Statement head = data.prepare(
            u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VEVOAZO, VEVONEV, FIZETVE, "
            "SZAMLATIP, VALUTAID, ALAPVALUTAID, ROGZDAT, FIZHATIDO, FIZMOD, RETENTION_W_AMOUNT, "
            "RETENTION_P_AMOUNT, LEFTSYMBOL, RIGHTSYMBOL) VALUES (?, 'SZ', ?, 2026, ?, ?, 0, 0, "
            "?, ?, ?, ?, 'Átutalás', 0, 0, '', 'Ft')"_s);
        Statement line =
            data.prepare(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFA, AFAAZO) "
                         "VALUES (?, ?, ?, ?, 27, 1)"_s);
        Statement instalment = data.prepare(
            u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYVALUE) VALUES (?, ?, 50)"_s);
        Statement reminder = data.prepare(
            u"INSERT INTO SENTIMPERATIVES (ID, VOUCHERID, VOUCHERTYPE) VALUES (?, ?, 1)"_s);
        const QDate start(2024, 1, 1);
        int id = first;
        for (int n = from; n < from + count; ++n) {
            const int invoice = id++;
            const QDate day = start.addDays(n / 150);
            head.execute({invoice, n + 1, 700000 + n % 400, u"Vevő %1 Kft."_s.arg(n % 400),
                          currency, currency, QDateTime(day, QTime(0, 0)),
                          QDateTime(day.addDays(8 + n % 30), QTime(0, 0))});
            for (int l = 0; l < 2; ++l)
                line.execute({id++, invoice, 1 + l, 100.0 + n % 17});
            if (n % 10 == 0)
                instalment.execute({invoice, invoice});
            if (n % 20 == 0)
                reminder.execute({invoice, invoice});
        }
        scope.commit();
        // The gross each close writes (what is due follows from it on the head).
        storeOpenInvoicesGross(data);
        BenchPairs::recomputeIndexStatistics(
            data, {u"SZLAKIF"_s, u"SZLAKIT"_s, u"INSTALMENT_INVOICE"_s, u"SENTIMPERATIVES"_s});
    }
};

// The same list done directly: the open invoices' heads (every column the list shows, the
// customer's group joined), their lines grouped by invoice and VAT group (an invoice whose product
// fees are charged beside the prices read by itself, as the program must), the instalments and
// the reminders read by cursors; each row made with the list's columns in native types (its full
// number, what is due with the same rounding, the due date moved by a covering retention, its
// lateness, reminders and marks), the rows put into the days-late order (ties by date, then id)
// and the sums per currency.
struct DirectRow
{
    int id = 0, book = 0, customer = 0, group = 0, currency = 0, serial = 0, year = 0;
    int daysLate = 0, reminders = 0;
    QString prefix, fullNumber, name, payMode, left, right;
    QDate date, due;
    qint64 dateKey = 0;
    double amount = 0;
    bool retention = false, instalment = false, selected = false;
};

struct DirectList
{
    int rows = 0;
    int reminders = 0;
    QHash<int, double> sums;
    double headsMs = 0, groupsMs = 0, othersMs = 0;
};

DirectList directList(Connection &db)
{
    DirectList list;
    const QDate today = QDate::currentDate();
    QElapsedTimer phase;
    phase.start();
    QHash<int, QList<InvoiceVatGroup>> groups;
    {
        Cursor lines = db.openCursor(
            u"SELECT T.SZAMLAAZO, T.AFAAZO, T.AFA, SUM(T.MENNYISEG*T.EGYSEGAR) FROM SZLAKIT T "
            "JOIN SZLAKIF F ON F.ID=T.SZAMLAAZO WHERE F.FIZETVE=0 AND F.SZAMLATIP IN (0,4) "
            "GROUP BY T.SZAMLAAZO, T.AFAAZO, T.AFA"_s);
        while (lines.next())
            addToVatGroups(groups[int(lines.toInt(0))], int(lines.toInt(1)), lines.toDouble(2),
                           lines.toDouble(3));
    }
    list.groupsMs = double(phase.nsecsElapsed()) / 1e6;
    phase.start();
    QHash<int, double> paid;
    {
        Cursor rows = db.openCursor(
            u"SELECT I.INVOICEID, SUM(I.PAYVALUE) FROM INSTALMENT_INVOICE I JOIN SZLAKIF F ON "
            "F.ID=I.INVOICEID WHERE F.FIZETVE=0 GROUP BY I.INVOICEID"_s);
        while (rows.next())
            paid.insert(int(rows.toInt(0)), rows.toDouble(1));
    }
    QHash<int, int> sent;
    {
        Cursor rows =
            db.openCursor(u"SELECT VOUCHERID, COUNT(ID) FROM SENTIMPERATIVES GROUP BY VOUCHERID"_s);
        while (rows.next())
            sent.insert(int(rows.toInt(0)), int(rows.toInt(1)));
    }
    list.othersMs = double(phase.nsecsElapsed()) / 1e6;
    phase.start();
    Cursor heads = db.openCursor(
        u"SELECT F.ID, F.ELOTAG, F.SORSZAM, F.UTOTAG, F.INVOICEBOOKID, F.VEVONEV, F.VEVOAZO, "
        "F.ROGZDAT, F.FIZMOD, F.RETENTION_W_AMOUNT, F.RETENTION_P_AMOUNT, F.RETENTIONDATE, "
        "F.FIZHATIDO, F.LEFTSYMBOL, F.RIGHTSYMBOL, F.VALUTAID, C.CUSTOMERGROUPID, "
        "F.ENVFEE_ENABLED, F.ENVFEEINPRODUCTPRICE, F.ENVFEEFUNCTION FROM SZLAKIF F "
        "JOIN CUSTOMER C ON C.ID=F.VEVOAZO WHERE F.FIZETVE=0 AND F.SZAMLATIP IN (0,4)"_s);
    std::vector<DirectRow> rows;
    while (heads.next()) {
        const int id = int(heads.toInt(0));
        auto lineGroups = groups.constFind(id);
        if (feesChargedBesidePrices(int(heads.toInt(17)), int(heads.toInt(18)),
                                    int(heads.toInt(19))))
            lineGroups = groups.insert(id, invoiceVatGroups(db, id, InvoiceRows::Stored));
        if (lineGroups == groups.cend() || lineGroups->isEmpty())
            continue;
        DirectRow &row = rows.emplace_back();
        row.id = id;
        row.prefix = heads.toString(1);
        row.serial = int(heads.toInt(2));
        row.year = int(heads.toInt(3));
        row.fullNumber = row.prefix + QString::number(row.serial).rightJustified(6, u'0') + u'/' +
                         heads.toString(3).rightJustified(4, u'0');
        row.book = int(heads.toInt(4));
        row.name = heads.toString(5);
        row.customer = int(heads.toInt(6));
        const QDateTime date = heads.toDateTime(7);
        row.date = date.date();
        row.dateKey = row.date.toJulianDay() * 86400000 + date.time().msecsSinceStartOfDay();
        row.payMode = heads.toString(8);
        const double withheld = heads.toDouble(9), retained = heads.toDouble(10);
        const double paidOn = paid.value(id);
        row.amount = invoiceSums(*lineGroups, 2).gross - paidOn + retained;
        row.retention = withheld + retained != 0;
        row.instalment = paidOn > 0;
        row.due = heads.toDateTime(12).date();
        if (row.retention && std::fabs(withheld) >= row.amount) {
            const QDate retentionDate = heads.toDateTime(11).date();
            if (retentionDate.isValid() && retentionDate > QDate(1899, 12, 30))
                row.due = retentionDate;
        }
        row.daysLate = row.due.isValid() && today > row.due ? int(row.due.daysTo(today)) : 0;
        row.left = heads.toString(13);
        row.right = heads.toString(14);
        row.currency = int(heads.toInt(15));
        row.group = int(heads.toInt(16));
        row.reminders = sent.value(id);
    }
    std::sort(rows.begin(), rows.end(), [](const DirectRow &a, const DirectRow &b) {
        if (a.daysLate != b.daysLate)
            return a.daysLate > b.daysLate;
        return a.dateKey != b.dateKey ? a.dateKey < b.dateKey : a.id < b.id;
    });
    int reminders = 0;
    for (const DirectRow &row : rows) {
        list.sums[row.currency] += row.amount;
        reminders += row.daysLate > 0 ? row.reminders : 0;
    }
    list.rows = int(rows.size());
    list.headsMs = double(phase.nsecsElapsed()) / 1e6;
    list.reminders = reminders;
    return list;
}

// The first rows of the days-late order done directly: the first 100 overdue open invoices by due
// date (an index on the open flag and the due date) with what is due on each (their line groups
// and instalments read for those invoices); and the database's own sums per currency of the open
// invoices' lines (unrounded: the speed of the statement, not the list's figures).
struct PagedProbe
{
    double firstPageMs = 0, sqlSumsMs = 0;
};

// The first 100 open invoices of a condition and order (by default the overdue ones by due date)
// with what is due on each; with retained, also every open invoice carrying a retention.
PagedProbe pagedProbe(Connection &db, bool withSums,
                      const QString &condition = u" AND F.FIZHATIDO < ?"_s,
                      const QString &order = u"F.FIZETVE, F.FIZHATIDO, F.ROGZDAT, F.ID"_s,
                      bool retained = false)
{
    PagedProbe probe;
    QElapsedTimer timer;
    timer.start();
    QList<int> ids;
    {
        Cursor heads = db.openCursor(
            u"SELECT FIRST 100 F.ID, F.VALUTAID, F.FIZHATIDO, F.VEVONEV FROM SZLAKIF F "
            "WHERE F.FIZETVE=0 AND F.SZAMLATIP IN (0,4)"_s +
                condition + u" ORDER BY "_s + order,
            condition.contains(u'?') ? QVariantList{QDateTime(QDate::currentDate(), QTime(0, 0))}
                                     : QVariantList());
        while (heads.next())
            ids.append(int(heads.toInt(0)));
    }
    if (retained) {
        // Above zero from the least value above it, as the program asks.
        const double above = std::numeric_limits<double>::denorm_min();
        Cursor heads = db.openCursor(
            u"SELECT F.ID FROM SZLAKIF F WHERE F.SZAMLATIP+0 IN (0,4) AND ((F.FIZETVE=0 AND "
            "F.RETENTION_W_AMOUNT >= ?) OR (F.FIZETVE=0 AND F.RETENTION_W_AMOUNT < 0) OR "
            "(F.FIZETVE=0 AND F.RETENTION_P_AMOUNT >= ?) OR (F.FIZETVE=0 AND "
            "F.RETENTION_P_AMOUNT < 0))"_s,
            {above, above});
        while (heads.next())
            ids.append(int(heads.toInt(0)));
    }
    QStringList listed;
    for (const int id : ids)
        listed.append(QString::number(id));
    QHash<int, QList<InvoiceVatGroup>> groups;
    {
        Cursor lines = db.openCursor(
            u"SELECT SZAMLAAZO, AFAAZO, AFA, SUM(MENNYISEG*EGYSEGAR) FROM SZLAKIT WHERE "
            "SZAMLAAZO IN (%1) GROUP BY SZAMLAAZO, AFAAZO, AFA"_s.arg(listed.join(u',')));
        while (lines.next())
            addToVatGroups(groups[int(lines.toInt(0))], int(lines.toInt(1)), lines.toDouble(2),
                           lines.toDouble(3));
    }
    QHash<int, double> paid;
    {
        Cursor rows = db.openCursor(
            u"SELECT INVOICEID, SUM(PAYVALUE) FROM INSTALMENT_INVOICE WHERE INVOICEID IN (%1) "
            "GROUP BY INVOICEID"_s.arg(listed.join(u',')));
        while (rows.next())
            paid.insert(int(rows.toInt(0)), rows.toDouble(1));
    }
    double shown = 0;
    for (const int id : ids)
        shown += invoiceSums(groups.value(id), 2).gross - paid.value(id);
    probe.firstPageMs = double(timer.nsecsElapsed()) / 1e6;
    if (!withSums)
        return probe;
    timer.start();
    Cursor sums = db.openCursor(
        u"SELECT F.VALUTAID, SUM(T.MENNYISEG*T.EGYSEGAR*(1+T.AFA/100)) FROM SZLAKIF F JOIN "
        "SZLAKIT T ON T.SZAMLAAZO=F.ID WHERE F.FIZETVE=0 AND F.SZAMLATIP IN (0,4) "
        "GROUP BY F.VALUTAID"_s);
    while (sums.next())
        shown += sums.toDouble(1);
    probe.sqlSumsMs = double(timer.nsecsElapsed()) / 1e6;
    return probe;
}

TEST_F(ReceivablesBench, OpenInvoicesListed)
{
    TDataForm &form = startedDataForm();
    ASSERT_FALSE(HasFatalFailure());
    BenchNeighbours neighbours(form.DataBase);
    ListDataSets lists(form, m_shell, m_dialogs, m_provider, neighbours);
    ReceivablesList panelList(form, lists, m_dialogs, neighbours, m_provider,
                              [this] { return m_shell.config(); });
    ReceivablesControls controls; // every row, the days-late order, no date or group filter
    int filled = 0;
    for (const int invoices : {10000, 100000}) {
        if (invoices > s_largest)
            break;
        fillInvoices(filled, invoices - filled);
        filled = invoices;
        BenchPairs::Pair firstRows, complete, built;
        std::vector<double> heads, groups, others, sqlSums, lastSteps, longestSteps, stepMedians;
        int rows = 0, completeRows = 0;
        for (int run = 0; run < s_runs; ++run) {
            firstRows.program.push_back(BenchPairs::timed([&] {
                panelList.CreateCreditList(controls);
                form.IncomingListT.first(); // the first row shown
            }));
            EXPECT_FALSE(panelList.complete());
            firstRows.direct.push_back(
                BenchPairs::timed([&] { pagedProbe(form.DataBase, false); }));
            sqlSums.push_back(pagedProbe(form.DataBase, true).sqlSumsMs);
            complete.program.push_back(BenchPairs::timed([&] {
                panelList.CreateCreditList(controls);
                form.IncomingListT.first();
                panelList.completeNow();
                completeRows = form.IncomingListT.recordCount();
            }));
            DirectList direct;
            complete.direct.push_back(
                BenchPairs::timed([&] { direct = directList(form.DataBase); }));
            heads.push_back(direct.headsMs);
            groups.push_back(direct.groupsMs);
            others.push_back(direct.othersMs);
            EXPECT_EQ(direct.rows, invoices);
            built.program.push_back(BenchPairs::timed([&] {
                TCreditDebitResult result;
                lists.SetCreditDebitList(1, 2, 2, TCreditListFilter{}, result, false);
                form.IncomingListT.first();
                rows = result.IncomingCount;
            }));
            built.direct.push_back(BenchPairs::timed([&] { direct = directList(form.DataBase); }));
            // The panel's steps one by one, as its zero timers run them: the longest turn and
            // the last one (every row loaded into the table, the sums).
            panelList.CreateCreditList(controls);
            std::vector<double> turns;
            bool done = false;
            while (!done) {
                turns.push_back(BenchPairs::timed([&] { done = panelList.completeStep(); }).wallMs);
            }
            lastSteps.push_back(turns.back());
            turns.pop_back();
            longestSteps.push_back(*std::max_element(turns.begin(), turns.end()));
            stepMedians.push_back(median(turns));
        }
        EXPECT_EQ(rows, invoices);
        EXPECT_EQ(completeRows, invoices);
        std::printf("%7d open invoices (%d runs, medians):\n", invoices, s_runs);
        firstRows.print("  first rows shown (panel)");
        complete.print("  list complete with its sums (panel)");
        built.print("  whole build, data module");
        std::printf("  direct form's parts: line groups %.1f ms, instalments and reminders "
                    "%.1f ms, heads with the sums %.1f ms; the database's unrounded sums per "
                    "currency %.1f ms\n",
                    median(groups), median(others), median(heads), median(sqlSums));
        std::printf("  the panel's turns: steps of %d invoices %.1f ms (median), the longest "
                    "%.1f ms; the last (load, order, sums) %.1f ms\n",
                    ReceivablesList::HeadsPerStep, median(stepMedians), median(longestSteps),
                    median(lastSteps));
        std::fflush(stdout);
    }
}

// The first rows in the number, customer and amount orders, and in the days-late, due-date and
// amount orders with a hundred open invoices carrying a retention, beside the first 100 open
// invoices of the order read directly with what is due on each (in the database's order of the
// texts; by what is due as the heads keep it; with the retained invoices read too).
void firstRowsInEveryOrder(TDataForm &form, ReceivablesList &panelList, int invoices)
{
    struct Case
    {
        const char *name;
        int order;
        bool retained;
        QString condition, sqlOrder;
    };
    const Case cases[] = {
        {"days late", 0, false, u" AND F.FIZHATIDO < ?"_s,
         u"F.FIZETVE, F.FIZHATIDO, F.ROGZDAT, F.ID"_s},
        {"date", 1, false, {}, u"F.FIZETVE, F.ROGZDAT, F.ID"_s},
        {"number", 2, false, {}, u"F.FIZETVE, F.UTOTAG, F.ELOTAG, F.SORSZAM, F.ROGZDAT, F.ID"_s},
        {"customer", 3, false, {}, u"F.FIZETVE, F.VEVONEV, F.ROGZDAT, F.ID"_s},
        {"amount", 4, false, u" AND F.DUEAMOUNT IS NOT NULL"_s,
         u"F.FIZETVE, F.DUEAMOUNT, F.ROGZDAT, F.ID"_s},
        {"due date", 5, false, {}, u"F.FIZETVE, F.FIZHATIDO, F.ROGZDAT, F.ID"_s},
        {"days late, 100 retentions", 0, true, u" AND F.FIZHATIDO < ?"_s,
         u"F.FIZETVE, F.FIZHATIDO, F.ROGZDAT, F.ID"_s},
        {"date, 100 retentions", 1, true, {}, u"F.FIZETVE, F.ROGZDAT, F.ID"_s},
        {"number, 100 retentions",
         2,
         true,
         {},
         u"F.FIZETVE, F.UTOTAG, F.ELOTAG, F.SORSZAM, F.ROGZDAT, F.ID"_s},
        {"customer, 100 retentions", 3, true, {}, u"F.FIZETVE, F.VEVONEV, F.ROGZDAT, F.ID"_s},
        {"amount, 100 retentions", 4, true, u" AND F.DUEAMOUNT IS NOT NULL"_s,
         u"F.FIZETVE, F.DUEAMOUNT, F.ROGZDAT, F.ID"_s},
        {"due date, 100 retentions", 5, true, {}, u"F.FIZETVE, F.FIZHATIDO, F.ROGZDAT, F.ID"_s},
    };
    Connection &data = form.DataBase;
    std::printf("%7d open invoices (%d runs, medians):\n", invoices, s_runs);
    for (const Case &c : cases) {
        data.execute(u"UPDATE SZLAKIF SET RETENTION_W_AMOUNT=0 WHERE FIZETVE=0 AND "
                     "RETENTION_W_AMOUNT <> 0"_s);
        if (c.retained)
            data.execute(u"UPDATE SZLAKIF SET RETENTION_W_AMOUNT=1000000, RETENTIONDATE=? "
                         "WHERE FIZETVE=0 AND MOD(SORSZAM, %1)=0"_s.arg(invoices / 100),
                         {QDateTime(QDate::currentDate().addDays(-400), QTime(0, 0))});
        ReceivablesControls controls;
        controls.order = c.order;
        BenchPairs::Pair firstRows;
        for (int run = 0; run < s_runs; ++run) {
            firstRows.program.push_back(BenchPairs::timed([&] {
                panelList.CreateCreditList(controls);
                form.IncomingListT.first(); // the first row shown
            }));
            EXPECT_FALSE(panelList.complete());
            firstRows.direct.push_back(BenchPairs::timed(
                [&] { pagedProbe(data, false, c.condition, c.sqlOrder, c.retained); }));
        }
        firstRows.print(qPrintable(u"  first rows shown, %1"_s.arg(QLatin1StringView(c.name))));
        std::fflush(stdout);
    }
}

TEST_F(ReceivablesBench, FirstRowsInEveryOrder)
{
    TDataForm &form = startedDataForm();
    ASSERT_FALSE(HasFatalFailure());
    BenchNeighbours neighbours(form.DataBase);
    ListDataSets lists(form, m_shell, m_dialogs, m_provider, neighbours);
    ReceivablesList panelList(form, lists, m_dialogs, neighbours, m_provider,
                              [this] { return m_shell.config(); });
    int filled = 0;
    for (const int invoices : {10000, 100000}) {
        if (invoices > s_largest)
            break;
        fillInvoices(filled, invoices - filled);
        filled = invoices;
        firstRowsInEveryOrder(form, panelList, invoices);
    }
}

// The same on a database made once outside the run, of fillInvoices' layout at 10,000, 100,000 or
// 1,000,000 open invoices, named by LEDGORA_RECEIVABLES_DB (the program starts on it).
TEST_F(ReceivablesBench, FirstRowsInEveryOrderOnAKeptDatabase)
{
    const QString path = qEnvironmentVariable("LEDGORA_RECEIVABLES_DB");
    if (path.isEmpty())
        GTEST_SKIP() << "LEDGORA_RECEIVABLES_DB names no database";
    writeConnectionFile(path);
    TDataForm &form = startedDataForm();
    ASSERT_FALSE(HasFatalFailure());
    BenchNeighbours neighbours(form.DataBase);
    ListDataSets lists(form, m_shell, m_dialogs, m_provider, neighbours);
    ReceivablesList panelList(form, lists, m_dialogs, neighbours, m_provider,
                              [this] { return m_shell.config(); });
    // The gross each close writes, where the database lacks it (as fillInvoices writes it).
    std::printf("gross written: %d\n", storeOpenInvoicesGross(form.DataBase));
    const int invoices =
        form.DataBase.scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE FIZETVE=0"_s).toInt();
    firstRowsInEveryOrder(form, panelList, invoices);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2)
        s_largest = std::max(1, atoi(argv[2]));
    return BenchPairs::runBenchmarks(argc, argv, s_runs);
}
