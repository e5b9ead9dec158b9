/*
 * Builds the invoice page with its three tabs and acts as the view through which the invoice
 * editor's logic shows and reads a draft. User actions go from a widget's signal through
 * runGuarded() to a handler, which calls the editor's header, lifecycle or close part and then
 * often redraws with showHeaderFields(). In the other direction the logic calls the view methods
 * with an editor number: 0 is the invoice tab, handled here, and 1 is passed on to the deposit
 * sheet. Both directions share m_showing, which is set while code fills the widgets, so that the
 * change handlers don't take this for user input and write it into the draft.
 */
#include "invoice/editor/ui/tinvoiceframe.h"

#include "invoice/register/invoicelistprinting.h"
#include "invoice/register/ui/treceivablespanel.h"
#include "invoice/editor/ui/namedwidget.h"

#include "invoice/editor/invoicedepositdeduction.h"
#include "invoice/editor/paymoderules.h"
#include "invoice/editor/supplierblock.h"
#include "invoice/editor/ui/customermarks.h"
#include "invoice/editor/ui/headercontrols.h"
#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "invoice/editor/ui/tsablonforms.h"
#include "invoice/register/ui/tinvoicequerypage.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Read only rather than disabled, so the text can still be selected; buildInvoiceSheet() uses that
// selection as the sign that the user wants to change the supplier.
QLineEdit *supplierField(QWidget *parent, const QString &name)
{
    auto *edit = namedWidget<QLineEdit>(parent, name);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

// The editor must exist before buildUi(), because buildInvoiceSheet() hangs its selection
// callbacks on m_editor->close(). The closing calls need the finished widgets and put the invoice
// tab into its state without a draft: the draft buttons off, the inputs off and the editor
// covered.
TInvoiceFrame::TInvoiceFrame(InvoiceFrameServices services, QWidget *parent)
    : TBaseFrame(parent)
    , m_services(std::move(services))
{
    setObjectName(u"InvoiceFrame"_s);
    // The values are matched by position, so their order must follow the members of the structure.
    // The frame passes itself as the view before its widgets exist: a view method called before
    // buildUi() would meet pointers that are not set yet.
    InvoiceEditorEnvironment env{m_services.data,  m_services.webshop, m_services.dialogs,
                                 *Provider(),      m_services.user,    m_services.config,
                                 m_services.rounding, *this,           m_services.showMainTab,
                                 m_services.negativeOrMinimumStock, m_services.newCashInVoucher};
    m_editor = std::make_unique<InvoiceEditor>(std::move(env), m_services.actualPage);
    m_editor->environment().closeLinks = m_services.closeLinks;
    // Has to follow the assignment of closeLinks above, which would otherwise overwrite this
    // callback with the one from the services.
    m_editor->environment().closeLinks.uploadWebshopStock = [this](int invoiceId, bool decrease) {
        return UploadWSStock(invoiceId, decrease);
    };
    buildUi();
    buildDisplays();
    buildFieldLabels();
    buildFeeControls();
    // Registered after all the build steps, since ProviderNeedSet() writes to their widgets and
    // mostly does so without checking that they exist.
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    setDraftButtons(0, false);
    enableInputFields(0, false);
    setEditorCovered(0, true);
}

// The data sets are let go here, while the child widgets are still alive; Qt deletes the children
// only later, in the base class destructor.
TInvoiceFrame::~TInvoiceFrame()
{
    ReleaseDataModule();
}

// Detaches the line grid and passes the release on to the parts that hold data. Each pointer is
// checked because the deposit sheet, the receivables panel and the query page may never have been
// made. The frame's own widgets stay in place, so the destructor can repeat the call.
void TInvoiceFrame::ReleaseDataModule()
{
    if (ui.DbgInvoiceItem)
        ui.DbgInvoiceItem->setDataSet(nullptr);
    if (ui.PaInputValue)
        ui.PaInputValue->release();
    if (m_depositSheet)
        m_depositSheet->ReleaseDataModule();
    if (m_receivablesPanel)
        m_receivablesPanel->ReleaseDataModule();
    if (m_queryPage)
        m_queryPage->ReleaseDataModule();
}

void TInvoiceFrame::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ui.PcInvoice = namedWidget<QTabWidget>(this, u"PcInvoice"_s);
    layout->addWidget(ui.PcInvoice);
    // The order of the addSheet() calls fixes the tab indexes 0, 1 and 2, which ProviderNeedSet()
    // uses for the titles and showTab() for switching. The titles are empty until the texts
    // arrive.
    const auto addSheet = [this](const QString &name) {
        auto *sheet = namedWidget<QWidget>(ui.PcInvoice, name);
        auto *sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(2, 2, 2, 2);
        ui.PcInvoice->addTab(sheet, QString());
        return sheet;
    };
    ui.MTsNewInvoice = addSheet(u"MTsNewInvoice"_s);
    ui.MTsNewDepositInvoice = addSheet(u"MTsNewDepositInvoice"_s);
    ui.MTsInvoiceQuery = addSheet(u"MTsInvoiceQuery"_s);
    ui.MTsNewInvoice->layout()->addWidget(buildInvoiceSheet(ui.MTsNewInvoice));
    buildSelectDepositButton();
    // The deposit invoice and Queries tabs are filled when first shown: at once when their tab
    // is clicked, else once the events of the change are handled and the tab is still in front
    // (after the login every allowed page comes to the front in turn, and goes).
    connect(ui.PcInvoice, &QTabWidget::tabBarClicked, this,
            [this](int index) { runGuarded(this, [this, index] { makeSheetOf(index); }); });
    connect(ui.PcInvoice, &QTabWidget::currentChanged, this, [this] {
        // The index is read when the timer fires, not when the signal came. If tab 1 comes to the
        // front and tab 0 replaces it before the events are handled, both timers ask for tab 0 and
        // the deposit sheet is not built for nothing. With the frame as context the call is
        // dropped if the frame is deleted first.
        QTimer::singleShot(0, this, [this] {
            runGuarded(this, [this] { makeSheetOf(ui.PcInvoice->currentIndex()); });
        });
    });
}

QWidget *TInvoiceFrame::buildInvoiceSheet(QWidget *sheet)
{
    auto *page = new QWidget(sheet);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);

    auto *buttons = new QHBoxLayout();
    ui.LaCertCaption = namedWidget<QLabel>(page, u"LaCertCaption"_s);
    ui.PinvoiceHeader = namedWidget<QLabel>(page, u"PinvoiceHeader"_s);
    ui.ImOSS = namedWidget<QLabel>(page, u"ImOSS"_s);
    ui.ImOSS->setText(u"OSS"_s);
    ui.ImOSS->hide();
    ui.BuNewSzamla = namedWidget<QPushButton>(page, u"BuNewSzamla"_s);
    ui.BuCancelszamla = namedWidget<QPushButton>(page, u"BuCancelszamla"_s);
    ui.BuCloseszamla = namedWidget<QPushButton>(page, u"BuCloseszamla"_s);
    ui.BuChangeInvoiceBook = namedWidget<QPushButton>(page, u"BuChangeInvoiceBook"_s);
    ui.PmInvoiceBook = new QMenu(ui.BuChangeInvoiceBook);
    ui.PmInvoiceBook->setObjectName(u"PmInvoiceBook"_s);
    // The menu is attached empty; fillBookMenu() fills it whenever it is about to open.
    ui.BuChangeInvoiceBook->setMenu(ui.PmInvoiceBook);
    ui.BuSablon = namedWidget<QPushButton>(page, u"BuSablon"_s);
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui.LaCertCaption, ui.PinvoiceHeader, ui.ImOSS, ui.BuNewSzamla, ui.BuCancelszamla,
             ui.BuCloseszamla, ui.BuChangeInvoiceBook, ui.BuSablon})
        buttons->addWidget(widget);
    buildPreviewButton(page, buttons);
    buildCopyButtons(page, buttons);
    buttons->addStretch();
    pageLayout->addLayout(buttons);

    ui.PaInvoiceHider = namedWidget<QLabel>(page, u"PaInvoiceHider"_s);
    ui.PaInvoiceHider->setAlignment(Qt::AlignCenter);
    pageLayout->addWidget(ui.PaInvoiceHider);

    ui.PaInvoiceEditor = namedWidget<QWidget>(page, u"PaInvoiceEditor"_s);
    auto *grid = new QGridLayout(ui.PaInvoiceEditor);
    // The next free grid row, moved on by the last widget placed in a row. The supplier's name
    // takes row 0, the two supplier lines rows 1 and 2, the customer row 3, the marks row 4, and
    // the currency with the pay mode row 5. A widget put in without moving it on lands on top of
    // the next one.
    int row = 0;
    ui.BuSelectszallito = namedWidget<QPushButton>(ui.PaInvoiceEditor, u"BuSelectszallito"_s);
    ui.DBEszallitonev = supplierField(ui.PaInvoiceEditor, u"DBEszallitonev"_s);
    ui.DBEszallitoiranyitoszam = supplierField(ui.PaInvoiceEditor, u"DBEszallitoiranyitoszam"_s);
    ui.DBEszallitovaros = supplierField(ui.PaInvoiceEditor, u"DBEszallitovaros"_s);
    ui.DBEszallitocim = supplierField(ui.PaInvoiceEditor, u"DBEszallitocim"_s);
    ui.DBEszallitobankszamla = supplierField(ui.PaInvoiceEditor, u"DBEszallitobankszamla"_s);
    ui.DBEszallitoadoszam = supplierField(ui.PaInvoiceEditor, u"DBEszallitoadoszam"_s);
    grid->addWidget(ui.BuSelectszallito, row, 0);
    grid->addWidget(ui.DBEszallitonev, row++, 1, 1, 3);
    // The issuer's address, bank account and tax number, each after its caption.
    const auto supplierRow = [this, grid,
                              &row](std::initializer_list<std::pair<QString, QLineEdit *>> fields) {
        auto *line = new QHBoxLayout();
        for (const auto &[key, field] : fields) {
            auto *label = m_texts.caption(new QLabel(ui.PaInvoiceEditor), key);
            label->setBuddy(field);
            line->addWidget(label);
            // The zip code gets no stretch and keeps to its maximum width of 80, so the other
            // fields of the line share the remaining width equally.
            line->addWidget(field, field == ui.DBEszallitoiranyitoszam ? 0 : 1);
        }
        grid->addLayout(line, row++, 1, 1, 3);
    };
    ui.DBEszallitoiranyitoszam->setMaximumWidth(80);
    supplierRow({{u"ZipCaption"_s, ui.DBEszallitoiranyitoszam},
                 {u"CityCaption"_s, ui.DBEszallitovaros},
                 {u"AddressCaption"_s, ui.DBEszallitocim}});
    supplierRow({{u"BankAccountCaption"_s, ui.DBEszallitobankszamla},
                 {u"TaxNumberCaption"_s, ui.DBEszallitoadoszam}});

    ui.DBEvevonev = namedWidget<QLineEdit>(ui.PaInvoiceEditor, u"DBEvevonev"_s);
    ui.DBEvevonev->setReadOnly(true);
    auto *customerLabel = namedWidget<QLabel>(ui.PaInvoiceEditor, u"LaVevonev"_s);
    customerLabel->setBuddy(ui.DBEvevonev);
    grid->addWidget(customerLabel, row, 0, Qt::AlignRight);
    grid->addWidget(ui.DBEvevonev, row++, 1, 1, 3);
    auto *marks = new QHBoxLayout();
    ui.PaCustomerTaxPayerType = namedWidget<QLabel>(ui.PaInvoiceEditor, u"PaCustomerTaxPayerType"_s);
    ui.PaCustomerPrintPreference = namedWidget<QLabel>(ui.PaInvoiceEditor, u"PaCustomerPrintPreference"_s);
    ui.LaCotinuousFulfillment_CreateInvoice =
        namedWidget<QLabel>(ui.PaInvoiceEditor, u"LaCotinuousFulfillment_CreateInvoice"_s);
    ui.PaCustomerGroupDisplay_CreateInvoice =
        namedWidget<QLabel>(ui.PaInvoiceEditor, u"PaCustomerGroupDisplay_CreateInvoice"_s);
    // The customer group's name as stored.
    ui.PaCustomerGroupDisplay_CreateInvoice->setTextFormat(Qt::PlainText);
    ui.PaCustomerImperative1 = namedWidget<QLabel>(ui.PaInvoiceEditor, u"PaCustomerImperative1"_s);
    for (QLabel *mark : {ui.PaCustomerTaxPayerType, ui.PaCustomerPrintPreference,
                         ui.LaCotinuousFulfillment_CreateInvoice,
                         ui.PaCustomerGroupDisplay_CreateInvoice, ui.PaCustomerImperative1}) {
        // Hidden until showCustomerMarks() has a customer's marks to display, so an empty label
        // takes no space.
        mark->hide();
        marks->addWidget(mark);
    }
    marks->addStretch();
    grid->addLayout(marks, row++, 1, 1, 3);

    ui.CbCurrencyList_NewInvoice = namedWidget<QComboBox>(ui.PaInvoiceEditor, u"CbCurrencyList_NewInvoice"_s);
    ui.LSzlaSzorzo1 = namedWidget<QLabel>(ui.PaInvoiceEditor, u"LSzlaSzorzo1"_s);
    ui.DBCfizmod = namedWidget<QComboBox>(ui.PaInvoiceEditor, u"DBCfizmod"_s);
    // Editable, so a pay mode stored in a draft can be shown even when it is missing from the
    // list; see selectPayMode().
    ui.DBCfizmod->setEditable(true);
    // The pay mode after its caption; the factor's caption stands before the box it names.
    auto *payModeLabel = m_texts.caption(new QLabel(ui.PaInvoiceEditor), u"FizmodCaption"_s);
    payModeLabel->setObjectName(u"LaFizmod"_s);
    payModeLabel->setBuddy(ui.DBCfizmod);
    grid->addWidget(ui.CbCurrencyList_NewInvoice, row, 1);
    grid->addWidget(payModeLabel, row, 2);
    grid->addWidget(ui.DBCfizmod, row++, 3);
    buildCurrencyControls(ui.PaInvoiceEditor, grid, row);

    ui.DTPszlakelt = namedDatePicker(ui.PaInvoiceEditor, u"DTPszlakelt"_s);
    ui.DTPteljdate = namedDatePicker(ui.PaInvoiceEditor, u"DTPteljdate"_s);
    ui.DTPfizhat = namedDatePicker(ui.PaInvoiceEditor, u"DTPfizhat"_s);
    ui.DTPfizetvedatum = namedDatePicker(ui.PaInvoiceEditor, u"DTPfizetvedatum"_s);
    ui.DBCBfizetve = namedWidget<QCheckBox>(ui.PaInvoiceEditor, u"DBCBfizetve"_s);
    ui.DBCBfizetve->setEnabled(false); // follows the pay mode
    auto *dates = new QHBoxLayout();
    for (QWidget *widget : std::initializer_list<QWidget *>{ui.DTPszlakelt, ui.DTPteljdate,
                                                            ui.DTPfizhat, ui.DBCBfizetve,
                                                            ui.DTPfizetvedatum})
        dates->addWidget(widget);
    grid->addLayout(dates, row++, 1, 1, 3);

    ui.DBChBexportszamla = namedWidget<QCheckBox>(ui.PaInvoiceEditor, u"DBChBexportszamla"_s);
    ui.DbchbConverseVatPay = namedWidget<QCheckBox>(ui.PaInvoiceEditor, u"DbchbConverseVatPay"_s);
    ui.ChbEnvFeePresence = namedWidget<QCheckBox>(ui.PaInvoiceEditor, u"ChbEnvFeePresence"_s);
    ui.BuSelectExportVatKey = namedWidget<QPushButton>(ui.PaInvoiceEditor, u"BuSelectExportVatKey"_s);
    // The property carries the id of the chosen export VAT key, which exportVatKeyId() reads back;
    // 0 stands for no key chosen yet.
    ui.BuSelectExportVatKey->setProperty("Tag", 0);
    ui.BuSelectExportVatKey->setEnabled(false);
    auto *boxes = new QHBoxLayout();
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui.DBChBexportszamla, ui.BuSelectExportVatKey, ui.DbchbConverseVatPay,
             ui.ChbEnvFeePresence})
        boxes->addWidget(widget);
    boxes->addStretch();
    grid->addLayout(boxes, row++, 1, 1, 3);

    ui.DbgInvoiceItem = namedWidget<TKvDBGridXE>(ui.PaInvoiceEditor, u"DbgInvoiceItem"_s);
    // The grid works directly on the draft's line table, which belongs to the services, so
    // ReleaseDataModule() must detach it before that table goes.
    ui.DbgInvoiceItem->setDataSet(&m_services.data.SzlakitT_TMP);
    grid->addWidget(ui.DbgInvoiceItem, row++, 0, 1, 4);
    buildLineEntry(ui.PaInvoiceEditor, grid, row);

    auto *sums = new QHBoxLayout();
    ui.PaSumNetto = namedWidget<QLabel>(ui.PaInvoiceEditor, u"PaSumNetto"_s);
    ui.PaSumAfa = namedWidget<QLabel>(ui.PaInvoiceEditor, u"PaSumAfa"_s);
    ui.PaSumBrutto = namedWidget<QLabel>(ui.PaInvoiceEditor, u"PaSumBrutto"_s);
    sums->addStretch();
    for (QLabel *sum : {ui.PaSumNetto, ui.PaSumAfa, ui.PaSumBrutto}) {
        sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sums->addWidget(sum);
    }
    grid->addLayout(sums, row++, 0, 1, 4);
    // The stretch of 1 gives the editor all the spare height of the page, while the button row
    // keeps its own.
    pageLayout->addWidget(ui.PaInvoiceEditor, 1);

    // Connects a button to a handler without parameters or result. The supplier button below needs
    // its own connection because BuSelectszallitoClick() returns a bool and doesn't fit this
    // pointer type.
    const auto click = [this](QPushButton *button, void (TInvoiceFrame::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { runGuarded(this, [this, handler] { (this->*handler)(); }); });
    };
    click(ui.BuNewSzamla, &TInvoiceFrame::BuNewSzamlaClick);
    click(ui.BuCancelszamla, &TInvoiceFrame::BuCancelszamlaClick);
    click(ui.BuCloseszamla, &TInvoiceFrame::BuCloseszamlaClick);
    click(ui.BuSablon, &TInvoiceFrame::SablonClick);
    connect(ui.BuSelectszallito, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuSelectszallitoClick(); }); });
    // The closing logic can open the same issuer editor as the button and learns from the result
    // whether the issuer was saved.
    m_editor->close().openSupplierSelection = [this] { return BuSelectszallitoClick(); };
    // A customer whose address is not split or whose taxpayer type is missing: the customer
    // editor on the draft's customer.
    m_editor->close().openCustomerSelection = [this] {
        runGuarded(this, [this] {
            DataSet &header = m_services.data.SzlakifT_TMP;
            if (!m_services.editCustomer || !header.isActive())
                return;
            // Anything not above 0 is passed as 0: a draft with customer 25 opens the editor on
            // 25, one with -1 or without a customer on 0.
            const int customerId = int(header.fieldByName(u"VEVOAZO"_s).asInteger());
            if (m_services.editCustomer(0, customerId > 0 ? customerId : 0))
                showHeaderFields();
        });
    };
    for (QLineEdit *field : {ui.DBEszallitonev, ui.DBEszallitoiranyitoszam, ui.DBEszallitovaros,
                             ui.DBEszallitocim, ui.DBEszallitobankszamla, ui.DBEszallitoadoszam})
        connect(field, &QLineEdit::selectionChanged, this, [this] {
            runGuarded(this, [this] { m_editor->header().supplierFieldClicked(); });
        });
    // Filled anew at each opening, so the menu shows the books as they are at that moment.
    connect(ui.PmInvoiceBook, &QMenu::aboutToShow, this,
            [this] { runGuarded(this, [this] { fillBookMenu(); }); });
    // dateChanged also comes when code sets a date, not just from the user. This is why the view
    // methods that set a picker do so with m_showing on, and why these handlers test it.
    connect(ui.DTPszlakelt, &QDateEdit::dateChanged, this,
            [this] { runGuarded(this, [this] { IssueDateChange(); }); });
    connect(ui.DTPteljdate, &QDateEdit::dateChanged, this,
            [this] { runGuarded(this, [this] { FulfilmentDateChange(); }); });
    connect(ui.DTPfizhat, &QDateEdit::dateChanged, this,
            [this] { runGuarded(this, [this] { DueDateChange(); }); });
    connectLaterHeaderControls();
    connectCustomerMarks();
    // clicked comes only from the user, never from setChecked(), so filling the boxes in
    // showHeaderFields() doesn't start these handlers.
    connect(ui.DBChBexportszamla, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ExportClick(); }); });
    connect(ui.DbchbConverseVatPay, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ReverseChargeClick(); }); });
    // In an editable box this comes with each change of the text, so typing a pay mode runs the
    // handler for every character and not once at the end.
    connect(ui.DBCfizmod, &QComboBox::currentTextChanged, this,
            [this] { runGuarded(this, [this] { PayModeChange(); }); });
    return page;
}

// Sets the texts again at each change of language. The query page and the deposit sheet are
// skipped while they don't exist. Captions registered in m_texts are handled by one apply() at the
// end; the rest are set one by one, so a new widget needs either a line here or an entry in
// m_texts.
void TInvoiceFrame::ProviderNeedSet()
{
    const TKorvProvider &texts = *Provider();
    ui.PcInvoice->setTabText(0, texts.GetValue(u"NewInvoiceCaption"_s));
    ui.PcInvoice->setTabText(1, texts.GetValue(u"NewDepositInvoiceCaption"_s));
    ui.PcInvoice->setTabText(2, texts.GetValue(u"QueryCaption"_s));
    if (m_queryPage)
        m_queryPage->applyTexts();
    ui.BuNewSzamla->setText(texts.GetValue(u"NewCaption"_s));
    // The line buttons under the grid.
    const auto caption = [&texts](const QString &key, const QString &fallback) {
        const QString text = texts.GetValue(key);
        return text.isEmpty() ? fallback : text;
    };
    if (ui.BuNewTetel) {
        ui.BuNewTetel->setText(caption(u"NewCaption"_s, u"New"_s));
        ui.BuNewSelectItem->setText(caption(u"NewCaption"_s, u"New"_s) + u" /..."_s);
        ui.BuNewSelectItem->setToolTip(caption(u"InvoiceMenuNewSelectItemCaption"_s,
                                               u"Új tétel / kiválaszt"_s));
        ui.BuDelTetel->setText(caption(u"DeleteCaption"_s, u"Delete"_s));
        ui.BuSaveTetel->setText(caption(u"SaveCaption"_s, u"Save"_s));
        ui.BuBarcodeInit->setText(caption(u"VonalkodCaption"_s, u"Barcode"_s));
    }
    ui.BuNewSzamla->setToolTip(texts.GetValue(u"NewSzamlaCaption"_s));
    ui.BuCancelszamla->setText(texts.GetValue(u"ElvetCaption"_s));
    ui.BuCancelszamla->setToolTip(texts.GetValue(u"CancelSzamlaCaption"_s));
    ui.BuCloseszamla->setText(texts.GetValue(u"LezarCaption"_s));
    ui.BuCloseszamla->setToolTip(texts.GetValue(u"CloseSzamlaCaption"_s));
    ui.LaCertCaption->setText(u"< "_s + texts.GetValue(u"SzamlaCaption"_s) + u" >"_s);
    ui.BuChangeInvoiceBook->setText(texts.GetValue(u"InvoiceBookCaption"_s));
    ui.BuSablon->setText(texts.GetValue(u"SablonsCaption"_s));
    ui.BuSablon->setToolTip(texts.GetValue(u"SzolgReszletesesCaption"_s));
    ui.BuSelectszallito->setText(caption(u"SzallitoCaption"_s, u"Szállító"_s) + u':');
    // This label is not kept in ui, so it is found by its object name; renaming it in
    // buildInvoiceSheet() would leave it without text.
    if (auto *customer = findChild<QLabel *>(u"LaVevonev"_s))
        customer->setText(caption(u"VevoCaption"_s, u"Vevő"_s) + u':');
    ui.DBCBfizetve->setText(texts.GetValue(u"FizetveCaption"_s));
    ui.DBChBexportszamla->setText(texts.GetValue(u"ExportSzamlaCaption"_s));
    ui.DbchbConverseVatPay->setText(texts.GetValue(u"ConverseVatPayCaption"_s));
    ui.ChbEnvFeePresence->setText(texts.GetValue(u"EnvFeeShortCaption"_s));
    ui.BuSelectExportVatKey->setText(texts.GetValue(u"VatShortCaption"_s));
    ui.PaInvoiceHider->setText(texts.GetValue(u"NewSzamlaCaption"_s));
    ui.LaCotinuousFulfillment_CreateInvoice->setText(
        texts.GetValue(u"ContinuousFulfilmentMarkCaption"_s));
    ui.LaCotinuousFulfillment_CreateInvoice->setToolTip(
        texts.GetValue(u"CheckFulfilmentDateHint"_s));
    ui.PaCustomerImperative1->setText(texts.GetValue(u"ReminderLettersMarkCaption"_s));
    setFieldLabelTexts(texts);
    ui.PaInputValue->translate(texts);
    setupLineGridColumns(); // the column titles
    showNote();             // the order number's label
    m_texts.apply(texts);
    if (m_depositSheet)
        m_depositSheet->applyTexts(texts);
}

// Reloads the pay modes and currencies and puts back what the boxes showed before. m_showing is
// needed because clear() and addItem() change the current text, and PayModeChange() would
// otherwise write the passing values into an open draft.
void TInvoiceFrame::fillPayModes()
{
    const QScopedValueRollback showing(m_showing, true);
    const QString current = ui.DBCfizmod->currentText();
    ui.DBCfizmod->clear();
    DataSet &modes = m_services.data.FizmodT;
    if (!modes.isActive())
        modes.open();
    // The order of these items matters: PayModeChange() saves the index of the chosen one in the
    // settings.
    for (const PayMode &mode : PayModeRules::payModes(modes))
        ui.DBCfizmod->addItem(mode.name);
    ui.DBCfizmod->setCurrentText(current);

    const QString currency = ui.CbCurrencyList_NewInvoice->currentText();
    ui.CbCurrencyList_NewInvoice->clear();
    DataSet &currencies = m_services.data.CurrencyT;
    if (!currencies.isActive())
        currencies.open();
    Cursor titles = m_services.data.DataBase.openCursor(u"SELECT TITLE FROM CURRENCY ORDER BY TITLE"_s);
    while (titles.next())
        ui.CbCurrencyList_NewInvoice->addItem(titles.toString(0));
    ui.CbCurrencyList_NewInvoice->setCurrentText(currency);
}

// The leading :: calls the free function of the same name; without it the compiler would look at
// this method, which hides it. Choosing a book redraws the header only if changeBook() reports
// success.
void TInvoiceFrame::fillBookMenu()
{
    ::fillBookMenu(ui.PmInvoiceBook, m_editor->header().bookMenu(0), this, [this](int bookId) {
        if (m_editor->header().changeBook(0, bookId))
            showHeaderFields();
    });
}

// The lists are filled first, so that a pay mode selected while a draft is being opened is found
// in its list. The header fields are drawn last, from the state the search has left.
void TInvoiceFrame::FindOpenInvoices(bool OnStorno)
{
    fillPayModes();
    m_editor->lifecycle().findOpenInvoices(OnStorno);
    showHeaderFields();
}

// Like FindOpenInvoices(), refills the lists before the draft is made, so payModeItems() offers
// the current pay modes to the logic.
void TInvoiceFrame::BuNewSzamlaClick()
{
    fillPayModes();
    m_editor->lifecycle().newInvoice();
    showHeaderFields();
}

void TInvoiceFrame::BuCancelszamlaClick()
{
    // If nothing was cancelled, the draft is still open and its fields, barcode input and caption
    // stay as they are.
    if (m_editor->lifecycle().cancelInvoice()) {
        InitBarcodeInput(false);
        ui.LaCertCaption->setText(u"< "_s + Provider()->GetValue(u"SzamlaCaption"_s) + u" >"_s);
        showHeaderFields();
    }
}

void TInvoiceFrame::BuCloseszamlaClick()
{
    // The header is redrawn only when the close succeeded; the caption below goes back to its
    // plain text in either case.
    if (m_editor->close().BuCloseszamlaClick())
        showHeaderFields();
    ui.LaCertCaption->setText(u"< "_s + Provider()->GetValue(u"SzamlaCaption"_s) + u" >"_s);
}

void TInvoiceFrame::SablonClick()
{
    // Works on an open draft only, although the button should already be disabled without one.
    if (!m_editor->header().draftOpen(0))
        return;
    TSablonEditForm form(m_services.data, m_services.dialogs, this);
    form.InitialPage(1, szrtKivalasztas);
    DataSet &header = m_services.data.SzlakifT_TMP;
    // If the form leaves the header in edit or insert state, its changes are posted here; in any
    // other state there is nothing to post.
    if (header.state() == DataSetState::Edit || header.state() == DataSetState::Insert)
        header.post();
}

// Returns true only when the issuer editor reported success. A user who is no supervisor, a
// missing editor service and a cancelled editor all give false, and the first two also tell the
// user through supplierFieldClicked().
bool TInvoiceFrame::BuSelectszallitoClick()
{
    if (!m_services.editIssuer || !m_services.user.Supervisor) {
        m_editor->header().supplierFieldClicked();
        return false;
    }
    if (!m_services.editIssuer(0))
        return false;
    showHeaderFields();
    return true;
}

// Redraws the header part of the invoice tab from the draft, or empties it when none is open. It
// is the common last step of the handlers that open, close or change a draft. The pay mode and the
// dates are not set directly here; they come through selectPayMode() and the date setters.
void TInvoiceFrame::showHeaderFields()
{
    const QScopedValueRollback showing(m_showing, true);
    const bool open = m_editor->header().draftOpen(0);
    const DataSet &header = m_services.data.SzlakifT_TMP;
    // Field values are asked for only with a draft open, so without one the header table is not
    // touched and the text is empty.
    const auto text = [&](const QString &field) {
        return open ? header.fieldByName(field).asString() : QString();
    };
    ui.DBEszallitonev->setText(text(u"SZALLITONEV"_s));
    ui.DBEszallitoiranyitoszam->setText(text(u"SZALLITOIRSZ"_s));
    ui.DBEszallitovaros->setText(text(u"SZALLITOVAROS"_s));
    // The street and the tax number are not plain header fields: supplierBlockTexts() puts them
    // together from the header and the settings. The default object gives empty texts without a
    // draft.
    const SupplierBlockTexts supplier =
        open ? supplierBlockTexts(header, m_services.config()) : SupplierBlockTexts();
    ui.DBEszallitocim->setText(supplier.street);
    ui.DBEszallitobankszamla->setText(text(u"SZALLITOBANK"_s));
    ui.DBEszallitoadoszam->setText(supplier.taxNumber);
    ui.DBEvevonev->setText(text(u"VEVONEV"_s));
    // Only the value 1 ticks a box; 0, or any other number, leaves it empty.
    const auto ticked = [&](const QString &field) {
        return open && header.fieldByName(field).asInteger() == 1;
    };
    ui.DBChBexportszamla->setChecked(ticked(u"EXPORTSZAMLA"_s));
    ui.DbchbConverseVatPay->setChecked(ticked(u"CONVERSEVATPAY"_s));
    showNote();
    showFeeState();
    showFactorFields(QString(), QString());
    SetSablonButton(1);
    // The export VAT key of the last export invoice.
    if (open)
        ShowExportVatKey(m_services.config().GetLastUsedExportVatID());
    // Without a draft the style falls back to that of invoice type 0.
    SetInvoiceHeaderStyle(open ? int(header.fieldByName(u"SZAMLATIP"_s).asInteger()) : 0);
}

// Writes a date at midnight into a header field. It does nothing while code is filling the
// widgets, without a draft, or during the search for open invoices, when the pickers may not yet
// match the draft. The record is left in edit state: posting is up to the caller.
void TInvoiceFrame::storeHeaderDate(const QString &field, const QDate &date)
{
    DataSet &header = m_services.data.SzlakifT_TMP;
    if (m_showing || !m_editor->header().draftOpen(0) ||
        m_editor->lifecycle().searchingOpenInvoices())
        return;
    // A record already being edited or inserted is used as it is, which keeps its unposted changes
    // together with this one.
    if (header.state() != DataSetState::Edit && header.state() != DataSetState::Insert)
        header.edit();
    header.fieldByName(field).setAsDateTime(QDateTime(date, QTime(0, 0)));
}

// Stores nothing itself. The header logic is only told that the date of editor 0 has changed and
// can fetch it with issueDate(); FulfilmentDateChange() works the same way.
void TInvoiceFrame::IssueDateChange()
{
    if (m_showing || !m_editor->header().draftOpen(0))
        return;
    m_editor->header().issueDateChanged(0);
}

void TInvoiceFrame::FulfilmentDateChange()
{
    if (m_showing || !m_editor->header().draftOpen(0))
        return;
    m_editor->header().fulfilmentDateChanged(0);
}

// Unlike the other two dates, this one is written here and posted at once, without a call to the
// header logic.
void TInvoiceFrame::DueDateChange()
{
    if (m_showing || !m_editor->header().draftOpen(0))
        return;
    storeHeaderDate(u"FIZHATIDO"_s, ui.DTPfizhat->date());
    m_services.data.SzlakifT_TMP.post();
}

// The order counts: the pay mode goes into the record first, then applyPayMode() works from it,
// and only then is the due date taken from its picker. All of it ends in one post.
void TInvoiceFrame::PayModeChange()
{
    if (m_showing || !m_editor->header().draftOpen(0))
        return;
    DataSet &header = m_services.data.SzlakifT_TMP;
    if (header.state() != DataSetState::Edit && header.state() != DataSetState::Insert)
        header.edit();
    header.fieldByName(u"FIZMOD"_s).setAsString(ui.DBCfizmod->currentText().trimmed());
    m_editor->header().applyPayMode(0, 0);
    // Has to be written here, since setDueDate() moves the picker with m_showing on and
    // DueDateChange() then stores nothing.
    storeHeaderDate(u"FIZHATIDO"_s, ui.DTPfizhat->date());
    header.post();
    m_editor->lifecycle().setConfirmFizmod(false);
    // The next new invoice starts on this pay mode unless a default one is set.
    m_services.config().SetLastFizmod(ui.DBCfizmod->currentIndex());
}

// InvoicePageView

void TInvoiceFrame::setDraftButtons(int editor, bool draftOpen)
{
    if (editor == 1)
        return DepositSheet()->setDraftButtons(draftOpen);
    if (editor != 0)
        return;
    // A new invoice needs two things: no open draft, and no hint left by disableNewButton(). Once
    // such a hint is set, closing a draft doesn't bring the button back.
    ui.BuNewSzamla->setEnabled(!draftOpen && ui.BuNewSzamla->property("Disabled").toString().isEmpty());
    ui.BuCancelszamla->setEnabled(draftOpen);
    ui.BuCloseszamla->setEnabled(draftOpen);
    ui.BuSablon->setEnabled(draftOpen);
    ui.BuPreview->setEnabled(draftOpen);
    // This button is optional, so it is checked before use.
    if (ui.BuRetentionForm)
        ui.BuRetentionForm->setEnabled(draftOpen);
    RefreshRetentionImage();
}

// Switches the inputs of a draft together. Some of them have a condition of their own on top: the
// supplier button needs a supervisor, and the payment date a ticked paid box.
void TInvoiceFrame::enableInputFields(int editor, bool enable)
{
    if (editor == 1)
        return DepositSheet()->enableInputFields(enable);
    if (editor != 0)
        return;
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui.DBEszallitonev, ui.DBEszallitoiranyitoszam, ui.DBEszallitovaros,
             ui.DBEszallitocim, ui.DBEszallitobankszamla, ui.DBEszallitoadoszam,
             ui.BuChangeInvoiceBook, ui.DBEvevonev, ui.DBCfizmod,
             ui.DTPfizhat, ui.DTPteljdate, ui.DTPszlakelt, ui.DbgInvoiceItem,
             ui.DBChBexportszamla, ui.DbchbConverseVatPay, ui.ChbEnvFeePresence})
        widget->setEnabled(enable);
    ui.BuSelectszallito->setEnabled(enable && m_services.user.Supervisor);
    enableLineEntry(enable);
    ui.DTPfizetvedatum->setEnabled(enable && ui.DBCBfizetve->isChecked());
    enableHeaderControls(enable);
}

// The hider and the editor are always switched as a pair, so exactly one of them is set visible.
void TInvoiceFrame::setEditorCovered(int editor, bool covered)
{
    if (editor == 1)
        return DepositSheet()->setEditorCovered(covered);
    if (editor != 0)
        return;
    ui.PaInvoiceHider->setVisible(covered);
    ui.PaInvoiceEditor->setVisible(!covered);
}

// The hint is also the lock: setDraftButtons() keeps the button off as long as the property is not
// empty, so the hint must contain some text to last beyond the next call there.
void TInvoiceFrame::disableNewButton(const QString &hint)
{
    ui.BuNewSzamla->setProperty("Disabled", hint);
    ui.BuNewSzamla->setEnabled(false);
    ui.BuNewSzamla->setToolTip(hint);
}

// Brings the invoice page itself to the front first, where a service for it is set, then the tab
// within it. A change of tab also starts the delayed building of its sheet.
void TInvoiceFrame::showTab(int index)
{
    if (m_services.showMainTab)
        m_services.showMainTab(u"MTsInvoice"_s);
    ui.PcInvoice->setCurrentIndex(index);
}

// The OSS mark exists on the invoice tab only, so the deposit sheet gets just the number.
void TInvoiceFrame::showNumber(int editor, const QString &text, bool ossBook)
{
    if (editor == 1)
        return DepositSheet()->showNumber(text);
    if (editor != 0)
        return;
    ui.PinvoiceHeader->setText(text);
    ui.ImOSS->setVisible(ossBook);
}

void TInvoiceFrame::showSums(int editor, const QString &net, const QString &vat,
                             const QString &gross)
{
    if (editor == 1)
        return DepositSheet()->showSums(net, vat, gross);
    if (editor != 0)
        return;
    ui.PaSumNetto->setText(net);
    ui.PaSumAfa->setText(vat);
    ui.PaSumBrutto->setText(gross);
}

// The factor text appears in two places on the invoice tab, the label and the factor fields; the
// deposit sheet is given the title alone. m_showing keeps the change of the currency box from
// counting as the user's choice.
void TInvoiceFrame::showCurrency(int editor, const QString &title, const QString &factorText)
{
    if (editor == 1)
        return DepositSheet()->showCurrency(title);
    if (editor != 0)
        return;
    const QScopedValueRollback showing(m_showing, true);
    ui.CbCurrencyList_NewInvoice->setCurrentText(title);
    ui.LSzlaSzorzo1->setText(factorText);
    showFactorFields(factorText, QString());
}

void TInvoiceFrame::showDraftHeader(int editor)
{
    if (editor == 0)
        showHeaderFields();
    else if (editor == 1)
        DepositSheet()->showDraftHeader();
}

// Raising the minimum can move the date: with the picker on the 5th and a new minimum of the 10th,
// it jumps to the 10th and reports a change. m_showing keeps that from being handled as the user's
// entry.
void TInvoiceFrame::setIssueDateMinimum(const QDate &minimum)
{
    const QScopedValueRollback showing(m_showing, true);
    ui.DTPszlakelt->setMinimumDate(minimum);
}

// The reading methods differ from the setting ones: any number other than 1 gets the value of the
// invoice tab, as there has to be some result.
QDate TInvoiceFrame::issueDate(int editor) const
{
    if (editor == 1)
        return depositSheet()->issueDate();
    return ui.DTPszlakelt->date();
}

void TInvoiceFrame::setIssueDate(int editor, const QDate &date)
{
    if (editor == 1)
        return DepositSheet()->setIssueDate(date);
    if (editor != 0)
        return;
    const QScopedValueRollback showing(m_showing, true);
    // A date before the minimum is raised to it: with a minimum of the 10th, the 7th becomes the
    // 10th. The caller should read issueDate() if it needs the date really set.
    ui.DTPszlakelt->setDate(date < ui.DTPszlakelt->minimumDate() ? ui.DTPszlakelt->minimumDate()
                                                                  : date);
}

// enableInputFields() also enables this picker, so a fulfilment date that has to stay locked must
// be set after that call and not before it.
void TInvoiceFrame::setFulfilmentDate(int editor, const QDate &date, bool enabled)
{
    if (editor == 1)
        return DepositSheet()->setFulfilmentDate(date, enabled);
    if (editor != 0)
        return;
    const QScopedValueRollback showing(m_showing, true);
    ui.DTPteljdate->setDate(date);
    ui.DTPteljdate->setEnabled(enabled);
}

QDate TInvoiceFrame::fulfilmentDate(int editor) const
{
    if (editor == 1)
        return depositSheet()->fulfilmentDate();
    return ui.DTPteljdate->date();
}

// Changes the picker only. Since m_showing stops DueDateChange(), the caller has to see to the
// header field if the date is to be kept.
void TInvoiceFrame::setDueDate(int editor, const QDate &date)
{
    if (editor == 1)
        return DepositSheet()->setDueDate(date);
    if (editor != 0)
        return;
    const QScopedValueRollback showing(m_showing, true);
    ui.DTPfizhat->setDate(date);
}

QDate TInvoiceFrame::dueDate(int editor) const
{
    if (editor == 1)
        return depositSheet()->dueDate();
    return ui.DTPfizhat->date();
}

// An invalid date leaves the earlier payment date in its picker. That picker opens only if the
// invoice is paid and the issue date is enabled too, which stands here for the draft's inputs
// being switched on.
void TInvoiceFrame::setPaid(int editor, bool paid, const QDate &paidDate)
{
    if (editor == 1)
        return DepositSheet()->setPaid(paid, paidDate);
    if (editor != 0)
        return;
    const QScopedValueRollback showing(m_showing, true);
    ui.DBCBfizetve->setChecked(paid);
    if (paidDate.isValid())
        ui.DTPfizetvedatum->setDate(paidDate);
    ui.DTPfizetvedatum->setEnabled(paid && ui.DTPszlakelt->isEnabled());
}

// The names come in the order of the box, so a position in this list is also the index that
// PayModeChange() saves.
QStringList TInvoiceFrame::payModeItems(int editor) const
{
    if (editor == 1)
        return depositSheet()->payModeItems();
    QStringList items;
    for (int i = 0; i < ui.DBCfizmod->count(); ++i)
        items.append(ui.DBCfizmod->itemText(i));
    return items;
}

QString TInvoiceFrame::payModeText(int editor) const
{
    if (editor == 1)
        return depositSheet()->payModeText();
    return ui.DBCfizmod->currentText();
}

void TInvoiceFrame::selectPayMode(int editor, const QString &name)
{
    if (editor == 1)
        return DepositSheet()->selectPayMode(name);
    if (editor != 0)
        return;
    const QScopedValueRollback showing(m_showing, true);
    // An item of the list is selected as such, so that its index is the one shown.
    const int item = ui.DBCfizmod->findText(name);
    // In an editable box setCurrentText() writes just the text and leaves the index where it was,
    // which would then belong to another pay mode. A name not in the list is still shown, as text.
    if (item >= 0)
        ui.DBCfizmod->setCurrentIndex(item);
    else
        ui.DBCfizmod->setCurrentText(name);
}

// The deposit selection button belongs to the invoice tab alone, so it is set for editor 0 before
// the marks are passed to either tab.
void TInvoiceFrame::showCustomerMarks(int editor, const CustomerMarks &marks)
{
    if (editor == 0)
        ui.BuSelectDeposit->setVisible(marks.depositCustomer);
    if (editor == 1)
        return DepositSheet()->showCustomerMarks(marks);
    if (editor != 0)
        return;
    // The controls are matched by position, so their order must follow the members of
    // CustomerMarkControls; two labels swapped would compile and show each other's mark.
    displayCustomerMarks(CustomerMarkControls{ui.PaCustomerTaxPayerType,
                                              ui.PaCustomerPrintPreference,
                                              ui.LaCotinuousFulfillment_CreateInvoice,
                                              ui.PaCustomerGroupDisplay_CreateInvoice,
                                              ui.PaCustomerImperative1, ui.DBEvevonev},
                         marks);
}

QString TInvoiceFrame::currencyTitle(int editor) const
{
    if (editor == 1)
        return depositSheet()->currencyTitle();
    return ui.CbCurrencyList_NewInvoice->currentText();
}

// Reads the box and not the header record, so a fresh click counts even before it is stored.
// reverseChargeTicked() does the same.
bool TInvoiceFrame::exportTicked(int editor) const
{
    if (editor == 1)
        return depositSheet()->exportTicked();
    return ui.DBChBexportszamla->isChecked();
}

bool TInvoiceFrame::reverseChargeTicked(int editor) const
{
    if (editor == 1)
        return depositSheet()->reverseChargeTicked();
    return ui.DbchbConverseVatPay->isChecked();
}

// Takes no editor number, as only the invoice tab's button is read; a missing or non-numeric
// property gives 0.
int TInvoiceFrame::exportVatKeyId() const
{
    return ui.BuSelectExportVatKey->property("Tag").toInt();
}

bool TInvoiceFrame::envFeeTicked() const
{
    return ui.ChbEnvFeePresence->isChecked();
}

// The logic names a control by its object name and shownControl() turns that into the widget to
// point at. Object names are therefore part of the interface with the logic. Without a balloon
// service the message is dropped.
void TInvoiceFrame::balloon(const QString &controlName, const QString &title, const QString &text,
                            TInformationType icon)
{
    if (m_services.balloon)
        m_services.balloon(title, text, shownControl(controlName), icon);
}

#include "moc_tinvoiceframe.cpp"
