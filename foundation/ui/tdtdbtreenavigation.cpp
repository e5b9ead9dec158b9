// Walking the bound dataset in tree order, and moving nodes by drag and drop.

#include "foundation/ui/tdtdbtreeview.h"

#include "foundation/shared/silentabort.h"

using namespace Qt::StringLiterals;

// A configured has-children field decides by its value alone; without one, or when the dataset
// lacks it, a record is searched whose parent is the current key.
bool TDTDBTreeView::RecordHasChildren()
{
    if (!dataAvailable() || m_dataSet->isEmpty())
        return false;
    if (!FDBTreeFields.HasChildrenFieldName().isEmpty()) {
        if (const Field *field = m_dataSet->findField(FDBTreeFields.HasChildrenFieldName()))
            return field->asBoolean();
    }
    return parentHasChildren(boundKey());
}

bool TDTDBTreeView::CanGoDown()
{
    return RecordHasChildren();
}

bool TDTDBTreeView::CanGoUp()
{
    if (!dataAvailable() || m_dataSet->isEmpty())
        return false;
    return m_dataSet->fieldByName(FDBTreeFields.ParentFieldName()).asString() !=
           FDBTreeFields.ParentOfRootValue();
}

void TDTDBTreeView::GoTop()
{
    if (!FCloneDataSet || !dataAvailable())
        return;
    // Filtering also puts the clone on the first root. With no roots the clone is empty and
    // SyncSourceToClone leaves the bound cursor alone.
    filterClone(FDBTreeFields.ParentOfRootValue());
    SyncSourceToClone();
}

void TDTDBTreeView::GoDown()
{
    if (!FCloneDataSet || !CanGoDown())
        return;
    SyncCloneToSource();
    // The key is read before the new filter takes effect, so the clone ends on the record's first
    // child.
    filterClone(cloneKey());
    SyncSourceToClone();
}

void TDTDBTreeView::GoUp()
{
    if (!FCloneDataSet || !CanGoUp())
        return;
    SyncCloneToSource();
    bool found = false;
    const QString parent = FCloneParentField->asString();
    const QString grandParent = parentOf(parent, &found);
    if (!found)
        return;
    // The parent is found among its own siblings: from record 9 under 5 under 1, the filter takes
    // parent 1 and locate lands on 5.
    filterClone(grandParent);
    FCloneDataSet->locate(FDBTreeFields.KeyFieldName(), parent);
    SyncSourceToClone();
}

// Depth first: into the children, else to the next sibling, else up to the parent's next
// sibling. Past the last record the cursor stays and EndOfTree is set.
void TDTDBTreeView::Next()
{
    if (FEndOfTree || !FCloneDataSet || !dataAvailable() || m_dataSet->isEmpty())
        return;
    if (RecordHasChildren()) {
        GoDown();
        return;
    }
    const QString start = boundKey();
    QString key = start;
    // Parents running in a circle must not keep the walk going for ever.
    for (int steps = 0; steps <= m_lookup->recordCount(); ++steps) {
        bool found = false;
        const QString parent = parentOf(key, &found);
        if (!found)
            break;
        // If 2 is the last child of root 1 and root 3 follows, the pass for 2 hits eof, key
        // becomes 1, and the next pass lands on 3.
        filterClone(parent);
        if (FCloneDataSet->locate(FDBTreeFields.KeyFieldName(), key)) {
            FCloneDataSet->next();
            if (!FCloneDataSet->eof()) {
                SyncSourceToClone();
                return;
            }
        }
        if (parent == FDBTreeFields.ParentOfRootValue())
            break;
        key = parent;
    }
    FCloneDataSet->setFiltered(false);
    FCloneDataSet->locate(FDBTreeFields.KeyFieldName(), start);
    // The clone is back on the start record, so the sync below finds equal keys and moves nothing;
    // a scroll would clear this flag in SyncTreeToDataSet.
    FEndOfTree = true;
    SyncSourceToClone();
}

void TDTDBTreeView::DragDropNode(QTreeWidgetItem *A, QTreeWidgetItem *B)
{
    TDTNodeItem *dragged = GetListNode(A);
    TDTNodeItem *target = GetListNode(B);
    if (!dragged || !target || A == B || !dataAvailable())
        return;
    // Looks for A among B's ancestors, since a record placed under its own descendant would close
    // a circle of parents.
    for (const QTreeWidgetItem *up = B->parent(); up; up = up->parent()) {
        if (up == A)
            return;
    }
    if (!Question(u"Move node %1 into node %2?"_s.arg(dragged->FCaption.trimmed(),
                                                      target->FCaption.trimmed())))
        return;
    try {
        if (!m_dataSet->locate(FDBTreeFields.KeyFieldName(), dragged->FKey))
            return;
        m_dataSet->edit();
        // The node is not moved here: the field change comes back through DataRecordChanged, which
        // makes it again under the new parent.
        m_dataSet->fieldByName(FDBTreeFields.ParentFieldName()).setAsString(target->FKey);
        m_dataSet->post();
    } catch (const SilentAbort &) {
        return;
    } catch (const std::exception &error) {
        Information(QString::fromUtf8(error.what()));
    }
}
