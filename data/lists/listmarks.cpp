/*
 * Keeps row marks in the list's own SELECTED field, so setting or clearing one is an edit and post
 * of that row. The bulk operations check usable first, then give walkMarks a row count, a test of
 * the mark and the work for the rows that pass. Key presses come in through applyMarkKey, which
 * picks the operation.
 */
#include "data/lists/listmarks.h"

#include "data/datamodule/datasetrules.h"
#include "data/lists/listdatasets.h"
#include "foundation/dataset/dataset.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString SelectedField = u"SELECTED"_s;

void setMark(DataSet &list, bool marked)
{
    list.edit();
    list.fieldByName(SelectedField).setAsBoolean(marked);
    list.post();
}

// Runs work on each row (view position, 0-based) of the first count rows whose mark passes
// the test, with the list quiet, and returns to the row that was current.
void walkMarks(DataSet &list, int count, const std::function<bool(bool marked)> &test,
               const std::function<void()> &work)
{
    const int field = list.fieldByName(SelectedField).index();
    QuietListWalk quiet(list);
    // The count is taken before the walk and rows are addressed by position, so work must not
    // remove or reorder rows.
    for (int row = 0; row < count; ++row) {
        if (!test(list.valueAt(row, field).toBool()))
            continue;
        // valueAt counts rows from 0 and setRecNo from 1; testing by valueAt first means only rows
        // that pass become current.
        list.setRecNo(row + 1);
        work();
    }
}

bool usable(const DataSet &list)
{
    return list.isActive() && !list.isEmpty() && list.findField(SelectedField);
}

} // namespace

void toggleMarkAndNext(DataSet &list)
{
    if (!usable(list))
        return;
    setMark(list, !list.fieldByName(SelectedField).asBoolean());
    list.next();
}

void clearMarks(DataSet &list)
{
    if (!usable(list))
        return;
    walkMarks(
        list, list.fetchedRecordCount(), [](bool marked) { return marked; },
        [&list] { setMark(list, false); });
}

void forEachMarkedRow(DataSet &list, const std::function<void()> &work)
{
    if (!usable(list))
        return;
    walkMarks(list, list.fetchedRecordCount(), [](bool marked) { return marked; }, work);
}

void markAll(DataSet &list)
{
    if (!usable(list))
        return;
    // Rows already marked fail the test and are not posted again.
    walkMarks(
        list, list.recordCount(), [](bool marked) { return !marked; },
        [&list] { setMark(list, true); });
}

void invertMarks(DataSet &list)
{
    if (!usable(list))
        return;
    // walkMarks makes each row current before the work runs, so the negation reads that row's own
    // mark.
    walkMarks(
        list, list.recordCount(), [](bool) { return true; },
        [&list] { setMark(list, !list.fieldByName(SelectedField).asBoolean()); });
}

bool isSelectionNearCursor(DataSet &list)
{
    if (!usable(list))
        return false;
    if (list.fieldByName(SelectedField).asBoolean())
        return true;
    const int recNo = list.recNo();
    // At recNo 5 the row before is view position 3; the first row has none before it.
    return recNo >= 2 && list.valueAt(recNo - 2, list.fieldByName(SelectedField).index()).toBool();
}

int markedCount(DataSet &list)
{
    return ListDataSets::CountMarkedRows(list, SelectedField, true);
}

bool applyMarkKey(DataSet &list, int key, bool keypad)
{
    if (key == Qt::Key_Insert) {
        toggleMarkAndNext(list);
        return true;
    }
    // Insert counts on either part of the keyboard, the signs only on the pad.
    if (!keypad)
        return false;
    switch (key) {
    case Qt::Key_Plus:
        markAll(list);
        return true;
    case Qt::Key_Asterisk:
        invertMarks(list);
        return true;
    case Qt::Key_Minus:
        clearMarks(list);
        return true;
    default:
        return false;
    }
}
