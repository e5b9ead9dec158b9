/*
 * Builds the Queries page: a tree of nodes on the left and a stack of panels on the right, paired
 * by index, so choosing tree row n shows stack page n. Page 0 is the invoice list, whose filters
 * become the SQL of the data module's SzlalistQ in CreateSzamlalist. That build also remembers the
 * current invoice, opens the list at it again and starts the row count. Each new current row
 * passes through DataForm_SzlalistQAfterScroll, which fills the footer. m_needRefresh ties the
 * parts together: a filter change marks the list, and a successful build clears the mark.
 */
#include "invoice/register/ui/tinvoicequerypage.h"

#include "foundation/dataset/displayformat.h"

#include "invoice/editor/invoicepagesetup.h"
#include "invoice/register/ui/invoicelistdelegate.h"
#include "invoice/register/ui/paiddatefield.h"
#include "invoice/register/ui/querypagecontrols.h"
#include "invoice/register/ui/registerlistpanels.h"
#include "invoice/register/ui/treceivablespanel.h"
#include "invoice/register/ui/tsalesfigurepanels.h"
#include "invoice/register/ui/tsentreminderspanel.h"
#include "foundation/ui/accentroom.h"
#include "foundation/ui/treecaptionhints.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/querytreewidth.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "data/lists/listdatasets.h"
#include "data/lists/listlocate.h"
#include "foundation/dataset/provider.h"
#include "foundation/numbers/rounding.h"
#include "foundation/text/addressjoin.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The query tree's nodes: caption key and default caption.
struct Node
{
    // Looked up in the translations by text(); an empty result there brings in the fallback below.
    const char16_t *key;
    const char16_t *fallback;
};
// The position of an entry is its node number everywhere: the tree row, the stack page and
// constants such as ReceivablesNode. CreditsCaption, for example, stands at index 5, which is
// ReceivablesNode. A new entry belongs at the end, or the constants must move with it.
constexpr Node Nodes[] = {
    {u"SzamlalistaCaption", u"Számlalista"},
    {u"ToplistaCaption", u"Top list"},
    {u"StatisztikaCaption", u"Statistics"},
    {u"SummaCaption", u"Summa"},
    {u"BePenztarBizShortCaption", u"Deposit rec."},
    {u"CreditsCaption", u"Követelések"},
    {u"ImperativeListCaption", u"Imperatives list"},
    {u"RemotePrintListCaption", u"Remote printing"},
    {u"EnvFeeShortCaption", u"Env. fee"},
    {u"ConverseTaxedProductsCaption", u"Converse taxed products"},
    {u"NAVOnlineInvoiceCaption", u"NAV Online invoice"},
};

} // namespace

TInvoiceQueryPage::TInvoiceQueryPage(InvoiceQueryPageServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
{
    setObjectName(u"InvoiceQueryPage"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ui.SplQuery = namedWidget<QSplitter>(this, u"SplQuery"_s);
    layout->addWidget(ui.SplQuery);
    // The tree comes first because its rows and the stack pages below must match one to one; its
    // rows stay blank until applyTexts gives them captions.
    buildTree();

    auto *right = new QWidget(ui.SplQuery);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    ui.PaTreeDisplay = namedWidget<QLabel>(right, u"PaTreeDisplay"_s);
    // "Összesítő": room above for the dots of its capital.
    leaveRoomForAccents(ui.PaTreeDisplay);
    rightLayout->addWidget(ui.PaTreeDisplay);
    ui.Panels = QueryTreeWidth::panelStack(right, u"PaTreePanels"_s);
    rightLayout->addWidget(ui.Panels, 1);
    ui.TREEPaInvoiceList = buildListPanel(ui.Panels);
    ui.Panels->addWidget(ui.TREEPaInvoiceList);
    // Nodes 1 to 10 each get a placeholder label, so the stack has a page for every tree row from
    // the start. setNodePanel later swaps a page at its index and refuses an index the stack does
    // not have yet.
    for (int node = 1; node < int(std::size(Nodes)); ++node) {
        auto *later = namedWidget<QLabel>(ui.Panels, u"LaLaterNode%1"_s.arg(node));
        later->setText(text(u"LaterReleaseInformation"_s, laterReleaseText()));
        later->setAlignment(Qt::AlignCenter);
        ui.later.append(later);
        ui.Panels->addWidget(later);
    }
    // Comes after the placeholders, since a panel can be set only at an index that is already in
    // the stack.
    buildFigurePanels();
    ui.SplQuery->addWidget(ui.TvQuery);
    // The panels give way to the tree: a page too narrow for them scrolls them sideways.
    ui.SplQuery->addWidget(QueryTreeWidth::besideTree(right));
    // Widget 1, the panels' side, takes the extra width when the window grows; the tree at index 0
    // keeps its own.
    ui.SplQuery->setStretchFactor(1, 1);
    RestoreQueryTreeWidth();
    // Handle 1 lies between the tree and the panels, so its position is the width of the tree.
    connect(ui.SplQuery, &QSplitter::splitterMoved, this, [this](int position, int index) {
        if (index == 1)
            runGuarded(this, [&] { SplQueryMoved(position); });
    });

    m_counter = std::make_unique<ListRowCounter>(m_services.data.SzlalistQ);
    // The order matters here: the boxes need their entries before the stored choices can be put on
    // them, and the handlers are connected after that, so restoring does not look like a change
    // made by the user.
    fillFilterBoxes();
    restoreFilters();
    connectFilters();
    buildGroupFilter();
    applyTexts();
    ui.TvQuery->setCurrentItem(ui.TvQuery->topLevelItem(0));
    TvQueryChange();
    SetListActionStates();
    refreshGlyph();
}

TInvoiceQueryPage::~TInvoiceQueryPage()
{
    // Covers a page destroyed without an earlier release; a second call finds the counter and the
    // grid's dataset already let go.
    ReleaseDataModule();
}

bool TInvoiceQueryPage::finishRowCount()
{
    return m_counter && m_counter->finishCount();
}

void TInvoiceQueryPage::ReleaseDataModule()
{
    // The counter goes first because it was made over SzlalistQ. From here on the footer shows "#
    // 0 / 0" and finishRowCount returns false, and no list build may follow, since a build uses
    // the counter.
    m_counter.reset();
    if (ui.DbgInvoiceList)
        ui.DbgInvoiceList->setDataSet(nullptr);
    // The functions stay in the list after they have run, so each must bear being called again
    // when the destructor follows an explicit release.
    for (const std::function<void()> &release : std::as_const(m_releases))
        release();
}

QString TInvoiceQueryPage::text(const QString &key, const QString &fallback) const
{
    // An empty translation counts as a missing one, so a caption is never blank as long as its
    // fallback has text.
    const QString value = m_services.texts.GetValue(key);
    return value.isEmpty() ? fallback : value;
}

void TInvoiceQueryPage::buildTree()
{
    ui.TvQuery = namedWidget<QTreeWidget>(ui.SplQuery, u"TvQuery"_s);
    ui.TvQuery->setHeaderHidden(true);
    ui.TvQuery->setRootIsDecorated(false);
    // One blank item for each entry of Nodes, in the same order; TvQueryChange uses the item's row
    // as the panel's index.
    for (int node = 0; node < int(std::size(Nodes)); ++node)
        ui.TvQuery->addTopLevelItem(new QTreeWidgetItem());
    connect(ui.TvQuery, &QTreeWidget::currentItemChanged, this,
            [this] { runGuarded(this, [this] { TvQueryChange(); }); });
    // The tree keeps its width; a caption wider than it wraps onto more lines, and the tree is
    // never narrower than its widest word.
    keepWholeCaptionsAsHints(ui.TvQuery);
}

void TInvoiceQueryPage::applyTexts()
{
    // The filters' lists are made of texts: made again, each keeping its choice.
    fillFilterBoxes();
    for (int node = 0; node < int(std::size(Nodes)); ++node) {
        QString caption =
            text(QString::fromUtf16(Nodes[node].key), QString::fromUtf16(Nodes[node].fallback));
        // The receivables node carries two texts: with a "send" text of "Send" its caption reads
        // "Követelések (Send)". Without that text the brackets are left out too.
        if (node == ReceivablesNode) {
            const QString send = m_services.texts.GetValue(u"SendImperativesCaption"_s);
            if (!send.isEmpty())
                caption += u" ("_s + send + u')';
        }
        ui.TvQuery->topLevelItem(node)->setText(0, caption);
    }
    // The heading above the panels is a copy of the current node's caption, so it has to be set
    // again once the captions have changed.
    if (QTreeWidgetItem *current = ui.TvQuery->currentItem())
        ui.PaTreeDisplay->setText(current->text(0));
    applyControlTexts();
    listColumnSamples();
    // The panels of the other nodes follow the language too.
    for (int node = 1; node < ui.Panels->count(); ++node) {
        // Starts at page 1 because the invoice list's own texts were set just above. A panel of a
        // class not named in this chain is passed over, so a new kind of panel needs its own
        // branch here to follow the language. The last branch checks ui.later so that a real panel
        // that happens to be a QLabel is not overwritten with the placeholder text.
        QWidget *panel = ui.Panels->widget(node);
        if (auto *list = qobject_cast<RegisterListPanel *>(panel))
            list->applyTexts();
        else if (auto *receivables = qobject_cast<TReceivablesPanel *>(panel))
            receivables->applyTexts();
        else if (auto *figures = qobject_cast<TSalesFigurePanel *>(panel))
            figures->applyTexts();
        else if (auto *reminders = qobject_cast<TSentRemindersPanel *>(panel))
            reminders->applyTexts();
        else if (auto *later = qobject_cast<QLabel *>(panel); later && ui.later.contains(later))
            later->setText(text(u"LaterReleaseInformation"_s, laterReleaseText()));
    }
    // The current invoice's customer line is made of texts too.
    if (DataSet &list = m_services.data.SzlalistQ; list.isActive())
        DataForm_SzlalistQAfterScroll(list);
}

void TInvoiceQueryPage::TvQueryChange()
{
    // There is no current item after setNodeVisible has hidden the last shown node; that method
    // clears the heading and hides the panels itself.
    QTreeWidgetItem *current = ui.TvQuery->currentItem();
    if (!current)
        return;
    const int node = ui.TvQuery->indexOfTopLevelItem(current);
    ui.PaTreeDisplay->setText(current->text(0));
    ui.Panels->setCurrentIndex(node);
    // Brings back the stack that setNodeVisible hides when no node is left to show.
    ui.Panels->setVisible(true);
    // A node without a registered function yields an empty one, which is skipped.
    if (const std::function<void()> chosen = m_nodeChosen.value(node))
        chosen();
}

void TInvoiceQueryPage::setNodeVisible(int node, bool visible)
{
    QTreeWidgetItem *item = ui.TvQuery->topLevelItem(node);
    if (!item)
        return;
    // The item's hidden state is the one record of the user's right to the node;
    // invoiceListAllowed reads it back for node 0. It must therefore be set before dropInvoiceList
    // and the search for another node.
    item->setHidden(!visible);
    if (node == 0 && !visible)
        dropInvoiceList();
    // A current node that is still shown stays chosen. With every node hidden there is no current
    // item, so showing node 3 again falls through to the loop and chooses it.
    QTreeWidgetItem *current = ui.TvQuery->currentItem();
    if (current && !current->isHidden())
        return;
    // The first node still shown takes the hidden one's place; with none, no panel shows.
    for (int k = 0; k < ui.TvQuery->topLevelItemCount(); ++k) {
        if (!ui.TvQuery->topLevelItem(k)->isHidden()) {
            // Changing the current item emits currentItemChanged, and TvQueryChange then switches
            // the heading and the panel.
            ui.TvQuery->setCurrentItem(ui.TvQuery->topLevelItem(k));
            return;
        }
    }
    // TvQueryChange returns early when there is no item, so the heading and the panels are dealt
    // with here.
    ui.TvQuery->setCurrentItem(nullptr);
    ui.PaTreeDisplay->clear();
    ui.Panels->setVisible(false);
}

bool TInvoiceQueryPage::invoiceListAllowed() const
{
    return !ui.TvQuery->topLevelItem(0)->isHidden();
}

void TInvoiceQueryPage::dropInvoiceList()
{
    // Closing an inactive dataset is skipped, but the buttons are refreshed either way, as they
    // depend on the current row.
    DataSet &list = m_services.data.SzlalistQ;
    if (list.isActive())
        list.close();
    SetListActionStates();
}

void TInvoiceQueryPage::setNodePanel(int node, QWidget *panel, std::function<void()> chosen,
                                     std::function<void()> release)
{
    // Page 0 is the invoice list and cannot be replaced; an index outside the stack is ignored,
    // and the panel passed in is then left untouched.
    if (node <= 0 || node >= ui.Panels->count())
        return;
    QWidget *old = ui.Panels->widget(node);
    // Read before the removal, because a QStackedWidget picks another current page once the
    // current one is taken out.
    const bool shown = ui.Panels->currentIndex() == node;
    ui.Panels->removeWidget(old);
    // A page that is not a label casts to null, which matches nothing in the list. A placeholder
    // must leave the list here, as it is deleted just below and applyTexts goes through that list.
    ui.later.removeAll(qobject_cast<QLabel *>(old));
    // removeWidget does not delete the page. The replaced one is deleted later, once control is
    // back in the event loop, except for the receivables panel, which was handed in by
    // setReceivablesPanel and is left alive.
    if (old != m_receivables)
        old->deleteLater();
    // Goes in at the index just freed, so the pages behind it keep matching their tree rows.
    ui.Panels->insertWidget(node, panel);
    m_nodeChosen.insert(node, std::move(chosen));
    // Shows the new page at once if its node was the current one. The chosen function does not run
    // for this; it runs the next time the node is chosen.
    if (shown)
        ui.Panels->setCurrentIndex(node);
    if (release)
        m_releases.append(std::move(release));
}

void TInvoiceQueryPage::setReceivablesPanel(QWidget *panel)
{
    setNodePanel(ReceivablesNode, panel);
    // Assigned after the swap, because setNodePanel compares the outgoing page with the previous
    // receivables panel to know whether to spare it.
    m_receivables = panel;
}

QWidget *TInvoiceQueryPage::buildListPanel(QWidget *parent)
{
    auto *panel = namedWidget<QWidget>(parent, u"TREEPaInvoiceList"_s);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(buildFilterPanel(panel));
    // buildGrid makes the grid without placing it, whereas buildFooter adds its footer to this
    // layout itself. The order of these calls therefore gives the order on screen: filters, grid,
    // footer, search bar, buttons.
    buildGrid(panel);
    layout->addWidget(ui.DbgInvoiceList, 1);
    buildFooter(panel);
    layout->addWidget(buildSearchBar(panel));
    layout->addWidget(buildActionButtons(panel));
    return panel;
}

void TInvoiceQueryPage::buildGrid(QWidget *parent)
{
    ui.DbgInvoiceList = namedWidget<TKvDBGridXE>(parent, u"DbgInvoiceList"_s);
    TKvDBGridXE *grid = ui.DbgInvoiceList;
    grid->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    struct Column
    {
        const char16_t *field;
        const char16_t *title; // null: the field's label
        int width;
        bool centred;
    };
    // Other methods address these columns by position: 1, 4, 15 and 16 for the width samples, 3
    // for the recording time, 6 for stretching, 7 and 8 for the optional sums, 11 and 12 for
    // deposits. Inserting a column in the middle shifts all those behind it, so the numbers must
    // be changed along with it. SymbolDisplay appears twice, once after the gross sum and once
    // after the deposit amount.
    static const Column columns[] = {
        {u"EXPORTSZAMLA", u"€", 13, false},      {u"FullSorSzam", nullptr, 110, true},
        {u"ROGZDAT", nullptr, 75, true},         {u"RogztimeDisplay", nullptr, 60, true},
        {u"TeljDateDisplay", nullptr, 75, true}, {u"SENTIMPERATIVE", u"[!]", 14, false},
        {u"VEVONEV", nullptr, 319, false},       {u"SUMNETTO", nullptr, 100, false},
        {u"SUMAFA", nullptr, 100, false},        {u"SUMBRUTTO", nullptr, 113, false},
        {u"SymbolDisplay", u"¤", 30, true},      {u"SumFelhasznalhato", nullptr, 113, false},
        {u"SymbolDisplay", u"¤", 30, true},      {u"FIZMOD", nullptr, 95, true},
        {u"FIZHATIDO", nullptr, 80, true},       {u"FizetveDisplay", nullptr, 70, true},
        {u"InvoiceType", nullptr, 95, true},     {u"MEGJEGYZES", u"...", 20, false},
        {u"MODKESZLET", u"+/-", 17, false},      {u"INVOICEFROMTHIS", u" >", 17, false},
        {u"NYOMTATVA", nullptr, 18, true},       {u"QUILMOSTATUS", u" ", 18, false},
    };
    QList<GridColumn> gridColumns;
    QList<int> widths;
    QList<Qt::Alignment> titles;
    for (const Column &c : columns) {
        GridColumn column;
        column.fieldName = QString::fromUtf16(c.field);
        // Leaving the title unset is what lets the grid fall back to the field's label.
        if (c.title)
            column.title = QString::fromUtf16(c.title);
        column.alignment = c.centred ? Qt::AlignCenter : Qt::Alignment();
        column.readOnly = true;
        gridColumns.append(column);
        widths.append(c.width);
        titles.append(c.centred ? Qt::AlignCenter : Qt::AlignLeft);
    }
    grid->setColumns(gridColumns);
    grid->setColumnWidths(widths);
    grid->setTitleAlignments(titles);
    // Index 6 is VEVONEV, the widest column, which takes up the spare width.
    grid->setStrechedColumnIndex(6);
    grid->setDataSet(&m_services.data.SzlalistQ);
    // The row's payment, type, output and reporting states in colours and icons.
    grid->setItemDelegate(new InvoiceListDelegate(grid, invoiceListColours(m_services.config())));
    // The optional sum columns (the list menu shows them) start hidden.
    grid->setColumnHidden(7, true);
    grid->setColumnHidden(8, true);
    buildListMenu();
    // m_depositColumns starts as true, matching a new grid with all its columns showing, so this
    // first call hides columns 11 and 12 unless a deposit type is filtered.
    showDepositColumns();
    ShowRecordTimeColumn();
    grid->installEventFilter(this);
    // A double click does what the CobPreview button does and obeys its enabled state. The button
    // is made after the grid, so it is looked up at the click and not here.
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] {
        runGuarded(this, [this] {
            if (m_services.details && ui.CobPreview->isEnabled())
                m_services.details();
        });
    });
    connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        runGuarded(this, [this, index] { DbgInvoiceListCellClick(index.column()); });
    });
}

void TInvoiceQueryPage::buildFooter(QWidget *parent)
{
    auto *footer = namedWidget<QFrame>(parent, u"PaListFooter"_s);
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    ui.Lvevocim_ertek_szlalist = namedWidget<QLabel>(footer, u"Lvevocim_ertek_szlalist"_s);
    ui.PaRecordCount = namedWidget<QLabel>(footer, u"PaRecordCount"_s);
    ui.PaListSumNetto = namedWidget<QLabel>(footer, u"PaListSumNetto"_s);
    ui.PaListSumAfa = namedWidget<QLabel>(footer, u"PaListSumAfa"_s);
    ui.PaListSumBrutto = namedWidget<QLabel>(footer, u"PaListSumBrutto"_s);
    // The customer's address takes the room the totals leave; a long one never widens the page
    // (its tip shows it whole).
    ui.Lvevocim_ertek_szlalist->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui.Lvevocim_ertek_szlalist->setTextFormat(Qt::PlainText);
    layout->addWidget(ui.Lvevocim_ertek_szlalist, 1);
    layout->addWidget(ui.PaRecordCount);
    // After a change of the paid date the field calls the refresh, which rebuilds the list from
    // the database.
    m_paidDate = new PaidDateField({m_services.data, m_services.texts, m_services.config,
                                    m_services.balloon, [this] { BuRefreshInvoiceListClick(); }},
                                   footer);
    layout->addWidget(m_paidDate);
    for (QLabel *sum : {ui.PaListSumNetto, ui.PaListSumAfa, ui.PaListSumBrutto}) {
        sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sum->setMinimumWidth(110);
        sum->setFrameShape(QFrame::Panel);
        layout->addWidget(sum);
    }
    // Needs a parent whose layout is a QVBoxLayout, since the cast is unchecked; buildListPanel
    // provides it.
    static_cast<QVBoxLayout *>(parent->layout())->addWidget(footer);
}

void TInvoiceQueryPage::showEvent(QShowEvent *event)
{
    // m_needRefresh starts as true, so the first showing builds the list. A build that fails
    // leaves the mark set, and the next showing tries again; m_building keeps a showing during a
    // build from starting a second one.
    QWidget::showEvent(event);
    // The Queries tab comes forward (or the invoice page with it): a list that does not show
    // its filters is built again.
    if (m_needRefresh && !m_building && invoiceListAllowed())
        runGuarded(this, [this] { BuRefreshInvoiceListClick(); });
}

void TInvoiceQueryPage::BuRefreshInvoiceListClick()
{
    CreateSzamlalist(ui.ChbValutaGroup->isChecked());
    // CreateSzamlalist returns early, with the mark still set, when the user may not see the list;
    // this clears it in that case too. If the build throws, this line is not reached and the mark
    // stays.
    SetInvoiceListNeedRefresh(false);
}

void TInvoiceQueryPage::SetInvoiceListNeedRefresh(bool Mark, bool ShowBalloon)
{
    // The mark is stored before refreshGlyph, which draws the button from it.
    m_needRefresh = Mark;
    refreshGlyph();
    if (Mark) {
        if (ShowBalloon && m_services.balloon)
            m_services.balloon(text(u"InformationCaption"_s, u"Information"_s),
                               text(u"NeedRegenerateListInformation"_s, u"Need refresh!"_s),
                               ui.BuRefreshInvoiceList, itInformation);
    } else if (m_services.closeBalloon) {
        m_services.closeBalloon();
    }
}

void TInvoiceQueryPage::refreshGlyph()
{
    QPushButton *button = ui.BuRefreshInvoiceList;
    button->setIcon(style()->standardIcon(m_needRefresh ? QStyle::SP_BrowserReload
                                                        : QStyle::SP_DialogApplyButton));
    // Publishes the state as a property on the button, next to its icon and colour; the empty
    // style sheet below returns the button to its normal look.
    button->setProperty("NeedRefresh", m_needRefresh);
    button->setStyleSheet(m_needRefresh ? u"QPushButton { color: #C00000; font-weight: bold; }"_s
                                        : QString());
    button->update();
}

void TInvoiceQueryPage::applyRounding()
{
    DocumentRounding *rounding = m_services.rounding;
    if (!rounding)
        return;
    TRoundingMethodData method;
    // A book's own rounding applies only if the filter names exactly one book. With books 3 and 4
    // chosen, or none, the sums could come from books with different methods, so the default is
    // used.
    const QList<int> books = InvoiceListQuery::chosenBooks(m_settings.filter);
    bool found = false;
    if (books.size() == 1) {
        try {
            const int methodId =
                m_services.data.GetRoundingMethodIDByBookID(books.first(), ctInvoice);
            // An id of 0 or less means that the book has no method of its own, which leads to the
            // default. found is set last, so a failure in either lookup ends there as well.
            if (methodId > 0) {
                m_services.data.GetRoundingMethodDataByID(methodId, method);
                found = true;
            }
        } catch (const std::exception &) {
            found = false; // the default below
        }
    }
    if (!found)
        m_services.data.GetRoundingMethodDataByDefault(method);
    rounding->SetRounding(ctInvoice, method);
}

void TInvoiceQueryPage::CreateSzamlalist(bool NeedValutaGroup)
{
    // A user without the list's right never gets its rows, whoever asks for them.
    if (!invoiceListAllowed()) {
        dropInvoiceList();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    DataSet &list = m_services.data.SzlalistQ;
    // The rollback puts m_building back on every way out, an exception included; showEvent reads
    // it.
    const QScopedValueRollback building(m_building, true);
    // Tag is 1 while the list is rebuilt and goes back to 0 at the end of the method or in the
    // catch block.
    list.Tag = 1;
    try {
        // The id has to be read before the list closes. An empty list leaves the earlier id alone:
        // if invoice 812 was current, a filter that finds nothing and its removal afterwards bring
        // the list back to 812.
        if (list.isActive() && !list.isEmpty())
            m_tmpSzamlalistaId = rowInt(list, u"ID"_s);
        if (!ui.EdSearch_InvoiceList->text().isEmpty()) {
            // With signals blocked the clearing does not start a quick search on a list about to
            // be closed. The search handler is thereby skipped too, so the colour is reset by
            // hand.
            const QSignalBlocker quiet(ui.EdSearch_InvoiceList);
            ui.EdSearch_InvoiceList->clear();
            setSearchColor(true);
        }
        if (list.isActive())
            list.close();
        // The quick search's narrowing goes with its text.
        list.setFiltered(false);
        list.setFilter(QString());
        // The rounding follows the chosen books, so it is set before any row of the new list is
        // read.
        applyRounding();
        // This copy is adjusted by the next two steps and then used for both statements and for
        // the row's place, so that all three describe the same rows.
        InvoiceListFilter filter = currentFilter();
        // A group of few customers named by their ids: the walk of the order's index skips the
        // other customers' invoices without reading them.
        filter.groupCustomers = InvoiceListQuery::groupCustomers(m_services.data.DataBase, filter);
        // A currency, type, date range or payment most of the invoices the walk of the order's
        // index meets have is tested on each of them, not marked first over its whole index.
        InvoiceListQuery::weighFilters(m_services.data.DataBase, filter, NeedValutaGroup);
        auto *provider = dynamic_cast<QueryProvider *>(list.provider());
        if (!provider)
            throw std::logic_error("the invoice list has no query");
        // The same list in two directions: the reversed statement lets it be read from its end or
        // backwards from a row without fetching everything before it.
        provider->setCommandText(InvoiceListQuery::listBlockSql(filter, NeedValutaGroup));
        provider->setReversedCommandText(
            InvoiceListQuery::listBlockSql(filter, NeedValutaGroup, true));
        // Must precede the count, because it sets m_countPlace, which the count takes.
        openListAtRemembered(filter, NeedValutaGroup);
        // The record counter is counted by the database in the background.
        m_counter->countInBackground(m_services.data.DataBase.params(), m_countPlace, this,
                                     [this] { ui.PaRecordCount->setText(m_counter->text()); });
        showSearchControl(filter.order);
        showDepositColumns();
    } catch (...) {
        // m_needRefresh is left as it was, so a list that was marked still shows as outdated after
        // a failed build. The exception goes on to the caller.
        list.Tag = 0;
        SetListActionStates();
        throw;
    }
    DataForm_SzlalistQAfterScroll(list);
    SetInvoiceListNeedRefresh(false);
    list.Tag = 0;
    m_lastBuildMs = timer.elapsed();
    ShowSlowListHint(m_lastBuildMs);
}

void TInvoiceQueryPage::ShowSlowListHint(qint64 elapsedMs)
{
    // The limit itself is not slow: 10000 ms gives no hint, 10001 ms does. The balloon points at
    // the date filter's box, so it is given only while that box is visible.
    if (elapsedMs > SlowListMs && ui.CBdatumhatar_szlalista->isVisible() && m_services.balloon)
        m_services.balloon(
            text(u"InformationCaption"_s, u"Information"_s),
            text(u"SlowListInformation"_s,
                 u"If the list is generating too slow then use the filter to date!"_s),
            ui.CBdatumhatar_szlalista, itInformation);
}

void TInvoiceQueryPage::CreateInvProductList(bool NeedValutaGroup)
{
    // Closed before the right is checked, so rows read earlier do not stay open for a user who has
    // since lost the list.
    DataSet &products = m_services.data.InvProdQ;
    if (products.isActive())
        products.close();
    if (!invoiceListAllowed())
        return;
    auto *provider = dynamic_cast<QueryProvider *>(products.provider());
    if (!provider)
        throw std::logic_error("the invoiced products list has no query");
    provider->setCommandText(InvoiceListQuery::productListSql(currentFilter(), NeedValutaGroup));
    products.open();
}

// Opens the list on the remembered invoice, else on its last row (but the first by customer).
// The remembered invoice is looked up by its key; when the list holds it, the list opens at its
// place in the order, reading the rows from there on and before it. The other cases read only
// the first rows, or only the last ones (the list opened at its end).
void TInvoiceQueryPage::openListAtRemembered(const InvoiceListFilter &filter, bool needValutaGroup)
{
    // May leave the list open or closed before the second half: openListAt can fail to find the
    // invoice, and the check of isActive then opens the list only if that has not happened yet.
    DataSet &list = m_services.data.SzlalistQ;
    m_countPlace = InvoiceListQuery::listRowPlace(filter, needValutaGroup);
    // False in one case only: nothing remembered and order 2, the order by customer, which starts
    // at the first row. With invoice 812 remembered it is true in order 2 as well, so if 812 is
    // not in the list, the last row becomes current.
    const bool atEnd = m_tmpSzamlalistaId != 0 || filter.order != 2;
    if (m_tmpSzamlalistaId != 0 && openListAt(list, m_countPlace, m_tmpSzamlalistaId, atEnd)) {
        m_counter->opened(m_tmpSzamlalistaId);
        return;
    }
    if (!list.isActive()) {
        if (atEnd)
            list.openAtEnd();
        else
            list.open();
    }
    // An id of 0 tells the counter that the list was not opened at a particular invoice.
    m_counter->opened(0);
    if (list.isEmpty() || !atEnd)
        return;
    list.last();
}

void TInvoiceQueryPage::ShowRecordTimeColumn()
{
    if (!ui.DbgInvoiceList)
        return;
    ui.DbgInvoiceList->setColumnHidden(3, !m_services.config().GetShowInvoiceRogzTime());
    ui.DbgInvoiceList->ForceResize();
}

// The texts the list's columns show whole in the current language, besides its dates.
void TInvoiceQueryPage::listColumnSamples()
{
    TKvDBGridXE *grid = ui.DbgInvoiceList;
    if (!grid)
        return;
    const auto texts = [this](std::initializer_list<const char16_t *> keys) {
        QStringList found;
        for (const char16_t *key : keys)
            found << m_services.texts.GetValue(QString::fromUtf16(key));
        return found;
    };
    // Both the month and the day have two digits, so the sample is as long as a date gets.
    const QString date = DisplayFormat::screenDate(QDate(2000, 12, 28));
    // A number of the longest prefix.
    grid->setColumnSamples(1, {u"SZLA000000/0000"_s});
    // The fulfilment date, or "continuous".
    grid->setColumnSamples(4, texts({u"FolyamatosCaption"}) << date);
    // The date paid, "partly" or a retention.
    grid->setColumnSamples(15, texts({u"PartlyCaption"}) << u"Visszatartás"_s << date);
    // Each kind's name (a deposit's cancelling invoice marked as the active one).
    QStringList kinds = texts({u"NormalCaption", u"StornoCaption", u"SztornozottCaption",
                               u"HelyesbitoCaption", u"DepositInvoiceCaption"});
    // The mark is added to all the kinds, so the column has room for it whichever kind carries it.
    for (QString &kind : kinds)
        kind += u" *"_s;
    grid->setColumnSamples(16, kinds);
}

void TInvoiceQueryPage::showDepositColumns()
{
    // Reads the stored settings, so the columns follow the type filter last saved there.
    const bool show = m_settings.filter.typeOn &&
                      InvoiceListQuery::isDepositTypeEntry(m_settings.filter.typeIndex);
    // Without a change the grid is left alone, which spares it a needless resize at each build.
    if (show == m_depositColumns)
        return;
    m_depositColumns = show;
    ui.DbgInvoiceList->setColumnHidden(11, !show);
    ui.DbgInvoiceList->setColumnHidden(12, !show);
    ui.DbgInvoiceList->ForceResize();
}

void TInvoiceQueryPage::DataForm_SzlalistQAfterScroll(DataSet &list)
{
    // Also called directly after a build and after a change of language, so the list may be closed
    // or empty here; the footer is then cleared, leaving nothing of the previous invoice.
    const bool rows = list.isActive() && !list.isEmpty();
    if (m_paidDate)
        m_paidDate->showFor(list);
    if (!rows) {
        for (QLabel *label :
             {ui.PaListSumNetto, ui.PaListSumAfa, ui.PaListSumBrutto, ui.Lvevocim_ertek_szlalist})
            label->clear();
        ui.Lvevocim_ertek_szlalist->setToolTip({});
        ui.PaRecordCount->setText(u"# 0 / 0"_s);
        SetListActionStates();
        return;
    }
    // The current invoice's totals as it prints them: its VAT groups rounded to its decimals.
    Connection &db = m_services.data.DataBase;
    // The sums are worked out from the database for the one current invoice, not for the whole
    // list, so this runs again for each row moved to.
    const int invoiceId = rowInt(list, u"ID"_s);
    const quint8 decimals = invoiceTotalDecimals(db, invoiceId, InvoiceRows::Stored);
    const InvoiceSums sums = invoiceSums(db, invoiceId, InvoiceRows::Stored, decimals);
    const QString left = rowText(list, u"LEFTSYMBOL"_s);
    const QString right = rowText(list, u"RIGHTSYMBOL"_s);
    // A currency symbol stands before or after the number, and the unused side is empty, hence the
    // trimming. With an empty left symbol and "Ft" on the right, " 1250 Ft" becomes "1250 Ft", and
    // one space is added to keep it off the frame on the right.
    const auto amount = [&](long double value) {
        return (left + u' ' +
                KvFormatFloat(GetFormatStringByPrecision(decimals), decimals, value,
                              NumberFormat()) +
                u' ' + right)
                   .trimmed() +
               u' ';
    };
    ui.PaListSumNetto->setText(amount(sums.net));
    ui.PaListSumAfa->setText(amount(sums.vat));
    ui.PaListSumBrutto->setText(amount(sums.gross));
    const QString address =
        text(u"VevoCaption"_s, u"Vevő"_s) + u' ' + text(u"AddressCaption"_s, u"cím"_s) + u": "_s +
        rowText(list, u"VEVOIRSZ"_s) + u' ' + rowText(list, u"VEVOVAROS"_s) + u", "_s +
        concateAddress(rowText(list, u"VEVOCIM"_s), rowText(list, u"C_ADDRTYPE"_s),
                       rowText(list, u"C_HOUSENR"_s), rowText(list, u"C_LOTNUMBER"_s),
                       rowText(list, u"C_DIST"_s), rowText(list, u"C_BUILDING"_s),
                       rowText(list, u"C_STAIRWAY"_s), rowText(list, u"C_FLOOR"_s),
                       rowText(list, u"C_DOORNR"_s), true);
    ui.Lvevocim_ertek_szlalist->setText(u"  "_s + address);
    // The tip as text, never markup.
    ui.Lvevocim_ertek_szlalist->setToolTip(u"<span>"_s + address.toHtmlEscaped() + u"</span>"_s);
    // The counter is gone after ReleaseDataModule, so its text is replaced by the empty count.
    ui.PaRecordCount->setText(m_counter ? m_counter->text() : u"# 0 / 0"_s);
    SetListActionStates();
}

QStringList TInvoiceQueryPage::footerTexts() const
{
    return {ui.PaListSumNetto->text(), ui.PaListSumAfa->text(), ui.PaListSumBrutto->text()};
}

#include "moc_tinvoicequerypage.cpp"
