#pragma once

#include <QString>

// The condition of a search box on a field: a two-letter text whose second letter is an
// accented Hungarian letter is matched as typed, anything else without regard to case.
QString filterTextToSearch(const QString &fieldName, const QString &searchText);
