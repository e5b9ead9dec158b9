/*
 * Builds the currency row of a document editor and moves values between it, the database and the
 * page. makeCurrencyControls creates the widgets and connects them to the page's actions;
 * fillCurrencies has to run before show, which selects an existing entry by its title. Both block
 * the combo's signals, so their own changes don't come back as a choice.
 */
#include "currencycontrols.h"

#include "foundation/db/connection.h"
#include "foundation/text/numberinput.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/typednumberfield.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

QList<QWidget *> CurrencyControls::widgets() const
{
    return {currency, rateCaption, rate, factor, factorButton, refreshRates};
}

void CurrencyControls::fillCurrencies(Connection &db) const
{
    // clear and the first addItem change the current text; unblocked, each change would reach the
    // chosen action.
    const QSignalBlocker quiet(currency);
    const QString current = currency->currentText();
    currency->clear();
    Cursor rows = db.openCursor(u"SELECT TITLE FROM CURRENCY ORDER BY ID"_s);
    while (rows.next())
        currency->addItem(rows.toString(0));
    currency->setCurrentText(current);
}

void CurrencyControls::show(Connection &db, int currencyId, const QString &caption,
                            const QString &rateText, double factorValue) const
{
    const QSignalBlocker quiet(currency);
    rateCaption->setText(caption);
    // The combo keeps its entry here; the caption is still set, and the rate and the factor are
    // emptied.
    if (currencyId <= 0) {
        rate->clear();
        factor->clear();
        return;
    }
    Cursor title = db.openCursor(u"SELECT TITLE FROM CURRENCY WHERE ID=?"_s, {currencyId});
    if (title.next())
        currency->setCurrentText(title.toString(0));
    rate->setText(rateText);
    // QString::number writes a dot and at most six significant digits, so 0.00251234567 appears as
    // 0.00251235.
    factor->setText(QString::number(factorValue));
}

CurrencyControls makeCurrencyControls(QWidget *parent, const QString &currencyName,
                                      const QString &rateCaptionName, const QString &rateName,
                                      CurrencyActions actions)
{
    CurrencyControls c;
    c.currency = namedWidget<QComboBox>(parent, currencyName);
    c.rateCaption = namedWidget<QLabel>(parent, rateCaptionName);
    c.rate = namedWidget<QLineEdit>(parent, rateName);
    c.rate->setReadOnly(true);
    c.factor = namedWidget<QLineEdit>(parent, u"DBSzorzo"_s);
    c.factorButton = namedWidget<QPushButton>(parent, u"BuChangeSzorzo"_s);
    c.factorButton->setText(u"..."_s);
    c.refreshRates = namedWidget<QPushButton>(parent, u"BuRefreshExchangeRate"_s);
    c.refreshRates->setText(u"\u21bb"_s);
    // The handlers capture the widget pointers, not c, which is a local that is gone when they
    // run.
    QComboBox *currency = c.currency;
    QLineEdit *factor = c.factor;
    QObject::connect(currency, &QComboBox::currentTextChanged, parent,
                     [parent, chosen = actions.chosen](const QString &title) {
                         if (chosen)
                             runGuarded(parent, [&] { chosen(title); });
                     });
    QObject::connect(c.refreshRates, &QPushButton::clicked, parent,
                     [parent, currency, refresh = actions.refresh] {
                         if (refresh)
                             runGuarded(parent, [&] { refresh(currency->currentText()); });
                     });
    QObject::connect(c.factorButton, &QPushButton::clicked, parent,
                     [parent, factor, typed = actions.factorTyped] {
                         // Typing alone reports nothing: the factor is read when the button is
                         // clicked.
                         if (!typed)
                             return;
                         runGuarded(parent, [&] {
                             // Text that gives no number yields an empty optional, and typed isn't
                             // called.
                             if (const std::optional<double> read = typedNumberOrRefuse(*factor))
                                 typed(*read);
                         });
                     });
    return c;
}
