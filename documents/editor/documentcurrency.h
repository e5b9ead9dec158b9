#pragma once

#include <QString>

#include <functional>
#include <optional>

class DataSet;
class TConfig;
class TDataForm;

// The currency of a document draft, the same on every document page over the page's draft header
// (VALUTAID, EUROSZORZO, LEFTSYMBOL, RIGHTSYMBOL, MEGJEGYZES) and its lines (EGYSEGAR in the
// document's currency). The factor of a currency is the number of its units worth one unit of
// the default currency; the rate shown is its inverse.
namespace DocumentCurrency {

// A currency of the currency table.
struct CurrencyRow
{
    int id = 0;
    double factor = 0;
    QString title, code, leftSymbol, rightSymbol;
};
// The currency of the title (any letter case); none when the table has no such title.
std::optional<CurrencyRow> currencyByTitle(TDataForm &data, const QString &title);
// The header takes the currency's id, factor and symbols, posted at once; answers the factor the
// header had before.
double takeCurrency(DataSet &header, const CurrencyRow &currency);
// The header is in the default currency, whose factor no document changes.
bool inDefaultCurrency(TDataForm &data, const DataSet &header);
// The price less the larger of the customer's and the product's discount (percent); the price
// itself when the two add up to 0.
double discountedPrice(double price, double customerDiscount, double productDiscount);

// The header takes the currency of the title (any letter case) with that currency's factor and
// symbols; with convertLines every line's unit price goes from the old factor (0 counts as 1) to
// the new one, unrounded. A line being edited is posted first when complete, else dropped.
// False, with nothing changed, for an unknown title or a currency whose factor is not above 0.
bool switchTo(TDataForm &data, DataSet &header, DataSet &lines, const QString &title,
              bool convertLines);

// A factor typed for this document: refused when not above 0 or while the document is in the
// default currency; else the header takes it (the currency table keeps its own) and, with a
// price rule, every line with a product takes the rule's price for its product at the factor
// (none: the line keeps its price). A line being edited is posted first when complete, else
// dropped.
enum class FactorResult { Applied, NotPositive, DefaultCurrency };
using FactorPrice =
    std::function<std::optional<double>(int productId, int defaultCurrencyId, double factor)>;
FactorResult applyFactor(TDataForm &data, DataSet &header, DataSet &lines, double factor,
                         const FactorPrice &price);

// The exchange-rate line of a note for a currency (title, code) at factor against the default
// currency: "1 Euro = 400,5 Forint" for a factor up to 1 (one unit's worth in the default currency,
// 1 / factor rounded as the currency's rates are), else "1 Forint = 2,5 XYZ" (the factor). The rate
// is written with the program's decimal comma and no more digits than it has.
QString exchangeRateLine(const QString &title, const QString &code, const QString &defaultTitle,
                         double factor);

// The exchange-rate line of the header's note for its currency (title) at factor, while
// "ValutaMegjegyzes" is on (see exchangeRateLine); the line of the same key is replaced, the
// default currency removes it.
void setNote(TDataForm &data, TConfig &config, DataSet &header, const QString &title,
             double factor);

// "1 EUR = x Ft": the header's currency (the default one without an open header) against the
// default currency.
QString rateCaption(TDataForm &data, const DataSet &header);
// The factor box's caption: caption (the "multiplier" text) with the default currency's title,
// "Szorzó (Forint)".
QString factorCaption(TDataForm &data, const QString &caption);
// The header's rate (1 / factor, up to four decimals); empty without an open header or factor.
QString rateText(const DataSet &header);
// The rate of a factor as the pages show it: 1 / factor with up to four decimals and the
// program's decimal separator; empty for a factor not above 0.
QString rateText(double factor);

} // namespace DocumentCurrency
