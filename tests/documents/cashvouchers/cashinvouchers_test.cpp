// The cash-in vouchers of issued invoices on a new installation's database: numbering by prefix
// and year, the cash rounding, the invoice number, the addresses, save and cancel, the print runs
// and two workstations saving in the same series.

#include "cashvoucherstesting.h"

#include "documents/cashvouchers/cashvoucherrules.h"
#include "documents/cashvouchers/cashvoucherseries.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/silentabort.h"
#include "tests/support/lockwait.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Exercises cash-in vouchers from draft to stored row and printed copy: NewBePenztarBiz opens a
// draft for an invoice, SetSorszamByBook may move it to another book, and SaveNew stores it or
// Discard drops it. Draft values are read from the voucher dataset and stored ones by SQL on the
// shared database, so a test can tell what is merely shown from what is saved. The helpers here
// shorten those two kinds of reading. Two tests also run a second connection on its own thread,
// which holds a book row until the save under test is seen waiting for it.
class CashInVouchersTest : public CashVouchersTest
{
protected:
    QString field(const char *name)
    {
        return vouchers().voucher().fieldByName(QString::fromLatin1(name)).asString();
    }
    double amount() { return vouchers().voucher().fieldByName(u"BEFIZOSSZEG"_s).asFloat(); }
    int bookNumber(int bookId = BookId)
    {
        return scalar(u"SELECT NUMBER FROM CHESTINBOOKS WHERE ID=?"_s, {bookId});
    }
    int storedVouchers() { return scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ"_s); }
    // Until this workstation's save waits for the series that another one (desk) holds.
    static bool saveWaitsForTheBook(Connection &desk)
    {
        // The desk has itself run an UPDATE with this text, so its own attachment id is handed
        // over to keep it apart from the save being waited for. The text has to stay in step with
        // the statement by which a save takes hold of its books.
        return LockWait::othersRun(desk.params(), {u"UPDATE CHESTINBOOKS SET NUMBER=NUMBER"_s},
                                   {LockWait::attachmentId(desk)});
    }
};

TEST_F(CashInVouchersTest, TheFirstVoucherOfAPrefixAndYearIsSerialOneWithTheInvoicesData)
{
    vouchers().NewBePenztarBiz(0, InvoiceId, 1500);

    EXPECT_EQ(vouchers().DisplaySorszam(), expectedNumber(u"KP"_s, 1));
    EXPECT_EQ(vouchers().BookId(), BookId);
    EXPECT_EQ(field("SZAMLAAZO"), u"900"_s);
    // The number of the invoice, prefix SZ and serial 12, which is separate from the voucher's own
    // KP number checked above.
    EXPECT_EQ(field("SZAMLASZAM"), expectedNumber(u"SZ"_s, 12));
    EXPECT_EQ(field("KIBOCSATONEV"), u"Kovács Kft."_s);
    EXPECT_EQ(field("KIBOCSATOCIM"), u"1111 Budapest, Fő utca 1."_s);
    EXPECT_EQ(field("BEFIZETONEV"), u"Szabó Anna"_s);
    EXPECT_EQ(field("BEFIZETOCIM"), u"6720 Szeged, Kossuth tér 5."_s);
    EXPECT_EQ(field("RIGHTSYMBOL"), u"Ft"_s);
    EXPECT_EQ(vouchers().voucher().fieldByName(u"BEFIZDATUM"_s).value().toDate(),
              QDate::currentDate());
    EXPECT_DOUBLE_EQ(amount(), 1500);
    EXPECT_FALSE(vouchers().CheckBookCurrency());
    // Nothing is stored until the window is closed with OK.
    EXPECT_EQ(storedVouchers(), 0);
}

TEST_F(CashInVouchersTest, AForeignCustomersAddressGetsNoHungarianAdditions)
{
    insertInvoice(901, {{u"ISFOREIGNADDR"_s, 1}});
    // The addition is switched on so that the missing full stop after "tér 5" can only come from
    // the invoice's foreign address mark. The issuer's address still ends in "1." under the same
    // setting.
    config().SetHUNAddressAddition(true);
    vouchers().NewBePenztarBiz(0, 901, 10);
    EXPECT_EQ(field("BEFIZETOCIM"), u"6720 Szeged, Kossuth tér 5"_s);
    EXPECT_EQ(field("KIBOCSATOCIM"), u"1111 Budapest, Fő utca 1."_s);
}

TEST_F(CashInVouchersTest, TwoBooksWithTheSamePrefixAndYearShareOneSeries)
{
    insertBook(u"CHESTINBOOKS"_s, 502, u"Második"_s, u"KP"_s, 0, thisYear());
    insertVoucher(10, BookId, u"KP"_s, 7, thisYear());
    // The highest serial lies in the other book: the next one is 9 + 1 = 10, whereas counting
    // within BookId alone would give 7 + 1 = 8.
    insertVoucher(11, 502, u"KP"_s, 9, thisYear());
    // Another prefix and last year's series do not count.
    insertVoucher(12, BookId, u"XX"_s, 40, thisYear());
    insertVoucher(13, BookId, u"KP"_s, 50, thisYear() - 1);

    vouchers().NewBePenztarBiz(0, InvoiceId, 100);
    EXPECT_EQ(vouchers().DisplaySorszam(), expectedNumber(u"KP"_s, 10));
    // Moving the draft to the sibling book changes the book but not the number, as both books draw
    // from the same series.
    vouchers().SetSorszamByBook(502);
    EXPECT_EQ(vouchers().BookId(), 502);
    EXPECT_EQ(vouchers().DisplaySorszam(), expectedNumber(u"KP"_s, 10));
}

TEST_F(CashInVouchersTest, ACashAmountOfAnInvoiceRoundedToFiveIsRoundedToFive)
{
    insertInvoice(902, {{u"ROUNDTOFIVE"_s, 1}});
    struct Case
    {
        int invoice;
        double given;
        double stored;
    };
    // With the mark the amount goes to the nearest multiple of five: 1232.4 down to 1230, 1233 up
    // to 1235. A negative amount mirrors the positive one, -1238 to -1240. The last case is an
    // invoice without the mark, whose 1232.4 stays as given.
    const Case cases[] = {
        {902, 1232.4, 1230}, {902, 1233, 1235},     {902, 1238, 1240},
        {902, -1238, -1240}, {InvoiceId, 1232.4, 1232.4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        vouchers().NewBePenztarBiz(0, c.invoice, c.given);
        EXPECT_DOUBLE_EQ(amount(), c.stored);
        vouchers().Discard();
    }
}

TEST_F(CashInVouchersTest, TheInvoiceNumberOfADepositInvoiceHasADash)
{
    const int year = thisYear();
    EXPECT_EQ(CashVoucherRules::invoiceNumberText(0, u"SZ"_s, 12, year), expectedNumber(u"SZ"_s, 12));
    // Kind 1 puts a dash between the prefix and the padded serial, so serial 12 of 2024 reads
    // SZ-000012/2024, against SZ000012/2024 for kind 0.
    EXPECT_EQ(CashVoucherRules::invoiceNumberText(1, u"SZ"_s, 12, year),
              u"SZ-"_s + expectedNumber(QString(), 12));
    // The serial is padded to six digits and the year to four, so 3 and 24 become 000003 and 0024.
    EXPECT_EQ(CashVoucherRules::invoiceNumberText(0, u"E"_s, 3, 24), u"E000003/0024"_s);
    // A kind other than 0 and 1, here 2, gives an empty text instead of a number.
    EXPECT_EQ(CashVoucherRules::invoiceNumberText(2, u"SZ"_s, 12, year), QString());

    // The first argument is the kind of the invoice, and the draft's invoice number follows the
    // same rule as the direct calls above.
    vouchers().NewBePenztarBiz(1, InvoiceId, 100);
    EXPECT_EQ(field("SZAMLASZAM"), u"SZ-"_s + expectedNumber(QString(), 12));
}

TEST_F(CashInVouchersTest, AMissingInvoiceIsToldAndEndsTheActionWithoutARow)
{
    // The user gets one message, and the exception then ends the action without a further one.
    EXPECT_THROW(vouchers().NewBePenztarBiz(0, 12345, 100), SilentAbort);
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown.first().text, u"A számla nem található!"_s);
    const DataSet &rows = vouchers().voucher();
    // Either outcome is accepted: the dataset was not opened at all, or it is open with no row
    // being inserted.
    EXPECT_TRUE(!rows.isActive() || rows.state() == DataSetState::Browse);
    EXPECT_EQ(vouchers().mode(), CashInVouchers::Mode::None);
    EXPECT_EQ(storedVouchers(), 0);
}

TEST_F(CashInVouchersTest, CancelLeavesNoRowAndUsesNoNumber)
{
    vouchers().NewBePenztarBiz(0, InvoiceId, 100);
    vouchers().Discard();
    vouchers().Finish();
    EXPECT_EQ(storedVouchers(), 0);
    EXPECT_EQ(bookNumber(), 0);

    // A serial is only shown while drafting and not reserved, so the next draft gets 1 again and
    // the series has no gap.
    vouchers().NewBePenztarBiz(0, InvoiceId, 100);
    EXPECT_EQ(vouchers().DisplaySorszam(), expectedNumber(u"KP"_s, 1));
}

TEST_F(CashInVouchersTest, SavingStoresTheVoucherSetsTheBookNumberAndLogs)
{
    insertVoucher(10, BookId, u"KP"_s, 3, thisYear(), 0, 800);
    vouchers().NewBePenztarBiz(0, InvoiceId, 1500);
    vouchers().voucher().fieldByName(u"JOGCIM"_s).setAsString(u"Számla kiegyenlítése"_s);
    // Yesterday differs from the date the draft starts with, which is today, so the stored date
    // shows that SaveNew's argument was used.
    const QDate paid = QDate::currentDate().addDays(-1);

    const CashInVouchers::SaveResult saved = vouchers().SaveNew(paid);

    EXPECT_FALSE(saved.renumbered);
    // The series already holds serial 3, so the new voucher gets 4.
    EXPECT_EQ(saved.number.Sorszam, 4);
    EXPECT_EQ(storedVouchers(), 2);
    Cursor row = db().openCursor(u"SELECT SORSZAM, ELOTAG, UTOTAG, JOGCIM, BEFIZDATUM, SZAMLAAZO, "
                                 "BEFIZOSSZEG, CHESTINBOOKID FROM BEPENZTARBIZ WHERE SORSZAM=4"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.toString(1), u"KP"_s);
    EXPECT_EQ(row.toInt(2), thisYear());
    EXPECT_EQ(row.toString(3), u"Számla kiegyenlítése"_s);
    EXPECT_EQ(row.toDate(4), paid);
    EXPECT_EQ(row.toInt(5), InvoiceId);
    EXPECT_DOUBLE_EQ(row.toDouble(6), 1500);
    EXPECT_EQ(row.toInt(7), BookId);
    EXPECT_EQ(bookNumber(), 4);
    EXPECT_EQ(config().GetLastUsedChestInBookID(), BookId);
    EXPECT_EQ(db().scalar(u"SELECT LOGTEXT FROM USERLOG WHERE USERID=0"_s).toString(),
              u"Új bevételi pénztárbizonylat ( "_s + expectedNumber(u"KP"_s, 4) + u" )"_s);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().text, u"Kinyomtatja a pénztárbizonylatot?"_s);
    EXPECT_TRUE(m_printer.runs.isEmpty()); // the question was answered no

    // Saving an older voucher leaves the book's number at the last issued serial.
    ASSERT_TRUE(vouchers().OpenForEdit(10));
    // An opened voucher shows its bare serial and year, without the prefix and the padding that a
    // new voucher's number has.
    EXPECT_EQ(vouchers().DisplaySorszam(), u"3/%1"_s.arg(thisYear()));
    vouchers().voucher().fieldByName(u"PENZTAROSNEV"_s).setAsString(u"Béla"_s);
    vouchers().SaveEdit(QDate(thisYear(), 3, 2));
    vouchers().Finish();
    // Saving voucher 3 again must not pull NUMBER back from 4 to 3.
    EXPECT_EQ(bookNumber(), 4);
    EXPECT_EQ(db().scalar(u"SELECT PENZTAROSNEV FROM BEPENZTARBIZ WHERE ID=10"_s).toString(),
              u"Béla"_s);
    // An id without a voucher is answered with false, not with an exception.
    EXPECT_FALSE(vouchers().OpenForEdit(12345));
}

TEST_F(CashInVouchersTest, AFailedSaveStoresNothingAndKeepsTheVoucherForAnotherTry)
{
    db().execute(u"CREATE EXCEPTION E_VOUCHER_REFUSED 'voucher refused'"_s);
    // The trigger refuses a row by its JOGCIM, so the save fails at the INSERT inside the
    // database, and a test step can turn the failure on or off by changing that one field.
    db().execute(u"CREATE TRIGGER T_VOUCHER_REFUSE FOR BEPENZTARBIZ BEFORE INSERT AS BEGIN "
                 "IF (NEW.JOGCIM = 'Refused') THEN EXCEPTION E_VOUCHER_REFUSED; END"_s);
    DataSet &row = vouchers().voucher();
    const auto serialCount = [this](int serial) {
        return scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ WHERE SORSZAM=?"_s, {serial});
    };

    vouchers().NewBePenztarBiz(0, InvoiceId, 1500);
    row.fieldByName(u"JOGCIM"_s).setAsString(u"Refused"_s);
    EXPECT_ANY_THROW(vouchers().SaveNew(QDate::currentDate()));
    EXPECT_EQ(storedVouchers(), 0);
    EXPECT_EQ(bookNumber(), 0);
    // The refused row must not stay queued in the dataset, or the next save would send it along
    // with its own.
    EXPECT_EQ(row.pendingCount(), 0);
    // The voucher is still the one being typed, with its data, so that OK can be pressed again.
    EXPECT_EQ(vouchers().mode(), CashInVouchers::Mode::New);
    EXPECT_EQ(row.state(), DataSetState::Insert);
    EXPECT_EQ(field("BEFIZETONEV"), u"Szabó Anna"_s);
    EXPECT_DOUBLE_EQ(amount(), 1500);

    row.fieldByName(u"JOGCIM"_s).setAsString(u"Számla kiegyenlítése"_s);
    // The same draft is saved again without a new NewBePenztarBiz. It gets serial 1, because the
    // failed try used up no number.
    EXPECT_EQ(vouchers().SaveNew(QDate::currentDate()).number.Sorszam, 1);
    vouchers().Finish();
    EXPECT_EQ(storedVouchers(), 1);

    // A failed voucher that is given up is not sent again with the next one.
    vouchers().NewBePenztarBiz(0, InvoiceId, 200);
    row.fieldByName(u"JOGCIM"_s).setAsString(u"Refused"_s);
    EXPECT_ANY_THROW(vouchers().SaveNew(QDate::currentDate()));
    // The new draft is started straight over the failed one, with neither Discard nor Finish in
    // between.
    vouchers().NewBePenztarBiz(0, InvoiceId, 300);
    EXPECT_EQ(vouchers().SaveNew(QDate::currentDate()).number.Sorszam, 2);
    vouchers().Finish();
    EXPECT_EQ(storedVouchers(), 2);
    EXPECT_EQ(serialCount(1), 1);
    EXPECT_EQ(serialCount(2), 1);
    // The row with serial 2 carries 300 from the new draft, not 200 from the one given up.
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT BEFIZOSSZEG FROM BEPENZTARBIZ WHERE SORSZAM=2"_s)
                         .toDouble(),
                     300);
    EXPECT_EQ(bookNumber(), 2);
}

TEST_F(CashInVouchersTest, WithoutALoggedInUserNothingIsLogged)
{
    // Minus one stands for nobody logged in. Zero would not do, since user 0 is a real account
    // whose saves are logged.
    m_user.UserId = -1;
    vouchers().NewBePenztarBiz(0, InvoiceId, 1500);
    vouchers().SaveNew(QDate::currentDate());
    EXPECT_EQ(storedVouchers(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM USERLOG"_s), 0);
}

TEST_F(CashInVouchersTest, PrintingRunsOneCopyPerBookCopyOrOneSheetOfTwo)
{
    db().execute(u"UPDATE CHESTINBOOKS SET COPIES=3 WHERE ID=?"_s, {BookId});
    struct Case
    {
        bool onePageTwoChest;
        // Each pair is the copy's number and the total, so three copies are 1 of 3, 2 of 3 and 3
        // of 3.
        QList<std::pair<int, int>> runs;
    };
    const Case cases[] = {
        {false, {{1, 3}, {2, 3}, {3, 3}}},
        {true, {{1, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.onePageTwoChest);
        config().SetOnePageTwoChest(c.onePageTwoChest);
        m_printer.runs.clear();
        // SaveNew asks whether to print, and without a yes there would be no runs to compare. The
        // answer is set anew for each case.
        m_dialogs.confirmationAnswers = {crYes};
        vouchers().NewBePenztarBiz(0, InvoiceId, 100);
        vouchers().SaveNew(QDate::currentDate());
        EXPECT_EQ(m_printer.runs, c.runs);
        // The print data are those of the voucher just saved.
        EXPECT_EQ(form().bepenztarbiz_printQ.fieldByName(u"SORSZAM"_s).asInteger(),
                  vouchers().voucher().fieldByName(u"SORSZAM"_s).asInteger());
    }
}

TEST_F(CashInVouchersTest, CopiesThatFailToPrintAreToldAndABookWithoutCopiesPrintsOne)
{
    config().SetOnePageTwoChest(false);
    struct Case
    {
        QVariant copies;
        QList<int> failing;
        QList<std::pair<int, int>> runs;
        QString told; // the failed copies the message lists; empty: no message
    };
    // A book whose COPIES is NULL or 0 still prints one copy. A failing copy does not stop the
    // later ones: with copy 2 of 3 failing, copy 3 is still run and the message lists only 2.
    const Case cases[] = {
        {QVariant(), {}, {{1, 1}}, {}},
        {0, {}, {{1, 1}}, {}},
        {3, {2}, {{1, 3}, {2, 3}, {3, 3}}, u"2"_s},
        {2, {1, 2}, {{1, 2}, {2, 2}}, u"1, 2"_s},
    };
    insertVoucher(10, BookId, u"KP"_s, 3, thisYear(), InvoiceId, 1500);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.copies.toString().toStdString());
        db().execute(u"UPDATE CHESTINBOOKS SET COPIES=? WHERE ID=?"_s, {c.copies, BookId});
        // COPIES was changed by SQL behind the form's back, so its book table has to be read again
        // before printing.
        form().ForceRefreshTable(form().ChestInBooksT);
        m_printer.runs.clear();
        m_printer.progress.clear();
        m_printer.failingCopies = c.failing;
        m_dialogs.shown.clear();
        vouchers().PrintVoucher(10);
        EXPECT_EQ(m_printer.runs, c.runs);
        // The progress display is switched on once and off once, also when copies fail.
        EXPECT_EQ(m_printer.progress, (QList<bool>{true, false}));
        if (c.told.isEmpty()) {
            EXPECT_TRUE(m_dialogs.shown.isEmpty());
        } else {
            ASSERT_EQ(m_dialogs.shown.size(), 1);
            EXPECT_EQ(m_dialogs.shown.first().type, int(itError));
            EXPECT_TRUE(m_dialogs.shown.first().text.endsWith(c.told + u'.'))
                << m_dialogs.shown.first().text.toStdString();
        }
    }
}

TEST_F(CashInVouchersTest, TheVouchersOfAnInvoiceAreListedOneLineEach)
{
    insertVoucher(10, BookId, u"KP"_s, 3, thisYear(), InvoiceId, 1500);
    insertVoucher(11, BookId, u"KP"_s, 4, thisYear(), InvoiceId, -1500);
    // This voucher belongs to another invoice and must not appear in the list.
    insertVoucher(12, BookId, u"KP"_s, 5, thisYear(), 901, 20);

    QStringList lines{u"left as it was"_s};
    // When nothing is found the caller's list is left untouched.
    EXPECT_FALSE(vouchers().BePenzBizExists(12345, QString(), lines, u"Ft"_s));
    EXPECT_EQ(lines, QStringList{u"left as it was"_s});

    ASSERT_TRUE(vouchers().BePenzBizExists(InvoiceId, QString(), lines, u"Ft"_s));
    // Found vouchers replace the old content: two lines remain, not three.
    ASSERT_EQ(lines.size(), 2);
    const QString date = QDate(thisYear(), 3, 1).toString(u"yyyy. MM. dd."_s);
    EXPECT_TRUE(lines[0].startsWith(expectedNumber(u"KP"_s, 3) + u". - "_s + date +
                                    u" - Befizetett összeg: "_s))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(u" Ft"_s)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(expectedNumber(u"KP"_s, 4))) << lines[1].toStdString();
}

// Another workstation stores the serial this voucher shows while this one waits at its save: the
// save waits for the other's commit, then stores the next free serial and says so.
TEST_F(CashInVouchersTest, ASecondWorkstationsSaveInTheSeriesIsWaitedForAndNotOverwritten)
{
    vouchers().NewBePenztarBiz(0, InvoiceId, 100);
    ASSERT_EQ(vouchers().DisplaySorszam(), expectedNumber(u"KP"_s, 1));

    std::atomic<bool> holding{false}, saveWaited{false};
    std::thread other([&] {
        Connection desk;
        desk.open(form().DataBase.params());
        TransactionScope scope(desk);
        // Setting NUMBER to itself changes no value but locks the book row until the commit, which
        // is what the save has to wait on.
        desk.execute(u"UPDATE CHESTINBOOKS SET NUMBER=NUMBER WHERE ID=?"_s, {BookId});
        desk.execute(u"INSERT INTO BEPENZTARBIZ (ID, CHESTINBOOKID, ELOTAG, SORSZAM, UTOTAG, "
                     "SZAMLAAZO, CERTTYPE) VALUES (?, ?, 'KP', 1, ?, 0, 0)"_s,
                     {77, BookId, thisYear()});
        desk.execute(u"UPDATE CHESTINBOOKS SET NUMBER=1 WHERE ID=?"_s, {BookId});
        // Raised only after the lock and the rows are in place. Raised earlier, the main thread
        // could save first and take serial 1 itself.
        holding = true;
        // The commit comes only after this check has ended, so the save meets a lock that is still
        // held rather than finished work.
        saveWaited = saveWaitsForTheBook(desk);
        scope.commit();
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    const CashInVouchers::SaveResult saved = vouchers().SaveNew(QDate::currentDate());
    other.join();

    EXPECT_TRUE(saveWaited.load());
    EXPECT_TRUE(saved.renumbered);
    EXPECT_EQ(saved.number.Sorszam, 2);
    // Serial 1 is there once, from the other workstation, so the waiting save neither doubled nor
    // replaced it.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ WHERE ELOTAG='KP' AND SORSZAM=1"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ WHERE ELOTAG='KP' AND SORSZAM=2"_s), 1);
    EXPECT_EQ(bookNumber(), 2);
    EXPECT_EQ(vouchers().DisplaySorszam(), expectedNumber(u"KP"_s, 2));
    ASSERT_GE(m_dialogs.shown.size(), 1);
    EXPECT_TRUE(m_dialogs.shown.first().text.contains(expectedNumber(u"KP"_s, 2)));
}

// Books without a prefix form one series too: the save waits for another workstation saving in
// a sibling book of the series.
TEST_F(CashInVouchersTest, BooksWithoutAPrefixAreHeldAsOneSeries)
{
    insertBook(u"CHESTINBOOKS"_s, 601, u"Egyik"_s, QString(), 0, thisYear(),
               {{u"CURRENCYID"_s, forintId()}});
    insertBook(u"CHESTINBOOKS"_s, 602, u"Másik"_s, QString(), 0, thisYear(),
               {{u"CURRENCYID"_s, forintId()}});
    // In SQL a NULL prefix does not equal anything, not even another NULL, so a plain comparison
    // of prefixes would miss both books and the save would hold neither.
    db().execute(u"UPDATE CHESTINBOOKS SET PREFIX=NULL WHERE ID IN (601, 602)"_s);
    vouchers().NewBePenztarBiz(0, InvoiceId, 100);
    vouchers().SetSorszamByBook(601);

    std::atomic<bool> holding{false}, saveWaited{false};
    std::thread other([&] {
        Connection desk;
        desk.open(form().DataBase.params());
        TransactionScope scope(desk);
        // The other workstation locks only book 602 while the draft is in 601. The save can wait
        // here only if it takes hold of the whole series and not just its own book.
        desk.execute(u"UPDATE CHESTINBOOKS SET NUMBER=NUMBER WHERE ID=602"_s);
        desk.execute(u"INSERT INTO BEPENZTARBIZ (ID, CHESTINBOOKID, ELOTAG, SORSZAM, UTOTAG, "
                     "SZAMLAAZO, CERTTYPE) VALUES (79, 602, '', 1, ?, 0, 0)"_s,
                     {thisYear()});
        holding = true;
        saveWaited = saveWaitsForTheBook(desk);
        scope.commit();
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const CashInVouchers::SaveResult saved = vouchers().SaveNew(QDate::currentDate());
    other.join();

    EXPECT_TRUE(saveWaited.load());
    // The other's voucher has an empty ELOTAG and serial 1 in the sibling book, and it counts for
    // this book too, so the next serial is 2.
    EXPECT_EQ(saved.number.Sorszam, 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ WHERE ELOTAG='' AND SORSZAM=1"_s), 1);
}

TEST_F(CashInVouchersTest, AVoucherWhoseBookIsGoneIsRefused)
{
    insertBook(u"CHESTINBOOKS"_s, 603, u"Megszűnt"_s, u"MG"_s, 0, thisYear(),
               {{u"CURRENCYID"_s, forintId()}});
    vouchers().NewBePenztarBiz(0, InvoiceId, 100);
    vouchers().SetSorszamByBook(603);
    // The book goes away after the draft has chosen it, so the save itself has to notice that it
    // is gone.
    db().execute(u"DELETE FROM CHESTINBOOKS WHERE ID=603"_s);

    try {
        vouchers().SaveNew(QDate::currentDate());
        ADD_FAILURE() << "saved without its book";
    } catch (const CashVoucherRefused &e) {
        // The key tells this refusal from others of the same exception type, which a check of the
        // type alone would not.
        EXPECT_EQ(e.key(), CashVoucherRefusal::BookUnusable);
    }
    EXPECT_EQ(storedVouchers(), 0);
    // The draft stays open after the refusal, as it does after a failed insert.
    EXPECT_EQ(vouchers().mode(), CashInVouchers::Mode::New);
}

// A voucher drawn before another workstation stored the same serial (and was already done) is
// stored with the next free one.
TEST_F(CashInVouchersTest, ASerialTakenBeforeTheSaveIsReplacedByTheNextFreeOne)
{
    vouchers().NewBePenztarBiz(0, InvoiceId, 100);
    // The draft already shows serial 1 when this row takes it. No lock is held here, so the save
    // has to look up the series again instead of relying on a wait.
    insertVoucher(78, BookId, u"KP"_s, 1, thisYear());
    const CashInVouchers::SaveResult saved = vouchers().SaveNew(QDate::currentDate());
    EXPECT_TRUE(saved.renumbered);
    EXPECT_EQ(saved.number.Sorszam, 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ WHERE SORSZAM=1"_s), 1);
}

} // namespace
