/*
 * Holds the rules and the database work behind editing and deleting currencies, with the texts for
 * offering known currency codes. An edit passes check(), then fill() puts the input into the open
 * row, and save() posts it and rescales the other rates if the default currency changed. A
 * deletion starts with deleteDecision(), and mark() writes the status when the row has to stay for
 * the webshop. CVALUE is a factor relative to the default currency, whose own factor is 1.
 */
#include "masterdata/codetables/currencies.h"

#include "masterdata/codetables/numbertext.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/text/numberinput.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// Values of the STATUS column, which follows a row's standing towards the webshop. They are stored
// in the database, so giving them other numbers would change the meaning of existing rows.
constexpr int CurrencyInStep = 0;
constexpr int CurrencyChanged = 1;
constexpr int CurrencyNew = 2;
constexpr int CurrencyToRemove = 4;

} // namespace

// The list is built at the first call and shared afterwards, so the returned reference stays
// valid.
const QList<CurrencyCodeItem> &currencyCodeItems()
{
    static const QList<CurrencyCodeItem> items{
        {u"HUF"_s, u"magyar forint"_s, 0},          {u"EUR"_s, u"euro"_s, 0},
        {u"CHF"_s, u"svájci frank"_s, 0},           {u"GBP"_s, u"angol font"_s, 0},
        {u"JPY"_s, u"japán jen"_s, 0},              {u"USD"_s, u"USA dollár"_s, 0},
        {u"HRK"_s, u"horvát kuna"_s, 1},            {u"CZK"_s, u"cseh korona"_s, 1},
        {u"RON"_s, u"román lej"_s, 1},              {u"RSD"_s, u"szerb dinár"_s, 1},
        {u"UAH"_s, u"ukrán hrivnya"_s, 1},          {u"RUB"_s, u"orosz rubel"_s, 1},
        {u"PLN"_s, u"lengyel zloty"_s, 1},          {u"BGN"_s, u"bolgár leva"_s, 1},
        {u"DKK"_s, u"dán korona"_s, 1},             {u"ISK"_s, u"izlandi korona"_s, 1},
        {u"NOK"_s, u"norvég korona"_s, 1},          {u"SEK"_s, u"svéd korona"_s, 1},
        {u"TRY"_s, u"török líra"_s, 1},             {u"CNY"_s, u"kínai jüan"_s, 2},
        {u"ILS"_s, u"izraeli sékel"_s, 2},          {u"CAD"_s, u"kanadai dollár"_s, 2},
        {u"AUD"_s, u"ausztrál dollár"_s, 2},        {u"HKD"_s, u"hongkongi dollár"_s, 2},
        {u"MXN"_s, u"mexikói peso"_s, 2},           {u"BRL"_s, u"brazil reál"_s, 2},
        {u"INR"_s, u"indiai rúpia"_s, 2},           {u"IDR"_s, u"indonéz rúpia"_s, 2},
        {u"KRW"_s, u"dél-koreai won"_s, 2},         {u"MYR"_s, u"maláj ringgit"_s, 2},
        {u"NZD"_s, u"új-zélandi dollár"_s, 2},      {u"PHP"_s, u"fülöp-szigeteki peso"_s, 2},
        {u"SGD"_s, u"szingapúri dollár"_s, 2},      {u"THB"_s, u"thai bát"_s, 2},
        {u"ZAR"_s, u"dél-afrikai rand"_s, 2},
    };
    return items;
}

QString CurrencyCodeItem::nameKey() const
{
    return u"CurrencyMenuName_"_s + code;
}

// A translated name replaces the built-in one when it is not empty. The code and the separator
// take 3 + 5 = 8 characters, and titleFromCodeCaption() cuts at exactly that point, so the two
// have to change together.
QString currencyCodeCaption(const CurrencyCodeItem &item, const QString &name)
{
    return item.code + u"  -  "_s + (name.isEmpty() ? item.name : name);
}

// Drops the first 8 characters and capitalises the rest: "EUR  -  euro" gives "Euro". All letters
// after the first become lower case, and a caption of 8 characters or fewer gives an empty title.
QString titleFromCodeCaption(const QString &caption)
{
    const QString name = caption.mid(8);
    if (name.isEmpty())
        return name;
    return name.left(1).toUpper() + name.mid(1).toLower();
}

// A translated name gets a capital first letter and otherwise keeps its case, so "US dollar" stays
// as it is. An empty or built-in name takes the caption route, which lowers the rest.
QString titleFromCodeName(const CurrencyCodeItem &item, const QString &name)
{
    if (name.isEmpty() || name == item.name)
        return titleFromCodeCaption(currencyCodeCaption(item));
    return name.left(1).toUpper() + name.mid(1);
}

// Picking a code may replace the title only if it is empty or still the one given by an earlier
// pick. A title the user typed is kept.
bool codeItemGivesTitle(const QString &typedTitle, const QString &givenTitle)
{
    const QString title = typedTitle.trimmed();
    return title.isEmpty() || title == givenTitle.trimmed();
}

QString rateText(double rate, QChar decimalSeparator)
{
    // As a number field offers it (no exponent, never read as another number), in the mark given.
    QString text = numberInputText(rate);
    text.replace(u',', decimalSeparator);
    return text;
}

// A rate of 4 gives the text of 0.25. An unreadable or zero rate gives "1", which also avoids the
// division by zero.
QString reciprocalRateText(const QString &rateText, QChar decimalSeparator)
{
    const std::optional<double> rate = typedNumber(rateText);
    if (!rate || *rate == 0)
        return u"1"_s;
    // The parameter rateText hides the function of the same name, hence the leading ::.
    return ::rateText(1.0 / *rate, decimalSeparator);
}

double typedExchangeRate(const QString &rateText)
{
    return typedNumber(rateText).value_or(0);
}

Currencies::Currencies(CodeTableServices &services)
    : m_services(services)
{
}

// Returns the first failure with the control it belongs to, or an empty refusal when the input is
// acceptable. The order decides which message the user sees: duplicates first, then the rates, the
// title, the code and the symbols.
CurrencyEditRefusal Currencies::check(int id, const CurrencyEditInput &input)
{
    TDataForm &data = m_services.data;
    const QString missing = u"MissingDataInformation"_s;
    if (data.SearchIdentical(u"CURRENCY"_s, u"TITLE"_s, u"ID"_s, input.title, id))
        return {CurrencyEditControl::Title, u"CikkExistsError"_s};
    if (data.SearchIdentical(u"CURRENCY"_s, u"CODE"_s, u"ID"_s, input.code, id))
        return {CurrencyEditControl::Code, u"CodeExistsWarning"_s};
    if (input.rateText.trimmed().isEmpty())
        return {CurrencyEditControl::Rate, missing};
    if (input.inverseRateText.trimmed().isEmpty())
        return {CurrencyEditControl::InverseRate, missing};
    // Text that is not a number counts as 0 here, so it is refused together with zero and negative
    // rates.
    if (typedNumber(input.rateText).value_or(0) <= 0)
        return {CurrencyEditControl::Rate, missing};
    if (typedNumber(input.inverseRateText).value_or(0) <= 0)
        return {CurrencyEditControl::InverseRate, missing};
    if (input.title.trimmed().isEmpty())
        return {CurrencyEditControl::Title, missing};
    if (input.code.trimmed().isEmpty())
        return {CurrencyEditControl::Code, missing};
    // Exactly one of the two symbols must be given; having none and having both are refused with
    // different messages.
    const bool left = !input.leftSymbol.trimmed().isEmpty();
    const bool right = !input.rightSymbol.trimmed().isEmpty();
    if (!left && !right)
        return {CurrencyEditControl::RightSymbol, missing};
    if (left && right)
        return {CurrencyEditControl::RightSymbol, u"CurrencyCodeDuplicateWarning"_s};
    return {};
}

// Works out STATUS and WEBID from the webshop flag before and after the edit. A row entering the
// webshop becomes new with its negated ID as WEBID: ID 17 gives status 2 and WEBID -17. A row that
// stays keeps its WEBID and becomes changed, unless it is still new.
CurrencyWebshopState Currencies::webshopStateAfterEdit(bool wasInWebshop, bool inWebshop,
                                                       int statusBefore, int webIdBefore, int id)
{
    if (!wasInWebshop)
        return inWebshop ? CurrencyWebshopState{CurrencyNew, -id} : CurrencyWebshopState{0, 0};
    if (inWebshop)
        return {statusBefore == CurrencyNew ? CurrencyNew : CurrencyChanged, webIdBefore};
    // A row taken out of the webshop is marked for removal, but one that was still new goes back
    // to 0.
    switch (statusBefore) {
    case CurrencyInStep:
    case CurrencyChanged:
    case CurrencyToRemove:
        return {CurrencyToRemove, webIdBefore};
    case CurrencyNew:
        return {CurrencyInStep, webIdBefore};
    default:
        return {statusBefore, webIdBefore};
    }
}

// Expects the dataset in edit or insert state with ID already set, and leaves posting to save().
// The old webshop flag comes as a parameter because INWEBSHOP is overwritten before the new state
// is worked out.
void Currencies::fill(DataSet &currencyT, const CurrencyEditInput &input, bool wasInWebshop)
{
    const int id = int(currencyT.fieldByName(u"ID"_s).asInteger());
    currencyT.fieldByName(u"TITLE"_s).setAsString(input.title.trimmed());
    currencyT.fieldByName(u"CODE"_s).setAsString(input.code.trimmed().toUpper());
    currencyT.fieldByName(u"LEFTSYMBOL"_s).setAsString(input.leftSymbol.trimmed());
    currencyT.fieldByName(u"RIGHTSYMBOL"_s).setAsString(input.rightSymbol.trimmed());
    currencyT.fieldByName(u"ISDEFAULT"_s).setAsInteger(input.isDefault ? 1 : 0);
    // The factor from the rate the user typed: the other box shows a rounded reciprocal, whose
    // own reciprocal would not give the typed rate back.
    const std::optional<double> inverse = typedNumber(input.inverseRateText);
    // With 400 typed as the inverse, the factor is 1 / 400 = 0.0025. Otherwise the rate itself is
    // used, or 1 if it cannot be read.
    const double factor = input.inverseTyped && inverse && *inverse > 0
                              ? 1.0 / *inverse
                              : typedNumber(input.rateText).value_or(1);
    currencyT.fieldByName(u"CVALUE"_s).setAsFloat(input.isDefault ? 1.0 : factor);
    currencyT.fieldByName(u"DATEMODIFIED"_s).setAsDateTime(QDateTime::currentDateTime());
    currencyT.fieldByName(u"DECIMALVALUES"_s).setAsInteger(input.decimalPlaces);
    currencyT.fieldByName(u"INWEBSHOP"_s).setAsInteger(input.inWebshop ? 1 : 0);
    const CurrencyWebshopState state = webshopStateAfterEdit(
        wasInWebshop, input.inWebshop, int(currencyT.fieldByName(u"STATUS"_s).asInteger()),
        int(currencyT.fieldByName(u"WEBID"_s).asInteger()), id);
    currencyT.fieldByName(u"STATUS"_s).setAsInteger(state.status);
    currencyT.fieldByName(u"WEBID"_s).setAsInteger(state.webId);
}

// Posts the row and, when an existing currency has become the default, rescales the others in the
// same transaction, so that a failure cannot leave factors of two different bases. previousFactor
// must be this row's CVALUE from before fill() set it to 1.
void Currencies::save(DataSet &currencyT, int previousDefaultId, double previousFactor)
{
    // The state and the ID are read before post(), which ends the insert state.
    const bool isNew = currencyT.state() == DataSetState::Insert;
    const int id = int(currencyT.fieldByName(u"ID"_s).asInteger());
    const bool isDefault = currencyT.fieldByName(u"ISDEFAULT"_s).asInteger() == 1;
    Connection &db = m_services.data.DataBase;
    try {
        TransactionScope transaction(db);
        currencyT.post();
        // If a currency with factor 400 becomes the default, the others are multiplied by 1 / 400:
        // the old default goes from 1 to 0.0025, and 350 becomes 0.875. The row itself is left out
        // because it already holds 1.
        if (isDefault && !isNew && id != previousDefaultId && previousFactor != 0) {
            db.execute(u"UPDATE CURRENCY SET CVALUE=CVALUE*%1 WHERE ID<>?"_s.arg(
                           factorLiteral(1.0 / previousFactor)),
                       {id});
        }
        transaction.commit();
    } catch (...) {
        // The rows show again what the database kept.
        if (currencyT.state() != DataSetState::Browse)
            currencyT.cancel();
        currencyT.refresh();
        throw;
    }
    currencyT.refresh();
    currencyT.locate(u"ID"_s, id);
    m_services.data.RefreshAllCurrencyList();
}

// Looks for the currency in invoices, as either of their two currencies, then in products and
// invoice books, and stops at the first use found.
bool Currencies::inUse(int id)
{
    Connection &db = m_services.data.DataBase;
    return db.scalar(u"SELECT COUNT(ID) RCOUNT FROM SZLAKIF WHERE (VALUTAID=?) OR (ALAPVALUTAID=?);"_s,
                     {id, id})
                   .toInt() > 0 ||
           db.scalar(u"SELECT COUNT(ID) RCOUNT FROM PRODUCT WHERE CURRENCYID=?;"_s, {id}).toInt() >
               0 ||
           db.scalar(u"SELECT COUNT(ID) RCOUNT FROM INVOICEBOOKS WHERE CURRENCYID=?;"_s, {id})
                   .toInt() > 0;
}

// Decides only and changes nothing. Use elsewhere is tested first, so a default currency that is
// also in use is refused as in use.
CurrencyDeleteDecision Currencies::deleteDecision(const DataSet &currencyT)
{
    if (inUse(int(currencyT.fieldByName(u"ID"_s).asInteger())))
        return {CurrencyDeleteAction::RefuseInUse};
    if (currencyT.fieldByName(u"ISDEFAULT"_s).asInteger() == 1)
        return {CurrencyDeleteAction::RefuseDefault};
    if (currencyT.fieldByName(u"INWEBSHOP"_s).asInteger() != 1)
        return {CurrencyDeleteAction::Delete};
    // A webshop row that is still new can be deleted at once. Others are marked for removal, and
    // deleting a marked row again takes the mark back by setting it to changed.
    switch (currencyT.fieldByName(u"STATUS"_s).asInteger()) {
    case CurrencyNew:
        return {CurrencyDeleteAction::Delete};
    case CurrencyToRemove:
        return {CurrencyDeleteAction::Mark, CurrencyChanged};
    default:
        return {CurrencyDeleteAction::Mark, CurrencyToRemove};
    }
}

// Writes the status chosen by deleteDecision() and keeps the row. The ID is remembered so that the
// same row can be found again after the refresh.
void Currencies::mark(DataSet &currencyT, int newStatus)
{
    const int id = int(currencyT.fieldByName(u"ID"_s).asInteger());
    currencyT.edit();
    currencyT.fieldByName(u"STATUS"_s).setAsInteger(newStatus);
    currencyT.post();
    currencyT.refresh();
    currencyT.locate(u"ID"_s, id);
}
