#pragma once

#include "foundation/numbers/numberformat.h"

#include <QString>

#include <optional>

// The three price pairs of the product editor (unit price, last purchase price, special price),
// each a net and a gross text, with the special-price discount. Only the net values are stored;
// the gross side follows the VAT percentage. The user types on one side (the gross-entry
// setting chooses which) and the other side follows at once. Every computed value goes through
// the near-integer snap with the rounding sensitivity as its limit.
//
// The editor's edits forward each typed text here and show the texts back; the stored values
// (listPrice, lastInitialCost, specialPrice, discount) go to the product row.
class ProductPriceModel
{
public:
    enum class Pair { Unit, Purchase, Special };

    struct Settings
    {
        bool grossEntry = false;   // prices are typed gross
        double sensitivity = 0;    // the default rounding method's sensitivity
        NumberFormat format;
    };

    static constexpr double MaxPrice = 9999999999.0;

    explicit ProductPriceModel(Settings settings);

    // The stored values of a product, shown as the editor's activation shows them.
    void load(double listPrice, double lastInitialCost, double specialPrice, double discount,
              qint64 specialExpire, double tax);
    void setAllowNegative(bool allow) { m_allowNegative = allow; }
    bool allowNegative() const { return m_allowNegative; }

    // What the user typed.
    void typeNet(Pair pair, const QString &text);
    void typeGross(Pair pair, const QString &text);
    void typeDiscount(const QString &text);
    void setSpecialOn(bool on);
    // A VAT key of another percentage was chosen.
    void changeTax(double tax);

    QString netText(Pair pair) const { return m_net[int(pair)]; }
    QString grossText(Pair pair) const { return m_gross[int(pair)]; }
    QString discountText() const { return m_discountText; }
    bool specialOn() const { return m_specialOn; }
    double tax() const { return m_tax; }
    const Settings &settings() const { return m_settings; }

    double listPrice() const { return m_listPrice; }
    double lastInitialCost() const { return m_lastInitialCost; }
    double specialPrice() const { return m_specialPrice; }
    double discount() const { return m_discount; }
    // The special price is above the unit price: the special edits and the discount turn red.
    bool specialAboveUnitPrice() const;

    // The near-integer snap: the nearest whole number when closer than the sensitivity.
    double snap(double value) const;
    // The shortest decimal text of the value in the user's number format.
    QString numberText(double value) const;
    // The value of a text in the user's number format; none for a text that is no number.
    std::optional<double> number(const QString &text) const;
    // The text with the typing limits applied: above MaxPrice "9999999999", negative without
    // permission "0"; a text that is no number stays as it is.
    QString limited(const QString &text) const;

private:
    double factor() const { return 1 + m_tax / 100; }
    void netUnitChanged();
    void grossUnitChanged();
    void netPurchaseChanged();
    void grossPurchaseChanged();
    void netSpecialChanged();
    void grossSpecialChanged();
    void discountChanged();
    void setGrossFromNet(Pair pair);

    Settings m_settings;
    bool m_allowNegative = false;
    double m_tax = 0;
    QString m_net[3];
    QString m_gross[3];
    QString m_discountText;
    bool m_specialOn = false;
    double m_listPrice = 0;
    double m_lastInitialCost = 0;
    double m_specialPrice = 0;
    double m_discount = 0;
    // Which change is in progress, so that no handler writes back into its source.
    bool m_netBusy = false;
    bool m_grossBusy = false;
    bool m_netSpecialBusy = false;
    bool m_grossSpecialBusy = false;
    bool m_discountBusy = false;
};
