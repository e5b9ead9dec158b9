/*
 * Drives the form's book datasets as a user would, by append, post, cancel and remove, and checks
 * the fields and stored rows that come out. Rows are put in place by SQL behind the datasets, so a
 * test refreshes a dataset before relying on it. The append tests read the defaults from the new
 * row while it is still unposted. The delete test works through the dataset's Tag, which arms one
 * delete, and through the dialogs the fixture records, which show whether a question was asked.
 */
#include "tests/data/datamodule/bookstesting.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/silentabort.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The rules of the book datasets: a new book's defaults and the armed delete.
class BookRules : public BooksDataModuleTest
{
};

TEST_F(BookRules, NewBookIsNamedAfterTheYearAndTakesTheDefaultBooksSettings)
{
    // Two goods-receipt books this year already; the default one of last year lends its prefix.
    emptyBooks(u"INCOMINGCERTBOOKS"_s);
    insertBook(
        u"INCOMINGCERTBOOKS"_s, 70, u"Régi"_s, u"BV"_s, 40, thisYear() - 1,
        {{u"ISDEFAULT"_s, 1}, {u"COPIES"_s, 3}, {u"CURRENCYID"_s, 77}, {u"ROUNDINGMETHODID"_s, 5}});
    insertBook(u"INCOMINGCERTBOOKS"_s, 71, u"x"_s, QString(), 1, thisYear());
    // An inactive book counts for the name as well: 71 and 72 make two of this year, book 70 of
    // last year is left out, and the new one becomes number 3.
    insertBook(u"INCOMINGCERTBOOKS"_s, 72, u"y"_s, QString(), 1, thisYear(), {{u"ISACTIVE"_s, 0}});
    DataSet &incoming = form().IncomingCertBooksT;
    incoming.refresh();
    incoming.append();
    EXPECT_EQ(incoming.fieldByName(u"NAME"_s).asString(), u"%1/3"_s.arg(thisYear()));
    EXPECT_EQ(incoming.fieldByName(u"SUFFIX"_s).asInteger(), thisYear());
    EXPECT_EQ(incoming.fieldByName(u"NUMBER"_s).asInteger(), 1);
    EXPECT_EQ(incoming.fieldByName(u"FIRSTNUMBER"_s).asInteger(), 1);
    EXPECT_EQ(incoming.fieldByName(u"ISACTIVE"_s).asInteger(), 1);
    EXPECT_EQ(incoming.fieldByName(u"ISDEFAULT"_s).asInteger(), 0);
    EXPECT_EQ(incoming.fieldByName(u"PREFIX"_s).asString(), u"BV"_s);
    EXPECT_EQ(incoming.fieldByName(u"COPIES"_s).asInteger(), 3);
    EXPECT_EQ(incoming.fieldByName(u"CURRENCYID"_s).asInteger(), 77);
    EXPECT_EQ(incoming.fieldByName(u"ROUNDINGMETHODID"_s).asInteger(), 5);
    const qint64 newId = incoming.fieldByName(u"ID"_s).asInteger();
    // The id is there right after the append, above the highest one stored, so the posted row can
    // be looked up by it below.
    EXPECT_GT(newId, 72);
    incoming.post();
    EXPECT_EQ(db().scalar(u"SELECT NAME FROM INCOMINGCERTBOOKS WHERE ID=?"_s, {newId}).toString(),
              u"%1/3"_s.arg(thisYear()));

    // A default book of this year keeps its prefix to itself.
    db().execute(u"UPDATE INCOMINGCERTBOOKS SET SUFFIX=? WHERE ID=70"_s, {thisYear()});
    // Book 70 now belongs to this year too. With 71, 72 and the book just posted that makes four,
    // hence the 5 in the name.
    incoming.append();
    EXPECT_EQ(incoming.fieldByName(u"NAME"_s).asString(), u"%1/5"_s.arg(thisYear()));
    EXPECT_EQ(incoming.fieldByName(u"PREFIX"_s).asString(), QString());
    incoming.cancel();

    // Without a default book the copied settings are empty.
    db().execute(u"UPDATE INCOMINGCERTBOOKS SET ISDEFAULT=0, ISACTIVE=0"_s);
    incoming.append();
    // Goods-receipt books end at 0 here, while the invoice and cash-out books of the next test
    // fall back to 2 copies and the default currency.
    EXPECT_EQ(incoming.fieldByName(u"COPIES"_s).asInteger(), 0);
    EXPECT_EQ(incoming.fieldByName(u"CURRENCYID"_s).asInteger(), 0);
    incoming.cancel();
}

TEST_F(BookRules, NewInvoiceAndCashBooksFallBackToTheDefaultCurrencyAndRounding)
{
    // Set before the append, since the new invoice book takes its TEMPLATEID from this setting.
    m_shell.config()->SetDefaultTemplate_Invoice(8);
    const int forint = forintId();
    const int defaultRounding =
        db().scalar(u"SELECT ID FROM ROUNDINGMETHOD WHERE ISDEFAULT=1"_s).toInt();
    // With 0 here the comparisons of ROUNDINGMETHODID below would also pass for a field left
    // empty.
    ASSERT_GT(defaultRounding, 0);

    emptyBooks(u"INVOICEBOOKS"_s);
    DataSet &invoiceBooks = form().InvoiceBooksT;
    invoiceBooks.refresh();
    invoiceBooks.append();
    EXPECT_EQ(invoiceBooks.fieldByName(u"NAME"_s).asString(), u"%1/1"_s.arg(thisYear()));
    EXPECT_EQ(invoiceBooks.fieldByName(u"COPIES"_s).asInteger(), 2);
    EXPECT_EQ(invoiceBooks.fieldByName(u"CURRENCYID"_s).asInteger(), forint);
    EXPECT_EQ(invoiceBooks.fieldByName(u"ROUNDINGMETHODID"_s).asInteger(), defaultRounding);
    EXPECT_EQ(invoiceBooks.fieldByName(u"BANKDATAID"_s).asInteger(), 0);
    EXPECT_EQ(invoiceBooks.fieldByName(u"OSS"_s).asInteger(), 0);
    EXPECT_EQ(invoiceBooks.fieldByName(u"TEMPLATEID"_s).asInteger(), 8);
    invoiceBooks.cancel();

    // The new installation's cash-out book is the default: strict accountability from the start.
    DataSet &cashOut = form().ChestOutBooksT;
    cashOut.append();
    EXPECT_EQ(cashOut.fieldByName(u"STRICTRECONING"_s).asInteger(), 1);
    EXPECT_EQ(cashOut.fieldByName(u"PREFIX"_s).asString(), QString());
    EXPECT_EQ(cashOut.fieldByName(u"COPIES"_s).asInteger(), 2);
    cashOut.cancel();
    emptyBooks(u"CHESTOUTBOOKS"_s);
    // The rows went by SQL, so the dataset has to read the table again before the append looks for
    // a default book.
    cashOut.refresh();
    cashOut.append();
    EXPECT_EQ(cashOut.fieldByName(u"STRICTRECONING"_s).asInteger(), 0);
    EXPECT_EQ(cashOut.fieldByName(u"CURRENCYID"_s).asInteger(), forint);
    EXPECT_EQ(cashOut.fieldByName(u"ROUNDINGMETHODID"_s).asInteger(), defaultRounding);
    cashOut.fieldByName(u"NAME"_s).setAsString(u"Pénztár"_s);
    cashOut.post();
    // The display text is the name, two spaces and the currency's code in brackets.
    EXPECT_EQ(cashOut.fieldByName(u"NameAndCurrencyDisplay"_s).asString(), u"Pénztár  (HUF)"_s);
    EXPECT_EQ(form().InvoiceBooksT.findField(u"CurrencyCode"_s)->size(), 8);
}

TEST_F(BookRules, DeletingABookNeedsAFreshArmingAndAYes)
{
    DataSet &books = form().DeliveryBooksT;
    insertBook(u"DELIVERYBOOKS"_s, 80, u"Törlendő"_s, QString(), 1, thisYear());
    books.refresh();
    ASSERT_TRUE(books.locate(u"ID"_s, 80));
    // Asks the table and not the dataset, so a row gone only from the dataset would not pass for a
    // deleted one.
    auto stored = [this] {
        return db().scalar(u"SELECT COUNT(*) FROM DELIVERYBOOKS WHERE ID=80"_s).toInt() == 1;
    };

    EXPECT_THROW(books.remove(), SilentAbort); // not armed: nothing asked
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    EXPECT_TRUE(stored());

    // A Tag of 1 allows one attempt. The answer No uses it up as well: the row stays, yet Tag is
    // back at 0.
    books.Tag = 1;
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_THROW(books.remove(), SilentAbort);
    EXPECT_EQ(books.Tag, 0);
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].text, u"Biztosan törli?"_s);
    EXPECT_TRUE(stored());

    EXPECT_THROW(books.remove(), SilentAbort); // the arming was used up
    // Still the one dialog of the attempt before: without arming, remove throws before it asks.
    EXPECT_EQ(m_dialogs.shown.size(), 1);

    books.Tag = 1;
    m_dialogs.confirmationAnswers = {crYes};
    books.remove();
    EXPECT_FALSE(stored());
    EXPECT_EQ(books.Tag, 0);
}

} // namespace
