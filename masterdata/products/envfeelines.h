#pragma once

#include <QList>
#include <QString>

class DataSet;
class TDataForm;

// The environmental fee items of an invoice draft line: which of its product's fee items go
// onto the line (the fee picker) and the entries the picker lists.
namespace EnvFeeLines {

// A picker entry: the fee code cut to 13 characters and twelve blanks, " | ", the name, and the
// fee item's id between "<ID>" and "</ID>".
QString pickerEntry(const QString &code, const QString &name, int feeId);
// The fee item id of an entry; 0 when none can be read.
int pickerId(const QString &entry);
// What an entry shows: the text before "<ID>".
QString pickerText(const QString &entry);

// The product's fee items, as sorted picker entries.
QStringList productEntries(TDataForm &data, int productId);
// The fee item ids among the line's draft fee rows.
QList<int> lineFeeIds(TDataForm &data, int lineId);

// Replaces the line's draft fee rows with those of the chosen fee items (each with the
// product's quantity and the item's data) and sets the line's ENVFEEADDED to their number; the
// line is posted. All of it is written as one.
void rewriteLine(TDataForm &data, DataSet &line, const QList<int> &feeIds);

} // namespace EnvFeeLines
