#pragma once

#include "exchange/import/importdata.h"

// The local record made from a staged invoice's values for a sender's key that has no local
// counterpart yet (customer, pay mode or currency), paired with the key at once. Record and
// pairing are written in one transaction; the staged rows of the key are checked again.
// Returns the new record's id. A currency is made with its exchange factor unset (0): the
// conversions refuse it until the user sets the factor in the currency list. Products are made
// through the product editor, not here (false for them).
bool canCreateLocalFromStaged(PairingKind kind);
int createLocalFromStaged(ImportData &data, PairingKind kind, qint64 invoiceId, qint64 foreignKey,
                          const QString &foreignName);
