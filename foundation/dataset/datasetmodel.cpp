#include "foundation/dataset/datasetmodel.h"

#include "foundation/shared/silentabort.h"

using namespace Qt::StringLiterals;

DataSetModel::DataSetModel(DataSet &dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
{
    m_dataSet.addLink(this);
    rebuild();
}

DataSetModel::~DataSetModel()
{
    if (!m_dataSetGone)
        m_dataSet.removeLink(this);
}

void DataSetModel::dataSetDestroyed()
{
    beginResetModel();
    m_dataSetGone = true;
    m_effectiveColumns.clear();
    m_rowCount = 0;
    endResetModel();
}

void DataSetModel::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    rebuild();
}

const QList<GridColumn> &DataSetModel::columns() const
{
    return m_columns;
}

void DataSetModel::setColumnTitle(int column, const QString &title)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].title = title;
    if (!m_columns[column].visible)
        return;
    int shown = 0;
    for (int i = 0; i < column; ++i)
        shown += m_columns[i].visible ? 1 : 0;
    if (shown >= m_effectiveColumns.size())
        return;
    m_effectiveColumns[shown].title = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, shown, shown);
}

void DataSetModel::refreshTitles()
{
    if (!m_effectiveColumns.isEmpty())
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_effectiveColumns.size()) - 1);
}

Field *DataSetModel::fieldAt(int column) const
{
    if (column < 0 || size_t(column) >= m_fieldIndexes.size())
        return nullptr;
    const int index = m_fieldIndexes[size_t(column)];
    if (index < 0 || index >= m_dataSet.fieldCount())
        return nullptr;
    return &m_dataSet.field(index);
}

int DataSetModel::currentRow() const
{
    return m_currentRow;
}

void DataSetModel::setCurrentRow(int row)
{
    if (m_dataSetGone || !m_dataSet.isActive() || row < 0 || row >= m_rowCount || row == cursorRow())
        return;
    m_dataSet.setRecNo(row + 1);
}

void DataSetModel::setErrorHandler(std::function<void(const std::exception &error)> handler)
{
    m_errorHandler = std::move(handler);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_effectiveColumns.size());
}

// Views ask with invalid indexes on purpose; checkIndex() would log each of them.
bool DataSetModel::isCell(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.row() < m_rowCount &&
           index.column() < m_effectiveColumns.size();
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!isCell(index))
        return QVariant();
    const GridColumn &column = m_effectiveColumns.at(index.column());
    const Field *field = fieldAt(index.column());
    if (!field)
        return QVariant();
    if (role == Qt::TextAlignmentRole) {
        // A column aligned only sideways (a centred unit) stands in the middle of the row like
        // the others, not at its top.
        Qt::Alignment alignment = column.alignment ? column.alignment : field->alignment();
        if (!(alignment & Qt::AlignVertical_Mask))
            alignment |= Qt::AlignVCenter;
        return QVariant::fromValue(alignment);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();

    const int row = index.row();
    // While the controls are disabled the dataset may already hold fewer rows than announced.
    if (!m_dataSet.isActive() || row >= m_dataSet.fetchedRecordCount())
        return QVariant();
    // The first row read is shown: the rows before it are read once the view is done painting.
    if (row == 0 && !m_fetchBeforeQueued && !m_fetchFailed && m_dataSet.rowsWaitBefore()) {
        auto *self = const_cast<DataSetModel *>(this);
        self->m_fetchBeforeQueued = true;
        QMetaObject::invokeMethod(self, &DataSetModel::fetchBefore, Qt::QueuedConnection);
    }
    // Painting must never throw into Qt; a handler that fails shows an empty cell.
    try {
        // The current row may be under edit: its values live in the fields, not in the rows.
        if (row == cursorRow())
            return role == Qt::DisplayRole ? QVariant(field->displayText()) : field->value();
        if (role == Qt::DisplayRole)
            return m_dataSet.displayTextAt(row, field->index());
        return m_dataSet.valueAt(row, field->index());
    } catch (const std::exception &) {
        return QVariant();
    }
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || m_dataSetGone || !m_dataSet.isActive() || !isCell(index) ||
        !(flags(index) & Qt::ItemIsEditable))
        return false;
    Field *field = fieldAt(index.column());
    // A field rule that rejects the value must not unwind through Qt's item views.
    try {
        if (index.row() != cursorRow())
            m_dataSet.setRecNo(index.row() + 1);
        if (m_dataSet.state() == DataSetState::Browse)
            m_dataSet.edit();
        if (value.typeId() == QMetaType::QString)
            field->setText(value.toString());
        else
            field->setValue(value);
        return true;
    } catch (const SilentAbort &) {
        return false;
    } catch (const std::exception &error) {
        if (m_errorHandler)
            m_errorHandler(error);
        return false;
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_effectiveColumns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &column = m_effectiveColumns.at(section);
    if (role == Qt::DisplayRole) {
        if (!column.title.isEmpty())
            return column.title;
        if (const Field *field = fieldAt(section))
            return field->displayLabel();
        // A closed dataset has no fields: the label kept for the name stands in.
        const QString kept = m_dataSetGone ? QString() : m_dataSet.keptFieldLabel(column.fieldName);
        return kept.isEmpty() ? column.fieldName : kept;
    }
    return QVariant();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const Field *field = fieldAt(index.column());
    const bool stored =
        field && (field->kind() == FieldKind::Data || field->kind() == FieldKind::Internal);
    if (stored && !field->isReadOnly() && !m_effectiveColumns.at(index.column()).readOnly)
        result |= Qt::ItemIsEditable;
    return result;
}

void DataSetModel::activeChanged(bool active)
{
    Q_UNUSED(active)
    rebuild();
}

void DataSetModel::dataSetChanged()
{
    rebuild();
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_dataSetGone && !m_fetchFailed && m_dataSet.rowsWaitAfter();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        readMoreRows();
}

// Called by the views while they lay out or paint: nothing may unwind through them.
void DataSetModel::readMoreRows(bool before)
{
    try {
        if (before)
            m_dataSet.fetchMoreBefore();
        else
            m_dataSet.fetchMore();
    } catch (const SilentAbort &) {
        m_fetchFailed = true;
    } catch (const std::exception &error) {
        m_fetchFailed = true;
        if (m_errorHandler)
            m_errorHandler(error);
    }
}

// Rows added at the end only: the views keep their place and selection.
void DataSetModel::rowsAppended()
{
    const int count = m_dataSet.isActive() ? m_dataSet.fetchedRecordCount() : 0;
    if (count <= m_rowCount) {
        rebuild();
        return;
    }
    beginInsertRows(QModelIndex(), m_rowCount, count - 1);
    m_rowCount = count;
    endInsertRows();
}

void DataSetModel::fetchBefore()
{
    m_fetchBeforeQueued = false;
    if (!m_fetchFailed && m_dataSet.rowsWaitBefore())
        readMoreRows(true);
}

// Rows added before the first: the views keep their place (the rows they showed) and selection.
void DataSetModel::rowsPrepended(int count)
{
    const int rows = m_dataSet.isActive() ? m_dataSet.fetchedRecordCount() : 0;
    if (count <= 0 || rows != m_rowCount + count) {
        rebuild();
        return;
    }
    beginInsertRows(QModelIndex(), 0, count - 1);
    m_rowCount = rows;
    endInsertRows();
    // The views' current index moved down with its row; told again, they would scroll to it.
    m_currentRow = cursorRow();
}

void DataSetModel::dataSetScrolled(int oldRow, int newRow)
{
    Q_UNUSED(oldRow)
    if (rowCountChanged()) {
        rebuild();
        return;
    }
    Q_UNUSED(newRow) // the dataset's own position is the one to follow
    const int row = cursorRow();
    if (row == m_currentRow)
        return;
    m_currentRow = row;
    Q_EMIT currentRowChanged(m_currentRow);
}

void DataSetModel::recordChanged(const Field *field)
{
    Q_UNUSED(field) // calculated and look-up fields of the row may follow any field
    if (rowCountChanged()) {
        rebuild();
        return;
    }
    rowChanged(cursorRow());
}

void DataSetModel::editingChanged(DataSetState state)
{
    Q_UNUSED(state)
    if (rowCountChanged()) {
        rebuild();
        return;
    }
    rowChanged(cursorRow());
}

void DataSetModel::rebuild()
{
    if (m_dataSetGone)
        return;
    // A dataset waiting for its first use opens now, before the reset: its opening tells this
    // model, and a rebuild must not begin again inside itself while it reads the fields.
    if (m_dataSet.opensWhenUsed() && m_dataSet.isActive())
        return; // rebuilt when the opening told it
    beginResetModel();
    m_effectiveColumns.clear();
    if (!m_columns.isEmpty()) {
        for (const GridColumn &column : std::as_const(m_columns)) {
            if (column.visible)
                m_effectiveColumns.append(column);
        }
    } else {
        for (int i = 0; i < m_dataSet.fieldCount(); ++i) {
            const Field &field = m_dataSet.field(i);
            if (field.isVisible()) {
                GridColumn column;
                column.fieldName = field.name();
                m_effectiveColumns.append(column);
            }
        }
    }
    m_fieldIndexes.clear();
    m_fieldIndexes.reserve(size_t(m_effectiveColumns.size()));
    for (const GridColumn &column : std::as_const(m_effectiveColumns)) {
        const Field *field = m_dataSet.findField(column.fieldName);
        m_fieldIndexes.push_back(field ? field->index() : -1);
    }
    m_rowCount = m_dataSet.isActive() ? m_dataSet.fetchedRecordCount() : 0;
    m_fetchFailed = false;
    m_currentRow = cursorRow();
    endResetModel();
    // A reset drops the views' current index; this puts it back on the cursor.
    Q_EMIT currentRowChanged(m_currentRow);
}

bool DataSetModel::rowCountChanged() const
{
    return (m_dataSet.isActive() ? m_dataSet.fetchedRecordCount() : 0) != m_rowCount;
}

int DataSetModel::cursorRow() const
{
    if (!m_dataSet.isActive() || m_dataSet.isEmpty())
        return -1;
    return m_dataSet.recNo() - 1;
}

void DataSetModel::rowChanged(int row)
{
    if (row < 0 || row >= m_rowCount || m_effectiveColumns.isEmpty())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, int(m_effectiveColumns.size()) - 1));
}

#include "moc_datasetmodel.cpp"
