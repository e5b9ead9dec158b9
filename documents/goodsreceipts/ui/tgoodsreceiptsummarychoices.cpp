// The goods-receipt summary's product, quantity and supplier rows: a ticked box with nothing
// chosen yet opens the selection window; the quantity limits apply with a product only.
#include "tgoodsreceiptsummarypanel.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

// Creates the product, quantity and supplier controls and places them through the callback from
// build(). The grid row counter thus stays in build(), and these rows land between the amount row
// and the currency row. The controls come before the connections because the connect calls need
// them.
void TGoodsReceiptSummaryPanel::buildChoices(
    const std::function<void(std::initializer_list<QWidget *>)> &line)
{
    m_productOn = namedWidget<QCheckBox>(this, u"CBossz_cikk"_s);
    m_productName = namedWidget<QLineEdit>(this, u"Eossz_cikk"_s);
    m_productButton = namedWidget<QPushButton>(this, u"BBossz_selectcikk"_s);
    m_unit = namedWidget<QLabel>(this, u"LaOssz_me"_s);
    line({m_productOn, m_productName, m_productButton, m_unit});
    m_quantityOn = namedWidget<QCheckBox>(this, u"ChBossz_mennyiseg"_s);
    m_minQuantity = namedWidget<QLineEdit>(this, u"Eossz_mennyiseg_tol"_s);
    m_maxQuantity = namedWidget<QLineEdit>(this, u"Eossz_mennyiseg_ig"_s);
    line({m_quantityOn, m_minQuantity, m_maxQuantity});
    m_supplierOn = namedWidget<QCheckBox>(this, u"CBossz_vevo"_s);
    m_supplierName = namedWidget<QLineEdit>(this, u"Eossz_vevo"_s);
    m_supplierButton = namedWidget<QPushButton>(this, u"BBossz_selectvevo"_s);
    line({m_supplierOn, m_supplierName, m_supplierButton});
    // The names cannot be typed in: pickChoice() writes the name together with the id, so the text
    // shown stays in step with the id used for filtering.
    for (QLineEdit *name : {m_productName, m_supplierName})
        name->setReadOnly(true);
    for (QPushButton *button : {m_productButton, m_supplierButton})
        button->setText(u"..."_s);

    // Wraps a handler so that it does nothing while m_loading is set, for example when
    // loadChoices() ticks the quantity box. The work is captured by value because the connection
    // outlives this call.
    const auto guarded = [this](auto work) {
        return [this, work] {
            if (!m_loading)
                runGuarded(this, work);
        };
    };
    // clicked comes from the user only, not from setChecked(), so code that sets the box cannot
    // open the selection window.
    connect(m_productOn, &QCheckBox::clicked, this, guarded([this] { choiceTicked(true); }));
    connect(m_supplierOn, &QCheckBox::clicked, this, guarded([this] { choiceTicked(false); }));
    connect(m_productButton, &QPushButton::clicked, this, guarded([this] { pickChoice(true); }));
    connect(m_supplierButton, &QPushButton::clicked, this, guarded([this] { pickChoice(false); }));
    // toggled also fires on setChecked(), so the m_loading test in guarded keeps a loaded value
    // from being written back.
    connect(m_quantityOn, &QCheckBox::toggled, this, guarded([this] {
                m_config().SetUseMennyLimit_On_Bebiz_Ossz(m_quantityOn->isChecked());
                enableControls();
            }));
    connect(m_minQuantity, &QLineEdit::editingFinished, this, guarded([this] {
                limitLeft(m_minQuantity, &TConfig::GetMennyTol_On_Bebiz_Ossz,
                          &TConfig::SetMennyTol_On_Bebiz_Ossz);
            }));
    connect(m_maxQuantity, &QLineEdit::editingFinished, this, guarded([this] {
                limitLeft(m_maxQuantity, &TConfig::GetMennyIg_On_Bebiz_Ossz,
                          &TConfig::SetMennyIg_On_Bebiz_Ossz);
            }));
}

// Runs inside Init() with m_loading set, so ticking the box here stores nothing and refreshes
// nothing; Init() calls enableControls() afterwards.
void TGoodsReceiptSummaryPanel::loadChoices()
{
    // The product and supplier are not remembered; the quantity limit is.
    TConfig &c = m_config();
    m_quantityOn->setChecked(c.GetUseMennyLimit_On_Bebiz_Ossz());
    showLimit(m_minQuantity, c.GetMennyTol_On_Bebiz_Ossz());
    showLimit(m_maxQuantity, c.GetMennyIg_On_Bebiz_Ossz());
}

bool TGoodsReceiptSummaryPanel::canCreate() const
{
    // An unticked box never blocks. A ticked product box with a blank name gives false even when a
    // supplier is chosen.
    return !(m_productOn->isChecked() && m_productName->text().trimmed().isEmpty()) &&
           !(m_supplierOn->isChecked() && m_supplierName->text().trimmed().isEmpty());
}

// The last step of enableControls(). It needs m_create, which build() makes after these rows, so
// it must not run before build() is done.
void TGoodsReceiptSummaryPanel::enableChoices()
{
    const bool product = m_productOn->isChecked();
    m_productName->setEnabled(product);
    m_productButton->setEnabled(product);
    m_quantityOn->setEnabled(product);
    // The quantity box keeps its tick when the product is unticked; the limits are then greyed,
    // and applyChoices() leaves them out too.
    const bool quantity = product && m_quantityOn->isChecked();
    // The list type is spelled out because line edits and a label have no common type the compiler
    // could deduce.
    for (QWidget *w : std::initializer_list<QWidget *>{m_minQuantity, m_maxQuantity, m_unit})
        w->setEnabled(quantity);
    m_supplierName->setEnabled(m_supplierOn->isChecked());
    m_supplierButton->setEnabled(m_supplierOn->isChecked());
    // setPrint() uses the same condition; change both together.
    m_create->setEnabled(bool(m_print) && canCreate());
}

// An id of -1 means nothing was picked yet. Ids survive unticking, so ticking again brings back
// the earlier choice without a window. If the window gives no choice, the box stays ticked with a
// blank name and canCreate() holds the button back.
void TGoodsReceiptSummaryPanel::choiceTicked(bool product)
{
    enableControls();
    if ((product ? m_productOn : m_supplierOn)->isChecked() &&
        (product ? m_productId : m_supplierId) == -1)
        pickChoice(product);
}

void TGoodsReceiptSummaryPanel::pickChoice(bool product)
{
    using Choice = DocumentListFilterBar::Choice;
    QLineEdit *name = product ? m_productName : m_supplierName;
    // With no picker set, or no choice made, the earlier id, name and unit stay as they were.
    const std::optional<TSelectForm::Picked> picked =
        m_picker ? m_picker(product ? Choice::Product : Choice::Partner, name->text())
                 : std::nullopt;
    if (picked) {
        (product ? m_productId : m_supplierId) = picked->id;
        name->setText(picked->name);
        if (product)
            m_unit->setText(u'(' +
                            m_data.DataBase
                                .scalar(u"SELECT QU FROM PRODUCT WHERE ID=?"_s, {picked->id})
                                .toString() +
                            u')');
    }
    // Has to follow the new name, since canCreate() decides from that text whether the button is
    // enabled.
    enableControls();
}

// The last step of filter(). A field whose box is unticked keeps the default of the filter struct,
// and quantity limits are set only along with a product.
void TGoodsReceiptSummaryPanel::applyChoices(GoodsReceiptSummaryFilter &f) const
{
    if (m_productOn->isChecked()) {
        f.productId = m_productId;
        if (m_quantityOn->isChecked()) {
            const NumberFormat format;
            f.minQuantity = summaryLimit(m_minQuantity->text(), format);
            f.maxQuantity = summaryLimit(m_maxQuantity->text(), format);
        }
    }
    if (m_supplierOn->isChecked())
        f.supplierId = m_supplierId;
}

// The unit label is left out: it holds the bracketed unit of the picked product, not a translated
// text.
void TGoodsReceiptSummaryPanel::translateChoices()
{
    m_productOn->setText(m_texts.GetValue(u"CikkCaption"_s));
    m_quantityOn->setText(m_texts.GetValue(u"MennyisegCaption"_s));
    m_supplierOn->setText(m_texts.GetValue(u"ProviderCaption"_s));
    for (QPushButton *button : {m_productButton, m_supplierButton})
        button->setToolTip(m_texts.GetValue(u"SelectCaption"_s));
}
