// The invoice summary of the query tree: its filters, the matching invoices listed in the panel
// and previewed as the printed summary.
#include "invoice/register/ui/tsalesfigurepanels.h"

#include "foundation/ui/choicewidth.h"

#include "invoice/register/statistics/invoicesummary.h"

#include "data/datamodule/tdataform.h"
#include "data/lists/queries.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/typednumberfield.h"
#include "printing/lists/registerreports.h"
#include "foundation/dataset/displayformat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A bound's text as the box shows the stored value, as the program writes numbers in every
// language (read back alike): two decimals with a fraction, else whole.
QString boundText(double value)
{
    // The test for a whole number picks the pattern: 2500 is written without decimals, 2500.5 with
    // two. A longer fraction is rounded in the box only.
    return DisplayFormat::formatNumber(value, value == qint64(value) ? u"#,##0"_s
                                                                     : u"#,##0.00"_s);
}

} // namespace

// Builds the panel from top to bottom. buildCommon() has to come first because the rows below use
// its date controls, and each group's dependent controls are made before the check box that takes
// them.
TInvoiceSumPanel::TInvoiceSumPanel(SalesFigureServices services, QWidget *parent)
    : TSalesFigurePanel(std::move(services), SalesFigure::Summary, parent)
{
    setObjectName(u"TREEPaInvoiceSum"_s);
    auto *layout = new QVBoxLayout(this);
    buildCommon(layout, true);
    TConfig &c = config();
    // The index is stored and later becomes p.DateType. BuCreateOsszesitesClick() tests it for 3,
    // the paid date, so the entries cannot change places freely.
    ui.CobDateFilterType_ossz = choice(
        u"CobDateFilterType_ossz"_s,
        {{u"SzlakeltCaption"_s, u"Issuing date"_s}, {u"TeljkeltCaption"_s, u"Fulfilment"_s},
         {u"FizhatCaption"_s, u"Payment date"_s}, {u"FizetveCaption"_s, u"Paid"_s}},
        c.GetDateLimitType_On_Osszesites(), [this](int i) {
            if (config().GetDateLimitType_On_Osszesites() != i)
                config().SetDateLimitType_On_Osszesites(i);
        });
    keepEntriesWhole(ui.CobDateFilterType_ossz);
    // toggled only reports changes, so the state at the start is set by hand.
    ui.CobDateFilterType_ossz->setEnabled(common.datumhatar->isChecked());
    connect(common.datumhatar, &QCheckBox::toggled, ui.CobDateFilterType_ossz,
            &QWidget::setEnabled);
    common.dateRange->addWidget(ui.CobDateFilterType_ossz);

    auto *choices = new QHBoxLayout();
    layout->addLayout(choices);
    makeChoice(m_product, u"ossz_cikk"_s, TInvoiceQueryPage::SelectProduct,
               {u"CikkCaption"_s, u"Product"_s}, c.GetCikkSelected_On_Osszegzes(),
               [this](bool on) { config().SetCikkSelected_On_Osszegzes(on); });
    makeChoice(m_customer, u"ossz_vevo"_s, TInvoiceQueryPage::SelectCustomer,
               {u"VevoCaption"_s, u"Customer"_s}, c.GetVevoSelected_On_Osszegzes(),
               [this](bool on) { config().SetVevoSelected_On_Osszegzes(on); });
    // Unlike product and customer, the category has no setting: it starts switched off and its
    // change is not stored.
    makeChoice(m_category, u"InvoiceSumCategory"_s, TInvoiceQueryPage::SelectCategory,
               {u"CategoryCaption"_s, u"Category"_s}, false, {});
    for (const Choice *one : {&m_product, &m_customer, &m_category}) {
        choices->addWidget(one->box);
        choices->addWidget(one->name);
        choices->addWidget(one->select);
    }
    ui.CbCurrencyList_InvoiceSum = choice(u"CbCurrencyList_InvoiceSum"_s, currencies(), 0, {});
    ui.ChBossz_valuta = checkBox(u"ChBossz_valuta"_s, {u"ValutaCaption"_s, u"Currency"_s},
                                 false, {}, {ui.CbCurrencyList_InvoiceSum});
    choices->addWidget(ui.ChBossz_valuta);
    choices->addWidget(ui.CbCurrencyList_InvoiceSum);
    choices->addStretch(1);

    auto *bounds = new QHBoxLayout();
    layout->addLayout(bounds);
    // Makes one bound box. The setter and getter come as member pointers, so the same code serves
    // the amount and the quantity bounds, each with its own setting.
    const auto bound = [this](const QString &name, double stored,
                              void (TConfig::*store)(const double &),
                              double (TConfig::*read)() const) {
        auto *edit = namedWidget<QLineEdit>(this, name);
        edit->setText(boundText(stored));
        edit->setMaximumWidth(90);
        // editingFinished comes with Enter or when the focus leaves, not at each key, so a
        // half-typed number is neither stored nor refused.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, store, read] {
            runGuarded(this, [&] {
                // An emptied box is put back from the setting; text that is no number, or could
                // be two, is refused in words and stays in the box.
                if (const std::optional<double> value = readBound(edit->text()))
                    (config().*store)(*value);
                else if (edit->text().trimmed().isEmpty())
                    edit->setText(boundText((config().*read)()));
                else
                    refuseTypedNumber(edit, edit->text());
            });
        });
        return edit;
    };
    ui.Eossz_osszeg_tol = bound(u"Eossz_osszeg_tol"_s, c.GetOsszegTol_On_Osszesites(),
                                &TConfig::SetOsszegTol_On_Osszesites,
                                &TConfig::GetOsszegTol_On_Osszesites);
    ui.Eossz_osszeg_ig = bound(u"Eossz_osszeg_ig"_s, c.GetOsszegIg_On_Osszesites(),
                               &TConfig::SetOsszegIg_On_Osszesites,
                               &TConfig::GetOsszegIg_On_Osszesites);
    ui.CBossz_brutto = checkBox(u"CBossz_brutto"_s, {u"BruttoCaption"_s, u"Gross"_s},
                                c.GetBrutto_On_Osszesites(),
                                [this](bool on) { config().SetBrutto_On_Osszesites(on); });
    // The two bounds and the gross box are passed as the controls that belong to this check box,
    // hence their creation before it.
    ui.ChBossz_osszeg =
        checkBox(u"ChBossz_osszeg"_s, {u"ErtekCaption"_s, u"Amount"_s},
                 c.GetUseOsszLimit_On_Osszesites(),
                 [this](bool on) { config().SetUseOsszLimit_On_Osszesites(on); },
                 {ui.Eossz_osszeg_tol, ui.Eossz_osszeg_ig, ui.CBossz_brutto});
    ui.Eossz_mennyiseg_tol = bound(u"Eossz_mennyiseg_tol"_s, c.GetMennyTol_On_Osszesites(),
                                   &TConfig::SetMennyTol_On_Osszesites,
                                   &TConfig::GetMennyTol_On_Osszesites);
    ui.Eossz_mennyiseg_ig = bound(u"Eossz_mennyiseg_ig"_s, c.GetMennyIg_On_Osszesites(),
                                  &TConfig::SetMennyIg_On_Osszesites,
                                  &TConfig::GetMennyIg_On_Osszesites);
    ui.ChBossz_mennyiseg =
        checkBox(u"ChBossz_mennyiseg"_s, {u"MennyisegCaption"_s, u"Quantity"_s},
                 c.GetUseMennyLimit_On_Osszesites(),
                 [this](bool on) { config().SetUseMennyLimit_On_Osszesites(on); },
                 {ui.Eossz_mennyiseg_tol, ui.Eossz_mennyiseg_ig});
    // The index is stored and also handed to CreateOsszesites() as the order of the rows, so the
    // places of the entries matter.
    ui.CoBossz_rendezettseg = choice(
        u"CoBossz_rendezettseg"_s,
        {{u"DatumCaption"_s, u"Date"_s}, {u"SorszamCaption"_s, u"Invoice number"_s},
         {u"VevoCaption"_s, u"Customer"_s}, {u"TeljkeltCaption"_s, u"Date of perf."_s},
         {u"NoteCaption"_s, u"Remark"_s}},
        c.GetOrderBy_On_Osszegzes(), [this](int i) { config().SetOrderBy_On_Osszegzes(i); });
    ui.BuCreateOsszesites =
        button(u"BuCreateOsszesites"_s,
               {u"CreateSummaryButtonCaption"_s, u"Összesítés készítése"_s},
               [this] { BuCreateOsszesitesClick(); });
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.ChBossz_osszeg, ui.Eossz_osszeg_tol, ui.Eossz_osszeg_ig, ui.CBossz_brutto,
             ui.ChBossz_mennyiseg, ui.Eossz_mennyiseg_tol, ui.Eossz_mennyiseg_ig,
             ui.CoBossz_rendezettseg, ui.BuCreateOsszesites})
        bounds->addWidget(w);
    bounds->addStretch(1);

    common.list =
        figureList({{u"VevoCaption"_s, u"Customer"_s}, {u"TotalBruttoCaption"_s, u"Gross"_s}});
    // The vertical header numbers the listed rows.
    common.list->verticalHeader()->show();
    layout->addWidget(common.list, 1);
    // Has to be last: it reads the three choices and sets the quantity box and the button, all of
    // which must exist. It also gives them their first enabled state from the stored check marks.
    CheckSummaryFilter();
}

TInvoiceSumPanel::~TInvoiceSumPanel() = default;

// A negative id means no product and switches the filter off; 0 and above switch it on. The name
// is set before the box, so it is already in place when the box reports its change.
void TInvoiceSumPanel::setProduct(int id, const QString &name)
{
    m_product.id = id;
    m_product.name->setText(name);
    m_product.box->setChecked(id >= 0);
    CheckSummaryFilter();
}

void TInvoiceSumPanel::setCustomer(int id, const QString &name)
{
    m_customer.id = id;
    m_customer.name->setText(name);
    // The rule is the same as for the product: setCustomer(-1, {}) empties the name and switches
    // the filter off.
    m_customer.box->setChecked(id >= 0);
    CheckSummaryFilter();
}

// Tells whether the summary can be made and sets the button to match. It must run after any change
// of a choice, as the setters do.
bool TInvoiceSumPanel::CheckSummaryFilter()
{
    bool result = true;
    // A choice that is switched on needs a name that is not blank. The name is tested, not the id,
    // and a choice that is off may stay empty.
    for (const Choice *one : {&m_product, &m_customer, &m_category})
        if (one->box->isChecked() && one->name->text().trimmed().isEmpty())
            result = false;
    // Quantity bounds need a product.
    ui.ChBossz_mennyiseg->setEnabled(m_product.box->isChecked());
    ui.BuCreateOsszesites->setEnabled(result);
    return result;
}

// Describes the filters for the printed summary from the controls as they stand at the call.
// Bounds are passed as typed and not as the numbers read from them.
QString TInvoiceSumPanel::filterCaption() const
{
    SummaryFilterTexts f;
    f.customerOn = m_customer.box->isChecked();
    f.customer = m_customer.name->text();
    f.productOn = m_product.box->isChecked();
    f.product = m_product.name->text();
    f.categoryOn = m_category.box->isChecked();
    f.category = m_category.name->text();
    f.dateOn = common.datumhatar->isChecked();
    // The date kind goes as an index, counted as in p.DateType; the other choices go as their
    // shown text.
    f.dateKind = ui.CobDateFilterType_ossz->currentIndex();
    const auto shortDate = [](const QDate &d) { return DisplayFormat::printDate(d); };
    f.from = shortDate(common.tol->date());
    f.to = shortDate(common.ig->date());
    f.paidOn = common.fizetve->isChecked();
    f.paid = common.fizetveState->currentText();
    f.payModeOn = common.fizmod->isChecked();
    f.payMode = common.fizmodState->currentText();
    f.typeOn = common.szlatip->isChecked();
    f.type = common.szlatipState->currentText();
    // Disabling the quantity box leaves its check mark in place, so both states are asked. Checked
    // but with no product, it stays out of the caption.
    f.quantityOn = ui.ChBossz_mennyiseg->isChecked() && ui.ChBossz_mennyiseg->isEnabled();
    f.quantityFrom = ui.Eossz_mennyiseg_tol->text();
    f.quantityLabel = ui.ChBossz_mennyiseg->text();
    f.quantityTo = ui.Eossz_mennyiseg_ig->text();
    f.amountOn = ui.ChBossz_osszeg->isChecked();
    f.amountFrom = ui.Eossz_osszeg_tol->text();
    f.amountLabel = ui.ChBossz_osszeg->text();
    f.amountTo = ui.Eossz_osszeg_ig->text();
    f.order = ui.CoBossz_rendezettseg->currentText();
    return summaryFilterCaption(f, [this](const QString &key) { return text(key, key); });
}

// The row count of the last summary made. A click that is refused before the query leaves it
// unchanged.
int TInvoiceSumPanel::summaryRowCount() const
{
    return m_summaryRows;
}

// Turns the panel's controls into query parameters, runs the query, lists the rows and offers them
// for preview. Any refusal comes before the query, so the earlier list then stays.
void TInvoiceSumPanel::BuCreateOsszesitesClick()
{
    if (!CheckSummaryFilter())
        return;
    TInvParams p;
    // Gives every parameter its starting value, so it has to come before the assignments below.
    TInvoices::InitParams(p);
    p.DateType = ui.CobDateFilterType_ossz->currentIndex();
    // Fills in the filters shared by the sales panels, among them the date limit read below. The
    // deposit state it returns goes on to the query.
    const DepositState deposit = applySalesFilter(p, commonFilter(), SalesFigure::Summary);
    p._Fizmod = common.fizmod->isChecked();
    p.Fizmod = common.fizmodState->currentText();
    // The paid date range follows the date range of the panel.
    p.FizDateFrom = p.DateFrom;
    p.FizDateTo = p.DateTo;
    // The paid dates are limited only when the date limit is on and its kind is 3. With a January
    // limit on kind 0 they run from 1900-01-01 to 9999-12-31; on kind 3 they are January too.
    if (!p._DateLimit || p.DateType != 3) {
        p.FizDateFrom = DateTimeValue::fromDate(QDate(1900, 1, 1));
        p.FizDateTo = DateTimeValue::fromDate(QDate(9999, 12, 31));
    }
    const bool byProduct = m_product.box->isChecked();
    const bool byCustomer = m_customer.box->isChecked();
    // An id chosen earlier stays in the choice after its box is switched off, so -1 is passed in
    // its place.
    p.CikkID = byProduct ? m_product.id : -1;
    p.VevoID = byCustomer ? m_customer.id : -1;
    p.CategoryID = m_category.box->isChecked() ? m_category.id : -1;
    p.Brutto = ui.CBossz_brutto->isChecked();
    // The currency's id is filled in either way; this flag carries whether the filter is on.
    p._CurrencyID = ui.ChBossz_valuta->isChecked();
    p.CurrencyID =
        m_services.data.GetValutaIdByName(ui.CbCurrencyList_InvoiceSum->currentText());
    // Reads one bound. The flag is set only when the text is a number and the filter is on, so an
    // empty box leaves that side open: 1000 and an empty upper box give _MinPrice true with 1000
    // and _MaxPrice false.
    const auto readInto = [](QLineEdit *edit, bool on, bool &flag, double &value) {
        flag = false;
        if (const std::optional<double> read = readBound(edit->text())) {
            value = *read;
            flag = on;
        }
    };
    // A bound in use that is no number (or could be two) is refused in words: no list then.
    const bool amounts = ui.ChBossz_osszeg->isChecked();
    // Quantities count only with a product, since the quantity box can stay checked after the
    // product is switched off.
    const bool quantitiesOn = ui.ChBossz_mennyiseg->isChecked() && m_product.box->isChecked();
    // All four boxes are checked before any is read into the parameters, and the first refusal
    // ends the click. Empty boxes pass as open bounds, and boxes of a filter that is off are not
    // looked at.
    for (const auto &[edit, on] : {std::pair{ui.Eossz_osszeg_tol, amounts},
                                   std::pair{ui.Eossz_osszeg_ig, amounts},
                                   std::pair{ui.Eossz_mennyiseg_tol, quantitiesOn},
                                   std::pair{ui.Eossz_mennyiseg_ig, quantitiesOn}})
        if (on && !edit->text().trimmed().isEmpty() && !typedNumberOrRefuse(*edit))
            return;
    readInto(ui.Eossz_osszeg_tol, amounts, p._MinPrice, p.MinPrice);
    readInto(ui.Eossz_osszeg_ig, amounts, p._MaxPrice, p.MaxPrice);
    const bool quantities = ui.ChBossz_mennyiseg->isChecked() && byProduct;
    readInto(ui.Eossz_mennyiseg_tol, quantities, p._MinQy, p.MinQy);
    readInto(ui.Eossz_mennyiseg_ig, quantities, p._MaxQy, p.MaxQy);

    SummaryQueries queries =
        CreateOsszesites(m_services.data.DataBase, summaryType(byProduct, byCustomer), p, deposit,
                         ui.CoBossz_rendezettseg->currentIndex());
    // The data set is kept in the member because the preview below refers to it by reference. It
    // lives until the next summary takes its place.
    m_summary = std::move(queries.list);
    DataSet &list = *m_summary;
    list.open();
    QList<FigureRow> rows;
    for (list.first(); !list.eof(); list.next())
        rows.append({list.fieldByName(u"VEVONEV"_s).asString(),
                     list.fieldByName(u"SUMBRUTTO"_s).asFloat()});
    m_summaryRows = int(rows.size());
    showRows(rows, 2);
    // Without a preview service, or without rows, the list in the panel is the whole result.
    if (m_services.previewReport && !rows.isEmpty()) {
        // The caption is made now and copied into the callback, so later changes to the filters do
        // not alter the text of this summary.
        const QString caption = filterCaption();
        QString books;
        // An id of "0" among the books stands for all of them, and so does a missing service.
        // Otherwise the ids are listed: 2 and 5 give "2, 5".
        if (m_services.bookIds && !m_services.bookIds().contains(u"0"_s))
            books = m_services.bookIds().join(u", "_s);
        else
            books = text(u"AllCaption"_s, u"all"_s);
        m_services.previewReport([&list, caption, books](TReportForm &form) {
            return printInvoiceSummary(form, list, caption, books);
        });
    }
}
