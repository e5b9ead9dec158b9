// The currencies: look-ups of the currency table, the rules of its dataset, and the factors
// written from the national bank's current exchange rates.

#include "tdataform.h"
#include "invoicedraftchecks.h"
#include "booksheld.h"
#include "documenttables.h"

#include "foundation/db/dberror.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/shared/silentabort.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

// Answers questions about the rows of CURRENCY, rewrites their factors from the national bank's
// prices and sets the rules of the currency dataset. A factor, CVALUE, tells how many units of a
// currency make one unit of the default currency, so an amount divided by it is in the default
// currency. While m_booksHeld is set, the default currency, the short forint factor look-up and
// the look-up by id share one read of the table, made on first need. The other look-ups query the
// database on each call. A rate refresh writes the forint row first where it must, because the
// other factors are computed from it.
Q_LOGGING_CATEGORY(lcCurrencies, "ledgora.datamodule.currencies")

CurrencyListPages::~CurrencyListPages() = default;

namespace {

// The refresh compares this code with the default currency's to decide whether the forint row
// needs a new price of its own.
const QString DefaultCode = u"HUF"_s;

// A stored text equal to one of the upper-case texts as the engine compares UPPER(text)=...:
// case aside, trailing blanks ignored.
bool currencyTextIs(const QString &stored, std::initializer_list<QString> upperTexts)
{
    // Only blanks at the end are dropped: "Ft  " becomes "FT" and matches, while " Ft" keeps its
    // leading blank and does not.
    QString text = stored;
    while (text.endsWith(u' '))
        text.chop(1);
    text = text.toUpper();
    return std::find(upperTexts.begin(), upperTexts.end(), text) != upperTexts.end();
}
const QString MaintenancePage = u"MTsMaintenance"_s;
constexpr int CurrencySettingsEntry = 3;
constexpr int NewCurrencyStatus = 2; // waits to be sent to the webshop

// Fills the fields of the record that the statement reads; a missing row leaves 0 and empty
// texts in them.
void fillCurrency(Cursor &cursor, bool hasRow, TCurrencyData &data)
{
    // The result has three states: no value when the statement does not read the column, so the
    // record's field stays as it was; -1 when there is no row or the column is NULL, so the field
    // is emptied; otherwise the column's index.
    auto column = [&cursor, hasRow](const QString &name) -> std::optional<int> {
        const int index = cursor.indexOf(name);
        if (index < 0)
            return std::nullopt;
        return hasRow && !cursor.isNull(index) ? index : -1;
    };
    if (const std::optional<int> index = column(u"ID"_s))
        data.ID = *index >= 0 ? int(cursor.toInt(*index)) : 0;
    if (const std::optional<int> index = column(u"TITLE"_s))
        data.Title = *index >= 0 ? cursor.toString(*index) : QString();
    if (const std::optional<int> index = column(u"CODE"_s))
        data.Code = *index >= 0 ? cursor.toString(*index) : QString();
    // A missing row or a NULL factor stores 0 here, replacing the 1 that startingCurrency() put
    // in.
    if (const std::optional<int> index = column(u"CVALUE"_s))
        data.Value = *index >= 0 ? cursor.toDouble(*index) : 0;
    if (const std::optional<int> index = column(u"LEFTSYMBOL"_s))
        data.LeftSymbol = *index >= 0 ? cursor.toString(*index) : QString();
    if (const std::optional<int> index = column(u"RIGHTSYMBOL"_s))
        data.RightSymbol = *index >= 0 ? cursor.toString(*index) : QString();
}

// Only the first row counts. The result of next() is passed on, so that an empty result clears the
// fields instead of leaving old values in them.
void fillCurrency(Connection &db, const QString &sql, TCurrencyData &data)
{
    Cursor cursor = db.openCursor(sql);
    const bool hasRow = cursor.next();
    fillCurrency(cursor, hasRow, data);
}

// Gives a record with the neutral factor 1, which stays only if nothing read afterwards sets the
// factor.
TCurrencyData startingCurrency()
{
    TCurrencyData data;
    data.Value = 1;
    return data;
}

} // namespace

// Under a hold the first call reads all currencies at once, and later calls copy the kept record.
// If no currency is marked default, nothing is kept and each call searches for a substitute again.
void TDataForm::GetDefaultCurrencyData(TCurrencyData &CurrencyData)
{
    if (m_booksHeld && !m_booksHeld->currenciesRead)
        readHeldCurrencies();
    if (m_booksHeld && m_booksHeld->defaultCurrency) {
        CurrencyData = *m_booksHeld->defaultCurrency;
        return;
    }
    // Only the currency marked default is kept by a hold, not what stands in for it.
    if (readDefaultCurrencyData(CurrencyData) && m_booksHeld)
        m_booksHeld->defaultCurrency = CurrencyData;
}

// Tries three sources in order: the row marked default, the current row of the open currency
// dataset, and the row with the highest id. It returns true only for the first, which tells the
// caller whether the record may be kept for the hold.
bool TDataForm::readDefaultCurrencyData(TCurrencyData &CurrencyData)
{
    CurrencyData = startingCurrency();
    Cursor cursor = DataBase.openCursor(
        u"SELECT ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL FROM CURRENCY WHERE ISDEFAULT=1;"_s);
    if (cursor.next()) {
        fillCurrency(cursor, true, CurrencyData);
        return true;
    }
    cursor.close();
    if (CurrencyT.isActive()) {
        // An open but empty dataset also ends the search: the empty variants turn into 0 and empty
        // texts, and the row with the highest id is not tried.
        const bool hasRow = !CurrencyT.isEmpty();
        auto read = [this, hasRow](const QString &name) {
            return hasRow ? CurrencyT.fieldByName(name).value() : QVariant();
        };
        CurrencyData.ID = read(u"ID"_s).toInt();
        CurrencyData.Title = read(u"TITLE"_s).toString();
        CurrencyData.Code = read(u"CODE"_s).toString();
        CurrencyData.Value = read(u"CVALUE"_s).toDouble();
        CurrencyData.LeftSymbol = read(u"LEFTSYMBOL"_s).toString();
        CurrencyData.RightSymbol = read(u"RIGHTSYMBOL"_s).toString();
        return false;
    }
    // The most recently created currency.
    fillCurrency(DataBase,
                 u"SELECT ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL FROM CURRENCY WHERE "
                 "ID=(SELECT MAX(ID) FROM CURRENCY);"_s,
                 CurrencyData);
    return false;
}

bool TDataForm::CheckDefaultCurrency()
{
    Cursor cursor = DataBase.openCursor(u"SELECT CVALUE FROM CURRENCY WHERE ISDEFAULT = 1;"_s);
    if (!cursor.next())
        return false;
    const double factor = cursor.toDouble(0);
    if (cursor.next())
        return false;
    return std::nearbyint(factor) == 1.0;
}

// The record comes back with the requested id even if no such row exists; its texts are then empty
// and its factor is 0.
void TDataForm::GetCurrencyDataByID(int CurrencyID, TCurrencyData &CurrencyData)
{
    // Under a hold every currency's row comes from the one read of the currencies; an id it did
    // not find is read as without a hold.
    if (m_booksHeld) {
        if (!m_booksHeld->currenciesRead)
            readHeldCurrencies();
        if (const auto held = m_booksHeld->currencies.constFind(CurrencyID);
            held != m_booksHeld->currencies.cend()) {
            CurrencyData = *held;
            CurrencyData.ID = CurrencyID;
            return;
        }
    }
    CurrencyData = startingCurrency();
    fillCurrency(
        DataBase,
        u"SELECT TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL FROM CURRENCY WHERE ID=%1;"_s.arg(
            SqlLiteral::integer(CurrencyID)),
        CurrencyData);
    // The statement above does not read ID, so fillCurrency leaves it alone and it has to be set
    // here.
    CurrencyData.ID = CurrencyID;
}

// Case does not matter, because both the column and the argument are put in upper case. An unknown
// code gives a record with id 0, which the caller can test for.
void TDataForm::GetCurrencyDataByCode(const QString &Code, TCurrencyData &CurrencyData)
{
    CurrencyData = startingCurrency();
    fillCurrency(DataBase,
                 u"SELECT ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL FROM CURRENCY WHERE "
                 "UPPER(CODE)=%1;"_s.arg(SqlLiteral::text(Code.toUpper())),
                 CurrencyData);
}

// The text may be a symbol from either side of the amount or a code, and it has to match as
// stored. If no positive id is found, the default currency's id is returned, so the caller cannot
// tell an unknown symbol from the default one.
int TDataForm::GetCurrencyIDBySymbol(const QString &CurrencySymbol)
{
    const QString symbol = SqlLiteral::text(CurrencySymbol);
    const int id =
        DataBase
            .scalar(u"SELECT ID FROM CURRENCY WHERE (LEFTSYMBOL=%1) OR (RIGHTSYMBOL=%1) OR "
                    "(CODE=%1);"_s.arg(symbol))
            .toInt();
    if (id > 0)
        return id;
    TCurrencyData defaultCurrency;
    GetDefaultCurrencyData(defaultCurrency);
    return defaultCurrency.ID;
}

QString TDataForm::GetCurrencyNameByID(int CurrencyID)
{
    return DataBase.scalar(u"SELECT TITLE FROM CURRENCY WHERE ID=%1;"_s.arg(SqlLiteral::integer(CurrencyID)))
        .toString();
}

int TDataForm::GetValutaIdByName(const QString &ValutaName)
{
    return DataBase
        .scalar(u"SELECT ID FROM CURRENCY WHERE TITLE=%1;"_s.arg(SqlLiteral::text(ValutaName)))
        .toInt();
}

// A missing row gives 1, so an amount divided by the result stays unchanged. GetFactorByCurrencyID
// runs the same statement but gives 0 then, so the two cannot be swapped freely.
double TDataForm::GetCurrencyFactorByID(int CurrencyID)
{
    Cursor cursor =
        DataBase.openCursor(u"SELECT CVALUE FROM CURRENCY WHERE ID=%1;"_s.arg(SqlLiteral::integer(CurrencyID)));
    return cursor.next() ? cursor.toDouble(0) : 1.0;
}

// Here 0 marks a missing row. A caller that divides by the result has to check for it first.
double TDataForm::GetFactorByCurrencyID(int CurrencyID)
{
    Cursor cursor =
        DataBase.openCursor(u"SELECT CVALUE FROM CURRENCY WHERE ID=%1;"_s.arg(SqlLiteral::integer(CurrencyID)));
    return cursor.next() ? cursor.toDouble(0) : 0.0;
}

// The forint is recognised by its code or by one of three titles, and the first matching row wins.
// CurrencyName receives the title as stored, or is emptied when there is no forint row and the
// factor falls back to 1.
double TDataForm::GetHUFFactor(QString &CurrencyName)
{
    // The few currencies are compared here: UPPER in a statement costs the engine a search for
    // its Unicode library on every run.
    Cursor cursor = DataBase.openCursor(u"SELECT CVALUE, TITLE, CODE FROM CURRENCY"_s);
    while (cursor.next()) {
        const QString title = cursor.toString(1);
        if (currencyTextIs(cursor.toString(2), {u"HUF"_s}) ||
            currencyTextIs(title, {u"HUF"_s, u"FT"_s, u"FORINT"_s})) {
            CurrencyName = title;
            return cursor.toDouble(0);
        }
    }
    CurrencyName.clear();
    return 1.0;
}

// With a hold, the shared read has normally filled the slot already. Without one, a null slot is
// passed and readHUFFactor() is the source.
double TDataForm::GetHUFFactor()
{
    if (m_booksHeld && !m_booksHeld->currenciesRead)
        readHeldCurrencies();
    return BooksHeld::kept(m_booksHeld ? &m_booksHeld->hufFactor : nullptr,
                           [this] { return readHUFFactor(); });
}

// Goes by the code alone, unlike the overload that returns a name: a row titled "Forint" with the
// code "FT" is found there but not here, where the answer is then 1.
double TDataForm::readHUFFactor()
{
    Cursor cursor = DataBase.openCursor(u"SELECT CVALUE, CODE FROM CURRENCY"_s);
    while (cursor.next())
        if (currencyTextIs(cursor.toString(1), {u"HUF"_s}))
            return cursor.toDouble(0);
    return 1.0;
}

// Under a hold, the forint factor and the currency marked default come from one read of the
// currencies, each as its own read gives it (the first forint row; the default's columns).
void TDataForm::readHeldCurrencies()
{
    // The flag is raised before the read, so a read that throws is not repeated by later look-ups.
    // An id missing from the map is then read by its own statement.
    m_booksHeld->currenciesRead = true;
    Cursor cursor = DataBase.openCursor(
        u"SELECT ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, ISDEFAULT FROM CURRENCY"_s);
    std::optional<double> forint;
    std::optional<TCurrencyData> marked;
    m_booksHeld->currencies.clear();
    while (cursor.next()) {
        // The numbers are positions in the select list above: 2 is CODE, 3 is CVALUE and 6 is
        // ISDEFAULT. A change to the list's order has to be followed here.
        if (!forint && currencyTextIs(cursor.toString(2), {u"HUF"_s}))
            forint = cursor.toDouble(3);
        // Each row as the read by its id gives it (the first row of an id).
        TCurrencyData row = startingCurrency();
        fillCurrency(cursor, true, row);
        if (!m_booksHeld->currencies.contains(row.ID))
            m_booksHeld->currencies.insert(row.ID, row);
        if (!marked && !cursor.isNull(6) && cursor.toInt(6) == 1)
            marked = row;
    }
    // A factor already kept is not replaced, so it stays the same for the whole hold. With no
    // forint row, 1 is kept, the same answer readHUFFactor() gives.
    if (!m_booksHeld->hufFactor)
        m_booksHeld->hufFactor = forint.value_or(1.0);
    // With no marked row the slot stays empty, which sends GetDefaultCurrencyData on to its
    // substitutes.
    if (marked && !m_booksHeld->defaultCurrency)
        m_booksHeld->defaultCurrency = marked;
}

QString TDataForm::GetHUFName()
{
    return u"Ft"_s;
}

bool TDataForm::IsWSCurrency(int CurrencyID)
{
    return DataBase.scalar(u"SELECT INWEBSHOP FROM CURRENCY WHERE ID=%1;"_s.arg(SqlLiteral::integer(CurrencyID)))
               .toInt() == 1;
}

int TDataForm::GetDefaultCurrencyWebID()
{
    return DataBase.scalar(u"SELECT WEBID FROM CURRENCY WHERE ISDEFAULT=1;"_s).toInt();
}

// The type decides which header table is read. A type without document tables gives 0, which is no
// currency's id in the look-ups here.
int TDataForm::GetCurrencyIDFromCertificate(TMainCertificateType CertificateType, int CertificateID)
{
    const std::optional<DocumentTables> tables = documentTables(CertificateType);
    if (!tables)
        return 0;
    return DataBase
        .scalar(u"SELECT VALUTAID FROM %1 WHERE ID=%2;"_s.arg(tables->header, SqlLiteral::integer(CertificateID)))
        .toInt();
}

// The factor comes from the document's own header, so a later refresh of the currency table does
// not change the answer. A type without tables gives 0, not the neutral 1.
double TDataForm::GetCurrencyFactorByCertificate(TMainCertificateType CertificateType,
                                                 int CertificateID)
{
    const std::optional<DocumentTables> tables = documentTables(CertificateType);
    if (!tables)
        return 0;
    return DataBase
        .scalar(u"SELECT EUROSZORZO FROM %1 WHERE ID=%2;"_s.arg(tables->header, SqlLiteral::integer(CertificateID)))
        .toDouble();
}

// Goes from the book to its bank account and from there to the account's currency. Only invoices,
// deliveries and quotations have a book table here; other types give 0.
int TDataForm::GetCurrencyIDByBookBankData(TMainCertificateType CertificateType,
                                           int CertificateBookID)
{
    QString bookTable;
    switch (CertificateType) {
    case ctInvoice:
        bookTable = u"INVOICEBOOKS"_s;
        break;
    case ctDelivery:
        bookTable = u"DELIVERYBOOKS"_s;
        break;
    case ctQuotation:
        bookTable = u"QUOTATIONBOOKS"_s;
        break;
    default:
        return 0;
    }
    const int bankDataId = DataBase
                               .scalar(u"SELECT BANKDATAID FROM %1 WHERE ID=%2;"_s.arg(
                                   bookTable, SqlLiteral::integer(CertificateBookID)))
                               .toInt();
    // A book with no bank account linked has no currency to offer, so the account is not looked
    // up.
    if (bankDataId == 0)
        return 0;
    TBankData account;
    GetBankDataByID(bankDataId, account);
    return account.CurrencyID;
}

// The number is compared as stored, so the same account written with other separators is not
// found.
int TDataForm::GetCurrencyIDByBankAccountNumber(const QString &BankAccountNumber)
{
    return DataBase
        .scalar(u"SELECT CURRENCYID FROM PROVIDERBANKDATA WHERE ACCOUNTNUMBER=%1;"_s.arg(
            SqlLiteral::text(BankAccountNumber)))
        .toInt();
}

void TDataForm::CheckCurrencySymbols()
{
    Cursor cursor = DataBase.openCursor(u"SELECT ID, TITLE FROM CURRENCY WHERE "_s +
                                        InvoiceDraftCheckQueries::currencyWithoutSymbol());
    QStringList titles;
    while (cursor.next())
        titles.append(cursor.toString(1));
    // The titles are collected and the cursor is closed before the other overload may stop to show
    // a dialog.
    cursor.close();
    CheckCurrencySymbols(titles);
}

// Returns quietly for an empty list. Otherwise it warns with the titles, opens the currency
// settings and ends in a silent abort, so the caller's own work goes on only when no title was
// passed.
void TDataForm::CheckCurrencySymbols(const QStringList &TitlesWithoutSymbol)
{
    const QStringList &titles = TitlesWithoutSymbol;
    if (titles.isEmpty())
        return;
    m_dialogs.Information(text(u"CurrencySymbolMissingWarning"_s) + u' ' + titles.join(u','), false,
                          itWarning);
    // The maintenance page is opened first, then the currency entry is selected on it.
    m_shell.tabSheetHandler(true, MaintenancePage, true);
    m_shell.selectSettingsEntry(CurrencySettingsEntry);
    abortSilently();
}

// The comparison is case-sensitive, so a code has to be written exactly as in the list.
bool TDataForm::CurrencyCodeSupportedByMNB(const QString &CurrencyCode)
{
    return std::any_of(MNBCurrencyCodes.cbegin(), MNBCurrencyCodes.cend(),
                       [&CurrencyCode](QStringView code) { return code == CurrencyCode; });
}

void TDataForm::FillCurrencyList(QStringList &List)
{
    List.clear();
    Cursor cursor = DataBase.openCursor(u"SELECT TITLE FROM CURRENCY;"_s);
    while (cursor.next())
        List.append(cursor.toString(0));
}

// The pages may not be registered yet; there is then no list to refresh.
void TDataForm::RefreshAllCurrencyList()
{
    if (!m_currencyPages)
        return;
    m_currencyPages->InvoiceRefreshCurrencyList();
    m_currencyPages->QuotationRefreshCurrencyList();
    m_currencyPages->DeliveryRefreshCurrencyList();
    m_currencyPages->IncomingCertRefreshCurrencyList();
}

// Returns true once the bank's answer has been received and gone through, even if single factors
// could not be written; those are only logged. False means that no usable answer came and that the
// user has been told.
bool TDataForm::RefreshExchangeRateFromMNB()
{
    const TConfig *config = m_shell.config();
    // Without a configuration object the built-in address of the service is used.
    const QString serviceUrl =
        config ? config->GetMNBExchangeRateServiceURL() : u"https://www.mnb.hu/arfolyamok.asmx"_s;
    const MNBExchangeRateService::Answer answer = MNB_WSDL.GetCurrentExchangeRates(serviceUrl);
    switch (answer.outcome) {
    case MNBExchangeRateService::Outcome::CommunicationFailed:
        m_dialogs.Information(text(u"CommErrorMessage"_s), false, itError);
        return false;
    case MNBExchangeRateService::Outcome::AnswerUnreadable:
        m_dialogs.Information(text(u"UnkonwnErrorMessage"_s), false, itError);
        return false;
    case MNBExchangeRateService::Outcome::Received:
        break;
    }

    TCurrencyData defaultCurrency;
    GetDefaultCurrencyData(defaultCurrency);
    // Every factor other than the forint's is the forint factor over the forint price, so under
    // a default currency other than the forint, the forint row takes the default currency's new
    // price first and the other rows are written with it.
    if (defaultCurrency.Code != DefaultCode) {
        // With the euro as default at 400 forints, the forint row gets 400, and a dollar at 360
        // then gets 400 / 360, about 1.11. If the bank does not list the default currency, the
        // forint row keeps its stored factor and the others are computed from that.
        for (const MNBExchangeRate &rate : answer.rates) {
            if (rate.Code != defaultCurrency.Code)
                continue;
            try {
                ChangeHUFRate(DefaultCode, rate.Unit, rate.Rate);
            } catch (const DbError &e) {
                qCWarning(lcCurrencies) << "The forint factor was not written:" << e.message();
            }
            break;
        }
    }
    for (const MNBExchangeRate &rate : answer.rates) {
        // Each rate is guarded separately, so one that gives no factor or fails to be written does
        // not stop the rest.
        try {
            ChangeCurrencyRate(rate.Code, rate.Unit, rate.Rate);
        } catch (const std::exception &e) {
            qCWarning(lcCurrencies)
                << "The factor of" << rate.Code << "was not written:" << e.what();
        }
    }
    return true;
}

// Value is the forint price of ValueUnit units. With a forint factor of 400 and 100 yen at 250
// forints, one yen costs 2.5 forints and the factor is 400 / 2.5 = 160.
void TDataForm::ChangeCurrencyRate(const QString &CurrencyCode, int ValueUnit, double Value)
{
    const double factor = GetHUFFactor() * (1.0 / (Value / ValueUnit));
    // A forint row holding no usable price gives no factor to store.
    if (!std::isfinite(factor) || !(factor > 0))
        throw std::runtime_error("no finite factor for " + CurrencyCode.toStdString());
    // The default currency's row is left out because the other factors are relative to it. A code
    // that is not in the table changes no row.
    ExecuteSQL(u"UPDATE CURRENCY SET CVALUE=%1 WHERE (CODE=%2) and (ISDEFAULT<>1)"_s.arg(
                   SqlLiteral::number(factor), SqlLiteral::text(CurrencyCode)),
               false);
    // The statement bypasses the dataset, so an open one has to be reread to show the new factor.
    // Its pending changes are applied before that.
    if (CurrencyT.isActive()) {
        CurrencyT.applyUpdates();
        CurrencyT.refresh();
    }
}

// CurrencyCode names the row to write, while the price is that of the default currency: 400
// forints for 1 euro stores 400 in the forint row. Unlike ChangeCurrencyRate, it has no exception
// for the default row, so it should be called only when another currency is the default.
void TDataForm::ChangeHUFRate(const QString &CurrencyCode, int ValueUnit, double Value)
{
    ExecuteSQL(u"UPDATE CURRENCY SET CVALUE=%1 WHERE (CODE=%2)"_s.arg(
                   SqlLiteral::number(Value / ValueUnit), SqlLiteral::text(CurrencyCode)),
               false);
}

// Dataset rules.

void TDataForm::attachCurrencyRules()
{
    CurrencyT.addField(u"Rate"_s, FieldType::Float, 0, FieldKind::Calculated);
    CurrencyT.addField(u"TitleAndCodeDisplay"_s, FieldType::String, 44, FieldKind::Calculated);
    // Rate is the inverse of the factor, the worth of one unit in the default currency: 0.0025
    // shows as 400. A factor of 0 shows as 0 instead of being divided by.
    CurrencyT.onCalcFields = [](DataSet &dataSet) {
        const double factor = dataSet.fieldByName(u"CVALUE"_s).asFloat();
        dataSet.fieldByName(u"Rate"_s).setAsFloat(factor != 0 ? 1.0 / factor : 0.0);
        dataSet.fieldByName(u"TitleAndCodeDisplay"_s)
            .setAsString(dataSet.fieldByName(u"TITLE"_s).asString() + u"  ("_s +
                         dataSet.fieldByName(u"CODE"_s).asString() + u')');
    };
    // A new row starts with values in these columns instead of NULL. Its factor is the neutral 1,
    // and it is not the default until the user marks it.
    CurrencyT.afterInsert = [this](DataSet &dataSet) {
        dataSet.fieldByName(u"ID"_s).setAsInteger(GetNewID());
        for (const QString &name : {u"TITLE"_s, u"CODE"_s, u"LEFTSYMBOL"_s, u"RIGHTSYMBOL"_s})
            dataSet.fieldByName(name).setAsString(QString());
        dataSet.fieldByName(u"CVALUE"_s).setAsFloat(1);
        dataSet.fieldByName(u"ISDEFAULT"_s).setAsInteger(0);
        dataSet.fieldByName(u"DATEMODIFIED"_s).setAsDateTime(QDateTime::currentDateTime());
        dataSet.fieldByName(u"DECIMALVALUES"_s).setAsInteger(0);
        dataSet.fieldByName(u"INWEBSHOP"_s).setAsInteger(0);
        dataSet.fieldByName(u"WEBID"_s).setAsInteger(0);
        dataSet.fieldByName(u"STATUS"_s).setAsInteger(NewCurrencyStatus);
        dataSet.fieldByName(u"OUTSIDEMNB"_s).setAsInteger(0);
    };
    // One currency stays the default: posting one as default takes the flag from the others.
    CurrencyT.afterPost = [this](DataSet &dataSet) {
        // Posting a row without the flag changes no other row.
        if (dataSet.fieldByName(u"ISDEFAULT"_s).asInteger() != 1)
            return;
        // The statement goes straight to the database, so it does not set off this rule again. The
        // refresh after it makes the cleared flags visible in the dataset.
        ExecuteSQL(u"UPDATE CURRENCY SET ISDEFAULT=0 WHERE ID<>%1"_s.arg(
                       SqlLiteral::integer(dataSet.fieldByName(u"ID"_s).asInteger())),
                   false);
        dataSet.refresh();
    };
    // Any answer but yes aborts before the deletion, so the row stays.
    CurrencyT.beforeDelete = [this](DataSet &) {
        if (m_dialogs.Confirmation(text(u"DeleteConfirm"_s), false) != crYes)
            abortSilently();
    };
    // The lists on the document pages may still offer the deleted title, so they are filled again.
    CurrencyT.afterDelete = [this](DataSet &) { RefreshAllCurrencyList(); };
}
