#pragma once

#include "documents/editor/documentlist.h"

#include <QString>

#include <functional>

class DataSet;

// The list of closed goods receipts (documentListStatement) with their sums: paid or unpaid
// receipts through the type filter, the supplier through the partner filter, ordered by date,
// number, supplier, due date or note.
const DocumentListKind &goodsReceiptListKind();

// The lines of a stored goods receipt as its view shows them: number, name, quantity, unit, the
// VAT's name ("-" on a foreign-currency receipt or for a VAT key without its row), the unit
// price (gross with grossPrices) and the gross value ERTEK.
DocumentListStatement goodsReceiptViewLinesStatement(int receiptId, bool grossPrices);

// The list's column captions (the translation provider's texts of their keys), which the CSV
// export writes as its header when asked.
void captionGoodsReceiptList(DataSet &list, const std::function<QString(const QString &)> &text);

// The goods-receipt list written into a CSV file: its ten columns (number, date, supplier, gross,
// currency, payment mode, due date, payment date, note, stock flag) with the field names or,
// with labelHeader, their captions between markers. An empty separator or marker takes ";" and
// the double quote. A file that cannot be written throws std::runtime_error naming it; the list
// is left at its end.
void exportGoodsReceiptList(DataSet &list, const QString &fileName, const QString &separator,
                            const QString &marker, bool labelHeader);
