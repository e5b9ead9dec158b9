/*
 * Builds the product filter row with its details panel and keeps the widgets, the settings behind
 * m_config and the DraftLineEntry that filters the product list in step. load() fills the widgets
 * from the settings; a change by the user then goes through apply() to the line entry and on to
 * the filtered callback. showDetails() rebuilds the detail text from the list's current record
 * after a load, a translation, a toggle of the switch or a call from outside. m_loading keeps the
 * handlers quiet while load() sets the widgets, and m_shown remembers the last request so that a
 * rebuild repeats it. No detail text appears before translate() has supplied the captions.
 */
#include "productpickfilters.h"

#include "documents/editor/draftlineentry.h"

#include "foundation/dataset/dataset.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int ServiceType = 2; // PRODUCTTYPE of a service: it has no stock

} // namespace

ProductPickFilters::ProductPickFilters(QWidget *parent, const Names &names, DraftLineEntry &lines,
                                       std::function<TConfig &()> config)
    : QWidget(parent)
    , m_lines(lines)
    , m_config(std::move(config))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_categoryBox = namedWidget<QCheckBox>(this, names.categoryBox);
    m_category = namedWidget<QComboBox>(this, names.category);
    m_inStock = namedWidget<QCheckBox>(this, names.inStock);
    m_detailSwitch = namedWidget<QToolButton>(this, u"SBinputvalueDetail"_s);
    m_detailSwitch->setCheckable(true);
    m_detailSwitch->setText(u"i"_s);
    // A click on a filter leaves the keyboard focus where it was, so typing elsewhere can go on
    // after it.
    for (QWidget *widget : std::initializer_list<QWidget *>{m_categoryBox, m_category, m_inStock,
                                                            m_detailSwitch})
        widget->setFocusPolicy(Qt::NoFocus);
    m_details = namedWidget<QWidget>(this, u"PaProductDetails"_s);
    auto *details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    m_service = namedWidget<QLabel>(m_details, u"PaStockHider"_s);
    m_service->hide();
    m_detailText = namedWidget<QLabel>(m_details, u"PaInputValueDetail"_s);
    // showDetails() writes HTML into this label, so the values it shows have to be escaped there.
    m_detailText->setTextFormat(Qt::RichText);
    m_detailText->setWordWrap(true);
    details->addWidget(m_service);
    details->addWidget(m_detailText, 1);
    row->addWidget(m_categoryBox);
    row->addWidget(m_category, 1);
    row->addWidget(m_inStock);
    row->addWidget(m_detailSwitch);
    row->addWidget(m_details, 2);

    // The m_loading test matters for the combo: clear(), addItem() and setCurrentIndex() in load()
    // can emit currentIndexChanged, while clicked is not emitted by setChecked().
    const auto changed = [this] {
        if (!m_loading)
            runGuarded(this, [this] { apply(); });
    };
    connect(m_categoryBox, &QCheckBox::clicked, this, changed);
    connect(m_inStock, &QCheckBox::clicked, this, changed);
    // With the box unticked no category filter applies, so another choice in the combo needs no
    // refill.
    connect(m_category, &QComboBox::currentIndexChanged, this, [this, changed] {
        if (m_categoryBox->isChecked())
            changed();
    });
    // toggled is emitted by setChecked() too; without the m_loading test load() would write back
    // the setting it has just read and call detailSwitched.
    connect(m_detailSwitch, &QToolButton::toggled, this, [this](bool detailed) {
        if (m_loading)
            return;
        runGuarded(this, [&] {
            m_config().SetInputvalueDetail(detailed);
            showDetails(m_shown);
            if (detailSwitched)
                detailSwitched(detailed);
        });
    });
}

void ProductPickFilters::apply()
{
    // An unticked box passes category 0, no category filter: id 7 with both boxes ticked gives (7,
    // true), and with the category box unticked (0, true). A ticked box over an empty combo also
    // gives 0, because the invalid currentData() converts to it.
    m_category->setEnabled(m_categoryBox->isChecked());
    m_lines.setProductFilter(m_categoryBox->isChecked() ? m_category->currentData().toInt() : 0,
                             m_inStock->isChecked());
    // Called last, so that whoever searches again here already finds the new filter set.
    if (filtered)
        filtered();
}

void ProductPickFilters::load()
{
    // The rollback restores m_loading on every way out, an exception included; a flag left set
    // would silence the filters for good.
    QScopedValueRollback<bool> loading(m_loading, true);
    TConfig &config = m_config();
    m_category->clear();
    for (const DraftLineEntry::Category &category : m_lines.categories())
        m_category->addItem(category.name, category.id);
    const int chosen = config.GetLastCategoryFilterID();
    // A kept id of 0 or less is not looked up, and findData() gives -1 for a category no longer in
    // the list. With ids 3, 5 and 9, a kept 5 gives index 1 and ticks the box; a kept 4 leaves it
    // unticked and the combo on its first item.
    const int at = chosen > 0 ? m_category->findData(chosen) : -1;
    m_categoryBox->setChecked(at >= 0);
    if (at >= 0)
        m_category->setCurrentIndex(at);
    m_category->setEnabled(m_categoryBox->isChecked());
    m_inStock->setChecked(config.GetOnlyInStockFilterOnProductSelect());
    m_detailSwitch->setChecked(config.GetInputvalueDetail());
    showDetails(m_shown);
}

void ProductPickFilters::translate(const TKorvProvider &texts)
{
    m_categoryBox->setText(texts.GetValue(u"CategoryCaption"_s) + u":"_s);
    m_inStock->setText(texts.GetValue(u"OnlyInStockFilterCaption"_s));
    m_detailSwitch->setToolTip(texts.GetValue(u"LegendCaption"_s));
    m_service->setText(texts.GetValue(u"ServiceTypeCaption"_s));
    // Only the address is kept, so the provider must outlive its use here; it is set before
    // showDetails(), which shows nothing while it is null.
    m_texts = &texts;
    showDetails(m_shown);
}

void ProductPickFilters::showDetails(bool shown)
{
    m_shown = shown;
    const bool detailed = m_detailSwitch->isChecked();
    // The panel's visibility follows the switch alone; shown being false only empties the text.
    m_details->setVisible(detailed);
    // The list is asked for only when its product is to be shown: it is read at its first use.
    const DataSet *products = detailed && shown && m_texts ? m_lines.productList() : nullptr;
    if (!products || !products->isActive() || products->isEmpty()) {
        m_detailText->clear();
        m_service->hide();
        return;
    }
    // The chosen product: its stock (a service has none), VAT, net and gross list price, then its
    // article number, SZJ code, minimum stock and production number.
    const DataSet &list = *products;
    // A non-null list implies that m_texts is set, as the condition above asks for both.
    const TKorvProvider &texts = *m_texts;
    const NumberFormat format;
    const double net = list.fieldByName(u"LISTPRICE"_s).asFloat();
    const double vat = list.fieldByName(u"TAX"_s).asFloat();
    // Amounts and quantities with their thousands grouped, as the program shows money.
    const auto amount = [&](double value) {
        return KvFormatFloat(u"#,##0.00"_s, 2, value, format);
    };
    // A list without this field is accepted, and its product then counts as having stock.
    const Field *type = list.findField(u"PRODUCTTYPE"_s);
    const bool service = type && int(type->asInteger()) == ServiceType;
    m_service->setVisible(service);
    const auto text = [&](const QString &field) {
        const Field *value = list.findField(field);
        return value ? value->asString().trimmed() : QString();
    };
    // A discounted product's prices in the discount colour where the page asks for it.
    QString priceColour;
    if (discountColour) {
        const Field *discount = list.findField(u"DISCOUNT"_s);
        if (discount && discount->asFloat() > 0) {
            // The setting holds red in its lowest byte and blue in its third, the reverse of the
            // usual RRGGBB notation: 0x0080FF gives red 255, green 128, blue 0, thus "#ff8000".
            const auto bgr = quint32(m_config().GetDiscountColor());
            priceColour =
                QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)).name();
        }
    }
    const auto item = [&](const QString &key, const QString &value, bool bold = false,
                          bool price = false) {
        // Escaped before the tags are added: a name such as "A<B" shows as typed, while the span
        // and bold tags still work.
        QString shown = (texts.GetValue(key) + u": "_s + value).toHtmlEscaped();
        if (price && !priceColour.isEmpty())
            shown = u"<span style=\"color:"_s + priceColour + u"\">"_s + shown + u"</span>"_s;
        return bold ? u"<b>"_s + shown + u"</b>"_s : shown;
    };
    const auto number = [&](const QString &field) {
        return KvFormatFloat(u"#,##0.##"_s, 2, list.fieldByName(field).asFloat(), format);
    };
    // The price the lines are entered in stands out: gross in gross unit-price mode, else net.
    const bool gross = m_lines.grossUnitPrices();
    QStringList prices;
    if (!service)
        prices << item(u"KeszletCaption"_s, number(u"QUANTITY"_s) + u' ' + text(u"QU"_s));
    // Exactly one of the two prices is bold. The gross is computed from net and VAT: 1000 at 27 %
    // gives 1000 * 1.27 = 1270.
    prices << item(u"AfaKulcsCaption"_s, number(u"TAX"_s) + u" %"_s)
           << item(u"NettoCaption"_s, amount(net), !gross, true)
           << item(u"GrossCaption"_s, amount(net * (1 + vat / 100)), gross, true);
    // Second line: what identifies the product and its stock floor.
    const QStringList codes{item(u"CikkszamCaption"_s, text(u"ARTICLENR"_s)),
                            item(u"SZJCaption"_s, text(u"SZJ"_s)),
                            item(u"MinKeszletCaption"_s, number(u"MINIMUMSTOCK"_s)),
                            item(u"GyartasiszamCaption"_s, text(u"PRODUCTIONNR"_s))};
    const QString gap = u"&nbsp;&nbsp; "_s;
    m_detailText->setText(prices.join(gap) + u"<br>"_s + codes.join(gap));
}
