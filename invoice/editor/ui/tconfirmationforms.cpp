/*
 * Implements two dialogs whose decisions come from ConfirmationRules. The print question is set up
 * by Prepare, run by Confirmation, and read afterwards through the selected printer and template;
 * the m_preparing flag separates the window's own changes to its lists from the user's choices.
 * The change calculator keeps the rounded payable amount from Prepare and works out the change
 * again whenever the incoming amount is edited. Both dialogs write the user's settings to the
 * shared TConfig while they are open.
 */
#include "invoice/editor/ui/tconfirmationforms.h"

#include "data/datamodule/tdataform.h"
#include "foundation/text/numberinput.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/uienvironment.h"
#include "foundation/ui/typednumberfield.h"
#include "printing/labels/addresstemplates.h"
#include "printing/labels/envelopesizes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using ConfirmationRules::TTemplateType;

namespace {

// Creates a child widget under the given object name. The parent owns it, so callers keep plain
// pointers and delete nothing.
template <typename T>
T *control(QWidget *parent, const QString &name)
{
    auto *created = new T(parent);
    created->setObjectName(name);
    return created;
}

} // namespace

// Print question with printer choice.

TTemplateConfirmationForm::TTemplateConfirmationForm(TConfig &config, QWidget *parent)
    : TBaseForm(parent)
    , m_config(config)
{
    setObjectName(u"TemplateConfirmationForm"_s);
    auto *layout = new QVBoxLayout(this);
    m_message = control<QLabel>(this, u"LaMessage"_s);
    m_printers = control<QComboBox>(this, u"CobPrinterlist"_s);
    m_printers->addItems(installedPrinterNames());
    m_templateCaption = control<QLabel>(this, u"LaTemplates"_s);
    m_templates = control<QComboBox>(this, u"CobTemplates"_s);
    // The template list stays out of sight until fillTemplates finds that the kind of print has
    // templates.
    m_templateCaption->hide();
    m_templates->hide();
    layout->addWidget(m_message);
    layout->addWidget(m_printers);
    layout->addWidget(m_templateCaption);
    layout->addWidget(m_templates);
    auto *buttons = new QHBoxLayout();
    m_yes = control<QPushButton>(this, u"BuYes"_s);
    m_no = control<QPushButton>(this, u"BuNo"_s);
    buttons->addStretch();
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    layout->addLayout(buttons);
    connect(m_yes, &QPushButton::clicked, this, [this] {
        // The answer is set before the dialog closes, since Confirmation returns m_result and not
        // the value of exec().
        m_result = crYes;
        accept();
    });
    connect(m_no, &QPushButton::clicked, this, [this] {
        m_result = crNo;
        reject();
    });
    // A printer is stored as soon as it is picked, before any answer is given. The signal is
    // connected after the list was filled in this constructor, and m_preparing blocks it during
    // Prepare, so only later changes get here.
    connect(m_printers, &QComboBox::currentTextChanged, this, [this](const QString &printer) {
        runGuarded(this, [this, printer] {
            if (m_preparing || printer.isEmpty())
                return;
            ConfirmationRules::storePrinterSetting(m_config, m_type, printer);
            checkEnvelopeSize();
        });
    });
    connect(m_templates, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded(this, [this] { templateChanged(); }); });
}

// Keeps only the addresses, so both objects must outlive the form's use of them. Call it before
// Prepare, which decides there whether the template list is shown.
void TTemplateConfirmationForm::setTemplates(TDataForm &data, DialogService &dialogs)
{
    m_data = &data;
    m_dialogs = &dialogs;
}

// A value that is empty or equal to its own key counts as untranslated, and the fallback is shown
// in its place.
QString TTemplateConfirmationForm::textOr(const QString &key, const QString &fallback) const
{
    const QString value = Provider()->GetValue(key);
    return value.isEmpty() || value == key ? fallback : value;
}

// Rebuilds the template list for m_type, which Prepare must have set first. Clearing and filling
// the list fires its index signal, and templateChanged ignores that while m_preparing is set.
// Without template data, or for a cheque, the list is left empty and hidden.
void TTemplateConfirmationForm::fillTemplates()
{
    const bool shown = m_data && m_type != TTemplateType::ttCheque;
    m_templateCaption->setVisible(shown);
    m_templates->setVisible(shown);
    m_templates->clear();
    if (!shown)
        return;
    const bool envelope = m_type == TTemplateType::ttEnvelope;
    const AddressTemplates::Kind kind =
        envelope ? AddressTemplates::Kind::Envelope : AddressTemplates::Kind::Etiquette;
    m_templateCaption->setText(envelope ? textOr(u"EnvelopeTemplateCaption"_s,
                                                 u"Borítéksablonok"_s)
                                        : textOr(u"EtiquetteTemplateCaption"_s,
                                                 u"Címkesablonok"_s));
    const AddressTemplates templates(*m_data);
    for (const AddressTemplates::Entry &entry : templates.list(kind))
        m_templates->addItem(entry.name, entry.id);
    // The template last used, the first by name when it is gone.
    const int last = envelope ? m_config.GetLastEnvelopeTemplateId()
                              : m_config.GetLastEtiquetteTemplateId();
    // findData answers -1 when the resolved id is not in the list, and qMax turns that into 0, the
    // first entry. With an empty list nothing is selected and SelectedTemplateId gives 0.
    m_templates->setCurrentIndex(qMax(0, m_templates->findData(templates.resolve(kind, last))));
}

// Stores the user's choice of an envelope template, then tests its size against the current
// printer. Other kinds of print stop at the first test.
void TTemplateConfirmationForm::templateChanged()
{
    // The window's own positioning of the list is not a choice.
    if (m_preparing || m_type != TTemplateType::ttEnvelope || SelectedTemplateId() <= 0)
        return;
    m_config.SetLastEnvelopeTemplateId(SelectedTemplateId());
    checkEnvelopeSize();
}

// Runs after a change of printer as well as of template, because the answer depends on the pair.
// Without a printer, template data or a chosen template there is nothing to compare.
void TTemplateConfirmationForm::checkEnvelopeSize()
{
    const QString printer = m_printers->currentText();
    if (m_type != TTemplateType::ttEnvelope || !m_data || printer.isEmpty() ||
        SelectedTemplateId() <= 0)
        return;
    // The callback tells the user about a failed printer query; without a dialog service it stays
    // silent.
    const EnvelopeSizeCheck check(m_papers, [this] {
        if (m_dialogs)
            m_dialogs->Information(
                textOr(u"GetPrinterError"_s,
                       u"Hiba történt a nyomtató lekérdezés közben! Lehetséges, hogy a "
                       u"kiválasztott nyomtató nem elérhető!"_s),
                false, itError);
    });
    if (check.supported(printer, AddressTemplates(*m_data).envelopePaperSize(SelectedTemplateId())))
        return;
    // The warning is a tooltip below the printer list. It blocks nothing: the printer stays
    // selected and the user can still answer yes.
    QToolTip::showText(m_printers->mapToGlobal(m_printers->rect().bottomLeft()),
                       textOr(u"EnvelopeSizeNotSupportedByPrinterWarning"_s,
                              u"Az aktuális borítékméretet a kiválasztott nyomtató nem "
                              u"támogatja! Ha ezt a nyomtatót kívánja használni akkor "
                              u"ellenőrizze a támogatott boríték méreteket!"_s),
                       m_printers);
}

// Resets the dialog for one question. The flag and the kind must be set before the lists are
// touched, because the signal handlers and fillTemplates read them.
void TTemplateConfirmationForm::Prepare(TTemplateType TemplateType, const QString &ConfirmText)
{
    m_preparing = true;
    m_type = TemplateType;
    // Closing the window without a button leaves this value in place, so it is reported as a
    // cancel and not as the answer to an earlier question.
    m_result = crCancel;
    const TKorvProvider &texts = *Provider();
    setWindowTitle(texts.GetValue(u"ConfirmationFormCaption"_s));
    m_yes->setText(texts.GetValue(u"YesCaption"_s));
    m_no->setText(texts.GetValue(u"NoCaption"_s));
    m_message->setText(ConfirmText);
    // The names are read back from the list, so the rule chooses among the printers that can be
    // selected here.
    QStringList printers;
    for (int i = 0; i < m_printers->count(); ++i)
        printers.append(m_printers->itemText(i));
    m_printers->setCurrentText(ConfirmationRules::choosePrinter(m_config, TemplateType, printers));
    fillTemplates();
    // The height depends on the kind of print and is scaled to the screen: a height of 200 at a
    // factor of 1.5 becomes 300.
    resize(width(), int(ConfirmationRules::windowHeight(TemplateType) * dpiFactor()));
    m_preparing = false;
}

// Prepares the question, blocks until the window closes and returns the answer. The printer is
// stored again whatever the answer was, so one that was preselected and never changed is kept too.
int TTemplateConfirmationForm::Confirmation(TTemplateType TemplateType, const QString &ConfirmText)
{
    Prepare(TemplateType, ConfirmText);
    exec();
    if (!m_printers->currentText().isEmpty())
        ConfirmationRules::storePrinterSetting(m_config, m_type, m_printers->currentText());
    return m_result;
}

QString TTemplateConfirmationForm::SelectedPrinter() const
{
    return m_printers->currentText();
}

// With nothing selected the current data is an invalid variant, which toInt() turns into 0.
int TTemplateConfirmationForm::SelectedTemplateId() const
{
    return m_templates->currentData().toInt();
}

// Change calculator.

TChangeCalculationForm::TChangeCalculationForm(TConfig &config, QWidget *parent)
    : TBaseForm(parent)
    , m_config(config)
{
    setObjectName(u"ChangeCalculationForm"_s);
    auto *grid = new QGridLayout(this);
    const TKorvProvider &texts = *Provider();
    setWindowTitle(texts.GetValue(u"ChageCalculationCaption"_s));
    m_payableEdit = control<QLineEdit>(this, u"EdPayable"_s);
    m_payableEdit->setReadOnly(true);
    m_payableEdit->setEnabled(false);
    m_incoming = control<QLineEdit>(this, u"EdIncoming"_s);
    m_change = control<QLineEdit>(this, u"EdChange"_s);
    m_change->setReadOnly(true);
    const QStringList labels{texts.GetValue(u"FizetendoCaption"_s) + u": "_s,
                             texts.GetValue(u"InputMoneyCaption"_s) + u": "_s,
                             texts.GetValue(u"ChangeMoneyCaption"_s) + u": "_s};
    // Same order as the labels above, as one row index serves both lists. Row 0 is the payable
    // amount with the currency label PaCurrency1.
    const QList<QLineEdit *> edits{m_payableEdit, m_incoming, m_change};
    for (int row = 0; row < 3; ++row) {
        edits[row]->setAlignment(Qt::AlignRight);
        grid->addWidget(new QLabel(labels[row], this), row, 0);
        grid->addWidget(edits[row], row, 1);
        auto *currency = control<QLabel>(this, u"PaCurrency%1"_s.arg(row + 1));
        m_currencies.append(currency);
        grid->addWidget(currency, row, 2);
    }
    m_enabled = control<QCheckBox>(this, u"ChbChangeCalculator"_s);
    m_enabled->setText(texts.GetValue(u"ChageCalculationInformation"_s));
    grid->addWidget(m_enabled, 3, 0, 1, 3);
    auto *close = control<QPushButton>(this, u"BuClose1"_s);
    close->setText(texts.GetValue(u"CloseCaption"_s));
    grid->addWidget(close, 4, 2);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Enter closes the window, unless what was typed is no amount (or could be two): that is
    // refused in words and stays.
    connect(m_incoming, &QLineEdit::returnPressed, this, [this] {
        const TypedNumber read = readTypedNumber(m_incoming->text());
        if (read.isNumber() || read.reading == TypedNumber::Reading::Empty ||
            !refuseTypedNumber(m_incoming, m_incoming->text()))
            accept();
    });
    connect(m_incoming, &QLineEdit::textChanged, this, [this] { IncomingChange(); });
    // Listens to clicked, which setChecked does not emit, so loading the setting in Prepare does
    // not write it back.
    connect(m_enabled, &QCheckBox::clicked, this, [this](bool on) {
        runGuarded(this, [this, on] { m_config.SetChangeCalculatorEnabled(on); });
    });
}

// Loads the amounts for one sale. m_payable holds the amount after rounding, and IncomingChange
// calculates from it, so it is set before the incoming field is cleared.
void TChangeCalculationForm::Prepare(const QString &CurrencyText, bool RoundToFive, double Payable)
{
    m_payable = ConfirmationRules::payable(Payable, RoundToFive);
    const NumberFormat format;
    m_payableEdit->setText(KvFormatFloat(u"#,##0.##"_s, 2, m_payable, format));
    m_incoming->clear();
    // Must follow clear(): emptying a field that held text fires textChanged, and IncomingChange
    // would then overwrite this zero and its green colour.
    m_change->setText(KvFormatFloat(u"#,##0.##"_s, 2, 0, format));
    m_change->setStyleSheet(u"color: green;"_s);
    for (QLabel *currency : m_currencies)
        currency->setText(CurrencyText);
    m_enabled->setChecked(m_config.GetChangeCalculatorEnabled());
    m_incoming->setFocus();
}

void TChangeCalculationForm::InitCalculateChange(const QString &CurrencyText, bool RoundToFive,
                                                 double Payable)
{
    Prepare(CurrencyText, RoundToFive, Payable);
    exec();
}

// Works out the change on each edit of the incoming amount. An empty field counts as 0, while text
// that is no number leaves the change blank with the reason in its tooltip.
void TChangeCalculationForm::IncomingChange()
{
    const TypedNumber read = readTypedNumber(m_incoming->text());
    if (!read.isNumber() && read.reading != TypedNumber::Reading::Empty) {
        // No change worked out from text that is no amount: the words say why.
        m_change->setText(QString());
        m_change->setToolTip(typedNumberRefusalText(m_incoming->text()));
        return;
    }
    // Removes the reason left by an earlier refused entry.
    m_change->setToolTip(QString());
    // With 4230 payable and 5000 typed, the rule receives 4230 and 5000 and gives both the amount
    // and its colour.
    const ConfirmationRules::Change change =
        ConfirmationRules::change(m_payable, read.number().value_or(0));
    m_change->setText(KvFormatFloat(u"#,##0.##"_s, 2, change.amount, NumberFormat()));
    switch (change.colour) {
    case ConfirmationRules::Change::Colour::Black:
        m_change->setStyleSheet(u"color: black;"_s);
        break;
    case ConfirmationRules::Change::Colour::Green:
        m_change->setStyleSheet(u"color: green;"_s);
        break;
    case ConfirmationRules::Change::Colour::Red:
        m_change->setStyleSheet(u"color: red;"_s);
        break;
    }
}

#include "moc_tconfirmationforms.cpp"
