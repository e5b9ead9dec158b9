// The statistics and the top list of the query tree: their filters, the figures as a list and
// as a chart.
#include "invoice/register/ui/tsalesfigurepanels.h"

#include "foundation/ui/choicewidth.h"

#include "data/datamodule/tdataform.h"
#include "data/lists/queries.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "printing/lists/ui/chartwindow.h"
#include "foundation/dataset/displayformat.h"

#include <QLocale>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Gives the currency code that both create methods put in parentheses as the second part of
// m_title. It is looked up by the ID already in the parameters, so title and figures name the same
// currency.
QString currencyCode(TDataForm &data, int currencyId)
{
    return data.DataBase.scalar(u"SELECT CODE FROM CURRENCY WHERE ID=?"_s, {currencyId}).toString();
}

} // namespace

// Builds the panel from top to bottom: the common filters, the row of choices, the row of options,
// the list. Saved settings give the starting values, and the lambdas write later changes back to
// them. showHeadings and CheckStatisticsFilter read the finished widgets, so each comes after the
// widgets it touches.
TStatisticsPanel::TStatisticsPanel(SalesFigureServices services, QWidget *parent)
    : TSalesFigurePanel(std::move(services), SalesFigure::Statistics, parent)
{
    setObjectName(u"TREEPaStatistics"_s);
    auto *layout = new QVBoxLayout(this);
    buildCommon(layout, true);
    TConfig &c = config();
    auto *choices = new QHBoxLayout();
    layout->addLayout(choices);
    makeChoice(m_product, u"stat_cikk"_s, TInvoiceQueryPage::SelectProduct,
               {u"CikkCaption"_s, u"Product"_s}, c.GetCikkSelected_On_Statistics(),
               [this](bool on) { config().SetCikkSelected_On_Statistics(on); });
    makeChoice(m_customer, u"stat_vevo"_s, TInvoiceQueryPage::SelectCustomer,
               {u"VevoCaption"_s, u"Customer"_s}, c.GetVevoSelected_On_Statistics(),
               [this](bool on) { config().SetVevoSelected_On_Statistics(on); });
    makeChoice(m_category, u"StatisticCategory"_s, TInvoiceQueryPage::SelectCategory,
               {u"CategoryCaption"_s, u"Category"_s}, false, {});
    for (const Choice *one : {&m_product, &m_customer, &m_category}) {
        choices->addWidget(one->box);
        choices->addWidget(one->name);
        choices->addWidget(one->select);
    }

    auto *options = new QHBoxLayout();
    layout->addLayout(options);
    ui.CoBstat_valuta = choice(u"CoBstat_valuta"_s, currencies(), 0, {});
    ui.CBBrutto = checkBox(u"CBBrutto"_s, {u"BruttoCaption"_s, u"Gross"_s},
                           c.GetBrutto_On_Statistics(),
                           [this](bool on) { config().SetBrutto_On_Statistics(on); });
    // The position of an entry is its meaning: it is saved as a number and cast to StatDivision
    // when the statistics are made, so the entries must keep this order (0 daily to 3 yearly).
    ui.CoBstat_idoosztas =
        choice(u"CoBstat_idoosztas"_s,
               {{u"NapCaption"_s, u"Daily"_s}, {u"HetCaption"_s, u"Weekly"_s},
                {u"HonapCaption"_s, u"Monthly"_s}, {u"EvesCaption"_s, u"Yearly"_s}},
               c.GetIdoOsztas_On_Statistics(),
               [this](int i) { config().SetIdoOsztas_On_Statistics(i); });
    ui.CoBstat_szempont = choice(
        u"CoBstat_szempont"_s,
        {{u"ErtekCaption"_s, u"Value"_s}, {u"MennyisegCaption"_s, u"Quantity"_s}},
        c.GetSzempont_On_Statistics(), [this](int i) {
            // A disabled box shows a forced Value, not the user's choice, so it must not overwrite
            // the saved measure.
            if (ui.CoBstat_szempont->isEnabled())
                config().SetSzempont_On_Statistics(i);
        });
    ui.BuCreateStatistics =
        button(u"BuCreateStatistics"_s,
               {u"CreateStatisticsButtonCaption"_s, u"Statisztika készítése"_s},
               [this] { BuCreateStatisticsClick(); });
    for (QWidget *w : std::initializer_list<QWidget *>{ui.CoBstat_valuta, ui.CBBrutto,
                                                       ui.CoBstat_idoosztas, ui.CoBstat_szempont,
                                                       ui.BuCreateStatistics})
        options->addWidget(w);
    options->addStretch(1);
    // The titles name the period and the measure: showHeadings sets them.
    common.list = figureList({{}, {}});
    showHeadings();
    layout->addWidget(common.list, 1);
    CheckStatisticsFilter();
}

void TStatisticsPanel::applyTexts()
{
    // showHeadings copies its titles from the combo box entries, so it follows the base class's
    // refresh of the texts.
    TSalesFigurePanel::applyTexts();
    showHeadings();
}

// Names the columns after the figures in the list, not after the present state of the boxes. Once
// a list has been made, m_shownDivision and m_shownMeasure hold what it was made with: a monthly
// list by quantity keeps "Monthly" and "Quantity" even if the user then picks weekly. While they
// are negative, the selected period and the first measure entry are used.
void TStatisticsPanel::showHeadings()
{
    const int division =
        m_shownDivision >= 0 ? m_shownDivision : ui.CoBstat_idoosztas->currentIndex();
    const int measure = m_shownMeasure >= 0 ? m_shownMeasure : 0;
    common.list->setHorizontalHeaderLabels(
        {ui.CoBstat_idoosztas->itemText(division), ui.CoBstat_szempont->itemText(measure)});
}

// Takes over a chosen product; a negative id means none and unticks the box. The name is set
// before the box and the check, because CheckStatisticsFilter treats a ticked box with a blank
// name as incomplete. The unit is kept for the chart.
void TStatisticsPanel::setProduct(int id, const QString &name, const QString &unit)
{
    m_product.id = id;
    m_product.name->setText(name);
    m_unit = unit;
    m_product.box->setChecked(id >= 0);
    CheckStatisticsFilter();
}

void TStatisticsPanel::setCustomer(int id, const QString &name)
{
    m_customer.id = id;
    m_customer.name->setText(name);
    m_customer.box->setChecked(id >= 0);
    CheckStatisticsFilter();
}

// Brings the measure box and the create button in line with the ticked choices and tells whether
// statistics can be made. BuCreateStatisticsClick calls it again first, so a run does not depend
// on the button's state alone.
bool TStatisticsPanel::CheckStatisticsFilter()
{
    // Every box that is on needs its choice.
    bool result = true;
    // The name decides, not the id, and a name of blanks counts as empty. With no box ticked the
    // result stays true.
    for (const Choice *one : {&m_product, &m_customer, &m_category})
        if (one->box->isChecked() && one->name->text().trimmed().isEmpty())
            result = false;
    // Quantity can be picked only while the product is ticked. With a saved quantity (1) and the
    // product unticked the box shows Value (0); ticking the product again brings 1 back, since the
    // setting itself was left alone.
    const bool byProduct = m_product.box->isChecked();
    ui.CoBstat_szempont->setEnabled(byProduct);
    {
        // Keeps the index change from running the box's callback, which would write a setting
        // while merely showing it.
        const QSignalBlocker quiet(ui.CoBstat_szempont);
        // qBound brings a saved number outside the two entries back into range: 5 becomes 1 and -1
        // becomes 0.
        ui.CoBstat_szempont->setCurrentIndex(
            byProduct ? qBound(0, config().GetSzempont_On_Statistics(), 1) : 0);
    }
    ui.BuCreateStatistics->setEnabled(result);
    return result;
}

// Turns the filters into one TStatParams, lets CreateStatistics work out the rows, then shows them
// in the list and the chart. InitParams comes first so that the filters overwrite its starting
// values and not the other way round.
void TStatisticsPanel::BuCreateStatisticsClick()
{
    if (!CheckStatisticsFilter())
        return;
    QElapsedTimer timer;
    timer.start();
    TStatParams p;
    TStatistics::InitParams(p);
    const DepositState deposit = applySalesFilter(p, commonFilter(), SalesFigure::Statistics);
    p._Fizmod = common.fizmod->isChecked();
    p.Fizmod = common.fizmodState->currentText();
    p.CurrencyID = m_services.data.GetValutaIdByName(ui.CoBstat_valuta->currentText());
    p.Brutto = ui.CBBrutto->isChecked();
    p.ByVolumen = ui.CoBstat_szempont->currentIndex() == 1;
    const bool byProduct = m_product.box->isChecked();
    const bool byCustomer = m_customer.box->isChecked();
    // An unticked box gives -1 even when its choice still holds an id from earlier, so the tick
    // alone decides whether the filter counts.
    p.CikkID = byProduct ? m_product.id : -1;
    p.VevoID = byCustomer ? m_customer.id : -1;
    p.CategoryID = m_category.box->isChecked() ? m_category.id : -1;
    // The kind picks both the title below and the calculation in CreateStatistics, so the two
    // cannot drift apart.
    const TStatType type = statisticsType(byProduct, byCustomer, p);

    const QString suffix =
        m_category.box->isChecked()
            ? u" - ("_s + text(u"CategoryCaption"_s, u"Category"_s) + u'=' +
                  m_category.name->text() + u')'
            : QString();
    const QString division = ui.CoBstat_idoosztas->currentText() + u' ';
    const QString measure = ui.CoBstat_szempont->currentText();
    const QString value = text(u"ErtekCaption"_s, u"Value"_s);
    // "Day statistics by invoice": the division before the kind of statistics in lower case.
    // German writes its nouns with capitals and makes no such pair of a noun and a noun, so there
    // the kind stands as written and the division after it ("Statistik nach Rechnung – Tag").
    const bool nounsCapitalised = QLocale().language() == QLocale::German;
    const auto titled = [&](const QString &kind) {
        return nounsCapitalised ? kind + u" – "_s + division.trimmed() : division + kind.toLower();
    };
    QString title;
    // For a monthly quantity list of the product Bolt the pieces give "Monthly statistics from one
    // product (Bolt) - Quantity". The customer and invoice titles name Value, the measure
    // CheckStatisticsFilter sets while no product is ticked.
    switch (type) {
    case sProduct_Customer:
        title = titled(text(u"StatFromCikkAndVevoCaption"_s,
                            u"Statistics from customer and product"_s)) +
                u" ("_s + m_customer.name->text() + u", "_s + m_product.name->text() + u") - "_s +
                measure + suffix;
        break;
    case sProduct:
        title = titled(text(u"StatFromCikkCaption"_s, u"Statistics from one product"_s)) + u" ("_s +
                m_product.name->text() + u") - "_s + measure + suffix;
        break;
    case sCustomer:
        title = titled(text(u"StatFromVevoCaption"_s, u"Statistics from one customer"_s)) +
                u" ("_s + m_customer.name->text() + u") - "_s + value + suffix;
        break;
    case sInvoice:
        title = titled(text(u"StatFromInvoiceCaption"_s, u"Statistics from invoice"_s)) + u" ("_s +
                value + u')' + suffix;
        break;
    }
    m_title = {title, u'(' + currencyCode(m_services.data, p.CurrencyID) + u')'};

    const PeriodNames names{QLocale(), text(u"WeekCaption"_s, u"Week"_s), [](const QDate &day) {
                                return DisplayFormat::screenDate(day);
                            }};
    // The cast needs a number from 0 to 3; a box with nothing selected has index -1 and counts as
    // daily.
    const auto division_ = StatDivision(qBound(0, ui.CoBstat_idoosztas->currentIndex(), 3));
    int decimals = 0;
    const QList<FigureRow> rows =
        CreateStatistics(m_services.data.DataBase, type, p, deposit, division_, names, &decimals);
    // Noted only after CreateStatistics has returned: if it throws, the headings go on naming the
    // period and measure of the rows still shown.
    m_shownDivision = ui.CoBstat_idoosztas->currentIndex();
    m_shownMeasure = ui.CoBstat_szempont->currentIndex();
    showHeadings();
    showRows(rows, decimals);
    // The hint at the date limit appears only when the time up to here, filling the list included,
    // exceeds SlowListMs, the control is on show and a hint function was supplied; calling an
    // empty std::function would throw.
    if (timer.elapsed() > TInvoiceQueryPage::SlowListMs && common.datumhatar->isVisible() &&
        m_services.slowListHint)
        m_services.slowListHint(common.datumhatar);
    chart(int(ChartSource::Statistics), p.ByVolumen, m_unit);
}

// Builds the filters, source buttons, options and list. setSource stands at the end because it
// sets the state of these widgets, partly through checkFilter.
TTopListPanel::TTopListPanel(SalesFigureServices services, QWidget *parent)
    : TSalesFigurePanel(std::move(services), SalesFigure::TopList, parent)
{
    setObjectName(u"TREEPaToplist"_s);
    auto *layout = new QVBoxLayout(this);
    buildCommon(layout, false);
    TConfig &c = config();

    auto *sources = new QHBoxLayout();
    layout->addLayout(sources);
    // The rows must follow the numbers of TopListSource from 1 up: setSource ticks button i for
    // source i + 1 and does not look the source up here.
    const struct
    {
        TopListSource source;
        const char16_t *name, *key, *fallback;
    } radios[] = {
        {TopListSource::CustomerRanking, u"RBosszvevo", u"CustomerRankingCaption",
         u"Vevők szerinti ranglista"},
        {TopListSource::OneCustomer, u"RBvevo", u"OneCustomerSourceCaption", u"Vevő"},
        {TopListSource::ProductRanking, u"RBosszcikk", u"ProductRankingCaption",
         u"Termék szerinti ranglista"},
        {TopListSource::OneProduct, u"RBcikk", u"OneProductSourceCaption", u"Cikk"},
        {TopListSource::CategoryRanking, u"RbAllCategory", u"CategoryRankingCaption",
         u"Kategória szerinti ranglista"},
    };
    for (const auto &radio : radios) {
        auto *button = namedWidget<QRadioButton>(this, QString::fromUtf16(radio.name));
        m_texts.caption(button, QString::fromUtf16(radio.key), QString::fromUtf16(radio.fallback));
        button->setText(text(QString::fromUtf16(radio.key), QString::fromUtf16(radio.fallback)));
        // Copied for the lambda, which runs after this loop and its array are gone.
        const TopListSource source = radio.source;
        // clicked comes from the user and not from setChecked, so setSource can tick buttons
        // without calling itself. It also comes when the chosen button is pressed again, which
        // reopens a selection that was left empty.
        connect(button, &QRadioButton::clicked, this,
                [this, source] { runGuarded(this, [&] { setSource(source); }); });
        ui.sources.append(button);
        sources->addWidget(button);
    }
    makeChoice(m_customer, u"toplista_vevo"_s, TInvoiceQueryPage::SelectCustomer,
               {u"VevoCaption"_s, u"Customer"_s}, false, {});
    makeChoice(m_product, u"toplist_cikk"_s, TInvoiceQueryPage::SelectProduct,
               {u"CikkCaption"_s, u"Product"_s}, false, {});
    for (const Choice *one : {&m_customer, &m_product}) {
        one->box->hide(); // the source buttons choose
        sources->addWidget(one->name);
        sources->addWidget(one->select);
    }
    sources->addStretch(1);

    auto *options = new QHBoxLayout();
    layout->addLayout(options);
    ui.CoBtoplist_valuta = choice(u"CoBtoplist_valuta"_s, currencies(), 0, {});
    ui.CoBtoplistaszempont = choice(
        u"CoBtoplistaszempont"_s,
        {{u"ErtekCaption"_s, u"Value"_s}, {u"MennyisegCaption"_s, u"Quantity"_s}},
        c.GetSzempont_On_Toplist(), [this](int i) {
            // Saving comes before checkFilter, which sets the box from the saved number; the other
            // way round, the user's new choice would jump back to the old one. As on the
            // statistics panel, a disabled box saves nothing.
            if (ui.CoBtoplistaszempont->isEnabled())
                config().SetSzempont_On_Toplist(i);
            checkFilter();
        });
    ui.CBtoplist_brutto = checkBox(u"CBtoplist_brutto"_s, {u"BruttoCaption"_s, u"Gross"_s},
                                   c.GetBrutto_On_Toplist(),
                                   [this](bool on) { config().SetBrutto_On_Toplist(on); });
    ui.CoBtoplist_order = choice(
        u"CoBtoplist_order"_s,
        {{u"ErtekCaption"_s, u"Value"_s}, {u"NameCaption"_s, u"Name"_s}},
        c.GetOrderBy_On_Toplist(), [this](int i) { config().SetOrderBy_On_Toplist(i); });
    keepEntriesWhole(ui.CoBtoplist_order);
    ui.BuCreatetoplist = button(u"BuCreatetoplist"_s,
                                {u"CreateToplistButtonCaption"_s, u"Toplista készítése"_s},
                                [this] { BuCreatetoplistClick(); });
    for (QWidget *w : std::initializer_list<QWidget *>{ui.CoBtoplist_valuta,
                                                       ui.CoBtoplistaszempont, ui.CBtoplist_brutto,
                                                       ui.CoBtoplist_order, ui.BuCreatetoplist})
        options->addWidget(w);
    options->addStretch(1);
    common.list = figureList({{u"NameCaption"_s, u"Name"_s},
                                    {u"SummaCaption"_s, u"Summa"_s}});
    layout->addWidget(common.list, 1);
    // A saved source outside 1 to 5 falls back to the customer ranking, and setSource writes the
    // replacement to the settings. The panel is not visible yet, so no selection window opens
    // here.
    const int stored = c.GetSource_On_Toplist();
    setSource(stored >= 1 && stored <= 5 ? TopListSource(stored) : TopListSource::CustomerRanking);
}

// The tick boxes are hidden on this panel, so only id, name and unit are taken over. checkFilter
// follows because the name decides whether the list can be made.
void TTopListPanel::setProduct(int id, const QString &name, const QString &unit)
{
    m_product.id = id;
    m_product.name->setText(name);
    m_unit = unit;
    checkFilter();
}

void TTopListPanel::setCustomer(int id, const QString &name)
{
    m_customer.id = id;
    m_customer.name->setText(name);
    checkFilter();
}

// Switches the panel to a source: the buttons, the saved setting and the dependent controls
// follow. m_source is set first because checkFilter reads it.
void TTopListPanel::setSource(TopListSource source)
{
    m_source = source;
    for (int i = 0; i < ui.sources.size(); ++i) {
        QRadioButton *radio = ui.sources.at(i);
        const bool chosen = int(source) == i + 1;
        const QSignalBlocker quiet(radio);
        radio->setChecked(chosen);
        QFont font = radio->font();
        font.setBold(chosen);
        radio->setFont(font);
    }
    config().SetSource_On_Toplist(int(source));
    checkFilter();
    // Choosing one product or one customer with nothing chosen yet opens the selection.
    if (isVisible()) {
        if (source == TopListSource::OneProduct && m_product.id < 0)
            pick(m_product, TInvoiceQueryPage::SelectProduct);
        else if (source == TopListSource::OneCustomer && m_customer.id < 0)
            pick(m_customer, TInvoiceQueryPage::SelectCustomer);
    }
}

// Derives the state of the controls from m_source. One product or one customer needs a name before
// the list can be made; the rankings are ready at once. Only the selection that belongs to the
// source can be used.
void TTopListPanel::checkFilter()
{
    const bool oneProduct = m_source == TopListSource::OneProduct;
    const bool oneCustomer = m_source == TopListSource::OneCustomer;
    m_product.name->setEnabled(oneProduct);
    m_product.select->setEnabled(oneProduct);
    m_customer.name->setEnabled(oneCustomer);
    m_customer.select->setEnabled(oneCustomer);
    bool ready = true;
    if (oneProduct)
        ready = !m_product.name->text().trimmed().isEmpty();
    else if (oneCustomer)
        ready = !m_customer.name->text().trimmed().isEmpty();
    ui.BuCreatetoplist->setEnabled(ready);
    // A customer ranking is by value only. With quantity saved (1), switching from products to
    // customers shows Value (0) and switching back restores 1, as the blocked signal leaves the
    // setting alone.
    const bool customers = m_source == TopListSource::CustomerRanking;
    ui.CoBtoplistaszempont->setEnabled(!customers);
    {
        const QSignalBlocker quiet(ui.CoBtoplistaszempont);
        ui.CoBtoplistaszempont->setCurrentIndex(
            customers ? 0 : qBound(0, config().GetSzempont_On_Toplist(), 1));
    }
    // Gross can be ticked only for a list by value, so this reads the index after it has been set
    // above.
    ui.CBtoplist_brutto->setEnabled(customers || ui.CoBtoplistaszempont->currentIndex() == 0);
}

void TTopListPanel::BuCreatetoplistClick()
{
    QElapsedTimer timer;
    timer.start();
    TTopListparams p;
    TTopList::InitParams(p);
    const DepositState deposit = applySalesFilter(p, commonFilter(), SalesFigure::TopList);
    // Set after applySalesFilter, so false holds whatever that call put there.
    p._Fizmod = false;
    p.CurrencyID = m_services.data.GetValutaIdByName(ui.CoBtoplist_valuta->currentText());
    p.CikkID = m_product.id;
    p.VevoID = m_customer.id;
    p.ByVolumen = ui.CoBtoplistaszempont->currentIndex() == 1;
    p.Brutto = ui.CBtoplist_brutto->isChecked();
    const bool customers = m_source == TopListSource::CustomerRanking;
    if (customers)
        p.ByVolumen = false;
    // A list by value ends in the gross or net caption, such as "Top list from one product (Bolt)
    // - Net"; a list by quantity has no such ending.
    const QString suffix =
        p.ByVolumen ? QString()
                    : u" - "_s + (p.Brutto ? text(u"BruttoCaption"_s, u"Brutto"_s)
                                           : text(u"NettoCaption"_s, u"Net"_s));
    QString title;
    switch (m_source) {
    case TopListSource::OneProduct:
        title = text(u"OneProductToplistCaption"_s, u"Top list from one product"_s) + u" ("_s +
                m_product.name->text() + u')' + suffix;
        break;
    case TopListSource::OneCustomer:
        title = text(u"OneCustomerToplistCaption"_s, u"Top list from one customer"_s) + u" ("_s +
                m_customer.name->text() + u')' + suffix;
        break;
    case TopListSource::ProductRanking:
        title = text(u"AllProductToplistCaption"_s, u"Top list from all product"_s) + suffix;
        break;
    case TopListSource::CategoryRanking:
        title = text(u"ToplistaCaption"_s, u"Top list"_s) + u" - "_s +
                text(u"AllCategoriesCaption"_s, u"All categories"_s) + u' ' + suffix;
        break;
    case TopListSource::CustomerRanking:
    case TopListSource::None:
        title = text(u"AllCustomerToplistCaption"_s, u"Top list from all customer"_s) + suffix;
        break;
    }
    m_title = {title, u'(' + currencyCode(m_services.data, p.CurrencyID) + u')'};
    const QList<FigureRow> rows = CreateToplist(m_services.data.DataBase, m_source, p, deposit,
                                                ui.CoBtoplist_order->currentIndex() == 1);
    // Quantities show two decimals, amounts none; the statistics get their decimals from
    // CreateStatistics instead.
    showRows(rows, p.ByVolumen ? 2 : 0);
    if (timer.elapsed() > TInvoiceQueryPage::SlowListMs && common.datumhatar->isVisible() &&
        m_services.slowListHint)
        m_services.slowListHint(common.datumhatar);
    chart(int(ChartSource::TopList), p.ByVolumen, m_unit);
}
