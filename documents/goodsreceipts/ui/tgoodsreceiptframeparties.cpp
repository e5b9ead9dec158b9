// The goods receipt's supplier button: the supplier (the receipt's partner) in the customer
// editor, a typed supplier starting a new customer from the receipt's fields; the mark beside
// it shows while the supplier is not yet a customer.
#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/ui/namedwidget.h"
#include "stock/tstockdataform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

QWidget *TGoodsReceiptFrame::supplierNameRow()
{
    auto *row = new QWidget(m_editArea);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(boundEdit(u"DBESzallitoNev"_s, u"SZALLITONEV"_s), 1);
    m_selectSupplier = namedWidget<QPushButton>(row, u"BuSelectVevo"_s);
    m_selectSupplier->setText(u"..."_s);
    m_selectSupplier->setEnabled(bool(m_services.editSupplier));
    layout->addWidget(m_selectSupplier);
    m_newSupplier = caption(u"CustomerAsNewCaption"_s);
    m_newSupplier->setObjectName(u"LaCustomerAsNew"_s);
    m_newSupplier->setParent(row);
    m_newSupplier->hide();
    layout->addWidget(m_newSupplier);
    connect(m_selectSupplier, &QPushButton::clicked, this,
            [this] { guarded([this] { BuSelectVevoClick(); }); });
    return row;
}

bool TGoodsReceiptFrame::BuSelectVevoClick()
{
    if (!m_services.editSupplier || !m_editor->draftOpen())
        return false;
    DataSet &lines = m_services.stock.BebiztT_TMP;
    if (lines.isActive() && lines.state() != DataSetState::Browse &&
        !m_services.data.TetelKitoltve(lines))
        lines.cancel();
    DataSet &header = m_services.stock.BebizfT_TMP;
    if (header.state() != DataSetState::Browse)
        header.post();
    const bool saved = m_services.editSupplier(int(header.fieldByName(u"VEVOAZO"_s).asInteger()));
    showDraft();
    return saved;
}
