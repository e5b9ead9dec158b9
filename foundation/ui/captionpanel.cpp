/*
 * Builds plain frames carrying a component tag, and frames that hold a single caption label.
 * createCaptionPanel extends createPanel with a label under a fixed object name; setPanelCaption
 * and panelCaption find the label again by that name, so callers keep only the panel.
 */
#include "foundation/ui/captionpanel.h"

#include "foundation/ui/componenttag.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

const char *const CaptionLabelName = "PanelCaption";

// Searches direct children only, so the caption of a panel nested inside this one is not taken for
// its own. Null for a null panel or one without a caption; the setter then does nothing and the
// getter returns an empty string.
QLabel *captionLabel(const QFrame *panel)
{
    return panel ? panel->findChild<QLabel *>(QLatin1StringView(CaptionLabelName),
                                              Qt::FindDirectChildrenOnly)
                 : nullptr;
}

} // namespace

QFrame *createPanel(QWidget *parent, const QString &objectName, int tag)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(objectName);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(tag != 0);
    setComponentTag(panel, tag);
    return panel;
}

QFrame *createCaptionPanel(QWidget *parent, const QString &objectName, int tag,
                           Qt::Alignment alignment)
{
    QFrame *panel = createPanel(parent, objectName, tag);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(2, 0, 2, 0);
    // The window places its panels; the caption must not make one larger.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    auto *caption = new QLabel(panel);
    caption->setObjectName(QLatin1StringView(CaptionLabelName));
    caption->setAlignment(alignment);
    layout->addWidget(caption);
    return panel;
}

void setPanelCaption(QFrame *panel, const QString &caption)
{
    if (QLabel *label = captionLabel(panel))
        label->setText(caption);
}

QString panelCaption(const QFrame *panel)
{
    const QLabel *label = captionLabel(panel);
    return label ? label->text() : QString();
}
