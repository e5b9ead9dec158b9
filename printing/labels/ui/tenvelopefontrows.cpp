// The envelope tab's font: the list of the system's fonts and the sender and recipient sizes,
// each with a sample drawn in the chosen font and size.

#include "printing/labels/ui/tenvelopeprintform.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

using namespace Qt::StringLiterals;

void TEnvelopePrintForm::addEnvelopeFontRows(QFormLayout *form, QWidget *tab)
{
    ui.CobFont_Envelope = new QComboBox(tab);
    ui.CobFont_Envelope->setObjectName(u"CobFont_Envelope"_s);
    ui.CobFont_Envelope->addItems(QFontDatabase::families());
    ui.LaSenderSample_Envelope = new QLabel(text(u"SenderCaption"_s, u"Sender"_s), tab);
    ui.LaSenderSample_Envelope->setObjectName(u"LaSenderSample_Envelope"_s);
    ui.LaRecipientSample_Envelope = new QLabel(text(u"RecipientCaption"_s, u"Recipient"_s), tab);
    ui.LaRecipientSample_Envelope->setObjectName(u"LaRecipientSample_Envelope"_s);
    auto sizeRow = [](QSpinBox *size, QLabel *sample) {
        auto *row = new QHBoxLayout;
        row->addWidget(size);
        row->addWidget(sample, 1);
        return row;
    };
    form->addRow(text(u"FontSizeTypeCaption"_s, u"Font size"_s), ui.CobFont_Envelope);
    form->addRow(QString(), sizeRow(ui.SpeFontSize_Envelope_Sender, ui.LaSenderSample_Envelope));
    form->addRow(QString(),
                 sizeRow(ui.SpeFontSize_Envelope_Recipient, ui.LaRecipientSample_Envelope));
    connect(ui.CobFont_Envelope, &QComboBox::currentTextChanged, this,
            [this] { drawEnvelopeFontSamples(); });
    for (QSpinBox *size : {ui.SpeFontSize_Envelope_Sender, ui.SpeFontSize_Envelope_Recipient})
        connect(size, &QSpinBox::valueChanged, this, [this] { drawEnvelopeFontSamples(); });
    chooseEnvelopeFont(TEnvelopeTemplate().FontName);
}

void TEnvelopePrintForm::chooseEnvelopeFont(const QString &family)
{
    // A font this system does not have gives way to the first of the list.
    ui.CobFont_Envelope->setCurrentIndex(qMax(0, ui.CobFont_Envelope->findText(family)));
    drawEnvelopeFontSamples();
}

QString TEnvelopePrintForm::envelopeFontName() const
{
    const QString family = ui.CobFont_Envelope->currentText();
    return family.isEmpty() ? TEnvelopeTemplate().FontName : family;
}

void TEnvelopePrintForm::drawEnvelopeFontSamples()
{
    const auto draw = [this](QLabel *sample, int points) {
        QFont font(ui.CobFont_Envelope->currentText());
        font.setPointSize(points);
        sample->setFont(font);
    };
    draw(ui.LaSenderSample_Envelope, ui.SpeFontSize_Envelope_Sender->value());
    draw(ui.LaRecipientSample_Envelope, ui.SpeFontSize_Envelope_Recipient->value());
}
