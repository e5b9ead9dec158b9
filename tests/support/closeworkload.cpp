/*
 * Sets up the books and products of a load run, closes drafts against them and compares the
 * database with the number of closes that succeeded. prepare comes first, and its ids go into each
 * Workstation. run opens a connection of its own, so workstations on parallel threads share only
 * the database and the stop flag. integrityProblems then takes the number of committed closes of
 * all workstations together and expects that nothing else stored invoices in these books or sold
 * these products.
 */
#include "closeworkload.h"

#include "invoice/editor/invoiceclosetransaction.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <exception>

using namespace Qt::StringLiterals;

namespace CloseWorkload {

namespace {

// A generator's step is not undone by a rollback, so two workstations never get the same id,
// whatever happens to their transactions.
int newId(Connection &db)
{
    return db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
}

} // namespace

int writeDraft(Connection &db, const Workstation &workstation)
{
    const int currency = db.scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
    TransactionScope scope(db);
    const int draft = newId(db);
    db.execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, "
               "LEZARVA, FIZMOD, FIZETVE, VEVONEV, ROGZDAT, EUROSZORZO, SZAMLATIP, ENVFEE_ENABLED, "
               "VALUTAID, ALAPVALUTAID) VALUES (?, ?, ?, 'D', 0, 0, 0, 'Készpénz', 1, 'Vevő Kft.', "
               "'NOW', 1, 0, 0, ?, ?)"_s,
               {draft, workstation.index, workstation.bookId, currency, currency});
    // A copy, because the workstation is const. Products 7, 8, 9 reversed give rows 1, 2, 3 for 9,
    // 8, 7, so two workstations can sell the same products in opposite orders.
    QList<int> products = workstation.products;
    if (workstation.reversed)
        std::reverse(products.begin(), products.end());
    int row = 0;
    for (const int product : std::as_const(products))
        db.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                   "EGYSEGAR, AFA, ROWNR) VALUES (?, ?, ?, 'Termék', 1, 1000, 27, ?)"_s,
                   {newId(db), draft, product, ++row});
    scope.commit();
    return draft;
}

Installation prepare(Connection &db, int books, int products)
{
    Installation installation;
    const int first = db.scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s).toInt();
    for (int i = 0; i < books; ++i) {
        // One letter counted from 'A': book 0 gets "A", book 2 gets "C". Beyond 26 books the
        // prefix is no longer a letter.
        const QString prefix(QChar(u'A' + i));
        if (i == 0) {
            db.execute(u"UPDATE INVOICEBOOKS SET PREFIX=?, NUMBER=1, SUFFIX=2026, OSS=0 "
                       "WHERE ID=?"_s,
                       {prefix, first});
            installation.books.append(first);
            continue;
        }
        const int id = newId(db);
        db.execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, ISACTIVE, "
                   "OSS) VALUES (?, ?, ?, 1, 2026, 1, 1, 0)"_s,
                   {id, u"Book "_s + prefix, prefix});
        installation.books.append(id);
    }
    for (int i = 0; i < products; ++i) {
        const int id = newId(db);
        db.execute(u"INSERT INTO PRODUCT (ID, QUANTITY, PRODUCTTYPE) VALUES (?, ?, 0)"_s,
                   {id, InitialStock});
        installation.products.append(id);
    }
    return installation;
}

Outcome run(const ConnectionParams &params, const Workstation &workstation, int count,
            const std::atomic<bool> &stop)
{
    Outcome outcome;
    // Counts every failure but keeps only five messages, so a long run that keeps failing does not
    // fill the memory.
    const auto fail = [&outcome](const QString &message) {
        ++outcome.failed;
        if (outcome.errors.size() < 5)
            outcome.errors.append(message);
    };
    try {
        Connection db;
        db.open(params);
        InvoiceCloseTransaction close(db);
        InvoiceCloseSetup setup;
        setup.moveStock = true;
        setup.userId = workstation.index;
        setup.userName = u"user%1"_s.arg(workstation.index);
        setup.logCaption = u"New invoice"_s;
        // With a count, failures are attempts too, so a run in which every close fails still ends:
        // for a count of 10, 7 timed and 3 failed closes are enough. Without one, the flag is read
        // before each draft, so a close under way is finished.
        while (count > 0 ? outcome.closeMs.size() + outcome.failed < count : !stop.load()) {
            const int draft = writeDraft(db, workstation);
            QElapsedTimer timer;
            timer.start();
            try {
                close.close(draft, setup);
                // Reached only when the close returned without an exception, so failed closes do
                // not distort the times. Nanoseconds become milliseconds.
                outcome.closeMs.append(double(timer.nsecsElapsed()) / 1e6);
            } catch (const std::exception &e) {
                fail(QString::fromUtf8(e.what()));
                // The draft stays; the next one is new.
                db.execute(u"DELETE FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s, {draft});
                db.execute(u"DELETE FROM SZLAKIF_TMP WHERE ID=?"_s, {draft});
            }
        }
    } catch (const std::exception &e) {
        // A connection that cannot be opened, or a draft that cannot be written or deleted, ends
        // this workstation's run as one more failure; the times collected until then are still
        // returned.
        fail(QString::fromUtf8(e.what()));
    }
    return outcome;
}

QStringList integrityProblems(Connection &db, const Installation &installation, int closed)
{
    QStringList problems;
    int stored = 0;
    for (const int book : installation.books) {
        Cursor numbers = db.openCursor(u"SELECT COUNT(*), COUNT(DISTINCT SORSZAM), MIN(SORSZAM), "
                                       "MAX(SORSZAM) FROM SZLAKIF WHERE INVOICEBOOKID=?"_s,
                                       {book});
        numbers.next();
        const int count = int(numbers.toInt(0));
        stored += count;
        // n rows with n different numbers from 1 to n can only be 1..n. Numbers 1, 2, 4 fail
        // because the highest is 4 for 3 rows; 1, 2, 2 fail because only 2 differ.
        if (count > 0 &&
            (numbers.toInt(1) != count || numbers.toInt(2) != 1 || numbers.toInt(3) != count))
            problems.append(u"book %1: %2 invoices, %3 numbers from %4 to %5"_s.arg(book)
                                .arg(count)
                                .arg(numbers.toInt(1))
                                .arg(numbers.toInt(2))
                                .arg(numbers.toInt(3)));
        const int counter =
            db.scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=?"_s, {book}).toInt();
        // A book without invoices still has the counter 1 that prepare gave it, not 0, so it is
        // left out.
        if (count > 0 && counter != count)
            problems.append(
                u"book %1: counter %2 after %3 invoices"_s.arg(book).arg(counter).arg(count));
    }
    if (stored != closed)
        problems.append(u"%1 invoices stored after %2 closes"_s.arg(stored).arg(closed));
    for (const int product : installation.products) {
        const double stock =
            db.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {product}).toDouble();
        // Every invoice sells one piece of each product: after 250 closes the stock must be
        // 999750. The tolerance is for the floating point comparison.
        if (std::fabs(stock - (InitialStock - closed)) > 1e-6)
            problems.append(u"product %1: stock %2, expected %3"_s.arg(product).arg(stock).arg(
                InitialStock - closed));
    }
    const int drafts = db.scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt();
    if (drafts != 0)
        problems.append(u"%1 drafts left"_s.arg(drafts));
    return problems;
}

double percentile(QList<double> values, double percent)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // For 10 times and 95 percent the rank is ceil(9.5) = 10, which is index 9. For 0 percent the
    // rank is 0, and the clamp below lifts the index from -1 to 0.
    const auto rank = qsizetype(std::ceil(percent / 100.0 * double(values.size())));
    return values[std::clamp<qsizetype>(rank - 1, 0, values.size() - 1)];
}

} // namespace CloseWorkload
