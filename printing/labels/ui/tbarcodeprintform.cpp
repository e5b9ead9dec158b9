/*
 * Lets the user set up barcode labels, keep the settings as named templates, and print or preview
 * the result. The controls hold the working state: layout() gathers them into a template, which
 * saving, printing and previewing use, and loadTemplate() writes a stored one back into them.
 * m_templateId is the loaded template, which can differ from the one selected in the list, and
 * m_needSave records edits so that done() can offer to save them. Printing and previewing both
 * pass through runChecks() first. The printer and the check digit switch belong to the program's
 * settings and are stored there as soon as the user changes them.
 */
#include "printing/labels/ui/tbarcodeprintform.h"
#include "printing/labels/ui/labelprintrun.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "printing/engine/printers.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TBarcodePrintForm::TBarcodePrintForm(TReportForm &form, DialogService &dialogs,
                                     const QList<BarcodeLabel> &products, bool selection,
                                     QWidget *parent)
    : QDialog(parent)
    , m_form(form)
    , m_dialogs(dialogs)
    , m_products(products)
    , m_selection(selection)
    , m_templates(form.data())
{
    setObjectName(u"BarcodePrintForm"_s);
    QString caption = text(u"BarcodePrintCaption"_s, u"Barcode print"_s);
    if (selection || products.isEmpty())
        caption += u" - "_s + text(u"AllSelectedProductListCaption"_s, u"All selected products"_s);
    else
        caption += u" - "_s + products.first().Barcode + u" - "_s + products.first().ProductName;
    setWindowTitle(caption);
    // Cancelling the dialog gives an empty name.
    m_askName = [this](const QString &title, const QString &proposed) {
        return QInputDialog::getText(this, title, text(u"SablonNameCaption"_s, u"Name"_s),
                                     QLineEdit::Normal, proposed);
    };
    // The controls must exist before the template list is filled or a template loaded, as both
    // write into them.
    buildUi();
    TConfig &config = m_form.environment().config();
    const int last = config.GetLastBarcodePrintSablonId();
    fillTemplates(last);
    // The remembered template may have been deleted since, so it is loaded only when the list
    // still has it. Otherwise the window opens with the values set in buildUi().
    if (last != 0 && ui.CobSablon->findData(last) >= 0)
        loadTemplate(last);
    // setChecked() does not emit clicked, so showing the setting does not write it back.
    ui.ChbEan13Checksum->setChecked(config.GetEAN13_ChecksumEnabled());
    // The copies count only for one product.
    ui.SpeBarcodeCounter->setEnabled(!selection);
    // A window closed without any edit must not ask about saving.
    m_needSave = false;
}

QString TBarcodePrintForm::text(const QString &key, const QString &fallback) const
{
    return labelsText(m_form.environment(), key, fallback);
}

QSpinBox *TBarcodePrintForm::spin(const QString &name, int minimum, int maximum, int value)
{
    auto *box = new QSpinBox(this);
    box->setObjectName(name);
    // The range has to come before the value: a new spin box ends at 99 and would cut a page width
    // of 210 down to that.
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

QCheckBox *TBarcodePrintForm::check(const QString &name, const QString &key,
                                    const QString &fallback)
{
    auto *box = new QCheckBox(text(key, fallback), this);
    box->setObjectName(name);
    return box;
}

void TBarcodePrintForm::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    auto *templates = new QHBoxLayout;
    ui.CobSablon = new QComboBox(this);
    ui.CobSablon->setObjectName(u"CobSablon"_s);
    const auto button = [this](const QString &name, const QString &key, const QString &fallback) {
        auto *member = new QPushButton(text(key, fallback), this);
        member->setObjectName(name);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a number
        // field would then press one of them.
        member->setAutoDefault(false);
        return member;
    };
    ui.BuLoadSablon = button(u"BuLoadSablon"_s, u"LoadSelectedTemplateCaption"_s,
                             u"Load selected template"_s);
    ui.BuSave = button(u"BuSave"_s, u"SaveCaption"_s, u"Save"_s);
    ui.BuDelete = button(u"BuDelete"_s, u"DeleteCaption"_s, u"Delete"_s);
    templates->addWidget(new QLabel(text(u"BarcodeTemplateCaption"_s, u"Template"_s), this));
    templates->addWidget(ui.CobSablon, 1);
    for (QPushButton *member : {ui.BuLoadSablon, ui.BuSave, ui.BuDelete})
        templates->addWidget(member);
    layout->addLayout(templates);
    layout->addWidget(new QLabel(text(u"ValuesInMillimetresCaption"_s, u"Values in mm"_s), this));

    auto *page = new QGroupBox(text(u"PageSettingsCaption"_s, u"Page settings"_s), this);
    auto *pageForm = new QFormLayout(page);
    ui.SpeTopmargin = spin(u"SpeTopmargin"_s, 0, 9999, 1);
    ui.SpeRightMargin = spin(u"SpeRightMargin"_s, 0, 9999, 1);
    ui.SpeBottomMargin = spin(u"SpeBottomMargin"_s, 0, 9999, 1);
    ui.SpeLeftMargin = spin(u"SpeLeftMargin"_s, 0, 9999, 1);
    ui.SpePageWidth = spin(u"SpePageWidth"_s, 1, 9999, 210);
    ui.SpePageHeight = spin(u"SpePageHeight"_s, 1, 9999, 297);
    ui.ChbEndlessHeight =
        check(u"ChbEndlessHeight"_s, u"EndlessPageHeightCaption"_s, u"Endless page height"_s);
    // Despite the name, this is the number of columns: layout() passes it on as ColumnPerPage.
    ui.SpeTicketCount = spin(u"SpeTicketCount"_s, 1, 9999, 6);
    ui.BuA4 = new QPushButton(u"A4"_s, this);
    ui.BuA4->setObjectName(u"BuA4"_s);
    ui.BuA4->setAutoDefault(false);
    pageForm->addRow(text(u"Felsomargo"_s, u"Top margin"_s), ui.SpeTopmargin);
    pageForm->addRow(text(u"RightMarginCaption"_s, u"Right margin"_s), ui.SpeRightMargin);
    pageForm->addRow(text(u"Alsomargo"_s, u"Bottom margin"_s), ui.SpeBottomMargin);
    pageForm->addRow(text(u"LeftMarginCaption"_s, u"Left margin"_s), ui.SpeLeftMargin);
    pageForm->addRow(text(u"PageWidthCaption"_s, u"Page width"_s), ui.SpePageWidth);
    ui.LaPageHeight = new QLabel(text(u"PageHeightCaption"_s, u"Page height"_s), this);
    pageForm->addRow(ui.LaPageHeight, ui.SpePageHeight);
    pageForm->addRow(QString(), ui.ChbEndlessHeight);
    pageForm->addRow(text(u"TicketCountCaption"_s, u"Columns"_s), ui.SpeTicketCount);
    pageForm->addRow(QString(), ui.BuA4);

    auto *ticket = new QGroupBox(text(u"TicketSettingsCaption"_s, u"Label settings"_s), this);
    auto *ticketForm = new QFormLayout(ticket);
    // The starting limits already tie the two heights together: the label can't go below the
    // barcode's 25 mm, nor the barcode above the label's 30 mm. The connections further down keep
    // this up as the values change.
    ui.SpeTicketHeight = spin(u"SpeTicketHeight"_s, 25, 9999, 30);
    ui.SpeBarcodeHeight = spin(u"SpeBarcodeHeight"_s, 1, 30, 25);
    ui.ChbCenter = check(u"ChbCenter"_s, u"CenterCaption"_s, u"Centre"_s);
    ui.ChbCenter->setChecked(true);
    ui.SpeCorrectionTop = spin(u"SpeCorrectionTop"_s, 0, 9999, 1);
    ui.SpeCorrectionLeft = spin(u"SpeCorrectionLeft"_s, 0, 9999, 1);
    ui.SpeZoom = spin(u"SpeZoom"_s, 1, 5, 1);
    ui.ChbTicketBorder =
        check(u"ChbTicketBorder"_s, u"ShowTicketBorderCaption"_s, u"Label frames"_s);
    ui.ChbBarcodeText =
        check(u"ChbBarcodeText"_s, u"PrintBarcodeTextCaption"_s, u"Print barcode text"_s);
    ui.ChbBarcodeText->setChecked(true);
    ui.ChbRotateBarcode =
        check(u"ChbRotateBarcode"_s, u"RotateBarcodeCaption"_s, u"Rotate barcode"_s);
    ui.ChbPrintProductName =
        check(u"ChbPrintProductName"_s, u"PrintProductNameCaption"_s, u"Print product name"_s);
    ui.ChbPrintProductPrice = check(u"ChbPrintProductPrice"_s, u"PrintProductPriceCaption"_s,
                                    u"Print unit price"_s);
    ui.CobProductNameAlign = new QComboBox(this);
    ui.CobProductNameAlign->setObjectName(u"CobProductNameAlign"_s);
    ui.CobProductNameAlign->addItems({text(u"AlignLeftItem"_s, u"Left"_s),
                                      text(u"AlignCenterItem"_s, u"Centre"_s),
                                      text(u"AlignRightItem"_s, u"Right"_s)});
    ui.CobProductNameAlign->setCurrentIndex(1);
    ui.ChbEan13Checksum = check(u"ChbEan13Checksum"_s, u"Ean13ChecksumPrintCaption"_s,
                                u"Print the check digit"_s);
    ticketForm->addRow(text(u"TicketHeightCaption"_s, u"Label height"_s), ui.SpeTicketHeight);
    ticketForm->addRow(text(u"BarcodeHeightCaption"_s, u"Barcode height"_s),
                       ui.SpeBarcodeHeight);
    ticketForm->addRow(QString(), ui.ChbCenter);
    ticketForm->addRow(text(u"CorrectionCaption"_s, u"Correction"_s), ui.SpeCorrectionTop);
    ticketForm->addRow(QString(), ui.SpeCorrectionLeft);
    ticketForm->addRow(text(u"ZoomInCaption"_s, u"Zoom"_s), ui.SpeZoom);
    for (QCheckBox *box : {ui.ChbTicketBorder, ui.ChbBarcodeText, ui.ChbRotateBarcode,
                           ui.ChbPrintProductName, ui.ChbPrintProductPrice})
        ticketForm->addRow(QString(), box);
    ticketForm->addRow(QString(), ui.CobProductNameAlign);
    ticketForm->addRow(QString(), ui.ChbEan13Checksum);

    auto *settings = new QHBoxLayout;
    settings->addWidget(page);
    settings->addWidget(ticket);
    layout->addLayout(settings);

    auto *footer = new QHBoxLayout;
    ui.SpeBarcodeCounter = spin(u"SpeBarcodeCounter"_s, 1, 9999, 100);
    ui.CobPrinter = new QComboBox(this);
    ui.CobPrinter->setObjectName(u"CobPrinter"_s);
    ui.CobPrinter->addItems(QPrinterInfo::availablePrinterNames());
    // The list is filled before its signal is connected, so opening the window does not change the
    // stored printer. With none stored, the first installed printer stays selected and is stored
    // only when the user changes the selection.
    const QString chosen = m_form.environment().config().GetBarcodePrinter();
    if (!chosen.isEmpty() && ui.CobPrinter->findText(chosen) < 0)
        ui.CobPrinter->addItem(chosen); // shown as chosen; the print tells when it is not there
    ui.CobPrinter->setCurrentText(chosen);
    ui.BuPreview = button(u"BuPreview"_s, u"PrintPreviewSzamla"_s, u"Print preview"_s);
    // Stays disabled until setPreview() brings a function to show the preview with.
    ui.BuPreview->setEnabled(false);
    ui.BuPrint = button(u"BuPrint"_s, u"PrintCaption"_s, u"Print"_s);
    ui.BuClose = button(u"BuClose"_s, u"CloseCaption"_s, u"Close"_s);
    footer->addWidget(new QLabel(text(u"PrintCountCaption"_s, u"Copies"_s), this));
    footer->addWidget(ui.SpeBarcodeCounter);
    footer->addWidget(new QLabel(text(u"PrinterListCaption"_s, u"Printer"_s) + u":"_s, this));
    footer->addWidget(ui.CobPrinter, 1);
    for (QPushButton *member : {ui.BuPreview, ui.BuPrint, ui.BuClose})
        footer->addWidget(member);
    layout->addLayout(footer);

    // The number fields and the centre and roll boxes make the template worth saving.
    for (QSpinBox *box : {ui.SpeTopmargin, ui.SpeRightMargin, ui.SpeBottomMargin,
                          ui.SpeLeftMargin, ui.SpePageWidth, ui.SpePageHeight, ui.SpeTicketCount,
                          ui.SpeTicketHeight, ui.SpeBarcodeHeight, ui.SpeCorrectionTop,
                          ui.SpeCorrectionLeft, ui.SpeZoom})
        connect(box, &QSpinBox::valueChanged, this, [this] {
            // setValue() emits valueChanged as well, so without this test loading a template would
            // look like an edit by the user.
            if (!m_loading)
                m_needSave = true;
        });
    // clicked comes only from the user, not from setChecked(), so these boxes need no test of
    // m_loading.
    for (QCheckBox *box : {ui.ChbCenter, ui.ChbEndlessHeight})
        connect(box, &QCheckBox::clicked, this, [this] { m_needSave = true; });
    // toggled also fires when loadTemplate() sets a box, so the enabled fields follow a loaded
    // template too.
    for (QCheckBox *box : {ui.ChbCenter, ui.ChbEndlessHeight, ui.ChbPrintProductName,
                           ui.ChbPrintProductPrice})
        connect(box, &QCheckBox::toggled, this, [this] { followSwitches(); });
    // The label is never lower than its barcode.
    connect(ui.SpeTicketHeight, &QSpinBox::valueChanged, this,
            [this](int height) { ui.SpeBarcodeHeight->setMaximum(height); });
    // The other half of the rule: with the barcode at 40 mm the label can't be set below 40 mm.
    // Raising the label to 50 mm lets the barcode grow up to 50 mm.
    connect(ui.SpeBarcodeHeight, &QSpinBox::valueChanged, this,
            [this](int height) { ui.SpeTicketHeight->setMinimum(height); });
    connect(ui.ChbEan13Checksum, &QCheckBox::clicked, this, [this](bool on) {
        m_form.environment().config().SetEAN13_ChecksumEnabled(on);
    });
    // Both values pass through valueChanged, so a real change of size marks the template as
    // edited.
    connect(ui.BuA4, &QPushButton::clicked, this, [this] {
        ui.SpePageWidth->setValue(210);
        ui.SpePageHeight->setValue(297);
    });
    connect(ui.BuLoadSablon, &QPushButton::clicked, this, [this] {
        if (ui.CobSablon->count() > 0)
            loadTemplate(ui.CobSablon->currentData().toInt());
    });
    connect(ui.BuSave, &QPushButton::clicked, this, [this] { saveTemplate(); });
    connect(ui.BuDelete, &QPushButton::clicked, this, [this] { deleteTemplate(); });
    connect(ui.CobPrinter, &QComboBox::currentTextChanged, this, [this](const QString &p) {
        m_form.environment().config().SetBarcodePrinter(p);
    });
    connect(ui.BuPreview, &QPushButton::clicked, this, [this] { previewLabels(); });
    connect(ui.BuPrint, &QPushButton::clicked, this, [this] { printLabels(); });
    // Closing goes through reject() to done(), where unsaved edits are offered for saving.
    connect(ui.BuClose, &QPushButton::clicked, this, &QDialog::reject);
    // The boxes got their first state before the signals were connected, so the dependent fields
    // are brought into line once by hand.
    followSwitches();
}

void TBarcodePrintForm::setPreview(Preview preview)
{
    // An empty function switches the preview off: the button is disabled and previewRows() returns
    // false.
    m_preview = std::move(preview);
    ui.BuPreview->setEnabled(bool(m_preview));
}

void TBarcodePrintForm::followSwitches()
{
    // Only the enabled state changes here. A disabled field keeps its value and layout() still
    // reads it, so switching a box on and off again loses nothing.
    const bool roll = ui.ChbEndlessHeight->isChecked();
    ui.SpePageHeight->setEnabled(!roll);
    ui.LaPageHeight->setEnabled(!roll);
    ui.SpeTicketCount->setEnabled(!roll);
    const bool centred = ui.ChbCenter->isChecked();
    ui.SpeCorrectionTop->setEnabled(!centred);
    ui.SpeCorrectionLeft->setEnabled(!centred);
    ui.CobProductNameAlign->setEnabled(ui.ChbPrintProductName->isChecked() ||
                                       ui.ChbPrintProductPrice->isChecked());
}

void TBarcodePrintForm::fillTemplates(int selectId)
{
    ui.CobSablon->clear();
    for (const AddressTemplates::Entry &entry : m_templates.list(AddressTemplates::Kind::Barcode))
        ui.CobSablon->addItem(entry.name, entry.id);
    // An id that is not in the list, such as 0 for no loaded template, selects the first entry.
    // This only selects; the fields change when loadTemplate() is called.
    ui.CobSablon->setCurrentIndex(qMax(0, ui.CobSablon->findData(selectId)));
    ui.BuLoadSablon->setEnabled(ui.CobSablon->count() > 0);
    ui.CobSablon->setEnabled(ui.CobSablon->count() > 0);
}

void TBarcodePrintForm::loadTemplate(int id)
{
    if (id <= 0)
        return;
    // Stays set until the last field and limit is written, as changing a limit can also change a
    // value and emit valueChanged.
    m_loading = true;
    const TBarcodeTemplate t = m_templates.loadBarcode(id, layout());
    // Lift the height limits while both heights change.
    ui.SpeBarcodeHeight->setMaximum(9999);
    // With a 25 mm barcode on show the label's minimum is 25, and a template with a 20 mm label
    // would be held at 25 without this step.
    ui.SpeTicketHeight->setMinimum(1);
    const LabelSheet &sheet = t.Sheet;
    ui.SpeTopmargin->setValue(sheet.TopMargin);
    ui.SpePageWidth->setValue(sheet.PageWidth);
    ui.SpeRightMargin->setValue(sheet.RightMargin);
    ui.SpeLeftMargin->setValue(sheet.LeftMargin);
    ui.SpeBottomMargin->setValue(sheet.BottomMargin);
    ui.SpePageHeight->setValue(sheet.PageHeight);
    ui.ChbEndlessHeight->setChecked(sheet.EndlessPageHeight);
    ui.SpeTicketCount->setValue(sheet.ColumnPerPage);
    ui.ChbCenter->setChecked(t.BarcodeCenter);
    ui.SpeCorrectionTop->setValue(t.TopCorrection);
    ui.SpeTicketHeight->setValue(sheet.TicketHeight);
    ui.SpeCorrectionLeft->setValue(t.LeftCorrection);
    ui.SpeBarcodeHeight->setValue(t.BarcodeHeight);
    ui.ChbBarcodeText->setChecked(t.PrintBarcodeText);
    ui.ChbRotateBarcode->setChecked(t.RotateBarcode);
    ui.SpeZoom->setValue(t.Zoom);
    // Setting a height to the value it already has emits no signal, so the connections can't be
    // relied on to restore the limits lifted above.
    ui.SpeBarcodeHeight->setMaximum(ui.SpeTicketHeight->value());
    ui.SpeTicketHeight->setMinimum(ui.SpeBarcodeHeight->value());
    // The id from resolve(), not the one asked for, becomes the loaded template; it is also
    // remembered for the next opening and selected in the list.
    m_templateId = m_templates.resolve(AddressTemplates::Kind::Barcode, id);
    m_form.environment().config().SetLastBarcodePrintSablonId(m_templateId);
    ui.CobSablon->setCurrentIndex(qMax(0, ui.CobSablon->findData(m_templateId)));
    m_loading = false;
    m_needSave = false;
}

TBarcodeTemplate TBarcodePrintForm::layout() const
{
    TBarcodeTemplate t;
    // The values are matched to the fields of LabelSheet by position: width, height, top, bottom,
    // left, right, roll, label height, columns. Nearly all are int, so a swapped pair would still
    // compile and only show up on paper.
    t.Sheet = {ui.SpePageWidth->value(),    ui.SpePageHeight->value(),
               ui.SpeTopmargin->value(),    ui.SpeBottomMargin->value(),
               ui.SpeLeftMargin->value(),   ui.SpeRightMargin->value(),
               ui.ChbEndlessHeight->isChecked(), ui.SpeTicketHeight->value(),
               ui.SpeTicketCount->value()};
    t.BarcodeHeight = ui.SpeBarcodeHeight->value();
    t.TopCorrection = ui.SpeCorrectionTop->value();
    t.LeftCorrection = ui.SpeCorrectionLeft->value();
    t.BarcodeCenter = ui.ChbCenter->isChecked();
    t.PrintBarcodeText = ui.ChbBarcodeText->isChecked();
    t.RotateBarcode = ui.ChbRotateBarcode->isChecked();
    t.Zoom = ui.SpeZoom->value();
    t.TicketBorder = ui.ChbTicketBorder->isChecked();
    t.PrintProductName = ui.ChbPrintProductName->isChecked();
    t.PrintProductPrice = ui.ChbPrintProductPrice->isChecked();
    t.ProductNameAlign = ui.CobProductNameAlign->currentIndex();
    return t;
}

void TBarcodePrintForm::saveTemplate()
{
    // An id of 0 means that no template is loaded, and the name of a new one is proposed.
    const QString proposed = m_templateId > 0 ? ui.CobSablon->currentText()
                                              : text(u"NewSablonName"_s, u"New template"_s);
    const QString name =
        m_askName(text(u"SablonSaveCaption"_s, u"Save template"_s), proposed);
    // Asked by saveBarcode() with the name of an existing template; any answer but yes refuses the
    // overwrite.
    auto ask = [this](const QString &existing) {
        return m_dialogs.Confirmation(text(u"TemplateOverwriteConfirmation"_s,
                                           u"A template named %1 exists. Overwrite it?"_s)
                                          .arg(existing),
                                      false) == crYes;
    };
    // A result of 0 means nothing was saved. The fields and m_needSave then stay as they are.
    const int saved = m_templates.saveBarcode(m_templateId, name, layout(), ask);
    if (saved == 0)
        return;
    // The list is refilled first so that it contains the saved entry, which loadTemplate() then
    // selects. Loading also makes it the current template and clears m_needSave.
    fillTemplates(saved);
    loadTemplate(saved);
}

void TBarcodePrintForm::deleteTemplate()
{
    // The entry selected in the list is deleted, which need not be the loaded one. An empty list
    // gives id 0 and ends here without a question.
    const int id = ui.CobSablon->currentData().toInt();
    if (id <= 0 ||
        m_dialogs.Confirmation(text(u"DeleteConfirm"_s, u"Delete?"_s) + u"\r("_s +
                                   ui.CobSablon->currentText() + u")"_s,
                               false) != crYes)
        return;
    m_templates.remove(AddressTemplates::Kind::Barcode, id);
    // The fields keep their values after their template is gone, and the next save starts a new
    // one. Deleting another template leaves the loaded one selected.
    if (id == m_templateId)
        m_templateId = 0;
    fillTemplates(m_templateId);
}

BarcodeLabels::Rows TBarcodePrintForm::labelRows() const
{
    // A selection gets one label for each product, whatever the disabled copies field shows.
    return BarcodeLabels(m_form).rows(m_products, m_selection ? 1 : ui.SpeBarcodeCounter->value(),
                                      m_form.environment().config().GetEAN13_ChecksumEnabled());
}

bool TBarcodePrintForm::runChecks(BarcodeLabels::Rows &rows)
{
    const BarcodeLabels labels(m_form);
    rows = labelRows();
    // Skipped products only bring a warning and the run goes on; a layout problem stops it. The
    // caller's rows are filled in both cases.
    if (const QString skipped = labels.skippedMessage(rows); !skipped.isEmpty())
        m_dialogs.Information(skipped, false, itWarning);
    if (const QString problem = labels.layoutProblem(rows, layout()); !problem.isEmpty()) {
        m_dialogs.Information(problem, false, itWarning);
        return false;
    }
    return true;
}

bool TBarcodePrintForm::printLabels()
{
    // The rows are made once, so a preview shown in place of the print has the same labels. The
    // callbacks may hold them by reference because runLabelPrint() calls them before it returns.
    BarcodeLabels::Rows rows;
    if (!runChecks(rows))
        return false;
    return runLabelPrint(
        m_dialogs, m_form.environment(),
        [&] {
            BarcodeLabels(m_form).print(rows.labels, layout(),
                                        m_form.environment().config().GetEgysegar_In_Brutto(),
                                        ui.CobPrinter->currentText());
        },
        [&] { return previewRows(rows); });
}

bool TBarcodePrintForm::previewLabels()
{
    BarcodeLabels::Rows rows;
    // The preview function is tested first, so no warnings appear when there is nothing to show
    // the labels with.
    if (!m_preview || !runChecks(rows))
        return false;
    return previewRows(rows);
}

bool TBarcodePrintForm::previewRows(const BarcodeLabels::Rows &rows)
{
    if (!m_preview)
        return false;
    const TBarcodeTemplate l = layout();
    const bool gross = m_form.environment().config().GetEgysegar_In_Brutto();
    // Labels, layout and price setting are copied into the function, so later edits in the window
    // don't alter what it builds. It still reaches the report form through this window, which must
    // exist whenever the function is called.
    m_preview([this, labels = rows.labels, l, gross] {
        return BarcodeLabels(m_form).build(labels, l, gross);
    });
    // True means the labels were handed to the preview; runLabelPrint() then leaves out its
    // printer message.
    return true;
}

void TBarcodePrintForm::done(int result)
{
    // The flag is cleared before the question, so it is asked once even if done() runs again. The
    // window closes whatever the answer, also when the save is given up at the name.
    if (m_needSave) {
        m_needSave = false;
        if (m_dialogs.Confirmation(text(u"SaveChangesConfirmation"_s, u"Save the changes?"_s),
                                   false) == crYes)
            saveTemplate();
    }
    QDialog::done(result);
}

void ShowBarcodePrint(TReportForm &form, DialogService &dialogs,
                      const QList<BarcodeLabel> &products, bool selection,
                      const TBarcodePrintForm::Preview &preview, QWidget *parent)
{
    TBarcodePrintForm window(form, dialogs, products, selection, parent);
    // Has to come before exec(), which returns only after the window is closed.
    window.setPreview(preview);
    window.exec();
}

#include "moc_tbarcodeprintform.cpp"
