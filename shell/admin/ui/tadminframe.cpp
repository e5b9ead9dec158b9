/*
 * Lays out a page with a heading, a button that calls the supplied function, and any panels added
 * later. The provider's callback leads to ProviderNeedSet, which sets the page's own texts again
 * and then runs the panels' text functions in the order they were added.
 */
#include "shell/admin/ui/tadminframe.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TAdminFrame::TAdminFrame(std::function<void()> openUserManagement, QWidget *parent)
    : TBaseFrame(parent)
    , m_openUserManagement(std::move(openUserManagement))
{
    setObjectName(u"AdminFrame"_s);
    auto *layout = new QVBoxLayout(this);
    ui.LaUsers = new QLabel(u"Felhasználók"_s, this);
    ui.LaUsers->setObjectName(u"LaUsers"_s);
    QFont font = ui.LaUsers->font();
    font.setBold(true);
    ui.LaUsers->setFont(font);
    ui.BuUserManagement = new QPushButton(u"Felhasználókezelés"_s, this);
    ui.BuUserManagement->setObjectName(u"BuUserManagement"_s);
    layout->addWidget(ui.LaUsers);
    layout->addWidget(ui.BuUserManagement, 0, Qt::AlignLeft);
    connect(ui.BuUserManagement, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            if (m_openUserManagement)
                m_openUserManagement();
        });
    });
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
}

void TAdminFrame::addPanel(QWidget *panel, std::function<void()> applyTexts)
{
    // The function is kept but not run here, so the panel has to arrive with its first texts set.
    // Whatever it captures must stay valid as long as the frame can receive text changes.
    if (applyTexts)
        m_panelTexts.append(std::move(applyTexts));
    panel->setParent(this);
    // The cast holds because the constructor installs a QVBoxLayout; another kind of layout there
    // would break it.
    static_cast<QVBoxLayout *>(layout())->addWidget(panel, 1);
}

void TAdminFrame::ProviderNeedSet()
{
    const QString users = Provider()->GetValue(u"UsersCaption"_s);
    // An answer equal to the key counts as untranslated, so "UsersCaption" itself is never shown
    // as the heading.
    ui.LaUsers->setText(users.isEmpty() || users == u"UsersCaption"_s ? u"Felhasználók"_s : users);
    const QString management = Provider()->GetValue(u"ShellUserManagementCaption"_s);
    ui.BuUserManagement->setText(management.isEmpty() ? u"Felhasználókezelés"_s : management);
    for (const std::function<void()> &applyTexts : std::as_const(m_panelTexts))
        applyTexts();
}

#include "moc_tadminframe.cpp"
