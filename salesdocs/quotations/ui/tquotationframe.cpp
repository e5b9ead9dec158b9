/*
 * Wires the quotation page together: a tab for editing the draft, and a tab with the stored
 * quotations and the receivables. The widgets pass the user's changes to the QuotationEditor,
 * which gets this frame as its view, and showDraft and showMode bring the resulting values back.
 * While these fill the widgets, m_loading is set and the change handlers of the head ignore their
 * signals, so that loading is not taken for input. The constructor builds the widgets, Init
 * attaches the datasets and fills the combo boxes, and ReleaseDataModule lets the datasets go.
 */
#include "tquotationframe.h"

#include "documents/editor/documentcurrency.h"
#include "documents/editor/ui/documentlistfilterbar.h"
#include "documents/editor/ui/draftlinegrid.h"
#include "foundation/text/numberinput.h"
#include "documents/editor/ui/draftpagewidgets.h"
#include "documents/editor/ui/reliabilitystyle.h"
#include "salesdocs/quotations/ui/tquotationcreditspanel.h"
#include "invoice/editor/ui/tsablonforms.h"
#include "masterdata/customers/ui/fieldbinder.h"

#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/flowlayout.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/dataset/displayformat.h"
#include "foundation/ui/typednumberfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The other-text window's code of a quotation.
constexpr int QuotationTemplatesCode = 2;

} // namespace

void TQuotationFrame::openTemplates(int documentCode)
{
    TSablonEditForm form(m_services.data, m_services.dialogs, this);
    form.InitialPage(documentCode, szrtKivalasztas);
}

// The base class reads its parts of services before m_services takes the rest by move, an order
// the language guarantees because bases are initialised before members. In the body only
// m_services may be used, since the parameter has been moved from.
TQuotationFrame::TQuotationFrame(QuotationFrameServices services, QWidget *parent)
    : TDraftPageFrame(quotationKind(), services.user, services.balloon, services.showMainTab,
                      u"PcQuotation"_s, u"MTsQuotation"_s, parent)
    , m_services(std::move(services))
{
    setObjectName(u"QuotationFrame"_s);
    QuotationEditorEnvironment env{
        .editor = {documentEditorBasics(m_services, *Provider()), *this},
        .webshop = m_services.webshop,
        .importedInvoiceId = m_services.importedInvoiceId,
        .importedInvoiceUsed = m_services.importedInvoiceUsed,
        .secondLanguageChosen = m_services.secondLanguageChosen};
    m_editor = std::make_unique<QuotationEditor>(std::move(env));
    // The binder reaches the draft's header through a function, not through a dataset handed over
    // once.
    m_binder = std::make_unique<FieldBinder>(
        [this]() -> DataSet & { return m_services.data.AjanlfT_TMP; });

    // Needs both objects made above: the line rows take the editor and its lines, and boundEdit
    // dereferences the binder.
    buildEditor(m_editorSheet);
    // The list tab: the query tree beside the stored quotations and the receivables with their
    // e-mails.
    buildQueryTree([this] { return m_services.config().GetQuotationQueryTreeWidth(); },
                   [this](int width) { m_services.config().SetQuotationQueryTreeWidth(width); });
    auto *listPanel = namedWidget<QWidget>(m_listSheet, u"TREEPaQuotationList"_s);
    addQueryNode(listPanel, u"QuotationListCaption"_s);
    buildList(listPanel);
    m_credits = new TQuotationCreditsPanel(m_services.data, m_services.rounding,
                                           m_services.dialogs, m_services.config, m_listSheet);
    // The panel supplies only the text and the control; the title and the warning icon are added
    // here. The page's balloon is checked at the time of the call, as it may be unset.
    m_credits->setBalloon([this](const QString &text, QWidget *control) {
        if (m_services.balloon)
            m_services.balloon(Provider()->GetValue(u"WarningCaption"_s) + u"!"_s, text, control,
                               itWarning);
    });
    // Must stay the second node added, because queryNodeChosen knows the receivables as node 1.
    addQueryNode(m_credits, u"QuotationCreditsCaption"_s);
    // The first callback rebuilds the stored list only when the filter bar calls it out of date,
    // which closing a draft brings about. The second one is the page's own translate.
    DraftPageWidgets::finishPage(
        this, *Provider(), m_pages, m_listSheet,
        [this] {
            if (m_filterBar->needsRefresh())
                CreateQuotationList();
        },
        [this] { translate(); });
}

TQuotationFrame::~TQuotationFrame() = default;

// Edits made here go through the binder, so showDraft fills them with the binder's load instead of
// setting each one by name.
QLineEdit *TQuotationFrame::boundEdit(const QString &name, const QString &field)
{
    return DraftPageWidgets::boundEdit(m_editArea, *m_binder, m_services.data.AjanlfT_TMP, name,
                                       field);
}

// The shared builder makes the buttons common to the document pages and calls the two callbacks
// for the widgets only this page has. These callbacks set m_draftPreview, m_headerCaption and
// m_proForma, which is why m_proForma can be connected right after the call. The editing widgets
// end up disabled until a draft is shown.
void TQuotationFrame::buildEditor(QWidget *sheet)
{
    const DraftPageWidgets::EditorHead top = DraftPageWidgets::editorHead(
        sheet, u"Quotation"_s, u"PaQuotationHeader"_s, [this] { return m_editor->bookChoices(); },
        [this](int id) { m_editor->chooseBook(id); },
        [this, sheet] {
            m_draftPreview = namedWidget<QPushButton>(sheet, u"BuPreview"_s);
            m_headerCaption = namedWidget<QLabel>(sheet, u"LaCertCaption"_s);
            return QList<QWidget *>{m_draftPreview, m_headerCaption};
        },
        [this, sheet] {
            m_proForma = namedWidget<QCheckBox>(sheet, u"ChbProForma"_s);
            return QList<QWidget *>{m_proForma};
        });
    QVBoxLayout *layout = top.layout;
    m_new = top.newButton;
    m_cancel = top.cancel;
    m_close = top.close;
    m_number = top.number;
    m_bookButton = top.book;
    m_editArea = top.editArea;
    // The toggled signal also comes when the program sets the box, as showMode does. Without the
    // check, showing the mode would set it in the editor again and call showMode from within
    // itself.
    connect(m_proForma, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            guarded([&] {
                m_editor->setProForma(on);
                showMode();
            });
    });
    // Has to exist before buildHead, which takes it from the edit area and adds its rows to it.
    // The line rows then follow below the head.
    auto *area = new QVBoxLayout(m_editArea);
    buildHead(m_editArea);
    // A new or changed line takes the document's VAT flags.
    buildLineRows(area, *m_editor, m_editor->lines(), u"DbgQuotationItem"_s, [this] {
        m_editor->RefreshItemVat(m_foreign->isChecked(), m_reverse->isChecked());
    });

    buildTotals(layout, {u"PaSumNetto"_s, u"PaSumAfa"_s, u"PaSumBrutto"_s});

    connect(m_new, &QPushButton::clicked, this, [this] { guarded([this] { m_editor->New(); }); });
    connect(m_cancel, &QPushButton::clicked, this,
            [this] { guarded([this] { m_editor->Cancel(); }); });
    // A true result only marks the stored list as out of date; reading it again is left to the
    // callback given to finishPage.
    connect(m_close, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (m_editor->CloseCommand())
                m_filterBar->setNeedsRefresh(true);
        });
    });
    // The preview receives just the draft's id and a flag, not the dataset. A header field still
    // being edited is therefore posted first, or it would stay behind in the dataset's edit
    // buffer.
    connect(m_draftPreview, &QPushButton::clicked, this, [this] {
        guarded([this] {
            DataSet &h = m_services.data.AjanlfT_TMP;
            if (h.isActive() && h.state() != DataSetState::Browse)
                h.post();
            if (m_editor->draftOpen() && m_services.preview)
                m_services.preview(m_editor->draftId(), true);
        });
    });
    showEditing(false);
}

// Stacks the parties, the wrapping row and the currency row in the edit area. The cast relies on
// buildEditor having given that area a QVBoxLayout.
void TQuotationFrame::buildHead(QWidget *areaWidget)
{
    auto *area = static_cast<QVBoxLayout *>(areaWidget->layout());
    auto *parties = new QHBoxLayout;
    const DraftPageWidgets::PartyBlocks blocks = DraftPageWidgets::partyBlocks(
        m_editArea, [this](const QString &name, const QString &field) { return boundEdit(name, field); },
        [this](const QString &key) { return caption(key); });
    m_customerName = blocks.customerName;
    m_supplierBlock = blocks.supplier;
    parties->addWidget(blocks.customer, 1);
    parties->addWidget(m_supplierBlock, 1);
    buildPartyButtons(blocks.customer, m_supplierBlock, parties);
    area->addLayout(parties);

    // Dates, payment mode and due date, the VAT flags, the order number: a row that wraps
    // where the page is too narrow for it, each caption kept with its field.
    auto *headRow = new QWidget(m_editArea);
    auto *head = new FlowLayout(headRow, 4);
    head->setContentsMargins(0, 0, 0, 0);
    const auto together = [headRow](QWidget *first, QWidget *second) {
        return DraftPageWidgets::withCaption(headRow, first, second);
    };
    m_issueDate = namedWidget<QDateTimeEdit>(m_editArea, u"DTPAjanlDatum"_s);
    m_fulfilmentDate = namedWidget<QDateTimeEdit>(m_editArea, u"DTPteljdate"_s);
    m_dueDate = namedWidget<QDateTimeEdit>(m_editArea, u"DTPfizhat"_s);
    for (QDateTimeEdit *picker : {m_issueDate, m_fulfilmentDate, m_dueDate}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(DisplayFormat::screenDateFormat());
    }
    m_dueCaption = namedWidget<QLabel>(m_editArea, u"Lfizhat"_s);
    m_payment = namedWidget<QComboBox>(m_editArea, u"DBCfizmod"_s);
    // An editable box also takes a mode missing from its list, whether the user types it or
    // showDraft sets it from the draft.
    m_payment->setEditable(true);
    m_foreign = namedWidget<QCheckBox>(m_editArea, u"DBChBexportszamla"_s);
    m_reverse = namedWidget<QCheckBox>(m_editArea, u"DbchbConverseVatPay"_s);
    head->addWidget(together(caption(u"BizonylatKelteCaption"_s), m_issueDate));
    head->addWidget(together(caption(u"TeljkeltCaption"_s), m_fulfilmentDate));
    head->addWidget(together(caption(u"FizmodCaption"_s), m_payment));
    head->addWidget(together(m_dueCaption, m_dueDate));
    head->addWidget(m_foreign);
    head->addWidget(m_reverse);
    head->addWidget(together(caption(u"QuotationOrderNumberCaption"_s),
                             boundEdit(u"DBERendelesSzam"_s, u"RENDELESSZAM"_s)));
    area->addWidget(headRow);
    buildCurrency(area);

    // Ties one picker to one rule of the editor through a member function pointer, which is copied
    // into the slot. Init sets today's dates without m_loading, so at that point it is the check
    // for an open draft that keeps the rules from running.
    const auto onDate = [this](QDateTimeEdit *picker, void (QuotationEditor::*rule)(const QDate &)) {
        connect(picker, &QDateTimeEdit::dateChanged, this, [this, rule](const QDate &date) {
            if (!m_loading && m_editor->draftOpen())
                guarded([&] { ((*m_editor).*rule)(date); });
        });
    };
    onDate(m_issueDate, &QuotationEditor::issueDateChanged);
    onDate(m_fulfilmentDate, &QuotationEditor::fulfilmentDateChanged);
    onDate(m_dueDate, &QuotationEditor::dueDateChanged);
    connect(m_payment, &QComboBox::currentTextChanged, this, [this](const QString &mode) {
        if (!m_loading && m_editor->draftOpen())
            guarded([&] { m_editor->paymentModeChanged(mode); });
    });
    // Uses clicked, which setChecked does not emit, so ticking the boxes from the draft does not
    // count as a change. Both flags are always sent together, whichever box was clicked, because
    // the editor takes them as a pair.
    for (QCheckBox *flag : {m_foreign, m_reverse})
        connect(flag, &QCheckBox::clicked, this, [this] {
            if (!m_loading)
                guarded([this] {
                    m_editor->setVatFlags(m_foreign->isChecked(), m_reverse->isChecked());
                });
        });
}

// Builds the row with the currency, its rate and the factor. The rate is there for reading only.
// The factor can be typed, but it reaches the editor only through the button beside it.
void TQuotationFrame::buildCurrency(QVBoxLayout *area)
{
    auto *row = new QHBoxLayout;
    m_currency = namedWidget<QComboBox>(m_editArea, u"CbCurrencyList_NewQuotation"_s);
    m_rateCaption = namedWidget<QLabel>(m_editArea, u"LAjanlSzorzo1"_s);
    m_rate = namedWidget<QLineEdit>(m_editArea, u"EAjanlSzorzo"_s);
    m_rate->setReadOnly(true);
    m_factorCaption = namedWidget<QLabel>(m_editArea, u"LaSzorzo"_s);
    m_factor = namedWidget<QLineEdit>(m_editArea, u"DBSzorzo"_s);
    m_factorCaption->setBuddy(m_factor);
    auto *factorButton = namedWidget<QPushButton>(m_editArea, u"BuChangeSzorzo"_s);
    factorButton->setText(u"..."_s);
    auto *refreshRates = namedWidget<QPushButton>(m_editArea, u"BuRefreshExchangeRate"_s);
    refreshRates->setText(u"\u21bb"_s);
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_currency, m_rateCaption, m_rate, m_factorCaption,
                                          m_factor, factorButton, refreshRates})
        row->addWidget(w);
    buildTemplatesButton(row, QuotationTemplatesCode);
    row->addStretch();
    area->addLayout(row);
    // This signal also fires when fillPaymentModes clears and refills the box. The m_loading check
    // keeps that from changing the draft's currency.
    connect(m_currency, &QComboBox::currentTextChanged, this, [this](const QString &title) {
        if (!m_loading && m_editor->draftOpen())
            guarded([&] { m_editor->changeCurrency(title); });
    });
    connect(refreshRates, &QPushButton::clicked, this, [this] {
        guarded([this] { m_editor->refreshExchangeRates(m_currency->currentText()); });
    });
    connect(factorButton, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // A text that does not give a number yields no value, and the draft keeps its factor.
            if (const std::optional<double> read = typedNumberOrRefuse(*m_factor))
                m_editor->applyFactor(*read);
        });
    });
}

// Refills the payment modes and also the currencies. Clearing and adding entries changes the
// current text and fires the change signals, so m_loading is held until the end; the rollback
// resets it on an early exit too.
void TQuotationFrame::fillPaymentModes()
{
    QScopedValueRollback<bool> loading(m_loading, true);
    const QString current = m_payment->currentText();
    m_payment->clear();
    QStringList modes;
    m_services.data.CreateFizModList(modes);
    m_payment->addItems(modes);
    // As the box is editable, the former text comes back even when the new list lacks it.
    m_payment->setCurrentText(current);
    const QString currency = m_currency->currentText();
    m_currency->clear();
    Cursor rows = m_services.data.DataBase.openCursor(u"SELECT TITLE FROM CURRENCY ORDER BY ID"_s);
    while (rows.next())
        m_currency->addItem(rows.toString(0));
    // This box is not editable, so the former title is selected only if it is still listed. On the
    // first call the former text is empty, and the currency with the lowest ID stays selected.
    m_currency->setCurrentText(currency);
}

// Sets the page's captions anew and can be called again after a change of language. It needs the
// widgets of both tabs, so it must not run before they are built.
void TQuotationFrame::translate()
{
    TKorvProvider &texts = *Provider();
    m_pages->setTabText(0, texts.GetValue(u"NewQuotationCaption"_s));
    m_pages->setTabText(1, texts.GetValue(u"QueryCaption"_s));
    m_credits->translate(texts);
    m_pay->setText(texts.GetValue(u"FizetveCaption"_s));
    m_listPrint->setText(texts.GetValue(u"DocumentListPrintCaption"_s));
    m_new->setText(texts.GetValue(u"NewCaption"_s));
    m_cancel->setText(texts.GetValue(u"CancelCaption"_s));
    m_close->setText(texts.GetValue(u"CloseCaption"_s));
    m_draftPreview->setText(texts.GetValue(u"PrintPreviewShortCaption"_s));
    m_bookButton->setText(texts.GetValue(u"CertificateBookSettingsCaption"_s));
    m_proForma->setText(texts.GetValue(u"QuotationProFormaPrintCaption"_s));
    m_listProForma->setText(texts.GetValue(u"QuotationProFormaListCaption"_s));
    m_foreign->setText(texts.GetValue(u"ForeignExchangeCertificateCaption"_s));
    showFactorCaption();
    m_reverse->setText(texts.GetValue(u"ReverseChargeVatPayCaption"_s));
    m_modify->setText(texts.GetValue(u"ModifyCaption"_s));
    m_delete->setText(texts.GetValue(u"DeleteCaption"_s));
    m_print->setText(texts.GetValue(u"PrintButton"_s));
    m_preview->setText(texts.GetValue(u"PrintPreviewShortCaption"_s));
    m_view->setText(texts.GetValue(u"ViewCertShortCaption"_s));
    translateConversions(texts);
    // The column that marks a quotation an invoice was made from.
    m_services.data.AjanlatlistaQ.setFieldLabel(u"INVOICEFROMTHIS"_s,
                                                texts.GetValue(u"SzamlaCaption"_s));
    m_filterBar->translate(texts);
    translateCaptions(texts);
    // The header and due date captions come from the editor and have no key here, so they have to
    // be fetched again in the new language.
    showMode();
    // The line entry's filters, buttons and barcode switch, with or without a draft.
    showDraftPanels();
}

// The editor holds the pro forma state, and the box in the editor and the one at the list both
// show it. They are never compared with each other. The rollback restores the earlier m_loading
// value, so a call from inside another load does not end that load's protection.
void TQuotationFrame::showMode()
{
    QScopedValueRollback<bool> loading(m_loading, true);
    const bool proForma = m_editor->proForma();
    m_proForma->setChecked(proForma);
    m_listProForma->setChecked(proForma);
    m_headerCaption->setText(m_editor->headerCaption());
    m_dueCaption->setText(m_editor->dueDateCaption());
    // A pro forma's gross in the list is its VAT table's total, a quotation's its lines' sum.
    if (m_list)
        m_list->viewport()->update();
}

// Nothing is done for other nodes, since the stored list goes by the filter bar's own refresh
// flag.
void TQuotationFrame::queryNodeChosen(int node)
{
    // The receivables are read whenever their node is chosen.
    if (node == 1)
        m_credits->CreateCreditList();
}

// Second stage of the set-up: the constructor has made the grids without data, and here they get
// their datasets. The list's model is looked up after its dataset is set, and its row changes keep
// the list buttons in step with the current quotation. The first updateListButtons covers the
// state before any row change.
void TQuotationFrame::Init()
{
    m_lines->setDataSet(&m_services.data.AjanltT_TMP);
    EntryControls().grid().attach();
    m_list->setDataSet(&m_services.data.AjanlatlistaQ);
    if (auto *model = qobject_cast<DataSetModel *>(m_list->model()))
        connect(model, &DataSetModel::currentRowChanged, this,
                [this] { guarded([this] { updateListButtons(); }); });
    updateListButtons();
    fillPaymentModes();
    for (QDateTimeEdit *picker : {m_issueDate, m_fulfilmentDate, m_dueDate})
        picker->setDate(QDate::currentDate());
    showEditing(false);
    showNumber(m_editor->numberText(u"-"_s));
    showMode();
}

void TQuotationFrame::FindOpenQuotation()
{
    guarded([this] { m_editor->FindOpenQuotation(); });
}

// Undoes the setDataSet calls made by Init and by the receivables panel, so that these grids no
// longer refer to the data module's datasets.
void TQuotationFrame::ReleaseDataModule()
{
    m_lines->setDataSet(nullptr);
    m_list->setDataSet(nullptr);
    m_credits->release();
}

// DocumentPageView

void TQuotationFrame::showEditing(bool editing)
{
    // New and the editing widgets exclude each other, so a second draft cannot be started from the
    // button while one is being edited. Disabling the edit area disables every field inside it.
    m_new->setEnabled(!editing);
    for (QWidget *w : std::initializer_list<QWidget *>{m_cancel, m_close, m_draftPreview,
                                                       m_bookButton, m_editArea, m_proForma})
        w->setEnabled(editing);
    // The issuer's block only for a supervisor (or anyone while no user management runs).
    const TLoginedUserData &user = m_services.user;
    // Comes on top of the edit area's own state: a block disabled here stays disabled although the
    // area around it is enabled. While editing, user 5 without the supervisor right finds it
    // disabled, and user id -1 finds it open.
    m_supplierBlock->setEnabled(editing && (user.UserId < 0 || user.Supervisor));
    if (!editing)
        m_new->setToolTip(QString());
}

// The caption depends on both the translated text and the data module, so translate and showDraft
// each renew it.
void TQuotationFrame::showFactorCaption()
{
    m_factorCaption->setText(DocumentCurrency::factorCaption(
        m_services.data, Provider()->GetValue(u"ValutaSzorzocaption"_s)));
}

// Copies the draft into the widgets, or empties some of them when none is open. m_loading is held
// throughout, because setting a date or a combo text fires the same signal as a user's change and
// would run the editor's rules on a half-filled head.
void TQuotationFrame::showDraft()
{
    QScopedValueRollback<bool> loading(m_loading, true);
    m_rateCaption->setText(m_editor->rateCaption());
    showFactorCaption();
    showDraftPanels();
    // The captions and panels above are renewed in either case. From here on the draft's fields
    // are read, so without a draft the method ends after clearing the customer's style, the note,
    // the rate and the factor.
    if (!m_editor->draftOpen()) {
        m_customerName->setStyleSheet(QString());
        m_note->clear();
        m_rate->clear();
        m_factor->clear();
        return;
    }
    // The tax numbers' masks follow the settings (the draft's fields exist once it is open).
    m_services.data.SetTaxMask();
    // Fills the bound edits in one go; the widgets without a binding follow one by one.
    m_binder->load();
    DataSet &h = m_services.data.AjanlfT_TMP;
    // A null date shows as today. This is for display only: with m_loading set, the date is not
    // passed to the editor's rules.
    const auto dateOf = [&h](const QString &field) {
        const Field &f = h.fieldByName(field);
        return f.isNull() ? QDate::currentDate() : f.asDateTime().date();
    };
    m_issueDate->setDate(dateOf(u"ROGZDAT"_s));
    m_fulfilmentDate->setDate(dateOf(u"TELJDAT"_s));
    m_dueDate->setDate(dateOf(u"FIZHATIDO"_s));
    m_payment->setCurrentText(h.fieldByName(u"FIZMOD"_s).asString());
    // The draft stores the currency's id while the box lists titles, so the title is looked up
    // first. If no currency has that id, the box keeps its selection.
    Cursor title = m_services.data.DataBase.openCursor(u"SELECT TITLE FROM CURRENCY WHERE ID=?"_s,
                                                       {h.fieldByName(u"VALUTAID"_s).asInteger()});
    if (title.next())
        m_currency->setCurrentText(title.toString(0));
    m_rate->setText(m_editor->rateText());
    m_factor->setText(numberInputText(h.fieldByName(u"EUROSZORZO"_s).asFloat()));
    // Only the value 1 ticks a box; any other leaves it empty.
    m_foreign->setChecked(h.fieldByName(u"EXPORTSZAMLA"_s).asInteger() == 1);
    m_reverse->setChecked(h.fieldByName(u"CONVERSEVATPAY"_s).asInteger() == 1);
    // Reads the two boxes, so it must follow their setting. It passes true only when neither flag
    // is on: with EXPORTSZAMLA 1 and CONVERSEVATPAY 0 it passes false.
    arrangeLineColumns(!m_foreign->isChecked() && !m_reverse->isChecked());
    m_note->setPlainText(h.fieldByName(u"MEGJEGYZES"_s).asString());
    const int customer = int(h.fieldByName(u"VEVOAZO"_s).asInteger());
    // Only an id above 0 is looked up. For a draft without such a customer the fixed value 10 goes
    // to the style instead, without asking the data module.
    m_customerName->setStyleSheet(
        reliabilityStyle(customer > 0 ? m_services.data.GetCustomerReliability(customer) : 10));
}

#include "moc_tquotationframe.cpp"
