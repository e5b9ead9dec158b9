// Matching a closing document's customer, supplier and units with the master data.

#include "data/datamodule/tdataform.h"
#include "data/datamodule/datasetrules.h"
#include "data/datamodule/fieldreaders.h"

#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using FieldPairs = QList<std::pair<QString, QString>>; // document field -> master-data field

// The same list serves for comparing and for copying, so a pair added here takes part in both. The
// eight separate address parts are listed only on request, because the users of the list read
// every named field from the document.
FieldPairs customerPairs(bool detailedAddress)
{
    FieldPairs pairs{{u"VevoNev"_s, u"NAME"_s},
                     {u"VevoIrsz"_s, u"ZIP"_s},
                     {u"VEVOVAROS"_s, u"CITY"_s},
                     {u"VevoCim"_s, u"ADDRESS"_s}};
    if (detailedAddress)
        pairs += FieldPairs{{u"CUSTOMER_ADDRESSTYPE"_s, u"ADDRESSTYPE"_s},
                            {u"CUSTOMER_HOUSENR"_s, u"HOUSENR"_s},
                            {u"CUSTOMER_LOTNUMBER"_s, u"LOTNUMBER"_s},
                            {u"CUSTOMER_DISTRICT"_s, u"DISTRICT"_s},
                            {u"CUSTOMER_BUILDING"_s, u"BUILDING"_s},
                            {u"CUSTOMER_STAIRWAYNR"_s, u"STAIRWAYNR"_s},
                            {u"CUSTOMER_FLOOR"_s, u"FLOOR"_s},
                            {u"CUSTOMER_DOORNR"_s, u"DOORNR"_s}};
    pairs += FieldPairs{{u"VevoBankElotag"_s, u"ACCOUNTPREFIX"_s},
                        {u"VevoBank"_s, u"ACCOUNTNR"_s},
                        {u"VevoAdoszam"_s, u"TAXNR"_s}};
    return pairs;
}

// The name is not among the pairs: SearchNewSzallito finds the row by it and writes it separately.
// The list depends on no argument, so one static copy serves all calls.
const FieldPairs &supplierPairs()
{
    static const FieldPairs pairs{{u"SzallitoIrsz"_s, u"ZIP"_s},
                                  {u"SZALLITOVAROS"_s, u"CITY"_s},
                                  {u"SzallitoCim"_s, u"ADDRESS"_s},
                                  {u"SzallitoBankElotag"_s, u"ACCOUNTPREFIX"_s},
                                  {u"SzallitoBank"_s, u"ACCOUNTNR"_s},
                                  {u"SzallitoAdoszam"_s, u"TAXNR"_s}};
    return pairs;
}

// Every pair is equal, or the document leaves its value empty. Texts compare exactly.
bool pairsAgree(const DataSet &source, const DataSet &target, const FieldPairs &pairs)
{
    for (const auto &[from, to] : pairs) {
        const QString value = source.fieldByName(from).asString();
        if (!value.isEmpty() && value != target.fieldByName(to).asString())
            return false;
    }
    return true;
}

// Copies each value as it is, empty ones included, whereas pairsAgree passes over those. The name
// in except is a document field, not a master-data one; left at its default it matches no pair and
// the whole list is copied. The target row must already be in append or edit state.
void copyPairs(const DataSet &source, DataSet &target, const FieldPairs &pairs,
               const QString &except = QString())
{
    for (const auto &[from, to] : pairs)
        if (from != except)
            target.fieldByName(to).setValue(source.fieldByName(from).value());
}

// A row being appended or edited is dropped, so that a failed write leaves nothing behind.
void dropUnfinished(DataSet &dataSet)
{
    // Both steps are needed, since a write can fail before the post, with the row still open, or
    // between the post and applyUpdates, with the row waiting as a pending change.
    if (isEditing(dataSet))
        dataSet.cancel();
    dataSet.cancelUpdates();
}

// The new customer's id into the document's VevoAzo, posted.
void writeCustomerId(DataSet &source, int customerId)
{
    // A row already being edited is taken as it stands, so its other unsaved changes go out with
    // this post.
    if (!isEditing(source))
        source.edit();
    source.fieldByName(u"VevoAzo"_s).setAsInteger(customerId);
    source.post();
}

// A line with a DEPOSITID field holding a non-zero value.
bool isDepositLine(const DataSet &lines)
{
    // Looked up with findField because a line table may lack the column; such a table simply has
    // no deposit lines.
    const Field *deposit = lines.findField(u"DEPOSITID"_s);
    return deposit && deposit->asInteger() != 0;
}

// Product ids a line may carry besides a product's: -1 marks a line that never names a
// product, -10 one whose new product is made as PRODUCTTYPE 2.
constexpr qint64 NoProductLine = -1;
constexpr qint64 ProductType2Line = -10;

} // namespace

// Belongs between append and post, while the new row is current. Only a null or 0 id is replaced;
// one that is already set stays.
void TDataForm::giveNewCustomerId(DataSet &customers)
{
    // The webshop module's customer dataset gives its rows their ids; one that does not is
    // given one from the shared generator.
    Field &id = customers.fieldByName(u"ID"_s);
    if (id.isNull() || id.asInteger() == 0)
        id.setAsInteger(GetNewID());
}

// Brings the document's customer into the master data. If VEVOAZO matches no customer, or
// DirectAsNew is set, a new one is made; a customer that differs from the document is updated; one
// that agrees is left alone. Returns true only for a new customer, whose id then stands in
// NewCustomerID and in the document. After an update or a match NewCustomerID is 0.
bool TDataForm::SearchNewVevo(DataSet &SourceTable, bool DirectAsNew, int &NewCustomerID)
{
    NewCustomerID = 0;
    DataSet &customers = webshopModule().CustomerT();
    // Leftover changes are dropped first, so that the applyUpdates below writes nothing but this
    // customer.
    customers.cancelUpdates();
    if (customers.isActive())
        customers.refresh();
    else
        customers.open();
    // With the filter on, locate would miss an inactive customer, and the document would create
    // that customer a second time.
    customers.setFiltered(false);

    const auto restoreFilter = [this, &customers] {
        // The filter returns only if inactive customers are to stay hidden. Both the normal and
        // the failing way out call this.
        if (!currentConfig().GetShowInactiveCustomers()) {
            customers.setFilter(u"ACTIVEITEM=1"_s);
            customers.setFiltered(true);
        }
    };

    bool created = false;
    try {
        // The dataset object itself is compared, by address: these two line up with the detailed
        // address pairs, and every other document is treated as having a plain address.
        const bool detailed = &SourceTable == &SzlakifT_TMP || &SourceTable == &Elo_SzlakifT_TMP;
        const FieldPairs pairs = customerPairs(detailed);
        const bool found =
            customers.locate(u"ID"_s, SourceTable.fieldByName(u"VEVOAZO"_s).value());
        if (!found || DirectAsNew) {
            customers.append();
            copyPairs(SourceTable, customers, pairs);
            customers.fieldByName(u"NAME"_s).setValue(SourceTable.fieldByName(u"VevoNev"_s).value());
            // Records whether the address was taken over in separate parts, in step with the pairs
            // just copied.
            customers.fieldByName(u"SEPADDR"_s).setAsInteger(detailed ? 1 : 0);
            giveNewCustomerId(customers);
            customers.post();
            customers.applyUpdates();
            NewCustomerID = int(customers.fieldByName(u"ID"_s).asInteger());
            writeCustomerId(SourceTable, NewCustomerID);
            created = true;
        } else if (!pairsAgree(SourceTable, customers, pairs)) {
            customers.edit();
            // For a document with a plain address, ADDRESS takes part in the comparison but is not
            // overwritten, so the customer keeps the stored one.
            copyPairs(SourceTable, customers, pairs, detailed ? QString() : u"VevoCim"_s);
            customers.fieldByName(u"NAME"_s).setValue(SourceTable.fieldByName(u"VevoNev"_s).value());
            customers.post();
            customers.applyUpdates();
        }
    } catch (...) {
        // The unfinished row is dropped before the filter comes back, and only then does the error
        // go on.
        dropUnfinished(customers);
        restoreFilter();
        throw;
    }
    restoreFilter();
    return created;
}

// Finds the supplier by name without regard to case, so ABC and abc are one supplier. Returns true
// only when a new row was made; a plain match and an update both give false.
bool TDataForm::SearchNewSzallito(DataSet &SourceTable)
{
    DataSet &customers = webshopModule().CustomerT();
    if (!customers.isActive())
        customers.open();
    const QVariant name = SourceTable.fieldByName(u"SzallitoNev"_s).value();
    try {
        if (!customers.locate(u"NAME"_s, name, LocateOption::CaseInsensitive)) {
            customers.append();
            copyPairs(SourceTable, customers, supplierPairs());
            customers.fieldByName(u"NAME"_s).setValue(name);
            customers.fieldByName(u"SEPADDR"_s).setAsInteger(0);
            giveNewCustomerId(customers);
            customers.post();
            // The post may already have written the row, so applyUpdates is called only if
            // something is still waiting.
            if (customers.pendingCount() > 0)
                customers.applyUpdates();
            // The supplier's id goes into VevoAzo, the same document field that holds a customer's
            // id.
            writeCustomerId(SourceTable, int(customers.fieldByName(u"ID"_s).asInteger()));
            return true;
        }
        if (!pairsAgree(SourceTable, customers, supplierPairs())) {
            customers.edit();
            copyPairs(SourceTable, customers, supplierPairs(), u"SzallitoCim"_s);
            // The match ignored case, so the spelling may differ; the document's is taken over
            // here, along with the other values that led to the update.
            customers.fieldByName(u"NAME"_s).setValue(name);
            customers.post();
            if (customers.pendingCount() > 0)
                customers.applyUpdates();
        }
    } catch (...) {
        dropUnfinished(customers);
        throw;
    }
    return false;
}

// Tells whether a document has lines without a product. Only 0 and NULL count, so lines marked -1
// or -10 do not. Document types outside the list answer false without a query.
bool TDataForm::NeedSearchNewArticle(TMainCertificateType CertificateType, int CertificateID)
{
    QString table;
    switch (CertificateType) {
    case ctInvoice: table = u"SZLAKIT_TMP"_s; break;
    case ctDelivery: table = u"SZLEVT_TMP"_s; break;
    case ctQuotation: table = u"AJANLT_TMP"_s; break;
    case ctIncomingCert: table = u"BEBIZT_TMP"_s; break;
    default: return false;
    }
    // The table name comes from the list above; the id goes in as a parameter.
    const QVariant count = DataBase.scalar(u"SELECT COUNT(ID) NACOUNTER FROM "_s + table +
                                               u" WHERE (SZAMLAAZO = ?) AND ((CIKKAZO = 0) OR "
                                               u"(CIKKAZO IS NULL))"_s,
                                           {CertificateID});
    return count.toInt() > 0;
}

// Adds the units that the document uses and MeT lacks. Case is ignored, so kg on a line is covered
// by KG in the table. Deposit lines are passed over. The document's cursor is moved and ends on
// the last line.
void TDataForm::SearchNewME(DataSet &SourceTable)
{
    SourceTable.first();
    SourceTable.disableControls();
    m_dialogs.InitProgress(SourceTable.recordCount(), text(u"SearchNewQUInformation"_s));
    try {
        if (!MeT.isActive())
            MeT.open();
        while (!SourceTable.eof()) {
            m_dialogs.StepItProgress();
            if (!isDepositLine(SourceTable)) {
                const QString unit = SourceTable.fieldByName(u"ME"_s).asString();
                // A line without a unit names none to add.
                if (!unit.isEmpty() && !MeT.locate(u"ME"_s, unit, LocateOption::CaseInsensitive)) {
                    // Only the name is set here. The id and the default flag come from MeT's
                    // afterInsert handler, so attachMasterDataRules must have run before.
                    MeT.append();
                    MeT.fieldByName(u"ME"_s).setAsString(unit);
                    MeT.post();
                }
            }
            SourceTable.next();
        }
    } catch (...) {
        // Only the unit just being added is dropped; those posted for earlier lines stay.
        if (isEditing(MeT))
            MeT.cancel();
        m_dialogs.StopProgress();
        SourceTable.enableControls();
        throw;
    }
    // An empty document leaves the remembered unit alone. Otherwise the last line's unit replaces
    // the one that MeT's afterPost handler may have stored during the loop.
    if (SourceTable.recordCount() > 0) {
        SourceTable.last();
        currentConfig().SetLastME(SourceTable.fieldByName(u"ME"_s).asString());
    }
    m_dialogs.StopProgress();
    SourceTable.enableControls();
}

// The result is above 0 in every case, which lets the callers divide by it.
double TDataForm::priceFactorOf(int CurrencyID)
{
    // A missing currency, or one without a usable multiplier, counts as 1.
    const double factor = GetCurrencyFactorByID(CurrencyID);
    return factor > 0 ? factor : 1.0;
}

// Starts from EGYSEGAR and prefers Egysegar_Origin where that differs. With gross prices the tax
// is taken out of the origin price only. Example: EGYSEGAR 900, origin 1270, AFA 27 and
// ENVFEEPRICE 50 give 1270 / 1.27 = 1000, less 50, so 950. With originFallback an origin of 0 or
// less is ignored and EGYSEGAR stays; without it such an origin is used, and the result can be 0
// or negative, which callers must expect.
double TDataForm::lineNetUnitPrice(const DataSet &line, bool originFallback) const
{
    const double unitPrice = floatOrZero(line, u"EGYSEGAR"_s);
    double price = unitPrice;
    if (const Field *originField = line.findField(u"Egysegar_Origin"_s)) {
        const double origin = originField->isNull() ? 0.0 : originField->asFloat();
        if (origin != unitPrice && !(originFallback && origin <= 0)) {
            price = origin;
            if (fUnitPriceInBrutto)
                price = origin / (floatOrZero(line, u"AFA"_s) / 100.0 + 1.0);
        }
    }
    return price - floatOrZero(line, u"ENVFEEPRICE"_s);
}

// Converts the line's price by dividing by the document currency's factor and multiplying by the
// product currency's: 800 with factors 400 and 1 becomes 2. Equal currencies skip this step.
// Returns true only if a price was written.
bool TDataForm::updateListPriceFromLine(const DataSet &line, int ProductID, int CertCurrencyID)
{
    double price = lineNetUnitPrice(line, true);
    const int productCurrency = GetProductCurrencyID(ProductID);
    if (productCurrency != CertCurrencyID)
        price = price / priceFactorOf(CertCurrencyID) * priceFactorOf(productCurrency);
    // Put as a negation so that a result that is not a number is refused along with 0 and negative
    // prices.
    if (!(price > 0))
        return false;
    // This goes past the product datasets, which show the new price only after SearchNewCikk
    // refreshes them at its end.
    ExecuteSQL(u"UPDATE PRODUCT SET LISTPRICE = %1 WHERE ID = %2;"_s.arg(
                   SqlLiteral::number(price), SqlLiteral::integer(ProductID)),
               false);
    return true;
}

// Settles which tax data the new product may take from the line, then lets appendProductFromLine
// do the writing inside one transaction. Returns the new product's id or passes the error on.
int TDataForm::newProductFromLine(TMainCertificateType CertificateType, DataSet &line,
                                  const QString &name, int CertCurrencyID)
{
    WebshopDataModule &webshop = webshopModule();
    DataSet &products = webshop.ProductT();
    DataSet &descriptions = webshop.ProductDescriptionT();
    const TPageType page = pageState().ActualPage();
    TConfig &config = currentConfig();
    // The open page decides here, not CertificateType. The invoice page always takes over the tax
    // key; the quotation and delivery pages do so only if their own setting allows it.
    const bool taxAndSzj = page == pgInvoice ||
                           (page == pgAjanlat && config.GetModifyTaxAndSzj_OnQuotationClose()) ||
                           (page == pgSzallitolevel && config.GetModifyTaxAndSzj_OnDeliveryClose());
    // On the quotation and delivery pages SZJ follows the same setting as the tax key. On all
    // other pages it is copied, even where the tax key is not.
    const bool szj = (page != pgAjanlat && page != pgSzallitolevel) || taxAndSzj;

    // The product and its name stand or fall together: a product without its name would be
    // made again at every close, since the look-up by name never finds it.
    TransactionScope transaction(DataBase);
    try {
        const int productId =
            appendProductFromLine(CertificateType, line, name, CertCurrencyID, taxAndSzj, szj);
        transaction.commit();
        return productId;
    } catch (...) {
        // The rollback comes first, so that the refresh below reads the restored state.
        transaction.rollback();
        dropUnfinished(products);
        dropUnfinished(descriptions);
        // The datasets give up the rows the rollback took back; the first error is the one
        // that goes on.
        try {
            products.refresh();
            descriptions.refresh();
        } catch (...) {
        }
        throw;
    }
}

// Runs inside the transaction of newProductFromLine and cleans up nothing itself: on an error the
// open rows are left for that method to drop.
int TDataForm::appendProductFromLine(TMainCertificateType CertificateType, DataSet &line,
                                     const QString &name, int CertCurrencyID, bool taxAndSzj,
                                     bool szj)
{
    WebshopDataModule &webshop = webshopModule();
    DataSet &products = webshop.ProductT();
    DataSet &descriptions = webshop.ProductDescriptionT();
    products.append();
    // The webshop module's product dataset gives its rows their ids; one that does not is given
    // one from the shared generator.
    Field &id = products.fieldByName(u"ID"_s);
    if (id.isNull() || id.asInteger() == 0)
        id.setAsInteger(GetNewID());
    // The price of an incoming document never becomes a list price; SearchNewCikk leaves its price
    // updates off for that type as well.
    if (CertificateType != ctIncomingCert) {
        // In the currency the new row starts with; the document's is set just after.
        const Field &startCurrency = products.fieldByName(u"CURRENCYID"_s);
        const double listPrice =
            lineNetUnitPrice(line, false) / priceFactorOf(CertCurrencyID) *
            (startCurrency.isNull() ? 1.0 : priceFactorOf(int(startCurrency.asInteger())));
        // A price of 0 or less is not written, and the field keeps what the new row started with.
        if (listPrice > 0)
            products.fieldByName(u"LISTPRICE"_s).setAsFloat(listPrice);
    }
    if (szj)
        products.fieldByName(u"SZJ"_s).setValue(line.fieldByName(u"SZJ"_s).value());
    products.fieldByName(u"PRODUCTIONNR"_s).setValue(line.fieldByName(u"GYARTSZAM"_s).value());
    products.fieldByName(u"QU"_s).setValue(line.fieldByName(u"ME"_s).value());
    const Field &taxKey = line.fieldByName(u"AFAAZO"_s);
    // A product never takes the built-in reverse-charge key (-100).
    if (taxAndSzj && !taxKey.isNull() && taxKey.asInteger() != -100) {
        if (!TaxT.isActive())
            TaxT.open();
        // Id and rate are taken together from the key found, so they cannot contradict each other.
        // If the key is not found, both keep the new row's values.
        if (TaxT.locate(u"ID"_s, taxKey.value())) {
            products.fieldByName(u"TAXID"_s).setValue(TaxT.fieldByName(u"ID"_s).value());
            products.fieldByName(u"TAX"_s).setValue(TaxT.fieldByName(u"TAXVALUE"_s).value());
        }
    }
    products.fieldByName(u"CURRENCYID"_s).setAsInteger(CertCurrencyID);
    if (line.fieldByName(u"CIKKAZO"_s).asInteger() == ProductType2Line)
        products.fieldByName(u"PRODUCTTYPE"_s).setAsInteger(2);
    // Taken before the post, while the new row is surely current; the description row and the
    // caller both need it.
    const int productId = int(id.asInteger());
    products.post();

    // Its name in the default language, on the new product's row.
    descriptions.append();
    Field &owner = descriptions.fieldByName(u"PRODUCTID"_s);
    // The dataset may have filled in the owner already; a missing or different one is replaced, so
    // the name cannot land on another product.
    if (owner.isNull() || owner.asInteger() != productId)
        owner.setAsInteger(productId);
    Field &locale = descriptions.fieldByName(u"LOCALE"_s);
    // A language the dataset has already set is kept.
    if (locale.asString().isEmpty())
        locale.setAsString(GetDefaultLanguageLocale());
    descriptions.fieldByName(u"NAME"_s).setAsString(name);
    descriptions.post();
    // The product is applied before its description, because the description refers to the
    // product's id.
    if (products.pendingCount() > 0)
        products.applyUpdates();
    if (descriptions.pendingCount() > 0)
        descriptions.applyUpdates();
    return productId;
}

// Gives the document's lines their products: each line's name is looked up, and the line is then
// linked to the product found, given a new one or left alone. If the settings ask for it, the list
// prices of products found are brought up to the line's price. Each line is looked up afresh,
// after the products of earlier lines have been committed.
void TDataForm::SearchNewCikk(TMainCertificateType CertificateType, DataSet &SourceTable,
                              const QString &CertName, int CertCurrencyID)
{
    Q_UNUSED(CertName)
    WebshopDataModule &webshop = webshopModule();
    DataSet &products = webshop.ProductT();
    DataSet &descriptions = webshop.ProductDescriptionT();
    DataSet &productView = webshop.ProductViewT();
    const bool updatePrices =
        currentConfig().GetUpdateProductPriceOnCertClose() && CertificateType != ctIncomingCert;

    SourceTable.first();
    SourceTable.disableControls();
    products.disableControls();
    products.Tag = 1; // the product dataset's handlers stay quiet meanwhile
    m_dialogs.InitProgress(SourceTable.recordCount(), text(u"SearchNewProductInformation"_s));
    // For the failing way out only. The normal end does the same steps itself, because its
    // refreshes have to come in between.
    const auto finish = [&] {
        m_dialogs.StopProgress();
        products.Tag = 0;
        products.enableControls();
        SourceTable.enableControls();
    };

    bool productsChanged = false;
    try {
        if (!products.isActive())
            products.open();
        if (!descriptions.isActive())
            descriptions.open();
        while (!SourceTable.eof()) {
            m_dialogs.StepItProgress();
            const Field &productId = SourceTable.fieldByName(u"CIKKAZO"_s);
            // Deposit lines, lines marked -1 and lines without a positive quantity need no
            // product. The negated comparison covers 0 and negative quantities alike.
            if (isDepositLine(SourceTable) || productId.asInteger() == NoProductLine ||
                !(floatOrZero(SourceTable, u"MENNYISEG"_s) > 0)) {
                SourceTable.next();
                continue;
            }
            const QString name = SourceTable.fieldByName(u"CIKKNEV"_s).asString().trimmed();
            const int found = GetProductIdByName(name);
            // Read before the line is changed. Ids such as -10 count as linked here, which is why
            // the branch for new products names that value separately.
            const bool linked = !productId.isNull() && productId.asInteger() != 0;
            if (found > 0) {
                if (!linked) {
                    if (!isEditing(SourceTable))
                        SourceTable.edit();
                    SourceTable.fieldByName(u"CIKKAZO"_s).setAsInteger(found);
                    SourceTable.post();
                }
                if (updatePrices && !name.isEmpty()) {
                    if (!productView.isActive())
                        productView.open();
                    // A price is updated only for a product that the view contains. The reload at
                    // the end is asked for only if a price was really written.
                    if (productView.locate(u"ID"_s, found) &&
                        updateListPriceFromLine(SourceTable, found, CertCurrencyID))
                        productsChanged = true;
                }
            } else if (!linked || productId.asInteger() == ProductType2Line) {
                // Reached when the name is unknown and the line has no id or is marked -10. A line
                // with any other id keeps it, even if its name is not found. Each product has its
                // own transaction, so an error on a later line does not take back those made
                // before it.
                const int created =
                    newProductFromLine(CertificateType, SourceTable, name, CertCurrencyID);
                productsChanged = true;
                if (!isEditing(SourceTable))
                    SourceTable.edit();
                SourceTable.fieldByName(u"CIKKAZO"_s).setAsInteger(created);
                SourceTable.post();
            }
            SourceTable.next();
        }
    } catch (...) {
        // Nothing half-written stays in the product datasets.
        dropUnfinished(products);
        dropUnfinished(descriptions);
        // The line in progress is given up as well, while ids already posted to earlier lines
        // stay.
        if (isEditing(SourceTable))
            SourceTable.cancel();
        finish();
        throw;
    }

    m_dialogs.StopProgress();
    // Refreshed while Tag is still 1 and the controls are off, so that neither the product
    // handlers nor the screen react to the reload.
    products.refresh();
    descriptions.refresh();
    products.Tag = 0;
    products.enableControls();
    SourceTable.enableControls();
    // The dependent lists are reloaded only after a product was added or repriced; a line that was
    // merely linked changes nothing in them. Lists that are not open are left closed.
    if (productsChanged) {
        DataSet &filtered = webshop.FilteredProductQ();
        filtered.cancelUpdates();
        if (filtered.isActive())
            filtered.refresh();
        if (productView.isActive())
            productView.refresh();
    }
}
