#include "foundation/text/numberinput.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Reading = TypedNumber::Reading;

// Every typed number is read alike whatever the language: the comma and the point are each the
// decimal mark, thousands are grouped by threes, and text that could be two numbers is refused.
TEST(ReadTypedNumber, OneReadingForEveryLanguage)
{
    struct Row
    {
        QString typed;
        Reading reading;
        double value;
    };
    const Row rows[] = {
        {u"15,5"_s, Reading::Number, 15.5},
        {u"15.5"_s, Reading::Number, 15.5},
        {u"1,500"_s, Reading::Ambiguous, 1.5},
        {u"1.500"_s, Reading::Ambiguous, 1.5},
        {u"1 500"_s, Reading::Number, 1500},
        {u"1\u00a0500"_s, Reading::Number, 1500},
        {u"2,5"_s, Reading::Number, 2.5},
        {u"20,00"_s, Reading::Number, 20},
        {u"20.00"_s, Reading::Number, 20},
        {u"1,015,000"_s, Reading::Number, 1015000},
        {u"1.015.000"_s, Reading::Number, 1015000},
        {u"-3"_s, Reading::Number, -3},
        {u"1e3"_s, Reading::Unreadable, 0},
        {u""_s, Reading::Empty, 0},
        {u"   "_s, Reading::Empty, 0},
        {u"1.234,5"_s, Reading::Number, 1234.5},
        {u"1,234.5"_s, Reading::Number, 1234.5},
        {u"1 500,25"_s, Reading::Number, 1500.25},
        {u"0,500"_s, Reading::Number, 0.5},     // a thousands separator never follows a lone 0
        {u"1234,567"_s, Reading::Number, 1234.567}, // four digits before: no grouping
        {u"1,5000"_s, Reading::Number, 1.5},
        {u",5"_s, Reading::Number, 0.5},
        {u"15 5"_s, Reading::Unreadable, 0},    // blanks only between groups of three
        {u"1,50,000"_s, Reading::Unreadable, 0},
        {u"1.5.5"_s, Reading::Unreadable, 0},
        {u"1,2.5"_s, Reading::Unreadable, 0},
        {u"1.5,5.5"_s, Reading::Unreadable, 0},
        {u"12a"_s, Reading::Unreadable, 0},
        {u"-"_s, Reading::Unreadable, 0},
        {u","_s, Reading::Unreadable, 0},
        {u"3-"_s, Reading::Unreadable, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        const TypedNumber read = readTypedNumber(row.typed);
        EXPECT_EQ(read.reading, row.reading);
        if (row.reading == Reading::Number || row.reading == Reading::Ambiguous)
            EXPECT_DOUBLE_EQ(read.value, row.value);
        EXPECT_EQ(read.number().has_value(), row.reading == Reading::Number);
    }
}

// Refused text is told in words, ambiguous text with both of its readings as the program
// writes numbers.
TEST(ReadTypedNumber, RefusalsNameWhatWasTypedAndItsReadings)
{
    const auto texts = [](const QString &key) {
        if (key == u"TypedNumberAmbiguousWarning"_s)
            return u"\"%s\": %s or %s?"_s;
        if (key == u"TypedNumberUnreadableWarning"_s)
            return u"\"%s\" is no number"_s;
        return u"Type a number"_s;
    };
    const TypedNumber ambiguous = readTypedNumber(u"1.500"_s);
    EXPECT_DOUBLE_EQ(ambiguous.grouped, 1500);
    EXPECT_EQ(typedNumberRefusal(ambiguous, u"1.500"_s, texts), u"\"1.500\": 1,5 or 1 500?"_s);
    EXPECT_EQ(typedNumberRefusal(readTypedNumber(u"-2,050"_s), u"-2,050"_s, texts),
              u"\"-2,050\": -2,05 or -2 050?"_s);
    EXPECT_EQ(typedNumberRefusal(readTypedNumber(u"1,000"_s), u"1,000"_s, texts),
              u"\"1,000\": 1 or 1 000?"_s);
    EXPECT_EQ(typedNumberRefusal(readTypedNumber(u"1e3"_s), u" 1e3"_s, texts),
              u"\"1e3\" is no number"_s);
    EXPECT_EQ(typedNumberRefusal(readTypedNumber(u""_s), u""_s, texts), u"Type a number"_s);
    EXPECT_EQ(typedNumberRefusal(readTypedNumber(u"15,5"_s), u"15,5"_s, texts), QString());
}

// What a number field offers for editing reads back as the same number.
TEST(ReadTypedNumber, WhatAFieldOffersReadsBackAsItsNumber)
{
    for (const double value : {15.5, -3.0, 1015000.0, 0.0000001, 1234.567, 2e15, 12.345, 1.5}) {
        SCOPED_TRACE(value);
        const QString offered = numberInputText(value);
        EXPECT_FALSE(offered.contains(u'e')) << offered.toStdString();
        EXPECT_DOUBLE_EQ(readTypedNumber(offered).number().value_or(-1), value);
    }
    EXPECT_EQ(numberInputText(15.5), u"15,5"_s);
    EXPECT_EQ(numberInputText(0.0000001), u"0,0000001"_s);
    EXPECT_EQ(numberInputText(12.345), u"12,3450"_s); // "12,345" could be 12 345
    EXPECT_EQ(numberInputText(-1.125), u"-1,1250"_s);
}

} // namespace
