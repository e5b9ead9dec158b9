/*
 * Moves products, images, delivery deadlines and stock quantities between the local database and
 * the webshop. PRODUCT.STATUS ties the two directions together: a download leaves rows alone that
 * are not in step, and the upload picks rows by that state and resets it once the webshop has
 * answered. Downloads parse the whole reply before they write and read the data sets again at the
 * end. Webshop ids (WEBID) and local ids are different numbers, so references to taxes,
 * currencies, categories and products are translated on the way. The stock methods all end in
 * sendQuantities and change no local table.
 */
#include "webshop/commands/wsproductcommand.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "webshop/wsdataform.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

using namespace WebshopRowState;

// VAT and CURRENCYID hold webshop ids in the reply, not a rate or a local key; storeProducts
// translates them.
const QString ProductNumbers = u"ID ISACTIVE PRICE VAT CURRENCYID QUANTITY MANUFACTURERID "
                               "SHOWONFIRSTPAGE SPECIALPRICE SPECIALEXPIRE DELIVERYDEADLINEID "
                               "WEIGHT"_s;

// Published products whose VAT key and currency the upload can name: the rows it sends.
const QString Sendable = u"P.WSPRODUCT>0 AND EXISTS (SELECT 1 FROM TAX T WHERE T.ID=P.TAXID) AND "
                         "EXISTS (SELECT 1 FROM CURRENCY C WHERE C.ID=P.CURRENCYID)"_s;

// The aliases give the upload the same field names storeProducts reads from a download, such as
// PRICE for LISTPRICE and QUANTITY for WSQUANTITY. T and C are defined in ProductFrom, so the two
// strings only work together.
const QString ProductColumns =
    u"P.MODEL, P.IMAGE, P.BIGIMAGE, P.ISACTIVE, P.LISTPRICE AS PRICE, T.WEBID AS VAT, "
    "C.WEBID AS CURRENCYID, P.MANUFACTURERID, P.SHOWONFIRSTPAGE, P.WSQUANTITY AS QUANTITY, "
    "P.DELIVERYDEADLINEID, P.WEIGHT, P.SPECIALPRICE, P.SPECIALEXPIRE"_s;
// The inner joins drop products without a tax or currency row, the same ones Sendable excludes.
// The two conditions must stay equal, or SetProduct would reset the state of rows that were not
// sent. The string ends inside the WHERE clause, so callers continue with AND.
const QString ProductFrom = u" FROM PRODUCT P JOIN TAX T ON (P.TAXID=T.ID) "
                            "JOIN CURRENCY C ON (C.ID=P.CURRENCYID) WHERE P.WSPRODUCT>0 "_s;

} // namespace

// Requests the products and parses four tables, then hands them to storeProducts in one store
// call.
int TProductCommand::GetProduct(const WebshopAccount &account, const QString &Date, bool AllData)
{
    Params params;
    if (Date.size() > 4)
        params.append({u"DATE"_s, Date});
    const int result = send(account, u"GET_PRODUCT"_s, params);
    if (result != Success)
        return result;
    ProductReply reply;
    const auto products = replyTable(u"product.xml"_s, ProductNumbers);
    const auto descriptions = replyTable(u"productdescription.xml"_s, u"PRODUCTID"_s);
    const auto categories = replyTable(u"productcategory.xml"_s, u"PRODUCTID CATEGORYID"_s);
    const auto parameters =
        replyTable(u"productparameter.xml"_s, u"PRODUCTID PRODUCTOPTIONVALUEID PRICE"_s);
    // The optionals may be dereferenced only after this check; a single unusable table rejects the
    // whole reply before a write.
    if (!products || !descriptions || !categories || !parameters)
        return ReplyUnusable;
    reply = {*products, *descriptions, *categories, *parameters};
    const bool stored = store([&](Connection &db) { storeProducts(db, reply, AllData); });
    rereadProducts();
    return stored ? Success : ReplyUnusable;
}

// Builds maps from webshop id to local id, updates or inserts the products, then writes
// descriptions, category links and parameters for just the products written in this run. The
// unpublishing step comes last because it needs the complete set of listed products.
void TProductCommand::storeProducts(Connection &db, const ProductReply &reply, bool allData)
{
    // A webshop id missing from these maps reads as 0, so a product whose VAT key is unknown here
    // gets TAXID 0 and, through taxRate, a rate of 0.
    const QHash<qint64, int> taxes = idsByWebId(
        db,
        u"SELECT ID, WEBID FROM TAX WHERE ISACTIVE=1 AND INWEBSHOP=1 AND WEBID>0 ORDER BY ID"_s);
    const QHash<qint64, int> currencies = idsByWebId(
        db, u"SELECT ID, WEBID FROM CURRENCY WHERE INWEBSHOP=1 AND WEBID>0 ORDER BY ID"_s);
    const QHash<qint64, int> known =
        idsByWebId(db, u"SELECT ID, WEBID FROM PRODUCT WHERE WEBID>0 ORDER BY ID"_s);
    // The default unit is used only for inserted products; the UPDATE does not name QU, so a known
    // product keeps its own.
    TQUData unit;
    m_data.GetDefaultQU(unit);
    QHash<int, double> rates;
    // Looks a rate up once per tax id and keeps it for the rest of the download.
    const auto taxRate = [&](int taxId) {
        if (taxId == 0)
            return 0.0;
        if (!rates.contains(taxId))
            rates.insert(taxId, m_ws.GetTaxRate(taxId));
        return rates.value(taxId);
    };

    // Counts the products that will need a new local id, by the same conditions the loop below
    // uses. With webshop ids 0, 7 and 9, of which 7 is known, the count is 1.
    qsizetype added = 0;
    for (const ReplyRecord &product : reply.products) {
        const qint64 webId = product.integer(u"ID"_s);
        added += webId > 0 && !known.contains(webId);
    }
    reserveIds(int(added));

    QHash<qint64, int> written; // webshop id -> local id of the rows this download writes
    QSet<int> listed;           // local ids the webshop still lists
    for (const ReplyRecord &product : reply.products) {
        const qint64 webId = product.integer(u"ID"_s);
        if (webId <= 0)
            continue;
        // 0 means that no local product has this webshop id, which leads to the INSERT further
        // down.
        int localId = known.value(webId);
        if (localId != 0) {
            // Noted before the state is checked, so that a product skipped for its unsent change
            // still counts as listed and is not unpublished at the end.
            listed.insert(localId);
            // A local change not yet sent wins: it goes up with the next upload.
            const int state =
                db.scalar(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {localId}).toInt();
            // Skipping here also keeps the product out of written, so its descriptions, links and
            // parameters stay as they are locally.
            if (state != InStep)
                continue;
        }
        const int taxId = taxes.value(product.integer(u"VAT"_s));
        const double price = product.number(u"PRICE"_s);
        const double special = product.number(u"SPECIALPRICE"_s);
        // The reduction as a percentage of the price: 200 with a special price of 150 gives 50 / 2
        // = 25. Without a special price or a price it is 0, which also avoids dividing by zero.
        const double discount = special > 0 && price > 0 ? (price - special) / (price / 100) : 0;
        // Sixteen values in the order of the first sixteen columns of both statements below. A
        // column added or moved here has to change in the UPDATE and in the INSERT alike.
        const QVariantList values{
            product.integer(u"MANUFACTURERID"_s),
            taxId,
            currencies.value(product.integer(u"CURRENCYID"_s)),
            product.integer(u"ISACTIVE"_s),
            product.integer(u"SHOWONFIRSTPAGE"_s),
            product.number(u"QUANTITY"_s),
            product.integer(u"DELIVERYDEADLINEID"_s),
            product.number(u"WEIGHT"_s),
            price,
            product.text(u"MODEL"_s).trimmed(),
            imageName(product.text(u"IMAGE"_s)),
            imageName(product.text(u"BIGIMAGE"_s)),
            special,
            product.integer(u"SPECIALEXPIRE"_s),
            taxRate(taxId),
            discount,
        };
        if (localId != 0) {
            db.execute(u"UPDATE PRODUCT SET MANUFACTURERID=?, TAXID=?, CURRENCYID=?, ISACTIVE=?, "
                       "SHOWONFIRSTPAGE=?, WSQUANTITY=?, DELIVERYDEADLINEID=?, WEIGHT=?, "
                       "LISTPRICE=?, MODEL=?, IMAGE=?, BIGIMAGE=?, SPECIALPRICE=?, "
                       "SPECIALEXPIRE=?, TAX=?, DISCOUNT=?, QUANTITYSTATUS=0, WSPRODUCT=1, "
                       "STATUS=0 WHERE ID=?"_s,
                       values + QVariantList{localId});
            // Its details are written anew from the files that follow.
            for (const QString &table :
                 {u"PRODUCTDESCRIPTION"_s, u"PRODUCT_CATEGORY"_s, u"PRODUCTPARAMETER"_s}) {
                db.execute(u"DELETE FROM "_s + table + u" WHERE PRODUCTID=?"_s, {localId});
            }
        } else {
            // The id is needed again for the details, so it is drawn here and not left to the
            // database.
            localId = newId();
            db.execute(u"INSERT INTO PRODUCT (MANUFACTURERID, TAXID, CURRENCYID, ISACTIVE, "
                       "SHOWONFIRSTPAGE, WSQUANTITY, DELIVERYDEADLINEID, WEIGHT, LISTPRICE, MODEL, "
                       "IMAGE, BIGIMAGE, SPECIALPRICE, SPECIALEXPIRE, TAX, DISCOUNT, ID, WEBID, "
                       "QUANTITYSTATUS, WSPRODUCT, ACTIVEITEM, STATUS, QU) VALUES (?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 1, 1, 0, ?)"_s,
                       values + QVariantList{localId, webId, unit.Name});
            // The new row already has WSPRODUCT=1 and a WEBID, so without this entry the
            // unpublishing step would pick it up at once.
            listed.insert(localId);
        }
        // From here on the details of this product are accepted; the loops below look it up by its
        // webshop id.
        written.insert(webId, localId);
        IncRecordPercenter();
    }

    for (const ReplyRecord &description : reply.descriptions) {
        // 0 stands for a product that was skipped or is not in the reply. Its old rows were not
        // deleted, so inserting here would double them.
        const int localId = written.value(description.integer(u"PRODUCTID"_s));
        if (localId == 0)
            continue;
        db.execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME, DESCRIPTION) "
                   "VALUES (?, ?, ?, ?)"_s,
                   {localId, description.text(u"LOCALE"_s).trimmed(),
                    description.text(u"NAME"_s).trimmed(), description.text(u"DESCRIPTION"_s)});
    }
    // A link to a category without a local counterpart is dropped below, since there is no id to
    // store.
    const QHash<qint64, int> categories =
        idsByWebId(db, u"SELECT ID, WEBID FROM CATEGORY WHERE WEBID>0 ORDER BY ID"_s);
    // Pairs already inserted: if the reply names product 12 in category 3 twice, one row is
    // stored.
    QSet<QPair<int, int>> links;
    for (const ReplyRecord &link : reply.categories) {
        const int localId = written.value(link.integer(u"PRODUCTID"_s));
        const int categoryId = categories.value(link.integer(u"CATEGORYID"_s));
        if (localId == 0 || categoryId == 0 || links.contains({localId, categoryId}))
            continue;
        links.insert({localId, categoryId});
        db.execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID, STATUS) "
                   "VALUES (?, ?, ?, 0)"_s,
                   {newId(), localId, categoryId});
    }
    for (const ReplyRecord &parameter : reply.parameters) {
        const int localId = written.value(parameter.integer(u"PRODUCTID"_s));
        if (localId == 0)
            continue;
        // PRODUCTOPTIONVALUEID is stored as the webshop sends it, without translation, and
        // OPERATOR is cut to its first character.
        db.execute(u"INSERT INTO PRODUCTPARAMETER (PRODUCTID, PRODUCTOPTIONVALUEID, OPERATOR, "
                   "PRICE) VALUES (?, ?, ?, ?)"_s,
                   {localId, parameter.integer(u"PRODUCTOPTIONVALUEID"_s),
                    parameter.text(u"OPERATOR"_s).trimmed().left(1), parameter.number(u"PRICE"_s)});
    }
    // A published product absent from the reply loses its webshop id and its published mark, but
    // the row stays. The caller must set AllData only for a reply that lists the full catalogue;
    // after a request limited by date, unchanged products would be unpublished too. Products with
    // WEBID 0 are not considered.
    if (allData) {
        for (const int localId :
             idList(db, u"SELECT ID FROM PRODUCT WHERE WSPRODUCT>0 AND WEBID>0"_s)) {
            if (!listed.contains(localId))
                db.execute(u"UPDATE PRODUCT SET WSPRODUCT=0, WEBID=0 WHERE ID=?"_s, {localId});
        }
    }
}

// Runs imagePass with rising pass numbers until it asks for no further pass, fails or reaches
// MaxImagePasses. What earlier passes stored stays after a failure, so the data sets are read
// again in either case.
int TProductCommand::GetProductImage(const WebshopAccount &account, const QString &Date)
{
    int result = Success;
    // Starts as true so that the first pass runs; imagePass decides about the next ones.
    bool repeat = true;
    for (int pass = 0; repeat && pass < MaxImagePasses; ++pass) {
        result = imagePass(account, Date, pass, repeat);
        if (result != Success)
            break;
    }
    rereadProducts();
    return result;
}

int TProductCommand::imagePass(const WebshopAccount &account, const QString &Date, int pass,
                               bool &repeat)
{
    // Cleared first, so that an early return never asks for another pass.
    repeat = false;
    // ROUND counts from 0, as the loop in GetProductImage does.
    Params params{{u"ROUND"_s, QString::number(pass)}};
    if (Date.size() > 4)
        params.append({u"DATE"_s, Date});
    const int result = send(account, u"GET_PRODUCTIMAGE"_s, params);
    if (result != Success)
        return result;
    const auto images = replyTable(u"data.xml"_s, u"ID"_s);
    if (!images)
        return ReplyUnusable;
    // The files are unpacked before the names are stored, so a failed archive leaves the rows with
    // their old image names.
    if (!unpackImages())
        return ReplyUnusable;
    const bool stored = store([&](Connection &db) {
        // WEBID>0 in the condition matters for an entry with id 0, which would otherwise match the
        // products that have no webshop id.
        for (const ReplyRecord &image : *images) {
            // Rows whose own image change is not sent yet keep it.
            db.execute(u"UPDATE PRODUCT SET IMAGE=?, BIGIMAGE=? WHERE WEBID=? AND WEBID>0 AND "
                       "IMAGESTATUS=0 AND BIGIMAGESTATUS=0"_s,
                       {imageName(image.text(u"IMAGE"_s)), imageName(image.text(u"BIGIMAGE"_s)),
                        image.integer(u"ID"_s)});
        }
    });
    if (!stored)
        return ReplyUnusable;
    // Read only after this pass is stored; a missing or non-numeric value counts as no further
    // pass.
    repeat = replyParam(u"DOREPEAT"_s).toInt() == 1;
    return Success;
}

// Replaces the whole table. The webshop's ids are kept as local ids, which is why storeProducts
// can store DELIVERYDEADLINEID without translating it.
int TProductCommand::GetDeliveryDeadline(const WebshopAccount &account)
{
    return download(
        account, u"GET_DELIVEYDEADLINE"_s, u"deliverydeadline.xml"_s, u"ID"_s,
        [](Connection &db, const ReplyTable &deadlines) {
            db.execute(u"DELETE FROM DELIVERYDEADLINE"_s);
            for (const ReplyRecord &deadline : deadlines) {
                db.execute(u"INSERT INTO DELIVERYDEADLINE (ID, LOCALE, NAME) VALUES (?, ?, ?)"_s,
                           {deadline.integer(u"ID"_s), deadline.text(u"LOCALE"_s).trimmed(),
                            deadline.text(u"NAME"_s).trimmed()});
            }
        },
        {&m_ws.DeliveryDeadlineT});
}

// Fills the upload from queries: separate files for new, changed and withdrawn products, then
// their details and the image files. It only reads; SetProduct changes the states after the
// answer.
void TProductCommand::addProductFiles(TCommand &command)
{
    const QVariantMap added{{u"STATE"_s, New}}, changed{{u"STATE"_s, Changed}};
    // New products are sent with their local ID, since the webshop has yet to give them one;
    // changed and withdrawn products go by WEBID.
    addQueryFile(command, u"i.product.xml"_s,
                 u"SELECT P.ID, "_s + ProductColumns + ProductFrom + u"AND P.STATUS=:STATE"_s,
                 added);
    addQueryFile(command, u"u.product.xml"_s,
                 u"SELECT P.WEBID, "_s + ProductColumns + ProductFrom + u"AND P.STATUS=:STATE"_s,
                 changed);
    // A withdrawn product still has WSPRODUCT above 0 until SetProduct resets it, so Sendable lets
    // it through.
    addQueryFile(command, u"d.product.xml"_s,
                 u"SELECT P.WEBID FROM PRODUCT P WHERE "_s + Sendable + u" AND P.STATUS=:STATE"_s,
                 {{u"STATE"_s, Withdrawn}});
    // Shared by the four detail files below. It opens the WHERE clause, so it has to follow the
    // last JOIN.
    const QString sentNow = u" WHERE "_s + Sendable + u" AND P.STATUS IN (1, 2)"_s;
    addQueryFile(command, u"productdescription.xml"_s,
                 u"SELECT P.WEBID, D.LOCALE, D.NAME, D.DESCRIPTION FROM PRODUCTDESCRIPTION D "
                 "JOIN PRODUCT P ON (P.ID=D.PRODUCTID)"_s +
                     sentNow);
    addQueryFile(command, u"productcategory.xml"_s,
                 u"SELECT P.WEBID, C.WEBID AS CATEGORYID FROM PRODUCT_CATEGORY L "
                 "JOIN PRODUCT P ON (P.ID=L.PRODUCTID) JOIN CATEGORY C ON (C.ID=L.CATEGORYID)"_s +
                     sentNow);
    addQueryFile(command, u"productparameter.xml"_s,
                 u"SELECT P.WEBID, R.PRODUCTOPTIONVALUEID, R.OPERATOR, R.PRICE FROM "
                 "PRODUCTPARAMETER R JOIN PRODUCT P ON (P.ID=R.PRODUCTID)"_s +
                     sentNow);
    // Serves both the file and the cursor below, which reads by position: 1 and 2 are the image
    // names, 3 and 4 their states. Reordering the columns would break the loop.
    const QString images = u"SELECT P.WEBID, P.IMAGE, P.BIGIMAGE, P.IMAGESTATUS, "
                           "P.BIGIMAGESTATUS FROM PRODUCT P"_s +
                           sentNow;
    addQueryFile(command, u"productimage.xml"_s, images);
    // The files sent are the ones the database names, each a bare name of the image folder.
    Cursor rows = m_db.openCursor(images);
    while (rows.next()) {
        // The two images are judged separately, so a product with only a new price sends its image
        // names but no image file.
        if (rows.toInt(3) == Changed)
            addImageFile(command, rows.toString(1).trimmed());
        if (rows.toInt(4) == Changed)
            addImageFile(command, rows.toString(2).trimmed());
    }
}

// Notes the ids of the rows to send, uploads them, and then moves exactly those rows to their next
// state. A product that becomes sendable while the upload runs is not in the lists and waits for
// the next one.
int TProductCommand::SetProduct(const WebshopAccount &account)
{
    // The rows the upload sends, read before it is built: only these change state.
    const RowsToSend sent =
        rowsToSend(u"SELECT P.ID FROM PRODUCT P WHERE "_s + Sendable + u" AND P.STATUS=?"_s);
    return upload(
        account, u"SET_PRODUCT"_s, [this](TCommand &command) { addProductFiles(command); },
        [&sent](Connection &db, const ReplyTable &ids) {
            // Starts with a comma because it is appended to a SET list that already holds an
            // assignment.
            const QString inStep = u", IMAGESTATUS=0, BIGIMAGESTATUS=0"_s;
            // New products get the webshop ids from the reply; the changed ones below already have
            // theirs and need only the state reset.
            takeWebIds(db, u"PRODUCT"_s, ids, sent.added, inStep);
            for (const int localId : sent.changed)
                db.execute(u"UPDATE PRODUCT SET STATUS=0"_s + inStep + u" WHERE ID=?"_s, {localId});
            // A withdrawn product is removed for good only when ISDELETE is 1. Otherwise it is
            // just unpublished and keeps its WEBID.
            for (const int localId : sent.withdrawn) {
                if (db.scalar(u"SELECT ISDELETE FROM PRODUCT WHERE ID=?"_s, {localId}).toInt() ==
                    1) {
                    // Details go before the product row, so no row is left pointing to a deleted
                    // product.
                    for (const QString &table :
                         {u"PRODUCTDESCRIPTION"_s, u"PRODUCT_CATEGORY"_s, u"PRODUCTPARAMETER"_s}) {
                        db.execute(u"DELETE FROM "_s + table + u" WHERE PRODUCTID=?"_s, {localId});
                    }
                    db.execute(u"DELETE FROM PRODUCT WHERE ID=?"_s, {localId});
                } else {
                    db.execute(u"UPDATE PRODUCT SET WSPRODUCT=0, STATUS=0"_s + inStep +
                                   u" WHERE ID=?"_s,
                               {localId});
                }
            }
        },
        {&m_ws.ProductDescriptionT(), &m_ws.ProductCategoryT(), &m_ws.ProductParameterT,
         &m_ws.ProductT()});
}

// Common last step of the stock methods: sends a request without parameters whose content is the
// file the callback adds. The result of send is returned unchanged.
int TProductCommand::sendQuantities(const WebshopAccount &account, const QString &word,
                                    const std::function<void(TCommand &)> &files)
{
    return send(account, word, {}, files);
}

// SET_PRODUCTQUANTITY_2 goes with counted totals and SET_PRODUCTQUANTITY with amounts to add. The
// file name is the same for both, so the request word and the field names have to be chosen
// together.
int TProductCommand::SetInventory(const WebshopAccount &account, DataSet &countedLines)
{
    return sendQuantities(account, u"SET_PRODUCTQUANTITY_2"_s, [&](TCommand &command) {
        addDataSetFile(command, u"productinventory.xml"_s, countedLines,
                       u"VALOSKESZLET_WS,WSPRODUCTID"_s);
    });
}

// Builds the file of SetInventory straight from the stored count; the alias WSPRODUCTID gives it
// the same two fields. Products without a webshop id are filtered out by the query.
int TProductCommand::SetInventoryOfCount(const WebshopAccount &account, int InventoryID)
{
    return sendQuantities(account, u"SET_PRODUCTQUANTITY_2"_s, [&](TCommand &command) {
        addQueryFile(command, u"productinventory.xml"_s,
                     u"SELECT L.VALOSKESZLET_WS, P.WEBID AS WSPRODUCTID FROM LELTART L JOIN "
                     "PRODUCT P ON (P.ID=L.CIKKAZO) WHERE L.LELTARAZO=:COUNT AND P.WEBID>0"_s,
                     {{u"COUNT"_s, InventoryID}});
    });
}

// The rows carry differences, hence the field ADDED and the request word without "_2".
int TProductCommand::SetInventoryByDiff(const WebshopAccount &account, DataSet &addedLines)
{
    return sendQuantities(account, u"SET_PRODUCTQUANTITY"_s, [&](TCommand &command) {
        addDataSetFile(command, u"productinventory.xml"_s, addedLines, u"WSPRODUCTID,ADDED"_s);
    });
}

int TProductCommand::SetInventoryByInCert(const WebshopAccount &account, int InCertID,
                                          bool DecInCert)
{
    return documentQuantities(account, u"BEBIZT"_s, InCertID, DecInCert);
}

int TProductCommand::SetInventoryByInvoice(const WebshopAccount &account, int InvoiceID,
                                           bool DecInvoice)
{
    return documentQuantities(account, u"SZLAKIT"_s, InvoiceID, DecInvoice);
}

// Takes the quantities of a document straight from its line table. The name in lines becomes part
// of the SQL text, so it must be a fixed table name, as both callers pass; the document id is a
// parameter.
int TProductCommand::documentQuantities(const WebshopAccount &account, const QString &lines,
                                        int documentId, bool decrease)
{
    // The minus sign is put before the column: with decrease set, a line of 3 is sent as ADDED -3.
    const QString quantity = (decrease ? u"-"_s : QString()) + lines + u".MENNYISEG"_s;
    return sendQuantities(account, u"SET_PRODUCTQUANTITY"_s, [&](TCommand &command) {
        // Lines are not summed: a product on two lines of the document gives two rows in the file.
        addQueryFile(command, u"productinventory.xml"_s,
                     u"SELECT "_s + quantity + u" AS ADDED, PRODUCT.WEBID AS WSPRODUCTID FROM "_s +
                         lines + u" JOIN PRODUCT ON ("_s + lines +
                         u".CIKKAZO=PRODUCT.ID) WHERE "_s + lines +
                         u".SZAMLAAZO=:DOCUMENT AND PRODUCT.WEBID>0"_s,
                     {{u"DOCUMENT"_s, documentId}});
    });
}

// Collects the amounts in a data set held in memory, with local product ids turned into webshop
// ids. If no product is left, the request still goes out with an empty set.
int TProductCommand::SetInventoryByChanges(const WebshopAccount &account,
                                           const QList<QPair<int, double>> &productQuantities)
{
    DataSet lines;
    lines.addField(u"ADDED"_s, FieldType::Float);
    lines.addField(u"WSPRODUCTID"_s, FieldType::Integer);
    lines.open();
    for (const auto &[productId, quantity] : productQuantities) {
        const int webId = m_ws.GetProductWEBIDByID(productId);
        // 0 or less means the product has no webshop id, so the service could not match the row.
        if (webId <= 0)
            continue;
        lines.append();
        lines.fieldByName(u"ADDED"_s).setAsFloat(quantity);
        lines.fieldByName(u"WSPRODUCTID"_s).setAsInteger(webId);
        lines.post();
    }
    return sendQuantities(account, u"SET_PRODUCTQUANTITY"_s, [&](TCommand &command) {
        // No field list is needed, as the set holds just the two fields to send.
        addDataSetFile(command, u"productinventory.xml"_s, lines);
    });
}

// Used after the product and image downloads, with the products read after their details.
// SetProduct does not call it but hands the same four data sets to upload.
void TProductCommand::rereadProducts()
{
    reread(m_ws.ProductDescriptionT());
    reread(m_ws.ProductCategoryT());
    reread(m_ws.ProductParameterT);
    reread(m_ws.ProductT());
}
