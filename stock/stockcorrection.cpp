/*
 * Recomputes each active product's stock from the documents that moved it, lists the products
 * whose stored quantity disagrees, and subtracts or later restores the differences.
 * CreateDifferenceList calls GetStockByMovements per product and fills DifferenceMT;
 * ApplyCorrection takes its work from that table, so the list must be built first. The applied
 * differences are saved in STOCK_CORRECTION, from which UndoLastCorrection works without the list.
 * Both writes change the stock through StockCounters inside one transaction, which is repeated as
 * a whole on a lock conflict.
 */
#include "stock/stockcorrection.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "stock/stockcounters.h"
#include "stock/tstockdataform.h"
#include "webshop/wsdataform.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

double fourDecimals(double value)
{
    // 1.23456 becomes 12345.6, then 12346, then 1.2346.
    return std::round(value * 10000) / 10000;
}

// STOCK_CORRECTION keeps a difference in single precision: the value as written, to the seven
// significant digits such a number holds, so that an undo gives back what was subtracted.
double storedDifference(double value)
{
    // A 0.1 that comes back from single precision as 0.10000000149 becomes 0.1 again.
    return QString::number(value, 'g', 7).toDouble();
}

} // namespace

StockCorrection::StockCorrection(TStockDataForm &stock, TDataForm &data, TWSDataForm &webshop,
                                 DialogService &dialogs, TKorvProvider &provider)
    : m_stock(stock)
    , m_data(data)
    , m_ws(webshop)
    , m_dialogs(dialogs)
    , m_provider(provider)
{
    DifferenceMT.objectName = u"DifferenceMT"_s;
    DifferenceMT.addField(u"PRODUCTID"_s, FieldType::Integer).setVisible(false);
    DifferenceMT.addField(u"PRODUCTNAME"_s, FieldType::String, 255);
    DifferenceMT.addField(u"ME"_s, FieldType::String, 20);
    DifferenceMT.addField(u"STOCK"_s, FieldType::Float);
    DifferenceMT.addField(u"STOCKMOVE"_s, FieldType::Float);
    DifferenceMT.addField(u"DIFFERENCE"_s, FieldType::Float);
}

QString StockCorrection::text(const QString &key) const
{
    return m_provider.GetValue(key);
}

// The inventory conditions match those of the inventory query in GetStockByMovements; if they
// differed, the inventory that starts the period could be absent from the movements.
QDateTime StockCorrection::GetLastInventoryTime(int ProductID)
{
    const QVariant time = m_data.DataBase.scalar(
        u"SELECT MAX(leltarf.ROGZTIME) MAXDATE FROM leltarf,leltart WHERE (leltart.Cikkazo=?) "
        "AND (leltart.leltarazo=leltarf.id) AND (leltarf.LeltarTip=0) AND (leltarf.LEZARVA=1)"_s,
        {ProductID});
    return time.isValid() ? time.toDateTime() : QDateTime();
}

double StockCorrection::GetStockByMovements(int ProductID, int WebID, double StartValue)
{
    (void)WebID; // webshop orders move the webshop counter, not the program stock
    Connection &db = m_data.DataBase;
    m_movements.clear();
    const QDateTime since = GetLastInventoryTime(ProductID);
    // The comparison includes the inventory itself, whose counted quantity then replaces
    // StartValue. %1 becomes the alias of the header table in each query, and params adds the time
    // only when this condition is present, so values and question marks stay equal in number.
    const QString after = since.isValid() ? u" AND (%1.ROGZTIME>=?)"_s : QString();
    const auto params = [&](QVariantList values) {
        if (since.isValid())
            values.append(since);
        return values;
    };
    const auto read = [&](const QString &sql, const QVariantList &values, auto add) {
        Cursor rows = db.openCursor(sql, values);
        while (rows.next())
            add(rows);
    };

    read(u"SELECT F.ROGZTIME, T.MENNYISEG FROM SZLAKIT T, SZLAKIF F WHERE (T.CIKKAZO=?) AND "
         "(T.SZAMLAAZO=F.ID) AND (F.MODKESZLET=1) AND (COALESCE(F.STOCKID,0)=0)"_s +
             after.arg(u"F"_s),
         params({ProductID}), [&](Cursor &row) {
             const double q = row.toDouble(1);
             // The direction here is only information for readers of movements(): a negative
             // invoice quantity shows as incoming, while the sum below uses the sign.
             m_movements.push_back({1, q < 0 ? 1 : 2, q, row.toDateTime(0)});
         });
    // In SQL, SZAMLATIP<>3 is not true for a null, so null needs its own test to keep those
    // documents.
    read(u"SELECT F.ROGZTIME, T.MENNYISEG FROM SZLEVT T, SZLEVF F WHERE (T.CIKKAZO=?) AND "
         "(T.SZAMLAAZO=F.ID) AND ((F.SZAMLATIP<>3) OR (F.SZAMLATIP IS NULL)) AND "
         "(F.MODKESZLET=1)"_s +
             after.arg(u"F"_s),
         params({ProductID}), [&](Cursor &row) {
             m_movements.push_back({2, 2, row.toDouble(1), row.toDateTime(0)});
         });
    read(u"SELECT F.ROGZTIME, T.MENNYISEG FROM BEBIZT T, BEBIZF F WHERE (T.CIKKAZO=?) AND "
         "(T.SZAMLAAZO=F.ID) AND ((F.SZAMLATIP<>3) OR (F.SZAMLATIP IS NULL)) AND "
         "(F.MODKESZLET=1) AND (COALESCE(F.STOCKID,0)=0)"_s +
             after.arg(u"F"_s),
         params({ProductID}), [&](Cursor &row) {
             m_movements.push_back({3, 1, row.toDouble(1), row.toDateTime(0)});
         });
    read(u"SELECT F.ROGZTIME, T.VALOSKESZLET, T.GEPIKESZLET FROM LELTART T, LELTARF F WHERE "
         "(T.CIKKAZO=?) AND (T.LELTARAZO=F.ID) AND (F.LELTARTIP=0) AND (F.LEZARVA=1)"_s +
             after.arg(u"F"_s),
         params({ProductID}), [&](Cursor &row) {
             // The counted quantity is kept, not its gap to the book quantity, because the walk
             // below sets the stock to it. The direction only tells which way the count moved the
             // stock.
             const double counted = row.toDouble(1);
             const double book = row.toDouble(2);
             m_movements.push_back({4, counted > book ? 1 : counted < book ? 2 : 0, counted,
                                    row.toDateTime(0)});
         });
    // No time limit is applied here, so receipts from before the last inventory are read as well.
    // They sort ahead of it and its count overrides their effect, but they remain in movements().
    read(u"SELECT R.DATETIME, I.QUANTITY FROM RECEIPT R, RECEIPTITEM I WHERE "
         "(I.PRODUCTID=?) AND (I.RECEIPTID=R.ID) AND (R.STOCKHANDLED=1) AND "
         "((R.RECEIPTOK IS NULL) OR (R.RECEIPTOK<>2))"_s,
         {ProductID}, [&](Cursor &row) {
             m_movements.push_back({7, 2, row.toDouble(1), row.toDateTime(0)});
         });

    // Equal times keep the order of the queries above, so an invoice recorded at the same moment
    // as an inventory falls before the count, and a till receipt after it.
    std::stable_sort(m_movements.begin(), m_movements.end(),
                     [](const Movement &a, const Movement &b) { return a.recorded < b.recorded; });
    double stock = StartValue;
    // An inventory count of 10, an invoice of 3, its cancelling copy of -3, a goods receipt of 5
    // and a till receipt of 2 give 10, 7, 10, 15 and 13. Invoices are tested before the direction,
    // because adding the copy's -3 as incoming would lower the stock.
    for (Movement &movement : m_movements) {
        if (movement.kind == 1)
            stock -= movement.quantity; // a cancelling copy's negative quantity adds
        else if (movement.kind == 4)
            stock = movement.quantity;
        else if (movement.direction == 1)
            stock += movement.quantity;
        else if (movement.direction == 2)
            stock -= movement.quantity;
        movement.stock = stock;
    }
    return stock;
}

bool StockCorrection::CreateDifferenceList()
{
    if (!DifferenceMT.isActive())
        DifferenceMT.open();
    DifferenceMT.emptyDataSet();
    struct Product
    {
        int id;
        int webId;
        QString name;
        QString unit;
        double quantity;
    };
    // The products are read in full and the cursor is closed before the loop, which runs several
    // queries of its own per product.
    std::vector<Product> products;
    {
        Cursor rows = m_data.DataBase.openCursor(u"SELECT ID, WEBID, NAME, QU, QUANTITY FROM "_s +
                                                 m_data.productViewName() +
                                                 u" WHERE ACTIVEITEM=1 AND ID>0 ORDER BY NAME"_s);
        while (rows.next())
            products.push_back({int(rows.toInt(0)), int(rows.toInt(1)), rows.toString(2),
                                rows.toString(3), rows.toDouble(4)});
    }
    const double sensitivity = m_stock.stockRounding().sensitivity;
    m_dialogs.InitProgress(int(products.size()), text(u"DifferenceSearchCaption"_s));
    DifferenceMT.disableControls();
    for (const Product &product : products) {
        const double computed = GetStockByMovements(product.id, product.webId, 0);
        // Comparing at four decimals keeps float noise out of the list: 7.00001 equals 7, but
        // 7.0001 does not.
        if (fourDecimals(product.quantity) != fourDecimals(computed)) {
            DifferenceMT.append();
            DifferenceMT.fieldByName(u"PRODUCTID"_s).setValue(product.id);
            DifferenceMT.fieldByName(u"PRODUCTNAME"_s).setValue(product.name);
            DifferenceMT.fieldByName(u"ME"_s).setValue(product.unit);
            DifferenceMT.fieldByName(u"STOCK"_s)
                .setValue(KvRoundLongFrac(product.quantity, sensitivity));
            DifferenceMT.fieldByName(u"STOCKMOVE"_s).setValue(KvRoundLongFrac(computed, sensitivity));
            // Stored minus recomputed: 12 stored and 10 recomputed give 2, which ApplyCorrection
            // subtracts.
            DifferenceMT.fieldByName(u"DIFFERENCE"_s)
                .setValue(KvRoundLongFrac(product.quantity - computed, sensitivity));
            DifferenceMT.post();
        }
        m_dialogs.StepItProgress();
    }
    DifferenceMT.first();
    DifferenceMT.enableControls();
    m_dialogs.StopProgress();
    if (DifferenceMT.isEmpty()) {
        m_dialogs.Information(text(u"NoDifferenceInformation"_s));
        return false;
    }
    return true;
}

int StockCorrection::ApplyCorrection()
{
    // Collected once before the transaction, so that each retry applies the same values without
    // walking the table again.
    std::vector<std::pair<int, double>> differences;
    if (DifferenceMT.isActive())
        for (DifferenceMT.first(); !DifferenceMT.eof(); DifferenceMT.next())
            differences.emplace_back(fieldInt(DifferenceMT, u"PRODUCTID"_s),
                                     storedDifference(fieldFloat(DifferenceMT, u"DIFFERENCE"_s)));
    Connection &db = m_data.DataBase;
    const QString busy = text(u"StockCorrectingBusy"_s);
    m_dialogs.InitProgress(int(differences.size()), busy.isEmpty() ? u"Korrekció..."_s : busy);
    try {
        retryStockWrite([&] {
            TransactionScope scope(db);
            StockCounters counters = m_stock.counters();
            // Drops the previous correction, which can no longer be undone after the commit; a
            // failed try rolls this back too.
            db.execute(u"DELETE FROM STOCK_CORRECTION"_s);
            for (const auto &[product, difference] : differences) {
                // The change is relative to the row as it is now, so movements made since the list
                // was built are kept: listed as 12 against 10, then 1 sold leaves 11, and the
                // correction stores 9.
                counters.add(product, StockCounter::Program, -difference);
                db.execute(u"INSERT INTO STOCK_CORRECTION (ID, PRODUCTID, DIFFERENCE) VALUES "
                           "(GEN_ID(IDGEN, 1), ?, ?)"_s,
                           {product, difference});
            }
            scope.commit();
        });
    } catch (...) {
        m_dialogs.StopProgress();
        throw;
    }
    m_dialogs.StopProgress();
    m_ws.ProductT().refresh();
    m_ws.RefreshProductListQuery(true);
    m_stock.StockListNeedRefresh = true;
    m_dialogs.Information(text(u"CorrectionDoneInformation"_s).replace(u"%d"_s, QString::number(differences.size())));
    m_stock.Config().SetLastStockCorrectionDate(QDate::currentDate());
    return int(differences.size());
}

int StockCorrection::UndoLastCorrection()
{
    Connection &db = m_data.DataBase;
    int count = 0;
    retryStockWrite([&] {
        TransactionScope scope(db);
        // Declared inside the body so that a retry starts with an empty list, and filled in the
        // same transaction that deletes the rows.
        std::vector<std::pair<int, double>> differences;
        {
            Cursor rows = db.openCursor(
                u"SELECT PRODUCTID, DIFFERENCE FROM STOCK_CORRECTION ORDER BY ID"_s);
            while (rows.next())
                differences.emplace_back(int(rows.toInt(0)), storedDifference(rows.toDouble(1)));
        }
        StockCounters counters = m_stock.counters();
        for (const auto &[product, difference] : differences)
            counters.add(product, StockCounter::Program, difference);
        db.execute(u"DELETE FROM STOCK_CORRECTION"_s);
        scope.commit();
        // Set after the commit, so it counts the try that succeeded. With nothing to undo it is 0.
        count = int(differences.size());
    });
    m_ws.ProductT().refresh();
    m_ws.RefreshProductListQuery(true);
    m_stock.StockListNeedRefresh = true;
    m_dialogs.Information(text(u"UndoCorrectionInformation"_s).replace(u"%d"_s, QString::number(count)));
    return count;
}

int StockCorrection::LastCorrectionCount()
{
    return m_data.DataBase.scalar(u"SELECT COUNT(*) FROM STOCK_CORRECTION"_s).toInt();
}
