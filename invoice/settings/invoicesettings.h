#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;
class TConfig;
class TDataForm;
struct TLoginedUserData;
struct TRoundData;

// Why a function of the invoice-book list is refused; shown as a balloon at the pressed button.
struct InvoiceBookRefusal
{
    QString titleKey;     // language key of the title ("WarningCaption" gets a "!")
    QString textKey;      // language key of the text; empty when the lines say it all
    QString textFallback; // the text without a language file
    QStringList lines;    // further lines (the logged-in users)
};

// The rules of the invoice settings page, apart from its window: the subject-tax-exemption
// (AAM) watch, the cash limit and amount labels, the invoice-book functions and the clean-up of
// deposit remainders.
namespace InvoiceSettings {

// The AAM watch's start as the page loads it: a start at least one whole year (of 365.25 days)
// before today moves forward by twelve months, once per load.
QDate rolledAamBeginDate(const QDate &begin, const QDate &today);
// Reads the stored start (the first day of this year while none is stored), rolls it, and
// stores it when it changed or was missing.
QDate loadAamBeginDate(TConfig &config, const QDate &today);

// The warning shown when the watch is switched on and the issuer's tax number (hyphens
// allowed) does not carry the VAT code 1 of subject-tax-exempt taxpayers in its ninth place;
// empty when it does.
QString aamTaxNumberWarning(const QString &registeredTaxNumber);
// "azaz <amount in words> Ft" under the yearly amount.
QString aamAmountWords(int forints);

// What "check now" reports: the AAM-rate lines of invoices entered from the start (00:00:00)
// to today (23:59:59), in forints, against the yearly limit.
struct AamSummary
{
    QDate begin;
    QDate end; // begin plus twelve months
    double limit = 0;
    double invoiced = 0;
};
AamSummary aamSummary(TDataForm &data, const QDate &begin, int limit, const QDate &today);
QString aamSummaryText(const AamSummary &summary, const TRoundData &totalFormat);

// The cash limit label: caption + ":  " + the limit (thousands of forints) in forints + " Ft".
QString cashLimitText(const QString &azazCaption, int thousands);

// The invoice-book functions. New: supervisors only, no other than supervisors logged in, no
// invoice or deposit-invoice draft open. Modify: no draft open.
// draftOpen: an invoice or a deposit-invoice draft is open (invoiceDraftOpen).
bool invoiceDraftOpen(TDataForm &data);
std::optional<InvoiceBookRefusal> newBookRefusal(const TLoginedUserData &user,
                                                 const QStringList &otherLoggedInUsers,
                                                 bool draftOpen);
std::optional<InvoiceBookRefusal> modifyBookRefusal(bool draftOpen);
// Delete of the current row of InvoiceBooksT: an inactive book, a used one and the only
// active one stay.
std::optional<InvoiceBookRefusal> deleteBookRefusal(TDataForm &data);
// Deletes the current book after the data module's confirmation; false when the user declined.
bool deleteCurrentBook(TDataForm &data);
// The book list shows the inactive books too, or only the active ones.
void showInactiveBooks(TDataForm &data, bool show);

// Active deposit invoices whose usable remainder is below one unit become inactive and every
// remainder below one unit becomes 0, both in one transaction. Returns the deposit lines
// cleared; throws DbError with nothing changed.
int clearDepositRemainders(Connection &db);

} // namespace InvoiceSettings
