// Cash-out vouchers for goods receipts, and the void and delete of stored vouchers of both
// kinds: numbering in the right book under the series, the voucher's state read again inside
// the action, the user's right checked by the logic; two workstations through a Firebird server.

#include "cashvoucherstesting.h"

#include "documents/cashvouchers/cashoutvouchers.h"
#include "documents/cashvouchers/cashvoucheractions.h"
#include "documents/cashvouchers/cashvoucherseries.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/lockwait.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Adds two cash-out books and one goods receipt to what the base fixture sets up. The books share
// prefix and year, so they number in one series, and differ in that OutBook is strict and the
// default while OutSibling is neither. The tests tell the rules apart by choosing the book.
class CashVoucherActionsTest : public CashVouchersTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp ends that function alone, so the failure has to be
        // asked for here before anything goes on to use the database.
        CashVouchersTest::SetUp();
        if (HasFatalFailure())
            return;
        // Clears the flag on the books already in the table, so that OutBook, inserted next with
        // ISDEFAULT=1, is the one default book.
        db().execute(u"UPDATE CHESTOUTBOOKS SET ISDEFAULT=0"_s);
        insertBook(u"CHESTOUTBOOKS"_s, OutBook, u"Kiadás"_s, u"KK"_s, 0, thisYear(),
                   {{u"ISDEFAULT"_s, 1}, {u"CURRENCYID"_s, forintId()}, {u"STRICTRECONING"_s, 1}});
        // No STRICTRECONING is given here, and the tests count on this book being not strict: its
        // vouchers can be edited and deleted but not voided.
        insertBook(u"CHESTOUTBOOKS"_s, OutSibling, u"Kiadás 2"_s, u"KK"_s, 0, thisYear(),
                   {{u"CURRENCYID"_s, forintId()}});
        // The tests rely on these values: serial 7 prints as BB000007, the VEVO fields become the
        // payer and his address on the voucher, SZALLITONEV becomes the recipient, and ROUNDTOFIVE
        // makes the amount round to five.
        insertDocument(u"BEBIZF"_s, u"INCOMINGCERTBOOKID"_s, ReceiptId, 0, u"BB"_s, 7, thisYear(),
                       {{u"VEVONEV"_s, u"Saját Kft."_s},
                        {u"VEVOIRSZ"_s, u"1111"_s},
                        {u"VEVOVAROS"_s, u"Budapest"_s},
                        {u"VEVOCIM"_s, u"Fő utca 1."_s},
                        {u"SZALLITONEV"_s, u"Szállító Bt."_s},
                        {u"LEFTSYMBOL"_s, QString()},
                        {u"RIGHTSYMBOL"_s, u"Ft"_s},
                        {u"VALUTAID"_s, forintId()},
                        {u"ROUNDTOFIVE"_s, 1}});
        m_out = std::make_unique<CashOutVouchers>(environment());
    }

    // Stores a voucher directly, without the numbering logic, so a test can choose its serial and
    // state. CERTTYPE 0 is a normal voucher, 1 a cancelling one and 2 a voided one. A year of 0
    // stands for the current year; another value is needed for vouchers of a past year's book.
    void insertOut(int id, int bookId, const QString &prefix, int serial, double amount,
                   int certType = 0, int year = 0)
    {
        insertDocument(u"KIPENZTARBIZ"_s, u"CHESTOUTBOOKID"_s, id, bookId, prefix, serial,
                       year ? year : thisYear(),
                       {{u"OSSZEG"_s, amount},
                        {u"CERTTYPE"_s, certType},
                        {u"ALAPSZAMLAAZO"_s, ReceiptId},
                        {u"ATVEVO"_s, u"Szállító Bt."_s},
                        {u"DATUM"_s, QDateTime(QDate(thisYear(), 1, 5), QTime(0, 0))},
                        {u"CURRENCYID"_s, forintId()}});
    }
    // Makes a new object for each call from m_user as it stands at that moment, so a test can
    // change the user's rights between two actions.
    CashVoucherActions actions(const CashVoucherKind &kind = cashOutKind())
    {
        return CashVoucherActions(db(), kind, m_user);
    }
    int outBookNumber(int bookId)
    {
        return scalar(u"SELECT NUMBER FROM CHESTOUTBOOKS WHERE ID=?"_s, {bookId});
    }
    // Runs the action and returns the key of its refusal, or an empty string when it went through.
    // Other exceptions are not caught, so an unexpected database error fails the test and is not
    // taken for a refusal.
    template <class F> QString refusal(F &&action)
    {
        try {
            action();
        } catch (const CashVoucherRefused &e) {
            return e.key();
        }
        return {};
    }

    static constexpr int OutBook = 701;
    static constexpr int OutSibling = 702;
    static constexpr int ReceiptId = 950;
    // Made at the end of SetUp, when the books and the receipt are stored. It carries one open
    // voucher from NewKiPenztarBiz or OpenForEdit until Finish.
    std::unique_ptr<CashOutVouchers> m_out;
};

TEST_F(CashVoucherActionsTest, ACashOutVoucherForAGoodsReceiptContinuesTheSeriesOfItsPrefix)
{
    // Serial 41 stands in the sibling book while the default book's own counter is 0. The next
    // number has to come from the whole series, which gives 42; the counter alone would give 1.
    insertOut(30, OutSibling, u"KK"_s, 41, 100);
    // The receipt asks for rounding to five, so 1238 becomes 1240, the nearest multiple.
    m_out->NewKiPenztarBiz(ReceiptId, 1238);
    DataSet &row = m_out->voucher();
    EXPECT_EQ(m_out->DisplaySorszam(), expectedNumber(u"KK"_s, 42));
    EXPECT_EQ(row.fieldByName(u"ALAPSZAMLASZAM"_s).asString(), u"BB000007/%1"_s.arg(thisYear()));
    EXPECT_EQ(row.fieldByName(u"KIFIZETONEV"_s).asString(), u"Saját Kft."_s);
    EXPECT_EQ(row.fieldByName(u"KIFIZETOCIM"_s).asString(), u"1111 Budapest, Fő utca 1."_s);
    EXPECT_EQ(row.fieldByName(u"ATVEVO"_s).asString(), u"Szállító Bt."_s);
    EXPECT_DOUBLE_EQ(row.fieldByName(u"OSSZEG"_s).asFloat(), 1240); // rounded to five
    EXPECT_EQ(row.fieldByName(u"CHESTOUTBOOKID"_s).asInteger(), OutBook);

    // The number shown before the save was a forecast for the window; the one that counts is
    // returned here, and the checks below look for it in the stored row.
    const CashVouchers::SaveResult saved = m_out->SaveNew(QDate::currentDate());
    EXPECT_EQ(saved.number.Sorszam, 42);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KIPENZTARBIZ WHERE SORSZAM=42 AND CHESTOUTBOOKID=?"_s,
                     {OutBook}),
              1);
    // The counter goes from 0 straight to 42, because it takes the serial given in the series and
    // is not merely raised by one.
    EXPECT_EQ(outBookNumber(OutBook), 42);
    EXPECT_EQ(config().GetLastUsedChestOutBookID(), OutBook);
    // The log is read without a condition, so this holds as long as the save's entry is the row
    // that comes back.
    EXPECT_EQ(db().scalar(u"SELECT LOGTEXT FROM USERLOG"_s).toString(),
              u"Új kiadási pénztárbizonylat ( "_s + expectedNumber(u"KK"_s, 42) + u" )"_s);
    // Cash-out prints two copies unless both go on one sheet.
    m_printer.runs.clear();
    // The recorded runs were emptied just before, so the two pairs compared below come from this
    // one call.
    m_out->PrintVoucher(int(db().scalar(u"SELECT ID FROM KIPENZTARBIZ WHERE SORSZAM=42"_s).toInt()));
    EXPECT_EQ(m_printer.runs, (QList<std::pair<int, int>>{{1, 2}, {2, 2}}));

    // The starting line shows whether the call touches the list: with an unknown receipt the
    // answer is false and the line is still there.
    QStringList lines{u"untouched"_s};
    EXPECT_FALSE(m_out->KiPenzBizExists(12345, QString(), lines, u"Ft"_s));
    EXPECT_EQ(lines, QStringList{u"untouched"_s});
    EXPECT_TRUE(m_out->KiPenzBizExists(ReceiptId, QString(), lines, u"Ft"_s));
    // Two vouchers now refer to the receipt, the inserted 41 and the saved 42. The list ends with
    // two lines, not three with the starting one.
    EXPECT_EQ(lines.size(), 2);
}

TEST_F(CashVoucherActionsTest, AnAmountOfZeroOrBeyondTheLargestAndAnInactiveBookAreRefused)
{
    // An empty refusal key means that the save must succeed. The negative amount is such a case:
    // -500 is stored, so the limits concern zero and the size of the amount, not its sign.
    struct Case
    {
        double amount;
        bool inactiveBook;
        QString refused;
    } cases[] = {{0, false, CashVoucherRefusal::BadAmount},
                 {CashVoucherSeries::MaxAmount * 10, false, CashVoucherRefusal::BadAmount},
                 {500, true, CashVoucherRefusal::BookUnusable},
                 {-500, false, QString()}};
    for (const Case &c : cases) {
        // The third case switches OutBook off. Without this reset the fourth would be refused for
        // its book, although it is there to show a save that succeeds.
        db().execute(u"UPDATE CHESTOUTBOOKS SET ISACTIVE=1"_s);
        m_out->NewKiPenztarBiz(ReceiptId, 100);
        // The amount is overwritten in the open row after the voucher was made with 100, so the
        // refusal has to come from a check in SaveNew and not from the argument of
        // NewKiPenztarBiz.
        m_out->voucher().fieldByName(u"OSSZEG"_s).setAsFloat(c.amount);
        // The book goes inactive while the voucher is already open. The save must therefore look
        // at the book's state again and not rely on what it was at the start.
        if (c.inactiveBook)
            db().execute(u"UPDATE CHESTOUTBOOKS SET ISACTIVE=0 WHERE ID=?"_s, {OutBook});
        const int before = scalar(u"SELECT COUNT(*) FROM KIPENZTARBIZ"_s);
        EXPECT_EQ(refusal([&] { m_out->SaveNew(QDate::currentDate()); }), c.refused) << c.amount;
        // The row count shows that a refused save left nothing behind and that an accepted one
        // added a single voucher.
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KIPENZTARBIZ"_s), before + (c.refused.isEmpty() ? 1 : 0));
        // A refused save leaves the voucher open, so it is ended here in every round before the
        // next one begins.
        m_out->Finish();
    }
}

TEST_F(CashVoucherActionsTest, AVoidNegatesTheAmountUnderTheNextSerialOfTheBookAndIsDoneOnce)
{
    // The highest serial of the series, 6, belongs to the sibling book. The void in OutBook must
    // give 7, not the 6 that would follow OutBook's own last voucher.
    insertOut(31, OutBook, u"KK"_s, 5, 5000);
    insertOut(32, OutSibling, u"KK"_s, 6, 300);
    const QDate today = QDate::currentDate();
    // The second argument is the book to fall back on. The voucher's own book is still usable, so
    // OutSibling is ignored and the result names OutBook.
    const CashVoucherActions::Voided voided = actions().voidVoucher(31, OutSibling, today);

    EXPECT_EQ(voided.number.Sorszam, 7);
    EXPECT_EQ(voided.bookId, OutBook);
    // The cancelling voucher is read back from the table: its amount and date are its own, while
    // the recipient and the receipt come from the voucher it cancels.
    Cursor copy = db().openCursor(u"SELECT OSSZEG, CERTTYPE, CHESTOUTBOOKID, DATUM, ATVEVO, "
                                  "ALAPSZAMLAAZO, SORSZAM FROM KIPENZTARBIZ WHERE ID=?"_s,
                                  {voided.cancellingId});
    ASSERT_TRUE(copy.next());
    EXPECT_DOUBLE_EQ(copy.toDouble(0), -5000);
    EXPECT_EQ(copy.toInt(1), 1);
    EXPECT_EQ(copy.toInt(2), OutBook);
    EXPECT_EQ(copy.toDate(3), today); // the day of the void, not the voided voucher's
    EXPECT_EQ(copy.toString(4), u"Szállító Bt."_s);
    EXPECT_EQ(copy.toInt(5), ReceiptId);
    // The voided voucher stays in the table and is marked with 2. Together with its cancelling
    // pair, which carries 1 and the negated amount, it adds up to zero.
    EXPECT_EQ(scalar(u"SELECT CERTTYPE FROM KIPENZTARBIZ WHERE ID=31"_s), 2);
    EXPECT_EQ(outBookNumber(OutBook), 7);
    EXPECT_EQ(db().scalar(u"SELECT LOGTEXT FROM USERLOG"_s).toString(),
              u"Kiadási pénztárbizonylat érvénytelenítés ( "_s + expectedNumber(u"KK"_s, 5) +
                  u"  |  Új: KK000007/%1 )"_s.arg(thisYear()));

    // The list still showing it normal: the second void, the delete and the edit are refused.
    EXPECT_EQ(refusal([&] { actions().voidVoucher(31, OutSibling, today); }),
              CashVoucherRefusal::NotNormal);
    // The cancelling voucher has CERTTYPE 1, so it is not a normal voucher either and cannot be
    // voided in its turn.
    EXPECT_EQ(refusal([&] { actions().voidVoucher(voided.cancellingId, OutSibling, today); }),
              CashVoucherRefusal::NotNormal);
    // Voucher 31 is in a strict book, so its deletion could also be refused with StrictBook.
    // Getting NotNormal shows that the voucher's state is checked before the kind of its book; the
    // edit below follows the same order.
    EXPECT_EQ(refusal([&] { actions().deleteVoucher(31); }), CashVoucherRefusal::NotNormal);
    EXPECT_EQ(refusal([&] { m_out->OpenForEdit(31); }), CashVoucherRefusal::NotNormal);
    // Vouchers 31 and 32 and the one cancelling voucher: the four refused attempts stored nothing.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KIPENZTARBIZ"_s), 3);
}

// The voucher's book is no longer usable: the cancelling voucher belongs to the default book and
// is numbered in that book's series, whose counter it moves; the old book's counter stays.
TEST_F(CashVoucherActionsTest, AVoidOfAVoucherOfAnInvalidBookIsNumberedInTheDefaultBook)
{
    // What makes this book unusable is its year, the previous one. Its counter stands at 9, so a
    // void wrongly numbered here would move it to 10.
    insertBook(u"CHESTOUTBOOKS"_s, 703, u"Tavalyi"_s, u"TK"_s, 9, thisYear() - 1,
               {{u"CURRENCYID"_s, forintId()}, {u"STRICTRECONING"_s, 1}});
    insertOut(33, 703, u"TK"_s, 9, 800, 0, thisYear() - 1);
    // Puts the default book's series at 3, so that the cancelling voucher's expected serial, 4,
    // cannot be mistaken for the 10 that would follow in the old book.
    insertOut(34, OutBook, u"KK"_s, 3, 100);

    // The fallback book is asked for by the same call that gives the default book elsewhere, and
    // it finds OutBook because SetUp left that one as the default.
    const CashVoucherActions::Voided voided =
        actions().voidVoucher(33, form().GetDefaultCertificateBookID(ctChestOut),
                              QDate::currentDate());
    EXPECT_EQ(voided.bookId, OutBook);
    EXPECT_EQ(voided.number.Elotag, u"KK"_s);
    EXPECT_EQ(voided.number.Utotag, thisYear());
    EXPECT_EQ(voided.number.Sorszam, 4);
    EXPECT_EQ(outBookNumber(OutBook), 4);
    EXPECT_EQ(outBookNumber(703), 9);
    // Without any usable book there is nothing to number the cancelling voucher in.
    insertOut(35, 703, u"TK"_s, 10, 800, 0, thisYear() - 1);
    // A fallback of 0 means that there is no default book. The refusal comes before any change,
    // which the CERTTYPE of 0 read below confirms.
    EXPECT_EQ(refusal([&] { actions().voidVoucher(35, 0, QDate::currentDate()); }),
              CashVoucherRefusal::NoBook);
    EXPECT_EQ(scalar(u"SELECT CERTTYPE FROM KIPENZTARBIZ WHERE ID=35"_s), 0);
}

// The strict flag of the voucher's book decides which actions are open: a strict book's voucher
// can only be cancelled by a further voucher, so that its numbers stay complete, while a voucher
// of another book can be edited or deleted but not voided.
TEST_F(CashVoucherActionsTest, StrictVouchersAreOnlyVoidedAndOthersOnlyEditedOrDeleted)
{
    insertOut(36, OutBook, u"KK"_s, 1, 100);    // strict
    insertOut(37, OutSibling, u"KK"_s, 2, 100); // not strict
    EXPECT_EQ(refusal([&] { actions().deleteVoucher(36); }), CashVoucherRefusal::StrictBook);
    EXPECT_EQ(refusal([&] { m_out->OpenForEdit(36); }), CashVoucherRefusal::StrictBook);
    EXPECT_EQ(refusal([&] { actions().voidVoucher(37, OutBook, QDate::currentDate()); }),
              CashVoucherRefusal::NotStrictBook);
    // The returned number is that of the row just removed, for messages and the log; after the
    // call it can no longer be read from the table.
    EXPECT_EQ(actions().deleteVoucher(37), expectedNumber(u"KK"_s, 2));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KIPENZTARBIZ WHERE ID=37"_s), 0);
    // A voucher already deleted gives a refusal of its own, so a list that still shows it gets a
    // clear answer.
    EXPECT_EQ(refusal([&] { actions().deleteVoucher(37); }), CashVoucherRefusal::NotFound);
    EXPECT_EQ(db().scalar(u"SELECT LOGTEXT FROM USERLOG"_s).toString(),
              u"Kiadási pénztárbizonylat törlés ( "_s + expectedNumber(u"KK"_s, 2) + u" )"_s);
}

// The logic checks the user's right, whatever the buttons show: cash-out vouchers need the
// goods-receipt writing right (18), cash-in vouchers the cash-voucher right (59).
TEST_F(CashVoucherActionsTest, EditVoidAndDeleteNeedTheKindsRight)
{
    // The books are chosen so that the missing right is the one reason to refuse: 38 is in the
    // strict book and could be voided, 39 is in the other book and could be edited or deleted.
    insertOut(38, OutBook, u"KK"_s, 1, 100);
    insertOut(39, OutSibling, u"KK"_s, 2, 100);
    insertVoucher(40, BookId, u"KP"_s, 1, thisYear(), InvoiceId, 100);
    // An ordinary user whose access string holds '1' in all 64 places except the two under test,
    // so that no other right can cause the refusals.
    m_user.Supervisor = false;
    m_user.UserId = 3;
    QString access(64, u'1');
    access[18] = u'0';
    access[59] = u'0';
    m_user.Access = access;
    const QDate today = QDate::currentDate();
    EXPECT_EQ(refusal([&] { actions().voidVoucher(38, OutBook, today); }), CashVoucherRefusal::NoRight);
    EXPECT_EQ(refusal([&] { actions().deleteVoucher(39); }), CashVoucherRefusal::NoRight);
    EXPECT_EQ(refusal([&] { m_out->OpenForEdit(39); }), CashVoucherRefusal::NoRight);
    EXPECT_EQ(refusal([&] { vouchers().OpenForEdit(40); }), CashVoucherRefusal::NoRight);
    EXPECT_EQ(refusal([&] { actions(cashInKind()).deleteVoucher(40); }),
              CashVoucherRefusal::NoRight);
    // Both cash-out vouchers are still there and still normal, so none of the refused actions
    // changed a state before it was stopped.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KIPENZTARBIZ WHERE CERTTYPE=0"_s), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ"_s), 1);

    // Nor is a new cash-out voucher stored.
    m_out->NewKiPenztarBiz(ReceiptId, 100);
    // Opening a new voucher goes through without the right; the refusal comes at the save, the
    // step that would write.
    EXPECT_EQ(refusal([&] { m_out->SaveNew(QDate::currentDate()); }), CashVoucherRefusal::NoRight);
    m_out->Finish();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KIPENZTARBIZ"_s), 2);

    // Right 18 alone is given back. The edit and the delete below succeed while 59 is still '0',
    // so the cash-out kind does not depend on the other right.
    m_user.Access[18] = u'1';
    EXPECT_TRUE(m_out->OpenForEdit(39));
    m_out->Finish();
    EXPECT_EQ(actions().deleteVoucher(39), expectedNumber(u"KK"_s, 2));
    m_user.Access[59] = u'1';
    EXPECT_EQ(actions(cashInKind()).deleteVoucher(40), expectedNumber(u"KP"_s, 1));
}

// Two workstations through a Firebird server: each issues cash-out vouchers into one series
// (two books sharing prefix and year) while the other does, then both void the same voucher at
// once. Every serial is given once with no gap, and the voucher is voided once.
TEST_F(CashVoucherActionsTest, TwoWorkstationsIssueIntoOneSeriesAndVoidOneVoucherOnce)
{
    if (!FirebirdServer::unavailableReason().isEmpty())
        GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
    // Stored before the database is handed to the server, so the shared copy already holds voucher
    // 41 with serial 1, the one both workstations will void.
    insertOut(41, OutBook, u"KK"_s, 1, 900);
    // The parameters are taken while the connection is open; both local connections are then
    // closed before the server gets its copy of the database.
    const ConnectionParams owner = form().DataBase.params();
    form().DataBase.close();
    db().close();
    FirebirdServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const ConnectionParams shared = server.serveInstallationCopy(owner, u"cash.fdb"_s);

    constexpr int PerDesk = 12;
    std::atomic<int> ready{0};
    QString errors[2];
    // The work of one workstation, on a connection of its own. Exceptions are caught inside
    // because one that leaves a thread's function ends the whole program. Each thread writes its
    // own element of errors, which is read after the join, so no lock is needed.
    const auto desk = [&](int index, int bookId) {
        try {
            Connection conn;
            conn.open(shared);
            ++ready;
            // Waits until both workstations are connected, so that their loops overlap and really
            // compete for the serials.
            while (ready < 2)
                std::this_thread::yield();
            for (int i = 0; i < PerDesk; ++i) {
                // The transaction is opened inside the retried function, so every attempt begins a
                // fresh one and an attempt that fails before the commit leaves no voucher and no
                // used serial.
                CashVoucherSeries::withRetries(conn, [&] {
                    TransactionScope scope(conn);
                    // The voucher is inserted from within issue, in the same transaction that
                    // takes the number. The two are committed together, which is what keeps the
                    // series free of gaps.
                    CashVoucherSeries::issue(conn, cashOutKind(), bookId,
                                             [&](const Tpenztarbizsorszam &n) {
                                                 conn.execute(
                                                     u"INSERT INTO KIPENZTARBIZ (ID, "
                                                     "CHESTOUTBOOKID, ELOTAG, SORSZAM, UTOTAG, "
                                                     "OSSZEG, CERTTYPE) VALUES (GEN_ID(IDGEN, 1), "
                                                     "?, ?, ?, ?, 10, 0)"_s,
                                                     {bookId, n.Elotag, n.Sorszam, n.Utotag});
                                             });
                    scope.commit();
                });
            }
        } catch (const std::exception &e) {
            errors[index] = QString::fromUtf8(e.what());
        }
    };
    // The two threads use different books of the same series, so a lock on a single book's row
    // would not be enough to keep their serials apart.
    std::thread a(desk, 0, OutBook), b(desk, 1, OutSibling);
    a.join();
    b.join();
    EXPECT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();

    std::atomic<bool> firstHolds{false}, secondWaited{false};
    QString voidResults[2];
    // Each thread gets its own copy of the user, so the two do not share m_user.
    TLoginedUserData anna = m_user, bela = m_user;
    std::thread first([&] {
        try {
            Connection conn;
            conn.open(shared);
            // The first workstation's own attachment is left out of the search below, since it has
            // itself run the statement looked for.
            const qint64 own = LockWait::attachmentId(conn);
            CashVoucherActions voiding(conn, cashOutKind(), anna);
            // Holds the voucher until the second workstation waits for it.
            voiding.stepObserver = [&](const QString &step) {
                // The observer acts at the "log" step alone. The transaction is still open there,
                // so the second workstation's update of the same voucher has to wait.
                if (step != u"log"_s)
                    return;
                firstHolds = true;
                // Called from within the action, so the first void stands still here while it
                // looks for another attachment running the update. The result is kept and checked
                // after the join, outside the thread.
                secondWaited = LockWait::othersRun(shared, {u"SET CERTTYPE=2"_s}, {own});
            };
            voidResults[0] = QString::number(
                voiding.voidVoucher(41, OutBook, QDate::currentDate()).number.Sorszam);
        } catch (const CashVoucherRefused &e) {
            voidResults[0] = e.key();
        } catch (const std::exception &e) {
            voidResults[0] = QString::fromUtf8(e.what());
        }
        firstHolds = true; // failed before it held anything: the second goes all the same
    });
    // Starts its void after the first one holds the voucher, which settles who wins and makes the
    // expected results certain.
    std::thread second([&] {
        while (!firstHolds)
            std::this_thread::yield();
        try {
            Connection conn;
            conn.open(shared);
            CashVoucherActions voiding(conn, cashOutKind(), bela);
            voidResults[1] = QString::number(
                voiding.voidVoucher(41, OutBook, QDate::currentDate()).number.Sorszam);
        } catch (const CashVoucherRefused &e) {
            voidResults[1] = e.key();
        } catch (const std::exception &e) {
            voidResults[1] = QString::fromUtf8(e.what());
        }
    });
    first.join();
    second.join();
    // One voucher was there at the start and two workstations issued 12 each, which makes 25, so
    // the void gets serial 26.
    EXPECT_EQ(voidResults[0], QString::number(2 + 2 * PerDesk));
    EXPECT_TRUE(secondWaited.load());
    // The second void reads the voucher's state after its wait and finds it already voided, so it
    // is refused and takes no serial.
    EXPECT_EQ(voidResults[1], CashVoucherRefusal::NotNormal);

    // The fixture's own connection was closed above, so the outcome is read from the shared
    // database on a new one.
    Connection check;
    check.open(shared);
    QList<int> serials;
    Cursor rows = check.openCursor(u"SELECT SORSZAM FROM KIPENZTARBIZ ORDER BY SORSZAM"_s);
    while (rows.next())
        serials.append(int(rows.toInt(0)));
    QList<int> expected;
    // Comparing the sorted serials with 1 to 26 finds a duplicate and a gap alike.
    for (int serial = 1; serial <= 2 + 2 * PerDesk; ++serial)
        expected.append(serial);
    EXPECT_EQ(serials, expected);
    EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM KIPENZTARBIZ WHERE CERTTYPE=1"_s).toInt(), 1);
    EXPECT_EQ(check.scalar(u"SELECT CERTTYPE FROM KIPENZTARBIZ WHERE ID=41"_s).toInt(), 2);
}

} // namespace

namespace {

// A stored voucher keeps its book and number: choosing another book while editing renumbers
// nothing.
TEST_F(CashVoucherActionsTest, AnEditedVoucherKeepsItsBookAndNumber)
{
    insertOut(42, OutSibling, u"KK"_s, 3, 100);
    // Book 704 has a prefix of its own, so a renumbering would show both in the book and in the
    // number.
    insertBook(u"CHESTOUTBOOKS"_s, 704, u"Másik"_s, u"MK"_s, 0, thisYear(),
               {{u"CURRENCYID"_s, forintId()}});
    ASSERT_TRUE(m_out->OpenForEdit(42));
    // This call chooses the book and number of a new voucher. On a stored one that is open for
    // editing it must change nothing, as the two checks after it show.
    m_out->SetSorszamByBook(704);
    EXPECT_EQ(m_out->BookId(), OutSibling);
    EXPECT_EQ(m_out->DisplaySorszam(), expectedNumber(u"KK"_s, 3));
    m_out->SaveEdit(QDate::currentDate());
    m_out->Finish();
    // Read from the table as well, since the save could write another book or number than the
    // window showed.
    EXPECT_EQ(scalar(u"SELECT CHESTOUTBOOKID FROM KIPENZTARBIZ WHERE ID=42"_s), OutSibling);
    EXPECT_EQ(scalar(u"SELECT SORSZAM FROM KIPENZTARBIZ WHERE ID=42"_s), 3);
}

} // namespace

#include "documents/cashvouchers/cashvoucherlist.h"

namespace {

// The list's query: the date range from the start of the first day to the end of the last, the
// cash-in vouchers of one customer group's invoices, the strict flag of each voucher's book.
TEST_F(CashVoucherActionsTest, TheListQueryFiltersByDayAndCustomerGroup)
{
    // The group filter follows a chain from voucher to invoice, from its VEVOAZO to the customer
    // and from there to the group, so the test gives the invoice customer 5 and puts that customer
    // in group 8.
    db().execute(u"UPDATE SZLAKIF SET VEVOAZO=5 WHERE ID=?"_s, {InvoiceId});
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, CUSTOMERGROUPID) VALUES (5, 'Csoportos', 8)"_s);
    insertVoucher(70, BookId, u"KP"_s, 1, thisYear(), InvoiceId, 100);
    // Belongs to no invoice, so it can be in no customer group and has to drop out when the group
    // filter is on.
    insertVoucher(71, BookId, u"KP"_s, 2, thisYear(), 0, 100);
    // Late on the last day of the range: a filter that ended at midnight at the start of 31 March
    // would lose this voucher.
    db().execute(u"UPDATE BEPENZTARBIZ SET BEFIZDATUM=? WHERE ID=71"_s,
                 {QDateTime(QDate(thisYear(), 3, 31), QTime(18, 30))});
    // Runs the list's own statement and collects the ids in the order they come. The column is
    // found by name, so the test does not depend on its place in the select list.
    const auto ids = [this](const CashVoucherList::Filter &filter) {
        QList<int> found;
        Cursor rows = db().openCursor(CashVoucherList::sql(cashInKind(), filter));
        while (rows.next())
            found.append(int(rows.toInt(rows.indexOf(u"ID"_s))));
        return found;
    };
    CashVoucherList::Filter filter;
    filter.order = CashVoucherList::ByNumber;
    EXPECT_EQ(ids(filter), (QList<int>{70, 71}));
    filter.dateRange = true;
    filter.from = QDate(thisYear(), 3, 1);
    filter.to = QDate(thisYear(), 3, 31);
    EXPECT_EQ(ids(filter), (QList<int>{70, 71})); // 1 March 00:00 and 31 March 18:30
    filter.from = QDate(thisYear(), 3, 2);
    EXPECT_EQ(ids(filter), QList<int>{71});
    // The dates stay in the filter with the range switched off. Voucher 70 lies before the 2 March
    // still set there and is found all the same, so unused dates have no effect.
    filter.dateRange = false;
    filter.group = true;
    filter.groupId = 8;
    EXPECT_EQ(ids(filter), QList<int>{70});
}

// Each order of either list is walked on an index of its own from either end, never sorted, and
// the reversed statement gives the same vouchers in the opposite order.
TEST_F(CashVoucherActionsTest, EachListOrderWalksAnIndexFromEitherEnd)
{
    // Serial 90 - id runs against the ids: 80 gets 10 and 83 gets 7. In the cash-out rows 80 and
    // 83 share 3 January, and the recipients repeat in pairs, so equal keys are put to the test
    // too.
    for (const int id : {80, 81, 82, 83}) {
        insertVoucher(id, BookId, u"KP"_s, 90 - id, thisYear(), 0, 100);
        db().execute(u"INSERT INTO KIPENZTARBIZ (ID, SORSZAM, UTOTAG, ELOTAG, DATUM, ATVEVO, "
                     "OSSZEG, CERTTYPE) VALUES (?, ?, ?, 'KK', ?, ?, 100, 0)"_s,
                     {id, 90 - id, thisYear(), QDateTime(QDate(thisYear(), 1, 1 + id % 3), QTime()),
                      u"Atvevo %1"_s.arg(id % 2)});
    }
    const auto ids = [this](const QString &sql) {
        QList<int> found;
        Cursor rows = db().openCursor(sql);
        while (rows.next())
            found.append(int(rows.toInt(rows.indexOf(u"ID"_s))));
        return found;
    };
    for (const CashVoucherKind *kind : {&cashInKind(), &cashOutKind()}) {
        for (const int order : {CashVoucherList::ByParty, CashVoucherList::ByNumber,
                                CashVoucherList::ByDate}) {
            SCOPED_TRACE(kind->table.toStdString() + " " + std::to_string(order));
            CashVoucherList::Filter filter;
            filter.order = order;
            const QString forward = CashVoucherList::sql(*kind, filter);
            const QString backward = CashVoucherList::reversedSql(*kind, filter);
            // Firebird's plan text names ORDER when rows are read along an index and SORT when
            // they are sorted first. V is the alias of the voucher table in the list's statement.
            for (const QString &plan : {db().prepare(forward).plan(), db().prepare(backward).plan()}) {
                EXPECT_TRUE(plan.contains(u"V ORDER "_s)) << qPrintable(plan);
                EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
            }
            // Turned round, the backward result must match the forward one row by row, also among
            // vouchers with the same date or recipient. An order without a unique last key could
            // fail here.
            QList<int> reversed = ids(backward);
            std::reverse(reversed.begin(), reversed.end());
            EXPECT_EQ(ids(forward), reversed);
            // Keeps the comparison above from passing on two empty results.
            EXPECT_EQ(ids(forward).size(), 4);
        }
    }
}

} // namespace
