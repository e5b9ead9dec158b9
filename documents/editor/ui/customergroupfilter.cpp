/*
 * Narrows a customer pick list to one group through setGroupFilter, where id 0 lifts the filter.
 * The user's changes go through apply, which keeps the group in the settings, sets the filter,
 * redraws the shape and calls changed so the owner can search again. load and reset alter the same
 * controls under m_loading and don't call changed. Before load the combo is empty and gives id 0,
 * so ticking the box narrows nothing.
 */
#include "customergroupfilter.h"

#include "documents/editor/customerpicklist.h"

#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/storedtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

CustomerGroupFilter::CustomerGroupFilter(QWidget *parent, CustomerPickList &customers,
                                         std::function<TConfig &()> config)
    : QWidget(parent)
    , m_customers(customers)
    , m_config(std::move(config))
{
    setObjectName(u"PaCustomerGroupFilter_NewInvoice"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_box = namedWidget<QCheckBox>(this, u"ChbCustomerGroupFilter_Invoice"_s);
    m_shape = namedWidget<QFrame>(this, u"ShCustomerGroupFilter_NewInvoice"_s);
    m_shape->setFixedSize(16, 16);
    m_shape->setFrameShape(QFrame::Box);
    m_groups = namedWidget<QComboBox>(this, u"DbvcCustomerGroupFilter"_s);
    // Neither control takes the focus on a click, so typing goes on in the field that had it.
    m_box->setFocusPolicy(Qt::NoFocus);
    m_groups->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_box);
    row->addWidget(m_shape);
    row->addWidget(m_groups, 1);
    row->addStretch();
    connect(m_box, &QCheckBox::clicked, this, [this] {
        if (!m_loading)
            runGuarded(this, [this] { apply(); });
    });
    // With the box unticked the combo's group has no effect, so its change needs no new search.
    connect(m_groups, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading && m_box->isChecked())
            runGuarded(this, [this] { apply(); });
    });
    showGroup();
}

void CustomerGroupFilter::translate(const TKorvProvider &texts)
{
    m_box->setText(texts.GetValue(u"CustomerGroupCaption"_s) + u":"_s);
}

void CustomerGroupFilter::load()
{
    // Refilling the combo fires currentIndexChanged; the flag keeps that from running apply, and
    // the rollback restores it on an exception too.
    const QScopedValueRollback loading(m_loading, true);
    m_groups->clear();
    for (const CustomerGroupChoice &group : m_customers.groups())
        m_groups->addItem(group.name, group.id);
    const CustomerGroupChoice kept = m_customers.group(m_config().GetCustomerGroupFilterID());
    // findData gives -1 when the kept group isn't in the combo, and max turns that into 0, the
    // first entry.
    m_groups->setCurrentIndex(std::max(0, m_groups->findData(kept.id)));
    showGroup();
}

// The combo's entry and the stored setting stay, so the next tick brings the same group back.
void CustomerGroupFilter::reset()
{
    const QScopedValueRollback loading(m_loading, true);
    m_box->setChecked(false);
    m_customers.setGroupFilter(0);
    showGroup();
}

void CustomerGroupFilter::apply()
{
    const int id = m_box->isChecked() ? m_groups->currentData().toInt() : 0;
    // Unticking gives 0, which lifts the filter but must not overwrite the remembered group.
    if (id > 0)
        m_config().SetCustomerGroupFilterID(id);
    m_customers.setGroupFilter(id);
    showGroup();
    if (changed)
        changed();
}

void CustomerGroupFilter::showGroup()
{
    const bool on = m_box->isChecked();
    m_groups->setEnabled(on);
    const CustomerGroupChoice group =
        on ? m_customers.group(m_groups->currentData().toInt()) : CustomerGroupChoice{};
    // Ticked: the group's colour in a black frame; else an empty silver frame.
    m_shape->setStyleSheet(on && group.id > 0
                               ? u"background-color: %1; border: 1px solid black"_s.arg(
                                     toQColor(group.color).name())
                               : u"background-color: transparent; border: 1px solid silver"_s);
    m_shape->setToolTip(storedTextTip(group.name));
}
