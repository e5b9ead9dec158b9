/*
 * Runs a page's loading under a progress flag and switches a covering label on or off with the
 * user's right, keeping that label as large as the page.
 */
#include "foundation/ui/tbasesettingsframe.h"

#include "foundation/shared/flagscope.h"
#include "foundation/translation/tkorvprovider.h"

#include <QLabel>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

TBaseSettingsFrame::TBaseSettingsFrame(QWidget *parent)
    : TBaseFrame(parent)
    , m_hider(new QLabel(this))
{
    m_hider->setObjectName(u"IpFrame_Hider"_s);
    m_hider->setAlignment(Qt::AlignCenter);
    m_hider->setWordWrap(true);
    m_hider->setAutoFillBackground(true);
    m_hider->hide();
}

TBaseSettingsFrame::~TBaseSettingsFrame() = default;

void TBaseSettingsFrame::LoadFrame()
{
    RegisterFrame();
    const FlagScope loading(m_frameLoadingProgress);
    Load();
}

void TBaseSettingsFrame::SetAccessAllowed(bool allowed)
{
    m_accessAllowed = allowed;
    for (QObject *child : children()) {
        // The cover itself stays enabled. Only direct children need the call, because disabling a
        // widget also disables what it contains.
        if (child == m_hider || !child->isWidgetType())
            continue;
        auto *control = static_cast<QWidget *>(child);
        if (!control->isWindow())
            control->setEnabled(allowed);
    }
    if (allowed) {
        m_hider->hide();
    } else {
        SetAccessDeniedText();
        m_hider->setGeometry(rect());
        m_hider->show();
        // The cover was created before the page's own controls and so lies beneath them until it
        // is raised.
        m_hider->raise();
    }
}

void TBaseSettingsFrame::SetAccessDeniedText()
{
    m_hider->setText(Provider()->GetValue(u"AccessDeniedInformation"_s));
}

void TBaseSettingsFrame::resizeEvent(QResizeEvent *event)
{
    TBaseFrame::resizeEvent(event);
    m_hider->setGeometry(rect());
}

#include "moc_tbasesettingsframe.cpp"
