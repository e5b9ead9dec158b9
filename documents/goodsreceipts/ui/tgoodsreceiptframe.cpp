/*
 * Builds the goods receipt page: one tab edits a single draft receipt, the other holds the list of
 * stored receipts, the payables and a summary. Edits go through m_editor or straight into the
 * header record BebizfT_TMP, while the lines come from BebiztT_TMP and the list from BebizlistQ.
 * The editor gets the frame itself as its page and reports back through calls such as showEditing,
 * showTotals and storedChanged. Widgets are built in the constructor, but the grids get their data
 * sets and the boxes their values in Init, and ReleaseDataModule detaches the grids again.
 * Handlers that write data test m_loading, which is raised while code, not the user, changes a
 * control.
 */
#include "tgoodsreceiptframe.h"

#include "foundation/ui/choicewidth.h"

#include "foundation/dataset/displayformat.h"
#include "documents/editor/documentlistcaption.h"
#include "documents/editor/ui/currencycontrols.h"
#include "documents/editor/ui/draftlinegrid.h"
#include "documents/editor/ui/documentlistfilterbar.h"
#include "documents/editor/ui/draftpagewidgets.h"

#include "documents/goodsreceipts/goodsreceiptlist.h"
#include "documents/goodsreceipts/ui/tduelistwindow.h"
#include "documents/goodsreceipts/ui/tgoodsreceiptexportdialog.h"

#include "masterdata/customers/ui/fieldbinder.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "data/lists/listdatasets.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/flowlayout.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "stock/tstockdataform.h"

#include <QCheckBox>
#include <QScopeGuard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The order of the steps matters. The editor and the binder have to exist before buildEditor,
// which takes the editor's lines and binds fields through m_binder. buildEditor has to run before
// buildList, because buildList hands m_editorButtons to buildViewActions. finishPage comes last,
// since its callbacks, the list refresh and translate(), reach into widgets of both tabs and into
// m_summary.
TGoodsReceiptFrame::TGoodsReceiptFrame(GoodsReceiptFrameServices services, QWidget *parent)
    : TBaseFrame(parent)
    , m_services(std::move(services))
{
    setObjectName(u"IncomingCertFrame"_s);
    // The frame passes itself in as the page the editor talks to. None of its widgets exist yet at
    // this point, so page calls such as showNumber, which use the widget pointers unchecked, can
    // work only after the build steps below.
    GoodsReceiptEnvironment env{documentEditorBasics(m_services, *Provider()),
                                m_services.stock,
                                *this,
                                m_services.webshopLink,
                                m_services.webshopUpload,
                                m_services.webshopQuantities,
                                m_services.printerUsable};
    m_editor = std::make_unique<GoodsReceiptEditor>(std::move(env));
    // The binder receives a function that yields the header data set, so the record is looked up
    // when the binder asks for it and not fixed here.
    m_binder = std::make_unique<FieldBinder>(
        [this]() -> DataSet & { return m_services.stock.BebizfT_TMP; });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = namedWidget<QTabWidget>(this, u"PcIncomingCert"_s);
    layout->addWidget(m_pages);
    m_editorSheet = namedWidget<QWidget>(m_pages, u"MTsNewIncomingCert"_s);
    m_listSheet = namedWidget<QWidget>(m_pages, u"MTsIncomingCertQuery"_s);
    m_pages->addTab(m_editorSheet, QString());
    m_pages->addTab(m_listSheet, QString());
    buildEditor(m_editorSheet);
    m_listPanel = namedWidget<QWidget>(m_listSheet, u"TREEPaIncomingCertList"_s);
    buildList(m_listPanel);
    m_summary =
        new TGoodsReceiptSummaryPanel(m_services.data, m_services.config, *Provider(), m_listSheet);
    m_summary->setPrint(m_services.printSummary);
    if (m_services.webshop)
        m_summary->setPicker(DocumentListFilterBar::selectFormPicker(this, *m_services.webshop));
    buildQueryTree(m_listSheet);
    DraftPageWidgets::finishPage(
        this, *Provider(), m_pages, m_listSheet, [this] { RefreshIncomingCertList(); },
        [this] { translate(); });
}

TGoodsReceiptFrame::~TGoodsReceiptFrame() = default;

// The common way in for slot bodies. Many callers capture locals and slot parameters by reference,
// for example the paid flag and the chosen date, so the work has to be finished when this returns;
// deferring it would leave those references dangling.
void TGoodsReceiptFrame::guarded(const std::function<void()> &work)
{
    runGuarded(this, work);
}

// Creates an edit box tied to one header field and posts the header when the user leaves the box
// or presses Enter. It needs m_editArea and m_binder, so it can be called only once buildEditor
// has taken over the editor head.
QLineEdit *TGoodsReceiptFrame::boundEdit(const QString &name, const QString &field)
{
    auto *edit = namedWidget<QLineEdit>(m_editArea, name);
    DraftPageWidgets::bindHeaderField(*m_binder, edit, field);
    connect(edit, &QLineEdit::editingFinished, this, [this] {
        guarded([this] {
            // Posting makes sense only while a change is pending. Without the test, leaving a box
            // with no draft open, or with the record merely being browsed, would post a record
            // that is not being edited.
            DataSet &h = m_services.stock.BebizfT_TMP;
            if (h.isActive() && h.state() != DataSetState::Browse)
                h.post();
        });
    });
    return edit;
}

// The label starts without text and is noted together with its key; translate() fills it. The
// notes are a list of pairs because one key can serve several labels: NameCaption, for instance,
// stands in both the supplier's and the own firm's block.
QLabel *TGoodsReceiptFrame::caption(const QString &key)
{
    auto *label = new QLabel(m_editArea);
    m_captions.append({label, key});
    return label;
}

// Lays out the draft from top to bottom: number and command buttons, the two parties, the head
// row, currency, line entry, line grid and totals. The pointers taken from the editor head are set
// first, because boundEdit, caption and most of the named widgets below use m_editArea as their
// parent.
void TGoodsReceiptFrame::buildEditor(QWidget *sheet)
{
    const DraftPageWidgets::EditorHead top = DraftPageWidgets::editorHead(
        sheet, u"IncomingCert"_s, u"LaIncomingCertNumber"_s,
        [this] { return m_editor->bookChoices(); }, [this](int id) { m_editor->chooseBook(id); });
    QVBoxLayout *layout = top.layout;
    m_new = top.newButton;
    m_cancel = top.cancel;
    m_close = top.close;
    m_number = top.number;
    m_bookButton = top.book;
    m_editorButtons = top.buttons;
    m_editArea = top.editArea;
    auto *area = new QVBoxLayout(m_editArea);

    // The supplier's block and the own firm's.
    auto *parties = new QHBoxLayout;
    auto *supplierBlock = namedWidget<QWidget>(m_editArea, u"PaSupplier"_s);
    auto *supplier = new QFormLayout(supplierBlock);
    supplier->addRow(caption(u"SzallitoCaption"_s));
    supplier->addRow(caption(u"NameCaption"_s), supplierNameRow());
    supplier->addRow(caption(u"ZipCaption"_s), boundEdit(u"DBESzallitoIrsz"_s, u"SZALLITOIRSZ"_s));
    supplier->addRow(caption(u"CityCaption"_s),
                     boundEdit(u"DBESzallitoVaros"_s, u"SZALLITOVAROS"_s));
    supplier->addRow(caption(u"AddressCaption"_s),
                     boundEdit(u"DBESzallitoCim"_s, u"SZALLITOCIM"_s));
    auto *taxNumber = new QHBoxLayout;
    QLineEdit *supplierTaxNumber = boundEdit(u"DBESzallitoAdoszam"_s, u"SZALLITOADOSZAM"_s);
    auto *checkTaxNumber = namedWidget<QPushButton>(m_editArea, u"BuSupplierTaxNumberCheck"_s);
    // An empty function converts to false, so the button stays disabled when the page was given no
    // tax number check. The handler repeats the test before it calls the function.
    checkTaxNumber->setEnabled(bool(m_services.checkTaxNumber));
    m_taxCheck = checkTaxNumber;
    taxNumber->addWidget(supplierTaxNumber, 1);
    taxNumber->addWidget(checkTaxNumber);
    supplier->addRow(caption(u"TaxNumberCaption"_s), taxNumber);
    // The check reads the text as it stands in the box, not the value stored in the header. The
    // answer appears as a balloon at that same box, with the warning icon only if the answer is
    // marked as a warning.
    connect(checkTaxNumber, &QPushButton::clicked, this, [this, supplierTaxNumber] {
        guarded([this, supplierTaxNumber] {
            if (!m_services.checkTaxNumber)
                return;
            showTaxCheckMessage(
                m_services.checkTaxNumber(supplierTaxNumber->text()), m_services.dialogs,
                [this, supplierTaxNumber](const CustomerTaxCheckMessage &answer) {
                    if (m_services.balloon)
                        m_services.balloon(answer.title, answer.text, supplierTaxNumber,
                                           answer.warning ? itWarning : itInformation);
                });
        });
    });
    supplier->addRow(caption(u"BankAccountCaption"_s),
                     boundEdit(u"DBESzallitoBank"_s, u"SZALLITOBANK"_s));
    auto *ownBlock = namedWidget<QWidget>(m_editArea, u"PaOwnFirm"_s);
    auto *own = new QFormLayout(ownBlock);
    own->addRow(caption(u"VevoCaption"_s));
    own->addRow(caption(u"NameCaption"_s), boundEdit(u"DBEVevoNev"_s, u"VEVONEV"_s));
    own->addRow(caption(u"ZipCaption"_s), boundEdit(u"DBEVevoIrsz"_s, u"VEVOIRSZ"_s));
    own->addRow(caption(u"CityCaption"_s), boundEdit(u"DBEVevoVaros"_s, u"VEVOVAROS"_s));
    own->addRow(caption(u"AddressCaption"_s), boundEdit(u"DBEVevoCim"_s, u"VEVOCIM"_s));
    own->addRow(caption(u"TaxNumberCaption"_s), boundEdit(u"DBEVevoAdoszam"_s, u"VEVOADOSZAM"_s));
    parties->addWidget(supplierBlock, 1);
    parties->addWidget(ownBlock, 1);
    area->addLayout(parties);

    // The supplier's invoice number, payment mode and the dates: a row that wraps where the page
    // is too narrow for it, each caption kept with its field; the currency below.
    auto *headRow = new QWidget(m_editArea);
    auto *head = new FlowLayout(headRow, 4);
    head->setContentsMargins(0, 0, 0, 0);
    m_issueDate = namedWidget<QDateTimeEdit>(m_editArea, u"DTBbebiz_szlakelt"_s);
    m_fulfilmentDate = namedWidget<QDateTimeEdit>(m_editArea, u"DTPteljdate"_s);
    m_dueDate = namedWidget<QDateTimeEdit>(m_editArea, u"DTPfizhat"_s);
    // The payment date picker is left out of this loop and set up further down beside its tick
    // box, because it has its own handler and is enabled separately.
    for (QDateTimeEdit *picker : {m_issueDate, m_fulfilmentDate, m_dueDate}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(DisplayFormat::screenDateFormat());
    }
    m_payMode = namedWidget<QComboBox>(m_editArea, u"DBCfizmod"_s);
    const auto together = [this, headRow](const QString &key, QWidget *field) {
        return DraftPageWidgets::withCaption(headRow, caption(key), field);
    };
    head->addWidget(
        together(u"EredetiSzamlaCaption"_s, boundEdit(u"DBEmegrszam"_s, u"RENDELESSZAM"_s)));
    head->addWidget(together(u"FizmodCaption"_s, m_payMode));
    head->addWidget(together(u"TeljkeltCaption"_s, m_fulfilmentDate));
    head->addWidget(together(u"SzallitolevelKelteCaption"_s, m_issueDate));
    head->addWidget(together(u"FizhatCaption"_s, m_dueDate));
    // The paid box with the payment date, which opens only while the box is ticked.
    m_paidBox = namedWidget<QCheckBox>(m_editArea, u"DBCBfizetve"_s);
    m_paymentDate = namedWidget<QDateTimeEdit>(m_editArea, u"DTPfizetve"_s);
    m_paymentDate->setCalendarPopup(true);
    m_paymentDate->setDisplayFormat(DisplayFormat::screenDateFormat());
    head->addWidget(DraftPageWidgets::withCaption(headRow, m_paidBox, m_paymentDate));
    area->addWidget(headRow);
    // clicked is emitted for the user's action and not for setChecked, so ticking the box from
    // code does not land here.
    connect(m_paidBox, &QCheckBox::clicked, this, [this](bool paid) {
        if (m_loading)
            return;
        guarded([&] {
            // The editor decides which date belongs to the new state and returns it. m_loading is
            // raised before setDate, otherwise the dateChanged handler below would send the same
            // date back to the editor as if the user had picked it.
            const QDate shown = m_editor->setPaid(paid, m_paymentDate->date());
            QScopedValueRollback<bool> loading(m_loading, true);
            m_paymentDate->setDate(shown);
            m_paymentDate->setEnabled(paid);
        });
    });
    connect(m_paymentDate, &QDateTimeEdit::dateChanged, this, [this](const QDate &date) {
        if (!m_loading)
            guarded([&] { m_editor->setPaymentDate(date); });
    });
    auto *currency = new QHBoxLayout;
    buildCurrency(currency);
    currency->addStretch();
    area->addLayout(currency);
    // Wires a picker to one date field of the header. Each change is an edit and post of its own,
    // with the time set to midnight so that only the day counts. The inner handler copies picker
    // and field, because it outlives this call and references to the parameters would dangle.
    const auto dateInto = [this](QDateTimeEdit *picker, const QString &field) {
        connect(picker, &QDateTimeEdit::dateChanged, this, [this, picker, field] {
            if (m_loading || !m_editor->draftOpen())
                return;
            guarded([&] {
                DataSet &h = m_services.stock.BebizfT_TMP;
                h.edit();
                h.fieldByName(field).setAsDateTime(QDateTime(picker->date(), QTime(0, 0)));
                h.post();
            });
        });
    };
    // The document date: the due date follows from the chosen payment mode's days.
    connect(m_issueDate, &QDateTimeEdit::dateChanged, this, [this](const QDate &date) {
        // dateChanged also fires when code sets the picker, for example when Init puts in today's
        // date. Without a draft there is no header record to write to, so both cases end here.
        if (m_loading || !m_editor->draftOpen())
            return;
        guarded([&] {
            // The editor takes the new document date with the mode's text and returns the due
            // date. With m_loading raised, setDate only shows that date; the handler that writes
            // FIZHATIDO from the due date picker stays out of it.
            const QDate due = m_editor->setDocumentDate(date, m_payMode->currentText());
            QScopedValueRollback<bool> loading(m_loading, true);
            m_dueDate->setDate(due);
        });
    });
    // These two dates are written straight into the header. The document date has its own handler
    // above, because changing it moves the due date as well.
    dateInto(m_fulfilmentDate, u"TELJDAT"_s);
    dateInto(m_dueDate, u"FIZHATIDO"_s);
    // Enter walks the head: payment mode, fulfilment date, document date, due date, lines.
    for (QWidget *field :
         {static_cast<QWidget *>(m_payMode), static_cast<QWidget *>(m_fulfilmentDate),
          static_cast<QWidget *>(m_issueDate), static_cast<QWidget *>(m_dueDate)})
        field->installEventFilter(this);
    // currentTextChanged also fires when the box is filled or set by code, hence the m_loading
    // test. After setPayMode the due date is read back from the header, since the mode may have
    // changed it there.
    connect(m_payMode, &QComboBox::currentTextChanged, this, [this](const QString &mode) {
        if (m_loading || !m_editor->draftOpen())
            return;
        guarded([&] {
            m_editor->setPayMode(mode);
            // An index of -1 means that no entry of the list is selected. Only a real position is
            // remembered as the last used mode.
            if (m_payMode->currentIndex() >= 0)
                m_services.config().SetLastFizmod(m_payMode->currentIndex());
            // The due date and the paid mark as the mode gives them.
            QScopedValueRollback<bool> loading(m_loading, true);
            m_dueDate->setDate(
                m_services.stock.BebizfT_TMP.fieldByName(u"FIZHATIDO"_s).asDateTime().date());
            showPayment();
        });
    });

    // Line entry.
    auto *entry = new QHBoxLayout;
    m_input = namedWidget<QLineEdit>(m_editArea, u"EInputValue"_s);
    auto *newLine = namedWidget<QPushButton>(m_editArea, u"BuNewTetel"_s);
    auto *deleteLine = namedWidget<QPushButton>(m_editArea, u"BuDelTetel"_s);
    newLine->setText(u"+"_s);
    deleteLine->setText(u"-"_s);
    // The first callback lets the editor react to changed lines, the second warns that no product
    // has this barcode. The warning names its control by object name, which balloon() looks up
    // among the frame's children.
    QLineEdit *barcode = DraftPageWidgets::barcodeBox(
        m_editArea, m_editor->lines(), [this] { m_editor->linesChanged(); },
        [this] {
            balloon(u"EdBarcodeInput"_s, Provider()->GetValue(u"WarningCaption"_s),
                    Provider()->GetValue(u"NotItemThisBarcodeInformation"_s), itWarning);
        });
    // The product of a new line, by its name or a name of its own, or by its barcode.
    entry->addWidget(caption(u"TermekShortCaption"_s));
    entry->addWidget(m_input, 2);
    entry->addWidget(caption(u"VonalkodCaption"_s));
    entry->addWidget(barcode, 1);
    entry->addWidget(newLine);
    entry->addWidget(deleteLine);
    area->addLayout(entry);
    connect(newLine, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // The cursor moves to the product box only if the editor really opened a new line; on
            // a refusal the focus stays where it was.
            if (m_editor->lines().newLine())
                m_input->setFocus();
        });
    });
    connect(deleteLine, &QPushButton::clicked, this, [this] {
        guarded([this] {
            m_editor->lines().deleteLine();
            m_editor->linesChanged();
        });
    });
    // textEdited reports typing only, not setText or clear. That is why clearing the box in
    // inputEntered does not start another search with an empty text.
    connect(m_input, &QLineEdit::textEdited, this, [this](const QString &text) {
        guarded([&] { m_editor->lines().searchProduct(text); });
    });
    connect(m_input, &QLineEdit::returnPressed, this,
            [this] { guarded([this] { inputEntered(); }); });

    m_lines = namedWidget<TKvDBGridXE>(m_editArea, u"DbgIncomingCertItem"_s);
    m_lines->setColumns({{u"SZJ"_s},
                         {u"CIKKNEV"_s},
                         {u"ME"_s},
                         {u"MENNYISEG"_s},
                         {u"Egysegar_Calc"_s},
                         {u"AfaNev"_s},
                         {u"KEDVEZMENY"_s},
                         {u"Ertek"_s}});
    area->addWidget(m_lines, 1);
    connect(m_lines, &TKvDBGridXE::clicked, this,
            [this] { guarded([this] { m_editor->recomputeTotals(); }); });
    buildEntryControls();
    // The positions count on the order above: caption 0, input 1, caption 2, barcode 3, plus 4,
    // minus 5. Inserting at 5 puts the selection button between plus and minus and moves minus to
    // 6, so 7 is then the end of the row for the save button. Adding or removing a widget above,
    // or swapping these two calls, shifts the result.
    entry->insertWidget(5, m_entryControls->newSelectButton());
    entry->insertWidget(7, m_entryControls->saveButton());

    // The totals' captions are made through caption(), so they are noted for translation like the
    // other labels of the page.
    const DraftPageWidgets::Totals totals =
        DraftPageWidgets::totalsRow(layout, sheet, {u"LaNetto"_s, u"LaAfa"_s, u"LaBrutto"_s},
                                    [this](const QString &key) { return caption(key); });
    m_net = totals.net;
    m_vat = totals.vat;
    m_gross = totals.gross;

    connect(m_new, &QPushButton::clicked, this, [this] { guarded([this] { m_editor->New(); }); });
    connect(m_cancel, &QPushButton::clicked, this,
            [this] { guarded([this] { m_editor->Cancel(); }); });
    connect(m_close, &QPushButton::clicked, this,
            [this] { guarded([this] { m_editor->CloseCommand(); }); });
    // No draft is open yet, so the page starts with the edit area locked and only the New button
    // of the three commands enabled.
    showEditing(false);
}

// Puts a button supplied from outside at the end of the list's button row. The last item of the
// row is the stretch, so the place is count minus one: with seven buttons and the stretch the
// count is 8, and index 7 lies just before the stretch. This holds only as long as the stretch
// stays last.
void TGoodsReceiptFrame::addListButton(QPushButton *button)
{
    button->setParent(m_listSheet);
    m_listButtons->insertWidget(m_listButtons->count() - 1, button);
}

// Adds a further page to the query tree and notes the access right that governs it. A negative
// right means that none is needed. The right takes effect when UserTiltHandler next runs, not
// here.
void TGoodsReceiptFrame::addSheet(QWidget *sheet, const QString &caption, int right)
{
    addQueryNode(sheet, caption);
    m_extraSheets.append({sheet, right});
}

// Returns the ID of the list's current row, or 0 if the list is closed or empty. The tests come
// before the field is read, so callers may ask at any time and need only check for a value above
// 0.
int TGoodsReceiptFrame::currentReceipt() const
{
    DataSet &list = m_services.stock.BebizlistQ;
    return list.isActive() && !list.isEmpty() ? int(list.fieldByName(u"ID"_s).asInteger()) : 0;
}

// Builds the list with its buttons, filter bar and paid date row, then the payables panel, and
// connects the commands. The row commands take their receipt from currentReceipt() when pressed,
// so they follow the grid's cursor and do nothing without a row.
void TGoodsReceiptFrame::buildList(QWidget *sheet)
{
    auto *layout = new QVBoxLayout(sheet);
    auto *buttons = new QHBoxLayout;
    m_edit = namedWidget<QPushButton>(sheet, u"BuEditBebiz"_s);
    m_copy = namedWidget<QPushButton>(sheet, u"BuBebizToBebiz"_s);
    m_paid = namedWidget<QPushButton>(sheet, u"BuFizetve"_s);
    m_delete = namedWidget<QPushButton>(sheet, u"BuDelete"_s);
    m_print = namedWidget<QPushButton>(sheet, u"BuPrint"_s);
    m_export = namedWidget<QPushButton>(sheet, u"BuExport"_s);
    m_listPrint = namedWidget<QPushButton>(sheet, u"BuInvoiceList"_s);
    m_listPrint->setEnabled(bool(m_services.printList));
    for (QPushButton *b : {m_edit, m_copy, m_paid, m_delete, m_print, m_export, m_listPrint})
        buttons->addWidget(b);
    m_listButtons = buttons;
    // The stretch keeps the buttons to the left and has to remain the last item, because
    // addListButton inserts right before it.
    buttons->addStretch();
    layout->addLayout(buttons);
    m_filterBar = new DocumentListFilterBar(goodsReceiptListKind(), u"IncomingCertList"_s, sheet);
    m_filterBar->setList(&m_services.stock.BebizlistQ);
    m_filterBar->setRebuild([this] { RefreshIncomingCertList(); });
    m_filterBar->setCurrencyFilter(u"ChbValutaFilter"_s, u"CobValutaFilter"_s);
    if (m_services.webshop)
        m_filterBar->setChoicePicker(
            DocumentListFilterBar::selectFormPicker(this, *m_services.webshop));
    m_currencyGroup = namedWidget<QCheckBox>(m_filterBar, u"ChbValutaGroup"_s);
    m_filterBar->layout()->addWidget(m_currencyGroup);
    // Init sets this box from the settings. Without the m_loading test that would write the same
    // value back and run the list query while the page is still being set up.
    connect(m_currencyGroup, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        guarded([this, on] {
            m_services.config().SetValutaGroup_On_Bebiz(on);
            RefreshIncomingCertList();
        });
    });
    layout->addWidget(m_filterBar);
    m_list = namedWidget<TKvDBGridXE>(sheet, u"DBGIncomingCertList"_s);
    layout->addWidget(m_list, 1);
    auto *counter = new QLabel(sheet);
    layout->addWidget(counter, 0, Qt::AlignRight);
    setUpListLook(counter);

    // The paid row's payment date, changed by leaving the picker.
    auto *paidDate = new QHBoxLayout;
    m_paidDateCaption = namedWidget<QLabel>(sheet, u"LaFizetveDatum"_s);
    m_paidDate = namedDatePicker(sheet, u"DTPfizetvedatum2"_s);
    m_refreshPaidDate = namedWidget<QPushButton>(sheet, u"BuRefreshFizetveDate"_s);
    for (QWidget *w :
         {static_cast<QWidget *>(m_paidDateCaption), static_cast<QWidget *>(m_paidDate),
          static_cast<QWidget *>(m_refreshPaidDate)})
        paidDate->addWidget(w);
    paidDate->addStretch();
    layout->addLayout(paidDate);
    // Leaving the picker and pressing the refresh button end in the same method. When one press
    // causes both, the second call normally finds the stored date equal to the picker's and stops
    // there.
    connect(m_paidDate, &QDateEdit::editingFinished, this,
            [this] { guarded([this] { storePaidDate(); }); });
    connect(m_refreshPaidDate, &QPushButton::clicked, this,
            [this] { guarded([this] { storePaidDate(); }); });
    connect(m_list, &TKvDBGridXE::clicked, this, [this] { guarded([this] { showPaidDate(); }); });

    // The payables: unpaid receipts by due date, a node of the query tree.
    m_debitsPanel = namedWidget<QWidget>(sheet, u"TREEPaDebits"_s);
    auto *debitsLayout = new QVBoxLayout(m_debitsPanel);
    auto *debits = new QHBoxLayout;
    m_debitFilter = namedWidget<QComboBox>(sheet, u"CobDebitFilter"_s);
    // Three entries without text, which translate() names in this order: not expired, expired,
    // all. The position itself is passed to SetOutgoingFilter, so the order must not change. Index
    // 2, all payables, is the start value and is set before the handler is connected, so no filter
    // runs yet.
    m_debitFilter->addItems({QString(), QString(), QString()});
    m_debitFilter->setCurrentIndex(2);
    keepEntriesWhole(m_debitFilter);
    m_refreshDebits = namedWidget<QPushButton>(sheet, u"BuRefreshDebitList"_s);
    m_printDebits = namedWidget<QPushButton>(sheet, u"ColorButton6"_s);
    m_printDebits->setEnabled(bool(m_services.printDebits));
    connect(m_printDebits, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (m_services.printDebits)
                m_services.printDebits();
        });
    });
    debits->addWidget(m_debitFilter);
    debits->addWidget(m_refreshDebits);
    debits->addWidget(m_printDebits);
    debits->addStretch();
    debitsLayout->addLayout(debits);
    m_debits = namedWidget<TKvDBGridXE>(sheet, u"DbgDebits"_s);
    setDueListColumns(*m_debits);
    // The colours are fetched from the settings for each drawn cell, so a changed setting shows at
    // the next repaint without rebuilding the grid.
    m_debits->OnDrawColumnCell = [this](const TKvGridDrawCell &cell) {
        drawDueListCell(cell, dueListColours(m_services.config()));
    };
    debitsLayout->addWidget(m_debits, 1);
    connect(m_refreshDebits, &QPushButton::clicked, this,
            [this] { guarded([this] { CreateDebitList(); }); });
    // Narrows the payables already loaded and sums them for the same index; the list itself is
    // loaded again only by the refresh button. An index below 0 means that nothing is selected.
    connect(m_debitFilter, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loading || !m_services.lists || index < 0)
            return;
        guarded([this, index] {
            m_services.lists->SetOutgoingFilter(index);
            m_services.lists->CalcOutgoingSum(index);
        });
    });
    connect(m_edit, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (const int id = currentReceipt(); id > 0)
                m_editor->Edit(id);
        });
    });
    connect(m_copy, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (const int id = currentReceipt(); id > 0)
                m_editor->Copy(id);
        });
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (const int id = currentReceipt(); id > 0)
                m_editor->Delete(id);
        });
    });
    connect(m_paid, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const int id = currentReceipt();
            if (id <= 0)
                return;
            // The button switches the mark over. A row with FIZETVE 1 gives paid = true, so
            // SetFizetve receives false and the mark is removed; any other value sends true.
            // Today's date is passed in both cases.
            const bool paid =
                m_services.stock.BebizlistQ.fieldByName(u"FIZETVE"_s).asInteger() == 1;
            m_services.data.SetFizetve(u"BEBIZF"_s, id, QDate::currentDate(), !paid);
            RefreshIncomingCertList();
            // The refresh reopens the query, so the row is looked up again by the ID saved before.
            // The paid date is shown once more afterwards, because the refresh showed it for
            // whatever row was current before locate moved the cursor.
            m_services.stock.BebizlistQ.locate(u"ID"_s, id);
            showPaidDate();
        });
    });
    connect(m_export, &QPushButton::clicked, this, [this] { guarded([this] { openExport(); }); });
    connect(m_print, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const int id = currentReceipt();
            if (id <= 0)
                return;
            // The output is asked for before the button is locked, so a cancelled choice leaves
            // the button untouched.
            const DocumentOutputChoice output = m_editor->askOutput();
            if (!output)
                return;
            m_print->setEnabled(false);
            // The guard enables the button again on each way out, also when OutputStored throws.
            // Meanwhile a second press cannot start the same output again.
            const auto enable = qScopeGuard([this] { m_print->setEnabled(true); });
            m_editor->OutputStored(id, output);
        });
    });
    connect(m_listPrint, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // currentReceipt() serves here as the test for an empty or closed list. The printed
            // heading is put together from the filter bar's texts, so it tells which filters
            // produced the list.
            if (!m_services.printList || currentReceipt() <= 0)
                return;
            m_services.printList(
                documentListFilterCaption(m_filterBar->captionTexts(), [this](const QString &key) {
                    return Provider()->GetValue(key);
                }));
        });
    });
    // This works on both button rows, which is why m_listButtons must be set by now and
    // buildEditor must have run earlier.
    buildViewActions(sheet, m_listButtons, m_editorButtons);
}

// Loads the payables, then applies the chosen filter and the sum. The order counts: filter and sum
// work on the freshly loaded rows, and both use the same index so that the sum belongs to what is
// shown. If nothing is selected, the index -1 becomes 0, the first filter.
void TGoodsReceiptFrame::CreateDebitList()
{
    if (!m_services.lists)
        return;
    TCreditDebitResult counts;
    m_services.lists->SetCreditDebitList(2, 0, 2, TCreditListFilter{}, counts, false);
    const int index = std::max(0, m_debitFilter->currentIndex());
    m_services.lists->SetOutgoingFilter(index);
    m_services.lists->CalcOutgoingSum(index);
}

// Opens the export dialog for the list. If the filters were changed since the last refresh the
// user is asked first, and any answer other than yes stops the export. exportToCsv refreshes the
// list itself, so the file follows the filters as they are set at that moment.
void TGoodsReceiptFrame::openExport()
{
    if (m_filterBar->needsRefresh()) {
        ConfirmationRequest question;
        question.text = Provider()->GetValue(u"NeedRefreshBeforeDataExportConfirmation"_s);
        if (m_services.dialogs.Confirmation(question) != crYes)
            return;
    }
    const auto chooseFile = [this] {
        // The empty test is needed besides exists(), because a QDir made from an empty path stands
        // for the working directory, which exists. Without a usable folder the dialog starts in
        // the program's own directory.
        QString folder = m_services.config().GetDataexport_Path();
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QCoreApplication::applicationDirPath();
        return QFileDialog::getSaveFileName(
            this, Provider()->GetValue(u"ExportfileSelectionDialogCaption"_s),
            QDir(folder).filePath(u"Ledgora_Adatexport_BevetelezesiBizonylatLista.csv"_s),
            u"CSV file (*.csv)"_s);
    };
    // open() returns at once and the dialog lives on, deleting itself when closed. Its callbacks
    // therefore capture only the frame; a reference to a local of this method would be dangling by
    // the time they run.
    auto *dialog = new TGoodsReceiptExportDialog(
        m_services.config(), *Provider(), chooseFile,
        [this](const QString &file, bool labelHeader) { return exportToCsv(file, labelHeader); },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

// Writes the refreshed list to the file and returns whether that succeeded. The refresh stands
// outside the try block, so a failing query goes up to the caller as an exception, while a failure
// in captioning or writing becomes an error message and false.
bool TGoodsReceiptFrame::exportToCsv(const QString &fileName, bool labelHeader)
{
    RefreshIncomingCertList();
    TConfig &config = m_services.config();
    try {
        captionGoodsReceiptList(m_services.stock.BebizlistQ,
                                [this](const QString &key) { return Provider()->GetValue(key); });
        exportGoodsReceiptList(m_services.stock.BebizlistQ, fileName, config.GetCSV_separator(),
                               config.GetCSV_delimiter(), labelHeader);
    } catch (const std::exception &e) {
        // A file that was not written is never reported as exported.
        m_services.dialogs.Information(QString::fromUtf8(e.what()), false, itError);
        return false;
    }
    m_services.dialogs.Information(Provider()->GetValue(u"CorrectExportMessage"_s), false, itOK);
    return true;
}

// Sets the texts of the page in the current language and can run again after a language change,
// since it replaces texts and adds nothing. It uses widgets of both tabs, the summary and the
// entry controls without tests, so all of them must have been built.
void TGoodsReceiptFrame::translate()
{
    TKorvProvider &texts = *Provider();
    m_pages->setTabText(0, texts.GetValue(u"NewIncomingCertCaption"_s));
    m_pages->setTabText(1, texts.GetValue(u"QueryCaption"_s));
    // The list's titles, also before its first query.
    captionGoodsReceiptList(m_services.stock.BebizlistQ,
                            [&texts](const QString &key) { return texts.GetValue(key); });
    translateQueryTree(texts);
    m_summary->translate();
    m_new->setText(texts.GetValue(u"NewCaption"_s));
    m_cancel->setText(texts.GetValue(u"CancelCaption"_s));
    m_close->setText(texts.GetValue(u"CloseCaption"_s));
    m_bookButton->setText(texts.GetValue(u"CertificateBookSettingsCaption"_s));
    m_edit->setText(texts.GetValue(u"ModifyCaption"_s));
    m_copy->setText(texts.GetValue(u"IncomingCertToIncomingCertCaption"_s));
    m_paid->setText(texts.GetValue(u"FizetveCaption"_s));
    m_delete->setText(texts.GetValue(u"DeleteCaption"_s));
    m_print->setText(texts.GetValue(u"PrintButton"_s));
    m_listPrint->setText(texts.GetValue(u"DocumentListPrintCaption"_s));
    m_export->setText(texts.GetValue(u"IncomingCertExportCaption"_s));
    m_viewButton->setText(texts.GetValue(u"DeliveryViewButtonCaption"_s));
    m_rowPreview->setText(texts.GetValue(u"PrintPreviewShortCaption"_s));
    m_draftPreview->setText(texts.GetValue(u"PrintPreviewShortCaption"_s));
    {
        // Renaming the entries is not a choice by the user. With m_loading raised, a signal from
        // the box cannot start the payables filter.
        QScopedValueRollback<bool> loading(m_loading, true);
        const QStringList filters{u"NotExpiredDebitsCaption"_s, u"ExpiredDebitsCaption"_s,
                                  u"AllDebitsCaption"_s};
        for (int i = 0; i < filters.size(); ++i)
            m_debitFilter->setItemText(i, texts.GetValue(filters[i]));
    }
    // The debits' column titles are the labels its rows give their fields.
    if (DataSet *rows = m_debits->dataSet(); rows && rows->isActive() && rows->afterOpen)
        rows->afterOpen(*rows);
    // The titles are read again only after the fields got their new labels above; in the reverse
    // order the grid would keep the titles of the previous language.
    if (DataSetModel *model = m_debits->dataModel())
        model->refreshTitles();
    m_refreshDebits->setText(texts.GetValue(u"RefreshListCaption"_s));
    m_printDebits->setText(texts.GetValue(u"PrintCaption"_s));
    m_filterBar->translate(texts);
    m_currencyGroup->setText(texts.GetValue(u"ValutaGroupHint"_s));
    m_foreign->setText(texts.GetValue(u"ForeignExchangeCertificateCaption"_s));
    showFactorCaption();
    m_paidDateCaption->setText(texts.GetValue(u"FizetveCaption"_s) + u':');
    m_paidBox->setText(texts.GetValue(u"FizetveCaption"_s));
    m_refreshPaidDate->setText(texts.GetValue(u"RefreshCaption"_s));
    for (const auto &[label, key] : std::as_const(m_captions))
        label->setText(texts.GetValue(key));
    m_taxCheck->setText(texts.GetValue(u"TaxNumberCheckButtonCaption"_s));
    m_entryControls->translate();
}

// Second stage after the constructor: attaches the grids to their data sets, fills the boxes and
// restores the saved settings. It is meant to run once per frame, because addItems appends and a
// second run would list the payment modes twice.
void TGoodsReceiptFrame::Init()
{
    m_lines->setDataSet(&m_services.stock.BebiztT_TMP);
    m_entryControls->grid().attach();
    m_list->setDataSet(&m_services.stock.BebizlistQ);
    // Without the lists service nothing fills the payables, so their grid stays without a data
    // set; CreateDebitList returns early in the same case.
    if (m_services.lists)
        m_debits->setDataSet(&m_services.data.OutgoingListT);
    {
        // Filling an empty box selects its first entry and setting a picker emits dateChanged.
        // m_loading keeps these signals from being taken as input and from overwriting the
        // remembered payment mode or the saved currency grouping.
        QScopedValueRollback<bool> loading(m_loading, true);
        QStringList modes;
        m_services.data.CreateFizModList(modes);
        m_payMode->addItems(modes);
        fillCurrencies();
        for (QDateTimeEdit *picker : {m_issueDate, m_fulfilmentDate, m_dueDate, m_paymentDate})
            picker->setDate(QDate::currentDate());
        m_paymentDate->setEnabled(false);
        m_currencyGroup->setChecked(m_services.config().GetValutaGroup_On_Bebiz());
    }
    TConfig &config = m_services.config();
    // The book choices come from a function, so they can be read from the database when needed.
    // The saved filter is given as the start value, and the last function saves each new choice
    // back to the settings.
    m_filterBar->setBookChoices(
        [this](int chosen) {
            return documentListBookChoices(m_services.data.DataBase, goodsReceiptKind(), chosen,
                                           Provider()->GetValue(u"AllCertBookCaption"_s));
        },
        config.GetIncomingCertBookFilter(),
        [this](int bookId) { m_services.config().SetIncomingCertBookFilter(bookId); });
    m_summary->Init();
    SetGridByPrice(config.GetBebizAr());
    showEditing(false);
}

void TGoodsReceiptFrame::FindOpenIncomingCert()
{
    guarded([this] { m_editor->FindOpenIncomingCert(); });
}

// Shows or hides the tabs and the added query pages by the user's rights. TiltFunctionThisUser
// answering true means the function is barred. A negative user ID or a supervisor sees everything;
// for others a page added with right -1 is still shown, while one with a right of 0 or more is
// asked about.
void TGoodsReceiptFrame::UserTiltHandler()
{
    const TLoginedUserData &user = m_services.user;
    const bool all = user.UserId < 0 || user.Supervisor;
    m_pages->setTabVisible(m_pages->indexOf(m_editorSheet),
                           all || !TiltFunctionThisUser(AccessRight::NewIncoming, user));
    const bool list = all || !TiltFunctionThisUser(AccessRight::IncomingList, user);
    m_pages->setTabVisible(m_pages->indexOf(m_listSheet), list);
    for (const auto &[sheet, right] : m_extraSheets)
        setQueryNodeVisible(sheet, all || right < 0 || !TiltFunctionThisUser(right, user));
}

// Runs the list query again with the filters as set and tries to keep the current receipt. Its ID
// is read before the query is reopened, because the old cursor position is gone afterwards; 0
// stands for no row.
void TGoodsReceiptFrame::RefreshIncomingCertList()
{
    // The row counter is brought up to date on leaving the method, also when the query throws, so
    // it does not keep showing the count of an earlier list.
    const auto counted = qScopeGuard([this] { showRowCounter(); });
    DataSet &list = m_services.stock.BebizlistQ;
    const int current = currentReceipt();
    m_filterBar->clearSearch();
    DocumentListFilter filter = m_filterBar->filter();
    // The grouping box is only placed in the filter bar's layout and belongs to this frame, so its
    // state has to be added to the filter by hand.
    filter.currencyFirst = m_currencyGroup->isChecked();
    const DocumentListStatement statement = documentListStatement(goodsReceiptListKind(), filter);
    openDocumentList(list, statement, current);
    // The count is taken from the same statement as the list, so both follow the same filters.
    countListRows(documentListPlace(statement), current);
    showPaidDate();
}

// Shows the payment date row only for a receipt marked paid that also has a date. currentReceipt()
// is tested first, so the fields are not read from a closed or empty list.
void TGoodsReceiptFrame::showPaidDate()
{
    const DataSet &list = m_services.stock.BebizlistQ;
    const bool shown = currentReceipt() > 0 && rowInt(list, u"FIZETVE"_s) == 1 &&
                       !list.fieldByName(u"FIZETVEDATUM"_s).isNull();
    // Hiding the picker can take the focus from it, and it then emits editingFinished. With
    // m_loading raised storePaidDate ignores that, so moving to another row does not write a date
    // into it.
    QScopedValueRollback<bool> loading(m_loading, true);
    if (shown)
        m_paidDate->setDate(list.fieldByName(u"FIZETVEDATUM"_s).asDateTime().date());
    for (QWidget *w :
         {static_cast<QWidget *>(m_paidDateCaption), static_cast<QWidget *>(m_paidDate),
          static_cast<QWidget *>(m_refreshPaidDate)})
        w->setVisible(shown);
}

// Writes the picker's date to the current row if that row is paid and the date differs. Merely
// passing through the picker therefore causes neither a write nor a new query. The refresh
// afterwards shows the row as stored.
void TGoodsReceiptFrame::storePaidDate()
{
    const int id = currentReceipt();
    const DataSet &list = m_services.stock.BebizlistQ;
    if (m_loading || id <= 0 || rowInt(list, u"FIZETVE"_s) != 1 ||
        list.fieldByName(u"FIZETVEDATUM"_s).asDateTime().date() == m_paidDate->date())
        return;
    m_services.data.SetFizetveDatum(u"BEBIZF"_s, id, m_paidDate->date());
    RefreshIncomingCertList();
}

// Counterpart of Init: takes the data sets away from the three grids, so that they no longer point
// at data that is about to be released. Refreshing or editing needs the sets attached again to be
// visible in them.
void TGoodsReceiptFrame::ReleaseDataModule()
{
    m_lines->setDataSet(nullptr);
    m_list->setDataSet(nullptr);
    m_debits->setDataSet(nullptr);
}

// Enter in the product box: the text is searched once more, a line is begun and the found product
// is put into it. The box is cleared only after that, so if no line can be begun the typed text
// stays for another try.
void TGoodsReceiptFrame::inputEntered()
{
    const DraftLineEntry::Selection shown = m_editor->lines().searchProduct(m_input->text());
    if (!m_editor->lines().beginLineEntry())
        return;
    m_editor->lines().takeProduct(shown.enterText);
    m_input->clear();
    m_editor->linesChanged();
}

// GoodsReceiptPageView

void TGoodsReceiptFrame::balloon(const QString &controlName, const QString &title,
                                 const QString &text, TInformationType icon)
{
    // The control is found by its object name. A disabled control gets no balloon at all, whereas
    // an unknown name still shows the message, with the frame as its anchor.
    QWidget *control = findChild<QWidget *>(controlName);
    if (control && !control->isEnabled())
        return;
    if (m_services.balloon)
        m_services.balloon(title, text, control ? control : this, icon);
}

// Switches the page between an open draft and none. New is enabled exactly when Cancel, Close and
// the edit area are not, so a second draft cannot be started from the button while one is open.
void TGoodsReceiptFrame::showEditing(bool editing)
{
    m_new->setEnabled(!editing);
    m_cancel->setEnabled(editing);
    m_close->setEnabled(editing);
    m_editArea->setEnabled(editing);
    updateViewButtons();
    // A modification keeps the stored receipt's book and number.
    m_bookButton->setEnabled(editing && m_services.config().GetModBebiz_ID() == -1);
}

void TGoodsReceiptFrame::showNumber(const QString &text)
{
    m_number->setText(text);
}

void TGoodsReceiptFrame::showTotals(const QString &net, const QString &vat, const QString &gross)
{
    m_net->setText(net);
    m_vat->setText(vat);
    m_gross->setText(gross);
}

// Brings the draft into view from the outside in: first the main window's tab, if the page was
// given a way to show it, then the editor tab within this page.
void TGoodsReceiptFrame::showEditorTab()
{
    if (m_services.showMainTab)
        m_services.showMainTab(u"MTsIncomingCert"_s);
    m_pages->setCurrentWidget(m_editorSheet);
}

// Called when stored receipts have changed. A list that was not opened yet is left alone, so
// working in the editor does not start a query whose result is not on display.
void TGoodsReceiptFrame::storedChanged()
{
    if (m_services.stock.BebizlistQ.isActive())
        RefreshIncomingCertList();
}

#include "moc_tgoodsreceiptframe.cpp"
