/*
 * Moves an invoice draft to another currency or factor and keeps its line prices, rate display,
 * note and totals in step. changeCurrency takes the factor stored with a currency and rescales the
 * lines by the ratio of new to old; applyFactor takes a typed one, puts it into the header and has
 * refreshItemsByFactor price the lines afresh. Both paths pick up the old factor before the header
 * loses it, and both end by recomputing the totals. The line walks work on the data module's
 * shared draft table, so they post a pending edit first and use two scope guards to silence field
 * rules and detach the grid.
 */
#include "invoicecurrency.h"

#include "invoiceeditorenvironment.h"
#include "invoiceheader.h"
#include "invoicepageview.h"
#include "invoicetotals.h"

#include "documents/editor/documentcurrency.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/draftlines.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/numberinput.h"
#include "webshop/wsdataform.h"

#include <QHash>
#include <QLocale>

#include <exception>
#include <functional>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool currencyEditing(const DataSet &dataSet)
{
    return dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert;
}

void editCurrencyRow(DataSet &dataSet)
{
    if (!currencyEditing(dataSet))
        dataSet.edit();
}

double floatOf(const DataSet &dataSet, const QString &field)
{
    return dataSet.fieldByName(field).asFloat();
}

// Sets the line's Tag for a scope: the data module's field rules stay quiet meanwhile.
class QuietLine
{
public:
    explicit QuietLine(DataSet &line)
        : m_line(line)
        , m_before(line.Tag)
    {
        m_line.Tag = 1;
    }
    // Puts back the earlier value rather than 0, so a QuietLine inside a scope that is already
    // quiet does not wake the field rules too early.
    ~QuietLine() { m_line.Tag = m_before; }
    QuietLine(const QuietLine &) = delete;
    QuietLine &operator=(const QuietLine &) = delete;

private:
    DataSet &m_line;
    int m_before;
};

// A pass over the lines: the line grid stops following them (controls false) and follows again
// at the end; a failure drops the line being edited first.
class LinePass
{
public:
    LinePass(DataSet &lines, const std::function<void(bool)> &controls)
        : m_lines(lines)
        , m_controls(controls)
        , m_failures(std::uncaught_exceptions())
    {
        if (m_controls)
            m_controls(false);
    }
    ~LinePass()
    {
        // Only a failure since the constructor drops the half-written line; after a normal walk
        // each line was posted. The cancel comes before the grid resumes, so the grid does not
        // follow a line still in edit.
        if (std::uncaught_exceptions() > m_failures && currencyEditing(m_lines))
            m_lines.cancel();
        if (m_controls)
            m_controls(true);
    }
    LinePass(const LinePass &) = delete;
    LinePass &operator=(const LinePass &) = delete;

private:
    DataSet &m_lines;
    // A reference to the caller's function, not a copy: it must outlive the pass, as the member
    // lineControls does.
    const std::function<void(bool)> &m_controls;
    int m_failures;
};

} // namespace

InvoiceCurrency::InvoiceCurrency(InvoiceEditorEnvironment &env, InvoiceHeader &header,
                                 InvoiceTotals &totals)
    : m_env(env)
    , m_header(header)
    , m_totals(totals)
{
    // The header keeps a callback that captures this object, so the object must live as long as
    // the header can call it. A change made there converts the lines too, since convertLines is
    // left at its default.
    m_header.setCurrencyChange(0, [this](const QString &title) { return changeCurrency(title); });
}

DataSet &InvoiceCurrency::header() const
{
    return m_env.data.SzlakifT_TMP;
}

bool InvoiceCurrency::draftOpen() const
{
    // Editor 0 is the invoice's own draft; the deposit invoice is editor 1 and is not touched by
    // this class.
    return m_header.draftOpen(0);
}

QString InvoiceCurrency::reverseFactorText(double factor)
{
    return DocumentCurrency::rateText(factor);
}

QString InvoiceCurrency::factorCaption(const QString &currencyTitle, const QString &defaultTitle)
{
    return u"1 "_s + currencyTitle + u" = x "_s + defaultTitle;
}

// Dividing by the old factor gives the amount in the default currency, multiplying by the new one
// gives the target: 1000 at factor 1 becomes 1000 / 1 * 0.0025 = 2.5. The test is written as a
// negation so that a NaN factor, like 0 or a negative one, returns the price unchanged.
double InvoiceCurrency::convertedPrice(double price, double oldFactor, double newFactor,
                                       double sensitivity)
{
    if (!(oldFactor > 0))
        return price;
    return KvRoundLongFrac(price / oldFactor * newFactor, sensitivity);
}

double InvoiceCurrency::discountedPrice(double price, double customerDiscount,
                                        double productDiscount)
{
    return DocumentCurrency::discountedPrice(price, customerDiscount, productDiscount);
}

bool InvoiceCurrency::reverseFactorKeyAccepted(QChar key, QChar decimalSeparator)
{
    // The range test comes first because isDigit also accepts the decimal digits of other scripts;
    // up to 255 only 0 to 9 are left. A decimal separator above 255 is refused as well.
    if (key.unicode() > 255)
        return false;
    return key == u'\b' || key == u'\r' || key == u'\n' || key.isDigit() ||
           key == decimalSeparator;
}

double InvoiceCurrency::typedFactor(const QString &text)
{
    // The shown factor as the start of the factor window, which shows it for the user to
    // confirm: the program writes it with the decimal comma ("392,125").
    const TypedNumber read = readTypedNumber(text);
    return read.isNumber() || read.reading == TypedNumber::Reading::Ambiguous ? read.value : 0;
}

void InvoiceCurrency::warnWrongFactor()
{
    m_env.view.balloon(u"DBSzorzo"_s, m_env.text(u"WarningCaption"_s) + u'!',
                       m_env.text(u"WarnWrongValutaSzorzo"_s), itWarning);
}

void InvoiceCurrency::showFactorOf(const QString &title, double factor)
{
    if (!showFactor)
        return;
    TCurrencyData base;
    m_env.data.GetDefaultCurrencyData(base);
    showFactor(factorCaption(title, base.Title), reverseFactorText(factor));
}

// Every check that can refuse the change stands before takeCurrency, the first call that writes to
// the header, so a refusal leaves the draft as it was.
bool InvoiceCurrency::changeCurrency(const QString &title, bool convertLines)
{
    if (!draftOpen())
        return false;
    TDataForm &data = m_env.data;
    const std::optional<DocumentCurrency::CurrencyRow> currency =
        DocumentCurrency::currencyByTitle(data, title);
    if (!currency)
        return false;
    const double newFactor = currency->factor;
    // A currency without a usable factor would turn every price into 0 or infinity.
    if (!(newFactor > 0)) {
        warnWrongFactor();
        return false;
    }
    DataSet &dest = header();
    // takeCurrency overwrites the header's factor and hands back the one it replaced; this is the
    // only place where the old factor can still be had for the conversion below.
    const double oldFactor = DocumentCurrency::takeCurrency(dest, *currency);
    // Shown once the header holds the currency: the page shows the header's currency and factor.
    showFactorOf(currency->title, newFactor);
    m_header.refreshExchangeRateNote(0, currency->title, currency->code, newFactor);
    // Amounts in the new currency keep its decimals.
    m_header.applyBookRounding(int(dest.fieldByName(u"INVOICEBOOKID"_s).asInteger()), 0);

    DataSet &lines = data.SzlakitT_TMP;
    // Without a usable old factor the lines' prices cannot be converted: they stay as they are.
    if (convertLines && oldFactor > 0 && lines.isActive() && !lines.isEmpty()) {
        // A line still being edited is stored first, so that the walk converts what the user typed
        // last.
        if (currencyEditing(lines))
            lines.post();
        // Read after applyBookRounding, so the rounding of the new currency is the one in force
        // for the converted prices.
        const double sensitivity = m_env.rounding.RoundData(ctInvoice).Sensitivity;
        const TRoundDataStorage invoiceRound = m_env.rounding.RoundData(ctInvoice);
        const bool gross = data.fUnitPriceInBrutto;
        const LinePass pass(lines, lineControls);
        lines.first();
        while (!lines.eof()) {
            lines.edit();
            // The discounted and the shown price follow the new net price.
            lines.fieldByName(u"EGYSEGAR"_s)
                .setAsFloat(convertedPrice(floatOf(lines, u"EGYSEGAR"_s), oldFactor,
                                           newFactor, sensitivity));
            {
                const QuietLine quiet(lines);
                // The undiscounted price is worked back from the discounted one and the line's
                // discount percentage. It is written quietly so that the rules do not take it for
                // a typed price.
                lines.fieldByName(u"Egysegar_Origin"_s)
                    .setAsFloat(KvRoundLongFrac(
                        data.draftLines().GetEgysegarOriginByKedv(invoiceRound,
                                                     floatOf(lines, u"Egysegar_Kedv"_s),
                                                     floatOf(lines, u"KEDVEZMENY"_s)),
                        sensitivity));
                const double fee = floatOf(lines, u"ENVFEEPRICE"_s);
                if (fee != 0) {
                    const double newFee =
                        convertedPrice(fee, oldFactor, newFactor, sensitivity);
                    lines.fieldByName(u"ENVFEEPRICE"_s).setAsFloat(newFee);
                    // The stored fee stays net and only the shown one carries VAT: a converted fee
                    // of 10 at 27 percent is shown as 12.7 when unit prices are entered gross, and
                    // as 10 otherwise.
                    const double shownFee =
                        gross ? newFee * (1 + floatOf(lines, u"AFA"_s) / 100) : newFee;
                    lines.fieldByName(u"EnvFeePrice_Brutto"_s).setAsFloat(shownFee);
                    lines.fieldByName(u"Egysegar_Calc"_s)
                        .setAsFloat(floatOf(lines, u"Egysegar_Kedv"_s) + shownFee);
                }
            }
            lines.post();
            lines.next();
        }
        data.SynchroniseEnvFeeByCurrency(oldFactor, newFactor);
        // The cursor returns to the first line while the pass still holds the grid back, so the
        // grid resumes there.
        lines.first();
    }
    editCurrencyRow(dest);
    m_totals.recompute(0, -1);
    m_header.checkBankAccountCurrency(0);
    return true;
}

bool InvoiceCurrency::refreshExchangeRates(const QString &title)
{
    if (!draftOpen())
        return false;
    if (!m_env.data.RefreshExchangeRateFromMNB())
        return false;
    // Choosing the title again makes changeCurrency read the currency's factor anew while the
    // header still holds the previous one; the two together give the ratio for the lines. With the
    // setting off the lines keep their numbers and only the header side moves.
    changeCurrency(title, m_env.config().GetRecalcAfterMNBrefresh());
    m_env.view.balloon(u"ESzlaSzorzo"_s, m_env.text(u"InformationCaption"_s) + u'!',
                       m_env.text(u"DataDownloadSuccessMessage"_s), itInformation);
    return true;
}

bool InvoiceCurrency::factorFixed()
{
    // With no draft the answer is also true, but without a balloon, so both callers stop by the
    // same test.
    if (!draftOpen())
        return true;
    if (!DocumentCurrency::inDefaultCurrency(m_env.data, header()))
        return false;
    m_env.view.balloon(u"CbCurrencyList_NewInvoice"_s, m_env.text(u"InformationCaption"_s),
                       m_env.text(u"DefaultCurrencyNotChangeInformation"_s), itInformation);
    return true;
}

bool InvoiceCurrency::changeFactor(const QString &dialogTitle)
{
    if (factorFixed())
        return false;
    const double typed =
        askFactor ? askFactor(dialogTitle, floatOf(header(), u"EUROSZORZO"_s)) : 0;
    // Zero stands for a cancelled dialog or an unset askFactor and ends silently. A negative
    // number goes on to applyFactor, which warns about it.
    if (typed == 0)
        return false;
    return applyFactor(typed);
}

bool InvoiceCurrency::changeReverseFactor(const QString &dialogTitle,
                                          const QString &shownReverseFactor)
{
    if (factorFixed())
        return false;
    const double typed = askFactor ? askFactor(dialogTitle, typedFactor(shownReverseFactor)) : 0;
    if (typed == 0)
        return false;
    // Tested before the division, so only a positive number is inverted: 400 typed becomes a
    // factor of 1 / 400 = 0.0025.
    if (!(typed > 0)) {
        warnWrongFactor();
        return false;
    }
    return applyFactor(1.0 / typed);
}

bool InvoiceCurrency::applyFactor(double factor)
{
    if (!draftOpen())
        return false;
    // Infinity would pass the first test, and the reciprocal of an extremely small typed number
    // can produce it, hence the second.
    if (!(factor > 0) || !std::isfinite(factor)) {
        warnWrongFactor();
        return false;
    }
    DataSet &dest = header();
    // Must be read before the new factor is written: refreshItemsByFactor finds only the new one
    // in the header and needs the old one to convert lines without a product.
    const double original = floatOf(dest, u"EUROSZORZO"_s);
    editCurrencyRow(dest);
    dest.fieldByName(u"EUROSZORZO"_s).setAsFloat(factor);
    dest.post();
    refreshItemsByFactor(original);
    return true;
}

void InvoiceCurrency::refreshItemsByFactor(double originalFactor)
{
    if (!draftOpen())
        return;
    TDataForm &data = m_env.data;
    DataSet &dest = header();
    const double factor = floatOf(dest, u"EUROSZORZO"_s);
    // An unusable factor is only warned about here. The currency table, the lines and the note are
    // then left alone by the tests below, while the factor display and the totals are still
    // refreshed.
    if (!(factor > 0))
        warnWrongFactor();
    if (currencyEditing(dest))
        dest.post();
    const int currencyId = int(dest.fieldByName(u"VALUTAID"_s).asInteger());
    if (factor > 0) {
        // The currency's stored factor follows the last factor typed on an invoice.
        data.DataBase.execute(u"UPDATE CURRENCY SET CVALUE=? WHERE ID=?"_s,
                              QVariantList{factor, currencyId});
        if (data.CurrencyT.isActive())
            data.CurrencyT.refresh();
    }

    DataSet &lines = data.SzlakitT_TMP;
    // The lines are repriced only with the setting on, a webshop module present and both factors
    // positive; otherwise their prices stay as they are. The pricing calls in the walk are given
    // the currency id and not the new factor, so keep the update of CURRENCY ahead of it.
    if (m_env.config().GetRecalcValuesByOriginalPrice_AfterChangeFactor() && m_env.webshop &&
        lines.isActive() && !lines.isEmpty() && originalFactor > 0 && factor > 0) {
        if (currencyEditing(lines))
            lines.post();
        TWSDataForm &ws = *m_env.webshop;
        const bool gross = data.fUnitPriceInBrutto;
        const double customerDiscount =
            ws.GetCustomerDiscount(int(dest.fieldByName(u"VEVOAZO"_s).asInteger()));
        const LinePass pass(lines, lineControls);
        lines.first();
        while (!lines.eof()) {
            const int productId = int(lines.fieldByName(u"CIKKAZO"_s).asInteger());
            double base = 0;
            double discount = 0;
            double vat = 0;
            // A line without a product has no list price to go back to: its own price is converted
            // from the old factor, and its own discount and VAT rate are used.
            if (productId < 1) {
                base = ws.GetPriceInNewCurrency(currencyId, floatOf(lines, u"EGYSEGAR"_s),
                                                originalFactor);
                discount = floatOf(lines, u"KEDVEZMENY"_s);
                vat = floatOf(lines, u"AFA"_s);
            } else {
                base = ws.GetListpriceByCurrency(productId, currencyId);
                discount = ws.GetProductDiscount(productId);
                vat = data.DataBase.scalar(u"SELECT TAX FROM PRODUCT WHERE ID=?"_s,
                                            QVariantList{productId})
                          .toDouble();
            }
            // With a base of 100, a customer discount of 10 and a product discount of 15, the
            // larger one counts and net is 85; at 27 percent VAT the shown price is 107.95 in
            // gross entry.
            const double net = discountedPrice(base, customerDiscount, discount);
            const double shown = gross ? net * (1 + vat / 100) : net;
            lines.edit();
            // The stored price stays net; the shown ones follow the entry mode.
            lines.fieldByName(u"EGYSEGAR"_s).setAsFloat(net);
            {
                const QuietLine quiet(lines);
                lines.fieldByName(u"Egysegar_Origin"_s).setAsFloat(shown);
            }
            lines.post();
            lines.next();
        }
        lines.first();
    }

    // The title chosen on the page goes first; when the page gives none, the currency's stored
    // title is used.
    const QString title = m_env.view.currencyTitle(0);
    TCurrencyData currency;
    data.GetCurrencyDataByID(currencyId, currency);
    showFactorOf(title.isEmpty() ? currency.Title : title, factor);
    if (factor > 0)
        m_header.refreshExchangeRateNote(0, title.isEmpty() ? currency.Title : title,
                                         currency.Code, factor);
    m_totals.recompute(0, -1);
}

void InvoiceCurrency::refreshPrice()
{
    TDataForm &data = m_env.data;
    DataSet &lines = data.SzlakitT_TMP;
    if (!lines.isActive() || lines.isEmpty())
        return;
    if (currencyEditing(lines))
        lines.post();
    const TRoundDataStorage invoiceRound = m_env.rounding.RoundData(ctInvoice);
    const bool gross = data.fUnitPriceInBrutto;
    const bool feeShown = m_env.view.envFeeTicked();
    const DraftLines::PriceRefresh refresh{invoiceRound, feeShown};
    // Declared before the pass, so it is destroyed after it: the rules are still quiet when a
    // failed line is cancelled and when the grid resumes.
    const QuietLine quiet(lines);
    const LinePass pass(lines, lineControls);
    // The unit ids by name, each looked up once for the walk; lines of one unit follow the last.
    QHash<QString, int> unitIds;
    QString lastUnit;
    int lastUnitId = 0;
    // The fields the check reads, found once for the walk.
    const Field &unitField = lines.fieldByName(u"ME"_s);
    const Field &unitIdField = lines.fieldByName(u"MEID"_s);
    const DraftLines::PriceFields priceFields = DraftLines::priceFields(lines);
    lines.first();
    while (!lines.eof()) {
        const QString unit = unitField.asString();
        // The empty hash marks the first line. Without that test a first line with an empty unit
        // name would equal the initial lastUnit and never be looked up. For the units kg, kg, m,
        // kg the name lookup runs twice; the last kg comes from the hash.
        if (unitIds.isEmpty() || unit != lastUnit) {
            auto known = unitIds.constFind(unit);
            if (known == unitIds.cend())
                known = unitIds.insert(unit, data.GetMEIDByName(unit));
            lastUnit = unit;
            lastUnitId = *known;
        }
        const int unitId = lastUnitId;
        // An id of 0 counts as a unit not found, and the line then keeps the id it has.
        const bool unitChanges = unitId != 0 && unitIdField.asInteger() != unitId;
        // A line that holds the refreshed prices already (a copy wrote them) is passed over.
        if (!unitChanges && !data.draftLines().linePriceRefreshChanges(priceFields, refresh)) {
            lines.next();
            continue;
        }
        lines.edit();
        const double vatFactor = 1 + floatOf(lines, u"AFA"_s) / 100;
        const double price = floatOf(lines, u"EGYSEGAR"_s);
        // EGYSEGAR is net and is not written here: a price of 100 at 27 percent VAT gives 127 in
        // gross entry and 100 in net entry.
        lines.fieldByName(u"Egysegar_Kedv"_s).setAsFloat(gross ? price * vatFactor : price);
        lines.fieldByName(u"Egysegar_Origin"_s)
            .setAsFloat(KvRoundLongFrac(
                data.draftLines().GetEgysegarOriginByKedv(invoiceRound, floatOf(lines, u"Egysegar_Kedv"_s),
                                             floatOf(lines, u"KEDVEZMENY"_s)),
                invoiceRound.Sensitivity));
        // With the fee not ticked, EnvFeePrice_Brutto keeps its stored value, and the sum below
        // adds that value.
        if (feeShown) {
            const double fee = floatOf(lines, u"ENVFEEPRICE"_s);
            lines.fieldByName(u"EnvFeePrice_Brutto"_s).setAsFloat(gross ? fee * vatFactor : fee);
        }
        lines.fieldByName(u"Egysegar_Calc"_s)
            .setAsFloat(floatOf(lines, u"Egysegar_Kedv"_s) +
                        floatOf(lines, u"EnvFeePrice_Brutto"_s));
        if (unitChanges)
            lines.fieldByName(u"MEID"_s).setAsInteger(unitId);
        lines.post();
        lines.next();
    }
    lines.first();
}

bool InvoiceCurrency::priceLimitInCashExceeded()
{
    if (!draftOpen())
        return false;
    // The total is brought up to date first, so the check sees the latest lines.
    m_totals.recompute(0, -1);
    const DataSet &dest = header();
    const double factor = floatOf(dest, u"EUROSZORZO"_s);
    if (factor == 0)
        return false;
    // Dividing by the factor leads back to the default currency, and HUFMULTIPLIER takes it on to
    // forints: 5000 / 0.0025 * 1 = 2,000,000. With a setting of 1500 the limit is 1,500,000 and is
    // exceeded; a total exactly at the limit is not.
    const double inForint =
        m_totals.invoiceTotal().SumBrutto / factor * floatOf(dest, u"HUFMULTIPLIER"_s);
    return inForint > double(m_env.config().GetPriceLimitInCash()) * 1000;
}

bool InvoiceCurrency::baseCurrencyFactorWrong() const
{
    if (!draftOpen())
        return false;
    const DataSet &dest = header();
    // The tolerance only absorbs floating-point noise; a factor such as 1.0001 already counts as
    // wrong.
    return dest.fieldByName(u"VALUTAID"_s).asInteger() ==
               dest.fieldByName(u"ALAPVALUTAID"_s).asInteger() &&
           std::abs(floatOf(dest, u"EUROSZORZO"_s) - 1) > 1e-12;
}
