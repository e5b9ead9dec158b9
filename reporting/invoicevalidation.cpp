/*
 * Checks an invoice's data document against the schema files in the program folder and turns a
 * refusal into text the user can act on. The run first makes sure the two main schemas exist, then
 * has the provider build the document, fills a freshly cleared schema cache and validates. On a
 * refusal the validator's reason takes two paths: fragments found in it pick numbered hint lines,
 * and an element name in it picks a phrase from a table. Both meet in the error text.
 */
#include "reporting/invoicevalidation.h"

#include "reporting/invoicedataprovider.h"
#include "reporting/quilmorequest.h"
#include "reporting/xsdvalidator.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace InvoiceDataValidation {

namespace {

QString filePath(const QString &folder, const char *name)
{
    return QDir(folder).absoluteFilePath(QString::fromLatin1(name));
}

} // namespace

TXSDExistsState CheckXSDFiles(const QString &programFolder)
{
    // Only these two files decide the state. With the api file present and the data file gone,
    // both ifs fall through and the last line gives MissingInvoiceDataXSD.
    const bool api = QFileInfo::exists(filePath(programFolder, ApiXSD));
    const bool data = QFileInfo::exists(filePath(programFolder, DataXSD));
    if (api && data)
        return TXSDExistsState::OK;
    if (!api && !data)
        return TXSDExistsState::MissingAllXSD;
    return api ? TXSDExistsState::MissingInvoiceDataXSD : TXSDExistsState::MissingInvoiceApiXSD;
}

namespace {

// The data of the authority's document the user fills on the program's pages, by the local name
// of their element: the language key and the Hungarian words.
struct SchemaField
{
    const char16_t *element;
    const char16_t *key;
    const char16_t *words;
};

// Matched by the whole, case-sensitive local name, so the order of entries is free and "number"
// does not catch "invoiceNumber". A name that may stand under supplier or customer has words
// naming both sides, since the name alone cannot tell them apart.
constexpr SchemaField SchemaFields[] = {
    {u"customerName", u"RepSchemaCustomerName", u"a vevő neve"},
    {u"supplierName", u"RepSchemaSupplierName", u"a szállító neve"},
    {u"postalCode", u"RepSchemaPostalCode", u"az irányítószám (a szállító vagy a vevő címében)"},
    {u"city", u"RepSchemaCity", u"a település (a szállító vagy a vevő címében)"},
    {u"additionalAddressDetail", u"RepSchemaAddress", u"a cím (a szállítóé vagy a vevőé)"},
    {u"streetName", u"RepSchemaStreetName",
     u"a közterület neve (a szállító vagy a vevő címében)"},
    {u"publicPlaceCategory", u"RepSchemaPublicPlaceCategory",
     u"a közterület jellege (a szállító vagy a vevő címében)"},
    {u"number", u"RepSchemaHouseNumber", u"a házszám (a szállító vagy a vevő címében)"},
    {u"countryCode", u"RepSchemaCountryCode", u"az országkód (a szállítóé vagy a vevőé)"},
    {u"taxpayerId", u"RepSchemaTaxNumber", u"az adószám (a szállítóé vagy a vevőé)"},
    {u"vatCode", u"RepSchemaTaxNumber", u"az adószám (a szállítóé vagy a vevőé)"},
    {u"countyCode", u"RepSchemaTaxNumber", u"az adószám (a szállítóé vagy a vevőé)"},
    {u"communityVatNumber", u"RepSchemaCommunityVatNumber",
     u"a közösségi adószám (a szállítóé vagy a vevőé)"},
    {u"supplierBankAccountNumber", u"RepSchemaSupplierBankAccount",
     u"a szállító bankszámlaszáma"},
    {u"customerBankAccountNumber", u"RepSchemaCustomerBankAccount", u"a vevő bankszámlaszáma"},
    {u"currencyCode", u"RepSchemaCurrencyCode", u"a pénznem hárombetűs kódja"},
    {u"exchangeRate", u"RepSchemaExchangeRate", u"az árfolyam"},
    {u"invoiceNumber", u"RepSchemaInvoiceNumber", u"a számla sorszáma"},
    {u"invoiceIssueDate", u"RepSchemaIssueDate", u"a számla kelte"},
    {u"invoiceDeliveryDate", u"RepSchemaDeliveryDate", u"a teljesítés dátuma"},
    {u"paymentDate", u"RepSchemaPaymentDate", u"a fizetési határidő"},
    {u"paymentMethod", u"RepSchemaPaymentMethod", u"a fizetési mód"},
    {u"advancePaymentDate", u"RepSchemaAdvancePaymentDate", u"az előleg fizetésének dátuma"},
    {u"lineDescription", u"RepSchemaLineDescription", u"egy tétel megnevezése"},
    {u"quantity", u"RepSchemaQuantity", u"egy tétel mennyisége"},
    {u"unitOfMeasure", u"RepSchemaUnitOfMeasure", u"egy tétel mennyiségi egysége"},
    {u"unitOfMeasureOwn", u"RepSchemaUnitOfMeasure", u"egy tétel mennyiségi egysége"},
    {u"unitPrice", u"RepSchemaUnitPrice", u"egy tétel egységára"},
};

QString textOf(const TextByKey &text, const QString &key, const QString &fallback)
{
    // An empty function cannot be called, so it is tested first; a key whose text is empty also
    // ends in the fallback.
    const QString found = text ? text(key, fallback) : QString();
    return found.isEmpty() ? fallback : found;
}

} // namespace

QString ReasonInWords(const QString &reason, const TextByKey &text)
{
    // The element refused, and the one a missing or misplaced element should have been.
    static const QRegularExpression refused(u"Element '(?:\\{[^}]*\\})?([A-Za-z]+)'"_s);
    // Takes the first name of the list, after an optional wildcard and namespace: "Expected is one
    // of ( {ns}city, {ns}streetName )" captures city.
    static const QRegularExpression expected(
        u"Expected is(?: one of)? \\( (?:##other\\{[^}]*\\}\\*|\\{[^}]*\\})?([A-Za-z]+)"_s);
    const QRegularExpressionMatch expectedMatch = expected.match(reason);
    // A missing element is reported against its parent or the element found in its place, so the
    // name the user needs is the expected one, not the refused one.
    const bool leftOut = reason.contains(u"Missing child element"_s) ||
                         reason.contains(u"This element is not expected"_s);
    // An element that is present but empty breaks a minLength facet with length 0. Here the
    // refused name is itself the missing datum: such a reason on customerName gives "Hiányzó adat:
    // a vevő neve."
    const bool empty =
        reason.contains(u"[facet 'minLength']"_s) &&
        (reason.contains(u"length of '0'"_s) || reason.contains(u"The value ''"_s));
    const bool missing = (leftOut && expectedMatch.hasMatch()) || empty;
    const QString element = leftOut && expectedMatch.hasMatch()
                                ? expectedMatch.captured(1)
                                : refused.match(reason).captured(1);
    // Stays in force when no table entry has the element's name, or when no name could be captured
    // at all.
    QString words = textOf(text, u"RepSchemaOtherData"_s,
                           u"a számla egyik adata (a szállító, a vevő, a tételek vagy a fizetés "
                           "adatai között)"_s);
    for (const SchemaField &field : SchemaFields)
        if (element == QStringView(field.element)) {
            words = textOf(text, QString::fromUtf16(field.key), QString::fromUtf16(field.words));
            break;
        }
    return (missing ? textOf(text, u"RepSchemaMissingData"_s, u"Hiányzó adat"_s)
                    : textOf(text, u"RepSchemaWrongData"_s, u"Hibás adat"_s)) +
           u": "_s + words + u'.';
}

QString HintedReason(const QString &reason, const std::function<QString(int)> &hintText)
{
    // The fragments are plain substrings of the reason, so BankAccountNumber covers the supplier's
    // and the customer's account alike.
    const struct
    {
        QStringList fragments;
        int hint;
    } hints[] = {
        {{u"countryCode"_s}, 1},        {{u"taxpayer"_s, u"vatCode"_s}, 2},
        {{u"BankAccountNumber"_s}, 3},  {{u"currencyCode"_s}, 4},
        {{u"communityVatNumber"_s}, 5}, {{u"postalCode"_s}, 6},
        {{u"advancePaymentDate"_s}, 7},
    };
    QStringList lines;
    for (const auto &h : hints)
        for (const QString &fragment : h.fragments)
            if (reason.contains(fragment, Qt::CaseSensitive)) {
                // One line per hint even if several of its fragments occur. Without a hintText the
                // line is empty but still counts, so the result then begins with a carriage
                // return.
                lines.append(hintText ? hintText(h.hint) : QString());
                break;
            }
    if (lines.isEmpty())
        return reason;
    return lines.join(u'\r') + u'\r' + reason;
}

TXMLValidationResult IsValidXMLFromInvoice(TKorvanaInvoiceProvider &provider,
                                           TXSDValidator &validator, const QString &programFolder,
                                           int invoiceID, QString &errorText, bool fromTMP,
                                           const QString &providerSecondaryData,
                                           const std::function<QString(int)> &hintText,
                                           const TextByKey &text)
{
    // Checked before the document is built, so a missing main schema ends the call without any
    // reading of the invoice.
    switch (CheckXSDFiles(programFolder)) {
    case TXSDExistsState::MissingInvoiceApiXSD:
        errorText = filePath(programFolder, ApiXSD);
        return TXMLValidationResult::MissingInvoiceApiXSD;
    case TXSDExistsState::MissingInvoiceDataXSD:
        errorText = filePath(programFolder, DataXSD);
        return TXMLValidationResult::MissingInvoiceDataXSD;
    case TXSDExistsState::MissingAllXSD:
        errorText = filePath(programFolder, ApiXSD) + u'\r' + filePath(programFolder, DataXSD);
        return TXMLValidationResult::MissingAllXSD;
    case TXSDExistsState::OK:
        break;
    }
    provider.ProviderSecondaryData = providerSecondaryData;
    const QByteArray document = provider.InvoiceDataXML(invoiceID, fromTMP);

    // CheckXSDFiles did not look at the common and base files; their absence shows only while the
    // cache is filled.
    validator.ClearCache();
    validator.AddXSDToCache(QString::fromLatin1(QuilmoNamespaces::Common),
                            filePath(programFolder, CommonXSD));
    validator.AddXSDToCache(QString::fromLatin1(QuilmoNamespaces::Base),
                            filePath(programFolder, BaseXSD));
    validator.AddXSDToCache(QString::fromLatin1(QuilmoNamespaces::Api),
                            filePath(programFolder, ApiXSD));
    validator.AddXSDToCache(QString::fromLatin1(QuilmoNamespaces::Data),
                            filePath(programFolder, DataXSD));
    if (validator.IsValidXML(document)) {
        errorText.clear();
        return TXMLValidationResult::OK;
    }
    // The hints the schema's text calls for, then what it says in words; its own text stays in
    // the validator (ErrorReason) for whoever looks into it.
    const QString reason = validator.ErrorReason;
    const QString hinted = HintedReason(reason, hintText);
    // HintedReason ends with the unchanged reason, so cutting its length off leaves just the hint
    // lines with their closing carriage return, or nothing without a hint. A reason of 100
    // characters and a hint of 12 make 113, of which 13 stay.
    errorText = hinted.left(hinted.size() - reason.size()) + ReasonInWords(reason, text);
    return TXMLValidationResult::ValidationError;
}

} // namespace InvoiceDataValidation
