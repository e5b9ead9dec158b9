/*
 * Moves a document draft between currencies by writing to its header and line datasets, and builds
 * the texts that show the rate. switchTo looks the currency up and stores it through takeCurrency,
 * which hands back the old factor needed to convert the lines. applyFactor changes the factor
 * alone and leaves pricing to a callback. setNote takes the currency code from the header's
 * VALUTAID, so the header must already carry the currency the note is about.
 */
#include "documentcurrency.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool headerOpen(const DataSet &header)
{
    return header.isActive() && !header.isEmpty();
}

// The line being edited is posted when complete, else dropped.
void settleLine(TDataForm &data, DataSet &lines)
{
    // The loops that follow move through the lines, so a pending edit has to be ended first, and
    // an incomplete line must not reach post.
    if (lines.state() == DataSetState::Browse)
        return;
    if (data.TetelKitoltve(lines))
        lines.post();
    else
        lines.cancel();
}

} // namespace

namespace DocumentCurrency {

std::optional<CurrencyRow> currencyByTitle(TDataForm &data, const QString &title)
{
    Cursor row = data.DataBase.openCursor(
        u"SELECT ID, CVALUE, TITLE, CODE, LEFTSYMBOL, RIGHTSYMBOL FROM CURRENCY WHERE "
        "UPPER(TITLE)=UPPER(?)"_s,
        {title});
    if (!row.next())
        return std::nullopt;
    CurrencyRow currency;
    currency.id = int(row.toInt(0));
    currency.factor = row.toDouble(1);
    currency.title = row.toString(2);
    currency.code = row.toString(3);
    currency.leftSymbol = row.toString(4);
    currency.rightSymbol = row.toString(5);
    return currency;
}

double takeCurrency(DataSet &header, const CurrencyRow &currency)
{
    // Read before the fields are overwritten, since switchTo divides the line prices by it.
    const double before = fieldFloat(header, u"EUROSZORZO"_s);
    // A header already being edited keeps its pending changes, and the post below stores them
    // together with the currency.
    if (header.state() == DataSetState::Browse)
        header.edit();
    header.fieldByName(u"VALUTAID"_s).setAsInteger(currency.id);
    header.fieldByName(u"EUROSZORZO"_s).setAsFloat(currency.factor);
    header.fieldByName(u"LEFTSYMBOL"_s).setAsString(currency.leftSymbol);
    header.fieldByName(u"RIGHTSYMBOL"_s).setAsString(currency.rightSymbol);
    header.post();
    return before;
}

bool inDefaultCurrency(TDataForm &data, const DataSet &header)
{
    TCurrencyData base;
    data.GetDefaultCurrencyData(base);
    return header.fieldByName(u"VALUTAID"_s).asInteger() == base.ID;
}

double discountedPrice(double price, double customerDiscount, double productDiscount)
{
    // The discounts are not added up: a price of 1000 with 10 and 5 percent loses only the larger
    // one and becomes 900.
    if (customerDiscount + productDiscount == 0)
        return price;
    return price - price * std::max(customerDiscount, productDiscount) / 100;
}

bool switchTo(TDataForm &data, DataSet &header, DataSet &lines, const QString &title,
              bool convertLines)
{
    if (!headerOpen(header))
        return false;
    const std::optional<CurrencyRow> currency = currencyByTitle(data, title);
    // Checked before the header is touched, so a refusal changes nothing. Written as a negated
    // comparison, it refuses NaN as well as zero and negative factors.
    if (!currency || !(currency->factor > 0))
        return false;
    const double factor = currency->factor;
    double old = takeCurrency(header, *currency);
    if (old == 0)
        old = 1;

    if (convertLines && lines.isActive() && !lines.isEmpty()) {
        settleLine(data, lines);
        for (lines.first(); !lines.eof(); lines.next()) {
            lines.edit();
            Field &price = lines.fieldByName(u"EGYSEGAR"_s);
            // Dividing by the old factor gives the price in the default currency, and multiplying
            // by the new one leads on from there. With old 0.0025 and new 0.002, a price of 10
            // becomes 4000 and then 8.
            price.setAsFloat(factor * (price.asFloat() / old));
            lines.post();
        }
        lines.first();
    }
    return true;
}

FactorResult applyFactor(TDataForm &data, DataSet &header, DataSet &lines, double factor,
                         const FactorPrice &price)
{
    if (!(factor > 0))
        return FactorResult::NotPositive;
    if (inDefaultCurrency(data, header))
        return FactorResult::DefaultCurrency;
    TCurrencyData base;
    data.GetDefaultCurrencyData(base);
    header.edit();
    header.fieldByName(u"EUROSZORZO"_s).setAsFloat(factor);
    header.post();
    // Without a price rule only the header changes and the lines keep their prices.
    if (!price || !lines.isActive() || lines.isEmpty())
        return FactorResult::Applied;
    settleLine(data, lines);
    for (lines.first(); !lines.eof(); lines.next()) {
        const int productId = int(lines.fieldByName(u"CIKKAZO"_s).asInteger());
        // A line without a product has nothing the rule could price, so it stays as it is.
        if (productId < 1)
            continue;
        const std::optional<double> value = price(productId, base.ID, factor);
        if (!value)
            continue;
        lines.edit();
        lines.fieldByName(u"EGYSEGAR"_s).setAsFloat(*value);
        lines.post();
    }
    lines.first();
    return FactorResult::Applied;
}

QString exchangeRateLine(const QString &title, const QString &code, const QString &defaultTitle,
                         double factor)
{
    // The separators the program writes its numbers with, as the print's rate line does.
    const NumberFormat format;
    // The side worth more is written as the single unit, so the number after the equals sign is at
    // least 1 before rounding: 0.0025 gives 400 and 2.5 stays 2.5. A factor not above 0 shows 0
    // instead of being divided by.
    if (factor <= 1) {
        const double rate = factor > 0 ? TDataForm::RoundCurrency(code, 1 / factor) : 0;
        return u"1 "_s + title + u" = "_s + generalFloatText(rate, format) + u' ' + defaultTitle;
    }
    return u"1 "_s + defaultTitle + u" = "_s + generalFloatText(factor, format) + u' ' + title;
}

void setNote(TDataForm &data, TConfig &config, DataSet &header, const QString &title,
             double factor)
{
    if (!config.GetValutaMegjegyzes())
        return;
    TCurrencyData base;
    data.GetDefaultCurrencyData(base);
    TCurrencyData currency;
    data.GetCurrencyDataByID(int(header.fieldByName(u"VALUTAID"_s).asInteger()), currency);
    // This must match the start of what exchangeRateLine returns, character for character, or the
    // earlier line is not found and a second one is added. Above 1 the key holds only the default
    // currency's title, so it also finds such a line written for another currency.
    const QString key = factor <= 1 ? u"1 "_s + title + u" = "_s : u"1 "_s + base.Title + u" = "_s;
    const QString line = exchangeRateLine(title, currency.Code, base.Title, factor);
    QString note = header.fieldByName(u"MEGJEGYZES"_s).asString();
    const bool foreign = title.compare(base.Title, Qt::CaseInsensitive) != 0;
    const qsizetype at = note.indexOf(key);
    if (at < 0) {
        if (!foreign)
            return;
        note = note.isEmpty() ? line : note + u"\r\n"_s + line;
    } else {
        // The line runs to the next carriage return, else to the next line feed, else to the end
        // of the note. The break itself stays, so text after it keeps its own line.
        qsizetype end = note.indexOf(u'\r', at);
        if (end < 0)
            end = note.indexOf(u'\n', at);
        if (end < 0)
            end = note.size();
        note.remove(at, end - at);
        if (foreign)
            note.insert(at, line);
        // Removing the last line leaves its preceding break behind: "Text", a break and "1 Forint
        // = 2,5 XYZ" shrinks to "Text" alone.
        while (note.endsWith(u'\r') || note.endsWith(u'\n'))
            note.chop(1);
    }
    header.edit();
    // At most 254 characters are stored, and a longer note is cut at its end.
    header.fieldByName(u"MEGJEGYZES"_s).setAsString(note.left(254));
    header.post();
}

QString rateCaption(TDataForm &data, const DataSet &header)
{
    TCurrencyData currency;
    TCurrencyData base;
    data.GetDefaultCurrencyData(base);
    // Without an open header both sides show the default currency's title.
    if (headerOpen(header))
        data.GetCurrencyDataByID(int(header.fieldByName(u"VALUTAID"_s).asInteger()), currency);
    else
        currency = base;
    return u"1 "_s + currency.Title + u" = x "_s + base.Title;
}

QString factorCaption(TDataForm &data, const QString &caption)
{
    TCurrencyData base;
    data.GetDefaultCurrencyData(base);
    return caption + u" ("_s + base.Title + u')';
}

QString rateText(const DataSet &header)
{
    if (!headerOpen(header))
        return {};
    return rateText(fieldFloat(header, u"EUROSZORZO"_s));
}

QString rateText(double factor)
{
    // A factor of 0.0025 shows 400, and 0.003 shows 333 with four decimals.
    return factor > 0 ? KvFormatFloat(u"0.####"_s, 4, 1 / factor, NumberFormat()) : QString();
}

} // namespace DocumentCurrency
