#pragma once

#include "cashvoucherkind.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class Connection;
class TransactionScope;
class WorkstationBusy;
class WorkstationWait;

// An action on a cash voucher that its rules refuse. The key names the text shown to the user.
class CashVoucherRefused : public std::runtime_error
{
public:
    explicit CashVoucherRefused(const QString &key);
    QString key() const { return m_key; }

private:
    QString m_key;
};

// Keys of the refusals.
namespace CashVoucherRefusal {
inline const QString NoRight = QStringLiteral("AccessDeniedInformation");
inline const QString NotFound = QStringLiteral("CashVoucherNotFoundWarning");
inline const QString NotNormal = QStringLiteral("CashVoucherAlreadyVoidedWarning");
inline const QString StrictBook = QStringLiteral("CashVoucherStrictBookWarning");
inline const QString NotStrictBook = QStringLiteral("CashVoucherNotStrictBookWarning");
inline const QString BookUnusable = QStringLiteral("CashVoucherBookUnusableWarning");
inline const QString NoBook = QStringLiteral("NotOpenedChestBookInCurrentYearWarning");
inline const QString BadAmount = QStringLiteral("CashVoucherAmountWarning");
} // namespace CashVoucherRefusal

// The numbering of cash vouchers. Serials run per kind within prefix and year: books sharing
// both share one series. A workstation holds the series (every book row of it) from before it
// draws a serial until it commits the voucher, so a second workstation drawing in the series
// waits and then draws after it: no serial is given twice and none is skipped.
namespace CashVoucherSeries {

struct Book
{
    int id = 0;
    QString prefix;
    int year = 0;
    bool active = false;
    bool strict = false;
    int currencyId = 0;
};

// The book as stored; id 0 when there is none.
Book book(Connection &db, const CashVoucherKind &kind, int bookId);
// Holds the book's series for the transaction under way and gives the book; a book deleted or
// made inactive is refused (BookUnusable).
Book hold(Connection &db, const CashVoucherKind &kind, int bookId);
// One above the highest serial of the kind under the book's prefix and year.
int nextSerial(Connection &db, const CashVoucherKind &kind, const Book &book);
// The book's last number becomes the serial unless it is already past it: the counter never
// goes back.
void raiseBookNumber(Connection &db, const CashVoucherKind &kind, int bookId, int serial);
// Inside the caller's transaction: holds the book's series, draws the next serial, has the
// voucher stored with it and moves the book's counter to it. Gives the number stored.
Tpenztarbizsorszam issue(Connection &db, const CashVoucherKind &kind, int bookId,
                         const std::function<void(const Tpenztarbizsorszam &number)> &store);
// The largest amount a voucher carries.
constexpr double MaxAmount = 999999999999.0;
// Refuses an amount of 0 or beyond the largest (BadAmount).
void checkAmount(double amount);

// Runs the attempt, each in its own transaction, again while another workstation's transaction
// held a row it needed (after that one is done); failed says what to undo before another try.
// With a wait, a row held is waited for as long as the user wants (else WaitGivenUp), named as
// held says (the series' book); the attempt's transaction then waits WorkstationWait::Slice.
void withRetries(Connection &db, const std::function<void()> &attempt,
                 const std::function<void()> &failed = {}, WorkstationWait *wait = nullptr,
                 const WorkstationBusy *held = nullptr);
constexpr int Attempts = 50;
// The transaction of one attempt: with the user's wait (waiting) it waits
// WorkstationWait::Slice for a row another workstation holds, without it on the engine until the
// other transaction ends.
std::unique_ptr<TransactionScope> attemptTransaction(Connection &db, bool waiting);

} // namespace CashVoucherSeries
