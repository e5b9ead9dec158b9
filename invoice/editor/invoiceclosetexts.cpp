// The close's messages about the issuer's and the customer's address, the titles of its
// online-reporting messages, and its refusals and questions about the documents it consumes and
// the book it waits for, in the user's language.

#include "invoiceclose.h"
#include "documents/editor/closesources.h"
#include "invoiceeditorenvironment.h"
#include "invoiceclosetransaction.h"
#include "data/datamodule/issueraddress.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

#include <QString>
#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The Hungarian texts here go to env.textOr as the second argument, beside the key of the message,
// so each stays paired with its key where it is used. This one and the customer's differ only in
// whose address they speak of.
const QString SupplierAddressNotSplitText =
    u"23/2014. (VI. 30.) NGM rendelet 11/A. §-a alapján az a címadatokat részletes bontásban "
    "kell kezelni, ami a szállítónál még nincs megoldva!"_s;
const QString AddressSplitNextWindowText =
    u"A következő ablakban elvégezhető a címadatok szétválasztása."_s;
// %1 takes the list of missing parts. A text stored under this message's key needs the same
// placeholder, or the parts go unnamed.
const QString SupplierAddressIncompleteText = u"A szállító címe még nem teljes, hiányzik: %1."_s;
const QString SupplierAddressCompleteItText =
    u"Pótolja a szállító adatainál, majd zárja le újra a számlát."_s;
const QString CustomerAddressNotSplitText =
    u"23/2014. (VI. 30.) NGM rendelet 11/A. §-a alapján az a címadatokat részletes bontásban "
    "kell kezelni, ami a kiválasztott vevőnél még nincs megoldva!"_s;

// The keys of the address parts MissingAddressParts names.
const std::pair<QString, QString> AddressPartKeys[] = {
    {u"irányítószám"_s, u"InvEdAddressPartZip"_s},
    {u"város"_s, u"InvEdAddressPartCity"_s},
    {u"közterület neve"_s, u"InvEdAddressPartStreetName"_s},
    {u"közterület jellege"_s, u"InvEdAddressPartStreetKind"_s},
    {u"helyrajzi szám"_s, u"InvEdAddressPartLotNumber"_s},
    {u"házszám"_s, u"InvEdAddressPartHouseNumber"_s},
};

// The missing parts of the issuer's address in the user's language.
QString issuerMissingParts(const InvoiceEditorEnvironment &env, const TConfig &config)
{
    // The parts arrive as Hungarian words, which also serve as the lookup names in
    // AddressPartKeys. A word without a row there is shown as it came.
    QStringList parts = IssuerAddressMissingParts(config);
    for (QString &part : parts) {
        for (const auto &[name, key] : AddressPartKeys) {
            // The match is exact, case and accents included: "város" is found, "Város" would not
            // be. A part reworded in IssuerAddressMissingParts has to be reworded in the table
            // too.
            if (part == name)
                part = env.textOr(key, name);
        }
    }
    return parts.join(u", "_s);
}

// The controls of the required-field checks (invoice and deposit invoice): side (0 none, 1 the
// supplier, 2 the customer) and the key of the field's name.
struct MissingField
{
    // The pointers refer to string literals, which live as long as the program; a QString is built
    // from the key and the text only for the row that matches.
    const char16_t *control;
    int side;
    const char16_t *key, *hungarian;
};
// Supplier and customer rows share caption keys such as NameCaption, so the side is what tells the
// two apart. Each control appears once, so the order of the rows does not matter.
const MissingField MissingFields[] = {
    {u"DBEszallitonev", 1, u"NameCaption", u"Név"},
    {u"DBEszallitoiranyitoszam", 1, u"ZipCaption", u"Irányítószám"},
    {u"DBEszallitovaros", 1, u"CityCaption", u"Település"},
    {u"DBEszallitocim", 1, u"AddressCaption", u"Cím"},
    {u"DBEszallitoadoszam", 1, u"TaxNumberCaption", u"Adószám"},
    {u"DBEvevonev", 2, u"NameCaption", u"Név"},
    {u"DBEvevoiranyitoszam", 2, u"ZipCaption", u"Irányítószám"},
    {u"DBEvevovaros", 2, u"CityCaption", u"Település"},
    {u"DBEvevocim", 2, u"AddressCaption", u"Cím"},
    {u"DbeCustomerAddressType", 2, u"AddressTypeCaption", u"Közterület jellege"},
    {u"DBCfizmod", 0, u"FizmodCaption", u"Fizetési mód"},
    {u"DBSzorzo", 0, u"ExchangeRateCaption", u"Árfolyam"},
    {u"DbgInvoiceItem", 0, u"InvoiceItemCaption", u"Számlatétel"},
    {u"DbeSupplierName_DepInv", 1, u"NameCaption", u"Név"},
    {u"DbeSupplierZip_DepInv", 1, u"ZipCaption", u"Irányítószám"},
    {u"DbeSupplierCity_DepInv", 1, u"CityCaption", u"Település"},
    {u"DbeSupplierAddress_DepInv", 1, u"AddressCaption", u"Cím"},
    {u"DbeSupplierTaxNr_DepInv", 1, u"TaxNumberCaption", u"Adószám"},
    {u"DbeCustomerName_DepInv", 2, u"NameCaption", u"Név"},
    {u"DbeCustomerZip_DepInv", 2, u"ZipCaption", u"Irányítószám"},
    {u"DbeCustomerCity_DepInv", 2, u"CityCaption", u"Település"},
    {u"DbeCustomerAddress_DepInv", 2, u"AddressCaption", u"Cím"},
    {u"DbcPaymode_DepInv", 0, u"FizmodCaption", u"Fizetési mód"},
    {u"DbeFactor_DepInv", 0, u"ExchangeRateCaption", u"Árfolyam"},
    {u"DbgDepositInvoiceItem", 0, u"InvoiceItemCaption", u"Számlatétel"},
};

} // namespace

// Turns the name of a control into words for the user. With the Hungarian texts "DBEvevocim" gives
// "Vevő: Cím", while "DBSzorzo", which belongs to neither side, gives just "Árfolyam".
QString missingFieldWords(const InvoiceEditorEnvironment &env, const QString &control)
{
    for (const MissingField &field : MissingFields) {
        if (control != QStringView(field.control))
            continue;
        const QString name =
            env.textOr(QString::fromUtf16(field.key), QString::fromUtf16(field.hungarian));
        if (field.side == 0)
            return name;
        // Any side other than 0 and 1 is named as the customer.
        const QString side = field.side == 1 ? env.textOr(u"SzallitoCaption"_s, u"Szállító"_s)
                                             : env.textOr(u"VevoCaption"_s, u"Vevő"_s);
        return side + u": "_s + name;
    }
    // An unknown control gives a null string, not an error, so a newly required field needs its
    // own row in MissingFields.
    return {};
}

// The second sentence tells the user that the address can be split in the next window, so the text
// fits only where that window follows.
QString addressNotSplitText(const InvoiceEditorEnvironment &env, bool supplier)
{
    // The parentheses matter: + binds tighter than ?:, so without them only the customer's text
    // would get the note about the next window.
    return (supplier
                ? env.textOr(u"InvEdSupplierAddressNotSplitWarning"_s, SupplierAddressNotSplitText)
                : env.textOr(u"InvEdCustomerAddressNotSplitWarning"_s,
                             CustomerAddressNotSplitText)) +
           u'\r' + env.textOr(u"InvEdAddressSplitNextWindowNote"_s, AddressSplitNextWindowText);
}

// Meant for an address that does lack something: with no missing part the list is empty and the
// sentence ends in "hiányzik: .".
QString issuerAddressIncompleteText(const InvoiceEditorEnvironment &env, const TConfig &config)
{
    // The parts are filled in before the note is appended, so the note is never searched for a
    // placeholder. With the zip and the city missing, the first sentence ends "hiányzik:
    // irányítószám, város.".
    return env.textOr(u"InvEdSupplierAddressIncompleteWarning"_s, SupplierAddressIncompleteText)
               .arg(issuerMissingParts(env, config)) +
           u'\r' +
           env.textOr(u"InvEdSupplierAddressCompleteItNote"_s, SupplierAddressCompleteItText);
}

QString onlineInvoiceTitle(const InvoiceEditorEnvironment &env, bool error)
{
    return error ? env.textOr(u"InvEdOnlineInvoiceErrorTitle"_s, u"NAV Online számla hiba!"_s)
                 : env.textOr(u"InvEdOnlineInvoiceWarningTitle"_s,
                              u"NAV Online számla figyelmeztetés!"_s);
}

// The wording, "do you invoice it again nevertheless?", makes sense only after the reason for the
// refusal, so askInvoiceAgain puts the refusal in front of it.
QString invoiceAgainQuestion(const InvoiceEditorEnvironment &env)
{
    return env.textOr(u"InvEdCloseSourceInvoiceAgainConfirm"_s,
                      u"Ennek ellenére újra kiszámlázza?"_s);
}

bool askInvoiceAgain(InvoiceEditorEnvironment &env, const QString &refusal,
                     const CloseSourceChanged &changed, InvoiceCloseSetup &setup)
{
    ConfirmationRequest request;
    request.text = refusal + u'\r' + invoiceAgainQuestion(env);
    request.confirmationType = ctWarning;
    // Only crYes counts as consent; any other result of the dialog is returned as false.
    const bool again = env.dialogs.Confirmation(request) == crYes;
    setup.invoicedAgain.append(changed.seenNow());
    return again;
}
