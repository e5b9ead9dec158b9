// The invoice page's fee controls of the totals and of a line: the fee shares beside the totals,
// the product fee button that picks the fee items of the current line's product, and the weight
// editor of the line's fee lines.

#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/namedwidget.h"
#include "invoice/editor/ui/pageeventfilter.h"

#include "invoice/editor/invoicefees.h"
#include "invoice/editor/invoicegrid.h"
#include "invoice/editor/invoiceheader.h"
#include "invoice/editor/invoicelines.h"
#include "invoice/editor/invoicetotals.h"

#include "data/datamodule/tdataform.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "masterdata/products/ui/tproductenvfeeeditform.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The parent owns the label. The object name is set so that the label can be found by name.
QLabel *feeLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}


} // namespace

// Needs the totals and the line fee panel to exist, so buildLineGrid has to run earlier. Each
// group is made only if its neighbour sits in a box layout; the methods that use the labels and
// the button test the pointers for that reason.
void TInvoiceFrame::buildFeeControls()
{
    // The fee shares of the totals, before the totals.
    QWidget *sumsParent = ui.PaSumNetto->parentWidget();
    if (QBoxLayout *sums = boxLayoutHolding(sumsParent->layout(), ui.PaSumNetto)) {
        fee.ImEnvFeeSum = feeLabel(sumsParent, u"ImEnvFeeSum"_s, QString());
        // The colon is added in the callback, so it is kept whenever the caption is set through
        // it.
        m_texts.text(fee.ImEnvFeeSum, u"EnvFeeShortCaption"_s,
                     [label = fee.ImEnvFeeSum](const QString &text) { label->setText(text + u':'); });
        fee.PaSumNetto_EnvFee = feeLabel(sumsParent, u"PaSumNetto_EnvFee"_s, u"0 Ft "_s);
        fee.PaSumAfa_EnvFee = feeLabel(sumsParent, u"PaSumAfa_EnvFee"_s, u"0 Ft "_s);
        fee.PaSumBrutto_EnvFee = feeLabel(sumsParent, u"PaSumBrutto_EnvFee"_s, u"0 Ft "_s);
        // With the retention display at 2 and the net total at 5, the smaller index 2 is taken:
        // the four labels fill 2 to 5 and the retention display moves to 6.
        int at = sums->indexOf(ui.PaSumNetto);
        // Before the retention display when the displays put one in front of the totals.
        if (ui.Panel37 && sums->indexOf(ui.PaRetentionDisplay) >= 0)
            at = std::min(at, sums->indexOf(ui.PaRetentionDisplay));
        for (QLabel *label : {fee.ImEnvFeeSum, fee.PaSumNetto_EnvFee, fee.PaSumAfa_EnvFee,
                              fee.PaSumBrutto_EnvFee}) {
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sums->insertWidget(at++, label);
        }
    }

    // The product fee button before the line's fee panel; the weight in the panel.
    QWidget *lineParent = ui.PaEnvFeeForItem->parentWidget();
    if (QBoxLayout *feeRow = boxLayoutHolding(lineParent->layout(), ui.PaEnvFeeForItem)) {
        fee.BuProductEnvFee = new QPushButton(lineParent);
        fee.BuProductEnvFee->setObjectName(u"BuProductEnvFee"_s);
        m_texts.caption(fee.BuProductEnvFee, u"EnvFeeAbbreviatedCaption"_s);
        m_texts.hint(fee.BuProductEnvFee, u"LineEnvFeesHint"_s);
        feeRow->insertWidget(feeRow->indexOf(ui.PaEnvFeeForItem), fee.BuProductEnvFee);
        connect(fee.BuProductEnvFee, &QPushButton::clicked, this,
                [this] { runGuarded(this, [this] { BuProductEnvFeeClick(); }); });
    }
    if (auto *panel = qobject_cast<QBoxLayout *>(ui.PaEnvFeeForItem->layout())) {
        fee.ImEnvFeeWeightForItem =
            feeLabel(ui.PaEnvFeeForItem, u"ImEnvFeeWeightForItem"_s, u"kg"_s);
        fee.LaEnvFeeWeightForItem =
            feeLabel(ui.PaEnvFeeForItem, u"LaEnvFeeWeightForItem"_s, u"00.00"_s);
        panel->addWidget(fee.ImEnvFeeWeightForItem);
        panel->addWidget(fee.LaEnvFeeWeightForItem);
        // A click (mouse release) on the label edits the weight; the press is taken too.
        for (QLabel *label : {fee.ImEnvFeeWeightForItem, fee.LaEnvFeeWeightForItem})
            new PageEventFilter(label, [this](QEvent &event) {
                if (event.type() == QEvent::MouseButtonRelease)
                    EditEnvFeeWeight();
                // Both events are reported as handled so that they do not travel on to the
                // surrounding fee panel, whose own release handler would open the fee details
                // balloon on top of the weight editor.
                return event.type() == QEvent::MouseButtonPress ||
                       event.type() == QEvent::MouseButtonRelease;
            });
    }
    showFeeControls();
}

// Visibility comes from the fee display rules, while the enabled state and the colour come from
// the invoice's fee check box. It may be called before buildFeeControls, since it returns at once
// while the fee labels of the totals do not exist.
void TInvoiceFrame::showFeeControls()
{
    if (!fee.PaSumNetto_EnvFee)
        return;
    const InvoiceFees::Display shown = m_editor->fees().display();
    for (QLabel *label : {fee.ImEnvFeeSum, fee.PaSumNetto_EnvFee, fee.PaSumAfa_EnvFee,
                          fee.PaSumBrutto_EnvFee})
        label->setVisible(shown.feePriceColumns);
    const bool ticked = ui.ChbEnvFeePresence->isChecked();
    if (fee.BuProductEnvFee) {
        fee.BuProductEnvFee->setVisible(shown.feePanel);
        fee.BuProductEnvFee->setEnabled(ticked);
    }
    // Silver only looks disabled. A click still reaches EditEnvFeeWeight, which then explains that
    // the fee is off on this invoice.
    if (fee.LaEnvFeeWeightForItem)
        fee.LaEnvFeeWeightForItem->setStyleSheet(ticked ? QString() : u"color: silver;"_s);
    if (fee.ImEnvFeeWeightForItem)
        fee.ImEnvFeeWeightForItem->setStyleSheet(ticked ? QString() : u"color: silver;"_s);
}

// The texts arrive formatted and are shown as they are. The line's weight sits in another panel,
// which is built separately and therefore tested separately.
void TInvoiceFrame::showEnvFeeSums(const QString &net, const QString &vat, const QString &gross,
                                   const QString &lineWeight)
{
    if (!fee.PaSumNetto_EnvFee)
        return;
    fee.PaSumNetto_EnvFee->setText(net);
    fee.PaSumAfa_EnvFee->setText(vat);
    fee.PaSumBrutto_EnvFee->setText(gross);
    if (fee.LaEnvFeeWeightForItem)
        fee.LaEnvFeeWeightForItem->setText(lineWeight);
}

// Blocks until the picker is closed and returns true only when it was accepted.
bool TInvoiceFrame::SelectEnvFeeForProduct(int productId)
{
    TSelectEnvFeeForm picker(m_services.data, m_services.data.SzlakitT_TMP, this);
    picker.InitForm(productId, ui.ChbEnvFeePresence->isChecked());
    return picker.exec() == mrOk;
}

// The checks come first, so that a click with nothing to edit neither saves a line nor opens the
// picker. Deposit lines are turned away too.
void TInvoiceFrame::BuProductEnvFeeClick()
{
    if (!m_editor->header().draftOpen(0) || m_editor->grid().currentIsDeposit())
        return;
    DataSet &lines = m_services.data.SzlakitT_TMP;
    // A first line still being typed counts as a line: the set may be empty, but its state is
    // Insert.
    if (!lines.isActive() || (lines.isEmpty() && lines.state() != DataSetState::Insert))
        return;
    // An id of 0 or less means that the line has no product yet, so there are no fee items to
    // choose from.
    const int productId = int(lines.fieldByName(u"CIKKAZO"_s).asInteger());
    if (productId <= 0)
        return;
    // The fee lines belong to a stored line.
    m_editor->lines().saveLine();
    // Only an accepted choice is taken over as an edit of the fees. The counter and the totals are
    // refreshed after a cancel too, because the line was saved before the picker opened.
    if (SelectEnvFeeForProduct(productId))
        m_editor->fees().currentLineFeesEdited();
    DisplayEnvFeeCounterForItem();
    m_editor->totals().recompute(0, -1);
}

// Reached by a click on either weight label, whatever their colour, so the draft and its fee state
// are checked here.
void TInvoiceFrame::EditEnvFeeWeight()
{
    if (!m_editor->header().draftOpen(0))
        return;
    // With the fee off on the draft, a warning points at the check box that turns it on, and no
    // form is opened.
    if (!m_editor->fees().feeShownOnDraft()) {
        balloon(u"ChbEnvFeePresence"_s, Provider()->GetValue(u"WarningCaption"_s),
                Provider()->GetValue(u"EnvFeeOffOnInvoiceWarning"_s),
                itWarning);
        return;
    }
    {
        // The inner block destroys the form before the fees are worked out again. The result of
        // exec is not looked at, so the refresh below runs however the form was closed.
        TModifyEnvFeeWeightForm weights(m_services.data, this);
        weights.exec();
    }
    m_editor->fees().currentLineFeesEdited();
    DisplayEnvFeeCounterForItem();
    m_editor->totals().recompute(0, -1);
}
