#pragma once

#include "data/datamodule/currencydata.h"
#include "data/datamodule/masterdataneighbours.h"

class LedgoraApplication;
class TMainForm;

// What the data module's master-data rules read of the main window: its address joining, the
// webshop flag, the second language, the logged-in user and the program's number and date
// formats. The invoice page refills its payment-mode and currency lists when told; the other
// document pages are told through the defaults, which ignore the call, until those pages exist.
class MainFormMasterDataNeighbours : public MasterDataNeighbours, public CurrencyListPages
{
public:
    MainFormMasterDataNeighbours(const TMainForm &mainForm, const LedgoraApplication &application);

    QString ConcateAddress(const QString &StreetName, const QString &StreetType,
                           const QString &HouseNumber, const QString &LotNumber,
                           const QString &District, const QString &Building,
                           const QString &Stairway, const QString &Floor, const QString &Door,
                           bool HungarianStyle) const override;
    QString ConcateCity(const QString &City, const QString &District) const override;
    bool WebShopEnabled() const override;
    QString GetAsSecondLanguage(const QString &Key) const override;
    bool IsHUFCurrency(int CurrencyID) const override;
    int LoginedUserId() const override;
    NumberFormat ProgramNumberFormat() const override;
    QString ShortDateText(const QDate &Date) const override;
    void InvoiceRefreshPaymodeList() override;
    void InvoiceRefreshCurrencyList() override;
    DataSet *IncomingCertDraftHeader() override;

private:
    const TMainForm &m_mainForm;
    const LedgoraApplication &m_application;
};
