// The invoice page's line entry: the pick panel (the document pages' one) over the product pick
// list, the line buttons and the barcode input box. The work is InvoiceLines'; this file only
// wires the controls.

#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/namedwidget.h"
#include "invoice/editor/ui/pageeventfilter.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "webshop/wsdataform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

void TInvoiceFrame::showEvent(QShowEvent *event)
{
    TBaseFrame::showEvent(event);
    // The data module's line rules act on the active page's draft.
    if (m_services.setActivePage)
        m_services.setActivePage(pgInvoice);
    // The columns, the fee box and the total weight follow the settings pages (data-erasing
    // codes, discount, fee and weight options) at once, also on the open invoice.
    runGuarded(this, [this] {
        // At most one of the two runs per showing: the columns are compared only when the fee
        // display is up to date.
        if (feeDisplayOutdated())
            SetEnvFeeDisplay();
        else if (lineGridColumnsOutdated())
            setupLineGridColumns();
    });
}

// Builds the line buttons, pick panel, note, barcode box and line grid from top to bottom, moving
// the row counter on for the caller. Filters are set on ui.DbgInvoiceItem and on the header's date
// and payment fields, so these must exist before the call.
void TInvoiceFrame::buildLineEntry(QWidget *editor, QGridLayout *grid, int &row)
{
    auto *buttons = new QHBoxLayout();
    ui.BuNewTetel = namedWidget<QPushButton>(editor, u"BuNewTetel"_s);
    ui.BuNewSelectItem = namedWidget<QPushButton>(editor, u"BuNewSelectItem"_s);
    ui.BuDelTetel = namedWidget<QPushButton>(editor, u"BuDelTetel"_s);
    ui.BuSaveTetel = namedWidget<QPushButton>(editor, u"BuSaveTetel"_s);
    ui.BuBarcodeInit = namedWidget<QPushButton>(editor, u"BuBarcodeInit"_s);
    ui.BuBarcodeInit->setCheckable(true);
    for (QPushButton *button :
         {ui.BuNewTetel, ui.BuNewSelectItem, ui.BuDelTetel, ui.BuSaveTetel, ui.BuBarcodeInit})
        buttons->addWidget(button);
    buttons->addStretch();
    grid->addLayout(buttons, row++, 0, 1, 4);

    // The pick panel floats over the editor.
    buildPickPanel(editor);

    ui.LaMegrszam = namedWidget<QLabel>(editor, u"LaMegrszam"_s);
    ui.DBEmegrszam = namedWidget<QLineEdit>(editor, u"DBEmegrszam"_s);
    ui.DBEmegrszam->setMaxLength(16);
    // Label and field share one row, so the counter moves on only with the second call.
    grid->addWidget(ui.LaMegrszam, row, 0);
    grid->addWidget(ui.DBEmegrszam, row++, 1);
    ui.DBMnote = namedWidget<QPlainTextEdit>(editor, u"DBMnote"_s);
    ui.DBMnote->setMaximumHeight(64);
    grid->addWidget(ui.DBMnote, row++, 0, 1, 4);

    ui.PaBarcodeInput = namedWidget<QFrame>(editor, u"PaBarcodeInput"_s);
    ui.PaBarcodeInput->setFrameShape(QFrame::Box);
    // The barcode box is in no layout and floats over the other controls. Without a filled
    // background they would show through it.
    ui.PaBarcodeInput->setAutoFillBackground(true);
    auto *barcode = new QHBoxLayout(ui.PaBarcodeInput);
    ui.EdBarcodeInput = namedWidget<QLineEdit>(ui.PaBarcodeInput, u"EdBarcodeInput"_s);
    barcode->addWidget(ui.EdBarcodeInput);
    ui.SpeBarcodeQuantity = namedWidget<QSpinBox>(ui.PaBarcodeInput, u"SpeBarcodeQuantity"_s);
    ui.SpeBarcodeQuantity->setRange(1, 999999);
    ui.SpeBarcodeQuantity->setValue(1);
    // Set by the arrows or the wheel; the typing stays in the barcode field.
    ui.SpeBarcodeQuantity->setFocusPolicy(Qt::NoFocus);
    barcode->addWidget(ui.SpeBarcodeQuantity);
    ui.PaBarcodeInput->hide();
    ui.BarcodTimer = new QTimer(this);
    ui.BarcodTimer->setObjectName(u"BarcodTimer"_s);
    // One shot per start. Starting it again while it runs begins the wait anew, so quick scans in
    // a row keep the colour until the last one's time is up.
    ui.BarcodTimer->setSingleShot(true);
    connect(ui.BarcodTimer, &QTimer::timeout, this, [this] {
        // Ready for the next scan.
        ui.EdBarcodeInput->setReadOnly(false);
        setBarcodeFieldColor(QColor(254, 250, 209));
        ui.SpeBarcodeQuantity->setValue(1);
    });
    setBarcodeFieldColor(QColor(254, 250, 209));
    // The type is tested before BarcodePanelMouse is called, because that method casts the event
    // to a mouse event without a check of its own.
    new PageEventFilter(ui.PaBarcodeInput, [this](QEvent &event) {
        const QEvent::Type type = event.type();
        return (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                type == QEvent::MouseButtonRelease) &&
               BarcodePanelMouse(event);
    });

    // Connects a button to a member function of the frame and runs it through runGuarded, like the
    // other slots here.
    const auto click = [this](QPushButton *button, void (TInvoiceFrame::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { runGuarded(this, [this, handler] { (this->*handler)(); }); });
    };
    click(ui.BuNewTetel, &TInvoiceFrame::BuNewTetelClick);
    click(ui.BuNewSelectItem, &TInvoiceFrame::BuNewSelectItemClick);
    click(ui.BuDelTetel, &TInvoiceFrame::BuDelTetelClick);
    click(ui.BuSaveTetel, &TInvoiceFrame::BuSaveTetelClick);
    // clicked brings the button's new checked state, which says whether to show or hide the box.
    // setChecked inside InitBarcodeInput does not send clicked, so the call does not come round
    // again.
    connect(ui.BuBarcodeInit, &QPushButton::clicked, this,
            [this](bool on) { runGuarded(this, [this, on] { InitBarcodeInput(on); }); });
    filterKeyPresses(ui.DbgInvoiceItem,
                           [this](QKeyEvent &event) { return InvoiceItemKey(event); });
    buildLineGrid(editor, grid, row);
    filterKeyPresses(ui.EdBarcodeInput,
                           [this](QKeyEvent &event) { return BarcodeInputKey(event); });

    // textChanged is also sent when showNote fills the field, which is why NoteChange checks
    // m_showing.
    connect(ui.DBMnote, &QPlainTextEdit::textChanged, this,
            [this] { runGuarded(this, [this] { NoteChange(); }); });
    connect(ui.DBEmegrszam, &QLineEdit::editingFinished, this,
            [this] { runGuarded(this, [this] { DBEmegrszamExit(); }); });
    filterKeyPresses(ui.DBMnote, [this](QKeyEvent &event) {
        // A note has at most three lines.
        return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
               !noteTakesAnotherLine(ui.DBMnote->toPlainText());
    });

    // Enter moves on through the header's fields to the line grid.
    const std::pair<QWidget *, QWidget *> chain[] = {
        {ui.DBCfizmod, ui.DTPteljdate},
        {ui.DTPteljdate, ui.DTPszlakelt},
        {ui.DTPszlakelt, ui.DTPfizhat},
        {ui.DTPfizhat, ui.DbgInvoiceItem},
    };
    for (const auto &[from, to] : chain) {
        // The filter runs long after this loop and the local chain are gone, so it keeps its own
        // copy of the pointer.
        QWidget *target = to;
        filterKeyPresses(from, [target](QKeyEvent &event) {
            if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
                return false;
            if (target->isEnabled())
                target->setFocus();
            // Enter is used up even when the next field is disabled. The focus then stays where it
            // is.
            return true;
        });
    }
}

// Fills the note, the order number and its label from the header, or empties both fields without a
// draft. m_showing is set throughout, so NoteChange and DBEmegrszamExit do not write the shown
// values back.
void TInvoiceFrame::showNote()
{
    const QScopedValueRollback showing(m_showing, true);
    const DataSet &header = m_services.data.SzlakifT_TMP;
    const bool open = m_editor->header().draftOpen(0);
    QString note = open ? header.fieldByName(u"MEGJEGYZES"_s).asString() : QString();
    // The header stores line breaks as "\r\n" while the text field works with "\n". NoteChange
    // converts the other way, so "a\r\nb" is shown as "a\nb" and stored as "a\r\nb" again.
    note.replace(u"\r\n"_s, u"\n"_s);
    // setPlainText puts the cursor at the start and drops the undo history, so a text that is
    // already there is left alone.
    if (ui.DBMnote->toPlainText() != note)
        ui.DBMnote->setPlainText(note);
    // A correcting invoice's order number is the number of the invoice it corrects.
    const bool correcting = open && header.fieldByName(u"SZAMLATIP"_s).asInteger() == 4;
    ui.DBEmegrszam->setText(open ? header.fieldByName(u"RENDELESSZAM"_s).asString() : QString());
    ui.LaMegrszam->setText(
        Provider()->GetValue(correcting ? u"EredetiSzamlaCaption"_s : u"MegrSzamCaption"_s) +
        u':');
    // The note field's state serves as the sign that line entry is switched on; enableLineEntry
    // sets it first.
    ui.DBEmegrszam->setEnabled(ui.DBMnote->isEnabled() && orderNumberEditable());
}

bool TInvoiceFrame::orderNumberEditable() const
{
    // A correction's order number, the corrected invoice's number, is kept once it is there.
    const DataSet &header = m_services.data.SzlakifT_TMP;
    // The tests stop at the first true one, so the header fields are not read without a draft. For
    // type 4, a blank order number can still be filled in, while "A-12" is locked.
    return !m_editor->header().draftOpen(0) ||
           header.fieldByName(u"SZAMLATIP"_s).asInteger() != 4 ||
           header.fieldByName(u"RENDELESSZAM"_s).asString().trimmed().isEmpty();
}

// Stores the order number when the field is left.
void TInvoiceFrame::DBEmegrszamExit()
{
    if (m_showing || !m_editor->header().draftOpen(0))
        return;
    DataSet &header = m_services.data.SzlakifT_TMP;
    // Leaving the field without a change ends here, so the header is not put into edit and posted
    // for nothing.
    if (header.fieldByName(u"RENDELESSZAM"_s).asString() == ui.DBEmegrszam->text())
        return;
    // A header already in edit or insert keeps that state, and the post below then also stores
    // whatever else was pending in it.
    if (header.state() != DataSetState::Edit && header.state() != DataSetState::Insert)
        header.edit();
    header.fieldByName(u"RENDELESSZAM"_s).setAsString(ui.DBEmegrszam->text());
    header.post();
}

// Runs at each change of the text and posts at once, so the header holds the note without a
// separate save.
void TInvoiceFrame::NoteChange()
{
    if (m_showing || !m_editor->header().draftOpen(0))
        return;
    DataSet &header = m_services.data.SzlakifT_TMP;
    if (header.state() != DataSetState::Edit && header.state() != DataSetState::Insert)
        header.edit();
    QString note = ui.DBMnote->toPlainText();
    note.replace(u'\n', u"\r\n"_s);
    header.fieldByName(u"MEGJEGYZES"_s).setAsString(note);
    header.post();
}

// Switches line entry on or off. The order number follows orderNumberEditable too, so switching on
// does not unlock the number of a corrected invoice.
void TInvoiceFrame::enableLineEntry(bool enable)
{
    ui.DBMnote->setEnabled(enable);
    ui.DBEmegrszam->setEnabled(enable && orderNumberEditable());
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui.BuNewTetel, ui.BuNewSelectItem, ui.BuDelTetel, ui.BuSaveTetel, ui.BuBarcodeInit})
        widget->setEnabled(enable && m_services.webshop);
    // Switching off also closes what could still add a line, the pick panel and the barcode box.
    if (!enable) {
        if (ui.PaInputValue->isOpen())
            ui.PaInputValue->close(false);
        InitBarcodeInput(false);
    }
}

// Builds the pick panel shared by products and customers and hands it the hooks into this page.
// The panel reports its end through the closed hook, which leads to PickPanelClosed.
void TInvoiceFrame::buildPickPanel(QWidget *editor)
{
    DraftPickPanel::Hooks hooks;
    // The panel gets plain pointers to parts of m_editor, so the editor must be made before this
    // call and stay in place while the panel is in use.
    hooks.lines = &m_editor->lines();
    hooks.customers = &m_editor->customer().pickList();
    hooks.config = [this]() -> TConfig & { return m_services.config(); };
    hooks.showDunning = [this](int customerId, const QString &name) {
        ImCustomerWarningClick(customerId, name);
    };
    // Esc over the customers: the name keeps the first key typed.
    hooks.firstKey = [this] {
        // Hands on exactly one printable character: "K" (code 75) passes, while a space (32), a
        // Tab (9) or two characters give an empty text.
        return m_tmpKey.size() == 1 && m_tmpKey.at(0).unicode() > 32 ? m_tmpKey : QString();
    };
    hooks.takeCustomer = [this](const QString &enterText) {
        return m_editor->customer().takeCustomer(enterText, m_customerEditorNeeded, m_panelEditor);
    };
    hooks.cancelCustomer = [this](const QString &firstKey) {
        m_goInput = false;
        m_editor->customer().cancelCustomer(firstKey, m_panelEditor);
    };
    // Over the products: a quarter into the item grid, centred on it.
    hooks.placeProducts = [](const QSize &panel, const QRect &items) {
        // For a grid with left edge 100, width 400 and vertical centre 300, a panel 200 high goes
        // to x = 100 + 100 = 200 and y = 300 - 100 = 200.
        return QPoint(items.left() + items.width() / 4, items.center().y() - panel.height() / 2);
    };
    hooks.closed = [this](const DraftPickPanel::Result &result) { PickPanelClosed(result); };
    ui.PaInputValue = new DraftPickPanel(editor, std::move(hooks));
    // The edit button opens the editor of the row (products: right 48, not on a deposit line).
    std::function<bool(int)> editProduct, editCustomer;
    // Without the service the function stays empty, and the panel receives it that way. The same
    // goes for the customers below.
    if (m_services.editProduct)
        editProduct = [this](int productId) {
            InvoiceGrid &grid = m_editor->grid();
            // The right and the deposit check come first. If either fails, the product editor is
            // not opened and the panel gets false.
            return grid.productEditAllowed() && !grid.currentIsDeposit() &&
                   m_services.editProduct(productId);
        };
    if (m_services.editCustomer)
        editCustomer = [this](int customerId) { return EditPanelCustomer(customerId); };
    ui.PaInputValue->setEditors(std::move(editProduct), std::move(editCustomer));
    ui.PaInputValue->enableCustomerGroupFilter();

    // The product filters under the list, the chosen product's details on its right.
    auto *filters = new ProductPickFilters(
        nullptr,
        {u"ChbCategoryFilter_NewInvoice"_s, u"DbcCategoryFilter_Invoice"_s,
         u"ChbOnlyInStockFilter_NewInvoice"_s},
        m_editor->lines(), [this]() -> TConfig & { return m_services.config(); });
    filters->setObjectName(u"PaSelectProductFilter_NewInvoice"_s);
    ui.PaSelectProductFilter_NewInvoice = filters;
    ui.PaInputValue->setProductFilters(filters);
}

void TInvoiceFrame::OpenInputPanel(const QString &startText)
{
    // The line-leave check waits while the panel is open; a panel that does not open (the
    // server away) leaves it as it was.
    m_services.data.TetelExitSemafor = false;
    bool opened = false;
    // The guard also runs when openProducts throws. opened is still false then, so the line-leave
    // check is switched on again.
    const auto notOpened = qScopeGuard([&] {
        if (!opened)
            m_services.data.TetelExitSemafor = true;
    });
    // After a successful opening the check stays off until PickPanelClosed switches it on.
    opened = ui.PaInputValue->openProducts(startText, ui.DbgInvoiceItem->geometry());
}

// Continues after the pick panel has closed, according to what was taken.
void TInvoiceFrame::PickPanelClosed(const DraftPickPanel::Result &result)
{
    // Comes before every branch, so the line-leave check that OpenInputPanel switched off is
    // active again however the panel was closed.
    m_services.data.TetelExitSemafor = true;
    if (result.mode == DraftPickPanel::Mode::Customers) {
        CustomerPanelClosed(result);
        return;
    }
    // Esc took nothing, so the totals stay as they are and the pending input is given up. Any
    // other way of closing may have changed the line, so the totals are worked out again.
    if (result.escaped)
        m_goInput = false;
    else
        m_editor->totals().recompute(0, -1);
    ui.DbgInvoiceItem->setFocus();
    // A product leads on to the MENNYISEG column and a free text to ME, so typing continues there.
    if (result.product == InvoiceLines::Taken::Product) {
        DisplayEnvFeeCounterForItem();
        selectLineColumn(u"MENNYISEG"_s);
        // The editor wrote the product into the line: no repeated-product check.
        if (!result.edited)
            m_editor->grid().showProductMultipleAlert();
    } else if (result.product == InvoiceLines::Taken::FreeText) {
        selectLineColumn(u"ME"_s);
    } else if (result.edited) {
        DisplayEnvFeeCounterForItem();
    }
}

bool TInvoiceFrame::InvoiceItemKey(QKeyEvent &event)
{
    // Without a draft the key is not taken and goes on to the grid.
    if (!m_editor->header().draftOpen(0))
        return false;
    // The typing rules per column are the line grid's (DraftLineGrid); here the row moves.
    return InvoiceItemKeyDown(event);
}

void TInvoiceFrame::BuNewTetelClick()
{
    // When no new line could be made, the focus and the column stay as they are.
    if (!m_editor->lines().newLine())
        return;
    m_editor->grid().checkOrderToInvoiceStock();
    ui.DbgInvoiceItem->setFocus();
    selectLineColumn(u"CIKKNEV"_s);
}

// Does the same as BuNewTetelClick and then opens the product panel with no start text. The draft
// is checked first, so newLine is not tried without one.
void TInvoiceFrame::BuNewSelectItemClick()
{
    if (!m_editor->header().draftOpen(0) || !m_editor->lines().newLine())
        return;
    m_editor->grid().checkOrderToInvoiceStock();
    ui.DbgInvoiceItem->setFocus();
    selectLineColumn(u"CIKKNEV"_s);
    OpenInputPanel(QString());
}

void TInvoiceFrame::BuDelTetelClick()
{
    m_editor->lines().deleteLine();
    // Runs whatever deleteLine did, whereas saving recomputes the totals only after success.
    m_editor->totals().recompute(0, -1);
}

void TInvoiceFrame::BuSaveTetelClick()
{
    if (m_editor->lines().saveLine())
        m_editor->totals().recompute(0, -1);
}

// Shows the barcode box on an open draft, or hides and resets it. A call to show it without a
// draft falls through to hiding, which also releases the button that the click has just pressed.
void TInvoiceFrame::InitBarcodeInput(bool show)
{
    if (show && m_editor->header().draftOpen(0)) {
        TConfig &config = m_services.config();
        // The position is the one stored at the end of the last drag, in the coordinates of the
        // box's parent.
        ui.PaBarcodeInput->move(config.GetBarcodeInputLeft(), config.GetBarcodeInputTop());
        ui.PaBarcodeInput->show();
        ui.PaBarcodeInput->raise();
        ui.EdBarcodeInput->setFocus();
        ui.BuBarcodeInit->setChecked(true);
        return;
    }
    ui.PaBarcodeInput->hide();
    ui.BuBarcodeInit->setChecked(false);
    ui.EdBarcodeInput->clear();
    // The lines below do at once what the timer would have done, so a running one is stopped.
    ui.BarcodTimer->stop();
    ui.EdBarcodeInput->setReadOnly(false);
    setBarcodeFieldColor(QColor(254, 250, 209));
    ui.SpeBarcodeQuantity->setValue(1);
}

void TInvoiceFrame::setBarcodeFieldColor(const QColor &color)
{
    // name() gives the colour in the form a style sheet takes: QColor(0, 255, 0) becomes
    // "#00ff00".
    ui.EdBarcodeInput->setStyleSheet(u"background: %1;"_s.arg(color.name()));
}

// Lets the user drag the barcode box with the left button. m_barcodeDrag holds the pressed point
// inside the box, and a null point means that no drag is running. True means that the event is
// used up.
bool TInvoiceFrame::BarcodePanelMouse(QEvent &event)
{
    auto &mouse = static_cast<QMouseEvent &>(event);
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        if (mouse.button() != Qt::LeftButton)
            return false;
        m_barcodeDrag = mouse.position().toPoint();
        return true;
    case QEvent::MouseMove:
        if (m_barcodeDrag.isNull())
            return false;
        // Subtracting the pressed point keeps it under the mouse. A box at (50, 60), pressed at
        // (10, 5), with the mouse now at (13, 9) inside it, goes to (63, 69) - (10, 5) = (53, 64).
        ui.PaBarcodeInput->move(ui.PaBarcodeInput->mapToParent(mouse.position().toPoint()) -
                                m_barcodeDrag);
        return true;
    case QEvent::MouseButtonRelease: {
        if (m_barcodeDrag.isNull())
            return false;
        m_barcodeDrag = QPoint();
        TConfig &config = m_services.config();
        // The position is stored at the release and not at each move, so the settings are written
        // once per drag.
        config.SetBarcodeInputLeft(ui.PaBarcodeInput->x());
        config.SetBarcodeInputTop(ui.PaBarcodeInput->y());
        return true;
    }
    default:
        return false;
    }
}

// Adds the scanned item through the line rules. Totals and fee display are refreshed only when a
// line was really added, and the caller shows success or failure from the result.
bool TInvoiceFrame::AddItemByBarcode(const QString &barcode, int quantity)
{
    const bool added = m_editor->lines().addItemByBarcode(barcode, quantity);
    if (added) {
        m_editor->totals().recompute(0, -1);
        DisplayEnvFeeCounterForItem();
    }
    return added;
}

// Esc closes the box and Enter books the code. Other keys go on to the field as typing.
bool TInvoiceFrame::BarcodeInputKey(QKeyEvent &event)
{
    if (event.key() == Qt::Key_Escape) {
        InitBarcodeInput(false);
        return true;
    }
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        return false;
    const QString barcode = ui.EdBarcodeInput->text().trimmed();
    // Enter is used up without effect when the field is blank or an earlier code is still being
    // added.
    if (barcode.isEmpty() || ui.EdBarcodeInput->isReadOnly())
        return true;
    // Locks the field while the item is added, so that an Enter arriving in the meantime ends at
    // the check above.
    ui.EdBarcodeInput->setReadOnly(true);
    if (AddItemByBarcode(barcode, ui.SpeBarcodeQuantity->value())) {
        ui.EdBarcodeInput->clear();
        setBarcodeFieldColor(QColor(0, 255, 0));
        // Green stays for one second. The quantity goes back to 1 when the timer ends, so a scan
        // before that is added with the quantity still shown.
        ui.BarcodTimer->start(1000);
        // The next scan may follow at once.
        ui.EdBarcodeInput->setReadOnly(false);
    } else {
        setBarcodeFieldColor(QColor(255, 0, 0));
        // Red stays for two seconds. The code remains in the field fully selected, so the next
        // scan replaces it.
        ui.BarcodTimer->start(2000);
        ui.EdBarcodeInput->setReadOnly(false);
        ui.EdBarcodeInput->selectAll();
        balloon(u"EdBarcodeInput"_s, Provider()->GetValue(u"WarningCaption"_s) + u'!',
                Provider()->GetValue(u"NotItemThisBarcodeInformation"_s), itWarning);
    }
    return true;
}
