// The stock page's movement list of one product.

#include "stock/ui/tstockframe.h"
#include "foundation/text/numberinput.h"
#include "foundation/ui/storedtext.h"
#include "stock/ui/tselectinventoryform.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tbaseform.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/tselectform.h"
#include "stock/stockmovementlist.h"
#include "stock/tstockdataform.h"
#include "webshop/wsdataform.h"
#include "foundation/dataset/displayformat.h"
#include "foundation/ui/typednumberfield.h"

#include <QCheckBox>
#include <QCursor>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The movement list's columns: field, title's text key (or the title itself), width.
struct MovementColumn
{
    const char16_t *field;
    // movementTexts decides by the ending: a title ending in "Caption" is a key to look up,
    // another one is shown as it stands.
    const char16_t *title;
    int width;
};

// The order is relied on by number elsewhere: buildMovementTab stretches column 1 (Tipusnev) and
// SetStockMovementList hides column 8 (StockPriceDisplay). Inserting a column before either means
// changing those numbers too.
const std::array<MovementColumn, 10> &movementColumns()
{
    static const std::array<MovementColumn, 10> columns{{
        {u"Datum", u"DatumCaption", 13},
        {u"Tipusnev", u"BizonylatPluszSorszamCaption", 30},
        {u"Mennyiseg", u"MennyisegCaption", 8},
        {u"ME", u"MECaption", 5},
        {u"Mozgasirany", u"(?)", 3},
        {u"Keszlet", u"LocaleStockCaption", 9},
        {u"WSKeszlet", u"WebshopStockCaption", 9},
        {u"SumKeszlet", u"SumStockCaption", 11},
        {u"StockPriceDisplay", u"StockPriceCaption", 14},
        {u"Note", u"...", 4},
    }};
    return columns;
}

} // namespace

void TStockFrame::movementTexts()
{
    // Titled again with every change of language: the page is built before its language is
    // bound.
    int index = 0;
    // The counter runs in step with the table, which is also the order the columns were given to
    // the grid. "MECaption" is looked up in the current language, while "(?)" and "..." go in
    // unchanged.
    for (const MovementColumn &column : movementColumns()) {
        const QString title = QString::fromUtf16(column.title);
        ui.DbgStockMove->setColumnTitle(index++,
                                        title.endsWith(u"Caption"_s) ? text(title) : title);
    }
}

// Builds the controls, binds the grid to the movement data set and connects the signals, but makes
// no list; the first one comes when a product is chosen. m_movements must exist by now, because
// the grid is handed the address of its data set.
QWidget *TStockFrame::buildMovementTab()
{
    auto *tab = named(new QWidget, u"MTsStockMovement"_s);
    ui.BuStockMoveList = named(new QPushButton(tab), u"BuStockMoveList"_s);
    ui.E_Termeknev_Keszletmozgas = named(new QLineEdit(tab), u"E_Termeknev_Keszletmozgas"_s);
    ui.E_Termeknev_Keszletmozgas->setReadOnly(true);
    ui.BuSelectProduct = named(new QPushButton(tab), u"BuSelectProduct"_s);
    ui.ChB_KeszletmozgasDatum = named(new QCheckBox(tab), u"ChB_KeszletmozgasDatum"_s);
    ui.DTP_KeszletmozgasDatumTol = named(new QDateEdit(tab), u"DTP_KeszletmozgasDatumTol"_s);
    ui.DTP_KeszletmozgasDatumIg = named(new QDateEdit(tab), u"DTP_KeszletmozgasDatumIg"_s);
    ui.DTP_KeszletmozgasDatumTol->setDate(QDate::currentDate().addDays(-30));
    ui.DTP_KeszletmozgasDatumIg->setDate(QDate::currentDate());
    ui.E_StartKeszlet = named(new QLineEdit(u"0"_s, tab), u"E_StartKeszlet"_s);
    ui.BuCreate_keszletmozgas = named(new QPushButton(tab), u"BuCreate_keszletmozgas"_s);
    ui.BuSelectLeltar = named(new QPushButton(tab), u"BuSelectLeltar"_s);
    // Choosing an inventory needs a product, so the button waits for setMovementProduct to enable
    // it.
    ui.BuSelectLeltar->setEnabled(false);
    ui.ChB_NemMozgatoBizonylatok = named(new QCheckBox(tab), u"ChB_NemMozgatoBizonylatok"_s);
    // The opening stock and the period's check box are released by setMovementProduct, the two
    // dates by the check box itself. This keeps the dates in step with the box, which starts
    // unchecked.
    for (QWidget *off :
         std::initializer_list<QWidget *>{ui.E_StartKeszlet, ui.DTP_KeszletmozgasDatumTol,
                                          ui.DTP_KeszletmozgasDatumIg, ui.ChB_KeszletmozgasDatum})
        off->setEnabled(false);
    ui.DbgStockMove = named(new TKvDBGridXE(tab), u"DbgStockMove"_s);
    ui.DbgStockMove->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    ui.DbgStockMove->setDataSet(&m_movements->keszletmozgasMT);
    QList<GridColumn> columns;
    // The titles stay empty here; movementTexts fills them in.
    for (const MovementColumn &column : movementColumns())
        columns.append(GridColumn{QString::fromUtf16(column.field), {}, column.width});
    ui.DbgStockMove->setColumns(columns);
    // Has to follow setColumns, as the titles are set by column number and need the columns in
    // place.
    movementTexts();
    ui.DbgStockMove->setStrechedColumnIndex(1);
    ui.DbgStockMove->OnDrawColumnCell = [this](const TKvGridDrawCell &cell) {
        drawMovementCell(cell);
    };
    connect(ui.DbgStockMove, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        runGuarded(this, [this, &index] { movementCellClicked(index); });
    });
    const auto label = [tab](QLabel *&member, const QString &name) {
        member = named(new QLabel(tab), name);
    };
    label(ui.PaStartDate, u"PaStartDate"_s);
    label(ui.PaStartCert, u"PaStartCert"_s);
    label(ui.PaEndDate, u"PaEndDate"_s);
    label(ui.PaEndCert, u"PaEndCert"_s);
    label(ui.PaStartKeszlet, u"PaStartKeszlet"_s);
    label(ui.PaFinalKeszlet, u"PaFinalKeszlet"_s);
    ui.PaStockPriceSumContainer = named(new QFrame(tab), u"PaStockPriceSumContainer"_s);
    ui.PaStockPriceSum = named(new QLabel(ui.PaStockPriceSumContainer), u"PaStockPriceSum"_s);
    // The button and the sum are children of the container, so hiding the container in
    // SetStockMovementList hides both.
    ui.IM_Balloon = named(new QPushButton(u"¤"_s, ui.PaStockPriceSumContainer), u"IM_Balloon"_s);
    auto *sum = new QHBoxLayout(ui.PaStockPriceSumContainer);
    sum->addWidget(ui.PaStockPriceSum);
    sum->addWidget(ui.IM_Balloon);

    auto *top = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.BuStockMoveList, ui.E_Termeknev_Keszletmozgas, ui.BuSelectProduct,
             ui.ChB_KeszletmozgasDatum, ui.DTP_KeszletmozgasDatumTol, ui.DTP_KeszletmozgasDatumIg,
             ui.E_StartKeszlet, ui.BuCreate_keszletmozgas, ui.BuSelectLeltar,
             ui.ChB_NemMozgatoBizonylatok})
        top->addWidget(w);
    auto *footer = new QGridLayout;
    footer->addWidget(ui.PaStartDate, 0, 0);
    footer->addWidget(ui.PaStartCert, 0, 1);
    footer->addWidget(ui.PaStartKeszlet, 0, 2);
    footer->addWidget(ui.PaEndDate, 1, 0);
    footer->addWidget(ui.PaEndCert, 1, 1);
    footer->addWidget(ui.PaFinalKeszlet, 1, 2);
    // Spans both footer rows beside the opening line (row 0) and the closing line (row 1).
    footer->addWidget(ui.PaStockPriceSumContainer, 0, 3, 2, 1);
    // The document labels take the spare width.
    footer->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(top);
    layout->addWidget(ui.DbgStockMove, 1);
    layout->addLayout(footer);

    connect(ui.BuSelectProduct, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { chooseMovementProduct(); }); });
    connect(ui.BuSelectLeltar, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { selectMovementInventory(); }); });
    connect(ui.BuCreate_keszletmozgas, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            // This button is not switched off while no product is chosen, so the missing product
            // (id 0) is answered here with a warning at the product's name instead of a query for
            // product 0.
            if (KeszletMozgasCikkId == 0) {
                ShellBalloon::showAtControl(ui.E_Termeknev_Keszletmozgas,
                                            {QString(), text(u"WarningCaption"_s) + u"!"_s,
                                             text(u"StockNoProductChosenWarning"_s),
                                             BalloonIcon::Warning});
                return;
            }
            CreateKeszletMozgas();
        });
    });
    // Uses toggled and not clicked, so that the dates are also enabled when
    // selectMovementInventory checks the box from code.
    connect(ui.ChB_KeszletmozgasDatum, &QCheckBox::toggled, this, [this](bool on) {
        ui.DTP_KeszletmozgasDatumTol->setEnabled(on);
        ui.DTP_KeszletmozgasDatumIg->setEnabled(on);
    });
    // The text is fetched at the moment of the click, so it belongs to the list made last.
    connect(ui.IM_Balloon, &QPushButton::clicked, this, [this] {
        ShellBalloon::showAtPoint(QCursor::pos(),
                                  {QString(), text(u"StockPriceByCurrencyCaption"_s),
                                   m_movements->GetStockValueText(), BalloonIcon::Information});
    });
    // The print function is passed as the member itself, because connectListPrint keeps a
    // reference to it.
    connectListPrint(ui.BuStockMoveList, ui.DbgStockMove, m_services.printMovements);
    return tab;
}

// The product comes from the chooser in the services when there is one, otherwise from a selection
// form opened here over the product view. Either way the text now in the name field is handed on
// as the starting search, and a cancelled choice leaves the present product and its list alone.
void TStockFrame::chooseMovementProduct()
{
    std::optional<ChosenStockProduct> chosen;
    const QString typed = ui.E_Termeknev_Keszletmozgas->text();
    if (m_services.chooseProduct) {
        chosen = m_services.chooseProduct(typed);
    } else {
        DataSet &products = m_services.ws.ProductViewT();
        if (!products.isActive())
            products.open();
        TSelectForm form(this);
        form.setDataSets({&m_services.ws.CustomerT(), &products, &m_services.ws.CategoryT});
        form.DbgSelect()->setDataSet(&products);
        const QStringList columns{u"NAME"_s, u"ARTICLENR"_s, u"BARCODE"_s};
        for (int i = 0; i < columns.size(); ++i)
            form.DbgSelect()->setColumnFieldName(i, columns.at(i));
        form.Epos()->setText(typed);
        // OK on an empty list chooses nothing, since there is no row to read. The choice is read
        // from the data set's current row, so this must come before the index is changed below.
        if (form.exec() == mrOk && !products.isEmpty())
            chosen = ChosenStockProduct{fieldInt(products, u"ID"_s), rowInt(products, u"WEBID"_s),
                                        fieldText(products, u"NAME"_s)};
        // The form ends with this block while the data set lives on, so the grid lets go of it
        // first. The index is then set by name, which leaves the shared product view in the same
        // order after OK and after cancel.
        form.DbgSelect()->setDataSet(nullptr);
        products.setIndexName(u"NAME_IDX"_s);
    }
    if (chosen)
        setMovementProduct(*chosen);
}

// Starts the movement list at a chosen inventory: its date becomes the beginning of the period,
// the end date stays as it was, and the list is made again.
void TStockFrame::selectMovementInventory()
{
    if (KeszletMozgasCikkId == 0)
        return;
    TSelectInventoryForm form(m_services.stock, *Provider(), this);
    form.InitLeltarList(ui.E_Termeknev_Keszletmozgas->text(), KeszletMozgasCikkId);
    if (form.exec() != mrOk)
        return;
    ui.DTP_KeszletmozgasDatumTol->setDate(form.SelectedLeltarDate.date());
    // Enabled here as well, because setMovementProduct leaves the box off when the main form is
    // reported as not active.
    ui.ChB_KeszletmozgasDatum->setEnabled(true);
    // Checking the box fires toggled, which enables the two dates; if it was already checked no
    // signal comes and they are enabled already. CreateKeszletMozgas reads this box, so it has to
    // be set before the call.
    ui.ChB_KeszletmozgasDatum->setChecked(true);
    CreateKeszletMozgas();
}

// Makes the product the current one, releases the controls that depend on it and lists its
// movements at once. The ids and the fields are set first because CreateKeszletMozgas takes its
// query from them.
void TStockFrame::setMovementProduct(const ChosenStockProduct &product)
{
    KeszletMozgasCikkId = product.id;
    KeszletMozgasCikkWSId = product.webId;
    ui.E_Termeknev_Keszletmozgas->setText(product.name);
    ui.E_Termeknev_Keszletmozgas->setToolTip(storedTextTip(product.name));
    ui.E_StartKeszlet->setEnabled(true);
    // The opening stock typed for the previous product must not be counted into this one's
    // figures.
    ui.E_StartKeszlet->setText(u"0"_s);
    ui.BuCreate_keszletmozgas->setEnabled(true);
    ui.BuSelectLeltar->setEnabled(true);
    ui.ChB_NemMozgatoBizonylatok->setEnabled(true);
    // Without such a function the main form counts as active; the first test also keeps an empty
    // function from being called.
    if (!m_services.mainFormActive || m_services.mainFormActive())
        ui.ChB_KeszletmozgasDatum->setEnabled(true);
    CreateKeszletMozgas();
}

// Gathers the query from the controls, has m_movements fill its data set and then renews the
// footer. It is reached from the create button, from a new product and from a chosen inventory, so
// a rule for the query belongs here and not in the callers.
void TStockFrame::CreateKeszletMozgas()
{
    StockMovementQuery query;
    query.productId = KeszletMozgasCikkId;
    query.webId = KeszletMozgasCikkWSId;
    query.withUnmoved = ui.ChB_NemMozgatoBizonylatok->isChecked();
    // The dates are passed on in either case; this flag tells whether a period was asked for.
    query.dateRange = ui.ChB_KeszletmozgasDatum->isChecked();
    query.from = ui.DTP_KeszletmozgasDatumTol->date();
    query.to = ui.DTP_KeszletmozgasDatumIg->date();
    // An opening stock that is no number (or could be two) is refused in words: no list then.
    if (!ui.E_StartKeszlet->text().trimmed().isEmpty() &&
        !typedNumberOrRefuse(*ui.E_StartKeszlet))
        return;
    // An empty field passes the check above and ends up as 0 through value_or.
    query.openingStock = readTypedNumber(ui.E_StartKeszlet->text()).number().value_or(0);
    m_services.dialogs.InitProgress(1, text(u"WaitingStat"_s));
    bool stockItem = false;
    try {
        stockItem = m_movements->Create(query);
    } catch (...) {
        m_services.dialogs.StopProgress();
        throw;
    }
    m_services.dialogs.StopProgress();
    // A false answer brings a warning but does not end the method: the footer is still renewed, so
    // it does not keep the figures of the product before.
    if (!stockItem) {
        ShellBalloon::showAtControl(ui.E_Termeknev_Keszletmozgas,
                                    {QString(), text(u"WarningCaption"_s) + u"!"_s,
                                     text(u"StockServiceChosenWarning"_s), BalloonIcon::Warning});
    }
    showMovementFooter();
}

// Describes the two ends of the list: the first row gives the starting date and document, the last
// row the closing ones, and m_movements gives the stock before and after.
void TStockFrame::showMovementFooter()
{
    DataSet &list = m_movements->keszletmozgasMT;
    const QString unit = m_services.data.GetMEbyCikkazo(KeszletMozgasCikkId);
    const auto stockLine = [&](const QString &key, double value) {
        return text(key) + u": "_s + m_movements->stockText(value) + u"  "_s + unit + u" "_s;
    };
    ui.PaStartKeszlet->setText(stockLine(u"StartKeszletCaption"_s, m_movements->openingStock()));
    ui.PaFinalKeszlet->setText(stockLine(u"FinalKeszletCaption"_s, m_movements->closingStock()));
    // These stay empty when the list has no rows, which clears the labels left by an earlier list.
    QString startDate, startCert, endDate, endCert;
    if (list.isActive() && !list.isEmpty()) {
        list.first();
        startDate = u" "_s +
                    rowValue(list, u"Datum"_s).toDate().toString(DisplayFormat::screenDateFormat());
        startCert = u" "_s + fieldText(list, u"Tipusnev"_s);
        list.last();
        endDate = u" "_s +
                  rowValue(list, u"Datum"_s).toDate().toString(DisplayFormat::screenDateFormat());
        endCert = u" "_s + fieldText(list, u"Tipusnev"_s);
        // Reading the last row moved the data set's cursor, so it is put back to the first row.
        list.first();
    }
    ui.PaStartDate->setText(startDate);
    ui.PaStartCert->setText(startCert);
    ui.PaEndDate->setText(endDate);
    ui.PaEndCert->setText(endCert);
    // The breakdown by currency is offered from two currencies up; with one it would add nothing
    // to the sum beside it.
    ui.IM_Balloon->setVisible(m_movements->valueByCurrency().size() > 1);
    ui.PaStockPriceSum->setText(text(u"StockPriceSumCaption"_s) + u": "_s +
                                m_movements->GetStockValueSumText() + u" "_s);
}

// Shows or hides the price column and the price sum together, by one setting. Without a
// configuration both are hidden.
void TStockFrame::SetStockMovementList()
{
    TConfig *c = config();
    const bool gross = c && c->GetBruttoPriceInStockMovement();
    ui.PaStockPriceSumContainer->setVisible(gross);
    // 8 is the place of StockPriceDisplay in movementColumns, counted from 0.
    ui.DbgStockMove->setColumnHidden(8, !gross);
    // Comes last, so that the resize works with the price column already shown or hidden.
    ui.DbgStockMove->ForceResize();
}
