#pragma once

#include "webshop/wsneighbours.h"

class LedgoraApplication;
class TMainForm;

// What the webshop data module reads of the main window: whether it is in use, its page, the
// user's webshop right, the base rounding and the address joiner. The pages' own answers (the
// product and customer editors, the product page's grid) come with those pages.
class MainFormWebshopNeighbours : public WebshopNeighbours
{
public:
    MainFormWebshopNeighbours(const TMainForm &mainForm, const LedgoraApplication &application);

    bool MainFormActive() const override;
    TPageType ActualPage() const override;
    bool NeedCikkBeir() const override;
    bool WebShopEnabled() const override;
    bool ProductCategoryFilterOn() const override;
    void ShowCurrentProductImage() override;
    bool ProductRowSelected(const DataSet &list) const override;
    bool AnyProductRowSelected() const override;
    TRoundDataStorage BaseRoundData() const override;
    QString ConcateAddress(const QString &StreetName, const QString &StreetType,
                           const QString &HouseNumber, const QString &LotNumber,
                           const QString &District, const QString &Building,
                           const QString &Stairway, const QString &Floor, const QString &Door,
                           bool HungarianStyle) const override;

private:
    const TMainForm &m_mainForm;
    const LedgoraApplication &m_application;
};
