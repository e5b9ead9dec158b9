// The invoice page's copies of issued invoices: a plain copy or a correcting invoice of the
// invoice chosen in the invoice list, and the header style of the draft's kind.

#include "invoice/editor/ui/tinvoiceframe.h"

#include "invoice/editor/invoicecopy.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

void TInvoiceFrame::buildCopyButtons(QWidget *page, QBoxLayout *buttons)
{
    ui.BuInvoice2Invoice = new QPushButton(page);
    // shownControl in the page finds controls by object name, so if this one is renamed, a lookup
    // of the old name falls back to the page itself.
    ui.BuInvoice2Invoice->setObjectName(u"BuInvoice2Invoice"_s);
    m_texts.caption(ui.BuInvoice2Invoice, u"ListMenuToInvoiceCaption"_s);
    m_texts.hint(ui.BuInvoice2Invoice, u"InvoiceFromIssuedInvoiceHint"_s);
    ui.BuHelyesbitoszamla = new QPushButton(page);
    ui.BuHelyesbitoszamla->setObjectName(u"BuHelyesbitoszamla"_s);
    m_texts.caption(ui.BuHelyesbitoszamla, u"InvoiceCorrectionShortCaption"_s);
    m_texts.hint(ui.BuHelyesbitoszamla, u"CorrectionOfIssuedInvoiceHint"_s);
    buttons->addWidget(ui.BuInvoice2Invoice);
    buttons->addWidget(ui.BuHelyesbitoszamla);
    connect(ui.BuInvoice2Invoice, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuInvoice2InvoiceClick(); }); });
    connect(ui.BuHelyesbitoszamla, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuHelyesbitoszamlaClick(); }); });
}

void TInvoiceFrame::BuInvoice2InvoiceClick()
{
    CopyInvoiceClick(false);
}

void TInvoiceFrame::BuHelyesbitoszamlaClick()
{
    CopyInvoiceClick(true);
}

int TInvoiceFrame::SelectedListInvoice() const
{
    // A callback set here decides alone, even when it returns 0; the list's current row is read
    // only when none is set.
    if (selectedListInvoice)
        return selectedListInvoice();
    // The invoice list's current row is the invoice every list command works on.
    return rowInt(m_services.data.SzlalistQ, u"ID"_s);
}

void TInvoiceFrame::CopyInvoiceClick(bool correcting)
{
    CopyInvoiceById(SelectedListInvoice(), correcting);
}

// Returns false when the copier reports nothing copied, and then neither the header fields nor the
// focus are touched.
bool TInvoiceFrame::CopyInvoiceById(int invoiceId, bool correcting)
{
    InvoiceCopy copier(*m_editor);
    // Filled ahead of the copy, so the pay modes are in place whichever path below reaches
    // showHeaderFields.
    fillPayModes();
    bool copied = false;
    try {
        copied = copier.copyListed(invoiceId, correcting);
    } catch (...) {
        // A copy that throws may have stopped halfway, so the fields are shown again from the
        // draft as it stands before the exception goes on to the caller.
        showHeaderFields();
        throw;
    }
    if (!copied)
        return false;
    showHeaderFields();
    // Only a positive id names a VAT key to show; with 0 the step is skipped.
    if (copier.exportVatKeyId() > 0)
        ShowExportVatKey(copier.exportVatKeyId());
    ui.DbgInvoiceItem->setFocus();
    return true;
}

void TInvoiceFrame::SetInvoiceHeaderStyle(int kind)
{
    // Normal invoices and other kinds take the colour scheme's own colours.
    const QString style =
        kind == 4 ? u"background-color: rgb(208,220,192); color: black;"_s : QString();
    // An empty style sheet removes the colours left by an earlier kind 4. The caption text changes
    // for kinds 0 and 4 only; with another kind it stays as it was.
    ui.LaCertCaption->setStyleSheet(style);
    ui.PinvoiceHeader->setStyleSheet(style);
    if (kind == 0)
        ui.LaCertCaption->setText(u"< "_s + Provider()->GetValue(u"SzamlaCaption"_s) + u" >"_s);
    else if (kind == 4)
        ui.LaCertCaption->setText(u"< "_s + Provider()->GetValue(u"HelyesbitoszamlaCaption"_s) +
                                  u" >"_s);
}
