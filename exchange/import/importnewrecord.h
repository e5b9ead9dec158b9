#pragma once

#include "exchange/import/importdata.h"

// The local record made from a staged invoice's values for a sender's key that has no local
// counterpart yet (customer, product, pay mode or currency), paired with the key at once. Record
// and pairing are written in one transaction; the staged rows of the key are checked again.
// Returns the new record's id, or -1 when nothing was written (refusal, when given, then names
// the language key of the reason, if there is one to tell). A user without the right of the
// kind (pairingRight) makes nothing ("AccessDeniedInformation"). A currency is made with its exchange
// factor unset (0): the conversions refuse it until the user sets the factor in the currency
// list. A product takes its line's name, VAT key (by name, else by rate, else the default), unit
// (a new one when the list has none of that name), price in the local currency (the invoice's
// paired currency's factor; refused at factor 0), article number, barcode and discount; a name
// another product already has is refused ("CikkExistsError").
int createLocalFromStaged(ImportData &data, PairingKind kind, qint64 invoiceId, qint64 foreignKey,
                          const QString &foreignName, QString *refusal = nullptr);
