/*
 * Keeps the product table and the register's article list in step through two columns, PLUID (the
 * article number) and PLUSTATUS (the pending mark). The add and remove actions only set marks and
 * numbers in the database; copyToRegister sends the list and the removals, then clears the marks
 * and frees the numbers of removed products. The pool is a memory copy of the unused numbers, so
 * it has to be refreshed after numbers are freed in the table.
 */
#include "stock/registers/plutransfer.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "stock/registers/salesimport.h"

using namespace Qt::StringLiterals;

PluIdPool::PluIdPool(Connection &db)
    : m_db(db)
{
    refresh();
}

void PluIdPool::refresh()
{
    m_free.clear();
    // The numbers come in rising order, so the hint at the end makes each insert cheap. Numbers in
    // use above LastId are not in the set, and erasing them does nothing.
    for (int id = 1; id <= LastId; ++id)
        m_free.insert(m_free.end(), id);
    Cursor used =
        m_db.openCursor(u"SELECT PLUID FROM PRODUCT WHERE PLUID>0 ORDER BY PLUID"_s);
    while (used.next())
        m_free.erase(int(used.toInt(0)));
}

int PluIdPool::nextId()
{
    if (m_free.empty())
        return 0;
    const int id = *m_free.begin();
    m_free.erase(m_free.begin());
    return id;
}

PluTransfer::PluTransfer(TDataForm &data, PluIdPool &pool)
    : m_data(data)
    , m_pool(pool)
{}

QList<int> PluTransfer::addToRegister(const QList<int> &productIds)
{
    Connection &db = m_data.DataBase;
    QList<int> refused;
    for (const int id : productIds) {
        // The LEFT JOIN keeps a product without a VAT key in the result with group 0, so it is
        // refused by the same test as an unassigned key.
        Cursor row = db.openCursor(u"SELECT COALESCE(P.BARCODE,''), COALESCE(P.PLUID,0), "
                                   "COALESCE(T.ECRID,0) FROM PRODUCT P LEFT JOIN TAX T ON "
                                   "(T.ID=P.TAXID) WHERE P.ID=?"_s,
                                   {id});
        if (!row.next()) {
            refused.append(id);
            continue;
        }
        const bool ready = !row.toString(0).trimmed().isEmpty() && row.toInt(2) > 0;
        const int plu = int(row.toInt(1));
        row.close();
        if (!ready) {
            refused.append(id);
        } else if (plu > 0) {
            // A product marked for removal (4) that is added again also comes here: it keeps its
            // number and the removal is called off.
            db.execute(u"UPDATE PRODUCT SET PLUSTATUS=1 WHERE ID=?"_s, {id});
        } else if (const int next = m_pool.nextId(); next > 0) {
            db.execute(u"UPDATE PRODUCT SET PLUID=?, PLUSTATUS=2 WHERE ID=?"_s, {next, id});
        } else {
            refused.append(id);
        }
    }
    return refused;
}

void PluTransfer::removeFromRegister(const QList<int> &productIds)
{
    // A product with PLUID 12 gets mark 4 and keeps the 12, which copyToRegister needs to name the
    // article to delete; one with PLUID NULL or 0 gets mark 0.
    for (const int id : productIds)
        m_data.DataBase.execute(u"UPDATE PRODUCT SET PLUSTATUS=CASE WHEN COALESCE(PLUID,0)<1 "
                                "THEN 0 ELSE 4 END WHERE ID=?"_s,
                                {id});
}

QList<QByteArray> PluTransfer::articleLines()
{
    Connection &db = m_data.DataBase;
    Cursor rows = db.openCursor(
        u"SELECT P.PLUID, P.CURRENCYID, P.LISTPRICE, P.BARCODE, PD.NAME, T.TAXVALUE, T.ECRID "
        "FROM PRODUCT P JOIN PRODUCTDESCRIPTION PD ON (P.ID=PD.PRODUCTID) JOIN TAX T ON "
        "(P.TAXID=T.ID) WHERE PD.LOCALE=? AND P.PLUID>0 AND T.ECRID>0 AND "
        "COALESCE(P.PLUSTATUS,0)<>4 ORDER BY P.PLUID"_s,
        {m_data.GetDefaultLanguageLocale()});
    struct Article
    {
        int plu, currency;
        double listPrice, rate;
        QString barcode, name;
        int ecrId;
    };
    QList<Article> articles;
    while (rows.next())
        articles.append({int(rows.toInt(0)), int(rows.toInt(1)), rows.toDouble(2),
                         rows.toDouble(5), rows.toString(3), rows.toString(4),
                         int(rows.toInt(6))});
    rows.close();
    QList<QByteArray> lines;
    // The register tax group is passed twice, as the tax and as the department of the article.
    for (const Article &a : articles)
        lines.append(registerProductLine(a.plu, registerUpperCase(a.name), a.ecrId, a.ecrId,
                                         a.barcode,
                                         forintGrossPrice(m_data, a.listPrice, a.currency, a.rate),
                                         0, 0));
    return lines;
}

int PluTransfer::copyToRegister(FileExchangeRegister &cashRegister)
{
    Connection &db = m_data.DataBase;
    const QList<QByteArray> lines = articleLines();
    if (!lines.isEmpty())
        cashRegister.setProducts(lines);
    QList<QByteArray> removed;
    Cursor gone = db.openCursor(
        u"SELECT PLUID FROM PRODUCT WHERE PLUSTATUS=4 AND PLUID>0 ORDER BY PLUID"_s);
    while (gone.next())
        removed.append("$" + QByteArray::number(gone.toInt(0)));
    gone.close();
    if (!removed.isEmpty())
        cashRegister.deleteProducts(removed);
    {
        // Reached only when both sends returned without throwing, so after a failure the marks
        // stay for the next try.
        TransactionScope scope(db);
        // This update must come first: the next one clears the remaining marks, and a removed
        // product would then keep its number.
        db.execute(u"UPDATE PRODUCT SET PLUID=0, PLUSTATUS=0 WHERE PLUSTATUS=4"_s);
        db.execute(u"UPDATE PRODUCT SET PLUSTATUS=0 WHERE COALESCE(PLUSTATUS,0)<>0"_s);
        scope.commit();
    }
    // Puts the numbers just freed back into the pool.
    m_pool.refresh();
    return int(lines.size());
}
