/*
 * Applies the rules of the invoice settings without any window: results come back as dates, ready
 * texts or refusals for the caller to show. The refusal functions only decide and change nothing,
 * so deleteBookRefusal has to be asked before deleteCurrentBook, which does not check those rules
 * itself. Nothing is kept here between calls: the watch's start lives in TConfig, the books in the
 * InvoiceBooksT dataset and the deposits in the database.
 */
#include "invoice/settings/invoicesettings.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounddata.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"
#include "foundation/shared/datetimevalue.h"
#include "foundation/shared/silentabort.h"
#include "printing/engine/printformatters.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace InvoiceSettings {

namespace {

// A whole year as the watch counts it.
constexpr double DaysPerYear = 365.25;

// The usable remainder below which a deposit counts as used up, in every currency.
constexpr int DepositRemainderLimit = 1;

InvoiceBookRefusal refusal(const QString &textKey, const QString &fallback)
{
    return {u"WarningCaption"_s, textKey, fallback, {}};
}

InvoiceBookRefusal openDraftRefusal()
{
    return refusal(u"Warn_OpenSzamla"_s, u"Invoice is not closed!"_s);
}

} // namespace

// Days are whole numbers, so 365.25 means at least 366 days: a start of 1 January 2023 stays on 1
// January 2024 (365 days) and moves to 1 January 2024 the day after. An invalid date comes back
// unchanged.
QDate rolledAamBeginDate(const QDate &begin, const QDate &today)
{
    if (begin.isValid() && begin.daysTo(today) >= DaysPerYear)
        return begin.addMonths(12);
    return begin;
}

QDate loadAamBeginDate(TConfig &config, const QDate &today)
{
    const bool stored = config.Config().KeyExists(u"CheckAAMThreshold_BeginDate"_s);
    QDate begin = stored ? config.GetCheckAAMThreshold_BeginDate() : QDate();
    if (!begin.isValid())
        begin = QDate(today.year(), 1, 1);
    // One roll moves a start by a single year, so an older one needs several loads to catch up.
    // The 1 January fallback is at most 365 days back and never rolls.
    const QDate rolled = rolledAamBeginDate(begin, today);
    if (!stored || rolled != begin)
        config.SetCheckAAMThreshold_BeginDate(rolled);
    return rolled;
}

QString aamTaxNumberWarning(const QString &registeredTaxNumber)
{
    // Without hyphens the ninth digit is at index 8: 12345678-1-42 becomes 12345678142 and passes.
    // A number with fewer than nine characters gets the warning as well; the size test comes first
    // because at(8) needs that index.
    const QString digits = QString(registeredTaxNumber).remove(u'-');
    if (digits.size() >= 9 && digits.at(8) == u'1')
        return {};
    return u"Az adószáma ("_s + FormatAdoszam(true, digits) +
           u") alapján nem biztos, hogy adómentes számlázásra jogosult, ellenőrizze ezt mielőtt "
           "nekilát!"_s;
}

QString aamAmountWords(int forints)
{
    return u"azaz "_s + szam_to_betu(forints) + u" Ft"_s;
}

AamSummary aamSummary(TDataForm &data, const QDate &begin, int limit, const QDate &today)
{
    AamSummary summary;
    summary.begin = begin;
    summary.end = begin.addMonths(12);
    summary.limit = limit;
    summary.invoiced = data.GetInvoiceAAMSumPriceInHUFByInterval(DateTimeValue::fromDate(begin),
                                                                 DateTimeValue::fromDate(today));
    return summary;
}

QString aamSummaryText(const AamSummary &summary, const TRoundData &totalFormat)
{
    const NumberFormat format;
    const auto amount = [&](double value) { return KvFormatFloat(totalFormat, value, format); };
    const QLocale locale;
    return u"Időszak: "_s + locale.toString(summary.begin, QLocale::ShortFormat) + u" > "_s +
           locale.toString(summary.end, QLocale::ShortFormat) + u"\nMaximum számlázható: "_s +
           amount(summary.limit) + u" Ft\nSzámlázott összeg: "_s + amount(summary.invoiced) +
           u" Ft\n\nFennmaradó összeg: "_s + amount(summary.limit - summary.invoiced) + u" Ft"_s;
}

// The cast comes before the multiplication, so 3000000 thousands do not overflow an int.
QString cashLimitText(const QString &azazCaption, int thousands)
{
    return azazCaption + u":  "_s +
           formatFloat(u"#,##0"_s, static_cast<long double>(thousands) * 1000, NumberFormat()) +
           u" Ft"_s;
}

bool invoiceDraftOpen(TDataForm &data)
{
    return data.SzlakifT_TMP.isActive() || data.Elo_SzlakifT_TMP.isActive();
}

// The rules are tried in order and the first one broken gives the answer; no value means a new
// book is allowed.
std::optional<InvoiceBookRefusal> newBookRefusal(const TLoginedUserData &user,
                                                 const QStringList &otherLoggedInUsers,
                                                 bool draftOpen)
{
    if (!user.Supervisor)
        return refusal(u"FunctionAuthorizedOnlyAdministratorWarning"_s,
                       u"Function is only authorized administrators!"_s);
    if (!otherLoggedInUsers.isEmpty())
        return InvoiceBookRefusal{u"FunctionNotAllowedByLoginedUserWarning"_s, {}, {},
                                  otherLoggedInUsers};
    if (draftOpen)
        return openDraftRefusal();
    return std::nullopt;
}

std::optional<InvoiceBookRefusal> modifyBookRefusal(bool draftOpen)
{
    if (draftOpen)
        return openDraftRefusal();
    return std::nullopt;
}

// The tests build on each other: the fields are read only once the list is known to be open and
// not empty, and the last count can leave this book out because it is known to be active by then.
// A count of 0 means the deletion would leave no active book.
std::optional<InvoiceBookRefusal> deleteBookRefusal(TDataForm &data)
{
    DataSet &books = data.InvoiceBooksT;
    if (!books.isActive() || books.isEmpty())
        return refusal(u"Warn_CantDeleteItem"_s, u"Can't delete this item"_s);
    const int id = int(books.fieldByName(u"ID"_s).asInteger());
    if (books.fieldByName(u"ISACTIVE"_s).asInteger() != 1)
        return refusal(u"InactiveInvoiceBookUsedWarning"_s,
                       u"This is an inactive invoice book, can not delete!"_s);
    if (data.UsedInvoiceBook(id))
        return refusal(u"InvoiceBookUsedWarning"_s, u"This is used invoice book, can not delete!"_s);
    const int otherActive =
        data.DataBase
            .scalar(u"SELECT COUNT(*) FROM INVOICEBOOKS WHERE ISACTIVE=1 AND ID<>?"_s, {id})
            .toInt();
    if (otherActive == 0)
        return refusal(u"Warn_CantDeleteItem"_s, u"Can't delete this item"_s);
    return std::nullopt;
}

bool deleteCurrentBook(TDataForm &data)
{
    DataSet &books = data.InvoiceBooksT;
    // Tag is 1 only while remove runs and is reset on each way out: success, a declined
    // confirmation, which arrives as SilentAbort, and any other error, which goes on to the
    // caller.
    books.Tag = 1;
    try {
        books.remove();
    } catch (const SilentAbort &) {
        books.Tag = 0;
        return false; // declined
    } catch (...) {
        books.Tag = 0;
        throw;
    }
    books.Tag = 0;
    return true;
}

void showInactiveBooks(TDataForm &data, bool show)
{
    DataSet &books = data.InvoiceBooksT;
    books.setFilter(show ? QString() : u"ISACTIVE=1"_s);
    books.setFiltered(!show);
}

int clearDepositRemainders(Connection &db)
{
    TransactionScope transaction(db);
    // The sum is taken before the lines are cleared: lines of 0.4 and 0.5 give 0.9, below 1, so
    // the invoice becomes inactive. An invoice without lines has a sum of NULL, which fails the
    // comparison and leaves it as it is.
    db.execute(u"UPDATE SZLAKIF SET ACTIVE_INVOICE = 0 WHERE (INVOICECAST = ?) AND "
               "(ACTIVE_INVOICE = 1) AND ((SELECT SUM(FELHASZNALHATO) FROM SZLAKIT WHERE "
               "SZAMLAAZO = SZLAKIF.ID) < ?);"_s,
               {2, DepositRemainderLimit});
    // Only remainders above 0 and below 1 change, so lines already at 0 do not add to the returned
    // count.
    const int cleared = db.execute(
        u"UPDATE SZLAKIT SET FELHASZNALHATO = 0 WHERE (FELHASZNALHATO > 0) AND "
        "(FELHASZNALHATO < ?);"_s,
        {DepositRemainderLimit});
    transaction.commit();
    return cleared;
}

} // namespace InvoiceSettings
