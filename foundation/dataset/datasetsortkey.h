#pragma once

#include "foundation/dataset/dataset.h"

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

} // namespace DataSetSortKey
