#pragma once

#include "foundation/dataset/dataset.h"

#include <QByteArray>
#include <QStringView>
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

// A value column and the column its stored key is kept in, with that column's width; the
// customer and products pages walk the keys' indexes in their orders.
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

// The products page's stored keys: the default language's names carry the name's Hungarian
// collation key (PRODUCTDESCRIPTION.NAMEKEY), cut to the column's width; a longer key only
// leaves names alike over their first bytes in the order the engine finds them.
inline constexpr qsizetype ProductNameKeyWidth = 250;
QByteArray productNameKey(QStringView name);
// The item number and the barcode carry the stored key of their value, in these columns of
// PRODUCT (the values, 15 and 13 characters, give shorter keys).
inline constexpr StoredKeyColumn ProductKeyColumns[] = {{"ARTICLENR", "ARTICLENRKEY", 100},
                                                        {"BARCODE", "BARCODEKEY", 100}};

} // namespace DataSetSortKey
