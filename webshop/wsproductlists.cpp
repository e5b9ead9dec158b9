// The product page's list captions, the article numbers and barcodes of document lines, the
// printable price list and the product export table.

#include "webshop/wsdataform.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/fieldvalue.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A field the dataset lacks is passed over, so one list of captions can serve datasets with
// different columns.
void labelIfPresent(DataSet &ds, const QString &field, const QString &label)
{
    if (Field *f = ds.findField(field))
        f->setDisplayLabel(label);
}

} // namespace

// The net and the gross display price get the same caption, so the caption alone does not tell a
// user which of the two columns is shown. The expiry caption goes through textOr, which is given a
// built-in wording as well.
void TWSDataForm::setFilteredProductLabels(DataSet &ds)
{
    const QList<std::pair<QString, QString>> labels = {
        {u"NAME"_s, text(u"NameCaption"_s)},
        {u"QUANTITY"_s, text(u"MennyisegCaption"_s)},
        {u"WSQUANTITY"_s, u"WS "_s + text(u"MennyisegShortCaption"_s)},
        {u"SumQuantity"_s, text(u"StockCaption"_s)},
        {u"QU"_s, text(u"MEshortCaption"_s)},
        {u"TAXName"_s, text(u"AfaCaption"_s)},
        {u"MODEL"_s, text(u"ModelCaption"_s)},
        {u"LISTPRICE"_s, text(u"ListPriceCaption"_s)},
        {u"ListPrice_Display"_s, text(u"EgysegarCaption"_s)},
        {u"ListPrice_Display_Brutto"_s, text(u"EgysegarCaption"_s)},
        {u"MANUFACTURERNAME"_s, text(u"ManufacturerCaption"_s)},
        {u"STATUS"_s, text(u"StatusCaption"_s)},
        {u"ARTICLENR"_s, text(u"CikkszamCaption"_s)},
        {u"BARCODE"_s, text(u"VonalkodCaption"_s)},
        {u"LASTINITIALCOST"_s, text(u"UtbeszarCaption"_s)},
        {u"PRODUCTIONNR"_s, text(u"GyartasiszamCaption"_s)},
        {u"MINIMUMSTOCK"_s, text(u"MinimumStockCaption"_s)},
        {u"NOTE"_s, text(u"NoteCaption"_s)},
        {u"DISCOUNT"_s, text(u"KedvCaption"_s) + u"(%)"_s},
        {u"SPECIALPRICE"_s, text(u"SpecialPriceCaption"_s)},
        {u"SPECIALEXPIRE"_s, textOr(u"WSDiscountExpiryCaption"_s, u"Kedvezmény lejárata"_s)},
        {u"WEIGHT"_s, text(u"WeightCaption"_s) + u"(kg)"_s},
        {u"UNITWEIGHT"_s, text(u"UnitWeightCaption"_s)},
        {u"ISACTIVE"_s, text(u"ActiveWSProductCaption"_s)}};
    for (const auto &[field, label] : labels)
        labelIfPresent(ds, field, label);
}

// Captions for the export columns that FillExportTable fills. The tax name and the tax rate share
// a caption and are told apart by the added " (%)"; the five category columns are numbered 1 to 5.
void TWSDataForm::setExportLabels(DataSet &ds)
{
    const QList<std::pair<QString, QString>> labels = {
        {u"SZJ"_s, text(u"SZJCaption"_s)},
        {u"PRODUCTTYPE"_s, text(u"TypeCaption"_s)},
        {u"NAME"_s, text(u"NameCaption"_s)},
        {u"TAXNAME"_s, text(u"AfaCaption"_s)},
        {u"TAX"_s, text(u"AfaCaption"_s) + u" (%)"_s},
        {u"QU"_s, text(u"MECaption"_s)},
        {u"LISTPRICE"_s, text(u"EgysegarCaption"_s)},
        {u"LASTINITIALCOST"_s, text(u"UtbeszarCaption"_s)},
        {u"CURRENCYCODE"_s, text(u"CurrencyCaption"_s)},
        {u"ARTICLENR"_s, text(u"CikkszamCaption"_s)},
        {u"PRODUCTIONNR"_s, text(u"GyartasiszamCaption"_s)},
        {u"BARCODE"_s, text(u"VonalkodCaption"_s)},
        {u"DISCOUNT"_s, text(u"KedvCaption"_s)},
        {u"SPECIALPRICE"_s, text(u"SpecialPriceCaption"_s)},
        {u"SPECIALEXPIRE"_s, textOr(u"WSDiscountExpiryShortCaption"_s, u"Kedv.lejárata"_s)},
        {u"QUANTITY"_s, text(u"KeszletCaption"_s)},
        {u"WSQUANTITY"_s, u"WS "_s + text(u"KeszletCaption"_s)},
        {u"MINIMUMSTOCK"_s, text(u"MinKeszletCaption"_s)},
        {u"NOTE"_s, text(u"NoteCaption"_s)},
        {u"DESCRIPTION"_s, text(u"DescriptionCaption"_s)},
        {u"ACTIVEITEM"_s, text(u"ActiveCaption"_s)},
        {u"MODEL"_s, text(u"ModelCaption"_s)},
        {u"WEIGHT"_s, text(u"WeightCaption"_s)},
        {u"CATEGORY"_s, text(u"CategoryCaption"_s) + u" 1"_s},
        {u"CATEGORY2"_s, text(u"CategoryCaption"_s) + u" 2"_s},
        {u"CATEGORY3"_s, text(u"CategoryCaption"_s) + u" 3"_s},
        {u"CATEGORY4"_s, text(u"CategoryCaption"_s) + u" 4"_s},
        {u"CATEGORY5"_s, text(u"CategoryCaption"_s) + u" 5"_s}};
    for (const auto &[field, label] : labels)
        labelIfPresent(ds, field, label);
}

namespace {

// A field that already holds the value (null as null) needs no write.
bool holdsValue(const Field &field, const QVariant &value)
{
    // Null is compared with null only: a null value does not match a field holding an empty text
    // or 0, so such a field is still written and ends up null.
    if (value.isNull())
        return field.isNull();
    return !field.isNull() && field.value() == value;
}

} // namespace

// Reads the current row of the product dataset, so the caller must have located the product first.
// The unit weight is read whatever the flags say. With a flag off, its value keeps the default,
// and the callers write that into the line as well, so an off flag does not mean "leave the line's
// field as it is".
TWSDataForm::LineProductValues TWSDataForm::lineProductValues(bool ArticleNr, bool Barcode) const
{
    LineProductValues values;
    if (ArticleNr)
        values.articleNr = rowValue(m_productT, u"ARTICLENR"_s);
    if (Barcode)
        values.barcode = rowValue(m_productT, u"BARCODE"_s);
    values.unitWeight = rowValue(m_productT, u"UNITWEIGHT"_s);
    return values;
}

// Gives the zero-based row of a product from an index that is built once and reused while the
// fetched row count stays the same. An answer of -1 means only that the index can't tell, not that
// the product is missing; locateProduct then does an ordinary search.
int TWSDataForm::ProductRows::rowOf(const DataSet &products, qint64 ProductID)
{
    // While a row is being edited or inserted, the index is neither used nor rebuilt.
    if (products.state() != DataSetState::Browse)
        return -1;
    const int rowCount = products.fetchedRecordCount();
    if (rowCount != m_rowCount) {
        // The first row of each id in view order, as a search finds it: the rows are walked
        // from the last, each id's earlier row written over a later one.
        m_rows.clear();
        m_rowCount = rowCount;
        const Field *id = products.findField(u"ID"_s);
        // The index is keyed by integer, so an ID field of another type switches it off. The -1 is
        // remembered with the row count, and later calls return at once instead of trying again.
        m_idField = id && (id->type() == FieldType::Integer || id->type() == FieldType::LargeInt ||
                           id->type() == FieldType::SmallInt)
                        ? id->index()
                        : -1;
        if (m_idField < 0)
            return -1;
        m_rows.reserve(rowCount);
        // With IDs 5, 7, 5 in rows 0 to 2, the entry for 5 is first set to 2 and then overwritten
        // with 0. Rows with a null ID get no entry, as the conversion to an integer would give
        // them a key that is not theirs.
        for (int row = rowCount - 1; row >= 0; --row) {
            const QVariant value = products.valueAt(row, m_idField);
            if (!FieldValue::isNull(value))
                m_rows.insert(FieldValue::toInteger(value), row);
        }
    }
    if (m_idField < 0)
        return -1;
    const auto found = m_rows.constFind(ProductID);
    if (found == m_rows.cend())
        return -1;
    // The row count alone does not reveal a changed order or one row replaced by another. The cell
    // is therefore read again, and a row that now holds a different ID is answered with -1, which
    // leads to a fresh search instead of the wrong product's values.
    const QVariant held = products.valueAt(*found, m_idField);
    return !FieldValue::isNull(held) && FieldValue::toInteger(held) == ProductID ? *found : -1;
}

// Moves the product dataset to the product and leaves it there; the former position is not
// restored. The result is empty when the dataset is closed or the product is not found.
std::optional<TWSDataForm::LineProductValues>
TWSDataForm::LocatedLineProductValues(qint64 ProductID, bool ArticleNr, bool Barcode,
                                      ProductRows *rows)
{
    if (!m_productT.isActive())
        return std::nullopt;
    // Puts back the earlier Tag instead of 0, so a caller that had already set it keeps its value.
    // The guard below is destroyed first, which means the controls are enabled again while Tag is
    // still 1.
    const QScopedValueRollback quiet(m_productT.Tag, 1);
    m_productT.disableControls();
    const auto enable = qScopeGuard([this] { m_productT.enableControls(); });
    if (!locateProduct(ProductID, rows))
        return std::nullopt;
    return lineProductValues(ArticleNr, Barcode);
}

// Positions the product dataset, through the row index if one is given and has an answer,
// otherwise with locate. The result is false only when that search fails too.
bool TWSDataForm::locateProduct(qint64 ProductID, ProductRows *rows)
{
    const int row = rows ? rows->rowOf(m_productT, ProductID) : -1;
    if (row < 0)
        return m_productT.locate(u"ID"_s, ProductID);
    // The index counts rows from 0 and record numbers start at 1, so row 0 is record 1.
    m_productT.setRecNo(row + 1);
    return true;
}

// Fills a single line from its product. It neither starts an edit nor posts, so Line must already
// accept writes and the caller finishes it. False means the product was not found and the line is
// unchanged. UNITWEIGHT is optional in the dataset, while CIKKSZAM and VONALKOD are expected to
// exist.
bool TWSDataForm::SetLineArticleNrAndBarcode(DataSet &Line, bool ArticleNr, bool Barcode)
{
    const std::optional<LineProductValues> values =
        LocatedLineProductValues(fieldInt(Line, u"CIKKAZO"_s), ArticleNr, Barcode);
    if (!values)
        return false;
    Line.fieldByName(u"CIKKSZAM"_s).setValue(values->articleNr);
    Line.fieldByName(u"VONALKOD"_s).setValue(values->barcode);
    if (Field *weight = Line.findField(u"UNITWEIGHT"_s))
        weight->setValue(values->unitWeight);
    return true;
}

// Walks all lines and brings their article number, barcode and unit weight into step with the
// products. Lines whose product is not found keep their values. Both datasets are left where the
// walk ended, and an error is passed on to the caller after the lines have been put back.
void TWSDataForm::RefreshArticleNrAndBarcode(DataSet &Lines, bool ArticleNr, bool Barcode)
{
    Lines.disableControls();
    m_productT.disableControls();
    Lines.Tag = 1;
    m_productT.Tag = 1;
    m_dialogs.InitProgress(Lines.recordCount(), text(u"CheckBarcodeAndProductNumberInformation"_s));
    // Undoes the preparations above on return as well as on an exception, so the progress display
    // and the disabled controls do not outlast the call.
    struct Restore
    {
        TWSDataForm &f;
        DataSet &lines;
        ~Restore()
        {
            lines.Tag = 0;
            f.m_productT.Tag = 0;
            f.m_dialogs.StopProgress();
            lines.enableControls();
            f.m_productT.enableControls();
        }
    } restore{*this, Lines};
    // The lines that change are written in one transaction, not each in one of its own, begun
    // at the first of them. When a write fails none of them stays, and the lines are read again
    // as they are stored.
    std::optional<TransactionScope> transaction;
    // One index serves the whole walk, so the products are gone through once instead of being
    // searched for each line. It lives for this call only.
    ProductRows rows;
    try {
        for (Lines.first(); !Lines.eof(); Lines.next()) {
            if (locateProduct(fieldInt(Lines, u"CIKKAZO"_s), &rows)) {
                const LineProductValues values = lineProductValues(ArticleNr, Barcode);
                Field *weight = Lines.findField(u"UNITWEIGHT"_s);
                // A line that already holds the values is neither edited nor posted. If this is
                // true of all lines, no transaction is started and nothing is written.
                if (!holdsValue(Lines.fieldByName(u"CIKKSZAM"_s), values.articleNr) ||
                    !holdsValue(Lines.fieldByName(u"VONALKOD"_s), values.barcode) ||
                    (weight && !holdsValue(*weight, values.unitWeight))) {
                    if (!transaction)
                        transaction.emplace(m_data.DataBase);
                    Lines.edit();
                    Lines.fieldByName(u"CIKKSZAM"_s).setValue(values.articleNr);
                    Lines.fieldByName(u"VONALKOD"_s).setValue(values.barcode);
                    if (weight)
                        weight->setValue(values.unitWeight);
                    Lines.post();
                }
            }
            m_dialogs.StepItProgress();
        }
        if (transaction)
            transaction->commit();
    } catch (...) {
        // The order matters: the database is rolled back first, then an open edit is dropped and
        // the pending changes are discarded, and only then are the lines read again. An earlier
        // refresh would meet an unfinished edit or read rows that are about to be undone.
        if (transaction)
            transaction->rollback();
        if (Lines.state() == DataSetState::Edit || Lines.state() == DataSetState::Insert)
            Lines.cancel();
        Lines.cancelUpdates();
        // A failing refresh is only logged, so that the throw below still passes on the original
        // error, which is the one that explains what went wrong.
        try {
            Lines.refresh();
        } catch (const std::exception &e) {
            qWarning("The lines were not read again after a failed refresh of their article "
                     "numbers: %s", e.what());
        }
        throw;
    }
}

// Fills PriceListT from the product list as currently filtered, with all its rows or just those
// selected in the grid. Since the table is emptied or opened first, an earlier list does not mix
// with the new one. An error while filling is passed on after the list's handler and controls are
// restored.
void TWSDataForm::CreatePriceList(bool AllProducts)
{
    DataSet &list = m_filteredProductQ;
    m_dialogs.InitProgress(list.recordCount(), text(u"WaitingStat"_s));
    const Bookmark mark = list.bookmark();
    if (PriceListT.isActive())
        PriceListT.emptyDataSet();
    else
        PriceListT.open();
    // The scroll handler is taken off during the walk, as it would otherwise run for each row
    // passed. It has to be put back both here and in the catch block below.
    const DataSet::Event scrolled = list.afterScroll;
    list.afterScroll = nullptr;
    list.disableControls();
    try {
        for (list.first(); !list.eof(); list.next()) {
            if (AllProducts || neighbours().ProductRowSelected(list)) {
                TCurrencyData currency;
                m_data.GetCurrencyDataByID(fieldInt(list, u"CURRENCYID"_s), currency);
                const double price = fieldFloat(list, u"LISTPRICE"_s);
                PriceListT.append();
                PriceListT.fieldByName(u"PRODUCTNAME"_s).setValue(fieldText(list, u"NAME"_s));
                PriceListT.fieldByName(u"PRICE"_s).setAsFloat(price);
                // TAX is a percentage: a LISTPRICE of 1000 with TAX 27 gives 1270. Both prices
                // stay in the product's own currency, whose symbols are stored beside them.
                PriceListT.fieldByName(u"BRUTTO_PRICE"_s)
                    .setAsFloat(price * (fieldFloat(list, u"TAX"_s) / 100 + 1));
                PriceListT.fieldByName(u"LEFTSYMBOL"_s).setValue(currency.LeftSymbol);
                PriceListT.fieldByName(u"RIGHTSYMBOL"_s).setValue(currency.RightSymbol);
                PriceListT.fieldByName(u"QU"_s).setValue(fieldText(list, u"QU"_s));
                PriceListT.fieldByName(u"ARTICLENR"_s).setValue(fieldText(list, u"ARTICLENR"_s));
                PriceListT.post();
            }
            m_dialogs.StepItProgress();
        }
    } catch (...) {
        list.afterScroll = scrolled;
        list.enableControls();
        m_dialogs.StopProgress();
        throw;
    }
    // Chosen after filling, so the rows are sorted for printing by article number when the setting
    // is 1 and by product name for any other setting.
    PriceListT.setIndexName(config().GetPriceListOrderBy() == 1 ? u"ARTICLENR_IDX"_s
                                                                 : u"PRODUCTNAME_IDX"_s);
    list.afterScroll = scrolled;
    list.enableControls();
    RefreshProductListQuery(false);
    if (m_productViewT.isActive())
        m_productViewT.refresh();
    // The list has just been queried again, so the marked row may no longer be there. The price
    // list is complete by now, and the failed return is therefore ignored.
    try {
        list.gotoBookmark(mark);
    } catch (const std::exception &) {
    }
    m_dialogs.StopProgress();
}

// Rebuilds PRODUCT_EXPORT from the product list and answers false, without throwing, when a step
// fails with a std::exception. The list is walked with Tag at 1 and its controls disabled, and
// both are restored on either way out.
bool TWSDataForm::FillExportTable(bool AllProducts)
{
    DataSet &list = m_filteredProductQ;
    DataSet &out = ProductExportT;
    const bool anySelected = neighbours().AnyProductRowSelected();
    const Bookmark mark = list.isActive() ? list.bookmark() : Bookmark();
    list.Tag = 1;
    list.disableControls();
    try {
        // The stored rows are deleted before the dataset is closed and opened again, so that it
        // starts out empty and holds no rows of an earlier export.
        m_data.DataBase.execute(u"DELETE FROM PRODUCT_EXPORT"_s);
        if (out.isActive())
            out.close();
        out.open();
        for (list.first(); !list.eof(); list.next()) {
            // No selection at all is treated as "export everything". With ten rows listed, three
            // selected and AllProducts false, three are exported; with none selected, all ten are.
            // CreatePriceList has no such rule and goes by each row's selection.
            if (!(AllProducts || !anySelected || neighbours().ProductRowSelected(list)))
                continue;
            const int id = fieldInt(list, u"ID"_s);
            out.append();
            out.fieldByName(u"ID"_s).setAsInteger(id);
            // These columns carry the same name in the list and in the export table and are copied
            // unchanged, nulls included. The fields that need another source or a conversion
            // follow one by one.
            for (const QString &name :
                 {u"PRODUCTTYPE"_s, u"SZJ"_s, u"NAME"_s, u"TAX"_s, u"QU"_s, u"LISTPRICE"_s,
                  u"LASTINITIALCOST"_s, u"ARTICLENR"_s, u"PRODUCTIONNR"_s, u"BARCODE"_s,
                  u"DISCOUNT"_s, u"SPECIALPRICE"_s, u"QUANTITY"_s, u"WSQUANTITY"_s,
                  u"MINIMUMSTOCK"_s, u"NOTE"_s, u"ACTIVEITEM"_s, u"MODEL"_s, u"WEIGHT"_s,
                  u"UNITWEIGHT"_s, u"CONVERSEVATPAY"_s})
                out.fieldByName(name).setValue(list.fieldByName(name).value());
            out.fieldByName(u"TAXNAME"_s).setValue(rowValue(list, u"TAXName"_s));
            TCurrencyData currency;
            m_data.GetCurrencyDataByID(fieldInt(list, u"CURRENCYID"_s), currency);
            out.fieldByName(u"CURRENCYCODE"_s).setValue(currency.Code);
            // The list holds the expiry as seconds since 1970, the export as a date and time. A
            // value of 0 or less means no expiry, and the column is then left unset instead of
            // showing a date in 1970.
            const qint64 expire = fieldInt64(list, u"SPECIALEXPIRE"_s);
            if (expire > 0)
                out.fieldByName(u"SPECIALEXPIRE"_s)
                    .setAsDateTime(QDateTime::fromSecsSinceEpoch(expire));
            out.fieldByName(u"DESCRIPTION"_s).setValue(GetProductDescriptionByID(id));
            Cursor c = m_data.DataBase.openCursor(
                u"SELECT CATEGORY.NAME AS CategoryName FROM CATEGORY, PRODUCT_CATEGORY WHERE "
                "CATEGORY.ID=PRODUCT_CATEGORY.CATEGORYID AND PRODUCT_CATEGORY.PRODUCTID=?;"_s,
                {id});
            const QStringList columns{u"CATEGORY"_s, u"CATEGORY2"_s, u"CATEGORY3"_s,
                                      u"CATEGORY4"_s, u"CATEGORY5"_s};
            // The column count is tested before next(), so a sixth category is not fetched. A
            // product with two categories fills CATEGORY and CATEGORY2 and leaves the other three
            // unset. The query sets no order, so which category comes first is up to the database.
            for (int i = 0; i < columns.size() && c.next(); ++i)
                out.fieldByName(columns[i]).setValue(c.toString(0));
            out.post();
        }
        // Stays inside the try block, so an error while the posted rows are being stored also
        // makes the export answer false.
        out.applyUpdates();
    } catch (const std::exception &) {
        list.enableControls();
        list.Tag = 0;
        return false;
    }
    list.Tag = 0;
    list.enableControls();
    // Failing to return to the former row does not spoil an export that is already stored, so the
    // answer stays true.
    try {
        if (mark.isValid())
            list.gotoBookmark(mark);
    } catch (const std::exception &) {
    }
    return true;
}
