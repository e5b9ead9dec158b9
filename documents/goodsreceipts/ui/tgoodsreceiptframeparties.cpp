// The goods receipt's supplier button: the supplier (the receipt's partner) in the customer
// editor, a typed supplier starting a new customer from the receipt's fields; the mark beside
// it shows while the supplier is not yet a customer.
#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"

#include "data/datamodule/tdataform.h"
#include "foundation/ui/accentroom.h"
#include "foundation/dataset/dataset.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/translation/tkorvprovider.h"
#include "stock/tstockdataform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Builds the supplier's name row and the entry controls around it, and opens the customer editor
// for the draft's supplier. supplierNameRow has to run before buildEntryControls, which uses the
// name edit, the new-supplier mark and the button's row made here. A click on the button settles
// pending edits, calls the editSupplier service and then shows the draft again. The header record
// BebizfT_TMP is the common ground: the edits, the service call and showDraft all work on the same
// receipt.
QWidget *TGoodsReceiptFrame::supplierNameRow()
{
    auto *row = new QWidget(m_editArea);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(boundEdit(u"DBESzallitoNev"_s, u"SZALLITONEV"_s), 1);
    m_selectSupplier = namedWidget<QPushButton>(row, u"BuSelectVevo"_s);
    m_selectSupplier->setText(u"..."_s);
    // The service is optional; without it the button stays visible but cannot be clicked.
    m_selectSupplier->setEnabled(bool(m_services.editSupplier));
    layout->addWidget(m_selectSupplier);
    m_newSupplier = caption(u"SupplierAsNewCaption"_s);
    m_newSupplier->setObjectName(u"LaCustomerAsNew"_s);
    leaveRoomForAccents(m_newSupplier); // "Új szállító"
    m_newSupplier->setParent(row);
    // Hidden from the start; the entry controls receive this label as their mark for a new
    // partner.
    m_newSupplier->hide();
    layout->addWidget(m_newSupplier);
    connect(m_selectSupplier, &QPushButton::clicked, this,
            [this] { guarded([this] { BuSelectVevoClick(); }); });
    return row;
}

// Returns true only when the service reports a saved supplier; without a service or an open draft
// nothing is touched.
bool TGoodsReceiptFrame::BuSelectVevoClick()
{
    if (!m_services.editSupplier || !m_editor->draftOpen())
        return false;
    DataSet &lines = m_services.stock.BebiztT_TMP;
    // A line still being edited that TetelKitoltve finds not filled in is dropped before the
    // editor opens. A filled one is left in its edit state.
    if (lines.isActive() && lines.state() != DataSetState::Browse &&
        !m_services.data.TetelKitoltve(lines))
        lines.cancel();
    DataSet &header = m_services.stock.BebizfT_TMP;
    // Posts what was typed into the head, so the supplier fields are in the record before its id
    // is read and the customer editor starts. With id 0 a new customer begins from those fields.
    if (header.state() != DataSetState::Browse)
        header.post();
    const bool saved = m_services.editSupplier(int(header.fieldByName(u"VEVOAZO"_s).asInteger()));
    // Runs whether or not the supplier was saved, so the widgets match the header record in both
    // cases.
    showDraft();
    return saved;
}

void TGoodsReceiptFrame::buildEntryControls()
{
    // The partner edits are looked up by object name, so they must already exist under this frame.
    // The callbacks capture the frame and read its state when called, not now. The explicit return
    // type of the texts callback matters: without it the lambda would return a copy of the
    // provider instead of a reference.
    DraftEntryControls::Page page{
        .host = m_editorSheet,
        .grid = m_lines,
        .lines = m_editor->lines(),
        .data = m_services.data,
        .webshop = m_services.webshop,
        .dialogs = m_services.dialogs,
        .user = m_services.user,
        .config = m_services.config,
        .texts = [this]() -> const TKorvProvider & { return *Provider(); },
        .partnerName = findChild<QLineEdit *>(u"DBESzallitoNev"_s),
        .partnerZip = findChild<QLineEdit *>(u"DBESzallitoIrsz"_s),
        .partnerAddress = findChild<QLineEdit *>(u"DBESzallitoCim"_s),
        .nameField = u"SZALLITONEV"_s,
        .zipField = u"SZALLITOIRSZ"_s,
        .cityField = u"SZALLITOVAROS"_s,
        .panelAtPartnerName = true, // the supplier's own place, whatever the block's width
        .newPartnerMark = m_newSupplier,
        .exponentFree = {u"MENNYISEG"_s, u"Egysegar_Calc"_s},
        // The VAT name is picked only while receipts carry purchase prices.
        .vatColumnRuled = [this] { return m_services.config().GetBebizAr(); },
        .linesChanged = [this] { m_editor->linesChanged(); },
        .totalsChanged = [this] { m_editor->recomputeTotals(); },
        .headerChanged = [this] { showDraft(); },
        .balloon = m_services.balloon,
        .filterSuffix = u"_NewIncomingCert"_s,
        .supplierPartner = true,
    };
    m_entryControls = new DraftEntryControls(std::move(page), this);
    // The dunning-letters mark stands beside the supplier's name.
    if (QWidget *row = m_selectSupplier->parentWidget())
        if (auto *layout = qobject_cast<QHBoxLayout *>(row->layout())) {
            // The entry controls create the mark, but it is moved into the supplier's row, where
            // it comes last, after the name, the button and the new-supplier mark.
            m_entryControls->dunningMark()->setParent(row);
            layout->addWidget(m_entryControls->dunningMark());
        }
    // The draft test is passed as a function because this runs once at build time, while drafts
    // open and close later.
    if (QLineEdit *zip = findChild<QLineEdit *>(u"DBESzallitoIrsz"_s))
        m_entryControls->fillCityWhenZipTyped(
            zip, [this] { return m_editor->draftOpen(); },
            [this](const std::function<void()> &work) { guarded(work); });
}

bool TGoodsReceiptFrame::BuNewSelectItemClick()
{
    // A new line needs a draft to belong to; false tells the caller that none was started.
    if (!m_editor->draftOpen())
        return false;
    return m_entryControls->newLineWithPick();
}

void TGoodsReceiptFrame::setLineEditors(DraftEntryControls::Editors editors)
{
    // The entry controls must have been built before the editors are handed over.
    m_entryControls->setEditors(std::move(editors));
}
