/*
 * Checks the text rules for customers: splitting a city from a one-line address, picking the
 * address to mail to, and turning taxpayer kinds into letters and names and back. Each test walks
 * a table of inputs and expected results, with a trace that names the failing row. No data module
 * is created, since the functions called are static.
 */
#include "data/datamodule/customertext.h"

#include "data/datamodule/tdataform.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The city is the leading run of letters and hyphens, and the character that ends it belongs to
// neither part: the apostrophe in O'Neill is dropped, leaving "O" and "Neill tér 3". After
// Hódmezővásárhely-Batida only the number 12 is left, which gives an empty address.
TEST(CustomerText, SplitsTheCityFromAnOldAddress)
{
    struct Row
    {
        QString full;
        QString city;
        QString address;
    };
    const Row rows[] = {
        {u"Budapest, Fő utca 1."_s, u"Budapest"_s, u"Fő utca 1."_s},
        {u"1111 Budapest"_s, QString(), u"Budapest"_s},                       // begins with a digit
        {u"Nagy Bajom, Kossuth u. 2"_s, u"Nagy"_s, u"Bajom, Kossuth u. 2"_s}, // a blank ends it
        {u"Hódmezővásárhely-Batida 12"_s, u"Hódmezővásárhely-Batida"_s, QString()},
        {u"Győr"_s, u"Győr"_s, QString()},
        {QString(), QString(), QString()},
        {u"O'Neill tér 3"_s, u"O"_s, u"Neill tér 3"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.full.toStdString());
        // Filled beforehand, so a row expecting an empty result fails if the function leaves its
        // output untouched.
        QString city = u"x"_s;
        QString address = u"y"_s;
        TDataForm::GetCityFromAddress(row.full, city, address);
        EXPECT_EQ(city, row.city);
        EXPECT_EQ(address, row.address);
    }
    EXPECT_TRUE(TDataForm::IsValidCityChar(u'ű'));
    EXPECT_TRUE(TDataForm::IsValidCityChar(u'-'));
    EXPECT_FALSE(TDataForm::IsValidCityChar(u' '));
    EXPECT_FALSE(TDataForm::IsValidCityChar(u'7'));
}

// Both semicolon and comma separate addresses. With onlyFirst false the list comes back whole,
// trimmed only at its ends. Whether there are more addresses depends on the stored text alone, so
// it is true for both settings of onlyFirst.
TEST(CustomerText, EmailForSending)
{
    struct Row
    {
        QString stored;
        bool onlyFirst;
        QString expected;
        bool more;
    };
    const Row rows[] = {
        {u" anna@pelda.hu ; bela@pelda.hu "_s, true, u"anna@pelda.hu"_s, true},
        {u" anna@pelda.hu ; bela@pelda.hu "_s, false, u"anna@pelda.hu ; bela@pelda.hu"_s, true},
        {u"anna@pelda.hu, bela@pelda.hu;c@d.hu"_s, true, u"anna@pelda.hu"_s, true},
        {u"anna@peldahu"_s, false, QString(), false}, // no dot
        {u"   "_s, true, QString(), false},
        {u"a@b.hu"_s, true, u"a@b.hu"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.stored.toStdString());
        EXPECT_EQ(CustomerText::emailForSending(row.stored, row.onlyFirst), row.expected);
        EXPECT_EQ(CustomerText::hasMoreEmailAddresses(row.stored), row.more);
    }
}

// The two directions are not exact inverses. Type 7 becomes "-", which reads back as -1, and an
// unknown letter such as X reads as 0, the private person, not as -1.
TEST(CustomerText, TaxPayerKinds)
{
    struct Row
    {
        int type;
        QString letter;
        QString name;
    };
    const Row rows[] = {
        {0, u"P"_s, u"Magánszemély"_s},
        {1, u"D"_s, u"Belföldi adóalany"_s},
        {2, u"O"_s, u"Egyéb"_s},
        {-1, u"-"_s, u"-"_s},
        {7, u"-"_s, u"-"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(CustomerText::taxPayerTypeLetter(row.type), row.letter);
        EXPECT_EQ(TDataForm::GetCustomerTaxPayerTypeName(row.type), row.name);
    }
    // Two letters lead to each of the types 0, 1 and 2, but only P, D and O are ever written for
    // them.
    const std::pair<QString, int> letters[] = {
        {u"-"_s, -1}, {u"N"_s, 0}, {u"P"_s, 0}, {u"B"_s, 1}, {u"D"_s, 1},
        {u"K"_s, 2},  {u"O"_s, 2}, {u"X"_s, 0}, {u"d"_s, 0}, // exact comparison
    };
    for (const auto &[letter, type] : letters) {
        SCOPED_TRACE(letter.toStdString());
        EXPECT_EQ(TDataForm::GetCustomerTaxPayerTypeByStr(letter), type);
    }
}

} // namespace
