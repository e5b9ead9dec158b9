// Customers into draft headers: the current customer of the webshop module into a header with
// its address, bank and tax data; a typed name in place of a customer.

#include "draftlines.h"

#include "datasetrules.h"
#include "documenttables.h"
#include "fieldreaders.h"
#include "tdataform.h"

#include "foundation/settings/tconfig.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDraftLineCustomers, "ledgora.datamodule.lineitems", QtInfoMsg)

void DraftLines::VevoBeir(DataSet &DestTable)
{
    DataSet &customer = webshopModule().CustomerT();
    // Without a current customer the header stays as it was and the page is not told of a choice.
    if (!customer.isActive() || customer.isEmpty())
        return;
    // The open page, not DestTable, decides which columns are written, so the caller must pass a
    // header that belongs to that page. On a page other than these four nothing is written.
    const TPageType page = pageState().ActualPage();
    if (page != pgInvoice && page != pgAjanlat && page != pgSzallitolevel &&
        page != pgBejovoBizonylat)
        return;
    const int customerId = fieldInt(customer, u"ID"_s);
    // A customer deleted since the page listed it is not written into a header.
    if (!m_data.DataBase.scalar(u"SELECT ID FROM CUSTOMER WHERE ID=?;"_s, {customerId}).isValid()) {
        qCInfo(lcDraftLineCustomers) << "Customer" << customerId << "no longer exists; header left";
        return;
    }

    auto value = [&customer](const QString &name) { return customer.fieldByName(name).value(); };
    auto textOf = [&customer](const QString &name) { return fieldText(customer, name); };
    auto set = [&DestTable](const QString &name, const QVariant &v) {
        DestTable.fieldByName(name).setValue(v);
    };
    // City and district joined into one text, for the pages other than the invoice, which stores
    // the district apart.
    auto city = [&] { return neighbours().ConcateCity(textOf(u"CITY"_s), textOf(u"DISTRICT"_s)); };
    // One address text from the separate parts, for the same pages. The last argument is true only
    // when the setting is on and the customer's address is not marked foreign.
    auto street = [&] {
        return neighbours().ConcateAddress(
            textOf(u"ADDRESS"_s), textOf(u"ADDRESSTYPE"_s), textOf(u"HOUSENR"_s),
            textOf(u"LOTNUMBER"_s), QString(), textOf(u"BUILDING"_s), textOf(u"STAIRWAYNR"_s),
            textOf(u"FLOOR"_s), textOf(u"DOORNR"_s),
            currentConfig().GetHUNAddressAddition() && fieldInt(customer, u"ISFOREIGNADDR"_s) != 1);
    };
    // Taken before editIfNeeded below, so that the catch block can tell an edit started here from
    // one the caller already had open.
    const bool wasEditing = isEditing(DestTable);
    DocumentPageState &pages = pageState();
    DocumentPageState::CustomerChoice choice;
    choice.CustomerID = customerId;
    // A null payer type becomes -1, which keeps it apart from a stored 0.
    choice.TaxPayerType = customer.fieldByName(u"TAXPAYERTYPE"_s).isNull()
                              ? -1
                              : fieldInt(customer, u"TAXPAYERTYPE"_s);
    choice.Reliability = fieldInt(customer, u"RELIABILITY"_s);
    choice.PaymentID = fieldInt(customer, u"PAYMENTID"_s);
    choice.PaymentDeadline = fieldInt(customer, u"PAYMENTDEADLINE"_s);
    try {
        editIfNeeded(DestTable);
        // On a goods receipt the customer's data goes into the SZALLITO columns, with only the id
        // in VEVOAZO.
        if (page == pgBejovoBizonylat) {
            set(u"VEVOAZO"_s, customerId);
            set(u"SZALLITOORSZAG"_s, value(u"COUNTRY"_s));
            set(u"SZALLITONEV"_s, value(u"NAME"_s));
            set(u"SZALLITOIRSZ"_s, value(u"ZIP"_s));
            set(u"SZALLITOVAROS"_s, city());
            set(u"SZALLITOCIM"_s, street());
            set(u"SZALLITOBANKELOTAG"_s, value(u"ACCOUNTPREFIX"_s));
            set(u"SZALLITOBANK"_s, value(u"ACCOUNTNR"_s));
            set(u"SZALLITOADOSZAM"_s, value(u"TAXNR"_s));
        } else {
            set(u"VEVOAZO"_s, customerId);
            set(u"VEVONEV"_s, value(u"NAME"_s));
            set(u"VEVOORSZAG"_s, value(u"COUNTRY"_s));
            set(u"VEVOIRSZ"_s, value(u"ZIP"_s));
            // The invoice header keeps the address in parts: VEVOCIM takes the ADDRESS field
            // alone, while house number, floor and the rest go to CUSTOMER_ columns. The quotation
            // and the delivery note get the joined texts instead.
            if (page == pgInvoice) {
                set(u"VEVOVAROS"_s, value(u"CITY"_s));
                set(u"VEVOCIM"_s, value(u"ADDRESS"_s));
                setIfPresent(DestTable, u"ISFOREIGNADDR"_s, value(u"ISFOREIGNADDR"_s));
                setIfPresent(DestTable, u"CUSTOMER_ADDRESSTYPE"_s, value(u"ADDRESSTYPE"_s));
                for (const QString &part :
                     {u"HOUSENR"_s, u"LOTNUMBER"_s, u"DISTRICT"_s, u"BUILDING"_s, u"STAIRWAYNR"_s,
                      u"FLOOR"_s, u"DOORNR"_s, u"COUNTRYCODE"_s}) {
                    if (!customer.fieldByName(part).isNull())
                        setIfPresent(DestTable, u"CUSTOMER_"_s + part, value(part));
                }
            } else {
                set(u"VEVOVAROS"_s, city());
                set(u"VEVOCIM"_s, street());
            }
            set(u"VEVOBANKELOTAG"_s, value(u"ACCOUNTPREFIX"_s));
            set(u"VEVOBANK"_s, value(u"ACCOUNTNR"_s));
            set(u"VEVOADOSZAM"_s, value(u"TAXNR"_s));
            set(u"VEVOKOZADOSZAM"_s, value(u"EUTAXNR"_s));
            if (page != pgSzallitolevel) {
                setIfPresent(DestTable, u"TAXGROUPIDNR"_s, value(u"TAXGROUPIDNR"_s));
                setIfPresent(DestTable, u"CUSTOMER_THIRDSTATETAXID"_s, value(u"THIRDSTATETAXID"_s));
                // The inverse of the membership flag: a customer with EUCOMMUNITYMEMBER 1 gets 0
                // here, one with 0 gets 1.
                setIfPresent(DestTable, u"EXPORTTOTHIRDSTATE"_s,
                             fieldInt(customer, u"EUCOMMUNITYMEMBER"_s) != 0 ? 0 : 1);
            }
            if (page == pgInvoice) {
                setIfPresent(DestTable, u"CONVERSEVATPAY"_s, value(u"CONVERSEVATPAY"_s));
                if (pages.EnvFeeEnabled())
                    setIfPresent(DestTable, u"ENVFEE_ENABLED"_s, value(u"ENVFEE_ENABLED"_s));
            }
            setIfPresent(DestTable, u"KEDVEZMENY"_s, value(u"DISCOUNT"_s));
            setIfPresent(DestTable, u"PARTNERTEL"_s, value(u"PHONE"_s));
            // The comment is handed to the page state as an invoice note line, not set on
            // DestTable.
            if (page == pgInvoice && currentConfig().GetVevoMegj_To_Megj() &&
                !customer.fieldByName(u"COMMENT"_s).isNull())
                pages.AddInvoiceNoteLine(textOf(u"COMMENT"_s));
        }
        // The header is posted even when the caller already had it in edit, so the caller's own
        // pending changes to that row are stored with it.
        if (isEditing(DestTable)) {
            DestTable.post();
            DestTable.applyUpdates();
        }
    } catch (...) {
        // Nothing half-written stays behind in a header that was not being edited.
        if (!wasEditing && isEditing(DestTable))
            DestTable.cancel();
        // The caller still learns of the failure, and CustomerChosen below is not reached, so the
        // page is not told of a choice that could not be stored.
        throw;
    }
    // Runs only after the header's writes went through. A deposit invoice shares the invoice page,
    // so the dataset's address tells the two apart: 1 for the deposit draft, 0 for other headers.
    pages.CustomerChosen(page, &DestTable == &m_data.Elo_SzlakifT_TMP ? 1 : 0, choice);
}

// Takes the customer out of the draft header of the kind CertID names and puts VevoNev in the name
// field. An unknown number, or the goods receipt while no stock module is set, changes nothing.
void DraftLines::VevoTorol(int CertID, const QString &VevoNev)
{
    const std::optional<DocumentKind> kind = numberedDocumentKind(CertID);
    DataSet *header = kind ? draftDataSets(m_data, *kind).header : nullptr;
    if (!header)
        return;
    // The name column is in none of these lists, since it gets VevoNev instead. Each listed column
    // must exist in the chosen header, because the loop below looks it up with fieldByName.
    QStringList cleared;
    if (CertID == 1 || CertID == 5)
        cleared = {u"VEVOAZO"_s,
                   u"ISFOREIGNADDR"_s,
                   u"VEVOORSZAG"_s,
                   u"VEVOIRSZ"_s,
                   u"VEVOVAROS"_s,
                   u"VEVOCIM"_s,
                   u"CUSTOMER_ADDRESSTYPE"_s,
                   u"CUSTOMER_HOUSENR"_s,
                   u"CUSTOMER_LOTNUMBER"_s,
                   u"CUSTOMER_DISTRICT"_s,
                   u"CUSTOMER_BUILDING"_s,
                   u"CUSTOMER_STAIRWAYNR"_s,
                   u"CUSTOMER_FLOOR"_s,
                   u"CUSTOMER_DOORNR"_s,
                   u"VEVOBANKELOTAG"_s,
                   u"VEVOBANK"_s,
                   u"VEVOADOSZAM"_s};
    else if (CertID == 4)
        cleared = {u"VEVOAZO"_s,        u"SZALLITOIRSZ"_s,       u"SZALLITOVAROS"_s,
                   u"SZALLITOCIM"_s,    u"SZALLITOBANKELOTAG"_s, u"SZALLITOBANK"_s,
                   u"SZALLITOADOSZAM"_s};
    else
        cleared = {u"VEVOAZO"_s,        u"VEVOIRSZ"_s, u"VEVOVAROS"_s,  u"VEVOCIM"_s,
                   u"VEVOBANKELOTAG"_s, u"VEVOBANK"_s, u"VEVOADOSZAM"_s};

    editIfNeeded(*header);
    header->fieldByName(CertID == 4 ? u"SZALLITONEV"_s : u"VEVONEV"_s).setAsString(VevoNev);
    for (const QString &name : cleared)
        header->fieldByName(name).clear();
    // Both invoice kinds return here without a post of their own; the page state is told instead,
    // with 1 for the deposit draft and 0 for the plain one. The other kinds are posted below.
    if (CertID == 1 || CertID == 5) {
        pageState().InvoiceCustomerCleared(CertID == 5 ? 1 : 0);
        return;
    }
    header->post();
}
