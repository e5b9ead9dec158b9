#pragma once

#include <QString>

class DataSetModel;

// The position of the first column of a grid that shows the field (names compared ignoring case);
// -1 when the grid shows no such column or has no data source. A grid hands over the model it
// shows (TKvDBGridXE::dataModel()); columns are counted as the grid shows them, so the result
// can be made the grid's current column.
int GetColumnsIndexByName(const DataSetModel *Grid, const QString &FieldName);
