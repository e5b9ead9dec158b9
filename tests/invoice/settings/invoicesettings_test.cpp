// The rules of the invoice settings page on a started data module over a new installation's
// database.

#include "tests/data/datamodule/bookstesting.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/rounddata.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"
#include "invoice/settings/invoicesettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Tests of the rule functions, which are static and take the data form, the settings or plain
// values, so no page or window is involved. Rows are written by plain SQL and the outcome is read
// back the same way, independent of what the open datasets show.
class InvoiceSettingsTest : public BooksDataModuleTest
{
protected:
    TConfig &config() { return *m_shell.config(); }
    Connection &db() { return form().DataBase; }
    // A null or non-numeric result turns into 0, so a caller that needs a real id has to check
    // that it is above 0, as the AAM report test does.
    int count(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params).toInt();
    }
    // The lowest id stands for the installation's own book; the books the tests add use ids from
    // 9001 up.
    int defaultBook() { return count(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s); }
    // A stored invoice header of the given kind with one line.
    int storedInvoice(int cast, double usable, int active = 1)
    {
        // The header's id is drawn first because the line refers to it through SZAMLAAZO.
        const int id = form().GetNewID();
        db().execute(u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID, INVOICECAST, "
                     "ACTIVE_INVOICE) VALUES (?, 1, 1, ?, ?)"_s,
                     {id, cast, active});
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, FELHASZNALHATO) VALUES (?, ?, ?)"_s,
                     {form().GetNewID(), id, usable});
        return id;
    }
    // Makes the given book the current record, which is what the delete rules judge, as they
    // receive no id. The refresh brings in books inserted by SQL after the dataset was opened.
    // False means the id is not in the dataset, and the delete checks would then concern some
    // other book.
    bool locateBook(int id)
    {
        DataSet &books = form().InvoiceBooksT;
        if (!books.isActive())
            books.open();
        books.refresh();
        return books.locate(u"ID"_s, id);
    }
};

TEST(InvoiceSettingsRules, TheAamStartMovesOneYearPerLoadOnceAWholeYearHasPassed)
{
    struct Case
    {
        QDate begin, today, expected;
    };
    // The first start is 799 days back, over two years, yet moves by one year only. The third is
    // 365 days back because 2024 is a leap year, so it stays; one day later, in the fourth row, it
    // moves.
    const Case cases[] = {
        {{2023, 1, 1}, {2025, 3, 10}, {2024, 1, 1}}, // one step per load, not two
        {{2024, 6, 1}, {2025, 3, 10}, {2024, 6, 1}}, // not yet a year
        {{2024, 1, 1}, {2024, 12, 31}, {2024, 1, 1}},
        {{2024, 1, 1}, {2025, 1, 1}, {2025, 1, 1}}, // 366 days of a leap year
        {{2023, 1, 1}, {2023, 12, 31}, {2023, 1, 1}}, // 364 days
        {{2023, 3, 1}, {2024, 2, 29}, {2023, 3, 1}},  // 365 days: less than 365.25
    };
    for (const Case &c : cases) {
        // Names the row in a failure message, since all rows share one expectation.
        SCOPED_TRACE(c.begin.toString(Qt::ISODate).toStdString() + " on " +
                     c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(InvoiceSettings::rolledAamBeginDate(c.begin, c.today), c.expected);
    }
}

// The ninth digit decides, with or without hyphens: 12345678142 has 1 there and gives an empty
// text, 12345678242 has 2 and gives a warning that shows the number split as 8-1-2 digits. An
// empty tax number warns as well.
TEST(InvoiceSettingsRules, OnlyATaxNumberWithVatCodeOneEscapesTheAamWarning)
{
    EXPECT_EQ(InvoiceSettings::aamTaxNumberWarning(u"12345678-1-42"_s), QString());
    EXPECT_EQ(InvoiceSettings::aamTaxNumberWarning(u"12345678142"_s), QString());
    const QString warning = InvoiceSettings::aamTaxNumberWarning(u"12345678242"_s);
    EXPECT_TRUE(warning.startsWith(u"Az adószáma (12345678-2-42) alapján"_s)) << warning.toStdString();
    EXPECT_FALSE(InvoiceSettings::aamTaxNumberWarning(QString()).isEmpty());
}

TEST(InvoiceSettingsRules, TheLabelsShowTheCashLimitInForintsAndTheAmountInWords)
{
    // The limit is counted in thousands, so 250 reads as 250 000 Ft. Start and end are compared
    // separately, which leaves the separator between the digit groups open.
    const QString limit = InvoiceSettings::cashLimitText(u"Azaz"_s, 250);
    EXPECT_TRUE(limit.startsWith(u"Azaz:  250"_s)) << limit.toStdString();
    EXPECT_TRUE(limit.endsWith(u"000 Ft"_s)) << limit.toStdString();
    EXPECT_EQ(InvoiceSettings::aamAmountWords(12000000), u"azaz tizenkettőmillió Ft"_s);
}

// An empty result means the action is allowed. Each call raises a single obstacle, so the order in
// which several obstacles would be reported is not fixed here. Modifying depends on the draft flag
// alone, not on the user or on who else is logged in.
TEST(InvoiceSettingsRules, NewAndModifyAreRefusedForOthersThanSupervisorsLoggedInUsersAndDrafts)
{
    TLoginedUserData clerk;
    TLoginedUserData supervisor;
    supervisor.Supervisor = true;
    const QStringList others{u"anna (PC2)"_s};

    EXPECT_EQ(InvoiceSettings::newBookRefusal(clerk, {}, false)->textKey,
              u"FunctionAuthorizedOnlyAdministratorWarning"_s);
    const auto loggedIn = InvoiceSettings::newBookRefusal(supervisor, others, false);
    // An assertion, because the lines below read through the result.
    ASSERT_TRUE(loggedIn);
    EXPECT_EQ(loggedIn->titleKey, u"FunctionNotAllowedByLoginedUserWarning"_s);
    EXPECT_EQ(loggedIn->lines, others);
    EXPECT_EQ(InvoiceSettings::newBookRefusal(supervisor, {}, true)->textKey, u"Warn_OpenSzamla"_s);
    EXPECT_FALSE(InvoiceSettings::newBookRefusal(supervisor, {}, false));
    EXPECT_EQ(InvoiceSettings::modifyBookRefusal(true)->textKey, u"Warn_OpenSzamla"_s);
    EXPECT_FALSE(InvoiceSettings::modifyBookRefusal(false));
}

TEST_F(InvoiceSettingsTest, AMissingAamStartBecomesTheFirstDayOfTheYearAndAnOldOneIsRolledAndStored)
{
    const QDate today(2025, 3, 10);
    // The case needs a key that was never written; with a stored date the first load would take
    // the rolling path instead.
    ASSERT_FALSE(config().Config().KeyExists(u"CheckAAMThreshold_BeginDate"_s));
    EXPECT_EQ(InvoiceSettings::loadAamBeginDate(config(), today), QDate(2025, 1, 1));
    EXPECT_EQ(config().GetCheckAAMThreshold_BeginDate(), QDate(2025, 1, 1));

    // Two years and more before today, so a single load ends at 2024 and not at 2025.
    config().SetCheckAAMThreshold_BeginDate(QDate(2023, 1, 1));
    EXPECT_EQ(InvoiceSettings::loadAamBeginDate(config(), today), QDate(2024, 1, 1));
    // Without this the value could come from the cache and prove nothing about what was stored.
    config().ClearCache();
    EXPECT_EQ(config().GetCheckAAMThreshold_BeginDate(), QDate(2024, 1, 1));
}

TEST_F(InvoiceSettingsTest, TheAamReportSumsTheExemptLinesFromTheStartAgainstTheLimit)
{
    const int aam = count(u"SELECT ID FROM TAX WHERE NAME='AAM'"_s);
    ASSERT_GT(aam, 0);
    const int invoice = form().GetNewID();
    // Both multipliers are 1, so the expected sum is simply quantity times price: 2 * 150000 =
    // 300000.
    db().execute(u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID, ROGZDAT, EUROSZORZO, "
                 "HUFMULTIPLIER) VALUES (?, 1, 1, ?, 1, 1)"_s,
                 {invoice, QDateTime(QDate(2025, 2, 1), QTime(10, 0))});
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, AFAAZO, MENNYISEG, EGYSEGAR) "
                 "VALUES (?, ?, ?, 2, 150000)"_s,
                 {form().GetNewID(), invoice, aam});

    const InvoiceSettings::AamSummary summary =
        InvoiceSettings::aamSummary(form(), QDate(2025, 1, 1), 12000000, QDate(2025, 3, 10));
    // The period ends one year after its start, not at the day of the query.
    EXPECT_EQ(summary.end, QDate(2026, 1, 1));
    EXPECT_DOUBLE_EQ(summary.invoiced, 300000);
    // Rounded to no decimals; the remainder is the limit less the invoiced sum, 12000000 - 300000
    // = 11700000.
    const QString text = InvoiceSettings::aamSummaryText(summary, TRoundData{u"0"_s, 0});
    EXPECT_TRUE(text.contains(u"Maximum számlázható: 12000000 Ft\nSzámlázott összeg: 300000 Ft"_s))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(u"\n\nFennmaradó összeg: 11700000 Ft"_s)) << text.toStdString();
    // The same invoice, dated 1 February, falls out when the period starts on 2 February.
    EXPECT_DOUBLE_EQ(InvoiceSettings::aamSummary(form(), QDate(2025, 2, 2), 1, QDate(2025, 3, 10))
                         .invoiced,
                     0);
}

// The cases build on each other: each insert changes which rule applies to the books already
// there, so their order matters.
TEST_F(InvoiceSettingsTest, ABookIsDeletedOnlyWhenActiveUnusedNotTheLastActiveAndConfirmed)
{
    const int first = defaultBook();
    insertBook(u"INVOICEBOOKS"_s, 9001, u"Inaktív"_s, u"IN"_s, 1, thisYear(),
               {{u"ISACTIVE"_s, 0}});

    // The only active book, with no invoices yet.
    ASSERT_TRUE(locateBook(first));
    // Refused although a second book exists, because that one is inactive and does not count as a
    // remaining book.
    EXPECT_EQ(InvoiceSettings::deleteBookRefusal(form())->textKey, u"Warn_CantDeleteItem"_s);
    ASSERT_TRUE(locateBook(9001));
    EXPECT_EQ(InvoiceSettings::deleteBookRefusal(form())->textKey,
              u"InactiveInvoiceBookUsedWarning"_s);

    // A second active book lifts the last-active rule from the first one. Its own invoice then
    // makes this book the one that is refused as used.
    insertBook(u"INVOICEBOOKS"_s, 9002, u"Második"_s, u"MA"_s, 1, thisYear());
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 9100, 9002, u"MA"_s, 1, thisYear());
    ASSERT_TRUE(locateBook(9002));
    EXPECT_EQ(InvoiceSettings::deleteBookRefusal(form())->textKey, u"InvoiceBookUsedWarning"_s);

    // The first book is now deletable; the data module asks first.
    ASSERT_TRUE(locateBook(first));
    ASSERT_FALSE(InvoiceSettings::deleteBookRefusal(form()));
    // Answering no has to leave the row in place. Tag must be back at 0 after a declined delete
    // just as after a completed one.
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_FALSE(InvoiceSettings::deleteCurrentBook(form()));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM INVOICEBOOKS WHERE ID=?"_s, {first}), 1);
    EXPECT_EQ(form().InvoiceBooksT.Tag, 0);
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_TRUE(InvoiceSettings::deleteCurrentBook(form()));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM INVOICEBOOKS WHERE ID=?"_s, {first}), 0);
    EXPECT_EQ(form().InvoiceBooksT.Tag, 0);
}

TEST_F(InvoiceSettingsTest, TheBookListHidesTheInactiveBooksWhenAsked)
{
    insertBook(u"INVOICEBOOKS"_s, 9001, u"Inaktív"_s, u"IN"_s, 1, thisYear(),
               {{u"ISACTIVE"_s, 0}});
    // Besides checking that the inactive book is there, this opens the dataset whose records are
    // counted below.
    ASSERT_TRUE(locateBook(9001));
    InvoiceSettings::showInactiveBooks(form(), false);
    EXPECT_EQ(form().InvoiceBooksT.recordCount(), 1);
    InvoiceSettings::showInactiveBooks(form(), true);
    EXPECT_EQ(form().InvoiceBooksT.recordCount(), 2);
}

// Kind 2 is a deposit and kind 1 a plain invoice. The amounts surround the limit: 0.4 and 0.5 are
// below one unit, 1 is not, and 0 has nothing left to clear.
TEST_F(InvoiceSettingsTest, DepositRemaindersBelowOneUnitAreClearedAndTheirInvoicesMadeInactive)
{
    const int small = storedInvoice(2, 0.4);
    const int whole = storedInvoice(2, 1);
    const int used = storedInvoice(2, 0);
    const int plain = storedInvoice(1, 0.5);

    // Counts changed lines, not invoices made inactive: the 0.4 and 0.5 lines are cleared, while
    // the line already at 0 is not counted although its invoice still becomes inactive.
    EXPECT_EQ(InvoiceSettings::clearDepositRemainders(db()), 2); // the deposit's and the plain line

    const auto active = [this](int id) {
        return count(u"SELECT ACTIVE_INVOICE FROM SZLAKIF WHERE ID=?"_s, {id});
    };
    const auto usable = [this](int id) {
        return db().scalar(u"SELECT FELHASZNALHATO FROM SZLAKIT WHERE SZAMLAAZO=?"_s, {id})
            .toDouble();
    };
    EXPECT_EQ(active(small), 0);
    EXPECT_DOUBLE_EQ(usable(small), 0);
    EXPECT_EQ(active(whole), 1);
    EXPECT_DOUBLE_EQ(usable(whole), 1);
    EXPECT_EQ(active(used), 0); // a used-up deposit is inactive too
    // Its line was cleared too, but only deposits lose their active state.
    EXPECT_EQ(active(plain), 1);
}

} // namespace
