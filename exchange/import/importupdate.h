#pragma once

#include "exchange/import/importdata.h"

// The paired master data brought up to date from a staged invoice before it is converted (when
// the user asks for it in the import window). Only the values the sender gave (non-empty) are
// written; items without a pairing are left alone. Each runs in one transaction; the number of
// records changed is returned, or Refused (nothing written) when the logged-in user lacks the
// Customers or Products right.
namespace ImportMasterUpdate {

inline constexpr int Refused = -1;

// The customer paired with the invoice's first line's customer key: name, bank account, address
// (its parts only when the customer keeps its address split), country, tax numbers, contact,
// discount (only above 0) and comment. Postal address, phone, e-mail and tax kinds stay.
int updateCustomer(ImportData &data, qint64 invoiceId);

// The products paired with the invoice's lines: name (every language), SZJ, VAT rate (the VAT
// key stays), article number, production number and bar code.
int updateProducts(ImportData &data, qint64 invoiceId);

} // namespace ImportMasterUpdate
