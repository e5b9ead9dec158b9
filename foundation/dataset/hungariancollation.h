#pragma once

#include <QByteArray>
#include <QStringView>

#include <string>

// Sort keys that order text as a Hungarian reader expects: the alphabet's own letters (cs, dzs,
// gy, ly, ny, sz, ty, zs, ö, ü) sort as letters of their own, an accent only decides between
// otherwise equal words (a before á, ö before ő), and case decides last (lower first). Blanks and
// punctuation come before digits, digits before letters. Two keys compare with memcmp, so an
// index sorts by comparing bytes only.
namespace HungarianCollation {

// Appends the key of text to key. The key is prefix-free (it ends in a 0 byte that appears
// nowhere else), so keys of several fields can be joined and still compare field by field.
void appendSortKey(std::string &key, QStringView text, bool caseInsensitive);

QByteArray sortKey(QStringView text, bool caseInsensitive = false);

// <0, 0 or >0, as the keys of a and b compare.
int compare(QStringView a, QStringView b, bool caseInsensitive = false);

} // namespace HungarianCollation
