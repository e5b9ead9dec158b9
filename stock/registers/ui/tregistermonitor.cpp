/*
 * Runs a narrow tool button that shows the register's state and offers its commands in a popup
 * menu. The button starts hidden and without links; setLinks supplies the callbacks, and
 * SetECRMonitor then shows or hides it with a picture and hint. Settings and session are fetched
 * through the links at each use and not stored, so the menu reflects their state when it opens. A
 * link that isn't set, or gives null, leads to a default or to no action.
 */
#include "stock/registers/ui/tregistermonitor.h"

#include "foundation/settings/tconfig.h"
#include "foundation/ui/slotguard.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QStyle>

using namespace Qt::StringLiterals;

TRegisterMonitor::TRegisterMonitor(QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(u"PaECRMonitor"_s);
    setAutoRaise(true);
    setFixedWidth(18);
    PmECR = new QMenu(this);
    PmECR->setObjectName(u"PmECR"_s);
    MiECRStart = PmECR->addAction(QString());
    MiECRStart->setObjectName(u"MiECRStart"_s);
    MiECRRefresh = PmECR->addAction(QString());
    MiECRRefresh->setObjectName(u"MiECRRefresh"_s);
    PmECR->addSeparator();
    MiLastECRError = PmECR->addAction(QString());
    MiLastECRError->setObjectName(u"MiLastECRError"_s);
    connect(PmECR, &QMenu::aboutToShow, this, [this] { updateMenu(); });
    connect(this, &QToolButton::clicked, this, [this] {
        // Brings the entries up to date before the menu is placed at the mouse pointer.
        updateMenu();
        PmECR->popup(QCursor::pos());
    });
    connect(MiECRStart, &QAction::triggered, this, [this] {
        runGuarded(this, [this] {
            // The session is asked for at the click, and with none the command does nothing.
            if (CashRegisterSession *link = session())
                link->toggleListening();
        });
    });
    connect(MiECRRefresh, &QAction::triggered, this, [this] {
        runGuarded(this, [this] {
            if (CashRegisterSession *link = session())
                link->readSales();
        });
    });
    connect(MiLastECRError, &QAction::triggered, this, [this] {
        if (m_links.errorBalloon)
            m_links.errorBalloon(text(u"ECR_ErrorCaption"_s), lastError());
    });
    hide();
}

// Refreshing the menu already asks the new links for the settings and the session, so they must be
// ready to answer when this is called.
void TRegisterMonitor::setLinks(Links links)
{
    m_links = std::move(links);
    updateMenu();
}

QString TRegisterMonitor::text(const QString &key) const
{
    // Until a text link is set, the key itself stands in for the caption.
    return m_links.text ? m_links.text(key) : key;
}

CashRegisterSession *TRegisterMonitor::session() const
{
    return m_links.session ? m_links.session() : nullptr;
}

QString TRegisterMonitor::lastError() const
{
    const CashRegisterSession *link = session();
    return link ? link->lastError() : QString();
}

// The type in the hint comes from the settings at this moment, so a change of type shows only
// after the next call.
void TRegisterMonitor::SetECRMonitor(bool monitorActive, CashRegisterSession::Status status)
{
    m_status = status;
    setVisible(monitorActive);
    TConfig *config = m_links.config ? m_links.config() : nullptr;
    const int type = config ? config->GetECR_Micra_EcoType() : 0;
    const QString typeName = type == 1   ? u"Micra Eco Prof"_s
                             : type == 2 ? u"Micra Eco Max"_s
                                         : u"<n/a>"_s;
    // The register's picture; offline it is drawn greyed, never as a bare sign.
    QStyle::StandardPixmap picture = QStyle::SP_DriveNetIcon;
    bool greyed = false;
    QString state = text(u"DefaultCaption"_s);
    switch (status) {
    case CashRegisterSession::Offline:
        greyed = true;
        state = text(u"ECR_OfflineStatusCaption"_s);
        break;
    case CashRegisterSession::Online:
        picture = QStyle::SP_DialogApplyButton;
        state = text(u"ECR_OnlineStatusCaption"_s);
        break;
    case CashRegisterSession::Failed:
        picture = QStyle::SP_MessageBoxWarning;
        state = text(u"ECR_ErrorStatusCaption"_s);
        break;
    // Idle keeps the defaults set above: the drive picture, not greyed, and the default caption.
    case CashRegisterSession::Idle:
        break;
    }
    const QIcon icon = style()->standardIcon(picture);
    setIcon(greyed ? QIcon(icon.pixmap(iconSize(), QIcon::Disabled)) : icon);
    setToolTip(text(u"TypeCaption"_s) + u": "_s + typeName + u"\n"_s +
               text(u"ECRStatusCaption"_s) + u": "_s + state);
}

// Without settings the type is 0 and the operation 1, so listening is disabled and reading stays
// enabled. With type 2 and operation 2 it is the reverse.
void TRegisterMonitor::updateMenu()
{
    TConfig *config = m_links.config ? m_links.config() : nullptr;
    const int type = config ? config->GetECR_Micra_EcoType() : 0;
    const int operation = config ? config->GetECR_Micra_OperationType() : 1;
    const CashRegisterSession *link = session();
    const bool listening = link && link->isListening();
    MiECRStart->setText(text(listening ? u"ECR_StopEventHandlerCaption"_s
                                       : u"ECR_StartEventHandlerCaption"_s));
    MiECRStart->setEnabled(type == 2);
    MiECRRefresh->setText(text(u"RefreshCaption"_s));
    MiECRRefresh->setEnabled(!(type == 2 && operation == 2));
    MiLastECRError->setText(text(u"ECR_LastErrorCaption"_s));
    // The entry can be chosen only when there is an error text to show.
    MiLastECRError->setEnabled(!lastError().isEmpty());
}

#include "moc_tregistermonitor.cpp"
