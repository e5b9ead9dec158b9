#pragma once

#include <QStringList>

// The country names the customer editor's country boxes offer (they accept free text too).
QStringList CustomerCountries();
