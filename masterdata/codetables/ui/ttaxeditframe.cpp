/*
 * Edits one VAT rate on the current row of the data set it is given, which must accept changes
 * while the form is open. Name and value are locked at first; the menu fills them from a preset
 * or, where allowed, opens them for manual entry. Both choices change the row through TaxRates and
 * then call showRow, so the widgets follow the row. On OK the flags and the legal text are written
 * to the row, and confirmEdit judges name and value.
 */
#include "masterdata/codetables/ui/ttaxeditframe.h"

#include "masterdata/codetables/taxrates.h"
#include "masterdata/codetables/ui/codetableballoon.h"

#include "foundation/dataset/dataset.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/slotguard.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

TTaxEditFrame::TTaxEditFrame(TaxRates &rates, DataSet &taxT, const QString &legalTextSetting,
                             QWidget *parent)
    : TCodeTableForm(parent)
    , m_rates(rates)
    , m_taxT(taxT)
    , m_legalTextSetting(legalTextSetting)
{
    setObjectName(u"TaxEditFrame"_s);
    auto *form = new QFormLayout;
    body()->addLayout(form);
    ui.EdTaxName = new QLineEdit(PaMain());
    ui.EdTaxName->setObjectName(u"EdTaxName"_s);
    ui.EdTaxName->setMaxLength(32);
    ui.EdTaxValue = new QLineEdit(PaMain());
    ui.EdTaxValue->setObjectName(u"EdTaxValue"_s);
    ui.EdTaxValue->setMaxLength(5);
    ui.BuVatCodes = new QPushButton(u"..."_s, PaMain());
    ui.BuVatCodes->setObjectName(u"BuVatCodes"_s);
    ui.BuVatCodes->setAutoDefault(false);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(ui.EdTaxName, 1);
    nameRow->addWidget(ui.BuVatCodes);
    auto *valueRow = new QHBoxLayout;
    valueRow->addWidget(ui.EdTaxValue);
    valueRow->addWidget(new QLabel(u"%"_s, PaMain()));
    valueRow->addStretch(1);
    ui.LaTaxName = new QLabel(PaMain());
    ui.LaTaxValue = new QLabel(PaMain());
    form->addRow(ui.LaTaxName, nameRow);
    form->addRow(ui.LaTaxValue, valueRow);

    ui.ChbDefault = new QCheckBox(PaMain());
    ui.ChbDefault->setObjectName(u"ChbDefault"_s);
    ui.ChbActive = new QCheckBox(text(u"ActiveCaption"_s), PaMain());
    ui.ChbActive->setObjectName(u"ChbActive"_s);
    ui.ChbActive->setToolTip(text(u"VatRateInactiveHint"_s,
                                  u"A régi, már nem használatos áfakulcsokat inaktívvá lehet "
                                  "tenni, hogy ne zavarjanak kiválasztásnál"_s));
    ui.ChbInForeignSales = new QCheckBox(text(u"UsedForForeignSalesCaption"_s), PaMain());
    ui.ChbInForeignSales->setObjectName(u"ChbInForeignSales"_s);
    ui.ChbInForeignSales->setToolTip(
        text(u"VatRateForeignSalesHint"_s,
             u"A programban ezentúl meg lehet adni egy áfakulcsnál, hogy használatos-e külföldi "
             "értékesítéshez (deviza számla v. export számla). Számlakészítéskor az így megadott "
             "kulcsok közül lehet választani az opció bekapcsolásakor, amit aztán a program a "
             "teljes számlára alkalmazni fog."_s) +
        u"\n\n"_s +
        text(u"VatRateLegalTextHint"_s,
             u"Minden kulcshoz tartozhat egy jogi szöveg, ami megjelenik majd a számlán. Korábban "
             "ez a szöveg a számlabeállításoknál volt megadható és nem függött a kulcsól."_s));
    body()->addWidget(ui.ChbDefault);
    body()->addWidget(ui.ChbActive);
    body()->addWidget(ui.ChbInForeignSales);
    ui.LaAdditionalText = new QLabel(text(u"SupplementaryLegalTextCaption"_s) + u':', PaMain());
    body()->addWidget(ui.LaAdditionalText);
    auto *legalRow = new QHBoxLayout;
    ui.EdAdditionalText = new QLineEdit(PaMain());
    ui.EdAdditionalText->setObjectName(u"EdAdditionalText"_s);
    ui.EdAdditionalText->setMaxLength(255);
    ui.BuCopyLegalText = new QPushButton(u"<<"_s, PaMain());
    ui.BuCopyLegalText->setObjectName(u"BuCopyLegalText"_s);
    ui.BuCopyLegalText->setAutoDefault(false);
    ui.BuCopyLegalText->setToolTip(text(u"CopyEarlierLegalTextHint"_s));
    legalRow->addWidget(ui.EdAdditionalText, 1);
    legalRow->addWidget(ui.BuCopyLegalText);
    body()->addLayout(legalRow);

    ui.PmVatCodes = new QMenu(this);
    ui.PmVatCodes->setObjectName(u"PmVatCodes"_s);
    for (const TaxPreset &preset : taxPresets()) {
        QAction *action = ui.PmVatCodes->addAction(preset.caption);
        // The slot keeps a reference to the preset, so taxPresets() has to return a list that
        // lives longer than this form.
        connect(action, &QAction::triggered, this,
                [this, &preset] { runGuarded(this, [this, &preset] { choosePreset(preset); }); });
        if (preset.separatorAfter)
            ui.PmVatCodes->addSeparator();
    }
    QAction *manual = ui.PmVatCodes->addAction(manualTaxEntryCaption());
    manual->setObjectName(u"MiManualEntry"_s);
    connect(manual, &QAction::triggered, this,
            [this] { runGuarded(this, [this] { chooseManualEntry(); }); });
    connect(ui.BuVatCodes, &QPushButton::clicked, this,
            [this] { ui.PmVatCodes->popup(QCursor::pos()); });
    connect(ui.ChbInForeignSales, &QCheckBox::toggled, this, [this] { foreignSalesChanged(); });
    // Replaces the typed text with the one handed to the constructor; the row gets it only on OK.
    connect(ui.BuCopyLegalText, &QPushButton::clicked, this,
            [this] { ui.EdAdditionalText->setText(m_legalTextSetting); });

    showRow();
    // Even a new rate has to go through the menu: a preset may open the value, manual entry opens
    // both fields.
    ui.EdTaxName->setEnabled(false);
    ui.EdTaxValue->setEnabled(false);
    setClientSize(460, 300);
}

void TTaxEditFrame::setTexts()
{
    TCodeTableForm::setTexts();
    SetVisualCaption(text(u"ModCikkAfaCaption"_s));
    static_cast<QLabel *>(ui.LaTaxName)->setText(text(u"TaxNameCaption"_s) + u':');
    static_cast<QLabel *>(ui.LaTaxValue)->setText(text(u"TaxValueCaption"_s) + u':');
    ui.ChbDefault->setText(text(u"DefaultSimpleCaption"_s));
}

// Refills the widgets from the row and so drops what was typed or ticked but not yet written
// there. It runs at the start and after each change the menu makes to the row.
void TTaxEditFrame::showRow()
{
    ui.EdTaxName->setText(m_taxT.fieldByName(u"NAME"_s).asString());
    // A null value shows as an empty field, not as 0; chooseManualEntry makes the same
    // distinction.
    const Field &value = m_taxT.fieldByName(u"TAXVALUE"_s);
    ui.EdTaxValue->setText(value.isNull() ? QString() : QString::number(value.asFloat()));
    ui.ChbDefault->setChecked(m_taxT.fieldByName(u"ISDEFAULT"_s).asInteger() == 1);
    ui.ChbActive->setChecked(m_taxT.fieldByName(u"ISACTIVE"_s).asInteger() == 1);
    ui.ChbInForeignSales->setChecked(m_taxT.fieldByName(u"INFOREIGNSALES"_s).asInteger() == 1);
    ui.EdAdditionalText->setText(m_taxT.fieldByName(u"ADDITIONALTEXT"_s).asString());
    // Called directly because toggled is sent only when setChecked changes the state: a box that
    // was off and stays off would leave the legal text enabled.
    foreignSalesChanged();
}

// The legal text can be edited only for a rate used in foreign sales. Switching the box off
// disables the text but keeps it, and okClicked writes it either way.
void TTaxEditFrame::foreignSalesChanged()
{
    const bool on = ui.ChbInForeignSales->isChecked();
    ui.LaAdditionalText->setEnabled(on);
    ui.EdAdditionalText->setEnabled(on);
    ui.BuCopyLegalText->setEnabled(on);
}

// Sets the menu button and the focus once, so that a later activation doesn't take the focus from
// the field in use. With name and value locked, the focus starts on the menu button, or on OK if
// codeMenuEnabled turns the menu off for this row.
void TTaxEditFrame::FormActivate()
{
    TCodeTableForm::FormActivate();
    if (m_activated)
        return;
    m_activated = true;
    ui.BuVatCodes->setEnabled(m_rates.codeMenuEnabled(m_taxT));
    if (ui.BuVatCodes->isEnabled())
        ui.BuVatCodes->setFocus();
    else
        BuOk()->setFocus();
}

// applyPreset has to come before showRow, which reads the result from the row. The name stays
// locked with a preset, and the value opens only if the preset allows it.
void TTaxEditFrame::choosePreset(const TaxPreset &preset)
{
    TaxRates::applyPreset(m_taxT, preset);
    showRow();
    ui.EdTaxName->setEnabled(false);
    ui.EdTaxValue->setEnabled(preset.valueEditable);
}

// Clears name and value for free typing, unless the rate is already used on an invoice.
void TTaxEditFrame::chooseManualEntry()
{
    const bool empty = m_taxT.fieldByName(u"NAME"_s).asString().isEmpty() &&
                       m_taxT.fieldByName(u"TAXVALUE"_s).isNull();
    // A row being inserted, or one with neither name nor value, passes without a lookup; otherwise
    // a rate in use ends the method with nothing changed. An empty name with the value 0 doesn't
    // count as empty, since the value has to be null.
    if (m_taxT.state() != DataSetState::Insert && !empty &&
        m_rates.usedOnInvoice(int(m_taxT.fieldByName(u"ID"_s).asInteger())))
        return;
    ui.EdTaxName->setEnabled(true);
    ui.EdTaxValue->setEnabled(true);
    // The row is cleared before showRow, which would otherwise put the old name and value back
    // into the fields.
    TaxRates::clearForManualEntry(m_taxT);
    showRow();
    ui.EdTaxName->setFocus();
    CodeTableBalloon::showAtControl(ui.EdTaxName, text(u"WarningCaption"_s) + u" !"_s,
                                    text(u"VatRateManualEntryWarning"_s,
                                         u"Kitöltésnél figyeljen, hogy a megadott adatok "
                                         "összhangban legyenek a hatályos jogszabályokkal!"_s));
}

// Flags and legal text go to the row before the check, so they stay there after a refusal and are
// written anew at the next OK. Name and value are passed to confirmEdit as typed, and only the
// result None returns true.
bool TTaxEditFrame::okClicked()
{
    m_taxT.fieldByName(u"ISDEFAULT"_s).setAsInteger(ui.ChbDefault->isChecked() ? 1 : 0);
    m_taxT.fieldByName(u"ISACTIVE"_s).setAsInteger(ui.ChbActive->isChecked() ? 1 : 0);
    m_taxT.fieldByName(u"INFOREIGNSALES"_s)
        .setAsInteger(ui.ChbInForeignSales->isChecked() ? 1 : 0);
    m_taxT.fieldByName(u"ADDITIONALTEXT"_s).setAsString(ui.EdAdditionalText->text());
    switch (m_rates.confirmEdit(m_taxT, ui.EdTaxName->text(), ui.EdTaxValue->text(),
                                ui.ChbDefault->isChecked())) {
    case TaxEditProblem::None:
        return true;
    case TaxEditProblem::MissingName:
        refuseAt(ui.EdTaxName, text(u"MissingDataInformation"_s));
        break;
    case TaxEditProblem::MissingValue:
        refuseAt(ui.EdTaxValue, text(u"MissingDataInformation"_s));
        break;
    case TaxEditProblem::DuplicateName:
        // The form holds no services of its own, so the message goes through those of m_rates.
        m_rates.services().dialogs.Information(text(u"CikkExistsError"_s), false, itWarning);
        break;
    case TaxEditProblem::ValueOutOfRange:
        m_rates.services().dialogs.Information(text(u"AfaIsWrongWarning"_s), false, itWarning);
        ui.EdTaxValue->setFocus();
        break;
    }
    return false;
}

#include "moc_ttaxeditframe.cpp"
