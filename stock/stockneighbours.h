#pragma once

#include "foundation/numbers/numberformat.h"

#include <QString>

// What the stock data module needs of the main window and the user services: who is logged in,
// the user log, and whether the main window has been shown (draft-line checks wait for it). The
// shell implements it; tests fake it. Unset, nobody is logged in and nothing is logged.
class StockNeighbours
{
public:
    virtual ~StockNeighbours();

    // The logged-in user's id, -1 when nobody is logged in.
    virtual int LoginedUserId() const { return -1; }
    // Writes a row of the user log for the logged-in user (TDataForm.AddUserLogRecord); runs in
    // the caller's transaction scope when one is open.
    virtual void AddUserLogRecord(const QString &Text) { (void)Text; }
    // The main window has been activated once.
    virtual bool MainFormActive() const { return false; }
    // The webshop right of the logged-in user is on.
    virtual bool WebShopEnabled() const { return false; }
    // The program-wide number format that typed numbers are read in.
    virtual NumberFormat ProgramNumberFormat() const { return {}; }
    // Takes this workstation's table locks on the named tables (the product editor's protocol);
    // false when they were not had. Unset: nobody else can lock.
    virtual bool LockTables(const QString &Tables)
    {
        (void)Tables;
        return true;
    }
    virtual void UnlockTables(const QString &Tables) { (void)Tables; }
    // The main window's warning balloon.
    virtual void ShowWarningBalloon(const QString &Title, const QString &Text)
    {
        (void)Title;
        (void)Text;
    }
};
