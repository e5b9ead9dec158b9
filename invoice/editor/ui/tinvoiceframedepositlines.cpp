// The deposit invoice tab's line: the grid of the deposit draft's one line with its VAT key
// picker, its description, the invoice note and the totals, which follow every change of the
// line.

#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "invoice/editor/ui/namedwidget.h"
#include "invoice/editor/ui/pageeventfilter.h"

#include "invoice/editor/invoicedeposit.h"
#include "invoice/editor/invoiceeditor.h"

#include "data/datamodule/tdataform.h"
#include "foundation/ui/accentroom.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

#include <algorithm>

using namespace Qt::StringLiterals;

// Adds its widgets from the given row down, each across all four grid columns. The row is passed
// by reference and comes back as the next free one: five rows are used, so a start at 10 returns
// 15.
void TInvoiceDepositSheet::buildLines(QWidget *editor, QGridLayout *grid, int &row)
{
    ui.DbgDepositInvoiceItem = namedWidget<TKvDBGridXE>(editor, u"DbgDepositInvoiceItem"_s);
    // The order matters: nextLineColumn jumps back to index 2, which is MENNYISEG in this list.
    // The names matter as well, since inVatColumn looks for AfaNev and FocusLines for
    // Egysegar_Calc.
    ui.DbgDepositInvoiceItem->setColumns(
        {GridColumn{u"CIKKNEV"_s, {}, 0, {}, true, true},
         GridColumn{u"ME"_s, {}, 4, Qt::AlignCenter, true, true},
         GridColumn{u"MENNYISEG"_s, {}, 0, {}, true, true},
         GridColumn{u"Egysegar_Calc"_s, {}, 12},
         GridColumn{u"AfaNev"_s, {}, 6, Qt::AlignCenter, true, true},
         GridColumn{u"Ertek"_s, {}, 12}});
    ui.DbgDepositInvoiceItem->setDataSet(&m_editor.environment().data.Elo_SzlakitT_TMP);
    grid->addWidget(ui.DbgDepositInvoiceItem, row++, 0, 1, 4);
    grid->addWidget(m_texts.caption(new QLabel(editor), u"DepositLineNoteCaption"_s), row++, 0, 1,
                    4);
    ui.DbmItemNote = namedWidget<QPlainTextEdit>(editor, u"DbmItemNote"_s);
    ui.DbmItemNote->setMaximumHeight(64);
    grid->addWidget(ui.DbmItemNote, row++, 0, 1, 4);
    ui.DbmNote_DepInv = namedWidget<QPlainTextEdit>(editor, u"DbmNote_DepInv"_s);
    ui.DbmNote_DepInv->setMaximumHeight(64);
    grid->addWidget(ui.DbmNote_DepInv, row++, 0, 1, 4);

    auto *sums = new QHBoxLayout();
    ui.PaSumNetto_DepInv = namedWidget<QLabel>(editor, u"PaSumNetto_DepInv"_s);
    ui.PaSumAfa_DepInv = namedWidget<QLabel>(editor, u"PaSumAfa_DepInv"_s);
    ui.PaSumBrutto_DepInv = namedWidget<QLabel>(editor, u"PaSumBrutto_DepInv"_s);
    sums->addStretch();
    // Each total after its caption.
    const std::pair<QLabel *, const char16_t *> totals[] = {
        {ui.PaSumNetto_DepInv, u"NettoCaption"},
        {ui.PaSumAfa_DepInv, u"AfaCaption"},
        {ui.PaSumBrutto_DepInv, u"BruttoCaption"}};
    // A caption is named after its total with the first two letters exchanged: PaSumNetto_DepInv
    // gives LaSumNetto_DepInv.
    for (const auto &[sum, key] : totals) {
        // "Áfa": room above for the accent of its capital.
        QLabel *caption =
            m_texts.caption(namedWidget<QLabel>(editor, u"La"_s + sum->objectName().mid(2)),
                            QString::fromUtf16(key));
        caption->setBuddy(sum);
        leaveRoomForAccents(caption);
        leaveRoomForAccents(sum);
        sums->addWidget(caption);
        sums->addWidget(sum);
    }
    grid->addLayout(sums, row++, 0, 1, 4);

    connect(ui.DbmNote_DepInv, &QPlainTextEdit::textChanged, this, [this] {
        runGuarded(this, [this] { storeText(u"MEGJEGYZES"_s, ui.DbmNote_DepInv->toPlainText()); });
    });
    connect(ui.DbmItemNote, &QPlainTextEdit::textChanged, this,
            [this] { runGuarded(this, [this] { storeLineNote(); }); });
    // Every change of the line, typed into the grid or set by a rule, and the line read again:
    // the last change of an edit leaves the line whole, and the totals show it.
    const auto totalsFollow = [this] {
        // Should the recomputation change the line itself, the model signals again; the flag ends
        // that inner call instead of starting another round.
        if (m_totalsBusy)
            return;
        const QScopedValueRollback busy(m_totalsBusy, true);
        runGuarded(this, [this] { m_editor.totals().recompute(1, -1); });
    };
    DataSetModel *model = ui.DbgDepositInvoiceItem->dataModel();
    connect(model, &QAbstractItemModel::dataChanged, this, totalsFollow);
    connect(model, &QAbstractItemModel::modelReset, this, totalsFollow);

    // The VAT key is picked, not typed: a double click or Enter in its column opens the picker,
    // and any other key there is ignored.
    new PageEventFilter(ui.DbgDepositInvoiceItem->viewport(), [this](QEvent &event) {
        // Mouse events of an item view arrive at its viewport, hence the filter there. The first
        // press of the double click has already made the cell current, so inVatColumn tests the
        // clicked column.
        if (event.type() != QEvent::MouseButtonDblClick || !inVatColumn())
            return false;
        runVatPicker();
        return true;
    });
    // Enter (after the picker in the VAT column) moves the selection to the next column, from
    // the last one back to the quantity; in an open cell editor the move commits its text.
    const auto lineKey = [this](QKeyEvent &key) {
        const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        // Shift+Enter counts as Enter. With Ctrl or Alt the key is not taken and goes on to the
        // focused widget.
        if (enter && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The picker has to run before the move, which leaves the VAT column. The selection
            // moves on even if the picker was cancelled.
            if (inVatColumn())
                runVatPicker();
            nextLineColumn();
            return true;
        }
        if (!inVatColumn())
            return false;
        const QString typed = key.text();
        // Only single printable characters are swallowed, such as "2" or a space. Arrows, Tab and
        // function keys carry no printable text and still reach the grid.
        return typed.size() == 1 && typed.at(0).isPrint();
    };
    filterKeyPresses(ui.DbgDepositInvoiceItem, lineKey);
    // An open cell editor is a child of the viewport and gets the keys itself, so it needs the
    // same filter. ChildPolished is awaited because at ChildAdded the child may not be fully
    // constructed yet. The handler is copied into the filter, as the local one ends with this
    // method.
    new PageEventFilter(ui.DbgDepositInvoiceItem->viewport(), [lineKey](QEvent &event) {
        if (event.type() != QEvent::ChildPolished)
            return false;
        QObject *child = static_cast<QChildEvent &>(event).child();
        // The property marks an editor that already has the filter, so that a second polish event
        // does not install another.
        if (child->isWidgetType() && !child->property("DepositLineKeys").toBool()) {
            child->setProperty("DepositLineKeys", true);
            filterKeyPresses(child, lineKey);
        }
        return false;
    });
}

// Moves right within the same row, stepping over hidden columns. With six visible columns, 4 goes
// to 5 and 5 goes back to 2; a model with fewer than three columns goes to its last one instead.
void TInvoiceDepositSheet::nextLineColumn()
{
    TKvDBGridXE *grid = ui.DbgDepositInvoiceItem;
    const DataSetModel *model = grid->dataModel();
    const QModelIndex at = grid->currentIndex();
    if (!model || !at.isValid())
        return;
    int next = at.column() + 1;
    while (next < model->columnCount() && grid->isColumnHidden(next))
        ++next;
    if (next >= model->columnCount())
        next = std::min(2, model->columnCount() - 1);
    grid->setCurrentIndex(model->index(at.row(), next));
}

// The case is ignored because the field is written both AfaNev and AFANEV in this code. With no
// model, no current cell or no field behind the column the answer is false.
bool TInvoiceDepositSheet::inVatColumn() const
{
    const DataSetModel *model = ui.DbgDepositInvoiceItem->dataModel();
    const QModelIndex current = ui.DbgDepositInvoiceItem->currentIndex();
    const Field *field = model && current.isValid() ? model->fieldAt(current.column()) : nullptr;
    return field && field->name().compare(u"AfaNev"_s, Qt::CaseInsensitive) == 0;
}

void TInvoiceDepositSheet::runVatPicker()
{
    DataSet &lines = m_editor.environment().data.Elo_SzlakitT_TMP;
    // selectTax is tested first because calling an unset std::function throws. The picker also
    // needs an open header and a line to put the key on.
    if (!selectTax || !headerOpen() || !lines.isActive() || lines.isEmpty())
        return;
    if (!selectTax(lines, u"AFANEV"_s))
        return;
    // The choice is read from the current record of TaxT, so selectTax must leave that dataset on
    // the picked row when it returns true.
    const DataSet &tax = m_editor.environment().data.TaxT;
    m_deposit->takeVatRate(int(tax.fieldByName(u"ID"_s).asInteger()),
                           tax.fieldByName(u"TAXVALUE"_s).asFloat());
}

// Without an open header or a line the note is blanked. The flag is raised here as well, because
// the change of text would otherwise reach storeLineNote and be taken for typing.
void TInvoiceDepositSheet::showLineNote(bool open)
{
    const QScopedValueRollback showing(m_showing, true);
    const DataSet &lines = m_editor.environment().data.Elo_SzlakitT_TMP;
    ui.DbmItemNote->setPlainText(open && lines.isActive() && !lines.isEmpty()
                                     ? lines.fieldByName(u"MEGJEGYZES"_s).asString()
                                     : QString());
}

void TInvoiceDepositSheet::storeLineNote()
{
    if (m_showing || !headerOpen())
        return;
    DataSet &lines = m_editor.environment().data.Elo_SzlakitT_TMP;
    if (!lines.isActive() || lines.isEmpty())
        return;
    // At most 250 characters are stored, though the box may hold more. Typing the 251st gives the
    // same shortened note as before, so the comparison below ends the call without a post.
    const QString note = ui.DbmItemNote->toPlainText().left(250);
    if (lines.fieldByName(u"MEGJEGYZES"_s).asString() == note)
        return;
    // A line already being edited or inserted keeps its state, and the post below then stores its
    // other open changes together with the note.
    if (lines.state() != DataSetState::Edit && lines.state() != DataSetState::Insert)
        lines.edit();
    lines.fieldByName(u"MEGJEGYZES"_s).setAsString(note);
    lines.post();
}

void TInvoiceDepositSheet::FocusLines()
{
    TKvDBGridXE *grid = ui.DbgDepositInvoiceItem;
    if (!grid->isEnabled())
        return;
    grid->setFocus();
    // The price is what the user types on the deposit's line.
    const DataSetModel *model = grid->dataModel();
    // With no line the grid keeps the focus, but no cell is selected.
    if (!model || model->rowCount() == 0)
        return;
    // The price column is found by its field name, so its position may change. The current row is
    // kept, and row 0 is used when there is none.
    for (int column = 0; column < model->columnCount(); ++column)
        if (model->fieldAt(column)->name() == u"Egysegar_Calc"_s)
            grid->setCurrentIndex(model->index(grid->currentIndex().isValid()
                                                   ? grid->currentIndex().row()
                                                   : 0,
                                               column));
}
