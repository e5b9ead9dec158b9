#pragma once

#include "masterdata/codetables/currencies.h"
#include "masterdata/codetables/ui/codetableforms.h"

class DataSet;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class TConfig;

// The currency editor on the current row of CurrencyT (insert or edit state); on OK it checks the
// values, asks whether to save and fills the row; the caller posts or cancels.
class TCurrencyEditForm : public TCodeTableForm
{
    Q_OBJECT
public:
    TCurrencyEditForm(Currencies &currencies, DataSet &currencyT, bool webshopEnabled,
                      QWidget *parent = nullptr);

    // Only the webshop settings may change.
    void SetWsCurrencyOnly(bool only) { m_wsCurrencyOnly = only; }
    QMenu *PmCurrencyCodes() const { return ui.PmCurrencyCodes; }
    // The item as the menu shows it, with the language's name.
    void chooseCode(const CurrencyCodeItem &item, const QString &name);
    void chooseManualCode();

protected:
    void setTexts() override;
    bool okClicked() override;
    void FormShow() override;
    void FormActivate() override;

private:
    // The code menu in the interface language, built again on a language switch.
    void fillCodeMenu();
    void defaultToggled(bool checked);
    void rateEdited(QLineEdit *typed, QLineEdit *other);
    void showRateLines();
    void chooseBankPicture();
    // The decimal separator of the screen's numbers.
    QChar decimalSeparator() const;

    Currencies &m_currencies;
    DataSet &m_currencyT;
    bool m_webshopEnabled;
    bool m_wsCurrencyOnly = false;
    bool m_wasInWebshop = false;
    bool m_activated = false;
    QString m_defaultTitle;
    QString m_titleFromCode; // the title the last code item gave
    bool m_inverseTyped = false; // the second rate box was typed last
    struct
    {
        QLineEdit *EdTitle = nullptr;
        QLabel *LaRate1 = nullptr;
        QLineEdit *EdRate1 = nullptr;
        QLabel *LaRate1Title = nullptr;
        QLabel *LaRate2 = nullptr;
        QLineEdit *EdRate2 = nullptr;
        QLabel *LaRate2Title = nullptr;
        QLineEdit *EdCode = nullptr;
        QPushButton *BuCurrencyCodes = nullptr;
        QMenu *PmCurrencyCodes = nullptr;
        QLineEdit *EdLeftSymbol = nullptr;
        QLineEdit *EdRightSymbol = nullptr;
        QCheckBox *ChbDefault = nullptr;
        QLabel *ImBank = nullptr;
        QFrame *PaWebshop = nullptr;
        QCheckBox *ChbWebshopCurrency = nullptr;
        QSpinBox *SeDecimalPlaces = nullptr;
        QLabel *LaCode = nullptr;
        QLabel *LaLeftSymbol = nullptr;
        QLabel *LaRightSymbol = nullptr;
        QLabel *LaDecimalPlaces = nullptr;
    } ui;
};

// The exchange-rate dialog of the document editors.
class TChangeCurrencyForm : public TCodeTableForm
{
    Q_OBJECT
public:
    TChangeCurrencyForm(const QString &title, double rate, TConfig *config,
                        QWidget *parent = nullptr);

    // Shows the dialog modally; the typed rate, or 0 after Cancel or for text that is no number.
    static double SetCurrencyFactor(const QString &title, double rate, TConfig *config,
                                    QWidget *parent = nullptr);

protected:
    void setTexts() override;
    void FormActivate() override;
    // A rate above zero typed; else the box tells why and the window stays.
    bool okClicked() override;

private:
    QString m_title;
    TConfig *m_config;
    struct
    {
        QLineEdit *EdRate = nullptr;
        QCheckBox *ChbRecalcValues = nullptr;
    } ui;
};
