#pragma once

#include <QList>
#include <QString>

#include <functional>

class Connection;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The currency controls of a document's editor: the currency list, the rate's caption and its
// read-only edit (1 / factor), the factor edit "DBSzorzo" with its button "BuChangeSzorzo" and
// the national bank's rate refresh "BuRefreshExchangeRate".
struct CurrencyControls
{
    QComboBox *currency = nullptr;
    QLabel *rateCaption = nullptr;
    QLineEdit *rate = nullptr;
    QLineEdit *factor = nullptr;
    QPushButton *factorButton = nullptr;
    QPushButton *refreshRates = nullptr;

    // In the order they stand in the editor's row.
    QList<QWidget *> widgets() const;
    // The list refilled with the currency table's titles, keeping the chosen one, with no
    // change reported.
    void fillCurrencies(Connection &db) const;
    // The header's currency (by id), rate caption, rate and factor shown, with no change
    // reported; an id of 0 or below clears them.
    void show(Connection &db, int currencyId, const QString &caption, const QString &rateText,
              double factor) const;
};

// What the controls do; each runs guarded (an error is shown, the page goes on).
struct CurrencyActions
{
    // A currency chosen in the list by the user.
    std::function<void(const QString &title)> chosen;
    // The factor button with the factor typed (in the user's locale, or with a dot).
    std::function<void(double factor)> factorTyped;
    // The refresh button with the list's currency.
    std::function<void(const QString &title)> refresh;
};

// The controls, their names the page's (currencyName, rateCaptionName, rateName), made in parent
// and connected to the actions.
CurrencyControls makeCurrencyControls(QWidget *parent, const QString &currencyName,
                                      const QString &rateCaptionName, const QString &rateName,
                                      CurrencyActions actions);
