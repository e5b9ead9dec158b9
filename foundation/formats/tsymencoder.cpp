/*
 * Scrambles up to 20 bytes into 40 letters and back by way of a 25-byte block: four random bytes,
 * the text from byte 4, zero filling and a last random byte. Encrypt fills the block, masks it,
 * chains its bits and reads them out in groups of five; Decrypt undoes these steps in the opposite
 * order. Both keep their plain and coded text in the object.
 */
#include "foundation/formats/tsymencoder.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// Shared with every installation and every program that reads the connection file.
constexpr std::array<quint8, 25> mask{0x7E, 0x21, 0x57, 0x88, 0xB0, 0xE1, 0xA5, 0x2C, 0x6B,
                                      0x08, 0x92, 0x52, 0x54, 0x35, 0x6C, 0x5A, 0xF2, 0x67,
                                      0xD0, 0x3B, 0xB8, 0x66, 0x8D, 0x3F, 0x15};
// A letter's index is the value of its 5-bit group: Y is 0, 3 is 1, Z is 31. Reordering the
// letters would make existing texts decode differently.
constexpr char alphabet[] = "Y3FP9DCRAX8N4UGQMS7LJ5E6K2WVHBTZ";
static_assert(sizeof alphabet - 1 == 32);

// 25 bytes of 8 bits are also 40 letters of 5 bits, so no bits are left over.
constexpr int blockBits = 200;
constexpr int textOffset = 4;

// 25 bytes; bit n is bit n mod 8 of byte n div 8, counted from the least significant bit.
struct Block
{
    int bit(int n) const { return (bytes[n / 8] >> (n % 8)) & 1; }
    void setBit(int n, int value)
    {
        const auto flag = quint8(1u << (n % 8));
        bytes[n / 8] = value ? quint8(bytes[n / 8] | flag) : quint8(bytes[n / 8] & ~flag);
    }

    // The 5-bit group whose least significant bit is bit `first`.
    int group(int first) const
    {
        // Groups may cross a byte border: first = 5 takes bits 5 to 7 of byte 0 as values 1, 2 and
        // 4, then bits 0 and 1 of byte 1 as 8 and 16.
        int value = 0;
        for (int k = 0; k < 5; ++k)
            value |= bit(first + k) << k;
        return value;
    }
    void setGroup(int first, int value)
    {
        for (int k = 0; k < 5; ++k)
            setBit(first + k, (value >> k) & 1);
    }

    // XOR with the same bytes twice restores the block, so both directions use this one method.
    void applyMask()
    {
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] ^= mask[i];
    }

    // Every bit becomes the XOR of itself and all bits before it.
    void chain()
    {
        // Bits 1,0,1,1 become 1,1,0,1. A change in one bit flips every bit from there on, which is
        // how the random bytes at the front alter all later letters.
        int running = 0;
        for (int n = 0; n < blockBits; ++n) {
            running ^= bit(n);
            setBit(n, running);
        }
    }
    void unchain()
    {
        // Takes 1,1,0,1 back to 1,0,1,1. The chained bit is remembered before it is overwritten
        // because the next step needs it.
        int previous = 0;
        for (int n = 0; n < blockBits; ++n) {
            const int current = bit(n);
            setBit(n, current ^ previous);
            previous = current;
        }
    }

    std::array<quint8, 25> bytes{};
};

} // namespace

QByteArray TSymEncoder::Encrypt(const QByteArray &Value)
{
    if (Value.size() > maxWordLength)
        throw std::length_error("A scrambled text may have at most 20 characters");

    Block block;
    const quint32 salt = QRandomGenerator::global()->bounded(0u, 0x7FFFFFFFu); // 0 ... 2^31 - 2
    // Stored least significant byte first by shifting, whatever the machine's byte order.
    for (int i = 0; i < 4; ++i)
        block.bytes[i] = quint8(salt >> (8 * i));
    for (qsizetype i = 0; i < Value.size(); ++i)
        block.bytes[textOffset + i] = quint8(Value.at(i));
    block.bytes[24] = quint8(QRandomGenerator::global()->bounded(0u, 255u)); // 0 ... 254
    block.applyMask();
    block.chain();

    QByteArray coded;
    coded.reserve(codedLength);
    for (int j = 0; j < codedLength; ++j)
        coded.append(alphabet[block.group(5 * j)]);
    FWord = Value;
    FCodedWord = coded;
    return coded;
}

QByteArray TSymEncoder::Decrypt(const QByteArray &Value)
{
    // Returned before any decoding, with the same text recorded as both plain and coded.
    if (Value.size() != codedLength) {
        FWord = Value;
        FCodedWord = Value;
        return Value;
    }

    Block block;
    // Wraps the static array without copying it; the terminating zero is excluded from the search.
    const QByteArray letters = QByteArray::fromRawData(alphabet, sizeof alphabet - 1);
    // indexOf gives -1 for an unknown character, which max turns into 0, the same as Y; lower-case
    // letters fall under this too.
    for (int j = 0; j < codedLength; ++j)
        block.setGroup(5 * j, std::max<qsizetype>(letters.indexOf(Value.at(j)), 0));
    block.unchain();
    block.applyMask();

    QByteArray plain;
    // Skips the random bytes 0 to 3 and 24. Zero bytes are dropped wherever they stand, not just
    // at the end.
    for (int i = textOffset; i < textOffset + maxWordLength; ++i) {
        if (block.bytes[i] != 0)
            plain.append(char(block.bytes[i]));
    }
    FWord = plain;
    FCodedWord = Value;
    return plain;
}
