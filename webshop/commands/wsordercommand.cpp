/*
 * Fetches orders and the status list from the webshop, sends status changes and deletions to it,
 * and brings the local tables in line with the answer. A request goes out first, and a result
 * other than Success is returned before the database is touched. The XML tables of the reply are
 * parsed next and their rows written inside a store call, after which the affected data sets are
 * read again. The column lists at the top decide which fields of a reply reach the SQL text.
 */
#include "webshop/commands/wsordercommand.h"

#include "foundation/db/connection.h"
#include "foundation/text/codepage.h"
#include "webshop/wsdataform.h"

#include <QBuffer>
#include <QDateTime>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Numeric columns of ORDERS, separated by spaces because insertRecord splits the string there. The
// names go into the INSERT text as they stand, so one added here must also be a column of the
// table.
const QString OrderNumbers =
    u"ID UID CURRENCYID STATUS PAYMENTID SHIPPINGID SHIPPINGPRICE PAYMENTPRICE PAYMENTTAXID "
    "PAYMENTTAXRATE SHIPPINGTAXID SHIPPINGTAXRATE STOCKHANDLED DISCOUNT PAYMENTSTATUS "
    "CURRENCYVALUE ISNEW INVOICESTATUS MODIFIED"_s;
// The order matters: GetOrder updates a changed order from the first eleven names, so COMMENT, the
// twelfth, is written only when an order is first stored. A column added after COMMENT would be
// left out of updates too.
const QStringList OrderTexts{u"INVOICENAME"_s,    u"INVOICEZIP"_s,  u"INVOICECITY"_s,
                             u"INVOICEADDRESS"_s, u"POSTNAME"_s,    u"POSTZIP"_s,
                             u"POSTCITY"_s,       u"POSTADDRESS"_s, u"CONTACT"_s,
                             u"PHONE"_s,          u"EMAIL"_s,       u"COMMENT"_s};
const QString LineNumbers = u"ID ORDERID PRODUCTID QUANTITY PRICE FINALPRICE TAXRATE"_s;
const QString OptionNumbers = u"ORDERPRODUCTID PRODUCTOPTIONVALUEID PRICE"_s;
// CREATED is taken as a number, unlike ORDERDATE, which goes through orderDate.
const QString HistoryNumbers = u"ID ORDERID ORDERSTATUSID CREATED"_s;
const QString StatusNumbers = u"ID NOTIFY ISINVOICED"_s;

// Tries the full date with time first, then the date alone, which gives midnight. Text that fits
// neither, empty text included, gives an invalid QVariant instead of a wrong date.
QVariant orderDate(const QString &text)
{
    // Nineteen characters is the length of "yyyy-MM-dd HH:mm:ss"; a fraction of a second after it
    // would make the exact format fail.
    const QString trimmed = text.trimmed().left(19);
    for (const QString &format : {u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-dd"_s}) {
        const QDateTime value = QDateTime::fromString(trimmed, format);
        if (value.isValid())
            return value;
    }
    return QVariant();
}

// An INSERT of the columns the record holds among the allowed ones; the names come from the
// program's lists, the values are parameters.
void insertRecord(Connection &db, const QString &table, const ReplyRecord &record,
                  const QString &numbers, const QStringList &texts, const QStringList &dates = {})
{
    // Names and values grow in step, so the n-th placeholder belongs to the n-th column. A column
    // the record lacks is not named at all and is left to the table's default.
    QStringList columns;
    QVariantList values;
    for (const QString &column : numbers.split(u' ', Qt::SkipEmptyParts)) {
        if (record.has(column)) {
            columns.append(column);
            const double number = record.number(column);
            // A whole number is bound as an integer and other numbers as a double: 3.0 goes in as
            // 3, while 2.5 stays 2.5.
            values.append(number == double(qint64(number)) ? QVariant(qint64(number))
                                                           : QVariant(number));
        }
    }
    for (const QString &column : texts) {
        if (record.has(column)) {
            columns.append(column);
            values.append(record.text(column).trimmed());
        }
    }
    for (const QString &column : dates) {
        if (record.has(column)) {
            columns.append(column);
            values.append(orderDate(record.text(column)));
        }
    }
    // One "?" for each column: three columns give "?, ?, ?".
    QStringList marks(columns.size(), u"?"_s);
    db.execute(u"INSERT INTO "_s + table + u" ("_s + columns.join(u", "_s) + u") VALUES ("_s +
                   marks.join(u", "_s) + u")"_s,
               values);
}

// The query must return a count in its first column, as the SELECT COUNT(*) of the callers does.
bool exists(Connection &db, const QString &sql, const QVariantList &params)
{
    return db.scalar(sql, params).toInt() > 0;
}

} // namespace

// Parses five tables of one reply and stores them in dependency order: orders, their lines, the
// options of those lines, then the changed orders and the history. The later steps look up what
// the earlier ones inserted, so the order must stay.
int TOrderCommand::GetOrder(const WebshopAccount &account, int LastID)
{
    const int result = send(account, u"GET_ORDER"_s, {{u"ORDERID"_s, QString::number(LastID)}});
    if (result != Success)
        return result;
    const auto orders = replyTable(u"order.xml"_s, OrderNumbers);
    const auto lines = replyTable(u"orderproduct.xml"_s, LineNumbers);
    const auto options = replyTable(u"orderproductoption.xml"_s, OptionNumbers);
    const auto modified = replyTable(u"order_modified.xml"_s, OrderNumbers);
    const auto history = replyTable(u"order_history.xml"_s, HistoryNumbers);
    // Checked together before the first write, so a reply with one unusable table changes nothing
    // locally.
    if (!orders || !lines || !options || !modified || !history)
        return ReplyUnusable;
    const bool stored = store([&](Connection &db) {
        for (const ReplyRecord &order : *orders) {
            const qint64 id = order.integer(u"ID"_s);
            if (id <= 0 || exists(db, u"SELECT COUNT(*) FROM ORDERS WHERE ID=?"_s, {id}))
                continue; // received before: stored once
            insertRecord(db, u"ORDERS"_s, order, OrderNumbers, OrderTexts, {u"ORDERDATE"_s});
        }
        // Ids of the lines inserted in this run; the options below are matched against them.
        QSet<qint64> newLines;
        for (const ReplyRecord &line : *lines) {
            const qint64 id = line.integer(u"ID"_s);
            // The lookup also sees rows inserted earlier in this loop, so an id repeated within
            // the reply is stored once.
            if (id <= 0 || exists(db, u"SELECT COUNT(*) FROM ORDERPRODUCT WHERE ID=?"_s, {id}))
                continue;
            // A line of an order held neither here nor in the reply belongs to nothing.
            if (!exists(db, u"SELECT COUNT(*) FROM ORDERS WHERE ID=?"_s,
                        {line.integer(u"ORDERID"_s)}))
                continue;
            insertRecord(db, u"ORDERPRODUCT"_s, line, LineNumbers,
                         {u"PRODUCTNAME"_s, u"PRODUCTMODEL"_s});
            newLines.insert(id);
        }
        // Options have no key of their own: they come with a line stored now.
        for (const ReplyRecord &option : *options) {
            // Without this test a repeated download would add the options of an old line a second
            // time.
            if (newLines.contains(option.integer(u"ORDERPRODUCTID"_s))) {
                insertRecord(db, u"ORDERPRODUCTOPTION"_s, option, OptionNumbers,
                             {u"OPERATOR"_s, u"OPTIONNAME"_s, u"OPTIONVALUENAME"_s});
            }
        }
        for (const ReplyRecord &order : *modified) {
            const qint64 id = order.integer(u"ID"_s);
            if (id <= 0)
                continue;
            // Only fields present in the reply become assignments; the others keep their local
            // value. Both lists grow together to keep the placeholders aligned.
            QStringList assignments;
            QVariantList values;
            for (const QString &column : OrderTexts.mid(0, 11)) {
                if (order.has(column)) {
                    assignments.append(column + u"=?"_s);
                    values.append(order.text(column).trimmed());
                }
            }
            // An empty status leaves the column alone. For STATUS a PENDINGSTATUS above 0 wins:
            // with 5 pending and 2 in the reply, STATUS becomes 5; with 0 or NULL pending it
            // becomes 2.
            for (const QString &column : {u"STATUS"_s, u"PAYMENTSTATUS"_s}) {
                if (order.has(column) && !order.text(column).trimmed().isEmpty()) {
                    // A status change the webshop has not taken yet stays until it does.
                    assignments.append(column == u"STATUS"_s
                                           ? u"STATUS=IIF(COALESCE(PENDINGSTATUS,0)>0, "
                                             "PENDINGSTATUS, CAST(? AS INTEGER))"_s
                                           : column + u"=?"_s);
                    values.append(order.integer(column));
                }
            }
            if (!assignments.isEmpty()) {
                // The id is appended last because its placeholder stands at the end of the
                // statement, after the assignments.
                db.execute(u"UPDATE ORDERS SET "_s + assignments.join(u", "_s) + u" WHERE ID=?"_s,
                           values + QVariantList{id});
            }
            // Must run before insertHistory, which skips ids still in the table and would
            // otherwise keep the old entries.
            db.execute(u"DELETE FROM ORDER_HISTORY WHERE ORDERID=?"_s, {id});
        }
        insertHistory(db, *history);
    });
    rereadOrders();
    return stored ? Success : ReplyUnusable;
}

// Adds entries whose id is positive and not yet held; it never overwrites. A caller that wants an
// order's history replaced has to delete the old rows first, as GetOrder and SetOrderStatus do.
void TOrderCommand::insertHistory(Connection &db, const ReplyTable &history)
{
    for (const ReplyRecord &entry : history) {
        const qint64 id = entry.integer(u"ID"_s);
        if (id <= 0 || exists(db, u"SELECT COUNT(*) FROM ORDER_HISTORY WHERE ID=?"_s, {id}))
            continue;
        insertRecord(db, u"ORDER_HISTORY"_s, entry, HistoryNumbers, {});
    }
}

int TOrderCommand::GetOrderStatus(const WebshopAccount &account)
{
    const int result = send(account, u"GET_ORDERSTATUS"_s);
    if (result != Success)
        return result;
    // The list may come under either of two names; orderstatus.xml is preferred when the reply
    // holds it.
    const QString file =
        Command.HasSpecialFile(u"orderstatus.xml"_s) ? u"orderstatus.xml"_s : u"data.xml"_s;
    const auto statuses = replyTable(file, StatusNumbers);
    if (!statuses)
        return ReplyUnusable;
    // The whole list is replaced, so a status dropped by the webshop disappears here too. The
    // reply was parsed before this, and an unusable one leaves the old list in place.
    const bool stored = store([&](Connection &db) {
        db.execute(u"DELETE FROM ORDERSTATUS"_s);
        for (const ReplyRecord &status : *statuses)
            insertRecord(db, u"ORDERSTATUS"_s, status, StatusNumbers,
                         {u"NAME"_s, u"DESCRIPTION"_s});
    });
    reread(m_ws.OrderStatusT);
    return stored ? Success : ReplyUnusable;
}

// Sends the change first and touches only the local history afterwards. The mail text is attached
// whether or not SendMail is set; the SENDMAIL parameter alone carries that choice.
int TOrderCommand::SetOrderStatus(const WebshopAccount &account, const QString &MailBody,
                                  bool SendMail, int Status, int OrderID)
{
    const int result = send(account, u"SET_ORDERSTATUS"_s,
                            {{u"ORDERID"_s, QString::number(OrderID)},
                             {u"STATUSID"_s, QString::number(Status)},
                             {u"SENDMAIL"_s, SendMail ? u"1"_s : u"0"_s}},
                            [&MailBody](TCommand &command) {
                                // The QBuffer reads from this array without copying it, so the
                                // array has to outlive the buffer.
                                QByteArray body = CodePage::toWin1250(MailBody);
                                QBuffer source(&body);
                                source.open(QIODevice::ReadOnly);
                                command.AddFileToKTP(source, u"mailbody.txt"_s, 3, 0);
                            });
    if (result != Success)
        return result;
    // The history is replaced only by one that arrived whole; else the old one stays.
    if (const auto history = replyTable(u"order_history.xml"_s, HistoryNumbers)) {
        store([&](Connection &db) {
            db.execute(u"DELETE FROM ORDER_HISTORY WHERE ORDERID=?"_s, {OrderID});
            insertHistory(db, *history);
        });
        reread(m_ws.OrderHistoryT);
    }
    // The webshop has accepted the change by now, so a missing history does not turn the result
    // into a failure.
    return Success;
}

// The webshop deletes first; if it refuses, the local order stays whole.
int TOrderCommand::DeleteOrder(const WebshopAccount &account, int OrderID)
{
    const int result = send(account, u"DELETE_ORDER"_s, {{u"ORDERID"_s, QString::number(OrderID)}});
    if (result != Success)
        return result;
    const bool stored = store([&](Connection &db) {
        // Options go first because the subquery finds them through the order's lines, which the
        // next statement removes.
        db.execute(u"DELETE FROM ORDERPRODUCTOPTION WHERE ORDERPRODUCTID IN (SELECT ID FROM "
                   "ORDERPRODUCT WHERE ORDERID=?)"_s,
                   {OrderID});
        db.execute(u"DELETE FROM ORDERPRODUCT WHERE ORDERID=?"_s, {OrderID});
        db.execute(u"DELETE FROM ORDERS WHERE ID=?"_s, {OrderID});
    });
    rereadOrders();
    return stored ? Success : ReplyUnusable;
}

// Shared by GetOrder and DeleteOrder, which call it whether or not their store succeeded. Options,
// lines and history are read before the orders they belong to.
void TOrderCommand::rereadOrders()
{
    reread(m_ws.OrderProductOptionT);
    reread(m_ws.OrderProductT);
    reread(m_ws.OrderHistoryT);
    reread(m_ws.OrderT);
}
