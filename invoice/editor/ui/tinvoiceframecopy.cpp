// The invoice page's copies of issued invoices: a plain copy or a correcting invoice of the
// invoice the user names by its number, and the header style of the draft's kind.

#include "invoice/editor/ui/tinvoiceframe.h"

#include "invoice/editor/invoicecopy.h"

#include "data/datamodule/tdataform.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

void TInvoiceFrame::buildCopyButtons(QWidget *page, QBoxLayout *buttons)
{
    ui.BuInvoice2Invoice = new QPushButton(u"-> Számla"_s, page);
    ui.BuInvoice2Invoice->setObjectName(u"BuInvoice2Invoice"_s);
    ui.BuInvoice2Invoice->setToolTip(u"Új számla egy kiállított számla adataival"_s);
    ui.BuHelyesbitoszamla = new QPushButton(u"Helyesbítés"_s, page);
    ui.BuHelyesbitoszamla->setObjectName(u"BuHelyesbitoszamla"_s);
    ui.BuHelyesbitoszamla->setToolTip(u"Helyesbítő számla egy kiállított számláról"_s);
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

void TInvoiceFrame::CopyInvoiceClick(bool correcting)
{
    QInputDialog dialog(this);
    dialog.setObjectName(u"InvoiceNumberDialog"_s);
    dialog.setWindowTitle(correcting ? ui.BuHelyesbitoszamla->text()
                                     : ui.BuInvoice2Invoice->text());
    dialog.setLabelText(u"A kiállított számla sorszáma (pl. SZ000012/2024):"_s);
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted || dialog.textValue().trimmed().isEmpty())
        return;
    CopyInvoiceByNumber(dialog.textValue(), correcting);
}

bool TInvoiceFrame::CopyInvoiceByNumber(const QString &number, bool correcting)
{
    InvoiceCopy copier(*m_editor);
    const int invoiceId = copier.findInvoiceByNumber(number);
    if (invoiceId < 1) {
        m_services.dialogs.Information(u"Nincs ilyen sorszámú számla: "_s + number.trimmed(),
                                       false, itWarning);
        return false;
    }
    fillPayModes();
    bool copied = false;
    try {
        copied = correcting ? copier.correctInvoice(invoiceId) : copier.copyToNewInvoice(invoiceId);
    } catch (...) {
        showHeaderFields();
        throw;
    }
    if (!copied)
        return false;
    showHeaderFields();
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
    ui.LaCertCaption->setStyleSheet(style);
    ui.PinvoiceHeader->setStyleSheet(style);
    if (kind == 0)
        ui.LaCertCaption->setText(u"< "_s + Provider()->GetValue(u"SzamlaCaption"_s) + u" >"_s);
    else if (kind == 4)
        ui.LaCertCaption->setText(u"< "_s + Provider()->GetValue(u"HelyesbitoszamlaCaption"_s) +
                                  u" >"_s);
}
