#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The digests and the cipher of the tax authority's interface, over OpenSSL's libcrypto.
namespace QuilmoCrypto {

// 128 upper-case hexadecimal digits.
QString sha512Hex(const QByteArray &data);
QString sha3_512Hex(const QByteArray &data);

// AES-128 in ECB mode with PKCS#7 padding removed; nothing when the key is not 16 bytes, or
// the data is not whole blocks or carries no valid padding (as a wrong key gives).
std::optional<QByteArray> aes128EcbDecrypt(const QByteArray &data, const QByteArray &key);
// The counterpart, for the fake authority of the tests and for checks.
QByteArray aes128EcbEncrypt(const QByteArray &data, const QByteArray &key);

} // namespace QuilmoCrypto
