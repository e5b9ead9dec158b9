// The rules of the webshop data module on local edits: defaults of new rows, guards before
// deletes, the row states of products, categories and their links, and the customer pre-fill.

#include "webshop/wsdataform.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Installs the edit rules for products, customers and categories as dataset handlers, and provides
// the calls that add, remove and link such rows. The attach methods set handlers that fill new
// rows, compute display fields and stop a delete through abortSilently, which the guards rely on
// not to return. New products and customers can also take values from the document being drafted
// on the active page. STATUS records what a row still owes the webshop: new categories and
// category links start at 2, and removing a category, for instance, deletes a row at 2 but marks
// one in another state as 4.
enum RowStatus { StatusInStep = 0, StatusChanged = 1, StatusNew = 2, StatusDeleted = 4 };

void setInt(DataSet &ds, const QString &field, qint64 value)
{
    ds.fieldByName(field).setAsInteger(value);
}

} // namespace

void TWSDataForm::attachProductRules()
{
    m_productT.afterInsert = [this](DataSet &ds) { newProduct(ds); };
    m_productT.beforePost = [this](DataSet &ds) {
        // A Tag other than 0 switches this handler off, as does a row that is not being edited.
        // Otherwise the post stores the current number of fee rows: with three rows in the open
        // fee dataset ENVFEEADDED becomes 3, and with the dataset closed it becomes 0.
        if (ds.Tag != 0 || !isEditing(ds))
            return;
        ds.fieldByName(u"ENVFEEADDED"_s).setAsInteger(m_productEnvFeeT.isActive()
                                                          ? m_productEnvFeeT.recordCount()
                                                          : 0);
    };
    m_productT.beforeDelete = [this](DataSet &ds) { guardProductDelete(ds); };
    m_productT.onCalcFields = [this](DataSet &ds) {
        // Display fields keep their previous state while Tag is set or the main form is not
        // active.
        if (ds.Tag != 0 || !neighbours().MainFormActive())
            return;
        const double price = fieldFloat(ds, u"LISTPRICE"_s);
        showPriceAndType(ds, price);
    };
    // m_links owns the link, so the field handlers set up here depend on the module keeping that
    // entry.
    m_links.push_back(std::make_unique<OnOpenLink>(m_productT, [this](DataSet &ds) {
        ds.fieldByName(u"TAXID"_s).onChange = [this](Field &f) {
            config().SetLastAfaID(int(f.asInteger()));
        };
        // Typed text in these number fields goes through requiredTypedNumber first, which gets
        // text() as its way to look up wording by key.
        for (const QString &name : {u"LISTPRICE"_s, u"LASTINITIALCOST"_s, u"MINIMUMSTOCK"_s,
                                    u"DISCOUNT"_s, u"SPECIALPRICE"_s, u"WEIGHT"_s})
            ds.fieldByName(name).onSetText = [this](Field &f, const QString &typed) {
                f.setAsFloat(
                    requiredTypedNumber(typed, [this](const QString &key) { return text(key); }));
            };
        // A null price shows as blank rather than 0, and a stored one in its shortest exact form,
        // so 12.5 reads "12.5" without trailing zeros.
        ds.fieldByName(u"LISTPRICE"_s).onGetText = [](const Field &f, bool) {
            return f.isNull() ? QString()
                              : QString::number(f.asFloat(), 'g', QLocale::FloatingPointShortest);
        };
    }));

    m_productDescriptionT.afterInsert = [this](DataSet &ds) { newProductDescription(ds); };
    m_productDescriptionT.beforePost = [](DataSet &ds) {
        // Trimming is a courtesy: if it throws a standard exception, the post still goes ahead.
        try {
            Field &name = ds.fieldByName(u"NAME"_s);
            name.setValue(name.asString().trimmed());
        } catch (const std::exception &) {
        }
    };

    m_productEnvFeeT.onNewRecord = [this](DataSet &ds) {
        // The fee row is tied to whichever product is current at this moment, so m_productT must
        // stand on the right row before a fee is added.
        setInt(ds, u"PRODUCTID"_s, rowInt(m_productT, u"ID"_s));
        ds.fieldByName(u"QUANTITY"_s).setAsFloat(0);
    };
    m_productEnvFeeT.beforeDelete = [this](DataSet &) {
        if (!confirmed(u"DeleteConfirm"_s))
            abortSilently();
    };
}

// Picks the line dataset of the document type on the active page. The result is null for other
// pages, and for the incoming document page when no draft exists, so callers must test it before
// use.
DataSet *TWSDataForm::activeDraftLines()
{
    switch (neighbours().ActualPage()) {
    case pgInvoice:
        return &m_data.SzlakitT_TMP;
    case pgAjanlat:
        return &m_data.AjanltT_TMP;
    case pgSzallitolevel:
        return &m_data.SzlevtT_TMP;
    case pgBejovoBizonylat:
        return m_data.incomingCertDraft() ? &m_data.incomingCertDraft()->incomingCertDraftLines()
                                          : nullptr;
    default:
        return nullptr;
    }
}

// Fills the defaults first and lets the draft line overwrite some of them afterwards. That order
// matters, since defaults set last would wipe out what came from the document.
void TWSDataForm::newProduct(DataSet &ds)
{
    setInt(ds, u"ID"_s, m_data.GetNewID());
    for (const QString &zero :
         {u"WEBID"_s, u"MANUFACTURERID"_s, u"STATUS"_s, u"IMAGESTATUS"_s, u"BIGIMAGESTATUS"_s,
          u"QUANTITYSTATUS"_s, u"SPECIALEXPIRE"_s, u"PRODUCTSUBTYPE"_s, u"GENERATEDBARCODE"_s,
          u"SHOWONFIRSTPAGE"_s, u"PLUID"_s, u"PLUSTATUS"_s, u"CLASSNUMBERTYPE"_s,
          u"MEDIATEDSERVICE"_s, u"CONVERSEVATPAY"_s})
        setInt(ds, zero, 0);
    for (const QString &zero : {u"LISTPRICE"_s, u"SPECIALPRICE"_s, u"QUANTITY"_s,
                                u"MINIMUMSTOCK"_s, u"LASTINITIALCOST"_s, u"DISCOUNT"_s})
        ds.fieldByName(zero).setAsFloat(0);
    setInt(ds, u"ISACTIVE"_s, 1);
    setInt(ds, u"ACTIVEITEM"_s, 1);
    setInt(ds, u"PRODUCTTYPE"_s, 1);
    for (const QString &empty : {u"ARTICLENR"_s, u"PRODUCTIONNR"_s, u"BARCODE"_s, u"NOTE"_s})
        ds.fieldByName(empty).setAsString(QString());
    // Unit, currency and tax defaults are stored both as an ID and as values copied into the
    // product row, except the currency, of which only the ID is kept.
    TQUData qu;
    m_data.GetDefaultQU(qu);
    setInt(ds, u"QUID"_s, qu.ID);
    ds.fieldByName(u"QU"_s).setAsString(qu.Name);
    TCurrencyData currency;
    m_data.GetDefaultCurrencyData(currency);
    setInt(ds, u"CURRENCYID"_s, currency.ID);
    ds.fieldByName(u"SZJ"_s).setAsString(config().GetDefaultVTSZSZJ());
    TTaxData tax;
    m_data.GetDefaultTaxData(tax);
    setInt(ds, u"TAXID"_s, tax.ID);
    ds.fieldByName(u"TAX"_s).setAsFloat(tax.Value);

    // Values are copied from a document only when NeedCikkBeir() asks for it; otherwise the row
    // keeps plain defaults.
    if (!neighbours().NeedCikkBeir())
        return;
    DataSet *line = activeDraftLines();
    if (!line || !line->isActive() || line->isEmpty())
        return;
    // A blank or null column in the draft line never replaces a default. With EGYSEGAR at 450 the
    // new LISTPRICE is 450, while a null EGYSEGAR leaves the 0 set above.
    if (!rowText(*line, u"SZJ"_s).isEmpty())
        ds.fieldByName(u"SZJ"_s).setAsString(rowText(*line, u"SZJ"_s));
    if (!rowText(*line, u"ME"_s).isEmpty())
        ds.fieldByName(u"QU"_s).setAsString(rowText(*line, u"ME"_s));
    if (!rowValue(*line, u"AFA"_s).isNull())
        ds.fieldByName(u"TAX"_s).setAsFloat(line->fieldByName(u"AFA"_s).asFloat());
    if (!rowValue(*line, u"EGYSEGAR"_s).isNull())
        ds.fieldByName(u"LISTPRICE"_s).setAsFloat(line->fieldByName(u"EGYSEGAR"_s).asFloat());
}

void TWSDataForm::newProductDescription(DataSet &ds)
{
    ds.fieldByName(u"LOCALE"_s).setAsString(defaultLocale());
    ds.fieldByName(u"NAME"_s).setAsString(QString());
    ds.fieldByName(u"DESCRIPTION"_s).setAsString(QString());
    if (!neighbours().NeedCikkBeir())
        return;
    // The name stays blank unless the draft line has text in CIKKNEV; a page without draft lines
    // gives null here and changes nothing.
    DataSet *line = activeDraftLines();
    if (line && !rowText(*line, u"CIKKNEV"_s).isEmpty())
        ds.fieldByName(u"NAME"_s).setAsString(rowText(*line, u"CIKKNEV"_s));
}

// The net and gross list price and the product type as a product list shows them.
void TWSDataForm::showPriceAndType(DataSet &ds, double price)
{
    ds.fieldByName(u"ListPrice_Display"_s).setValue(subtotalText(price));
    // TAX is a percentage, so a net price of 1000 with TAX 27 is multiplied by 1.27 and shown as a
    // gross price of 1270.
    ds.fieldByName(u"ListPrice_Display_Brutto"_s)
        .setValue(subtotalText(price * (fieldFloat(ds, u"TAX"_s) / 100 + 1)));
    // Type 0 shows a question mark, 1 and 2 show their translated codes, and any other number
    // shows nothing.
    const int type = fieldInt(ds, u"PRODUCTTYPE"_s);
    ds.fieldByName(u"ProductTypeDisplay"_s)
        .setValue(type == 0   ? u"?"_s
                  : type == 1 ? text(u"ProductTypeCode"_s)
                  : type == 2 ? text(u"ServiceTypeCode"_s)
                              : QString());
}

// A row that an issued invoice names is never deleted: an active one may be deactivated instead,
// an inactive one is left as it is. The delete is cancelled either way.
void TWSDataForm::offerDeactivation(DataSet &ds, const QString &table, int id)
{
    // ACTIVEITEM decides between a question and a mere notice; anything but 1 counts as already
    // deactivated.
    if (fieldInt(ds, u"ACTIVEITEM"_s) == 1) {
        ConfirmationRequest request;
        request.text = text(u"ItemExistsInSzamla"_s) + u'\r' +
                       textOr(u"ProductDeactivateInsteadConfirmation"_s,
                              u"Az elemet nem lehet törölni, csak inaktívvá tenni folytatja?"_s);
        if (m_dialogs.Confirmation(request) == crYes) {
            // The table name becomes part of the SQL text, because a placeholder can only stand
            // for a value. Pass a fixed table name, as both guards here do with PRODUCT and
            // CUSTOMER.
            m_data.DataBase.execute(u"UPDATE "_s + table + u" SET ACTIVEITEM=0 WHERE ID=?"_s, {id});
            try {
                // The update bypassed the dataset, so it must be reread to show the new
                // ACTIVEITEM. A failed reread is ignored because the row in the table has already
                // been changed.
                ds.refresh();
            } catch (const std::exception &) {
            }
        }
    } else {
        m_dialogs.Information(text(u"ItemExistsInSzamla"_s) + u'\r' +
                                  textOr(u"ProductAlreadyDeactivatedInformation"_s,
                                         u"Törölni nem lehet, az inaktiválása pedig már "
                                         "megtörtént!"_s),
                              false, itWarning);
    }
    // Reached after a yes, a no and the notice alike. The guards that call this method count on
    // it, since their next step would otherwise ask to confirm the delete.
    abortSilently();
}

void TWSDataForm::guardProductDelete(DataSet &ds)
{
    // While ProductAutoDelete is set, the delete passes without the invoice check, the question or
    // the removal of category links below.
    if (ProductAutoDelete)
        return;
    const int id = fieldInt(ds, u"ID"_s);
    if (ProductOnInvoice(id))
        offerDeactivation(ds, u"PRODUCT"_s, id);
    if (!confirmed(u"DeleteConfirm"_s))
        abortSilently();
    // Links go only after the confirmation, so answering no leaves the product in its categories.
    RemoveAllCategoryAssign(id);
}

void TWSDataForm::attachCustomerRules()
{
    // This handler copies name, address and tax data from a document, while newCustomer sets other
    // columns by default. Neither overwrites the other's columns, apart from the optional charge
    // from a header at the end of newCustomer.
    m_customerT.onNewRecord = [this](DataSet &ds) { prefillCustomerFromDocument(ds); };
    m_customerT.afterInsert = [this](DataSet &ds) { newCustomer(ds); };
    // Opening the table turns the calculated address back on, which a Tag other than 0 suppresses.
    m_customerT.afterOpen = [](DataSet &ds) { ds.Tag = 0; };
    m_customerT.beforeDelete = [this](DataSet &ds) { guardCustomerDelete(ds); };
    m_customerT.afterScroll = [this](DataSet &) { listScrolled(false); };
    CustomerListQ.afterScroll = [this](DataSet &) { listScrolled(false); };
    const auto customerTexts = [this](DataSet &ds) {
        // TAXNR is optional in these datasets, so its mask is set only when the column is there.
        if (Field *taxNumber = ds.findField(u"TAXNR"_s))
            taxNumber->setEditMask(m_data.customerTaxMask());
        ds.fieldByName(u"TAXPAYERTYPE"_s).onGetText = [](const Field &f, bool) {
            // An unset taxpayer type must be caught before the switch, so that it shows as blank
            // and cannot be taken for type 0, which shows [M].
            if (f.isNull())
                return QString();
            switch (f.asInteger()) {
            case 0:
                return u"[M]"_s;
            case 1:
                return u"[B]"_s;
            case 2:
                return u"[E]"_s;
            default:
                return QString();
            }
        };
    };
    // Both customer datasets share the same field setup, each through a link of its own.
    for (DataSet *customers : {&m_customerT, &CustomerPageQ})
        m_links.push_back(std::make_unique<OnOpenLink>(*customers, customerTexts));
    m_customerT.onCalcFields = [this](DataSet &ds) {
        if (ds.Tag != 0)
            return;
        calcCustomerAddress(ds);
    };
    CustomerPageQ.onCalcFields = [this](DataSet &ds) { calcCustomerAddress(ds); };
    CustomerListQ.onCalcFields = [](DataSet &ds) {
        QStringList parts{fieldText(ds, u"ZIP"_s), fieldText(ds, u"CITY"_s),
                          fieldText(ds, u"ADDRESS"_s)};
        // A foreign address, or one with SEPADDR 0, ends with ADDRESS, which then has to hold the
        // whole street line. Otherwise type and house number follow: 7621, Pécs, Fő, utca and 5
        // give "7621 Pécs Fő utca 5".
        if (fieldInt(ds, u"ISFOREIGNADDR"_s) != 1 && fieldInt(ds, u"SEPADDR"_s) != 0)
            parts << fieldText(ds, u"ADDRESSTYPE"_s) << fieldText(ds, u"HOUSENR"_s);
        ds.fieldByName(u"FullAddress"_s).setValue(parts.join(u' '));
    };

    CustomerGroupT.afterInsert = [this](DataSet &ds) {
        setInt(ds, u"ID"_s, m_data.GetNewID());
        setInt(ds, u"COLOR"_s, 16777215);
        setInt(ds, u"ISDEFAULT"_s, 0);
    };
    CustomerGroupT.beforeDelete = [this](DataSet &ds) { guardCustomerGroupDelete(ds); };
}

// Builds the full address from separate parts when SEPADDR is 1 and from the single ADDRESS column
// otherwise. The second form is marked with a star: 7621, Pécs and "Fő utca 5" give " * 7621 Pécs,
// Fő utca 5".
void TWSDataForm::calcCustomerAddress(DataSet &ds)
{
    const QString head = fieldText(ds, u"ZIP"_s) + u' ' + fieldText(ds, u"CITY"_s) + u", "_s;
    QString full;
    if (fieldInt(ds, u"SEPADDR"_s) == 1) {
        full = head + neighbours().ConcateAddress(
                          fieldText(ds, u"ADDRESS"_s), fieldText(ds, u"ADDRESSTYPE"_s),
                          fieldText(ds, u"HOUSENR"_s), fieldText(ds, u"LOTNUMBER"_s),
                          fieldText(ds, u"DISTRICT"_s), fieldText(ds, u"BUILDING"_s),
                          fieldText(ds, u"STAIRWAYNR"_s), fieldText(ds, u"FLOOR"_s),
                          fieldText(ds, u"DOORNR"_s), config().GetHUNAddressAddition());
    } else {
        full = u" * "_s + head + fieldText(ds, u"ADDRESS"_s);
    }
    ds.fieldByName(u"FullAddress"_s).setValue(full);
}

// Copies the partner of the drafted document into a new customer row when NeedVevoBeir() asks for
// it. Pages without a document, or without an incoming draft, leave the row as it was.
void TWSDataForm::prefillCustomerFromDocument(DataSet &ds)
{
    if (!neighbours().NeedVevoBeir())
        return;
    DataSet *header = nullptr;
    bool supplier = false;
    switch (neighbours().ActualPage()) {
    case pgInvoice:
        header = &m_data.SzlakifT_TMP;
        break;
    case pgAjanlat:
        header = &m_data.AjanlfT_TMP;
        break;
    case pgSzallitolevel:
        header = &m_data.SzlevfT_TMP;
        break;
    case pgBejovoBizonylat:
        header = m_data.incomingCertDraft() ? &m_data.incomingCertDraft()->incomingCertDraftHeader()
                                            : nullptr;
        // On an incoming document the partner is the supplier, which selects the other family of
        // column names below.
        supplier = true;
        break;
    default:
        return;
    }
    if (!header)
        return;
    // Source columns are a prefix plus a common ending, so NAME is read from VEVONEV on an invoice
    // and from SZALLITONEV on an incoming document. A new pair must exist under both prefixes.
    const QString p = supplier ? u"SZALLITO"_s : u"VEVO"_s;
    const QList<std::pair<QString, QString>> pairs = {
        {u"NAME"_s, p + u"NEV"_s},         {u"ZIP"_s, p + u"IRSZ"_s},
        {u"CITY"_s, p + u"VAROS"_s},       {u"ADDRESS"_s, p + u"CIM"_s},
        {u"ACCOUNTNR"_s, p + u"BANK"_s},   {u"TAXNR"_s, p + u"ADOSZAM"_s}};
    for (const auto &[to, from] : pairs)
        ds.fieldByName(to).setAsString(rowText(*header, from).trimmed());
}

// Sets the defaults of a customer and, if NeedCustomerCharge is on, then overwrites them from the
// header that CustomerChargeSource selects. The charge must come last, or defaults such as
// ADDRESSTYPE would replace the document's values.
void TWSDataForm::newCustomer(DataSet &ds)
{
    setInt(ds, u"ID"_s, m_data.GetNewID());
    setInt(ds, u"ACTIVEITEM"_s, 1);
    setInt(ds, u"RELIABILITY"_s, 10);
    setInt(ds, u"ENVFEE_ENABLED"_s, 1);
    for (const QString &zero : {u"TAXNUMBERTYPE"_s, u"REMOTEPRINTDISABLED"_s, u"CONVERSEVATPAY"_s,
                                u"ISFOREIGNADDR"_s, u"CONTINUOUSFULFILLMENT"_s})
        setInt(ds, zero, 0);
    setInt(ds, u"SEPADDR"_s, 1);
    setInt(ds, u"EUCOMMUNITYMEMBER"_s, 1);
    ds.fieldByName(u"ADDRESSTYPE"_s).setAsString(u"utca"_s);
    ds.fieldByName(u"COUNTRYCODE"_s).setAsString(u"HU"_s);
    const TCustomerGroupData group = GetDefaultCustomerGroupData();
    // Without a default group, CUSTOMERGROUPID is left unset instead of pointing to a group that
    // does not exist.
    if (group.ID > 0)
        setInt(ds, u"CUSTOMERGROUPID"_s, group.ID);
    if (!NeedCustomerCharge)
        return;
    bool incoming = false, invoice = false;
    if (DataSet *header = chargeSourceHeader(CustomerChargeSource, incoming, invoice))
        FillCustomerFromCertHeader(*header);
}

// Translates the source number, 1 to 5, into a header dataset. Other numbers, and 4 without an
// incoming draft, give null, on which newCustomer simply keeps its defaults.
DataSet *TWSDataForm::chargeSourceHeader(int Source, bool &incoming, bool &invoice)
{
    incoming = Source == 4;
    invoice = Source == 1 || Source == 5;
    switch (Source) {
    case 1:
        return &m_data.SzlakifT_TMP;
    case 2:
        return &m_data.AjanlfT_TMP;
    case 3:
        return &m_data.SzlevfT_TMP;
    case 4:
        return m_data.incomingCertDraft() ? &m_data.incomingCertDraft()->incomingCertDraftHeader()
                                          : nullptr;
    case 5:
        return &m_data.Elo_SzlakifT_TMP;
    default:
        return nullptr;
    }
}

// Copies a document header into the customer row being edited, and does nothing if m_customerT is
// not in an editing state. Unlike prefillCustomerFromDocument it does not trim, and it also takes
// the account prefix.
void TWSDataForm::FillCustomerFromCertHeader(DataSet &Header)
{
    if (!isEditing(m_customerT))
        return;
    // The kind of document is recognised by the address of the dataset object, so the caller must
    // pass the module's own header by reference; a copy would be treated as an ordinary customer
    // header.
    const bool incoming = m_data.incomingCertDraft() &&
                          &Header == &m_data.incomingCertDraft()->incomingCertDraftHeader();
    const bool invoice = &Header == &m_data.SzlakifT_TMP || &Header == &m_data.Elo_SzlakifT_TMP;
    QList<std::pair<QString, QString>> pairs;
    if (incoming) {
        pairs = {{u"NAME"_s, u"SZALLITONEV"_s},         {u"ZIP"_s, u"SZALLITOIRSZ"_s},
                 {u"CITY"_s, u"SZALLITOVAROS"_s},       {u"ADDRESS"_s, u"SZALLITOCIM"_s},
                 {u"ACCOUNTPREFIX"_s, u"SZALLITOBANKELOTAG"_s},
                 {u"ACCOUNTNR"_s, u"SZALLITOBANK"_s},   {u"TAXNR"_s, u"SZALLITOADOSZAM"_s}};
    } else {
        pairs = {{u"NAME"_s, u"VEVONEV"_s},         {u"ZIP"_s, u"VEVOIRSZ"_s},
                 {u"CITY"_s, u"VEVOVAROS"_s},       {u"ADDRESS"_s, u"VEVOCIM"_s},
                 {u"ACCOUNTPREFIX"_s, u"VEVOBANKELOTAG"_s},
                 {u"ACCOUNTNR"_s, u"VEVOBANK"_s},   {u"TAXNR"_s, u"VEVOADOSZAM"_s}};
        // Only the two invoice headers are asked for the separate address parts and the country;
        // other outgoing documents supply just the seven basic columns.
        if (invoice)
            pairs += {{u"ADDRESSTYPE"_s, u"CUSTOMER_ADDRESSTYPE"_s},
                      {u"HOUSENR"_s, u"CUSTOMER_HOUSENR"_s},
                      {u"LOTNUMBER"_s, u"CUSTOMER_LOTNUMBER"_s},
                      {u"DISTRICT"_s, u"CUSTOMER_DISTRICT"_s},
                      {u"BUILDING"_s, u"CUSTOMER_BUILDING"_s},
                      {u"STAIRWAYNR"_s, u"CUSTOMER_STAIRWAYNR"_s},
                      {u"FLOOR"_s, u"CUSTOMER_FLOOR"_s},
                      {u"DOORNR"_s, u"CUSTOMER_DOORNR"_s},
                      {u"COUNTRY"_s, u"VEVOORSZAG"_s}};
    }
    for (const auto &[to, from] : pairs)
        if (Header.findField(from))
            m_customerT.fieldByName(to).setAsString(rowText(Header, from));
}

// An invoiced customer never gets past offerDeactivation, so the question and the cleanup below
// apply only to customers without invoices.
void TWSDataForm::guardCustomerDelete(DataSet &ds)
{
    const int id = fieldInt(ds, u"ID"_s);
    if (CustomerHasInvoice(id))
        offerDeactivation(ds, u"CUSTOMER"_s, id);
    if (!confirmed(u"DeleteConfirm"_s))
        abortSilently();
    // The VEVOSYNC rows go before the customer itself and only after a yes, so a refused delete
    // leaves them in place.
    m_data.DataBase.execute(u"DELETE FROM VEVOSYNC WHERE VEVOID=?"_s, {id});
}

void TWSDataForm::guardCustomerGroupDelete(DataSet &ds)
{
    const int id = fieldInt(ds, u"ID"_s);
    // The default group and any group still in use are refused with a notice before the user is
    // asked anything.
    if (fieldInt(ds, u"ISDEFAULT"_s) == 1 || CheckUsedCustomerGroupID(id)) {
        m_dialogs.Information(text(u"Warn_CantDeleteItem"_s), false, itWarning);
        abortSilently();
    }
    if (!confirmed(u"DeleteConfirm"_s))
        abortSilently();
}

void TWSDataForm::attachCategoryRules()
{
    CategoryT.afterInsert = [this](DataSet &ds) {
        setInt(ds, u"ID"_s, m_data.GetNewID());
        // New categories start at the top level with PARENTID 0; AddCategory replaces both this
        // and the generated ID before it posts.
        setInt(ds, u"PARENTID"_s, 0);
        setInt(ds, u"STATUS"_s, StatusNew);
        setInt(ds, u"HASCHILD"_s, 0);
        setInt(ds, u"CORDER"_s, 0);
    };
    CategoryT.beforeDelete = [this](DataSet &ds) { guardCategoryDelete(ds); };
    CategoryDescriptionT.afterInsert = [this](DataSet &ds) {
        ds.fieldByName(u"LOCALE"_s).setAsString(defaultLocale());
        // The description belongs to the category current at insert time, so CategoryT must
        // already stand on it.
        setInt(ds, u"CATEGORYID"_s, rowInt(CategoryT, u"ID"_s));
        ds.fieldByName(u"NAME"_s).setAsString(QString());
        ds.fieldByName(u"DESCRIPTION"_s).setAsString(QString());
    };
    m_productCategoryT.afterInsert = [this](DataSet &ds) {
        setInt(ds, u"ID"_s, m_data.GetNewID());
        // Zero is only a placeholder for both keys. AddProductCategory fills in the real ones
        // before it posts, while STATUS stays at 2.
        setInt(ds, u"PRODUCTID"_s, 0);
        setInt(ds, u"CATEGORYID"_s, 0);
        setInt(ds, u"STATUS"_s, StatusNew);
    };
}

void TWSDataForm::guardCategoryDelete(DataSet &ds)
{
    const int id = fieldInt(ds, u"ID"_s);
    // Checked before STATUS, so a category with products is refused in any state.
    if (!CanDeleteCategory(id)) {
        m_dialogs.Information(text(u"Warn_CantDeleteItem"_s), false, itWarning);
        abortSilently();
    }
    switch (fieldInt(ds, u"STATUS"_s)) {
    case StatusChanged:
        // The webshop still has the category: it stays, marked for the delete on the webshop.
        ds.edit();
        setInt(ds, u"STATUS"_s, StatusDeleted);
        ds.post();
        // The mark is posted first and the running delete then stopped, which keeps the row. If
        // this call returned, control would drop into the StatusNew case.
        abortSilently();
    case StatusNew:
        if (!confirmed(u"DeleteConfirm"_s))
            abortSilently();
        break;
    default:
        break;
    }
}

// Any link row blocks the delete, including one merely marked as deleted, because the query does
// not look at STATUS.
bool TWSDataForm::CanDeleteCategory(int CategoryID)
{
    return !anyRowOf(u"SELECT PRODUCTID FROM PRODUCT_CATEGORY WHERE CATEGORYID=?"_s, {CategoryID});
}

void TWSDataForm::RemoveAllCategoryAssign(int ProductID)
{
    m_data.DataBase.execute(u"DELETE FROM PRODUCT_CATEGORY WHERE PRODUCTID=?"_s, {ProductID});
}

// Links a product to a category, or revives a link marked for deletion, then flags the product as
// changed. Non-positive IDs, a closed link dataset or an unknown product end the call without a
// change. It may move m_productT to another row.
void TWSDataForm::AddProductCategory(int ProductID, int CategoryID)
{
    if (ProductID <= 0 || CategoryID <= 0 || !m_productCategoryT.isActive())
        return;
    // The links shown are the current product's: go to the product first.
    if (rowInt(m_productT, u"ID"_s) != ProductID && !m_productT.locate(u"ID"_s, ProductID))
        return;
    DataSet &links = m_productCategoryT;
    const bool wasFiltered = links.filtered();
    links.disableControls();
    // With the filter off, locate also finds a link the filter hides, so the pair is not appended
    // a second time.
    links.setFiltered(false);
    // The guard puts back the filter and the controls on every way out from here, including an
    // exception from a post or an SQL statement.
    auto restore = qScopeGuard([&] {
        links.setFiltered(wasFiltered);
        links.enableControls();
    });
    if (links.locate(u"CATEGORYID;PRODUCTID"_s, {CategoryID, ProductID})) {
        // A revived link goes from 4 to 1. A link in any other state is already in force and is
        // left alone.
        if (fieldInt(links, u"STATUS"_s) == StatusDeleted) {
            links.edit();
            setInt(links, u"STATUS"_s, StatusChanged);
            links.post();
        }
    } else {
        // The insert handler supplies the ID and STATUS 2, so only the two keys are needed here.
        links.append();
        setInt(links, u"PRODUCTID"_s, ProductID);
        setInt(links, u"CATEGORYID"_s, CategoryID);
        links.post();
    }
    links.applyUpdates();
    // The product must be sent again because its categories changed: STATUS 0 becomes 1. A product
    // at 2 stays there, since it is still to be sent as new, and products without WSPRODUCT 1 are
    // not touched.
    m_data.DataBase.execute(u"UPDATE PRODUCT SET STATUS=? WHERE (ID=?) AND (STATUS<>?) AND "
                            "(WSPRODUCT=?);"_s,
                            {StatusChanged, ProductID, StatusNew, 1});
}

namespace {

// A row in STATUS 2 never reached the webshop and goes at once; any other is marked deleted.
void removeOrMark(DataSet &ds)
{
    // An inactive or empty dataset has no current row, so nothing is removed or marked.
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (fieldInt(ds, u"STATUS"_s) == StatusNew) {
        ds.remove();
        return;
    }
    ds.edit();
    setInt(ds, u"STATUS"_s, StatusDeleted);
    ds.post();
}

} // namespace

void TWSDataForm::RemoveProductCategory()
{
    removeOrMark(m_productCategoryT);
}

void TWSDataForm::RemoveCategory()
{
    // The category delete guard runs for a row in STATUS 2.
    removeOrMark(CategoryT);
}

void TWSDataForm::AddCategory(int CategoryID, int ParentID, const QString &Name)
{
    if (!CategoryT.isActive())
        return;
    CategoryT.locate(u"ID"_s, ParentID);
    CategoryT.append();
    // append has run the insert handler by now, so these lines replace its generated ID and zero
    // parent. The handler's STATUS 2 remains and marks the category as new.
    setInt(CategoryT, u"ID"_s, CategoryID);
    setInt(CategoryT, u"PARENTID"_s, ParentID);
    CategoryT.fieldByName(u"NAME"_s).setAsString(Name);
    CategoryT.post();
}

// Deletes a product at STATUS 2 for good and otherwise switches its delete mark on or off. The
// product has to be found in m_productT, which is moved to it.
void TWSDataForm::DeleteProduct(int ProductID)
{
    if (!m_productT.locate(u"ID"_s, ProductID))
        return;
    Connection &db = m_data.DataBase;
    const int status = fieldInt(m_productT, u"STATUS"_s);
    if (status == StatusNew) {
        // Links and product are handled in one transaction, so a product is not removed while its
        // links stay behind.
        TransactionScope scope(db);
        db.execute(u"DELETE FROM PRODUCT_CATEGORY WHERE PRODUCTID=?"_s, {ProductID});
        db.execute(u"DELETE FROM PRODUCT WHERE ID=?"_s, {ProductID});
        scope.commit();
    } else {
        // A second call undoes the first: a product at 0 goes to 4 and then to 1, not back to 0.
        // Its category links are given the same status.
        const int newStatus = status == StatusDeleted ? StatusChanged : StatusDeleted;
        TransactionScope scope(db);
        db.execute(u"UPDATE PRODUCT_CATEGORY SET STATUS=? WHERE PRODUCTID=?"_s,
                   {newStatus, ProductID});
        db.execute(u"UPDATE PRODUCT SET STATUS=? WHERE ID=?"_s, {newStatus, ProductID});
        scope.commit();
    }
    // The SQL above went past the datasets, so those on display are reread; the link and list
    // datasets only if they are open.
    m_productT.refresh();
    if (m_productCategoryT.isActive())
        m_productCategoryT.refresh();
    if (m_filteredProductQ.isActive())
        RefreshProductListQuery(true);
}

// Manufacturers carry STATUS in the table (the dataset reads every column of MANUFACTURER).
void TWSDataForm::RemoveManufacturer()
{
    removeOrMark(ManufacturerT);
}

void TWSDataForm::AddManufacturer(int ManufacturerID, const QString &Name, const QString &URL,
                                  const QString &Image)
{
    if (!ManufacturerT.isActive())
        return;
    if (ManufacturerT.locate(u"ID"_s, ManufacturerID)) {
        const int status = fieldInt(ManufacturerT, u"STATUS"_s);
        if (status == StatusNew) {
            ManufacturerT.remove();
            return;
        }
        ManufacturerT.edit();
        // A manufacturer marked for deletion returns from 4 to 0, while one at 0 or 1 ends at 1.
        setInt(ManufacturerT, u"STATUS"_s, status == StatusDeleted ? StatusInStep : StatusChanged);
        ManufacturerT.post();
        return;
    }
    ManufacturerT.append();
    setInt(ManufacturerT, u"ID"_s, ManufacturerID);
    ManufacturerT.fieldByName(u"NAME"_s).setAsString(Name);
    ManufacturerT.fieldByName(u"IMAGE"_s).setAsString(Image);
    ManufacturerT.fieldByName(u"URL"_s).setAsString(URL);
    ManufacturerT.post();
}
