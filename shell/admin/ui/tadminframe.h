#pragma once

#include "foundation/ui/tbaseframe.h"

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

    // Puts the network's view (users, locks, user log) below the user management.
    void addPanel(QWidget *panel);

private:
    void ProviderNeedSet();

    std::function<void()> m_openUserManagement;
    struct
    {
        QLabel *LaUsers = nullptr;
        QPushButton *BuUserManagement = nullptr;
    } ui;
};
