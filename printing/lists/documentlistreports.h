#pragma once

#include "printing/engine/reportengine.h"

#include <QString>
#include <QStringList>

class DataSet;
class TReportForm;

// The printed lists of the stored documents, one row per document, grouped by currency (each
// currency on its own page), with the filter line of the list they print. A deleted document's
// cells print struck out in grey; the rows after it print normally.

// Quotations: number, date, customer, note and gross, with the group's gross.
PreparedReport printQuotationList(TReportForm &form, DataSet &rows, const QString &filter);
// Delivery notes: as the quotations, and a mark on the notes an invoice was made from.
PreparedReport printDeliveryNoteList(TReportForm &form, DataSet &rows, const QString &filter);
// Goods receipts: number, supplier's invoice number, the dates, supplier, net, VAT and gross,
// with the group's sums.
PreparedReport printGoodsReceiptList(TReportForm &form, DataSet &rows, const QString &filter);
// The goods-receipt summary: the list's columns and sums per currency, closed by the total
// lines given (in the default currency).
PreparedReport printGoodsReceiptSummary(TReportForm &form, DataSet &rows, const QString &filter,
                                        const QStringList &totals);
// Cash-in (incoming) or cash-out vouchers: number "n/year", date, amount, the parties, title,
// cashier and till, grouped by the currency's display text on one run of pages, with the
// group's amount.
PreparedReport printCashVoucherList(TReportForm &form, DataSet &rows, bool cashIn,
                                    const QString &filter);
// The till receipts: number, date and time, total, currency, clerk and the invoice made of the
// receipt, under the list's own column labels; a reversed receipt prints struck out in grey.
PreparedReport printTillReceiptList(TReportForm &form, DataSet &rows, const QString &filter);
