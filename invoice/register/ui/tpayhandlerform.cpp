// The settle window: the one-sum and the instalment panel, the remainder, the retention balloon.
#include "invoice/register/ui/tpayhandlerform.h"
#include "foundation/text/numberinput.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Window heights for the two modes; SetPayPanel picks one when it swaps the panels.
constexpr int OneSumHeight = 195;
constexpr int InstalmentHeight = 310;

} // namespace

// Builds an empty window. m_settlement stays null until Prepare, which is why some handlers test
// it before use.
TPayHandlerForm::TPayHandlerForm(PayHandlerServices services, QWidget *parent)
    : TBaseForm(parent)
    , m_services(std::move(services))
{
    setObjectName(u"PayHandlerForm"_s);
    // Lets FormKeyDown see Enter and Escape before the focused field does.
    setKeyPreview(true);
    build();
    ProviderNeedSet();
}

TPayHandlerForm::~TPayHandlerForm() = default;

QString TPayHandlerForm::text(const QString &key) const
{
    return m_services.texts.GetValue(key);
}

// An empty answer from the provider counts as a missing text and gives way to the fallback.
QString TPayHandlerForm::textOr(const QString &key, const QString &fallback) const
{
    const QString answer = text(key);
    return answer.isEmpty() ? fallback : answer;
}

// Creates both panels in the same layout, one for payment in one sum and one for instalments.
// SetPayPanel keeps one of them visible. The signals are connected at the end, so no handler can
// run while widgets are still missing.
void TPayHandlerForm::build()
{
    auto *layout = new QVBoxLayout(PaMain());
    auto *modes = new QHBoxLayout;
    BuPayAll = namedWidget<QPushButton>(PaMain(), u"BuPayAll"_s);
    BuPayInstalment = namedWidget<QPushButton>(PaMain(), u"BuPayInstalment"_s);
    for (QPushButton *mode : {BuPayAll, BuPayInstalment}) {
        mode->setCheckable(true);
        // In a dialog an auto-default button would answer Enter itself; here Enter belongs to
        // BuOkClick through FormKeyDown.
        mode->setAutoDefault(false);
        modes->addWidget(mode);
    }
    layout->addLayout(modes);

    PaPayAll = namedWidget<QFrame>(PaMain(), u"PaPayAll"_s);
    auto *all = new QGridLayout(PaPayAll);
    ChbPayed_All = namedWidget<QCheckBox>(PaPayAll, u"ChbPayed_All"_s);
    LaPayed_All = namedWidget<QLabel>(PaPayAll, u"LaPayed_All"_s);
    DtpPayDate_All = namedDatePicker(PaPayAll, u"DtpPayDate_All"_s);
    LaVoucherData_All = namedWidget<QLabel>(PaPayAll, u"LaVoucherData_All"_s);
    EdCertNumber_All = namedWidget<QLineEdit>(PaPayAll, u"EdCertNumber_All"_s);
    // Limits the typed voucher to the size that the settlement can hold. The instalment voucher
    // has the same limit.
    EdCertNumber_All->setMaxLength(int(InvoiceSettlement::VoucherDataSize));
    all->addWidget(ChbPayed_All, 0, 0);
    all->addWidget(LaPayed_All, 0, 1);
    all->addWidget(DtpPayDate_All, 0, 2);
    all->addWidget(LaVoucherData_All, 1, 0, 1, 2);
    all->addWidget(EdCertNumber_All, 1, 2);
    layout->addWidget(PaPayAll);

    PaPayInstalment = namedWidget<QFrame>(PaMain(), u"PaPayInstalment"_s);
    auto *parts = new QGridLayout(PaPayInstalment);
    DbgInstalment = namedWidget<QTableWidget>(PaPayInstalment, u"DbgInstalment"_s);
    DbgInstalment->setColumnCount(3);
    // Whole rows and one at a time, so that currentRow names exactly one instalment for
    // BuDeleteInstalmentClick.
    DbgInstalment->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgInstalment->setSelectionMode(QAbstractItemView::SingleSelection);
    // The table mirrors the list in m_settlement. Editing a cell would change the picture and not
    // the data, so changes go through the add and delete buttons.
    DbgInstalment->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgInstalment->verticalHeader()->hide();
    DtpNewInstalmentDate = namedDatePicker(PaPayInstalment, u"DtpNewInstalmentDate"_s);
    EdNewInstalmentVoucherData =
        namedWidget<QLineEdit>(PaPayInstalment, u"EdNewInstalmentVoucherData"_s);
    EdNewInstalmentVoucherData->setMaxLength(int(InvoiceSettlement::VoucherDataSize));
    EdNewInstalmentValue = namedWidget<QLineEdit>(PaPayInstalment, u"EdNewInstalmentValue"_s);
    // Every key goes in: what is no amount, or could be two, is refused in words at "+".
    BuAddInstalment = namedWidget<QPushButton>(PaPayInstalment, u"BuAddInstalment"_s);
    BuDeleteInstalment = namedWidget<QPushButton>(PaPayInstalment, u"BuDeleteInstalment"_s);
    ChbPayed_Instalment = namedWidget<QCheckBox>(PaPayInstalment, u"ChbPayed_Instalment"_s);
    DtpPayDate_Instalment = namedDatePicker(PaPayInstalment, u"DtpPayDate_Instalment"_s);
    parts->addWidget(DbgInstalment, 0, 0, 1, 5);
    parts->addWidget(DtpNewInstalmentDate, 1, 0);
    parts->addWidget(EdNewInstalmentVoucherData, 1, 1);
    parts->addWidget(EdNewInstalmentValue, 1, 2);
    parts->addWidget(BuAddInstalment, 1, 3);
    parts->addWidget(BuDeleteInstalment, 1, 4);
    parts->addWidget(ChbPayed_Instalment, 2, 0, 1, 2);
    parts->addWidget(DtpPayDate_Instalment, 2, 2);
    layout->addWidget(PaPayInstalment);

    auto *footer = new QHBoxLayout;
    PaRemainder = namedWidget<QLabel>(PaMain(), u"PaRemainder"_s);
    BuRetention = namedWidget<QPushButton>(PaMain(), u"BuRetention"_s);
    BuOk = namedWidget<QPushButton>(PaMain(), u"BuOk"_s);
    BuCancel = namedWidget<QPushButton>(PaMain(), u"BuCancel"_s);
    footer->addWidget(PaRemainder, 1);
    footer->addWidget(BuRetention);
    footer->addWidget(BuOk);
    footer->addWidget(BuCancel);
    layout->addLayout(footer);
    for (QPushButton *button : {BuAddInstalment, BuDeleteInstalment, BuRetention, BuOk, BuCancel})
        button->setAutoDefault(false);

    const auto guarded = [this](auto work) { return [this, work] { runGuarded(this, work); }; };
    connect(BuPayAll, &QPushButton::clicked, this, guarded([this] { SetPayPanel(false); }));
    connect(BuPayInstalment, &QPushButton::clicked, this, guarded([this] { SetPayPanel(true); }));
    // toggled also fires when the code ticks the box, unlike clicked. The dependent fields
    // therefore follow in both cases, and m_wholeAmountBySystem is needed to tell them apart.
    connect(ChbPayed_All, &QCheckBox::toggled, this, guarded([this] { ChbPayed_AllClick(); }));
    connect(ChbPayed_Instalment, &QCheckBox::toggled, this,
            guarded([this] { ChbPayed_InstalmentClick(); }));
    connect(BuAddInstalment, &QPushButton::clicked, this, guarded([this] { ColorButton1Click(); }));
    connect(BuDeleteInstalment, &QPushButton::clicked, this,
            guarded([this] { BuDeleteInstalmentClick(); }));
    connect(BuRetention, &QPushButton::clicked, this, guarded([this] { BuRetentionClick(); }));
    connect(BuOk, &QPushButton::clicked, this, guarded([this] { BuOkClick(); }));
    connect(BuCancel, &QPushButton::clicked, this, guarded([this] { BuCancelClick(); }));
    connect(DtpPayDate_All, &QDateEdit::dateChanged, this,
            guarded([this] { payDateChanged(DtpPayDate_All, true); }));
    connect(DtpNewInstalmentDate, &QDateEdit::dateChanged, this,
            guarded([this] { payDateChanged(DtpNewInstalmentDate, true); }));
    // The date of the full settlement is not compared with the invoice date, unlike the two dates
    // above.
    connect(DtpPayDate_Instalment, &QDateEdit::dateChanged, this,
            guarded([this] { payDateChanged(DtpPayDate_Instalment, false); }));
}

// Sets the fixed captions. The table headings are left to Prepare, because one of them contains
// the invoice's currency.
void TPayHandlerForm::ProviderNeedSet()
{
    BuOk->setText(text(u"OKCaption"_s));
    BuCancel->setText(text(u"CancelCaption"_s));
    BuPayAll->setText(text(u"PayAllCaption"_s));
    BuPayInstalment->setText(text(u"PayInstalmentCaption"_s));
    LaPayed_All->setText(text(u"FizetveCaption"_s) + u' ');
    LaVoucherData_All->setText(text(u"VoucherDataCaption"_s) + u": "_s);
    EdNewInstalmentVoucherData->setToolTip(text(u"VoucherDataCaption"_s));
    ChbPayed_Instalment->setText(text(u"WholeAmountPayedCaption"_s) + u' ');
    BuAddInstalment->setText(text(u"AddInstalmentCaption"_s));
    BuDeleteInstalment->setText(text(u"DeleteInstalmentCaption"_s));
    BuRetention->setText(text(u"RetentionAmountsCaption"_s));
}

// Loads one invoice into the window. It first undoes the button locks of an earlier call and
// builds a new settlement, then fills the fields by payment type and finally brings the panels,
// table and remainder into line with them.
void TPayHandlerForm::Prepare(const TPayHandlerData &data)
{
    BuPayAll->setEnabled(true);
    BuPayInstalment->setEnabled(true);
    fPayHandlerData = data;
    TDataForm &form = m_services.data;
    // The settlement gets its ids through a callback, so a new one is fetched from the data module
    // at the time it is needed.
    m_settlement = std::make_unique<InvoiceSettlement>(
        form.DataBase, [&form] { return form.GetNewID(); }, data.InvoiceID, data.PayValue);
    // The stored instalments have to be loaded before the table and the remainder are shown
    // further down.
    m_settlement->load();
    // The opener asked before a listed cancelled invoice or cancelling copy was settled.
    if (data.Kind == 1 || data.Kind == 2)
        m_settlement->allowCancelled();

    const QDate remembered = form.LastPayedDatum;
    const QString lastBankData = m_services.config().GetLastInvoiceInstalmentBankdata();
    // Setting a date would otherwise run payDateChanged, which overwrites LastPayedDatum and may
    // show warnings that the user did nothing to cause. The blockers hold until the method ends.
    const QSignalBlocker blockAll(DtpPayDate_All);
    const QSignalBlocker blockNew(DtpNewInstalmentDate);
    const QSignalBlocker blockInstalment(DtpPayDate_Instalment);
    DtpNewInstalmentDate->setDate(remembered);
    EdNewInstalmentValue->clear();
    EdNewInstalmentVoucherData->clear();
    bool instalments = data.PayType == 2;
    // Type 1 opens the one-sum panel and type 2 the instalments. Any other type opens the one-sum
    // panel too, with both panels prefilled for a first payment.
    switch (data.PayType) {
    case 1: {
        // A paid invoice shows its own date when that is valid; an unpaid one, or one without a
        // valid date, gets the date used last.
        DtpPayDate_All->setDate(data.Payed && data.PayDate.isValid() ? data.PayDate : remembered);
        ChbPayed_All->setChecked(true);
        // An invoice already paid in one sum cannot be switched to instalments; the instalment
        // case locks the other button in the same way.
        BuPayInstalment->setEnabled(!data.Payed);
        // The invoice's own voucher goes before the one used last. Because of the trimming, a
        // voucher made of blanks counts as none.
        const QString stored = form.GetVoucherDataForInvoice(data.InvoiceID).trimmed();
        EdCertNumber_All->setText(stored.isEmpty() ? lastBankData : stored);
        DtpPayDate_Instalment->setDate(remembered);
        break;
    }
    case 2:
        DtpPayDate_All->setDate(remembered);
        // Ticking the box here raises no warning on a first showing, because the window is not
        // visible yet.
        ChbPayed_Instalment->setChecked(data.Payed);
        DtpPayDate_Instalment->setDate(data.Payed && data.PayDate.isValid() ? data.PayDate
                                                                            : remembered);
        EdNewInstalmentVoucherData->setText(lastBankData);
        BuPayAll->setEnabled(!data.Payed);
        break;
    default:
        DtpPayDate_All->setDate(remembered);
        DtpPayDate_Instalment->setDate(remembered);
        EdCertNumber_All->setText(lastBankData);
        EdNewInstalmentVoucherData->setText(lastBankData);
        ChbPayed_All->setChecked(true);
        ChbPayed_Instalment->setChecked(false);
        break;
    }
    SetPayPanel(instalments);
    // Called directly because setChecked sends no toggled signal when the box already has that
    // value, and the fields would then keep a wrong enabled state.
    ChbPayed_AllClick();
    ChbPayed_InstalmentClick();
    SetVisualCaption(text(u"PayHandlerCaption"_s) + u" - "_s + data.InvoiceNumber);
    DbgInstalment->setHorizontalHeaderLabels(
        {text(u"DateCaption"_s), text(u"VoucherDataCaption"_s),
         text(u"FizetveCaption"_s) + u" ("_s + data.CurrencyName + u')'});
    BuRetention->setVisible(data.Retention);
    showInstalments();
    DisplayPayRemainder();
}

// Runs the window and returns true for mrOk. That covers a stored settlement and also the case
// where store found the invoice cancelled and the lists have to be built again.
bool TPayHandlerForm::InitPaymentHandlerForm(const TPayHandlerData &data)
{
    Prepare(data);
    return exec() == mrOk;
}

// The mode has no variable of its own: the checked state of the button is the mode, and
// SetPayPanel keeps it in step with the visible panel.
bool TPayHandlerForm::instalmentMode() const
{
    return BuPayInstalment->isChecked();
}

void TPayHandlerForm::SetPayPanel(bool instalments)
{
    PaPayInstalment->setVisible(instalments);
    PaPayAll->setVisible(!instalments);
    // Both buttons are set explicitly. A click on the button of the current mode has already
    // unticked it, and this puts the tick back.
    BuPayInstalment->setChecked(instalments);
    BuPayAll->setChecked(!instalments);
    resize(width(), instalments ? InstalmentHeight : OneSumHeight);
}

void TPayHandlerForm::DisplayPayRemainder()
{
    // There is nothing to show before Prepare has made the settlement.
    if (!m_settlement)
        return;
    PaRemainder->setText(
        text(u"PayRemainderCaption"_s) + u": "_s +
        KvFormatFloat(m_services.rounding.TotalData, m_settlement->remainder(), NumberFormat()) +
        u' ' + fPayHandlerData.CurrencyName + u' ');
}

// Rebuilds the whole table from the settlement. Table row n is instalment n of that list, and
// deleting relies on this match.
void TPayHandlerForm::showInstalments()
{
    const QList<InvoiceInstalment> &rows = m_settlement->instalments();
    DbgInstalment->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const InvoiceInstalment &instalment = rows.at(row);
        DbgInstalment->setItem(row, 0,
                               new QTableWidgetItem(instalment.date.toString(u"yyyy.MM.dd"_s)));
        DbgInstalment->setItem(row, 1, new QTableWidgetItem(instalment.voucherData));
        DbgInstalment->setItem(
            row, 2,
            new QTableWidgetItem(
                KvFormatFloat(m_services.rounding.TotalData, instalment.value, NumberFormat())));
    }
    // Selects the last row, index 2 out of three, so that the delete button has a target at once.
    if (!rows.isEmpty())
        DbgInstalment->selectRow(int(rows.size()) - 1);
}

// Shows a translated warning beside a control. It does not stop anything: the caller decides
// whether to return, and without a balloon service the warning is dropped.
void TPayHandlerForm::warn(QWidget *control, const QString &key)
{
    if (m_services.balloon)
        m_services.balloon(text(u"WarningCaption"_s) + u'!', text(key), control, itWarning);
}

// Greys out the date and voucher but keeps their contents. BuOkClick still passes them on,
// together with paid as false.
void TPayHandlerForm::ChbPayed_AllClick()
{
    const bool on = ChbPayed_All->isChecked();
    DtpPayDate_All->setEnabled(on);
    LaVoucherData_All->setEnabled(on);
    EdCertNumber_All->setEnabled(on);
}

void TPayHandlerForm::ChbPayed_InstalmentClick()
{
    const bool on = ChbPayed_Instalment->isChecked();
    // Warns when the user ticks "whole amount paid" with no instalment in the list. Ticks made by
    // the code, and those made before the window is visible, stay silent. The tick is kept either
    // way.
    if (on && !m_wholeAmountBySystem && m_settlement && m_settlement->instalments().isEmpty() &&
        isVisible())
        warn(DbgInstalment, u"NoInstalmentRecordedWarning"_s);
    DtpPayDate_Instalment->setEnabled(on);
    // With the whole amount marked as paid, a remainder would contradict the tick, so it is
    // hidden.
    PaRemainder->setVisible(!on);
}

// Adds the typed instalment to the settlement in memory; the database is not asked until
// BuOkClick. The early returns leave the typed text in place so that it can be corrected.
void TPayHandlerForm::ColorButton1Click()
{
    const TypedNumber typed = readTypedNumber(EdNewInstalmentValue->text());
    if (typed.reading == TypedNumber::Reading::Empty) {
        warn(EdNewInstalmentValue, u"MissingDataInformation"_s);
        return;
    }
    // Text that is no amount, or could be two, is refused in words and stays in the field.
    if (!typed.isNumber()) {
        if (m_services.balloon)
            m_services.balloon(text(u"WarningCaption"_s) + u'!',
                               typedNumberRefusal(typed, EdNewInstalmentValue->text(),
                                                  [this](const QString &key) { return text(key); }),
                               EdNewInstalmentValue, itWarning);
        return;
    }
    const double amount = typed.value;
    // Paying more than the invoice asks for is allowed: after this warning the instalment is added
    // all the same.
    if (m_settlement->wouldExceed(amount))
        warn(EdNewInstalmentValue, u"PayAmountOverInvoiceWarning"_s);
    // Must be asked before the amount is added, since the question is whether it would complete
    // the sum.
    if (m_settlement->wouldComplete(amount)) {
        // If the first instalment covers everything, say 10000 of 10000, the box is ticked while
        // the list is still empty. Without the flag the user would be told that no instalment was
        // recorded.
        m_wholeAmountBySystem = true;
        ChbPayed_Instalment->setChecked(true);
        m_wholeAmountBySystem = false;
    }
    const QString voucher = EdNewInstalmentVoucherData->text();
    m_settlement->addInstalment(DtpNewInstalmentDate->date(), amount, voucher);
    // Remembered as soon as the instalment is added, and offered again the next time the window is
    // prepared.
    m_services.config().SetLastInvoiceInstalmentBankdata(voucher);
    showInstalments();
    DisplayPayRemainder();
    EdNewInstalmentVoucherData->clear();
    EdNewInstalmentValue->clear();
}

// Removes the selected instalment after a question. With an empty list or no current row it merely
// refreshes the remainder.
void TPayHandlerForm::BuDeleteInstalmentClick()
{
    const int row = DbgInstalment->currentRow();
    if (m_settlement->instalments().isEmpty() || row < 0) {
        DisplayPayRemainder();
        return;
    }
    ConfirmationRequest request;
    request.text = text(u"DeleteConfirm"_s);
    if (m_services.dialogs.Confirmation(request) != 0)
        return;
    m_settlement->deleteInstalment(row);
    // Once something is left to pay, the invoice can no longer count as fully paid. With 6000 and
    // 4000 paid of 10000, deleting the 4000 leaves 4000, and the tick goes.
    if (m_settlement->remainder() > 0) {
        m_wholeAmountBySystem = true;
        ChbPayed_Instalment->setChecked(false);
        m_wholeAmountBySystem = false;
    }
    showInstalments();
    DisplayPayRemainder();
}

// Runs one of the two confirm steps and turns its exceptions into messages. True means that the
// step ran through; on false the caller returns at once, because the user has already been told or
// the window is already closing.
bool TPayHandlerForm::store(const std::function<void()> &confirm)
{
    try {
        confirm();
        return true;
    } catch (const SettlementOfCancelledInvoice &) {
        ConfirmationRequest request;
        request.text = textOr(u"PayStornoInvoiceConfirmation"_s,
                              u"Rögzíti a sztornó számla kiegyenlítését?"_s);
        if (m_services.dialogs.Confirmation(request) == crYes) {
            // The permission is given before the same step is run again, so that the second run is
            // not refused for the same reason.
            m_settlement->allowCancelled();
            return store(confirm);
        }
        m_services.dialogs.Information(
            textOr(u"SettlementInvoiceCancelledInformation"_s,
                   u"A számlát közben egy másik munkahelyen érvénytelenítették: a kiegyenlítés nem "
                   "lett rögzítve."_s),
            false, itInformation);
        // The lists are built again: they show the invoice cancelled.
        done(mrOk);
    } catch (const SettlementChanged &) {
        // The table and remainder are drawn again from the settlement before the message appears,
        // so the user reads it beside the current list. The window stays open for another try.
        showInstalments();
        DisplayPayRemainder();
        m_services.dialogs.Information(text(u"SettlementChangedWarning"_s), false, itWarning);
    } catch (const DbError &e) {
        // The database's message takes the place of %s in the translated text. The window stays
        // open and keeps what was typed.
        m_services.dialogs.Information(
            text(u"SettlementNotStoredError"_s).replace(u"%s"_s, e.message()), false, itError);
    }
    return false;
}

// Stores what the visible panel says and closes with OK. An amount typed into the instalment field
// but not added with the "+" button takes no part in this.
void TPayHandlerForm::BuOkClick()
{
    if (!instalmentMode()) {
        const bool paid = ChbPayed_All->isChecked();
        const QString voucher = EdCertNumber_All->text();
        if (!store([&] { m_settlement->confirmOneSum(paid, DtpPayDate_All->date(), voucher); }))
            return;
        // The voucher is remembered after a successful store only; a failed one returns above.
        m_services.config().SetLastInvoiceInstalmentBankdata(voucher);
        done(mrOk);
        return;
    }
    // Tells two outcomes apart: store can succeed without an exception although confirmInstalments
    // had nothing to record. The lambda sets the value again if store repeats it.
    bool stored = false;
    if (!store([&] {
            stored = m_settlement->confirmInstalments(ChbPayed_Instalment->isChecked(),
                                                      DtpPayDate_Instalment->date());
        }))
        return;
    if (!stored) {
        // Nothing was recorded, so the window stays open and points to the add button.
        warn(BuAddInstalment, u"NoInstalmentAddedWarning"_s);
        return;
    }
    done(mrOk);
}

void TPayHandlerForm::BuCancelClick()
{
    // Nothing was stored: the payments added or deleted here are dropped.
    done(mrCancel);
}

void TPayHandlerForm::BuRetentionClick()
{
    if (!m_services.balloon)
        return;
    m_services.balloon(text(u"RetentionAmountsCaption"_s),
                       m_services.data.GetRetentionDataForInvoice(
                           fPayHandlerData.InvoiceID, fPayHandlerData.LeftSymbol,
                           fPayHandlerData.CurrencyName, 0, false),
                       BuRetention, itInformation);
}

// A paid date not later than today is offered again next time; the warnings only warn.
void TPayHandlerForm::payDateChanged(QDateEdit *field, bool checkInvoiceDate)
{
    const QDate date = field->date();
    const QDate today = QDate::currentDate();
    // Earlier than tomorrow means today at the latest: on 10 May, 10 May is remembered and 11 May
    // is not.
    if (date < today.addDays(1))
        m_services.data.LastPayedDatum = date;
    const TConfig &config = m_services.config();
    // An empty QDate is passed where the invoice date is not to be checked. One date can bring
    // more than one warning, and the two settings say which are wanted; the date stays as entered.
    for (const QString &key :
         paidDateWarnings(date, checkInvoiceDate ? fPayHandlerData.InvoiceDate : QDate(), today,
                          config.GetWarningIfPaidDateIsEarlierThanInvDate(),
                          config.GetWarningIfPaidDateIsLaterThanToday()))
        warn(field, key);
}

// Enter confirms from any field, as the OK button does, and Escape cancels. Returning true marks
// the key as used; other keys go on to the base class.
bool TPayHandlerForm::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        runGuarded(this, [this] { BuOkClick(); });
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        BuCancelClick();
        return true;
    }
    return TBaseForm::FormKeyDown(event);
}

void TPayHandlerForm::FormActivate()
{
    TBaseForm::FormActivate();
    // Puts the cursor into the voucher field of the visible panel, since the other panel is
    // hidden.
    if (instalmentMode())
        EdNewInstalmentVoucherData->setFocus();
    else
        EdCertNumber_All->setFocus();
}

// Opens the window for the list's current row. False means that there was no row, that the user
// declined the question or that the window was cancelled.
bool settleListedInvoice(const PayHandlerServices &services, QWidget *parent, bool askForCancelled)
{
    const DataSet &list = services.data.SzlalistQ;
    if (!list.isActive() || list.isEmpty())
        return false;
    const int type = rowInt(list, u"SZAMLATIP"_s);
    // Types 1 and 2 are the ones for which Prepare allows settling in advance. A caller that
    // passes askForCancelled as false has to put this question itself.
    if (askForCancelled && (type == 1 || type == 2)) {
        ConfirmationRequest request;
        request.text = services.texts.GetValue(u"PayStornoInvoiceConfirmation"_s);
        if (services.dialogs.Confirmation(request) != 0)
            return false;
    }
    TPayHandlerForm form(services, parent);
    // The row's values are gathered before the window opens, so the window works from this copy
    // and not from the list.
    return form.InitPaymentHandlerForm(TPayHandlerData::fromInvoiceList(list));
}

#include "moc_tpayhandlerform.cpp"
