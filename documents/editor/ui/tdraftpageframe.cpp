#include "tdraftpageframe.h"

#include "data/users/users.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TDraftPageFrame::TDraftPageFrame(const DocumentPageKind &kind, const TLoginedUserData &user,
                                 Balloon balloon,
                                 std::function<void(const QString &sheet)> showMainTab,
                                 const QString &pagesName, const QString &mainSheet,
                                 QWidget *parent)
    : TBaseFrame(parent)
    , m_user(user)
    , m_kind(kind)
    , m_balloon(std::move(balloon))
    , m_showMainTab(std::move(showMainTab))
    , m_mainSheet(mainSheet)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = namedWidget<QTabWidget>(this, pagesName);
    layout->addWidget(m_pages);
    m_editorSheet = namedWidget<QWidget>(m_pages, kind.editorSheet);
    m_listSheet = namedWidget<QWidget>(m_pages, kind.listSheet);
    m_pages->addTab(m_editorSheet, QString());
    m_pages->addTab(m_listSheet, QString());
}

void TDraftPageFrame::UserTiltHandler()
{
    const bool all = m_user.UserId < 0 || m_user.Supervisor;
    m_pages->setTabVisible(m_pages->indexOf(m_editorSheet),
                           all || !TiltFunctionThisUser(m_kind.editRight, m_user));
    m_pages->setTabVisible(m_pages->indexOf(m_listSheet),
                           all || !TiltFunctionThisUser(m_kind.listRight, m_user));
}

void TDraftPageFrame::guarded(const std::function<void()> &work)
{
    runGuarded(this, work);
}

QLabel *TDraftPageFrame::caption(const QString &key)
{
    auto *label = new QLabel(m_editArea);
    m_captions.append({label, key});
    return label;
}

void TDraftPageFrame::translateCaptions(const TKorvProvider &texts)
{
    for (const auto &[label, key] : std::as_const(m_captions))
        label->setText(texts.GetValue(key));
}

void TDraftPageFrame::balloon(const QString &controlName, const QString &title,
                              const QString &text, TInformationType icon)
{
    QWidget *control = findChild<QWidget *>(controlName);
    if (control && !control->isEnabled())
        return;
    if (m_balloon)
        m_balloon(title, text, control ? control : this, icon);
}

void TDraftPageFrame::showNumber(const QString &text)
{
    m_number->setText(text);
}

void TDraftPageFrame::showTotals(const QString &net, const QString &vat, const QString &gross)
{
    m_net->setText(net);
    m_vat->setText(vat);
    m_gross->setText(gross);
}

void TDraftPageFrame::blockNew(const QString &hint)
{
    m_new->setEnabled(false);
    m_new->setToolTip(hint);
}

void TDraftPageFrame::showEditorTab()
{
    if (m_showMainTab)
        m_showMainTab(m_mainSheet);
    m_pages->setCurrentWidget(m_editorSheet);
}
