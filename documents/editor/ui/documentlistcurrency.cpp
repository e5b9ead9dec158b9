// The currency filter of a document list's filter bar.
#include "documentlistfilterbar.h"

#include "foundation/db/connection.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/flowlayout.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

// A second call returns at once; otherwise the controls would be made twice. The box has no
// caption until translate runs afterwards.
void DocumentListFilterBar::setCurrencyFilter(const QString &boxName, const QString &listName)
{
    if (m_currencyOn)
        return;
    m_currencyOn = namedWidget<QCheckBox>(this, boxName);
    m_currency = namedWidget<QComboBox>(this, listName);
    m_currency->setEnabled(false);
    auto *row = static_cast<FlowLayout *>(layout());
    // m_order stands directly in the row, so indexOf finds it; a control inside a kept-together
    // group would not be found this way.
    row->insertWidget(row->indexOf(m_order), keptTogether({m_currencyOn, m_currency}));
    connect(m_currencyOn, &QCheckBox::clicked, this, [this] {
        runGuarded(this, [this] {
            const bool on = m_currencyOn->isChecked();
            m_currency->setEnabled(on);
            if (on && m_currency->currentIndex() < 0 && m_currency->count() > 0)
                m_currency->setCurrentIndex(0); // marks through its change
            else
                mark();
        });
    });
    // Choosing an entry marks the list while the box is ticked, which it already is when the tick
    // handler above selects entry 0.
    connect(m_currency, &QComboBox::currentIndexChanged, this, [this] {
        runGuarded(this, [this] {
            if (m_currencyOn->isChecked())
                mark();
        });
    });
}

void DocumentListFilterBar::fillCurrencies(Connection &db)
{
    if (!m_currency)
        return;
    const QSignalBlocker quiet(m_currency);
    // The choice is kept by position, not by title: position 2 survives in a list of three but
    // becomes -1 in a list of two. With nothing chosen, -1 is put back, undoing the first
    // addItem's selection of entry 0.
    const int chosen = m_currency->currentIndex();
    m_currency->clear();
    Cursor rows = db.openCursor(u"SELECT TITLE, ID FROM CURRENCY ORDER BY ID"_s);
    while (rows.next())
        m_currency->addItem(rows.toString(0), int(rows.toInt(1)));
    m_currency->setCurrentIndex(chosen < m_currency->count() ? chosen : -1);
}

void DocumentListFilterBar::applyCurrency(DocumentListFilter &filter) const
{
    if (!m_currencyOn)
        return;
    // A ticked box over an empty list counts as off; currentData is then invalid and gives id 0.
    filter.currencyOn = m_currencyOn->isChecked() && m_currency->currentIndex() >= 0;
    filter.currencyId = m_currency->currentData().toInt();
}

void DocumentListFilterBar::translateCurrency(const TKorvProvider &texts)
{
    if (m_currencyOn)
        m_currencyOn->setText(texts.GetValue(u"CurrencyCaption"_s));
}
