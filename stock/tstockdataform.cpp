// The stock data module's core: life cycle, stock movements, warnings and look-ups.

#include "stock/tstockdataform.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"
#include "webshop/wsdataform.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

StockNeighbours::~StockNeighbours() = default;

TStockDataForm::TStockDataForm(TDataForm &data, TWSDataForm &webshop, ShellServices &shell,
                               DocumentRounding &rounding, DialogService &dialogs,
                               TKorvProvider &provider)
    : m_data(data)
    , m_ws(webshop)
    , m_shell(shell)
    , m_rounding(rounding)
    , m_dialogs(dialogs)
    , m_provider(provider)
{
    defineGoodsReceiptDataSets();
    defineInventoryDataSets();
    defineStockListDataSet();
    attachGoodsReceiptRules();
    attachInventoryRules();
    // The lines have their fields once open: each opening takes the labels of the language.
    for (DataSet *lines : {&LeltartT, &BebiztT_TMP})
        m_links.push_back(
            std::make_unique<OnOpenLink>(*lines, [this](DataSet &) { RefreshDatasetLanguage(); }));
}

TStockDataForm::~TStockDataForm()
{
    // The links hold references to datasets of this object and callbacks that capture it. Clearing
    // them here, before any member is destroyed, keeps this independent of the order in which the
    // members are declared.
    m_links.clear();
}

void TStockDataForm::DataModuleCreate()
{
    // No stock list has been built yet, so the flag starts set; CreateKeszletList() clears it.
    StockListNeedRefresh = true;
    WSInventoryFillInProgress = false;
    OpenTables();
}

void TStockDataForm::DataModuleDestroy()
{
    CloseTables();
}

void TStockDataForm::CloseTables()
{
    // Only the stored goods receipts are closed here. The drafts, the inventory datasets and the
    // stock list keep their state.
    if (BebiztT.isActive())
        BebiztT.close();
    if (BebizfT.isActive())
        BebizfT.close();
}

QList<DataSet *> TStockDataForm::dataSets() const
{
    return m_dataSets;
}

TConfig &TStockDataForm::config() const
{
    // The shell may have no settings to hand out. Whatever reads them, such as stockRounding() and
    // through it counters() and every stock movement, then ends in this exception.
    TConfig *config = m_shell.config();
    if (!config)
        throw std::logic_error("The stock data module needs the program settings");
    return *config;
}

QString TStockDataForm::text(const QString &key, const QString &fallback) const
{
    // An empty answer counts as no translation. Without a fallback the result is an empty string,
    // so a missing key shows as a blank title.
    const QString value = m_provider.GetValue(key);
    return value.isEmpty() ? fallback : value;
}

StockNeighbours &TStockDataForm::neighbours() const
{
    // Callers need no null check: with nothing set they get the idle object, whose methods do
    // nothing or return defaults. The cast is needed because this method is const and the idle
    // object is a member; it has no data that a call could change.
    return m_neighbours ? *m_neighbours : const_cast<StockNeighbours &>(m_idleNeighbours);
}

bool TStockDataForm::grossEntry() const
{
    return m_data.fUnitPriceInBrutto;
}

StockRounding TStockDataForm::stockRounding() const
{
    // Both values are read again at each call, so a changed setting counts from the next movement
    // on.
    StockRounding rounding;
    rounding.sensitivity = m_rounding.BaseRoundData().Sensitivity;
    rounding.precisionLimit = config().GetRoundPrecisionLimit();
    return rounding;
}

TRoundDataStorage TStockDataForm::baseRounding() const
{
    return m_rounding.BaseRoundData();
}

NumberFormat TStockDataForm::numberFormat() const
{
    return neighbours().ProgramNumberFormat();
}

StockCounters TStockDataForm::counters() const
{
    return StockCounters(m_data.DataBase, stockRounding());
}

bool TStockDataForm::ModifyKeszletByProduct(int StockID, int ProductID, double Quantity,
                                            bool Increment)
{
    // The sign comes from Increment: quantity 3 adds 3, or -3 when Increment is false, and a
    // negative quantity turns the direction round. Unlike moveRows(), this neither sets
    // StockListNeedRefresh nor reads the products again.
    const StockCounter counter = stockCounterOf(StockID);
    return counters().add(ProductID, counter, Increment ? Quantity : -Quantity);
}

// Walks the source from its first row to its end and adds each row's signed quantity to one
// counter. The loop opens no transaction of its own: when the third of five rows fails, undoing
// the first two is up to a transaction of the caller. The source's cursor is not put back where it
// was.
void TStockDataForm::moveRows(bool Increment, DataSet &Source, const QString &FieldName,
                              int StockID, bool withProgress)
{
    if (!Source.isActive())
        return;
    // The stock id is checked before the progress window opens and the controls are switched off,
    // so a wrong id throws with nothing to clean up. The one StockCounters object gives all rows
    // of the run the same rounding.
    const StockCounter counter = stockCounterOf(StockID);
    StockCounters stock = counters();
    if (withProgress)
        m_dialogs.InitProgress(Source.recordCount(), text(u"ModifyStockInformation"_s));
    // Keeps attached views from following the cursor through every row. Both ways out below must
    // switch the controls on again.
    Source.disableControls();
    try {
        for (Source.first(); !Source.eof(); Source.next()) {
            const int product = fieldInt(Source, u"CIKKAZO"_s);
            const double quantity = floatOrZero(Source, FieldName);
            stock.add(product, counter, Increment ? quantity : -quantity);
            if (withProgress)
                m_dialogs.StepItProgress();
        }
    } catch (...) {
        // Rows before the failing one may have been moved already, so the failure path also marks
        // the stock list as outdated and reads the products again before the error goes on to the
        // caller.
        Source.enableControls();
        if (withProgress)
            m_dialogs.StopProgress();
        StockListNeedRefresh = true;
        refreshProducts();
        throw;
    }
    Source.enableControls();
    if (withProgress)
        m_dialogs.StopProgress();
    StockListNeedRefresh = true;
    refreshProducts();
}

void TStockDataForm::ModifyKeszletByTable(bool Increment, DataSet &SourceTable,
                                          const QString &Cikkmennyiseg_FieldName, int StockID)
{
    moveRows(Increment, SourceTable, Cikkmennyiseg_FieldName, StockID, false);
}

void TStockDataForm::ModifyKeszletByQuery(bool Increment, DataSet &SourceQuery,
                                          const QString &Cikkmennyiseg_FieldName, int StockID)
{
    moveRows(Increment, SourceQuery, Cikkmennyiseg_FieldName, StockID, true);
}

// The product dataset shows the counters as the database now holds them; a product being
// edited keeps its edit and is read again later.
void TStockDataForm::refreshProducts()
{
    // Inside an open transaction the reading is skipped, since a rollback would leave counters on
    // show that were never stored. The dataset then keeps its old figures until it is refreshed
    // after the transaction.
    DataSet &products = m_ws.ProductT();
    if (products.isActive() && products.state() == DataSetState::Browse &&
        !m_data.DataBase.inTransaction())
        products.refresh();
}

int TStockDataForm::GetNegativOrMinKeszlet(int CikkAzo, double Mennyiseg)
{
    // Services (type 2) and the product with id -1 are left out, so they get no warning, just like
    // an unknown id. Only the program stock is looked at, not the webshop's.
    Cursor row = m_data.DataBase.openCursor(
        u"SELECT ID, QUANTITY, MINIMUMSTOCK, PRODUCTTYPE FROM PRODUCT WHERE (ID=?) AND "
        "(PRODUCTTYPE<>?) AND (ID<>?)"_s,
        {CikkAzo, 2, -1});
    if (!row.next())
        return 0;
    // With a stock of 10 and a minimum of 5, taking 6 leaves 4 and gives 1 if the minimum warning
    // is on. Taking 12 leaves -2 and goes to the negative branch.
    const double rest = row.toDouble(1) - Mennyiseg;
    const double minimum = row.toDouble(2);
    const bool minWarning = config().GetFigyelmeztetes_KeszletMin();
    if (rest > 0 && rest <= minimum && minWarning)
        return 1;
    if (rest < 0) {
        // When the warning for negative stock is off but the one for the minimum is on, a negative
        // rest is still reported, as 1.
        if (config().GetFigyelmeztetes_KeszletNulla())
            return 2;
        return minWarning ? 1 : 0;
    }
    return 0;
}

double TStockDataForm::GetMinKeszletKulonbseg(double Keszlet, double Minkesz)
{
    // Positive when stock is missing, negative when there is more than the minimum: stock 3 with
    // minimum 5 gives 2, stock 8 gives -3.
    return Minkesz - Keszlet;
}

bool TStockDataForm::IsServiceItem(int ProductID)
{
    return m_data.DataBase.scalar(u"SELECT PRODUCTTYPE FROM PRODUCT WHERE ID=?"_s, {ProductID})
               .toInt() == 2;
}

double TStockDataForm::GetProductQuantityByID(int ProductID, bool WithWSQuantity)
{
    Cursor row = m_data.DataBase.openCursor(
        u"SELECT QUANTITY, WSQUANTITY FROM PRODUCT WHERE ID=?"_s, {ProductID});
    // An unknown product gives 0, which the caller cannot tell from an empty stock. For a known
    // one with 7 in the program and 2 in the webshop the result is 7, or 9 with WithWSQuantity.
    if (!row.next())
        return 0;
    return row.toDouble(0) + (WithWSQuantity ? row.toDouble(1) : 0);
}

double TStockDataForm::GetKeszletByCikkazo(int CikkAzo)
{
    return m_data.DataBase.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {CikkAzo})
        .toDouble();
}

double TStockDataForm::GetKeszletByCikknev(const QString &CikkNev)
{
    // The view's name is joined into the statement because SQL takes no parameter for a table
    // name; the product name is bound. The query has no order, so when several products share the
    // name, whichever row comes first counts.
    Cursor row = m_data.DataBase.openCursor(
        u"SELECT QUANTITY FROM "_s + m_data.productViewName() + u" WHERE NAME=?"_s, {CikkNev});
    return row.next() ? row.toDouble(0) : 0;
}

double TStockDataForm::GetEgysegarByCikkAzo(int CikkAzo)
{
    return m_data.DataBase.scalar(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {CikkAzo})
        .toDouble();
}

void TStockDataForm::RefreshDatasetLanguage()
{
    // The links made in the constructor call this whenever LeltartT or BebiztT_TMP opens. Each
    // call labels both of them and the stock list, so labels are also set on a dataset that is
    // closed at that moment.
    labelStockList();
    const auto label = [](DataSet &ds, const QString &field, const QString &caption) {
        ds.setFieldLabel(field, caption);
    };
    label(LeltartT, u"CIKKNEV"_s, text(u"DenominationCaption"_s));
    label(LeltartT, u"CIKKSZAM"_s, text(u"CikkszamCaption"_s));
    label(LeltartT, u"VONALKOD"_s, text(u"VonalkodCaption"_s));
    label(LeltartT, u"VALOSKESZLET"_s, text(u"ValosKeszletCaption"_s));
    label(LeltartT, u"GEPIKESZLET"_s, text(u"GepiKeszletCaption"_s));
    label(LeltartT, u"UTBESZAR"_s, text(u"UtbeszarCaption"_s));
    label(LeltartT, u"BRUTTOAR"_s,
          text(u"EgysegarCaption"_s) + u'(' + text(u"BruttoCaption"_s) + u')');
    label(LeltartT, u"UserName"_s, text(u"UserCaption"_s));
    label(LeltartT, u"VALOSKESZLET_WS"_s, u"WS - "_s + text(u"ValosKeszletCaption"_s));
    label(LeltartT, u"GEPIKESZLET_WS"_s, u"WS - "_s + text(u"GepiKeszletCaption"_s));
    label(LeltartT, u"ProductQU"_s, text(u"MEshortCaption"_s));
    label(BebiztT_TMP, u"SZJ"_s, text(u"SZJCaption"_s));
    label(BebiztT_TMP, u"CIKKNEV"_s, text(u"DenominationCaption"_s));
    label(BebiztT_TMP, u"AfaNev"_s, text(u"AfaCaption"_s));
    label(BebiztT_TMP, u"MENNYISEG"_s, text(u"MennyisegCaption"_s));
    label(BebiztT_TMP, u"ME"_s, text(u"MECaption"_s));
    // The title says whether unit prices are entered gross or net. It is put together at the time
    // of the call, so a change of the entry mode shows after the next relabelling.
    label(BebiztT_TMP, u"Egysegar_Calc"_s,
          (grossEntry() ? text(u"GrossShortPrefixCaption"_s, u"Br."_s)
                        : text(u"NetShortPrefixCaption"_s, u"Ne."_s)) +
              text(u"EgysegarCaption"_s));
    label(BebiztT_TMP, u"KEDVEZMENY"_s, text(u"KedvezmenyShortCaption"_s) + u" (%)"_s);
    label(BebiztT_TMP, u"Ertek"_s, text(u"BruttoErtekCaption"_s));
}
