#include "foundation/ui/accentroom.h"
#include "foundation/ui/tkvdbgridxe.h"

#include "foundation/shared/silentabort.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/columntitlewidth.h"
#include "foundation/ui/kvgridpainting.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/typednumberfield.h"
#include "foundation/text/numberinput.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyledItemDelegate>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcGrid, "ledgora.ui.grid", QtWarningMsg)
} // namespace

QVariant TKvGridDrawCell::value(const QString &fieldName) const
{
    if (!dataSet || !dataSet->isActive())
        return QVariant();
    const Field *found = dataSet->findField(fieldName);
    if (!found)
        return QVariant();
    if (current)
        return found->value();
    return dataSet->valueAt(row, found->index());
}

// Follows the dataset for the grid's own state: the marks of the multi-selection.
class TKvDBGridXE::Link : public DataLink
{
public:
    explicit Link(TKvDBGridXE &grid)
        : m_grid(grid)
    {}
    void activeChanged(bool) override { m_grid.m_selectedRows.clear(); }
    void rowsPrepended(int) override {} // rows added only: every mark still holds
    void dataSetChanged() override
    {
        DataSet *dataSet = m_grid.dataSet();
        QList<Bookmark> &rows = m_grid.m_selectedRows;
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [dataSet](const Bookmark &bookmark) {
                                      return !dataSet || !dataSet->bookmarkValid(bookmark);
                                  }),
                   rows.end());
    }

private:
    TKvDBGridXE &m_grid;
};

// Paints the cells in the scheme's colours and hands each one to the column-drawing event.
class KvGridDelegate : public QStyledItemDelegate
{
public:
    explicit KvGridDelegate(TKvDBGridXE *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const int row = index.row();
        const DataSetModel *model = m_grid->dataModel();
        const bool current = model && row == model->currentRow();
        const bool marked = m_grid->isRowSelected(row);
        const QString text = index.data(Qt::DisplayRole).toString();
        QColor background;

        if (const ColorScheme *scheme = m_grid->ColorDesigner()) {
            KvGridCellState state;
            state.recNo = row + 1;
            state.selected = option.state & QStyle::State_Selected;
            state.focused = (option.state & QStyle::State_HasFocus) && m_grid->hasFocus();
            state.marked = marked;
            state.alwaysShowEditor = m_grid->Options() & dgAlwaysShowEditor;
            const KvGridCellColors colors = kvGridCellColors(*scheme, state);
            painter->save();
            painter->setClipRect(option.rect);
            background = toQColor(colors.background);
            painter->fillRect(option.rect, background);
            painter->setPen(toQColor(colors.font));
            painter->setFont(option.font);
            const Qt::Alignment alignment =
                Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
            const bool editingCell = (m_grid->Options() & dgEditing) &&
                                     index == m_grid->currentIndex() && m_grid->hasFocus() &&
                                     m_grid->state() == TKvDBGridXE::EditingState;
            const int x = kvGridTextOffset(alignment, option.rect.width(),
                                           option.fontMetrics.horizontalAdvance(text), editingCell);
            // Centred in the row, which leaves room above the line for the accents of capitals.
            painter->drawText(
                QRect(option.rect.left() + x, option.rect.top(),
                      std::max(option.rect.width() - x, option.fontMetrics.horizontalAdvance(text)),
                      option.rect.height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            painter->restore();
        } else {
            QStyleOptionViewItem marking(option);
            if (marked)
                marking.state |= QStyle::State_Selected;
            QStyledItemDelegate::paint(painter, marking, index);
            background = option.palette.color(
                marking.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Base);
        }

        if (m_grid->OnDrawColumnCell) {
            TKvGridDrawCell cell;
            cell.painter = painter;
            cell.rect = option.rect;
            cell.column = index.column();
            cell.field = model ? model->fieldAt(index.column()) : nullptr;
            cell.text = text;
            cell.row = row;
            cell.recNo = row + 1;
            cell.current = current;
            cell.selected = marked;
            cell.dataSet = m_grid->dataSet();
            cell.background = background;
            painter->save();
            // Painting must never throw into Qt; a failing handler leaves the cell as drawn.
            try {
                m_grid->OnDrawColumnCell(cell);
            } catch (const std::exception &error) {
                qCWarning(lcGrid, "Cell drawing failed: %s", error.what());
            }
            painter->restore();
        }
    }

    // A number is typed as text and read as every typed number is (readTypedNumber): text that
    // is none, or could be two, is refused in words and the cell stays open with it. A spin box
    // would take the comma for a thousands separator (2,5 → 25).
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        if (!isFraction(index))
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *editor = new QLineEdit(parent);
        editor->setProperty(NumberEditorProperty, true);
        editor->setFrame(false);
        editor->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line || !isFraction(index))
            return QStyledItemDelegate::setEditorData(editor, index);
        const QVariant value = index.data(Qt::EditRole);
        line->setText(value.isNull() ? QString() : numberInputText(value.toDouble()));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line || !isFraction(index))
            return QStyledItemDelegate::setModelData(editor, model, index);
        const TypedNumber read = readTypedNumber(line->text());
        if (!read.isNumber()) {
            // Left by a click elsewhere: the cell keeps its value, and the user is told why.
            if (!m_refusing) {
                const QScopedValueRollback refusing(m_refusing, true);
                m_grid->refuseTypedNumberText(line->text());
            }
            return;
        }
        // The field gets the number in the one form every field reads alike.
        model->setData(index, numberInputText(read.value), Qt::EditRole);
    }

protected:
    // Up and Down (and the page keys) move between rows also from an open cell: the cell keeps
    // what was typed and the grid gets the key. A number's editor would step the typed value.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress && refusedNumber(editor, event))
            return true;
        if (editor && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: {
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                QKeyEvent forwarded(key->type(), key->key(), key->modifiers(), key->text());
                QCoreApplication::sendEvent(m_grid, &forwarded);
                return true;
            }
            default:
                break;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // A key that would leave a number cell whose text is no number (or could be two): refused in
    // words, the cell stays open with the text.
    bool refusedNumber(QWidget *editor, QEvent *event) const
    {
        if (m_refusing || !leavesNumberCell(*static_cast<const QKeyEvent *>(event)) ||
            !holdsRefusedNumber(editor))
            return false;
        const QScopedValueRollback refusing(m_refusing, true);
        m_grid->refuseTypedNumberText(static_cast<QLineEdit *>(editor)->text());
        editor->setFocus();
        return true;
    }

    static bool isFraction(const QModelIndex &index)
    {
        const int type = index.data(Qt::EditRole).typeId();
        return type == QMetaType::Double || type == QMetaType::Float;
    }

    TKvDBGridXE *m_grid;
    mutable bool m_refusing = false; // telling of a refused number: leaving the cell is no other
};

// The indicator column: a narrow strip that marks the current row.
class KvGridIndicator : public QHeaderView
{
public:
    explicit KvGridIndicator(TKvDBGridXE *grid)
        : QHeaderView(Qt::Vertical, grid)
        , m_grid(grid)
    {
        setSectionsClickable(false);
        setSectionResizeMode(QHeaderView::Fixed);
    }

    QSize sizeHint() const override { return QSize(11, QHeaderView::sizeHint().height()); }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        painter->fillRect(rect, palette().button());
        painter->setPen(palette().mid().color());
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        const DataSetModel *model = m_grid->dataModel();
        if (!model || logicalIndex != model->currentRow())
            return;
        const QPoint centre = rect.center();
        const QPolygon arrow({QPoint(centre.x() - 2, centre.y() - 4),
                              QPoint(centre.x() + 2, centre.y()),
                              QPoint(centre.x() - 2, centre.y() + 4)});
        painter->setBrush(palette().buttonText());
        painter->setPen(Qt::NoPen);
        painter->drawPolygon(arrow);
    }

private:
    TKvDBGridXE *m_grid;
};

// The title row, with an alignment of its own for each column's title.
class KvGridTitles : public QHeaderView
{
public:
    explicit KvGridTitles(TKvDBGridXE *grid)
        : QHeaderView(Qt::Horizontal, grid)
        , m_grid(grid)
    {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        option->textAlignment = m_grid->titleAlignment(logicalIndex);
    }

private:
    TKvDBGridXE *m_grid;
};

TKvDBGridXE::TKvDBGridXE(QWidget *parent)
    : QTableView(parent)
    , m_link(std::make_unique<Link>(*this))
{
    m_delegate = new KvGridDelegate(this);
    setItemDelegate(m_delegate);
    m_indicator = new KvGridIndicator(this);
    setVerticalHeader(m_indicator);
    setHorizontalHeader(new KvGridTitles(this));
    fitRowHeight();
    // Columns keep their widths: wider together than the grid, they scroll sideways rather than
    // shrink under their texts.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setOptions(dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgTabs |
               dgCancelOnExit);
    stretch();
}

TKvDBGridXE::~TKvDBGridXE()
{
    if (DataSet *data = dataSet())
        data->removeLink(m_link.get());
    // The view must let go of the model before it goes.
    QTableView::setModel(nullptr);
}

void TKvDBGridXE::setDataSet(DataSet *dataSet)
{
    if (dataSet == this->dataSet())
        return;
    if (m_model) {
        if (m_model->hasDataSet())
            m_model->dataSet().removeLink(m_link.get());
        QTableView::setModel(nullptr);
        m_model.reset();
    }
    m_selectedRows.clear();
    if (!dataSet)
        return;
    m_model = std::make_unique<DataSetModel>(*dataSet);
    m_model->setColumns(m_columns);
    // Called while the model handles the error, so the error is still the current exception.
    m_model->setErrorHandler([this](const std::exception &error) {
        if (m_errorHandler)
            m_errorHandler(error);
        else
            handleException(this, std::current_exception());
    });
    dataSet->addLink(m_link.get());
    QTableView::setModel(m_model.get());
    connect(m_model.get(), &DataSetModel::currentRowChanged, this, &TKvDBGridXE::followCursor);
    // A reset (a post, a refresh) drops the view's current index; the cursor's row comes back
    // through followCursor, the column from here.
    connect(m_model.get(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (currentIndex().isValid())
            m_columnBeforeReset = currentIndex().column();
    });
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        stretch();
        // The fields take their labels once the dataset has opened (after this reset): the
        // columns are widened to their titles again when that is done.
        QMetaObject::invokeMethod(
            this, [this] { fitTitles(); }, Qt::QueuedConnection);
    });
    // New titles (another language) may need wider columns.
    connect(m_model.get(), &QAbstractItemModel::headerDataChanged, this, [this] { fitTitles(); });
    // Rows read before the first one shown go above it: the grid goes on showing the same rows.
    connect(m_model.get(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                if (first != 0 || m_model->rowCount() <= last + 1)
                    return;
                QScrollBar *bar = verticalScrollBar();
                const int value = bar->value();
                const int step = verticalScrollMode() == QAbstractItemView::ScrollPerItem
                                     ? 1
                                     : rowHeight(last + 1);
                updateGeometries();
                bar->setValue(value + (last + 1) * step);
            });
    applyColumnWidths();
    stretch();
    followCursor(m_model->currentRow());
}

DataSet *TKvDBGridXE::dataSet() const
{
    return m_model && m_model->hasDataSet() ? &m_model->dataSet() : nullptr;
}

void TKvDBGridXE::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    if (m_model) {
        m_model->setColumns(m_columns);
        applyColumnWidths();
        stretch();
    }
}

void TKvDBGridXE::setColumnFieldName(int column, const QString &fieldName)
{
    if (column < 0)
        return;
    while (m_columns.size() <= column)
        m_columns.append(GridColumn());
    m_columns[column].fieldName = fieldName;
    if (m_model)
        m_model->setColumns(m_columns);
}

void TKvDBGridXE::setColumnTitle(int column, const QString &title)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].title = title;
    if (m_model)
        m_model->setColumnTitle(column, title);
}

void TKvDBGridXE::setColumnWidths(const QList<int> &widths)
{
    m_columnWidths = widths;
    applyColumnWidths();
    stretch();
}

void TKvDBGridXE::setColumnSamples(int column, const QStringList &texts)
{
    m_columnSamples.insert(column, texts);
    applyColumnWidths();
    stretch();
}

void TKvDBGridXE::setTitleAlignments(const QList<Qt::Alignment> &alignments)
{
    m_titleAlignments = alignments;
    horizontalHeader()->viewport()->update();
}

Qt::Alignment TKvDBGridXE::titleAlignment(int column) const
{
    const Qt::Alignment alignment = m_titleAlignments.value(column);
    return (alignment ? alignment : Qt::AlignLeft) | Qt::AlignVCenter;
}

void TKvDBGridXE::setOptions(TDBGridOptions options)
{
    m_options = options;
    horizontalHeader()->setVisible(options & dgTitles);
    verticalHeader()->setVisible(options & dgIndicator);
    setShowGrid(options & (dgColLines | dgRowLines));
    setSelectionBehavior(options & dgRowSelect ? QAbstractItemView::SelectRows
                                               : QAbstractItemView::SelectItems);
    setEditTriggers(options & dgEditing
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(options & dgTabs);
    stretch();
    viewport()->update();
}

void TKvDBGridXE::setStrechedColumnIndex(int index)
{
    m_strechedColumnIndex = index;
    stretch();
}

void TKvDBGridXE::setColorDesigner(ColorScheme *scheme)
{
    m_colorDesigner = scheme;
    applyHeaderColors();
    // The header's look sets the room its titles need.
    fitTitles();
    viewport()->update();
}

void TKvDBGridXE::ForceResize()
{
    stretch();
    setColorDesigner(m_colorDesigner);
}

bool TKvDBGridXE::isRowSelected(int row) const
{
    if (m_selectedRows.isEmpty() || !dataSet())
        return false;
    const Bookmark bookmark = dataSet()->bookmarkAt(row);
    return bookmark.isValid() && m_selectedRows.contains(bookmark);
}

void TKvDBGridXE::setCurrentRowSelected(bool selected)
{
    DataSet *data = dataSet();
    if (!data || !data->isActive() || data->isEmpty())
        return;
    const Bookmark bookmark = data->bookmark();
    if (!bookmark.isValid())
        return;
    const bool present = m_selectedRows.contains(bookmark);
    if (selected && !present)
        m_selectedRows.append(bookmark);
    else if (!selected && present)
        m_selectedRows.removeAll(bookmark);
    viewport()->update();
}

void TKvDBGridXE::clearSelectedRows()
{
    m_selectedRows.clear();
    viewport()->update();
}

void TKvDBGridXE::refuseTypedNumberText(const QString &typed)
{
    if (m_errorHandler) {
        m_errorHandler(TypedNumberRefused(typedNumberRefusalText(typed)));
        return;
    }
    refuseTypedNumber(this, typed);
}

void TKvDBGridXE::setErrorHandler(std::function<void(const std::exception &error)> handler)
{
    m_errorHandler = std::move(handler);
}

void TKvDBGridXE::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // Another font or style (a style sheet taking effect when the window is first shown, the
    // desktop's font) measures the titles anew.
    // The program's language changes the locale: the dates are written anew.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LocaleChange) {
        fitRowHeight();
        fitTitles();
    }
}

void TKvDBGridXE::fitRowHeight()
{
    // A row holds its text centred with room for the accents of capitals ("Átutalás"), which
    // stand above the font's ascent: without it the row above paints over them. The font may
    // change after the grid was made (a page's font).
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() +
                                            std::max(4, 2 * accentRoom(font())));
}

void TKvDBGridXE::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    stretch();
}

void TKvDBGridXE::keyPressEvent(QKeyEvent *event)
{
    if (state() == QAbstractItemView::EditingState || !m_model) {
        QTableView::keyPressEvent(event);
        return;
    }
    DataSet &data = m_model->dataSet();
    const int row = m_model->currentRow();
    const int column = std::max(0, currentIndex().column());
    const int lastRow = m_model->rowCount() - 1;
    const bool shift = event->modifiers() & Qt::ShiftModifier;

    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const bool down = event->key() == Qt::Key_Down;
        if (down && row == lastRow && canAppend()) {
            appendRow(column);
            return;
        }
        if ((m_options & dgMultiSelect) && shift) {
            setCurrentRowSelected(true);
            moveToRow(row + (down ? 1 : -1), column);
            setCurrentRowSelected(true);
            return;
        }
        break;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        if (!(m_options & dgTabs))
            break;
        const int step = event->key() == Qt::Key_Tab && !shift ? 1 : -1;
        const int next = editColumnStep(column, step);
        if (next >= 0) {
            setCurrentIndex(m_model->index(row, next));
        } else if (step > 0 && row == lastRow) {
            if (canAppend())
                appendRow(0);
        } else if (step > 0) {
            moveToRow(row + 1, 0);
        } else if (row > 0) {
            moveToRow(row - 1, m_model->columnCount() - 1);
        }
        event->accept();
        return;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        // Ctrl+Home and Ctrl+End go to the list's first and last row, not to the first and last
        // row read so far: a list read around a row starts reading again at that end. Marked
        // rows would be lost with the rows read: then the view moves as it always did.
        if (!(event->modifiers() & Qt::ControlModifier) || !data.isActive() ||
            !m_selectedRows.isEmpty() || data.state() != DataSetState::Browse)
            break;
        guard([&] {
            if (event->key() == Qt::Key_Home)
                data.firstFromTheStart();
            else
                data.last();
        });
        event->accept();
        return;
    case Qt::Key_Escape:
        if (data.isActive() &&
            (data.state() == DataSetState::Edit || data.state() == DataSetState::Insert)) {
            guard([&] { data.cancel(); });
            event->accept();
            return;
        }
        event->ignore();
        return;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void TKvDBGridXE::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    if (!(m_options & dgMultiSelect) || event->button() != Qt::LeftButton)
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && m_model && m_model->currentRow() == index.row())
            setCurrentRowSelected(!isRowSelected(index.row()));
    } else {
        clearSelectedRows();
    }
}

void TKvDBGridXE::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    // Focus moving into the grid's own cell editor is no exit.
    const QWidget *focus = QApplication::focusWidget();
    if ((m_options & dgCancelOnExit) && !(focus && isAncestorOf(focus)))
        cancelUntouchedInsert();
}

void TKvDBGridXE::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_following || !m_model || !current.isValid() || current.row() == m_model->currentRow())
        return;
    const int row = current.row();
    if (!guard([&] { m_model->setCurrentRow(row); }))
        followCursor(m_model->currentRow());
    m_indicator->viewport()->update();
}

void TKvDBGridXE::stretch()
{
    if (!m_model)
        return;
    QList<KvGridColumnLayout> layout;
    for (int i = 0; i < m_model->columnCount(); ++i)
        layout.append({columnWidth(i), !isColumnHidden(i)});
    // The view draws each column's line inside the column's own width: no room is kept for the
    // lines beside the columns, so that the last column reaches the grid's right edge.
    const std::optional<int> width = stretchedColumnWidth(
        layout, m_strechedColumnIndex, contentsRect().width(), false, m_options & dgIndicator);
    if (width)
        setColumnWidth(m_strechedColumnIndex, std::max(*width, stretchedMinimum()));
}

int TKvDBGridXE::titleWidth(int column) const
{
    return columnTitleWidth(horizontalHeader(), column);
}

void TKvDBGridXE::applyHeaderColors()
{
    if (!m_colorDesigner)
        return;
    const QString fixed = toQColor(m_colorDesigner->BorderBackgroundColor()).name();
    const QString main = toQColor(m_colorDesigner->MainBackgroundColor()).name();
    const QString text = toQColor(Colors::clWindowText).name();
    horizontalHeader()->setStyleSheet(
        u"QHeaderView::section { color: %1; padding: 1px 2px; border: 0px;"
        " border-right: 1px solid %2; border-bottom: 1px solid %2;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3); }"_s.arg(
            text, fixed, main));
}

void TKvDBGridXE::followCursor(int row)
{
    if (!m_model)
        return;
    m_following = true;
    if (row < 0) {
        selectionModel()->clear();
    } else {
        const int shown = currentIndex().isValid() ? currentIndex().column() : m_columnBeforeReset;
        const int column = std::clamp(shown, 0, std::max(0, m_model->columnCount() - 1));
        const QModelIndex index = m_model->index(row, column);
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        if (m_options & dgRowSelect)
            flags |= QItemSelectionModel::Rows;
        selectionModel()->setCurrentIndex(index, flags);
        scrollTo(index);
    }
    m_following = false;
    viewport()->update();
    m_indicator->viewport()->update();
}

void TKvDBGridXE::moveToRow(int row, int column)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    setCurrentIndex(m_model->index(row, std::clamp(column, 0, m_model->columnCount() - 1)));
}

bool TKvDBGridXE::canAppend() const
{
    if (!(m_options & dgEditing) || !m_model || !m_model->dataSet().isActive())
        return false;
    const DataSet &data = m_model->dataSet();
    // A new row nobody has typed into yet is not followed by another.
    if (data.state() == DataSetState::Insert && !data.isModified())
        return false;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const Field *field = m_model->fieldAt(i);
        const bool stored =
            field && (field->kind() == FieldKind::Data || field->kind() == FieldKind::Internal);
        if (stored && !field->isReadOnly() && !m_model->columns().value(i).readOnly)
            return true;
    }
    return false;
}

void TKvDBGridXE::appendRow(int column)
{
    if (guard([this] { m_model->dataSet().append(); }))
        moveToRow(m_model->currentRow(), column);
}

void TKvDBGridXE::cancelUntouchedInsert()
{
    DataSet *data = dataSet();
    if (data && data->isActive() && data->state() == DataSetState::Insert && !data->isModified())
        guard([data] { data->cancel(); });
}

bool TKvDBGridXE::guard(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const SilentAbort &) {
        return false;
    } catch (const std::exception &error) {
        if (m_errorHandler)
            m_errorHandler(error);
        else
            handleException(this, std::current_exception());
        return false;
    }
}

// The next visible column in the direction; -1 past either end.
int TKvDBGridXE::editColumnStep(int column, int step) const
{
    for (int next = column + step; next >= 0 && next < m_model->columnCount(); next += step) {
        if (!isColumnHidden(next))
            return next;
    }
    return -1;
}

#include "moc_tkvdbgridxe.cpp"
