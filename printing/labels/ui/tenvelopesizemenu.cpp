// The envelope tab's size button and menu, the check that the envelope printer takes the chosen
// size, and the sender picture that may stand for the sender text.

#include "printing/labels/ui/tenvelopeprintform.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/storedtext.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"
#include "printing/labels/envelopesizes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>

#include <optional>

using namespace Qt::StringLiterals;

// Creates the size button, the caption label and one menu entry for each size, all visible until
// showSizes hides some. It has to run before UpdateEnvelopeSizeMenu, envelopePrinterChanged or
// chooseEnvelopeSize, because those use these widgets through pointers that are null until now.
void TEnvelopePrintForm::addEnvelopeSizeRows(QFormLayout *form, QWidget *tab)
{
    ui.BuEnvelopeSize = new QPushButton(u"..."_s, tab);
    ui.BuEnvelopeSize->setObjectName(u"BuEnvelopeSize"_s);
    ui.BuEnvelopeSize->setToolTip(text(u"EnvelopeSizesHint"_s, u"Envelope sizes"_s));
    ui.LaEnvelopeSize = new QLabel(envelopeSizeCaption(m_paperSize), tab);
    ui.LaEnvelopeSize->setObjectName(u"LaEnvelopeSize"_s);
    ui.PmEnvelopeSize = new QMenu(tab);
    ui.PmEnvelopeSize->setObjectName(u"PmEnvelopeSize"_s);
    for (const EnvelopeSize &size : envelopeSizes()) {
        QAction *entry = ui.PmEnvelopeSize->addAction(size.caption);
        // showSizes finds the entry again by this object name, so the name must be the same one
        // envelopeSizes() gives.
        entry->setObjectName(size.name);
        const int code = size.code;
        connect(entry, &QAction::triggered, this, [this, code] { chooseEnvelopeSize(code); });
    }
    connect(ui.BuEnvelopeSize, &QPushButton::clicked, this,
            [this] { ui.PmEnvelopeSize->popup(QCursor::pos()); });
    auto *row = new QHBoxLayout;
    row->addWidget(ui.BuEnvelopeSize);
    row->addWidget(ui.LaEnvelopeSize, 1);
    form->addRow(text(u"EnvelopeCaption"_s, u"Envelope"_s), row);
}

void TEnvelopePrintForm::addSenderPictureRows(QFormLayout *form, QWidget *tab)
{
    ui.ChbSenderLogo = check(u"ChbSenderLogo"_s, u"SenderAsPicureCaption"_s,
                             u"Sender as picture"_s);
    ui.EdLogoPath = new QLineEdit(tab);
    ui.EdLogoPath->setObjectName(u"EdLogoPath"_s);
    // Qt applies the limit to text set by code as well as to typing.
    ui.EdLogoPath->setMaxLength(255);
    // toggled fires only when the state changes, so the disabled starting state of the field and
    // its button has to be set here.
    ui.EdLogoPath->setEnabled(false);
    ui.BuLogoPath = new QPushButton(u"..."_s, tab);
    ui.BuLogoPath->setObjectName(u"BuLogoPath"_s);
    ui.BuLogoPath->setEnabled(false);
    auto *row = new QHBoxLayout;
    row->addWidget(ui.EdLogoPath, 1);
    row->addWidget(ui.BuLogoPath);
    form->addRow(ui.ChbSenderLogo, row);
    // Off empties the path.
    connect(ui.ChbSenderLogo, &QCheckBox::toggled, this, [this](bool on) {
        ui.EdLogoPath->setEnabled(on);
        ui.BuLogoPath->setEnabled(on);
        if (!on)
            ui.EdLogoPath->clear();
    });
    // textChanged also fires for setText and clear, so the tip follows a path taken from the file
    // dialog and empties with the box.
    connect(ui.EdLogoPath, &QLineEdit::textChanged, ui.EdLogoPath,
            [this](const QString &path) { ui.EdLogoPath->setToolTip(storedTextTip(path)); });
    connect(ui.BuLogoPath, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, QString(), ui.EdLogoPath->text(),
            u"All (*.jpg *.jpeg *.bmp *.ico *.png);;JPEG Image File (*.jpg *.jpeg);;"
            "Bitmaps (*.bmp);;Icons (*.ico);;PNG (*.png)"_s);
        // A cancelled dialog returns an empty string; the path already entered then stays.
        if (!file.isEmpty())
            ui.EdLogoPath->setText(file);
    });
}

// Built anew for each query, so a list given to setPaperList counts from the next query on.
EnvelopeSizeCheck TEnvelopePrintForm::sizeCheck()
{
    return EnvelopeSizeCheck(m_papers, [this] {
        m_dialogs.Information(text(u"GetPrinterError"_s, u"The printer could not be asked; it "
                                                         "may not be available."_s),
                              false, itError);
    });
}

std::optional<QList<quint16>> TEnvelopePrintForm::envelopePapers()
{
    // The printer's name comes from the settings, not from the combo box, so a newly chosen
    // printer must be stored there before the papers are asked for.
    return sizeCheck().papers(m_form.environment().config().GetEnvelopePrinter());
}

// Hiding an entry does not touch m_paperSize: with code 27 chosen and a printer that lacks it, the
// entry may vanish while 27 stays the current size. That is why callers check the chosen size
// separately.
void TEnvelopePrintForm::showSizes(const QList<quint16> &papers)
{
    for (const EnvelopeSize &size : envelopeSizes())
        if (QAction *entry = ui.PmEnvelopeSize->findChild<QAction *>(size.name))
            entry->setVisible(size.always || paperSizeSupported(size.code, papers));
}

void TEnvelopePrintForm::UpdateEnvelopeSizeMenu()
{
    if (const std::optional<QList<quint16>> papers = envelopePapers())
        showSizes(*papers);
}

bool TEnvelopePrintForm::envelopeSizeSupported()
{
    const std::optional<QList<quint16>> papers = envelopePapers();
    // The printer is asked on each call and no answer is kept, so a printer changed since the last
    // call is taken into account.
    return papers && EnvelopeSizeCheck::takes(*papers, m_paperSize);
}

// A tool tip below the button, not a dialog: it informs without interrupting, and the caller goes
// on.
void TEnvelopePrintForm::warnAtSizeButton(const QString &key, const QString &fallback)
{
    QToolTip::showText(ui.BuEnvelopeSize->mapToGlobal(ui.BuEnvelopeSize->rect().bottomLeft()),
                       text(key, fallback), ui.BuEnvelopeSize);
}

void TEnvelopePrintForm::envelopePrinterChanged()
{
    // One query serves both the menu and the warning; calling UpdateEnvelopeSizeMenu and
    // envelopeSizeSupported instead would ask twice and could show the error message twice.
    const std::optional<QList<quint16>> papers = envelopePapers();
    if (!papers)
        return;
    showSizes(*papers);
    if (!EnvelopeSizeCheck::takes(*papers, m_paperSize))
        warnAtSizeButton(u"UnsupportedEnvelopeSizeWarning"_s,
                         u"The current envelope of the selected printer is not supported!"_s);
}

void TEnvelopePrintForm::chooseEnvelopeSize(int code)
{
    // The size is taken over before the printer is asked, so it stays chosen even when the check
    // below warns about it.
    m_paperSize = code;
    ui.LaEnvelopeSize->setText(envelopeSizeCaption(code));
    // A size the printer does not take (an always offered one) is told; otherwise the reminder
    // to check the blocks' places.
    const std::optional<QList<quint16>> papers = envelopePapers();
    // With no answer from the printer nothing can be said about the size, so that case also ends
    // in the position reminder, after the error message from sizeCheck.
    if (papers && !EnvelopeSizeCheck::takes(*papers, code))
        warnAtSizeButton(u"UnsupportedEnvelopeSizeWarning"_s,
                         u"The current envelope of the selected printer is not supported!"_s);
    else
        warnAtSizeButton(u"EnvelopeTemplateSelectInformation"_s,
                         u"Before printing, make sure the sender's and recipient's position!"_s);
}
