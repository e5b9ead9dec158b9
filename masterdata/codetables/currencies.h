#pragma once

#include "masterdata/codetables/codetableservices.h"

#include <QList>
#include <QString>

class DataSet;

// One currency of the editor's code menu, whose rates the national bank publishes. Level 0 is
// the menu itself, 1 its "Továbbiak" submenu and 2 the submenu under that. The name is the
// Hungarian one; the menu shows the language's name (nameKey) where the language has one.
struct CurrencyCodeItem
{
    QString code;
    QString name;
    int level = 0;

    // "CurrencyMenuName_CHF".
    QString nameKey() const;
};

const QList<CurrencyCodeItem> &currencyCodeItems();
// "HUF  -  magyar forint"; with a name, that name in place of the Hungarian one.
QString currencyCodeCaption(const CurrencyCodeItem &item, const QString &name = {});
// The title a code item gives a currency: its name with the first letter upper-cased and the
// rest lower-cased ("USD  -  USA dollár" gives "Usa dollár").
QString titleFromCodeCaption(const QString &caption);
// The title the item gives when the menu shows it with that name: the Hungarian name as
// titleFromCodeCaption makes it, a name of another language with only its first letter
// upper-cased ("US dollar", "Schweizer Franken").
QString titleFromCodeName(const CurrencyCodeItem &item, const QString &name);
// The title a code item gives only when the title box is empty or still holds the title an
// earlier code item gave (shownTitle): a name the user typed is kept.
bool codeItemGivesTitle(const QString &typedTitle, const QString &givenTitle);
// A rate as the rate boxes show it: up to 15 significant digits (no binary remainder), with the
// screen's decimal separator.
QString rateText(double rate, QChar decimalSeparator = u'.');
// The reciprocal of a typed rate as the other rate box shows it; "1" for text that is no number
// or zero.
QString reciprocalRateText(const QString &rateText, QChar decimalSeparator = u'.');
// The exchange-rate dialog's answer: the typed rate, or 0 when it is no number.
double typedExchangeRate(const QString &rateText);

// The values of the currency editor.
struct CurrencyEditInput
{
    QString title;
    QString code;
    QString rateText;        // units of this currency for one unit of the default currency
    QString inverseRateText; // the other way round
    QString leftSymbol;
    QString rightSymbol;
    bool isDefault = false;
    bool inWebshop = false;
    int decimalPlaces = 0;
    bool inverseTyped = false; // the user typed inverseRateText last: the factor follows it
};

// Where the editor's OK was refused, and the text key of its message.
enum class CurrencyEditControl { None, Title, Code, Rate, InverseRate, RightSymbol };
struct CurrencyEditRefusal
{
    CurrencyEditControl control = CurrencyEditControl::None;
    QString messageKey;
};

// STATUS and WEBID of a currency after the editor's OK.
struct CurrencyWebshopState
{
    int status = 0;
    int webId = 0;
};

enum class CurrencyDeleteAction {
    RefuseInUse,   // an invoice, a product or an invoice book uses it
    RefuseDefault, // the default currency
    Mark,          // a webshop currency: only its STATUS changes (newStatus)
    Delete,
};
struct CurrencyDeleteDecision
{
    CurrencyDeleteAction action = CurrencyDeleteAction::Delete;
    int newStatus = 0;
};

// The rules of the currency table: the editor's checks and webshop state, the rebasing of every
// factor when another currency becomes the default, and what a delete does.
class Currencies
{
public:
    explicit Currencies(CodeTableServices &services);
    CodeTableServices &services() const { return m_services; }

    // The checks of the editor's OK for the row of that id, in order; control None: accepted.
    CurrencyEditRefusal check(int id, const CurrencyEditInput &input);
    static CurrencyWebshopState webshopStateAfterEdit(bool wasInWebshop, bool inWebshop,
                                                      int statusBefore, int webIdBefore, int id);
    // Writes the accepted values into the current row of CurrencyT (in edit or insert state); the
    // default currency's factor becomes 1.
    static void fill(DataSet &currencyT, const CurrencyEditInput &input, bool wasInWebshop);

    // Posts the edited current row of CurrencyT in one transaction with what follows from it:
    // as the default it takes the flag from every other currency, and when it was not the
    // default before (previousDefaultId), every other factor is divided by its factor before the
    // edit (previousFactor), so that all of them are relative to it. A failure leaves every
    // factor and flag as before.
    void save(DataSet &currencyT, int previousDefaultId, double previousFactor);

    // A product, an invoice book or an invoice uses the currency.
    bool inUse(int id);
    CurrencyDeleteDecision deleteDecision(const DataSet &currencyT);
    // Carries out a Mark decision on the current row.
    void mark(DataSet &currencyT, int newStatus);

private:
    CodeTableServices &m_services;
};
