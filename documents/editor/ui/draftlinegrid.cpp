/*
 * Puts the keys, double clicks and column moves of a line grid through the DraftGridKeys rules and
 * turns the answers into hook calls or cursor moves. eventFilter watches the grid, its viewport
 * and the cell editors that appear there; a key press goes on to cellKey, which asks the rules and
 * then swallows the key, opens a panel or picker, or steps on with nextColumn. The ellipsis button
 * is a child of the viewport that placeCellButton lays over the current cell. attach connects to
 * the models the grid has at that moment, so it has to run once they are set.
 */
#include "draftlinegrid.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/typednumberfield.h"

#include <algorithm>
#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QToolButton>

using namespace Qt::StringLiterals;

DraftLineGrid::DraftLineGrid(TKvDBGridXE *grid, Hooks hooks)
    : QObject(grid)
    , m_grid(grid)
    , m_hooks(std::move(hooks))
{
    grid->setOptions(dgEditing | dgAlwaysShowEditor | dgTitles | dgColLines | dgRowLines |
                     dgTabs | dgCancelOnExit);
    // Keys arrive at the grid, while double clicks and the child events of the cell editors arrive
    // at its viewport, so both are watched.
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    m_cellButton = new QToolButton(grid->viewport());
    m_cellButton->setObjectName(u"BuGridCellButton"_s);
    m_cellButton->setText(u"…"_s);
    // Taking no focus, the button leaves the keyboard where it was when clicked, in the grid or in
    // its open cell editor.
    m_cellButton->setFocusPolicy(Qt::NoFocus);
    m_cellButton->hide();
    connect(m_cellButton, &QToolButton::clicked, this, [this] {
        runGuarded(m_grid, [this] {
            // cellButtonClicked wins over editProduct when both are set; the product editor is
            // only the fallback.
            if (m_hooks.cellButtonClicked)
                m_hooks.cellButtonClicked();
            else if (m_hooks.editProduct)
                m_hooks.editProduct();
        });
    });
}

// Without a model, a valid current cell or a field behind the column the answer is the product
// name, so callers need no null check.
QString DraftLineGrid::currentField() const
{
    const DataSetModel *model = m_grid->dataModel();
    const QModelIndex current = m_grid->currentIndex();
    const Field *field = model && current.isValid() ? model->fieldAt(current.column()) : nullptr;
    const DataSet *lines = m_grid->dataSet();
    if (!field || (lines && lines->isActive() && lines->state() == DataSetState::Insert &&
                   lines->fieldByName(u"CIKKNEV"_s).asString().isEmpty() &&
                   !m_grid->currentIndex().isValid()))
        return u"CIKKNEV"_s;
    return field->name();
}

// Stays in the current row and does nothing when there is none, or when the field is hidden or not
// in the grid. The position in columns() is used as the model's column, so both must keep the same
// order.
void DraftLineGrid::selectColumn(const QString &field)
{
    const DataSetModel *model = m_grid->dataModel();
    if (!model || model->currentRow() < 0)
        return;
    const QList<GridColumn> columns = m_grid->columns();
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].visible && columns[i].fieldName.compare(field, Qt::CaseInsensitive) == 0) {
            m_grid->setCurrentIndex(model->index(model->currentRow(), int(i)));
            return;
        }
}

// Steps over hidden columns: from column 2 with column 3 hidden it goes to 4. On the last visible
// column it stays put; it does not wrap into the next row.
void DraftLineGrid::nextColumn()
{
    const QModelIndex at = m_grid->currentIndex();
    const DataSetModel *model = m_grid->dataModel();
    if (!model || !at.isValid())
        return;
    for (int column = at.column() + 1; column < model->columnCount(); ++column)
        if (!m_grid->isColumnHidden(column)) {
            m_grid->setCurrentIndex(model->index(at.row(), column));
            return;
        }
}

void DraftLineGrid::placeCellButton()
{
    const QModelIndex current = m_grid->currentIndex();
    // The cellButtonOffered hook decides alone when it is set; otherwise the button belongs to the
    // product name, and only while there is an editProduct to call.
    const bool offered =
        m_hooks.cellButtonOffered
            ? m_hooks.cellButtonOffered(currentField())
            : m_hooks.editProduct &&
                  currentField().compare(u"CIKKNEV"_s, Qt::CaseInsensitive) == 0;
    if (!offered || !current.isValid() || !m_grid->isEnabled()) {
        m_cellButton->hide();
        return;
    }
    const QRect cell = m_grid->visualRect(current);
    // As wide as the cell is high, or as its "…" needs.
    const int side =
        std::max({12, cell.height(),
                  m_cellButton->fontMetrics().horizontalAdvance(m_cellButton->text()) + 6});
    // QRect::right() is the last pixel inside the cell, hence the + 1: for a cell from 100 to 299
    // and a side of 20 the button starts at 280 and ends flush at 299.
    m_cellButton->setGeometry(cell.right() - side + 1, cell.top(), side, cell.height());
    m_cellButton->show();
    m_cellButton->raise();
}

void DraftLineGrid::setEditProduct(std::function<void()> editProduct)
{
    m_hooks.editProduct = std::move(editProduct);
    // Whether the button is offered can depend on this hook, so it is shown or hidden at once
    // instead of at the next move.
    placeCellButton();
}

// Each call adds new connections, so call it once for a given pair of model and selection model; a
// repeat would run the hooks twice per change.
void DraftLineGrid::attach()
{
    if (QAbstractItemModel *model = m_grid->model(); model && m_hooks.valuesChanged)
        connect(model, &QAbstractItemModel::dataChanged, this, [this] {
            if (m_followingValues)
                return;
            m_followingValues = true;
            runGuarded(m_grid, [this] { m_hooks.valuesChanged(); });
            m_followingValues = false;
        });
    QItemSelectionModel *selection = m_grid->selectionModel();
    if (!selection)
        return;
    connect(selection, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                runGuarded(m_grid, [&] {
                    placeCellButton();
                    // Moving up or down within a column does not count as leaving it. Coming from
                    // no cell does, as an invalid index has column -1. The button is placed again
                    // in either case, since the row may have changed.
                    if (current.column() != previous.column() && m_hooks.columnLeft)
                        m_hooks.columnLeft();
                });
            });
}

// Returns true when the key is used up and must not reach the cell editor or the grid. Without
// rules, or with Ctrl or Alt held, the key passes untouched.
bool DraftLineGrid::cellKey(QKeyEvent &event)
{
    if (!m_hooks.rules || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Both Enter keys become '\r' for the rules; a key that yields anything but a single character
    // is not theirs to judge.
    QChar key;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        key = u'\r';
    else if (event.text().size() == 1)
        key = event.text().at(0);
    else
        return false;
    const DataSetModel *model = m_grid->dataModel();
    const QModelIndex current = m_grid->currentIndex();
    // Finds the last visible column: with six columns and the final two hidden, last goes from 5
    // to 3, and Enter in column 3 already counts as the end of the line.
    int last = model ? model->columnCount() - 1 : 0;
    while (last > 0 && m_grid->isColumnHidden(last))
        --last;
    DraftGridKeys::Rules rules = m_hooks.rules();
    rules.lastColumn = current.isValid() && current.column() >= last;
    const DraftGridKeys::Press press = DraftGridKeys::keyPress(currentField(), key, rules);
    // Raised before the action below, so the pickers and the column move already run with the
    // flags set. This class does not lower them again.
    if (m_hooks.data) {
        m_hooks.data->TetelExitSemafor = true;
        if (press.lineCheck)
            m_hooks.data->KitoltSemafor = true;
    }
    if (press.wrongNumber && m_hooks.wrongNumber)
        m_hooks.wrongNumber();
    switch (press.action) {
    case DraftGridKeys::Action::Swallow:
        return true;
    case DraftGridKeys::Action::OpenPanelTyping:
        // The typed character travels to the panel and is used up here, so it does not land in the
        // cell as well. It is used up even when no panel hook is set.
        if (m_hooks.openPanel)
            m_hooks.openPanel(QString(key));
        return true;
    case DraftGridKeys::Action::OpenPanelEnter:
        if (m_hooks.openPanel)
            m_hooks.openPanel(QString());
        return true;
    case DraftGridKeys::Action::VatPicker:
        if (m_hooks.vatPicker)
            m_hooks.vatPicker();
        // The move comes after the picker has returned, and only when the rules ask for it.
        if (press.nextColumn)
            nextColumn();
        return true;
    case DraftGridKeys::Action::UnitPicker:
        if (m_hooks.unitPicker)
            m_hooks.unitPicker();
        if (press.nextColumn)
            nextColumn();
        return true;
    case DraftGridKeys::Action::Pass:
        break;
    }
    if (!press.nextColumn)
        return false;
    // The move commits an open cell editor's text and closes it, so the Enter is used up.
    nextColumn();
    return true;
}

bool DraftLineGrid::eventFilter(QObject *watched, QEvent *event)
{
    bool eaten = false;
    runGuarded(m_grid, [&] {
        if (watched == m_grid->viewport()) {
            // ChildPolished comes once the child is fully built, unlike ChildAdded, which is sent
            // from within its constructor. The property marks editors that already have the
            // filter.
            if (event->type() == QEvent::ChildPolished) {
                QObject *child = static_cast<QChildEvent *>(event)->child();
                if (child->isWidgetType() && child != m_cellButton &&
                    !child->property("LineGridKeys").toBool()) {
                    child->setProperty("LineGridKeys", true);
                    child->installEventFilter(this);
                }
            } else if (event->type() == QEvent::MouseButtonDblClick && m_hooks.rules) {
                const DraftGridKeys::Rules rules = m_hooks.rules();
                const QString field = currentField();
                // A closed column eats the double click, so the grid does not get to act on it; a
                // double click that opens no picker goes on to the grid.
                if (DraftGridKeys::closedColumn(field, rules)) {
                    eaten = true;
                    return;
                }
                const DraftGridKeys::Action action = DraftGridKeys::doubleClick(
                    field, rules.vatPickable && rules.vatColumnRuled);
                if (action == DraftGridKeys::Action::VatPicker && m_hooks.vatPicker) {
                    m_hooks.vatPicker();
                    eaten = true;
                } else if (action == DraftGridKeys::Action::UnitPicker && m_hooks.unitPicker) {
                    m_hooks.unitPicker();
                    eaten = true;
                }
            }
            return;
        }
        // Handled on release because the grid starts the new line on the press; only afterwards is
        // the data set in Insert. In an existing line the column stays as it was.
        if (event->type() == QEvent::KeyRelease && watched == m_grid) {
            // A new line started by Page Down, Down or Insert begins at its product name.
            const int released = static_cast<QKeyEvent *>(event)->key();
            const DataSet *lines = m_grid->dataSet();
            if ((released == Qt::Key_PageDown || released == Qt::Key_Down ||
                 released == Qt::Key_Insert) &&
                lines && lines->isActive() && lines->state() == DataSetState::Insert)
                selectColumn(u"CIKKNEV"_s);
            return;
        }
        if (event->type() != QEvent::KeyPress)
            return;
        if (watched == m_grid) {
            // A key the open cell editor did not take comes on to the grid: the editor's own
            // filter has applied the rules to it already.
            QWidget *focused = QApplication::focusWidget();
            if (focused && focused != m_grid && m_grid->viewport()->isAncestorOf(focused))
                return;
        }
        // Enter on a number cell whose text is refused: the cell says why and stays open.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && holdsRefusedNumber(watched))
            return;
        eaten = cellKey(*static_cast<QKeyEvent *>(event));
    });
    return eaten;
}
