// Inventory counts: datasets and their rules, numbering, filling, closing, discarding and
// cancelling, and the print and value queries.

#include "stock/tstockdataform.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/datasetrules.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "stock/inventoryclose.h"
#include "webshop/wsdataform.h"

#include <QDate>
#include <QDateTime>
#include <QRandomGenerator>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// An inventory number as the lists and the user log show it.
QString sixDigits(int number)
{
    // Pads with zeros on the left: 42 becomes 000042, while a number longer than six digits keeps
    // all of them.
    return u"%1"_s.arg(number, 6, 10, QChar(u'0'));
}

} // namespace

// Gives each dataset its provider, links and extra fields and adds it to m_dataSets; nothing is
// opened here. The handlers in attachInventoryRules count on the fields created here.
void TStockDataForm::defineInventoryDataSets()
{
    LeltarfT.objectName = u"LeltarfT"_s;
    LeltarfT.setProvider(std::make_shared<TableProvider>(m_data.DataBase, u"LELTARF"_s, u"ID"_s));
    m_dataSets.append(&LeltarfT);

    LeltartT.objectName = u"LeltartT"_s;
    auto lines = std::make_shared<TableProvider>(m_data.DataBase, u"LELTART"_s, u"ID"_s);
    // LELTARAZO in a line holds the ID of its header. The provider fetches by that column, and the
    // master source below ties it to the row LeltarfT stands on, so moving the header changes
    // which lines are seen.
    lines->setFetchByMaster(u"LELTARAZO"_s);
    LeltartT.setProvider(lines);
    LeltartT.setMasterSource(&LeltarfT, u"ID"_s, u"LELTARAZO"_s);
    LeltartT.setIndexFieldNames(u"LELTARAZO;CIKKNEV"_s);
    // The lookup fields are no columns of LELTART: each shows a value from another dataset, found
    // by the key the line holds.
    LeltartT.addField(u"ProductQU"_s, FieldType::String, 8, FieldKind::Lookup)
        .setLookup(&m_ws.ProductT(), u"ID"_s, u"QU"_s, u"CIKKAZO"_s);
    LeltartT.addField(u"CurrencyName"_s, FieldType::String, 32, FieldKind::Lookup)
        .setLookup(&m_data.CurrencyT, u"ID"_s, u"TITLE"_s, u"CURRENCYID"_s);
    LeltartT.addField(u"UserName"_s, FieldType::String, 32, FieldKind::Lookup)
        .setLookup(&m_data.UserListT, u"ID"_s, u"USERNAME"_s, u"USERID"_s);
    m_dataSets.append(&LeltartT);

    const auto query = [this](DataSet &ds, const QString &name, const QString &sql) {
        ds.objectName = name;
        ds.setProvider(std::make_shared<QueryProvider>(m_data.DataBase, sql));
        m_dataSets.append(&ds);
    };
    query(LeltarlistaQ, u"LeltarlistaQ"_s, u"select * from LELTARF"_s);
    // The two calculated captions get their values in the onCalcFields handler of
    // attachInventoryRules.
    LeltarlistaQ.addField(u"LeltarTipNev"_s, FieldType::String, 32, FieldKind::Calculated);
    LeltarlistaQ.addField(u"LezarvaNev"_s, FieldType::String, 32, FieldKind::Calculated);
    // The print queries start without a command text; GetLeltarPrintData sets one each time before
    // it opens them.
    query(Qprint_leltar_fej, u"Qprint_leltar_fej"_s, QString());
    query(Qprint_leltar_tetel, u"Qprint_leltar_tetel"_s, QString());
}

// The handlers fill new rows with defaults and stop unwanted ones. Two member flags steer them:
// NewLeltarTeletByUser permits the insertion of a line, and LeltarFeltoltesAlatt keeps a bulk
// filling from being put down to the logged-in user.
void TStockDataForm::attachInventoryRules()
{
    LeltarfT.afterInsert = [this](DataSet &ds) {
        ds.fieldByName(u"ID"_s).setValue(m_data.GetNewID());
        ds.fieldByName(u"USERID"_s).setValue(neighbours().LoginedUserId());
        ds.fieldByName(u"LELTARTIP"_s).setValue(0);
        ds.fieldByName(u"DATUM"_s).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        ds.fieldByName(u"LEZARVA"_s).setValue(0);
        ds.fieldByName(u"MEGJEGYZES"_s).setValue(QString());
        ds.fieldByName(u"ROGZTIME"_s).setValue(QDateTime::currentDateTime());
    };
    LeltartT.afterInsert = [this](DataSet &ds) {
        // Lines come from the filling and the page's additions, never from the grid alone.
        if (!NewLeltarTeletByUser) {
            ds.cancel();
            return;
        }
        ds.fieldByName(u"ID"_s).setValue(m_data.GetNewID());
        // -1 marks a line that no user has posted. beforePost replaces it with the logged-in user
        // unless a filling is running, so the lines made by LeltarFeltolt keep -1 until somebody
        // edits and posts them.
        ds.fieldByName(u"USERID"_s).setValue(-1);
        // The line belongs to the header LeltarfT stands on at this moment, so that header must be
        // the current row before a line is appended.
        ds.fieldByName(u"LELTARAZO"_s).setValue(rowValue(LeltarfT, u"ID"_s));
        for (const QString &zero : {u"CIKKAZO"_s, u"WSPRODUCTID"_s, u"GEPIKESZLET"_s,
                                    u"VALOSKESZLET"_s, u"UTBESZAR"_s, u"BRUTTOAR"_s})
            ds.fieldByName(zero).setValue(0);
        ds.fieldByName(u"CIKKNEV"_s).setValue(QString());
        ds.fieldByName(u"CIKKSZAM"_s).setValue(QString());
    };
    LeltartT.beforePost = [this](DataSet &ds) {
        if (!LeltarFeltoltesAlatt)
            ds.fieldByName(u"USERID"_s).setValue(neighbours().LoginedUserId());
    };
    // Giving up a new line also withdraws the permission to insert, so the next insertion has to
    // ask for it again.
    LeltartT.afterCancel = [this](DataSet &) { NewLeltarTeletByUser = false; };
    // The two counts are columns of the table and not fields added in defineInventoryDataSets, so
    // their handlers are attached when the dataset opens.
    m_links.push_back(std::make_unique<OnOpenLink>(LeltartT, [this](DataSet &ds) {
        for (const QString &name : {u"VALOSKESZLET"_s, u"VALOSKESZLET_WS"_s})
            ds.fieldByName(name).onSetText = [this](Field &field, const QString &typed) {
                // Text that is no number (or could be two) is refused in words and leaves the
                // count as it was; a count is never negative.
                const double value =
                    requiredTypedNumber(typed, [this](const QString &key) { return text(key); });
                // Zero passes, since a product can be counted as having none left.
                if (value < 0) {
                    m_dialogs.Information(text(u"ValueNegativeError"_s), false, itWarning);
                    return;
                }
                field.setAsFloat(value);
            };
    }));
    LeltarlistaQ.onCalcFields = [this](DataSet &ds) {
        const int type = rowInt(ds, u"LELTARTIP"_s);
        // The types are those StornoLeltar writes: 1 for the inventory that cancels another, 2 for
        // the one that was cancelled. An ordinary inventory has 0 and gets an empty caption.
        ds.fieldByName(u"LeltarTipNev"_s)
            .setValue(type == 1   ? text(u"StornoCaption"_s)
                      : type == 2 ? text(u"SztornozottCaption"_s)
                                  : QString());
        ds.fieldByName(u"LezarvaNev"_s)
            .setValue(rowInt(ds, u"LEZARVA"_s) == 1 ? text(u"LezarvaCaption"_s)
                                                     : text(u"NyitvaCaption"_s));
    };
}

// With LastNonStorno the highest number of an ordinary inventory is returned as it is; otherwise
// the result is the highest number of any type plus one. If 5 is ordinary, 6 cancelled and 7 its
// cancellation, the calls give 5 and 8. In an empty table MAX is null and reads as 0, so they give
// 0 and 1.
int TStockDataForm::GetNewLeltarSorszam(bool LastNonStorno)
{
    if (LastNonStorno)
        return m_data.DataBase
            .scalar(u"SELECT MAX(sorszam) Maxsorszam FROM leltarf WHERE LeltarTip=0"_s)
            .toInt();
    return m_data.DataBase.scalar(u"SELECT MAX(sorszam) Maxsorszam FROM leltarf"_s).toInt() + 1;
}

int TStockDataForm::GetOpenInventoryCount()
{
    return m_data.DataBase.scalar(u"SELECT COUNT(ID) FROM LELTARF WHERE LEZARVA=0"_s).toInt();
}

// Creates and posts the header alone. StartNewInventory calls this before LeltarFeltolt, because
// each line takes its LELTARAZO from the current header row.
void TStockDataForm::NewInventory()
{
    if (!LeltarfT.isActive())
        LeltarfT.open();
    if (!LeltartT.isActive())
        LeltartT.open();
    LeltarfT.append();
    // afterInsert has already filled the other fields when append returns; the number is the one
    // it leaves out.
    LeltarfT.fieldByName(u"SORSZAM"_s).setValue(GetNewLeltarSorszam(false));
    LeltarfT.fieldByName(u"DATUM"_s).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    LeltarfT.post();
}

// The rows are plain lists read by position: in appendInventoryLine 0 is the ID, 6 and 7 are the
// two quantities and 11 is the gross price. A change to the column list must be matched there. The
// where text is appended as it stands, so it brings its own leading space, WHERE and ORDER BY.
std::vector<QVariantList> TStockDataForm::inventoryProducts(const QString &where,
                                                            const QVariantList &params)
{
    const QString sql =
        u"SELECT ID, WEBID, NAME, UPPER(NAME) UpperCikknev, ARTICLENR, BARCODE, QUANTITY, "
        "WSQUANTITY, CURRENCYID,TAX, LASTINITIALCOST, LISTPRICE*(TAX/100+1) Bruttoar FROM "_s +
        m_data.productViewName() + where;
    // The result is read out whole, so that no cursor is open while lines are being appended, and
    // LeltarFeltolt knows the number of steps for its progress display.
    std::vector<QVariantList> rows;
    Cursor cursor = m_data.DataBase.openCursor(sql, params);
    while (cursor.next()) {
        QVariantList row;
        for (int i = 0; i < cursor.columnCount(); ++i)
            row.append(cursor.value(i));
        rows.push_back(row);
    }
    return rows;
}

// Makes one line from a row of inventoryProducts: the product's quantities become the book
// quantities GEPIKESZLET and GEPIKESZLET_WS and, unless zeroCounted is set, the starting counts as
// well.
void TStockDataForm::appendInventoryLine(const QVariantList &row, bool zeroCounted)
{
    // Must be raised before the append, or afterInsert cancels the new line. It is not lowered
    // here on success or on failure; that is left to the callers.
    NewLeltarTeletByUser = true;
    LeltartT.append();
    const auto set = [](const QString &field, const QVariant &value) {
        return std::pair{field, value};
    };
    for (const auto &[field, value] :
         {set(u"CIKKAZO"_s, row[0]), set(u"WSPRODUCTID"_s, row[1]), set(u"CIKKNEV"_s, row[2]),
          set(u"CIKKSZAM"_s, row[4]), set(u"VONALKOD"_s, row[5]), set(u"GEPIKESZLET"_s, row[6]),
          set(u"GEPIKESZLET_WS"_s, row[7]), set(u"UTBESZAR"_s, row[10]),
          set(u"CURRENCYID"_s, row[8]), set(u"TAX"_s, row[9])})
        LeltartT.fieldByName(field).setValue(value);
    // The gross price is calculated in the SELECT, so it is rounded here to the sensitivity of the
    // base rounding before the line stores it.
    LeltartT.fieldByName(u"BRUTTOAR"_s)
        .setValue(KvRoundLongFrac(row[11].toDouble(), m_rounding.BaseRoundData().Sensitivity));
    // Closing sets the counters to these fields, so a line that nobody edits closes at its
    // starting value: the product's stock becomes 0 with zeroCounted, and otherwise the quantity
    // read when the line was made.
    LeltartT.fieldByName(u"VALOSKESZLET"_s).setValue(zeroCounted ? QVariant(0.0) : row[6]);
    LeltartT.fieldByName(u"VALOSKESZLET_WS"_s).setValue(zeroCounted ? QVariant(0.0) : row[7]);
    LeltartT.post();
}

// Adds a single product to the open inventory. It returns false and adds nothing when no inventory
// is open, the id is not positive, the product already has a line or the product view doesn't have
// it. A product should have one line only, because closing sets the counters line by line and a
// second line would overwrite the first.
bool TStockDataForm::AddInventoryLine(int productId)
{
    if (!InventoryIsOpen() || productId <= 0 || LeltartT.locate(u"CIKKAZO"_s, productId))
        return false;
    const std::vector<QVariantList> rows = inventoryProducts(u" WHERE ID=?"_s, {productId});
    if (rows.empty())
        return false;
    try {
        // The count starts at the book quantity. No filling is running here, so beforePost records
        // the logged-in user on the line.
        appendInventoryLine(rows.front(), false);
    } catch (...) {
        // Left raised after a failure, the flag would let the grid insert lines by itself.
        NewLeltarTeletByUser = false;
        throw;
    }
    NewLeltarTeletByUser = false;
    return true;
}

// Adds a line for each active product to the inventory LeltarfT stands on. Termek chooses between
// all products and those with stock, Keszlet between counts starting at zero and at the book
// quantity.
void TStockDataForm::LeltarFeltolt(TLeltarFeltolt_Termek Termek, TLeltarFeltolt_Keszlet Keszlet)
{
    LeltarFeltoltesAlatt = true;
    const bool services = config().GetServicesInInventory();
    QString where = Termek == lftNemNullaTermek ? u" WHERE (QUANTITY+WSQUANTITY<>0) AND "_s
                                                : u" WHERE "_s;
    where += u"(ACTIVEITEM=1) AND (ID>0)"_s;
    // Products of PRODUCTTYPE 2 are left out unless the setting takes services into the inventory.
    if (!services)
        where += u" AND PRODUCTTYPE<>2"_s;
    where += u" ORDER BY UPPER(NAME);"_s;
    const std::vector<QVariantList> rows = inventoryProducts(where, {});
    m_dialogs.InitProgress(int(rows.size()), text(u"WaitingStat"_s));
    // Bound views would otherwise follow every appended line, which is slow with a long product
    // list.
    LeltartT.disableControls();
    // Shared by the normal end and the failure path, so a line that can't be posted doesn't leave
    // the controls disabled, the flags raised or the progress display running.
    const auto finish = [this] {
        LeltartT.enableControls();
        LeltarFeltoltesAlatt = false;
        NewLeltarTeletByUser = false;
        m_dialogs.StopProgress();
    };
    try {
        for (const QVariantList &row : rows) {
            appendInventoryLine(row, Keszlet == lfkNullaKeszlet);
            m_dialogs.StepItProgress();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// Returns true only if this call closed the inventory. The counters are written by
// closeInventoryCounts; this method prepares the datasets, adds the log entry and refreshes what
// is shown.
bool TStockDataForm::CloseInventory()
{
    if (!LeltarfT.isActive() || LeltarfT.isEmpty())
        return false;
    // closeInventoryCounts reads the lines from the database, so a count still being edited has to
    // be posted first or it would be missed.
    if (isEditing(LeltartT))
        LeltartT.post();
    // The id and the number are read now, because LeltarfT is closed further down.
    const int inventory = fieldInt(LeltarfT, u"ID"_s);
    const int number = fieldInt(LeltarfT, u"SORSZAM"_s);
    const InventoryCloseResult result =
        closeInventoryCounts(m_data.DataBase, stockRounding(), inventory, [&] {
            // A negative user id means that nobody is logged in, and then no log entry is written.
            if (neighbours().LoginedUserId() >= 0)
                neighbours().AddUserLogRecord(u"Leltár lezárása ( "_s + sixDigits(number) +
                                              u" )"_s);
        });
    // Closed whatever the result was: after AlreadyClosed or Missing the rows held here no longer
    // match the database either.
    LeltartT.close();
    LeltarfT.close();
    if (result != InventoryCloseResult::Closed) {
        m_dialogs.Information(text(u"InventoryClosedMeanwhileWarning"_s), false, itWarning);
        return false;
    }
    StockListNeedRefresh = true;
    refreshProducts();
    return true;
}

// The checks run from the cheapest to the final step: unsent products refuse at once, then the
// user is asked, and the inventory is closed only if an upload function is set. A true result
// means that the close succeeded and the upload was called.
bool TStockDataForm::CloseWithWebshopUpload()
{
    if (m_ws.HasUnsentProduct()) {
        m_dialogs.Information(text(u"UnsentProductFunctionDisabledInformation"_s));
        return false;
    }
    ConfirmationRequest request;
    request.text = text(u"CloseLeltarConfirm"_s);
    if (m_dialogs.Confirmation(request) != crYes)
        return false;
    if (WebshopInventoryUpload) {
        if (!LeltarfT.isActive() || LeltarfT.isEmpty())
            return false;
        // CloseInventory closes LeltarfT, so the id for the upload must be taken before it.
        const int inventory = fieldInt(LeltarfT, u"ID"_s);
        if (!CloseInventory())
            return false;
        // The upload starts after the close has been committed, so it works from the final counts,
        // and an inventory that could not be closed is not uploaded.
        WebshopInventoryUpload(inventory);
        return true;
    }
    // The built-in sentence is shown when the text for the key is empty.
    const QString notHere = text(u"StockWebshopInventoryUploadMissingWarning"_s);
    m_dialogs.Information(notHere.isEmpty()
                              ? u"A leltár webshop készleteinek feltöltése ebben a programban "
                                "még nem érhető el, ezért a leltár nyitva marad."_s
                              : notHere,
                          false, itWarning);
    return false;
}

// Discards the inventory LeltarfT stands on, with its lines. The stock counters are not touched,
// since the counts reach them only on closing.
void TStockDataForm::CancelInventory()
{
    if (!LeltarfT.isActive() || LeltarfT.isEmpty())
        return;
    const int inventory = fieldInt(LeltarfT, u"ID"_s);
    if (LeltartT.isActive())
        LeltartT.close();
    // The lines go before the header, so that a failure between the two steps leaves a header
    // without lines and not lines without a header.
    m_data.ExecuteSQL(u"DELETE FROM leltart WHERE LeltarAzo="_s + SqlLiteral::integer(inventory) +
                          u';',
                      true);
    LeltarfT.remove();
    LeltarfT.close();
}

QString TStockDataForm::stornoRemark(const QString &number) const
{
    // Stored as the remark of the cancelling inventory, so that it names the one it cancels.
    return text(u"EredetiLeltarSorszamCaption"_s) + u": "_s + number;
}

// Cancels an inventory by a counter-entry: a new header of type 1 with copies of the lines, while
// the old one becomes type 2. The counters are moved back by the difference and not reset, so
// later movements survive. With book 10 and count 7 the close set 7; after a sale of 2 the counter
// is 5, and adding 3 gives 8, which is 10 less the sale. Returns the new header's ID.
int TStockDataForm::StornoLeltar(int LeltarId, const QString &OldSorszam)
{
    Connection &db = m_data.DataBase;
    // Every column of the lines but the key is copied, as the table has them.
    QStringList columns;
    {
        Cursor fields = db.openCursor(
            u"SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME="
            "'LELTART' ORDER BY RDB$FIELD_POSITION"_s);
        while (fields.next()) {
            const QString column = fields.toString(0).trimmed();
            // These two get new values in the INSERT: the key from the generator and LELTARAZO
            // from the new header.
            if (column != u"ID"_s && column != u"LELTARAZO"_s)
                columns.append(SqlLiteral::identifier(column));
        }
    }
    // The same text serves as target list and as select list, which keeps each value with its own
    // column.
    const QString copied = columns.join(u", "_s);
    // Set again in each attempt, so after a retry they belong to the attempt that was committed.
    int stornoId = 0;
    int stornoNumber = 0;
    int oldNumber = 0;
    NewLeltarTeletByUser = true;
    try {
        retryStockWrite([&] {
            TransactionScope scope(db);
            // Under the inventory's lock: a second cancellation waits here and then finds it
            // cancelled.
            Cursor header = db.openCursor(u"SELECT SORSZAM, USERID, COALESCE(LELTARTIP,0) FROM "
                                          "LELTARF WHERE ID=? WITH LOCK"_s,
                                          {LeltarId});
            if (!header.next())
                throw std::invalid_argument("no inventory has the id " + std::to_string(LeltarId));
            // Any type but 0 is refused: 2 has been cancelled already and 1 is itself a
            // cancellation. A null type counts as ordinary.
            if (header.toInt(2) != 0)
                throw InventoryAlreadyCancelled();
            oldNumber = int(header.toInt(0));
            const QVariant user = header.value(1);
            header.close();
            stornoId = m_data.GetNewID();
            stornoNumber = GetNewLeltarSorszam(false);
            // The new header is closed from the start, so FindOpenInventory doesn't take it for an
            // open count. It keeps the user of the original inventory.
            db.execute(u"INSERT INTO LELTARF (ID, SORSZAM, DATUM, LELTARTIP, LEZARVA, MEGJEGYZES, "
                       "ROGZTIME, USERID) VALUES (?, ?, ?, 1, 1, ?, ?, ?)"_s,
                       {stornoId, stornoNumber, QDateTime(QDate::currentDate(), QTime(0, 0)),
                        stornoRemark(OldSorszam), QDateTime::currentDateTime(), user});
            db.execute(u"INSERT INTO LELTART (ID, LELTARAZO, "_s + copied +
                           u") SELECT GEN_ID(IDGEN, 1), ?, "_s + copied +
                           u" FROM LELTART WHERE LELTARAZO=? ORDER BY ID"_s,
                       {stornoId, LeltarId});
            // Type 2 also takes the old inventory out of InventoriesOfProduct and out of
            // GetNewLeltarSorszam(true).
            db.execute(u"UPDATE LELTARF SET LELTARTIP=2 WHERE ID=?"_s, {LeltarId});
            std::vector<std::tuple<int, double, double>> differences;
            {
                // Read from the copies just inserted, which hold the same quantities as the
                // original lines. A missing quantity counts as 0.
                Cursor lines = db.openCursor(
                    u"SELECT CIKKAZO, COALESCE(VALOSKESZLET,0)-COALESCE(GEPIKESZLET,0), "
                    "COALESCE(VALOSKESZLET_WS,0)-COALESCE(GEPIKESZLET_WS,0) FROM LELTART "
                    "WHERE LELTARAZO=? ORDER BY CIKKAZO"_s,
                    {stornoId});
                while (lines.next())
                    differences.emplace_back(int(lines.toInt(0)), lines.toDouble(1),
                                             lines.toDouble(2));
            }
            StockCounters stock = counters();
            // Sorted by product with the program counter first, as in closeInventoryCounts, so
            // that a close and a cancellation running together take the counter rows in one order.
            for (const auto &[product, program, webshop] : differences)
                stock.add(product, StockCounter::Program, -program);
            for (const auto &[product, program, webshop] : differences)
                stock.add(product, StockCounter::Webshop, -webshop);
            if (neighbours().LoginedUserId() >= 0)
                neighbours().AddUserLogRecord(u"Leltár érvénytelenítése ( "_s +
                                              sixDigits(oldNumber) + u"  |  "_s +
                                              text(u"NewCaption"_s) + u": "_s +
                                              sixDigits(stornoNumber) + u" )"_s);
            scope.commit();
        });
    } catch (...) {
        NewLeltarTeletByUser = false;
        throw;
    }
    NewLeltarTeletByUser = false;
    for (DataSet *ds : {&LeltartT, &LeltarfT})
        if (ds->isActive())
            ds->close();
    StockListNeedRefresh = true;
    refreshProducts();
    return stornoId;
}

// An unknown id or a null type gives 0, the same as an ordinary inventory.
int TStockDataForm::GetLeltarTypeById(int LeltarId)
{
    return m_data.DataBase.scalar(u"SELECT LeltarTip FROM leltarf WHERE Id=?"_s, {LeltarId})
        .toInt();
}

// Gives the program count alone, without the webshop one. 0 can mean a count of zero or that the
// product has no line.
double TStockDataForm::GetKeszletFromleltar(int LeltarAzo, int CikkAzo)
{
    return m_data.DataBase
        .scalar(u"SELECT valoskeszlet FROM leltart WHERE (Cikkazo=?) AND (leltarazo=?)"_s,
                {CikkAzo, LeltarAzo})
        .toDouble();
}

// Values the lines at the products' present LISTPRICE and not at the price stored in the line, so
// the sums change when a list price does. A line whose product has been deleted drops out through
// the join.
TSumNettoInLeltar TStockDataForm::GetSumNettoPriceInLeltar(int LeltarId)
{
    TSumNettoInLeltar sums;
    Cursor row = m_data.DataBase.openCursor(
        u"SELECT SUM(PRODUCT.LISTPRICE*LELTART.GEPIKESZLET) SumNetto_Gepi, "
        "SUM(PRODUCT.LISTPRICE*LELTART.VALOSKESZLET) SumNettoar_Valos FROM PRODUCT, LELTARF, "
        "LELTART WHERE (LELTARF.ID=?) AND (LELTARF.ID=LELTART.LELTARAZO) AND "
        "(PRODUCT.ID=LELTART.CIKKAZO) GROUP BY PRODUCT.CURRENCYID ORDER BY PRODUCT.CURRENCYID"_s,
        {LeltarId});
    if (row.next()) {
        sums.SumNettoGepi = row.toDouble(0);
        sums.SumNettoValos = row.toDouble(1);
    }
    return sums;
}

// Builds and opens the two print queries: Qprint_leltar_fej with the header and its sums,
// Qprint_leltar_tetel with the lines. The header is joined to its lines, so an inventory without
// lines gives no header row.
void TStockDataForm::GetLeltarPrintData(int LeltarId)
{
    const QString id = SqlLiteral::integer(LeltarId);
    const QString header =
        u"SELECT leltarf.id,leltarf.Sorszam,leltarf.Datum,leltarf.LeltarTip,leltarf.Lezarva,"
        "leltarf.Megjegyzes, SUM(leltart.Utbeszar*leltart.Gepikeszlet) SumUtbeszar_Gepi, "
        "SUM(leltart.Bruttoar*leltart.Gepikeszlet) SumBruttoar_Gepi, "
        "SUM(leltart.Utbeszar*leltart.Valoskeszlet) SumUtbeszar_Valos, "
        "SUM(leltart.Bruttoar*leltart.Valoskeszlet) SumBruttoar_Valos FROM leltarf,leltart WHERE "
        "(leltarf.id="_s +
        id +
        u") AND (leltarf.id=leltart.leltarazo) GROUP BY leltarf.id,leltarf.Sorszam,leltarf.Datum,"
        "leltarf.LeltarTip,leltarf.Lezarva,leltarf.Megjegyzes;"_s;
    const bool webshop = neighbours().WebShopEnabled();
    const int type = GetLeltarTypeById(LeltarId);
    // With the webshop on, the values count both counters; without it the program counter.
    const QString valos = webshop ? u"(ValosKeszlet+COALESCE(ValosKeszlet_WS,0))"_s
                                  : u"ValosKeszlet"_s;
    const QString gepi = webshop ? u"(GepiKeszlet+COALESCE(GepiKeszlet_WS,0))"_s
                                 : u"GepiKeszlet"_s;
    const QString grossCost = u"Utbeszar*(TAX/100+1)"_s;
    // BRUTTOAR is stored with tax and UTBESZAR without it, so the net price comes from dividing by
    // the tax factor and the gross cost from multiplying by it.
    QString columns =
        u"id, LeltarAzo, Cikkazo, Cikknev, CURRENCYID, Cikkszam, Bruttoar/(TAX/100+1) NETTOAR, "
        "Bruttoar, Utbeszar, "_s +
        grossCost +
        u" UTBESZAR_BRUTTO, GepiKeszlet, ValosKeszlet, GepiKeszlet_WS, ValosKeszlet_WS, "_s +
        u"Bruttoar/(TAX/100+1)*"_s + valos + u" VALOSSUM_NETTO, Bruttoar/(TAX/100+1)*"_s + gepi +
        u" GEPISUM_NETTO, Bruttoar*"_s + valos + u" VALOSSUM_BRUTTO, Bruttoar*"_s + gepi +
        u" GEPISUM_BRUTTO, Utbeszar*"_s + valos + u" VALOSSUM_UTBESZAR, Utbeszar*"_s + gepi +
        u" GEPISUM_UTBESZAR, "_s + grossCost +
        u"*(ValosKeszlet+COALESCE(ValosKeszlet_WS,0)) VALOSSUM_UTBESZAR_BRUTTO, "_s + grossCost +
        u"*(GepiKeszlet+COALESCE(GepiKeszlet_WS,0)) GEPISUM_UTBESZAR_BRUTTO"_s;
    // For a cancelling inventory this is what StornoLeltar added to the program counter: book 10
    // and count 7 give (7-10)*-1, which is 3.
    if (type == 1)
        columns += u", ((ValosKeszlet-Gepikeszlet)*-1) CORRECTION"_s;
    // The quantity unit is left out only when the webshop is on and the type is none of 0, 1 and
    // 2.
    if (!(webshop && type != 0 && type != 1 && type != 2))
        columns += u", (SELECT QU FROM PRODUCT WHERE PRODUCT.ID = leltart.CIKKAZO) ProductQU"_s;
    const QString items = u"SELECT "_s + columns + u" FROM leltart WHERE LeltarAzo="_s + id +
                          u" ORDER BY CURRENCYID, Cikknev;"_s;
    for (auto [query, sql] : {std::pair{&Qprint_leltar_fej, header},
                              std::pair{&Qprint_leltar_tetel, items}}) {
        if (query->isActive())
            query->close();
        // The cast holds because defineInventoryDataSets gave both queries a QueryProvider;
        // another provider there would break it. The query is closed before its text changes.
        static_cast<QueryProvider *>(query->provider())->setCommandText(sql);
        query->open();
    }
}

void TStockDataForm::OpenInventoryLines(DataSet &lines, int inventoryId)
{
    if (lines.isActive())
        lines.close();
    // The caller's own dataset gets a new provider on each call, so the print queries keep their
    // rows.
    lines.setProvider(std::make_shared<QueryProvider>(
        m_data.DataBase, u"SELECT CikkNev, Cikkszam, ValosKeszlet, GepiKeszlet, Utbeszar, "
                         "Bruttoar FROM leltart WHERE LeltarAzo="_s +
                             SqlLiteral::integer(inventoryId) + u" ORDER BY CikkNev"_s));
    lines.open();
}

// Lists ordinary inventories only, without cancelled and cancelling ones. LEZARVA is not tested,
// so an inventory still open is listed too.
QList<TStockDataForm::InventoryOfProduct> TStockDataForm::InventoriesOfProduct(int productId)
{
    QList<InventoryOfProduct> found;
    Cursor rows = m_data.DataBase.openCursor(
        u"SELECT LELTARF.ID, LELTARF.DATUM, LELTARF.SORSZAM FROM LELTARF, LELTART WHERE "
        "(LELTART.CIKKAZO=?) AND (LELTART.LELTARAZO=LELTARF.ID) AND (LELTARF.LELTARTIP=0)"_s,
        {productId});
    while (rows.next())
        found.append({int(rows.toInt(0)), rows.toDateTime(1), int(rows.toInt(2))});
    return found;
}
