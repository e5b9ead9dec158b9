#pragma once

#include "documents/cashvouchers/cashinvouchers.h"

#include <QPointer>

#include <memory>

class LedgoraApplication;
class MainFormMasterDataNeighbours;
class TChestCertificateEditForm;
class TMainForm;

// The main window's side of the cash vouchers: the one cash-in voucher window, made on first
// use and used again, with the main window's address join, formats, rounding, balloons and the
// voucher print on the report engine.
class CashVoucherHost : public CashVoucherPrinter
{
public:
    CashVoucherHost(TMainForm &mainForm, LedgoraApplication &application);
    ~CashVoucherHost() override;

    TChestCertificateEditForm &ChestCertificateEditForm();

    bool printCopy(int copy, int totalCopies) override;
    bool printSheetOfTwo() override;
    void setPrintingInProgress(bool on) override;

private:
    bool printCopy(int copy, int totalCopies, bool bothOnOneSheet);
    TMainForm &m_mainForm;
    LedgoraApplication &m_application;
    std::unique_ptr<MainFormMasterDataNeighbours> m_windows;
    QPointer<TChestCertificateEditForm> m_form;
};
