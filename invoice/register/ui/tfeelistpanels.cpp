// The product-fee list and the reverse-charge list of the register, with their CSV exports.
#include "invoice/register/ui/registerlistpanels.h"

#include "foundation/ui/choicewidth.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/storedtext.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds two register list panels, each tying a row of filter controls to a grid over a data set
// of the shared data module. The controls are read in one place, filter(), whose result refresh()
// turns into SQL and hands to openList, and from which the export derives its file name. Combo
// boxes pass their index on as a number, so the order of their entries is part of the contract
// with RegisterLists. The fee panel also keeps a product id and a customer id beside the visible
// names, and a limit counts when its box is ticked and its id is not negative. Each destructor
// unhooks its grid from the data set.
TFeeListPanel::TFeeListPanel(RegisterListPanelServices services, QWidget *parent)
    : RegisterListPanel(std::move(services), parent)
{
    setObjectName(u"TREEPaEnvFeeQuery"_s);
    auto *layout = new QVBoxLayout(this);
    // Read once, so both pickers start from the same day: on 14 May they show 1 January and 14 May
    // of that year. They are starting values and do not move on if the panel stays open past
    // midnight.
    const QDate today = QDate::currentDate();
    ui.DtpEnvFeeQByCodeDateFilter =
        checkBox(u"DtpEnvFeeQByCodeDateFilter"_s, {u"DateLimitsCaption"_s, u"Dátumhatárok"_s});
    ui.DtpEnvFeeQByCodeBeginDate =
        dayPicker(u"DtpEnvFeeQByCodeBeginDate"_s, QDate(today.year(), 1, 1));
    ui.DtpEnvFeeQByCodeEndDate = dayPicker(u"DtpEnvFeeQByCodeEndDate"_s, today);
    ui.ChbEnvFeeQByCodeProductFilter =
        checkBox(u"ChbEnvFeeQByCodeProductFilter"_s, {u"ProductFrameCaption"_s, u"Termék"_s});
    ui.EdEnvFeeQByCodeProductFilter =
        namedWidget<QLineEdit>(this, u"EdEnvFeeQByCodeProductFilter"_s);
    ui.ChbEnvFeeQByCodeCustomerFilter =
        checkBox(u"ChbEnvFeeQByCodeCustomerFilter"_s, {u"VevoCaption"_s, u"Vevő"_s});
    ui.EdEnvFeeQByCodeCustomerFilter =
        namedWidget<QLineEdit>(this, u"EdEnvFeeQByCodeCustomerFilter"_s);
    // The names are display text for m_productId and m_customerId. Read-only editing keeps a typed
    // name from drifting away from the id that the query really uses.
    for (QLineEdit *edit : {ui.EdEnvFeeQByCodeProductFilter, ui.EdEnvFeeQByCodeCustomerFilter}) {
        edit->setReadOnly(true);
        edit->setEnabled(false);
    }
    ui.BuEnvFeeQByCodeProductFilter = button(u"BuEnvFeeQByCodeProductFilter"_s, u"..."_s,
                                             [this] { BuEnvFeeQByCodeProductFilterClick(); });
    ui.BuEnvFeeQByCodeCustomerFilter = button(u"BuEnvFeeQByCodeCustomerFilter"_s, u"..."_s,
                                              [this] { BuEnvFeeQByCodeCustomerFilterClick(); });
    // The choose buttons start disabled like the name fields; choiceBoxClick() switches each pair
    // on and off with its check box.
    for (QPushButton *choose : {ui.BuEnvFeeQByCodeProductFilter, ui.BuEnvFeeQByCodeCustomerFilter}) {
        choose->setMaximumWidth(28);
        choose->setEnabled(false);
    }
    // The clicked signal is used, not toggled, because setProduct(), setCustomer() and a cancelled
    // choice call setChecked() themselves. With toggled those calls would run the handler again
    // and could open the selection a second time.
    connect(ui.ChbEnvFeeQByCodeProductFilter, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChbEnvFeeQByCodeProductFilterClick(); }); });
    connect(ui.ChbEnvFeeQByCodeCustomerFilter, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChbEnvFeeQByCodeCustomerFilterClick(); }); });
    QStringList currencies;
    {
        // The block ends the cursor's life as soon as the titles are read. Just the titles are
        // kept; filter() looks the id up again from the title shown.
        Cursor titles =
            m_services.data.DataBase.openCursor(u"SELECT TITLE FROM CURRENCY ORDER BY ID"_s);
        while (titles.next())
            currencies.append(titles.toString(0));
    }
    ui.CbEnvFeeQByCodeCurrencyFilter = choice(u"CbEnvFeeQByCodeCurrencyFilter"_s, currencies);
    // filter() passes the index as kind: 0 is fee and EPR together, 1 the fee alone, 2 EPR alone.
    // Inserting or reordering entries changes what the query gets.
    ui.CobEnvFeeListTypeFilter = choice(u"CobEnvFeeListTypeFilter"_s,
                                        {{u"InvRegFeeAndEprCaption"_s, u"Termékdíj + EPR"_s},
                                         {u"InvRegFeeOnlyCaption"_s, u"Csak termékdíj"_s},
                                         {u"InvRegEprOnlyCaption"_s, u"Csak EPR"_s}});
    // The index goes out as the sort order, 0 for the fee code up to 3 for the value, so this
    // sequence must stay in step with the SQL builder.
    ui.CobOrder_EnvFeeList = choice(
        u"CobOrder_EnvFeeList"_s,
        {{u"FeeCodeCaption"_s, u"Díjkód"_s}, {u"DenominationCaption"_s, u"Megnevezés"_s},
         {u"QuantityCaption"_s, u"Mennyiség"_s}, {u"ErtekCaption"_s, u"Érték"_s}});
    for (QComboBox *choice : {ui.CobEnvFeeListTypeFilter, ui.CobOrder_EnvFeeList})
        keepEntriesWhole(choice);
    addRow(layout,
           {ui.DtpEnvFeeQByCodeDateFilter, ui.DtpEnvFeeQByCodeBeginDate, ui.DtpEnvFeeQByCodeEndDate,
            ui.ChbEnvFeeQByCodeProductFilter, ui.EdEnvFeeQByCodeProductFilter,
            ui.BuEnvFeeQByCodeProductFilter, ui.ChbEnvFeeQByCodeCustomerFilter,
            ui.EdEnvFeeQByCodeCustomerFilter, ui.BuEnvFeeQByCodeCustomerFilter,
            ui.CbEnvFeeQByCodeCurrencyFilter, ui.CobEnvFeeListTypeFilter, ui.CobOrder_EnvFeeList});

    ui.KvDBGridXE1 = grid(u"KvDBGridXE1"_s);
    setColumns(ui.KvDBGridXE1,
               {{u"ENVFEECODE"_s, 120, {}},
                {u"CODETYPE"_s, 60, {}},
                {u"NAME"_s, 656, {}},
                {u"SUMPIECES"_s, 70, {}},
                {u"SUMQUANTITY"_s, 125, {}},
                {u"SUMCHARGES"_s, 115, {}},
                {u"SUMCHARGESTAX"_s, 115, {}},
                {u"SUMBRUTTOCHARGES"_s, 115, {}}},
               2);
    // The grid shows the data module's own query object, the same one that refresh() opens and
    // that the export and the print button are given.
    ui.KvDBGridXE1->setDataSet(&m_services.data.EnvFeeCodeListQ);
    layout->addWidget(ui.KvDBGridXE1, 1);
    ui.BuRefreshEnvFeeCodeList =
        button(u"BuRefreshEnvFeeCodeList"_s, {u"RefreshCaption"_s, u"Frissítés"_s},
               [this] { refresh(); });
    ui.BuExportEnvFeeEPRList =
        button(u"BuExportEnvFeeEPRList"_s, {u"ExportShortCaption"_s, u"Export"_s},
               [this] { ExportEnvFeeList(); });
    addRow(layout, {ui.BuRefreshEnvFeeCodeList, ui.BuExportEnvFeeEPRList,
                    printButton(u"BuEnvFeeListPrint"_s, m_services.data.EnvFeeCodeListQ,
                                [this](TReportForm &form) { return printList(form); })});
}

TFeeListPanel::~TFeeListPanel()
{
    // The data set belongs to the data module, not to this panel. The grid is a child widget that
    // Qt deletes after this body has run, so it is still valid here and can let go of the data set
    // first.
    ui.KvDBGridXE1->setDataSet(nullptr);
}

// Sets id, name and tick together so that they cannot disagree. A negative id means no product and
// clears the tick. setChecked() emits no clicked signal, so no selection opens from here.
void TFeeListPanel::setProduct(int id, const QString &name)
{
    m_productId = id;
    ui.EdEnvFeeQByCodeProductFilter->setText(name);
    ui.ChbEnvFeeQByCodeProductFilter->setChecked(id >= 0);
}

// The customer's counterpart of setProduct(), with the same rule that a negative id stands for no
// choice.
void TFeeListPanel::setCustomer(int id, const QString &name)
{
    m_customerId = id;
    ui.EdEnvFeeQByCodeCustomerFilter->setText(name);
    ui.ChbEnvFeeQByCodeCustomerFilter->setChecked(id >= 0);
}

void TFeeListPanel::ChbEnvFeeQByCodeProductFilterClick()
{
    choiceBoxClick(true);
}

void TFeeListPanel::ChbEnvFeeQByCodeCustomerFilterClick()
{
    choiceBoxClick(false);
}

void TFeeListPanel::BuEnvFeeQByCodeProductFilterClick()
{
    chooseButtonClick(true);
}

void TFeeListPanel::BuEnvFeeQByCodeCustomerFilterClick()
{
    chooseButtonClick(false);
}

// Shared by both check boxes; product picks which set of controls and which id is meant. Ticking a
// box without a stored id goes straight on to the selection. With an id of 12 kept from before,
// the tick just brings that choice back into force.
void TFeeListPanel::choiceBoxClick(bool product)
{
    QCheckBox *box =
        product ? ui.ChbEnvFeeQByCodeProductFilter : ui.ChbEnvFeeQByCodeCustomerFilter;
    const bool on = box->isChecked();
    (product ? ui.EdEnvFeeQByCodeProductFilter : ui.EdEnvFeeQByCodeCustomerFilter)->setEnabled(on);
    (product ? ui.BuEnvFeeQByCodeProductFilter : ui.BuEnvFeeQByCodeCustomerFilter)->setEnabled(on);
    if (on && (product ? m_productId : m_customerId) < 0)
        chooseButtonClick(product);
}

// Opens the selection with the present name as its starting text and takes over the record chosen.
// It is reached from the "..." buttons and from a tick that has no id yet.
void TFeeListPanel::chooseButtonClick(bool product)
{
    QLineEdit *name =
        product ? ui.EdEnvFeeQByCodeProductFilter : ui.EdEnvFeeQByCodeCustomerFilter;
    // The select service is a callback that may be unset. That case gives the same empty result as
    // a cancelled selection, so the code below handles both alike.
    const std::optional<SelectedRecord> chosen =
        m_services.select
            ? m_services.select(product ? TInvoiceQueryPage::SelectProduct
                                        : TInvoiceQueryPage::SelectCustomer,
                                name->text())
            : std::nullopt;
    // Without a choice the filter is switched off, even if one was in force before. The stored id
    // and name are left as they are, so ticking the box again reuses them without a new selection.
    if (!chosen) {
        (product ? ui.ChbEnvFeeQByCodeProductFilter : ui.ChbEnvFeeQByCodeCustomerFilter)
            ->setChecked(false);
        name->setEnabled(false);
        (product ? ui.BuEnvFeeQByCodeProductFilter : ui.BuEnvFeeQByCodeCustomerFilter)
            ->setEnabled(false);
        return;
    }
    if (product)
        setProduct(chosen->id, chosen->name);
    else
        setCustomer(chosen->id, chosen->name);
    // The field is narrow and read-only, so the tip carries the name as well.
    name->setToolTip(storedTextTip(chosen->name));
}

RegisterLists::FeeListFilter TFeeListPanel::filter() const
{
    RegisterLists::FeeListFilter f;
    f.dateOn = ui.DtpEnvFeeQByCodeDateFilter->isChecked();
    f.from = ui.DtpEnvFeeQByCodeBeginDate->date();
    f.to = ui.DtpEnvFeeQByCodeEndDate->date();
    // The tick alone is not enough: without a stored id the limit stays off, so a negative id is
    // not used as a product. The customer limit below follows the same rule.
    f.productOn = ui.ChbEnvFeeQByCodeProductFilter->isChecked() && m_productId >= 0;
    f.productId = m_productId;
    f.customerOn = ui.ChbEnvFeeQByCodeCustomerFilter->isChecked() && m_customerId >= 0;
    f.customerId = m_customerId;
    // The combo box holds no ids, so the title shown is resolved through the data module on each
    // call.
    f.currencyId =
        m_services.data.GetValutaIdByName(ui.CbEnvFeeQByCodeCurrencyFilter->currentText());
    f.kind = ui.CobEnvFeeListTypeFilter->currentIndex();
    f.order = ui.CobOrder_EnvFeeList->currentIndex();
    return f;
}

// Folding is queued with a zero timer, so it starts after control returns to the event loop. The
// panel is the timer's context, so a panel destroyed in the meantime cancels it. A product or
// customer limit skips the folding; a date limit does not.
void TFeeListPanel::refresh()
{
    // One snapshot of the controls serves the Tag, the SQL and the decision on folding, so the
    // three agree with each other.
    const RegisterLists::FeeListFilter f = filter();
    DataSet &list = m_services.data.EnvFeeCodeListQ;
    // The labels name the currency the list was built for.
    list.Tag = f.currencyId;
    // A database made at this version by an earlier build keeps no sums: its fee rows are read.
    const bool kept = m_services.data.TableIsExists(u"ENVFEETOTALS"_s);
    // Both builders take the same filter and fill the same data set, so the grid, the export and
    // the print button need not know which source was read. A new output column has to be added to
    // both.
    openList(list, kept ? RegisterLists::feeListSql(f) : RegisterLists::feeListFromFeeRowsSql(f),
             u"ENVFEEID"_s);
    // The sums kept since the last build are folded once the list shows, for the next build.
    if (kept && !f.productOn && !f.customerOn)
        QTimer::singleShot(0, this,
                           [this] { RegisterLists::foldFeeTotals(m_services.data.DataBase); });
}

bool TFeeListPanel::ExportEnvFeeList()
{
    // The filter goes into the file name here; no query is built, and the rows come from the
    // list's data set. Semicolons separate the fields, while the reverse-charge export uses
    // commas.
    const RegisterLists::FeeListFilter f = filter();
    return exportList(
        m_services.data.EnvFeeCodeListQ,
        text(u"InvRegFeeListExportCaption"_s, u"Termékdíj / EPR díj lista exportálása"_s),
        RegisterLists::feeExportFileName(f, ui.EdEnvFeeQByCodeProductFilter->text(),
                                         ui.EdEnvFeeQByCodeCustomerFilter->text(),
                                         ui.CbEnvFeeQByCodeCurrencyFilter->currentText()),
        u';',
        {u"ENVFEECODE"_s, u"CODETYPE"_s, u"NAME"_s, u"SUMPIECES"_s, u"SUMQUANTITY"_s,
         u"SUMCHARGES"_s, u"SUMCHARGESTAX"_s, u"SUMBRUTTOCHARGES"_s});
}

TReverseChargeListPanel::TReverseChargeListPanel(RegisterListPanelServices services,
                                                 QWidget *parent)
    : RegisterListPanel(std::move(services), parent)
{
    setObjectName(u"TREEPaTaxQueries"_s);
    auto *layout = new QVBoxLayout(this);
    const QDate today = QDate::currentDate();
    ui.ChbConverseVatPayListDateFilter = checkBox(u"ChbConverseVatPayListDateFilter"_s,
                                                  {u"DateLimitsCaption"_s, u"Dátumhatárok"_s});
    ui.DtpConverseVatPayListBeginDate =
        dayPicker(u"DtpConverseVatPayListBeginDate"_s, QDate(today.year(), 1, 1));
    ui.DtpConverseVatPayListEndDate = dayPicker(u"DtpConverseVatPayListEndDate"_s, today);
    // The index becomes the sort order in filter(): 0 fulfilment, 1 customer, 2 product, 3 total
    // weight, 4 tax base.
    ui.CobOrder_ConverseVatPayList =
        choice(u"CobOrder_ConverseVatPayList"_s,
               {{u"InvRegFulfilmentCaption"_s, u"Teljesítés"_s},
                {u"VevoCaption"_s, u"Vevő"_s}, {u"ProductFrameCaption"_s, u"Termék"_s},
                {u"InvRegTotalWeightCaption"_s, u"Összsúly"_s},
                {u"AdoAlapCaption"_s, u"Adóalap"_s}},
               2);
    addRow(layout, {ui.ChbConverseVatPayListDateFilter, ui.DtpConverseVatPayListBeginDate,
                    ui.DtpConverseVatPayListEndDate, ui.CobOrder_ConverseVatPayList});
    ui.DbgConverseVatPayList = grid(u"DbgConverseVatPayList"_s);
    setColumns(ui.DbgConverseVatPayList,
               {{u"FULLNUMBER"_s, 100, {}},
                {u"VEVONEV"_s, 160, {}},
                {u"VEVOADOSZAM"_s, 90, {}},
                {u"TELJDAT"_s, 70, {}},
                {u"CIKKNEV"_s, 613, {}},
                {u"SZJ"_s, 60, {}},
                {u"SUMWEIGHT"_s, 80, {}},
                {u"TAXBASE"_s, 100, {}},
                {u"TAXBASEINTHOUSAND"_s, 110, {}}},
               4);
    ui.DbgConverseVatPayList->setDataSet(&m_services.data.ConverseVatPayListQ);
    layout->addWidget(ui.DbgConverseVatPayList, 1);
    ui.BuRefreshConverseVatPayList =
        button(u"BuRefreshConverseVatPayList"_s, {u"RefreshCaption"_s, u"Frissítés"_s},
               [this] { refresh(); });
    ui.BuConverseVatPayListExport =
        button(u"BuConverseVatPayListExport"_s, {u"ExportShortCaption"_s, u"Export"_s},
               [this] { ExportReverseChargeList(); });
    addRow(layout, {ui.BuRefreshConverseVatPayList, ui.BuConverseVatPayListExport,
                    printButton(u"BuConverseVatPayListPreview"_s,
                                m_services.data.ConverseVatPayListQ,
                                [this](TReportForm &form) { return printList(form); })});
    // Connected last, when the entries, the grid and the other controls that refresh() reads are
    // in place. A changed sort order reloads the list at once; changed dates wait for the refresh
    // button.
    connect(ui.CobOrder_ConverseVatPayList, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded(this, [this] { refresh(); }); });
}

TReverseChargeListPanel::~TReverseChargeListPanel()
{
    // As in the fee panel, the grid is released from the data module's query before Qt deletes it
    // as a child.
    ui.DbgConverseVatPayList->setDataSet(nullptr);
}

RegisterLists::ReverseChargeFilter TReverseChargeListPanel::filter() const
{
    RegisterLists::ReverseChargeFilter f;
    f.dateOn = ui.ChbConverseVatPayListDateFilter->isChecked();
    f.from = ui.DtpConverseVatPayListBeginDate->date();
    f.to = ui.DtpConverseVatPayListEndDate->date();
    f.order = ui.CobOrder_ConverseVatPayList->currentIndex();
    return f;
}

// Reloads the list while trying to keep the user's place, since changing the sort order also comes
// through here.
void TReverseChargeListPanel::refresh()
{
    DataSet &list = m_services.data.ConverseVatPayListQ;
    // The invoice number has to be read before openList() replaces the rows. An invalid QVariant
    // marks that there was no current row, and then no positioning is attempted.
    const QVariant kept = list.isActive() && !list.isEmpty()
                              ? QVariant(list.fieldByName(u"FULLNUMBER"_s).asString())
                              : QVariant();
    // If the cursor stood on invoice A-17, the reloaded list is searched for A-17. When new dates
    // have dropped that invoice, the cursor goes to the last row. The search uses the number
    // alone, so with several rows for one invoice the product is not considered.
    openList(list, RegisterLists::reverseChargeSql(filter()), u"CIKKNEV"_s);
    if (!kept.isNull() && !list.locate(u"FULLNUMBER"_s, kept))
        list.last();
}

bool TReverseChargeListPanel::ExportReverseChargeList()
{
    const RegisterLists::ReverseChargeFilter f = filter();
    // Six of the grid's nine columns are exported: the invoice number, the customer's name and the
    // full tax base stay out, and the tax base goes out in thousands.
    return exportList(m_services.data.ConverseVatPayListQ,
                      text(u"InvRegReverseChargeExportCaption"_s,
                           u"Fordított áfás termékek listájának exportálása"_s),
                      RegisterLists::reverseChargeExportFileName(f.from, f.to), u',',
                      {u"VEVOADOSZAM"_s, u"TELJDAT"_s, u"CIKKNEV"_s, u"SZJ"_s, u"SUMWEIGHT"_s,
                       u"TAXBASEINTHOUSAND"_s},
                      true);
}

#include "moc_registerlistpanels.cpp"
