#pragma once

#include <QString>

// The terms of an ORDER BY ("A, B DESC") each turned the other way ("A DESC,B"): the same rows in
// the opposite order, for a list that reads its last rows first.
QString reversedOrderTerms(const QString &terms);
