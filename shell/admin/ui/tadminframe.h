#pragma once

#include "foundation/ui/tbaseframe.h"

#include <QList>

#include <functional>

class QLabel;
class QPushButton;

// The supervisor's page of the main window (tab "MTsAdmin", shown only while the supervisor is
// logged in). It leads to the user management of the settings tree.
class TAdminFrame : public TBaseFrame
{
    Q_OBJECT
public:
    explicit TAdminFrame(std::function<void()> openUserManagement, QWidget *parent = nullptr);

    // Puts the network's view (users, locks, user log) below the user management; applyTexts
    // sets its texts again at a change of language.
    void addPanel(QWidget *panel, std::function<void()> applyTexts = {});

private:
    void ProviderNeedSet();
    QList<std::function<void()>> m_panelTexts;

    std::function<void()> m_openUserManagement;
    struct
    {
        QLabel *LaUsers = nullptr;
        QPushButton *BuUserManagement = nullptr;
    } ui;
};
