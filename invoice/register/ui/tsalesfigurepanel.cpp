// The filter boxes the statistics, the top list and the invoice summary share, each kept in the
// settings of its panel.
#include "invoice/register/ui/tsalesfigurepanels.h"

#include "foundation/ui/choicewidth.h"
#include "invoice/editor/invoicepagesetup.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/flowlayout.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "printing/lists/ui/chartmodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The settings of the common boxes of each figure.
struct CommonKeys
{
    // Each pair holds pointers to a getter and a setter of TConfig, called as
    // (config.*k.useDate)(). The tables in keysOf() are filled by position, so a field added or
    // moved here has to be added or moved in all three of them.
    bool (TConfig::*useDate)() const;
    void (TConfig::*setUseDate)(const bool &);
    QDate (TConfig::*begin)() const;
    void (TConfig::*setBegin)(const QDate &);
    bool (TConfig::*usePaid)() const;
    void (TConfig::*setUsePaid)(const bool &);
    // The state settings hold the index of the chosen entry in its box, not its text, so they
    // depend on the order of the entries.
    int (TConfig::*paidState)() const;
    void (TConfig::*setPaidState)(const int &);
    bool (TConfig::*useType)() const;
    void (TConfig::*setUseType)(const bool &);
    int (TConfig::*typeState)() const;
    void (TConfig::*setTypeState)(const int &);
};

// Returns a reference to a static table. buildCommon() relies on this: its lambdas keep the
// reference and use it long after that method has returned, which a local table would not survive.
const CommonKeys &keysOf(SalesFigure figure)
{
    static const CommonKeys statistics{
        &TConfig::GetUseDateLimit_On_Statistics, &TConfig::SetUseDateLimit_On_Statistics,
        &TConfig::GetBeginDate_On_Statistics,    &TConfig::SetBeginDate_On_Statistics,
        &TConfig::GetUseFizetve_On_Statistics,   &TConfig::SetUseFizetve_On_Statistics,
        &TConfig::GetFizetveState_On_Statistics, &TConfig::SetFizetveState_On_Statistics,
        &TConfig::GetUseSzlatip_On_Statistics,   &TConfig::SetUseSzlatip_On_Statistics,
        &TConfig::GetSzlatipState_On_Statistics, &TConfig::SetSzlatipState_On_Statistics};
    static const CommonKeys topList{
        &TConfig::GetUseDateLimit_On_Toplist, &TConfig::SetUseDateLimit_On_Toplist,
        &TConfig::GetBegindate_On_Toplist,    &TConfig::SetBegindate_On_Toplist,
        &TConfig::GetUseFizetve_On_Toplist,   &TConfig::SetUseFizetve_On_Toplist,
        &TConfig::GetFizetveState_On_Toplist, &TConfig::SetFizetveState_On_Toplist,
        &TConfig::GetUseSzlatip_On_Toplist,   &TConfig::SetUseSzlatip_On_Toplist,
        &TConfig::GetSzlatipState_On_Toplist, &TConfig::SetSzlatipState_On_Toplist};
    // The date switch of the summary is spelt Osszesites in the settings, while its other entries
    // are spelt Osszegzes.
    static const CommonKeys summary{
        &TConfig::GetUseDateLimit_On_Osszesites, &TConfig::SetUseDateLimit_On_Osszesites,
        &TConfig::GetBeginDate_On_Osszegzes,     &TConfig::SetBeginDate_On_Osszegzes,
        &TConfig::GetUseFizetve_On_Osszegzes,    &TConfig::SetUseFizetve_On_Osszegzes,
        &TConfig::GetFizetveState_On_Osszegzes,  &TConfig::SetFizetveState_On_Osszegzes,
        &TConfig::GetUseSzlatip_On_Osszegzes,    &TConfig::SetUseSzlatip_On_Osszegzes,
        &TConfig::GetSzlatipState_On_Osszegzes,  &TConfig::SetSzlatipState_On_Osszegzes};
    switch (figure) {
    case SalesFigure::Statistics:
        return statistics;
    case SalesFigure::TopList:
        return topList;
    // The summary leaves the switch and is returned below it, so the function has a return value
    // on every path.
    case SalesFigure::Summary:
        break;
    }
    return summary;
}

} // namespace

TSalesFigurePanel::TSalesFigurePanel(SalesFigureServices services, SalesFigure figure,
                                     QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_figure(figure)
{}

QString TSalesFigurePanel::text(const QString &key, const QString &fallback) const
{
    const QString value = m_services.texts.GetValue(key);
    return value.isEmpty() ? fallback : value;
}

// Registered captions are renewed first. The two boxes below were filled from ready lists instead
// of keys, so they are not registered and have to be relabelled entry by entry.
void TSalesFigurePanel::applyTexts()
{
    m_texts.apply(m_services.texts);
    // The paid states and the invoice types are the editor's lists, in the language now loaded.
    const auto relabel = [](QComboBox *box, const QStringList &items) {
        if (!box)
            return;
        for (int i = 0; i < box->count() && i < items.size(); ++i)
            box->setItemText(i, items.at(i));
    };
    // The cut to the first two entries must be the same as in buildCommon(), or entries and texts
    // would no longer match.
    relabel(common.fizetveState, paidFilterItems(m_services.texts).mid(0, 2));
    relabel(common.szlatipState, invoiceTypeItems(m_services.texts));
}

// Makes a box that switches its companions on and off with itself and stores its state when
// toggled. The companions must exist before the box, so callers create the date or choice controls
// first.
QCheckBox *TSalesFigurePanel::checkBox(const QString &name, const KeyedText &caption, bool checked,
                                       std::function<void(bool)> store,
                                       QList<QWidget *> companions)
{
    auto *box = namedWidget<QCheckBox>(this, name);
    m_texts.caption(box, caption.key, caption.fallback);
    box->setText(text(caption.key, caption.fallback));
    // Set before the connection is made, so the loaded value is not stored again. That is also why
    // the companions need their own loop here for the starting state.
    box->setChecked(checked);
    for (QWidget *companion : companions)
        companion->setEnabled(checked);
    // The store function and the list of companions are captured by value, since both parameters
    // are gone when the box is toggled.
    connect(box, &QCheckBox::toggled, this, [this, store, companions](bool on) {
        runGuarded(this, [&] {
            for (QWidget *companion : companions)
                companion->setEnabled(on);
            if (store)
                store(on);
        });
    });
    return box;
}

// Shows the entries in the present language through the other overload, then ties each one to its
// key by position for applyTexts().
QComboBox *TSalesFigurePanel::choice(const QString &name, const QList<KeyedText> &items,
                                     int index, std::function<void(int)> store)
{
    QStringList shown;
    for (const KeyedText &item : items)
        shown.append(text(item.key, item.fallback));
    QComboBox *box = choice(name, shown, index, std::move(store));
    for (int i = 0; i < items.size(); ++i)
        m_texts.listItem(box, i, items.at(i).key, items.at(i).fallback);
    return box;
}

QComboBox *TSalesFigurePanel::choice(const QString &name, const QStringList &items, int index,
                                     std::function<void(int)> store)
{
    auto *box = namedWidget<QComboBox>(this, name);
    box->addItems(items);
    // When keptListIndex() gives a negative answer for a list that has entries, the first one is
    // selected. In the other cases the index is passed on as it came. The signal is connected only
    // afterwards, so this correction is not written to the settings.
    box->setCurrentIndex(keptListIndex(index, int(items.size())) < 0 && !items.isEmpty() ? 0
                                                                                         : index);
    connect(box, &QComboBox::currentIndexChanged, this, [this, store](int i) {
        runGuarded(this, [&] {
            // A box without a selection reports -1, which is not an entry and must not be stored.
            if (store && i >= 0)
                store(i);
        });
    });
    keepEntriesWhole(box);
    return box;
}

QDateEdit *TSalesFigurePanel::dayPicker(const QString &name, const QDate &date,
                                        std::function<void(const QDate &)> store)
{
    auto *picker = namedWidget<QDateEdit>(this, name);
    picker->setCalendarPopup(true);
    picker->setDate(date);
    // editingFinished comes when the user is done with the field, not at each step as dateChanged
    // does. Setting the date from code does not raise it, so a store function may correct the
    // picker without being called again.
    if (store)
        connect(picker, &QDateEdit::editingFinished, this,
                [this, picker, store] { runGuarded(this, [&] { store(picker->date()); }); });
    return picker;
}

QPushButton *TSalesFigurePanel::button(const QString &name, const KeyedText &caption,
                                       std::function<void()> action)
{
    auto *b = namedWidget<QPushButton>(this, name);
    m_texts.caption(b, caption.key, caption.fallback);
    b->setText(text(caption.key, caption.fallback));
    connect(b, &QPushButton::clicked, this, [this, action] { runGuarded(this, action); });
    return b;
}

// Makes the read-only table that showRows() fills. At least one heading is needed, as column 0 is
// made the stretched one; showRows() itself writes to columns 0 and 1.
QTableWidget *TSalesFigurePanel::figureList(const QList<KeyedText> &headings)
{
    auto *list = namedWidget<QTableWidget>(this, u"DbgFigures"_s);
    list->setColumnCount(int(headings.size()));
    QStringList shown;
    for (const KeyedText &heading : headings)
        shown.append(text(heading.key, heading.fallback));
    list->setHorizontalHeaderLabels(shown);
    for (int i = 0; i < headings.size(); ++i) {
        if (headings.at(i).key.isEmpty())
            continue; // titled by the panel itself
        m_texts.text(
            list, headings.at(i).key,
            [list, i](const QString &value) {
                // The header item is looked up at the time of retitling, as an item kept from now
                // could have been replaced by then.
                if (QTableWidgetItem *item = list->horizontalHeaderItem(i))
                    item->setText(value);
            },
            headings.at(i).fallback);
    }
    list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    return list;
}

// Wires a box, a read-only name and a select button into one choice of a record. The lambdas hold
// the Choice by reference, so it has to be a member that lives as long as these widgets, not a
// local variable.
void TSalesFigurePanel::makeChoice(Choice &choice, const QString &stem, int kind,
                                   const KeyedText &caption, bool checked,
                                   std::function<void(bool)> store)
{
    // The object names are built around the stem: "abc" gives Eabcnev for the name, BBabcselect
    // for the button and CBabc for the box.
    choice.name = namedWidget<QLineEdit>(this, u"E"_s + stem + u"nev"_s);
    choice.name->setReadOnly(true);
    choice.select = namedWidget<QPushButton>(this, u"BB"_s + stem + u"select"_s);
    choice.select->setText(u"..."_s);
    choice.select->setMaximumWidth(28);
    // The store function is left empty here because the handler below calls it. Qt runs
    // connections in the order they were made, so the name and the button are already enabled when
    // that handler starts.
    choice.box = checkBox(u"CB"_s + stem, caption, checked, {}, {choice.name, choice.select});
    connect(choice.box, &QCheckBox::toggled, this, [this, &choice, kind, store](bool on) {
        runGuarded(this, [&] {
            if (store)
                store(on);
            // A negative id means that nothing has been chosen yet, so ticking the box asks for a
            // record at once. A panel that is not visible does not ask, which keeps the selection
            // from opening when code sets the box.
            if (on && choice.id < 0 && isVisible())
                pick(choice, kind);
            // Only a category is forgotten when its box is switched off, so the next tick asks
            // again. The other kinds keep id and name and come back with the same record.
            if (!on && kind == TInvoiceQueryPage::SelectCategory) {
                choice.id = -1;
                choice.name->clear();
            }
            checkFilter();
        });
    });
    connect(choice.select, &QPushButton::clicked, this,
            [this, &choice, kind] { runGuarded(this, [&] { pick(choice, kind); }); });
}

// Opens the selection with the present name as its starting text and takes over the chosen id and
// name together. Without a select service nothing happens; after a cancelled selection
// checkFilter() still runs.
void TSalesFigurePanel::pick(Choice &choice, int kind)
{
    if (!m_services.select)
        return;
    // A cancelled selection leaves the choice as it was.
    if (const std::optional<SelectedRecord> chosen = m_services.select(kind, choice.name->text())) {
        choice.id = chosen->id;
        choice.name->setText(chosen->name);
    }
    checkFilter();
}

// Builds the shared filter strip in display order, with all stored values read and written through
// the table of this figure. The flow layout must be in place before the first commonFilterUnit()
// call, and each choice before the box that enables it. The panel's title and list are not made
// here.
void TSalesFigurePanel::buildCommon(QVBoxLayout *layout, bool withPayMode)
{
    const CommonKeys &k = keysOf(m_figure);
    TConfig &c = config();
    auto *strip = namedWidget<QWidget>(this, u"PaCommonFilters"_s);
    common.row = new FlowLayout(strip, 6);
    common.row->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(strip);
    // The lambda uses common.ig, which is created only below. That works because it runs on the
    // user's edit, after the strip is complete.
    common.tol = dayPicker(u"DTPtol"_s, (c.*k.begin)(), [this, &k](const QDate &from) {
        // A start after the end is set back to the end.
        QDate day = from;
        // With the end on 10 May, a start of 20 May is shown and stored as 10 May, while 3 May is
        // stored as entered. Only an edit of the start is compared here.
        if (day > common.ig->date()) {
            day = common.ig->date();
            common.tol->setDate(day);
        }
        (config().*k.setBegin)(day);
    });
    // Only the top list reads its end date from the settings; the other figures begin with today.
    // No store function is given, so this picker saves nothing by itself.
    common.ig = dayPicker(u"DTPig"_s, m_figure == SalesFigure::TopList
                                          ? c.GetEndDate_On_Toplist()
                                          : QDate::currentDate());
    common.datumhatar =
        checkBox(u"CeBdatumhatar"_s, {u"DatumHatarCaption"_s, u"Date interval"_s},
                 (c.*k.useDate)(), [this, &k](bool on) { (config().*k.setUseDate)(on); },
                 {common.tol, common.ig});
    common.dateRange = commonFilterUnit({common.datumhatar, common.tol, common.ig});

    common.fizetveState = choice(u"CoBfizetve"_s, paidFilterItems(m_services.texts).mid(0, 2),
                                 (c.*k.paidState)(),
                                 [this, &k](int i) { (config().*k.setPaidState)(i); });
    common.fizetve = checkBox(u"CBfizetve"_s, {u"FizetveCaption"_s, u"Paid"_s},
                              (c.*k.usePaid)(), [this, &k](bool on) { (config().*k.setUsePaid)(on); },
                              {common.fizetveState});
    commonFilterUnit({common.fizetve, common.fizetveState});

    if (withPayMode) {
        // The payment method is not in CommonKeys, so its settings are chosen here. Statistics
        // have their own; any other figure built with withPayMode uses those of the summary.
        const bool statistics = m_figure == SalesFigure::Statistics;
        common.fizmodState = choice(u"CoBfizmod"_s, payModes(),
                                    statistics ? c.GetFizmodState_On_Statistics()
                                               : c.GetFizmodState_On_Osszegzes(),
                                    [this, statistics](int i) {
                                        statistics ? config().SetFizmodState_On_Statistics(i)
                                                   : config().SetFizmodState_On_Osszegzes(i);
                                    });
        common.fizmod = checkBox(u"CBfizmod"_s, {u"FizmodCaption"_s, u"Payment method"_s},
                                 statistics ? c.GetUseFizmod_On_Statistics()
                                            : c.GetUseFizmod_On_Osszegzes(),
                                 [this, statistics](bool on) {
                                     statistics ? config().SetUseFizmod_On_Statistics(on)
                                                : config().SetUseFizmod_On_Osszegzes(on);
                                 },
                                 {common.fizmodState});
        commonFilterUnit({common.fizmod, common.fizmodState});
    }
    common.szlatipState = choice(u"CoBszlatip"_s, invoiceTypeItems(m_services.texts),
                                 (c.*k.typeState)(),
                                 [this, &k](int i) { (config().*k.setTypeState)(i); });
    common.szlatip = checkBox(u"CBszlatip"_s, {u"SzamlaTipusCaption"_s, u"Invoice type"_s},
                              (c.*k.useType)(), [this, &k](bool on) { (config().*k.setUseType)(on); },
                              {common.szlatipState});
    commonFilterUnit({common.szlatip, common.szlatipState});
    buildGroupFilter(commonFilterUnit({}));
}

// Wraps controls that belong together in one widget, so the flow layout moves them to the next
// line as a whole and does not part a box from its choice. The row is returned so that more can be
// added, as the group filter does with an empty unit.
QHBoxLayout *TSalesFigurePanel::commonFilterUnit(std::initializer_list<QWidget *> controls)
{
    auto *unit = new QWidget(this);
    auto *row = new QHBoxLayout(unit);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget *control : controls)
        row->addWidget(control);
    common.row->addWidget(unit);
    return row;
}

// Adds the customer group box and its menu button. The panel does not decide about the group
// itself: it passes clicks to the services, and ShowGroupFilter() puts a given state on the
// controls.
void TSalesFigurePanel::buildGroupFilter(QHBoxLayout *row)
{
    static const QString suffix[] = {u"Statistic"_s, u"TopList"_s, u"InvoiceSum"_s};
    // The number is an index into the suffix array above, so both must keep the order statistics,
    // top list, summary.
    const int kind = m_figure == SalesFigure::Statistics ? 0
                     : m_figure == SalesFigure::TopList  ? 1
                                                         : 2;
    m_group = makeGroupFilterControls(this, suffix[kind], row);
    m_texts.caption(m_group.box, u"GroupCaption"_s, u"Csoport"_s);
    m_group.box->setText(text(u"GroupCaption"_s, u"Csoport"_s));
    // Both callbacks are needed for the filter to be usable; with only one of them the controls
    // stay visible but disabled.
    const bool wired = bool(m_services.groupFilterSwitched) && bool(m_services.groupMenu);
    m_group.box->setEnabled(wired);
    m_group.popup->setEnabled(wired);
    // clicked is raised by the user's action and not by setChecked(), so showing a state from code
    // does not report it back as a new switch.
    connect(m_group.box, &QCheckBox::clicked, this, [this](bool on) {
        runGuarded(this, [this, on] {
            if (m_services.groupFilterSwitched)
                m_services.groupFilterSwitched(on);
        });
    });
    connect(m_group.popup, &QToolButton::clicked, this, [this] {
        runGuarded(this, [this] {
            // Opening the menu while the box is off first reports the filter as switched on, so
            // the group is then picked for an active filter.
            if (!m_group.box->isChecked() && m_services.groupFilterSwitched)
                m_services.groupFilterSwitched(true);
            if (m_services.groupMenu)
                m_services.groupMenu(QCursor::pos());
        });
    });
}

// A call before buildGroupFilter() has made the controls is ignored.
void TSalesFigurePanel::ShowGroupFilter(bool on, const CustomerGroupChoice &group)
{
    if (m_group.box)
        showGroupFilterControls(m_group, on, group,
                                text(u"SelectCustomerGroupCaption"_s, u"Select customer group"_s));
}

// Reads the shared controls into one filter and needs buildCommon() to have run. Dates and entries
// are copied even when their switch is off, so dateOn, paidOn and typeOn decide whether they
// count. The payment method is not part of it.
SalesPanelFilter TSalesFigurePanel::commonFilter() const
{
    SalesPanelFilter f;
    if (m_services.bookIds)
        f.bookIds = m_services.bookIds();
    f.groupOn = m_group.box && m_group.box->isChecked();
    // The group id is asked for only when the filter is on; otherwise, or without the service, it
    // is 0.
    f.customerGroupId = f.groupOn && m_services.groupId ? m_services.groupId() : 0;
    f.dateOn = common.datumhatar->isChecked();
    f.from = common.tol->date();
    f.to = common.ig->date();
    f.paidOn = common.fizetve->isChecked();
    f.paidEntry = common.fizetveState->currentIndex();
    f.typeOn = common.szlatip->isChecked();
    f.typeEntry = common.szlatipState->currentIndex();
    return f;
}

QStringList TSalesFigurePanel::currencies() const
{
    QStringList titles;
    m_services.data.FillCurrencyList(titles);
    return titles;
}

QStringList TSalesFigurePanel::payModes() const
{
    QStringList modes;
    // The table is opened on first use and left open, so it is not closed under others that read
    // it.
    if (!m_services.data.FizmodT.isActive())
        m_services.data.FizmodT.open();
    m_services.data.CreateFizModList(modes);
    return modes;
}

// Fills the table and keeps a copy of the rows and decimals, which chart() draws later.
// common.list must have been set before the first call.
void TSalesFigurePanel::showRows(const QList<FigureRow> &rows, int decimals)
{
    m_rows = rows;
    m_decimals = decimals;
    QTableWidget *list = common.list;
    list->clearContents();
    // The row count is set before the items, because setItem() needs an existing row. The table
    // then owns the items and deletes them when they are replaced.
    list->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        list->setItem(i, 0, new QTableWidgetItem(rows.at(i).label));
        // Formatted by the default locale: 1234.5 with two decimals reads 1,234.50 in US English.
        auto *value = new QTableWidgetItem(QLocale().toString(rows.at(i).value, 'f', decimals));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        list->setItem(i, 1, value);
    }
}

// Draws the rows last given to showRows(), so that call has to come first. A showChart service
// takes over completely; otherwise a request is put together here and shown in the chart window.
void TSalesFigurePanel::chart(int source, bool byVolumen, const QString &unit)
{
    if (m_services.showChart) {
        m_services.showChart(source, m_title, m_rows, byVolumen, unit);
        return;
    }
    ChartRequest request;
    request.services = programDiagramServices(m_services.config, m_services.texts);
    request.services.balloon = m_services.balloon;
    // Called after the defaults and the balloon are set, so it can replace any of them.
    if (m_services.chartServices)
        m_services.chartServices(request.services);
    // The number is cast without a check, so the caller must pass the value of a ChartSource
    // entry.
    request.source = ChartSource(source);
    request.title = m_title;
    for (const FigureRow &row : std::as_const(m_rows))
        request.points.append({row.label, row.value});
    request.byVolumen = byVolumen;
    request.unit = unit;
    // Volumes are shown with two decimals whatever the table uses: with m_decimals at 0, a chart
    // by volume gets 2 and one by value gets 0.
    request.decimals = byVolumen ? 2 : m_decimals;
    showChartWindow(request, this);
}
