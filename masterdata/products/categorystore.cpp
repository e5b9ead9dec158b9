/*
 * Keeps the category tree in CATEGORY and its names by locale in CATEGORYDESCRIPTION, changing the
 * two tables inside one transaction wherever both are touched. The STATUS column steers the
 * writes: a row that is still New may be deleted outright, while another one is marked Removed and
 * keeps its row. A draft is committed as soon as it is created, so its editor has to end in either
 * saveNames or removeDraft. A delete first gathers the whole subtree and looks for products in it,
 * then decides which rows must stay, and only then writes.
 */
#include "masterdata/products/categorystore.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"

#include <QSet>

using namespace Qt::StringLiterals;

CategoryStore::CategoryStore(TDataForm &data)
    : m_data(data)
{
}

int CategoryStore::createDraft(int parentId, const QStringList &locales)
{
    // WEBID starts as the negated id, so id 57 gets WEBID -57 and distinct ids give distinct
    // values. The "_" name marks the draft as unnamed; checkNames reports it as missing until it
    // is replaced.
    Connection &db = m_data.DataBase;
    const int id = m_data.GetNewID();
    TransactionScope scope(db);
    db.execute(u"INSERT INTO CATEGORY (ID, WEBID, STATUS, CORDER, HASCHILD, PARENTID, NAME) "
               "VALUES (?, ?, ?, 0, 0, ?, '_')"_s,
               {id, -id, int(New), parentId});
    for (const QString &locale : locales)
        db.execute(u"INSERT INTO CATEGORYDESCRIPTION (CATEGORYID, NAME, LOCALE) VALUES (?, '_', ?)"_s,
                   {id, locale});
    scope.commit();
    return id;
}

void CategoryStore::removeDraft(int categoryId)
{
    Connection &db = m_data.DataBase;
    TransactionScope scope(db);
    db.execute(u"DELETE FROM CATEGORY WHERE ID=?"_s, {categoryId});
    db.execute(u"DELETE FROM CATEGORYDESCRIPTION WHERE CATEGORYID=?"_s, {categoryId});
    scope.commit();
}

QString CategoryStore::nameWithOrder(const QString &name, int order)
{
    // The suffix is built first and the name gets what is left of the 40 characters: order 12
    // gives " (12)", five characters, so 35 remain for the name. qMax keeps the length from going
    // negative, for which QString::left would return the whole name.
    const QString suffix = u" ("_s + QString::number(order) + u')';
    return name.left(qMax(0, NameWithOrderLength - int(suffix.size()))) + suffix;
}

CategoryStore::NamesCheck CategoryStore::checkNames(
    int categoryId, const QList<std::pair<QString, QString>> &names, const QString &defaultLocale)
{
    QString defaultName;
    // Trimming serves only this test; the name is compared and stored as typed. The first missing
    // name ends the check before the duplicate query is run.
    for (const auto &[locale, name] : names) {
        const QString trimmed = name.trimmed();
        if (trimmed.isEmpty() || trimmed == u"_"_s)
            return NamesCheck::Missing;
        if (locale == defaultLocale)
            defaultName = name;
    }
    // The category's own row is left out, so saving it again under an unchanged name is no
    // duplicate.
    if (anyRow(m_data.DataBase, u"SELECT ID FROM CATEGORY WHERE NAME=? AND ID<>?"_s,
               {defaultName, categoryId}))
        return NamesCheck::Duplicate;
    return NamesCheck::Ok;
}

void CategoryStore::saveNames(int categoryId, const QList<std::pair<QString, QString>> &names,
                              const QString &defaultLocale, int order)
{
    Connection &db = m_data.DataBase;
    QString defaultName;
    TransactionScope scope(db);
    for (const auto &[locale, name] : names) {
        // This only updates, so it relies on the description rows that createDraft or createNamed
        // inserted for the locales.
        db.execute(u"UPDATE CATEGORYDESCRIPTION SET NAME=? WHERE CATEGORYID=? AND LOCALE=?"_s,
                   {name, categoryId, locale});
        if (locale == defaultLocale)
            defaultName = name;
    }
    // A New category keeps its status, which lets deleteCategory still drop its row at once.
    // Another status becomes Changed, Removed included, so saving also takes back a removal mark.
    db.execute(u"UPDATE CATEGORY SET STATUS=? WHERE ID=? AND STATUS<>?"_s,
               {int(Changed), categoryId, int(New)});
    db.execute(u"UPDATE CATEGORY SET NAME=?, CORDER=?, NAMEWITHORDER=? WHERE ID=?"_s,
               {defaultName, order, nameWithOrder(defaultName, order), categoryId});
    scope.commit();
}

int CategoryStore::status(int categoryId)
{
    // A NULL status converts to 0, the same number as InStep.
    return m_data.DataBase.scalar(u"SELECT STATUS FROM CATEGORY WHERE ID=?"_s, {categoryId})
        .toInt();
}

bool CategoryStore::hasChangedCategory()
{
    return anyRow(m_data.DataBase, u"SELECT ID FROM CATEGORY WHERE STATUS=?"_s, {int(Changed)});
}

int CategoryStore::findByName(const QString &name)
{
    // When several names differ only in case, the lowest id wins.
    return m_data.DataBase
        .scalar(u"SELECT FIRST 1 ID FROM CATEGORY WHERE UPPER(NAME)=UPPER(?) ORDER BY ID"_s,
                {name})
        .toInt();
}

int CategoryStore::createNamed(const QString &name, const QStringList &locales)
{
    Connection &db = m_data.DataBase;
    const int id = m_data.GetNewID();
    TransactionScope scope(db);
    db.execute(u"INSERT INTO CATEGORY (ID, WEBID, STATUS, CORDER, HASCHILD, PARENTID, NAME, "
               "NAMEWITHORDER) VALUES (?, ?, ?, 1, 0, 0, ?, ?)"_s,
               {id, -id, int(New), name, nameWithOrder(name, 1)});
    for (const QString &locale : locales)
        db.execute(u"INSERT INTO CATEGORYDESCRIPTION (CATEGORYID, NAME, LOCALE) VALUES (?, ?, ?)"_s,
                   {id, name, locale});
    scope.commit();
    return id;
}

void CategoryStore::takeBackMarks(int categoryId)
{
    Connection &db = m_data.DataBase;
    // The path to the root is read before anything is written, ending at parent 0: with 7 under 3
    // under the root, the chain is 7, 3. The seen set ends the walk if the parent links form a
    // loop.
    QList<int> chain;
    QSet<int> seen;
    for (int id = categoryId; id != 0 && !seen.contains(id);) {
        seen.insert(id);
        chain.append(id);
        id = db.scalar(u"SELECT PARENTID FROM CATEGORY WHERE ID=?"_s, {id}).toInt();
    }
    TransactionScope scope(db);
    for (int id : chain) {
        // Ancestors that carry no removal mark keep their status, and the walk still goes on to
        // those above them.
        if (status(id) != Removed)
            continue;
        db.execute(u"UPDATE CATEGORY SET STATUS=? WHERE ID=?"_s, {int(Changed), id});
    }
    scope.commit();
}

void CategoryStore::collect(int categoryId, QList<std::pair<int, int>> &found,
                            QStringList &blocking)
{
    Connection &db = m_data.DataBase;
    Cursor row = db.openCursor(u"SELECT STATUS, NAME FROM CATEGORY WHERE ID=?"_s, {categoryId});
    if (!row.next())
        return;
    const int categoryStatus = int(row.toInt(0));
    const QString name = row.toString(1);
    row.close();
    // A link row counts as use whatever its own STATUS is. Returning here leaves the category out
    // of found, and its children unread.
    if (anyRow(db, u"SELECT PRODUCTID FROM PRODUCT_CATEGORY WHERE CATEGORYID=?"_s,
               {categoryId})) {
        blocking.append(name);
        return;
    }
    found.append({categoryId, categoryStatus});
    // The child ids are copied out and the cursor is closed before the recursion, so cursors do
    // not pile up with the depth of the tree. A category that is its own parent is left out by the
    // query.
    QList<int> children;
    Cursor rows = db.openCursor(u"SELECT ID FROM CATEGORY WHERE PARENTID=? AND ID<>?"_s,
                                {categoryId, categoryId});
    while (rows.next())
        children.append(int(rows.toInt(0)));
    rows.close();
    for (int child : children) {
        // A child already found is not visited again; otherwise a loop in the parent links would
        // recurse without end.
        if (std::none_of(found.begin(), found.end(),
                         [&](const auto &entry) { return entry.first == child; }))
            collect(child, found, blocking);
    }
}

CategoryStore::DeleteResult CategoryStore::deleteCategory(int categoryId, bool webshopOn)
{
    DeleteResult result;
    // An already marked category is never marked twice: with the webshop on its mark is taken
    // back, with it off nothing changes and deleted stays false.
    const int own = status(categoryId);
    if (own == Removed) {
        if (webshopOn) {
            takeBackMarks(categoryId);
            result.deleted = true;
        }
        return result;
    }
    QList<std::pair<int, int>> found; // id and status, parents before their children
    collect(categoryId, found, result.blocking);
    if (!result.blocking.isEmpty())
        return result;
    // A category that keeps a marked descendant stays too, marked, so that no marked child is
    // left without its parent; the others that are new go at once.
    QSet<int> kept;
    // Running backwards meets children before their parents, so kept is already settled for a
    // category's children when it is tested. With A (InStep) over B (New) over C (Changed), C is
    // kept for its status, B for C, and A for its own status; a New D without children under A is
    // deleted.
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        const auto &[id, categoryStatus] = *it;
        bool keepsChild = false;
        Cursor rows = m_data.DataBase.openCursor(u"SELECT ID FROM CATEGORY WHERE PARENTID=?"_s,
                                                 {id});
        while (rows.next())
            keepsChild = keepsChild || kept.contains(int(rows.toInt(0)));
        rows.close();
        if (categoryStatus != New || keepsChild)
            kept.insert(id);
    }
    Connection &db = m_data.DataBase;
    TransactionScope scope(db);
    for (const auto &[id, categoryStatus] : found) {
        if (kept.contains(id)) {
            // Descendants that were marked earlier need no second write.
            if (categoryStatus != Removed)
                db.execute(u"UPDATE CATEGORY SET STATUS=? WHERE ID=?"_s, {int(Removed), id});
        } else {
            db.execute(u"DELETE FROM CATEGORY WHERE ID=?"_s, {id});
            db.execute(u"DELETE FROM CATEGORYDESCRIPTION WHERE CATEGORYID=?"_s, {id});
        }
    }
    scope.commit();
    result.deleted = true;
    return result;
}

void CategoryStore::assignProducts(int categoryId, const QList<int> &productIds)
{
    Connection &db = m_data.DataBase;
    TransactionScope scope(db);
    for (int productId : productIds) {
        // An invalid value means that there is no link row yet. An existing link is only written
        // when it is marked Removed, and the product's own status is then left alone.
        const QVariant status = db.scalar(
            u"SELECT STATUS FROM PRODUCT_CATEGORY WHERE PRODUCTID=? AND CATEGORYID=?"_s,
            {productId, categoryId});
        if (status.isValid()) {
            if (status.toInt() == Removed)
                db.execute(u"UPDATE PRODUCT_CATEGORY SET STATUS=? WHERE PRODUCTID=? AND "
                           "CATEGORYID=?"_s,
                           {int(Changed), productId, categoryId});
            continue;
        }
        db.execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID, STATUS) "
                   "VALUES (?, ?, ?, ?)"_s,
                   {m_data.GetNewID(), productId, categoryId, int(New)});
        // Only a newly inserted link reaches this. A product that is New keeps that status, and
        // one outside the webshop is not touched.
        db.execute(u"UPDATE PRODUCT SET STATUS=? WHERE (ID=?) AND (STATUS<>?) AND (WSPRODUCT=?)"_s,
                   {int(Changed), productId, int(New), 1});
    }
    scope.commit();
}
