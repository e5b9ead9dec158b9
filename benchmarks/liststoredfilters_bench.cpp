// The invoice register's list over 100,000 closed invoices (two lines each) opened with each
// filter its page keeps between sessions switched on (book, date range of each kind, paid or
// not, payment mode, type, currency, product, customer, category, number range, one-stop shop,
// print kind, customer group, and a few the user sets together), in each of its orders, ungrouped
// and grouped by currency: the page's own path (TInvoiceQueryPage::openListAtRemembered: the
// list's dataset over the statement and its reversed form, opened at its end but by customer,
// where it opens on its first rows; 100 rows on screen), beside the statement's first 100 rows
// (the reversed statement's but by customer) read by a cursor. The register's reporting and
// remote-delivery lists with the switches their panels keep, likewise. Interleaved runs,
// medians; a pair above 50 ms prints the list's plan. docs/PERFORMANCE.md has the figures.
//   liststoredfilters_bench [runs]   (default 3)
//   LEDGORA_LIST_CASES=regexp        only the cases whose name it finds

#include "benchmarks/benchpairs.h"
#include "data/lists/listlocate.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "invoice/register/invoicelistquery.h"
#include "invoice/register/registerlists.h"
#include "invoice/register/remotedeliveries.h"
#include "tests/support/schemadatabase.h"

#include <QRegularExpression>

#include <cstdio>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

int s_runs = 3;
constexpr int Invoices = 100000;
constexpr int Customers = 5000;
constexpr int Groups = 50;
constexpr int Products = 300;
constexpr int Categories = 20;
constexpr int FirstCustomer = 1000, FirstProduct = 5000;
const char *const PayModes[] = {"Készpénz", "Átutalás", "Átutalás", "Bankkártya"};

class ListStoredFiltersBench : public SchemaDatabaseTest
{
protected:
    int m_huf = 0, m_euro = 0, m_book = 0;

    int nextIds(int count)
    {
        return db().scalar(u"SELECT gen_id(IDGEN,%1) FROM RDB$DATABASE"_s.arg(count)).toInt() -
               count + 1;
    }

    // Four years of invoices: a twentieth in euro, a fiftieth cancelled and as many cancelling
    // copies, a hundredth deposits, three of four paid by the due date, three books, 5,000
    // customers in 50 groups, 300 products in 20 categories, a two-hundredth one-stop-shop
    // invoices, printed, sent remotely (a third, in five states) and e-invoices; every invoice
    // reported, a three-hundredth with warnings, a five-hundredth refused.
    void fill()
    {
        Connection &data = db();
        m_huf = data.scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        m_euro = data.scalar(u"SELECT MIN(ID) FROM CURRENCY WHERE CODE<>'HUF'"_s).toInt();
        m_book = data.scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s).toInt();
        TransactionScope scope(data);
        for (int g = 1; g <= Groups; ++g)
            data.execute(u"INSERT INTO CUSTOMERGROUP (ID, NAME) VALUES (?, ?)"_s,
                         {g, u"Csoport %1"_s.arg(g)});
        // Every customer but each twentieth with an e-mail address, some shared.
        Statement customer = data.prepare(
            u"INSERT INTO CUSTOMER (ID, NAME, CUSTOMERGROUPID, EMAIL) VALUES (?, ?, ?, ?)"_s);
        for (int c = 0; c < Customers; ++c)
            customer.execute(
                {FirstCustomer + c, u"Ügyfél %1 Kft."_s.arg(c), 1 + c % Groups,
                 c % 20 == 0 ? QVariant() : QVariant(u"ugyfel%1@example.com"_s.arg(c % 3000))});
        Statement category =
            data.prepare(u"INSERT INTO PRODUCT_CATEGORY (PRODUCTID, CATEGORYID) VALUES (?, ?)"_s);
        for (int p = 0; p < Products; ++p)
            category.execute({FirstProduct + p, 1 + p % Categories});
        const int first = nextIds(Invoices * 3);
        Statement head = data.prepare(
            u"INSERT INTO SZLAKIF (ID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, "
            "SZAMLATIP, INVOICECAST, VEVOAZO, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, ROGZDAT, "
            "ROGZTIME, TELJDAT, FIZHATIDO, FIZMOD, FIZETVE, FIZETVEDATUM, VALUTAID, "
            "ALAPVALUTAID, EUROSZORZO, MEGJEGYZES, NYOMTATVA, EINVOICE, QUILMOINNERSTATUS, "
            "QUILMOSTATUS, RP_DATE, RP_STATUS, RP_ID, RP_COPIES, LEFTSYMBOL, RIGHTSYMBOL, "
            "SZALLITONEV) VALUES (?, ?, 'SZ', ?, ?, 1, ?, ?, ?, ?, '6720', 'Szeged', "
            "'Kárász utca 1.', ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, 1, '', "
            "'Ft', 'Ledgora Kft.')"_s);
        Statement line = data.prepare(
            u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, EGYSEGAR, AFA, "
            "AFAAZO) VALUES (?, ?, ?, ?, 'db', ?, ?, 27, 1)"_s);
        int id = first;
        const QDate start(2023, 1, 1);
        const int perYear = Invoices / 4;
        for (int n = 0; n < Invoices; ++n) {
            const int invoice = id++;
            const int year = 2023 + n / perYear;
            const QDate day = QDate(year, 1, 1).addDays((n % perYear) * 365 / perYear);
            const QDateTime time(day, QTime(8, 0).addSecs((n % 68) * 600));
            const bool paid = n % 4 != 0;
            const int type = n % 50 == 7 ? 1 : n % 50 == 8 ? 2 : 0;
            const int c = (n * 7) % Customers;
            head.execute(
                {invoice,
                 m_book + n % 3,
                 n % perYear + 1,
                 year,
                 type,
                 n % 100 == 5 ? 2 : 1,
                 FirstCustomer + c,
                 u"Ügyfél %1 Kft."_s.arg(c),
                 QDateTime(day, QTime(0, 0)),
                 time,
                 QDateTime(day.addDays(-(n % 5)), QTime(0, 0)),
                 QDateTime(day.addDays(8 + n % 30), QTime(0, 0)),
                 QString::fromUtf8(PayModes[n % 4]),
                 paid ? 1 : 0,
                 paid ? QVariant(QDateTime(day.addDays(8 + n % 30), QTime(0, 0))) : QVariant(),
                 n % 20 == 3 ? m_euro : m_huf,
                 m_huf,
                 u"Megjegyzés %1"_s.arg(n % 1000),
                 n % 3 == 0 ? 2 : 1,
                 n % 10 == 4 ? 1 : 0,
                 n % 200 == 9    ? InvoiceListQuery::OssInnerStatus
                 : n % 300 == 13 ? 4
                                 : 3,
                 n % 500 == 11 ? 5 : 3,
                 n % 3 == 0 ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant(),
                 n % 3 == 0 ? QVariant(n % 5) : QVariant(),
                 n % 3 == 0 ? QVariant(invoice) : QVariant()});
            for (int l = 0; l < 2; ++l)
                line.execute({id++, invoice, FirstProduct + (n + l * 7) % Products,
                              u"Termék %1"_s.arg((n + l * 7) % Products), 1 + l, 100.0 + n % 17});
        }
        scope.commit();
        BenchPairs::recomputeIndexStatistics(
            data, {u"SZLAKIF"_s, u"SZLAKIT"_s, u"CUSTOMER"_s, u"PRODUCT_CATEGORY"_s});
    }

    // The page's path to the rows on screen: the list opened at its end (its first rows by
    // customer) and 100 rows shown; the rows read.
    int openAsThePage(const InvoiceListFilter &kept, bool grouped)
    {
        // The page names a group of few customers by their ids, read at each build.
        InvoiceListFilter filter = kept;
        filter.groupCustomers = InvoiceListQuery::groupCustomers(db(), filter);
        DataSet list;
        auto provider =
            std::make_shared<QueryProvider>(db(), InvoiceListQuery::listBlockSql(filter, grouped));
        provider->setReversedCommandText(InvoiceListQuery::listBlockSql(filter, grouped, true));
        list.setProvider(provider);
        const bool atEnd = filter.order != 2;
        if (atEnd) {
            list.openAtEnd();
            if (!list.isEmpty())
                list.last();
            list.moveBy(-99);
        } else {
            list.open();
            list.moveBy(99);
        }
        return list.fetchedRecordCount();
    }

    // The same rows by one statement through a cursor.
    int readDirectly(const InvoiceListFilter &filter, bool grouped)
    {
        Cursor cursor =
            db().openCursor(InvoiceListQuery::listBlockSql(filter, grouped, filter.order != 2));
        int r = 0;
        for (; r < 100 && cursor.next(); ++r)
            for (int c = 0; c < cursor.columnCount(); ++c)
                (void)cursor.value(c);
        return r;
    }

    int countOf(const QString &sql, const QVariantMap &params)
    {
        Cursor cursor = db().openCursor(sql, params);
        return cursor.next() ? cursor.value(0).toInt() : 0;
    }

    // The invoice's values of the list's order by the place's look-up.
    QVariantList keyOf(const ListRowPlace &place, int id)
    {
        Cursor holds = db().openCursor(place.holdsSql, QVariantMap{{u"LISTROWID"_s, id}});
        QVariantList key;
        if (holds.next())
            for (int c = 1; c < holds.columnCount(); ++c)
                key.append(holds.value(c));
        return key;
    }

    // The list's rows and those before the invoice as the list's record counter counts them, in
    // one statement.
    std::pair<int, int> countWithBefore(const ListRowPlace &place, int id)
    {
        const ListAroundStatements before = place.countBefore(keyOf(place, id));
        Cursor cursor = db().openCursor(before.before.first(), before.params);
        return cursor.next() ? std::pair{cursor.value(1).toInt(), cursor.value(0).toInt()}
                             : std::pair{0, 0};
    }

    // The look-up of the invoice and rows each side of it by cursors through the place's
    // statements.
    void readAroundDirectly(const ListRowPlace &place, int id, int rowsEachSide)
    {
        const ListAroundStatements around = place.around(keyOf(place, id));
        for (const QStringList &side : {around.from, around.before}) {
            int read = 0;
            for (const QString &range : side) {
                Cursor cursor = db().openCursor(range, around.params);
                for (; read < rowsEachSide && cursor.next(); ++read)
                    for (int c = 0; c < cursor.columnCount(); ++c)
                        (void)cursor.value(c);
                if (read == rowsEachSide)
                    break;
            }
        }
    }

    QString plan(const InvoiceListFilter &filter, bool grouped)
    {
        return db()
            .prepare(InvoiceListQuery::listBlockSql(filter, grouped, filter.order != 2))
            .plan()
            .simplified();
    }
};

struct Case
{
    const char *name;
    std::function<void(InvoiceListFilter &)> set;
};

// Runs each case that LEDGORA_LIST_CASES finds (all without it) in each of the list's orders,
// ungrouped and grouped by currency: run(filter, grouped, what) with the case's filter set.
void eachCaseAndOrder(
    const std::vector<Case> &cases,
    const std::function<void(const InvoiceListFilter &, bool, const QString &)> &run)
{
    const QRegularExpression only(qEnvironmentVariable("LEDGORA_LIST_CASES"));
    for (const Case &c : cases) {
        if (!only.match(QString::fromUtf8(c.name)).hasMatch())
            continue;
        for (int grouped = 0; grouped < 2; ++grouped) {
            for (int order = 0; order <= 5; ++order) {
                InvoiceListFilter filter;
                filter.order = order;
                c.set(filter);
                run(filter, grouped != 0,
                    u"%1, order %2%3"_s.arg(QString::fromUtf8(c.name))
                        .arg(order)
                        .arg(grouped ? u", by currency"_s : QString()));
            }
        }
    }
}

TEST_F(ListStoredFiltersBench, InvoiceListWithEachStoredFilter)
{
    fill();
    const auto year = [](InvoiceListFilter &f, int kind) {
        f.dateOn = true;
        f.dateKind = kind;
        f.dateFrom = QDate(2026, 1, 1);
        f.dateTo = QDate(2026, 12, 31);
    };
    const std::vector<Case> cases = {
        {"none", [](InvoiceListFilter &) {}},
        {"book", [this](InvoiceListFilter &f) { f.bookIds = {QString::number(m_book + 1)}; }},
        {"issue date, this year", [&](InvoiceListFilter &f) { year(f, 0); }},
        {"fulfilment date, this year", [&](InvoiceListFilter &f) { year(f, 1); }},
        {"due date, this year", [&](InvoiceListFilter &f) { year(f, 2); }},
        {"paid date, this year", [&](InvoiceListFilter &f) { year(f, 3); }},
        {"issue date, one week",
         [](InvoiceListFilter &f) {
             f.dateOn = true;
             f.dateFrom = QDate(2025, 3, 3);
             f.dateTo = QDate(2025, 3, 9);
         }},
        {"paid", [](InvoiceListFilter &f) { f.paidOn = true; }},
        {"unpaid",
         [](InvoiceListFilter &f) {
             f.paidOn = true;
             f.paidIndex = 1;
         }},
        {"payment mode, card",
         [](InvoiceListFilter &f) {
             f.payModeOn = true;
             f.payMode = u"Bankkártya"_s;
         }},
        {"type 0 normal", [](InvoiceListFilter &f) { f.typeOn = true; }},
        {"type 1 normal and deposit",
         [](InvoiceListFilter &f) {
             f.typeOn = true;
             f.typeIndex = 1;
         }},
        {"type 2 cancelling",
         [](InvoiceListFilter &f) {
             f.typeOn = true;
             f.typeIndex = 2;
         }},
        {"type 3 cancelled",
         [](InvoiceListFilter &f) {
             f.typeOn = true;
             f.typeIndex = 3;
         }},
        {"type 5 deposits",
         [](InvoiceListFilter &f) {
             f.typeOn = true;
             f.typeIndex = 5;
         }},
        {"type 6 open deposits",
         [](InvoiceListFilter &f) {
             f.typeOn = true;
             f.typeIndex = 6;
         }},
        {"currency, euro",
         [this](InvoiceListFilter &f) {
             f.currencyOn = true;
             f.currencyId = m_euro;
         }},
        {"product",
         [](InvoiceListFilter &f) {
             f.productOn = true;
             f.productId = FirstProduct + 17;
         }},
        {"customer",
         [](InvoiceListFilter &f) {
             f.customerOn = true;
             f.customerId = FirstCustomer + 17;
         }},
        {"category",
         [](InvoiceListFilter &f) {
             f.categoryOn = true;
             f.categoryId = 3;
         }},
        {"number range",
         [](InvoiceListFilter &f) {
             f.numberRangeOn = true;
             f.numberFrom = u"1000"_s;
             f.numberTo = u"1099"_s;
         }},
        {"one-stop shop", [](InvoiceListFilter &f) { f.ossOn = true; }},
        {"not one-stop shop",
         [](InvoiceListFilter &f) {
             f.ossOn = true;
             f.ossIndex = 1;
         }},
        {"printed on paper", [](InvoiceListFilter &f) { f.printKindOn = true; }},
        {"sent remotely",
         [](InvoiceListFilter &f) {
             f.printKindOn = true;
             f.printKindIndex = 1;
         }},
        {"e-invoice",
         [](InvoiceListFilter &f) {
             f.printKindOn = true;
             f.printKindIndex = 2;
         }},
        {"customer group",
         [](InvoiceListFilter &f) {
             f.groupOn = true;
             f.groupId = 7;
         }},
        {"this year, normal, forint",
         [&](InvoiceListFilter &f) {
             year(f, 0);
             f.typeOn = true;
             f.currencyOn = true;
             f.currencyId = m_huf;
         }},
        {"this year, unpaid, customer",
         [&](InvoiceListFilter &f) {
             year(f, 0);
             f.paidOn = true;
             f.paidIndex = 1;
             f.customerOn = true;
             f.customerId = FirstCustomer + 17;
         }},
        {"this year, product",
         [&](InvoiceListFilter &f) {
             year(f, 0);
             f.productOn = true;
             f.productId = FirstProduct + 17;
         }},
    };
    eachCaseAndOrder(cases, [&](const InvoiceListFilter &filter, bool grouped,
                                const QString &what) {
        BenchPairs::Pair pair;
        int read = 0, rows = 0;
        InvoiceListFilter named = filter;
        named.groupCustomers = InvoiceListQuery::groupCustomers(db(), named);
        for (int run = 0; run < s_runs; ++run) {
            pair.program.push_back(
                BenchPairs::timed([&] { read = openAsThePage(filter, grouped); }));
            pair.direct.push_back(BenchPairs::timed([&] { rows = readDirectly(named, grouped); }));
        }
        std::printf("(rows read: %d of %d)\n", read, rows);
        pair.print(qPrintable(what));
        if (BenchPairs::Pair::medianOf(pair.program, &BenchPairs::Sample::wallMs) > 50)
            std::printf("  plan: %s\n", qPrintable(plan(filter, grouped)));
    });
}

// The invoice list returning to a remembered invoice in its middle under a filter that names its
// invoices through another table (a product's lines, a category's products, a customer group's
// customers), each with few and with many invoices, in each order, grouped by currency or not:
// the page's path (TInvoiceQueryPage::openListAtRemembered: a group's customers read, the
// look-up of the invoice, the list's dataset opened at its place, a screen of rows scrolled each
// way) beside its direct form (the same look-up and the rows each side by cursors through the
// same statements), and the record counter's counts (the list's rows and those before the
// invoice, in one statement, ListRowCounter) beside the count of the list's rows by the list's
// one statement, which tests every invoice.
TEST_F(ListStoredFiltersBench, ReturnToARememberedInvoiceUnderAProductCategoryOrGroup)
{
    fill();
    Connection &data = db();
    // Few: a category of one product and a group of 20 customers; many: a product on the lines
    // of five (3,333 lines) and the fixture's own category and group.
    data.execute(u"INSERT INTO PRODUCT_CATEGORY (PRODUCTID, CATEGORYID) VALUES (?, 99)"_s,
                 {FirstProduct + 17});
    data.execute(u"INSERT INTO CUSTOMERGROUP (ID, NAME) VALUES (99, 'Kevés')"_s);
    data.execute(u"UPDATE CUSTOMER SET CUSTOMERGROUPID=99 WHERE ID BETWEEN ? AND ?"_s,
                 {FirstCustomer + 4000, FirstCustomer + 4019});
    data.execute(u"UPDATE SZLAKIT SET CIKKAZO=? WHERE CIKKAZO BETWEEN ? AND ?"_s,
                 {FirstProduct + 20, FirstProduct + 20, FirstProduct + 24});
    BenchPairs::recomputeIndexStatistics(data, {u"SZLAKIT"_s, u"CUSTOMER"_s});
    // Each filter by the id it names: 0 a product, 1 a category, 2 a customer group.
    struct Narrowed
    {
        const char *name;
        int kind, id;
    };
    const Narrowed narrowed[] = {
        {"product, few", 0, FirstProduct + 17},
        {"product, many", 0, FirstProduct + 20},
        {"category, few", 1, 99},
        {"category, many", 1, 3},
        {"group, few", 2, 99},
        {"group, many", 2, 7},
    };
    std::vector<Case> cases;
    for (const Narrowed &n : narrowed)
        cases.push_back(
            {n.name, [n](InvoiceListFilter &f) {
                 f.productOn = n.kind == 0;
                 f.categoryOn = n.kind == 1;
                 f.groupOn = n.kind == 2;
                 (n.kind == 0 ? f.productId : n.kind == 1 ? f.categoryId : f.groupId) = n.id;
             }});
    eachCaseAndOrder(
        cases, [&](const InvoiceListFilter &filter, bool grouped, const QString &what) {
            const bool byCurrency = InvoiceListQuery::groupsByCurrency(filter, grouped);
            const QString where = u" FROM SZLAKIF "_s + InvoiceListQuery::listWhere(filter);
            const int listed = data.scalar(u"SELECT COUNT(*)"_s + where).toInt();
            const int middle = data.scalar(u"SELECT SZLAKIF.ID"_s + where +
                                           InvoiceListQuery::listOrder(filter.order, byCurrency) +
                                           u" ROWS %1 TO %1"_s.arg(listed / 2 + 1))
                                   .toInt();
            // The page names a group of few customers by their ids (read at each build).
            InvoiceListFilter named = filter;
            named.groupCustomers = InvoiceListQuery::groupCustomers(data, named);
            const ListRowPlace place = InvoiceListQuery::listRowPlace(named, grouped);
            BenchPairs::Pair back, count;
            int read = 0, total = 0, before = 0;
            bool found = true;
            for (int run = 0; run < s_runs; ++run) {
                back.program.push_back(BenchPairs::timed([&] {
                    InvoiceListFilter shown = filter;
                    shown.groupCustomers = InvoiceListQuery::groupCustomers(data, shown);
                    const ListRowPlace at = InvoiceListQuery::listRowPlace(shown, grouped);
                    DataSet list;
                    auto provider = std::make_shared<QueryProvider>(
                        data, InvoiceListQuery::listBlockSql(shown, grouped));
                    provider->setReversedCommandText(
                        InvoiceListQuery::listBlockSql(shown, grouped, true));
                    list.setProvider(provider);
                    found = openListAt(list, at, middle, true) &&
                            list.fieldByName(u"ID"_s).asInteger() == middle && found;
                    list.moveBy(-50);
                    list.moveBy(100);
                    read = list.fetchedRecordCount();
                }));
                back.direct.push_back(
                    BenchPairs::timed([&] { readAroundDirectly(place, middle, 100); }));
                count.program.push_back(BenchPairs::timed(
                    [&] { std::tie(total, before) = countWithBefore(place, middle); }));
                count.direct.push_back(
                    BenchPairs::timed([&] { (void)countOf(u"SELECT COUNT(*)"_s + where, {}); }));
            }
            std::printf("(%d invoices listed, %d before the invoice, counted %d and %d; rows "
                        "read: %d; found: %s)\n",
                        listed, listed / 2, total, before, read, found ? "yes" : "NO");
            EXPECT_TRUE(found) << qPrintable(what);
            EXPECT_EQ(total, listed) << qPrintable(what);
            // Rows of equal order values as the invoice's come after it.
            EXPECT_LE(before, listed / 2) << qPrintable(what);
            back.print(qPrintable(u"return, "_s + what));
            count.print(qPrintable(u"count, "_s + what));
            if (BenchPairs::Pair::medianOf(back.program, &BenchPairs::Sample::wallMs) > 100) {
                const ListAroundStatements around = place.around(keyOf(place, middle));
                for (const QStringList &side : {around.from, around.before})
                    for (const QString &block : side) {
                        QStringList names;
                        std::printf(
                            "  plan: %s\n",
                            qPrintable(data.prepare(NamedParameters::translate(block, &names))
                                           .plan()
                                           .simplified()));
                    }
            }
        });
}

// The register's side lists with the switches their panels keep: the reporting list hiding the
// invoices reported without warning, those marked solved, or limited to this year's; the
// remote-delivery list by each state and limited to this year's deliveries, in each order. The
// panel's path: the list opened at its end and 100 rows shown, beside the reversed statement's
// first 100 rows by a cursor.
TEST_F(ListStoredFiltersBench, RegisterSideListsWithEachStoredSwitch)
{
    fill();
    const auto pair = [&](const QString &what, const QString &sql, const QString &reversed) {
        BenchPairs::Pair pair;
        int read = 0;
        for (int run = 0; run < s_runs; ++run) {
            pair.program.push_back(BenchPairs::timed([&] {
                DataSet list;
                auto provider = std::make_shared<QueryProvider>(db(), sql);
                provider->setReversedCommandText(reversed);
                list.setProvider(provider);
                list.openAtEnd();
                list.moveBy(-99);
                read = list.fetchedRecordCount();
            }));
            pair.direct.push_back(BenchPairs::timed([&] {
                Cursor cursor = db().openCursor(reversed);
                for (int r = 0; r < 100 && cursor.next(); ++r)
                    for (int c = 0; c < cursor.columnCount(); ++c)
                        (void)cursor.value(c);
            }));
        }
        std::printf("(rows read: %d)\n", read);
        pair.print(qPrintable(what));
        if (BenchPairs::Pair::medianOf(pair.program, &BenchPairs::Sample::wallMs) > 50)
            std::printf("  plan: %s\n", qPrintable(db().prepare(reversed).plan().simplified()));
    };
    const QRegularExpression only(qEnvironmentVariable("LEDGORA_LIST_CASES"));
    const QDate yearStart(2026, 1, 1), yearEnd(2026, 12, 31);
    for (int c = 0; c < 5; ++c) {
        RegisterLists::ReportingListFilter filter;
        filter.hideDone = c == 1 || c == 3 || c == 4;
        filter.hideSolved = c == 2 || c == 3;
        filter.dateOn = c == 4;
        filter.from = yearStart;
        filter.to = yearEnd;
        static const char *const names[] = {"none", "done hidden", "solved hidden",
                                            "done and solved hidden", "done hidden, this year"};
        const QString what = u"reporting list, %1"_s.arg(QLatin1StringView(names[c]));
        if (only.match(what).hasMatch())
            pair(what, RegisterLists::reportingListSql(filter),
                 RegisterLists::reportingListSql(filter, true));
    }
    // The remote-delivery list in each order (from the first one given) with each switch kept;
    // mails: the customers' e-mails, as the label says.
    const auto remoteDeliveries = [&](int firstOrder, const QString &mails) {
        for (int order = firstOrder; order <= 5; ++order) {
            for (int c = -1; c <= 6; ++c) {
                RemoteDeliveries::ListFilter filter;
                filter.order = order;
                filter.statusOn = c >= 0 && c <= 4;
                filter.statusIndex = c;
                filter.dateOn = c >= 5;
                filter.from = c == 5 ? yearStart : QDate(2026, 12, 1);
                filter.to = yearEnd;
                const QString what =
                    u"remote deliveries%1, order %2, %3"_s.arg(mails).arg(order).arg(
                        c < 0    ? u"no filter"_s
                        : c <= 4 ? u"state %1"_s.arg(c)
                        : c == 5 ? u"this year"_s
                                 : u"December"_s);
                if (only.match(what).hasMatch())
                    pair(what, RemoteDeliveries::listSql(filter),
                         RemoteDeliveries::listSql(filter, true));
            }
        }
    };
    remoteDeliveries(0, QString());
    // The e-mail order when no customer has an e-mail, and when every one has.
    db().execute(u"UPDATE CUSTOMER SET EMAIL=NULL"_s);
    remoteDeliveries(5, u" (no e-mails)"_s);
    db().execute(u"UPDATE CUSTOMER SET EMAIL='ugyfel' || MOD(ID, 3000) || '@example.com'"_s);
    remoteDeliveries(5, u" (all with e-mails)"_s);
}

} // namespace

int main(int argc, char **argv)
{
    return BenchPairs::runBenchmarks(argc, argv, s_runs);
}
