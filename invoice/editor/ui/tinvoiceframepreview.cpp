// The invoice page's preview of its draft: the draft as it would print, which cannot be printed
// from the preview before it is closed.

#include "invoice/editor/ui/tinvoiceframe.h"

#include "invoice/editor/invoiceclose.h"
#include "invoice/editor/invoiceprinting.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

void TInvoiceFrame::buildPreviewButton(QWidget *page, QBoxLayout *buttons)
{
    ui.BuPreview = new QPushButton(page);
    ui.BuPreview->setObjectName(u"BuPreview"_s);
    m_texts.caption(ui.BuPreview, u"PreviewButtonShortCaption"_s);
    m_texts.hint(ui.BuPreview, u"PrintPreviewSzamla"_s);
    ui.BuPreview->setEnabled(false);
    buttons->addWidget(ui.BuPreview);
    connect(ui.BuPreview, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuPreviewClick(); }); });
}

void TInvoiceFrame::BuPreviewClick()
{
    InvoicePrinting *printing = m_editor->printing();
    TDataForm &data = m_services.data;
    DataSet &header = data.SzlakifT_TMP;
    const int draftId = rowInt(header, u"ID"_s);
    if (!printing || draftId < 1)
        return;
    ui.DbgInvoiceItem->setFocus();
    for (DataSet *set : {&header, &data.SzlakitT_TMP}) {
        if (set->isActive() && isEditing(*set))
            set->post();
    }
    // The payable as the close will round it, by the currency and pay mode now chosen.
    const int roundToFive = draftRoundToFive(m_editor->environment(), draftId);
    if (roundToFive >= 0 && rowInt(header, u"ROUNDTOFIVE"_s) != roundToFive) {
        header.edit();
        header.fieldByName(u"ROUNDTOFIVE"_s).setAsInteger(roundToFive);
        header.post();
    }
    printing->PrintPreviewDraft(draftId);
}
