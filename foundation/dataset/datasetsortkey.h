#pragma once

#include "foundation/dataset/dataset.h"

#include <QByteArray>
#include <QVariant>

#include <cstddef>
#include <string>

// The byte keys a dataset orders its rows by and finds a master's rows with: each value is
// encoded so that the keys compare byte by byte as the values do.
namespace DataSetSortKey {

// Compares two keys byte by byte; a key that is a prefix of the other sorts first.
int compareBytes(const char *a, size_t aSize, const char *b, size_t bSize);

// Appends one value so that keys compare as the values do: null first, then by type. Each
// value's bytes are prefix-free, so the values of several fields can follow one another.
void appendValue(std::string &key, const QVariant &value, FieldType type, bool caseInsensitive,
                 bool descending);

// The key a list stores beside a text value, so that the database's index of it walks the values
// in the list's own order: the value's key as a text field's, cut to the key column's width.
QByteArray storedKey(const QVariant &value, qsizetype width);

// A value column of the customers and the column its stored key is kept in, with that
// column's width; the customer page walks the keys' indexes in its orders.
struct StoredKeyColumn
{
    const char *value;
    const char *key;
    qsizetype width;
};
// Wide enough for the whole key of nearly every value; a longer key is cut, which only leaves
// values alike over their first bytes in the order of their names.
inline constexpr StoredKeyColumn CustomerKeyColumns[] = {{"NAME", "NAMEKEY", 400},
                                                         {"CITY", "CITYKEY", 200},
                                                         {"TAXNR", "TAXNRKEY", 60},
                                                         {"EMAIL", "EMAILKEY", 300},
                                                         {"COUNTRY", "COUNTRYKEY", 100}};

} // namespace DataSetSortKey
