/*
 * Lets the user edit the texts and position corrections of a postal cheque template and previews
 * or prints an invoice's cheque with it. Edits go through writeTemplate into the current row of
 * ChequeTemplatesT, which stays in edit state until postTemplate stores it before a preview or
 * print and on closing. The printer and the perforation strip go straight to the settings instead.
 * Both outputs take their data from chequeOf and their report from build. m_loading keeps the
 * change handlers from writing back values that the code itself puts into the widgets.
 */
#include "printing/labels/ui/tchequeform.h"
#include "printing/labels/ui/labelprintrun.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/uienvironment.h"
#include "printing/documents/documentprint.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"
#include "printing/labels/labelsheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Serves both as the caption of the two marker buttons and as the text they insert, so the user
// sees on the button what lands in the field.
const QString InvoiceMarker = u"#szla#"_s;
constexpr int TemplateTextLength = 255;
} // namespace

// The widgets must exist before loadTemplate fills them, and the table must be open for it to find
// a row. printInvoiceCheque can be called right after construction, without showing the window.
TChequeForm::TChequeForm(TReportForm &form, DialogService &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_form(form)
    , m_dialogs(dialogs)
{
    setObjectName(u"ChequeForm"_s);
    setWindowTitle(text(u"ChequeTemplateCaption"_s, u"Cheque template"_s));
    buildUi();
    DataSet &templates = m_form.data().ChequeTemplatesT;
    if (!templates.isActive())
        templates.open();
    loadTemplate();
}

QString TChequeForm::text(const QString &key, const QString &fallback) const
{
    return labelsText(m_form.environment(), key, fallback);
}

// Creates the widgets first and connects them last, so that filling and setting them up here
// reaches no handler.
void TChequeForm::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    // Returns the widget with its own type, so creating, naming and storing it in ui fit in one
    // expression.
    const auto named = [](auto *widget, const QString &name) {
        widget->setObjectName(name);
        return widget;
    };

    auto *settings = new QGroupBox(text(u"ChequeSettingsCaption"_s, u"Cheque settings"_s), this);
    auto *settingsForm = new QFormLayout(settings);
    ui.CobPrinterList = named(new QComboBox(settings), u"CobPrinterList"_s);
    // Filling an empty combo box makes its first item current. The handler that stores the printer
    // is connected further down, so this does not overwrite the printer in the settings.
    ui.CobPrinterList->addItems(installedPrinterNames());
    settingsForm->addRow(text(u"PrinterListCaption"_s, u"Printer"_s) + u":"_s, ui.CobPrinterList);
    ui.SpeTopCorrection = named(new QSpinBox(settings), u"SpeTopCorrection"_s);
    ui.SpeLeftCorrection = named(new QSpinBox(settings), u"SpeLeftCorrection"_s);
    for (QSpinBox *box : {ui.SpeTopCorrection, ui.SpeLeftCorrection})
        box->setRange(-99, 99);
    settingsForm->addRow(text(u"Felsomargo"_s, u"Top"_s), ui.SpeTopCorrection);
    settingsForm->addRow(text(u"LeftMarginCaption"_s, u"Left"_s), ui.SpeLeftCorrection);
    settingsForm->addRow(
        new QLabel(text(u"ValuesInMillimetresCaption"_s, u"The values are in mm"_s), settings));
    ui.ChbPerforationStrip = named(
        new QCheckBox(text(u"ChequePerforationStripCaption"_s, u"Print the perforation strip"_s),
                      settings),
        u"ChbPerforationStrip"_s);
    settingsForm->addRow(ui.ChbPerforationStrip);
    layout->addWidget(settings);

    // A text of the template with its switch and the button that puts in the invoice's number.
    const auto textBox = [&](const QString &key, const QString &fallback, const QString &suffix,
                             QCheckBox *&switchBox, QPlainTextEdit *&edit, QPushButton *&marker) {
        auto *box = new QGroupBox(text(key, fallback), this);
        // The suffix yields the object names: Due gives GbDue, ChbNeedDue, MeDue and
        // BuDueInvoiceNumber, the last three equal to their members in ui.
        box->setObjectName(u"Gb"_s + suffix);
        auto *row = new QHBoxLayout(box);
        switchBox = named(new QCheckBox(box), u"ChbNeed"_s + suffix);
        edit = named(new QPlainTextEdit(box), u"Me"_s + suffix);
        edit->setMaximumHeight(60);
        marker = named(new QPushButton(InvoiceMarker, box), u"Bu"_s + suffix + u"InvoiceNumber"_s);
        marker->setToolTip(text(u"ChequeInvoiceNumberHint"_s, u"Invoice number"_s));
        row->addWidget(switchBox);
        row->addWidget(edit, 1);
        row->addWidget(marker);
        layout->addWidget(box);
    };
    textBox(u"ChequeDueCaption"_s, u"Payment title"_s, u"Due"_s, ui.ChbNeedDue, ui.MeDue,
            ui.BuDueInvoiceNumber);
    textBox(u"ChequeInformationCaption"_s, u"Notice"_s, u"Information"_s, ui.ChbNeedInformation,
            ui.MeInformation, ui.BuInformationInvoiceNumber);

    auto *bank = new QGroupBox(
        text(u"ChequeBankDataCaption"_s, u"Account number and name of the account holder"_s),
        this);
    bank->setObjectName(u"GbBankData"_s);
    auto *bankRow = new QHBoxLayout(bank);
    ui.ChbNeedBankData = named(new QCheckBox(bank), u"ChbNeedBankData"_s);
    ui.EdBankAccountNumber = named(new QLineEdit(bank), u"EdBankAccountNumber"_s);
    ui.EdBankAccountNumber->setPlaceholderText(
        text(u"ChequeAccountNumberHint"_s, u"Account number"_s));
    ui.EdBankAccountNumber->setMaxLength(64);
    ui.EdBankName = named(new QLineEdit(bank), u"EdBankName"_s);
    ui.EdBankName->setPlaceholderText(text(u"BankNameCaption"_s, u"Bank name"_s));
    ui.EdBankName->setMaxLength(64);
    bankRow->addWidget(ui.ChbNeedBankData);
    bankRow->addWidget(ui.EdBankAccountNumber, 1);
    bankRow->addWidget(ui.EdBankName, 1);
    layout->addWidget(bank);

    auto *buttons = new QHBoxLayout;
    ui.BuPreview = named(new QPushButton(text(u"PrintPreviewSzamla"_s, u"Print preview"_s), this),
                         u"BuPreview"_s);
    // setPreview enables it once there is a preview to call.
    ui.BuPreview->setEnabled(false);
    ui.BuPrint = named(new QPushButton(text(u"PrintCaption"_s, u"Print"_s), this), u"BuPrint"_s);
    ui.BuClose = named(new QPushButton(text(u"CloseCaption"_s, u"Close"_s), this), u"BuClose"_s);
    buttons->addStretch();
    buttons->addWidget(ui.BuPreview);
    buttons->addWidget(ui.BuPrint);
    buttons->addWidget(ui.BuClose);
    layout->addLayout(buttons);

    TConfig &config = m_form.environment().config();
    // The choice is stored at once and not on closing, because ChequePrint takes the printer from
    // the settings and not from this box. The text is empty when the list has no printers.
    connect(ui.CobPrinterList, &QComboBox::currentTextChanged, this, [this, &config](const QString &p) {
        if (!m_loading && !p.isEmpty())
            config.SetChequePrinter(p);
    });
    connect(ui.ChbPerforationStrip, &QCheckBox::toggled, this, [this, &config](bool on) {
        if (!m_loading)
            config.SetPrintingChequePerforationStrip(on);
    });
    connect(ui.SpeTopCorrection, &QSpinBox::valueChanged, this,
            [this](int mm) { writeTemplate(u"TOPCORRECTION"_s, mm); });
    connect(ui.SpeLeftCorrection, &QSpinBox::valueChanged, this,
            [this](int mm) { writeTemplate(u"LEFTCORRECTION"_s, mm); });
    // A switch is stored as 1 or 0, the form loadTemplate reads back, and its fields follow it
    // immediately.
    const auto switchTo = [this](QCheckBox *box, const QString &field) {
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            writeTemplate(field, on ? 1 : 0);
            enableSwitched();
        });
    };
    switchTo(ui.ChbNeedDue, u"NEEDDUE"_s);
    switchTo(ui.ChbNeedInformation, u"NEEDINFORMATION"_s);
    switchTo(ui.ChbNeedBankData, u"NEEDBANKDATA"_s);
    // The two texts keep to their columns' 255 characters.
    const auto boundText = [this](QPlainTextEdit *edit, const QString &field) {
        connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, field] {
            const QString typed = edit->toPlainText();
            // setPlainText fires textChanged again, and that nested call writes the shortened
            // text, so this one returns without writing. The cut is made at the end: with 255
            // characters present, one typed in the middle stays and the last one drops off.
            // setPlainText also puts the cursor at the start, hence the move to the end.
            if (typed.size() > TemplateTextLength) {
                edit->setPlainText(typed.left(TemplateTextLength));
                edit->moveCursor(QTextCursor::End);
                return;
            }
            writeTemplate(field, typed);
        });
    };
    boundText(ui.MeDue, u"DUE"_s);
    boundText(ui.MeInformation, u"INFORMATION"_s);
    connect(ui.EdBankAccountNumber, &QLineEdit::textChanged, this,
            [this](const QString &t) { writeTemplate(u"BANKACCOUNTNUMBER"_s, t); });
    connect(ui.EdBankName, &QLineEdit::textChanged, this,
            [this](const QString &t) { writeTemplate(u"BANKNAME"_s, t); });
    connect(ui.BuDueInvoiceNumber, &QPushButton::clicked, this,
            [this] { insertMarker(ui.MeDue); });
    connect(ui.BuInformationInvoiceNumber, &QPushButton::clicked, this,
            [this] { insertMarker(ui.MeInformation); });
    connect(ui.BuPreview, &QPushButton::clicked, this, [this] {
        // Posted first, so the edits still pending in the row are stored before the cheque is put
        // together.
        postTemplate();
        if (const std::optional<TChequeData> cheque = chequeOf(m_invoiceId))
            ChequePreview(*cheque);
    });
    // Takes the same path as a direct print, including the confirmation when one is set.
    connect(ui.BuPrint, &QPushButton::clicked, this, [this] { printInvoiceCheque(m_invoiceId); });
    connect(ui.BuClose, &QPushButton::clicked, this, [this] {
        ui.CobPrinterList->setFocus();
        accept();
    });
}

void TChequeForm::setPreview(LabelPreview preview)
{
    m_preview = std::move(preview);
    ui.BuPreview->setEnabled(bool(m_preview));
}

// Shows the stored printer in the list. m_loading silences the combo box handler meanwhile, so a
// fallback is stored only by the explicit call at the end. With no printers installed, nothing is
// selected and the stored name stays as it was.
void TChequeForm::selectPrinter()
{
    TConfig &config = m_form.environment().config();
    const QString stored = config.GetChequePrinter();
    m_loading = true;
    const int at = ui.CobPrinterList->findText(stored);
    ui.CobPrinterList->setCurrentIndex(at >= 0 ? at : 0);
    m_loading = false;
    // A printer that is gone gives way to the first one, which is kept.
    if (at < 0 && ui.CobPrinterList->count() > 0)
        config.SetChequePrinter(ui.CobPrinterList->currentText());
}

// Copies the current template row into the widgets; without a row the numbers become 0, the
// switches off and the texts empty. Run it again whenever the table may stand on another row.
void TChequeForm::loadTemplate()
{
    const DataSet &row = m_form.data().ChequeTemplatesT;
    const bool any = row.isActive() && !row.isEmpty();
    const auto integer = [&row, any](const QString &name) {
        return any ? int(row.fieldByName(name).asInteger()) : 0;
    };
    const auto textOf = [&row, any](const QString &name) {
        return any ? row.fieldByName(name).asString() : QString();
    };
    // Without this flag the setters below would fire the change handlers, and merely showing a
    // template would put its row into edit state.
    m_loading = true;
    ui.SpeTopCorrection->setValue(integer(u"TOPCORRECTION"_s));
    ui.SpeLeftCorrection->setValue(integer(u"LEFTCORRECTION"_s));
    // Only the value 1 counts as on; 0 or any other number leaves the switch off.
    ui.ChbNeedDue->setChecked(integer(u"NEEDDUE"_s) == 1);
    ui.MeDue->setPlainText(textOf(u"DUE"_s));
    ui.ChbNeedInformation->setChecked(integer(u"NEEDINFORMATION"_s) == 1);
    ui.MeInformation->setPlainText(textOf(u"INFORMATION"_s));
    ui.ChbNeedBankData->setChecked(integer(u"NEEDBANKDATA"_s) == 1);
    ui.EdBankAccountNumber->setText(textOf(u"BANKACCOUNTNUMBER"_s));
    ui.EdBankName->setText(textOf(u"BANKNAME"_s));
    // Comes from the settings and not from the template, so it is filled, and stays usable, even
    // without a row.
    ui.ChbPerforationStrip->setChecked(
        m_form.environment().config().GetPrintingChequePerforationStrip());
    m_loading = false;
    // Without a template row there is nothing to write the texts into.
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.SpeTopCorrection, ui.SpeLeftCorrection, ui.ChbNeedDue, ui.ChbNeedInformation,
             ui.ChbNeedBankData})
        w->setEnabled(any);
    // Needed even though the toggled handlers call it during loading: only now do the switches
    // have their final enabled state.
    enableSwitched();
}

// Opens each text to editing only while its switch is on. ChbNeedDue being enabled stands for the
// presence of a template row, so loadTemplate must set that first. Switching off only disables the
// fields; their texts stay in the widgets and in the row.
void TChequeForm::enableSwitched()
{
    const bool any = ui.ChbNeedDue->isEnabled();
    const bool due = any && ui.ChbNeedDue->isChecked();
    const bool information = any && ui.ChbNeedInformation->isChecked();
    const bool bank = any && ui.ChbNeedBankData->isChecked();
    ui.MeDue->setEnabled(due);
    ui.BuDueInvoiceNumber->setEnabled(due);
    ui.MeInformation->setEnabled(information);
    ui.BuInformationInvoiceNumber->setEnabled(information);
    ui.EdBankAccountNumber->setEnabled(bank);
    ui.EdBankName->setEnabled(bank);
}

// Puts one value into the current row without storing it. The first change moves the row from
// browse to edit state, and later ones join the same edit until postTemplate. Does nothing during
// loading or without a row.
void TChequeForm::writeTemplate(const QString &field, const QVariant &value)
{
    DataSet &row = m_form.data().ChequeTemplatesT;
    if (m_loading || !row.isActive() || row.isEmpty())
        return;
    if (row.state() == DataSetState::Browse)
        row.edit();
    row.fieldByName(field).setValue(value);
}

// Acts only on a row with an open edit or insert, so repeated calls are harmless, such as a print
// followed by closing the window.
void TChequeForm::postTemplate()
{
    DataSet &row = m_form.data().ChequeTemplatesT;
    if (row.isActive() &&
        (row.state() == DataSetState::Edit || row.state() == DataSetState::Insert))
        row.post();
}

// Inserts at the cursor, replacing any selection. The change fires textChanged, so the length
// limit and the write into the row apply as they do to typing.
void TChequeForm::insertMarker(QPlainTextEdit *edit)
{
    edit->textCursor().insertText(InvoiceMarker);
    edit->setFocus();
}

std::optional<TChequeData> TChequeForm::chequeOf(int invoiceId)
{
    // The leading :: is required: inside this class the plain name ChequePrint means the member
    // function, which hides the class.
    const ::ChequePrint cheques(m_form);
    // Conversion to forints is passed on only after a yes. Any other answer ends here without a
    // further message, while an invoice refused by chequeData has its reason shown below.
    auto foreign = ::ChequePrint::ForeignCurrency::Refuse;
    if (cheques.foreignCurrency(invoiceId)) {
        if (m_dialogs.Confirmation(
                text(u"ChequeForeignCurrencyQuestion"_s,
                     u"The invoice is not in forints. Print its cheque in forints at the "
                     "invoice's rate?"_s),
                false) != crYes)
            return std::nullopt;
        foreign = ::ChequePrint::ForeignCurrency::Convert;
    }
    const ::ChequePrint::Result result = cheques.chequeData(invoiceId, foreign);
    if (!result.data)
        m_dialogs.Information(result.refusal, false, itWarning);
    return result.data;
}

// Reads the perforation strip setting when the report is built, so a preview that builds later
// uses the setting of that moment.
PreparedReport TChequeForm::build(const TChequeData &cheque) const
{
    return ::ChequePrint(m_form).build(
        cheque, m_form.environment().config().GetPrintingChequePerforationStrip());
}

// Hands over two callbacks, one that prints and one that shows the preview instead. They capture
// by reference, so they are valid only until this call returns.
bool TChequeForm::ChequePrint(const TChequeData &cheque)
{
    m_chequeData = cheque;
    const QString printer = m_form.environment().config().GetChequePrinter();
    return runLabelPrint(
        m_dialogs, m_form.environment(),
        [&] { printDocumentRun(printer, [&] { return QList<PreparedReport>{build(cheque)}; }); },
        [&] { return ChequePreview(cheque); });
}

bool TChequeForm::ChequePreview(const TChequeData &cheque)
{
    if (!m_preview)
        return false;
    m_chequeData = cheque;
    // The cheque is captured by value, so the preview may build the report after the caller's own
    // copy is gone. The window itself is captured by pointer and must outlive that use.
    m_preview([this, cheque] { return build(cheque); });
    return true;
}

// The order matters: the confirmation comes before ChequePrint reads the printer from the
// settings, so a printer changed in the question takes effect for this print. Edits are posted
// even when the user then declines.
bool TChequeForm::printInvoiceCheque(int invoiceId)
{
    postTemplate();
    if (m_confirmation && !m_confirmation())
        return false;
    const std::optional<TChequeData> cheque = chequeOf(invoiceId);
    return cheque && ChequePrint(*cheque);
}

// The invoice is set before the window opens because the preview and print buttons work from
// m_invoiceId. The template is loaded again since the table's current row may have changed after
// construction.
void TChequeForm::InitChequeForm(int invoiceId)
{
    m_invoiceId = invoiceId;
    selectPrinter();
    loadTemplate();
    exec();
}

// Accepting, rejecting and closing the dialog all pass through here, so pending edits are stored
// whatever the result; Escape does not discard them.
void TChequeForm::done(int result)
{
    postTemplate();
    QDialog::done(result);
}

#include "moc_tchequeform.cpp"
