/*
 * Carries one product through its editor, working on the datasets that TWSDataForm shares with
 * other code. beginNew or beginExisting positions the product and its description rows, and the
 * session then ends through closeWithOk or closeWithCancel. OK runs the checks, takes the table
 * lock and saves in one transaction; Cancel drops the edits, or the whole product if it was new.
 * Once a product is saved or discarded, afterClose releases the lock and resets the flags.
 * Category removals are only collected and hidden by a filter until save carries them out.
 */
#include "masterdata/products/producteditsession.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/masterdatarecords.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/shared/flagscope.h"
#include "webshop/wsdataform.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Inventory datasets may lack some of the columns; those are passed over without an error.
void setFieldIfPresent(DataSet &ds, const QString &name, const QVariant &value)
{
    if (Field *field = ds.findField(name))
        field->setValue(value);
}

} // namespace

ProductEditSession::ProductEditSession(TDataForm &data, TWSDataForm &ws, ProductEditorHost &host)
    : m_data(data)
    , m_ws(ws)
    , m_host(host)
{
}

// The datasets may be gone already: the link filter keeps its own share of the removals.
ProductEditSession::~ProductEditSession() = default;

void ProductEditSession::beginNew(int copyFrom)
{
    DataSet &products = m_ws.ProductT();
    DataSet &names = m_ws.ProductDescriptionT();
    if (!products.isActive())
        products.open();
    if (!m_ws.LanguageT.isActive())
        m_ws.LanguageT.open();
    IsNewCikk = true;
    // Only the source id is noted here; copyPendingProduct does the copying later. The value -1
    // stands for no copy.
    ProductByProductID = copyFrom;
    m_removedCategories->clear();
    setCategoryFilter(false);
    products.append();
    // afterClose compares this with the stored value to notice a product that was switched off
    // during the session.
    m_activeOnStart = fieldInt(products, u"ACTIVEITEM"_s) == 1;
    // The id is taken while the product row is still unposted, because the description rows below
    // need it.
    const int id = fieldInt(products, u"ID"_s);
    QStringList localeList;
    for (m_ws.LanguageT.first(); !m_ws.LanguageT.eof(); m_ws.LanguageT.next())
        localeList.append(fieldText(m_ws.LanguageT, u"LOCALE"_s));
    // With no languages listed, the default locale still gives the product one description row to
    // hold its name.
    if (localeList.isEmpty())
        localeList.append(m_data.GetDefaultLanguageLocale());
    if (!names.isActive())
        names.open();
    // These rows are posted at once, ahead of the product itself, which is why deleteNewProduct
    // has to delete them by product id when the editor is cancelled.
    for (const QString &locale : localeList) {
        names.append();
        names.fieldByName(u"PRODUCTID"_s).setAsInteger(id);
        names.fieldByName(u"LOCALE"_s).setAsString(locale);
        names.post();
    }
    names.locate(u"LOCALE"_s, m_data.GetDefaultLanguageLocale());
}

bool ProductEditSession::beginExisting(int productId)
{
    DataSet &products = m_ws.ProductT();
    if (!products.isActive())
        products.open();
    // The open dataset may not hold the product yet, so it is read again once before giving up. On
    // false the session's flags and pending removals are still as they were.
    if (!products.locate(u"ID"_s, productId)) {
        products.refresh();
        if (!products.locate(u"ID"_s, productId))
            return false;
    }
    IsNewCikk = false;
    m_removedCategories->clear();
    setCategoryFilter(false);
    m_activeOnStart = fieldInt(products, u"ACTIVEITEM"_s) == 1;
    DataSet &names = m_ws.ProductDescriptionT();
    if (!names.isActive())
        names.open();
    names.locate(u"LOCALE"_s, m_data.GetDefaultLanguageLocale());
    return true;
}

void ProductEditSession::copyPendingProduct()
{
    if (ProductByProductID == -1)
        return;
    const int source = ProductByProductID;
    // Cleared before the copy starts, so a second call does nothing, even if this one finds no
    // source row.
    ProductByProductID = -1;
    DataSet &products = m_ws.ProductT();
    // The columns are read by position: their order here must match the list of copied fields
    // below, with NAME at index 4. A source without a description in the default locale yields no
    // row, and nothing is copied.
    Cursor row = m_data.DataBase.openCursor(
        u"SELECT PRODUCTTYPE, PRODUCTSUBTYPE, ACTIVEITEM, SZJ, PRODUCTDESCRIPTION.NAME, TAXID, "
        "QU, LISTPRICE, LASTINITIALCOST, ARTICLENR, PRODUCTIONNR, DISCOUNT, NOTE, TAX, QUID "
        "FROM PRODUCT, PRODUCTDESCRIPTION WHERE (PRODUCT.ID=?) AND "
        "(PRODUCTDESCRIPTION.PRODUCTID=?) AND (PRODUCTDESCRIPTION.LOCALE=?)"_s,
        {source, source, m_data.GetDefaultLanguageLocale()});
    if (!row.next())
        return;
    if (products.state() == DataSetState::Insert) {
        const QStringList copied{u"PRODUCTTYPE"_s, u"PRODUCTSUBTYPE"_s, u"ACTIVEITEM"_s,
                                 u"SZJ"_s,         u"NAME"_s,           u"TAXID"_s,
                                 u"QU"_s,          u"LISTPRICE"_s,      u"LASTINITIALCOST"_s,
                                 u"ARTICLENR"_s,   u"PRODUCTIONNR"_s,   u"DISCOUNT"_s,
                                 u"NOTE"_s,        u"TAX"_s,            u"QUID"_s};
        for (int i = 0; i < copied.size(); ++i) {
            // The name belongs to the description row, so it is skipped here and written there
            // afterwards.
            if (copied[i] != u"NAME"_s)
                products.fieldByName(copied[i]).setValue(row.value(i));
        }
    }
    DataSet &names = m_ws.ProductDescriptionT();
    editIfNeeded(names);
    names.fieldByName(u"NAME"_s).setAsString(row.toString(4));
}

QString ProductEditSession::currentLocale() const
{
    return rowText(m_ws.ProductDescriptionT(), u"LOCALE"_s);
}

QStringList ProductEditSession::locales() const
{
    QStringList list;
    DataSet &languages = m_ws.LanguageT;
    if (!languages.isActive())
        return list;
    // The languages dataset is shared, so its position is put back after the walk.
    const Bookmark mark = languages.bookmark();
    for (languages.first(); !languages.eof(); languages.next())
        list.append(fieldText(languages, u"LOCALE"_s));
    if (languages.bookmarkValid(mark))
        languages.gotoBookmark(mark);
    return list;
}

bool ProductEditSession::nameUsedInLocale(const QString &locale, const QString &name,
                                          int productId)
{
    // Empty names are excluded, so two products that both lack a name in this locale do not count
    // as duplicates.
    return anyRow(m_data.DataBase,
                  u"SELECT PRODUCTID FROM PRODUCTDESCRIPTION WHERE LOCALE=? AND NAME=? AND "
                  "NAME<>'' AND PRODUCTID<>?"_s,
                  {locale, name, productId});
}

bool ProductEditSession::switchLanguage(const QString &locale, bool checkUnique)
{
    DataSet &names = m_ws.ProductDescriptionT();
    const int productId = rowInt(m_ws.ProductT(), u"ID"_s);
    // The check comes before the post, so a refused switch leaves the typed name in its row,
    // unposted, for the user to correct.
    if (checkUnique && !names.isEmpty() &&
        nameUsedInLocale(fieldText(names, u"LOCALE"_s), fieldText(names, u"NAME"_s), productId))
        return false;
    if (isEditing(names))
        names.post();
    // Only a row that was found is put into edit; true says no more than that the name check did
    // not refuse.
    if (names.locate(u"LOCALE"_s, locale))
        names.edit();
    return true;
}

void ProductEditSession::setCategoryFilter(bool on)
{
    DataSet &links = m_ws.ProductCategoryT();
    if (on) {
        // The lambda holds the pointer, not a copy of the set, so ids added later count too, once
        // the dataset is filtered again.
        links.onFilterRecord = [removed = m_removedCategories](DataSet &ds) {
            return !removed->contains(fieldInt(ds, u"CATEGORYID"_s));
        };
    } else {
        links.onFilterRecord = nullptr;
    }
    if (links.isActive())
        links.refilter();
}

void ProductEditSession::removeCurrentCategoryLink()
{
    DataSet &links = m_ws.ProductCategoryT();
    if (!links.isActive() || links.isEmpty())
        return;
    // The link is only hidden; the row stays in the table until save removes it, so discard can
    // bring it back by clearing the set.
    m_removedCategories->insert(fieldInt(links, u"CATEGORYID"_s));
    setCategoryFilter(true);
}

void ProductEditSession::addCategoryLink(int categoryId)
{
    // Adding a category whose removal is still pending just takes the removal back, as its link
    // row still exists and a second one would duplicate it. The filter stays on while other
    // removals wait.
    if (m_removedCategories->remove(categoryId)) {
        setCategoryFilter(!m_removedCategories->isEmpty());
        return;
    }
    m_ws.AddProductCategory(rowInt(m_ws.ProductT(), u"ID"_s), categoryId);
}

ProductSaveInput ProductEditSession::saveInput(const CloseOptions &options) const
{
    DataSet &products = m_ws.ProductT();
    ProductSaveInput input;
    input.productId = rowInt(products, u"ID"_s);
    input.name = options.name;
    // A NULL tax or currency id is not passed on as a number; the input's member keeps its initial
    // value.
    if (!rowValue(products, u"TAXID"_s).isNull())
        input.taxId = rowInt(products, u"TAXID"_s);
    if (!rowValue(products, u"CURRENCYID"_s).isNull())
        input.currencyId = rowInt(products, u"CURRENCYID"_s);
    input.unit = rowText(products, u"QU"_s);
    input.webshopBox = options.webshopBox;
    input.webshopSwitch = m_host.webshopEnabled();
    input.subType = rowInt(products, u"PRODUCTSUBTYPE"_s);
    input.drsKind = rowInt(products, u"DRSKIND"_s);
    input.articleNr = rowText(products, u"ARTICLENR"_s);
    input.barcode = rowText(products, u"BARCODE"_s);
    input.defaultLocale = m_data.GetDefaultLanguageLocale();
    // The names come from the table because switchLanguage posts each row as it is left; only the
    // current one can still differ.
    Cursor rows = m_data.DataBase.openCursor(
        u"SELECT LOCALE, NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s, {input.productId});
    while (rows.next())
        input.descriptions.append({rows.toString(0), rows.toString(1)});
    // The current row's unsaved name counts as it is typed.
    const QString current = currentLocale();
    for (auto &row : input.descriptions) {
        if (row.first == current)
            row.second = options.name;
    }
    // A current row that is not in the table yet is added, so the checks see its name too.
    if (!current.isEmpty() &&
        std::none_of(input.descriptions.begin(), input.descriptions.end(),
                     [&](const auto &row) { return row.first == current; }))
        input.descriptions.append({current, options.name});
    return input;
}

ProductEditSession::CloseResult ProductEditSession::closeWithOk(const CloseOptions &options,
                                                                ProductCloseDialogs &dialogs)
{
    DataSet &products = m_ws.ProductT();
    const int productId = rowInt(products, u"ID"_s);
    // The session hands itself to the checks, which look up names, numbers, VAT keys and
    // currencies through its methods. Every result is told, also those that do not refuse, before
    // the refusal is decided.
    const QList<ProductCheckResult> results =
        ProductSaveChecks::run(saveInput(options), *this);
    for (const ProductCheckResult &result : results)
        dialogs.tell(result);
    if (ProductSaveChecks::refused(results))
        return CloseResult::Aborted;

    // OK saves on every page: the user has said so, no question follows.
    if (!m_locked) {
        // The lock is asked for only when the session does not hold it. If save throws, m_locked
        // stays set, and the next OK goes on with the same lock.
        if (!m_host.lockProductTables())
            return CloseResult::Aborted;
        m_locked = true;
    }
    // A cost of 0 asks nothing. With cost 120 and list price 100 the user is asked; the dialog is
    // last in the condition, so it appears only when all the rest holds.
    const double cost = rowValue(products, u"LASTINITIALCOST"_s).toDouble();
    if (options.warnPriceTooSmall && cost != 0 &&
        cost > rowValue(products, u"LISTPRICE"_s).toDouble() && !dialogs.askPriceTooSmall()) {
        // The window stays open for another try: the lock is not kept meanwhile.
        m_host.unlockProductTables();
        m_locked = false;
        return CloseResult::Aborted;
    }
    // The order matters: the inventory line copies the product's fields after they are saved, and
    // afterClose comes last because it gives up the lock.
    save(options);
    takeInventoryLine();
    afterClose(productId, dialogs);
    return CloseResult::Saved;
}

void ProductEditSession::save(const CloseOptions &options)
{
    DataSet &products = m_ws.ProductT();
    DataSet &names = m_ws.ProductDescriptionT();
    DataSet &links = m_ws.ProductCategoryT();
    const int productId = fieldInt(products, u"ID"_s);
    const QString defaultLocale = m_data.GetDefaultLanguageLocale();
    {
        TransactionScope scope(m_data.DataBase);
        auto reread = qScopeGuard([&] {
            // A failed save leaves nothing written: the datasets read the rows again.
            for (DataSet *ds : {&products, &names, &links}) {
                try {
                    if (ds->isActive() && !isEditing(*ds))
                        ds->refresh();
                } catch (const std::exception &) {
                }
            }
        });
        editIfNeeded(products);
        if (!names.isEmpty()) {
            // Only the current locale's row takes the typed name; the others were posted when the
            // language was switched.
            editIfNeeded(names);
            names.fieldByName(u"NAME"_s).setAsString(options.name);
        }
        // The marks are worked out from the product's present status, so this comes before those
        // fields are written. A mark without a value leaves its field as it is.
        const ProductWebshopMarks marks = ProductWebshopMarks::forSave(
            IsNewCikk, productId, fieldInt(products, u"WSPRODUCT"_s),
            fieldInt(products, u"STATUS"_s), options.webshopBox, m_host.webshopEnabled());
        const auto mark = [&](const QString &field, const std::optional<int> &value) {
            if (value)
                products.fieldByName(field).setAsInteger(*value);
        };
        mark(u"STATUS"_s, marks.status);
        mark(u"IMAGESTATUS"_s, marks.imageStatus);
        mark(u"BIGIMAGESTATUS"_s, marks.bigImageStatus);
        mark(u"WEBID"_s, marks.webId);
        mark(u"WSPRODUCT"_s, marks.wsProduct);
        mark(u"ISDELETE"_s, marks.isDelete);
        // The expiry is stored as seconds since 1970 at midnight UTC of the chosen day: 2 January
        // 1970 gives 86400. With the special price on but no valid date, the stored expiry is left
        // alone; with it off, price, expiry and discount are all set to zero.
        if (options.specialOn && options.specialExpiry.isValid()) {
            products.fieldByName(u"SPECIALEXPIRE"_s)
                .setAsInteger(QDateTime(options.specialExpiry, QTime(0, 0), QTimeZone::utc())
                                  .toSecsSinceEpoch());
        } else if (!options.specialOn) {
            products.fieldByName(u"SPECIALPRICE"_s).setAsFloat(0);
            products.fieldByName(u"SPECIALEXPIRE"_s).setAsInteger(0);
            products.fieldByName(u"DISCOUNT"_s).setAsFloat(0);
        }
        products.post();
        if (isEditing(names))
            names.post();
        // Locales without a name get the default locale's name. This must follow the post of the
        // names, since the default name is read back from the table.
        if (m_host.webshopEnabled()) {
            const QString defaultName =
                m_data.DataBase
                    .scalar(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=? AND LOCALE=?"_s,
                            {productId, defaultLocale})
                    .toString();
            m_data.DataBase.execute(
                u"UPDATE PRODUCTDESCRIPTION SET NAME=? WHERE PRODUCTID=? AND "
                "(NAME IS NULL OR NAME='')"_s,
                {defaultName, productId});
        }
        if (!m_removedCategories->isEmpty()) {
            // The filter has to go first: it hides exactly the links that must be located here.
            // RemoveProductCategory takes no id, so the locate before it chooses the link.
            setCategoryFilter(false);
            for (int categoryId : std::as_const(*m_removedCategories)) {
                if (links.locate(u"CATEGORYID"_s, categoryId))
                    m_ws.RemoveProductCategory();
            }
            m_removedCategories->clear();
        }
        scope.commit();
        reread.dismiss();
    }
    // The save is committed, so a failure to read the rows again is swallowed rather than reported
    // as a failed save. The product is located again because a refresh may move the current row.
    try {
        products.refresh();
        products.locate(u"ID"_s, productId);
        names.refresh();
        if (links.isActive())
            links.refresh();
    } catch (const std::exception &) {
    }
    if (NeedCikkBeir) {
        m_data.CikkBeir();
        m_ws.ReopenProductListQ();
    }
}

void ProductEditSession::deleteNewProduct(int productId)
{
    DataSet &products = m_ws.ProductT();
    DataSet &names = m_ws.ProductDescriptionT();
    if (isEditing(names))
        names.cancel();
    // A product row never posted only needs its insert cancelled. One that was posted is removed
    // through the dataset, with ProductAutoDelete set for that removal.
    if (products.state() == DataSetState::Insert) {
        products.cancel();
    } else if (products.locate(u"ID"_s, productId)) {
        FlagScope noGuard(m_ws.ProductAutoDelete, true);
        products.remove();
    }
    // Its names, the links added while it was open and its fee rows go with it.
    TransactionScope scope(m_data.DataBase);
    m_data.DataBase.execute(u"DELETE FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s, {productId});
    m_data.DataBase.execute(u"DELETE FROM PRODUCT_CATEGORY WHERE PRODUCTID=?"_s, {productId});
    m_data.DataBase.execute(u"DELETE FROM PRODUCT_ENVFEE WHERE PRODUCTID=?"_s, {productId});
    // This also catches a posted product that the dataset could not locate.
    m_data.DataBase.execute(u"DELETE FROM PRODUCT WHERE ID=?"_s, {productId});
    scope.commit();
    try {
        names.refresh();
    } catch (const std::exception &) {
    }
}

void ProductEditSession::discard()
{
    DataSet &products = m_ws.ProductT();
    DataSet &names = m_ws.ProductDescriptionT();
    m_removedCategories->clear();
    setCategoryFilter(false);
    // Read before anything is cancelled, because cancelling an insert takes the row and its id
    // away.
    const int productId = rowInt(products, u"ID"_s);
    if (IsNewCikk) {
        deleteNewProduct(productId);
        return;
    }
    if (isEditing(names))
        names.cancel();
    if (isEditing(products))
        products.cancel();
}

void ProductEditSession::closeWithCancel(ProductCloseDialogs &dialogs)
{
    DataSet &links = m_ws.ProductCategoryT();
    // The id is needed by afterClose, and after discard the current row may be another product.
    const int productId = rowInt(m_ws.ProductT(), u"ID"_s);
    discard();
    try {
        if (links.isActive())
            links.refresh();
    } catch (const std::exception &) {
    }
    if (DataSet *line = m_host.editedInventoryLine())
        line->cancel();
    // A discarded new product has no row any more, so this only resets the flags and releases a
    // held lock.
    afterClose(productId, dialogs);
}

void ProductEditSession::takeInventoryLine()
{
    // The product is handed over only when the host shows the inventory page and has a line being
    // edited.
    if (m_host.actualPage() != pgLeltar)
        return;
    DataSet *line = m_host.editedInventoryLine();
    if (!line)
        return;
    DataSet &products = m_ws.ProductT();
    setFieldIfPresent(*line, u"Cikkszam"_s, rowValue(products, u"ARTICLENR"_s));
    setFieldIfPresent(*line, u"Cikkazo"_s, rowValue(products, u"ID"_s));
    setFieldIfPresent(*line, u"CikkNev"_s, rowValue(m_ws.ProductDescriptionT(), u"NAME"_s));
    setFieldIfPresent(*line, u"GepiKeszlet"_s, rowValue(products, u"QUANTITY"_s));
    // A counted quantity already entered is kept; only an empty one becomes 0.
    if (Field *real = line->findField(u"ValosKeszlet"_s); real && real->isNull())
        real->setAsFloat(0);
    setFieldIfPresent(*line, u"CURRENCYID"_s, rowValue(products, u"CURRENCYID"_s));
    setFieldIfPresent(*line, u"Utbeszar"_s, rowValue(products, u"LASTINITIALCOST"_s));
    // The gross price comes from the net list price and the tax percentage: 1000 at 27 gives 1000
    // * (0.27 + 1) = 1270.
    setFieldIfPresent(*line, u"BruttoAr"_s,
                      floatOrZero(products, u"LISTPRICE"_s) *
                          (floatOrZero(products, u"TAX"_s) / 100 + 1));
    line->post();
    m_host.inventoryLineTaken();
}

void ProductEditSession::afterClose(int productId, ProductCloseDialogs &dialogs)
{
    // The guard runs on each way out, an exception included. The lock is therefore held until the
    // question below has been answered and the assignments are deleted.
    auto reset = qScopeGuard([&] {
        NewCikkFromImport = false;
        IsNewCikk = false;
        if (m_locked) {
            m_host.unlockProductTables();
            m_locked = false;
        }
    });
    Cursor row = m_data.DataBase.openCursor(u"SELECT ACTIVEITEM FROM PRODUCT WHERE ID=?"_s,
                                            {productId});
    // Only a product that still exists, was active at the start and is not active now gets past
    // this.
    if (!row.next() || !m_activeOnStart || row.toInt(0) == 1)
        return;
    row.close();
    const int assignments =
        m_data.DataBase.scalar(u"SELECT COUNT(CIKKID) FROM CIKKSYNC WHERE CIKKID=?"_s, {productId})
            .toInt();
    if (assignments > 0 && dialogs.askDeleteImportAssignments())
        m_data.DataBase.execute(u"DELETE FROM CIKKSYNC WHERE CIKKID=?"_s, {productId});
}

ProductVatKey ProductEditSession::vatKey(int taxId)
{
    Cursor row = m_data.DataBase.openCursor(u"SELECT ID, NAME, TAXVALUE FROM TAX WHERE ID=?"_s,
                                            {taxId});
    // An unknown id comes back with an empty name and rate 0 instead of an error.
    if (!row.next())
        return {taxId, QString(), 0};
    return {int(row.toInt(0)), row.toString(1), row.toDouble(2)};
}

bool ProductEditSession::currencyInWebshop(int currencyId)
{
    return m_data.IsWSCurrency(currencyId);
}

bool ProductEditSession::taxInWebshop(int taxId)
{
    return m_data.IsWSTax(taxId);
}

std::optional<int> ProductEditSession::atkKeyId()
{
    double rate = 0;
    // The lookup also fills in the rate, which is not needed here; its -1 for "not found" becomes
    // an empty optional.
    const int id = m_data.GetAfaazoByAfanev(u"ATK"_s, rate);
    return id == -1 ? std::nullopt : std::optional<int>(id);
}

void ProductEditSession::rememberUnit(const QString &unit)
{
    m_data.MESaveTofile(unit);
}

bool ProductEditSession::nameUsedByOther(const QString &name, int productId)
{
    // Unlike nameUsedInLocale, this looks across all locales and trims the name first.
    return anyRow(m_data.DataBase,
                  u"SELECT PRODUCTID FROM PRODUCTDESCRIPTION WHERE NAME=? AND PRODUCTID<>?"_s,
                  {name.trimmed(), productId});
}

bool ProductEditSession::articleNrUsedByOther(const QString &articleNr, int productId)
{
    // There is no exception for an empty number here: it is compared like any other value.
    return anyRow(m_data.DataBase, u"SELECT ID FROM PRODUCT WHERE ARTICLENR=? AND ID<>?"_s,
                  {articleNr, productId});
}

bool ProductEditSession::barcodeUsedByOther(const QString &barcode, int productId)
{
    return anyRow(m_data.DataBase, u"SELECT ID FROM PRODUCT WHERE BARCODE=? AND ID<>?"_s,
                  {barcode, productId});
}
