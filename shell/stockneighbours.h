#pragma once

#include "stock/stockneighbours.h"

class LedgoraApplication;
class TMainForm;

// What the stock data module reads of the main window and the user services: the logged-in
// user and the user log, whether the main window is in use, the webshop right, the balloon and
// this workstation's table locks.
class MainFormStockNeighbours : public StockNeighbours
{
public:
    MainFormStockNeighbours(TMainForm &mainForm, const LedgoraApplication &application);

    int LoginedUserId() const override;
    void AddUserLogRecord(const QString &Text) override;
    bool MainFormActive() const override;
    bool WebShopEnabled() const override;
    void ShowWarningBalloon(const QString &Title, const QString &Text) override;
    bool LockTables(const QString &Tables) override;
    void UnlockTables(const QString &Tables) override;

private:
    TMainForm &m_mainForm;
    const LedgoraApplication &m_application;
};
