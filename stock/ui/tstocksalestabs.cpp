// The stock page's sold quantities and excess inventory tabs.

#include "stock/ui/tstockframe.h"
#include "foundation/text/numberinput.h"

#include "data/datamodule/fieldreaders.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/choicewidth.h"
#include "foundation/ui/listcommandstate.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/typednumberfield.h"
#include "stock/soldquantities.h"
#include "stock/tstockdataform.h"
#include "stock/ui/stocksearchbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds the tab with an empty list: the rows come with the refresh button or a change of order.
// The combo boxes are left without entries here; salesTexts fills them and must have run before a
// list is made, since an empty box reports index -1 as its type or order.
QWidget *TStockFrame::buildSoldQuantityTab()
{
    auto *tab = named(new QWidget, u"MTsSoldQuantity"_s);
    ui.ChbSoldQuantityInterval = named(new QCheckBox(tab), u"ChbSoldQuantityInterval"_s);
    ui.DtpSoldQuantityIntervalBegin = named(new QDateEdit(QDate::currentDate().addDays(-30), tab),
                                            u"DtpSoldQuantityIntervalBegin"_s);
    ui.DtpSoldQuantityIntervalEnd =
        named(new QDateEdit(QDate::currentDate(), tab), u"DtpSoldQuantityIntervalEnd"_s);
    ui.CobSoldQuantityType = named(new QComboBox(tab), u"CobSoldQuantityType"_s);
    ui.ChbSoldQuantityActiveFilter = named(new QCheckBox(tab), u"ChbSoldQuantityActiveFilter"_s);
    ui.ChbSoldQuantityActiveFilter->setChecked(true);
    ui.ChbSoldQuantityNullFilter = named(new QCheckBox(tab), u"ChbSoldQuantityNullFilter"_s);
    ui.BuRefreshSoldQuantity = named(new QPushButton(tab), u"BuRefreshSoldQuantity"_s);
    ui.BuSoldQuantityExport = named(new QPushButton(tab), u"BuSoldQuantityExport"_s);
    ui.BuSoldQuantityPrint = named(new QPushButton(tab), u"BuSoldQuantityPrint"_s);
    ui.DbgSoldQuantity = named(new TKvDBGridXE(tab), u"DbgSoldQuantity"_s);
    ui.DbgSoldQuantity->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    // Opened before it is bound, so the grid has an active, empty data set to show until the first
    // list is made.
    m_sold->SoldQuantityMT.open();
    ui.DbgSoldQuantity->setDataSet(&m_sold->SoldQuantityMT);
    ui.DbgSoldQuantity->setColumns(
        {GridColumn{u"NOR"_s, {}, 8}, GridColumn{u"PRODUCTNAME"_s, {}, 30},
         GridColumn{u"QUANTITY"_s, {}, 10}, GridColumn{u"QU"_s, {}, 5},
         GridColumn{u"ARTICLENR"_s, {}, 12}, GridColumn{u"BARCODE"_s, {}, 13}});
    // Column 1 is PRODUCTNAME, counted from 0.
    ui.DbgSoldQuantity->setStrechedColumnIndex(1);
    ui.CobSoldQuantityOrder = named(new QComboBox(tab), u"CobSoldQuantityOrder"_s);
    ui.EdSoldQuantitySearch = named(new QLineEdit(tab), u"EdSoldQuantitySearch"_s);
    // Matches the period's check box, which starts unchecked.
    for (QDateEdit *date : {ui.DtpSoldQuantityIntervalBegin, ui.DtpSoldQuantityIntervalEnd})
        date->setEnabled(false);

    auto *top = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.BuSoldQuantityExport, ui.BuSoldQuantityPrint, ui.ChbSoldQuantityInterval,
             ui.DtpSoldQuantityIntervalBegin, ui.DtpSoldQuantityIntervalEnd, ui.CobSoldQuantityType,
             ui.ChbSoldQuantityActiveFilter, ui.ChbSoldQuantityNullFilter,
             ui.BuRefreshSoldQuantity})
        top->addWidget(w);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(ui.CobSoldQuantityOrder);
    bottom->addWidget(ui.EdSoldQuantitySearch, 1);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(top);
    layout->addWidget(ui.DbgSoldQuantity, 1);
    layout->addLayout(bottom);

    // A changed type, unsold filter or period does not make the list again by itself; the user is
    // pointed to the refresh button instead. CreateSoldQuantityList closes this balloon once the
    // list is up to date.
    const auto stale = [this] {
        ShellBalloon::showAtControl(ui.BuRefreshSoldQuantity,
                                    {QString(), text(u"InformationCaption"_s),
                                     text(u"NeedRegenerateListInformation"_s),
                                     BalloonIcon::Information});
    };
    connect(ui.BuRefreshSoldQuantity, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { CreateSoldQuantityList(); }); });
    // A new order makes the whole list again, unlike the filters below. The signal is activated,
    // which a combo box sends for a user's choice and not for setCurrentIndex, so refilling the
    // box in salesTexts starts no query.
    connect(ui.CobSoldQuantityOrder, &QComboBox::activated, this, [this] {
        runGuarded(this, [this] {
            CreateSoldQuantityList();
            // The search looks for product names and works in order 0, so the field is switched
            // off for the other order.
            ui.EdSoldQuantitySearch->setEnabled(ui.CobSoldQuantityOrder->currentIndex() == 0);
        });
    });
    connect(ui.CobSoldQuantityType, &QComboBox::activated, this, stale);
    connect(ui.ChbSoldQuantityNullFilter, &QCheckBox::clicked, this, stale);
    // Reacts to clicked, which a user's click sends and setChecked does not: code that checks this
    // box has to enable the dates itself.
    connect(ui.ChbSoldQuantityInterval, &QCheckBox::clicked, this, [this, stale](bool on) {
        ui.DtpSoldQuantityIntervalBegin->setEnabled(on);
        ui.DtpSoldQuantityIntervalEnd->setEnabled(on);
        stale();
    });
    connect(ui.EdSoldQuantitySearch, &QLineEdit::textChanged, this,
            [this] { runGuarded(this, [this] { searchSold(); }); });
    connect(ui.BuSoldQuantityExport, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { exportSoldQuantity(); }); });
    connectListPrint(ui.BuSoldQuantityPrint, ui.DbgSoldQuantity, m_services.printSoldQuantities);
    return tab;
}

// Laid out like the sold quantities, with a quantity limit and a stock filter added, a period
// starting a year back and no search field. Here too the list stays empty until it is refreshed or
// reordered, and the combo boxes wait for salesTexts.
QWidget *TStockFrame::buildExcessInventoryTab()
{
    auto *tab = named(new QWidget, u"MTsExcessInventory"_s);
    ui.ChbExcessInventoryInterval = named(new QCheckBox(tab), u"ChbExcessInventoryInterval"_s);
    ui.DtpExcessInventoryIntervalBegin =
        named(new QDateEdit(QDate::currentDate().addDays(-365), tab),
              u"DtpExcessInventoryIntervalBegin"_s);
    ui.DtpExcessInventoryIntervalEnd =
        named(new QDateEdit(QDate::currentDate(), tab), u"DtpExcessInventoryIntervalEnd"_s);
    // Starting at "0" gives the limit a valid number from the beginning, so the first refresh is
    // not refused.
    ui.EdExcessInventoryLimit = named(new QLineEdit(u"0"_s, tab), u"EdExcessInventoryLimit"_s);
    ui.CobExcessInventoryType = named(new QComboBox(tab), u"CobExcessInventoryType"_s);
    keepEntriesWhole(ui.CobExcessInventoryType);
    ui.ChbExceptNullStock = named(new QCheckBox(tab), u"ChbExceptNullStock"_s);
    ui.BuRefreshExcessInventory = named(new QPushButton(tab), u"BuRefreshExcessInventory"_s);
    ui.BuExcessInventoryExport = named(new QPushButton(tab), u"BuExcessInventoryExport"_s);
    ui.BuExcessInventoryPrint = named(new QPushButton(tab), u"BuExcessInventoryPrint"_s);
    ui.DbgExcessInventory = named(new TKvDBGridXE(tab), u"DbgExcessInventory"_s);
    ui.DbgExcessInventory->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    m_sold->ExcessInventoryMT.open();
    ui.DbgExcessInventory->setDataSet(&m_sold->ExcessInventoryMT);
    // QU is listed twice on purpose of layout: once after QUANTITY and once after INSTOCK, so that
    // each figure has its unit beside it. Columns of this grid are therefore told apart by
    // position, not by field name.
    ui.DbgExcessInventory->setColumns(
        {GridColumn{u"NOR"_s, {}, 8}, GridColumn{u"PRODUCTNAME"_s, {}, 30},
         GridColumn{u"PRODUCTPRICEDISPLAY"_s, {}, 12}, GridColumn{u"ARTICLENR"_s, {}, 12},
         GridColumn{u"BARCODE"_s, {}, 13}, GridColumn{u"QUANTITY"_s, {}, 9},
         GridColumn{u"QU"_s, {}, 5}, GridColumn{u"INSTOCK"_s, {}, 9}, GridColumn{u"QU"_s, {}, 5},
         GridColumn{u"VALUE"_s, {}, 14}});
    ui.DbgExcessInventory->setStrechedColumnIndex(1);
    ui.CobExcessInventoryOrder = named(new QComboBox(tab), u"CobExcessInventoryOrder"_s);
    for (QDateEdit *date : {ui.DtpExcessInventoryIntervalBegin, ui.DtpExcessInventoryIntervalEnd})
        date->setEnabled(false);

    auto *top = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.BuExcessInventoryExport, ui.BuExcessInventoryPrint, ui.ChbExcessInventoryInterval,
             ui.DtpExcessInventoryIntervalBegin, ui.DtpExcessInventoryIntervalEnd,
             ui.EdExcessInventoryLimit, ui.CobExcessInventoryType, ui.ChbExceptNullStock,
             ui.BuRefreshExcessInventory})
        top->addWidget(w);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(top);
    layout->addWidget(ui.DbgExcessInventory, 1);
    layout->addWidget(ui.CobExcessInventoryOrder);

    for (QObject *source : std::initializer_list<QObject *>{ui.BuRefreshExcessInventory})
        connect(static_cast<QPushButton *>(source), &QPushButton::clicked, this,
                [this] { runGuarded(this, [this] { CreateExcessInventoryList(); }); });
    // The order is applied after the rows are made, in CreateExcessInventoryList, so a new order
    // goes through the same path as a refresh, including the check of the limit.
    connect(ui.CobExcessInventoryOrder, &QComboBox::activated, this,
            [this] { runGuarded(this, [this] { CreateExcessInventoryList(); }); });
    // The dates simply follow the box; a changed period shows in the list at the next refresh.
    connect(ui.ChbExcessInventoryInterval, &QCheckBox::clicked, this, [this](bool on) {
        ui.DtpExcessInventoryIntervalBegin->setEnabled(on);
        ui.DtpExcessInventoryIntervalEnd->setEnabled(on);
    });
    connect(ui.BuExcessInventoryExport, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { exportExcessInventory(); }); });
    connectListPrint(ui.BuExcessInventoryPrint, ui.DbgExcessInventory,
                     m_services.printExcessInventory);
    return tab;
}

// Ties a print button to its grid: the button follows the state of the list's model, and a click
// prints through the given function. The function is held by reference for as long as the
// connection lives, so pass a lasting member such as those of m_services, never a temporary.
void TStockFrame::connectListPrint(QPushButton *button, TKvDBGridXE *list,
                                   const std::function<void(TStockFrame &)> &print)
{
    // Whether there is a print function is read once, here, so m_services has to be filled before
    // the tabs are built.
    enableWhileListed(button, list->dataModel(), bool(print));
    connect(button, &QPushButton::clicked, this, [this, list, &print] {
        runGuarded(this, [this, list, &print] {
            const DataSet *rows = list->dataSet();
            // Asked again at the click, since the data set may have been closed or emptied since;
            // the last test keeps an empty function from being called.
            if (rows && rows->isActive() && !rows->isEmpty() && print)
                print(*this);
        });
    });
}

// Sets the texts of both tabs in the current language and can be run again when it changes: the
// boxes are refilled but keep their chosen entries. The first run is also what gives the boxes
// their entries and default choices.
void TStockFrame::salesTexts()
{
    m_sold->refreshLabels();
    // The codes are joined into the captions: with the codes P and S the first entry ends in "(P +
    // S + ?)", the second in "(P)" and the third in "(S)".
    const QString types[] = {
        text(u"AllCaption"_s) + u" ("_s + text(u"ProductTypeCode"_s) + u" + "_s +
            text(u"ServiceTypeCode"_s) + u" + ?)"_s,
        text(u"ProductTypeCaption"_s) + u" ("_s + text(u"ProductTypeCode"_s) + u")"_s,
        text(u"ServiceTypeCaption"_s) + u" ("_s + text(u"ServiceTypeCode"_s) + u")"_s};
    const auto fill = [](QComboBox *box, const QStringList &items, int fallback) {
        // Read before clear, which resets the index to -1. On the first run the box is empty, the
        // index is -1 and the fallback is taken; later the user's choice is put back, so 2 stays 2
        // in the new language.
        const int index = box->currentIndex();
        // Keeps the box from reporting the passing changes of index while it is emptied and
        // filled.
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(index < 0 ? fallback : index);
    };
    // The position of an entry is its meaning: it goes into the options as the type, 0 for
    // everything, 1 for products, 2 for services. The sold quantities start with everything, the
    // excess inventory with products.
    fill(ui.CobSoldQuantityType, {types[0], types[1], types[2]}, 0);
    fill(ui.CobExcessInventoryType, {types[0], types[1], types[2]}, 1);
    // Here too the position counts: it is handed to setOrder as a number, and searchSold and the
    // search field depend on 0 being the product order. Both boxes start with 1, the volume sold.
    const QStringList orders{text(u"CikkCaption"_s), text(u"VolumeSoldCaption"_s)};
    fill(ui.CobSoldQuantityOrder, orders, 1);
    fill(ui.CobExcessInventoryOrder, orders, 1);
    for (QCheckBox *period : {ui.ChbSoldQuantityInterval, ui.ChbExcessInventoryInterval})
        period->setText(text(u"IntervalCaption"_s));
    ui.ChbSoldQuantityActiveFilter->setText(text(u"SkipInactiveProductsCaption"_s));
    ui.ChbSoldQuantityNullFilter->setText(text(u"SkipUnsoldProductsCaption"_s));
    ui.ChbExceptNullStock->setText(text(u"SkipZeroStockCaption"_s));
    // Tells the meaning of x, the number asked for by the placeholder below: the volume sold is to
    // be at most x.
    ui.EdExcessInventoryLimit->setToolTip(text(u"VolumeSoldCaption"_s) + u" <= x"_s);
    ui.EdExcessInventoryLimit->setPlaceholderText(text(u"LimitCaption"_s) + u" (x)"_s);
    for (QPushButton *refresh : {ui.BuRefreshSoldQuantity, ui.BuRefreshExcessInventory})
        refresh->setText(text(u"RefreshCaption"_s));
    for (QPushButton *exporter : {ui.BuSoldQuantityExport, ui.BuExcessInventoryExport})
        exporter->setText(text(u"ExportShortCaption"_s));
    for (QPushButton *print : {ui.BuSoldQuantityPrint, ui.BuExcessInventoryPrint})
        print->setText(text(u"PrintCaption"_s));
    ui.EdSoldQuantitySearch->setPlaceholderText(text(u"Kereses"_s));
}

// Reads the controls as they stand at the call. Both the list and the suggested name of the export
// file are made from it, so an option added here reaches both.
SoldQuantityOptions TStockFrame::soldQuantityOptions() const
{
    SoldQuantityOptions options;
    options.period = ui.ChbSoldQuantityInterval->isChecked();
    options.from = ui.DtpSoldQuantityIntervalBegin->date();
    options.to = ui.DtpSoldQuantityIntervalEnd->date();
    options.type = ui.CobSoldQuantityType->currentIndex();
    options.activeOnly = ui.ChbSoldQuantityActiveFilter->isChecked();
    options.soldOnly = ui.ChbSoldQuantityNullFilter->isChecked();
    return options;
}

// Fills the same structure as soldQuantityOptions but not the same fields: activeOnly and soldOnly
// keep their defaults, while the stock filter, the webshop orders and the limit are set here.
SoldQuantityOptions TStockFrame::excessInventoryOptions() const
{
    SoldQuantityOptions options;
    options.period = ui.ChbExcessInventoryInterval->isChecked();
    options.from = ui.DtpExcessInventoryIntervalBegin->date();
    options.to = ui.DtpExcessInventoryIntervalEnd->date();
    options.type = ui.CobExcessInventoryType->currentIndex();
    options.inStockOnly = ui.ChbExceptNullStock->isChecked();
    // Without such a function the webshop orders are left out; the first test keeps an empty
    // function from being called.
    options.webshopOrders = m_services.webshopEnabled && m_services.webshopEnabled();
    // An empty limit counts as 0. Text that is no number would become 0 as well, which is why
    // CreateExcessInventoryList refuses it before asking for the options.
    options.limit = readTypedNumber(ui.EdExcessInventoryLimit->text()).number().value_or(0);
    return options;
}

void TStockFrame::CreateSoldQuantityList()
{
    m_sold->CreateSoldQuantityList(soldQuantityOptions());
    // The order is set on the finished rows, by the index of the box.
    SoldQuantityLists::setOrder(m_sold->SoldQuantityMT, ui.CobSoldQuantityOrder->currentIndex());
    // Takes away the hint that the list needs refreshing. If making the list throws, this is not
    // reached and the hint stays.
    ShellBalloon::close();
}

void TStockFrame::CreateExcessInventoryList()
{
    // A limit that is no number (or could be two) is refused in words: no list then.
    if (!ui.EdExcessInventoryLimit->text().trimmed().isEmpty() &&
        !typedNumberOrRefuse(*ui.EdExcessInventoryLimit))
        return;
    // Reached with an empty limit or a readable one, so the options hold either 0 or the number
    // typed.
    m_sold->CreateExcessInventoryList(excessInventoryOptions());
    SoldQuantityLists::setOrder(m_sold->ExcessInventoryMT,
                                ui.CobExcessInventoryOrder->currentIndex());
}

// Runs at each change of the search text and looks for a product name in the list already made; it
// starts no query.
void TStockFrame::searchSold()
{
    DataSet &list = m_sold->SoldQuantityMT;
    const QString typed = ui.EdSoldQuantitySearch->text().trimmed();
    // In the order by volume the text is not searched for and the field's style is left as it is.
    if (ui.CobSoldQuantityOrder->currentIndex() != 0)
        return;
    // Clearing the field, or leaving just spaces in it, also takes away the style of an earlier
    // miss.
    if (typed.isEmpty()) {
        ui.EdSoldQuantitySearch->setStyleSheet(QString());
        return;
    }
    // Part of a name in either case of letters will do, so "bol" can find "Bolt". An inactive list
    // counts as not found and is not searched.
    const bool found =
        list.isActive() && list.locate(u"PRODUCTNAME"_s, typed,
                                       LocateOption::CaseInsensitive | LocateOption::PartialKey);
    // A hit resets the style, so the mark of a miss goes as soon as the text matches again.
    ui.EdSoldQuantitySearch->setStyleSheet(found ? QString() : notFoundSearchStyle());
}

void TStockFrame::exportSoldQuantity()
{
    // Without a file chooser there is no way to ask for a name, and the export does nothing.
    if (!m_services.chooseExportFile)
        return;
    // The suggested name is made from the tab's present options.
    const QString file =
        m_services.chooseExportFile(text(u"SoldQuantityExportCaption"_s),
                                    SoldQuantityLists::soldQuantityFileName(soldQuantityOptions()));
    // An empty name means that no file was chosen, and nothing is written.
    if (!file.isEmpty())
        m_sold->ExportSoldQuantity(file);
}

void TStockFrame::exportExcessInventory()
{
    if (!m_services.chooseExportFile)
        return;
    // The suggested name is fixed here, unlike that of the sold quantities, and does not reflect
    // the period or the limit.
    const QString file = m_services.chooseExportFile(text(u"ExcessInventoryExportCaption"_s),
                                                     u"Elfekvokeszlet.csv"_s);
    if (!file.isEmpty())
        m_sold->ExportExcessInventory(file);
}
