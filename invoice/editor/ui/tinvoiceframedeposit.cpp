/*
 * Builds the deposit invoice's editor inside the invoice page and turns its controls' signals into
 * work on the draft. The constructor makes the InvoiceDeposit that does the invoice steps, then
 * the widgets, and last sets the page to its state without a draft. Simple fields are written
 * straight into the draft header Elo_SzlakifT_TMP, while dates of issue, pay mode, currency and
 * the buttons go through InvoiceDeposit. What has changed comes back to the screen through
 * showHeaderFields. Slots that could answer the page's own filling of a control test m_showing
 * first, and those that write to the header also need an open draft.
 */
#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "invoice/editor/ui/namedwidget.h"

#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/invoiceprinting.h"
#include "invoice/editor/paymoderules.h"
#include "invoice/editor/ui/pageeventfilter.h"
#include "invoice/editor/ui/tdepositcustomerpanel.h"
#include "invoice/editor/ui/tdepositsupplierpanel.h"
#include "invoice/editor/ui/tconfirmationforms.h"
#include "invoice/editor/ui/tdepositforms.h"
#include "invoice/editor/ui/tsablonforms.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/keyedtexts.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TInvoiceDepositSheet::TInvoiceDepositSheet(InvoiceEditor &editor, QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
{
    setObjectName(u"InvoiceDepositSheet"_s);
    // The deposit works on the editor's own environment, header, totals and lifecycle, not on
    // copies, so both invoice editors share them and the editor has to outlive this sheet.
    m_deposit = std::make_unique<InvoiceDeposit>(editor.environment(), editor.header(),
                                                 editor.totals(), editor.lifecycle());
    m_deposit->setView(this);
    // Handed over as a function, so reporting is asked of the editor when it is needed and not
    // while this constructor runs.
    m_deposit->setReporting([this] { return &m_editor.reporting(); });
    m_deposit->showChangeCalculator = [this](const QString &currency, bool roundToFive,
                                             double payable) {
        // Beside the page, not in its way: the close is over when it shows.
        auto *form = new TChangeCalculationForm(m_editor.environment().config(), this);
        // Nobody keeps a pointer to the form: it deletes itself when closed, and as a child of the
        // sheet it goes at the latest with the sheet.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->Prepare(currency, roundToFive, payable);
        form->open();
    };
    // Cancel gives 0.0, the same as a typed zero, so a caller cannot tell the two apart. The box
    // takes six decimals.
    askRate = [this](const QString &title, double initial) {
        bool ok = false;
        const double rate = QInputDialog::getDouble(this, title, title, initial, -1e12, 1e12, 6,
                                                    &ok);
        return ok ? rate : 0.0;
    };
    buildUi();
    // These three calls act on the finished widgets, so they have to stay after buildUi.
    setDraftButtons(false);
    enableInputFields(false);
    setEditorCovered(true);
}

TInvoiceDepositSheet::~TInvoiceDepositSheet()
{
    ReleaseDataModule();
}

// Takes the line grid off its data set. The destructor runs it too, so it may have been called
// before; a second call only sets null again, and the test covers a sheet without a grid.
void TInvoiceDepositSheet::ReleaseDataModule()
{
    if (ui.DbgDepositInvoiceItem)
        ui.DbgDepositInvoiceItem->setDataSet(nullptr);
}

bool TInvoiceDepositSheet::headerOpen() const
{
    return m_deposit->draftOpen();
}

// The two callbacks are moved into the panels that use them, which buildUi has already made. A
// later call replaces the earlier callbacks.
void TInvoiceDepositSheet::setEditors(std::function<bool(int customerId)> editCustomer,
                                      std::function<bool()> editIssuer)
{
    ui.PaCustomer_DepInv->editCustomer = std::move(editCustomer);
    ui.PaSupplier_DepInv->editIssuer = std::move(editIssuer);
}

// The invoice page asks for this edit when its customer entry works for editor 1: it places the
// pick panel under it and gives it the focus back after Esc.
QLineEdit *TInvoiceDepositSheet::CustomerNameEdit() const
{
    return ui.PaCustomer_DepInv->NameEdit();
}

// Lets the invoice page and the two party panels have the draft shown again after they have
// changed it, without reaching the private display code.
void TInvoiceDepositSheet::ShowDraft()
{
    showHeaderFields();
}

// Widgets and layouts come first and the connections last, so that no default set while building
// reaches a slot.
void TInvoiceDepositSheet::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *buttons = new QHBoxLayout();
    ui.BuNewDepositinvoice = namedWidget<QPushButton>(this, u"BuNewDepositinvoice"_s);
    m_texts.caption(ui.BuNewDepositinvoice, u"NewCaption"_s);
    ui.BuCancelDepositInvoice = namedWidget<QPushButton>(this, u"BuCancelDepositInvoice"_s);
    m_texts.caption(ui.BuCancelDepositInvoice, u"DiscardDraftShortCaption"_s);
    ui.BuCloseDepositInvoice = namedWidget<QPushButton>(this, u"BuCloseDepositInvoice"_s);
    m_texts.caption(ui.BuCloseDepositInvoice, u"CloseDraftShortCaption"_s);
    ui.BuPrintPreviewDepositInvoice =
        namedWidget<QPushButton>(this, u"BuPrintPreviewDepositInvoice"_s);
    m_texts.caption(ui.BuPrintPreviewDepositInvoice, u"PreviewButtonShortCaption"_s);
    ui.LaDepositNumber = namedWidget<QLabel>(this, u"LaDepositNumber"_s);
    ui.BuSablons_DepInv = namedWidget<QPushButton>(this, u"BuSablons_DepInv"_s);
    m_texts.caption(ui.BuSablons_DepInv, u"SablonsCaption"_s);
    // The invoice books' menu: the draft moves to the book chosen.
    ui.BuChangeInvoiceBook_DepositInvoice =
        namedWidget<QPushButton>(this, u"BuChangeInvoiceBook_DepositInvoice"_s);
    m_texts.caption(ui.BuChangeInvoiceBook_DepositInvoice, u"InvoiceBookCaption"_s);
    // Left empty here: fillBookMenu fills it each time it is about to open.
    ui.PmInvoiceBooks = new QMenu(ui.BuChangeInvoiceBook_DepositInvoice);
    ui.PmInvoiceBooks->setObjectName(u"PmInvoiceBooks"_s);
    ui.BuChangeInvoiceBook_DepositInvoice->setMenu(ui.PmInvoiceBooks);
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui.BuNewDepositinvoice, ui.BuCancelDepositInvoice, ui.BuCloseDepositInvoice,
             ui.BuPrintPreviewDepositInvoice, ui.BuSablons_DepInv,
             ui.BuChangeInvoiceBook_DepositInvoice, ui.LaDepositNumber})
        buttons->addWidget(widget);
    buttons->addStretch();
    layout->addLayout(buttons);

    ui.PaDepositHider = namedWidget<QLabel>(this, u"PaDepositHider"_s);
    ui.PaDepositHider->setAlignment(Qt::AlignCenter);
    m_texts.caption(ui.PaDepositHider, u"DepositInvoiceCoverCaption"_s);
    // The cover takes the room of the editor it stands for: the buttons stay at the top.
    layout->addWidget(ui.PaDepositHider, 1);

    ui.PaDepositEditor = namedWidget<QWidget>(this, u"PaDepositEditor"_s);
    auto *grid = new QGridLayout(ui.PaDepositEditor);
    // Counts the grid rows as they are taken: supplier 0, customer 1, payment 2, currency 3, dates
    // 4, paid 5. buildLines therefore starts at row 6, and a row put in between moves the lines
    // down by itself.
    int row = 0;

    ui.PaSupplier_DepInv = new TDepositSupplierPanel(m_editor, m_texts, ui.PaDepositEditor);
    ui.PaSupplier_DepInv->draftChanged = [this] { ShowDraft(); };
    grid->addWidget(ui.PaSupplier_DepInv, row++, 0, 1, 4);
    ui.PaCustomer_DepInv = new TDepositCustomerPanel(m_editor, m_texts, ui.PaDepositEditor);
    ui.PaCustomer_DepInv->draftChanged = [this] { ShowDraft(); };
    ui.PaCustomer_DepInv->focusLines = [this] { FocusLines(); };
    grid->addWidget(ui.PaCustomer_DepInv, row++, 0, 1, 4);

    ui.DbeOrderNr_DepInv = namedWidget<QLineEdit>(ui.PaDepositEditor, u"DbeOrderNr_DepInv"_s);
    ui.DbcPaymode_DepInv = namedWidget<QComboBox>(ui.PaDepositEditor, u"DbcPaymode_DepInv"_s);
    ui.CbCurrencyList_NewDepositInvoice =
        namedWidget<QComboBox>(ui.PaDepositEditor, u"CbCurrencyList_NewDepositInvoice"_s);
    ui.LaCurrFactor_DepInv = namedWidget<QLabel>(ui.PaDepositEditor, u"LaCurrFactor_DepInv"_s);
    ui.EdCurrFactor_DepInv =
        namedWidget<QLineEdit>(ui.PaDepositEditor, u"EdCurrFactor_DepInv"_s);
    ui.BuChangeCurrFactor_DepInv =
        namedWidget<QPushButton>(ui.PaDepositEditor, u"BuChangeCurrFactor_DepInv"_s);
    ui.BuChangeCurrFactor_DepInv->setText(u"..."_s);
    ui.LaFactor_DepInv = namedWidget<QLabel>(ui.PaDepositEditor, u"LaFactor_DepInv"_s);
    m_texts.caption(ui.LaFactor_DepInv, u"ValutaSzorzocaption"_s);
    ui.DbeFactor_DepInv = namedWidget<QLineEdit>(ui.PaDepositEditor, u"DbeFactor_DepInv"_s);
    // The factor cannot be typed here; the button after it leads to BuChangeFactor_DepInvClick.
    ui.DbeFactor_DepInv->setReadOnly(true);
    ui.BuChangeFactor_DepInv =
        namedWidget<QPushButton>(ui.PaDepositEditor, u"BuChangeFactor_DepInv"_s);
    ui.BuChangeFactor_DepInv->setText(u"..."_s);
    ui.BuRefreshExchangeRate_Depinv =
        namedWidget<QPushButton>(ui.PaDepositEditor, u"BuRefreshExchangeRate_Depinv"_s);
    m_texts.caption(ui.BuRefreshExchangeRate_Depinv, u"ExchangeRateCaption"_s);
    // A caption before a box, with a colon, as the invoice tab writes it.
    const auto captionOf = [this](QWidget *box, const QString &name, const QString &key) {
        auto *label = namedWidget<QLabel>(ui.PaDepositEditor, name);
        // The colon is added inside the callback, so whatever text comes through it gets exactly
        // one: "Date" is shown as "Date:".
        m_texts.text(label, key, [label](const QString &value) { label->setText(value + u':'); });
        label->setBuddy(box);
        return label;
    };
    // The order number and the pay mode; under them the currency with its rate and factor.
    auto *payment = new QHBoxLayout();
    // The list names QWidget pointers outright because its members are of different classes.
    // captionOf makes its label right there, so each caption stands before its box in the row.
    for (QWidget *widget : std::initializer_list<QWidget *>{
             captionOf(ui.DbeOrderNr_DepInv, u"LaOrderNr_DepInv"_s, u"MegrSzamCaption"_s),
             ui.DbeOrderNr_DepInv, ui.DbcPaymode_DepInv})
        payment->addWidget(widget);
    payment->addStretch();
    grid->addLayout(payment, row++, 0, 1, 4);
    auto *money = new QHBoxLayout();
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui.CbCurrencyList_NewDepositInvoice, ui.LaCurrFactor_DepInv, ui.EdCurrFactor_DepInv,
             ui.BuChangeCurrFactor_DepInv, ui.LaFactor_DepInv, ui.DbeFactor_DepInv,
             ui.BuChangeFactor_DepInv, ui.BuRefreshExchangeRate_Depinv})
        money->addWidget(widget);
    money->addStretch();
    grid->addLayout(money, row++, 0, 1, 4);

    ui.DtpInvDate_DepInv = namedDatePicker(ui.PaDepositEditor, u"DtpInvDate_DepInv"_s);
    ui.DtpFulfilmentDate = namedDatePicker(ui.PaDepositEditor, u"DtpFulfilmentDate"_s);
    ui.DtpPayDueDate_DepInv = namedDatePicker(ui.PaDepositEditor, u"DtpPayDueDate_DepInv"_s);
    ui.DBCBfizetve_elo = namedWidget<QCheckBox>(ui.PaDepositEditor, u"DBCBfizetve_elo"_s);
    m_texts.caption(ui.DBCBfizetve_elo, u"FizetveCaption"_s);
    ui.DtpPaid_DepInv = namedDatePicker(ui.PaDepositEditor, u"DtpPaid_DepInv"_s);
    ui.BuVoucherData_DepositInvoice =
        namedWidget<QPushButton>(ui.PaDepositEditor, u"BuVoucherData_DepositInvoice"_s);
    m_texts.caption(ui.BuVoucherData_DepositInvoice, u"VoucherCaption"_s);
    ui.BuVoucherData_DepositInvoice->setCheckable(true);
    ui.PaVoucherData_DepositInvoice =
        namedWidget<QWidget>(ui.PaDepositEditor, u"PaVoucherData_DepositInvoice"_s);
    auto *voucher = new QHBoxLayout(ui.PaVoucherData_DepositInvoice);
    voucher->setContentsMargins(0, 0, 0, 0);
    ui.DbeVoucherData_DepositInvoice = namedWidget<QLineEdit>(
        ui.PaVoucherData_DepositInvoice, u"DbeVoucherData_DepositInvoice"_s);
    // At most 32 characters fit, and a longer text set from code is cut to that length as well.
    ui.DbeVoucherData_DepositInvoice->setMaxLength(32);
    voucher->addWidget(ui.DbeVoucherData_DepositInvoice);
    // Hidden to match the button, which starts unpressed; from here on the button's toggled signal
    // keeps the two in step.
    ui.PaVoucherData_DepositInvoice->hide();
    ui.DbchbExpInv_DepInv =
        namedWidget<QCheckBox>(ui.PaDepositEditor, u"DbchbExpInv_DepInv"_s);
    m_texts.caption(ui.DbchbExpInv_DepInv, u"ExportInvoiceTickCaption"_s);
    ui.DbchbConverseVatPay_DepInv =
        namedWidget<QCheckBox>(ui.PaDepositEditor, u"DbchbConverseVatPay_DepInv"_s);
    m_texts.caption(ui.DbchbConverseVatPay_DepInv, u"ReverseChargeVatPayCaption"_s);
    auto *dates = new QHBoxLayout();
    // Each date after its caption, as on the invoice; a date box never narrower than its date.
    for (QDateEdit *box :
         {ui.DtpInvDate_DepInv, ui.DtpFulfilmentDate, ui.DtpPayDueDate_DepInv, ui.DtpPaid_DepInv})
        box->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    for (QWidget *widget : std::initializer_list<QWidget *>{
             captionOf(ui.DtpInvDate_DepInv, u"LaInvDate_DepInv"_s, u"SzlakeltCaption"_s),
             ui.DtpInvDate_DepInv,
             captionOf(ui.DtpFulfilmentDate, u"LaFulfilmentDate_DepInv"_s, u"TeljkeltCaption"_s),
             ui.DtpFulfilmentDate,
             captionOf(ui.DtpPayDueDate_DepInv, u"LaPayDueDate_DepInv"_s, u"FizhatCaption"_s),
             ui.DtpPayDueDate_DepInv})
        dates->addWidget(widget);
    dates->addStretch();
    grid->addLayout(dates, row++, 0, 1, 4);
    // The payment and the VAT ticks on a row of their own: beside the dates they squeezed the
    // date boxes.
    auto *paid = new QHBoxLayout();
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui.DBCBfizetve_elo, ui.DtpPaid_DepInv, ui.BuVoucherData_DepositInvoice,
             ui.PaVoucherData_DepositInvoice, ui.DbchbExpInv_DepInv, ui.DbchbConverseVatPay_DepInv})
        paid->addWidget(widget);
    paid->addStretch();
    grid->addLayout(paid, row++, 0, 1, 4);

    buildLines(ui.PaDepositEditor, grid, row);
    // Same stretch as the cover, so whichever of the two is visible fills the room under the
    // buttons.
    layout->addWidget(ui.PaDepositEditor, 1);

    // Wires a button to a member function taking no arguments, always through runGuarded, so a new
    // button needs one line below.
    const auto click = [this](QPushButton *button, void (TInvoiceDepositSheet::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { runGuarded(this, [this, handler] { (this->*handler)(); }); });
    };
    click(ui.BuNewDepositinvoice, &TInvoiceDepositSheet::BuNewDepositinvoiceClick);
    click(ui.BuCancelDepositInvoice, &TInvoiceDepositSheet::BuCancelDepositInvoiceClick);
    click(ui.BuCloseDepositInvoice, &TInvoiceDepositSheet::BuCloseDepositInvoiceClick);
    click(ui.BuPrintPreviewDepositInvoice,
          &TInvoiceDepositSheet::BuPrintPreviewDepositInvoiceClick);
    click(ui.BuChangeCurrFactor_DepInv, &TInvoiceDepositSheet::BuChangeCurrFactor_DepInvClick);
    click(ui.BuChangeFactor_DepInv, &TInvoiceDepositSheet::BuChangeFactor_DepInvClick);
    click(ui.BuSablons_DepInv, &TInvoiceDepositSheet::BuSablons_DepInvClick);

    // The popup menu mirrors the four buttons.
    ui.PmDepositInvoice = new QMenu(this);
    ui.PmDepositInvoice->setObjectName(u"PmDepositInvoice"_s);
    const struct
    {
        const char16_t *name, *caption;
        QPushButton *button;
    } items[] = {{u"MiNewDepositInvoice", u"NewSzamlaCaption", ui.BuNewDepositinvoice},
                 {u"MiCancelDepositInvoice", u"CancelSzamlaCaption", ui.BuCancelDepositInvoice},
                 {u"MiCloseDepositInvoice", u"CloseSzamlaCaption", ui.BuCloseDepositInvoice},
                 {u"MiDepositInvoicePreview", u"PrintPreviewSzamla",
                  ui.BuPrintPreviewDepositInvoice}};
    for (const auto &item : items) {
        QAction *action = ui.PmDepositInvoice->addAction(QString());
        m_texts.action(action, QString::fromUtf16(item.caption));
        action->setObjectName(QString::fromUtf16(item.name));
        QPushButton *button = item.button;
        // The entry presses the button instead of calling the handler, so both take the same
        // guarded path, and a disabled button ignores the press.
        connect(action, &QAction::triggered, button, &QPushButton::click);
    }
    // The array is copied into the slot because the local one ends with buildUi; its text pointers
    // are to literals, which stay valid.
    connect(ui.PmDepositInvoice, &QMenu::aboutToShow, this, [this, items] {
        // Entries and buttons are matched by position: action 0 is the new invoice, action 3 the
        // preview. Another entry needs its place in the array and a higher bound here.
        for (int i = 0; i < 4; ++i)
            ui.PmDepositInvoice->actions().at(i)->setEnabled(items[i].button->isEnabled());
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the sheet's own coordinates, while popup wants those of the screen.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { ui.PmDepositInvoice->popup(mapToGlobal(at)); });

    // Stored when the field is left or Enter is pressed, not at every key, so the header is not
    // posted for half a number.
    connect(ui.DbeOrderNr_DepInv, &QLineEdit::editingFinished, this, [this] {
        runGuarded(this, [this] { storeText(u"RENDELESSZAM"_s, ui.DbeOrderNr_DepInv->text()); });
    });
    // dateChanged also comes when code sets the picker, hence the m_showing test; without it,
    // showing a draft would count as changing its issue date.
    connect(ui.DtpInvDate_DepInv, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        if (!m_showing)
            runGuarded(this, [this, date] { m_deposit->issueDateChanged(date); });
    });
    // Needs no m_showing test, because setting a date from code does not emit editingFinished. It
    // tells the deposit that the user is done with the date, after any number of dateChanged
    // steps.
    connect(ui.DtpInvDate_DepInv, &QDateEdit::editingFinished, this,
            [this] { runGuarded(this, [this] { m_deposit->issueDateLeft(); }); });
    // Makes the same slot for each date that is stored as picked, with no further rule here. The
    // field name is captured by value, since the parameter is gone when the slot runs.
    const auto storeDate = [this](QDateEdit *picker, const QString &field) {
        connect(picker, &QDateEdit::dateChanged, this, [this, field](const QDate &date) {
            if (m_showing || !headerOpen())
                return;
            runGuarded(this, [this, field, date] {
                DataSet &header = m_editor.environment().data.Elo_SzlakifT_TMP;
                editIfNeeded(header);
                // The field takes a date with time, so the day is stored at midnight: 5 March
                // becomes 5 March 00:00.
                header.fieldByName(field).setAsDateTime(QDateTime(date, QTime(0, 0)));
                header.post();
            });
        });
    };
    storeDate(ui.DtpFulfilmentDate, u"TELJDAT"_s);
    storeDate(ui.DtpPayDueDate_DepInv, u"FIZHATIDO"_s);
    storeDate(ui.DtpPaid_DepInv, u"FIZETVEDATUM"_s);
    // clicked, unlike toggled, is not emitted when code sets the tick, so only the user's own
    // click writes the payment.
    connect(ui.DBCBfizetve_elo, &QCheckBox::clicked, this, [this](bool paid) {
        if (m_showing || !headerOpen())
            return;
        runGuarded(this, [this, paid] {
            DataSet &header = m_editor.environment().data.Elo_SzlakifT_TMP;
            editIfNeeded(header);
            // Flag and date are changed together before a single post: ticked gives 1 and the date
            // in the picker, unticked gives 0 and an empty date. Posting between them would store
            // a row where the two disagree.
            header.fieldByName(u"FIZETVE"_s).setAsInteger(paid ? 1 : 0);
            if (paid)
                header.fieldByName(u"FIZETVEDATUM"_s)
                    .setAsDateTime(QDateTime(ui.DtpPaid_DepInv->date(), QTime(0, 0)));
            else
                header.fieldByName(u"FIZETVEDATUM"_s).clear();
            header.post();
            // The controls follow only after the post, so if it throws they keep their earlier
            // state.
            ui.DtpPaid_DepInv->setEnabled(paid);
            showPaidControls(paid);
        });
    });
    // The voucher data of the payment: the panel is open while its button is down; Enter in
    // its field closes it.
    connect(ui.BuVoucherData_DepositInvoice, &QPushButton::toggled, this, [this](bool down) {
        ui.PaVoucherData_DepositInvoice->setVisible(down);
        if (down)
            ui.DbeVoucherData_DepositInvoice->setFocus();
    });
    connect(ui.DbeVoucherData_DepositInvoice, &QLineEdit::returnPressed, this,
            [this] { ui.BuVoucherData_DepositInvoice->setChecked(false); });
    // Enter emits this signal too, so the text is stored by the same key that closes the panel.
    connect(ui.DbeVoucherData_DepositInvoice, &QLineEdit::editingFinished, this, [this] {
        runGuarded(this, [this] {
            storeText(u"VOUCHERDATA"_s, ui.DbeVoucherData_DepositInvoice->text());
        });
    });
    // Filling or selecting the list from code changes its text as well, so the slot passes on a
    // change only outside showing and with a draft open.
    connect(ui.DbcPaymode_DepInv, &QComboBox::currentTextChanged, this, [this] {
        if (m_showing || !headerOpen())
            return;
        runGuarded(this, [this] { m_deposit->payModeChanged(); });
    });
    connect(ui.BuRefreshExchangeRate_Depinv, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuRefreshExchangeRate_DepinvClick(); }); });
    // Filled just before it opens, so the menu shows the books as they are at that moment.
    connect(ui.PmInvoiceBooks, &QMenu::aboutToShow, this,
            [this] { runGuarded(this, [this] { fillBookMenu(); }); });
    filterKeyPresses(ui.EdCurrFactor_DepInv,
                     [this](QKeyEvent &event) { return EdCurrFactor_DepInvKeyPress(event); });
    connect(ui.CbCurrencyList_NewDepositInvoice, &QComboBox::currentTextChanged, this,
            [this](const QString &title) {
                if (!m_showing)
                    runGuarded(this, [this, title] {
                        // The fields are shown again only when the deposit answers true to the
                        // currency change.
                        if (m_deposit->currencyChanged(title))
                            showHeaderFields();
                    });
            });
    // Both VAT ticks share one handler, which gets the box and its header field to know which was
    // clicked.
    const auto vatTick = [this](QCheckBox *box, const QString &field) {
        connect(box, &QCheckBox::clicked, this, [this, box, field] {
            if (!m_showing && headerOpen())
                runGuarded(this, [this, box, field] { vatTickClicked(box, field); });
        });
    };
    vatTick(ui.DbchbExpInv_DepInv, u"EXPORTSZAMLA"_s);
    vatTick(ui.DbchbConverseVatPay_DepInv, u"CONVERSEVATPAY"_s);
}

void TInvoiceDepositSheet::BuNewDepositinvoiceClick()
{
    // The lists are filled before the draft is made, so their entries are there when
    // showHeaderFields shows it.
    fillLists();
    m_deposit->newDepositInvoice();
    showHeaderFields();
}

void TInvoiceDepositSheet::BuCancelDepositInvoiceClick()
{
    // When the cancel answers false, the fields on screen are left as they are.
    if (m_deposit->cancelDepositInvoice())
        showHeaderFields();
}

void TInvoiceDepositSheet::BuCloseDepositInvoiceClick()
{
    // Printing and delivery are fetched from the editor at each close, just before the deposit
    // needs them, so a service set after this sheet was built is still used.
    m_deposit->setPrinting(m_editor.printing());
    m_deposit->setDelivery(m_editor.close().delivery());
    if (m_deposit->BuCloseDepositInvoiceClick())
        showHeaderFields();
}

void TInvoiceDepositSheet::BuPrintPreviewDepositInvoiceClick()
{
    InvoicePrinting *printing = m_editor.printing();
    // 0 stands for no draft; then, or without a printing service, the preview does nothing.
    const int id = m_deposit->draftId();
    if (!printing || id == 0)
        return;
    TDataForm &data = m_editor.environment().data;
    for (DataSet *set : {&data.Elo_SzlakifT_TMP, &data.Elo_SzlakitT_TMP}) {
        // A header or line still being edited is posted first, so the preview includes what was
        // typed last. A set that is not active is passed over.
        if (set->isActive() && isEditing(*set))
            set->post();
    }
    // The totals come after the posts and before the preview; in another order the preview could
    // show sums without the last edited line.
    m_editor.totals().recompute(1, -1);
    printing->PrintPreviewDraft(id);
}

#include "moc_tinvoiceframedeposit.cpp"
