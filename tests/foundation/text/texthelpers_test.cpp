/*
 * Pins what the free text helpers return, with tables of inputs and expected results: zero
 * padding, letter checks, SQL escaping, stored booleans, line breaks folded into one line, and
 * splitting. Each test calls its helpers directly and shares no state with the others, so they can
 * run in any order.
 */
#include "foundation/text/texthelpers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(IntToFixText, PadsWithZerosOnTheChosenSide)
{
    struct Row
    {
        qint32 value;
        quint8 width;
        bool zerosAfter;
        QString expected;
    };
    // Zeros after the digits change the value, 7 at width 3 becoming 700, while zeros before them
    // keep it, 007. A width shorter than the number, 0 included, leaves the digits whole.
    const Row rows[] = {
        {7, 3, false, u"007"_s},   {7, 3, true, u"700"_s}, {1234, 3, false, u"1234"_s}, // never cut
        {123, 3, false, u"123"_s}, {7, 0, false, u"7"_s},  {42, 6, false, u"000042"_s},
        {0, 2, false, u"00"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expected.toStdString());
        EXPECT_EQ(IntToFixText(row.value, row.width, row.zerosAfter), row.expected);
    }
}

TEST(IsValidHunChar, AcceptsOnlyLettersOfTheHungarianAlphabet)
{
    for (const QChar c : u"AZaző\u0150ŰűÁéÖü"_s)
        EXPECT_TRUE(IsValidHunChar(c)) << int(c.unicode());
    // õ and û are not the Hungarian ő and ű, though text decoded with the wrong code page often
    // shows them in their place.
    for (const QChar c : u"õûÕÛ09- _.ä\u00df"_s)
        EXPECT_FALSE(IsValidHunChar(c)) << int(c.unicode());
}

TEST(EscapeString, DoublesApostrophesForSqlLiterals)
{
    struct Row
    {
        QString text;
        QString escaped;
        QString cleaned;
    };
    // Input is taken as raw text: two apostrophes become four, so escaping twice doubles them
    // twice.
    const Row rows[] = {
        {u"O'Brien"_s, u"O''Brien"_s, u"O''Brien"_s},
        {u"''"_s, u"''''"_s, u"''''"_s},
        {u"plain"_s, u"plain"_s, u"plain"_s},
        {u""_s, u""_s, u""_s},
        // EscapeString also drops carriage returns and trims blanks and control characters.
        {u" a\r\nb \t"_s, u" a\r\nb \t"_s, u"a\nb"_s},
        {u"\r\n"_s, u"\r\n"_s, u""_s},
        {u"\x01PC-1'\x1f"_s, u"\x01PC-1''\x1f"_s, u"PC-1''"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(FBEscapeString(row.text), row.escaped);
        EXPECT_EQ(EscapeString(row.text), row.cleaned);
    }
}

TEST(KvBool, ConvertsToAndFromStoredValues)
{
    EXPECT_EQ(KvBoolToInt(true), 1);
    EXPECT_EQ(KvBoolToInt(false), 0);
    EXPECT_EQ(KvBoolToStr(true), u"1"_s);
    EXPECT_EQ(KvBoolToStr(false), u"0"_s);
    EXPECT_TRUE(KvIntToBool(1));
    // Only 1 reads as true, unlike the C++ conversion, which takes 2 and -1 for true.
    for (const int value : {0, 2, -1})
        EXPECT_FALSE(KvIntToBool(value)) << value;
}

TEST(IsValidEmail, NeedsAnAtSignAndADotAnywhere)
{
    EXPECT_TRUE(IsValidEmail(u"a@b.hu"_s));
    EXPECT_TRUE(IsValidEmail(u".@"_s));
    EXPECT_FALSE(IsValidEmail(u"a@bhu"_s));
    EXPECT_FALSE(IsValidEmail(u"a.b.hu"_s));
    EXPECT_FALSE(IsValidEmail(QString()));
}

TEST(IniString, KeepsAMultiLineTextOnOneLine)
{
    struct Row
    {
        QString text;
        QString stored;
    };
    const Row rows[] = {
        {u"first\r\nsecond"_s, u"first%0:ssecond"_s},
        {u"first\nsecond"_s, u"first%0:ssecond"_s}, // the line breaks of this platform
        {u"a\rb"_s, u"a%0:sb"_s},                   // a lone CR keeps the next character
        {u"a\r\n\r\nb\r\n"_s, u"a%0:s%0:sb%0:s"_s},
        {u"one line"_s, u"one line"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(StringToIniString(row.text), row.stored);
    }
    // Each mark comes back as a single CR, so a text stored with CR LF does not return unchanged.
    EXPECT_EQ(IniStringToString(u"first%0:ssecond%0:s"_s), u"first\rsecond\r"_s);
    // A percent sign that begins no full mark stays.
    EXPECT_EQ(IniStringToString(u"100%"_s), u"100%"_s);
}

TEST(CleanText, RemovesTheSeparatorCharacters)
{
    // The literals are cut after each escape because a hex escape swallows the hex digits that
    // follow it: \x1db would be one character.
    EXPECT_EQ(CleanText(u"a\x1d"
                        "b\x1e"
                        "c\x1f"
                        "d\x1c"
                        "e"_s),
              u"abcd\x1c"
              "e"_s);
    EXPECT_EQ(CleanText(QString()), QString());
}

TEST(StringToWords, SplitsAtEverySeparator)
{
    struct Row
    {
        QString text;
        QString separator;
        QStringList pieces;
    };
    // Each separator found adds a piece, empty ones included: two in ";;" give three pieces, and
    // an empty text gives one empty piece, not an empty list. An empty separator splits nothing.
    const Row rows[] = {
        {u"a;b;"_s, u";"_s, {u"a"_s, u"b"_s, u""_s}},
        {u"a;b"_s, u";"_s, {u"a"_s, u"b"_s}},
        {u"abc"_s, u";"_s, {u"abc"_s}},
        {u""_s, u";"_s, {u""_s}},
        {u";;"_s, u";"_s, {u""_s, u""_s, u""_s}},
        {u"1, 2, 3"_s, u", "_s, {u"1"_s, u"2"_s, u"3"_s}},
        {u"abc"_s, u""_s, {u"abc"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(StringToWords(row.text, row.separator), row.pieces);
    }
}

} // namespace
