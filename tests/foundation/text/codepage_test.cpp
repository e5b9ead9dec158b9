#include "foundation/text/codepage.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <iconv.h>

using namespace Qt::StringLiterals;

TEST(CodePage, Win1250RoundTripsHungarianText)
{
    struct Row
    {
        QString text;
        QByteArray bytes;
    };
    const Row rows[] = {
        {u"őűŐŰ€"_s, QByteArray("\xF5\xFB\xD5\xDB\x80")},
        {u"árvíztűrő tükörfúrógép"_s,
         QByteArray("\xE1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p")},
        {u"ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"_s,
         QByteArray("\xC1RV\xCDZT\xDBR\xD5 T\xDCK\xD6RF\xDAR\xD3G\xC9P")},
        {u"Ft 1 234,50 – „idézet”"_s, QByteArray("Ft 1 234,50 \x96 \x84id\xE9zet\x94")},
        {QString(), QByteArray()},
        {u"a\u0000b"_s, QByteArray("a\0b", 3)}, // a NUL is data, not an end
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(CodePage::toWin1250(row.text), row.bytes);
        EXPECT_EQ(CodePage::fromWin1250(row.bytes), row.text);
        EXPECT_EQ(CodePage::fromUnicode(row.text, "WINDOWS-1250"), row.bytes);
        EXPECT_EQ(CodePage::toUnicode(row.bytes, "CP1250"), row.text);
        EXPECT_TRUE(CodePage::isWin1250(row.text));
    }
}

// The program's own Windows-1250 table against the C library's: each byte of the upper half
// decodes to the same character, the five bytes the code page leaves undefined decode to the C1
// control of the same number, and every byte comes back from its character.
TEST(CodePage, EveryByteOfWin1250DecodesAsTheCLibraryDecodesIt)
{
    const iconv_t conv = iconv_open("UTF-16LE", "WINDOWS-1250");
    ASSERT_NE(conv, reinterpret_cast<iconv_t>(-1));
    int undefined = 0;
    for (int byte = 0x80; byte < 0x100; ++byte) {
        SCOPED_TRACE(byte);
        char in = char(byte);
        char *inPtr = &in;
        size_t inLeft = 1;
        char16_t unit = 0;
        char *outPtr = reinterpret_cast<char *>(&unit);
        size_t outLeft = sizeof unit;
        iconv(conv, nullptr, nullptr, nullptr, nullptr);
        const bool known = iconv(conv, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1);
        const QByteArray bytes(1, char(byte));
        const QString decoded = CodePage::fromWin1250(bytes);
        ASSERT_EQ(decoded.size(), 1);
        if (known) {
            EXPECT_EQ(decoded.at(0).unicode(), unit);
        } else {
            ++undefined;
            EXPECT_EQ(decoded.at(0).unicode(), char16_t(byte));
        }
        EXPECT_EQ(CodePage::toWin1250(decoded), bytes);
    }
    iconv_close(conv);
    EXPECT_EQ(undefined, 5);
}

TEST(CodePage, CharactersWin1250LacksBecomeQuestionMarks)
{
    struct Row
    {
        QString text;
        QByteArray bytes;
    };
    const Row rows[] = {
        {u"señor"_s, "se?or"},   {u"日本"_s, "??"},
        {u"a😀b"_s, "a?b"},       // one character outside the basic plane, one mark
        {u"x\xD800y"_s, "x?y"},  // a lone surrogate
        {u"Ő€ø"_s, "\xD5\x80?"}, // mixed
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(CodePage::toWin1250(row.text), row.bytes);
        EXPECT_FALSE(CodePage::isWin1250(row.text));
    }
    // A question mark of its own is a character like any other.
    EXPECT_TRUE(CodePage::isWin1250(u"se?or"_s));
}

TEST(CodePage, EveryByteSurvivesTheWayThroughUnicode)
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(char(byte));
    const QString text = CodePage::fromWin1250(all);
    EXPECT_EQ(text.size(), 256);
    // The five bytes Windows-1250 leaves undefined come through too.
    EXPECT_EQ(CodePage::toWin1250(text), all);
    EXPECT_TRUE(CodePage::isWin1250(text));
}

TEST(CodePage, OtherCodePagesGoThroughIconv)
{
    struct Row
    {
        const char *codePage;
        QString text;
        QByteArray bytes;
        QString back; // what reading the bytes gives
    };
    const Row rows[] = {
        {"CP852", u"őű€Á"_s, "\x8B\xFB?\xB5", u"őű?Á"_s},
        {"ISO-8859-2", u"őű€Á"_s, "\xF5\xFB?\xC1", u"őű?Á"_s},
        {"UTF-8", u"őű€"_s, "\xC5\x91\xC5\xB1\xE2\x82\xAC", u"őű€"_s},
        {"ISO-8859-2", u"日本x"_s, "??x", u"??x"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.codePage);
        EXPECT_EQ(CodePage::fromUnicode(row.text, row.codePage), row.bytes);
        EXPECT_EQ(CodePage::toUnicode(row.bytes, row.codePage), row.back);
    }
}

TEST(CodePage, BytesACodePageDoesNotDefineReadAsReplacementCharacters)
{
    EXPECT_EQ(CodePage::toUnicode(QByteArray("a\xFF"
                                             "b"),
                                  "UTF-8"),
              u"a\uFFFDb"_s);
    EXPECT_EQ(CodePage::toUnicode(QByteArray("ab\xC5"), "UTF-8"), u"ab\uFFFD"_s);
}

TEST(CodePage, UnknownCodePageIsRefused)
{
    EXPECT_THROW(CodePage::fromUnicode(u"x"_s, "NO-SUCH-CODEPAGE"), std::invalid_argument);
    EXPECT_THROW(CodePage::toUnicode("x", "NO-SUCH-CODEPAGE"), std::invalid_argument);
}
