#pragma once

#include "documents/cashvouchers/cashvouchers.h"

#include <QPointer>

#include <memory>

class LedgoraApplication;
class MainFormMasterDataNeighbours;
class TChestCertificateEditForm;
class TMainForm;
class TOutgoingChestCertificateEditForm;

// The main window's side of the cash vouchers: the one cash-in and the one cash-out voucher
// window, each made on first use and used again, with the main window's address join, formats,
// rounding, balloons, and the voucher print and preview on the report engine.
class CashVoucherHost
{
public:
    CashVoucherHost(TMainForm &mainForm, LedgoraApplication &application);
    ~CashVoucherHost();

    TChestCertificateEditForm &ChestCertificateEditForm();
    TOutgoingChestCertificateEditForm &OutgoingChestCertificateEditForm();
    // The stored voucher of the kind in the preview window, copy 1.
    void preview(bool incoming, int voucherId);
    // The stored voucher of the kind in a PDF file the user chooses (its copies, as printed).
    bool savePdf(bool incoming, int voucherId);

private:
    // Prints the loaded voucher of one kind on the report engine.
    class Printer : public CashVoucherPrinter
    {
    public:
        Printer(CashVoucherHost &host, bool incoming) : m_host(host), m_incoming(incoming) {}
        bool printCopy(int copy, int totalCopies) override;
        bool printSheetOfTwo() override;
        void setPrintingInProgress(bool on) override;
        void preview(int voucherId) override { m_host.preview(m_incoming, voucherId); }
        bool savePdf(int voucherId) override { return m_host.savePdf(m_incoming, voucherId); }

    private:
        bool print(int copy, int totalCopies, bool bothOnOneSheet);
        CashVoucherHost &m_host;
        bool m_incoming;
    };
    CashVoucherEnvironment environment(bool incoming);

    TMainForm &m_mainForm;
    LedgoraApplication &m_application;
    std::unique_ptr<MainFormMasterDataNeighbours> m_windows;
    Printer m_cashInPrinter{*this, true};
    Printer m_cashOutPrinter{*this, false};
    QPointer<TChestCertificateEditForm> m_form;
    QPointer<TOutgoingChestCertificateEditForm> m_outForm;
};
