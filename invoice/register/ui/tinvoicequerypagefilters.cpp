// The invoice list's filter panel: its controls, their restoring from the user's settings and
// their handlers. A change is kept in the settings and marks the list as needing a rebuild.
#include "invoice/register/ui/tinvoicequerypage.h"

#include "foundation/ui/choicewidth.h"
#include "foundation/ui/storedtext.h"
#include "invoice/register/ui/querypagecontrols.h"
#include "invoice/register/ui/groupfiltercontrols.h"
#include "foundation/ui/namedwidget.h"

#include "invoice/editor/invoicepagesetup.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tselectform.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "webshop/wsdataform.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Builds the filter controls and keeps them in step with m_settings and the saved configuration. A
// change made by the user goes through changeSettings, which alters m_settings, saves them,
// enables the dependent controls and, if asked, marks the list; the group filter goes to
// ApplyListCustomerGroupFilter instead. restoreFilters works the other way, from the configuration
// to the controls, and raises m_restoring so that the signals it causes change nothing. The order
// is buildFilterPanel, then fillFilterBoxes, then restoreFilters, because stored indexes and ids
// can be selected only among entries already there.
QCheckBox *box(QWidget *parent, const QString &name, const QString &caption)
{
    auto *check = namedWidget<QCheckBox>(parent, name);
    check->setText(caption);
    return check;
}

// Read-only because the text belongs to a stored id: it comes from the settings or from a
// selection, and typing would part the two. selectionButtonClick also passes it on as the search
// text of the next choice.
QLineEdit *nameBox(QWidget *parent, const QString &name)
{
    auto *edit = namedWidget<QLineEdit>(parent, name);
    edit->setReadOnly(true);
    return edit;
}

QPushButton *selectButton(QWidget *parent, const QString &name)
{
    auto *button = namedWidget<QPushButton>(parent, name);
    button->setText(u"..."_s);
    button->setMaximumWidth(28);
    return button;
}

} // namespace

// Creates and places the controls only. The choice boxes get their entries in fillFilterBoxes and
// the signals are connected in connectFilters, so nothing built here can change the settings.
QFrame *TInvoiceQueryPage::buildFilterPanel(QWidget *parent)
{
    auto *panel = namedWidget<QFrame>(parent, u"PaFilter_InvoiceList"_s);
    ui.PaFilter = panel;
    // Each row of filters takes the room its own controls need (in German the longest), so a
    // long choice widens only its row; the rows' first boxes stand in a column, the grouping and
    // the refresh button end the first row.
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(2, 2, 2, 2);
    // A row's controls after its first box, which captions the row.
    QHBoxLayout *rows[4];
    // The row layouts have no parent yet. lead hands each to the grid, so every one of the four
    // needs its lead call, or its controls would stay outside the panel's layout.
    for (QHBoxLayout *&row : rows)
        row = new QHBoxLayout();
    const auto lead = [grid, &rows](int row, QWidget *first) {
        grid->addWidget(first, row, 0);
        grid->addLayout(rows[row], row, 1);
    };
    // Spare width goes to the second column, so the captions in the first stay as narrow as they
    // can.
    grid->setColumnStretch(1, 1);
    // Appends, so a later call for the same row continues after the controls already there; row 2
    // is filled in two calls this way.
    const auto add = [](QHBoxLayout *row, std::initializer_list<QWidget *> widgets) {
        for (QWidget *widget : widgets)
            row->addWidget(widget);
    };

    ui.BuInvoiceBookFilter_InvoiceList = namedWidget<QPushButton>(panel, u"BuInvoiceBookFilter_InvoiceList"_s);
    // Stays empty until the button is pressed; FillInvoiceBookFilter fills it again before each
    // opening.
    ui.PmSelectInvoiceBooks = new QMenu(panel);
    ui.PmSelectInvoiceBooks->setObjectName(u"PmSelectInvoiceBooks"_s);
    ui.LaInvoiceBookFilter_InvoiceList = namedWidget<QLabel>(panel, u"LaInvoiceBookFilter_InvoiceList"_s);
    ui.LaInvoiceBookFilter_InvoiceList->setMinimumWidth(150);
    // Book names come from the database. Left to guess, Qt would take a name such as "<b>A</b>"
    // for markup and show only a bold A.
    ui.LaInvoiceBookFilter_InvoiceList->setTextFormat(Qt::PlainText);
    ui.CBdatumhatar_szlalista =
        box(panel, u"CBdatumhatar_szlalista"_s, text(u"DateLimitsCaption"_s, u"Dátumhatárok"_s));
    ui.CobDateFilterType = namedWidget<QComboBox>(panel, u"CobDateFilterType"_s);
    keepEntriesWhole(ui.CobDateFilterType);
    ui.DTPszlalist_tol = namedDatePicker(panel, u"DTPszlalist_tol"_s);
    ui.DTPszlalist_ig = namedDatePicker(panel, u"DTPszlalist_ig"_s);
    lead(0, ui.BuInvoiceBookFilter_InvoiceList);
    add(rows[0], {ui.LaInvoiceBookFilter_InvoiceList, ui.CBdatumhatar_szlalista,
                  ui.CobDateFilterType, ui.DTPszlalist_tol, ui.DTPszlalist_ig});

    ui.CBfizetett_szlalista =
        box(panel, u"CBfizetett_szlalista"_s, text(u"FizetveCaption"_s, u"Fizetve"_s));
    ui.CoBfizetve_szlalist = namedWidget<QComboBox>(panel, u"CoBfizetve_szlalist"_s);
    ui.ChbPaymodeFilter =
        box(panel, u"ChbPaymodeFilter"_s, text(u"PaymodeCaption"_s, u"Fizetési mód"_s));
    ui.CobPaymodeFilter = namedWidget<QComboBox>(panel, u"CobPaymodeFilter"_s);
    ui.CBtype_szlalist = box(panel, u"CBtype_szlalist"_s, text(u"TypeCaption"_s, u"Típus"_s));
    ui.CoBstorno_szlalist = namedWidget<QComboBox>(panel, u"CoBstorno_szlalist"_s);
    ui.CBSzlaValuta = box(panel, u"CBSzlaValuta"_s, text(u"AccessPoint43Caption"_s, u"Valuta"_s));
    ui.CbCurrencyList_InvoiceList = namedWidget<QComboBox>(panel, u"CbCurrencyList_InvoiceList"_s);
    for (QComboBox *choice : {ui.CoBfizetve_szlalist, ui.CobPaymodeFilter, ui.CoBstorno_szlalist,
                              ui.CbCurrencyList_InvoiceList})
        keepEntriesWhole(choice);
    lead(1, ui.CBfizetett_szlalista);
    add(rows[1],
        {ui.CoBfizetve_szlalist, ui.ChbPaymodeFilter, ui.CobPaymodeFilter, ui.CBtype_szlalist,
         ui.CoBstorno_szlalist, ui.CBSzlaValuta, ui.CbCurrencyList_InvoiceList});

    ui.CeBszlalist_vevo = box(panel, u"CeBszlalist_vevo"_s, text(u"VevoCaption"_s, u"Vevő"_s));
    ui.EdSzlalist_vevo = nameBox(panel, u"EdSzlalist_vevo"_s);
    ui.BBszlalist_selectvevo = selectButton(panel, u"BBszlalist_selectvevo"_s);
    ui.CeBszlalist_cikk =
        box(panel, u"CeBszlalist_cikk"_s, text(u"ProductFrameCaption"_s, u"Termék"_s));
    ui.EdSzlalist_cikk = nameBox(panel, u"EdSzlalist_cikk"_s);
    ui.BBszlalist_selectcikk = selectButton(panel, u"BBszlalist_selectcikk"_s);
    ui.ChbCategoryFilter_InvoiceList =
        box(panel, u"ChbCategoryFilter_InvoiceList"_s, text(u"CategoryCaption"_s, u"Kategória"_s));
    ui.EdCategoryFilter_InvoiceList = nameBox(panel, u"EdCategoryFilter_InvoiceList"_s);
    ui.BuCategoryFilter_InvoiceList = selectButton(panel, u"BuCategoryFilter_InvoiceList"_s);
    lead(2, ui.CeBszlalist_vevo);
    add(rows[2], {ui.EdSzlalist_vevo, ui.BBszlalist_selectvevo, ui.CeBszlalist_cikk,
                  ui.EdSzlalist_cikk, ui.BBszlalist_selectcikk, ui.ChbCategoryFilter_InvoiceList,
                  ui.EdCategoryFilter_InvoiceList, ui.BuCategoryFilter_InvoiceList});

    ui.ChbInvNumberFilter_InvoiceList =
        box(panel, u"ChbInvNumberFilter_InvoiceList"_s,
            text(u"InvRegNumberRangeCaption"_s, u"Sorszám (tól - ig)"_s));
    ui.EdInvNumberStart_InvoiceList = namedWidget<QLineEdit>(panel, u"EdInvNumberStart_InvoiceList"_s);
    ui.EdInvNumberEnd_InvoiceList = namedWidget<QLineEdit>(panel, u"EdInvNumberEnd_InvoiceList"_s);
    // The one check box caption here that is not translated, which is why applyControlTexts has no
    // row for it.
    ui.ChbOSSFilter_InvoiceList = box(panel, u"ChbOSSFilter_InvoiceList"_s, u"OSS"_s);
    ui.CbOSSFilter_InvoiceList = namedWidget<QComboBox>(panel, u"CbOSSFilter_InvoiceList"_s);
    ui.ChbPrintTypeFilter_InvoiceList =
        box(panel, u"ChbPrintTypeFilter_InvoiceList"_s,
            text(u"InvRegIssueKindCaption"_s, u"Kiállítás / nyomtatás"_s));
    ui.CobPrintTypeFilter_InvoiceList = namedWidget<QComboBox>(panel, u"CobPrintTypeFilter_InvoiceList"_s);
    m_listGroup = makeGroupFilterControls(panel, u"InvoiceList"_s);
    // ui gets second pointers to two of the controls in m_listGroup, so that the page can treat
    // them like its other filters; they are the same objects.
    ui.ChbGroupFilter_InvoiceList = m_listGroup.box;
    ui.ChbGroupFilter_InvoiceList->setText(text(u"GroupCaption"_s, u"Csoport"_s));
    ui.LaGroupFilter_InvoiceList = m_listGroup.label;
    ui.ChbValutaGroup =
        box(panel, u"ChbValutaGroup"_s,
            text(u"StockGroupByCurrencyHint"_s, u"Valuták szerint csoportosítva"_s));
    ui.BuRefreshInvoiceList = namedWidget<QPushButton>(panel, u"BuRefreshInvoiceList"_s);
    // The group filter after the category's.
    add(rows[2], {ui.ChbGroupFilter_InvoiceList, m_listGroup.shape, ui.LaGroupFilter_InvoiceList,
                  m_listGroup.popup});
    for (QComboBox *choice : {ui.CbOSSFilter_InvoiceList, ui.CobPrintTypeFilter_InvoiceList})
        keepEntriesWhole(choice);
    lead(3, ui.ChbInvNumberFilter_InvoiceList);
    add(rows[3], {ui.EdInvNumberStart_InvoiceList, ui.EdInvNumberEnd_InvoiceList,
                  ui.ChbOSSFilter_InvoiceList, ui.CbOSSFilter_InvoiceList,
                  ui.ChbPrintTypeFilter_InvoiceList, ui.CobPrintTypeFilter_InvoiceList});
    // Goes in before the stretch, so it stays next to the date boxes.
    rows[0]->addWidget(ui.ChbValutaGroup);
    for (QHBoxLayout *row : rows)
        row->addStretch();
    // Added after the stretch, which pushes it to the right end of the row.
    rows[0]->addWidget(ui.BuRefreshInvoiceList);
    return panel;
}

// Can run again to refill the boxes: each keeps its choice as far as the new entries allow. The
// order of the fixed entries is part of the saved settings, because the filter stores indexes; a
// new entry belongs at the end.
void TInvoiceQueryPage::fillFilterBoxes()
{
    const TKorvProvider &texts = m_services.texts;
    // Clearing a box sets its index to -1 and adding to an empty one makes entry 0 current. The
    // blocker keeps both from the handlers of connectFilters, which would store the 0 as the
    // user's choice. The old index is read before the clearing: with 2 chosen, the box goes
    // through -1 and 0, and then gets what keptListIndex makes of 2 and the new count.
    const auto items = [this](QComboBox *combo, const QStringList &entries) {
        const QSignalBlocker quiet(combo);
        const int index = combo->currentIndex();
        combo->clear();
        combo->addItems(entries);
        combo->setCurrentIndex(keptListIndex(index, int(entries.size())));
    };
    // The position is stored as dateKind: 0 for SzlakeltCaption, 1 for TeljkeltCaption, 2 for
    // FizhatCaption and 3 for FizetveCaption.
    items(ui.CobDateFilterType,
          {text(u"SzlakeltCaption"_s, u"Kelt"_s), text(u"TeljkeltCaption"_s, u"Teljesítés"_s),
           text(u"FizhatCaption"_s, u"Fizetési határidő"_s),
           text(u"FizetveCaption"_s, u"Fizetve"_s)});
    items(ui.CoBfizetve_szlalist, paidFilterItems(texts));
    items(ui.CoBstorno_szlalist, invoiceTypeItems(texts));
    items(ui.CbOSSFilter_InvoiceList,
          {text(u"InvRegOssOnlyCaption"_s, u"Csak az OSS számlák látszódnak"_s),
           text(u"InvRegAllButOssCaption"_s, u"Minden, kivéve az OSS számlákat"_s)});
    items(ui.CobPrintTypeFilter_InvoiceList,
          {text(u"InvRegPrintedOnPaperCaption"_s, u"Papír alapon nyomtatva"_s),
           text(u"InvRegRemotePrintedCaption"_s, u"Távnyomtatva"_s),
           text(u"ElectronicInvoiceCaption"_s, u"Elektronikus számla"_s)});
    ui.EdSearch_InvoiceList->setToolTip(text(u"Kereses"_s, u"Keresés"_s));
    ui.DtpSearch_InvoiceList->setToolTip(text(u"Kereses"_s, u"Keresés"_s));
    // The position is stored as the filter's order, and restoreFilters also passes it to
    // showSearchControl.
    items(ui.CobOrder_InvoiceList,
          {text(u"DatumCaption"_s, u"Date"_s), text(u"SorszamCaption"_s, u"Invoice number"_s),
           text(u"VevoCaption"_s, u"Customer"_s), text(u"TeljkeltCaption"_s, u"Date of perf."_s),
           text(u"FizhatCaption"_s, u"Payment date"_s), text(u"NoteCaption"_s, u"Remark"_s)});
    QStringList modes;
    // Opened only if it is closed, and left open afterwards.
    if (!m_services.data.FizmodT.isActive())
        m_services.data.FizmodT.open();
    m_services.data.CreateFizModList(modes);
    items(ui.CobPaymodeFilter, modes);
    QStringList currencies;
    m_services.data.FillCurrencyList(currencies);
    {
        // The box shows the filter's currency, or none while the filter names none: the first
        // entry the refill makes current is no choice, and the list is not filtered by it.
        const QSignalBlocker quiet(ui.CbCurrencyList_InvoiceList);
        ui.CbCurrencyList_InvoiceList->clear();
        // The id goes in as item data beside the title. The settings keep the id and not the
        // position, so a changed order of currencies does not change the filter.
        for (const QString &title : currencies)
            ui.CbCurrencyList_InvoiceList->addItem(title,
                                                   m_services.data.GetValutaIdByName(title));
        // findData gives -1 for an id that is not in the box, and setCurrentIndex takes -1 as no
        // selection.
        ui.CbCurrencyList_InvoiceList->setCurrentIndex(
            ui.CbCurrencyList_InvoiceList->findData(m_settings.filter.currencyId));
    }
    // These two captions are set here and not in applyControlTexts, so they follow a new language
    // only when this method runs.
    ui.BuInvoiceBookFilter_InvoiceList->setText(text(u"InvoiceBookCaption"_s, u"Számlatömb"_s));
    ui.BuRefreshInvoiceList->setText(text(u"RefreshCaption"_s, u"Frissítés"_s));
}

// Needs filled boxes. Ends with the three calls that bring the group controls, the enabled states
// and the search control in line with what was loaded.
void TInvoiceQueryPage::restoreFilters()
{
    // While this is true changeSettings returns at once, so the index changes below neither save
    // anything nor mark the list. The rollback puts the old value back on every way out, an
    // exception included.
    const QScopedValueRollback restoring(m_restoring, true);
    m_settings = InvoiceListSettings::load(m_services.config());
    // Comes before the books are read, so a change it makes to m_settings already shows in the
    // label and the boxes.
    m_settings.dropMissingBook(m_services.data.DataBase);
    // References into m_settings, not copies.
    const InvoiceListSettings &s = m_settings;
    const InvoiceListFilter &f = s.filter;
    const QList<int> books = InvoiceListQuery::chosenBooks(f);
    QString bookName = text(u"AllInvoiceBookCaption"_s, u"All invoice book"_s);
    // The name is looked up only for exactly one chosen book; with any other number the label
    // keeps the text for all books.
    if (books.size() == 1)
        bookName = m_services.data.DataBase
                       .scalar(u"SELECT NAME FROM INVOICEBOOKS WHERE ID=?"_s, {books.first()})
                       .toString();
    ui.LaInvoiceBookFilter_InvoiceList->setText(bookName);
    ui.CBdatumhatar_szlalista->setChecked(f.dateOn);
    ui.CobDateFilterType->setCurrentIndex(f.dateKind);
    // Today stands in for an unset date in the box only. m_settings keeps the unset value until
    // DTPszlalist_tolExit stores a date.
    ui.DTPszlalist_tol->setDate(f.dateFrom.isValid() ? f.dateFrom : QDate::currentDate());
    ui.DTPszlalist_ig->setDate(f.dateTo.isValid() ? f.dateTo : QDate::currentDate());
    ui.CBfizetett_szlalista->setChecked(f.paidOn);
    // The list may have another length than when the index was saved, so the index is first
    // checked against the present count.
    ui.CoBfizetve_szlalist->setCurrentIndex(keptListIndex(f.paidIndex, ui.CoBfizetve_szlalist->count()));
    ui.ChbPaymodeFilter->setChecked(f.payModeOn);
    ui.CobPaymodeFilter->setCurrentIndex(keptListIndex(s.payModeIndex, ui.CobPaymodeFilter->count()));
    ui.CBtype_szlalist->setChecked(f.typeOn);
    ui.CoBstorno_szlalist->setCurrentIndex(keptListIndex(f.typeIndex, ui.CoBstorno_szlalist->count()));
    ui.CBSzlaValuta->setChecked(f.currencyOn);
    // Looked up by id; a currency no longer in the box leaves it without a choice.
    ui.CbCurrencyList_InvoiceList->setCurrentIndex(
        ui.CbCurrencyList_InvoiceList->findData(f.currencyId));
    ui.CeBszlalist_cikk->setChecked(f.productOn);
    ui.EdSzlalist_cikk->setText(s.productName);
    ui.CeBszlalist_vevo->setChecked(f.customerOn);
    ui.EdSzlalist_vevo->setText(s.customerName);
    ui.ChbCategoryFilter_InvoiceList->setChecked(f.categoryOn);
    ui.EdCategoryFilter_InvoiceList->setText(s.categoryName);
    ui.ChbInvNumberFilter_InvoiceList->setChecked(f.numberRangeOn);
    ui.EdInvNumberStart_InvoiceList->setText(f.numberFrom);
    ui.EdInvNumberEnd_InvoiceList->setText(f.numberTo);
    ui.ChbOSSFilter_InvoiceList->setChecked(f.ossOn);
    ui.CbOSSFilter_InvoiceList->setCurrentIndex(f.ossIndex);
    ui.ChbPrintTypeFilter_InvoiceList->setChecked(f.printKindOn);
    ui.CobPrintTypeFilter_InvoiceList->setCurrentIndex(f.printKindIndex);
    ui.ChbGroupFilter_InvoiceList->setChecked(f.groupOn);
    ui.ChbValutaGroup->setChecked(s.valutaGroup);
    ui.CobOrder_InvoiceList->setCurrentIndex(f.order);
    showGroupFilter();
    // Has to follow the setChecked calls, because it reads the boxes. changeSettings, which
    // otherwise calls it, is switched off during the restoring.
    enableCompanions();
    showSearchControl(f.order);
}

// Returns a copy of the stored filter, completed with the values that are known only at the time
// of the query. Use this for a query rather than m_settings.filter, which lacks them.
InvoiceListFilter TInvoiceQueryPage::currentFilter() const
{
    InvoiceListFilter filter = m_settings.filter;
    // The settings keep the payment mode as an index; its text is taken from the box here.
    filter.payMode = ui.CobPaymodeFilter->currentText();
    // No group chosen yet (or the chosen one is gone): the default group, as the box shows it.
    if (filter.groupOn)
        filter.groupId = ListCustomerGroup().id;
    return filter;
}

QComboBox *TInvoiceQueryPage::PaidFilterBox() const
{
    return ui.CoBfizetve_szlalist;
}

// Runs the change, saves and then updates the page. Callers pass false for mark when the change
// needs no rebuild or when they see to it themselves.
void TInvoiceQueryPage::changeSettings(const std::function<void(InvoiceListSettings &)> &change,
                                       bool mark)
{
    // Returns before the change runs. Nothing is lost, since m_settings already hold what the
    // controls are being set to.
    if (m_restoring)
        return;
    // A full copy, taken before the change, so that save gets the old state beside the new one.
    const InvoiceListSettings before = m_settings;
    change(m_settings);
    m_settings.save(m_services.config(), &before);
    // Reads the check boxes and not the settings, so a caller that switches a box by code must do
    // it before calling changeSettings.
    enableCompanions();
    if (mark)
        SetInvoiceListNeedRefresh(true, true);
}

// Each check box enables the controls that belong to it. The group filter's controls are left to
// showGroupFilter, and ChbValutaGroup has none.
void TInvoiceQueryPage::enableCompanions()
{
    const auto enable = [](bool on, std::initializer_list<QWidget *> widgets) {
        for (QWidget *widget : widgets)
            widget->setEnabled(on);
    };
    enable(ui.CBdatumhatar_szlalista->isChecked(),
           {ui.CobDateFilterType, ui.DTPszlalist_tol, ui.DTPszlalist_ig});
    enable(ui.CBfizetett_szlalista->isChecked(), {ui.CoBfizetve_szlalist});
    enable(ui.ChbPaymodeFilter->isChecked(), {ui.CobPaymodeFilter});
    enable(ui.CBtype_szlalist->isChecked(), {ui.CoBstorno_szlalist});
    enable(ui.CBSzlaValuta->isChecked(), {ui.CbCurrencyList_InvoiceList});
    enable(ui.CeBszlalist_cikk->isChecked(), {ui.EdSzlalist_cikk, ui.BBszlalist_selectcikk});
    enable(ui.CeBszlalist_vevo->isChecked(), {ui.EdSzlalist_vevo, ui.BBszlalist_selectvevo});
    enable(ui.ChbCategoryFilter_InvoiceList->isChecked(),
           {ui.EdCategoryFilter_InvoiceList, ui.BuCategoryFilter_InvoiceList});
    enable(ui.ChbInvNumberFilter_InvoiceList->isChecked(),
           {ui.EdInvNumberStart_InvoiceList, ui.EdInvNumberEnd_InvoiceList});
    enable(ui.ChbOSSFilter_InvoiceList->isChecked(), {ui.CbOSSFilter_InvoiceList});
    enable(ui.ChbPrintTypeFilter_InvoiceList->isChecked(), {ui.CobPrintTypeFilter_InvoiceList});
}

// Shows the group from ListCustomerGroup and not the stored id, so the label names the same group
// that currentFilter puts into the query.
void TInvoiceQueryPage::showGroupFilter()
{
    showGroupFilterControls(m_listGroup, m_settings.filter.groupOn, ListCustomerGroup(),
                            text(u"SelectCustomerGroupCaption"_s, u"Select customer group"_s));
}

// Meant to run once, after the controls are built: connections to lambdas are not recognised as
// duplicates, so a second run would make every handler work twice.
void TInvoiceQueryPage::connectFilters()
{
    const auto onClick = [this](QCheckBox *check) {
        // clicked comes only from the user, while toggled would also follow setChecked. With
        // toggled, the setChecked calls in restoreFilters and selectionButtonClick would lead back
        // into CheckBoxClick.
        connect(check, &QCheckBox::clicked, this,
                [this, check] { runGuarded(this, [this, check] { CheckBoxClick(check); }); });
    };
    for (QCheckBox *check :
         {ui.CBdatumhatar_szlalista, ui.CBfizetett_szlalista, ui.ChbPaymodeFilter,
          ui.CBtype_szlalist, ui.CBSzlaValuta, ui.CeBszlalist_cikk, ui.CeBszlalist_vevo,
          ui.ChbCategoryFilter_InvoiceList, ui.ChbInvNumberFilter_InvoiceList,
          ui.ChbOSSFilter_InvoiceList, ui.ChbPrintTypeFilter_InvoiceList,
          ui.ChbGroupFilter_InvoiceList})
        onClick(check);
    connect(ui.ChbValutaGroup, &QCheckBox::clicked, this, [this](bool on) {
        runGuarded(this, [this, on] {
            // Does not mark the list, because CreateSzamlalist is called with the new value
            // straight after.
            changeSettings([on](InvoiceListSettings &s) { s.valutaGroup = on; }, false);
            CreateSzamlalist(on);
        });
    });

    // The choice boxes keep their entry; a refill (-1 on the way) is no choice.
    const auto onIndex = [this](QComboBox *combo, std::function<void(InvoiceListSettings &, int)> set) {
        connect(combo, &QComboBox::currentIndexChanged, this, [this, set](int index) {
            if (index < 0)
                return;
            runGuarded(this, [this, set, index] {
                // The new index is first tried on a copy. The reference still shows the stored
                // state, so the two can be compared before anything is changed or saved.
                const InvoiceListSettings &before = m_settings;
                InvoiceListSettings after = m_settings;
                set(after, index);
                // Compares just the fields that the onIndex calls below write. A new choice box
                // needs its field here too; without it its changes would count as "same" and never
                // be saved. Example: with paidIndex 1 stored, choosing entry 2 makes the copy
                // differ and is saved, while setting the box to 1 by code is not.
                const bool same = before.filter.dateKind == after.filter.dateKind &&
                                  before.filter.paidIndex == after.filter.paidIndex &&
                                  before.payModeIndex == after.payModeIndex &&
                                  before.filter.typeIndex == after.filter.typeIndex &&
                                  before.filter.currencyId == after.filter.currencyId &&
                                  before.filter.ossIndex == after.filter.ossIndex &&
                                  before.filter.printKindIndex == after.filter.printKindIndex;
                // The setter runs a second time here, now on the real settings, so it must do no
                // more than assign.
                if (!same)
                    changeSettings([&](InvoiceListSettings &s) { set(s, index); });
            });
        });
    };
    onIndex(ui.CobDateFilterType, [](InvoiceListSettings &s, int i) { s.filter.dateKind = i; });
    onIndex(ui.CoBfizetve_szlalist, [](InvoiceListSettings &s, int i) { s.filter.paidIndex = i; });
    onIndex(ui.CobPaymodeFilter, [](InvoiceListSettings &s, int i) { s.payModeIndex = i; });
    onIndex(ui.CoBstorno_szlalist, [](InvoiceListSettings &s, int i) { s.filter.typeIndex = i; });
    // Stores the id kept with the entry, unlike its neighbours, which store the position.
    onIndex(ui.CbCurrencyList_InvoiceList, [this](InvoiceListSettings &s, int i) {
        s.filter.currencyId = ui.CbCurrencyList_InvoiceList->itemData(i).toInt();
    });
    onIndex(ui.CbOSSFilter_InvoiceList, [](InvoiceListSettings &s, int i) { s.filter.ossIndex = i; });
    onIndex(ui.CobPrintTypeFilter_InvoiceList,
            [](InvoiceListSettings &s, int i) { s.filter.printKindIndex = i; });

    // editingFinished comes on Enter or when the box loses the focus, so a half-typed date is not
    // saved.
    connect(ui.DTPszlalist_tol, &QDateEdit::editingFinished, this,
            [this] { runGuarded(this, [this] { DTPszlalist_tolExit(); }); });
    connect(ui.DTPszlalist_ig, &QDateEdit::editingFinished, this,
            [this] { runGuarded(this, [this] { DTPszlalist_igExit(); }); });
    for (QLineEdit *edit : {ui.EdInvNumberStart_InvoiceList, ui.EdInvNumberEnd_InvoiceList}) {
        // Sends the box's keys through eventFilter to NumberKey.
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            runGuarded(this, [this] {
                // Reads both boxes, so one handler serves either. The comparison is needed because
                // editingFinished also comes when a box is left untouched, which must not mark the
                // list.
                const QString from = ui.EdInvNumberStart_InvoiceList->text();
                const QString to = ui.EdInvNumberEnd_InvoiceList->text();
                if (from != m_settings.filter.numberFrom || to != m_settings.filter.numberTo)
                    changeSettings([&](InvoiceListSettings &s) {
                        s.filter.numberFrom = from;
                        s.filter.numberTo = to;
                    });
            });
        });
    }
    connect(ui.BBszlalist_selectcikk, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { selectionButtonClick(SelectProduct); }); });
    connect(ui.BBszlalist_selectvevo, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { selectionButtonClick(SelectCustomer); }); });
    connect(ui.BuCategoryFilter_InvoiceList, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { selectionButtonClick(SelectCategory); }); });
    connect(ui.BuInvoiceBookFilter_InvoiceList, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            // Filled right before it opens, so the books and the tick match the database and the
            // filter of that moment.
            FillInvoiceBookFilter(ui.PmSelectInvoiceBooks);
            ui.PmSelectInvoiceBooks->popup(QCursor::pos());
        });
    });
    connect(ui.BuRefreshInvoiceList, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuRefreshInvoiceListClick(); }); });
}

// Finds the setting by comparing pointers. A box without a branch of its own ends up in the
// category case at the bottom, so a new check box in connectFilters needs its branch above that.
void TInvoiceQueryPage::CheckBoxClick(QCheckBox *check)
{
    const bool on = check->isChecked();
    if (check == ui.CBdatumhatar_szlalista)
        return changeSettings([on](InvoiceListSettings &s) { s.filter.dateOn = on; });
    if (check == ui.CBfizetett_szlalista) {
        // An empty choice is first set to entry 0. That fires the index handler, which stores
        // paidIndex through changeSettings, and only then is the switch stored, so the filter does
        // not go on without an entry.
        if (on && ui.CoBfizetve_szlalist->currentIndex() < 0)
            ui.CoBfizetve_szlalist->setCurrentIndex(0);
        return changeSettings([on](InvoiceListSettings &s) { s.filter.paidOn = on; });
    }
    if (check == ui.ChbPaymodeFilter) {
        // The payment modes come from the database and may be none at all, hence the additional
        // test of the count.
        if (on && ui.CobPaymodeFilter->currentIndex() < 0 && ui.CobPaymodeFilter->count() > 0)
            ui.CobPaymodeFilter->setCurrentIndex(0);
        return changeSettings([on](InvoiceListSettings &s) { s.filter.payModeOn = on; });
    }
    if (check == ui.CBtype_szlalist) {
        if (on && ui.CoBstorno_szlalist->currentIndex() < 0)
            ui.CoBstorno_szlalist->setCurrentIndex(0);
        return changeSettings([on](InvoiceListSettings &s) { s.filter.typeOn = on; });
    }
    if (check == ui.CBSzlaValuta) {
        // Here the switch is stored first. If the box has no choice, selecting entry 0 then starts
        // the index handler, which stores that entry's currency id in a second changeSettings.
        changeSettings([on](InvoiceListSettings &s) { s.filter.currencyOn = on; });
        if (on && ui.CbCurrencyList_InvoiceList->currentIndex() < 0 &&
            ui.CbCurrencyList_InvoiceList->count() > 0)
            ui.CbCurrencyList_InvoiceList->setCurrentIndex(0);
        return;
    }
    if (check == ui.ChbInvNumberFilter_InvoiceList)
        return changeSettings([on](InvoiceListSettings &s) { s.filter.numberRangeOn = on; });
    if (check == ui.ChbOSSFilter_InvoiceList)
        return changeSettings([on](InvoiceListSettings &s) { s.filter.ossOn = on; });
    if (check == ui.ChbPrintTypeFilter_InvoiceList) {
        if (on && ui.CobPrintTypeFilter_InvoiceList->currentIndex() < 0)
            ui.CobPrintTypeFilter_InvoiceList->setCurrentIndex(0);
        return changeSettings([on](InvoiceListSettings &s) { s.filter.printKindOn = on; });
    }
    // Leaves storing and showing to the page's group filter code, which the figure panels call as
    // well.
    if (check == ui.ChbGroupFilter_InvoiceList)
        return ApplyListCustomerGroupFilter(on);
    // The product, customer and category boxes: switched on with nothing chosen, they ask for
    // the row first; the list is marked when one is chosen.
    const int kind = check == ui.CeBszlalist_cikk ? SelectProduct
                     : check == ui.CeBszlalist_vevo ? SelectCustomer
                                                    : SelectCategory;
    // The id remembered for this kind; 0 or less means that nothing was chosen yet.
    const int chosen = kind == SelectProduct    ? m_settings.filter.productId
                       : kind == SelectCustomer ? m_settings.filter.customerId
                                                : m_settings.filter.categoryId;
    // With productId 0, a click that switches the product box on opens the selection, which stores
    // switch, id and name itself. With productId 15 the switch alone is stored below.
    if (on && chosen <= 0)
        return selectionButtonClick(kind);
    // The conditional chooses which of the three switches is assigned. Id and name stay when a
    // filter is switched off, so switching it on again needs no new choice.
    changeSettings([kind, on](InvoiceListSettings &s) {
        (kind == SelectProduct    ? s.filter.productOn
         : kind == SelectCustomer ? s.filter.customerOn
                                  : s.filter.categoryOn) = on;
    });
}

// Asks the user for one product, customer or category. The selectRecord callback goes first, and
// TSelectForm is used only without it. The result is empty after a cancelled choice and also when
// neither source is there. The figure panels use this method too, through their select callback.
std::optional<SelectedRecord> TInvoiceQueryPage::pickRecord(int kind, const QString &search)
{
    std::optional<SelectedRecord> chosen;
    if (m_services.webshop || m_services.selectRecord) {
        // Stays null without the webshop data, and selectRecord is then called with the null
        // pointer, so the callback has to cope with it.
        DataSet *rows = nullptr;
        QStringList columns;
        if (m_services.webshop) {
            TWSDataForm &ws = *m_services.webshop;
            rows = kind == SelectProduct    ? &ws.ProductViewT()
                   : kind == SelectCustomer ? &ws.CustomerT()
                                            : &ws.CategoryT;
        }
        columns = kind == SelectProduct    ? QStringList{u"NAME"_s, u"ARTICLENR"_s, u"BARCODE"_s}
                  : kind == SelectCustomer ? QStringList{u"NAME"_s, u"CITY"_s, u"TAXNR"_s}
                                           : QStringList{u"NAME"_s, u"IMAGE"_s, u"CORDER"_s};
        if (m_services.selectRecord) {
            chosen = m_services.selectRecord(rows, columns, search);
        } else if (rows) {
            // rows is set only when m_services.webshop is, so the pointer can be followed here.
            TWSDataForm &ws = *m_services.webshop;
            if (const std::optional<TSelectForm::Picked> picked = TSelectForm::pick(
                    this, *rows, columns, search,
                    {&ws.CustomerT(), &ws.ProductViewT(), &ws.CategoryT},
                    kind != SelectCategory ? u"NAME_IDX"_s : QString()))
                chosen = SelectedRecord{picked->id, picked->name};
        }
    }
    return chosen;
}

// Comes from the "..." buttons and from CheckBoxClick when a box is switched on with nothing
// chosen. Both ways end with the box, the name and the settings set together.
void TInvoiceQueryPage::selectionButtonClick(int kind)
{
    QCheckBox *check = kind == SelectProduct    ? ui.CeBszlalist_cikk
                       : kind == SelectCustomer ? ui.CeBszlalist_vevo
                                                : ui.ChbCategoryFilter_InvoiceList;
    QLineEdit *name = kind == SelectProduct    ? ui.EdSzlalist_cikk
                      : kind == SelectCustomer ? ui.EdSzlalist_vevo
                                               : ui.EdCategoryFilter_InvoiceList;
    const std::optional<SelectedRecord> chosen = pickRecord(kind, name->text());
    if (!chosen) {
        // A cancelled product or customer choice leaves its box off; the category's stays.
        if (kind != SelectCategory) {
            // The box is switched before the settings, because enableCompanions inside
            // changeSettings reads it. The stored id and name are not touched.
            check->setChecked(false);
            changeSettings([kind](InvoiceListSettings &s) {
                (kind == SelectProduct ? s.filter.productOn : s.filter.customerOn) = false;
            }, false);
        } else {
            SetInvoiceListNeedRefresh(true, true);
        }
        return;
    }
    name->setText(chosen->name);
    name->setToolTip(storedTextTip(chosen->name));
    // Before changeSettings again, so that the name box and its button are enabled. setChecked
    // sends no clicked signal, so CheckBoxClick is not entered a second time.
    check->setChecked(true);
    // Switch, id and name go in as one change, so they are saved together and the list is marked
    // once.
    changeSettings([kind, &chosen](InvoiceListSettings &s) {
        if (kind == SelectProduct) {
            s.filter.productOn = true, s.filter.productId = chosen->id;
            s.productName = chosen->name;
        } else if (kind == SelectCustomer) {
            s.filter.customerOn = true, s.filter.customerId = chosen->id;
            s.customerName = chosen->name;
        } else {
            s.filter.categoryOn = true, s.filter.categoryId = chosen->id;
            s.categoryName = chosen->name;
        }
    });
}

// Keeps a newly entered start from lying after the end: with the end on 10 March, a start of 20
// March becomes 10 March in the box and in the settings.
void TInvoiceQueryPage::DTPszlalist_tolExit()
{
    QDate from = ui.DTPszlalist_tol->date();
    // Leaving the box without a change also brings us here and must not mark the list.
    if (from == m_settings.filter.dateFrom)
        return;
    if (from > ui.DTPszlalist_ig->date()) {
        from = ui.DTPszlalist_ig->date();
        // Silences the date signals of the correction, which is no entry by the user.
        const QSignalBlocker quiet(ui.DTPszlalist_tol);
        ui.DTPszlalist_tol->setDate(from);
    }
    changeSettings([from](InvoiceListSettings &s) { s.filter.dateFrom = from; });
}

void TInvoiceQueryPage::DTPszlalist_igExit()
{
    const QDate to = ui.DTPszlalist_ig->date();
    // The same test as for the start: an end date that was not changed neither saves nor marks the
    // list.
    if (to != m_settings.filter.dateTo)
        changeSettings([to](InvoiceListSettings &s) { s.filter.dateTo = to; });
}

// True means that the key is to be dropped: eventFilter returns it as handled and the number box
// never gets it.
bool TInvoiceQueryPage::NumberKey(QKeyEvent &event)
{
    // Digits, backspace and enter only; editing keys (arrows, delete) stay.
    const QString typed = event.text();
    // Keys that carry no text, such as the arrows, are left to the box.
    if (typed.isEmpty())
        return false;
    const QChar c = typed.front();
    // isDigit also accepts the digits of other scripts, for example the Arabic-Indic three,
    // U+0663. The limit of 128 leaves 0 to 9.
    if (c.isDigit() && c.unicode() < 128)
        return false;
    // Backspace is 8 and Enter 13; 127 is the character that the Delete key can carry as its text.
    if (c == QChar(8) || c == QChar(13) || c == QChar(127))
        return false;
    return true; // swallowed
}

// Builds the menu from the database each time: one entry for all books, then the books in blocks
// of equal suffix. With no book in the table the menu stays empty, without even the entry for all.
void TInvoiceQueryPage::FillInvoiceBookFilter(QMenu *menu)
{
    // Also deletes the entries of the last opening, which belong to the menu, and their
    // connections with them.
    menu->clear();
    // One group spans all the blocks, separators included, so ticking an entry clears the tick of
    // the one before.
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    const QList<int> chosen = InvoiceListQuery::chosenBooks(m_settings.filter);
    QList<std::tuple<int, QString, QString, QString>> books;
    // Sorted by suffix first, because the separators below rely on books of equal suffix standing
    // next to each other.
    Cursor cursor = m_services.data.DataBase.openCursor(
        u"SELECT ID, NAME, PREFIX, SUFFIX FROM INVOICEBOOKS ORDER BY SUFFIX DESC, NAME"_s);
    while (cursor.next())
        books.append({cursor.value(0).toInt(), cursor.value(1).toString(),
                      cursor.value(2).toString(), cursor.value(3).toString()});
    if (books.isEmpty())
        return;
    // Id and caption are captured by value: the entry is clicked after this method has returned,
    // when the loop's variables are gone.
    const auto item = [this, menu, group](int id, const QString &caption, bool checked) {
        QAction *action = menu->addAction(caption);
        action->setCheckable(true);
        action->setChecked(checked);
        action->setData(id);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, id, caption] {
            runGuarded(this, [this, id, caption] { InvoiceBookFilterItemClick(id, caption); });
        });
    };
    // Id 0 stands for all books; it is ticked when chosenBooks names none.
    item(0, text(u"AllInvoiceBookCaption"_s, u"All invoice book"_s), chosen.isEmpty());
    menu->addSeparator();
    // Starts with the first book's suffix, so no second separator follows the one just added. With
    // the suffixes B, B, A the loop adds one, before the third book.
    QString suffix = std::get<3>(books.first());
    for (const auto &[id, name, prefix, bookSuffix] : books) {
        if (bookSuffix != suffix)
            menu->addSeparator();
        suffix = bookSuffix;
        // Name "Main", prefix "X" and suffix "24" give "Main     (X.../24)". The same text becomes
        // the label once the entry is clicked.
        item(id, name + u"     ("_s + prefix + u".../"_s + bookSuffix + u')', chosen.contains(id));
    }
}

// Replaces the chosen books with this one. The entry for all books arrives as 0 and is stored as a
// list holding "0", not as an empty list, so code that reads bookIds directly has to expect that.
void TInvoiceQueryPage::InvoiceBookFilterItemClick(int bookId, const QString &caption)
{
    ui.LaInvoiceBookFilter_InvoiceList->setText(caption);
    changeSettings(
        [bookId](InvoiceListSettings &s) { s.filter.bookIds = {QString::number(bookId)}; }, false);
    // Called here, with changeSettings told not to mark, because the second argument differs from
    // the one changeSettings passes.
    SetInvoiceListNeedRefresh(true, false);
}
