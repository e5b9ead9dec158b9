#pragma once

class Connection;
class DataSet;

// The link of a webshop payment method (PAYMENT) to one of the program's own payment modes
// (FIZMOD), by which an invoice made from a webshop order gets its payment mode.
namespace WebshopPaymentLinks {

// Links the method to the local payment mode; a localId of 0 unlinks it. Checked and written in
// one transaction: false, and nothing changed, when the method is gone (a download removed it)
// or the payment mode does not exist. The payments dataset (PaymentT) shows the change, on the same row.
bool SetLink(Connection &db, DataSet &payments, int paymentId, int localId);

// The local payment mode linked to the method; 0 when none (or the method is unknown).
int LinkOf(Connection &db, int paymentId);

} // namespace WebshopPaymentLinks
