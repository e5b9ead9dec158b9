#pragma once

#include "foundation/dataset/dataset.h"

#include <QAbstractTableModel>

#include <exception>
#include <functional>
#include <vector>

// One column of a grid over a dataset.
struct GridColumn
{
    QString fieldName;
    QString title;                // empty: the field's display label
    int width = 0;                // characters; 0: the field's display width
    Qt::Alignment alignment = {}; // none: the field's alignment
    bool visible = true;
    bool readOnly = false;
    bool hasButton = false; // the cell offers a button (ellipsis)
};

// Shows a dataset in Qt's item views: rows are the dataset's view, the current row follows the
// cursor both ways, and edits go through the fields (and so through their rules). Stays silent
// while the dataset's controls are disabled and resets when they are enabled again. The dataset
// must outlive the model.
class DataSetModel : public QAbstractTableModel, private DataLink
{
    Q_OBJECT
public:
    explicit DataSetModel(DataSet &dataSet, QObject *parent = nullptr);
    ~DataSetModel() override;

    DataSet &dataSet() const { return m_dataSet; }
    // False once the dataset was destroyed: the model is empty then and reads nothing.
    bool hasDataSet() const { return !m_dataSetGone; }

    // Empty: every visible field in order.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const;
    // The title of a column by its position among the columns given; the rows stay as they are.
    void setColumnTitle(int column, const QString &title);
    // The header shows its titles again (the fields' labels may have changed).
    void refreshTitles();
    Field *fieldAt(int column) const;

    int currentRow() const; // -1 when empty or closed
    // Moves the dataset's cursor (posting a pending edit first); its errors and a silent abort
    // reach the caller, which is a guarded slot.
    void setCurrentRow(int row);

    // A rejected edit makes setData() return false; any error other than a silent abort is
    // also handed here, so the grid can show it (through the dialog service).
    void setErrorHandler(std::function<void(const std::exception &error)> handler);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Rows of the dataset not read yet are read as the view scrolls to them: at the end, or,
    // after Last read the last rows first, before the first row once a view shows it.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    void fetchBefore(); // the rows before the first row read, when they wait unread

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    void activeChanged(bool active) override;
    void dataSetDestroyed() override;
    void dataSetChanged() override;
    void rowsAppended() override;
    void rowsPrepended(int count) override;
    void dataSetScrolled(int oldRow, int newRow) override;
    void recordChanged(const Field *field) override;
    void editingChanged(DataSetState state) override;

    void readMoreRows(bool before = false); // the dataset's next (or earlier) rows; a failure goes to the error handler
    bool isCell(const QModelIndex &index) const;
    void rebuild(); // model reset over the dataset's present rows and fields
    bool rowCountChanged() const;
    int cursorRow() const; // the dataset's current view row; -1 when none
    void rowChanged(int row);

    DataSet &m_dataSet;
    bool m_dataSetGone = false;
    QList<GridColumn> m_columns;
    QList<GridColumn> m_effectiveColumns;
    std::vector<int> m_fieldIndexes; // per effective column; -1 when the dataset lacks the field
    std::function<void(const std::exception &error)> m_errorHandler;
    int m_rowCount = 0;
    int m_currentRow = -1;
    bool m_fetchFailed = false; // reading on failed: not again until the rows change
    bool m_fetchBeforeQueued = false;
};
