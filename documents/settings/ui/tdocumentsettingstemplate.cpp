// The default template row of the delivery-note and quotation settings pages: a box, the
// template's name and the button that picks it.

#include "tdocumentsettingsframe.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

// The sheet must already have a box layout, because the cast below is unchecked. Pages that never
// call this keep ChbDefaultTemplate null, which loadTemplate() uses as its sign to do nothing.
void TDocumentSettingsFrame::buildTemplateRow(QWidget *sheet)
{
    auto *row = new QHBoxLayout;
    ChbDefaultTemplate = new QCheckBox(sheet);
    m_texts.caption(ChbDefaultTemplate, u"SelectDefaultTemplateSettingsCaption"_s);
    ChbDefaultTemplate->setObjectName(u"ChbDefaultTemplate"_s);
    LaDefaultTemplate = new QLabel(sheet);
    LaDefaultTemplate->setObjectName(u"LaDefaultTemplate"_s);
    // Template names are data, so markup characters in one are shown literally.
    LaDefaultTemplate->setTextFormat(Qt::PlainText);
    BuSelectTemplate = new QPushButton(u"..."_s, sheet);
    BuSelectTemplate->setObjectName(u"BuSelectTemplate"_s);
    row->addWidget(ChbDefaultTemplate);
    row->addWidget(LaDefaultTemplate, 1);
    row->addWidget(BuSelectTemplate);
    static_cast<QBoxLayout *>(sheet->layout())->addLayout(row);
    // With clicked rather than toggled, the setChecked() in loadTemplate() neither opens the
    // picker nor clears the stored template.
    connect(ChbDefaultTemplate, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChbDefaultTemplateClick(); }); });
    connect(BuSelectTemplate, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuSelectTemplateClick(); }); });
    // Gives false when the service has no picker, which BuSelectTemplateClick() treats like a
    // cancel. A replacement must be assigned after this row is built, or it is overwritten here.
    selectTemplate = [this] {
        return m_services.selectTemplate && m_services.selectTemplate(this);
    };
}

// Every page but Delivery falls to the quotation setting, which suits because only those two pages
// have the row.
int TDocumentSettingsFrame::storedTemplate() const
{
    return m_page == Page::Delivery ? m_services.config().GetDefaultTemplate_Delivery()
                                    : m_services.config().GetDefaultTemplate_Quotation();
}

void TDocumentSettingsFrame::storeTemplate(int templateId)
{
    if (m_page == Page::Delivery)
        m_services.config().SetDefaultTemplate_Delivery(templateId);
    else
        m_services.config().SetDefaultTemplate_Quotation(templateId);
}

// The stored id alone decides the whole row: 0 gives an unticked box, an empty label and a
// disabled button, while 7 gives a ticked box and the name of template 7.
void TDocumentSettingsFrame::loadTemplate()
{
    if (!ChbDefaultTemplate)
        return;
    const int stored = storedTemplate();
    ChbDefaultTemplate->setChecked(stored > 0);
    LaDefaultTemplate->setText(stored > 0 ? u' ' + m_services.data.GetTemplateNameById(stored)
                                          : QString());
    LaDefaultTemplate->setEnabled(stored > 0);
    BuSelectTemplate->setEnabled(stored > 0);
}

// Unticking stores 0 and forgets the earlier choice, so ticking again finds no template and opens
// the picker at once.
void TDocumentSettingsFrame::ChbDefaultTemplateClick()
{
    const bool on = ChbDefaultTemplate->isChecked();
    LaDefaultTemplate->setEnabled(on);
    BuSelectTemplate->setEnabled(on);
    if (!on) {
        storeTemplate(0);
        LaDefaultTemplate->clear();
    } else if (storedTemplate() <= 0) {
        BuSelectTemplateClick();
    }
}

void TDocumentSettingsFrame::BuSelectTemplateClick()
{
    DataSet &templates = m_services.data.SzolgsablonT;
    if (!templates.isActive())
        templates.open();
    // Moves to the stored template first, so the picker starts from the present choice.
    templates.locate(u"ID"_s, storedTemplate());
    // Nothing is stored on a cancel or when the table is empty, as there would be no row to read
    // the id from.
    if (!selectTemplate || !selectTemplate() || templates.isEmpty())
        return;
    storeTemplate(int(templates.fieldByName(u"ID"_s).asInteger()));
    LaDefaultTemplate->setText(u' ' + templates.fieldByName(u"SABLONNAME"_s).asString());
}
