#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class DraftLineEntry;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class TConfig;
class TKorvProvider;

// The product search's filters and the chosen product's details, for the pick list of a line:
// the category box and combo (LastCategoryFilterID), the in-stock box
// (OnlyInStockFilterOnProductSelect), the detail switch (SBinputvalueDetail, InputvalueDetail)
// and the details of the list's current product (PaInputValueDetail: stock, VAT, net and gross
// list price, article number, SZJ, minimum stock, production number; a service shows "Szolgáltatás"
// instead of its stock). A changed filter refills the list and keeps the choice in the settings;
// the page then searches again (filtered).
class ProductPickFilters : public QWidget
{
public:
    struct Names
    {
        QString categoryBox, category, inStock;
    };
    ProductPickFilters(QWidget *parent, const Names &names, DraftLineEntry &lines,
                       std::function<TConfig &()> config);

    // The boxes from the settings: the category box ticked exactly when the category kept is
    // above 0 and still there.
    void load();
    // The details of the list's current product; empty when shown is false.
    void showDetails(bool shown);
    // The details panel (laid out in the row until a page places it elsewhere).
    QWidget *details() const { return m_details; }
    // The captions in the program's language (the details show only once they are known).
    void translate(const TKorvProvider &texts);

    // The net and gross prices of a discounted product in the discount colour (DiscountColor).
    bool discountColour = false;
    std::function<void()> filtered;                    // the list was refilled
    std::function<void(bool detailed)> detailSwitched; // the detail switch was toggled

private:
    void apply();

    DraftLineEntry &m_lines;
    std::function<TConfig &()> m_config;
    QCheckBox *m_categoryBox = nullptr, *m_inStock = nullptr;
    QComboBox *m_category = nullptr;
    QToolButton *m_detailSwitch = nullptr;
    QWidget *m_details = nullptr;
    QLabel *m_detailText = nullptr, *m_service = nullptr;
    const TKorvProvider *m_texts = nullptr;
    bool m_loading = false;
    bool m_shown = false;
};
