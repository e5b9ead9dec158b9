// The stock page: the frame, its sheets and the stock list tab.

#include "stock/ui/tstockframe.h"

#include "data/datamodule/fieldreaders.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/mainparams.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/choicewidth.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/colorschemeregistry.h"
#include "foundation/ui/listcommandstate.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "stock/soldquantities.h"
#include "stock/stockmovementlist.h"
#include "stock/tstockdataform.h"
#include "stock/ui/stockintervallegend.h"
#include "stock/ui/stocksearchbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The rights of the stock page's tabs and commands.
constexpr int StockListRight = 22;
// Missing this right or the list right above hides the tab concerned, in UserTiltHandler.
constexpr int StockMovementRight = 23;
// This right hides nothing. It is tested through the denied callback at the moment a product is
// about to be opened.
constexpr int ProductEditRight = 48;

} // namespace

// The two list helpers take references out of m_services, not out of the moved-from parameter, so
// m_services has to stay declared before them in the class. In the body the widgets must exist
// before anything colours, labels or loads them.
TStockFrame::TStockFrame(StockPageServices services, QWidget *parent)
    : TBaseFrame(parent)
    , m_services(std::move(services))
    , m_movements(
          std::make_unique<StockMovementList>(m_services.stock, m_services.data, *Provider()))
    , m_sold(std::make_unique<SoldQuantityLists>(m_services.stock, m_services.data, m_services.ws,
                                                 m_services.dialogs, *Provider()))
{
    setObjectName(u"StockFrame"_s);
    buildUi();
    const auto *scheme = dynamic_cast<const ColorScheme *>(ColorSchemeRegistry::instance());
    // An invalid colour stands for a registry without a ColorScheme; paintStockColours then leaves
    // the captions' background alone and still paints the rest.
    paintStockColours(scheme ? toQColor(scheme->BorderBackgroundColor()) : QColor());
    paintMovementColours();
    // The provider calls back when its texts have to be set again. The direct call that follows
    // gives the widgets their first texts, since buildUi creates the tabs and combo boxes without
    // any.
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
    // Must follow ProviderNeedSet: the combo boxes are empty until then, and a saved index is
    // accepted only if it is below the number of entries.
    loadSettings();
    // The handler captures this page but is stored in the data module's dataset, so release() has
    // to take it out again before the page dies. While the list prints, row moves are ignored and
    // the boxes under the list stand still.
    m_services.stock.KeszletlistaQ.afterScroll = [this](DataSet &) {
        if (!m_listPrinting)
            afterListScroll();
    };
}

TStockFrame::~TStockFrame()
{
    release();
}

// Can be called early by the owner and again by the destructor; the flag makes the second call do
// nothing, so a data module that is already gone is not touched.
void TStockFrame::release()
{
    if (m_released)
        return;
    m_released = true;
    m_services.stock.KeszletlistaQ.afterScroll = nullptr;
    ui.DbgStockList->setDataSet(nullptr);
    ui.DbgStockMove->setDataSet(nullptr);
    ui.DbgSoldQuantity->setDataSet(nullptr);
    ui.DbgExcessInventory->setDataSet(nullptr);
}

QString TStockFrame::text(const QString &key) const
{
    return Provider()->GetValue(key);
}

// Null when no callback is set or when the callback returns none, so each caller tests the pointer
// before reading or saving a setting.
TConfig *TStockFrame::config() const
{
    return m_services.config ? m_services.config() : nullptr;
}

// The search goes through all descendants of the tab control, not just its sheets, and gives null
// when no widget has the name.
QWidget *TStockFrame::sheet(const QString &name) const
{
    return ui.PcStock->findChild<QWidget *>(name);
}

void TStockFrame::buildUi()
{
    ui.PcStock = named(new QTabWidget(this), u"PcStock"_s);
    ui.MTsStockList = buildStockListTab();
    ui.MTsStockMovement = buildMovementTab();
    ui.MTsSoldQuantity = buildSoldQuantityTab();
    ui.MTsExcessInventory = buildExcessInventoryTab();
    ui.MTsInventory = named(new QWidget, u"MTsInventory"_s);
    ui.MTsWebshopInventory = named(new QWidget, u"MTsWebshopInventory"_s);
    // The tabs are added without titles; ProviderNeedSet finds each one by its widget and names
    // it. The order in this list is the order on screen.
    for (QWidget *tab : {ui.MTsStockList, ui.MTsStockMovement, ui.MTsSoldQuantity,
                         ui.MTsExcessInventory, ui.MTsInventory, ui.MTsWebshopInventory})
        ui.PcStock->addTab(tab, QString());
    // The hosted pages fill their sheets.
    for (QWidget *host : {ui.MTsInventory, ui.MTsWebshopInventory})
        (new QVBoxLayout(host))->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui.PcStock);
}

QWidget *TStockFrame::buildStockListTab()
{
    auto *tab = named(new QWidget, u"MTsStockList"_s);
    ui.ChB_MinkeszLista = named(new QCheckBox(tab), u"ChB_MinkeszLista"_s);
    ui.CoB_KeszletFilter = named(new QComboBox(tab), u"CoB_KeszletFilter"_s);
    ui.CoB_KeszletOrderBy = named(new QComboBox(tab), u"CoB_KeszletOrderBy"_s);
    keepEntriesWhole(ui.CoB_KeszletFilter);
    keepEntriesWhole(ui.CoB_KeszletOrderBy);
    ui.ChbActiveFilter = named(new QCheckBox(tab), u"ChbActiveFilter"_s);
    ui.ChbValutaGroup = named(new QCheckBox(tab), u"ChbValutaGroup"_s);
    ui.EdSearch_StockList = named(new QLineEdit(tab), u"EdSearch_StockList"_s);
    ui.BuRefresh = named(new QPushButton(tab), u"BuRefresh"_s);
    ui.BuStockItemView = named(new QPushButton(tab), u"BuStockItemView"_s);
    ui.BuStockList = named(new QPushButton(tab), u"BuStockList"_s);
    ui.BuStockCorrection = named(new QPushButton(tab), u"BuStockCorrection"_s);
    ui.P_Intervallum = new StockIntervalLegend(tab);
    ui.L_Intervallum = ui.P_Intervallum->caption();
    ui.DbgStockList = named(new TKvDBGridXE(tab), u"DbgStockList"_s);
    ui.DbgStockList->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    ui.DbgStockList->setDataSet(&m_services.stock.KeszletlistaQ);
    ui.DbgStockList->setColumns({
        GridColumn{u"ACTIVEITEM"_s, u"..."_s, 3},
        GridColumn{u"PRODUCTTYPE"_s, u"?"_s, 3},
        GridColumn{u"NAME"_s, {}, 30},
        GridColumn{u"QUANTITY"_s, {}, 10},
        GridColumn{u"QU"_s, {}, 6},
        GridColumn{u"MINIMUMSTOCK"_s, {}, 10},
        GridColumn{u"ARTICLENR"_s, {}, 12},
        GridColumn{u"PRODUCTIONNR"_s, {}, 12},
        GridColumn{u"Egysegar_Display"_s, {}, 12, Qt::AlignRight | Qt::AlignVCenter},
        GridColumn{u"CurrencyName"_s, u"¤"_s, 7},
        GridColumn{u"LastInitialCost_Display"_s, {}, 12, Qt::AlignRight | Qt::AlignVCenter},
        GridColumn{u"CurrencyName"_s, u"¤"_s, 7},
    });
    // Counted from zero this is the NAME column in the list above, so inserting or moving a column
    // before it means changing the index too.
    ui.DbgStockList->setStrechedColumnIndex(2);
    ui.DbgStockList->OnDrawColumnCell = [this](const TKvGridDrawCell &cell) {
        drawStockCell(cell);
    };
    // The current row's figures, each after its caption.
    const auto box = [](QWidget *parent, QLabel *&caption, const QString &captionName,
                        QLineEdit *&member, const QString &name) {
        // The pointers come in by reference, so the call fills the members of ui directly. Placing
        // the widgets is left to the layouts further down.
        caption = named(new QLabel(parent), captionName);
        member = named(new QLineEdit(parent), name);
        member->setReadOnly(true);
        caption->setBuddy(member);
    };
    box(tab, ui.LaQuantity, u"LaQuantity"_s, ui.EdQuantity, u"EdQuantity"_s);
    box(tab, ui.LaMinStock, u"LaMinStock"_s, ui.EdMinStock, u"EdMinStock"_s);
    box(tab, ui.LaDifference, u"LaDifference"_s, ui.EdDifference, u"EdDifference"_s);
    // Caption and box sit in a frame of their own so that WebshopGUIHandler can hide or show both
    // with one call.
    ui.PaWSQuantity = named(new QFrame(tab), u"PaWSQuantity"_s);
    box(ui.PaWSQuantity, ui.LaWSQuantity, u"LaWSQuantity"_s, ui.EdWSQuantity, u"EdWSQuantity"_s);
    auto *webshopRow = new QHBoxLayout(ui.PaWSQuantity);
    webshopRow->setContentsMargins(0, 0, 0, 0);
    webshopRow->addWidget(ui.LaWSQuantity);
    webshopRow->addWidget(ui.EdWSQuantity);

    // The filter with its legend, the order and the search on the first row; the switches and
    // the buttons on the second, so the order's name and the search box keep their room.
    auto *filterRow = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{ui.BuRefresh, ui.ChB_MinkeszLista,
                                                       ui.CoB_KeszletFilter, ui.P_Intervallum,
                                                       ui.CoB_KeszletOrderBy, ui.EdSearch_StockList})
        filterRow->addWidget(w);
    filterRow->addStretch();
    auto *switchRow = new QHBoxLayout;
    switchRow->addWidget(ui.ChbActiveFilter);
    switchRow->addWidget(ui.ChbValutaGroup);
    switchRow->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *>{ui.BuStockItemView, ui.BuStockCorrection,
                                                       ui.BuStockList})
        switchRow->addWidget(w);
    auto *top = new QVBoxLayout;
    top->addLayout(filterRow);
    top->addLayout(switchRow);
    auto *bottom = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{ui.LaQuantity, ui.EdQuantity, ui.LaMinStock,
                                                       ui.EdMinStock, ui.LaDifference,
                                                       ui.EdDifference, ui.PaWSQuantity})
        bottom->addWidget(w);
    bottom->addStretch();
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(top);
    layout->addWidget(ui.DbgStockList, 1);
    layout->addLayout(bottom);

    // Each change of the search text restarts this timer, so the search runs once typing has
    // paused for 300 ms. Three letters typed at 0, 100 and 200 ms give a single search at 500 ms.
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(300);
    connect(m_searchTimer, &QTimer::timeout, this,
            [this] { runGuarded(this, [this] { searchList(); }); });
    connect(ui.BuRefresh, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { CreateKeszletList(); }); });
    // The clicked signal comes from the user only; setChecked in loadSettings does not emit it.
    // That is why this handler needs no m_loading test, unlike the combo boxes below.
    connect(ui.ChB_MinkeszLista, &QCheckBox::clicked, this, [this](bool on) {
        runGuarded(this, [this, on] {
            ui.CoB_KeszletFilter->setEnabled(on);
            // The switch does not rebuild the list, it only marks it stale, and with a
            // mainFormActive callback set it does so only while that returns true. The setting is
            // saved in either case.
            if (!m_services.mainFormActive || m_services.mainFormActive())
                SetNeedRefresh(true);
            if (TConfig *c = config())
                c->SetUse_KeszletFilter_On_Keszlet(on);
        });
    });
    // currentIndexChanged also fires when code clears, fills or sets the box. Without the
    // m_loading test, a change of language or the loading of settings would mark the list stale
    // and overwrite the saved filter.
    connect(ui.CoB_KeszletFilter, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loading)
            return;
        runGuarded(this, [this, index] {
            SetNeedRefresh(true);
            if (index < 0)
                return;
            if (TConfig *c = config())
                c->SetKeszletFilter(index);
            // The legend follows the new choice at once, although the rows still belong to the old
            // filter until the list is refreshed. An index of -1 tells it that no filter is on.
            ui.P_Intervallum->ShowFilterInterval(ui.ChB_MinkeszLista->isChecked() ? index : -1);
        });
    });
    // Unlike the filter, a new order rebuilds the list immediately.
    connect(ui.CoB_KeszletOrderBy, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loading)
            return;
        runGuarded(this, [this, index] {
            CreateKeszletList();
            // Saved after the rebuild, so an order whose rebuild throws is not stored.
            if (TConfig *c = config())
                c->SetOrderBy_On_Keszlet(index);
            // The typed text was meant for the previous order's field. Clearing it starts the
            // search timer, and searchList then finds an empty box, lifts the filter and removes
            // the not-found style.
            ui.EdSearch_StockList->clear();
        });
    });
    connect(ui.ChbActiveFilter, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { CreateKeszletList(); }); });
    // Grouping by currency only marks the list stale, while the switch for inactive items above
    // rebuilds it straight away.
    connect(ui.ChbValutaGroup, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { SetNeedRefresh(true); }); });
    connect(ui.EdSearch_StockList, &QLineEdit::textChanged, this,
            [this] { m_searchTimer->start(); });
    // This path leads to barcodeSearch, which acts only in the barcode order; the timer's
    // searchList skips exactly that order, so the two do not compete for the same text.
    ui.EdSearch_StockList->installEventFilter(
        new SearchEnterFilter(this, [this] { runGuarded(this, [this] { barcodeSearch(); }); }));
    connect(ui.BuStockItemView, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { openCurrentProduct(); }); });
    connect(ui.DbgStockList, &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded(this, [this] { openCurrentProduct(); }); });
    connect(ui.BuStockCorrection, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { openStockCorrection(); }); });
    enableWhileListed(ui.BuStockList, ui.DbgStockList->dataModel(),
                      bool(m_services.printStockList));
    connect(ui.BuStockList, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            DataSet &list = m_services.stock.KeszletlistaQ;
            // Tested again at the click, because printing needs an open list with rows and a print
            // callback whatever state the button shows.
            if (!list.isActive() || list.isEmpty() || !m_services.printStockList)
                return;
            // Printing may move the list's current row, and the flag keeps afterListScroll from
            // following. It has to be lowered on the exception path as well, otherwise the boxes
            // would stop following the list for good.
            m_listPrinting = true;
            try {
                m_services.printStockList(*this);
            } catch (...) {
                m_listPrinting = false;
                throw;
            }
            m_listPrinting = false;
        });
    });
    return tab;
}

// Sets the texts again in the current language without losing the user's choices. It runs once
// from the constructor and then whenever the provider asks, so it must stay repeatable.
void TStockFrame::ProviderNeedSet()
{
    const std::pair<QWidget *, const char16_t *> tabs[] = {
        {ui.MTsStockList, u"KeszletCaption"},
        {ui.MTsStockMovement, u"KeszletMozgasCaption"},
        {ui.MTsSoldQuantity, u"SoldQuantityCaption"},
        {ui.MTsExcessInventory, u"ExcessInventoryCaption"},
        {ui.MTsInventory, u"LeltarCaption"},
        {ui.MTsWebshopInventory, u"WebshopInventoryCaption"},
    };
    for (const auto &[tab, key] : tabs)
        ui.PcStock->setTabText(ui.PcStock->indexOf(tab), text(QString::fromUtf16(key)));
    ui.ChB_MinkeszLista->setText(text(u"KeszletFilterCaption"_s));
    ui.ChbActiveFilter->setText(text(u"ShowInactiveItemsCaption"_s));
    ui.ChbValutaGroup->setText(text(u"ValutaCaption"_s));
    ui.ChbValutaGroup->setToolTip(text(u"StockGroupByCurrencyHint"_s));
    ui.BuRefresh->setText(text(u"RefreshCaption"_s));
    ui.BuStockItemView->setText(text(u"CikkCaption"_s));
    ui.BuStockList->setText(text(u"PrintCaption"_s));
    ui.BuStockCorrection->setText(text(u"StockCorrectionCaption"_s));
    ui.P_Intervallum->translate([this](const QString &key) { return text(key); });
    ui.EdSearch_StockList->setPlaceholderText(text(u"Kereses"_s));
    ui.EdQuantity->setToolTip(text(u"StockCaption"_s));
    ui.EdMinStock->setToolTip(text(u"MinKeszletCaption"_s));
    ui.EdDifference->setToolTip(text(u"KulonbsegCaption"_s));
    ui.EdWSQuantity->setToolTip(text(u"WebshopStockCaption"_s));
    for (const auto &[caption, key] : {std::pair{ui.LaQuantity, u"StockCaption"_s},
                                       std::pair{ui.LaMinStock, u"MinKeszletCaption"_s},
                                       std::pair{ui.LaDifference, u"KulonbsegCaption"_s},
                                       std::pair{ui.LaWSQuantity, u"WebshopStockCaption"_s}})
        caption->setText(text(key) + u':');
    // The old value is restored at the end instead of false, so that a caller that has already
    // raised the flag keeps its protection.
    const bool loading = m_loading;
    m_loading = true;
    // clear() drops the selection to -1, so the index is remembered first and set again after
    // refilling.
    const int order = ui.CoB_KeszletOrderBy->currentIndex();
    ui.CoB_KeszletOrderBy->clear();
    // The position of an entry is its meaning: the index goes into the list options and the
    // settings, and index 3, the barcode, is tested by both searches. Reordering these keys would
    // change what a saved order stands for.
    for (const QString &key : {u"SZJCaption"_s, u"NameCaption"_s, u"CikkszamCaption"_s,
                               u"VonalkodCaption"_s, u"StockCaption"_s})
        ui.CoB_KeszletOrderBy->addItem(text(key));
    // On the first run nothing is selected and the order starts at 1, by name. Later runs keep the
    // index, so 3 stays 3 under its new text.
    ui.CoB_KeszletOrderBy->setCurrentIndex(order < 0 ? 1 : order);
    FillStockFilterItems();
    m_loading = loading;
    ui.E_Termeknev_Keszletmozgas->setPlaceholderText(text(u"CikkCaption"_s) + u":"_s);
    ui.BuSelectProduct->setText(u"..."_s);
    ui.ChB_KeszletmozgasDatum->setToolTip(text(u"DatumHatarCaption"_s));
    ui.E_StartKeszlet->setToolTip(text(u"StartKeszletKorrekcioCaption"_s));
    ui.BuCreate_keszletmozgas->setText(text(u"LekerdezesCaption"_s));
    ui.BuSelectLeltar->setText(text(u"LeltarCaption"_s));
    ui.ChB_NemMozgatoBizonylatok->setText(text(u"KeszletetNemMozgatoBizonylatCaption"_s));
    ui.BuStockMoveList->setText(text(u"PrintCaption"_s));
    ui.IM_Balloon->setToolTip(text(u"StockValueByCurrencyHint"_s));
    movementTexts();
    salesTexts();
}

// As with the order, an entry's index is what is saved and handed to the list, so the two webshop
// kinds stay last, at 5 and 6, and leaving them out does not shift the others.
void TStockFrame::FillStockFilterItems()
{
    const int selected = ui.CoB_KeszletFilter->currentIndex();
    const bool loading = m_loading;
    m_loading = true;
    ui.CoB_KeszletFilter->clear();
    for (const QString &key :
         {u"PozitivKeszletCaption"_s, u"PozitivMinAlattKeszletCaption"_s, u"NullaKeszletCaption"_s,
          u"NegativKeszletCaption"_s, u"MinimumAlattOsszesKeszletCaption"_s})
        ui.CoB_KeszletFilter->addItem(text(key));
    // Until WebshopGUIHandler has run, m_loaded is false and the webshop entries are offered
    // regardless, so that loadSettings can restore a saved 5 or 6 before the webshop's state is
    // settled.
    if (!m_loaded || (m_services.webshopEnabled && m_services.webshopEnabled())) {
        ui.CoB_KeszletFilter->addItem(text(u"NullaWSStockCaption"_s));
        ui.CoB_KeszletFilter->addItem(text(u"NegativWSStockCaption"_s));
    }
    // A selection that no longer exists falls back to the first entry: with 6 selected and the
    // webshop off, only 5 entries remain and 0 is chosen. As m_loading is raised, the fallback is
    // not written to the settings.
    ui.CoB_KeszletFilter->setCurrentIndex(
        selected >= 0 && selected < ui.CoB_KeszletFilter->count() ? selected : 0);
    m_loading = loading;
}

// Without settings the page keeps its defaults, filter 0 and order 1. With them, the flag keeps
// the combo boxes from saving the values just read and from rebuilding the list.
void TStockFrame::loadSettings()
{
    TConfig *c = config();
    if (!c)
        return;
    m_loading = true;
    ui.ChB_MinkeszLista->setChecked(c->GetUse_KeszletFilter_On_Keszlet());
    ui.CoB_KeszletFilter->setEnabled(ui.ChB_MinkeszLista->isChecked());
    const int filter = c->GetKeszletFilter();
    // A saved index outside the present entries is passed over and the default selection stays.
    if (filter >= 0 && filter < ui.CoB_KeszletFilter->count())
        ui.CoB_KeszletFilter->setCurrentIndex(filter);
    const int order = c->GetOrderBy_On_Keszlet();
    if (order >= 0 && order < ui.CoB_KeszletOrderBy->count())
        ui.CoB_KeszletOrderBy->setCurrentIndex(order);
    m_loading = false;
    SetStockMovementList();
}

StockListOptions TStockFrame::listOptions() const
{
    StockListOptions options;
    // The filter's index is handed over even when the switch is off, so filterOn decides whether
    // it counts.
    options.filterOn = ui.ChB_MinkeszLista->isChecked();
    options.filter = ui.CoB_KeszletFilter->currentIndex();
    options.order = ui.CoB_KeszletOrderBy->currentIndex();
    options.showInactive = ui.ChbActiveFilter->isChecked();
    options.groupByCurrency = ui.ChbValutaGroup->isChecked();
    TConfig *c = config();
    // Without settings the prices are net.
    options.grossPrices = c && c->GetEgysegar_In_Brutto();
    return options;
}

void TStockFrame::CreateKeszletList()
{
    m_services.dialogs.InitProgress(3, text(u"RefreshListCaption"_s));
    try {
        m_services.dialogs.StepItProgress();
        m_services.stock.CreateKeszletList(listOptions());
        m_services.dialogs.StepItProgress();
    } catch (...) {
        // The progress display must be closed before the exception travels on. The stale mark is
        // left as it was, since SetNeedRefresh(false) is reached only after a successful build.
        m_services.dialogs.StopProgress();
        throw;
    }
    // The switch handler does not touch the legend, so this is where it catches up with the filter
    // the rows were really built with.
    ui.P_Intervallum->ShowFilterInterval(
        ui.ChB_MinkeszLista->isChecked() ? ui.CoB_KeszletFilter->currentIndex() : -1);
    SetNeedRefresh(false);
    m_services.dialogs.StopProgress();
    // Called directly so that the boxes match the new list even if it is empty or the rebuild
    // reported no row change.
    afterListScroll();
}

void TStockFrame::SetNeedRefresh(bool need)
{
    // This flag drives the button and the balloon only. What makes FrameEnter rebuild the list is
    // StockListNeedRefresh in the data module, a separate flag.
    m_needRefresh = need;
    ui.BuRefresh->setProperty("needRefresh", need);
    if (need)
        ShellBalloon::showAtControl(ui.BuRefresh, {QString(), text(u"InformationCaption"_s),
                                                   text(u"NeedRegenerateListInformation"_s),
                                                   BalloonIcon::Information});
    else
        ShellBalloon::close();
}

void TStockFrame::FrameEnter()
{
    if (m_services.stock.StockListNeedRefresh)
        CreateKeszletList();
}

void TStockFrame::showEvent(QShowEvent *event)
{
    TBaseFrame::showEvent(event);
    // Guarded because the rebuild can throw, and an exception must not escape from a Qt event
    // handler.
    runGuarded(this, [this] { FrameEnter(); });
}

void TStockFrame::afterListScroll()
{
    DataSet &list = m_services.stock.KeszletlistaQ;
    const double quantity = rowValue(list, u"QUANTITY"_s).toDouble();
    const double minimum = rowValue(list, u"MINIMUMSTOCK"_s).toDouble();
    const double missing = TStockDataForm::GetMinKeszletKulonbseg(quantity, minimum);
    // Leaves the box blank when the list is closed, has no rows or lacks the field, so no figure
    // of an earlier row remains.
    const auto show = [&list](QLineEdit *box, const QString &field) {
        const Field *f = list.isActive() && !list.isEmpty() ? list.findField(field) : nullptr;
        box->setText(f ? f->displayText() : QString());
    };
    show(ui.EdQuantity, u"QUANTITY"_s);
    show(ui.EdMinStock, u"MINIMUMSTOCK"_s);
    show(ui.EdWSQuantity, u"WSQUANTITY"_s);
    ui.EdDifference->setText(m_movements->stockText(missing));
    // Caption and box appear only for a real shortage; at zero or below both are hidden.
    ui.EdDifference->setVisible(missing > 0);
    ui.LaDifference->setVisible(missing > 0);
}

// Runs from the timer. An empty box resets the list and the style, otherwise the current row jumps
// to a match in the field of the chosen order; the rows themselves are not filtered here.
void TStockFrame::searchList()
{
    m_searchTimer->stop();
    DataSet &list = m_services.stock.KeszletlistaQ;
    // Trimming serves only the test for an empty box. The search below takes the text as typed, so
    // leading or trailing spaces take part in it.
    const QString typed = ui.EdSearch_StockList->text().trimmed();
    if (typed.isEmpty()) {
        if (list.isActive())
            list.setFiltered(false);
        ui.EdSearch_StockList->setStyleSheet(QString());
        return;
    }
    if (!list.isActive())
        return;
    // Index 3 is the barcode order, where a half-typed code should not move the list;
    // barcodeSearch handles it.
    const int order = ui.CoB_KeszletOrderBy->currentIndex();
    if (order == 3)
        return;
    const QString field = stockListSearchField(order);
    if (field.isEmpty())
        return;
    bool found = false;
    try {
        // A partial match regardless of case is enough, so typing scr can land on Screw.
        found = list.locate(field, ui.EdSearch_StockList->text(),
                            LocateOption::CaseInsensitive | LocateOption::PartialKey);
    } catch (const std::exception &) {
        // A text that is no number for the article number or stock order finds nothing.
    }
    ui.EdSearch_StockList->setStyleSheet(found ? QString() : notFoundSearchStyle());
}

void TStockFrame::barcodeSearch()
{
    m_searchTimer->stop();
    DataSet &list = m_services.stock.KeszletlistaQ;
    if (ui.CoB_KeszletOrderBy->currentIndex() != 3 || !list.isActive())
        return;
    // No partial match here: a barcode has to agree as a whole, apart from case.
    const bool found =
        list.locate(u"BARCODE"_s, ui.EdSearch_StockList->text(), LocateOption::CaseInsensitive);
    ui.EdSearch_StockList->setStyleSheet(found ? QString() : notFoundSearchStyle());
    // With the text selected, the next scan or entry replaces the old code instead of being
    // appended to it.
    ui.EdSearch_StockList->selectAll();
}

void TStockFrame::openCurrentProduct()
{
    // With no callback set nobody is denied. The message appears at the mouse pointer because the
    // product can be opened from the button as well as by a double click in the grid.
    if (m_services.denied && m_services.denied(ProductEditRight)) {
        ShellBalloon::showAtPoint(QCursor::pos(),
                                  {QString(), text(u"WarningCaption"_s) + u"!"_s,
                                   text(u"AccessDeniedInformation"_s), BalloonIcon::Warning});
        return;
    }
    DataSet &list = m_services.stock.KeszletlistaQ;
    if (!list.isActive() || list.isEmpty() || !m_services.editProduct)
        return;
    // The rebuild is skipped when the editor ends without OK, so the current rows stay.
    if (m_services.editProduct(fieldInt(list, u"ID"_s)))
        CreateKeszletList();
}

void TStockFrame::openStockCorrection()
{
    if (m_services.dialogs.Confirmation(text(u"StockCorrectionHelpConfirm"_s), false) != crYes)
        return;
    if (m_services.correctStock && m_services.correctStock())
        CreateKeszletList();
}

void TStockFrame::UserTiltHandler()
{
    // Without a callback every right counts as granted, so both tabs stay visible.
    const auto allowed = [this](int right) {
        return !m_services.allowed || m_services.allowed(right);
    };
    // The tab is hidden, not removed, so indexOf still finds it and its title and contents are
    // kept up to date.
    ui.PcStock->setTabVisible(ui.PcStock->indexOf(ui.MTsStockList), allowed(StockListRight));
    ui.PcStock->setTabVisible(ui.PcStock->indexOf(ui.MTsStockMovement),
                              allowed(StockMovementRight));
}

void TStockFrame::WebshopGUIHandler(bool enableWebshop)
{
    ui.PaWSQuantity->setVisible(enableWebshop);
    // Must be raised before FillStockFilterItems, which from now on asks the webshopEnabled
    // callback whether to offer the webshop kinds. It does not see the argument, so the two should
    // agree.
    m_loaded = true;
    ui.DbgStockMove->setColumnHidden(6, !enableWebshop);
    FillStockFilterItems();
}

void TStockFrame::drawStockCell(const TKvGridDrawCell &cell)
{
    if (!cell.field || !cell.painter)
        return;
    const QString field = cell.field->name().toUpper();
    QPainter &painter = *cell.painter;
    if (field == u"QUANTITY"_s) {
        // The stock in the colour of its kind, bold.
        const StockSegment kind = stockSegment(cell.value(u"QUANTITY"_s).toDouble(),
                                               cell.value(u"MINIMUMSTOCK"_s).toDouble());
        // The fill covers whatever was in the cell, so the figure has to be drawn again below.
        painter.fillRect(cell.rect, ui.P_Intervallum->colour(kind));
        QFont bold = painter.font();
        bold.setBold(true);
        painter.setFont(bold);
        // Text and background both come from the legend's segment, so a cell always looks like the
        // legend entry of its kind.
        painter.setPen(ui.P_Intervallum->segment(kind)->palette().color(QPalette::WindowText));
        const QModelIndex index = ui.DbgStockList->model()->index(cell.row, cell.column);
        // Keeps the column's own horizontal alignment: right with vertical centre is 0x82, and the
        // mask leaves 0x02, right. A column that states none gives 0 and is drawn at the left.
        const auto alignment =
            Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
        painter.drawText(cell.rect.adjusted(2, 0, -2, 0),
                         (alignment ? alignment : Qt::AlignLeft) | Qt::AlignVCenter |
                             Qt::TextSingleLine,
                         cell.text);
    }
    // The current row's stock figures framed.
    if (cell.current && (field == u"QUANTITY"_s || field == u"MINIMUMSTOCK"_s ||
                         field == u"WSQUANTITY"_s || field == u"SUMQUANTITY"_s)) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // Drawn after the fill so that the fill cannot cover it. A one-pixel outline reaches one
        // pixel past the rectangle's width and height, so it is shrunk by one to stay inside the
        // cell.
        painter.drawRect(cell.rect.adjusted(0, 0, -1, -1));
    }
}

void TStockFrame::SetColorByStyle(const TStyleColorData &colors)
{
    // The same two steps as in the constructor, with the border colour taken from the new style
    // instead of the registry.
    paintStockColours(toQColor(colors.KV_BorderBackgroundColor));
    paintMovementColours();
}

void TStockFrame::paintStockColours(const QColor &border)
{
    if (border.isValid())
        for (QLabel *caption : {ui.LaQuantity, ui.LaMinStock, ui.LaDifference, ui.LaWSQuantity}) {
            QPalette shade = caption->palette();
            shade.setColor(QPalette::Window, border);
            caption->setPalette(shade);
            // A label does not paint its Window colour by itself; without this the new shade would
            // not show.
            caption->setAutoFillBackground(true);
        }
    // The legend has to be refreshed first, because the boxes below and the grid cells read their
    // colours from it.
    ui.P_Intervallum->refreshColours();
    const auto fill = [](QLineEdit *box, const QColor &colour) {
        QPalette shade = box->palette();
        shade.setColor(QPalette::Base, colour);
        box->setPalette(shade);
    };
    fill(ui.EdMinStock, ui.P_Intervallum->colour(StockSegment::UnderMinimum));
    fill(ui.EdDifference, ui.P_Intervallum->colour(StockSegment::Zero));
    // The cells look up their colours while painting, so a repaint is enough. It goes to the
    // viewport, the widget the cells are drawn on.
    ui.DbgStockList->viewport()->update();
}

#include "moc_tstockframe.cpp"
