/*
 * Exercises the data form's book operations on a real database: serials and counters, reading book
 * data, choosing a book, and the account and customer that go with an invoice book's use. Tests
 * write rows by SQL, ask the form, and compare the answer with fixed values or with a second way
 * of asking. Several run the same questions with and without a TDataForm::BooksHeld, whose
 * lifetime bounds what is kept: change a row after the first read, and the answer must stay until
 * the hold is destroyed. The last tests ask which user has a document open, through the
 * configuration keys.
 */
#include "tests/data/datamodule/bookstesting.h"

#include "data/datamodule/booksheld.h"

#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"

#include <QDateTime>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Ties a kind of document to its tables, so one test body can run over several kinds. The
// bookColumn is the column of documentTable that holds the id of the book.
struct BookDocumentKind
{
    TMainCertificateType type;
    QString bookTable;
    QString documentTable;
    QString bookColumn;
};

// The order counts: the default-book test takes entries 0 and 1 and pairs them with the settings
// for the last used invoice and delivery book. The cash books are not in this list, so tests that
// need them name them directly.
const BookDocumentKind NumberedKinds[] = {
    {ctInvoice, u"INVOICEBOOKS"_s, u"SZLAKIF"_s, u"INVOICEBOOKID"_s},
    {ctDelivery, u"DELIVERYBOOKS"_s, u"SZLEVF"_s, u"DELIVERYBOOKID"_s},
    {ctQuotation, u"QUOTATIONBOOKS"_s, u"AJANLF"_s, u"QUOTATIONBOOKID"_s},
    {ctIncomingCert, u"INCOMINGCERTBOOKS"_s, u"BEBIZF"_s, u"INCOMINGCERTBOOKID"_s},
};

// A book's and an account's data as values that compare whole.
auto bookFacts(const TInvoiceBookData &book)
{
    // The tuple holds copies, so the facts can be compared after the row has changed. A field not
    // listed here is not compared by the tests that use this.
    return std::tuple(book.ID, book.Name, book.Prefix, book.Number, book.Suffix, book.CurrencyID,
                      book.Copies, book.RoundingMethodID, book.BankDataID, book.MoreInfo);
}

auto accountFacts(const TBankData &account)
{
    // The currency takes part, so accounts with equal numbers but different currencies do not pass
    // as the same.
    return std::tuple(account.ID, account.BankName, account.AccountNumber, account.IBAN,
                      account.SwiftCode, account.CurrencyID);
}

// Adds one entry point for the highest serial to the shared fixture, which lets the serial test
// loop over the kinds although each has its own operation.
class Books : public BooksDataModuleTest
{
protected:
    // The highest serial in use, through the operation of the kind and the book as read back.
    int majorNumber(TMainCertificateType type, int ownId, int bookId)
    {
        // Invoice books have a data type and a read of their own, so they are dealt with before
        // the common certificate book is read.
        if (type == ctInvoice)
            return form().GetMajorInvoiceNumber(ownId, form().GetInvoiceBookDataByID(bookId));
        const TCertificateBookData book = form().GetCertificateBookDataByID(type, bookId);
        switch (type) {
        case ctDelivery:
            return form().GetMajorDeliveryNumber(ownId, book);
        case ctQuotation:
            return form().GetMajorQuotationNumber(ownId, book);
        // Whatever is not named above is asked as a goods-receipt book. A kind added to
        // NumberedKinds needs a case of its own here.
        default:
            return form().GetMajorIncomingCertNumber(ownId, book);
        }
    }
};

// The operations return the highest serial in use, counting documents of the same book, prefix and
// year and leaving out the document being renumbered. When none is left they return one less than
// the book's counter, so that adding 1 gives the counter itself: counter 100 without documents
// gives 99, and the next serial is 100.
TEST_F(Books, NextSerialFollowsTheDocumentsOfTheBookOrElseItsCounter)
{
    struct Document
    {
        int id;
        int bookId;
        QString prefix;
        int serial;
        // Counted back from the current year, so the rows hold in whatever year the tests run.
        int yearsBack;
    };
    struct Row
    {
        const char *what;
        int bookNumber;
        QString bookPrefix;
        QList<Document> documents;
        // The document being renumbered, whose own serial must not push the next one up. No
        // document in the rows has id 0, so 0 leaves none out.
        int ownId;
        int nextSerial;
    };
    // A counter of 0 still leads to serial 1, not 0. Where documents exist the counter loses even
    // when it is higher: serial 57 with counter 80 gives 58. Renumbering document 12 beside a
    // document with serial 9 gives 10, but when 12 stands alone the counter decides again.
    const Row rows[] = {
        {"no documents: the counter", 100, u"SZ"_s, {}, 0, 100},
        {"no documents, counter 0", 0, u"SZ"_s, {}, 0, 1},
        {"documents beat a higher counter", 80, u"SZ"_s, {{501, 1, u"SZ"_s, 57, 0}}, 0, 58},
        {"renumbering the only document", 1, u"SZ"_s, {{12, 1, u"SZ"_s, 5, 0}}, 12, 1},
        {"renumbering leaves out only itself",
         1,
         u"SZ"_s,
         {{12, 1, u"SZ"_s, 5, 0}, {13, 1, u"SZ"_s, 9, 0}},
         12,
         10},
        {"a new prefix starts from the counter", 7, u"UJ"_s, {{501, 1, u"SZ"_s, 30, 0}}, 0, 7},
        {"last year's documents do not count", 3, u"SZ"_s, {{501, 1, u"SZ"_s, 44, 1}}, 0, 3},
        {"another book's documents do not count", 3, u"SZ"_s, {{501, 2, u"SZ"_s, 44, 0}}, 0, 3},
        {"a prefix with an apostrophe", 1, u"O'K"_s, {{501, 1, u"O'K"_s, 4, 0}}, 0, 5},
    };
    for (const BookDocumentKind &kind : NumberedKinds) {
        for (const Row &row : rows) {
            SCOPED_TRACE(kind.bookTable.toStdString() + ": " + row.what);
            // Cleared for each row because the rows use the same book and document ids again.
            emptyBooks(kind.bookTable);
            db().execute(u"DELETE FROM "_s + kind.documentTable);
            insertBook(kind.bookTable, 1, u"A"_s, row.bookPrefix, row.bookNumber, thisYear());
            // The second book has the same prefix, counter and year as the first, so only the
            // book's id can keep its documents out of the count.
            insertBook(kind.bookTable, 2, u"B"_s, row.bookPrefix, row.bookNumber, thisYear());
            for (const Document &document : row.documents)
                insertDocument(kind.documentTable, kind.bookColumn, document.id, document.bookId,
                               document.prefix, document.serial, thisYear() - document.yearsBack);
            EXPECT_EQ(majorNumber(kind.type, row.ownId, 1) + 1, row.nextSerial);
            if (kind.type == ctInvoice) {
                // The use of an invoice book brings the same number along with other facts, so it
                // must agree with the separate operation in each row.
                EXPECT_EQ(form().GetInvoiceBookUse(row.ownId, form().GetInvoiceBookDataByID(1))
                                  .MajorNumber +
                              1,
                          row.nextSerial);
            }
        }
    }
}

// A printable number is the prefix, the serial padded to six digits, a slash and the year padded
// to four: SZ, 42 and 2024 give SZ000042/2024. Padding only fills up and cuts nothing off.
TEST_F(Books, PrintableNumberPadsSerialAndYear)
{
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 101, 1, u"SZ"_s, 42, 2024);
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 102, 1, u"SZ"_s, 1234567, 2024);
    insertDocument(u"SZLEVF"_s, u"DELIVERYBOOKID"_s, 103, 1, QString(), 7, 987);
    insertDocument(u"KIPENZTARBIZ"_s, u"CHESTOUTBOOKID"_s, 104, 1, u"KP"_s, 3, 2025);
    struct Row
    {
        QString table;
        int id;
        QString expected;
    };
    // Document 103 has no prefix and the year 987, which shows the year's padding as 0987. Id 999
    // is not stored and gives an empty text instead of an error.
    const Row rows[] = {
        {u"SZLAKIF"_s, 101, u"SZ000042/2024"_s},
        {u"SZLAKIF"_s, 102, u"SZ1234567/2024"_s}, // seven digits stay unpadded
        {u"SZLEVF"_s, 103, u"000007/0987"_s},
        {u"KIPENZTARBIZ"_s, 104, u"KP000003/2025"_s},
        {u"SZLAKIF"_s, 999, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(form().GetCertNumberByID(row.table, row.id), row.expected);
    }
    // The table argument must be no more than a name. Text that carries a condition with it is
    // refused with an exception, and no number comes back.
    EXPECT_THROW(form().GetCertNumberByID(u"SZLAKIF WHERE 1=1 OR ID"_s, 101),
                 std::invalid_argument);
}

TEST_F(Books, MovingTheCounterWritesTheBookAndRefreshesItsDataset)
{
    form().SetInvoiceBookNumber(1, 41);
    EXPECT_EQ(db().scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=1"_s).toInt(), 41);
    // No refresh is called here: the dataset shows 41 because setting the number refreshed it. The
    // locate is needed because the fields are those of the current row.
    ASSERT_TRUE(form().InvoiceBooksT.locate(u"ID"_s, 1));
    EXPECT_EQ(form().InvoiceBooksT.fieldByName(u"NUMBER"_s).asInteger(), 41);

    const std::pair<TMainCertificateType, DataSet *> kinds[] = {
        {ctDelivery, &form().DeliveryBooksT},
        {ctQuotation, &form().QuotationBooksT},
        {ctIncomingCert, &form().IncomingCertBooksT},
        {ctChestIn, &form().ChestInBooksT},
        {ctChestOut, &form().ChestOutBooksT}};
    // Each kind gets a number of its own, 11 to 15, so a counter written to another kind's table
    // would not match.
    int number = 10;
    for (const auto &[type, books] : kinds) {
        SCOPED_TRACE(int(type));
        form().SetCertificateBookNumber(type, 1, ++number);
        ASSERT_TRUE(books->locate(u"ID"_s, 1));
        EXPECT_EQ(books->fieldByName(u"NUMBER"_s).asInteger(), number);
    }
    // Both calls must leave things as they are without throwing. The invoice book keeps the 41 set
    // above and does not take the 99.
    form().SetCertificateBookNumber(ctReceipt, 1, 99); // receipts have no book
    form().SetCertificateBookNumber(ctInvoice, 1, 99); // invoice books have their own
    EXPECT_EQ(db().scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=1"_s).toInt(), 41);
}

TEST_F(Books, BookDataIsReadWithTheColumnsTheKindHas)
{
    // The numeric columns all get different values, so two columns mixed up in the read would
    // show.
    insertBook(u"INVOICEBOOKS"_s, 20, u"Deviza"_s, u"EU"_s, 5, 2024,
               {{u"CURRENCYID"_s, 7},
                {u"COPIES"_s, 3},
                {u"ROUNDINGMETHODID"_s, 4},
                {u"BANKDATAID"_s, 6},
                {u"MOREINFO"_s, u"Fordított adózás"_s},
                {u"ISACTIVE"_s, 0}});
    // Book 20 is inactive and is still read in full: a read by id does not ask whether the book
    // may be used.
    const TInvoiceBookData invoiceBook = form().GetInvoiceBookDataByID(20);
    EXPECT_EQ(invoiceBook.ID, 20);
    EXPECT_EQ(invoiceBook.Name, u"Deviza"_s);
    EXPECT_EQ(invoiceBook.Prefix, u"EU"_s);
    EXPECT_EQ(invoiceBook.Number, 5);
    EXPECT_EQ(invoiceBook.Suffix, 2024);
    EXPECT_EQ(invoiceBook.CurrencyID, 7);
    EXPECT_EQ(invoiceBook.Copies, 3);
    EXPECT_EQ(invoiceBook.RoundingMethodID, 4);
    EXPECT_EQ(invoiceBook.BankDataID, 6);
    EXPECT_EQ(invoiceBook.MoreInfo, u"Fordított adózás"_s);
    // A missing book is told by ID 0 in the returned data, not by an exception, so a caller has to
    // look at ID before using the rest.
    EXPECT_EQ(form().GetInvoiceBookDataByID(999).ID, 0);

    insertBook(u"DELIVERYBOOKS"_s, 21, u"Szállító"_s, u"SL"_s, 8, 2025,
               {{u"BANKDATAID"_s, 6}, {u"STRICTRECONING"_s, 1}, {u"ROUNDINGMETHODID"_s, 4}});
    insertBook(u"INCOMINGCERTBOOKS"_s, 22, u"Bevét"_s, u"BV"_s, 9, 2025,
               {{u"ROUNDINGMETHODID"_s, 4}});
    const TCertificateBookData delivery = form().GetCertificateBookDataByID(ctDelivery, 21);
    EXPECT_EQ(delivery.Prefix, u"SL"_s);
    EXPECT_EQ(delivery.BankDataID, 6);
    EXPECT_TRUE(delivery.StrictReconing);
    EXPECT_EQ(delivery.RoundingMethodID, 4);
    // Goods-receipt books have no bank account and no strict accountability.
    const TCertificateBookData incoming = form().GetCertificateBookDataByID(ctIncomingCert, 22);
    EXPECT_EQ(incoming.Name, u"Bevét"_s);
    EXPECT_EQ(incoming.BankDataID, 0);
    EXPECT_FALSE(incoming.StrictReconing);
    EXPECT_EQ(incoming.RoundingMethodID, 4);
    EXPECT_EQ(form().GetCertificateBookDataByID(ctDelivery, 999).ID, 0);
    // Receipts have no book table, so even id 1 comes back as a missing book.
    EXPECT_EQ(form().GetCertificateBookDataByID(ctReceipt, 1).ID, 0);

    // Template and OSS mark are asked by operations of their own. A book without a template, such
    // as delivery book 21, answers 0.
    db().execute(u"UPDATE INVOICEBOOKS SET TEMPLATEID=12, OSS=1 WHERE ID=20"_s);
    EXPECT_EQ(form().GetTemplateIDByBook(ctInvoice, 20), 12);
    EXPECT_EQ(form().GetTemplateIDByBook(ctDelivery, 21), 0);
    EXPECT_TRUE(form().IsOSSInvoiceBook(20));
    EXPECT_FALSE(form().IsOSSInvoiceBook(1));
}

TEST_F(Books, OnlyActiveBooksOfThisYearAreValid)
{
    struct Row
    {
        int id;
        int active;
        int yearsBack;
        bool valid;
    };
    // Book 30 meets both conditions, 31 fails only on being active and 32 only on the year. Id 999
    // is never inserted, so its active and yearsBack values have no effect.
    const Row rows[] = {{30, 1, 0, true}, {31, 0, 0, false}, {32, 1, 1, false}, {999, 1, 0, false}};
    for (const BookDocumentKind &kind : NumberedKinds) {
        for (const Row &row : rows) {
            SCOPED_TRACE(kind.bookTable.toStdString() + " " + std::to_string(row.id));
            if (row.id != 999)
                insertBook(kind.bookTable, row.id, u"K"_s, QString(), 1, thisYear() - row.yearsBack,
                           {{u"ISACTIVE"_s, row.active}});
            // Valid and usable are separate operations, and they must agree on each of these rows.
            if (kind.type == ctInvoice) {
                EXPECT_EQ(form().IsValidInvoiceBookID(row.id), row.valid);
                EXPECT_EQ(form().IsUsableInvoiceBook(row.id), row.valid);
            } else {
                EXPECT_EQ(form().IsValidCertificateBookID(kind.type, row.id), row.valid);
                EXPECT_EQ(form().IsUsableCertificateBook(kind.type, row.id), row.valid);
            }
        }
    }
}

// A conversion's fill holds the books and currencies it reads again: inside the hold each is
// read once, a nested hold uses the outer one's, and after it every call reads the tables anew.
TEST_F(Books, AHoldKeepsWhatItReadUntilItEnds)
{
    insertBook(u"INVOICEBOOKS"_s, 30, u"Tartott"_s, u"TT"_s, 5, thisYear(),
               {{u"COPIES"_s, 2}, {u"TEMPLATEID"_s, 7}, {u"ROUNDINGMETHODID"_s, 4}});
    // Leaves book 30 as the only one flagged default, whatever the table held before.
    db().execute(u"UPDATE INVOICEBOOKS SET ISDEFAULT=IIF(ID=30, 1, 0)"_s);
    const QVariant forint = db().scalar(u"SELECT ID FROM CURRENCY WHERE ISDEFAULT=1"_s);
    ASSERT_TRUE(forint.isValid());
    // Writes straight to the tables, past the form, and gives a new value to each fact that
    // expectFirstRead checks. A read repeated by mistake inside the hold would therefore be
    // noticed.
    const auto changeEverything = [this, &forint] {
        db().execute(u"UPDATE INVOICEBOOKS SET COPIES=3, TEMPLATEID=8, OSS=1, "
                     "ROUNDINGMETHODID=5, ISDEFAULT=0 WHERE ID=30"_s);
        db().execute(u"UPDATE CURRENCY SET TITLE='Átírt' WHERE ID=?"_s, {forint});
    };
    // Runs twice inside the hold. The first run fills it from the tables, the second, after the
    // changes, can only pass if the answers come from the hold.
    const auto expectFirstRead = [this] {
        EXPECT_EQ(form().GetDefaultInvoiceBookID(), 30);
        EXPECT_EQ(form().GetInvoiceBookDataByID(30).Copies, 2);
        EXPECT_EQ(form().GetTemplateIDByBook(ctInvoice, 30), 7);
        EXPECT_FALSE(form().IsOSSInvoiceBook(30));
        EXPECT_EQ(form().GetRoundingMethodIDByBookID(30, ctInvoice), 4);
    };
    TCurrencyData currency;
    {
        TDataForm::BooksHeld held(form());
        expectFirstRead();
        form().GetDefaultCurrencyData(currency);
        const QString title = currency.Title;
        const double factor = form().GetHUFFactor();
        changeEverything();
        // Created after the changes on purpose: a nested hold that began with nothing would now
        // read 3 copies and template 8 instead of the first values.
        TDataForm::BooksHeld nested(form());
        expectFirstRead();
        form().GetDefaultCurrencyData(currency);
        EXPECT_EQ(currency.Title, title);
        EXPECT_EQ(form().GetHUFFactor(), factor);
    }
    // Both holds are gone, so the cleared default flag is seen. Only book 30 is ruled out, since
    // which book follows it is not this test's subject.
    EXPECT_NE(form().GetDefaultInvoiceBookID(), 30);
    EXPECT_EQ(form().GetInvoiceBookDataByID(30).Copies, 3);
    EXPECT_EQ(form().GetTemplateIDByBook(ctInvoice, 30), 8);
    EXPECT_TRUE(form().IsOSSInvoiceBook(30));
    EXPECT_EQ(form().GetRoundingMethodIDByBookID(30, ctInvoice), 5);
    form().GetDefaultCurrencyData(currency);
    EXPECT_EQ(currency.Title, u"Átírt"_s);
}

// Under a hold a currency asked for by its id comes from the hold's one read of the currencies,
// as its own read gives it (a missing id too), and stays as read until the hold ends.
TEST_F(Books, AHoldGivesACurrencyByItsIdAsItsOwnReadDoes)
{
    // One symbol is NULL and the other is set, so the comparison also covers how the two ways of
    // reading turn a NULL into text.
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL) "
                 "VALUES (9071, 'Tartott', 'TRT', 2.5, NULL, 'T')"_s);
    const auto read = [this](int id) {
        // Starts from fresh data on each call, so a missing id cannot seem to be found through
        // values left from the call before.
        TCurrencyData currency;
        form().GetCurrencyDataByID(id, currency);
        return std::make_tuple(currency.ID, currency.Title, currency.Code, currency.LeftSymbol,
                               currency.RightSymbol, currency.Value);
    };
    const QVariant forint = db().scalar(u"SELECT ID FROM CURRENCY WHERE ISDEFAULT=1"_s);
    ASSERT_TRUE(forint.isValid());
    // The default currency, a stored one that is not the default, and an id that is not stored.
    // The answers are collected before any hold exists and serve as the measure for the held ones.
    const int ids[] = {forint.toInt(), 9071, 9072};
    std::vector<decltype(read(0))> unheld;
    for (const int id : ids)
        unheld.push_back(read(id));
    EXPECT_EQ(std::get<1>(unheld[1]), u"Tartott"_s);
    EXPECT_EQ(std::get<5>(unheld[1]), 2.5);
    {
        TDataForm::BooksHeld held(form());
        for (size_t i = 0; i < std::size(ids); ++i)
            EXPECT_EQ(read(ids[i]), unheld[i]) << ids[i];
        // The row changes after the hold has read the currencies, so 9071 must still equal the
        // earlier answer, and the new title shows only after the block.
        db().execute(u"UPDATE CURRENCY SET TITLE='Átírt' WHERE ID=9071"_s);
        EXPECT_EQ(read(9071), unheld[1]);
    }
    EXPECT_EQ(std::get<1>(read(9071)), u"Átírt"_s);
}

// Under a hold a book's facts come from one read of its row, whichever is asked first, and
// match what each reads without a hold; a missing book has none. A rounding method read under
// the hold is kept until it ends.
TEST_F(Books, AHoldGivesEachBookFactAsItsOwnReadDoesWhicheverComesFirst)
{
    insertBook(
        u"INVOICEBOOKS"_s, 31, u"Egyben"_s, u"EG"_s, 3, thisYear(),
        {{u"COPIES"_s, 2}, {u"TEMPLATEID"_s, 9}, {u"OSS"_s, 1}, {u"ROUNDINGMETHODID"_s, 9003}});
    insertBook(u"INVOICEBOOKS"_s, 32, u"Üres"_s, u"UR"_s, 1, thisYear(), {{u"COPIES"_s, 1}});
    db().execute(
        u"INSERT INTO ROUNDINGMETHOD (ID, NAME, TOTALROUND) VALUES (9003, 'Tartott', 2)"_s);
    // What the separate operations tell of one book, gathered so that the different orders of
    // asking can be compared as a whole.
    struct Facts
    {
        int copies, templateId, rounding;
        bool oss;
        bool operator==(const Facts &) const = default;
    };
    // The orders start with the book's data, its rounding method and its template in turn, so each
    // of these is once the call that makes the hold read the row. Values in a braced list are
    // evaluated from left to right, so the order written here is the order of the calls.
    const std::function<Facts(int)> orders[] = {
        [this](int book) {
            Facts facts{form().GetInvoiceBookDataByID(book).Copies,
                        form().GetTemplateIDByBook(ctInvoice, book),
                        form().GetRoundingMethodIDByBookID(book, ctInvoice), false};
            facts.oss = form().IsOSSInvoiceBook(book);
            return facts;
        },
        [this](int book) {
            Facts facts{0, 0, form().GetRoundingMethodIDByBookID(book, ctInvoice),
                        form().IsOSSInvoiceBook(book)};
            facts.templateId = form().GetTemplateIDByBook(ctInvoice, book);
            facts.copies = form().GetInvoiceBookDataByID(book).Copies;
            return facts;
        },
        [this](int book) {
            Facts facts{0, form().GetTemplateIDByBook(ctInvoice, book), 0,
                        form().IsOSSInvoiceBook(book)};
            facts.copies = form().GetInvoiceBookDataByID(book).Copies;
            facts.rounding = form().GetRoundingMethodIDByBookID(book, ctInvoice);
            return facts;
        },
    };
    // Book 31 has all the facts set, 32 has nothing but its copies, and 99 is not stored. The last
    // two show that an unset column and a missing book both give 0 and false.
    const std::pair<int, Facts> books[] = {
        {31, Facts{2, 9, 9003, true}}, {32, Facts{1, 0, 0, false}}, {99, Facts{0, 0, 0, false}}};
    for (const auto &[book, expected] : books) {
        SCOPED_TRACE(book);
        for (const auto &read : orders) {
            EXPECT_TRUE(read(book) == expected);
            // Made anew for each order, after the read without a hold. One hold shared by the
            // orders would already have the row after the first, and the other two would prove
            // nothing.
            TDataForm::BooksHeld held(form());
            EXPECT_TRUE(read(book) == expected);
        }
    }

    TRoundingMethodData method;
    {
        TDataForm::BooksHeld held(form());
        form().GetRoundingMethodDataByID(9003, method);
        EXPECT_EQ(method.Name, u"Tartott"_s);
        EXPECT_EQ(method.TotalRound, 2);
        db().execute(u"UPDATE ROUNDINGMETHOD SET NAME='Átírt', TOTALROUND=3 WHERE ID=9003"_s);
        form().GetRoundingMethodDataByID(9003, method);
        EXPECT_EQ(method.Name, u"Tartott"_s);
        // An unknown id gives the built-in method and not an empty one. The same variable is used
        // again, so the name stored in it before has to be overwritten.
        form().GetRoundingMethodDataByID(9999, method);
        EXPECT_EQ(method.Name, u"<BASE_CONFIG>"_s);
    }
    form().GetRoundingMethodDataByID(9003, method);
    EXPECT_EQ(method.Name, u"Átírt"_s);
    EXPECT_EQ(method.TotalRound, 3);

    // Under a hold the book's rounding method comes with the book's row, as its own read gives
    // it: a stored method, an unknown one (the built-in) and none.
    insertBook(u"INVOICEBOOKS"_s, 33, u"Ismeretlen"_s, u"IS"_s, 1, thisYear(),
               {{u"ROUNDINGMETHODID"_s, 9004}});
    // Goes from the book to its method's id and from there to the method's data. For book 32 the
    // id is 0, for book 33 it is 9004, which is not stored.
    const auto bookMethod = [this](int book) {
        TRoundingMethodData read;
        form().GetRoundingMethodDataByID(form().GetRoundingMethodIDByBookID(book, ctInvoice), read);
        return read;
    };
    for (const int book : {31, 32, 33}) {
        SCOPED_TRACE(book);
        // Read before the hold begins, as the measure for what the hold gives below.
        const TRoundingMethodData alone = bookMethod(book);
        TDataForm::BooksHeld held(form());
        form().GetInvoiceBookDataByID(book);
        // Comes between the read of the book and the question for its method. If the method were
        // read only when asked for, book 31 would get the later name. Books 32 and 33 do not use
        // 9003, so for them the built-in or empty answer is what is compared.
        db().execute(u"UPDATE ROUNDINGMETHOD SET NAME='Később' WHERE ID=9003"_s);
        const TRoundingMethodData withBook = bookMethod(book);
        // Puts the name back for the next pass. What the hold gave is already in withBook, so the
        // comparisons are not affected.
        db().execute(u"UPDATE ROUNDINGMETHOD SET NAME='Átírt' WHERE ID=9003"_s);
        EXPECT_EQ(withBook.ID, alone.ID);
        EXPECT_EQ(withBook.Name, alone.Name);
        EXPECT_EQ(withBook.TotalRound, alone.TotalRound);
        EXPECT_EQ(withBook.Sensitivity, alone.Sensitivity);
        EXPECT_EQ(withBook.RoundTo5OnlyCash, alone.RoundTo5OnlyCash);
    }
}

TEST_F(Books, DefaultBookIsTheFlaggedOneElseLastUsedElseThisYearsElseLastYears)
{
    TConfig &config = *m_shell.config();
    // The last used book is remembered in the configuration by a separate setter for each kind, so
    // the setter travels with the table it belongs to.
    const std::pair<BookDocumentKind, std::function<void(int)>> kinds[] = {
        {NumberedKinds[0], [&config](int id) { config.SetLastUsedInvoiceBookID(id); }},
        {NumberedKinds[1], [&config](int id) { config.SetLastUsedDeliveryBookID(id); }},
    };
    for (const auto &[kind, setLastUsed] : kinds) {
        SCOPED_TRACE(kind.bookTable.toStdString());
        const QString table = kind.bookTable;
        auto defaultBook = [this, type = kind.type] {
            return type == ctInvoice ? form().GetDefaultInvoiceBookID()
                                     : form().GetDefaultCertificateBookID(type);
        };
        emptyBooks(table);
        // Flagged default: chosen even from last year and inactive.
        insertBook(table, 40, u"Régi"_s, QString(), 1, thisYear() - 1,
                   {{u"ISDEFAULT"_s, 1}, {u"ISACTIVE"_s, 0}});
        // The names run against the ids, B for 41 and A for 42, so picking 42 later can only come
        // from the order by name.
        insertBook(table, 41, u"B"_s, QString(), 1, thisYear());
        insertBook(table, 42, u"A"_s, QString(), 1, thisYear());
        insertBook(table, 43, u"Tavaly"_s, QString(), 1, thisYear() - 1);
        // Book 41 is the last used one and valid, and still loses to the flag on book 40.
        setLastUsed(41);
        EXPECT_EQ(defaultBook(), 40);

        db().execute(u"UPDATE %1 SET ISDEFAULT=0"_s.arg(table));
        EXPECT_EQ(defaultBook(), 41); // the last used one, still valid
        setLastUsed(43);              // last year's: not valid any more
        EXPECT_EQ(defaultBook(), 42); // the first of this year by name
        // Books 41 and 42 drop out here. Of last year's two books 40 is inactive, which leaves 43.
        db().execute(u"UPDATE %1 SET ISACTIVE=0 WHERE SUFFIX=%2"_s.arg(table).arg(thisYear()));
        EXPECT_EQ(defaultBook(), 43); // the first active one of last year
        // The books that remain are all inactive. With neither a flag nor an active book the
        // answer is 0, which means no book.
        db().execute(u"DELETE FROM %1 WHERE ID=43"_s.arg(table));
        EXPECT_EQ(defaultBook(), 0);
    }
}

TEST_F(Books, BookOfACurrencyIsItsDefaultElseTheOneWithTheHighestCounter)
{
    emptyBooks(u"INVOICEBOOKS"_s);
    const int euro = 70;
    // Five books share the currency, and the highest counters belong to books that must not be
    // chosen: 99 is last year's and 90 is inactive. The OSS book with counter 5 answers only when
    // an OSS book is asked for.
    insertBook(u"INVOICEBOOKS"_s, 50, u"E1"_s, QString(), 10, thisYear(),
               {{u"CURRENCYID"_s, euro}});
    insertBook(u"INVOICEBOOKS"_s, 51, u"E2"_s, QString(), 30, thisYear(),
               {{u"CURRENCYID"_s, euro}});
    insertBook(u"INVOICEBOOKS"_s, 52, u"E3"_s, QString(), 90, thisYear(),
               {{u"CURRENCYID"_s, euro}, {u"ISACTIVE"_s, 0}});
    insertBook(u"INVOICEBOOKS"_s, 53, u"OSS"_s, QString(), 5, thisYear(),
               {{u"CURRENCYID"_s, euro}, {u"OSS"_s, 1}});
    insertBook(u"INVOICEBOOKS"_s, 54, u"Régi"_s, QString(), 99, thisYear() - 1,
               {{u"CURRENCYID"_s, euro}});
    // Gives the book expected to win a rounding method and a text, so the comparisons under the
    // hold work on filled columns.
    db().execute(u"UPDATE INVOICEBOOKS SET ROUNDINGMETHODID=9011, MOREINFO='Euró számla' "
                 "WHERE ID=51"_s);
    db().execute(u"INSERT INTO ROUNDINGMETHOD (ID, NAME, TOTALROUND) VALUES (9011, 'Euró', 2)"_s);
    // Under a hold the book flagged default comes with the read, and so do the chosen book's row
    // and rounding method: a change made after the read is not seen while the hold lasts. Each
    // answer stays as without a hold.
    const auto byCurrency = [this](int currency, bool oss) {
        // All answers are taken first without a hold. The same questions are then put under one,
        // with the rows changed in between.
        const int book = form().GetInvoiceBookIDByCurrency(currency, oss);
        const int defaultBook = form().GetDefaultInvoiceBookID();
        const TInvoiceBookData alone = form().GetInvoiceBookDataByID(book);
        const int rounding = form().GetRoundingMethodIDByBookID(book, ctInvoice);
        TRoundingMethodData method;
        form().GetRoundingMethodDataByID(rounding, method);
        TDataForm::BooksHeld held(form());
        EXPECT_EQ(form().GetInvoiceBookIDByCurrency(currency, oss), book);
        // Read directly from the table, because the next statement overwrites the name and it has
        // to be put back afterwards.
        const QVariant originalName =
            db().scalar(u"SELECT NAME FROM INVOICEBOOKS WHERE ID=?"_s, {book});
        db().execute(u"UPDATE INVOICEBOOKS SET COPIES=COPIES+1, NAME='Később' WHERE ID=?"_s,
                     {book});
        db().execute(u"UPDATE ROUNDINGMETHOD SET TOTALROUND=TOTALROUND+1 WHERE ID=?"_s, {rounding});
        EXPECT_EQ(bookFacts(form().GetInvoiceBookDataByID(book)), bookFacts(alone));
        EXPECT_EQ(form().GetRoundingMethodIDByBookID(book, ctInvoice), rounding);
        TRoundingMethodData heldMethod;
        form().GetRoundingMethodDataByID(rounding, heldMethod);
        EXPECT_EQ(heldMethod.Name, method.Name);
        EXPECT_EQ(heldMethod.TotalRound, method.TotalRound);
        // Undoes the changes, so the next call of this lambda starts from the same rows. When no
        // book was found, the id is 0 and the updates have no row to work on.
        db().execute(u"UPDATE INVOICEBOOKS SET COPIES=COPIES-1, NAME=? WHERE ID=?"_s,
                     {originalName, book});
        db().execute(u"UPDATE ROUNDINGMETHOD SET TOTALROUND=TOTALROUND-1 WHERE ID=?"_s, {rounding});
        EXPECT_EQ(form().GetDefaultInvoiceBookID(), defaultBook);
        return book;
    };
    // With the inactive, the OSS and last year's book out, counters 10 and 30 remain, and 30
    // belongs to book 51.
    EXPECT_EQ(byCurrency(euro, false), 51); // no book flagged default
    EXPECT_EQ(byCurrency(euro, true), 53);
    db().execute(u"UPDATE INVOICEBOOKS SET ISDEFAULT=1 WHERE ID=50"_s);
    // The flag outweighs the counter: book 50 has only 10 against the 30 of book 51.
    EXPECT_EQ(byCurrency(euro, false), 50);
    // No book is kept in currency 71, and the flagged book does not step in for it, as its
    // currency is another one.
    EXPECT_EQ(byCurrency(71, false), 0);
    EXPECT_EQ(form().GetDefaultInvoiceBookID(), 50);

    emptyBooks(u"QUOTATIONBOOKS"_s);
    insertBook(u"QUOTATIONBOOKS"_s, 55, u"Q1"_s, QString(), 10, thisYear(),
               {{u"CURRENCYID"_s, euro}, {u"ISDEFAULT"_s, 1}});
    insertBook(u"QUOTATIONBOOKS"_s, 56, u"Q2"_s, QString(), 20, thisYear(),
               {{u"CURRENCYID"_s, euro}});
    // Quotation books go by the counter alone here: 55 carries the default flag, yet 56 wins with
    // 20 against 10.
    EXPECT_EQ(form().GetCertificateBookIDByCurrency(ctQuotation, euro), 56);
    EXPECT_EQ(form().GetCertificateBookIDByCurrency(ctQuotation, 71), 0);
}

TEST_F(Books, CountsAndUse)
{
    emptyBooks(u"CHESTINBOOKS"_s);
    insertBook(u"CHESTINBOOKS"_s, 60, u"A"_s, QString(), 1, thisYear());
    insertBook(u"CHESTINBOOKS"_s, 61, u"B"_s, QString(), 1, thisYear(), {{u"ISACTIVE"_s, 0}});
    insertBook(u"CHESTINBOOKS"_s, 62, u"C"_s, QString(), 1, thisYear() - 1);
    // Active books are counted over all years: 60 of this year and 62 of last year, without the
    // inactive 61.
    EXPECT_EQ(form().GetActiveCertificateBookRecordCount(ctChestIn), 2);
    // The count of a year is the other way round: it takes 60 and 61 and leaves out 62.
    EXPECT_EQ(form().GetCertificateBookCountInYear(ctChestIn, thisYear()), 2); // inactive too
    EXPECT_EQ(form().GetCertificateBookIDFromCurrentYear(ctChestIn), 60);
    EXPECT_EQ(form().GetCertificateBookIDFromLastYear(ctChestIn), 62);
    // The invoice books were not touched by this test, so the one book with id 1 answers for this
    // year and there is none for last year.
    EXPECT_EQ(form().GetActiveInvoiceBookRecordCount(), 1);
    EXPECT_EQ(form().GetInvoiceBookCountInYear(thisYear()), 1);
    EXPECT_EQ(form().GetInvoiceBookIDFromCurrentYear(), 1);
    EXPECT_EQ(form().GetInvoiceBookIDFromLastYear(), 0);

    EXPECT_FALSE(form().UsedInvoiceBook(1));
    EXPECT_FALSE(form().UsedCertificateBook(ctChestIn, 60));
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 201, 1, QString(), 1, thisYear());
    insertDocument(u"BEPENZTARBIZ"_s, u"CHESTINBOOKID"_s, 202, 60, QString(), 1, thisYear());
    EXPECT_TRUE(form().UsedInvoiceBook(1));
    EXPECT_TRUE(form().UsedCertificateBook(ctChestIn, 60));
    // Cash-in and cash-out books have ids of their own, so the same 60 may occur in both. The kind
    // decides which documents are searched, and the document above is a cash-in one.
    EXPECT_FALSE(form().UsedCertificateBook(ctChestOut, 60));
}

TEST_F(Books, LatestEntryDateCountsOrdinaryInvoicesOnly)
{
    // Read alone, and with the book's major number.
    const auto latestByBoth = [this](int bookId) {
        const TDateTime alone = form().GetMaxInvoiceDate(bookId);
        const TInvoiceBookData book = form().GetInvoiceBookDataByID(bookId);
        // No document has the id -1, so none is left out as the one being renumbered.
        const TInvoiceBookUse use = form().GetInvoiceBookUse(-1, book);
        EXPECT_EQ(use.MaxInvoiceDate, alone);
        EXPECT_EQ(use.MajorNumber, form().GetMajorInvoiceNumber(-1, book));
        return alone;
    };
    // A book without invoices gives the zero date, so 0 has to be taken as no date.
    EXPECT_EQ(latestByBoth(1), 0);
    const QDateTime march(QDate(2025, 3, 14), QTime(10, 30));
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 301, 1, QString(), 1, 2025,
                   {{u"ROGZDAT"_s, march}});
    // Twenty days later than the ordinary invoice, it would be the latest if it counted. The
    // answer stays 14 March.
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 302, 1, QString(), 2, 2025,
                   {{u"ROGZDAT"_s, march.addDays(20)}, {u"SZAMLATIP"_s, 1}}); // a deposit invoice
    EXPECT_EQ(DateTimeValue::toDateTime(latestByBoth(1)), march);

    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 303, 1, QString(), 3, 2025,
                   {{u"ROGZDAT"_s, march.addDays(-2)}});
    const TDateTime day = DateTimeValue::fromDate(QDate(2025, 3, 12));
    // Both 303 of 12 March and 301 of 14 March lie in this range, and the one with the earlier
    // date is given although its id is higher.
    EXPECT_EQ(form().GetFirstIDBetweenDate(u"SZLAKIF"_s, u"ROGZDAT"_s, day, day + 2), 303);
    EXPECT_EQ(form().GetFirstIDBetweenDate(u"SZLAKIF"_s, u"ROGZDAT"_s, day + 1, day + 1), 0);
    // The bounds are midnights, yet the invoice entered at 10:30 on the last day is found: the end
    // day counts in full. A range without a document, like 13 March above, gives 0.
    EXPECT_EQ(form().GetFirstIDBetweenDate(u"SZLAKIF"_s, u"ROGZDAT"_s, day + 2, day + 2), 301);
}

// The account a book's documents name comes with the book's use as its own read gives it: the
// book's own account, else the one marked default, else the firm's settings'. Under a books hold
// the currency of the account's number comes with it too (not for an account without a number,
// whose documents' look-up compares the empty text).
TEST_F(Books, ABooksUseBringsTheAccountItsDocumentsName)
{
    // The account in the settings has no row, so it is recognised by ID 0. Its number is also that
    // of stored account 43, which is why a currency, 8, can be found for it.
    m_shell.config()->SetSzallito_BankNev(u"Beállított Bank"_s);
    m_shell.config()->SetSzallito_bankszamla(u"11111111-22222222"_s);
    db().execute(u"INSERT INTO PROVIDERBANKDATA (ID, BANKNAME, IBAN, SWIFTCODE, ACCOUNTNUMBER, "
                 "DEFAULTRECORD, CURRENCYID) VALUES (41, 'Saját', 'HU11', 'SAJTHUHB', '444', 0, "
                 "5)"_s);
    // The number is placed in the statement as SQL text, so the quotes are part of the value and
    // NULL stands without them. Account 44 has no number and 45 an empty one.
    for (const auto &[id, number, currency] :
         {std::tuple(43, u"'11111111-22222222'"_s, 8), std::tuple(44, u"NULL"_s, 0),
          std::tuple(45, u"''"_s, 9)})
        db().execute(u"INSERT INTO PROVIDERBANKDATA (ID, BANKNAME, ACCOUNTNUMBER, DEFAULTRECORD, "
                     "CURRENCYID) VALUES (%1, 'Más', %2, 0, %3)"_s.arg(id)
                         .arg(number)
                         .arg(currency));
    const TInvoiceBookData bookOne = form().GetInvoiceBookDataByID(1);
    // Takes over the prefix and year of book 1, because otherwise the document would not count
    // towards the book's highest serial, 7.
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 401, 1, bookOne.Prefix, 7, bookOne.Suffix,
                   {{u"ROGZDAT"_s, QDateTime(QDate(thisYear(), 2, 3), QTime(9, 0))}});
    struct Case
    {
        const char *what;
        int bookAccount;
        bool markedDefault; // another account, marked default
        int expectedId;
        int accountCurrency; // of the account's number
    };
    // When the book names an account that is gone, the one marked default is not tried: account 42
    // exists in that case, but the settings' account is given. Account 44 reads as having an empty
    // number, and looking up the empty text finds account 45, hence currency 9.
    const Case cases[] = {
        {"no account of its own, none marked default", 0, false, 0, 8},
        {"no account of its own", 0, true, 42, 6},
        {"its own account", 41, true, 41, 5},
        {"its own account gone", 99, true, 0, 8},
        {"its own account without a number", 44, true, 44, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removed in each pass and added only where the case wants it, so no case inherits the
        // default account of the one before.
        db().execute(u"DELETE FROM PROVIDERBANKDATA WHERE ID=42"_s);
        if (c.markedDefault)
            db().execute(u"INSERT INTO PROVIDERBANKDATA (ID, BANKNAME, ACCOUNTNUMBER, "
                         "DEFAULTRECORD, CURRENCYID) VALUES (42, 'Alap', '555', 1, 6)"_s);
        db().execute(u"UPDATE INVOICEBOOKS SET BANKDATAID=? WHERE ID=1"_s, {c.bookAccount});
        const TInvoiceBookData book = form().GetInvoiceBookDataByID(1);
        // Asks for the account the separate way: by its id if the book names one, and otherwise as
        // the firm's own account.
        TBankData alone;
        if (c.bookAccount > 0)
            form().GetBankDataByID(c.bookAccount, alone);
        else
            form().GetProviderBankData(alone);
        TBankData withUse;
        const TInvoiceBookUse use = form().GetInvoiceBookUse(-1, book, &withUse);
        EXPECT_EQ(withUse.ID, c.expectedId);
        EXPECT_EQ(accountFacts(withUse), accountFacts(alone));
        // Asking for the account is optional, and it must not change the serial or the date that
        // come with the use.
        const TInvoiceBookUse plain = form().GetInvoiceBookUse(-1, book);
        EXPECT_EQ(use.MajorNumber, plain.MajorNumber);
        EXPECT_EQ(use.MajorNumber, 7);
        EXPECT_EQ(use.MaxInvoiceDate, plain.MaxInvoiceDate);
        EXPECT_NE(use.MaxInvoiceDate, 0);

        EXPECT_EQ(form().GetCurrencyIDOfAccount(withUse.AccountNumber), c.accountCurrency);
        TDataForm::BooksHeld held(form());
        TBankData heldAccount;
        form().GetInvoiceBookUse(-1, book, &heldAccount);
        // Changed after the read: a currency that came with it stays as read.
        const bool withRead = c.bookAccount != 44;
        db().execute(u"UPDATE PROVIDERBANKDATA SET CURRENCYID=CURRENCYID+100"_s);
        EXPECT_EQ(form().GetCurrencyIDOfAccount(heldAccount.AccountNumber),
                  c.accountCurrency + (withRead ? 0 : 100));
        // Takes the shift back, since the next case expects the currencies as first stored.
        db().execute(u"UPDATE PROVIDERBANKDATA SET CURRENCYID=CURRENCYID-100"_s);
    }
}

// Under a books hold the customer asked for comes with the book's use: the refresh of the invoice
// draft's customer columns after it writes what its own read of the customer writes, keeps the
// same marks, and a customer no longer stored is read again by itself (and leaves the header).
TEST_F(Books, ACustomerAskedForComesWithTheBooksUseAsItsOwnReadGivesIt)
{
    db().execute(u"INSERT INTO PROVIDERBANKDATA (ID, BANKNAME, ACCOUNTNUMBER, DEFAULTRECORD, "
                 "CURRENCYID) VALUES (41, 'Saját', '444', 0, 5)"_s);
    db().execute(u"INSERT INTO PROVIDERBANKDATA (ID, BANKNAME, ACCOUNTNUMBER, DEFAULTRECORD, "
                 "CURRENCYID) VALUES (42, 'Alap', '555', 1, 6)"_s);
    // Customer 51 has the address in separate parts and many columns filled. Customer 52 below has
    // little more than a name and an address, so the comparison also covers columns left NULL.
    db().execute(
        u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, ADDRESSTYPE, HOUSENR, "
        "FLOOR, SEPADDR, TAXNR, EUTAXNR, EUCOMMUNITYMEMBER, DISCOUNT, TAXPAYERTYPE, "
        "RELIABILITY, REMOTEPRINTDISABLED, EMAIL, PAYMENTID, PAYMENTDEADLINE) VALUES "
        "(51, 'Alfa Kft.', '1111', 'Budapest', 'Fő', 'utca', '1', '2', 1, '12345678-1-42', "
        "'HU12345678', 1, 5, 2, 7, 2, 'alfa@example.com', 3, 15)"_s);
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, CITY, ADDRESS, SEPADDR) VALUES (52, 'Béta', "
                 "'Pécs', 'Kossuth tér 1.', 0)"_s);
    // A deposit invoice waiting for the first customer.
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 61, 1, QString(), 1, thisYear(),
                   {{u"INVOICECAST"_s, 2}, {u"ACTIVE_INVOICE"_s, 1}, {u"VEVOAZO"_s, 51}});
    DataSet &draft = form().SzlakifT_TMP;
    draft.open();
    // The header as the refresh leaves it, every column but the id and the time the row was made,
    // with the marks it holds.
    const auto refreshed = [&](int customer, bool withUse, int bookAccount) {
        // Changed before the book is read, because the use takes the account from the book data
        // passed to it.
        db().execute(u"UPDATE INVOICEBOOKS SET BANKDATAID=? WHERE ID=1"_s, {bookAccount});
        const TInvoiceBookData book = form().GetInvoiceBookDataByID(1);
        draft.append();
        draft.fieldByName(u"ID"_s).setAsInteger(form().GetNewID());
        draft.fieldByName(u"VALUTAID"_s).setAsInteger(1);
        draft.fieldByName(u"ALAPVALUTAID"_s).setAsInteger(1);
        draft.fieldByName(u"VEVOAZO"_s).setAsInteger(customer);
        // A name that differs from the stored ones, so it shows whether the refresh replaced it or
        // left the header alone.
        draft.fieldByName(u"VEVONEV"_s).setAsString(u"Ahogy beírták"_s);
        draft.post();
        TDataForm::BooksHeld held(form());
        // The request is a field of the hold and has to be set before the use is asked for, since
        // that is the call that answers it.
        if (withUse)
            held.customerToRead = customer;
        TBankData account;
        form().GetInvoiceBookUse(-1, book, &account);
        // The use clears the request, so a later use under the same hold would not read the
        // customer again. Without a request it is 0 all along.
        EXPECT_EQ(held.customerToRead, 0);
        // Entries of a braced list are evaluated in order, so the refresh runs before the marks
        // are taken from the hold. Swapping the lines would read the marks too early in the run
        // without a request.
        QVariantMap values{{u"separated"_s, form().RefreshCustomerDataInTable(draft, false)},
                           {u"account"_s, account.ID},
                           {u"marks"_s, held.customerMarks.value(customer)}};
        // The refresh can leave the draft in editing, as when it wrote customer columns, so the
        // row is posted only in that case.
        if (draft.state() != DataSetState::Browse)
            draft.post();
        // The id and ROGZTIME belong to the single row and differ between the two runs, so they
        // would spoil the comparison.
        for (int f = 0; f < draft.fieldCount(); ++f)
            if (draft.field(f).name() != u"ID"_s && draft.field(f).name() != u"ROGZTIME"_s)
                values.insert(draft.field(f).name(), draft.field(f).value());
        return values;
    };
    // A full customer, a sparse one and one that is not stored, each with a book that names its
    // own account and one that does not.
    for (const int customer : {51, 52, 99}) {
        for (const int bookAccount : {41, 0}) {
            SCOPED_TRACE(customer * 100 + bookAccount);
            const QVariantMap alone = refreshed(customer, false, bookAccount);
            const QVariantMap withUse = refreshed(customer, true, bookAccount);
            // Goes column by column and names the column in the message, so a difference can be
            // traced to where it arose.
            for (auto it = alone.cbegin(); it != alone.cend(); ++it)
                EXPECT_EQ(withUse.value(it.key()), it.value()) << qPrintable(it.key());
            // With no account on the book the one marked default, 42, comes along, also when a
            // customer is asked for in the same read.
            EXPECT_EQ(alone.value(u"account"_s).toInt(), bookAccount > 0 ? 41 : 42);
            EXPECT_EQ(alone.value(u"VEVONEV"_s).toString(), customer == 51   ? u"Alfa Kft."_s
                                                            : customer == 52 ? u"Béta"_s
                                                                             : u"Ahogy beírták"_s);
        }
    }
    const QVariantMap first = refreshed(51, true, 0);
    EXPECT_EQ(first.value(u"CUSTOMER_HOUSENR"_s).toString(), u"1"_s);
    EXPECT_EQ(first.value(u"CUSTOMER_FLOOR"_s).toString(), u"2"_s);
    EXPECT_TRUE(first.value(u"separated"_s).toBool());
    const QVariantList marks = first.value(u"marks"_s).toList();
    // An assertion and not an expectation, because the lines below reach into the list by
    // position.
    ASSERT_EQ(marks.size(), 9);
    EXPECT_EQ(marks.at(0).toInt(), 2);
    // The marks are known by position alone. This one is the e-mail address, and positions 7 and 8
    // hold the 3 and 15 stored as PAYMENTID and PAYMENTDEADLINE, so a mark inserted in the middle
    // would shift them.
    EXPECT_EQ(marks.at(3).toString(), u"alfa@example.com"_s);
    EXPECT_EQ(marks.at(6).toInt(), 1);
    EXPECT_EQ(marks.at(7).toInt(), 3);
    EXPECT_EQ(marks.at(8).toInt(), 15);
}

TEST_F(Books, DocumentUnderModificationNamesTheUserWhoHasItOpen)
{
    TConfig &config = *m_shell.config(); // the administrator, user 0
    // Puts the administrator's own value out of the way, so that the document found below can only
    // be that of user 5.
    config.SetModSzlev_ID(-1);
    const int keyId =
        db().scalar(u"SELECT ID FROM CONFIGKEY WHERE KEYNAME='ModSzlev_ID'"_s).toInt();
    ASSERT_GT(keyId, 0);
    // User 5 has no configuration object here, so his row is written directly. The value is stored
    // as text under the key's id.
    db().execute(u"INSERT INTO DBCONFIG (CONFIGKEYID, USERID, KEYVALUE) VALUES (?, 5, '901')"_s,
                 {keyId});
    EXPECT_EQ(form().CertificateUnderModifyCheck(u"ModSzlev_ID"_s, 901), 5);
    // The answer -1 means that nobody has the document open. It must not be confused with 0, which
    // is the answer once the document is open below.
    EXPECT_EQ(form().CertificateUnderModifyCheck(u"ModSzlev_ID"_s, 902), -1);
    config.SetModSzlev_ID(902);
    EXPECT_EQ(form().CertificateUnderModifyCheck(u"ModSzlev_ID"_s, 902), 0);
}

// The key's stored value is the administrator's: a user without a row of his own has no document
// open, and the administrator's document is not his.
TEST_F(Books, UserWithoutARowOfHisOwnHasNoDocumentUnderModification)
{
    TConfig &administrator = *m_shell.config();
    administrator.SetModAjanlat_ID(903);
    const InstallationKey key = InstallationKey::openOrCreate(folder() + u"/user7.key"_s);
    TConfig user7(db(), 7, key);
    m_shell.setConfig(&user7);
    // The shell was given the address of a local object. The guard is declared after user7 and so
    // runs before it is destroyed, also when the assertion below ends the test early.
    const auto restore = qScopeGuard([&] { m_shell.setConfig(&administrator); });
    // Makes sure of the starting point: user 7 has no value of his own, so what he reads for this
    // key is not his.
    ASSERT_TRUE(user7.Config().GetConfigKeyData(u"ModAjanlat_ID"_s).MissingUserValue);

    EXPECT_EQ(form().CertificateUnderModifyCheck(u"ModAjanlat_ID"_s, 903), -1);
    // Takes the key's id in the same statement, and so gives user 5 the document while user 7
    // still has no row.
    db().execute(u"INSERT INTO DBCONFIG (CONFIGKEYID, USERID, KEYVALUE) "
                 "SELECT ID, 5, '903' FROM CONFIGKEY WHERE KEYNAME='ModAjanlat_ID'"_s);
    EXPECT_EQ(form().CertificateUnderModifyCheck(u"ModAjanlat_ID"_s, 903), 5);
    // With a value of his own, user 7 gets 0 and no longer 5, although the row of user 5 still
    // names the same document.
    user7.SetModAjanlat_ID(903);
    EXPECT_EQ(form().CertificateUnderModifyCheck(u"ModAjanlat_ID"_s, 903), 0);
}

} // namespace
