// Two workstations issuing cash vouchers from the same book: each runs its own data module on its
// own attachment and takes the voucher table's lock before it draws a number, so the second
// waits for the first to store its voucher and then draws the next number, never the same one.

#include "tests/data/datamodule/bookstesting.h"
#include "tests/data/datamodule/workstation.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString VoucherLock = u"BEPENZTARBIZ"_s;

class CashDesk : public DataModuleWorkstation
{
public:
    using DataModuleWorkstation::DataModuleWorkstation;

    Tpenztarbizsorszam drawNumber(int bookId)
    {
        return form->GetNewPenztarBizSorszam(true,
                                             form->GetCertificateBookDataByID(ctChestIn, bookId));
    }
    // Stores the voucher through the voucher dataset, as the voucher window does, and moves the
    // book's counter to it.
    void storeVoucher(int bookId, const Tpenztarbizsorszam &number)
    {
        DataSet &vouchers = form->BepenztarbizT;
        if (!vouchers.isActive())
            vouchers.open();
        vouchers.append();
        vouchers.fieldByName(u"CHESTINBOOKID"_s).setAsInteger(bookId);
        vouchers.fieldByName(u"ELOTAG"_s).setAsString(number.Elotag);
        vouchers.fieldByName(u"SORSZAM"_s).setAsInteger(number.Sorszam);
        vouchers.fieldByName(u"UTOTAG"_s).setAsInteger(number.Utotag);
        vouchers.post();
        form->SetCertificateBookNumber(ctChestIn, bookId, number.Sorszam);
    }
};

class CashVoucherWorkstations : public BooksDataModuleTest
{
protected:
    void SetUp() override
    {
        BooksDataModuleTest::SetUp();
        if (HasFatalFailure())
            return;
        const QString insert = u"INSERT INTO USERLIST (ID, USERNAME, FULLNAME, USERPASSWORD, "
                               "ACCESS, SUPERVISOR, LOGINTO) VALUES (?, ?, ?, '', ?, 0, '')"_s;
        db().execute(insert, {1, u"anna"_s, u"Kovács Anna"_s, QString(64, u'1')});
        db().execute(insert, {2, u"bela"_s, u"Nagy Béla"_s, QString(64, u'1')});
        db().execute(u"UPDATE CHESTINBOOKS SET ISDEFAULT=0"_s);
        insertBook(u"CHESTINBOOKS"_s, 501, u"Pénztár"_s, u"PB"_s, 0, thisYear(),
                   {{u"ISDEFAULT"_s, 1}, {u"CURRENCYID"_s, forintId()}});
        insertDocument(u"BEPENZTARBIZ"_s, u"CHESTINBOOKID"_s, 400, 501, u"PB"_s, 41, thisYear());
    }
};

TEST_F(CashVoucherWorkstations, SecondDeskDrawsAfterTheFirstHasStored)
{
    CashDesk anna(folder(), u"DESK_A"_s, 1, u"anna"_s);
    CashDesk bela(folder(), u"DESK_B"_s, 2, u"bela"_s);

    ASSERT_TRUE(anna.users->LockHandler(VoucherLock, anna.owner()));
    const Tpenztarbizsorszam annas = anna.drawNumber(501);
    Tpenztarbizsorszam belas;
    // Béla issues a voucher meanwhile: he waits for the lock, and Anna stores and releases while
    // he does.
    bela.clock.onSleep = [&](int sleepNumber) {
        if (sleepNumber != 2)
            return;
        anna.storeVoucher(501, annas);
        anna.users->UnlockTable(VoucherLock, anna.owner(), false);
    };
    ASSERT_TRUE(bela.users->LockHandler(VoucherLock, bela.owner()));
    belas = bela.drawNumber(501);
    bela.storeVoucher(501, belas);
    bela.users->UnlockTable(VoucherLock, bela.owner(), false);

    EXPECT_EQ(bela.clock.sleeps, 2);
    EXPECT_EQ(annas.Sorszam, 42);
    EXPECT_EQ(belas.Sorszam, 43);

    // Anna's next voucher follows Béla's, though her voucher dataset was loaded before it.
    ASSERT_TRUE(anna.users->LockHandler(VoucherLock, anna.owner()));
    const Tpenztarbizsorszam annasNext = anna.drawNumber(501);
    anna.storeVoucher(501, annasNext);
    anna.users->UnlockTable(VoucherLock, anna.owner(), false);
    EXPECT_EQ(annasNext.Sorszam, 44);

    QList<int> serials;
    Cursor cursor = db().openCursor(u"SELECT SORSZAM FROM BEPENZTARBIZ ORDER BY SORSZAM"_s);
    while (cursor.next())
        serials.append(int(cursor.toInt(0)));
    EXPECT_EQ(serials, (QList<int>{41, 42, 43, 44}));
    EXPECT_EQ(db().scalar(u"SELECT COUNT(DISTINCT ID) FROM BEPENZTARBIZ"_s).toInt(), 4);
    EXPECT_EQ(db().scalar(u"SELECT NUMBER FROM CHESTINBOOKS WHERE ID=501"_s).toInt(), 44);
    EXPECT_TRUE(anna.dialogs.shown.isEmpty());
    EXPECT_TRUE(bela.dialogs.shown.isEmpty());
}

} // namespace
