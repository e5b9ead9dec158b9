/*
 * Reads the current customer row into a plain value and tests it before a save. The row is read
 * once, so the tests touch no dataset and depend only on the entry and the texts of the language.
 * The blocking tests stop at the first failure and hand back a balloon for one control, while the
 * milder remarks are collected in a list. A lot-number address type changes what the address must
 * hold: the lot number is then required in place of street and house number.
 */
#include "masterdata/customers/customersavecheck.h"

#include "foundation/dataset/dataset.h"
#include "foundation/text/addressexplode.h"

using namespace Qt::StringLiterals;

CustomerEntry CustomerEntry::fromRow(const DataSet &customers)
{
    // Trimmed here because the checks test with isEmpty() and size(): a field of blanks must count
    // as missing.
    const auto text = [&customers](const QString &name) {
        return customers.fieldByName(name).asString().trimmed();
    };
    CustomerEntry entry;
    entry.name = text(u"NAME"_s);
    entry.zip = text(u"ZIP"_s);
    entry.city = text(u"CITY"_s);
    entry.address = text(u"ADDRESS"_s);
    entry.addressType = text(u"ADDRESSTYPE"_s);
    entry.houseNr = text(u"HOUSENR"_s);
    entry.lotNumber = text(u"LOTNUMBER"_s);
    entry.taxNr = text(u"TAXNR"_s);
    entry.taxNumberType = int(customers.fieldByName(u"TAXNUMBERTYPE"_s).asInteger());
    const Field &payer = customers.fieldByName(u"TAXPAYERTYPE"_s);
    // A null stays unset instead of becoming 0, which would mean a private person; warnings()
    // depends on the difference.
    if (!payer.isNull())
        entry.taxPayerType = int(payer.asInteger());
    entry.simplified = customers.fieldByName(u"ISFOREIGNADDR"_s).asInteger() == 1;
    entry.reverseCharge = customers.fieldByName(u"CONVERSEVATPAY"_s).asInteger() == 1;
    return entry;
}

QString CustomerSaveChecks::warningTitle() const
{
    return TextOr(m_texts, u"WarningCaption"_s, u"Warning"_s) + u'!';
}

BalloonMessage CustomerSaveChecks::warning(const QString &control, const QString &text) const
{
    return {control, warningTitle(), text, BalloonIcon::Warning};
}

BalloonMessage CustomerSaveChecks::missing(const QString &control) const
{
    // The text is the same for each field; only the control name tells the user which one is
    // meant.
    return warning(control, TextOr(m_texts, u"MissingDataInformation"_s,
                                   u"Is missing a required data, or the data entered is wrong!"_s));
}

std::optional<BalloonMessage> CustomerSaveChecks::firstFailure(const CustomerEntry &entry) const
{
    const bool lotType = IsLotNumberType(entry.addressType);
    if (entry.name.isEmpty())
        return missing(u"DBEvevo_nev"_s);
    // An empty zip fails here too, so it needs no test of its own; "123" fails with 3 characters,
    // "1234" passes.
    if (!entry.simplified && entry.zip.size() < MinimumZipLength) {
        BalloonMessage balloon = missing(u"DBEvevo_irszam"_s);
        balloon.text += u'\r'
                        + TextOr(m_texts, u"MinimumLengthOfTextCaption"_s,
                                 u"Minimum length: %s character"_s)
                              .replace(u"%s"_s, QString::number(MinimumZipLength));
        return balloon;
    }
    if (entry.city.isEmpty())
        return missing(u"DBEvevo_varos"_s);
    // Comes before the street test, so a lot number without a street leads the user to the address
    // type, not to the empty street.
    if (!entry.lotNumber.isEmpty() && !lotType)
        return warning(u"DbcAddressType"_s,
                       TextOr(m_texts, u"CustLotNumberWithoutAddressTypeWarning"_s,
                              u"A helyrajzi szám mezőben adat van, de a közterület jellege még "
                              "nem lett megfelelően beállítva!"_s));
    if (entry.address.isEmpty() && !lotType)
        return missing(u"DBEvevo_cim"_s);
    if (entry.addressType.isEmpty() && !entry.simplified)
        return missing(u"DbcAddressType"_s);
    if (entry.lotNumber.isEmpty() && lotType)
        return missing(u"DbeLotNumber"_s);
    if (entry.reverseCharge && entry.taxNr.isEmpty())
        return missing(u"DBEvevo_adoszam"_s);
    // An unset optional equals neither 1 nor 2, so an unset type counts as not taxable, like 0.
    const bool taxable = entry.taxPayerType == 1 || entry.taxPayerType == 2;
    if (!taxable && !entry.taxNr.isEmpty() && entry.taxNumberType == 0)
        return warning(u"CobTaxPayerType"_s,
                       TextOr(m_texts, u"CustTaxNumberWithoutTaxPayerTypeWarning"_s,
                              u"Adószámot állított be, de nem jelölte az adóalanyiságot!"_s));
    // Only the domestic type demands a tax number; type 2 passes without one.
    if (entry.taxPayerType == 1 && entry.taxNr.isEmpty())
        return warning(
            u"DBEvevo_adoszam"_s,
            TextOr(m_texts, u"CustDomesticTaxPayerNeedsTaxNumberWarning"_s,
                   u"Belföldi adóalanyiságot állított be, ebben az esetben belföldi adószámmal "
                   "kell rendelkeznie a vevőnek!"_s) +
                u"\r"_s +
                TextOr(m_texts, u"CustFillTaxNumberOrTaxPayerTypeInformation"_s,
                       u"Töltse ki helyesen az adószámot, vagy ha magánszemélyről(nem adóalany), "
                       "esetleg egyéb adóalanyról van szó, állítsa be az ennek megfelelő "
                       "adóalanyiságot!"_s));
    return std::nullopt;
}

QStringList CustomerSaveChecks::warnings(const CustomerEntry &entry, const TKorvProvider *texts)
{
    QStringList result;
    // Tests whether a value is present, not the value: 0, a private person, gives no remark.
    if (!entry.taxPayerType)
        result.append(TextOr(texts, u"CustTaxPayerTypeMissingInformation"_s,
                             u"Nem töltötte ki az adóalanyiságot!"_s));
    if (entry.houseNr.isEmpty() && !IsLotNumberType(entry.addressType) && !entry.simplified)
        result.append(
            TextOr(texts, u"CustHouseNumberMissingInformation"_s, u"A házszám nincs kitöltve!"_s));
    return result;
}
