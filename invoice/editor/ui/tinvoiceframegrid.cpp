// The invoice page's line grid: its columns and the fee controls by the settings, the keys, the
// pickers and cell buttons, the row order, the per-line fee panel and the total weight. The rules
// are InvoiceGrid's and InvoiceFees'; this file only wires the controls. The customer side of
// the input panel is in tinvoiceframecustomer.cpp.

#include "invoice/editor/ui/tinvoiceframe.h"
#include "documents/editor/ui/draftlinegrid.h"
#include "invoice/editor/ui/pageeventfilter.h"
#include "invoice/editor/dataerasinglines.h"
#include "printing/engine/printformatters.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/kvgridpainting.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "webshop/wsdataform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Makes a control of any widget type that takes a parent, and gives it its object name. The parent
// owns it.
template <typename T>
T *gridControl(QWidget *parent, const QString &name)
{
    auto *widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

// The keys of the line grid's column titles; a title without a key is the same in every language.
const struct
{
    // Each entry has either a key or a fixed title. The entries are matched by position with
    // InvoiceGrid::columns in setupLineGridColumns, so a column added or moved there needs the
    // same change here.
    const char16_t *key, *title;
} LineGridTitles[] = {
    {nullptr, u"#"},
    {u"SZJCaption", nullptr},
    {u"DenominationCaption", nullptr},
    {nullptr, u"A"},
    {nullptr, u"T"},
    {nullptr, u"D"},
    {u"UnitShortColumnCaption", nullptr},
    {u"MennyisegShortCaption", nullptr},
    {u"EgysegarCaption", nullptr},
    {u"DiscountPercentColumnCaption", nullptr},
    {u"DiscountPriceColumnCaption", nullptr},
    {u"FeeColumnCaption", nullptr},
    {u"PriceAndFeeColumnCaption", nullptr},
    {u"VatShortCaption", nullptr},
    {u"NettoCaption", nullptr},
    {u"BruttoCaption", nullptr},
};

// The column of the grid's model that shows the field, -1 when none.
int modelColumnOf(const TKvDBGridXE &grid, const QString &field)
{
    const DataSetModel *model = grid.dataModel();
    if (!model)
        return -1;
    // Names are compared without regard to case, and a column that has no field behind it is
    // passed over.
    for (int column = 0; column < model->columnCount(); ++column) {
        const Field *shown = model->fieldAt(column);
        if (shown && shown->name().compare(field, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

// The index of the field in the grid's column table.
int gridSpecIndexOf(const QString &field)
{
    // Default settings are enough here because only the position counts. The result is compared
    // with the InvoiceGrid::Col constants, so the order of the column table must not depend on the
    // settings.
    const QList<InvoiceGrid::ColumnSpec> specs = InvoiceGrid::columns({});
    for (int i = 0; i < specs.size(); ++i)
        if (specs[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// Builds the grid, its menu and the fee row below it, and leaves row at the next free row of the
// layout. The columns are set before m_lineGrid exists, which placeCellButton allows for.
void TInvoiceFrame::buildLineGrid(QWidget *editor, QGridLayout *grid, int &row)
{
    TKvDBGridXE *items = ui.DbgInvoiceItem;
    items->setOptions(dgEditing | dgAlwaysShowEditor | dgTitles | dgColLines | dgRowLines |
                      dgTabs | dgCancelOnExit);
    setupLineGridColumns();
    items->OnDrawColumnCell = [this, items](const TKvGridDrawCell &cell) {
        if (!cell.field || !cell.dataSet)
            return;
        // The fee column is treated as a fee mark on deposit lines too, so there it shows a mark
        // or nothing, and never grey text. All other cells of ordinary lines keep what the grid
        // drew.
        const bool feeMark =
            cell.field->name().compare(u"ENVFEEADDED"_s, Qt::CaseInsensitive) == 0;
        const bool deposit = cell.value(u"DEPOSITID"_s).toInt() > 0;
        if (!feeMark && !deposit)
            return;
        // These cells are drawn here alone: what the grid drew is covered first.
        QPainter &painter = *cell.painter;
        painter.fillRect(cell.rect, cell.background);
        if (feeMark) {
            // The cell has already been covered, so a value of 0 leaves it blank and does not show
            // the number.
            if (cell.value(u"ENVFEEADDED"_s).toInt() <= 0)
                return;
            // The fee mark: green while the invoice shows its fee, grey otherwise.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(ui.ChbEnvFeePresence->isChecked() ? QColor(0, 150, 60)
                                                               : QColor(150, 150, 150));
            painter.setPen(Qt::NoPen);
            // Three pixels are left free on each side: a cell of 20 by 18 gets a mark of 14 by 12.
            painter.drawEllipse(cell.rect.adjusted(3, 3, -3, -3));
            return;
        }
        // A deposit line: its text grey and bold, placed as the grid places a cell's text.
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(128, 128, 128));
        const QModelIndex index = items->model()->index(cell.row, cell.column);
        const bool focused = index == items->currentIndex() && items->hasFocus();
        // Measured after the bold font is set, because bold text is usually wider and the offset
        // would otherwise be wrong for centred or right-aligned text.
        const int width = painter.fontMetrics().horizontalAdvance(cell.text);
        const int x = kvGridTextOffset(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()),
                                       cell.rect.width(), width, focused);
        // The rectangle is never narrower than the text: in a cell 50 wide with offset 0, a text
        // of 70 gets a rectangle of 70.
        painter.drawText(QRect(cell.rect.left() + x, cell.rect.top() + 2,
                               std::max(cell.rect.width() - x, width), cell.rect.height() - 2),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cell.text);
    };

    ui.PmRowNr = new QMenu(this);
    ui.PmRowNr->setObjectName(u"PmRowNr"_s);
    QAction *order = ui.PmRowNr->addAction(QString());
    // A disabled first entry serves as the menu's heading.
    order->setEnabled(false);
    m_texts.action(order, u"LineOrderMenuCaption"_s);
    ui.MiRowUp = ui.PmRowNr->addAction(QString());
    m_texts.action(ui.MiRowUp, u"LineUpMenuCaption"_s);
    ui.MiRowUp->setObjectName(u"MiRowUp"_s);
    ui.MiRowDown = ui.PmRowNr->addAction(QString());
    m_texts.action(ui.MiRowDown, u"LineDownMenuCaption"_s);
    ui.MiRowDown->setObjectName(u"MiRowDown"_s);
    // Worked out at each opening, because the current line and the number of lines change between
    // two openings.
    connect(ui.PmRowNr, &QMenu::aboutToShow, this, [this] {
        ui.MiRowUp->setEnabled(m_editor->grid().canMoveUp());
        ui.MiRowDown->setEnabled(m_editor->grid().canMoveDown());
    });
    connect(ui.MiRowUp, &QAction::triggered, this,
            [this] { runGuarded(this, [this] { MoveItemRowUp(); }); });
    connect(ui.MiRowDown, &QAction::triggered, this,
            [this] { runGuarded(this, [this] { MoveItemRowDown(); }); });

    buildEditorMenu(items);

    // The typing rules of the grid and its cell editors, the pickers, the cell button, and what
    // leaving a column does: the document pages' line grid with the invoice's own rules.
    DraftLineGrid::Hooks hooks;
    hooks.data = &m_services.data;
    // The rules are asked for when needed and not stored, so they follow the current line, the
    // look-up flag and the export setting as they are at that moment.
    hooks.rules = [this] {
        InvoiceGrid &lines = m_editor->grid();
        return InvoiceGrid::keyRules(lines.currentIsDeposit(), m_goInput,
                                     lines.settings().exportInvoice);
    };
    hooks.openPanel = [this](const QString &key) {
        m_editor->grid().checkOrderToInvoiceStock();
        OpenInputPanel(key);
    };
    hooks.vatPicker = [this] { runVatPicker(); };
    hooks.unitPicker = [this] { runUnitPicker(); };
    hooks.columnLeft = [this] {
        // Leaving a column takes what the product panel shows, arms the look-up and shows the
        // line in the totals.
        if (ui.PaInputValue)
            ui.PaInputValue->columnLeft();
        m_goInput = true;
        const DataSet &lines = m_services.data.SzlakitT_TMP;
        // The second argument is the id of the line to show, or -1 when there is none. A current
        // line with ID 7 gives recompute(0, 7); an empty set gives -1 unless its first line is
        // being inserted.
        if (m_editor->header().draftOpen(0) && lines.isActive())
            m_editor->totals().recompute(0, lines.isEmpty() &&
                                                    lines.state() != DataSetState::Insert
                                                ? -1
                                                : int(lines.fieldByName(u"ID"_s).asInteger()));
    };
    hooks.wrongNumber = [this] { m_editor->grid().warnWrongNumber(); };
    // The cell button of the row number, the fee, the deposit-return and the product name.
    hooks.cellButtonOffered = [this](const QString &field) {
        if (!m_editor->header().draftOpen(0))
            return false;
        // An unknown field gives -1 and ends in the default, without a button. The name column
        // offers one only when a product editor has been supplied.
        switch (gridSpecIndexOf(field)) {
        case InvoiceGrid::ColRowNr:
        case InvoiceGrid::ColDataErasingCode:
        case InvoiceGrid::ColEnvFee:
        case InvoiceGrid::ColDrs:
            return true;
        case InvoiceGrid::ColName:
            return bool(m_services.editProduct);
        default:
            return false;
        }
    };
    hooks.cellButtonClicked = [this] { InvoiceItemCellButtonClick(); };
    // The hooks are moved into the object here, so all of them have to be set before this line.
    m_lineGrid = new DraftLineGrid(items, std::move(hooks));
    m_lineGrid->attach();
    // Changing to another line brings the fee panel up to date, since its counter belongs to the
    // current line.
    if (DataSetModel *model = items->dataModel())
        connect(model, &DataSetModel::currentRowChanged, this,
                [this] { runGuarded(this, [this] { DisplayEnvFeeCounterForItem(); }); });
    // The filter only watches for the focus leaving the grid. Returning false lets the grid handle
    // the event as usual.
    new PageEventFilter(items, [this](QEvent &event) {
        if (event.type() == QEvent::FocusOut)
            m_goInput = true;
        return false;
    });

    // The per-line fee panel and the total weight, under the grid.
    auto *feeRow = new QHBoxLayout();
    ui.PaEnvFeeForItem = gridControl<QFrame>(editor, u"PaEnvFeeForItem"_s);
    ui.PaEnvFeeForItem->setFrameShape(QFrame::StyledPanel);
    auto *feePanel = new QHBoxLayout(ui.PaEnvFeeForItem);
    feePanel->setContentsMargins(4, 0, 4, 0);
    ui.LaEnvFeeCounterForItem =
        gridControl<QLabel>(ui.PaEnvFeeForItem, u"LaEnvFeeCounterForItem"_s);
    ui.LaEnvFeeCounterForItem->setText(u"#0"_s);
    feePanel->addWidget(ui.LaEnvFeeCounterForItem);
    m_texts.hint(ui.PaEnvFeeForItem, u"LineEnvFeesHint"_s);
    // Stays hidden until DisplayEnvFeeCounterForItem finds that the current line calls for it.
    ui.PaEnvFeeForItem->hide();
    // Only the release opens the details. The weight labels that buildFeeControls puts into this
    // panel handle their own clicks, so a click there does not get here.
    new PageEventFilter(ui.PaEnvFeeForItem, [this](QEvent &event) {
        if (event.type() != QEvent::MouseButtonRelease)
            return false;
        const InvoiceFees::Details shown =
            m_editor->fees().details(ui.ChbEnvFeePresence->isChecked());
        balloon(u"PaEnvFeeForItem"_s, shown.title, shown.text, itInformation);
        return true;
    });
    ui.PaSumWeightDisplay = gridControl<QFrame>(editor, u"PaSumWeightDisplay"_s);
    auto *weight = new QHBoxLayout(ui.PaSumWeightDisplay);
    weight->setContentsMargins(4, 0, 4, 0);
    weight->addWidget(
        m_texts.caption(new QLabel(ui.PaSumWeightDisplay), u"TotalWeightCaption"_s));
    ui.LaSumWeightDisplay = gridControl<QLabel>(ui.PaSumWeightDisplay, u"LaSumWeightDisplay"_s);
    // The zero goes through the formatter of the fee rules, so the first text looks like the later
    // ones.
    ui.LaSumWeightDisplay->setText(InvoiceFees::sumWeightText(0));
    weight->addWidget(ui.LaSumWeightDisplay);
    ui.BuSumWeightDisplayRefresh =
        gridControl<QPushButton>(ui.PaSumWeightDisplay, u"BuSumWeightDisplayRefresh"_s);
    ui.BuSumWeightDisplayRefresh->setText(u"?"_s);
    m_texts.hint(ui.BuSumWeightDisplayRefresh, u"TotalWeightCalculationHint"_s);
    weight->addWidget(ui.BuSumWeightDisplayRefresh);
    connect(ui.BuSumWeightDisplayRefresh, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { RefreshSumWeight(); }); });
    feeRow->addWidget(ui.PaEnvFeeForItem);
    feeRow->addStretch();
    feeRow->addWidget(ui.PaSumWeightDisplay);
    grid->addLayout(feeRow, row++, 0, 1, 4);

    // The clicked signal leaves out changes made by setChecked. So showFeeState can set the box
    // from the data without running the click handler, which would change the draft.
    connect(ui.ChbEnvFeePresence, &QCheckBox::clicked, this, [this](bool ticked) {
        runGuarded(this, [this, ticked] { EnvFeePresenceClick(ticked); });
    });

    // The customer name opens the input panel on the customer list.
    ui.DBEvevonev->setReadOnly(false);
    ConnectCustomerName(0, ui.DBEvevonev);

    m_editor->onSelectLineColumn = [this](bool deposit, const QString &field) {
        if (!deposit)
            selectLineColumn(field);
    };
    // Runs at the end because it shows or hides the fee panel and the weight display made above.
    SetEnvFeeDisplay();
}

// Compares the number of columns and their visibility, nothing else. A changed width, title or
// read-only state is not noticed here.
bool TInvoiceFrame::lineGridColumnsOutdated() const
{
    const QList<InvoiceGrid::ColumnSpec> specs =
        InvoiceGrid::columns(m_editor->grid().settings());
    const QList<GridColumn> now = ui.DbgInvoiceItem->columns();
    if (now.size() != specs.size())
        return true;
    for (qsizetype i = 0; i < specs.size(); ++i)
        if (now[i].visible != specs[i].visible)
            return true;
    return false;
}

// All columns are handed over, hidden ones included, but widths and title alignments only for the
// visible ones. With three columns and the middle one hidden, the grid gets three columns and two
// widths, and a name in the third has place 1.
void TInvoiceFrame::setupLineGridColumns()
{
    const QList<InvoiceGrid::ColumnSpec> specs =
        InvoiceGrid::columns(m_editor->grid().settings());
    QList<GridColumn> columns;
    QList<int> widths;
    QList<Qt::Alignment> alignments;
    int nameColumn = -1;
    for (int i = 0; i < specs.size(); ++i) {
        const InvoiceGrid::ColumnSpec &spec = specs[i];
        GridColumn column;
        column.fieldName = spec.field;
        column.title = LineGridTitles[i].key
                           ? Provider()->GetValue(QString::fromUtf16(LineGridTitles[i].key))
                           : QString::fromUtf16(LineGridTitles[i].title);
        column.alignment = spec.alignment;
        column.visible = spec.visible;
        column.readOnly = spec.readOnly;
        column.hasButton = spec.cellButton;
        columns.append(column);
        if (spec.visible) {
            // The size is read before the width is appended, so it is the name's index among the
            // visible columns. It stays -1 when the name is not shown.
            if (spec.field == u"CIKKNEV"_s)
                nameColumn = int(widths.size());
            // A column without a width of its own gets 40.
            widths.append(spec.width > 0 ? spec.width : 40);
            alignments.append(spec.alignment);
        }
    }
    ui.DbgInvoiceItem->setColumns(columns);
    ui.DbgInvoiceItem->setColumnWidths(widths);
    ui.DbgInvoiceItem->setTitleAlignments(alignments);
    // The name's place among the columns shown, known before the draft's fields are (no draft
    // is open at the start): the name takes what the other columns leave of the grid.
    ui.DbgInvoiceItem->setStrechedColumnIndex(nameColumn);
    // The columns have just been replaced, so the cell button has to be placed again.
    placeCellButton();
}

// Hidden equal to wanted means a mismatch: hidden true with feePanel true is outdated, hidden
// false with feePanel true is not. The test uses isHidden because isVisible would also be false
// whenever the page itself is not on screen.
bool TInvoiceFrame::feeDisplayOutdated() const
{
    return ui.ChbEnvFeePresence->isHidden() == m_editor->fees().display().feePanel ||
           ui.PaSumWeightDisplay->isHidden() ==
               m_services.config().GetSumWeightCalculateEnabled();
}

// Brings the fee controls, the weight display and the columns in line with the settings. It may
// run before buildFeeControls, because showFeeControls then returns at once.
void TInvoiceFrame::SetEnvFeeDisplay()
{
    const InvoiceFees::Display shown = m_editor->fees().display();
    ui.ChbEnvFeePresence->setVisible(shown.feePanel);
    // The line's panel is only ever hidden here. Showing it depends on the current line as well
    // and is left to DisplayEnvFeeCounterForItem.
    if (!shown.itemPanelAllowed)
        ui.PaEnvFeeForItem->hide();
    ui.PaSumWeightDisplay->setVisible(m_services.config().GetSumWeightCalculateEnabled());
    setupLineGridColumns();
    showFeeControls();
}

QString TInvoiceFrame::currentLineField() const
{
    const DataSetModel *model = ui.DbgInvoiceItem->dataModel();
    const QModelIndex current = ui.DbgInvoiceItem->currentIndex();
    // Stays null without a model or a current cell; the fallback below covers that case.
    const Field *field = model && current.isValid() ? model->fieldAt(current.column()) : nullptr;
    // No line yet, or a new line without a name: a new line starts at its name.
    const DataSet &lines = m_services.data.SzlakitT_TMP;
    if (!field || (lines.isActive() && lines.state() == DataSetState::Insert &&
                   lines.fieldByName(u"CIKKNEV"_s).asString().isEmpty()))
        return u"CIKKNEV"_s;
    return field->name();
}

// Moves within the current record: the row comes from the model's current row and not from the
// cell selected in the grid. Nothing happens when the field has no column or there is no current
// row.
void TInvoiceFrame::selectLineColumn(const QString &field)
{
    TKvDBGridXE *items = ui.DbgInvoiceItem;
    const int column = modelColumnOf(*items, field);
    const DataSetModel *model = items->dataModel();
    const int row = model ? model->currentRow() : -1;
    if (column < 0 || row < 0)
        return;
    items->setCurrentIndex(model->index(row, column));
}

// m_lineGrid is made late in buildLineGrid, after the columns were set for the first time, so the
// call may come before it exists.
void TInvoiceFrame::placeCellButton()
{
    if (m_lineGrid)
        m_lineGrid->placeCellButton();
}

// InvoiceGrid decides from the key and the line's state; here the row is moved and the answer
// passed on. The result tells the caller whether the key is used up, which is separate from
// whether a row was moved.
bool TInvoiceFrame::InvoiceItemKeyDown(QKeyEvent &event)
{
    InvoiceGrid &grid = m_editor->grid();
    const InvoiceGrid::KeyDown down = InvoiceGrid::keyDown(
        event.key(), event.modifiers(), grid.currentIsDeposit(), grid.currentRowNr(),
        grid.lineCount(), grid.currentIsTyped());
    if (down.moveUp)
        MoveItemRowUp();
    if (down.moveDown)
        MoveItemRowDown();
    return down.eaten;
}

// The picker leaves the chosen rate as the current record of TaxT, and its id and value are read
// from there. When it returns false, the line is not touched.
void TInvoiceFrame::runVatPicker()
{
    DataSet &lines = m_services.data.SzlakitT_TMP;
    // A line being inserted into an empty set counts as present, so the rate of the very first
    // line can be picked before it is stored.
    if (!m_services.selectTax || !lines.isActive() ||
        (lines.isEmpty() && lines.state() != DataSetState::Insert))
        return;
    if (!m_services.selectTax(lines, u"AFANEV"_s))
        return;
    const DataSet &tax = m_services.data.TaxT;
    m_editor->grid().takeVatRate(int(tax.fieldByName(u"ID"_s).asInteger()),
                                 tax.fieldByName(u"TAXVALUE"_s).asFloat());
}

// Works like runVatPicker: the chosen unit is read from the current record of MeT, and its id and
// name are handed to the line together.
void TInvoiceFrame::runUnitPicker()
{
    DataSet &lines = m_services.data.SzlakitT_TMP;
    if (!m_services.selectQuantityUnit || !lines.isActive() ||
        (lines.isEmpty() && lines.state() != DataSetState::Insert))
        return;
    if (!m_services.selectQuantityUnit(lines, u"ME"_s))
        return;
    const DataSet &units = m_services.data.MeT;
    m_editor->grid().takeUnit(int(units.fieldByName(u"ID"_s).asInteger()),
                              units.fieldByName(u"ME"_s).asString());
}

// The totals are recomputed only when the line really moved, so a refused move changes nothing.
void TInvoiceFrame::MoveItemRowUp()
{
    if (m_editor->grid().moveLineUp())
        m_editor->totals().recompute(0, -1);
}

void TInvoiceFrame::MoveItemRowDown()
{
    if (m_editor->grid().moveLineDown())
        m_editor->totals().recompute(0, -1);
}

// The current field is turned into its place in the column table, the grid rules choose the action
// from that, and only the showing is done here. A new line without a name counts as standing on
// its name.
void TInvoiceFrame::InvoiceItemCellButtonClick()
{
    InvoiceGrid &grid = m_editor->grid();
    switch (grid.cellButton(gridSpecIndexOf(currentLineField()))) {
    case InvoiceGrid::CellButton::RowMenu:
        ui.PmRowNr->popup(QCursor::pos());
        break;
    case InvoiceGrid::CellButton::EditProduct:
        editLineProduct();
        break;
    case InvoiceGrid::CellButton::EnvFee: {
        const InvoiceFees::Details shown =
            m_editor->fees().details(ui.ChbEnvFeePresence->isChecked());
        balloon(u"DbgInvoiceItem"_s, shown.title, shown.text, itInformation);
        break;
    }
    case InvoiceGrid::CellButton::EnvFeeOff:
        // While the fee is off, the balloon points at the check box and not at the cell, since
        // that is where it can be turned on.
        balloon(u"ChbEnvFeePresence"_s, Provider()->GetValue(u"WarningCaption"_s),
                Provider()->GetValue(u"EnvFeeOffOnInvoiceWarning"_s),
                itWarning);
        break;
    case InvoiceGrid::CellButton::DrsInfo: {
        const InvoiceGrid::Info info = grid.drsInfo();
        // An empty title means that there is nothing to tell about this line.
        if (!info.title.isEmpty())
            balloon(u"DbgInvoiceItem"_s, info.title, info.text, itInformation);
        break;
    }
    case InvoiceGrid::CellButton::DataErasingMenu:
        dataErasingCodeMenu();
        break;
    case InvoiceGrid::CellButton::None:
        break;
    }
}

// Offers to attach a code when the line has none, otherwise shows the code and offers to remove
// it. An empty set of lines ends the method before any menu is made.
void TInvoiceFrame::dataErasingCodeMenu()
{
    TDataForm &data = m_services.data;
    DataSet &lines = data.SzlakitT_TMP;
    if (!lines.isActive() || lines.isEmpty())
        return;
    const int codeId = int(lines.fieldByName(u"DATAERASINGCODEID"_s).asInteger());
    // The text stays empty when the line has no code id, and also when the id gives no code. Both
    // cases are offered as a line without a code.
    QString code = codeId > 0 ? data.GetDataErasingCodeByID(codeId) : QString();
    if (!code.isEmpty() && m_services.config().GetDataErasingCodeUseMask())
        code = FormatDataErasingCode(code);
    QMenu menu(this);
    menu.setObjectName(u"PmDataErasingCode"_s);
    menu.addAction(Provider()->GetValue(u"DataErasingCodeMenuTitle"_s))->setEnabled(false);
    QAction *attach = menu.addAction(code.isEmpty()
                                         ? Provider()->GetValue(u"DataErasingCodeAttachCaption"_s)
                                         : code);
    attach->setObjectName(u"MiDEC_Code"_s);
    // The tick shows that a code is attached. Choosing the ticked entry has no effect, because
    // attaching also requires the code to be empty.
    attach->setCheckable(true);
    attach->setChecked(!code.isEmpty());
    // Remains null when there is no code to remove. A menu closed without a choice gives null as
    // well, so the choice is tested for null below before it is compared with this entry.
    QAction *remove = nullptr;
    if (!code.isEmpty()) {
        menu.addSeparator();
        remove = menu.addAction(Provider()->GetValue(u"DataErasingCodeRemoveCaption"_s));
        remove->setObjectName(u"MiDEC_Remove"_s);
    }
    // When dataErasingMenuChoice is set, it makes the choice and the menu is not opened at the
    // cursor.
    QAction *chosen = dataErasingMenuChoice ? dataErasingMenuChoice(menu)
                                            : menu.exec(QCursor::pos());
    if (chosen == attach && code.isEmpty()) {
        const int id = DataErasingLines::attach(data, lines);
        // An id of 0 or less means that no code was attached; the user is told and the method
        // ends.
        if (id <= 0) {
            balloon(u"DbgInvoiceItem"_s, Provider()->GetValue(u"DataErasingCodeNoneFreeTitle"_s),
                    Provider()->GetValue(u"DataErasingCodeNoneFreeText"_s), itWarning);
            return;
        }
        // The code is read by its new id and masked by the same setting as in the menu, so the
        // balloon and the menu show it alike.
        QString attached = data.GetDataErasingCodeByID(id);
        if (m_services.config().GetDataErasingCodeUseMask())
            attached = FormatDataErasingCode(attached);
        balloon(u"DbgInvoiceItem"_s, Provider()->GetValue(u"DataErasingCodeAttachedTitle"_s),
                attached, itInformation);
    } else if (chosen && chosen == remove && DataErasingLines::remove(data, lines)) {
        balloon(u"DbgInvoiceItem"_s, Provider()->GetValue(u"DataErasingCodeRemovedTitle"_s),
                Provider()->GetValue(u"DataErasingCodeRemovedText"_s), itInformation);
    }
}

// Hands the line's product to the supplied editor, then moves on in the grid and refreshes the fee
// panel and the totals. Deposit lines and lines whose product may not be edited are left alone.
void TInvoiceFrame::editLineProduct()
{
    InvoiceGrid &grid = m_editor->grid();
    if (!m_services.editProduct || !grid.productEditAllowed() || grid.currentIsDeposit())
        return;
    const DataSet &lines = m_services.data.SzlakitT_TMP;
    // Without a line the editor is called with 0, and a negative id is raised to 0 in the call as
    // well.
    const int productId = lines.isActive() && !lines.isEmpty()
                              ? int(lines.fieldByName(u"CIKKAZO"_s).asInteger())
                              : 0;
    // Remembered before the editor opens, because the current cell may be another one afterwards.
    const QModelIndex at = ui.DbgInvoiceItem->currentIndex();
    m_services.editProduct(std::max(0, productId));
    const DataSetModel *model = ui.DbgInvoiceItem->dataModel();
    // Goes two columns to the right in the same row if there is such a column: from column 2 to 4
    // when the model has at least 5. Otherwise the cell is left as it is.
    if (model && at.isValid() && at.column() + 2 < model->columnCount())
        ui.DbgInvoiceItem->setCurrentIndex(model->index(at.row(), at.column() + 2));
    DisplayEnvFeeCounterForItem();
    m_editor->totals().recompute(0, -1);
}

// Shows the fee panel by the current line and then updates the other fee controls through
// showFeeControls. Without an open draft a default ItemPanel is used, so the lines are not
// consulted.
void TInvoiceFrame::DisplayEnvFeeCounterForItem()
{
    if (!ui.PaEnvFeeForItem)
        return;
    const InvoiceFees::ItemPanel panel = m_editor->header().draftOpen(0)
                                             ? m_editor->fees().itemPanel()
                                             : InvoiceFees::ItemPanel{};
    ui.PaEnvFeeForItem->setVisible(panel.visible);
    // A hidden panel is set back to #0, so it does not keep the count of an earlier line.
    ui.LaEnvFeeCounterForItem->setText(panel.visible ? panel.counter : u"#0"_s);
    ui.LaEnvFeeCounterForItem->setStyleSheet(ui.ChbEnvFeePresence->isChecked()
                                                 ? u"color: grey;"_s
                                                 : u"color: silver;"_s);
    showFeeControls();
}

// Sets the check box from the draft's header, and the dependent controls after it, because they
// read the state of the box.
void TInvoiceFrame::showFeeState()
{
    const DataSet &header = m_services.data.SzlakifT_TMP;
    // The draft is tested first, so the header field is not read when no draft is open.
    const bool ticked = m_editor->header().draftOpen(0) &&
                        header.fieldByName(u"ENVFEE_ENABLED"_s).asInteger() == 1;
    // Set from the data: the lines are not rebuilt.
    ui.ChbEnvFeePresence->setChecked(ticked);
    DisplayEnvFeeCounterForItem();
    placeCellButton();
}

// A click is ignored while m_showing is set or no draft is open. Otherwise the fee rules take the
// new state first, and the display and the totals follow from it.
void TInvoiceFrame::EnvFeePresenceClick(bool ticked)
{
    if (m_showing || !m_editor->header().draftOpen(0))
        return;
    m_editor->fees().presenceClicked(ticked);
    // The colour of the fee marks depends on the check box and not on the cell's data, so the grid
    // has to be told to paint again.
    ui.DbgInvoiceItem->viewport()->update();
    DisplayEnvFeeCounterForItem();
    m_editor->totals().recompute(0, -1);
}

// The current line is saved before the recompute, so that values just typed count towards the
// weight.
void TInvoiceFrame::RefreshSumWeight()
{
    if (!m_editor->header().draftOpen(0))
        return;
    // The totals show the weight.
    m_editor->lines().saveLine();
    m_editor->totals().recompute(0, -1);
}

// The text arrives formatted. The label is tested because the call may come before buildLineGrid
// has made it.
void TInvoiceFrame::showSumWeight(const QString &weight)
{
    if (ui.LaSumWeightDisplay)
        ui.LaSumWeightDisplay->setText(weight);
}

