#pragma once

#include <QByteArray>

// Hides short secrets kept in readable files and settings (the connection file's database
// user and password, the proxy and webshop passwords): up to 20 bytes of 8-bit text become
// 40 characters of a 32-letter alphabet, different at every call because random bytes are
// mixed in. An obfuscation of the system's own, not a cipher. Its constants are shared by
// every program of the system and must never change once files have been written.
class TSymEncoder
{
public:
    static constexpr int maxWordLength = 20;
    static constexpr int codedLength = 40;

    // The 40-character scrambled form of Value. Throws std::length_error for a Value longer
    // than maxWordLength, so that no caller can store an empty result in place of a secret;
    // nothing is changed then.
    QByteArray Encrypt(const QByteArray &Value);

    // The plain text of a 40-character scrambled form: bytes 4 to 23 of the block, zero bytes
    // left out. Any 40 characters are accepted without a check (a character outside the
    // alphabet counts as 0); a Value of another length comes back unchanged.
    QByteArray Decrypt(const QByteArray &Value);

    // The plain and the scrambled text of the last successful call.
    const QByteArray &word() const { return FWord; }
    const QByteArray &codedWord() const { return FCodedWord; }

private:
    QByteArray FWord;
    QByteArray FCodedWord;
};
