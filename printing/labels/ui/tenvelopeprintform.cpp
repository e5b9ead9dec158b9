/*
 * Lets the user edit envelope and label templates and print or preview the addresses of the given
 * customers with them. The constructor builds the two tabs, fills the template lists, loads the
 * selected templates into the fields and only then starts to watch for changes. The fields are the
 * working state: envelopeLayout() and etiquetteLayout() read them back, and both saving and
 * printing use that result, so a print follows what is on screen even when it is not saved. A
 * print or preview first gathers the addresses and their problems into a Run, and its report is
 * built only when no problem was found. The chosen printers and the last loaded templates go into
 * the configuration at once, without a save.
 */
#include "printing/labels/ui/tenvelopeprintform.h"
#include "printing/labels/ui/labelprintrun.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "printing/documents/documentprint.h"
#include "printing/engine/printers.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"
#include "printing/labels/envelopesizes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TEnvelopePrintForm::TEnvelopePrintForm(TReportForm &form, DialogService &dialogs,
                                       AddressSource source, const QList<int> &customerIds,
                                       QWidget *parent)
    : QDialog(parent)
    , m_form(form)
    , m_dialogs(dialogs)
    , m_source(source)
    , m_customerIds(customerIds)
    , m_templates(form.data())
{
    setObjectName(u"EnvelopePrintForm"_s);
    setWindowTitle(text(u"EnvelopePrintFormCaption"_s, u"Envelope and label print"_s));
    // Saving asks for the template's name through this function. When the user cancels,
    // QInputDialog returns a null string, and that is passed on as the name.
    m_askName = [this](const QString &caption, const QString &proposed) {
        return QInputDialog::getText(this, caption,
                                     text(u"PrintTemplateNameCaption"_s, u"Sablon neve:"_s),
                                     QLineEdit::Normal, proposed);
    };
    buildUi();
    TConfig &config = m_form.environment().config();
    // The id of the last used template goes through resolve() first, and the result is the entry
    // to select in the list.
    fillTemplates(AddressTemplates::Kind::Envelope,
                  m_templates.resolve(AddressTemplates::Kind::Envelope,
                                      config.GetLastEnvelopeTemplateId()));
    fillTemplates(AddressTemplates::Kind::Etiquette,
                  m_templates.resolve(AddressTemplates::Kind::Etiquette,
                                      config.GetLastEtiquetteTemplateId()));
    // Loads the entry the list really shows, not the resolved id, so list and fields agree even
    // when fillTemplates() had to fall back to the first entry.
    loadEnvelope(ui.CobEnvelopeTemplates->currentData().toInt());
    loadEtiquette(ui.CobEtiquetteTemplates->currentData().toInt());
    // Has to stay behind the building and loading above, whose setValue() and setChecked() calls
    // would otherwise raise the flags for a template nobody has touched.
    watchChanges();
    // The copies count only for one customer.
    ui.SpeEnvelopeCounter->setEnabled(source == AddressSource::OneCustomer);
    // A disabled box keeps its value, so the layouts still carry a quantity for several customers
    // too.
    ui.SpeEtiquetteCounter->setEnabled(source == AddressSource::OneCustomer);
}

QString TEnvelopePrintForm::text(const QString &key, const QString &fallback) const
{
    return labelsText(m_form.environment(), key, fallback);
}

// The box starts as a child of the dialog and moves to its tab when a form row takes it in.
QSpinBox *TEnvelopePrintForm::spin(const QString &name, int minimum, int value)
{
    auto *box = new QSpinBox(this);
    box->setObjectName(name);
    // The range must be set before the value: a new QSpinBox ends at 99, so a page width of 210
    // set first would be cut to 99.
    box->setRange(minimum, 9999);
    box->setValue(value);
    return box;
}

QCheckBox *TEnvelopePrintForm::check(const QString &name, const QString &key,
                                     const QString &fallback)
{
    auto *box = new QCheckBox(text(key, fallback), this);
    box->setObjectName(name);
    return box;
}

// The order of the tabs matters: the envelope gets index 0 and the labels index 1, and
// showLabels() relies on these numbers.
void TEnvelopePrintForm::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    ui.PcMain = new QTabWidget(this);
    ui.PcMain->setObjectName(u"PcMain"_s);
    ui.PcMain->addTab(buildEnvelopeTab(), text(u"EnvelopeCaption"_s, u"Envelope"_s));
    ui.PcMain->addTab(buildEtiquetteTab(), text(u"EtiquetteCaption"_s, u"Label"_s));
    layout->addWidget(ui.PcMain);
    auto *close = new QPushButton(text(u"CloseCaption"_s, u"Close"_s), this);
    close->setObjectName(u"BuClose"_s);
    // reject() leads to done(), so the button asks about unsaved changes just as closing the
    // window does.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close);
}

namespace {
// The saved printer is selected before the caller connects to the list, so opening the dialog does
// not write the choice back to the configuration.
QComboBox *printerList(QWidget *parent, const QString &name, const QString &chosen)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(QPrinterInfo::availablePrinterNames());
    if (!chosen.isEmpty() && box->findText(chosen) < 0)
        box->addItem(chosen); // shown as chosen; the print tells when it is not there
    box->setCurrentText(chosen);
    return box;
}

QHBoxLayout *templateRow(QComboBox *list, QPushButton *save, QPushButton *remove)
{
    auto *row = new QHBoxLayout;
    row->addWidget(list, 1);
    row->addWidget(save);
    row->addWidget(remove);
    return row;
}
} // namespace

// Makes the widgets first and adds most of the rows afterwards, so the order of the addRow()
// calls, not of the creation, decides what the user sees. The signals are connected at the end.
QWidget *TEnvelopePrintForm::buildEnvelopeTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(u"TsEnvelope"_s);
    auto *form = new QFormLayout(tab);
    ui.CobEnvelopeTemplates = new QComboBox(tab);
    ui.CobEnvelopeTemplates->setObjectName(u"CobEnvelopeTemplates"_s);
    ui.BuSaveEnvelope = new QPushButton(text(u"SaveCaption"_s, u"Save"_s), tab);
    ui.BuSaveEnvelope->setObjectName(u"BuSaveEnvelope"_s);
    ui.BuDeleteEnvelope = new QPushButton(text(u"DeleteCaption"_s, u"Delete"_s), tab);
    ui.BuDeleteEnvelope->setObjectName(u"BuDeleteEnvelope"_s);
    form->addRow(text(u"EnvelopeTemplateCaption"_s, u"Templates"_s),
                 templateRow(ui.CobEnvelopeTemplates, ui.BuSaveEnvelope, ui.BuDeleteEnvelope));
    // Comes right after the template row, so that whatever rows it adds stand above the sender's.
    addEnvelopeSizeRows(form, tab);
    ui.SpeSenderLeft_Envelope = spin(u"SpeSenderLeft_Envelope"_s, 0, 1);
    ui.SpeSenderTop_Envelope = spin(u"SpeSenderTop_Envelope"_s, 0, 1);
    ui.SpeSenderWidth_Envelope = spin(u"SpeSenderWidth_Envelope"_s, 1, 50);
    ui.SpeRecipientLeft_Envelope = spin(u"SpeRecipientLeft_Envelope"_s, 0, 1);
    ui.SpeRecipientTop_Envelope = spin(u"SpeRecipientTop_Envelope"_s, 0, 1);
    ui.SpeRecipientWidth_Envelope = spin(u"SpeRecipientWidth_Envelope"_s, 1, 50);
    ui.SpeFontSize_Envelope_Sender = spin(u"SpeFontSize_Envelope_Sender"_s, 7, 8);
    // spin() allows up to 9999, so the upper limit of a font size is lowered afterwards: the
    // sender runs from 7 to 72 and starts at 8.
    ui.SpeFontSize_Envelope_Sender->setMaximum(72);
    ui.SpeFontSize_Envelope_Recipient = spin(u"SpeFontSize_Envelope_Recipient"_s, 7, 10);
    ui.SpeFontSize_Envelope_Recipient->setMaximum(72);
    ui.CobOrientation_Envelope = new QComboBox(tab);
    ui.CobOrientation_Envelope->setObjectName(u"CobOrientation_Envelope"_s);
    ui.CobOrientation_Envelope->addItems(
        {text(u"PrintEnvelopeLongerSideCaption"_s, u"Hosszabbik oldal"_s),
         text(u"PrintEnvelopeShorterSideCaption"_s, u"Rövidebb oldal"_s)});
    // Index 0 is the longer side and index 1 the shorter one, which is the start value.
    // loadEnvelope() and envelopeLayout() translate LongEdgeFeed by these positions, so the two
    // entries must keep their order.
    ui.CobOrientation_Envelope->setCurrentIndex(1);
    ui.ChbContactPerson =
        check(u"ChbContactPerson"_s, u"ContactToRecipientCaption"_s, u"Contact person"_s);
    ui.ChbRecipientInBorder_Envelope =
        check(u"ChbRecipientInBorder_Envelope"_s, u"RecipientInBorderCaption"_s,
              u"Recipient in the postal bands"_s);
    ui.ChbPrintInvoiceAddress_Envelope =
        check(u"ChbPrintInvoiceAddress_Envelope"_s, u"PrintInvoiceAddressCaption"_s,
              u"Invoice address"_s);
    ui.ChbPrintCountry_Envelope =
        check(u"ChbPrintCountry_Envelope"_s, u"PrintCountryCaption"_s, u"Country"_s);
    ui.SpeEnvelopeCounter = spin(u"SpeEnvelopeCounter"_s, 1, 1);
    ui.CobPrinterEnvelope = printerList(tab, u"CobPrinterEnvelope"_s,
                                        m_form.environment().config().GetEnvelopePrinter());
    ui.BuPrintEnvelope = new QPushButton(text(u"PrintCaption"_s, u"Print"_s), tab);
    ui.BuPrintEnvelope->setObjectName(u"BuPrintEnvelope"_s);
    ui.BuPreviewEnvelope =
        new QPushButton(text(u"PrintPreviewSzamla"_s, u"Print preview"_s), tab);
    ui.BuPreviewEnvelope->setObjectName(u"BuPreviewEnvelope"_s);
    // Stays off until setPreview() hands over a function that can show the report.
    ui.BuPreviewEnvelope->setEnabled(false);
    form->addRow(text(u"SenderCaption"_s, u"Sender"_s), ui.SpeSenderLeft_Envelope);
    form->addRow(QString(), ui.SpeSenderTop_Envelope);
    form->addRow(text(u"SenderWidthCaption"_s, u"Sender width"_s), ui.SpeSenderWidth_Envelope);
    form->addRow(text(u"RecipientCaption"_s, u"Recipient"_s), ui.SpeRecipientLeft_Envelope);
    form->addRow(QString(), ui.SpeRecipientTop_Envelope);
    form->addRow(text(u"RecipientWidthCaption"_s, u"Recipient width"_s),
                 ui.SpeRecipientWidth_Envelope);
    // The font rows take in the two size boxes made above, so this call cannot move before them.
    addEnvelopeFontRows(form, tab);
    form->addRow(QString(), ui.CobOrientation_Envelope);
    addSenderPictureRows(form, tab);
    for (QCheckBox *box : {ui.ChbContactPerson, ui.ChbRecipientInBorder_Envelope,
                           ui.ChbPrintInvoiceAddress_Envelope, ui.ChbPrintCountry_Envelope})
        form->addRow(QString(), box);
    form->addRow(text(u"PrintCountCaption"_s, u"Copies"_s), ui.SpeEnvelopeCounter);
    form->addRow(text(u"PrinterListCaption"_s, u"Printer"_s) + u":"_s, ui.CobPrinterEnvelope);
    form->addRow(ui.BuPreviewEnvelope, ui.BuPrintEnvelope);

    // activated comes only from a choice by the user, so refilling the list in code loads nothing
    // by itself. It also comes when the shown entry is picked again, which puts its stored values
    // back into the fields.
    connect(ui.CobEnvelopeTemplates, &QComboBox::activated, this,
            [this] { loadEnvelope(ui.CobEnvelopeTemplates->currentData().toInt()); });
    connect(ui.BuSaveEnvelope, &QPushButton::clicked, this,
            [this] { saveTemplate(AddressTemplates::Kind::Envelope); });
    connect(ui.BuDeleteEnvelope, &QPushButton::clicked, this,
            [this] { deleteTemplate(AddressTemplates::Kind::Envelope); });
    // The name is stored as soon as it changes, because printEnvelopes() reads the printer from
    // the configuration. The new name is already there when envelopePrinterChanged() runs.
    connect(ui.CobPrinterEnvelope, &QComboBox::currentTextChanged, this, [this](const QString &p) {
        m_form.environment().config().SetEnvelopePrinter(p);
        envelopePrinterChanged();
    });
    connect(ui.BuPrintEnvelope, &QPushButton::clicked, this, [this] { printEnvelopes(); });
    connect(ui.BuPreviewEnvelope, &QPushButton::clicked, this, [this] { previewEnvelopes(); });
    return tab;
}

// Most number fields come from a table, with one form row for each entry in the order of the
// table. The font, the switches and the page rows follow, and they rely on boxes the table has
// made.
QWidget *TEnvelopePrintForm::buildEtiquetteTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(u"TsEtiquette"_s);
    auto *form = new QFormLayout(tab);
    ui.CobEtiquetteTemplates = new QComboBox(tab);
    ui.CobEtiquetteTemplates->setObjectName(u"CobEtiquetteTemplates"_s);
    ui.BuSaveEtiquette = new QPushButton(text(u"SaveCaption"_s, u"Save"_s), tab);
    ui.BuSaveEtiquette->setObjectName(u"BuSaveEtiquette"_s);
    ui.BuDeleteEtiquette = new QPushButton(text(u"DeleteCaption"_s, u"Delete"_s), tab);
    ui.BuDeleteEtiquette->setObjectName(u"BuDeleteEtiquette"_s);
    form->addRow(text(u"EtiquetteTemplateCaption"_s, u"Templates"_s),
                 templateRow(ui.CobEtiquetteTemplates, ui.BuSaveEtiquette, ui.BuDeleteEtiquette));
    struct Field
    {
        // A reference to the pointer in ui, so the assignment in the loop below fills the form's
        // own member.
        QSpinBox *&box;
        QString name, key, fallback;
        int minimum, value;
    } fields[] = {
        {ui.SpePageWidth_Etiquette, u"SpePageWidth_Etiquette"_s, u"PageWidthCaption"_s,
         u"Page width"_s, 1, 210},
        {ui.SpePageHeight_Etiqutte, u"SpePageHeight_Etiqutte"_s, u"PageHeightCaption"_s,
         u"Page height"_s, 1, 297},
        {ui.SpeTopmargin_Etiquette, u"SpeTopmargin_Etiquette"_s, u"Felsomargo"_s,
         u"Top margin"_s, 0, 1},
        {ui.SpeBottomMargin_Etiquette, u"SpeBottomMargin_Etiquette"_s, u"Alsomargo"_s,
         u"Bottom margin"_s, 0, 1},
        {ui.SpeLeftMargin_Etiquette, u"SpeLeftMargin_Etiquette"_s, u"LeftMarginCaption"_s,
         u"Left margin"_s, 0, 1},
        {ui.SpeRightMargin_Etiquette, u"SpeRightMargin_Etiquette"_s, u"RightMarginCaption"_s,
         u"Right margin"_s, 0, 1},
        {ui.SpeTicketCount_Etiquette, u"SpeTicketCount_Etiquette"_s, u"TicketCountCaption"_s,
         u"Columns"_s, 1, 2},
        {ui.SpeTicketHeight_Etiquette, u"SpeTicketHeight_Etiquette"_s, u"TicketHeightCaption"_s,
         u"Label height"_s, 1, 30},
        {ui.SpeTextWidth_Etiquette, u"SpeTextWidth_Etiquette"_s, u"RecipientWidthCaption"_s,
         u"Text width"_s, 1, 25},
        {ui.SpeTextHeight_Etiquette, u"SpeTextHeight_Etiquette"_s, u"RecipientHeightCaption"_s,
         u"Text height"_s, 1, 25},
        {ui.SpeCorrectionTop_Etiquette, u"SpeCorrectionTop_Etiquette"_s, u"CorrectionCaption"_s,
         u"Correction"_s, 0, 1},
        {ui.SpeCorrectionLeft_Etiquette, u"SpeCorrectionLeft_Etiquette"_s, QString(), QString(),
         0, 1},
        {ui.SpeFontSize_Etiquette, u"SpeFontSize_Etiquette"_s, u"FontSizeTypeCaption"_s,
         u"Font size"_s, 7, 10},
    };
    for (Field &f : fields) {
        f.box = spin(f.name, f.minimum, f.value);
        // An empty key gives a row without a caption. Only the left correction has one, and it
        // stands under the top correction, whose caption serves both.
        form->addRow(f.key.isEmpty() ? QString() : text(f.key, f.fallback), f.box);
    }
    // Must follow the loop, since the box does not exist before it and spin() sets the limit to
    // 9999.
    ui.SpeFontSize_Etiquette->setMaximum(72);
    addEtiquetteFontRow(form, tab);
    ui.ChbEndlessHeight_Etiquette = check(u"ChbEndlessHeight_Etiquette"_s,
                                          u"EndlessPageHeightCaption"_s, u"Roll"_s);
    ui.ChbCenter_Etiquette = check(u"ChbCenter_Etiquette"_s, u"CenterCaption"_s, u"Centre"_s);
    // Centred is the state before a template is loaded. It is ticked before addEtiquettePageRows()
    // connects to it, and that function then reads the state to enable or disable the corrections.
    ui.ChbCenter_Etiquette->setChecked(true);
    ui.ChbTicketBorder_Etiquette = check(u"ChbTicketBorder_Etiquette"_s,
                                         u"ShowTicketBorderCaption"_s, u"Label frames"_s);
    ui.ChbPrintInvoiceAddress_Etiquette =
        check(u"ChbPrintInvoiceAddress_Etiquette"_s, u"PrintInvoiceAddressCaption"_s,
              u"Invoice address"_s);
    ui.ChbPrintCountry_Etiquette =
        check(u"ChbPrintCountry_Etiquette"_s, u"PrintCountryCaption"_s, u"Country"_s);
    for (QCheckBox *box : {ui.ChbEndlessHeight_Etiquette, ui.ChbCenter_Etiquette,
                           ui.ChbTicketBorder_Etiquette, ui.ChbPrintInvoiceAddress_Etiquette,
                           ui.ChbPrintCountry_Etiquette})
        form->addRow(QString(), box);
    // Placed after the table and the switches because it looks up the correction boxes in the form
    // and reads the centring box.
    addEtiquettePageRows(form, tab);
    // Starts at 10 copies where the envelope starts at 1; loading a template replaces the number
    // with its Quantity.
    ui.SpeEtiquetteCounter = spin(u"SpeEtiquetteCounter"_s, 1, 10);
    ui.CobPrinterEtiquette = printerList(tab, u"CobPrinterEtiquette"_s,
                                         m_form.environment().config().GetEtiquettePrinter());
    ui.BuPrintEtiquette = new QPushButton(text(u"PrintCaption"_s, u"Print"_s), tab);
    ui.BuPrintEtiquette->setObjectName(u"BuPrintEtiquette"_s);
    ui.BuPreviewEtiquette =
        new QPushButton(text(u"PrintPreviewSzamla"_s, u"Print preview"_s), tab);
    ui.BuPreviewEtiquette->setObjectName(u"BuPreviewEtiquette"_s);
    ui.BuPreviewEtiquette->setEnabled(false);
    form->addRow(text(u"PrintCountCaption"_s, u"Copies"_s), ui.SpeEtiquetteCounter);
    form->addRow(text(u"PrinterListCaption"_s, u"Printer"_s) + u":"_s, ui.CobPrinterEtiquette);
    form->addRow(ui.BuPreviewEtiquette, ui.BuPrintEtiquette);

    connect(ui.CobEtiquetteTemplates, &QComboBox::activated, this,
            [this] { loadEtiquette(ui.CobEtiquetteTemplates->currentData().toInt()); });
    connect(ui.BuSaveEtiquette, &QPushButton::clicked, this,
            [this] { saveTemplate(AddressTemplates::Kind::Etiquette); });
    connect(ui.BuDeleteEtiquette, &QPushButton::clicked, this,
            [this] { deleteTemplate(AddressTemplates::Kind::Etiquette); });
    // Stored at once here too, because printEtiquettes() takes the printer from the configuration.
    connect(ui.CobPrinterEtiquette, &QComboBox::currentTextChanged, this,
            [this](const QString &p) { m_form.environment().config().SetEtiquettePrinter(p); });
    connect(ui.BuPrintEtiquette, &QPushButton::clicked, this, [this] { printEtiquettes(); });
    connect(ui.BuPreviewEtiquette, &QPushButton::clicked, this, [this] { previewEtiquettes(); });
    return tab;
}

// The numbers follow the order in which buildUi() adds the tabs.
void TEnvelopePrintForm::showLabels(bool labels)
{
    ui.PcMain->setCurrentIndex(labels ? 1 : 0);
}

// Rebuilds one list with the name as text and the id as item data. It only selects an entry; the
// caller has to load it, since a selection made in code does not send activated.
void TEnvelopePrintForm::fillTemplates(AddressTemplates::Kind kind, int selectId)
{
    QComboBox *list = kind == AddressTemplates::Kind::Envelope ? ui.CobEnvelopeTemplates
                                                               : ui.CobEtiquetteTemplates;
    list->clear();
    for (const AddressTemplates::Entry &entry : m_templates.list(kind))
        list->addItem(entry.name, entry.id);
    // An id that is not in the list gives -1 and so selects the first entry; deleteTemplate() uses
    // this by passing 0. In an empty list nothing is selected, currentData() converts to 0, and
    // the load functions return at once.
    list->setCurrentIndex(qMax(0, list->findData(selectId)));
}

// Copies a stored template into the fields and makes it the current one. An id of 0 or less, as an
// empty list gives, leaves the fields, the configuration and the flag as they are.
void TEnvelopePrintForm::loadEnvelope(int id)
{
    if (id <= 0)
        return;
    const TEnvelopeTemplate t = EnvelopePrint(m_form).LoadEnvelopeTemplate(id);
    m_envelopeId = id;
    // The paper size has no input field to be read back from, so it is kept in a member and the
    // label only shows it. envelopeLayout() takes it from the member.
    m_paperSize = t.PaperSize;
    ui.LaEnvelopeSize->setText(envelopeSizeCaption(m_paperSize));
    ui.ChbSenderLogo->setChecked(t.SenderLogo);
    ui.EdLogoPath->setText(t.SenderLogoPath);
    // When the stored font is missing on this system, the first one in the list is shown instead,
    // and it is the shown font that a print or a save uses.
    chooseFont(ui.CobFont_Envelope, t.FontName);
    ui.SpeSenderLeft_Envelope->setValue(t.SenderLeft);
    ui.SpeSenderTop_Envelope->setValue(t.SenderTop);
    ui.SpeSenderWidth_Envelope->setValue(t.SenderWidth);
    ui.SpeRecipientLeft_Envelope->setValue(t.RecipientLeft);
    ui.SpeRecipientTop_Envelope->setValue(t.RecipientTop);
    ui.SpeRecipientWidth_Envelope->setValue(t.RecipientWidth);
    ui.SpeFontSize_Envelope_Sender->setValue(t.FontSizeSender);
    ui.SpeFontSize_Envelope_Recipient->setValue(t.FontSizeRecipient);
    // The reverse of the test in envelopeLayout(): true selects entry 0, the longer side.
    ui.CobOrientation_Envelope->setCurrentIndex(t.LongEdgeFeed ? 0 : 1);
    ui.ChbContactPerson->setChecked(t.ContactPerson);
    ui.ChbRecipientInBorder_Envelope->setChecked(t.RecipientInBorder);
    ui.ChbPrintInvoiceAddress_Envelope->setChecked(t.PrintInvoiceAddress);
    ui.ChbPrintCountry_Envelope->setChecked(t.PrintCountry);
    ui.SpeEnvelopeCounter->setValue(t.Quantity);
    // Remembered for the next opening, when the constructor asks for it.
    m_form.environment().config().SetLastEnvelopeTemplateId(id);
    // Has to come last, because the setters above send the same signals as a user's edit and raise
    // the flag.
    m_needSaveEnvelope = false;
}

// Works like loadEnvelope() for the labels. The frames box is not set here, so it keeps its state
// when another template is loaded.
void TEnvelopePrintForm::loadEtiquette(int id)
{
    if (id <= 0)
        return;
    const TEtiquetteTemplate t = m_templates.loadEtiquette(id);
    m_etiquetteId = id;
    ui.SpePageWidth_Etiquette->setValue(t.PageWidth);
    ui.SpePageHeight_Etiqutte->setValue(t.PageHeight);
    ui.SpeTopmargin_Etiquette->setValue(t.TopMargin);
    ui.SpeBottomMargin_Etiquette->setValue(t.BottomMargin);
    ui.SpeLeftMargin_Etiquette->setValue(t.LeftMargin);
    ui.SpeRightMargin_Etiquette->setValue(t.RightMargin);
    ui.SpeTicketCount_Etiquette->setValue(t.ColumnPerPage);
    ui.SpeTicketHeight_Etiquette->setValue(t.TicketHeight);
    ui.SpeTextWidth_Etiquette->setValue(t.TextWidth);
    ui.SpeTextHeight_Etiquette->setValue(t.TextHeight);
    ui.SpeCorrectionTop_Etiquette->setValue(t.TopCorrection);
    ui.SpeCorrectionLeft_Etiquette->setValue(t.LeftCorrection);
    chooseFont(ui.CobFont_Etiquette, t.FontName);
    ui.SpeFontSize_Etiquette->setValue(t.FontSize);
    ui.ChbEndlessHeight_Etiquette->setChecked(t.EndlessPageHeight);
    // Changing this box also enables or disables the corrections through its toggled signal; their
    // values, set just above, stay as loaded either way.
    ui.ChbCenter_Etiquette->setChecked(t.TextCenter);
    // The list has two entries, so a stored number outside them is pulled to the nearest: 5
    // becomes 1 and -1 becomes 0.
    ui.CobOrientation_Etiquette->setCurrentIndex(qBound(0, t.Orientation, 1));
    ui.ChbPrintInvoiceAddress_Etiquette->setChecked(t.PrintInvoiceAddress);
    ui.ChbPrintCountry_Etiquette->setChecked(t.PrintCountry);
    ui.SpeEtiquetteCounter->setValue(t.Quantity);
    m_form.environment().config().SetLastEtiquetteTemplateId(id);
    // Cleared after the last setter, for the signals sent by those above have raised it.
    m_needSaveEtiquette = false;
}

// The counterpart of loadEnvelope(): a new template field needs a line in both, or it is lost
// between loading and saving. It changes nothing in the form.
TEnvelopeTemplate TEnvelopePrintForm::envelopeLayout() const
{
    TEnvelopeTemplate t;
    t.PaperSize = m_paperSize;
    // A default template supplies the name for the case that the font list is empty.
    t.FontName = fontName(ui.CobFont_Envelope, TEnvelopeTemplate().FontName);
    t.SenderLeft = ui.SpeSenderLeft_Envelope->value();
    t.SenderTop = ui.SpeSenderTop_Envelope->value();
    t.SenderWidth = ui.SpeSenderWidth_Envelope->value();
    t.RecipientLeft = ui.SpeRecipientLeft_Envelope->value();
    t.RecipientTop = ui.SpeRecipientTop_Envelope->value();
    t.RecipientWidth = ui.SpeRecipientWidth_Envelope->value();
    t.FontSizeSender = ui.SpeFontSize_Envelope_Sender->value();
    t.FontSizeRecipient = ui.SpeFontSize_Envelope_Recipient->value();
    t.LongEdgeFeed = ui.CobOrientation_Envelope->currentIndex() == 0;
    t.ContactPerson = ui.ChbContactPerson->isChecked();
    t.RecipientInBorder = ui.ChbRecipientInBorder_Envelope->isChecked();
    t.PrintInvoiceAddress = ui.ChbPrintInvoiceAddress_Envelope->isChecked();
    t.PrintCountry = ui.ChbPrintCountry_Envelope->isChecked();
    t.Quantity = ui.SpeEnvelopeCounter->value();
    t.SenderLogo = ui.ChbSenderLogo->isChecked();
    t.SenderLogoPath = ui.EdLogoPath->text();
    return t;
}

// Reads the label fields back as loadEtiquette() has set them, and in addition the frames box,
// which that function leaves alone.
TEtiquetteTemplate TEnvelopePrintForm::etiquetteLayout() const
{
    TEtiquetteTemplate t;
    t.PageWidth = ui.SpePageWidth_Etiquette->value();
    t.PageHeight = ui.SpePageHeight_Etiqutte->value();
    t.TopMargin = ui.SpeTopmargin_Etiquette->value();
    t.BottomMargin = ui.SpeBottomMargin_Etiquette->value();
    t.LeftMargin = ui.SpeLeftMargin_Etiquette->value();
    t.RightMargin = ui.SpeRightMargin_Etiquette->value();
    t.ColumnPerPage = ui.SpeTicketCount_Etiquette->value();
    t.TicketHeight = ui.SpeTicketHeight_Etiquette->value();
    t.TextWidth = ui.SpeTextWidth_Etiquette->value();
    t.TextHeight = ui.SpeTextHeight_Etiquette->value();
    t.TopCorrection = ui.SpeCorrectionTop_Etiquette->value();
    t.LeftCorrection = ui.SpeCorrectionLeft_Etiquette->value();
    t.FontName = fontName(ui.CobFont_Etiquette, TEtiquetteTemplate().FontName);
    t.FontSize = ui.SpeFontSize_Etiquette->value();
    t.EndlessPageHeight = ui.ChbEndlessHeight_Etiquette->isChecked();
    t.TextCenter = ui.ChbCenter_Etiquette->isChecked();
    t.Orientation = ui.CobOrientation_Etiquette->currentIndex();
    t.TicketBorder = ui.ChbTicketBorder_Etiquette->isChecked();
    t.PrintInvoiceAddress = ui.ChbPrintInvoiceAddress_Etiquette->isChecked();
    t.PrintCountry = ui.ChbPrintCountry_Etiquette->isChecked();
    t.Quantity = ui.SpeEtiquetteCounter->value();
    return t;
}

// Asks for a name, stores the fields under it, then refills the list and loads the stored
// template. It serves the save buttons as well as the question in done().
void TEnvelopePrintForm::saveTemplate(AddressTemplates::Kind kind)
{
    const bool envelope = kind == AddressTemplates::Kind::Envelope;
    QComboBox *list = envelope ? ui.CobEnvelopeTemplates : ui.CobEtiquetteTemplates;
    // The id of the template last loaded into the fields, which the store receives together with
    // the possibly changed name.
    const int currentId = envelope ? m_envelopeId : m_etiquetteId;
    // With no template loaded the id is not above 0, and the proposal is the caption for a new one
    // instead of the list's text.
    const QString proposed =
        currentId > 0 ? list->currentText() : text(u"NewCaption"_s, u"New"_s);
    const QString name = m_askName(
        envelope ? text(u"EnvelopeTemplateSaveCaption"_s, u"Save envelope template"_s)
                 : text(u"EtiquetteTemplateSaveCaption"_s, u"Save label template"_s),
        proposed);
    // Handed to the store, which calls it with the name of the existing template; only a clear yes
    // lets the overwriting go on.
    auto ask = [this](const QString &existing) {
        return m_dialogs.Confirmation(text(u"TemplateOverwriteConfirmation"_s,
                                           u"A template named %1 exists. Overwrite it?"_s)
                                          .arg(existing),
                                      false) == crYes;
    };
    const int saved = envelope ? m_templates.saveEnvelope(currentId, name, envelopeLayout(), ask)
                               : m_templates.saveEtiquette(currentId, name, etiquetteLayout(),
                                                           ask);
    // A result of 0 ends it here: list, fields and the flag for unsaved changes stay as they were.
    if (saved == 0)
        return;
    // The name may be new or changed, so the list is read again, with the saved entry selected.
    fillTemplates(kind, saved);
    // Loading what was just saved makes its id the current one, stores it as the last used and
    // clears the flag.
    envelope ? loadEnvelope(saved) : loadEtiquette(saved);
}

// Removes the entry selected in the list once the user agrees, then shows the first of those left.
void TEnvelopePrintForm::deleteTemplate(AddressTemplates::Kind kind)
{
    const bool envelope = kind == AddressTemplates::Kind::Envelope;
    QComboBox *list = envelope ? ui.CobEnvelopeTemplates : ui.CobEtiquetteTemplates;
    const int id = list->currentData().toInt();
    // The id is tested first, so an empty list brings up no question.
    if (id <= 0 ||
        m_dialogs.Confirmation(text(u"DeleteConfirm"_s, u"Delete?"_s) + u"\r("_s +
                                   list->currentText() + u")"_s,
                               false) != crYes)
        return;
    m_templates.remove(kind, id);
    fillTemplates(kind, 0);
    // The fields still show the deleted template at this point, so the newly selected entry is
    // loaded over them. If none is left, the id is 0 and the load does nothing.
    envelope ? loadEnvelope(list->currentData().toInt()) : loadEtiquette(list->currentData().toInt());
}

// Any problem stops the print: all of them are shown in one warning, and build is not called. The
// result is false in that case.
bool TEnvelopePrintForm::runPrint(const QStringList &problems, const QString &printer,
                                  const std::function<PreparedReport()> &build)
{
    if (!problems.isEmpty()) {
        m_dialogs.Information(problems.join(u'\r'), false, itWarning);
        return false;
    }
    // Passes on two actions, the print itself and a preview. The report is built inside the
    // function given to printDocumentRun(), not before it. The problems are known to be empty
    // here, so the preview fails only when no preview function is set.
    return runLabelPrint(
        m_dialogs, m_form.environment(),
        [&] { printDocumentRun(printer, [&] { return QList<PreparedReport>{build()}; }); },
        [&] { return runPreview(problems, build); });
}

// Gathers what printing and preview both need: the list of problems and a function that builds the
// report. The fields are read once, so the check and the report work from the same layout and
// addresses.
TEnvelopePrintForm::Run TEnvelopePrintForm::envelopeRun() const
{
    const TEnvelopeTemplate layout = envelopeLayout();
    // The quantity goes into the request for the addresses; the print call later receives no
    // number of copies.
    const AddressPrint print(m_form);
    const QList<TEnvelopeData> addresses = print.addresses(
        m_source, m_customerIds, layout.Quantity, layout.PrintInvoiceAddress);
    // The lambda holds its own copies of the addresses and the layout, so it can run after this
    // function has returned, and later edits in the fields do not reach it.
    return {print.envelopeProblems(addresses, layout),
            [addresses, layout] { return AddressPrint::envelopes(addresses, layout); }};
}

// Same steps as envelopeRun(), with one more: each address is turned into a label before the
// check, and the check and the report both use those labels.
TEnvelopePrintForm::Run TEnvelopePrintForm::etiquetteRun() const
{
    const TEtiquetteTemplate layout = etiquetteLayout();
    const AddressPrint print(m_form);
    QList<AddressLabel> labels;
    for (const TEnvelopeData &d : print.addresses(m_source, m_customerIds, layout.Quantity,
                                                  layout.PrintInvoiceAddress))
        labels.append(AddressPrint::label(d));
    // Copies again, since the labels and the layout are local and the function outlives them.
    return {print.labelProblems(labels, layout),
            [labels, layout] { return AddressPrint::labels(labels, layout); }};
}

// The printer comes from the configuration, which the handler of the printer list keeps in step
// with the user's choice.
bool TEnvelopePrintForm::printEnvelopes()
{
    const Run run = envelopeRun();
    return runPrint(run.problems, m_form.environment().config().GetEnvelopePrinter(), run.build);
}

bool TEnvelopePrintForm::printEtiquettes()
{
    const Run run = etiquetteRun();
    return runPrint(run.problems, m_form.environment().config().GetEtiquettePrinter(), run.build);
}

// Takes the same Run as the print, so the preview shows the current fields, but needs no printer.
bool TEnvelopePrintForm::previewEnvelopes()
{
    const Run run = envelopeRun();
    return runPreview(run.problems, run.build);
}

bool TEnvelopePrintForm::previewEtiquettes()
{
    const Run run = etiquetteRun();
    return runPreview(run.problems, run.build);
}

// An empty function is allowed and turns both preview buttons off.
void TEnvelopePrintForm::setPreview(LabelPreview preview)
{
    m_preview = std::move(preview);
    // Tests the member, because the parameter has been moved from by now.
    ui.BuPreviewEnvelope->setEnabled(bool(m_preview));
    ui.BuPreviewEtiquette->setEnabled(bool(m_preview));
}

bool TEnvelopePrintForm::runPreview(const QStringList &problems,
                                    const std::function<PreparedReport()> &build)
{
    // Without a preview function it ends quietly, before the problems are looked at, so no warning
    // appears.
    if (!m_preview)
        return false;
    if (!problems.isEmpty()) {
        m_dialogs.Information(problems.join(u'\r'), false, itWarning);
        return false;
    }
    // The preview gets the function and not a finished report, so it decides when to build. True
    // means only that it was handed over.
    m_preview(build);
    return true;
}

// Runs the dialog from start to end. The window lives on the stack and exec() returns only when it
// is closed.
void ShowEnvelopePrint(TReportForm &form, DialogService &dialogs, AddressSource source,
                       const QList<int> &customerIds, bool labels, QWidget *parent,
                       const LabelPreview &preview)
{
    TEnvelopePrintForm window(form, dialogs, source, customerIds, parent);
    // Needed before exec(), as the preview buttons are disabled until then.
    window.setPreview(preview);
    window.showLabels(labels);
    window.UpdateEnvelopeSizeMenu();
    // The result is not used, because saving is already settled in done() when the call returns.
    window.exec();
}

#include "moc_tenvelopeprintform.cpp"
