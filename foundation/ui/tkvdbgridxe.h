#pragma once

#include "foundation/dataset/datasetmodel.h"

#include <QColor>
#include <QFlags>
#include <QHash>
#include <QList>
#include <QTableView>

#include <exception>
#include <functional>
#include <memory>

class ColorScheme;
class QPainter;
class KvGridDelegate;
class KvGridIndicator;
class KvGridTitles;

enum TDBGridOption {
    dgEditing = 0x1,
    dgAlwaysShowEditor = 0x2,
    dgTitles = 0x4,
    dgIndicator = 0x8,
    dgColLines = 0x10,
    dgRowLines = 0x20,
    dgTabs = 0x40,
    dgRowSelect = 0x80,
    dgCancelOnExit = 0x100,
    dgMultiSelect = 0x200,
};
Q_DECLARE_FLAGS(TDBGridOptions, TDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDBGridOptions)

// One cell as the grid's column-drawing event sees it: the painted row (not the cursor's) with
// its record number and flags.
struct TKvGridDrawCell
{
    QPainter *painter = nullptr;
    QRect rect;
    int column = -1;
    const Field *field = nullptr; // null when the column names no field of the dataset
    QString text;                 // the display text drawn
    int row = -1;                 // view row, 0-based
    int recNo = 0;                // record number, 1-based
    bool current = false;         // the dataset's current row
    bool selected = false;        // marked in the multi-selection
    const DataSet *dataSet = nullptr;
    QColor background; // the colour the grid filled the cell with

    // A value of the painted row (the edit buffer when it is the current row).
    QVariant value(const QString &fieldName) const;
};

// The data grid painted in the program's colour scheme: alternate row colours, the current row
// and the marked rows in the scheme's selection colours, one column that absorbs the free width
// (the others keep theirs; columns wider than the grid scroll sideways),
// the row-marking multi-selection and in-grid editing that appends and cancels rows like the
// platform's data grid.
class TKvDBGridXE : public QTableView
{
    Q_OBJECT
public:
    explicit TKvDBGridXE(QWidget *parent = nullptr);
    ~TKvDBGridXE() override;

    // The grid's data source; null unbinds. The dataset must outlive the binding.
    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const;
    DataSetModel *dataModel() const { return m_model.get(); }

    // Columns shown; empty: every visible field. Kept across data sources.
    void setColumns(const QList<GridColumn> &columns);
    QList<GridColumn> columns() const { return m_columns; }
    void setColumnFieldName(int column, const QString &fieldName);
    // The title of a column by its position; the rows and the widths stay as they are.
    void setColumnTitle(int column, const QString &title);
    // Pixel widths by column position; re-applied whenever the rows are rebuilt.
    void setColumnWidths(const QList<int> &widths);
    // Texts the column shows whole (the longest entry of a list, a number's longest form): it is
    // never narrower than the widest of them needs in the grid's font. A date column holds its
    // dates whole without them.
    void setColumnSamples(int column, const QStringList &texts);
    // Title alignments by column position; left where none is given.
    void setTitleAlignments(const QList<Qt::Alignment> &alignments);
    Qt::Alignment titleAlignment(int column) const;

    TDBGridOptions Options() const { return m_options; }
    void setOptions(TDBGridOptions options);

    int StrechedColumnIndex() const { return m_strechedColumnIndex; }
    void setStrechedColumnIndex(int index);
    ColorScheme *ColorDesigner() const { return m_colorDesigner; }
    void setColorDesigner(ColorScheme *scheme);
    // Stretches, then applies the scheme again.
    void ForceResize();

    // Bookmarks of the rows marked in the multi-selection; cleared when the dataset closes or
    // its rows are rebuilt.
    const QList<Bookmark> &SelectedRows() const { return m_selectedRows; }
    bool isRowSelected(int row) const;
    void setCurrentRowSelected(bool selected);
    void clearSelectedRows();

    // Runs after each cell is drawn.
    std::function<void(const TKvGridDrawCell &cell)> OnDrawColumnCell;
    // Errors of moves and edits the user started (a rule refusing a value, a failed post); unset,
    // they go to the program's central error handler.
    void setErrorHandler(std::function<void(const std::exception &error)> handler);
    // Text typed into a number cell that is no number, or could be two: refused in words, through
    // the error handler when one is set (a TypedNumberRefused), else as a warning.
    void refuseTypedNumberText(const QString &typed);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    friend class KvGridDelegate;
    class Link;

    void stretch();
    // The rows as high as the font's line with room for accents above it.
    void fitRowHeight();
    void applyColumnWidths();
    // The width a column takes: the width given it (in pixels, or in characters of the grid's
    // font), never narrower than its title and than its samples need.
    int columnWidthFor(int column) const;
    // The stretched column is never narrower than that, however narrow the grid: the grid
    // scrolls sideways instead.
    int stretchedMinimum() const;
    // The width the column's samples (its own, a date field's) need.
    int samplesWidth(int column) const;
    // The width the header needs to show the column's title whole.
    int titleWidth(int column) const;
    // Columns narrower than their titles widened (new titles), the others left as they are.
    void fitTitles();
    void applyHeaderColors();
    void followCursor(int row);
    void moveToRow(int row, int column);
    bool canAppend() const;
    void appendRow(int column);
    void cancelUntouchedInsert();
    bool guard(const std::function<void()> &work);
    int editColumnStep(int column, int step) const;

    std::unique_ptr<DataSetModel> m_model;
    std::unique_ptr<Link> m_link;
    QList<GridColumn> m_columns;
    QList<int> m_columnWidths;
    QList<Qt::Alignment> m_titleAlignments;
    QHash<int, QStringList> m_columnSamples;
    QHash<int, int> m_appliedWidths; // the width the grid last gave each column
    TDBGridOptions m_options;
    int m_strechedColumnIndex = -1;
    ColorScheme *m_colorDesigner = nullptr;
    QList<Bookmark> m_selectedRows;
    std::function<void(const std::exception &error)> m_errorHandler;
    KvGridDelegate *m_delegate = nullptr;
    KvGridIndicator *m_indicator = nullptr;
    bool m_following = false;
    int m_columnBeforeReset = 0; // the current column when the model last reset
};
