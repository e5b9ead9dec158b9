/*
 * Three modal windows for amounts on an invoice: choosing a deposit to deduct, entering the amount
 * of a deposit invoice, and editing the retention amounts. Each constructor builds the controls
 * and connects them, Prepare stores the caller's figures and fills the controls, and exec then
 * runs the window. Prepare has to come first, because the handlers work from the figures it
 * stores. Typed text is read and judged by DepositRules and the number input helpers, while the
 * windows turn the verdict into colours, enabled buttons and messages. The two deposit windows
 * hand their result back to the caller; the retention window writes into the header data set
 * itself.
 */
#include "invoice/editor/ui/tdepositforms.h"
#include "invoice/editor/ui/namedwidget.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/displayformat.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/text/numberinput.h"
#include "foundation/ui/typednumberfield.h"
#include "foundation/ui/uienvironment.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// An amount as the screen shows it: by the pattern of the document's totals (decimal comma,
// grouped thousands), two decimals without one.
QString amountText(double value, const QString &format = {})
{
    return DisplayFormat::formatNumber(value, format.isEmpty() ? u"#,##0.00"_s : format);
}

// An amount proposed in an amount field: as shown, unless the pattern would round it; then with
// the decimals that keep it (the amount is checked against limits to four decimals).
QString editableAmountText(double value, const QString &format)
{
    // Formats the value and reads the text back to see whether the pattern lost anything. With a
    // pattern without decimals, 1234.56 comes back as 1235, which is 0.44 off, so the text below
    // is used instead.
    const QString shown = unambiguousNumberText(amountText(value, format));
    const std::optional<double> read = DepositRules::typedAmount(shown);
    // Half of the fourth decimal: a difference below it cannot matter to a check made to four
    // decimals. Text that does not read back as an amount also falls through to the longer
    // pattern.
    if (read && std::abs(*read - value) < 0.00005)
        return shown;
    // Two decimals at least and four at most: 12.5 keeps two, 12.3456 keeps all four.
    return unambiguousNumberText(DisplayFormat::formatNumber(value, u"#,##0.00##"_s));
}

// Wide enough for its title, which the window's frame would otherwise cut.
void fitTitle(QDialog &dialog)
{
    // Only ever raises the minimum width, so a width set earlier for the window's contents
    // survives.
    dialog.setMinimumWidth(std::max(dialog.minimumWidth(),
                                    dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) +
                                        120));
}

// A label of these windows: the key's text with a colon after it.
QLabel *rowLabel(const QString &key, QWidget *parent, const QString &indent = {})
{
    return new QLabel(indent + mainText(key) + u':', parent);
}

// Tells of each key typed into an amount field; every key goes through, so that what was typed
// is read whole (readTypedNumber) and refused in words, never cut to other digits.
class AmountKeys : public QObject
{
public:
    // The field is the parent and deletes the filter with itself, which is why callers create one
    // without keeping the pointer.
    AmountKeys(QLineEdit *field, std::function<void()> typed)
        : QObject(field)
        , m_typed(std::move(typed))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Delete and Backspace are named because they change the amount whatever text the key
        // event carries. Arrow keys and bare modifiers have no text and do not count as typing.
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace ||
            !key->text().isEmpty()) {
            // These keys can carry text too, but they confirm, close or move on and leave the
            // amount as it is.
            if (m_typed && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter &&
                key->key() != Qt::Key_Escape && key->key() != Qt::Key_Tab)
                m_typed();
        }
        // The field still has to handle the key. The callback has therefore run before the text
        // changes, and a textChanged handler already sees what it set.
        return false;
    }

private:
    std::function<void()> m_typed;
};

} // namespace

// TSelectCustomerDepositForm

TSelectCustomerDepositForm::TSelectCustomerDepositForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"SelectCustomerDepositForm"_s);
    auto *layout = new QVBoxLayout(this);
    DepositQ = namedWidget<QTableWidget>(this, u"DepositQ"_s);
    DepositQ->setColumnCount(4);
    DepositQ->setHorizontalHeaderLabels(
        {mainText(u"SorszamCaption"_s), mainText(u"UsableDepositNetCaption"_s),
         mainText(u"UsableDepositGrossCaption"_s), mainText(u"DepositIssuedColumnCaption"_s)});
    DepositQ->setSelectionBehavior(QAbstractItemView::SelectRows);
    DepositQ->setSelectionMode(QAbstractItemView::SingleSelection);
    DepositQ->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DepositQ->verticalHeader()->hide();
    layout->addWidget(DepositQ, 1);
    auto *grid = new QGridLayout();
    PaMaxDeposit = namedWidget<QLabel>(this, u"PaMaxDeposit"_s);
    PaUseableDeposit = namedWidget<QLabel>(this, u"PaUseableDeposit"_s);
    EdDeposit = namedWidget<QLineEdit>(this, u"EdDeposit"_s);
    grid->addWidget(rowLabel(u"DeductibleMaximumGrossCaption"_s, this, u"  "_s), 0, 0);
    grid->addWidget(PaMaxDeposit, 0, 1);
    grid->addWidget(rowLabel(u"UsableDepositGrossCaption"_s, this, u"  "_s), 1, 0);
    grid->addWidget(PaUseableDeposit, 1, 1);
    grid->addWidget(rowLabel(u"UsedDepositGrossCaption"_s, this, u"  "_s), 2, 0);
    grid->addWidget(EdDeposit, 2, 1);
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout();
    BuOK = namedWidget<QPushButton>(this, u"BuOK"_s);
    BuOK->setText(u"OK"_s);
    BuCancel = namedWidget<QPushButton>(this, u"BuCancel"_s);
    BuCancel->setText(mainText(u"CancelCaption"_s));
    buttons->addStretch();
    buttons->addWidget(BuOK);
    buttons->addWidget(BuCancel);
    layout->addLayout(buttons);

    connect(DepositQ, &QTableWidget::currentCellChanged, this, [this] { rowChanged(); });
    connect(EdDeposit, &QLineEdit::textChanged, this, [this] { amountChanged(); });
    // The flag is set before the key reaches the field, so amountChanged, which follows through
    // textChanged, already treats the text as typed by the user and can take the proposal's shade
    // off.
    new AmountKeys(EdDeposit, [this] {
        m_manualPrice = true;
        EdDeposit->setStyleSheet(QString());
    });
    // OK is also enabled for text that cannot be read, so the text is tested here once more. When
    // it is refused the window stays open with the cursor back in the amount.
    connect(BuOK, &QPushButton::clicked, this, [this] {
        if (!refuseTypedNumber(this, EdDeposit->text()))
            accept();
        else
            EdDeposit->setFocus();
    });
    connect(BuCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The request and the deposits are stored before the table is touched, because changing the
// table's current cell runs rowChanged, which reads both.
void TSelectCustomerDepositForm::Prepare(const InvoiceDepositDeduction::ChoiceRequest &request,
                                         const QList<UsableDeposit> &deposits)
{
    m_request = request;
    m_deposits = deposits;
    setWindowTitle(mainText(u"UsableDepositsOfCustomerCaption"_s) + u" ( "_s +
                   request.customerName + u" )"_s);
    const QString &format = request.amountFormat;
    PaMaxDeposit->setText(amountText(request.maxGross, format) + u' ');
    // Row n shows m_deposits[n]. The other methods use the current row as an index into that list,
    // so the table must not be sorted or filtered on its own.
    DepositQ->setRowCount(int(deposits.size()));
    for (int row = 0; row < deposits.size(); ++row) {
        const UsableDeposit &deposit = deposits[row];
        DepositQ->setItem(row, 0, new QTableWidgetItem(deposit.fullNumber()));
        for (const auto &[column, amount] :
             {std::pair{1, deposit.usableNet}, std::pair{2, deposit.usableGross}}) {
            auto *item = new QTableWidgetItem(amountText(amount, format));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DepositQ->setItem(row, column, item);
        }
        DepositQ->setItem(row, 3, new QTableWidgetItem(DisplayFormat::screenDate(deposit.issued)));
    }
    // The headings and amounts whole, and the window wide enough for them and its title.
    DepositQ->resizeColumnsToContents();
    // Frame on both sides plus the columns; the row header is hidden and takes no width.
    int tableWidth = 2 * DepositQ->frameWidth() + 4;
    for (int column = 0; column < DepositQ->columnCount(); ++column)
        tableWidth += DepositQ->columnWidth(column);
    // Has to come before fitTitle, which compares with this minimum; the other way round this call
    // would overwrite the width needed by the title.
    setMinimumWidth(tableWidth + 40);
    fitTitle(*this);
    if (!deposits.isEmpty())
        DepositQ->setCurrentCell(0, 0);
    // Called directly as well, since no signal comes when the list is empty or when the first cell
    // was already the current one. Without it an earlier amount could stay in the field.
    rowChanged();
}

// Starts afresh for the current deposit: anything typed for another row is replaced by a new
// proposal and no longer counts as manual.
void TSelectCustomerDepositForm::rowChanged()
{
    const int row = DepositQ->currentRow();
    m_manualPrice = false;
    // The current row is -1 when nothing is selected, for instance with an empty list. OK is
    // disabled explicitly because clearing an already empty field sends no textChanged.
    if (row < 0 || row >= m_deposits.size()) {
        EdDeposit->clear();
        BuOK->setEnabled(false);
        return;
    }
    const UsableDeposit &deposit = m_deposits[row];
    PaUseableDeposit->setText(amountText(deposit.usableGross, m_request.amountFormat) + u' ');
    // setText runs amountChanged at once through textChanged; the flag marks that change as the
    // program's own, not the user's.
    m_proposing = true;
    EdDeposit->setText(editableAmountText(
        DepositRules::proposedAmount(m_request.maxGross, deposit.usableGross),
        m_request.amountFormat));
    m_proposing = false;
    // A darker shade: the program proposed it.
    EdDeposit->setStyleSheet(u"background: rgb(225,225,225);"_s);
    // Needed even after setText, which sends no signal when two deposits lead to the same text. It
    // comes after the shading so that red can replace it if the proposal is not valid; for a valid
    // one the shade stays, since nothing was typed yet.
    amountChanged();
}

// Judges the text against both the invoice's limit and the selected deposit's usable gross, then
// sets the OK button and the field's colour. It runs on each change of the text, whether typed or
// proposed.
void TSelectCustomerDepositForm::amountChanged()
{
    const int row = DepositQ->currentRow();
    if (row < 0 || row >= m_deposits.size()) {
        BuOK->setEnabled(false);
        return;
    }
    const DepositRules::AmountState state = DepositRules::amountState(
        DepositRules::typedAmount(EdDeposit->text()), m_request.maxGross,
        m_deposits[row].usableGross);
    // Text that is no amount (or could be two) is refused in words at OK.
    const TypedNumber read = readTypedNumber(EdDeposit->text());
    // An empty field is kept apart from unreadable text: there is nothing in it to explain to the
    // user, so it does not enable OK by this route.
    const bool unreadable = !read.isNumber() && read.reading != TypedNumber::Reading::Empty;
    // Two ways to an enabled button: a valid amount, or unreadable text, where pressing OK brings
    // up the explanation. A readable amount that is not valid leaves it disabled.
    BuOK->setEnabled(state == DepositRules::AmountState::Valid || unreadable);
    // A new style sheet replaces the old one whole, so red also removes the proposal's background.
    // The branch below restores the normal look once a typed amount is no longer wrong.
    if (state == DepositRules::AmountState::Invalid || unreadable)
        EdDeposit->setStyleSheet(u"color: red;"_s);
    else if (!m_proposing && m_manualPrice)
        EdDeposit->setStyleSheet(QString());
}

// Checks row and amount again instead of relying on the OK button's state, so it can be asked at
// any time after Prepare. Reading *amount depends on amountState not answering Valid for a missing
// amount.
std::optional<InvoiceDepositDeduction::Choice> TSelectCustomerDepositForm::Choice() const
{
    const int row = DepositQ->currentRow();
    if (row < 0 || row >= m_deposits.size())
        return std::nullopt;
    const std::optional<double> amount = DepositRules::typedAmount(EdDeposit->text());
    if (DepositRules::amountState(amount, m_request.maxGross, m_deposits[row].usableGross) !=
        DepositRules::AmountState::Valid)
        return std::nullopt;
    return InvoiceDepositDeduction::Choice{m_deposits[row], *amount};
}

std::optional<InvoiceDepositDeduction::Choice>
TSelectCustomerDepositForm::InitForm(const InvoiceDepositDeduction::ChoiceRequest &request,
                                     const QList<UsableDeposit> &deposits)
{
    Prepare(request, deposits);
    // Closing the window in any way other than OK ends here, whatever amount the field holds.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return Choice();
}

// TDepositInputForm

TDepositInputForm::TDepositInputForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"DepositInputForm"_s);
    setWindowTitle(mainText(u"DepositOnDepositInvoiceCaption"_s));
    auto *layout = new QVBoxLayout(this);
    LaFullPrice = namedWidget<QLabel>(this, u"LaFullPrice"_s);
    ChbFullPrice = namedWidget<QCheckBox>(this, u"ChbFullPrice"_s);
    ChbFullPrice->setText(mainText(u"PaidInFullCaption"_s));
    EdDeposit = namedWidget<QLineEdit>(this, u"EdDeposit"_s);
    layout->addWidget(LaFullPrice);
    layout->addWidget(ChbFullPrice);
    layout->addWidget(EdDeposit);
    auto *buttons = new QHBoxLayout();
    BuOK = namedWidget<QPushButton>(this, u"BuOK"_s);
    BuOK->setText(u"OK"_s);
    BuOK->setDefault(true);
    BuCancel = namedWidget<QPushButton>(this, u"BuCancel"_s);
    BuCancel->setText(mainText(u"CancelCaption"_s));
    buttons->addStretch();
    buttons->addWidget(BuOK);
    buttons->addWidget(BuCancel);
    layout->addLayout(buttons);
    connect(ChbFullPrice, &QCheckBox::toggled, this, [this](bool on) { fullPriceToggled(on); });
    // Enter in the amount presses OK, the default button.
    connect(BuOK, &QPushButton::clicked, this, [this] {
        if (amountAccepted())
            accept();
    });
    connect(BuCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TDepositInputForm::Prepare(const QString &currencyCode, double fullPrice,
                                const QString &amountFormat)
{
    // Stored first, because fullPriceToggled formats the field from these two.
    m_fullPrice = fullPrice;
    m_amountFormat = amountFormat;
    fitTitle(*this);
    LaFullPrice->setText(amountText(fullPrice, amountFormat) + u' ' + currencyCode + u' ');
    ChbFullPrice->setChecked(true);
    // setChecked sends toggled only when the state changes. If the box was already ticked from an
    // earlier Prepare, this call is what puts the new price into the field.
    fullPriceToggled(true);
}

// With the box ticked the field only displays the price and is locked. Unticking empties it, so a
// partial amount has to be typed from scratch; ticking again discards what was typed.
void TDepositInputForm::fullPriceToggled(bool full)
{
    EdDeposit->setEnabled(!full);
    if (full)
        EdDeposit->setText(amountText(m_fullPrice, m_amountFormat));
    else
        EdDeposit->clear();
}

bool TDepositInputForm::amountAccepted()
{
    // The full price is taken as given, without the check for a positive amount below.
    if (ChbFullPrice->isChecked())
        return true;
    const std::optional<double> amount = typedNumberOrRefuse(*EdDeposit);
    if (!amount)
        return false;
    // The smallest amount that still rounds to 0.01 at two decimals: 0.004 is refused as zero,
    // 0.005 passes, and negative amounts are refused too.
    if (*amount < 0.005) {
        // Without a dialog service the message is left out, but the amount is still refused and
        // selected for retyping.
        if (DialogService *dialogs = uiEnvironment().dialogs)
            dialogs->Information(mainText(u"ValueNullOrNegativeError"_s), false, itWarning,
                                 iobtDisabled);
        EdDeposit->setFocus();
        EdDeposit->selectAll();
        return false;
    }
    return true;
}

double TDepositInputForm::Result(bool accepted) const
{
    // The stored price is passed beside the field's text, so a display pattern that rounds the
    // price does not force the rounded figure on the result.
    return DepositRules::depositInputResult(accepted, ChbFullPrice->isChecked(), m_fullPrice,
                                            EdDeposit->text());
}

double TDepositInputForm::DepositInput(const QString &currencyCode, double fullPrice,
                                       const QString &amountFormat)
{
    Prepare(currencyCode, fullPrice, amountFormat);
    return Result(exec() == QDialog::Accepted);
}

// TRetentionEditForm

TRetentionEditForm::TRetentionEditForm(DataSet &header, QWidget *parent)
    : QDialog(parent)
    , m_header(header)
{
    // The header is held by reference and read or written from Prepare until the window closes, so
    // it must outlive the window.
    setObjectName(u"RetentionEditForm"_s);
    setWindowTitle(mainText(u"RetentionWindowCaption"_s));
    auto *layout = new QGridLayout(this);
    LaTotal = namedWidget<QLabel>(this, u"LaTotal"_s);
    EdPerformance = namedWidget<QLineEdit>(this, u"EdPerformance"_s);
    EdWarranty = namedWidget<QLineEdit>(this, u"EdWarranty"_s);
    LaPerformanceCurrency = namedWidget<QLabel>(this, u"LaPerformanceCurrency"_s);
    LaWarrantyCurrency = namedWidget<QLabel>(this, u"LaWarrantyCurrency"_s);
    DtpRetentionDate = namedWidget<QDateEdit>(this, u"DtpRetentionDate"_s);
    DtpRetentionDate->setCalendarPopup(true);
    DtpRetentionDate->setDisplayFormat(DisplayFormat::screenDateFormat());
    auto *info = namedWidget<QLabel>(this, u"LaRetentionInformation"_s);
    info->setText(u"(i)"_s);
    info->setToolTip(QStringList{mainText(u"RetainedAmountsCaption"_s),
                                 u"* "_s + mainText(u"PerformanceGuaranteeCaption"_s),
                                 mainText(u"PerformanceGuaranteeHint"_s),
                                 u"* "_s + mainText(u"RetentionWarrantyCaption"_s),
                                 mainText(u"RetentionWarrantyHint"_s)}
                         .join(u'\n'));
    layout->addWidget(LaTotal, 0, 0, 1, 2);
    layout->addWidget(info, 0, 2);
    layout->addWidget(rowLabel(u"PerformanceGuaranteeCaption"_s, this), 1, 0);
    layout->addWidget(EdPerformance, 1, 1);
    layout->addWidget(LaPerformanceCurrency, 1, 2);
    layout->addWidget(rowLabel(u"RetentionWarrantyCaption"_s, this), 2, 0);
    layout->addWidget(EdWarranty, 2, 1);
    layout->addWidget(LaWarrantyCurrency, 2, 2);
    layout->addWidget(rowLabel(u"RetentionDeadlineCaption"_s, this), 3, 0);
    layout->addWidget(DtpRetentionDate, 3, 1);
    BuOK = namedWidget<QPushButton>(this, u"OkButton"_s);
    BuOK->setText(u"OK"_s);
    BuCancel = namedWidget<QPushButton>(this, u"CancelButton"_s);
    BuCancel->setText(mainText(u"CancelCaption"_s));
    layout->addWidget(BuOK, 4, 1);
    layout->addWidget(BuCancel, 4, 2);
    connect(BuOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(BuCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

void TRetentionEditForm::Prepare(const QString &leftSymbol, const QString &rightSymbol,
                                 const QDate &retentionDate, double sumAmount)
{
    m_sumAmount = sumAmount;
    // Trimming removes the space left at the end when there is no right-hand symbol.
    LaTotal->setText((mainText(u"GrossGrandTotalCaption"_s) + u": "_s + leftSymbol + u' ' + amountText(sumAmount) + u' ' +
                      rightSymbol)
                         .trimmed());
    LaPerformanceCurrency->setText(leftSymbol + rightSymbol);
    LaWarrantyCurrency->setText(leftSymbol + rightSymbol);
    // An edit or insert already under way is continued; edit is called only when the header is in
    // neither state.
    if (m_header.state() != DataSetState::Edit && m_header.state() != DataSetState::Insert)
        m_header.edit();
    // Plain digits with a point and no grouping, unlike the total above: 1234.5 appears as
    // 1234.50. OkClick reads the same text back with typedAmount.
    EdPerformance->setText(
        QString::number(m_header.fieldByName(u"RETENTION_P_AMOUNT"_s).asFloat(), 'f', 2));
    EdWarranty->setText(
        QString::number(m_header.fieldByName(u"RETENTION_W_AMOUNT"_s).asFloat(), 'f', 2));
    // The proposed date is worked out from the caller's date and today; the header's RETENTIONDATE
    // is not read here, only written on OK.
    DtpRetentionDate->setDate(DepositRules::retentionStartDate(retentionDate, QDate::currentDate()));
}

bool TRetentionEditForm::InitForm(const QString &leftSymbol, const QString &rightSymbol,
                                  const QDate &retentionDate, double sumAmount)
{
    Prepare(leftSymbol, rightSymbol, retentionDate, sumAmount);
    return exec() == QDialog::Accepted;
}

// Keeps the text for LastMessage and shows it through the balloon callback if one is set, else as
// a tooltip just below the control. The tooltip has no place for the title.
void TRetentionEditForm::tell(QWidget *control, const QString &title, const QString &text)
{
    m_lastMessage = text;
    if (balloon)
        balloon(control, title, text);
    else
        QToolTip::showText(control->mapToGlobal(QPoint(0, control->height())), text, control);
}

// Both amounts are checked before anything is written, so a refusal leaves the header's fields
// untouched and the window open for correction.
void TRetentionEditForm::OkClick()
{
    // The check gets the raw texts, not numbers, so that it can tell an unreadable entry from
    // amounts that exceed the total.
    switch (DepositRules::checkRetention(EdPerformance->text(), EdWarranty->text(), m_sumAmount)) {
    case DepositRules::RetentionCheck::Unreadable:
        tell(this, mainText(u"InformationCaption"_s), mainText(u"TypedAmountUnreadableWarning"_s));
        return;
    case DepositRules::RetentionCheck::ExceedsTotal:
        tell(LaTotal, mainText(u"InformationCaption"_s),
             mainText(u"RetainedAmountOverGrossTotalWarning"_s));
        return;
    case DepositRules::RetentionCheck::Ok:
        break;
    }
    // Asked again because this method is public and the header may have left the edit state since
    // Prepare.
    if (m_header.state() != DataSetState::Edit && m_header.state() != DataSetState::Insert)
        m_header.edit();
    // A field without an amount, such as an empty one, is stored as 0; unreadable text was turned
    // away above.
    m_header.fieldByName(u"RETENTION_P_AMOUNT"_s)
        .setAsFloat(DepositRules::typedAmount(EdPerformance->text()).value_or(0));
    m_header.fieldByName(u"RETENTION_W_AMOUNT"_s)
        .setAsFloat(DepositRules::typedAmount(EdWarranty->text()).value_or(0));
    // Only the day is meant, so the time is fixed at midnight.
    m_header.fieldByName(u"RETENTIONDATE"_s)
        .setAsDateTime(QDateTime(DtpRetentionDate->date(), QTime(0, 0)));
    // Posted before accept, so that the header is already stored when InitForm returns true.
    m_header.post();
    accept();
}

void TRetentionEditForm::CancelClick()
{
    // Ends the edit that Prepare opened or joined. The state is tested first because the header
    // may no longer be in an edit.
    if (m_header.state() == DataSetState::Edit || m_header.state() == DataSetState::Insert)
        m_header.cancel();
    reject();
}

#include "moc_tdepositforms.cpp"
