/*
 * Looks up a grid column by field name, scanning from column 0 and passing over columns that have
 * no field behind them.
 */
#include "gridcolumns.h"

#include "foundation/dataset/datasetmodel.h"

int GetColumnsIndexByName(const DataSetModel *Grid, const QString &FieldName)
{
    if (!Grid)
        return -1;
    for (int column = 0; column < Grid->columnCount(); ++column) {
        const Field *field = Grid->fieldAt(column);
        if (field && field->name().compare(FieldName, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}
