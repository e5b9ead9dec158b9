/*
 * Exercises the text scrambler through three calls: Encrypt, Decrypt and the pair
 * word()/codedWord(), which report the plain and the coded form of the last successful call. Fixed
 * coded texts are decrypted first, so the stored form is pinned apart from Encrypt; later tests go
 * through Encrypt and back. A text of up to 20 bytes becomes 40 letters, and input of another
 * length comes back from Decrypt unchanged.
 */
#include "foundation/formats/tsymencoder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

bool onlyAlphabetLetters(const QByteArray &coded)
{
    for (const char c : coded) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '2' && c <= '9')) || c == 'I' || c == 'O')
            return false;
    }
    return true;
}

TEST(TSymEncoder, ReadsTextsScrambledByEveryProgramOfTheSystem)
{
    // Written by the connection-file tool; the form must never change.
    struct Row
    {
        QByteArray coded;
        QByteArray plain;
    };
    const Row rows[] = {
        {"FANFFVSEP9M7PTRDS7LRLXM9ESNDFKWFALAE68JF", "ledgora"},
        {"82RWHPTUZWKAGLYZSLLRLXM9ESNDFKWFALAE684T", ""},
        {"Y4UQEEC5P9G54KV8GNA9F3Y2WTMYP42ZRJ4E689N", "Jelsz\xf3 12345678901"},
    };
    TSymEncoder encoder;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.coded.toStdString());
        EXPECT_EQ(encoder.Decrypt(row.coded), row.plain);
        EXPECT_EQ(encoder.word(), row.plain);
        EXPECT_EQ(encoder.codedWord(), row.coded);
    }
}

TEST(TSymEncoder, EncryptedTextsDecryptToThemselves)
{
    const QByteArray texts[] = {"",
                                "a",
                                "ledgora",
                                "SYSDBA",
                                "masterkey",
                                "\xe1rv\xedzt\xfbr\xf5",
                                "12345678901234567890",
                                "\x01\xff\x80 '\"="};
    TSymEncoder encoder;
    for (const QByteArray &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray coded = encoder.Encrypt(text);
        EXPECT_EQ(coded.size(), 40);
        EXPECT_TRUE(onlyAlphabetLetters(coded)) << coded.toStdString();
        EXPECT_EQ(encoder.word(), text);
        EXPECT_EQ(encoder.codedWord(), coded);
        // A fresh encoder must manage it, so the coded text alone carries what decryption needs.
        EXPECT_EQ(TSymEncoder().Decrypt(coded), text);
    }
}

TEST(TSymEncoder, EveryCallScramblesDifferently)
{
    TSymEncoder encoder;
    const QByteArray first = encoder.Encrypt("secret");
    const QByteArray second = encoder.Encrypt("secret");
    // Equal plain texts give unequal coded texts, so two coded texts can't be compared to see
    // whether the secrets match.
    EXPECT_NE(first, second);
    EXPECT_EQ(encoder.Decrypt(first), "secret");
    EXPECT_EQ(encoder.Decrypt(second), "secret");
}

TEST(TSymEncoder, RefusesATextLongerThanTwentyCharacters)
{
    TSymEncoder encoder;
    const QByteArray coded = encoder.Encrypt("previous");
    // 21 characters, one past the limit that the 20-digit text above just meets.
    EXPECT_THROW(encoder.Encrypt("123456789012345678901"), std::length_error);
    EXPECT_EQ(encoder.word(), "previous"); // nothing changed
    EXPECT_EQ(encoder.codedWord(), coded);
}

TEST(TSymEncoder, LeavesTextsOfAnotherLengthAsTheyAre)
{
    // 39 and 41 lie on both sides of the coded length, 40.
    const QByteArray texts[] = {QByteArray(39, 'A'), QByteArray(41, 'A'), "", "plain"};
    TSymEncoder encoder;
    for (const QByteArray &text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(encoder.Decrypt(text), text);
        EXPECT_EQ(encoder.word(), text);
    }
}

TEST(TSymEncoder, AcceptsAnyFortyCharactersWithoutACheck)
{
    TSymEncoder encoder;
    // A character outside the alphabet counts as its first letter; case matters.
    const QByteArray zeros(40, 'Y');
    EXPECT_EQ(encoder.Decrypt(QByteArray(40, 'y')), encoder.Decrypt(zeros));
    EXPECT_EQ(encoder.Decrypt(QByteArray(40, '#')), encoder.Decrypt(zeros));
    // The result is arbitrary here, so just its upper bound is checked.
    EXPECT_LE(encoder.Decrypt(QByteArray(40, 'Z')).size(), 20);
}

} // namespace
