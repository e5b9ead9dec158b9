#pragma once

#include "documents/editor/draftgridkeys.h"

#include <QObject>
#include <QString>

#include <functional>

class QKeyEvent;
class QToolButton;
class TDataForm;
class TKvDBGridXE;

// The typing rules of a document page's line grid over the grid and its cell editors: per
// column (DraftGridKeys) the pick panel, the VAT and unit pickers on Enter or a double click, no
// exponent in the number columns, Enter to the next column; the ellipsis button over the
// product-name cell (BuGridCellButton) for the product editor; leaving a column arms the look-up.
class DraftLineGrid : public QObject
{
public:
    struct Hooks
    {
        TDataForm *data = nullptr; // the line-post and line-check flags
        // The rules of the moment (lastColumn is set here); unset: the grid's own keys only.
        std::function<DraftGridKeys::Rules()> rules;
        // The pick panel: with the typed key, or prefilled from the line (empty key).
        std::function<void(const QString &key)> openPanel;
        std::function<void()> vatPicker;
        std::function<void()> unitPicker;
        // The ellipsis of the product name (unset: no button).
        std::function<void()> editProduct;
        // A column was left (the look-up is armed again).
        std::function<void()> columnLeft;
        // A letter refused in a number column, to be said (unset: refused silently).
        std::function<void()> wrongNumber = {};
        // The ellipsis over other cells too: whether the current cell (its field) offers it and
        // what it does; unset: the product name's editor above.
        std::function<bool(const QString &field)> cellButtonOffered = {};
        std::function<void()> cellButtonClicked = {};
        // A value of the lines changed (a cell written): the footer follows at once.
        std::function<void()> valuesChanged = {};
    };
    DraftLineGrid(TKvDBGridXE *grid, Hooks hooks);

    // The field of the grid's current column; the product name while a new line has none.
    QString currentField() const;
    void selectColumn(const QString &field);
    void nextColumn();
    void placeCellButton();
    // After the grid got its lines: the moves between columns and the values written are
    // followed.
    void attach();
    void setEditProduct(std::function<void()> editProduct);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool cellKey(QKeyEvent &event);

    TKvDBGridXE *m_grid;
    Hooks m_hooks;
    QToolButton *m_cellButton = nullptr;
    bool m_followingValues = false; // valuesChanged running: its own writes are not followed
};
