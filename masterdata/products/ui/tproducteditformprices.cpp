// The product editor's prices: the price pairs typed net or gross, the special price with its
// discount, their display and their write to the product row, and the number-only keys.

#include "masterdata/products/ui/tproducteditform.h"

#include "data/datamodule/datasetrules.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/typednumberfield.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {
using Pair = ProductPriceModel::Pair;
} // namespace

// The price edits take numbers only; each typed price or discount goes through the price model,
// which fills the other side of its pair, and is written to the row.
void TProductEditForm::connectPriceEdits()
{
    // Digits, the decimal marks, a blank and Backspace only: a minus sign is typed only for a
    // service, whose prices may be negative.
    for (QLineEdit *edit : {ui.EdNetPrice, ui.EdGrossPrice, ui.EdNetPurchase, ui.EdGrossPurchase,
                            ui.EdNetSpecial, ui.EdGrossSpecial, ui.EdUnitWeight})
        edit->installEventFilter(this);

    const auto onText = [this](QLineEdit *edit, std::function<void(const QString &)> handler) {
        connect(edit, &QLineEdit::textEdited, this, [this, handler](const QString &text) {
            if (m_loading)
                return;
            runGuarded(this, [&] {
                handler(text);
                showPrices();
                writePrices();
            });
        });
    };
    onText(ui.EdNetPrice, [this](const QString &t) { m_prices->typeNet(Pair::Unit, t); });
    onText(ui.EdGrossPrice, [this](const QString &t) { m_prices->typeGross(Pair::Unit, t); });
    onText(ui.EdNetPurchase, [this](const QString &t) { m_prices->typeNet(Pair::Purchase, t); });
    onText(ui.EdGrossPurchase,
           [this](const QString &t) { m_prices->typeGross(Pair::Purchase, t); });
    onText(ui.EdNetSpecial, [this](const QString &t) { m_prices->typeNet(Pair::Special, t); });
    onText(ui.EdGrossSpecial, [this](const QString &t) { m_prices->typeGross(Pair::Special, t); });
    onText(ui.EdDiscount, [this](const QString &t) { m_prices->typeDiscount(t); });
    connect(ui.ChbSpecial, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        runGuarded(this, [&] {
            m_prices->setSpecialOn(on);
            if (!on)
                setField(u"SPECIALEXPIRE"_s, 0);
            showPrices();
            writePrices();
        });
    });
}

bool TProductEditForm::pricesReadable()
{
    for (QLineEdit *edit : {ui.EdNetPrice, ui.EdGrossPrice, ui.EdNetPurchase, ui.EdGrossPurchase,
                            ui.EdNetSpecial, ui.EdGrossSpecial, ui.EdDiscount, ui.EdUnitWeight})
        if (edit->isEnabled() && !edit->text().trimmed().isEmpty() &&
            !typedNumberOrRefuse(*edit))
            return false;
    return true;
}

void TProductEditForm::showPrices()
{
    const QScopedValueRollback loading(m_loading, true);
    const auto show = [](QLineEdit *edit, const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    show(ui.EdNetPrice, m_prices->netText(Pair::Unit));
    show(ui.EdGrossPrice, m_prices->grossText(Pair::Unit));
    show(ui.EdNetPurchase, m_prices->netText(Pair::Purchase));
    show(ui.EdGrossPurchase, m_prices->grossText(Pair::Purchase));
    show(ui.EdNetSpecial, m_prices->netText(Pair::Special));
    show(ui.EdGrossSpecial, m_prices->grossText(Pair::Special));
    show(ui.EdDiscount, m_prices->discountText());
    ui.ChbSpecial->setChecked(m_prices->specialOn());
    for (QWidget *w : std::initializer_list<QWidget *>{ui.EdNetSpecial, ui.EdGrossSpecial,
                                                       ui.EdDiscount, ui.DeSpecialExpire})
        w->setEnabled(m_prices->specialOn());
    const QString red = m_prices->specialAboveUnitPrice() ? u"color: red"_s : QString();
    for (QLineEdit *edit : {ui.EdNetSpecial, ui.EdGrossSpecial, ui.EdDiscount})
        edit->setStyleSheet(red);
}

void TProductEditForm::writePrices()
{
    DataSet &products = m_session.ws().ProductT();
    editIfNeeded(products);
    const auto set = [&](const QString &field, double value) {
        if (products.fieldByName(field).asFloat() != value || products.fieldByName(field).isNull())
            products.fieldByName(field).setAsFloat(value);
    };
    set(u"LISTPRICE"_s, m_prices->listPrice());
    set(u"LASTINITIALCOST"_s, m_prices->lastInitialCost());
    set(u"SPECIALPRICE"_s, m_prices->specialPrice());
    set(u"DISCOUNT"_s, m_prices->discount());
    set(u"TAX"_s, m_prices->tax());
}

bool TProductEditForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (!text.isEmpty() && text[0].isPrint()) {
            const QChar c = text[0];
            // The comma and the point are each the decimal mark and a blank groups thousands, in
            // every language (readTypedNumber): "2,5" is never 25, whatever the language writes.
            const bool accepted = c.isDigit() || c == u',' || c == u'.' || c == u' ' ||
                                  (c == u'-' && m_prices->allowNegative());
            if (!accepted || c.unicode() > 255)
                return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}
