// Two workstations closing invoices of the same book: each runs its own data module on its own
// attachment and takes the closing's table locks before it numbers, so the second waits for the
// first to store its invoice and move the counter, and never gets the same number.

#include "tests/data/datamodule/bookstesting.h"
#include "tests/data/datamodule/workstation.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString ClosingLocks = u"SZLAKIF,SZLAKIT,PRODUCT,PRODUCTDESCRIPTION,CUSTOMER"_s;

// One workstation: its shell, dialogs, texts, clock, logged-in user, data module and locks.
class NumberingWorkstation : public DataModuleWorkstation
{
public:
    using DataModuleWorkstation::DataModuleWorkstation;

    // The next serial of the book, as the closing takes it.
    int takeNumber(int bookId)
    {
        return form->GetMajorInvoiceNumber(0, form->GetInvoiceBookDataByID(bookId)) + 1;
    }
    // Stores the invoice with its number and moves the book's counter to it.
    void storeInvoice(int invoiceId, int bookId, int serial)
    {
        const TInvoiceBookData book = form->GetInvoiceBookDataByID(bookId);
        form->DataBase.execute(
            u"INSERT INTO SZLAKIF (ID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, SZAMLATIP, "
            "VALUTAID, ALAPVALUTAID) VALUES (?, ?, ?, ?, ?, 0, ?, ?)"_s,
            {invoiceId, bookId, book.Prefix, serial, book.Suffix, book.CurrencyID,
             book.CurrencyID});
        form->SetInvoiceBookNumber(bookId, serial);
    }
};

class BookNumberingWorkstations : public BooksDataModuleTest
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
        db().execute(u"UPDATE INVOICEBOOKS SET PREFIX='SZ', NUMBER=1 WHERE ID=1"_s);
    }
};

TEST_F(BookNumberingWorkstations, SecondWorkstationNumbersAfterTheFirstHasStored)
{
    NumberingWorkstation anna(folder(), u"DESK_A"_s, 1, u"anna"_s);
    NumberingWorkstation bela(folder(), u"DESK_B"_s, 2, u"bela"_s);

    ASSERT_TRUE(anna.users->LockHandler(ClosingLocks, anna.owner()));
    const int annasSerial = anna.takeNumber(1);
    int belasSerial = 0;
    // Béla closes meanwhile: he waits for the locks, and Anna stores and releases while he does.
    bela.clock.onSleep = [&](int sleepNumber) {
        if (sleepNumber != 2)
            return;
        anna.storeInvoice(5001, 1, annasSerial);
        anna.users->UnlockTable(ClosingLocks, anna.owner(), false);
    };
    ASSERT_TRUE(bela.users->LockHandler(ClosingLocks, bela.owner()));
    belasSerial = bela.takeNumber(1);
    bela.storeInvoice(5002, 1, belasSerial);
    bela.users->UnlockTable(ClosingLocks, bela.owner(), false);

    EXPECT_EQ(bela.clock.sleeps, 2);
    EXPECT_EQ(annasSerial, 1);
    EXPECT_EQ(belasSerial, 2);

    // Anna's next invoice follows Béla's, though her book dataset was loaded before it.
    ASSERT_TRUE(anna.users->LockHandler(ClosingLocks, anna.owner()));
    const int annasNext = anna.takeNumber(1);
    anna.storeInvoice(5003, 1, annasNext);
    anna.users->UnlockTable(ClosingLocks, anna.owner(), false);
    EXPECT_EQ(annasNext, 3);

    QList<int> serials;
    Cursor cursor = db().openCursor(u"SELECT SORSZAM FROM SZLAKIF ORDER BY ID"_s);
    while (cursor.next())
        serials.append(int(cursor.toInt(0)));
    EXPECT_EQ(serials, (QList<int>{1, 2, 3}));
    EXPECT_EQ(db().scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=1"_s).toInt(), 3);
    EXPECT_EQ(anna.form->GetCertNumberByID(u"SZLAKIF"_s, 5002), u"SZ000002/%1"_s.arg(thisYear()));
    EXPECT_TRUE(anna.dialogs.shown.isEmpty());
    EXPECT_TRUE(bela.dialogs.shown.isEmpty());
}

} // namespace
