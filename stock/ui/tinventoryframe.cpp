/*
 * Builds and runs the two-tab inventory page: counting the open inventory on the first tab,
 * listing the recorded ones on the second. The grids show data sets of the stock data form, which
 * also does the data work; the page adds the checks, questions and widget states around it.
 * LoadInventoryState brings the page to its starting state, and starting, cancelling, closing or
 * refreshing an inventory then moves it between counting and idle through SetEditState,
 * SetButtonState and SetInventoryTitle. Several services are optional callbacks, tested before
 * use. Since the data form holds a callback into the page, release must run while that form still
 * exists.
 */
#include "stock/ui/tinventoryframe.h"

#include "data/datamodule/fieldreaders.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/choicewidth.h"
#include "foundation/ui/listcommandstate.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "stock/tstockdataform.h"
#include "stock/ui/stocksearchbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int NewInventoryRight = TInventoryFrame::NewInventoryRight;
// The right asked for the list tab in UserTiltHandler; the count tab asks for NewInventoryRight.
constexpr int InventoryListRight = 21;
// Zero-based place of VALOSKESZLET in setCountColumns, where focusCount puts the cursor. Inserting
// or moving a column before it means changing this number too.
constexpr int CountColumn = 7;

} // namespace

// Both tabs are built without captions; ProviderNeedSet fills them in at the end, so it can run
// only when the widgets of both tabs exist.
TInventoryFrame::TInventoryFrame(InventoryPageServices services, QWidget *parent)
    : TBaseFrame(parent)
    , m_services(std::move(services))
{
    setObjectName(u"InventoryFrame"_s);
    ui.PcInventory = named(new QTabWidget(this), u"PcInventory"_s);
    ui.MTsNewInventory = buildCountTab();
    ui.MTsInventoryList = buildListTab();
    paintGrids();
    ui.PcInventory->addTab(ui.MTsNewInventory, QString());
    ui.PcInventory->addTab(ui.MTsInventoryList, QString());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui.PcInventory);
    // The same routine serves later requests of the provider and, called directly on the next
    // line, the first filling of the texts.
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
    // Moving to another row of the list decides anew whether BuStorno is allowed. The callback
    // holds this page's pointer, so release has to take it away.
    m_services.stock.LeltarlistaQ.afterScroll = [this](DataSet &) { stornoRule(); };
}

// Calls release for the case that nobody did so earlier; after an earlier call this does nothing.
TInventoryFrame::~TInventoryFrame()
{
    release();
}

// Cuts the ties between the page and the stock data form: the scroll callback and the data sets of
// both grids. It can be called ahead of destruction, when the data form is to go first.
void TInventoryFrame::release()
{
    // The flag makes a second call harmless: once released, the destructor no longer touches the
    // data form.
    if (m_released)
        return;
    m_released = true;
    m_services.stock.LeltarlistaQ.afterScroll = nullptr;
    ui.DbgNewInventory->setDataSet(nullptr);
    ui.DbgInventoryList->setDataSet(nullptr);
}

QString TInventoryFrame::text(const QString &key) const
{
    return Provider()->GetValue(key);
}

void TInventoryFrame::balloon(QWidget *at, const QString &title, const QString &message)
{
    ShellBalloon::showAtControl(at, {QString(), title, message, BalloonIcon::Warning});
}

// Connects a button to a member function without arguments. The pointer is captured by value, and
// the call goes through runGuarded like the other button work on this page.
void TInventoryFrame::onClick(QPushButton *button, void (TInventoryFrame::*work)())
{
    connect(button, &QPushButton::clicked, this,
            [this, work] { runGuarded(this, [this, work] { (this->*work)(); }); });
}

// Creates the widgets of the count tab, lays them out in two rows above the grid, and connects
// them. The handlers read the data form's state at the time of the signal, so no inventory needs
// to be open while the tab is built.
QWidget *TInventoryFrame::buildCountTab()
{
    auto *tab = named(new QWidget, u"MTsNewInventory"_s);
    ui.PaInventoryTitle = named(new QLabel(tab), u"PaInventoryTitle"_s);
    ui.DTP_LeltarRogzDatum =
        named(new QDateEdit(QDate::currentDate(), tab), u"DTP_LeltarRogzDatum"_s);
    ui.DBE_LeltarNote = named(new QLineEdit(tab), u"DBE_LeltarNote"_s);
    // Takes the member pointer by reference, so one call creates the button, names it and stores
    // it in ui.
    const auto button = [tab](QPushButton *&member, const QString &name) {
        member = named(new QPushButton(tab), name);
    };
    button(ui.BuNetRefresh, u"BuNetRefresh"_s);
    button(ui.BuNewInventory, u"BuNewInventory"_s);
    button(ui.BuCancelInventory, u"BuCancelInventory"_s);
    button(ui.BuCloseInventory, u"BuCloseInventory"_s);
    button(ui.BuNewItem, u"BuNewItem"_s);
    button(ui.BuDeleteItem, u"BuDeleteItem"_s);
    button(ui.BuSaveItem, u"BuSaveItem"_s);
    button(ui.BuPrintInventory, u"BuPrintInventory"_s);
    const auto check = [tab](QCheckBox *&member, const QString &name) {
        member = named(new QCheckBox(tab), name);
    };
    check(ui.ChB_PrintGepiKeszlet_On_Leltar, u"ChB_PrintGepiKeszlet_On_Leltar"_s);
    check(ui.ChB_ValosKeszletUres, u"ChB_ValosKeszletUres"_s);
    check(ui.ChB_NullaValosKeszletUres, u"ChB_NullaValosKeszletUres"_s);
    check(ui.ChbServicesInInventory, u"ChbServicesInInventory"_s);
    ui.CobSearchSourceList = named(new QComboBox(tab), u"CobSearchSourceList"_s);
    keepEntriesWhole(ui.CobSearchSourceList);
    ui.EdSearchItem = named(new QLineEdit(tab), u"EdSearchItem"_s);
    ui.DbgNewInventory = named(new TKvDBGridXE(tab), u"DbgNewInventory"_s);
    // dgEditing opens the grid for typing, but setCountColumns marks all columns read-only except
    // the two counted quantities.
    ui.DbgNewInventory->setOptions(dgEditing | dgTitles | dgColLines | dgRowLines);
    ui.DbgNewInventory->setDataSet(&m_services.stock.LeltartT);
    setCountColumns();
    // Column 1 is CIKKNEV, the product name, which takes the stretch.
    ui.DbgNewInventory->setStrechedColumnIndex(1);

    auto *head = new QHBoxLayout;
    // The element type is spelled out because the list mixes pointers to different widget classes,
    // from which no common type would be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.PaInventoryTitle, ui.DTP_LeltarRogzDatum, ui.DBE_LeltarNote, ui.BuNetRefresh,
             ui.BuNewInventory, ui.BuCancelInventory, ui.BuCloseInventory})
        head->addWidget(w);
    auto *tools = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.CobSearchSourceList, ui.EdSearchItem, ui.BuNewItem, ui.BuDeleteItem, ui.BuSaveItem,
             ui.ChbServicesInInventory, ui.BuPrintInventory, ui.ChB_PrintGepiKeszlet_On_Leltar,
             ui.ChB_ValosKeszletUres, ui.ChB_NullaValosKeszletUres})
        tools->addWidget(w);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(head);
    layout->addLayout(tools);
    layout->addWidget(ui.DbgNewInventory, 1);

    onClick(ui.BuNewInventory, &TInventoryFrame::NewInventory);
    onClick(ui.BuCancelInventory, &TInventoryFrame::CancelInventory);
    onClick(ui.BuCloseInventory, &TInventoryFrame::CloseInventory);
    onClick(ui.BuNetRefresh, &TInventoryFrame::NetRefresh);
    onClick(ui.BuNewItem, &TInventoryFrame::NewItem);
    // Removes the current line without asking. The test at click time matters, since the button's
    // state follows the inventory being open and not whether it has lines.
    connect(ui.BuDeleteItem, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            DataSet &lines = m_services.stock.LeltartT;
            if (lines.isActive() && !lines.isEmpty())
                lines.remove();
        });
    });
    connect(ui.BuSaveItem, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            DataSet &lines = m_services.stock.LeltartT;
            // Posting is only meaningful while a line is being edited or inserted; in any other
            // state the click does nothing.
            if (lines.isActive() &&
                (lines.state() == DataSetState::Edit || lines.state() == DataSetState::Insert))
                lines.post();
        });
    });
    // The count sheet prints the open inventory's lines: on while there are lines to print.
    enableWhileListed(ui.BuPrintInventory, ui.DbgNewInventory->dataModel(),
                      bool(m_services.printCountSheet));
    connect(ui.BuPrintInventory, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            if (m_services.printCountSheet)
                m_services.printCountSheet(*this);
        });
    });
    // This box and the next exclude each other, yet both may be off. Unchecking the other one
    // emits toggled(false), which its handler ignores, so the two do not call each other in a
    // circle.
    connect(ui.ChB_ValosKeszletUres, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ui.ChB_NullaValosKeszletUres->setChecked(false);
    });
    connect(ui.ChB_NullaValosKeszletUres, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ui.ChB_ValosKeszletUres->setChecked(false);
    });
    // Listens to clicked and not toggled, so that setChecked in LoadInventoryState does not write
    // the setting just read back to the configuration.
    connect(ui.ChbServicesInInventory, &QCheckBox::clicked, this, [this](bool on) {
        if (TConfig *c = m_services.config ? m_services.config() : nullptr)
            c->SetServicesInInventory(on);
    });
    // Writes a new date straight into the header of the open inventory, as midnight of that day.
    // With no inventory open the change stays on screen only, which lets LoadInventoryState set
    // today's date freely.
    connect(ui.DTP_LeltarRogzDatum, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        runGuarded(this, [this, date] {
            DataSet &header = m_services.stock.LeltarfT;
            if (!m_services.stock.InventoryIsOpen())
                return;
            header.edit();
            header.fieldByName(u"DATUM"_s).setValue(QDateTime(date, QTime(0, 0)));
            header.post();
        });
    });
    connect(ui.DBE_LeltarNote, &QLineEdit::editingFinished, this, [this] {
        runGuarded(this, [this] {
            DataSet &header = m_services.stock.LeltarfT;
            // editingFinished also comes when the box merely loses focus, so an unchanged note is
            // left alone and the header is not posted for nothing.
            if (!m_services.stock.InventoryIsOpen() ||
                fieldText(header, u"MEGJEGYZES"_s) == ui.DBE_LeltarNote->text())
                return;
            header.edit();
            header.fieldByName(u"MEGJEGYZES"_s).setValue(ui.DBE_LeltarNote->text());
            header.post();
        });
    });
    connect(ui.CobSearchSourceList, &QComboBox::currentIndexChanged, this, [this](int source) {
        runGuarded(this, [this, source] {
            // The order of the lines follows the chosen search field, with LELTARAZO always
            // leading: 1 sorts by CIKKSZAM, 2 by VONALKOD, anything else by CIKKNEV. searchTyped
            // maps the index to the field in the same way, so the two must be changed together,
            // along with the entries in ProviderNeedSet.
            m_services.stock.LeltartT.setIndexFieldNames(source == 1   ? u"LELTARAZO;CIKKSZAM"_s
                                                         : source == 2 ? u"LELTARAZO;VONALKOD"_s
                                                                       : u"LELTARAZO;CIKKNEV"_s);
        });
    });
    connect(ui.EdSearchItem, &QLineEdit::textChanged, this,
            [this] { runGuarded(this, [this] { searchTyped(); }); });
    // The filter takes the Enter key away from the box and calls searchEntered instead. The page
    // is its parent and so deletes it.
    ui.EdSearchItem->installEventFilter(
        new SearchEnterFilter(this, [this] { runGuarded(this, [this] { searchEntered(); }); }));
    return tab;
}

// Creates the list tab: the filter and command row, the read-only grid, and their connections. The
// filters take effect only when CreateInventoryList runs, not as they are changed.
QWidget *TInventoryFrame::buildListTab()
{
    auto *tab = named(new QWidget, u"MTsInventoryList"_s);
    ui.CBdatumhatar = named(new QCheckBox(tab), u"CBdatumhatar"_s);
    ui.DTP_tol = named(new QDateEdit(tab), u"DTP_tol"_s);
    ui.DTP_ig = named(new QDateEdit(tab), u"DTP_ig"_s);
    ui.ChB_Storno_On_Leltarlist = named(new QCheckBox(tab), u"ChB_Storno_On_Leltarlist"_s);
    ui.CoB_Storno_On_Leltarlist = named(new QComboBox(tab), u"CoB_Storno_On_Leltarlist"_s);
    const auto button = [tab](QPushButton *&member, const QString &name) {
        member = named(new QPushButton(tab), name);
    };
    button(ui.BuRefresh, u"BuRefresh"_s);
    button(ui.BuInventoryPreviewlist, u"BuInventoryPreviewlist"_s);
    button(ui.BuInventoryList, u"BuInventoryList"_s);
    button(ui.BuPrintPreview, u"BuPrintPreview"_s);
    button(ui.BuPrint, u"BuPrint"_s);
    button(ui.BuStorno, u"BuStorno"_s);
    button(ui.BuExport, u"BuExport"_s);
    ui.DbgInventoryList = named(new TKvDBGridXE(tab), u"DbgInventoryList"_s);
    // Without dgEditing and with dgRowSelect the grid serves to choose an inventory; the commands
    // then work on the data set's current row.
    ui.DbgInventoryList->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    ui.DbgInventoryList->setDataSet(&m_services.stock.LeltarlistaQ);
    setListColumns();
    // Column 4 is MEGJEGYZES, the last one in setListColumns.
    ui.DbgInventoryList->setStrechedColumnIndex(4);
    auto *head = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.CBdatumhatar, ui.DTP_tol, ui.DTP_ig, ui.ChB_Storno_On_Leltarlist,
             ui.CoB_Storno_On_Leltarlist, ui.BuRefresh, ui.BuInventoryPreviewlist,
             ui.BuInventoryList, ui.BuPrintPreview, ui.BuPrint, ui.BuStorno, ui.BuExport})
        head->addWidget(w);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(head);
    layout->addWidget(ui.DbgInventoryList, 1);
    buildInventoryPopup();
    buildCellButton();

    onClick(ui.BuRefresh, &TInventoryFrame::CreateInventoryList);
    onClick(ui.BuStorno, &TInventoryFrame::Storno);
    onClick(ui.BuInventoryPreviewlist, &TInventoryFrame::ViewInventory);
    onClick(ui.BuExport, &TInventoryFrame::Export);
    // Shared by preview and print, which differ only in the flag. It prints the inventory of the
    // current row, and checks for one again at click time. The connections copy this lambda, as it
    // is a local that ends with this method.
    const auto print = [this](bool preview) {
        DataSet &list = m_services.stock.LeltarlistaQ;
        if (list.isActive() && !list.isEmpty() && m_services.printInventory)
            m_services.printInventory(fieldInt(list, u"ID"_s), preview);
    };
    // The prints of the list and of its inventory: on while the list holds rows.
    enableWhileListed(ui.BuPrintPreview, ui.DbgInventoryList->dataModel(),
                      bool(m_services.printInventory));
    enableWhileListed(ui.BuPrint, ui.DbgInventoryList->dataModel(),
                      bool(m_services.printInventory));
    enableWhileListed(ui.BuInventoryList, ui.DbgInventoryList->dataModel(),
                      bool(m_services.printInventoryList));
    connect(ui.BuPrintPreview, &QPushButton::clicked, this,
            [this, print] { runGuarded(this, [print] { print(true); }); });
    connect(ui.BuPrint, &QPushButton::clicked, this,
            [this, print] { runGuarded(this, [print] { print(false); }); });
    connect(ui.DbgInventoryList, &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded(this, [this] { ViewInventory(); }); });
    connect(ui.BuInventoryList, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            if (!m_services.stock.LeltarlistaQ.isEmpty() && m_services.printInventoryList)
                m_services.printInventoryList(*this);
        });
    });
    // The two dates count only while the limit is on, so they are enabled along with it. The
    // handler also runs when LoadInventoryState changes the box, and then stores the value just
    // read.
    connect(ui.CBdatumhatar, &QCheckBox::toggled, this, [this](bool on) {
        ui.DTP_tol->setEnabled(on);
        ui.DTP_ig->setEnabled(on);
        if (TConfig *c = m_services.config ? m_services.config() : nullptr)
            c->SetUsedatelimit_On_Leltar(on);
    });
    // The limits are stored when editing ends and not at each change, so half-typed dates and
    // setDate calls do not reach the configuration.
    connect(ui.DTP_tol, &QDateEdit::editingFinished, this, [this] {
        if (TConfig *c = m_services.config ? m_services.config() : nullptr)
            c->SetBegindate_On_Leltar(ui.DTP_tol->date());
    });
    connect(ui.DTP_ig, &QDateEdit::editingFinished, this, [this] {
        if (TConfig *c = m_services.config ? m_services.config() : nullptr)
            c->SetEnddate_On_Leltar(ui.DTP_ig->date());
    });
    connect(ui.ChB_Storno_On_Leltarlist, &QCheckBox::toggled, this, [this](bool on) {
        ui.CoB_Storno_On_Leltarlist->setEnabled(on);
        // The combo starts with nothing chosen; the first switching on selects entry 0, so that
        // CreateInventoryList does not pass -1 as the type of an active filter.
        if (on && ui.CoB_Storno_On_Leltarlist->currentIndex() < 0)
            ui.CoB_Storno_On_Leltarlist->setCurrentIndex(0);
    });
    return tab;
}

// The column titles are texts of the language: set again with the other captions.
void TInventoryFrame::setCountColumns()
{
    // Builds a read-only column. VALOSKESZLET and VALOSKESZLET_WS are made without it, as they are
    // the counts the user types. The order below is relied on elsewhere by number: 1 is stretched,
    // 7 is CountColumn, and 9 and 10 are the pair WebshopGUIHandler hides.
    const auto ro = [](const QString &field, const QString &title, int width) {
        GridColumn column{field, title, width};
        column.readOnly = true;
        return column;
    };
    ui.DbgNewInventory->setColumns({
        ro(u"CIKKSZAM"_s, text(u"CikkszamCaption"_s), 12),
        ro(u"CIKKNEV"_s, text(u"CikkCaption"_s), 30),
        ro(u"VONALKOD"_s, text(u"VonalkodCaption"_s), 13),
        ro(u"UTBESZAR"_s, text(u"UtbeszarCaption"_s), 10),
        ro(u"BRUTTOAR"_s, text(u"EgysegarCaption"_s), 10),
        ro(u"CurrencyName"_s, u"¤"_s, 7),
        ro(u"GEPIKESZLET"_s, text(u"GepiKeszletCaption"_s), 9),
        GridColumn{u"VALOSKESZLET"_s, text(u"ValosKeszletCaption"_s), 9},
        ro(u"UserName"_s, text(u"UserCaption"_s), 10),
        ro(u"GEPIKESZLET_WS"_s, u"WS "_s + text(u"GepiKeszletCaption"_s), 9),
        GridColumn{u"VALOSKESZLET_WS"_s, u"WS "_s + text(u"ValosKeszletCaption"_s), 9},
        ro(u"ProductQU"_s, text(u"MECaption"_s), 5),
    });
}

void TInventoryFrame::setListColumns()
{
    ui.DbgInventoryList->setColumns({
        GridColumn{u"SORSZAM"_s, text(u"OtherSorszamCaption"_s), 8},
        GridColumn{u"DATUM"_s, text(u"SzallitolevelKelteCaption"_s), 12},
        GridColumn{u"LeltarTipNev"_s, text(u"TypeCaption"_s), 12},
        GridColumn{u"LezarvaNev"_s, text(u"AllapotCaption"_s), 10},
        GridColumn{u"MEGJEGYZES"_s, text(u"NoteCaption"_s), 40},
    });
}

// Sets every text of the page from the provider, and can run again at any time, so it must keep
// what the user has chosen. Both column sets are rebuilt because their titles are texts too.
void TInventoryFrame::ProviderNeedSet()
{
    setCountColumns();
    setListColumns();
    ui.PcInventory->setTabText(0, text(u"NewInventoryCaption"_s));
    ui.PcInventory->setTabText(1, text(u"LeltarListCaption"_s));
    ui.BuNewInventory->setText(text(u"NewCaption"_s));
    ui.BuCancelInventory->setText(text(u"ElvetCaption"_s));
    ui.BuCloseInventory->setText(text(u"LezarCaption"_s));
    ui.BuNewItem->setText(text(u"NewCaption"_s));
    ui.BuDeleteItem->setText(text(u"TorolCaption"_s));
    ui.BuSaveItem->setText(text(u"MentCaption"_s));
    ui.BuPrintInventory->setText(text(u"PrintShortCaption"_s));
    ui.ChB_PrintGepiKeszlet_On_Leltar->setText(text(u"GepiKeszletEmptyCaption"_s));
    ui.ChB_ValosKeszletUres->setText(text(u"ValosKeszletEmptyCaption"_s));
    ui.ChB_NullaValosKeszletUres->setText(text(u"NullaValosKeszletEmptyCaption"_s));
    ui.ChbServicesInInventory->setText(text(u"ServicesInInventoryCaption"_s));
    ui.BuNetRefresh->setText(text(u"RefreshCaption"_s));
    ui.DBE_LeltarNote->setPlaceholderText(text(u"NoteCaption"_s) + u":"_s);
    // Clearing the combo loses the selection, so the index is kept here and put back afterwards.
    // On the first run it is -1 and becomes 0, the name.
    const int source = ui.CobSearchSourceList->currentIndex();
    {
        // Refilling changes the index several times; without the blocker each change would set the
        // index fields of the count lines anew.
        const QSignalBlocker quiet(ui.CobSearchSourceList);
        ui.CobSearchSourceList->clear();
        for (const QString &key : {u"NameCaption"_s, u"CikkszamCaption"_s, u"VonalkodCaption"_s})
            ui.CobSearchSourceList->addItem(text(key));
        ui.CobSearchSourceList->setCurrentIndex(source < 0 ? 0 : source);
    }
    ui.CBdatumhatar->setText(text(u"DatumHatarCaption"_s));
    ui.ChB_Storno_On_Leltarlist->setText(text(u"StornoCaption"_s));
    const int type = ui.CoB_Storno_On_Leltarlist->currentIndex();
    ui.CoB_Storno_On_Leltarlist->clear();
    for (const QString &key : {u"YesCaption"_s, u"NoCaption"_s, u"AllCaption"_s})
        ui.CoB_Storno_On_Leltarlist->addItem(text(key));
    // Adding the first entry to an empty combo selects it, so -1 has to be put back explicitly. It
    // means that no type was chosen yet, which the check box's handler looks for.
    ui.CoB_Storno_On_Leltarlist->setCurrentIndex(type);
    ui.BuRefresh->setText(text(u"RefreshCaption"_s));
    ui.BuInventoryPreviewlist->setText(text(u"ViewCertShortCaption"_s));
    ui.BuInventoryList->setText(text(u"PrintCaption"_s));
    ui.BuPrintPreview->setText(text(u"PrintPreviewShortCaption"_s));
    ui.BuPrint->setText(text(u"PrintShortCaption"_s));
    ui.BuStorno->setText(text(u"StornoButtonCaption"_s));
    ui.BuExport->setText(text(u"ExportShortCaption"_s));
    if (ui.PmInventory)
        syncInventoryPopup(false);
}

// Puts the page into the idle state first and lets FindOpenInventory switch it to counting if an
// inventory is open. The configuration is read before CreateInventoryList, because the list is
// built from the filter widgets.
void TInventoryFrame::LoadInventoryState()
{
    TConfig *c = m_services.config ? m_services.config() : nullptr;
    SetEditState(false);
    ui.ChbServicesInInventory->setChecked(c && c->GetServicesInInventory());
    SetButtonState(3);
    SetInventoryTitle(u"-"_s);
    FindOpenInventory();
    // FindOpenInventory has already shown the open inventory's own date; today is offered only
    // when there is none.
    if (!m_services.stock.InventoryIsOpen())
        ui.DTP_LeltarRogzDatum->setDate(QDate::currentDate());
    if (c) {
        ui.CBdatumhatar->setChecked(c->GetUsedatelimit_On_Leltar());
        ui.DTP_tol->setDate(c->GetBegindate_On_Leltar());
        ui.DTP_ig->setDate(c->GetEnddate_On_Leltar());
    }
    // Set directly as well, since setChecked emits nothing when the box already had that value and
    // the toggled handler would then not run.
    ui.DTP_tol->setEnabled(ui.CBdatumhatar->isChecked());
    ui.DTP_ig->setEnabled(ui.CBdatumhatar->isChecked());
    ui.CoB_Storno_On_Leltarlist->setEnabled(false);
    CreateInventoryList();
}

// Shows the open inventory, if there is exactly one. With none it changes nothing, so the caller
// must have set the idle state itself.
void TInventoryFrame::FindOpenInventory()
{
    const int open = m_services.stock.FindOpenInventory();
    // More than one open inventory is treated as a data error: the user is told, starting another
    // is barred with the reason as the button's hint, and none of them is shown.
    if (open > 1) {
        m_services.dialogs.Information(text(u"WrongDatabaseWarning"_s) + u".  "_s +
                                           text(u"ErrorInThisTableWarning"_s) + u": "_s +
                                           text(u"InventoryCaption"_s),
                                       false, itWarning);
        ui.BuNewInventory->setEnabled(false);
        ui.BuNewInventory->setToolTip(text(u"WrongDatabaseWarning"_s));
        return;
    }
    if (open == 1 && m_services.stock.InventoryIsOpen()) {
        DataSet &header = m_services.stock.LeltarfT;
        SetButtonState(1);
        // The number is padded with zeros to six digits: 42 is shown as 000042.
        SetInventoryTitle(u"%1"_s.arg(fieldInt(header, u"SORSZAM"_s), 6, 10, QChar(u'0')));
        SetEditState(true);
        // Showing the stored date would otherwise fire dateChanged, whose handler would edit and
        // post the header just loaded. The note needs no blocker, as setText does not emit
        // editingFinished.
        const QSignalBlocker quiet(ui.DTP_LeltarRogzDatum);
        ui.DTP_LeltarRogzDatum->setDate(rowValue(header, u"DATUM"_s).toDate());
        ui.DBE_LeltarNote->setText(fieldText(header, u"MEGJEGYZES"_s));
    }
}

void TInventoryFrame::SetInventoryTitle(const QString &title)
{
    ui.PaInventoryTitle->setText(u"< "_s + text(u"InventoryCaption"_s) + u" > "_s + title);
}

// Switches the counting widgets together. ChbServicesInInventory goes the opposite way: the choice
// can be changed only while no inventory is being counted.
void TInventoryFrame::SetEditState(bool enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui.DTP_LeltarRogzDatum, ui.DbgNewInventory,
                                                       ui.DBE_LeltarNote, ui.EdSearchItem})
        w->setEnabled(enabled);
    ui.ChbServicesInInventory->setEnabled(!enabled);
}

// Only state 1, an open inventory, is told apart; the callers' 2 and 3 have the same effect here.
void TInventoryFrame::SetButtonState(int state)
{
    const bool open = state == 1;
    ui.BuNewInventory->setEnabled(!open);
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.BuCancelInventory, ui.BuCloseInventory, ui.BuDeleteItem, ui.BuSaveItem,
             ui.ChB_PrintGepiKeszlet_On_Leltar, ui.ChB_ValosKeszletUres,
             ui.ChB_NullaValosKeszletUres})
        w->setEnabled(open);
    // A new item also needs the newProduct service, so without it the button stays off even during
    // a count.
    ui.BuNewItem->setEnabled(open && bool(m_services.newProduct));
    if (ui.BuGridCellButton)
        placeCellButton();
}

// Moves the cursor to the counted quantity of the current row, or of the first row if there is
// none, so that the number can be typed at once.
void TInventoryFrame::focusCount()
{
    TKvDBGridXE *grid = ui.DbgNewInventory;
    const QModelIndex current = grid->currentIndex();
    grid->setCurrentIndex(grid->model()->index(current.isValid() ? current.row() : 0, CountColumn));
    grid->setFocus();
}

// Starts an inventory and turns the page to counting. A refusal leaves the page's state as it was,
// since the widgets are changed only after the switch lets the call through.
void TInventoryFrame::NewInventory()
{
    TStockDataForm &stock = m_services.stock;
    if (stock.GetOpenInventoryCount() > 0) {
        balloon(ui.BuNewInventory, text(u"WarningCaption"_s),
                text(u"InventoryOpenedByAnotherWarning"_s));
        return;
    }
    // The grid is kept from following the lines while they are being created. Controls must be
    // enabled again on every way out, hence the catch that enables them and throws on.
    stock.LeltartT.disableControls();
    NewInventoryResult result;
    try {
        result = stock.StartNewInventory();
    } catch (...) {
        stock.LeltartT.enableControls();
        throw;
    }
    stock.LeltartT.enableControls();
    // An inventory can be reported open here despite the count above, so the same balloon is shown
    // again. Locked returns without a message from this page.
    switch (result.refusal) {
    case NewInventoryRefusal::AlreadyOpen:
        balloon(ui.BuNewInventory, text(u"WarningCaption"_s),
                text(u"InventoryOpenedByAnotherWarning"_s));
        return;
    case NewInventoryRefusal::OpenDrafts:
        m_services.dialogs.Information(text(u"Warn_OpenBizonylat1"_s) + u" ("_s + result.drafts +
                                       u")"_s);
        return;
    case NewInventoryRefusal::Locked:
        return;
    case NewInventoryRefusal::None:
        break;
    }
    SetInventoryTitle(u"%1"_s.arg(fieldInt(stock.LeltarfT, u"SORSZAM"_s), 6, 10, QChar(u'0')));
    SetEditState(true);
    SetButtonState(1);
    ui.DBE_LeltarNote->clear();
    stock.LeltartT.first();
    focusCount();
}

// Lets only the user who opened the inventory go on; anyone else gets a balloon at the button,
// with the opener's name in place of %s. Without a userId service the user counts as -1, and
// without userName the name stays empty.
bool TInventoryFrame::openerOnly(QPushButton *at, const QString &messageKey)
{
    const int opener = rowInt(m_services.stock.LeltarfT, u"USERID"_s);
    const int user = m_services.userId ? m_services.userId() : -1;
    if (opener == user)
        return true;
    const QString name = m_services.userName ? m_services.userName(opener) : QString();
    balloon(at, text(u"WarningCaption"_s), text(messageKey).replace(u"%s"_s, name));
    return false;
}

// The opener check comes before the question, so nobody is asked to confirm something that would
// then be refused.
void TInventoryFrame::CancelInventory()
{
    if (!m_services.stock.InventoryIsOpen() ||
        !openerOnly(ui.BuCancelInventory, u"InventoryCancelOnlyOpenerWarning"_s))
        return;
    if (m_services.dialogs.Confirmation(text(u"CancelLeltarConfirm"_s), false) != crYes)
        return;
    m_services.stock.CancelInventory();
    SetEditState(false);
    SetButtonState(2);
    SetInventoryTitle(u"-"_s);
}

// Closes the open inventory, returns the page to idle, and rebuilds the list. The stockChanged
// call comes after that, and the print of the closed inventory last.
void TInventoryFrame::CloseInventory()
{
    TStockDataForm &stock = m_services.stock;
    if (!stock.InventoryIsOpen() ||
        !openerOnly(ui.BuCloseInventory, u"InventoryCloseOnlyOpenerWarning"_s))
        return;
    // Read before closing, while the header still stands on this inventory; printClosed needs the
    // number afterwards.
    const int closed = rowInt(stock.LeltarfT, u"ID"_s);
    bool done = true;
    // With the webshop on, this page asks no question of its own, and a false result leaves the
    // count as it stands. Otherwise the user confirms first, and the result of CloseInventory
    // decides only whether the print follows.
    if (m_services.webshopEnabled && m_services.webshopEnabled()) {
        if (!stock.CloseWithWebshopUpload())
            return;
    } else {
        if (m_services.dialogs.Confirmation(text(u"CloseLeltarConfirm"_s), false) != crYes)
            return;
        done = stock.CloseInventory();
    }
    SetEditState(false);
    SetButtonState(3);
    SetInventoryTitle(u"-"_s);
    CreateInventoryList();
    if (m_services.stockChanged)
        m_services.stockChanged();
    if (done && m_services.printClosed)
        m_services.printClosed(closed);
}

// Brings the page up to date with the database in three cases: no lines loaded looks for an open
// inventory, one still open reloads its lines, and one that is no longer open is taken off the
// page.
void TInventoryFrame::NetRefresh()
{
    TStockDataForm &stock = m_services.stock;
    if (!stock.LeltartT.isActive()) {
        FindOpenInventory();
        return;
    }
    const int inventory = rowInt(stock.LeltarfT, u"ID"_s);
    if (stock.InventoryStillOpen(inventory)) {
        DataSet &lines = stock.LeltartT;
        // A line still being edited is posted first, so that the typed count is handed over before
        // the lines are read again.
        if (lines.state() == DataSetState::Edit || lines.state() == DataSetState::Insert)
            lines.post();
        // The line's ID is remembered and found again after the refresh, so the user stays on the
        // same product. Zero stands for no line, and then nothing is searched.
        const int line = rowInt(lines, u"ID"_s);
        lines.refresh();
        if (line != 0)
            lines.locate(u"ID"_s, line);
        return;
    }
    // The inventory was ended elsewhere, so the data sets are closed and the page goes idle, with
    // the same list and stock updates as after closing it here.
    stock.LeltartT.close();
    stock.LeltarfT.close();
    SetEditState(false);
    SetButtonState(3);
    SetInventoryTitle(u"-"_s);
    CreateInventoryList();
    if (m_services.stockChanged)
        m_services.stockChanged();
}

// Fills the list from the filter widgets as they stand. The type is the combo's index, 0 yes, 1
// no, 2 all, and goes along with typeFilter, which tells whether the box is checked.
void TInventoryFrame::CreateInventoryList()
{
    InventoryListOptions options;
    options.dateRange = ui.CBdatumhatar->isChecked();
    options.from = ui.DTP_tol->date();
    options.to = ui.DTP_ig->date();
    options.typeFilter = ui.ChB_Storno_On_Leltarlist->isChecked();
    options.type = ui.CoB_Storno_On_Leltarlist->currentIndex();
    m_services.stock.CreateInventoryList(options);
    const bool rows = !m_services.stock.LeltarlistaQ.isEmpty();
    for (QWidget *w : std::initializer_list<QWidget *>{ui.BuInventoryPreviewlist, ui.BuExport})
        w->setEnabled(rows);
    // Called directly too, so that the button is also right for a list in which no scrolling took
    // place, such as an empty one.
    stornoRule();
}

// Storno is offered only on the row whose SORSZAM equals the number from GetNewLeltarSorszam(true)
// and whose LELTARTIP is 0. If that number is 57, row 56 leaves the button off.
void TInventoryFrame::stornoRule()
{
    DataSet &list = m_services.stock.LeltarlistaQ;
    const bool newest = list.isActive() && !list.isEmpty() &&
                        rowInt(list, u"SORSZAM"_s) == m_services.stock.GetNewLeltarSorszam(true) &&
                        rowInt(list, u"LELTARTIP"_s) == 0;
    ui.BuStorno->setEnabled(newest);
}

// Writes the inventory of the current row to a file the user chooses. An empty name ends it
// quietly, and the success message appears only if the export returned true.
void TInventoryFrame::Export()
{
    DataSet &list = m_services.stock.LeltarlistaQ;
    if (!list.isActive() || list.isEmpty() || !m_services.chooseExportFile)
        return;
    const QString file = m_services.chooseExportFile(text(u"InventoryExportDialogCaption"_s));
    if (file.isEmpty())
        return;
    if (m_services.stock.ExportInventoryCSV(fieldInt(list, u"ID"_s), file))
        m_services.dialogs.Information(text(u"CorrectExportMessage"_s));
}

// Jumps to the first match at each change of the text. Case is ignored and the beginning is
// enough: "app" finds "Apple" when searching by name. The box is coloured when nothing matches,
// and searchEntered reads that colour as the result.
void TInventoryFrame::searchTyped()
{
    if (m_searchQuiet)
        return;
    const QString typed = ui.EdSearchItem->text();
    if (typed.trimmed().isEmpty()) {
        ui.EdSearchItem->setStyleSheet(QString());
        return;
    }
    DataSet &lines = m_services.stock.LeltartT;
    if (!lines.isActive())
        return;
    const int source = ui.CobSearchSourceList->currentIndex();
    const QString field = source == 1 ? u"CIKKSZAM"_s : source == 2 ? u"VONALKOD"_s : u"CIKKNEV"_s;
    const bool found =
        lines.locate(field, typed, LocateOption::CaseInsensitive | LocateOption::PartialKey);
    ui.EdSearchItem->setStyleSheet(found ? QString() : notFoundSearchStyle());
}

// Enter accepts the match and moves to its count. For barcodes the box is also prepared for the
// next code: emptied after a hit, or fully selected after a miss, so that the next input replaces
// the failed one.
void TInventoryFrame::searchEntered()
{
    const bool barcode = ui.CobSearchSourceList->currentIndex() == 2;
    // A style sheet on the box means that searchTyped found nothing. Any other styling of this box
    // would be taken for a miss.
    if (barcode && !ui.EdSearchItem->styleSheet().isEmpty()) {
        ui.EdSearchItem->selectAll();
        return;
    }
    focusCount();
    if (barcode) {
        // Clearing fires textChanged; the flag makes searchTyped return at once, so the style is
        // reset here by hand.
        m_searchQuiet = true;
        ui.EdSearchItem->clear();
        m_searchQuiet = false;
        ui.EdSearchItem->setStyleSheet(QString());
    }
}

// Shows each tab according to its right. Without an allowed service both tabs are visible.
void TInventoryFrame::UserTiltHandler()
{
    const auto allowed = [this](int right) {
        return !m_services.allowed || m_services.allowed(right);
    };
    ui.PcInventory->setTabVisible(0, allowed(NewInventoryRight));
    ui.PcInventory->setTabVisible(1, allowed(InventoryListRight));
}

// Hides or shows the webshop's machine and counted quantities, GEPIKESZLET_WS and VALOSKESZLET_WS,
// by their places 9 and 10 in setCountColumns.
void TInventoryFrame::WebshopGUIHandler(bool enableWebshop)
{
    ui.DbgNewInventory->setColumnHidden(9, !enableWebshop);
    ui.DbgNewInventory->setColumnHidden(10, !enableWebshop);
}

#include "moc_tinventoryframe.cpp"
