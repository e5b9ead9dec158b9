/*
 * Lets the user pick an old and a new VAT rate and has TaxRates carry out the move. The
 * constructor takes its own copy of the transfer entries and fills both lists from it in the same
 * order, so a list index is also an index into m_entries. okClicked goes through its checks and
 * questions in turn, calls the transfer, and at the end looks up the new rate in TaxT to keep its
 * ID in the configuration.
 */
#include "masterdata/codetables/ui/ttaxacrossform.h"

#include "masterdata/codetables/ui/codetableballoon.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TTaxAcrossForm::TTaxAcrossForm(TaxRates &rates, QWidget *parent)
    : TCodeTableForm(parent)
    , m_rates(rates)
    , m_entries(rates.transferEntries())
{
    setObjectName(u"TaxAcrossForm"_s);
    auto *explanation =
        new QLabel(text(u"VatTransferExplanationCaption"_s,
                        u"Az átvezetéssel lehetőség van, egy lépésben változtatni, az összes, egy "
                        "adókategóriába tartozó termék áfakulcsán."_s),
                   PaMain());
    explanation->setWordWrap(true);
    body()->addWidget(explanation);
    auto *grid = new QGridLayout;
    body()->addLayout(grid);
    ui.LaOldTax = new QLabel(PaMain());
    ui.LaNewTax = new QLabel(PaMain());
    ui.CbOldTax = new QComboBox(PaMain());
    ui.CbOldTax->setObjectName(u"CbOldTax"_s);
    ui.CbNewTax = new QComboBox(PaMain());
    ui.CbNewTax->setObjectName(u"CbNewTax"_s);
    ui.PaOldValue = new QLabel(PaMain());
    ui.PaOldValue->setObjectName(u"PaOldValue"_s);
    ui.PaNewValue = new QLabel(PaMain());
    ui.PaNewValue->setObjectName(u"PaNewValue"_s);
    grid->addWidget(ui.LaOldTax, 0, 0);
    grid->addWidget(ui.CbOldTax, 0, 1);
    grid->addWidget(ui.PaOldValue, 0, 2);
    grid->addWidget(ui.LaNewTax, 1, 0);
    grid->addWidget(ui.CbNewTax, 1, 1);
    grid->addWidget(ui.PaNewValue, 1, 2);
    ui.ChbNetPrice = new QCheckBox(text(u"RecalculateNetUnitPriceCaption"_s), PaMain());
    ui.ChbNetPrice->setObjectName(u"ChbNetPrice"_s);
    body()->addWidget(ui.ChbNetPrice);

    for (const TaxTransferEntry &entry : m_entries) {
        ui.CbOldTax->addItem(entry.name);
        ui.CbNewTax->addItem(entry.name);
    }
    // Shows the percentage of the selected entry, 27% for the value 27. An empty list has index
    // -1, which must not reach m_entries, so the panel is left blank.
    const auto showValue = [this](QComboBox *list, QLabel *panel) {
        const int index = list->currentIndex();
        panel->setText(index < 0 ? QString()
                                 : QString::number(m_entries.at(index).value) + u'%');
    };
    connect(ui.CbOldTax, &QComboBox::currentIndexChanged, this,
            [=, this] { showValue(ui.CbOldTax, ui.PaOldValue); });
    connect(ui.CbNewTax, &QComboBox::currentIndexChanged, this,
            [=, this] { showValue(ui.CbNewTax, ui.PaNewValue); });
    // The lists were filled before their signals were connected, so the first values have to be
    // shown by hand.
    showValue(ui.CbOldTax, ui.PaOldValue);
    showValue(ui.CbNewTax, ui.PaNewValue);
    BuOk()->setObjectName(u"BuAtvezetes"_s);
    // Without entries there is nothing to move.
    BuOk()->setEnabled(!m_entries.isEmpty());
    setClientSize(460, 220);
}

void TTaxAcrossForm::setTexts()
{
    TCodeTableForm::setTexts();
    SetVisualCaption(text(u"AtvezetesCaption"_s));
    BuOk()->setText(text(u"AtvezetesCaption"_s));
    BuCancel()->setText(text(u"CloseCaption"_s));
    ui.LaOldTax->setText(text(u"OldTaxCaption"_s));
    ui.LaNewTax->setText(text(u"NewTaxCaption"_s));
}

// Takes the percentage from the panel, so the panel must show the same entry as index: name A and
// panel 27% give A (27%).
QString TTaxAcrossForm::entryText(int index, const QLabel *valuePanel) const
{
    return m_entries.at(index).name + u" ("_s + valuePanel->text() + u')';
}

// A missing selection, a refused net price warning or a rate not allowed for the webshop returns
// false before anything is changed.
bool TTaxAcrossForm::okClicked()
{
    CodeTableServices &services = m_rates.services();
    DialogService &dialogs = services.dialogs;
    const int from = ui.CbOldTax->currentIndex();
    const int to = ui.CbNewTax->currentIndex();
    if (from < 0 || to < 0)
        return false;
    const bool netPrice = ui.ChbNetPrice->isChecked();
    if (netPrice &&
        dialogs.Confirmation(text(u"VatTransferNetPriceChangesConfirm"_s,
                                  u"Figyelem! A beállítás alapján a nettó egységár fog "
                                  "módosulni, a bruttó pedig nem változik, biztosan folytatja?"_s),
                             false) != crYes)
        return false;
    // Refers to the form's own copy, so name and ID stay as they were picked while the transfer
    // runs.
    const TaxTransferEntry &destination = m_entries.at(to);
    // With the webshop on, the new rate has to pass IsWSTax; the old one isn't checked.
    if (services.webshopEnabled() && !services.data.IsWSTax(destination.id)) {
        refuseAt(ui.CbNewTax, text(u"OnlyWebshopVatRateWarning"_s));
        return false;
    }
    // The first replacement uses up the first %s, so the second search finds the next one. The
    // translated text must therefore hold two of them, the one for the old rate first.
    QString question = text(u"AtvezetConfirm"_s);
    question.replace(question.indexOf(u"%s"_s), 2, entryText(from, ui.PaOldValue));
    question.replace(question.indexOf(u"%s"_s), 2, entryText(to, ui.PaNewValue));
    if (dialogs.Confirmation(question, false) == crYes) {
        // Every outcome other than Done is reported as a failed archiving of the database.
        if (m_rates.transfer(m_entries.at(from), destination, netPrice) ==
            TaxTransferOutcome::Done)
            dialogs.Information(text(u"VatTransferDoneInformation"_s), false, itInformation);
        else
            dialogs.Information(text(u"VatTransferArchiveFailedWarning"_s,
                                     u"Az adatbázis archiválása nem sikerült, ezért az átvezetés "
                                     "elmaradt!"_s),
                                false, itWarning);
    }
    DataSet &taxT = services.data.TaxT;
    // locate moves TaxT to the new rate, and the ID is read from that row. Without a configuration
    // object nothing is stored.
    if (taxT.locate(u"NAME"_s, destination.name)) {
        if (TConfig *config = services.shell.config())
            config->SetLastAfaID(int(taxT.fieldByName(u"ID"_s).asInteger()));
    }
    return true;
}

#include "moc_ttaxacrossform.cpp"
