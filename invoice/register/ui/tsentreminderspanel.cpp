/*
 * Lets the user list the reminders sent, narrow them by date range and customer, order and search
 * them, delete one and open its invoice. The constructor builds the controls, restores the stored
 * date filter and connects the controls to handlers run through runGuarded. A changed date or
 * customer filter does not reload the list but marks it as stale. CreateImperativeList, run by the
 * refresh button or by a choice of order, gathers the controls into a SentReminderFilter, has
 * m_list build its rows and clears the mark. The grid works directly on the dataset inside m_list,
 * so it has to be detached before m_list is destroyed.
 */
#include "invoice/register/ui/tsentreminderspanel.h"

#include "foundation/ui/choicewidth.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/storedtext.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QApplication>

using namespace Qt::StringLiterals;

// The services are moved into m_services first and m_list then takes its data from there, not from
// the emptied parameter. Members are initialised in the order of their declaration, so m_services
// has to stay declared before m_list.
TSentRemindersPanel::TSentRemindersPanel(SentRemindersPanelServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_list(m_services.data)
{
    setObjectName(u"TREEPaImperatives"_s);
    auto *layout = new QVBoxLayout(this);
    auto *filters = new QHBoxLayout;
    ChbImperativesDateFilter = namedWidget<QCheckBox>(this, u"ChbImperativesDateFilter"_s);
    // Each text is registered in m_texts under its key, so that applyTexts can set it again in
    // another language, and is also set at once for the first display. A new control with a text
    // needs both steps.
    m_texts.caption(ChbImperativesDateFilter, u"DatumHatarCaption"_s);
    ChbImperativesDateFilter->setText(text(u"DatumHatarCaption"_s));
    DtpImperativesStartDate = namedDatePicker(this, u"DtpImperativesStartDate"_s);
    DtpImperativesEndDate = namedDatePicker(this, u"DtpImperativesEndDate"_s);
    BuRefreshImperativeList = namedWidget<QPushButton>(this, u"BuRefreshImperativeList"_s);
    m_texts.caption(BuRefreshImperativeList, u"RefreshCaption"_s);
    BuRefreshImperativeList->setText(text(u"RefreshCaption"_s));
    filters->addWidget(ChbImperativesDateFilter);
    filters->addWidget(DtpImperativesStartDate);
    filters->addWidget(DtpImperativesEndDate);
    ChbImperativesCustomerFilter =
        namedWidget<QCheckBox>(this, u"ChbImperativesCustomerFilter"_s);
    m_texts.caption(ChbImperativesCustomerFilter, u"VevoCaption"_s);
    ChbImperativesCustomerFilter->setText(text(u"VevoCaption"_s));
    EdImperativesCustomerFilter = namedWidget<QLineEdit>(this, u"EdImperativesCustomerFilter"_s);
    EdImperativesCustomerFilter->setReadOnly(true);
    BuImperativesCustomerFilter =
        namedWidget<QPushButton>(this, u"BuImperativesCustomerFilter"_s);
    BuImperativesCustomerFilter->setText(u"..."_s);
    BuImperativesCustomerFilter->setMaximumWidth(28);
    // The customer box starts unticked, as its state is not kept in the settings, so its name
    // field and button start disabled with it.
    EdImperativesCustomerFilter->setEnabled(false);
    BuImperativesCustomerFilter->setEnabled(false);
    filters->addWidget(ChbImperativesCustomerFilter);
    filters->addWidget(EdImperativesCustomerFilter);
    filters->addWidget(BuImperativesCustomerFilter);
    filters->addStretch(1);
    filters->addWidget(BuRefreshImperativeList);
    layout->addLayout(filters);

    DbgImperatives = new TKvDBGridXE(this);
    DbgImperatives->setObjectName(u"DbgImperatives"_s);
    DbgImperatives->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    DbgImperatives->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgImperatives->setColumns({
        GridColumn{u"CUSTOMERNAME"_s, {}, 30},
        GridColumn{u"ImperativeTypeCaption"_s, {}, 10},
        GridColumn{u"Fullsorszam"_s, {}, 16},
        GridColumn{u"SENTDATE"_s, {}, 11},
        GridColumn{u"NOTE"_s, {}, 40},
    });
    // The index counts from 0 in the columns set above, so 4 is NOTE. It has to follow when
    // columns are added, removed or moved.
    DbgImperatives->setStrechedColumnIndex(4);
    // The grid gets the address of the dataset owned by m_list, not a copy; ReleaseDataModule
    // takes it away again.
    DbgImperatives->setDataSet(&m_list.rows());
    layout->addWidget(DbgImperatives, 1);

    auto *actions = new QHBoxLayout;
    CobOrder_ImperativeList = namedWidget<QComboBox>(this, u"CobOrder_ImperativeList"_s);
    // The position in this array is the order number passed to the filter and to the search: 0 for
    // VevoCaption, 1 for SorszamCaption, 2 for DatumCaption. Moving an entry changes what the list
    // is asked to sort and search by.
    const char16_t *const orders[] = {u"VevoCaption", u"SorszamCaption", u"DatumCaption"};
    for (const char16_t *order : orders) {
        // The count is read before the item is added, so it is the index the new item will get: 0
        // for the first, 2 for the last.
        m_texts.listItem(CobOrder_ImperativeList, CobOrder_ImperativeList->count(),
                         QString::fromUtf16(order));
        CobOrder_ImperativeList->addItem(text(QString::fromUtf16(order)));
    }
    keepEntriesWhole(CobOrder_ImperativeList);
    EdSearch_ImperativeList = namedWidget<QLineEdit>(this, u"EdSearch_ImperativeList"_s);
    EdSearch_ImperativeList->setClearButtonEnabled(true);
    m_texts.hint(EdSearch_ImperativeList, u"Kereses"_s);
    EdSearch_ImperativeList->setToolTip(text(u"Kereses"_s));
    BuImperativesPreview = namedWidget<QPushButton>(this, u"BuImperativesPreview"_s);
    m_texts.caption(BuImperativesPreview, u"SzamlaCaption"_s);
    BuImperativesPreview->setText(text(u"SzamlaCaption"_s));
    BuDeleteImperative = namedWidget<QPushButton>(this, u"BuDeleteImperative"_s);
    m_texts.caption(BuDeleteImperative, u"DeleteCaption"_s);
    BuDeleteImperative->setText(text(u"DeleteCaption"_s));
    actions->addWidget(CobOrder_ImperativeList);
    actions->addWidget(EdSearch_ImperativeList);
    actions->addStretch(1);
    actions->addWidget(BuImperativesPreview);
    actions->addWidget(BuDeleteImperative);
    layout->addLayout(actions);

    // The callback may be unset or return null; the date box then stays unticked and the start
    // date keeps the picker's own default.
    if (TConfig *config = m_services.config ? m_services.config() : nullptr) {
        ChbImperativesDateFilter->setChecked(config->GetImperativeListFilter_DateEnabled());
        DtpImperativesStartDate->setDate(config->GetImperativeListFilter_BeginDate());
    }
    // The end date is not stored: it begins at today whenever the panel is created, while the
    // start date comes back from the settings.
    DtpImperativesEndDate->setDate(QDate::currentDate());
    // setChecked does not emit clicked, so the handler connected below does not set the state of
    // the date fields here.
    DtpImperativesStartDate->setEnabled(ChbImperativesDateFilter->isChecked());
    DtpImperativesEndDate->setEnabled(ChbImperativesDateFilter->isChecked());
    BuImperativesPreview->setEnabled(bool(m_services.details));

    const auto guarded = [this](auto work) { return [this, work] { runGuarded(this, work); }; };
    connect(BuRefreshImperativeList, &QPushButton::clicked, this,
            guarded([this] { CreateImperativeList(); }));
    connect(ChbImperativesDateFilter, &QCheckBox::clicked, this, guarded([this] {
                const bool on = ChbImperativesDateFilter->isChecked();
                if (TConfig *config = m_services.config())
                    config->SetImperativeListFilter_DateEnabled(on);
                DtpImperativesStartDate->setEnabled(on);
                DtpImperativesEndDate->setEnabled(on);
                SetImperativeListNeedRefresh(true);
            }));
    // editingFinished comes on Enter or when the field loses the focus, so a date still being
    // typed is neither stored nor marks the list.
    connect(DtpImperativesStartDate, &QDateEdit::editingFinished, this, guarded([this] {
                if (TConfig *config = m_services.config())
                    config->SetImperativeListFilter_BeginDate(DtpImperativesStartDate->date());
                SetImperativeListNeedRefresh(true);
            }));
    connect(DtpImperativesEndDate, &QDateEdit::editingFinished, this,
            guarded([this] { SetImperativeListNeedRefresh(true); }));
    connect(ChbImperativesCustomerFilter, &QCheckBox::clicked, this,
            guarded([this] { ChbImperativesCustomerFilterClick(); }));
    connect(BuImperativesCustomerFilter, &QPushButton::clicked, this,
            guarded([this] { BuImperativesCustomerFilterClick(); }));
    // activated comes only from the user, and also when the current entry is chosen again, so that
    // choice rebuilds the list too.
    connect(CobOrder_ImperativeList, &QComboBox::activated, this,
            guarded([this] { CobOrder_ImperativeListChange(); }));
    connect(EdSearch_ImperativeList, &QLineEdit::textChanged, this,
            guarded([this] { EdSearch_ImperativeListChange(); }));
    connect(BuDeleteImperative, &QPushButton::clicked, this,
            guarded([this] { BuDeleteImperativeClick(); }));
    connect(BuImperativesPreview, &QPushButton::clicked, this,
            guarded([this] { DbgImperativesDblClick(); }));
    connect(DbgImperatives, &QAbstractItemView::doubleClicked, this,
            guarded([this] { DbgImperativesDblClick(); }));
    // The constructor does not build the list; the mark tells the user that it still has to be
    // refreshed.
    SetImperativeListNeedRefresh(true);
}

TSentRemindersPanel::~TSentRemindersPanel()
{
    // Members are destroyed before the QWidget base deletes the child widgets, so the grid
    // outlives m_list and must let go of its dataset here.
    ReleaseDataModule();
}

void TSentRemindersPanel::ReleaseDataModule()
{
    DbgImperatives->setDataSet(nullptr);
}

void TSentRemindersPanel::applyTexts()
{
    m_texts.apply(m_services.texts);
    // The column titles are the labels the list gives its fields when it opens.
    DataSet &rows = m_list.rows();
    // Running the open handler by hand gives the fields their labels in the new language without
    // building the list again. A closed list is skipped, as it gets its labels when it opens. The
    // grid's model takes the titles over afterwards, so this has to come first.
    if (rows.isActive() && rows.afterOpen)
        rows.afterOpen(rows);
    if (DataSetModel *model = DbgImperatives->dataModel())
        model->refreshTitles();
}

QString TSentRemindersPanel::text(const QString &key) const
{
    return m_services.texts.GetValue(key);
}

SentReminderFilter TSentRemindersPanel::filter() const
{
    SentReminderFilter filter;
    filter.dateFilter = ChbImperativesDateFilter->isChecked();
    filter.start = DtpImperativesStartDate->date();
    filter.end = DtpImperativesEndDate->date();
    // A negative id means that no customer has been picked. A ticked box with id -1 therefore
    // gives customerFilter false, and customerId is passed on as it is.
    filter.customerFilter = ChbImperativesCustomerFilter->isChecked() && ImperativesCustomerID >= 0;
    filter.customerId = ImperativesCustomerID;
    filter.order = CobOrder_ImperativeList->currentIndex();
    return filter;
}

// Ticking the box with no customer picked yet goes straight to the selection, which marks the list
// itself. The picked id is kept while the box is off, so ticking it again reuses that customer
// without asking. With no customer picked, unticking marks nothing, since the filter was not in
// force.
void TSentRemindersPanel::ChbImperativesCustomerFilterClick()
{
    const bool on = ChbImperativesCustomerFilter->isChecked();
    EdImperativesCustomerFilter->setEnabled(on);
    BuImperativesCustomerFilter->setEnabled(on);
    if (on && ImperativesCustomerID < 0)
        return BuImperativesCustomerFilterClick();
    if (ImperativesCustomerID >= 0)
        SetImperativeListNeedRefresh(true);
}

void TSentRemindersPanel::BuImperativesCustomerFilterClick()
{
    // The name now in the field is passed as the search text. An unset selection callback counts
    // as a cancelled selection.
    const std::optional<SelectedRecord> chosen =
        m_services.select ? m_services.select(TInvoiceQueryPage::SelectCustomer,
                                              EdImperativesCustomerFilter->text())
                          : std::nullopt;
    if (!chosen) {
        // setChecked does not emit clicked, so ChbImperativesCustomerFilterClick does not run and
        // the field and button are disabled here.
        ChbImperativesCustomerFilter->setChecked(false);
        EdImperativesCustomerFilter->setEnabled(false);
        BuImperativesCustomerFilter->setEnabled(false);
        return;
    }
    ImperativesCustomerID = chosen->id;
    EdImperativesCustomerFilter->setText(chosen->name);
    EdImperativesCustomerFilter->setToolTip(storedTextTip(chosen->name));
    SetImperativeListNeedRefresh(true);
}

void TSentRemindersPanel::CreateImperativeList()
{
    m_services.dialogs.StartStaticProgress(text(u"RefreshListCaption"_s));
    try {
        m_list.build(filter());
    } catch (...) {
        // The progress display has to be closed on failure as well. The exception then goes on to
        // the caller, and the stale mark stays because the line that clears it is not reached.
        m_services.dialogs.StopStaticprogress();
        throw;
    }
    m_services.dialogs.StopStaticprogress();
    SetImperativeListNeedRefresh(false);
}

void TSentRemindersPanel::SetImperativeListNeedRefresh(bool needed)
{
    m_needRefresh = needed;
    // The state is kept three times, in m_needRefresh, in the button's dynamic property and in its
    // icon, so it should be changed only through this method. An empty QIcon removes the warning
    // sign.
    BuRefreshImperativeList->setProperty("NeedRefresh", needed);
    BuRefreshImperativeList->setIcon(needed ? style()->standardIcon(QStyle::SP_MessageBoxWarning)
                                            : QIcon());
}

// A new order empties the search, which works only for the customer and the number; a click
// on the order builds the list again.
void TSentRemindersPanel::CobOrder_ImperativeListChange()
{
    // Clearing a field that holds text emits textChanged, so EdSearch_ImperativeListChange runs at
    // once with the new order and an empty text, before the list is rebuilt.
    EdSearch_ImperativeList->clear();
    // An order without a search field gives an empty name, which disables the search.
    EdSearch_ImperativeList->setEnabled(
        !SentReminderList::searchFieldName(CobOrder_ImperativeList->currentIndex()).isEmpty());
    CreateImperativeList();
}

void TSentRemindersPanel::EdSearch_ImperativeListChange()
{
    const ReceivablesSearch found =
        m_list.search(CobOrder_ImperativeList->currentIndex(), EdSearch_ImperativeList->text());
    // The background turns light red only for NotFound. Any other result takes the application's
    // own base colour again, so the red does not stay after the text is corrected or emptied.
    QPalette palette = EdSearch_ImperativeList->palette();
    palette.setColor(QPalette::Base, found == ReceivablesSearch::NotFound
                                         ? QColor(0xFF, 0x8A, 0x75)
                                         : QApplication::palette().color(QPalette::Base));
    EdSearch_ImperativeList->setPalette(palette);
}

void TSentRemindersPanel::BuDeleteImperativeClick()
{
    // A list not yet built or without rows has nothing to delete, so the question is not asked.
    if (!m_list.rows().isActive() || m_list.rows().isEmpty())
        return;
    ConfirmationRequest request;
    request.text = text(u"DeleteImperativeConfirmation"_s);
    // Only the answer 0 goes on to the deletion; any other value leaves the reminder in place.
    if (m_services.dialogs.Confirmation(request) != 0)
        return;
    m_list.deleteCurrent(filter());
}

// The reminder's invoice in the invoice list; an invoice the list's filters hide: nothing.
void TSentRemindersPanel::DbgImperativesDblClick()
{
    const int invoice = m_list.currentInvoiceId();
    // The callback is checked here too, because a double click on the grid arrives even when the
    // preview button is disabled. An id of 0 or below opens nothing.
    if (invoice > 0 && m_services.details)
        m_services.details(invoice);
}

#include "moc_tsentreminderspanel.cpp"
