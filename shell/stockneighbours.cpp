/*
 * Answers the stock module by forwarding each call to the main window or the application. It holds
 * only references, so both must outlive it, and it keeps no copies: user, flags and user services
 * are read afresh on each call.
 */
#include "stockneighbours.h"

#include "data/users/users.h"
#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"

MainFormStockNeighbours::MainFormStockNeighbours(TMainForm &mainForm,
                                                 const LedgoraApplication &application)
    : m_mainForm(mainForm)
    , m_application(application)
{}

int MainFormStockNeighbours::LoginedUserId() const
{
    return m_application.LoginedUser.UserId;
}

void MainFormStockNeighbours::AddUserLogRecord(const QString &Text)
{
    if (Users *users = m_application.UserServices())
        users->AddUserLogRecord(m_application.LoginedUser.UserId,
                                m_application.LoginedUser.UserName, Text);
}

bool MainFormStockNeighbours::MainFormActive() const
{
    // Set as FirstActivation ends after a successful login, so still false during the start's own
    // steps.
    return m_mainForm.fActivated;
}

bool MainFormStockNeighbours::WebShopEnabled() const
{
    return m_application.WebshopEnabled;
}

void MainFormStockNeighbours::ShowWarningBalloon(const QString &Title, const QString &Text)
{
    m_mainForm.ShowInformationBalloon(Title, Text, &m_mainForm, 1);
}

bool MainFormStockNeighbours::LockTables(const QString &Tables)
{
    Users *users = m_application.UserServices();
    // Without user services this reports success and no lock is taken.
    return !users || users->LockHandler(Tables, m_mainForm.GetLockName());
}

void MainFormStockNeighbours::UnlockTables(const QString &Tables)
{
    if (Users *users = m_application.UserServices())
        users->UnlockTable(Tables, m_mainForm.GetLockName(), false);
}
