/*
 * Finds the caption of a master-data column by mapping its upper-case name to a translation key
 * and asking the language texts for that key. Products and customers have separate tables, since
 * the same column can need another key in each. Columns whose caption is put together from a
 * translated word and an addition are handled apart from the tables.
 */
#include "exchange/masterdatacsv/ui/columncaptions.h"

#include "exchange/exportfiles/exportfile.h"

#include <QHash>

using namespace Qt::StringLiterals;

QString masterDataColumnCaption(const TKorvProvider *texts, bool products, const QString &column)
{
    // The tables are static, so they are built once, on the first call. Keys must be in upper
    // case, as the lookup is exact.
    static const QHash<QString, QString> productKeys{
        {u"PRODUCTTYPE"_s, u"TypeCaption"_s},
        {u"SZJ"_s, u"SZJCaption"_s},
        {u"NAME"_s, u"NameCaption"_s},
        {u"TAXNAME"_s, u"AfaCaption"_s},
        {u"QU"_s, u"MECaption"_s},
        {u"LISTPRICE"_s, u"EgysegarCaption"_s},
        {u"LASTINITIALCOST"_s, u"UtbeszarCaption"_s},
        {u"CURRENCYCODE"_s, u"CurrencyCaption"_s},
        {u"ARTICLENR"_s, u"CikkszamCaption"_s},
        {u"PRODUCTIONNR"_s, u"GyartasiszamCaption"_s},
        {u"BARCODE"_s, u"VonalkodCaption"_s},
        {u"DISCOUNT"_s, u"KedvezmenyCaption"_s},
        {u"SPECIALPRICE"_s, u"SpecialPriceCaption"_s},
        {u"QUANTITY"_s, u"KeszletCaption"_s},
        {u"MINIMUMSTOCK"_s, u"MinKeszletCaption"_s},
        {u"NOTE"_s, u"NoteCaption"_s},
        {u"DESCRIPTION"_s, u"DescriptionCaption"_s},
        {u"ACTIVEITEM"_s, u"ActiveCaption"_s},
        {u"MODEL"_s, u"ModelCaption"_s},
        {u"WEIGHT"_s, u"WeightCaption"_s},
        {u"UNITWEIGHT"_s, u"UnitWeightCaption"_s},
        {u"CONVERSEVATPAY"_s, u"ConversevatPayCaption"_s},
        {u"CATEGORY"_s, u"ProductCategoryCaption"_s}};
    static const QHash<QString, QString> customerKeys{
        {u"NAME"_s, u"NameCaption"_s},
        {u"ZIP"_s, u"ZipCaption"_s},
        {u"CITY"_s, u"CityCaption"_s},
        {u"ADDRESS"_s, u"AddressNameCaption"_s},
        {u"ADDRESSTYPE"_s, u"AddressTypeCaption"_s},
        {u"HOUSENR"_s, u"HouseNumberCaption"_s},
        {u"LOTNUMBER"_s, u"LotNumberCaption"_s},
        {u"DISTRICT"_s, u"DistrictCaption"_s},
        {u"BUILDING"_s, u"BuildingCaption"_s},
        {u"STAIRWAYNR"_s, u"StairwayNumberCaption"_s},
        {u"FLOOR"_s, u"FloorCaption"_s},
        {u"DOORNR"_s, u"DoorNumberCaption"_s},
        {u"COUNTRY"_s, u"CountryCaption"_s},
        {u"COUNTRYCODE"_s, u"CountryCodeCaption"_s},
        {u"PHONE"_s, u"PhoneCaption"_s},
        {u"FAX"_s, u"FaxCaption"_s},
        {u"EMAIL"_s, u"EmailCaption"_s},
        {u"CONTACT"_s, u"ContactPersonCaption"_s},
        {u"ACCOUNTPREFIX"_s, u"IBANCaption"_s},
        {u"ACCOUNTNR"_s, u"BankAccountCaption"_s},
        {u"TAXNR"_s, u"TaxNumberCaption"_s},
        {u"TAXGROUPIDNR"_s, u"GroupNumberCaption"_s},
        {u"EUTAXNR"_s, u"KozAdoszamCaption"_s},
        {u"DISCOUNT"_s, u"DiscountCaption"_s},
        {u"COMMENT"_s, u"CommentCaption"_s},
        {u"RELIABILITY"_s, u"ReliabilityCaption"_s}};
    // The postal address reuses the captions of the main address, so these columns need a suffix
    // to be told apart from them.
    static const QHash<QString, QString> postal{{u"POSTNAME"_s, u"NameCaption"_s},
                                               {u"POSTZIP"_s, u"ZipCaption"_s},
                                               {u"POSTCITY"_s, u"CityCaption"_s},
                                               {u"POSTADDRESS"_s, u"AddressCaption"_s}};
    // For a customer's POSTZIP this joins the text of ZipCaption with the postal word in brackets;
    // with "Zip" and the fallback "post" the result is "Zip (post)". For products the name goes on
    // to the normal lookup.
    if (!products && postal.contains(column))
        return ExportFile::textOr(texts, postal.value(column), column) + u" ("_s +
               ExportFile::textOr(texts, u"PostalShortCaption"_s, u"post"_s) + u')';
    const QString key = (products ? productKeys : customerKeys).value(column);
    // A column in neither table yields an empty key and keeps its own name, which is also the
    // fallback when a key has no text.
    QString caption = key.isEmpty() ? column : ExportFile::textOr(texts, key, column);
    // TAX and WSQUANTITY are not in the product table, so caption holds the bare column name until
    // it is replaced here. The "(%)" separates the rate from TAXNAME, which uses the same key.
    if (products && column == u"TAX"_s)
        caption = ExportFile::textOr(texts, u"AfaCaption"_s, column) + u" (%)"_s;
    // The prefix tells this quantity from QUANTITY, which shares its key.
    if (products && column == u"WSQUANTITY"_s)
        caption = u"WS "_s + ExportFile::textOr(texts, u"KeszletCaption"_s, column);
    return caption;
}
