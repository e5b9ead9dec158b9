// The list's conversions: the current note to an invoice, the marked notes to one invoice, the
// current note copied into a new note. The work is the hooks' (DocumentConversions, set by the
// shell); the buttons follow the current row's state.
#include "tdeliveryframe.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "documents/editor/documentlist.h"
#include "foundation/translation/tkorvprovider.h"

#include <QAction>
#include <QBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Each conversion gets a button and a menu action, both wired to one shared handler, so the two
// ways in cannot drift apart. Neither has a caption or a fitting enabled state yet:
// translateConversions sets the texts and updateConversionButtons the states.
void TDeliveryFrame::buildConversions(QWidget *sheet, QBoxLayout *buttons)
{
    const auto button = [sheet, buttons](const QString &name) {
        auto *made = new QPushButton(sheet);
        made->setObjectName(name);
        buttons->addWidget(made);
        return made;
    };
    m_toInvoice = button(u"BuSzleToSzamla"_s);
    m_groupToInvoice = button(u"BuDeliveryGroupToInvoice"_s);
    m_toNewNote = button(u"BuDeliveryToDelivery"_s);
    const auto item = [this](const QString &name) {
        auto *made = new QAction(this);
        made->setObjectName(name);
        return made;
    };
    m_toInvoiceItem = item(u"MiDeliveryToInvoice"_s);
    m_groupToInvoiceItem = item(u"MiDeliveryGroupToInvoice"_s);
    m_toNewNoteItem = item(u"MiEditDelivery"_s);

    // Read at the moment of the click, not when the controls are built, so a handler works on the
    // row that is current then. A closed or empty list gives 0, which the single-note handlers
    // take as "nothing to convert".
    const auto current = [this] {
        const DataSet &list = m_services.data.SzlevlistaQ;
        return list.isActive() && !list.isEmpty() ? rowInt(list, u"ID"_s) : 0;
    };
    const auto toInvoice = [this, current] {
        guarded([&] {
            if (const int id = current(); id > 0 && m_services.toInvoice)
                m_services.toInvoice(id);
        });
    };
    // Unlike the two single-note handlers, this one passes the current id on without testing it,
    // so the hook can be called with 0 beside the marked notes' ids.
    const auto groupToInvoice = [this, current] {
        guarded([&] {
            if (m_services.groupToInvoice)
                m_services.groupToInvoice(current(), GetSelectedDeliveryIDs());
        });
    };
    const auto toNewNote = [this, current] {
        guarded([&] {
            if (const int id = current(); id > 0 && m_services.toNewNote)
                m_services.toNewNote(id);
        });
    };
    connect(m_toInvoice, &QPushButton::clicked, this, toInvoice);
    connect(m_toInvoiceItem, &QAction::triggered, this, toInvoice);
    connect(m_groupToInvoice, &QPushButton::clicked, this, groupToInvoice);
    connect(m_groupToInvoiceItem, &QAction::triggered, this, groupToInvoice);
    connect(m_toNewNote, &QPushButton::clicked, this, toNewNote);
    connect(m_toNewNoteItem, &QAction::triggered, this, toNewNote);
}

void TDeliveryFrame::updateConversionButtons()
{
    // The buttons are null until buildConversions has run; a list change before that has nothing
    // to update.
    if (!m_toInvoice)
        return;
    const DataSet &list = m_services.data.SzlevlistaQ;
    const bool hasRow = list.isActive() && !list.isEmpty();
    // Only a note that stands (not cancelled, cancelling or deleted) is invoiced; a copy may
    // renew any note but a cancelling copy.
    const bool convert = documentRowActions(list).convert;
    // hasRow comes first so that SZAMLATIP is not read from a closed or empty list.
    const bool copy = hasRow && rowInt(list, u"SZAMLATIP"_s) != 1;
    // An unset hook converts to false, so a conversion the shell does not provide stays disabled
    // whatever the row's state.
    for (auto [control, on] :
         {std::pair{m_toInvoice, convert && bool(m_services.toInvoice)},
          std::pair{m_groupToInvoice, convert && bool(m_services.groupToInvoice)},
          std::pair{m_toNewNote, copy && bool(m_services.toNewNote)}})
        control->setEnabled(on);
    // The menu items copy the buttons' resulting state, which keeps the conditions in one place. A
    // widget's isEnabled() is also false while a parent is disabled, and then the items go off
    // too.
    m_toInvoiceItem->setEnabled(m_toInvoice->isEnabled());
    m_groupToInvoiceItem->setEnabled(m_groupToInvoice->isEnabled());
    m_toNewNoteItem->setEnabled(m_toNewNote->isEnabled());
}

// Unlike updateConversionButtons this has no null test, so buildConversions must have run first.
void TDeliveryFrame::translateConversions()
{
    TKorvProvider &texts = *Provider();
    m_toInvoice->setText(texts.GetValue(u"DeliveryToInvoiceButtonCaption"_s));
    m_groupToInvoice->setText(texts.GetValue(u"DeliveryGroupToInvoiceButtonCaption"_s));
    m_toNewNote->setText(texts.GetValue(u"DeliveryToDeliveryButtonCaption"_s));
    m_toInvoiceItem->setText(texts.GetValue(u"DeliveryToInvoiceMenuCaption"_s));
    m_groupToInvoiceItem->setText(texts.GetValue(u"DeliveryGroupToInvoiceMenuCaption"_s));
    m_toNewNoteItem->setText(texts.GetValue(u"DeliveryToDeliveryMenuCaption"_s));
}
