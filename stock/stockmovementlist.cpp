/*
 * Builds the stock history of one product and the stock left after each movement. Create starts
 * it: gather reads the documents, stock-takings, webshop orders and receipts into rows of one
 * shape, which Create sorts by the time they were recorded and replays over two running balances,
 * the program's own stock and the webshop's. The results go into the in-memory dataset
 * keszletmozgasMT, the opening and closing stock and a sum of invoice values per currency. The
 * value texts are made from those sums, so they speak of the last Create call.
 */
#include "stock/stockmovementlist.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounding.h"
#include "foundation/translation/tkorvprovider.h"
#include "stock/tstockdataform.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// Pads with zeros up to the width: 42 in six places gives 000042. A longer number is not cut.
QString padded(qint64 number, int width)
{
    if (number >= 0)
        return QString::number(number).rightJustified(width, u'0');
    // Justifying the text would put the zeros before the sign (000-42); arg fills between sign and
    // digits and gives -00042.
    return u"%1"_s.arg(number, width, 10, QChar(u'0'));
}

} // namespace

// One movement as gather read it, whichever source it came from. The running balances are not part
// of it: Create works them out after sorting.
struct StockMovementList::Row
{
    // The source, which picks the arithmetic in Create: 1 invoice, 2 delivery note, 3 goods
    // receipt, 4 stock-taking, 5 webshop order, 6 webshop inventory, 7 receipt.
    int kind = 0;
    QString typeName;
    QDate date;
    // The sort key of the history; the date field is only shown.
    QDateTime recorded;
    // The line's quantity with its sign, but the counted stock for a stock-taking and the change
    // for a webshop inventory.
    double quantity = 0;
    // The counted webshop stock for a stock-taking, the change again for a webshop inventory; 0
    // for the other sources.
    double quantityWs = 0;
    QString productName;
    // A row that did not move the stock is listed but leaves both balances as they were.
    bool moved = false;
    // 0 no change, 1 in, 2 out; a webshop inventory uses 3 for an increase and 4 for a decrease.
    int direction = 0;
    // For invoices and goods receipts 1 picks the webshop's balance and any other value the
    // program's own.
    int stockId = 0;
    // This and wsStock are filled by webshop inventories, whose stocks replace the balances.
    double stock = 0;
    double wsStock = 0;
    bool stockGiven = false; // a webshop stock-taking carries both stocks
    QString note;
    // The currency and price fields are filled for invoices; on other rows the dataset's matching
    // fields stay unset.
    int currencyId = 0;
    double price = 0;
    QString priceDisplay;
};

// Defines the dataset's fields; Create opens and fills it. The stock form, data form and text
// provider are kept by reference and must outlive this object.
StockMovementList::StockMovementList(TStockDataForm &stock, TDataForm &data,
                                     TKorvProvider &provider)
    : m_stock(stock)
    , m_data(data)
    , m_provider(provider)
{
    DataSet &t = keszletmozgasMT;
    t.objectName = u"keszletmozgasMT"_s;
    t.addField(u"Datum"_s, FieldType::Date);
    t.addField(u"Tipusnev"_s, FieldType::String, 200);
    t.addField(u"Mennyiseg"_s, FieldType::Float);
    t.addField(u"ME"_s, FieldType::String, 20);
    t.addField(u"Mozgasirany"_s, FieldType::Integer);
    t.addField(u"Keszlet"_s, FieldType::Float);
    t.addField(u"WSKeszlet"_s, FieldType::Float);
    t.addField(u"SumKeszlet"_s, FieldType::Float);
    t.addField(u"StockPriceDisplay"_s, FieldType::String, 60);
    t.addField(u"Note"_s, FieldType::String, 250);
    for (const QString &hidden : {u"TipusAzo"_s, u"ModKeszlet"_s, u"STOCKID"_s, u"CurrencyID"_s})
        t.addField(hidden, FieldType::Integer).setVisible(false);
    t.addField(u"RogzDateTime"_s, FieldType::DateTime).setVisible(false);
    for (const QString &hidden : {u"Mennyiseg_WS"_s, u"StockPrice"_s})
        t.addField(hidden, FieldType::Float).setVisible(false);
    t.addField(u"CikkNev"_s, FieldType::String, 255).setVisible(false);
    // Read once, here, so the rounding settings must be available when the object is made. The
    // number format is asked for at each text.
    const double sensitivity = m_stock.baseRounding().Sensitivity;
    for (const QString &name : {u"Keszlet"_s, u"WSKeszlet"_s, u"SumKeszlet"_s})
        t.fieldByName(name).onGetText = [this, sensitivity](const Field &field, bool) {
            return generalFloatText(KvRoundLongFrac(field.asFloat(), sensitivity),
                                    m_stock.numberFormat());
        };
}

QString StockMovementList::text(const QString &key) const
{
    return m_provider.GetValue(key);
}

QString StockMovementList::amountText(double value) const
{
    return KvFormatFloat(m_stock.baseRounding().TotalData, value, m_stock.numberFormat());
}

// Rounds as the dataset's stock columns do, but reads the rounding step at each call.
QString StockMovementList::stockText(double value) const
{
    return generalFloatText(KvRoundLongFrac(value, m_stock.baseRounding().Sensitivity),
                            m_stock.numberFormat());
}

// Appends the product's rows source by source, not yet in time order. The order of the sources
// still counts, because Create's sort keeps it for rows recorded at the same moment.
void StockMovementList::gather(const StockMovementQuery &query, std::vector<Row> &rows)
{
    Connection &db = m_data.DataBase;
    // Limits the sources to rows that moved the stock. Stock-takings have no such condition, as
    // their rows always count as moved.
    const bool moved = !query.withUnmoved;
    // Both end days are included: a range of a single day runs from 00:00:00 to 23:59:59 of that
    // day.
    const QDateTime from(query.from, QTime(0, 0, 0));
    const QDateTime to(query.to, QTime(23, 59, 59));
    // The date condition of a source on its time column, with its two bound values.
    const auto range = [&](const QString &column, QVariantList &values) {
        // Without a date range neither text nor values are added. With one, the two values are
        // appended after those already bound, so the call has to come where its question marks
        // follow the earlier ones.
        if (!query.dateRange)
            return QString();
        values << from << to;
        return u" AND ("_s + column + u" BETWEEN ? AND ?) "_s;
    };
    // The invoice rows' gross values as amountText formats them, its settings read once.
    const TRoundData totalRounding = m_stock.baseRounding().TotalData;
    const NumberFormat format = m_stock.numberFormat();
    const auto read = [&](const QString &sql, const QVariantList &values, auto add) {
        Cursor cursor = db.openCursor(sql, values);
        while (cursor.next())
            add(cursor);
    };
    // A word before the document's name for types 1 and 2, and for type 4 on invoices alone; a
    // delivery note of type 4 gets none.
    const auto prefix = [this](int type, bool invoice) {
        if (type == 1)
            return text(u"StornoCaption"_s) + u" - "_s;
        if (type == 2)
            return text(u"SztornozottCaption"_s) + u" - "_s;
        if (type == 4 && invoice)
            return text(u"HelyesbitoszamlaCaption"_s) + u" - "_s;
        return QString();
    };

    // Invoices, delivery notes and goods receipts: their lines of the product. Deleted notes
    // and receipts are never listed.
    struct DocumentSource
    {
        int kind;
        QString headers;
        QString lines;
        QString extra; // STOCKID, VALUTAID, LEFTSYMBOL, RIGHTSYMBOL, gross line value
    };
    // The reader takes columns by position, so each extra has to give the same five, at 9 to 13;
    // sources without a currency or value fill the places with constants.
    const DocumentSource documents[] = {
        {1, u"SZLAKIF"_s, u"SZLAKIT"_s,
         u"F.STOCKID, F.VALUTAID, F.LEFTSYMBOL, F.RIGHTSYMBOL, "
         "(T.MENNYISEG*T.EGYSEGAR)*((T.AFA/100)+1)"_s},
        {2, u"SZLEVF"_s, u"SZLEVT"_s, u"0, 0, '', '', 0"_s},
        {3, u"BEBIZF"_s, u"BEBIZT"_s, u"F.STOCKID, 0, '', '', 0"_s},
    };
    for (const DocumentSource &source : documents) {
        QVariantList values{query.productId};
        QString sql = u"SELECT F.ROGZDAT, F.ROGZTIME, F.ELOTAG, F.SORSZAM, F.UTOTAG, "
                      "F.SZAMLATIP, T.CIKKNEV, T.MENNYISEG, F.MODKESZLET, "_s +
                      source.extra + u" FROM "_s + source.lines + u" T, "_s + source.headers +
                      u" F WHERE (T.CIKKAZO=?) AND (T.SZAMLAAZO=F.ID)"_s;
        // In SQL a comparison with NULL is not true, so without the IS NULL part documents with no
        // type would drop out as well.
        if (source.kind != 1)
            sql += u" AND ((F.SZAMLATIP<>3) OR (F.SZAMLATIP IS NULL))"_s;
        if (moved)
            sql += u" AND (F.MODKESZLET=1) "_s;
        // The product's few lines are sorted; ordered by the bare column the engine would walk
        // the headers' ID index through every document instead of reading the product's lines.
        sql += range(u"F.ROGZTIME"_s, values) + u" ORDER BY F.ID+0"_s;
        read(sql, values, [&](Cursor &c) {
            Row row;
            row.kind = source.kind;
            const int type = int(c.toInt(5));
            if (source.kind == 3)
                row.typeName = text(u"BejovoBizCaption"_s) + u" ("_s + QString::number(c.toInt(3)) +
                               u"/"_s + QString::number(c.toInt(4)) + u")"_s;
            else {
                QString &name = row.typeName;
                name = prefix(type, source.kind == 1);
                name += text(source.kind == 1 ? u"SzamlaCaption"_s : u"SzallitolevelCaption"_s);
                name += u" ("_s;
                // Prefix, number in six places and suffix in four: A, 42 and 2024 give
                // A000042/2024.
                name += c.toString(2);
                name += padded(c.toInt(3), 6);
                name += u'/';
                name += padded(c.toInt(4), 4);
                name += u')';
            }
            row.date = c.toDateTime(0).date();
            row.recorded = c.toDateTime(1);
            row.productName = c.toString(6);
            row.quantity = c.toDouble(7);
            row.moved = c.toInt(8) == 1;
            // A goods receipt counts as incoming whatever its sign. On invoices and delivery notes
            // a negative quantity brings goods back, so -5 is incoming and 5 outgoing.
            if (row.moved)
                row.direction = source.kind == 3 ? 1 : row.quantity < 0 ? 1 : 2;
            row.stockId = int(c.toInt(9));
            if (source.kind == 1) {
                row.currencyId = int(c.toInt(10));
                row.price = c.toDouble(13);
                // Trimmed because a currency usually lacks one of the two symbols, which would
                // leave a space at that end.
                row.priceDisplay =
                    (c.toString(11) + u' ' + KvFormatFloat(totalRounding, row.price, format) +
                     u' ' + c.toString(12))
                        .trimmed();
            }
            rows.push_back(row);
        });
    }

    QVariantList values;
    QString sql;
    values = {query.productId};
    // Only stock-takings with LEZARVA at 1 and LELTARTIP at 0 are read. Create sorts by time
    // afterwards, so the descending ID matters only among equal times.
    sql = u"SELECT F.DATUM, F.ROGZTIME, F.SORSZAM, T.CIKKNEV, T.VALOSKESZLET, T.GEPIKESZLET, "
          "T.VALOSKESZLET_WS FROM LELTART T, LELTARF F WHERE (T.CIKKAZO=?) AND "
          "(T.LELTARAZO=F.ID) AND (F.LELTARTIP=0) AND (F.LEZARVA=1)"_s +
          range(u"F.ROGZTIME"_s, values) + u" ORDER BY F.ID DESC"_s;
    read(sql, values, [&](Cursor &c) {
        Row row;
        row.kind = 4;
        row.typeName = text(u"LeltarCaption"_s) + u" ("_s + QString::number(c.toInt(2)) + u")"_s;
        row.date = c.toDateTime(0).date();
        row.recorded = c.toDateTime(1);
        row.productName = c.toString(3);
        const double counted = c.toDouble(4);
        const double book = c.toDouble(5);
        // The counted stock itself, not a difference: Create sets the balance to it.
        row.quantity = counted;
        row.quantityWs = c.toDouble(6);
        row.moved = true;
        // The direction compares the count with the book stock: 8 counted against 10 gives 2,
        // equal values give 0. It is for display and does not enter the balance.
        row.direction = counted > book ? 1 : counted < book ? 2 : 0;
        row.stockId = 2;
        // The difference is written without a sign, 2 for a count of 8 against 10; the direction
        // tells which way it went.
        row.note = u" ["_s + text(u"GepiKeszletCaption"_s) + u": "_s +
                   generalFloatText(book, format) + u"]  ["_s + text(u"ValosKeszletCaption"_s) +
                   u": "_s + generalFloatText(counted, format) + u"]  ["_s +
                   text(u"KulonbsegCaption"_s) + u": "_s +
                   generalFloatText(std::fabs(book - counted), format) + u"]  "_s;
        rows.push_back(row);
    });

    // Order lines name the product by its webshop id; a product without one has no orders
    // (lines of products unknown to the webshop carry 0 as well).
    if (query.webId > 0) {
        // Bound afresh with the webshop's id; the sources after this one go back to the product's
        // own id.
        values = {query.webId};
        sql = u"SELECT O.ID, O.ORDERDATE, O.STOCKHANDLED, P.PRODUCTNAME, P.QUANTITY FROM ORDERS "
              "O, ORDERPRODUCT P WHERE (P.PRODUCTID=?) AND (P.ORDERID=O.ID)"_s;
        if (moved)
            sql += u" AND (O.STOCKHANDLED=1) "_s;
        sql += range(u"O.ORDERDATE"_s, values);
        read(sql, values, [&](Cursor &c) {
            Row row;
            row.kind = 5;
            row.typeName = text(u"OrderCaption"_s) + u" ("_s + QString::number(c.toInt(0)) + u")"_s;
            // An order has one time column, which serves for both sorting and the shown date.
            row.recorded = c.toDateTime(1);
            row.date = row.recorded.date();
            row.productName = c.toString(3);
            row.quantity = c.toDouble(4);
            row.moved = c.toInt(2) == 1;
            row.direction = row.moved ? 2 : 0;
            row.stockId = 1;
            rows.push_back(row);
        });
    }

    values = {query.productId};
    sql = u"SELECT W.INVNUMBER, W.INVDATE, W.INVTIME, P.ADDED, P.WSQUANTITY, P.PRGQUANTITY FROM "
          "WSINVENTORY W, WSINVENTORYPRODUCT P WHERE (P.PRODUCTID=?) AND "
          "(P.WSINVENTORYID=W.ID)"_s;
    if (moved)
        sql += u" AND (P.ADDED<>0) "_s;
    sql += range(u"W.INVTIME"_s, values);
    read(sql, values, [&](Cursor &c) {
        Row row;
        row.kind = 6;
        row.typeName =
            text(u"WebshopInventoryCaption"_s) + u" ("_s + QString::number(c.toInt(0)) + u")"_s;
        row.date = c.toDateTime(1).date();
        row.recorded = c.toDateTime(2);
        const double added = c.toDouble(3);
        row.quantity = added;
        row.quantityWs = added;
        // No flag is stored for this source, so a change other than zero is what makes the row a
        // movement.
        row.moved = added != 0;
        row.direction = added > 0 ? 3 : added < 0 ? 4 : 0;
        // Column 4 is the webshop's stock and column 5 the program's; swapping them would exchange
        // the two balances from this row on.
        row.wsStock = c.toDouble(4);
        row.stock = c.toDouble(5);
        row.stockGiven = true;
        rows.push_back(row);
    });

    values = {query.productId};
    sql = u"SELECT R.REPORTNUMBER||'/'||R.RECEIPTNUMBER, R.DATETIME, I.QUANTITY, R.STOCKHANDLED "
          "FROM RECEIPT R, RECEIPTITEM I WHERE (I.PRODUCTID=?) AND (I.RECEIPTID=R.ID)"_s;
    if (moved)
        sql += u" AND (R.STOCKHANDLED=1) "_s;
    sql += range(u"R.DATETIME"_s, values);
    // The statement selects no product name, so it stays empty on these rows.
    read(sql, values, [&](Cursor &c) {
        Row row;
        row.kind = 7;
        row.typeName = text(u"ReceiptCaption"_s) + u" ("_s + c.toString(0) + u")"_s;
        row.recorded = c.toDateTime(1);
        row.date = row.recorded.date();
        row.quantity = c.toDouble(2);
        row.moved = c.toInt(3) == 1;
        row.direction = row.moved ? 2 : 0;
        rows.push_back(row);
    });
}

// Refills the dataset from scratch. False means the product is a service, and the dataset is then
// open but empty; a product id of 0 gives an empty history and true.
bool StockMovementList::Create(const StockMovementQuery &query)
{
    DataSet &t = keszletmozgasMT;
    if (!t.isActive())
        t.open();
    // The rows, values and stocks of the previous product are reset before the service check, so
    // an early return leaves nothing of them behind.
    t.emptyDataSet();
    m_values.clear();
    m_opening = m_closing = query.openingStock;
    // The product's kind and unit with one statement: a service is no stock item.
    QString unit;
    if (query.productId != 0) {
        Cursor product = m_data.DataBase.openCursor(
            u"SELECT PRODUCTTYPE, QU FROM PRODUCT WHERE ID=?"_s, {query.productId});
        // A product that is not found goes on with an empty unit and is not treated as a service.
        if (product.next()) {
            if (product.toInt(0) == 2)
                return false;
            unit = product.toString(1);
        }
    }
    std::vector<Row> rows;
    if (query.productId != 0)
        gather(query, rows);
    // Puts the sources into one time line, which the running balances depend on. The sort is
    // stable, so rows of equal time keep gather's order, an invoice before a stock-taking.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.recorded < b.recorded; });
    const QString notMovedText = text(u"StockNotMovedCaption"_s);
    const QString notMoved =
        u' ' + (notMovedText.isEmpty() ? u"[ - Nem mozgatta a készletet - ]"_s : notMovedText);
    // The opening stock belongs to the program's own stock; the webshop's balance starts from 0
    // until a row changes or sets it.
    double p = query.openingStock;
    double w = 0;
    // A history that begins with a stock-taking opens with its count: with 100 given and 80
    // counted, m_opening becomes 80, and the row itself then sets the balance to 80.
    if (!rows.empty() && rows.front().kind == 4) {
        p = 0;
        m_opening = rows.front().quantity;
    }
    // Keeps attached views still while the rows are loaded; enableControls at the end is its pair.
    t.disableControls();
    // The row's fields found once, by name. Each row is written whole, as appending and posting
    // it would leave it, and the rows show together.
    const auto field = [&t](const QString &name) { return &t.fieldByName(name); };
    Field *const kind = field(u"TipusAzo"_s), *const typeName = field(u"Tipusnev"_s),
                 *const date = field(u"Datum"_s), *const recorded = field(u"RogzDateTime"_s),
                 *const quantity = field(u"Mennyiseg"_s),
                 *const quantityWs = field(u"Mennyiseg_WS"_s), *const unitField = field(u"ME"_s),
                 *const productName = field(u"CikkNev"_s), *const moved = field(u"ModKeszlet"_s),
                 *const direction = field(u"Mozgasirany"_s), *const stockId = field(u"STOCKID"_s),
                 *const note = field(u"Note"_s), *const stock = field(u"Keszlet"_s),
                 *const wsStock = field(u"WSKeszlet"_s), *const sum = field(u"SumKeszlet"_s),
                 *const currency = field(u"CurrencyID"_s), *const price = field(u"StockPrice"_s),
                 *const priceDisplay = field(u"StockPriceDisplay"_s);
    const size_t fieldCount = size_t(t.fieldCount());
    t.beginLoad();
    for (Row &row : rows) {
        if (row.moved) {
            switch (row.kind) {
            case 1:
                (row.stockId == 1 ? w : p) -= row.quantity;
                // Only invoices that moved the stock get here, so the value sums leave the others
                // out, as well as those with a currency id below 1.
                if (row.currencyId >= 1)
                    m_values[row.currencyId] += row.price;
                break;
            case 2:
                // The direction gives the sign: a quantity of -3 has direction 1 and adds 3, while
                // 3 has direction 2 and takes 3 away.
                p += row.direction == 1 ? std::fabs(row.quantity) : -std::fabs(row.quantity);
                break;
            case 3:
                (row.stockId == 1 ? w : p) += row.quantity;
                break;
            case 4:
                // A stock-taking replaces both balances, so whatever came before it no longer
                // affects the stocks that follow.
                p = row.quantity;
                w = row.quantityWs;
                break;
            case 5:
                w -= row.quantity;
                break;
            case 6:
                // Like a stock-taking, this sets both balances to the stored stocks; the change in
                // quantity is not added on top.
                p = row.stock;
                w = row.wsStock;
                break;
            case 7:
                p -= row.quantity;
                break;
            }
        } else if (row.kind != 7) {
            // Rows that did not move the stock say so in their note, receipts excepted. A
            // stock-taking's note is never overwritten, since its rows are always moved.
            row.note = notMoved;
        }
        // Each value has its field's type already; a text longer than its field is cut as
        // the field would cut it.
        std::vector<QVariant> values(fieldCount);
        // Stores a value at its field's index, so the order of the calls below is free. A field
        // size of 0 means no limit on the text.
        const auto put = [&values](const Field *target, auto value) {
            if constexpr (std::is_same_v<decltype(value), QString>) {
                if (target->size() > 0 && value.size() > target->size())
                    value.truncate(target->size());
            }
            values[size_t(target->index())] = QVariant(std::move(value));
        };
        put(kind, row.kind);
        put(typeName, row.typeName);
        put(date, row.date);
        put(recorded, row.recorded);
        put(quantity, row.quantity);
        put(quantityWs, row.quantityWs);
        put(unitField, unit);
        put(productName, row.productName);
        put(moved, row.moved ? 1 : 0);
        put(direction, row.moved ? row.direction : 0);
        put(stockId, row.stockId);
        put(note, row.note);
        // The balances are written after the row has been applied: from 10, an invoice of 3 shows
        // 7.
        put(stock, p);
        put(wsStock, w);
        put(sum, p + w);
        if (row.kind == 1) {
            put(currency, row.currencyId);
            put(price, row.price);
            put(priceDisplay, row.priceDisplay);
        }
        t.addWrittenRow(std::move(values));
    }
    t.endLoad();
    // The closing stock is the program's and the webshop's together. With no rows it equals the
    // opening stock.
    m_closing = rows.empty() ? m_opening : p + w;
    t.first();
    t.enableControls();
    return true;
}

// Adds up the invoice values in the default currency. Other currencies are divided by their
// factor, so 100 at a factor of 0.25 counts as 400; the default currency is added as it is.
QString StockMovementList::GetStockValueSumText() const
{
    double sum = 0;
    TCurrencyData base;
    m_data.GetDefaultCurrencyData(base);
    for (const auto &[currency, value] : m_values)
        sum += currency == base.ID ? value : value / m_data.GetCurrencyFactorByID(currency);
    return (base.LeftSymbol + u' ' + amountText(sum) + u' ' + base.RightSymbol).trimmed();
}

// One line for each currency that has invoice values, each started by a carriage return, so the
// text begins with one; it is empty when there are no values.
QString StockMovementList::GetStockValueText() const
{
    QString lines;
    for (const auto &[currency, value] : m_values) {
        TCurrencyData data;
        m_data.GetCurrencyDataByID(currency, data);
        // Dots fill the amount up to 20 characters so the lines match in length: 1270 becomes 15
        // dots, a space and the four digits.
        const QString amount = (QString(20, u'.') + u' ' + amountText(value)).right(20);
        lines += u"\r"_s + data.Code + u": "_s + amount + u' ' + data.LeftSymbol.trimmed().left(3) +
                 data.RightSymbol.trimmed();
    }
    return lines;
}
