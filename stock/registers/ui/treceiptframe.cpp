// The till receipts page and its item view.

#include "foundation/dataset/displayformat.h"
#include "foundation/ui/choicewidth.h"
#include "stock/registers/ui/treceiptframe.h"

#include "data/datamodule/fieldreaders.h"
#include "foundation/dataset/provider.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tbaseform.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "stock/registers/cashregistersession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The items of one receipt, in a window of their own.
class TReceiptViewForm : public TBaseForm
{
public:
    // Runs the item query for one receipt and shows it in a read-out grid. The dataset belongs to
    // this window, while the connection is borrowed from the caller's receipts object, which
    // therefore has to outlive the window.
    TReceiptViewForm(TillReceipts &receipts, int receiptId, const QString &number,
                     QWidget *parent)
        : TBaseForm(parent)
    {
        setObjectName(u"ReceiptViewForm"_s);
        TKorvProvider &texts = *Provider();
        setWindowTitle(texts.GetValue(u"ReceiptViewCaption"_s));
        m_items.objectName = u"ReceiptViewQ"_s;
        // The gross unit price and gross line total are worked out in the SQL, so they arrive as
        // ordinary columns and can be labelled below like stored ones. The receipt's id is an int,
        // so the text joined into the WHERE clause is always a number. ORDER BY falls back to ID
        // when two items share an ITEMNUMBER, which keeps the row order stable.
        m_items.setProvider(std::make_shared<QueryProvider>(
            receipts.connection(),
            u"SELECT PRODUCTNAME, BARCODE, QUANTITY, NETPRICE, NETPRICE*(TAXRATE/100+1) "
            "BRUTTONETPRICE, QUANTITY*(NETPRICE*(TAXRATE/100+1)) BRUTTOSUM, TAXRATE FROM "
            "RECEIPTITEM WHERE RECEIPTID="_s +
                QString::number(receiptId) + u" ORDER BY ITEMNUMBER, ID"_s));
        m_items.open();
        const QList<std::pair<QString, QString>> labels{
            {u"PRODUCTNAME"_s, texts.GetValue(u"ProductTypeCaption"_s)},
            {u"BARCODE"_s, texts.GetValue(u"VonalkodCaption"_s)},
            {u"QUANTITY"_s, texts.GetValue(u"QuantityCaption"_s)},
            {u"NETPRICE"_s, texts.GetValue(u"EgysegarCaption"_s)},
            {u"BRUTTONETPRICE"_s, texts.GetValue(u"EgysegarCaption"_s)},
            {u"TAXRATE"_s, texts.GetValue(u"TaxCaption"_s) + u"(%)"_s},
            {u"BRUTTOSUM"_s, texts.GetValue(u"BruttoErtekCaption"_s)}};
        // The fields are looked up by the names the SELECT gives, aliases included. A column
        // renamed in the query must be renamed in the label list too.
        for (const auto &[field, label] : labels)
            m_items.fieldByName(field).setDisplayLabel(label);
        auto *title = namedWidget<QLabel>(this, u"LaReceiptNumber"_s);
        title->setText(u" "_s + number);
        m_grid = namedWidget<TKvDBGridXE>(this, u"DbgReceiptView"_s);
        m_grid->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
        m_grid->setDataSet(&m_items);
        auto *close = namedWidget<QPushButton>(this, u"BuClose1"_s);
        close->setText(texts.GetValue(u"CloseCaption"_s));
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(title);
        layout->addWidget(m_grid, 1);
        layout->addWidget(close, 0, Qt::AlignRight);
        resize(720, 400);
    }
    // The grid is a child widget, deleted by the base class only after the member m_items is gone.
    // Taking the dataset off here keeps the grid from pointing at a destroyed one in between.
    ~TReceiptViewForm() override { m_grid->setDataSet(nullptr); }

private:
    DataSet m_items;
    TKvDBGridXE *m_grid = nullptr;
};

} // namespace

// The widgets must exist before ProviderNeedSet writes their captions, so buildUi comes first. The
// receipts pointer has to be set, as buildUi hooks the grid to its list without a test. The last
// call leaves the list marked stale, so that the first showing of the page builds it.
TReceiptFrame::TReceiptFrame(ReceiptPageServices services, QWidget *parent)
    : TBaseFrame(parent)
    , m_services(std::move(services))
{
    setObjectName(u"ReceiptFrame"_s);
    buildUi();
    // The captions are applied again whenever the provider reports that they need setting. The
    // direct call after it covers the first time.
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
    SetNeedRefresh(true);
}

TReceiptFrame::~TReceiptFrame()
{
    release();
}

// Takes the grid off the receipt list while both still exist. The members, and with them possibly
// the last hold on the receipts, are destroyed before the child widgets. The owner may call this
// earlier than the destructor does; the flag turns the second call into a no-op.
void TReceiptFrame::release()
{
    if (m_released)
        return;
    m_released = true;
    ui.DbgReceiptList->setDataSet(nullptr);
}

QString TReceiptFrame::text(const QString &key) const
{
    return Provider()->GetValue(key);
}

void TReceiptFrame::buildUi()
{
    const auto button = [this](const QString &name) {
        return namedWidget<QPushButton>(this, name);
    };
    ui.LaTitle = namedWidget<QLabel>(this, u"LaReceiptListTitle"_s);
    ui.BuView = button(u"BuView"_s);
    ui.BuListPrint = button(u"BuListPrint"_s);
    // Without a print callback the button stays disabled. The click handler tests the callback
    // again before it calls it.
    ui.BuListPrint->setEnabled(bool(m_services.printList));
    ui.ChbDateFilter = namedWidget<QCheckBox>(this, u"ChbDateFilter"_s);
    ui.DtpDateFrom = namedDatePicker(this, u"DtpDateFrom"_s);
    ui.DtpDateTo = namedDatePicker(this, u"DtpDateTo"_s);
    ui.BuRefreshReceiptList = button(u"BuRefreshReceiptList"_s);
    ui.DbgReceiptList = namedWidget<TKvDBGridXE>(this, u"DbgReceiptList"_s);
    ui.DbgReceiptList->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    ui.DbgReceiptList->setDataSet(&m_services.receipts->ReceiptListQ);
    // The order of the columns is a rule for other code: ProviderNeedSet sets titles by position,
    // and the stretched column below is given by its index. Columns 3 and 5 carry fixed titles
    // here and are left out of the translated ones. A column inserted in the middle means changing
    // both places.
    ui.DbgReceiptList->setColumns({GridColumn{u"FULLNUMBER"_s, {}, 12},
                                   GridColumn{u"DATETIME"_s, {}, 18, Qt::AlignCenter},
                                   GridColumn{u"SUMBRUTTO"_s, {}, 12, Qt::AlignRight | Qt::AlignVCenter},
                                   GridColumn{u"CURRENCY"_s, u"¤"_s, 4},
                                   GridColumn{u"CLERKID"_s, {}, 6},
                                   GridColumn{u"INVOICEID"_s, u"..."_s, 6},
                                   GridColumn{u"INVOICENAME"_s, {}, 30}});
    // Index 6 is INVOICENAME, the last column.
    ui.DbgReceiptList->setStrechedColumnIndex(6);
    ui.DbgReceiptList->OnDrawColumnCell = [this](const TKvGridDrawCell &cell) { paintCell(cell); };
    ui.LaTotal = namedWidget<QLabel>(this, u"LaTotal"_s);
    ui.LaTotalValue = namedWidget<QLabel>(this, u"LaTotalValue"_s);
    ui.CobOrderBy = namedWidget<QComboBox>(this, u"CobOrderBy"_s);
    keepEntriesWhole(ui.CobOrderBy);
    ui.DtpSearch = namedDatePicker(this, u"DtpSearch"_s);
    ui.BuReceiptToInvoice = button(u"BuReceiptToInvoice"_s);
    ui.BuECRRefresh = button(u"BuECRRefresh"_s);
    ui.BuECREventHandler = button(u"BuECREventHandler"_s);
    ui.BuReceiptToDelivery = button(u"BuReceiptToDelivery"_s);
    ui.BuStornoReceipt = button(u"BuStornoReceipt"_s);

    auto *header = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{ui.BuView, ui.BuListPrint, ui.ChbDateFilter,
                                                       ui.DtpDateFrom,
                                                       ui.DtpDateTo, ui.BuRefreshReceiptList})
        header->addWidget(w);
    header->addStretch();
    auto *footer = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.LaTotal, ui.LaTotalValue, ui.CobOrderBy, ui.DtpSearch, ui.BuReceiptToInvoice,
             ui.BuReceiptToDelivery, ui.BuStornoReceipt, ui.BuECRRefresh, ui.BuECREventHandler})
        footer->addWidget(w);
    // Position 2 is just after the total's caption and value, so these two stay at the left and
    // the sorting, search and action controls are pushed to the right.
    footer->insertStretch(2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ui.LaTitle, 0, Qt::AlignHCenter);
    layout->addLayout(header);
    layout->addWidget(ui.DbgReceiptList, 1);
    layout->addLayout(footer);

    // Connects a button to a member function through runGuarded. The member pointer is captured by
    // value, since the connection lives on after this helper has gone out of scope.
    const auto on = [this](QPushButton *b, void (TReceiptFrame::*slot)()) {
        connect(b, &QPushButton::clicked, this, [this, slot] { runGuarded(this, [this, slot] { (this->*slot)(); }); });
    };
    on(ui.BuView, &TReceiptFrame::BuViewClick);
    connect(ui.BuListPrint, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            const DataSet &list = m_services.receipts->ReceiptListQ;
            // An unopened or empty list gives nothing to preview, so the click ends quietly.
            if (!m_services.printList || !list.isActive() || list.isEmpty())
                return;
            m_services.printList(ui.ChbDateFilter->isChecked(),
                                 DisplayFormat::printDate(ui.DtpDateFrom->date()),
                                 DisplayFormat::printDate(ui.DtpDateTo->date()));
        });
    });
    on(ui.BuRefreshReceiptList, &TReceiptFrame::CreateReceiptList);
    on(ui.BuReceiptToInvoice, &TReceiptFrame::BuReceiptToInvoiceClick);
    on(ui.BuReceiptToDelivery, &TReceiptFrame::BuReceiptToDeliveryClick);
    on(ui.BuStornoReceipt, &TReceiptFrame::BuStornoReceiptClick);
    on(ui.BuECRRefresh, &TReceiptFrame::BuECRRefreshClick);
    on(ui.BuECREventHandler, &TReceiptFrame::BuECREventHandlerClick);
    connect(ui.DbgReceiptList, &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded(this, [this] { BuViewClick(); }); });
    // The activated signal comes from a choice made by the user only. Refilling the box in
    // ProviderNeedSet therefore doesn't rebuild the list.
    connect(ui.CobOrderBy, &QComboBox::activated, this,
            [this] { runGuarded(this, [this] { CreateReceiptList(); }); });
    // Ticking the box only marks the list as out of date and points at the refresh button. The
    // rows on screen remain those of the last rebuild until the user asks for a new one.
    connect(ui.ChbDateFilter, &QCheckBox::clicked, this, [this](bool ticked) {
        runGuarded(this, [this, ticked] {
            ui.DtpDateFrom->setEnabled(ticked);
            ui.DtpDateTo->setEnabled(ticked);
            SetNeedRefresh(true);
            staleBalloon();
        });
    });
    for (QDateEdit *picker : {ui.DtpDateFrom, ui.DtpDateTo})
        connect(picker, &QDateEdit::editingFinished, this, [this] {
            // The signal comes when editing ends, with Enter or the loss of focus, and not at each
            // keystroke. Dates set by Init don't raise it.
            runGuarded(this, [this] {
                SetNeedRefresh(true);
                staleBalloon();
            });
        });
    // Moves the list to the first receipt of the chosen day without filtering anything. Unlike the
    // pickers above, this signal also fires when code sets a new date, as Init does, so the
    // handler has to cope with a list that isn't open yet.
    connect(ui.DtpSearch, &QDateEdit::dateChanged, this, [this](const QDate &day) {
        runGuarded(this, [this, day] {
            DataSet &list = m_services.receipts->ReceiptListQ;
            // Index 0 is the order by date; in the other orders the jump is not made.
            if (ui.CobOrderBy->currentIndex() != 0 || !list.isActive())
                return;
            // An id of 0 means there is no row to go to, and the current row stays.
            if (const int id = m_services.receipts->firstOfDay(day))
                list.locate(u"ID"_s, id);
        });
    });
    // The total beside the list is that of the current receipt, not the sum of the list, so it is
    // rewritten at each move to another row.
    m_services.receipts->ReceiptListQ.afterScroll = [this](DataSet &list) {
        ui.LaTotalValue->setText(rowText(list, u"SUMBRUTTO_FT"_s));
    };
}

// Sets every translated text again and can run any number of times. It also restores what depends
// on state: the listening button's caption and the chosen sort order.
void TReceiptFrame::ProviderNeedSet()
{
    ui.LaTitle->setText(u"< "_s + text(u"ReceiptListCaption"_s) + u" >"_s);
    ui.BuView->setText(text(u"ReceiptViewCaption"_s));
    ui.BuListPrint->setText(text(u"DocumentListPrintCaption"_s));
    ui.ChbDateFilter->setText(text(u"DateLimitsCaption"_s));
    ui.BuRefreshReceiptList->setText(text(u"RefreshCaption"_s));
    ui.LaTotal->setText(text(u"TotalCaption"_s) + u":"_s);
    ui.BuReceiptToInvoice->setText(text(u"InvoiceShortCaption"_s));
    ui.BuECRRefresh->setText(text(u"RefreshCaption"_s));
    ui.BuReceiptToDelivery->setText(text(u"ProviderCaption"_s));
    ui.BuStornoReceipt->setText(text(u"StornoCaption"_s));
    ui.DtpSearch->setToolTip(text(u"Kereses"_s));
    // The list's titles: its query's columns have no labels of their own.
    const std::pair<int, QString> titles[] = {{0, u"SorszamCaption"_s},
                                              {1, u"DateCaption"_s},
                                              {2, u"BruttoErtekCaption"_s},
                                              {4, u"ClerkCaption"_s},
                                              {6, u"InvoiceNameCaption"_s}};
    for (const auto &[column, key] : titles)
        ui.DbgReceiptList->setColumnTitle(column, text(key));
    // A page without a register session counts as not listening.
    ShowListening(m_services.session && m_services.session->isListening());
    // Clearing the box loses its selection, so the index is kept and put back. On the first run
    // the box is empty and the index is -1, which becomes 0, the order by date. The position of
    // each entry is what listOptions passes on as the order, so entries can't be rearranged here
    // alone.
    const int order = ui.CobOrderBy->currentIndex();
    ui.CobOrderBy->clear();
    ui.CobOrderBy->addItems({text(u"DateCaption"_s), text(u"ReceiptNumberOrderCaption"_s),
                             text(u"ClerkCaption"_s), text(u"VevoCaption"_s)});
    ui.CobOrderBy->setCurrentIndex(std::max(0, order));
}

// Gives the pickers their starting dates: on 31 March the range is 1 March to 31 March. Both range
// pickers start disabled and are released by the date filter's box. The config callback must be
// set by now, as the last step calls it.
void TReceiptFrame::Init()
{
    const QDate today = QDate::currentDate();
    ui.DtpDateFrom->setDate(today.addDays(-30));
    ui.DtpDateTo->setDate(today);
    ui.DtpDateFrom->setEnabled(false);
    ui.DtpDateTo->setEnabled(false);
    ui.DtpSearch->setDate(today);
    ApplyRegisterSettings();
}

// Type 2 is the open-PLU register. With type 1 sales can be read and listening is off; with type 2
// listening is available, and reading is too unless the operation type is 2. Call this again after
// the register's settings change.
void TReceiptFrame::ApplyRegisterSettings()
{
    TConfig &config = m_services.config();
    const bool openPlu = config.GetECR_Micra_EcoType() == 2;
    ui.BuECRRefresh->setEnabled(!(openPlu && config.GetECR_Micra_OperationType() == 2));
    ui.BuECREventHandler->setEnabled(openPlu);
}

// The caption names what the next click will do, not the present state: "stop" while listening,
// "start" otherwise.
void TReceiptFrame::ShowListening(bool listening)
{
    ui.BuECREventHandler->setText(text(listening ? u"StopCaption"_s : u"StartCaption"_s));
}

// Records the state and shows it on the refresh button, but rebuilds nothing. FrameEnter decides
// what follows from the flag.
void TReceiptFrame::SetNeedRefresh(bool stale)
{
    m_needRefresh = stale;
    ui.BuRefreshReceiptList->setProperty("stale", stale);
    ui.BuRefreshReceiptList->setToolTip(stale ? text(u"NeedRegenerateListInformation"_s)
                                              : QString());
}

void TReceiptFrame::staleBalloon()
{
    if (m_services.balloon)
        m_services.balloon(text(u"InformationCaption"_s),
                           text(u"NeedRegenerateListInformation"_s), ui.BuRefreshReceiptList);
}

// The dates are filled in even when the filter is off; limitDates tells whether they apply.
ReceiptListOptions TReceiptFrame::listOptions() const
{
    return {.limitDates = ui.ChbDateFilter->isChecked(),
            .from = ui.DtpDateFrom->date(),
            .to = ui.DtpDateTo->date(),
            .order = ui.CobOrderBy->currentIndex()};
}

// Both flags are cleared only after the rebuild has returned. If it throws, the list still counts
// as stale and the next entry to the page tries again.
void TReceiptFrame::CreateReceiptList()
{
    m_services.receipts->rebuild(listOptions());
    // Written here as well as after each scroll, so that the label follows the new list even if
    // the rebuild reports no move.
    ui.LaTotalValue->setText(rowText(m_services.receipts->ReceiptListQ, u"SUMBRUTTO_FT"_s));
    SetNeedRefresh(false);
    m_firstRefresh = false;
}

// A fresh list is left alone. A stale one is built at the first entry, while later entries only
// remind the user, so the list doesn't change under them without a request.
void TReceiptFrame::FrameEnter()
{
    if (!m_needRefresh)
        return;
    if (m_firstRefresh)
        CreateReceiptList();
    else
        staleBalloon();
}

// Show events also arrive when a minimised window is restored, so FrameEnter has to bear repeated
// calls.
void TReceiptFrame::showEvent(QShowEvent *event)
{
    TBaseFrame::showEvent(event);
    runGuarded(this, [this] { FrameEnter(); });
}

// The callers take 0 to mean that there is no current receipt.
int TReceiptFrame::currentId() const
{
    return rowInt(m_services.receipts->ReceiptListQ, u"ID"_s);
}

// Any answer other than crYes counts as a refusal.
bool TReceiptFrame::confirm(const QString &key)
{
    return m_services.dialogs.Confirmation(text(key), false) == crYes;
}

// Only informs and stops nothing; it runs after the draft has been handed over. The open inventory
// is asked about only if stock moves, either through the document, as the caller says, or through
// the general setting.
void TReceiptFrame::warnOpenInventory(bool documentsMoveStock)
{
    TConfig &config = m_services.config();
    if ((documentsMoveStock || config.GetConfirm_ModifyKeszlet()) && m_services.inventoryOpen &&
        m_services.inventoryOpen())
        m_services.dialogs.Information(text(u"Warn_OpenLeltar"_s), false, itInformation);
}

// Reached from the button and from a double click in the list. The window is modal and lives on
// the stack, so it is gone before the list can be used again.
void TReceiptFrame::BuViewClick()
{
    const int id = currentId();
    if (id == 0)
        return;
    TReceiptViewForm view(*m_services.receipts, id,
                          rowText(m_services.receipts->ReceiptListQ, u"FULLNUMBER"_s), this);
    view.exec();
}

// The receipt is copied before the dialogs open, so the draft is made from the one that was
// current at the click. A reversed receipt, receiptOk 2, is passed over silently. One with a valid
// invoice and an invoice draft already open each end with a warning, before the user is asked to
// confirm.
void TReceiptFrame::BuReceiptToInvoiceClick()
{
    const TillReceipt receipt = m_services.receipts->receipt(currentId());
    if (receipt.id == 0 || receipt.receiptOk == 2)
        return;
    if (m_services.receipts->invoiceValid(receipt.invoiceId)) {
        m_services.dialogs.Information(text(u"ReceiptAlreadyInvoicedWarning"_s), false, itWarning);
        return;
    }
    if (m_services.invoiceDraftOpen && m_services.invoiceDraftOpen()) {
        m_services.dialogs.Information(text(u"Warn_OpenSzamla"_s), false, itWarning);
        return;
    }
    if (!confirm(u"ReceiptToInvoiceConfirmation"_s) || !m_services.toInvoice)
        return;
    m_services.toInvoice(receipt);
    warnOpenInventory(m_services.config().GetSzamla_ModifyKeszlet());
}

// Follows the same course as the invoice, with the delivery note's own draft test and its own
// stock setting for the closing notice.
void TReceiptFrame::BuReceiptToDeliveryClick()
{
    const TillReceipt receipt = m_services.receipts->receipt(currentId());
    if (receipt.id == 0 || receipt.receiptOk == 2)
        return;
    if (m_services.deliveryDraftOpen && m_services.deliveryDraftOpen()) {
        m_services.dialogs.Information(text(u"WarOpenSzle"_s), false, itWarning);
        return;
    }
    if (!confirm(u"ReceiptToDeliveryConfirmation"_s) || !m_services.toDelivery)
        return;
    m_services.toDelivery(receipt);
    warnOpenInventory(m_services.config().GetSzlev_ModifyKeszlet());
}

// Here an already reversed receipt gets a message instead of silence. After the reversal the list
// is rebuilt at once, whether or not it was stale, so that the row is drawn from its new state.
void TReceiptFrame::BuStornoReceiptClick()
{
    const TillReceipt receipt = m_services.receipts->receipt(currentId());
    if (receipt.id == 0)
        return;
    if (receipt.receiptOk == 2) {
        m_services.dialogs.Information(text(u"CantStornoReceiptInformation"_s), false,
                                       itInformation);
        return;
    }
    if (!confirm(u"ReceiptStornoConfirmation"_s))
        return;
    m_services.receipts->reverse(receipt.id);
    CreateReceiptList();
}

// Only a read that imported something rebuilds the list; after other results the rows and the
// selection stay as they are.
void TReceiptFrame::BuECRRefreshClick()
{
    if (!m_services.session)
        return;
    if (m_services.session->readSales() == CashRegisterSession::ReadResult::Imported)
        CreateReceiptList();
}

void TReceiptFrame::BuECREventHandlerClick()
{
    if (!m_services.session)
        return;
    m_services.session->toggleListening();
    // The state is asked of the session again instead of being assumed, so the caption is right
    // even when the toggle changed nothing.
    ShowListening(m_services.session->isListening());
}

#include "moc_treceiptframe.cpp"
