/*
 * Lists one field's text for every record of a dataset and keeps the selection and the current
 * record in step. The link passes dataset events on to the combo, and selectionChanged moves the
 * dataset. FOldIndex remembers the row that moves are measured from; FReading and FChanging stop
 * each direction from setting off the other.
 */
#include "foundation/ui/tdbviewcombo.h"

#include "foundation/shared/silentabort.h"
#include "foundation/ui/slotguard.h"

#include <QKeyEvent>

void TViewComboLink::activeChanged(bool active)
{
    if (!active) {
        FDataField = nullptr;
        FDBViewCombo.clear();
        FDBViewCombo.FOldIndex = -1;
        return;
    }
    FDBViewCombo.resolveField();
    FDBViewCombo.Refresh();
}

void TViewComboLink::dataSetChanged()
{
    DataSet *dataSet = FDBViewCombo.m_dataSet;
    // The list is rebuilt only in the Browse state, so an edit in progress does not disturb it.
    if (!dataSet || FReading || dataSet->state() != DataSetState::Browse)
        return;
    FDBViewCombo.Refresh();
}

// With item 4 selected, a scroll from row 10 to row 12 selects item 6. Scrolls during
// selectionChanged are ignored, since it sets the selection itself.
void TViewComboLink::dataSetScrolled(int oldRow, int newRow)
{
    if (FReading || FDBViewCombo.FChanging)
        return;
    // The selection moves as far as the dataset did, and stays the record's item.
    const int index = FDBViewCombo.currentIndex() + (newRow - oldRow);
    FDBViewCombo.selectQuietly(index);
    FDBViewCombo.FOldIndex = FDBViewCombo.currentIndex();
}

TDBViewCombo::TDBViewCombo(QWidget *parent)
    : QComboBox(parent)
    , m_link(std::make_unique<TViewComboLink>(*this))
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, &TDBViewCombo::selectionChanged);
}

TDBViewCombo::~TDBViewCombo()
{
    // Without this the dataset would keep a pointer to a destroyed link.
    if (m_dataSet)
        m_dataSet->removeLink(m_link.get());
}

void TDBViewCombo::setDataSource(DataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->removeLink(m_link.get());
    m_dataSet = dataSet;
    m_link->FDataField = nullptr;
    if (m_dataSet)
        m_dataSet->addLink(m_link.get());
    resolveField();
    Refresh();
}

void TDBViewCombo::setDataField(const QString &fieldName)
{
    m_link->FDataFieldName = fieldName;
    m_link->FDataField = nullptr;
    resolveField();
    Refresh();
}

void TDBViewCombo::resolveField()
{
    // A field already found is kept, so callers reset it to null to force a new search.
    if (m_dataSet && m_dataSet->isActive() && !m_link->FDataField)
        m_link->FDataField = m_dataSet->findField(m_link->FDataFieldName);
}

void TDBViewCombo::Refresh()
{
    if (!m_dataSet || !m_dataSet->isActive() || !m_link->FDataField)
        return;
    m_link->FReading = true;
    QStringList items;
    const int fieldIndex = m_link->FDataField->index();
    const int count = m_dataSet->recordCount();
    for (int row = 0; row < count; ++row)
        items.append(m_dataSet->displayTextAt(row, fieldIndex));
    // The current record's own position, so that equal records cannot be mistaken for it.
    const int current = m_dataSet->isEmpty() ? -1 : m_dataSet->recNo() - 1;
    const QSignalBlocker blocker(this);
    clear();
    addItems(items);
    setCurrentIndex(current);
    FOldIndex = current;
    m_link->FReading = false;
}

// Acts like a user's choice: setting the index in code does not emit activated, so the handler is
// called directly.
void TDBViewCombo::setItemIndex(int index)
{
    selectQuietly(index);
    selectionChanged(currentIndex());
}

void TDBViewCombo::selectQuietly(int index)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

// The user's choice moves the dataset by as many records as the selection moved.
void TDBViewCombo::selectionChanged(int index)
{
    if (FChanging)
        return;
    FChanging = true;
    bool moved = true;
    try {
        // Going from item 2 to item 5 moves by 3. If either index is -1 nothing moves, but the new
        // index is still remembered.
        if (m_dataSet && m_dataSet->isActive() && FOldIndex >= 0 && index >= 0)
            m_dataSet->moveBy(index - FOldIndex);
    } catch (const SilentAbort &) {
        moved = false;
    } catch (const std::exception &) {
        handleException(this, std::current_exception());
        moved = false;
    }
    if (moved) {
        FOldIndex = index;
    } else {
        // The dataset refused the move; the selection goes back to where it stands.
        FOldIndex = m_dataSet->isEmpty() ? -1 : m_dataSet->recNo() - 1;
        selectQuietly(FOldIndex);
    }
    FChanging = false;
    // Runs after a refused move too, with FChanging already cleared, so the handler may select
    // again.
    if (OnChange)
        OnChange();
}

// Key releases are the combo's own; no key-up handler sees them.
void TDBViewCombo::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
}

#include "moc_tdbviewcombo.cpp"
