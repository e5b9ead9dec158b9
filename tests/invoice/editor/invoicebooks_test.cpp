// The invoice book dialog's rules over the book table of a new installation, whose one book
// (id FirstBookId, "<year>/1", empty prefix, counter 1) is the default of this year.

#include "invoiceeditortesting.h"

#include "invoice/editor/invoicebookeditor.h"
#include "foundation/settings/tconfig.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The book dialog's editor is taken through its calls: beginNew or beginModify puts the book
// dataset into editing, the test fills the row, and validate, accept or cancel ends it. Prefix,
// number and year are not typed into the row but passed in as one numbering value. Results are
// read back with SQL, so a value that stayed in the dataset does not count as saved. The editor
// and the helpers share the form's InvoiceBooksT, and a modification applies to the record it
// stands on.
class InvoiceBookEditorTest : public InvoiceEditorTest
{
protected:
    int firstBook() { return scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s); }
    InvoiceBookEditor bookEditor() { return InvoiceBookEditor(form(), config()); }
    // locate needs an open dataset. The assertion is fatal only for this helper: it marks the test
    // failed, but the caller goes on.
    void moveTo(int bookId)
    {
        DataSet &books = form().InvoiceBooksT;
        if (!books.isActive())
            books.open();
        ASSERT_TRUE(books.locate(u"ID"_s, bookId));
    }
};

// yearOffset is added to the current year, so the cases do not depend on the year they run in.
struct ValidationCase
{
    const char *name;
    QString bookName;
    int copies;
    QString prefix;
    int yearOffset;
    InvoiceBookProblem expected;
};

TEST_F(InvoiceBookEditorTest, ANewBookIsCheckedForNameCopiesAndAPrefixOfItsYearInAnyCase)
{
    // Together with the installed book this makes two: prefix AB and the empty prefix, both in
    // this year.
    insertBook(u"INVOICEBOOKS"_s, 9001, u"other"_s, u"AB"_s, 1, thisYear(), {{u"COPIES"_s, 1}});
    // A prefix clashes only within its year: ab meets AB of this year, while AB of next year is
    // free. The empty prefix counts as a prefix like the others.
    const ValidationCase cases[] = {
        {"fine", u"new"_s, 2, u"CD"_s, 0, InvoiceBookProblem::None},
        {"no name", u"  "_s, 2, u"CD"_s, 0, InvoiceBookProblem::MissingName},
        {"no copies", u"new"_s, 0, u"CD"_s, 0, InvoiceBookProblem::BadCopies},
        {"negative copies", u"new"_s, -1, u"CD"_s, 0, InvoiceBookProblem::BadCopies},
        {"same prefix lower case", u"new"_s, 2, u"ab"_s, 0, InvoiceBookProblem::PrefixExists},
        {"same prefix next year", u"new"_s, 2, u"AB"_s, 1, InvoiceBookProblem::None},
        {"empty prefix of the default book", u"new"_s, 2, QString(), 0,
         InvoiceBookProblem::PrefixExists},
        {"a prefix with a quote", u"new"_s, 2, u"A'B"_s, 0, InvoiceBookProblem::None},
    };
    for (const ValidationCase &c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceBookEditor books = bookEditor();
        books.beginNew();
        DataSet &row = form().InvoiceBooksT;
        row.fieldByName(u"NAME"_s).setAsString(c.bookName);
        row.fieldByName(u"COPIES"_s).setAsInteger(c.copies);
        EXPECT_EQ(books.validate({c.prefix, 1, thisYear() + c.yearOffset}), c.expected);
        // Takes the dataset out of insert state, so the next case can begin a new row.
        books.cancel();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INVOICEBOOKS"_s), 2); // nothing written
}

TEST_F(InvoiceBookEditorTest, ARefusedBookLeavesNoRowAndNoStatementChanged)
{
    InvoiceBookEditor books = bookEditor();
    books.beginNew();
    form().InvoiceBooksT.fieldByName(u"COPIES"_s).setAsInteger(0);

    // The prefix carries SQL text. The book is refused for its 0 copies, and the count below shows
    // that the installed book is still there.
    EXPECT_EQ(books.accept({u"X'; DELETE FROM INVOICEBOOKS; --"_s, 5, thisYear()}),
              InvoiceBookProblem::BadCopies);
    EXPECT_EQ(form().InvoiceBooksT.state(), DataSetState::Insert); // the dialog stays open
    books.cancel();

    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INVOICEBOOKS"_s), 1);
    // A refused book is not remembered as the last used one either.
    EXPECT_EQ(config().GetLastUsedInvoiceBookID(), 0);
}

TEST_F(InvoiceBookEditorTest, ANewBookTakesTheTypedNumberingAndTheDefaultMovesToIt)
{
    InvoiceBookEditor books = bookEditor();
    books.beginNew();
    DataSet &row = form().InvoiceBooksT;
    // The new row has its id as soon as beginNew returns, before anything is saved.
    const int id = row.fieldByName(u"ID"_s).asInteger();
    EXPECT_EQ(row.fieldByName(u"ISDEFAULT"_s).asInteger(), 0); // this year has a book already
    row.fieldByName(u"ISDEFAULT"_s).setAsInteger(1);

    // The quote in the prefix must arrive in the table as typed.
    ASSERT_EQ(books.accept({u"Q'Z"_s, 100, thisYear()}), InvoiceBookProblem::None);

    EXPECT_EQ(form().DataBase.scalar(u"SELECT PREFIX FROM INVOICEBOOKS WHERE ID=?"_s, {id}).toString(),
              u"Q'Z"_s);
    // The typed 100 becomes both the first number and the running counter.
    EXPECT_EQ(scalar(u"SELECT FIRSTNUMBER FROM INVOICEBOOKS WHERE ID=%1"_s.arg(id)), 100);
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=%1"_s.arg(id)), 100);
    // Exactly one default may remain: the installed book has to lose the flag when the new one
    // takes it.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INVOICEBOOKS WHERE ISDEFAULT=1"_s), 1);
    EXPECT_EQ(scalar(u"SELECT ID FROM INVOICEBOOKS WHERE ISDEFAULT=1"_s), id);
    EXPECT_EQ(config().GetLastUsedInvoiceBookID(), id);
    EXPECT_EQ(config().GetActualYear(), thisYear());
}

TEST_F(InvoiceBookEditorTest, TheFirstBookOfAYearBecomesTheDefault)
{
    // Moves the installed book to last year, so this year has no book when the new one is begun.
    form().DataBase.execute(u"UPDATE INVOICEBOOKS SET SUFFIX=SUFFIX-1"_s);
    InvoiceBookEditor books = bookEditor();
    books.beginNew();
    // Set by beginNew itself. The test does not touch the flag.
    EXPECT_EQ(form().InvoiceBooksT.fieldByName(u"ISDEFAULT"_s).asInteger(), 1);
    ASSERT_EQ(books.accept({u"N"_s, 1, thisYear()}), InvoiceBookProblem::None);
    // Last year's book was the default until now and has to give the flag up.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INVOICEBOOKS WHERE ISDEFAULT=1"_s), 1);
    EXPECT_EQ(scalar(u"SELECT SUFFIX FROM INVOICEBOOKS WHERE ISDEFAULT=1"_s), thisYear());
}

TEST_F(InvoiceBookEditorTest, AUsedBookKeepsItsNumberingAndAnUnusedOneTakesTheTypedValues)
{
    const int book = firstBook();
    struct Case
    {
        const char *name;
        bool used;
        QString prefix;
        int number;
    };
    // The unused case must run first: the document inserted for the used one stays in the table.
    // Both cases type U, 7 and a year three ahead, and the used book keeps its empty prefix and 1.
    const Case cases[] = {{"unused", false, u"U"_s, 7}, {"used", true, QString(), 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One invoice that refers to the book is enough to make it used.
        if (c.used)
            insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 9100, book, QString(), 1, thisYear());
        moveTo(book);
        InvoiceBookEditor books = bookEditor();
        // Works on the record moveTo has located.
        books.beginModify();
        EXPECT_EQ(books.used(), c.used);
        // For a used book accept still succeeds. The typed numbering is dropped without a problem
        // being reported.
        ASSERT_EQ(books.accept({u"U"_s, 7, thisYear() + 3}), InvoiceBookProblem::None);
        EXPECT_EQ(form().DataBase.scalar(u"SELECT PREFIX FROM INVOICEBOOKS WHERE ID=?"_s, {book})
                      .toString(),
                  c.prefix);
        EXPECT_EQ(scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=%1"_s.arg(book)), c.number);
        EXPECT_EQ(scalar(u"SELECT FIRSTNUMBER FROM INVOICEBOOKS WHERE ID=%1"_s.arg(book)), c.number);
        EXPECT_EQ(scalar(u"SELECT SUFFIX FROM INVOICEBOOKS WHERE ID=%1"_s.arg(book)),
                  c.used ? thisYear() : thisYear() + 3);
        // Back to the installation's numbering for the next case.
        form().DataBase.execute(u"UPDATE INVOICEBOOKS SET PREFIX='', NUMBER=1, FIRSTNUMBER=1, "
                                "SUFFIX=%1"_s.arg(thisYear()));
        // The reset went past the dataset by SQL, so the open table has to be read again.
        form().ForceRefreshTable(form().InvoiceBooksT);
    }
}

TEST_F(InvoiceBookEditorTest, TheNumberSampleShowsPrefixSixDigitsAndTheYear)
{
    EXPECT_EQ(InvoiceBookEditor::numberSample({u"ABC"_s, 1, 2010}), u"ABC000001/2010"_s);
    // Six digits are a minimum width: 1 is padded to 000001, while 1234567 keeps its seven digits.
    EXPECT_EQ(InvoiceBookEditor::numberSample({QString(), 1234567, 2024}), u"1234567/2024"_s);
}

} // namespace
