// The print formatters: Hungarian amounts in words with their worked examples, tax and bank
// account numbers, data-erasing codes and the gross of net and VAT.

#include "printing/engine/printformatters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(AmountInWords, WholeNumbers)
{
    struct Row
    {
        double number;
        QString words;
    };
    // The number is worded in groups of three digits, and a group of zeros leaves no word: 2 500
    // 000 001 has nothing for its thousands. Zero as a whole is therefore an empty text. Up to
    // 2000 thousands and rest are written together, as in 1999. Below zero only the hyphen after
    // the thousands is missing; the one after the millions stays, as the last row shows.
    const Row rows[] = {
        {0, u""_s},
        {1, u"egy"_s},
        {10, u"tíz"_s},
        {11, u"tizenegy"_s},
        {20, u"húsz"_s},
        {21, u"huszonegy"_s},
        {110, u"egyszáztíz"_s},
        {120, u"egyszázhúsz"_s},
        {999, u"kilencszázkilencvenkilenc"_s},
        {1000, u"egyezer"_s},
        {1001, u"egyezeregy"_s},
        {1999, u"egyezerkilencszázkilencvenkilenc"_s},
        {2000, u"kettőezer"_s},     // the group hyphen at the end is dropped
        {2001, u"kettőezer-egy"_s}, // above 2000 the thousands take a hyphen
        {2500, u"kettőezer-ötszáz"_s},
        {10000, u"tízezer"_s},
        {12345, u"tizenkettőezer-háromszáznegyvenöt"_s},
        {100000, u"egyszázezer"_s},
        {1000000, u"egymillió"_s},
        {3000000, u"hárommillió"_s},
        {1000500, u"egymillió-ötszáz"_s},
        {3000500, u"hárommillió-ötszáz"_s},
        {1001000, u"egymillió-egyezer"_s},
        {2500000001, u"kettőmilliárd-ötszázmillió-egy"_s},
        {-5, u"mínusz öt"_s},
        {-2500, u"mínusz kettőezerötszáz"_s}, // no thousands hyphen below zero
        {-1234567, u"mínusz egymillió-kettőszázharmincnégyezerötszázhatvanhét"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(szam_to_betu(row.number), row.words);
    }
}

TEST(AmountInWords, BlockCountsNonDigitsAsZero)
{
    // The empty result is what lets a group of zeros vanish from a longer number.
    EXPECT_EQ(Azaz::block(u"000"_s), u""_s);
    // Read as 010, which leaves only the ten.
    EXPECT_EQ(Azaz::block(u"x1y"_s), u"tíz"_s);
    // The hyphen stands in the tens place and counts as 0, so this is 909 in words.
    EXPECT_EQ(Azaz::block(u"9-9"_s), u"kilencszázkilenc"_s);
}

TEST(AmountInWords, EuroAndDollar)
{
    struct Row
    {
        double amount;
        bool euro;
        QString words;
    };
    // Unlike szam_to_betu, which gives an empty text for zero, both parts say "nulla" here, so the
    // currency words never stand without a number.
    const Row rows[] = {
        {0, true, u"nulla Euro nulla Cent"_s},
        {1.05, true, u"egy Euro öt Cent"_s},
        {1234.56, true, u"egyezerkettőszázharmincnégy Euro ötvenhat Cent"_s},
        {12.999, true, u"tizenkettő Euro nulla Cent"_s}, // the fraction rounds to 1.00
        {12.30, false, u"tizenkettő Dollár harminc Cent"_s},
        {0.5, false, u"nulla Dollár ötven Cent"_s},
        {-1.05, true, u"mínusz egy Euro öt Cent"_s}, // a negative amount: its absolute value
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.amount);
        EXPECT_EQ(row.euro ? szam_to_betu_euro(row.amount) : szam_to_betu_dollar(row.amount),
                  row.words);
    }
}

TEST(AmountInWords, BreakMovesBackToTheStartOfACutElement)
{
    // The ninth character ends "kettőezer", and the hyphen that follows is already in the text, so
    // the line ends with it and no second one is added.
    EXPECT_EQ(szam_to_betu_break(2500, 9), u"kettőezer-\rötszáz"_s);
    // The first 27 characters end just after "négy", between two elements. The break stays there
    // and gets a hyphen the unbroken text doesn't have.
    EXPECT_EQ(szam_to_betu_break(123456, 27), u"egyszázhuszonháromezer-négy-\rszázötvenhat"_s);
    EXPECT_EQ(szam_to_betu_break(2500, 41), u"kettőezer-ötszáz"_s); // fits
    // "kettőez" ends inside "ezer": the break moves before it.
    EXPECT_EQ(szam_to_betu_break(2500, 7), u"kettő-\rezer-ötszáz"_s);
}

TEST(PrintFormatters, TaxNumbers)
{
    struct Row
    {
        bool masked;
        QString input;
        QString output;
    };
    // Separators are removed first and the rest is cut into 8, 1 and 2 characters. Seven digits
    // are filled up to eleven places, so both hyphens still stand at their usual positions. A
    // blank input comes back as it was, without hyphens.
    const Row rows[] = {
        {true, u"12345678142"_s, u"12345678-1-42"_s},
        {true, u"12345678-1-42"_s, u"12345678-1-42"_s},
        {false, u"12345678-1-42"_s, u"12345678142"_s},
        {true, u"1234567814299"_s, u"12345678-1-42"_s}, // beyond the eleventh dropped
        {true, u"1234567"_s, u"1234567 - -  "_s},       // short: padded with spaces
        {true, u"  "_s, u"  "_s},
        {true, u""_s, u""_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.input.toStdString());
        EXPECT_EQ(FormatAdoszam(row.masked, row.input), row.output);
    }
}

TEST(PrintFormatters, BankAccountNumbers)
{
    // Sixteen digits make two groups of eight and no trailing hyphen.
    EXPECT_EQ(FormatBankszamlaszam(true, u"1177300512345678"_s), u"11773005-12345678"_s);
    // Twenty digits begin a third group, which is filled with spaces to its full eight.
    EXPECT_EQ(FormatBankszamlaszam(true, u"11773005123456781234"_s),
              u"11773005-12345678-1234    "_s);
    // Three groups hold 24 digits; the last three of these 27 are dropped.
    EXPECT_EQ(FormatBankszamlaszam(true, u"117730051234567812345678999"_s),
              u"11773005-12345678-12345678"_s);
    EXPECT_EQ(FormatBankszamlaszam(false, u"1177300512345678"_s), u"1177300512345678"_s);
    EXPECT_EQ(FormatBankszamlaszam(true, QString()), QString());
}

TEST(PrintFormatters, DataErasingCodes)
{
    // Hyphens already present are not doubled: the code comes out in the same groups, in capitals.
    EXPECT_EQ(FormatDataErasingCode(u"abcd-efgh-ijkl-mnop"_s), u"ABCD-EFGH-IJKL-MNOP"_s);
    // Four groups of four take 16 letters, so "qrst" is left out.
    EXPECT_EQ(FormatDataErasingCode(u"abcdefghijklmnopqrst"_s), u"ABCD-EFGH-IJKL-MNOP"_s);
    // A short code keeps all three hyphens but, unlike a tax number, isn't padded with spaces.
    EXPECT_EQ(FormatDataErasingCode(u"abc"_s), u"ABC---"_s);
}

TEST(PrintFormatters, GrossRoundsNetAndVatToTheTotalDecimalsFirst)
{
    EXPECT_DOUBLE_EQ(GetBruttoByNettoAfa(u"#,##0"_s, 100.4, 26.6), 127);
    // 100.005 has no exact double, yet it must round up to 100.01; with 27.00 that makes 127.01.
    EXPECT_NEAR(GetBruttoByNettoAfa(u"#,##0.00"_s, 100.005, 27.001), 127.01, 1e-9);
    // This row shows the order of the steps: -10.3 and -2.8 make -13.1, while rounding the sum of
    // -13.03 would give -13.0.
    EXPECT_NEAR(GetBruttoByNettoAfa(u"#,##0.0"_s, -10.26, -2.77), -13.1, 1e-9);
    EXPECT_DOUBLE_EQ(GetBruttoByNettoAfa(u"0.00"_s, 100, 27), 0); // not a total pattern
}
