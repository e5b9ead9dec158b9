// The inventory page's work on the inventory counts: finding and opening the open inventory,
// starting a new one under the product tables' lock, the list of closed inventories and their
// CSV export.

#include "stock/tstockdataform.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/formats/tcsvparser.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Kept in one place so that StartNewInventory unlocks exactly the tables it locked.
const QString productTables = u"PRODUCT,PRODUCTDESCRIPTION"_s;

} // namespace

// Opens the inventory only if there is exactly one and returns how many there are. With 0, or with
// 2 or more, the datasets stay as they were and the caller has to decide.
int TStockDataForm::FindOpenInventory()
{
    QList<int> open;
    {
        Cursor rows = m_data.DataBase.openCursor(u"SELECT ID FROM LELTARF WHERE LEZARVA=0"_s);
        while (rows.next())
            open.append(int(rows.toInt(0)));
    }
    if (open.size() == 1)
        OpenInventory(open.first());
    return int(open.size());
}

void TStockDataForm::OpenInventory(int inventoryId)
{
    // An already open dataset is refreshed, so that a header added by another workstation can be
    // found.
    if (!LeltarfT.isActive())
        LeltarfT.open();
    else
        LeltarfT.refresh();
    // The header must be found before the lines are loaded, since they follow the current header
    // row. With an unknown id the lines are left alone.
    if (!LeltarfT.locate(u"ID"_s, inventoryId))
        return;
    if (LeltartT.isActive())
        LeltartT.refresh();
    else
        LeltartT.open();
}

// Judges by the row held in LeltarfT, which may be out of date; InventoryStillOpen asks the
// database.
bool TStockDataForm::InventoryIsOpen() const
{
    return LeltarfT.isActive() && !LeltarfT.isEmpty() && rowInt(LeltarfT, u"LEZARVA"_s) == 0;
}

bool TStockDataForm::InventoryStillOpen(int inventoryId)
{
    const QVariant closed =
        m_data.DataBase.scalar(u"SELECT LEZARVA FROM LELTARF WHERE ID=?"_s, {inventoryId});
    // A header deleted meanwhile gives no value and counts as not open, and so does a null
    // LEZARVA.
    return closed.isValid() && !closed.isNull() && closed.toInt() == 0;
}

// Returns the captions of the document kinds for which the logged-in user has draft rows; other
// users' drafts are not looked at. An empty list lets StartNewInventory go on.
QStringList TStockDataForm::OpenDraftKinds()
{
    const int user = neighbours().LoginedUserId();
    QStringList kinds;
    const std::pair<QString, QString> drafts[] = {{u"SZLAKIF_TMP"_s, u"SzamlaCaption"_s},
                                                  {u"SZLEVF_TMP"_s, u"SzallitolevelCaption"_s},
                                                  {u"BEBIZF_TMP"_s, u"BejovoBizCaption"_s}};
    for (const auto &[table, key] : drafts)
        if (m_data.DataBase
                .scalar(u"SELECT COUNT(*) FROM "_s + table + u" WHERE USERID=?"_s, {user})
                .toInt() > 0)
            kinds.append(text(key));
    return kinds;
}

NewInventoryResult TStockDataForm::StartNewInventory()
{
    NewInventoryResult result;
    // Nothing is locked after this refusal, so it returns without unlocking.
    if (!neighbours().LockTables(productTables))
        return {NewInventoryRefusal::Locked, {}};
    try {
        // Asked under the lock: of two workstations only the first one opens an inventory.
        if (GetOpenInventoryCount() > 0) {
            result.refusal = NewInventoryRefusal::AlreadyOpen;
        } else if (const QStringList drafts = OpenDraftKinds(); !drafts.isEmpty()) {
            result.refusal = NewInventoryRefusal::OpenDrafts;
            result.drafts = drafts.join(u", "_s);
        } else {
            // The header comes first, since the filling attaches its lines to it. The lock is
            // still held while the product quantities are copied into the lines.
            NewInventory();
            TConfig &settings = config();
            LeltarFeltolt(settings.GetOpenLeltar_Termek() == 1 ? lftNemNullaTermek
                                                               : lftOsszesTermek,
                          settings.GetOpenLeltar_Keszlet() == 1 ? lfkNullaKeszlet : lfkGepiKeszlet);
            LeltartT.first();
        }
    } catch (...) {
        // Without this a failed filling would leave the product tables locked for the other
        // workstations.
        neighbours().UnlockTables(productTables);
        throw;
    }
    neighbours().UnlockTables(productTables);
    return result;
}

void TStockDataForm::CreateInventoryList(const InventoryListOptions &options)
{
    QString sql = u"select Id,Sorszam,Datum,LeltarTip,Lezarva,Megjegyzes FROM leltarf WHERE "
                  "(LEZARVA=1) "_s;
    if (options.dateRange)
        sql += u" AND (datum BETWEEN "_s + SqlLiteral::date(options.from) + u" AND "_s +
               SqlLiteral::date(options.to) + u") "_s;
    // The option is not a LeltarTip value: 0 asks for cancelled and cancelling inventories, 1 for
    // ordinary ones. Any other value adds no condition.
    if (options.typeFilter && options.type == 0)
        sql += u" AND (LeltarTip<>0) "_s;
    else if (options.typeFilter && options.type == 1)
        sql += u" AND (LeltarTip=0)"_s;
    sql += u" ORDER BY Sorszam"_s;
    // Read before the query is closed, so that the user's row can be found again in the new list.
    // If it is no longer there, the last row, the one with the highest number, is chosen.
    const int current = rowInt(LeltarlistaQ, u"ID"_s);
    if (LeltarlistaQ.isActive())
        LeltarlistaQ.close();
    static_cast<QueryProvider *>(LeltarlistaQ.provider())->setCommandText(sql);
    LeltarlistaQ.open();
    if (current == 0 || !LeltarlistaQ.locate(u"ID"_s, current))
        LeltarlistaQ.last();
}

// Copies the print lines into a table in memory and writes that out. It runs GetLeltarPrintData,
// so the print queries afterwards hold this inventory.
bool TStockDataForm::ExportInventoryCSV(int inventoryId, const QString &fileName)
{
    const bool webshop = neighbours().WebShopEnabled();
    GetLeltarPrintData(inventoryId);
    const bool gross = grossEntry();
    const bool byCost = config().GetLastInitCostSumOnInventory();
    DataSet table;
    // The names must match those set in the row loop below, where the webshop and the plain case
    // fill different quantity columns.
    const QStringList columns =
        webshop
            ? QStringList{u"ARTICLENR"_s,    u"PRODUCTNAME"_s, u"NETTOPRICE"_s, u"BRUTTOPRICE"_s,
                          u"LASTINITCOST"_s, u"GEPI_RAKTAR"_s, u"GEPI_WS"_s,    u"GEPI_SUM"_s,
                          u"VALOS_RAKTAR"_s, u"VALOS_WS"_s,    u"VALOS_SUM"_s,  u"ERTEK_GEPI"_s,
                          u"ERTEK_VALOS"_s}
            : QStringList{u"ARTICLENR"_s,     u"PRODUCTNAME"_s,  u"NETTOPRICE"_s,
                          u"BRUTTOPRICE"_s,   u"LASTINITCOST"_s, u"GEPI_KESZLET"_s,
                          u"VALOS_KESZLET"_s, u"ERTEK_GEPI"_s,   u"ERTEK_VALOS"_s};
    for (const QString &column : columns)
        table.addField(column,
                       column == u"ARTICLENR"_s || column == u"PRODUCTNAME"_s ? FieldType::String
                                                                              : FieldType::Float,
                       column == u"PRODUCTNAME"_s ? 255 : 40);
    table.open();
    DataSet &lines = Qprint_leltar_tetel;
    for (lines.first(); !lines.eof(); lines.next()) {
        const auto f = [&lines](const QString &name) { return floatOrZero(lines, name); };
        const double cost = gross ? f(u"UTBESZAR_BRUTTO"_s) : f(u"UTBESZAR"_s);
        // The setting decides whether stock is valued at cost or at selling price, and gross entry
        // whether tax is included. At a price of 100, book 10 and count 7 give ERTEK_GEPI 1000 and
        // ERTEK_VALOS 700.
        const double price = byCost ? cost : gross ? f(u"BRUTTOAR"_s) : f(u"NETTOAR"_s);
        // With the webshop off its quantity is ignored, even if the line holds one.
        const double book = f(u"GEPIKESZLET"_s) + (webshop ? f(u"GEPIKESZLET_WS"_s) : 0);
        const double counted = f(u"VALOSKESZLET"_s) + (webshop ? f(u"VALOSKESZLET_WS"_s) : 0);
        table.append();
        const auto set = [&table](const QString &name, const QVariant &value) {
            table.fieldByName(name).setValue(value);
        };
        set(u"ARTICLENR"_s, rowText(lines, u"CIKKSZAM"_s));
        set(u"PRODUCTNAME"_s, rowText(lines, u"CIKKNEV"_s));
        set(u"NETTOPRICE"_s, f(u"NETTOAR"_s));
        set(u"BRUTTOPRICE"_s, f(u"BRUTTOAR"_s));
        set(u"LASTINITCOST"_s, cost);
        if (webshop) {
            set(u"GEPI_RAKTAR"_s, f(u"GEPIKESZLET"_s));
            set(u"GEPI_WS"_s, f(u"GEPIKESZLET_WS"_s));
            set(u"GEPI_SUM"_s, book);
            set(u"VALOS_RAKTAR"_s, f(u"VALOSKESZLET"_s));
            set(u"VALOS_WS"_s, f(u"VALOSKESZLET_WS"_s));
            set(u"VALOS_SUM"_s, counted);
        } else {
            set(u"GEPI_KESZLET"_s, f(u"GEPIKESZLET"_s));
            set(u"VALOS_KESZLET"_s, f(u"VALOSKESZLET"_s));
        }
        set(u"ERTEK_GEPI"_s, book * price);
        set(u"ERTEK_VALOS"_s, counted * price);
        table.post();
    }
    return writeCsv(table, fileName);
}

// Writes the table and returns whether the file is there. Each failure handled here ends in the
// same message with the file name.
bool TStockDataForm::writeCsv(DataSet &table, const QString &fileName, const QStringList &columns,
                              const QString &delimiter, const QString &marker)
{
    // One delimiter for the header and the rows alike, so that the file reads back as written.
    TCSVParser csv;
    // Only the first character of each text is used, so "||" separates with a single bar; an empty
    // text falls back to the semicolon or the double quote.
    csv.FDelimiter = delimiter.isEmpty() ? u';' : delimiter.at(0);
    csv.FStringMarker = marker.isEmpty() ? u'"' : marker.at(0);
    csv.HeaderList = columns;
    csv.FNeutraliseFormulas = true;
    csv.numberFormat = neighbours().ProgramNumberFormat();
    const QFileInfo target(fileName);
    // The folder must be writable, and so must the file if it already exists; otherwise no writing
    // is tried.
    bool written =
        QFileInfo(target.absolutePath()).isWritable() && (!target.exists() || target.isWritable());
    if (written) {
        try {
            csv.GenerateCSVFile(fileName, table, false, !columns.isEmpty(), false);
            written = QFileInfo::exists(fileName);
        } catch (const std::runtime_error &) {
            // The check above can't foresee everything, such as a disk that fills up, so an error
            // during writing counts as a failed export too. Exceptions of other kinds pass on to
            // the caller.
            written = false;
        }
    }
    if (!written) {
        m_dialogs.Information(text(u"ExportErrorMessage"_s) + u"\n"_s + fileName, false, itWarning);
        return false;
    }
    return true;
}
