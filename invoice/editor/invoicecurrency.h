#pragma once

#include <QChar>
#include <QString>

#include <functional>

class DataSet;
class InvoiceHeader;
class InvoiceTotals;
struct InvoiceEditorEnvironment;

// The currency of the invoice draft: the change of currency with the conversion of every line,
// the two factor buttons, the exchange-rate download, the recomputation of the lines' derived
// prices, and the two currency checks of the close. The factor EUROSZORZO is the number of
// invoice-currency units per one unit of the default currency; the page shows its reciprocal.
class InvoiceCurrency
{
public:
    InvoiceCurrency(InvoiceEditorEnvironment &env, InvoiceHeader &header, InvoiceTotals &totals);

    // Set by the frame: shows the factor caption ("1 <currency> = x <default>") and the reverse
    // factor text; unset: nothing is shown.
    std::function<void(const QString &caption, const QString &reverseFactor)> showFactor;
    // Set by the frame: the exchange-rate dialog with a title and the current value; the typed
    // value, 0 after Cancel or for text that is no number.
    std::function<double(const QString &title, double current)> askFactor;
    // Set by the frame: the line grid stops (false) and resumes (true) following the lines.
    std::function<void(bool)> lineControls;

    // The currency chosen by its title (any case): the header takes its id, factor and symbols,
    // the note its rate line, and every line is converted from the old factor to the new one.
    // With convertLines false only the header follows. False, with the draft unchanged, for a
    // title that is not in the currency table or a currency whose factor is 0 or below.
    bool changeCurrency(const QString &title, bool convertLines = true);
    // Downloads the national bank's rates (the data module's download) and applies the new
    // factor of the chosen currency; lines follow when "RecalcAfterMNBrefresh" is on.
    bool refreshExchangeRates(const QString &title);

    // The factor buttons. Both refuse a draft in the default currency (balloon at the currency
    // list) and a factor of 0 or below (balloon at the factor). A cancelled dialog changes
    // nothing. changeFactor asks EUROSZORZO itself; changeReverseFactor asks how many units of
    // the default currency one unit of the invoice currency is.
    bool changeFactor(const QString &dialogTitle);
    bool changeReverseFactor(const QString &dialogTitle, const QString &shownReverseFactor);
    // Applies a new factor typed for the draft: EUROSZORZO, the currency's stored factor, the
    // lines recomputed from their list prices (RefreshInvoiceItemByFactor). False, with the
    // draft unchanged, for a factor of 0 or below.
    bool applyFactor(double factor);
    // The lines' prices after the factor changed from originalFactor: product lines from the
    // product's list price in the currency, the others converted; the larger of the customer's
    // and the product's discount taken off; gross when unit prices are entered gross.
    void refreshItemsByFactor(double originalFactor);

    // Recomputes the derived price fields of every draft line (RefreshPrice): the discounted
    // price, the undiscounted price, the gross fee, the shown price and the unit id.
    void refreshPrice();

    // The draft's gross total in forints is above the cash limit ("PriceLimitInCash" thousand).
    bool priceLimitInCashExceeded();
    // The draft is in the default currency but its factor is not 1.
    bool baseCurrencyFactorWrong() const;

    // The factor display: 1/factor with at most four decimals and the decimal comma, as every
    // document page shows it (DocumentCurrency::rateText); empty for 0 or below.
    static QString reverseFactorText(double factor);
    // The caption of the reverse factor.
    static QString factorCaption(const QString &currencyTitle, const QString &defaultTitle);
    // A price converted from the old factor to the new one, snapped to a whole number within the
    // sensitivity.
    static double convertedPrice(double price, double oldFactor, double newFactor,
                                 double sensitivity);
    // The price reduced by the larger of the two discounts (percent).
    static double discountedPrice(double price, double customerDiscount, double productDiscount);
    // The reverse factor field takes digits, the decimal separator, Backspace and Enter only.
    static bool reverseFactorKeyAccepted(QChar key, QChar decimalSeparator);
    // A shown factor or rate as the start of the factor window (readTypedNumber, a lone mark
    // before three digits the decimal one, as the program writes it); 0 when it is no number.
    static double typedFactor(const QString &text);

private:
    DataSet &header() const;
    bool draftOpen() const;
    // No draft, or one in the default currency (told at the currency list): no factor to type.
    bool factorFixed();
    void warnWrongFactor();
    void showFactorOf(const QString &title, double factor);

    InvoiceEditorEnvironment &m_env;
    InvoiceHeader &m_header;
    InvoiceTotals &m_totals;
};
