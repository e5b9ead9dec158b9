/*
 * Decides whether a product may be saved and which marks the save puts on its webshop columns.
 * run() walks the input from the required fields through VAT, webshop, deposit, name and
 * description checks to the number checks. It collects warnings on the way and returns at the
 * first refusal, so a refusal can only be the last entry, which refused() relies on. Database
 * answers come through ProductSaveLookups, and one of those calls also writes.
 * ProductWebshopMarks::forSave() is separate from the checks and works from its arguments alone.
 */
#include "masterdata/products/productsavechecks.h"

#include "foundation/numbers/numberformat.h"

using namespace Qt::StringLiterals;

namespace {

const QString OnlineReportTitle = u"NAV Online számla figyelmeztetés!!"_s;

ProductCheckResult refusal(ProductField field, const QString &key, const QString &text)
{
    return {ProductCheckResult::Refusal, field, key, text, QString(), false};
}

// The required fields share this key and text, so only the field tells the user which one is
// meant.
ProductCheckResult missingData(ProductField field)
{
    return refusal(field, u"MissingDataInformation"_s,
                   u"Is missing a required data, or the data entered is wrong!"_s);
}

ProductCheckResult warningWindow(const QString &key, const QString &text,
                                 const QString &title = QString())
{
    // A warning belongs to no field and opens as a window, whereas refusal() leaves window false
    // and so shows as a balloon at its field.
    return {ProductCheckResult::Warning, ProductField::None, key, text, title, true};
}

const QString OnlineReportTitleKey = u"ProdNavOnlineWarningTitle"_s;

// A warning window under the online-reporting title.
ProductCheckResult onlineReportWarning(const QString &key, const QString &text)
{
    ProductCheckResult result = warningWindow(key, text, OnlineReportTitle);
    result.titleKey = OnlineReportTitleKey;
    return result;
}

const QString DepositVatText =
    u"A kötelezően visszaváltási díjas, nem újrahasználható (egyutas) termékek esetén a "
    "visszaváltási díj nem tartozik az áfa alapjába, vagyis áfa tárgyi hatályán kívüli "
    "tételként (ATK kulccsal) számlázandó!"_s;

} // namespace

// Tests in a fixed order: the reverse-charge id passes whatever its name or value, a positive
// value is judged by its rate, and the rest by name. The name is trimmed and upper-cased first, so
// " aam " counts as AAM.
std::optional<ProductCheckResult> ProductSaveChecks::vatPlausibility(const ProductVatKey &key)
{
    if (key.id == ReverseChargeTaxId)
        return std::nullopt;
    const QString name = key.name.trimmed().toUpper();
    if (key.value > 0) {
        // The rate is compared as formatted text, not as a double: a value printed as 27 passes,
        // one printed as 20 gets the warning.
        const QString percent = generalFloatText(key.value, NumberFormat{u"."_s, QString()});
        if (percent == u"5"_s || percent == u"18"_s || percent == u"27"_s)
            return std::nullopt;
        return onlineReportWarning(
            u"ProdDoubtfulVatRateWarning"_s,
            u"Olyan áfakulcs értéket állított be ami nem biztos, hogy megfelel a hatályos "
            "jogszabályoknak! Lehetséges, hogy a lejelentés során a NAV nem fogadja be az ezzel "
            "készült számlákat! Továbblépés csak saját felelősségre!"_s);
    }
    // These two names are refused outright, while an unknown code further down only gets a
    // warning. The refusal is turned into a titled window here because refusal() itself sets up a
    // balloon.
    if (name == u"0%"_s || name == u"MENTES"_s) {
        ProductCheckResult result = refusal(
            ProductField::Vat, u"ProdInvalidExemptionCodeError"_s,
            u"Olyan adómentességi kódot állított be ami nem felel meg a hatályos "
            "jogszabályoknak! A lejelentés során a NAV nem fogadja be az ezzel készült "
            "számlákat! Mentesség esetén használja a számlázásának megfelelő AAM, TAM vagy "
            "egyéb engedélyezett kódokat!"_s);
        result.title = OnlineReportTitle;
        result.titleKey = OnlineReportTitleKey;
        result.window = true;
        return result;
    }
    // Entries must be upper case, because the name compared with them has been upper-cased.
    static const QStringList accepted{u"AAM"_s,  u"TAM"_s,     u"KBAET"_s, u"KBAUK"_s,
                                      u"EAM"_s,  u"NAM"_s,     u"ATK"_s,   u"EUFAD37"_s,
                                      u"EUFADE"_s, u"EUE"_s,   u"HO"_s,    u"KAU"_s,
                                      u"KAH"_s,  u"KAM"_s,     u"KAR"_s};
    if (accepted.contains(name))
        return std::nullopt;
    return onlineReportWarning(
        u"ProdDoubtfulVatCodeWarning"_s,
        u"Olyan áfakódot állított be ami nem biztos, hogy megfelel a hatályos jogszabályoknak! "
        "Lehetséges, hogy a lejelentés során a NAV nem fogadja be az ezzel készült számlákat! "
        "Továbblépés csak saját felelősségre!"_s);
}

QList<ProductCheckResult> ProductSaveChecks::run(const ProductSaveInput &input,
                                                 ProductSaveLookups &lookups)
{
    QList<ProductCheckResult> results;
    // Appends the refusal after the warnings gathered so far and hands back the whole list.
    // Callers must return its result, or the later checks would still run.
    const auto stop = [&](ProductCheckResult result) {
        results.append(std::move(result));
        return results;
    };
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        return stop(missingData(ProductField::Name));
    // Only an absent id is refused here; a negative one such as ReverseChargeTaxId counts as
    // chosen. The lookups below dereference taxId and currencyId, so these tests have to come
    // first.
    if (!input.taxId)
        return stop(missingData(ProductField::Vat));
    if (!input.currencyId)
        return stop(missingData(ProductField::Currency));
    if (input.unit.trimmed().isEmpty())
        return stop(missingData(ProductField::Unit));

    const ProductVatKey vat = lookups.vatKey(*input.taxId);
    if (std::optional<ProductCheckResult> result = vatPlausibility(vat)) {
        if (result->kind == ProductCheckResult::Refusal)
            return stop(*result);
        results.append(*result);
    }
    // Both the box and the user's right are needed, so with either one off the currency and VAT
    // key are not held to the webshop's lists.
    const bool webshop = input.webshopBox && input.webshopSwitch;
    if (webshop && !lookups.currencyInWebshop(*input.currencyId))
        return stop(refusal(ProductField::Currency, u"ProdOnlyWebshopCurrencyWarning"_s,
                            u"Csak webáruházas valuta választható!"_s));
    if (webshop && !lookups.taxInWebshop(*input.taxId))
        return stop(refusal(ProductField::Vat, u"OnlyWebshopVatRateWarning"_s,
                            u"Csak webáruházas áfakulcs választható!"_s));
    // atkKeyId() is optional: with no ATK key it differs from every chosen id and the warning
    // appears. If the ATK key has id 7, a deposit product with taxId 7 passes and one with taxId 3
    // is warned about.
    if (input.subType == 1 && input.drsKind == 1 && lookups.atkKeyId() != input.taxId)
        results.append(warningWindow(u"ProdDepositOutsideVatWarning"_s, DepositVatText));

    // This call can write to the unit list. A refusal above leaves the list alone, but one below
    // does not take the unit back.
    lookups.rememberUnit(input.unit);

    if (lookups.nameUsedByOther(input.name, input.productId))
        return stop(refusal(ProductField::Name, u"CikkExistsError"_s,
                            u"This item name is in the list yet!"_s));
    // Depends on the right alone, not on the box. A missing row and a row with a blank name give
    // different messages.
    if (input.webshopSwitch) {
        const auto row = std::find_if(input.descriptions.begin(), input.descriptions.end(),
                                      [&](const auto &d) { return d.first == input.defaultLocale; });
        if (row == input.descriptions.end())
            return stop(refusal(ProductField::Language, u"ProdDefaultLanguageRowMissingError"_s,
                                u"Nem található az alapértelmezett nyelvhez tartozó rekord!"_s));
        if (row->second.trimmed().isEmpty()) {
            ProductCheckResult result =
                refusal(ProductField::Language, u"ProdDefaultLanguageNameMissingWarning"_s,
                        u"A termék nevét az alapértelmezett nyelven (%1) meg kell adni!"_s);
            result.argument = input.defaultLocale;
            return stop(result);
        }
    }
    const QString articleNr = input.articleNr.trimmed();
    // A blank number is not looked up, so many products can go without one. A duplicate only
    // warns, and the barcode is still checked after it.
    if (!articleNr.isEmpty() && lookups.articleNrUsedByOther(articleNr, input.productId))
        results.append(warningWindow(u"ArticleNrExistsInformation"_s,
                                     u"This article number exists already!"_s));
    const QString barcode = input.barcode.trimmed();
    if (!barcode.isEmpty() && lookups.barcodeUsedByOther(barcode, input.productId))
        results.append(warningWindow(u"BarcodeExistsInformation"_s,
                                     u"This barcode exists already!"_s));
    return results;
}

// A new product, or one whose wsProduct is below 1, gets marks only when box and right are both
// on: id 42 then gives status 2, both image statuses 1, webId -42 and wsProduct 1. If either is
// off, nothing is set.
ProductWebshopMarks ProductWebshopMarks::forSave(bool isNew, int id, int wsProduct, int status,
                                                 bool box, bool switchOn)
{
    ProductWebshopMarks marks;
    const bool on = box && switchOn;
    if (isNew || wsProduct < 1) {
        if (on) {
            marks.status = 2;
            marks.imageStatus = 1;
            marks.bigImageStatus = 1;
            marks.webId = -id;
            marks.wsProduct = 1;
        }
        return marks;
    }
    if (on) {
        // Status 2 is left as it is; any other becomes 1, for example the 4 set below when a
        // product is switched off and later on again.
        if (status != 2)
            marks.status = 1;
    } else {
        marks.status = 4;
        marks.imageStatus = 4;
        marks.bigImageStatus = 4;
        marks.isDelete = 0;
    }
    return marks;
}
