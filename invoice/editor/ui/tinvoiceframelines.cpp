// The invoice page's line entry: the input panel over the product pick list, the line buttons
// and the barcode input box. The work is InvoiceLines'; this file only wires the controls.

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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QMouseEvent>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int PageRows = 7;

} // namespace

void TInvoiceFrame::showEvent(QShowEvent *event)
{
    TBaseFrame::showEvent(event);
    // The data module's line rules act on the active page's draft.
    if (m_services.setActivePage)
        m_services.setActivePage(pgInvoice);
}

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

    // The input panel floats over the editor.
    ui.PaInputValue = namedWidget<QFrame>(editor, u"PaInputValue"_s);
    ui.PaInputValue->setFrameShape(QFrame::Box);
    ui.PaInputValue->setAutoFillBackground(true);
    auto *panel = new QVBoxLayout(ui.PaInputValue);
    auto *fields = new QHBoxLayout();
    ui.Einput = namedWidget<QLineEdit>(ui.PaInputValue, u"Einput"_s);
    ui.Esearchcikkszam = namedWidget<QLineEdit>(ui.PaInputValue, u"Esearchcikkszam"_s);
    ui.EdSearchBarcode = namedWidget<QLineEdit>(ui.PaInputValue, u"EdSearchBarcode"_s);
    fields->addWidget(ui.Einput, 1);
    fields->addWidget(ui.Esearchcikkszam);
    fields->addWidget(ui.EdSearchBarcode);
    panel->addLayout(fields);
    ui.DbgInputValue = namedWidget<TKvDBGridXE>(ui.PaInputValue, u"DbgInputValue"_s);
    ui.DbgInputValue->setFocusPolicy(Qt::NoFocus);
    panel->addWidget(ui.DbgInputValue, 1);
    ui.PaEnterText = namedWidget<QLabel>(ui.PaInputValue, u"PaEnterText"_s);
    auto *choice = new QHBoxLayout();
    ui.ImCustomerWarning = namedWidget<QLabel>(ui.PaInputValue, u"ImCustomerWarning"_s);
    ui.ImCustomerWarning->setText(u"!"_s);
    m_texts.hint(ui.ImCustomerWarning, u"ReminderLettersMarkCaption"_s);
    ui.ImCustomerWarning->hide();
    ui.BuEditProduct = namedWidget<QPushButton>(ui.PaInputValue, u"BuEditProduct"_s);
    ui.BuEditProduct->setFocusPolicy(Qt::NoFocus);
    choice->addWidget(ui.ImCustomerWarning);
    choice->addWidget(ui.PaEnterText, 1);
    choice->addWidget(ui.BuEditProduct);
    panel->addLayout(choice);
    auto *filters = new QHBoxLayout();
    ui.ChbCategoryFilter_NewInvoice =
        namedWidget<QCheckBox>(ui.PaInputValue, u"ChbCategoryFilter_NewInvoice"_s);
    ui.DbcCategoryFilter_Invoice =
        namedWidget<QComboBox>(ui.PaInputValue, u"DbcCategoryFilter_Invoice"_s);
    ui.ChbOnlyInStockFilter_NewInvoice =
        namedWidget<QCheckBox>(ui.PaInputValue, u"ChbOnlyInStockFilter_NewInvoice"_s);
    for (QWidget *widget : std::initializer_list<QWidget *>{ui.ChbCategoryFilter_NewInvoice,
                                                            ui.DbcCategoryFilter_Invoice,
                                                            ui.ChbOnlyInStockFilter_NewInvoice}) {
        widget->setFocusPolicy(Qt::NoFocus);
        filters->addWidget(widget);
    }
    filters->addStretch();
    panel->addLayout(filters);
    ui.PaInputValue->hide();

    ui.LaMegrszam = namedWidget<QLabel>(editor, u"LaMegrszam"_s);
    ui.DBEmegrszam = namedWidget<QLineEdit>(editor, u"DBEmegrszam"_s);
    ui.DBEmegrszam->setMaxLength(16);
    grid->addWidget(ui.LaMegrszam, row, 0);
    grid->addWidget(ui.DBEmegrszam, row++, 1);
    ui.DBMnote = namedWidget<QPlainTextEdit>(editor, u"DBMnote"_s);
    ui.DBMnote->setMaximumHeight(64);
    grid->addWidget(ui.DBMnote, row++, 0, 1, 4);

    ui.PaBarcodeInput = namedWidget<QFrame>(editor, u"PaBarcodeInput"_s);
    ui.PaBarcodeInput->setFrameShape(QFrame::Box);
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
    ui.BarcodTimer->setSingleShot(true);
    connect(ui.BarcodTimer, &QTimer::timeout, this, [this] {
        // Ready for the next scan.
        ui.EdBarcodeInput->setReadOnly(false);
        setBarcodeFieldColor(QColor(254, 250, 209));
        ui.SpeBarcodeQuantity->setValue(1);
    });
    setBarcodeFieldColor(QColor(254, 250, 209));
    new PageEventFilter(ui.PaBarcodeInput, [this](QEvent &event) {
        const QEvent::Type type = event.type();
        return (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                type == QEvent::MouseButtonRelease) &&
               BarcodePanelMouse(event);
    });

    const auto click = [this](QPushButton *button, void (TInvoiceFrame::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { runGuarded(this, [this, handler] { (this->*handler)(); }); });
    };
    click(ui.BuNewTetel, &TInvoiceFrame::BuNewTetelClick);
    click(ui.BuNewSelectItem, &TInvoiceFrame::BuNewSelectItemClick);
    click(ui.BuDelTetel, &TInvoiceFrame::BuDelTetelClick);
    click(ui.BuSaveTetel, &TInvoiceFrame::BuSaveTetelClick);
    connect(ui.BuBarcodeInit, &QPushButton::clicked, this, [this](bool on) {
        runGuarded(this, [this, on] { InitBarcodeInput(on); });
    });
    connect(ui.Einput, &QLineEdit::textEdited, this, [this](const QString &text) {
        runGuarded(this, [this, text] {
            if (m_panelCustomers)
                showCustomerSelection(m_editor->customer().searchCustomer(text));
            else
                showInputSelection(m_editor->lines().searchProduct(text));
        });
    });
    connect(ui.Esearchcikkszam, &QLineEdit::textEdited, this, [this](const QString &text) {
        runGuarded(this, [this, text] {
            showInputSelection(m_editor->lines().locateProduct(u"ARTICLENR"_s, text, true));
        });
    });
    connect(ui.EdSearchBarcode, &QLineEdit::textEdited, this, [this](const QString &text) {
        runGuarded(this, [this, text] {
            showInputSelection(m_editor->lines().locateProduct(u"BARCODE"_s, text, false));
        });
    });
    for (QLineEdit *field : {ui.Einput, ui.Esearchcikkszam, ui.EdSearchBarcode})
        filterKeyPresses(field, [this, field](QKeyEvent &event) {
            return InputPanelKey(field, event);
        });
    filterKeyPresses(ui.DbgInvoiceItem,
                           [this](QKeyEvent &event) { return InvoiceItemKey(event); });
    buildLineGrid(editor, grid, row);
    filterKeyPresses(ui.EdBarcodeInput,
                           [this](QKeyEvent &event) { return BarcodeInputKey(event); });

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
        QWidget *target = to;
        filterKeyPresses(from, [target](QKeyEvent &event) {
            if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
                return false;
            if (target->isEnabled())
                target->setFocus();
            return true;
        });
    }
}

void TInvoiceFrame::showNote()
{
    const QScopedValueRollback showing(m_showing, true);
    const DataSet &header = m_services.data.SzlakifT_TMP;
    const bool open = m_editor->header().draftOpen(0);
    QString note = open ? header.fieldByName(u"MEGJEGYZES"_s).asString() : QString();
    note.replace(u"\r\n"_s, u"\n"_s);
    if (ui.DBMnote->toPlainText() != note)
        ui.DBMnote->setPlainText(note);
    // A correcting invoice's order number is the number of the invoice it corrects.
    const bool correcting = open && header.fieldByName(u"SZAMLATIP"_s).asInteger() == 4;
    ui.DBEmegrszam->setText(open ? header.fieldByName(u"RENDELESSZAM"_s).asString() : QString());
    ui.LaMegrszam->setText(
        Provider()->GetValue(correcting ? u"EredetiSzamlaCaption"_s : u"MegrSzamCaption"_s) +
        u':');
    ui.DBEmegrszam->setEnabled(ui.DBMnote->isEnabled() && orderNumberEditable());
}

bool TInvoiceFrame::orderNumberEditable() const
{
    // A correction's order number, the corrected invoice's number, is kept once it is there.
    const DataSet &header = m_services.data.SzlakifT_TMP;
    return !m_editor->header().draftOpen(0) ||
           header.fieldByName(u"SZAMLATIP"_s).asInteger() != 4 ||
           header.fieldByName(u"RENDELESSZAM"_s).asString().trimmed().isEmpty();
}

void TInvoiceFrame::DBEmegrszamExit()
{
    if (m_showing || !m_editor->header().draftOpen(0))
        return;
    DataSet &header = m_services.data.SzlakifT_TMP;
    if (header.fieldByName(u"RENDELESSZAM"_s).asString() == ui.DBEmegrszam->text())
        return;
    if (header.state() != DataSetState::Edit && header.state() != DataSetState::Insert)
        header.edit();
    header.fieldByName(u"RENDELESSZAM"_s).setAsString(ui.DBEmegrszam->text());
    header.post();
}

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

void TInvoiceFrame::enableLineEntry(bool enable)
{
    ui.DBMnote->setEnabled(enable);
    ui.DBEmegrszam->setEnabled(enable && orderNumberEditable());
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui.BuNewTetel, ui.BuNewSelectItem, ui.BuDelTetel, ui.BuSaveTetel, ui.BuBarcodeInit})
        widget->setEnabled(enable && m_services.webshop);
    if (!enable) {
        if (!ui.PaInputValue->isHidden())
            CloseInputPanel(false);
        InitBarcodeInput(false);
    }
}

void TInvoiceFrame::OpenInputPanel(const QString &startText)
{
    DataSet *list = m_editor->lines().productList();
    if (!list || !m_editor->lines().beginLineEntry())
        return;
    m_panelCustomers = false;
    m_services.data.TetelExitSemafor = false;
    for (QWidget *widget : std::initializer_list<QWidget *>{ui.ChbCategoryFilter_NewInvoice,
                                                            ui.DbcCategoryFilter_Invoice,
                                                            ui.ChbOnlyInStockFilter_NewInvoice})
        widget->show();
    ui.ImCustomerWarning->hide();
    TConfig &config = m_services.config();
    ui.DbgInputValue->setDataSet(list);
    ui.DbgInputValue->setColumns({GridColumn{u"NAME"_s},
                                  GridColumn{u"ARTICLENR"_s, {}, 0, {},
                                             config.GetEnableCikkszamSearch()},
                                  GridColumn{u"BARCODE"_s, {}, 0, {},
                                             config.GetEnableBarcodeSearch()}});
    ui.Esearchcikkszam->setVisible(config.GetEnableCikkszamSearch());
    ui.EdSearchBarcode->setVisible(config.GetEnableBarcodeSearch());
    for (QLineEdit *field : {ui.Einput, ui.Esearchcikkszam, ui.EdSearchBarcode})
        field->clear();
    const bool detailed = config.GetInputvalueDetail();
    ui.PaInputValue->resize(detailed ? 780 : 570, detailed ? 300 : 263);
    const QRect items = ui.DbgInvoiceItem->geometry();
    ui.PaInputValue->move(items.left() + items.width() / 4,
                          std::max(0, items.center().y() - ui.PaInputValue->height() / 2));
    ui.PaInputValue->show();
    ui.PaInputValue->raise();

    QLineEdit *field = ui.Einput;
    const int searchBy = config.GetProductSearchBy();
    if (searchBy == 2 && ui.Esearchcikkszam->isVisibleTo(ui.PaInputValue))
        field = ui.Esearchcikkszam;
    else if (searchBy == 3 && ui.EdSearchBarcode->isVisibleTo(ui.PaInputValue))
        field = ui.EdSearchBarcode;
    field->setFocus();
    field->setText(startText);
    field->setCursorPosition(startText.size());
    if (field == ui.Einput)
        showInputSelection(m_editor->lines().searchProduct(startText));
    else if (field == ui.Esearchcikkszam)
        showInputSelection(m_editor->lines().locateProduct(u"ARTICLENR"_s, startText, true));
    else
        showInputSelection(m_editor->lines().locateProduct(u"BARCODE"_s, startText, false));
}

void TInvoiceFrame::showInputSelection(const InvoiceLines::Selection &shown)
{
    ui.BuEditProduct->setEnabled(shown.entryChosen && m_services.editProduct);
    ui.PaEnterText->setText(shown.enterText);
    ui.PaEnterText->setToolTip(shown.enterText);
    if (shown.listEmpty)
        ui.PaEnterText->setToolTip(Provider()->GetValue(u"NewProductEnterInformation"_s));
}

bool TInvoiceFrame::InputPanelKey(QLineEdit *field, QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (field == ui.EdSearchBarcode && ui.PaEnterText->text().isEmpty())
            return true;
        CloseInputPanel(true);
        return true;
    case Qt::Key_Escape:
        CloseInputPanel(false);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int step = (event.key() == Qt::Key_PageUp || event.key() == Qt::Key_PageDown)
                             ? PageRows
                             : 1;
        const bool up = event.key() == Qt::Key_PageUp || event.key() == Qt::Key_Up;
        if (m_panelCustomers)
            showCustomerSelection(
                m_editor->customer().moveCustomerList(up ? -step : step, ui.Einput->text()));
        else
            showInputSelection(m_editor->lines().moveProductList(up ? -step : step,
                                                                 ui.Einput->text()));
        return true;
    }
    case Qt::Key_Right:
        if (field == ui.Einput && field->cursorPosition() == field->text().size()) {
            if (ui.Esearchcikkszam->isVisible())
                ui.Esearchcikkszam->setFocus();
            else if (ui.EdSearchBarcode->isVisible())
                ui.EdSearchBarcode->setFocus();
            else
                return false;
            return true;
        }
        if (field == ui.Esearchcikkszam && field->cursorPosition() == field->text().size() &&
            ui.EdSearchBarcode->isVisible()) {
            ui.EdSearchBarcode->setFocus();
            return true;
        }
        return false;
    case Qt::Key_Left:
        if (field == ui.Esearchcikkszam && field->cursorPosition() == 0) {
            ui.Einput->setFocus();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void TInvoiceFrame::CloseInputPanel(bool take)
{
    if (m_closingPanel || ui.PaInputValue->isHidden())
        return;
    const QScopedValueRollback closing(m_closingPanel, true);
    ui.PaInputValue->hide();
    ui.DbgInputValue->setDataSet(nullptr);
    m_services.data.TetelExitSemafor = true;
    if (m_panelCustomers) {
        CloseCustomerPanel(take);
        return;
    }
    InvoiceLines::Taken taken = InvoiceLines::Taken::Nothing;
    if (take) {
        taken = m_editor->lines().takeProduct(ui.PaEnterText->text());
    } else {
        m_editor->lines().closeProductList();
        m_goInput = false;
    }
    if (take)
        m_editor->totals().recompute(0, -1);
    ui.DbgInvoiceItem->setFocus();
    if (taken == InvoiceLines::Taken::Product) {
        DisplayEnvFeeCounterForItem();
        selectLineColumn(u"MENNYISEG"_s);
        m_editor->grid().showProductMultipleAlert();
    } else if (taken == InvoiceLines::Taken::FreeText) {
        selectLineColumn(u"ME"_s);
    }
}

bool TInvoiceFrame::InvoiceItemKey(QKeyEvent &event)
{
    if (!m_editor->header().draftOpen(0))
        return false;
    // The typing rules per column are the line grid's (DraftLineGrid); here the row moves.
    return InvoiceItemKeyDown(event);
}

void TInvoiceFrame::BuNewTetelClick()
{
    if (!m_editor->lines().newLine())
        return;
    m_editor->grid().checkOrderToInvoiceStock();
    ui.DbgInvoiceItem->setFocus();
    selectLineColumn(u"CIKKNEV"_s);
}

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
    m_editor->totals().recompute(0, -1);
}

void TInvoiceFrame::BuSaveTetelClick()
{
    if (m_editor->lines().saveLine())
        m_editor->totals().recompute(0, -1);
}

void TInvoiceFrame::InitBarcodeInput(bool show)
{
    if (show && m_editor->header().draftOpen(0)) {
        TConfig &config = m_services.config();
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
    ui.BarcodTimer->stop();
    ui.EdBarcodeInput->setReadOnly(false);
    setBarcodeFieldColor(QColor(254, 250, 209));
    ui.SpeBarcodeQuantity->setValue(1);
}

void TInvoiceFrame::setBarcodeFieldColor(const QColor &color)
{
    ui.EdBarcodeInput->setStyleSheet(u"background: %1;"_s.arg(color.name()));
}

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
        ui.PaBarcodeInput->move(ui.PaBarcodeInput->mapToParent(mouse.position().toPoint()) -
                                m_barcodeDrag);
        return true;
    case QEvent::MouseButtonRelease: {
        if (m_barcodeDrag.isNull())
            return false;
        m_barcodeDrag = QPoint();
        TConfig &config = m_services.config();
        config.SetBarcodeInputLeft(ui.PaBarcodeInput->x());
        config.SetBarcodeInputTop(ui.PaBarcodeInput->y());
        return true;
    }
    default:
        return false;
    }
}

bool TInvoiceFrame::AddItemByBarcode(const QString &barcode, int quantity)
{
    const bool added = m_editor->lines().addItemByBarcode(barcode, quantity);
    if (added) {
        m_editor->totals().recompute(0, -1);
        DisplayEnvFeeCounterForItem();
    }
    return added;
}

bool TInvoiceFrame::BarcodeInputKey(QKeyEvent &event)
{
    if (event.key() == Qt::Key_Escape) {
        InitBarcodeInput(false);
        return true;
    }
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        return false;
    const QString barcode = ui.EdBarcodeInput->text().trimmed();
    if (barcode.isEmpty() || ui.EdBarcodeInput->isReadOnly())
        return true;
    ui.EdBarcodeInput->setReadOnly(true);
    if (AddItemByBarcode(barcode, ui.SpeBarcodeQuantity->value())) {
        ui.EdBarcodeInput->clear();
        setBarcodeFieldColor(QColor(0, 255, 0));
        ui.BarcodTimer->start(1000);
        // The next scan may follow at once.
        ui.EdBarcodeInput->setReadOnly(false);
    } else {
        setBarcodeFieldColor(QColor(255, 0, 0));
        ui.BarcodTimer->start(2000);
        ui.EdBarcodeInput->setReadOnly(false);
        ui.EdBarcodeInput->selectAll();
        balloon(u"EdBarcodeInput"_s, Provider()->GetValue(u"WarningCaption"_s) + u'!',
                Provider()->GetValue(u"NotItemThisBarcodeInformation"_s), itWarning);
    }
    return true;
}
