// The product, category and partner filters of a document list's filter bar.
#include "documentlistfilterbar.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/flowlayout.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/storedtext.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The partner of the kind's documents: the customer, or the supplier of goods receipts.
bool customerPartner(const DocumentListKind &kind)
{
    // Any partyName other than VEVO counts as the supplier's.
    return kind.partyName == u"VEVO"_s;
}

// The control names' middle part by kind.
QString choiceName(const DocumentListKind &list, DocumentListFilterBar::Choice kind)
{
    switch (kind) {
    case DocumentListFilterBar::Choice::Product:
        return u"Product"_s;
    case DocumentListFilterBar::Choice::Category:
        return u"Category"_s;
    // The partner's name depends on the kind of list, so it is decided after the switch.
    case DocumentListFilterBar::Choice::Partner:
        break;
    }
    return customerPartner(list) ? u"Customer"_s : u"Supplier"_s;
}

} // namespace

// The controls are built at the first call. A later call just swaps the picker, which pickChoice
// reads from m_picker at each use.
void DocumentListFilterBar::setChoicePicker(ChoicePicker picker)
{
    m_picker = std::move(picker);
    if (!m_choices[0].box)
        buildChoices();
}

void DocumentListFilterBar::buildChoices()
{
    // Recovers the list name from the object name set in the constructor: PaFilter_Orders gives
    // Orders, and the product box becomes ChbProductFilter_Orders. The object name must therefore
    // keep its prefix until this has run.
    const QString listName = objectName().mid(QStringLiteral("PaFilter_").size());
    auto *row = static_cast<FlowLayout *>(layout());
    // Counted once, then raised per group, so the three groups follow the controls already in the
    // row in the order of the Choice values.
    int at = row->count();
    for (int i = 0; i < int(m_choices.size()); ++i) {
        const auto kind = Choice(i);
        ChoiceControls &c = m_choices[i];
        const QString middle = choiceName(m_kind, kind) + u"Filter_"_s + listName;
        c.box = namedWidget<QCheckBox>(this, u"Chb"_s + middle);
        c.name = namedWidget<QLineEdit>(this, u"Ed"_s + middle);
        c.name->setReadOnly(true);
        c.button = namedWidget<QPushButton>(this, u"Bu"_s + middle);
        c.button->setText(u"..."_s);
        c.name->setEnabled(false);
        c.button->setEnabled(false);
        row->insertWidget(at++, keptTogether({c.box, c.name, c.button}));
        // clicked, unlike toggled, doesn't fire for setChecked, so the unticking in pickChoice
        // doesn't come back into choiceTicked.
        connect(c.box, &QCheckBox::clicked, this,
                [this, kind] { runGuarded(this, [&] { choiceTicked(kind); }); });
        connect(c.button, &QPushButton::clicked, this,
                [this, kind] { runGuarded(this, [&] { pickChoice(kind); }); });
    }
}

// An id of -1 means nothing was picked yet. The first tick then opens the picker at once; later
// ticks reuse the kept id and just mark the list for a refresh. Unticking while the id is still -1
// marks nothing.
void DocumentListFilterBar::choiceTicked(Choice kind)
{
    ChoiceControls &c = m_choices[int(kind)];
    const bool on = c.box->isChecked();
    c.name->setEnabled(on);
    c.button->setEnabled(on);
    if (on && c.id == -1)
        return pickChoice(kind);
    if (c.id != -1)
        mark();
}

// The name shown is passed on as the picker's search text, so picking again starts from the
// earlier choice. Both the "..." button and a first tick come here.
void DocumentListFilterBar::pickChoice(Choice kind)
{
    ChoiceControls &c = m_choices[int(kind)];
    const std::optional<TSelectForm::Picked> picked =
        m_picker ? m_picker(kind, c.name->text()) : std::nullopt;
    // Without a pick, a product or partner box is unticked but keeps its id and name, so the next
    // tick takes them up again without asking. A category box stays as it is.
    if (!picked) {
        if (kind != Choice::Category) {
            c.box->setChecked(false);
            c.name->setEnabled(false);
            c.button->setEnabled(false);
        } else {
            mark();
        }
        return;
    }
    c.id = picked->id;
    c.name->setText(picked->name);
    c.name->setToolTip(storedTextTip(picked->name));
    mark();
}

void DocumentListFilterBar::applyChoices(DocumentListFilter &filter) const
{
    // The boxes are null until setChoicePicker has run; the filter then keeps its own defaults for
    // these fields.
    if (!m_choices[0].box)
        return;
    const auto on = [this](Choice kind) { return m_choices[int(kind)].box->isChecked(); };
    const auto id = [this](Choice kind) { return m_choices[int(kind)].id; };
    // The ids are passed on even for unticked boxes, with the On flag beside them.
    filter.productOn = on(Choice::Product);
    filter.productId = id(Choice::Product);
    filter.categoryOn = on(Choice::Category);
    filter.categoryId = id(Choice::Category);
    // The partner goes into the customer fields for goods receipts too, where it is a supplier.
    filter.customerOn = on(Choice::Partner);
    filter.customerId = id(Choice::Partner);
}

// buildChoices sets no captions on the boxes, so a translation has to follow setChoicePicker for
// them to have any text.
void DocumentListFilterBar::translateChoices(const TKorvProvider &texts)
{
    if (!m_choices[0].box)
        return;
    m_choices[int(Choice::Product)].box->setText(texts.GetValue(u"CikkCaption"_s));
    m_choices[int(Choice::Category)].box->setText(texts.GetValue(u"CategoryCaption"_s));
    m_choices[int(Choice::Partner)].box->setText(
        texts.GetValue(customerPartner(m_kind) ? u"VevoCaption"_s : u"ProviderCaption"_s));
    for (const ChoiceControls &c : m_choices)
        c.button->setToolTip(texts.GetValue(u"SelectCaption"_s));
}

// The returned function keeps parent as a pointer and webshop as a reference, so both must live as
// long as the bar may call it.
DocumentListFilterBar::ChoicePicker DocumentListFilterBar::selectFormPicker(QWidget *parent,
                                                                            TWSDataForm &webshop)
{
    return [parent, &webshop](Choice kind, const QString &search) {
        // The picker doesn't know the kind of list: suppliers are chosen from CustomerT just as
        // customers are.
        DataSet &rows = kind == Choice::Product    ? webshop.ProductViewT()
                        : kind == Choice::Partner ? webshop.CustomerT()
                                                   : webshop.CategoryT;
        const QStringList columns =
            kind == Choice::Product    ? QStringList{u"NAME"_s, u"ARTICLENR"_s, u"BARCODE"_s}
            : kind == Choice::Partner ? QStringList{u"NAME"_s, u"CITY"_s, u"TAXNR"_s}
                                       : QStringList{u"NAME"_s, u"IMAGE"_s, u"CORDER"_s};
        // Products and partners are picked with NAME_IDX, categories with an empty index name.
        return TSelectForm::pick(parent, rows, columns, search,
                                 {&webshop.CustomerT(), &webshop.ProductViewT(), &webshop.CategoryT},
                                 kind != Choice::Category ? u"NAME_IDX"_s : QString());
    };
}
