// The invoice list's order box, its quick search by the ordered column and its date search.
#include "invoice/register/ui/tinvoicequerypage.h"

#include "foundation/ui/choicewidth.h"
#include "invoice/register/ui/querypagecontrols.h"
#include "foundation/ui/namedwidget.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/datetimevalue.h"
#include "foundation/text/searchfilter.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QCheckBox>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// The column the quick search looks in, by the order; empty: the order is by a date.
QString searchColumn(int order)
{
    // The cases are the indexes of the order box. Callers test the result for emptiness to choose
    // between the text box and the date picker, so orders 0, 3 and 4, and the -1 of an empty box,
    // all count as date orders.
    switch (order) {
    case 1:
        return u"SORSZAM"_s;
    case 2:
        return u"VEVONEV"_s;
    case 5:
        return u"MEGJEGYZES"_s;
    default:
        return {};
    }
}

// The date column of the date search, by the order.
QString dateColumn(int order)
{
    // Asked only once searchColumn() has given an empty name, so the text orders 1, 2 and 5 do not
    // get here. Order 0 takes the default column.
    switch (order) {
    case 3:
        return u"TELJDAT"_s;
    case 4:
        return u"FIZHATIDO"_s;
    default:
        return u"ROGZDAT"_s;
    }
}

} // namespace

QFrame *TInvoiceQueryPage::buildSearchBar(QWidget *parent)
{
    auto *bar = namedWidget<QFrame>(parent, u"PaSearch_InvoiceList"_s);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    ui.CobOrder_InvoiceList = namedWidget<QComboBox>(bar, u"CobOrder_InvoiceList"_s);
    keepEntriesWhole(ui.CobOrder_InvoiceList);
    ui.EdSearch_InvoiceList = namedWidget<QLineEdit>(bar, u"EdSearch_InvoiceList"_s);
    ui.EdSearch_InvoiceList->setClearButtonEnabled(true);
    ui.DtpSearch_InvoiceList = namedDatePicker(bar, u"DtpSearch_InvoiceList"_s);
    // Set before dateChanged is connected below, so building the bar starts no date search.
    ui.DtpSearch_InvoiceList->setDate(QDate::currentDate());
    layout->addWidget(ui.CobOrder_InvoiceList);
    layout->addWidget(ui.EdSearch_InvoiceList, 1);
    layout->addWidget(ui.DtpSearch_InvoiceList, 1);
    // Qt reports index -1 when the box is emptied. That change, and those made while m_restoring
    // is set, neither store an order nor rebuild the list.
    connect(ui.CobOrder_InvoiceList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && !m_restoring)
            runGuarded(this, [this] { CobOrder_InvoiceListChange(); });
    });
    connect(ui.EdSearch_InvoiceList, &QLineEdit::textChanged, this,
            [this] { runGuarded(this, [this] { EdSearch_InvoiceListChange(); }); });
    connect(ui.DtpSearch_InvoiceList, &QDateEdit::dateChanged, this,
            [this] { runGuarded(this, [this] { DtpSearch_InvoiceListChange(); }); });
    return bar;
}

void TInvoiceQueryPage::CobOrder_InvoiceListChange()
{
    const int order = ui.CobOrder_InvoiceList->currentIndex();
    // The order is stored first because both search slots read it from m_settings and not from the
    // box.
    changeSettings([order](InvoiceListSettings &s) { s.filter.order = order; }, false);
    CreateSzamlalist(ui.ChbValutaGroup->isChecked());
    // The focus goes to the search control of the order; a control that cannot take it is left.
    if (searchColumn(order).isEmpty())
        ui.DtpSearch_InvoiceList->setFocus();
    else
        ui.EdSearch_InvoiceList->setFocus();
}

// Exactly one of the two search controls is shown: order 2 brings the text box, order 3 the date
// picker.
void TInvoiceQueryPage::showSearchControl(int order)
{
    const bool byText = !searchColumn(order).isEmpty();
    ui.EdSearch_InvoiceList->setVisible(byText);
    ui.DtpSearch_InvoiceList->setVisible(!byText);
}

// Paints the search box as hit or miss and keeps the same state in its NotFound property. A miss
// has its own fixed colour; a hit takes the edit box colour of the grid's scheme, or the style's
// standard base colour where the grid has no scheme.
void TInvoiceQueryPage::setSearchColor(bool found)
{
    QPalette palette = ui.EdSearch_InvoiceList->palette();
    // Taken from the style and not from the box's own palette, which may still hold the colour of
    // an earlier miss.
    QColor colour = style()->standardPalette().color(QPalette::Base);
    if (!found)
        colour = toQColor(NotFoundColor);
    else if (ColorScheme *scheme = ui.DbgInvoiceList->ColorDesigner())
        colour = toQColor(scheme->EditBoxColor());
    palette.setColor(QPalette::Base, colour);
    ui.EdSearch_InvoiceList->setPalette(palette);
    ui.EdSearch_InvoiceList->setProperty("NotFound", !found);
}

// Runs on each change of the text. It moves the list's cursor to the matching row and, with the
// new search method, first narrows the list to the matching rows. Nothing happens while the list
// is closed or ordered by a date.
void TInvoiceQueryPage::EdSearch_InvoiceListChange()
{
    DataSet &list = m_services.data.SzlalistQ;
    const QString typed = ui.EdSearch_InvoiceList->text().trimmed();
    const QString column = searchColumn(m_settings.filter.order);
    if (!list.isActive() || column.isEmpty())
        return;
    // An emptied box, or one holding only spaces, lifts the filter and counts as found, so no miss
    // colour stays behind. The cursor is not moved by a search.
    if (typed.isEmpty()) {
        list.setFiltered(false);
        list.setFilter(QString());
        setSearchColor(true);
        return;
    }
    const bool newMethod = m_services.config().GetNewSearchMethod();
    // The invoice number column is never narrowed: there the search only moves the cursor,
    // whatever the setting says.
    const bool narrows = newMethod && column != u"SORSZAM"_s;
    try {
        // The filter goes on before locate(), so the cursor is looked for among the rows that
        // remain.
        if (narrows) {
            list.setFilter(filterTextToSearch(column, typed));
            list.setFiltered(true);
        }
        const bool found = list.locate(column, typed,
                                       LocateOption::CaseInsensitive | LocateOption::PartialKey);
        // When the list is narrowed, any row left by the filter counts as a hit, even if locate()
        // itself matched none.
        setSearchColor(found || (narrows && !list.isEmpty()));
    } catch (const std::exception &) {
        // A text the search cannot read (a number search by letters) finds nothing.
        setSearchColor(false);
    }
}

void TInvoiceQueryPage::DtpSearch_InvoiceListChange()
{
    DataSet &list = m_services.data.SzlalistQ;
    const int order = m_settings.filter.order;
    // In a text order the date picker is hidden, and a change of its date is ignored.
    if (!list.isActive() || !searchColumn(order).isEmpty())
        return;
    const QDate day = ui.DtpSearch_InvoiceList->date();
    // The chosen day is searched from 00:00:00 to 23:59:59, so rows stored with a time of day are
    // matched too. With order 3 and 5 March this asks for the first ID whose TELJDAT lies within 5
    // March.
    const int id = m_services.data.GetFirstIDBetweenDate(
        u"SZLAKIF"_s, dateColumn(order), DateTimeValue::fromDateTime(day, QTime(0, 0, 0)),
        DateTimeValue::fromDateTime(day, QTime(23, 59, 59)));
    // Without a positive ID the cursor stays on its row.
    if (id > 0)
        list.locate(u"ID"_s, id);
}
