#pragma once

// The document lists benchmark's layout (documentlists_bench.cpp, documentlistgrowth.cpp): one
// book of the kind, then closed documents of two lines each, 70 a day from 1 Jan 2022, every
// 50th a deleted one, 400 customers, 1,000 note texts, every third invoiced; a document's lines
// follow its id. And the direct form of a list's return to a row.

#include "documents/editor/documentlist.h"
#include "documents/goodsreceipts/goodsreceiptlist.h"
#include "salesdocs/quotations/quotationlist.h"

#include "benchmarks/benchpairs.h"
#include "data/lists/listorder.h"
#include "foundation/db/connection.h"

#include <QDateTime>
#include <QString>

namespace DocumentListsLayout {

// One kind of document list: its tables and the book column its heads name.
struct ListTables
{
    const char *name;
    const DocumentListKind &(*kind)();
    QString head, lines, books, bookColumn, partyColumn;
};

inline const ListTables DocumentLists[] = {
    {"delivery list", &deliveryNoteListKind, QStringLiteral("SZLEVF"), QStringLiteral("SZLEVT"), QStringLiteral("DELIVERYBOOKS"),
     QStringLiteral("DELIVERYBOOKID"), QStringLiteral("VEVONEV")},
    {"quotation list", &quotationListKind, QStringLiteral("AJANLF"), QStringLiteral("AJANLT"), QStringLiteral("QUOTATIONBOOKS"),
     QStringLiteral("QUOTATIONBOOKID"), QStringLiteral("VEVONEV")},
    {"goods-receipt list", &goodsReceiptListKind, QStringLiteral("BEBIZF"), QStringLiteral("BEBIZT"), QStringLiteral("INCOMINGCERTBOOKS"),
     QStringLiteral("INCOMINGCERTBOOKID"), QStringLiteral("SZALLITONEV")},
};

inline int nextIds(Connection &data, int count)
{
    return data.scalar(QStringLiteral("SELECT gen_id(IDGEN,%1) FROM RDB$DATABASE").arg(count))
               .toInt() -
           count + 1;
}

// The documents of one list, committed every 50,000; the id of the first one.
inline int fillDocuments(Connection &data, const ListTables &t, int count, int linesPerNote = 2)
{
    using namespace Qt::StringLiterals;
    const int currency = data.scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
    const int book = nextIds(data, 1);
    data.execute(u"INSERT INTO %1 (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, ISACTIVE) "
                 "VALUES (?, 'Bizonylat', 'SZ', 0, 2026, 1, 1)"_s.arg(t.books),
                 {book});
    const int first = nextIds(data, count * (linesPerNote + 1));
    int id = first;
    const QDate start(2022, 1, 1);
    constexpr int Chunk = 50000;
    for (int from = 0; from < count; from += Chunk) {
        TransactionScope scope(data);
        Statement head = data.prepare(
            u"INSERT INTO %1 (ID, %2, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP, "
            "VEVOAZO, %3, VEVOIRSZ, VEVOVAROS, VEVOCIM, ROGZDAT, ROGZTIME, TELJDAT, FIZHATIDO, "
            "VALUTAID, ALAPVALUTAID, EUROSZORZO, MEGJEGYZES, LEFTSYMBOL, RIGHTSYMBOL, "
            "INVOICEFROMTHIS) VALUES (?, ?, 'SZ', ?, 2026, 1, ?, ?, ?, '6720', "
            "'Szeged', ?, ?, ?, ?, ?, ?, ?, 1, ?, '', 'Ft', ?)"_s.arg(t.head, t.bookColumn,
                                                                      t.partyColumn));
        Statement line = data.prepare(
            u"INSERT INTO %1 (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, EGYSEGAR, AFA, "
            "AFAAZO) VALUES (?, ?, ?, ?, 'db', ?, ?, 27, 1)"_s.arg(t.lines));
        for (int n = from; n < std::min(count, from + Chunk); ++n) {
            const int note = id++;
            const QDate day = start.addDays(n / 70);
            const QDateTime time(day, QTime(8, 0).addSecs((n % 70) * 300));
            head.execute({note, book, n + 1, n % 50 == 0 ? 3 : 0, 1000 + n % 400,
                          u"Vevő %1 Kft."_s.arg(n % 400), u"Kárász utca %1."_s.arg(n % 90),
                          QDateTime(day, QTime(0, 0)), time, QDateTime(day, QTime(0, 0)),
                          QDateTime(day.addDays(8 + n % 30), QTime(0, 0)), currency, currency,
                          u"Megjegyzés %1"_s.arg(n % 1000), n % 3 == 0 ? 1 : 0});
            for (int l = 0; l < linesPerNote; ++l)
                line.execute({id++, note, 5000 + (n + l) % 300, u"Termék %1"_s.arg((n + l) % 300),
                              1 + l, 100.0 + (n % 17)});
        }
        scope.commit();
    }
    BenchPairs::recomputeIndexStatistics(data, {t.head, t.lines});
    return first;
}

// The direct form of opening a list at a row: the look-up of its key, then the 100 rows from the
// row on and the 100 before it read by cursors through the list's statements.
inline void lookUpAndAround(Connection &db, const DocumentListStatement &statement, int id)
{
    using namespace Qt::StringLiterals;
    QVariantMap params = statement.params;
    params[u"LISTROWID"_s] = id;
    Cursor holds = db.openCursor(statement.holdsSql, params);
    holds.next();
    QVariantList key;
    for (int c = 1; c < holds.columnCount(); ++c)
        key.append(holds.value(c));
    const ListAroundStatements around =
        listAroundStatements(statement.rowsSql, statement.order, key);
    for (auto it = around.params.cbegin(); it != around.params.cend(); ++it)
        params[it.key()] = it.value();
    for (const QStringList &side : {around.from, around.before}) {
        int r = 0;
        for (qsizetype i = 0; i < side.size() && r < 100; ++i) {
            Cursor cursor = db.openCursor(side[i], params);
            for (; r < 100 && cursor.next(); ++r)
                for (int c = 0; c < cursor.columnCount(); ++c)
                    (void)cursor.value(c);
        }
    }
}

// The first rows of a statement and of its reversed twin, 100 each, read by cursors.
inline void readBothEnds(Connection &db, const DocumentListStatement &statement, int rows = 100)
{
    for (const QString &sql : {statement.sql, statement.reversedSql}) {
        Cursor cursor = db.openCursor(sql, statement.params);
        for (int r = 0; r < rows && cursor.next(); ++r)
            for (int c = 0; c < cursor.columnCount(); ++c)
                (void)cursor.value(c);
    }
}

} // namespace DocumentListsLayout
