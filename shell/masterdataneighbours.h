#pragma once

#include "data/datamodule/masterdataneighbours.h"

class LedgoraApplication;
class TMainForm;

// What the data module's look-ups and draft rules read of the main window: the address joiner
// and splitter, the webshop flag, the second language, the forint, the logged-in user and the
// number and date formats. The pages' own notices (pay-mode lists, previews) come with them.
class MainFormMasterDataNeighbours : public MasterDataNeighbours
{
public:
    MainFormMasterDataNeighbours(const TMainForm &mainForm, const LedgoraApplication &application);

    QString ConcateAddress(const QString &StreetName, const QString &StreetType,
                           const QString &HouseNumber, const QString &LotNumber,
                           const QString &District, const QString &Building,
                           const QString &Stairway, const QString &Floor, const QString &Door,
                           bool HungarianStyle) const override;
    QString ConcateCity(const QString &City, const QString &District) const override;
    // "City, XI. ker." is the city and the district; a city without ", " has none (Result 1).
    TExplodedCity ExplodeCity(const QString &City) const override;
    bool WebShopEnabled() const override;
    QString GetAsSecondLanguage(const QString &Key) const override;
    bool IsHUFCurrency(int CurrencyID) const override;
    int LoginedUserId() const override;
    NumberFormat ProgramNumberFormat() const override;
    QString ShortDateText(const QDate &Date) const override;

private:
    const TMainForm &m_mainForm;
    const LedgoraApplication &m_application;
};
