// The labels of the invoice editor's date fields and totals, in the user's language.

#include "invoice/editor/ui/tinvoiceframe.h"

#include "invoice/editor/ui/namedwidget.h"

#include "foundation/ui/accentroom.h"
#include "foundation/translation/tkorvprovider.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>

using namespace Qt::StringLiterals;

// Puts a right-aligned label in front of each date and total field, in the field's own row. The
// fields must already sit in their box layouts, because the row is looked up from the field.
void TInvoiceFrame::buildFieldLabels()
{
    const auto labelBefore = [](QWidget *field, const QString &name) {
        QBoxLayout *row = rowOf(field);
        auto *label = namedWidget<QLabel>(field->parentWidget(), name);
        label->setBuddy(field);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        leaveRoomForAccents(label); // "Áfa:"
        // Inserting at the field's index pushes the field along: a field at 2 gets its label at 2
        // and moves to 3.
        row->insertWidget(row->indexOf(field), label);
        return label;
    };
    ui.Lszlakelt = labelBefore(ui.DTPszlakelt, u"Lszlakelt"_s);
    ui.Lteljdate = labelBefore(ui.DTPteljdate, u"Lteljdate"_s);
    ui.Lfizhat = labelBefore(ui.DTPfizhat, u"Lfizhat"_s);
    ui.Lnetto = labelBefore(ui.PaSumNetto, u"Lnetto"_s);
    ui.Lafa = labelBefore(ui.PaSumAfa, u"Lafa"_s);
    ui.Lbrutto = labelBefore(ui.PaSumBrutto, u"Lbrutto"_s);
}

// Writes the translated captions and adds the colon to each one.
void TInvoiceFrame::setFieldLabelTexts(const TKorvProvider &texts)
{
    const std::pair<QLabel *, QString> labels[] = {
        {ui.Lszlakelt, u"SzlakeltCaption"_s}, {ui.Lteljdate, u"TeljkeltCaption"_s},
        {ui.Lfizhat, u"FizhatCaption"_s},     {ui.Lnetto, u"NettoCaption"_s},
        {ui.Lafa, u"AfaCaption"_s},           {ui.Lbrutto, u"BruttoCaption"_s}};
    for (const auto &[label, key] : labels) {
        // A label not built yet is null and is skipped, so the texts may be set before
        // buildFieldLabels.
        if (label)
            label->setText(texts.GetValue(key) + u':');
    }
}
