// The font of the envelope and of the labels: the list of the system's fonts and the sizes, each
// with a sample drawn in the chosen font and size; the label page's orientation, A4 button and
// text corrections.

#include "printing/labels/ui/tenvelopeprintform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {
// The list is filled before a caller connects to it, so adding the families sets off no drawing.
// The first family is current until chooseFont() picks another.
QComboBox *fontList(QWidget *tab, const QString &name)
{
    auto *list = new QComboBox(tab);
    list->setObjectName(name);
    list->addItems(QFontDatabase::families());
    return list;
}

// The stretch of 1 gives the spare width to the sample, while the field keeps its own size.
QHBoxLayout *sampleRow(QWidget *field, QLabel *sample)
{
    auto *row = new QHBoxLayout;
    row->addWidget(field);
    row->addWidget(sample, 1);
    return row;
}

void drawSample(QLabel *sample, const QComboBox *list, const QSpinBox *size)
{
    QFont font(list->currentText());
    font.setPointSize(size->value());
    sample->setFont(font);
}
} // namespace

QLabel *TEnvelopePrintForm::sample(QWidget *tab, const QString &name, const QString &key,
                                   const QString &fallback)
{
    auto *label = new QLabel(text(key, fallback), tab);
    label->setObjectName(name);
    return label;
}

// The two size boxes must exist before this call, since the rows and the connections use them;
// buildEnvelopeTab() makes them first.
void TEnvelopePrintForm::addEnvelopeFontRows(QFormLayout *form, QWidget *tab)
{
    ui.CobFont_Envelope = fontList(tab, u"CobFont_Envelope"_s);
    ui.LaSenderSample_Envelope =
        sample(tab, u"LaSenderSample_Envelope"_s, u"SenderCaption"_s, u"Sender"_s);
    ui.LaRecipientSample_Envelope =
        sample(tab, u"LaRecipientSample_Envelope"_s, u"RecipientCaption"_s, u"Recipient"_s);
    form->addRow(text(u"FontSizeTypeCaption"_s, u"Font size"_s), ui.CobFont_Envelope);
    form->addRow(QString(),
                 sampleRow(ui.SpeFontSize_Envelope_Sender, ui.LaSenderSample_Envelope));
    form->addRow(QString(),
                 sampleRow(ui.SpeFontSize_Envelope_Recipient, ui.LaRecipientSample_Envelope));
    // One family serves sender and recipient alike; only their sizes differ, so a change of the
    // font redraws both samples.
    connect(ui.CobFont_Envelope, &QComboBox::currentTextChanged, this,
            [this] { drawFontSamples(); });
    for (QSpinBox *size : {ui.SpeFontSize_Envelope_Sender, ui.SpeFontSize_Envelope_Recipient})
        connect(size, &QSpinBox::valueChanged, this, [this] { drawFontSamples(); });
    chooseFont(ui.CobFont_Envelope, TEnvelopeTemplate().FontName);
}

// The size box already has its own row from the field table of buildEtiquetteTab(), so this row
// holds just the font and its sample.
void TEnvelopePrintForm::addEtiquetteFontRow(QFormLayout *form, QWidget *tab)
{
    ui.CobFont_Etiquette = fontList(tab, u"CobFont_Etiquette"_s);
    ui.LaSample_Etiquette =
        sample(tab, u"LaSample_Etiquette"_s, u"RecipientCaption"_s, u"Recipient"_s);
    form->addRow(QString(), sampleRow(ui.CobFont_Etiquette, ui.LaSample_Etiquette));
    connect(ui.CobFont_Etiquette, &QComboBox::currentTextChanged, this,
            [this] { drawFontSamples(); });
    connect(ui.SpeFontSize_Etiquette, &QSpinBox::valueChanged, this,
            [this] { drawFontSamples(); });
    chooseFont(ui.CobFont_Etiquette, TEtiquetteTemplate().FontName);
}

// Needs the page size boxes, the two correction boxes and the centring box to be made already, and
// the corrections to be in the form, because their captions are looked up there.
void TEnvelopePrintForm::addEtiquettePageRows(QFormLayout *form, QWidget *tab)
{
    ui.CobOrientation_Etiquette = new QComboBox(tab);
    ui.CobOrientation_Etiquette->setObjectName(u"CobOrientation_Etiquette"_s);
    ui.CobOrientation_Etiquette->addItems({u"Állított oldal"_s, u"Fektetett oldal"_s});
    form->addRow(QString(), ui.CobOrientation_Etiquette);
    ui.BuA4_Etiquette = new QPushButton(u"A4"_s, tab);
    ui.BuA4_Etiquette->setObjectName(u"BuA4_Etiquette"_s);
    form->addRow(QString(), ui.BuA4_Etiquette);
    // Sets the upright A4 size in millimetres and leaves the orientation list alone. The new
    // values go through the normal change signals, so they count as a change of the template.
    connect(ui.BuA4_Etiquette, &QPushButton::clicked, this, [this] {
        ui.SpePageWidth_Etiquette->setValue(210);
        ui.SpePageHeight_Etiqutte->setValue(297);
    });
    // The corrections place the text only when it is not centred.
    const auto corrections = [this, form](bool centred) {
        for (QSpinBox *box : {ui.SpeCorrectionTop_Etiquette, ui.SpeCorrectionLeft_Etiquette}) {
            box->setEnabled(!centred);
            // The left correction was added with an empty caption, for which the form layout makes
            // no label, so the lookup gives null for it.
            if (QWidget *caption = form->labelForField(box))
                caption->setEnabled(!centred);
        }
    };
    connect(ui.ChbCenter_Etiquette, &QCheckBox::toggled, this, corrections);
    // The signal comes only when the state changes, and the box was ticked before the connection
    // was made, so the first state is applied by hand: centred, with both corrections disabled.
    corrections(ui.ChbCenter_Etiquette->isChecked());
}

// findText() gives -1 for an unknown family, which qMax turns into index 0. With an empty list the
// index stays at -1.
void TEnvelopePrintForm::chooseFont(QComboBox *list, const QString &family)
{
    // A font this system does not have gives way to the first of the list.
    list->setCurrentIndex(qMax(0, list->findText(family)));
    // Drawn explicitly, because choosing the family that is already current sends no signal.
    drawFontSamples();
}

// The current text is empty when the list has no fonts; the template then takes the fallback name.
QString TEnvelopePrintForm::fontName(const QComboBox *list, const QString &fallback)
{
    return list->currentText().isEmpty() ? fallback : list->currentText();
}

void TEnvelopePrintForm::drawFontSamples()
{
    // Called while the tabs are still being built: only what exists is drawn.
    if (ui.LaSenderSample_Envelope) {
        // Both envelope samples are made before the first signal is connected, so testing one of
        // them is enough for the pair. While the envelope tab is being built, the label sample
        // below does not exist yet.
        drawSample(ui.LaSenderSample_Envelope, ui.CobFont_Envelope,
                   ui.SpeFontSize_Envelope_Sender);
        drawSample(ui.LaRecipientSample_Envelope, ui.CobFont_Envelope,
                   ui.SpeFontSize_Envelope_Recipient);
    }
    if (ui.LaSample_Etiquette)
        drawSample(ui.LaSample_Etiquette, ui.CobFont_Etiquette, ui.SpeFontSize_Etiquette);
}
