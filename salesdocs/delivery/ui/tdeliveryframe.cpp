/*
 * Builds the delivery-note page of two tabs, the draft editor and the list of stored notes, and
 * turns the clicks and changes of their controls into calls of the editor, the withdrawal object
 * or the shell's callbacks. The draft lives in the data module's SzlevfT_TMP and SzlevtT_TMP, the
 * list in SzlevlistaQ; showDraft copies the draft's head into the widgets, and the widgets'
 * handlers send the user's changes back. m_loading tells the two directions apart: while it is
 * set, the date, currency and foreign-currency handlers do nothing. The constructor creates the
 * widgets, Init attaches the grids to the datasets and ReleaseDataModule detaches them again.
 * Handlers run inside guarded.
 */
#include "tdeliveryframe.h"

#include "foundation/dataset/displayformat.h"
#include "salesdocs/delivery/deliverylistmarks.h"
#include "foundation/text/numberinput.h"
#include "salesdocs/delivery/deliverywithdrawal.h"
#include "salesdocs/delivery/ui/tdeliveryviewform.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/invoicesums.h"
#include "data/lists/listdatasets.h"
#include "foundation/numbers/rounding.h"
#include "documents/editor/documentcurrency.h"
#include "documents/editor/documentlist.h"
#include "documents/editor/ui/documentlistfilterbar.h"
#include "documents/editor/ui/draftlinegrid.h"
#include "documents/editor/ui/draftpagewidgets.h"
#include "documents/editor/ui/reliabilitystyle.h"
#include "invoice/editor/ui/tsablonforms.h"
#include "data/lists/listmarks.h"
#include "masterdata/customers/ui/fieldbinder.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include "foundation/ui/namedwidget.h"
#include "foundation/ui/typednumberfield.h"
#include <QAction>
#include <QScopeGuard>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The other-text window's code of a delivery note.
constexpr int DeliveryTemplatesCode = 3;

} // namespace

// The base class is initialised before the members, so its arguments are read from services before
// the move into m_services empties it. The body must use m_services, never the moved-from
// parameter.
TDeliveryFrame::TDeliveryFrame(DeliveryFrameServices services, QWidget *parent)
    : TDraftPageFrame(deliveryNoteKind(), services.user, services.balloon, services.showMainTab,
                      u"PcDelivery"_s, u"MTsDelivery"_s, parent)
    , m_services(std::move(services))
{
    setObjectName(u"DeliveryFrame"_s);
    // The environment passes this frame to the editor as its page, so the editor can call back as
    // soon as it runs. The widgets do not exist yet at this point; nothing that shows a draft may
    // be called before the two builders below are done.
    DeliveryEditorEnvironment env{documentEditorBasics(m_services, *Provider()), *this,
                                  m_services.secondLanguageChosen,
                                  m_services.negativeOrMinimumStock};
    m_editor = std::make_unique<DeliveryNoteEditor>(std::move(env));
    // The withdrawal keeps a reference to the editor. Its member is declared after m_editor and is
    // therefore destroyed first, so the reference stays valid for its whole life; keep that order
    // of declaration.
    m_withdrawal = std::make_unique<DeliveryWithdrawal>(*m_editor);
    // The binder gets a function instead of a dataset, so the draft head table is looked up
    // through m_services whenever the binder asks for it.
    m_binder = std::make_unique<FieldBinder>(
        [this]() -> DataSet & { return m_services.data.SzlevfT_TMP; });

    // Both tabs must be built before translate can run, because it sets texts on widgets of both
    // without testing for null; finishPage, which receives translate as a callback, therefore
    // comes last.
    buildEditor(m_editorSheet);
    // The list tab: the query tree with its one node, the stored notes.
    buildQueryTree([this] { return m_services.config().GetDeliveryQueryTreeWidth(); },
                   [this](int width) { m_services.config().SetDeliveryQueryTreeWidth(width); });
    auto *listPanel = namedWidget<QWidget>(m_listSheet, u"TREEPaDeliveryList"_s);
    addQueryNode(listPanel, u"DeliveryListCaption"_s);
    buildList(listPanel);
    DraftPageWidgets::finishPage(
        this, *Provider(), m_pages, m_listSheet, [this] { RefreshDeliveryList(); },
        [this] { translate(); });
}

// Defined here and not in the header because the header only forward-declares FieldBinder and
// DeliveryWithdrawal, and a unique_ptr needs the complete type to delete its object.
TDeliveryFrame::~TDeliveryFrame() = default;

// Passes the shared binder and the draft head table along with the field name, so the party blocks
// and the order number hang on the same binder and showDraft fills them with one load call.
QLineEdit *TDeliveryFrame::boundEdit(const QString &name, const QString &field)
{
    return DraftPageWidgets::boundEdit(m_editArea, *m_binder, m_services.data.SzlevfT_TMP, name,
                                       field);
}

// Creates the editor tab from top to bottom. The head comes first because it supplies m_editArea,
// the parent of the controls that follow and the widget showEditing switches off as a whole when
// no draft is open.
void TDeliveryFrame::buildEditor(QWidget *sheet)
{
    const DraftPageWidgets::EditorHead top = DraftPageWidgets::editorHead(
        sheet, u"Delivery"_s, u"LaDeliveryNumber"_s, [this] { return m_editor->bookChoices(); },
        [this](int id) { m_editor->chooseBook(id); });
    QVBoxLayout *layout = top.layout;
    m_new = top.newButton;
    m_cancel = top.cancel;
    m_close = top.close;
    m_number = top.number;
    m_bookButton = top.book;
    m_editArea = top.editArea;
    auto *area = new QVBoxLayout(m_editArea);

    // The party blocks: the customer's takes half the main window less 25 pixels.
    auto *parties = new QHBoxLayout;
    const DraftPageWidgets::PartyBlocks blocks = DraftPageWidgets::partyBlocks(
        m_editArea,
        [this](const QString &name, const QString &field) { return boundEdit(name, field); },
        [this](const QString &key) { return caption(key); });
    m_customerBlock = blocks.customer;
    m_supplierBlock = blocks.supplier;
    m_customerName = blocks.customerName;
    // Only the supplier block gets a stretch factor: ArrangeHeaderBlocks gives the customer block
    // a fixed width, and the supplier block absorbs what is left of the row.
    parties->addWidget(m_customerBlock);
    parties->addWidget(m_supplierBlock, 1);
    buildPartyButtons(m_customerBlock, m_supplierBlock, parties);
    area->addLayout(parties);

    // Dates, currency, rate and factor.
    auto *head = new QHBoxLayout;
    m_issueDate = namedWidget<QDateTimeEdit>(m_editArea, u"DTPszlevdatum"_s);
    m_fulfilmentDate = namedWidget<QDateTimeEdit>(m_editArea, u"DtpTeljDat"_s);
    for (QDateTimeEdit *picker : {m_issueDate, m_fulfilmentDate}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(DisplayFormat::screenDateFormat());
    }
    m_currency = namedWidget<QComboBox>(m_editArea, u"CbCurrencyList_NewDelivery"_s);
    m_rateCaption = namedWidget<QLabel>(m_editArea, u"LSzleSzorzo1"_s);
    m_rate = namedWidget<QLineEdit>(m_editArea, u"ESzleSzorzo"_s);
    // The rate is for display only; showDraft fills it from the editor's rateText.
    m_rate->setReadOnly(true);
    m_factorCaption = namedWidget<QLabel>(m_editArea, u"LaSzorzo"_s);
    // Nothing here listens to typing in this box. The factor reaches the draft only when
    // m_factorButton is clicked, so a half-typed number never recalculates the note.
    m_factor = namedWidget<QLineEdit>(m_editArea, u"DBSzorzo"_s);
    m_factorCaption->setBuddy(m_factor);
    m_factorButton = namedWidget<QPushButton>(m_editArea, u"BuChangeSzorzo"_s);
    m_factorButton->setText(u"..."_s);
    m_foreign = namedWidget<QCheckBox>(m_editArea, u"DBChBexportszamla"_s);
    auto *refreshRates = namedWidget<QPushButton>(m_editArea, u"BuRefreshExchangeRate"_s);
    refreshRates->setText(u"\u21bb"_s);
    connect(refreshRates, &QPushButton::clicked, this, [this] {
        guarded([this] { m_editor->refreshExchangeRates(m_currency->currentText()); });
    });
    // The head fields: the customer's order number (leaving the box stores it in the draft),
    // the dates and the foreign-currency box; the currency row below them.
    QLineEdit *orderNumber = boundEdit(u"DBEmegrszam"_s, u"RENDELESSZAM"_s);
    // The element type is spelled out because the list mixes different widget pointer types, from
    // which a plain braced list could not deduce a common one. The order of the list is the order
    // on the screen.
    for (QWidget *w : std::initializer_list<QWidget *>{
             DraftPageWidgets::withCaption(m_editArea, caption(u"MegrSzamCaption"_s), orderNumber),
             DraftPageWidgets::withCaption(m_editArea, caption(u"SzallitolevelKelteCaption"_s),
                                           m_issueDate),
             m_foreign,
             DraftPageWidgets::withCaption(m_editArea, caption(u"TeljkeltCaption"_s),
                                           m_fulfilmentDate)})
        head->addWidget(w);
    head->addStretch();
    area->addLayout(head);
    auto *currencyRow = new QHBoxLayout;
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_currency, m_rateCaption, m_rate, m_factorCaption,
                                          m_factor, m_factorButton, refreshRates})
        currencyRow->addWidget(w);
    buildTemplatesButton(currencyRow, DeliveryTemplatesCode);
    area->addLayout(currencyRow);
    // Connects a date box to a date field of the draft head. The stored value is the chosen day
    // with the present time of day: choosing the 5th at 14:30 stores the 5th, 14:30.
    const auto dateInto = [this](QDateTimeEdit *picker, const QString &field) {
        connect(picker, &QDateTimeEdit::dateChanged, this, [this, picker, field] {
            // Both tests are needed. m_loading stops showDraft from writing a loaded date back
            // with a new time, and draftOpen covers Init, which sets today's date without
            // m_loading while there may be no draft row to edit.
            if (m_loading || !m_editor->draftOpen())
                return;
            guarded([&] {
                DataSet &h = m_services.data.SzlevfT_TMP;
                // The field can be set only between edit and post; the post stores the change in
                // the draft at once, without waiting for the note to be closed.
                h.edit();
                h.fieldByName(field).setAsDateTime(QDateTime(picker->date(), QTime::currentTime()));
                h.post();
            });
        });
    };
    // Only the user's click rewrites the lines' VAT, not the showing of a loaded note.
    connect(m_foreign, &QCheckBox::clicked, this, [this](bool foreign) {
        if (!m_loading)
            guarded([&] { m_editor->setForeignCurrency(foreign); });
    });
    dateInto(m_issueDate, u"ROGZDAT"_s);
    dateInto(m_fulfilmentDate, u"TELJDAT"_s);
    // This signal also fires when code changes the box, as fillCurrencies and showDraft do, so
    // without the m_loading test merely showing a note would run a currency change on it.
    connect(m_currency, &QComboBox::currentTextChanged, this, [this](const QString &title) {
        if (!m_loading)
            guarded([&] { m_editor->changeCurrency(title); });
    });
    connect(m_factorButton, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // When typedNumberOrRefuse returns no value, the draft keeps its old factor.
            if (const std::optional<double> read = typedNumberOrRefuse(*m_factor))
                m_editor->applyFactor(*read);
        });
    });

    // Line entry: the product search box and the barcode box, the lines, the note, the totals.
    buildLineRows(area, *m_editor, m_editor->lines(), u"DbgDeliveryItem"_s,
                  [this] { m_editor->linesChanged(); });
    // The totals go into the sheet's own layout, outside m_editArea, so they are not greyed out
    // together with the edit area.
    buildTotals(layout, {u"LaNetto"_s, u"LaAfa"_s, u"LaBrutto"_s});
    // The weight panel: the lines' total weight, refreshed after the edited line is stored.
    m_weightPanel = namedWidget<QWidget>(sheet, u"PaSumWeightDisplay"_s);
    auto *weightRow = new QHBoxLayout(m_weightPanel);
    weightRow->setContentsMargins(0, 0, 0, 0);
    weightRow->addStretch();
    weightRow->addWidget(caption(u"TotalWeightCaption"_s));
    m_weight = namedWidget<QLabel>(m_weightPanel, u"LaSumWeight"_s);
    weightRow->addWidget(m_weight);
    auto *weightRefresh = namedWidget<QPushButton>(m_weightPanel, u"BuSumWeightDisplayRefresh"_s);
    weightRefresh->setText(u"\u21bb"_s);
    weightRow->addWidget(weightRefresh);
    layout->addWidget(m_weightPanel);
    // Hidden until Init or showDraft applies the setting. While it is hidden, showTotals skips the
    // weight query.
    m_weightPanel->hide();
    connect(weightRefresh, &QPushButton::clicked, this, [this] {
        guarded([this] {
            DataSet &lines = m_services.data.SzlevtT_TMP;
            // A line still being edited is posted first, so its weight counts in the sum. If
            // TetelKitoltve does not accept the line, it is left in its editing state and the
            // totals are computed without posting it.
            if (lines.isActive() && lines.state() != DataSetState::Browse &&
                m_services.data.TetelKitoltve(lines))
                lines.post();
            m_editor->recomputeTotals();
        });
    });

    connect(m_new, &QPushButton::clicked, this, [this] { guarded([this] { m_editor->New(); }); });
    connect(m_cancel, &QPushButton::clicked, this,
            [this] { guarded([this] { m_editor->Cancel(); }); });
    connect(m_close, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // The list is rebuilt only when CloseCommand reports success; otherwise it stays as it
            // is.
            if (m_editor->CloseCommand())
                RefreshDeliveryList();
        });
    });
    // Start state without a draft. It has to come after the controls are created, since
    // showEditing touches the buttons, the edit area and the supplier block.
    showEditing(false);
}

// Creates the list tab: the row of buttons, the filter bar, the grid and its context menu. The
// handlers act on the current row of SzlevlistaQ, read at the moment of the click.
void TDeliveryFrame::buildList(QWidget *sheet)
{
    auto *layout = new QVBoxLayout(sheet);
    auto *buttons = new QHBoxLayout;
    m_edit = namedWidget<QPushButton>(sheet, u"BuEditDelivery"_s);
    m_delete = namedWidget<QPushButton>(sheet, u"BuDelete"_s);
    m_storno = namedWidget<QPushButton>(sheet, u"BuStorno"_s);
    m_print = namedWidget<QPushButton>(sheet, u"BuPrint"_s);
    m_preview = namedWidget<QPushButton>(sheet, u"BuPrintPreview"_s);
    m_view = namedWidget<QPushButton>(sheet, u"BuSzlePreviewlist"_s);
    m_listPrint = namedWidget<QPushButton>(sheet, u"BuDeliveryList"_s);
    for (QPushButton *button :
         {m_view, m_edit, m_delete, m_storno, m_preview, m_print, m_listPrint})
        buttons->addWidget(button);
    // Has to run before the grid's menu is put together below, which adds the conversion menu
    // items created here.
    buildConversions(sheet, buttons);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_filterBar = new DocumentListFilterBar(deliveryNoteListKind(), u"DeliveryList"_s, sheet);
    m_filterBar->setList(&m_services.data.SzlevlistaQ);
    m_filterBar->setRebuild([this] { RefreshDeliveryList(); });
    m_filterBar->setCurrencyFilter(u"CBSzlevValuta"_s, u"CbCurrencyList_DeliveryList"_s);
    // Without a webshop connection the filter bar gets no choice picker.
    if (m_services.webshop)
        m_filterBar->setChoicePicker(
            DocumentListFilterBar::selectFormPicker(this, *m_services.webshop));
    layout->addWidget(m_filterBar);
    m_list = namedWidget<TKvDBGridXE>(sheet, u"DbgDeliveryList"_s);
    // Routes the grid's key presses through eventFilter, which handles the marking keys before the
    // grid sees them.
    m_list->installEventFilter(this);
    m_list->setColumns({{u"Fullsorszam"_s},
                        {u"ROGZDAT"_s},
                        {u"VEVONEV"_s},
                        {u"VEVOFULLADDRESS"_s},
                        {u"SUMBRUTTO"_s},
                        {u"MEGJEGYZES"_s}});
    layout->addWidget(m_list, 1);
    // Gives the current row's id, or 0 when the list is closed or empty; the edit and print
    // handlers take anything not above 0 as no note. The connections below copy this lambda, which
    // holds nothing but the frame pointer, so it may outlive this method.
    const auto currentNote = [this] {
        DataSet &list = m_services.data.SzlevlistaQ;
        return list.isActive() && !list.isEmpty() ? int(list.fieldByName(u"ID"_s).asInteger()) : 0;
    };
    const auto currentNumber = [this] {
        return m_services.data.SzlevlistaQ.fieldByName(u"Fullsorszam"_s).asString();
    };
    connect(m_edit, &QPushButton::clicked, this, [this, currentNote] {
        guarded([&] {
            if (const int id = currentNote(); id > 0)
                m_editor->Edit(id);
        });
    });
    // The grid's menu: the hand-set invoice mark (right 9), enabled by the row's mark.
    m_markAdd = new QAction(this);
    m_markAdd->setObjectName(u"MiInvoiceFromThis_Add"_s);
    m_markRemove = new QAction(this);
    m_markRemove->setObjectName(u"MiInvoiceFromThis_Remove"_s);
    for (QAction *mark : {m_markAdd, m_markRemove}) {
        m_list->addAction(mark);
        connect(mark, &QAction::triggered, this, [this, mark, currentNote, currentNumber] {
            guarded([&] {
                // One handler serves both actions: the comparison yields true for adding the mark
                // and false for removing it. Success only flags the list as needing a refresh,
                // whereas storno and deletion rebuild it at once.
                if (setDeliveryInvoicedMark(*m_editor, currentNote(), currentNumber(),
                                            mark == m_markAdd, u"DbgDeliveryList"_s))
                    m_filterBar->setNeedsRefresh(true);
            });
        });
    }
    m_list->addActions({m_toInvoiceItem, m_groupToInvoiceItem, m_toNewNoteItem});
    // With this policy Qt builds the context menu from the grid's own actions, so any action added
    // to m_list appears in it, in the order of adding.
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_storno, &QPushButton::clicked, this, [this, currentNote, currentNumber] {
        guarded([&] {
            // The question, the locks and the transaction all belong to the withdrawal object; the
            // list is reloaded only when something was really stored.
            if (m_withdrawal->BuStornoClick(currentNote(), currentNumber()))
                RefreshDeliveryList();
        });
    });
    connect(m_delete, &QPushButton::clicked, this, [this, currentNote, currentNumber] {
        guarded([&] {
            if (m_withdrawal->BuDeleteClick(currentNote(), currentNumber()))
                RefreshDeliveryList();
        });
    });
    connect(m_view, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // The window is modal and is destroyed when this block ends. On an empty list there is
            // no view and the click does nothing.
            if (std::unique_ptr<TDeliveryViewForm> view = MakeDeliveryView())
                view->exec();
        });
    });
    connect(m_preview, &QPushButton::clicked, this, [this, currentNote] {
        guarded([&] {
            // The preview callback is optional; when the shell leaves it unset, the click has no
            // effect.
            if (const int id = currentNote(); id > 0 && m_services.preview)
                m_services.preview(id, false);
        });
    });
    connect(m_print, &QPushButton::clicked, this, [this, currentNote] {
        guarded([&] {
            const int id = currentNote();
            // A row without a customer name is not printed, even if it has an id.
            if (id <= 0 ||
                m_services.data.SzlevlistaQ.fieldByName(u"VEVONEV"_s).asString().isEmpty())
                return;
            const DocumentOutputChoice output = m_editor->askOutput(u"BilingualDeliveryCaption"_s);
            if (!output)
                return;
            // Disabled while the output runs, so that a second click cannot start the same print
            // again. The guard enables the button on every way out, exceptions included. The
            // output question comes earlier, so cancelling it leaves nothing to restore.
            m_print->setEnabled(false);
            const auto enable = qScopeGuard([this] { m_print->setEnabled(true); });
            m_editor->OutputStored(id, output);
        });
    });
    connect(m_listPrint, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const DataSet &list = m_services.data.SzlevlistaQ;
            if (!m_services.printList || !list.isActive() || list.isEmpty() ||
                rowText(list, u"VEVONEV"_s).isEmpty())
                return;
            // The printed list carries the filter's description, with each caption key translated
            // by the current provider, so the paper tells which notes were selected.
            m_services.printList(
                documentListFilterCaption(m_filterBar->captionTexts(), [this](const QString &key) {
                    return Provider()->GetValue(key);
                }));
        });
    });
}

// Returns null when the list is closed or empty. The window has this frame as its Qt parent, but
// the caller owns it through the unique_ptr; deleting it there also removes it from the parent.
std::unique_ptr<TDeliveryViewForm> TDeliveryFrame::MakeDeliveryView()
{
    DataSet &list = m_services.data.SzlevlistaQ;
    if (!list.isActive() || list.isEmpty())
        return nullptr;
    auto view = std::make_unique<TDeliveryViewForm>(m_services.data, this);
    const int type = rowInt(list, u"SZAMLATIP"_s);
    const NumberFormat format;
    // The note's amounts keep its currency's decimals, as its print does.
    const TRoundDataStorage rounding = roundDataInCurrency(
        m_services.rounding.RoundData(ctDelivery),
        currencyDecimals(m_services.data.DataBase, rowInt(list, u"VALUTAID"_s)));
    // The gross is worked out from the net and VAT sums with the currency's rounding, not read
    // from the SUMBRUTTO column. The trim removes the blank of a missing symbol: an empty left
    // symbol, 1200 and the right symbol "Ft" give "1200 Ft", with no leading space.
    const QString gross =
        (rowText(list, u"LEFTSYMBOL"_s) + u' ' +
         KvFormatFloat(rounding.TotalData,
                       ListDataSets::GetBruttoByNettoAfa(rounding, floatOrZero(list, u"SUMAFA"_s),
                                                         floatOrZero(list, u"SUMNETTO"_s)),
                       format) +
         u' ' + rowText(list, u"RIGHTSYMBOL"_s))
            .trimmed();
    view->setWeightShown(m_services.config().GetSumWeightCalculateEnabled());
    view->setPricesShown(m_services.config().GetSzallito_BruttoAr() == 1);
    view->InitDeliveryView(rowInt(list, u"ID"_s), rowText(list, u"Fullsorszam"_s), type,
                           rowInt(list, u"STRICTRECONING"_s) == 1, type == 3, gross);
    // The window's buttons press the list's own ones. Since click does nothing on a disabled
    // button, the window obeys the same limits, including the print button being locked during an
    // output.
    view->setActions([this] { m_preview->click(); }, [this] { m_print->click(); });
    // The invoice and the copy into a new note run the list's own conversions and close it.
    view->addPageAction(u"BuSzleToSzamla"_s, u"InvoiceShortCaption"_s, m_toInvoice);
    view->addPageAction(u"BuSzleModositas"_s, u"ModifyCertShortCaption"_s, m_toNewNote);
    return view;
}

QString TDeliveryFrame::GetSelectedDeliveryIDs()
{
    return selectedDocumentIds(m_services.data.SzlevlistaQ);
}

bool TDeliveryFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Stays false unless applyMarkKey finishes and returns true; in that case the event ends
        // here, otherwise it goes on to the base class and the grid's usual key handling.
        bool handled = false;
        guarded([&] {
            // The keypad flag is passed along because the key code alone does not tell the "+" of
            // the numeric pad from the one on the main keyboard.
            handled = applyMarkKey(m_services.data.SzlevlistaQ, key->key(),
                                   key->modifiers().testFlag(Qt::KeypadModifier));
        });
        if (handled) {
            // Repaints the rows so that the changed marks become visible.
            m_list->viewport()->update();
            return true;
        }
    }
    return TDraftPageFrame::eventFilter(watched, event);
}

// Brings the buttons and menu items in line with the current row. It runs on a row change, after
// each reload of the list and once from Init.
void TDeliveryFrame::updateListButtons()
{
    const DocumentRowActions actions = documentRowActions(m_services.data.SzlevlistaQ);
    m_delete->setEnabled(actions.remove);
    m_edit->setEnabled(actions.edit);
    m_storno->setEnabled(actions.storno);
    const DataSet &list = m_services.data.SzlevlistaQ;
    // This must stay ahead of the lines below, which use the print button's state as the sign that
    // a current row exists.
    m_print->setEnabled(list.isActive() && !list.isEmpty());
    m_preview->setEnabled(m_print->isEnabled());
    m_view->setEnabled(m_print->isEnabled());
    m_listPrint->setEnabled(m_print->isEnabled() && bool(m_services.printList));
    // The mark is read only when there is a row. With INVOICEFROMTHIS at 0 the add item is enabled
    // and the remove item is not, with 1 it is the other way round, and on an empty list both are
    // disabled.
    const bool invoiced = m_print->isEnabled() && rowInt(list, u"INVOICEFROMTHIS"_s) > 0;
    m_markAdd->setEnabled(m_print->isEnabled() && !invoiced);
    m_markRemove->setEnabled(invoiced);
    updateConversionButtons();
}

// Sets the texts from the current provider. It can be called again at any time after construction,
// as it only overwrites captions.
void TDeliveryFrame::translate()
{
    TKorvProvider &texts = *Provider();
    // The indexes rely on the editor tab being the first page and the list tab the second.
    m_pages->setTabText(0, texts.GetValue(u"NewDeliveryCaption"_s));
    m_pages->setTabText(1, texts.GetValue(u"QueryCaption"_s));
    m_new->setText(texts.GetValue(u"NewCaption"_s));
    m_cancel->setText(texts.GetValue(u"CancelCaption"_s));
    m_close->setText(texts.GetValue(u"CloseCaption"_s));
    m_edit->setText(texts.GetValue(u"ModifyCaption"_s));
    m_print->setText(texts.GetValue(u"PrintButton"_s));
    m_listPrint->setText(texts.GetValue(u"DocumentListPrintCaption"_s));
    m_delete->setText(texts.GetValue(u"DeleteCaption"_s));
    m_storno->setText(texts.GetValue(u"StornoCaption"_s));
    m_preview->setText(texts.GetValue(u"PrintPreviewShortCaption"_s));
    m_view->setText(texts.GetValue(u"DeliveryViewButtonCaption"_s));
    m_markAdd->setText(texts.GetValue(u"DeliveryInvoiceMarkAddCaption"_s));
    m_markRemove->setText(texts.GetValue(u"DeliveryInvoiceMarkRemoveCaption"_s));
    m_bookButton->setText(texts.GetValue(u"CertificateBookSettingsCaption"_s));
    m_foreign->setText(texts.GetValue(u"ForeignExchangeCertificateCaption"_s));
    showFactorCaption();
    translateConversions();
    m_filterBar->translate(texts);
    translateCaptions(texts);
    // The line entry's filters, buttons and barcode switch, with or without a draft.
    showDraftPanels();
}

// Attaches the grids to the data module's datasets and brings the page to its start state. It is
// separate from the constructor, so the widgets can exist before the datasets are connected.
void TDeliveryFrame::Init()
{
    m_lines->setDataSet(&m_services.data.SzlevtT_TMP);
    EntryControls().grid().attach();
    m_list->setDataSet(&m_services.data.SzlevlistaQ);
    // The model is fetched after setDataSet, and its row signal drives the buttons. The direct
    // call that follows sets them for the first time, before any row change has been signalled.
    if (auto *model = qobject_cast<DataSetModel *>(m_list->model()))
        connect(model, &DataSetModel::currentRowChanged, this,
                [this] { guarded([this] { updateListButtons(); }); });
    updateListButtons();
    fillCurrencies();
    m_issueDate->setDate(QDate::currentDate());
    m_fulfilmentDate->setDate(QDate::currentDate());
    showEditing(false);
    showNumber(m_editor->numberText(u"-"_s));
    SetSumWeightDisplay(m_services.config().GetSumWeightCalculateEnabled());
}

// Init does not make this call, so picking up a draft left open is a separate step for the caller.
void TDeliveryFrame::FindOpenDelivery()
{
    guarded([this] { m_editor->FindOpenDelivery(); });
}

void TDeliveryFrame::fillCurrencies()
{
    // Clearing, filling and selecting all emit currentTextChanged. The flag keeps those signals
    // from changing the draft's currency and gets its former value back on leaving.
    QScopedValueRollback<bool> loading(m_loading, true);
    const QString current = m_currency->currentText();
    m_currency->clear();
    Cursor rows = m_services.data.DataBase.openCursor(u"SELECT TITLE FROM CURRENCY ORDER BY ID"_s);
    while (rows.next())
        m_currency->addItem(rows.toString(0));
    // Restores the earlier choice by its title. If that title is gone, or nothing was chosen
    // before, the box stays on the first currency in ID order.
    m_currency->setCurrentText(current);
    m_filterBar->fillCurrencies(m_services.data.DataBase);
}

// Reopens the list with the filter bar's present settings. The current row's id is remembered
// before the dataset is reopened and handed to openDocumentList; 0 means there was no current row.
void TDeliveryFrame::RefreshDeliveryList()
{
    DataSet &list = m_services.data.SzlevlistaQ;
    const int current = list.isActive() && !list.isEmpty() ? rowInt(list, u"ID"_s) : 0;
    m_filterBar->clearSearch();
    DocumentListFilter filter = m_filterBar->filter();
    // Works on the local copy of the filter, so it must come before the statement is built from
    // that copy.
    weighDocumentListFilter(m_services.data.DataBase, deliveryNoteListKind(), filter);
    openDocumentList(list, documentListStatement(deliveryNoteListKind(), filter), current);
    // The stored tables show what the list shows.
    for (DataSet *stored : {&m_services.data.SzlevfT, &m_services.data.SzlevtT})
        if (stored->isActive())
            stored->refresh();
    // Called directly, without relying on currentRowChanged, so the buttons also fit when the
    // reload signals no row change, for example when the list has become empty.
    updateListButtons();
}

// The counterpart of Init's setDataSet calls. It has to run while the data module still exists, or
// the grids would be left pointing at destroyed datasets.
void TDeliveryFrame::ReleaseDataModule()
{
    m_lines->setDataSet(nullptr);
    m_list->setDataSet(nullptr);
}

QStringList TDeliveryFrame::exponentFreeColumns() const
{
    return {u"MENNYISEG"_s, u"Egysegar_Calc"_s, u"Egysegar_Origin"_s};
}

void TDeliveryFrame::resizeEvent(QResizeEvent *event)
{
    TBaseFrame::resizeEvent(event);
    // Measures the top-level window and not this frame, because the party blocks are sized by the
    // main window's width.
    ArrangeHeaderBlocks(window()->width());
}

void TDeliveryFrame::SetSumWeightDisplay(bool visible)
{
    m_weightPanel->setVisible(visible);
    // While the panel was hidden, showTotals left the weight alone, so showing it needs a fresh
    // calculation; hiding it needs none.
    if (visible)
        m_editor->recomputeTotals();
}

void TDeliveryFrame::showTotals(const QString &net, const QString &vat, const QString &gross)
{
    TDraftPageFrame::showTotals(net, vat, gross);
    // isHidden reports whether the panel itself was switched off. It stays false when merely the
    // tab or the window is out of sight, so the weight is kept current in that case too.
    if (m_weightPanel->isHidden())
        return;
    // Without an open draft there is no id to sum by, and the label shows "0.0 kg".
    const double weight = m_editor->draftOpen()
                              ? m_services.data.GetSumWeight(ctDelivery, m_editor->draftId(), true)
                              : 0;
    m_weight->setText(KvFormatFloat(u"0.0"_s, 1, weight, NumberFormat()) + u" kg"_s);
}

void TDeliveryFrame::openTemplates(int documentCode)
{
    TSablonEditForm form(m_services.data, m_services.dialogs, this);
    form.InitialPage(documentCode, szrtKivalasztas);
}

void TDeliveryFrame::ArrangeHeaderBlocks(int mainWindowWidth)
{
    // The same as half the width less 25: a window of 1280 gives (1280 - 50) / 2 = 615. A window
    // narrower than 50 would give a negative width, which the lower limit turns into 0.
    m_customerBlock->setFixedWidth(std::max(0, (mainWindowWidth - 50) / 2));
}

// The page view's own part

void TDeliveryFrame::showEditing(bool editing)
{
    // New is the opposite of the rest: it is available only without an open draft, while Cancel,
    // Close, the book button and the edit area need one.
    m_new->setEnabled(!editing);
    m_cancel->setEnabled(editing);
    m_close->setEnabled(editing);
    m_bookButton->setEnabled(editing);
    m_editArea->setEnabled(editing);
    // The issuer's data come from the own firm's settings; only a supervisor (or anyone while
    // no user management runs) may change them on a note.
    const TLoginedUserData &user = m_services.user;
    m_supplierBlock->setEnabled(editing && (user.UserId < 0 || user.Supervisor));
    // The New button's tooltip is dropped as soon as the button can be used again.
    if (!editing)
        m_new->setToolTip(QString());
}

void TDeliveryFrame::showFactorCaption()
{
    m_factorCaption->setText(DocumentCurrency::factorCaption(
        m_services.data, Provider()->GetValue(u"ValutaSzorzocaption"_s)));
}

// Fills the editor tab from the draft, or clears the party style, rate and factor when none is
// open.
void TDeliveryFrame::showDraft()
{
    // Setting the widgets below emits the same signals as the user's input. Without the flag, the
    // dates would be written back with the present time and the currency change would run on the
    // note just loaded. The flag is restored on the early return as well.
    QScopedValueRollback<bool> loading(m_loading, true);
    showFactorCaption();
    const bool open = m_editor->draftOpen();
    showDraftPanels();
    // The weight panel as the settings page's option asks.
    m_weightPanel->setVisible(m_services.config().GetSumWeightCalculateEnabled());
    if (!open) {
        m_customerName->setStyleSheet(QString());
        m_rateCaption->setText(m_editor->rateCaption());
        m_rate->clear();
        m_factor->clear();
        return;
    }
    // The tax numbers' masks follow the settings (the draft's fields exist once it is open).
    m_services.data.SetTaxMask();
    m_binder->load();
    DataSet &h = m_services.data.SzlevfT_TMP;
    m_issueDate->setDate(h.fieldByName(u"ROGZDAT"_s).asDateTime().date());
    m_fulfilmentDate->setDate(h.fieldByName(u"TELJDAT"_s).asDateTime().date());
    // The draft stores the currency's id but the box lists titles, so the title is looked up
    // first. If the id is not found, the box keeps its previous choice.
    Cursor title = m_services.data.DataBase.openCursor(u"SELECT TITLE FROM CURRENCY WHERE ID=?"_s,
                                                       {h.fieldByName(u"VALUTAID"_s).asInteger()});
    if (title.next())
        m_currency->setCurrentText(title.toString(0));
    m_rateCaption->setText(m_editor->rateCaption());
    m_rate->setText(m_editor->rateText());
    m_factor->setText(numberInputText(h.fieldByName(u"EUROSZORZO"_s).asFloat()));
    m_note->setPlainText(h.fieldByName(u"MEGJEGYZES"_s).asString());
    // Only the value 1 counts as a foreign-currency note. The same flag then sets both the check
    // box and the arrangement of the line columns, so the two agree.
    const bool foreign = h.fieldByName(u"EXPORTSZAMLA"_s).asInteger() == 1;
    m_foreign->setChecked(foreign);
    arrangeLineColumns(!foreign);
    const int customer = int(h.fieldByName(u"VEVOAZO"_s).asInteger());
    // The name box is styled by the customer's reliability. Without a stored customer id there is
    // nothing to look up, and the fixed value 10 is used.
    m_customerName->setStyleSheet(
        reliabilityStyle(customer > 0 ? m_services.data.GetCustomerReliability(customer) : 10));
}

#include "moc_tdeliveryframe.cpp"
