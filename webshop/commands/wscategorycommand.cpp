/*
 * Keeps the local categories, manufacturers and product options in step with the webshop. A
 * download sends a command word, reads the XML files of the reply as tables, writes them to the
 * database and rereads the data sets. An upload picks rows by STATUS and sends new, changed and
 * withdrawn ones in files that begin with i., u. and d.; for categories the sent rows are then
 * settled with the ids of the reply. Categories have local ids linked through WEBID, while
 * manufacturers and options are stored under the webshop's ids.
 */
#include "webshop/commands/wscategorycommand.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "webshop/wsdataform.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

using namespace WebshopRowState;

constexpr int CategoryNameLength = 32;
// Holds a full name and its order number: 32 characters leave 8, just enough for a space, two
// brackets and five digits.
constexpr int CategoryOrderedNameLength = 40;

} // namespace

// Both tables and the images must be usable before store() runs, so a partial reply leaves the
// local tree as it was. A failed send returns its own code; a reply that can't be read or stored
// gives ReplyUnusable.
int TCategoryCommand::GetCategory(const WebshopAccount &account, const QString &Date)
{
    Q_UNUSED(Date) // the service sends the whole tree
    const int result = send(account, u"GET_CATEGORY"_s);
    if (result != Success)
        return result;
    const auto categories = replyTable(u"data.xml"_s, u"ID PARENTID PLAZACATEGORYID CORDER"_s);
    const auto descriptions = replyTable(u"category_description.xml"_s, u"CATEGORYID"_s);
    if (!categories || !descriptions)
        return ReplyUnusable;
    if (!unpackImages())
        return ReplyUnusable;
    const bool stored =
        store([&](Connection &db) { storeCategories(db, *categories, *descriptions); });
    rereadCategories();
    return stored ? Success : ReplyUnusable;
}

// The order of the steps matters: categories first, so that known can turn the webshop id of a
// description or parent into a local one, then the descriptions, the removals, the parents left
// open, and last the display names, which come from the descriptions just stored.
void TCategoryCommand::storeCategories(Connection &db, const ReplyTable &categories,
                                       const ReplyTable &descriptions)
{
    // Webshop id to local id; categories inserted below are added, so later rows and the
    // descriptions find them.
    QHash<qint64, int> known =
        idsByWebId(db, u"SELECT ID, WEBID FROM CATEGORY WHERE WEBID>0 ORDER BY ID"_s);
    // The valid ids the reply names, even of categories left alone below; what known holds beyond
    // these is gone from the webshop.
    QSet<qint64> listed;
    QHash<int, int> written; // local id -> order number
    for (const ReplyRecord &category : categories) {
        const qint64 webId = category.integer(u"ID"_s);
        if (webId <= 0)
            continue;
        listed.insert(webId);
        int localId = known.value(webId);
        if (localId != 0 &&
            db.scalar(u"SELECT STATUS FROM CATEGORY WHERE ID=?"_s, {localId}).toInt() != InStep) {
            continue; // a local change not yet sent wins
        }
        const qint64 parentWebId = category.integer(u"PARENTID"_s);
        // A parent not seen yet is kept as its negated webshop id and linked below.
        const qint64 parent = parentWebId <= 0              ? 0
                              : known.contains(parentWebId) ? known.value(parentWebId)
                                                            : -parentWebId;
        // The reply's number is 64 bits wide and is clamped, not wrapped: 3000000000 is stored as
        // 2147483647.
        const int order = int(std::clamp(category.integer(u"CORDER"_s),
                                         qint64(std::numeric_limits<int>::min()),
                                         qint64(std::numeric_limits<int>::max())));
        const QString image = imageName(category.text(u"IMAGE"_s));
        if (localId != 0) {
            // The old texts go first, as the reply's descriptions are inserted anew and would
            // otherwise stand beside them.
            db.execute(u"DELETE FROM CATEGORYDESCRIPTION WHERE CATEGORYID=?"_s, {localId});
            db.execute(u"UPDATE CATEGORY SET PARENTID=?, CORDER=?, IMAGE=?, STATUS=0 WHERE ID=?"_s,
                       {parent, order, image, localId});
        } else {
            localId = newId();
            db.execute(u"INSERT INTO CATEGORY (ID, PARENTID, CORDER, IMAGE, WEBID, STATUS) "
                       "VALUES (?, ?, ?, ?, ?, 0)"_s,
                       {localId, parent, order, image, webId});
            known.insert(webId, localId);
        }
        written.insert(localId, order);
    }
    for (const ReplyRecord &description : descriptions) {
        const int localId = known.value(description.integer(u"CATEGORYID"_s));
        // Leaves out texts of unknown categories and of those with a local change, whose own
        // descriptions were not deleted.
        if (!written.contains(localId))
            continue;
        db.execute(u"INSERT INTO CATEGORYDESCRIPTION (CATEGORYID, LOCALE, NAME, DESCRIPTION) "
                   "VALUES (?, ?, ?, ?)"_s,
                   {localId, description.text(u"LOCALE"_s).trimmed(),
                    description.text(u"NAME"_s).trimmed().left(CategoryNameLength),
                    description.text(u"DESCRIPTION"_s)});
    }
    // Categories that were on the webshop and are gone there, unless changed here since.
    for (auto it = known.cbegin(); it != known.cend(); ++it) {
        if (listed.contains(it.key()))
            continue;
        const int id = it.value();
        if (db.scalar(u"SELECT STATUS FROM CATEGORY WHERE ID=?"_s, {id}).toInt() != InStep)
            continue;
        db.execute(u"DELETE FROM PRODUCT_CATEGORY WHERE CATEGORYID=?"_s, {id});
        db.execute(u"DELETE FROM CATEGORYDESCRIPTION WHERE CATEGORYID=?"_s, {id});
        db.execute(u"DELETE FROM CATEGORY WHERE ID=?"_s, {id});
    }
    // By now the new categories have their local ids. A child listed before its new parent 7 was
    // stored with PARENTID -7; if 7 then got the local id 103, the child is set to 103 here.
    for (const int id : idList(db, u"SELECT ID FROM CATEGORY WHERE PARENTID<0"_s)) {
        const int parentWebId =
            -db.scalar(u"SELECT PARENTID FROM CATEGORY WHERE ID=?"_s, {id}).toInt();
        if (const int parent = known.value(parentWebId))
            db.execute(u"UPDATE CATEGORY SET PARENTID=? WHERE ID=?"_s, {parent, id});
    }
    const QString locale = m_data.GetDefaultLanguageLocale();
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        const QString name =
            db.scalar(u"SELECT FIRST 1 NAME FROM CATEGORYDESCRIPTION WHERE CATEGORYID=? AND "
                      "LOCALE=?"_s,
                      {it.key(), locale})
                .toString()
                .left(CategoryNameLength);
        // The number is put into the suffix before the name is joined on, so a %1 in a name is
        // left alone. Tools with order 5 becomes Tools (5).
        db.execute(
            u"UPDATE CATEGORY SET NAME=?, NAMEWITHORDER=? WHERE ID=?"_s,
            {name, (name + u" (%1)"_s.arg(it.value())).left(CategoryOrderedNameLength), it.key()});
    }
}

int TCategoryCommand::UploadCategory(const WebshopAccount &account)
{
    // Notes the ids before anything is sent; once the reply is in, just these rows are settled,
    // not whatever has the status by then.
    const RowsToSend sent = rowsToSend(u"SELECT ID FROM CATEGORY WHERE STATUS=?"_s);
    return upload(
        account, u"UPLOAD_CATEGORY"_s,
        [this](TCommand &command) {
            // A parent goes out as its webshop id, found by joining the table to itself. The outer
            // join keeps top level categories, whose PARENTID matches no row, in the result.
            const QString tree = u" AS PARENTID, C1.CORDER, C1.IMAGE FROM CATEGORY C1 LEFT "
                                 "OUTER JOIN CATEGORY C2 ON (C1.PARENTID=C2.ID) WHERE "
                                 "C1.STATUS=:S"_s;
            // A new category has no webshop id yet, so it goes under its local ID, and its
            // descriptions below use the same one; changed categories use WEBID in both files.
            addQueryFile(command, u"i.category.xml"_s, u"SELECT C1.ID, C2.WEBID"_s + tree,
                         {{u"S"_s, New}});
            addQueryFile(command, u"u.category.xml"_s, u"SELECT C1.WEBID, C2.WEBID"_s + tree,
                         {{u"S"_s, Changed}});
            addQueryFile(command, u"d.category.xml"_s,
                         u"SELECT WEBID FROM CATEGORY WHERE STATUS=:S"_s, {{u"S"_s, Withdrawn}});
            const QString texts = u" AS CATEGORYID, D.LOCALE, D.NAME, D.DESCRIPTION FROM "
                                  "CATEGORYDESCRIPTION D JOIN CATEGORY C ON "
                                  "(C.ID=D.CATEGORYID) WHERE C.STATUS=:S"_s;
            addQueryFile(command, u"i.categorydescription.xml"_s, u"SELECT C.ID"_s + texts,
                         {{u"S"_s, New}});
            addQueryFile(command, u"u.categorydescription.xml"_s, u"SELECT C.WEBID"_s + texts,
                         {{u"S"_s, Changed}});
            Cursor rows = m_db.openCursor(u"SELECT IMAGE FROM CATEGORY WHERE STATUS IN (1, 2)"_s);
            while (rows.next())
                addImageFile(command, rows.toString(0).trimmed());
        },
        [&sent](Connection &db, const ReplyTable &ids) {
            takeWebIds(db, u"CATEGORY"_s, ids, sent.added);
            // A withdrawn category stays in the table until the reply is in, since its WEBID is
            // needed to name it to the webshop; only now is it deleted with its texts.
            for (const int id : sent.withdrawn) {
                db.execute(u"DELETE FROM CATEGORYDESCRIPTION WHERE CATEGORYID=?"_s, {id});
                db.execute(u"DELETE FROM CATEGORY WHERE ID=?"_s, {id});
            }
            for (const int id : sent.changed)
                db.execute(u"UPDATE CATEGORY SET STATUS=0 WHERE ID=?"_s, {id});
        },
        {&m_ws.CategoryDescriptionT, &m_ws.CategoryT});
}

void TCategoryCommand::rereadCategories()
{
    reread(m_ws.CategoryDescriptionT);
    reread(m_ws.CategoryT);
}

int TManufacturerCommand::GetManufacturer(const WebshopAccount &account)
{
    return download(
        account, u"GET_MANUFACTURER"_s, u"data.xml"_s, u"ID"_s,
        [](Connection &db, const ReplyTable &manufacturers) {
            // The webshop's id is the key here as well, so no local id is looked up or made. Rows
            // at 0 or below survive this delete, and reply rows with such an id are passed over.
            db.execute(u"DELETE FROM MANUFACTURER WHERE ID>0"_s);
            for (const ReplyRecord &manufacturer : manufacturers) {
                if (manufacturer.integer(u"ID"_s) <= 0)
                    continue;
                db.execute(u"INSERT INTO MANUFACTURER (ID, NAME, URL, STATUS) VALUES (?, ?, ?, "
                           "0)"_s,
                           {manufacturer.integer(u"ID"_s), manufacturer.text(u"NAME"_s).trimmed(),
                            manufacturer.text(u"URL"_s).trimmed()});
            }
        },
        {&m_ws.ManufacturerT});
}

int TProductOptionCommand::GetProductOption(const WebshopAccount &account)
{
    const int result = send(account, u"GET_PRODUCTOPTIONS"_s);
    if (result != Success)
        return result;
    const auto options = replyTable(u"options.xml"_s, u"PRODUCT_OPTIONS_ID LANGUAGE_ID"_s);
    const auto values = replyTable(u"values.xml"_s, u"PRODUCTS_OPTIONS_VALUES_ID LANGUAGE_ID"_s);
    const auto pairs =
        replyTable(u"optionvalues.xml"_s, u"ID PRODUCTS_OPTIONS_ID PRODUCTS_OPTIONS_VALUES_ID"_s);
    if (!options || !values || !pairs)
        return ReplyUnusable;
    // Clears and fills the three tables in one store() call. STATUS isn't looked at, unlike with
    // the categories: the local rows all give way to the reply, and a file without records leaves
    // its table empty.
    const bool stored = store([&](Connection &db) {
        db.execute(u"DELETE FROM PRODUCT_OPTION"_s);
        db.execute(u"DELETE FROM PRODUCT_OPTIONVALUES"_s);
        db.execute(u"DELETE FROM PRODUCT_VALUESOFOPTION"_s);
        for (const ReplyRecord &option : *options) {
            db.execute(u"INSERT INTO PRODUCT_OPTION (PRODUCT_OPTIONS_ID, LANGUAGE_ID, "
                       "PRODUCTS_OPTIONS_NAME, STATUS) VALUES (?, ?, ?, 0)"_s,
                       {option.integer(u"PRODUCT_OPTIONS_ID"_s), option.integer(u"LANGUAGE_ID"_s),
                        option.text(u"PRODUCTS_OPTIONS_NAME"_s).trimmed()});
        }
        for (const ReplyRecord &value : *values) {
            db.execute(u"INSERT INTO PRODUCT_OPTIONVALUES (PRODUCTS_OPTIONS_VALUES_ID, "
                       "LANGUAGE_ID, PRODUCTS_OPTIONS_VALUES_NAME, STATUS) VALUES (?, ?, ?, 0)"_s,
                       {value.integer(u"PRODUCTS_OPTIONS_VALUES_ID"_s),
                        value.integer(u"LANGUAGE_ID"_s),
                        value.text(u"PRODUCTS_OPTIONS_VALUES_NAME"_s).trimmed()});
        }
        for (const ReplyRecord &pair : *pairs) {
            db.execute(u"INSERT INTO PRODUCT_VALUESOFOPTION (ID, PRODUCTS_OPTIONS_ID, "
                       "PRODUCTS_OPTIONS_VALUES_ID, STATUS) VALUES (?, ?, ?, 0)"_s,
                       {pair.integer(u"ID"_s), pair.integer(u"PRODUCTS_OPTIONS_ID"_s),
                        pair.integer(u"PRODUCTS_OPTIONS_VALUES_ID"_s)});
        }
    });
    reread(m_ws.ProductOptionT);
    reread(m_ws.ProductOptionValueT);
    return stored ? Success : ReplyUnusable;
}

int TProductOptionCommand::SetProductOption(const WebshopAccount &account)
{
    return send(account, u"SET_PRODUCTOPTIONS"_s, {}, [this](TCommand &command) {
        // New and changed options go as whole rows, withdrawn ones as the id alone. One query text
        // serves the first two, with :S bound to another status each time.
        const QString rows = u"SELECT * FROM PRODUCT_OPTION WHERE STATUS=:S"_s;
        addQueryFile(command, u"i.options.xml"_s, rows, {{u"S"_s, New}});
        addQueryFile(command, u"u.options.xml"_s, rows, {{u"S"_s, Changed}});
        addQueryFile(command, u"d.options.xml"_s,
                     u"SELECT PRODUCT_OPTIONS_ID FROM PRODUCT_OPTION WHERE STATUS=:S"_s,
                     {{u"S"_s, Withdrawn}});
    });
}

int TProductOptionCommand::SetProductValue(const WebshopAccount &account)
{
    return send(account, u"SET_PRODUCTVALUES"_s, {}, [this](TCommand &command) {
        const QString rows = u"SELECT * FROM PRODUCT_OPTIONVALUES WHERE STATUS=:S"_s;
        addQueryFile(command, u"i.values.xml"_s, rows, {{u"S"_s, New}});
        addQueryFile(command, u"u.values.xml"_s, rows, {{u"S"_s, Changed}});
        addQueryFile(command, u"d.values.xml"_s,
                     u"SELECT PRODUCTS_OPTIONS_VALUES_ID FROM PRODUCT_OPTIONVALUES WHERE "
                     "STATUS=:S"_s,
                     {{u"S"_s, Withdrawn}});
    });
}

int TProductOptionCommand::SetProductOptionValue(const WebshopAccount &account)
{
    return send(account, u"SET_PRODUCTOPTIONVALUES"_s, {}, [this](TCommand &command) {
        // Pairs go only as added or withdrawn; there is no u. file for them.
        addQueryFile(command, u"i.optionvalues.xml"_s,
                     u"SELECT * FROM PRODUCT_VALUESOFOPTION WHERE STATUS=:S"_s, {{u"S"_s, New}});
        addQueryFile(command, u"d.optionvalues.xml"_s,
                     u"SELECT ID FROM PRODUCT_VALUESOFOPTION WHERE STATUS=:S"_s,
                     {{u"S"_s, Withdrawn}});
    });
}
