/*
 * Carries product picks, scanned barcodes, VAT rates and units into the lines of the open draft,
 * and decides when an edited line is posted, kept or dropped. A pick runs from the searching
 * methods, which position the product list and return a Selection, to takeProduct, which writes
 * the chosen entry or free text into the current line. The draft's datasets are shared with the
 * rest of the editor, so the state of the lines dataset steers nearly every step. A snapshot of a
 * freshly made line lets an untouched one be dropped without a warning.
 */
#include "draftlineentry.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/searchfilter.h"
#include "webshop/wsdataform.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString ProductListNameField = u"NAME"_s;

bool lineEditing(const DataSet &lines)
{
    return lines.state() == DataSetState::Edit || lines.state() == DataSetState::Insert;
}

} // namespace

DraftLineEntry::DraftLineEntry(Environment env)
    : m_entry(std::move(env))
{}

bool DraftLineEntry::grossUnitPrices() const
{
    return m_entry.data.fUnitPriceInBrutto;
}

// Null without a webshop module, which callers must test. A closed list is loaded with the saved
// category and stock filter; an active one is returned as it stands, with its row and text filter.
DataSet *DraftLineEntry::productList()
{
    if (!m_entry.webshop)
        return nullptr;
    DataSet &list = m_entry.webshop->ProductPickList();
    if (!list.isActive()) {
        TConfig &config = m_entry.config();
        m_entry.webshop->RefreshProductListQ(0, config.GetLastCategoryFilterID(),
                                             config.GetOnlyInStockFilterOnProductSelect());
    }
    return &list;
}

// Makes the lines dataset writable and returns false when the draft has no header row. A line
// already being edited is kept; otherwise the current line is reopened, so a pick overwrites it,
// and a new one is appended just when there are none.
bool DraftLineEntry::beginLineEntry()
{
    DataSet &header = m_entry.header;
    DataSet &lines = m_entry.lines;
    if (!header.isActive() || header.isEmpty())
        return false;
    if (!lines.isActive())
        lines.open();
    if (lineEditing(lines))
        return true;
    if (lines.isEmpty())
        lines.append();
    else
        lines.edit();
    return true;
}

// Reads the webshop module without a test, so callers go through productList first. With the list
// on "Screw M4", typed "scr" gives the full name as a chosen entry, while "bolt" stays as typed
// with nothing chosen, unless located is true.
DraftLineEntry::Selection DraftLineEntry::selectionFor(const QString &typed, bool located) const
{
    Selection shown;
    shown.located = located;
    DataSet &list = m_entry.webshop->ProductListQ;
    shown.listEmpty = !list.isActive() || list.isEmpty();
    const QString current =
        shown.listEmpty ? QString() : list.fieldByName(ProductListNameField).asString();
    if (!shown.listEmpty && (located || current.toUpper().startsWith(typed.toUpper()))) {
        shown.enterText = current;
        shown.entryChosen = true;
    } else {
        shown.enterText = typed;
    }
    return shown;
}

DraftLineEntry::Selection DraftLineEntry::searchProduct(const QString &text)
{
    DataSet *list = productList();
    if (!list)
        return Selection{false, text, false, true};
    // The filter is set before the search below, which then runs on the narrowed list. Otherwise
    // filtering is switched off, so that rows hidden by an earlier search come back.
    if (m_entry.config().GetNewSearchMethod() && !text.isEmpty()) {
        list->setFilter(filterTextToSearch(ProductListNameField, text));
        list->setFiltered(true);
    } else {
        list->setFiltered(false);
    }
    bool oneRow = false;
    bool located =
        !text.isEmpty() && m_entry.data.LocateInputValue(text, *list, ProductListNameField, oneRow);
    if (text.isEmpty() && !list->isEmpty())
        list->first();
    Selection shown = selectionFor(text, located);
    // The only listed entry counts as found even when it does not begin with the text.
    if (!located && oneRow) {
        shown = selectionFor(text, true);
    }
    return shown;
}

DraftLineEntry::Selection DraftLineEntry::locateProduct(const QString &field, const QString &text,
                                                        bool partial)
{
    DataSet *list = productList();
    if (!list)
        return Selection{false, text, false, true};
    bool located = false;
    if (!text.isEmpty())
        located = partial ? list->locate(field, text,
                                         LocateOption::CaseInsensitive | LocateOption::PartialKey)
                          : list->locate(field, text);
    // An empty text is a prefix of any name, so without a match selectionFor would choose whatever
    // row the list stands on; the reset below prevents that.
    Selection shown = selectionFor(QString(), located);
    if (!located) {
        shown.enterText = QString();
        shown.entryChosen = false;
    }
    return shown;
}

DraftLineEntry::Selection DraftLineEntry::moveProductList(int rows, const QString &text)
{
    DataSet *list = productList();
    if (!list)
        return Selection{false, text, false, true};
    // An empty list is skipped because std::clamp needs an upper bound not below 1. In a list of
    // 10, row 8 moved by 5 stops at 10, and row 3 moved by -10 stops at 1.
    if (!list->isEmpty()) {
        const int target = std::clamp(list->recNo() + rows, 1, list->recordCount());
        list->setRecNo(target);
    }
    return selectionFor(text, !list->isEmpty());
}

DraftLineEntry::Taken DraftLineEntry::takeProduct(const QString &enterText)
{
    DataSet *list = productList();
    if (!list || !beginLineEntry()) {
        closeProductList();
        return Taken::Nothing;
    }
    TDataForm &data = m_entry.data;
    DataSet &lines = m_entry.lines;
    Taken taken = Taken::Nothing;
    // The text must equal the current row's name exactly, case included; anything else that is not
    // blank is entered as free text.
    const bool entry =
        !list->isEmpty() && list->fieldByName(ProductListNameField).asString() == enterText;
    if (entry) {
        const int productId = int(list->fieldByName(u"ID"_s).asInteger());
        DataSet &products = m_entry.webshop->ProductT();
        if (!products.isActive())
            products.open();
        // The two calls below get no product argument, so the product table has to stand on the
        // chosen row before they run.
        if (products.locate(u"ID"_s, productId)) {
            data.CikkBeir();
            data.KapcsoltCikkBeir();
            taken = Taken::Product;
        }
    } else if (!enterText.trimmed().isEmpty()) {
        data.CikkTorol(m_entry.draftNumber, enterText);
        taken = Taken::FreeText;
    }
    closeProductList();
    // An incomplete line stays open for editing, without the warning saveLine would give.
    if (taken != Taken::Nothing && lineEditing(lines) && data.TetelKitoltve(lines))
        lines.post();
    return taken;
}

void DraftLineEntry::closeProductList()
{
    if (m_entry.webshop) {
        m_entry.webshop->ProductListQ.setFiltered(false);
        m_entry.webshop->CustomerListQ.setFiltered(false);
    }
}

void DraftLineEntry::refreshProductList()
{
    if (m_entry.webshop)
        m_entry.webshop->ReopenProductListQ();
}

QList<DraftLineEntry::Category> DraftLineEntry::categories() const
{
    QList<Category> found;
    Cursor cursor =
        m_entry.data.DataBase.openCursor(u"SELECT ID, NAME FROM CATEGORY ORDER BY CORDER, NAME"_s);
    while (cursor.next())
        found.append({int(cursor.toInt(0)), cursor.toString(1)});
    return found;
}

// The choice is stored even without a webshop module, and productList uses it when it loads a
// closed list. A negative category is stored as 0.
void DraftLineEntry::setProductFilter(int categoryId, bool onlyInStock)
{
    TConfig &config = m_entry.config();
    config.SetLastCategoryFilterID(std::max(0, categoryId));
    config.SetOnlyInStockFilterOnProductSelect(onlyInStock);
    if (m_entry.webshop)
        m_entry.webshop->RefreshProductListQ(0, std::max(0, categoryId), onlyInStock);
}

QVariantList DraftLineEntry::lineValues() const
{
    const DataSet &lines = m_entry.lines;
    QVariantList values;
    for (int at = 0; at < lines.fieldCount(); ++at)
        values.append(lines.field(at).value());
    return values;
}

// True means the caller may move to another line; false means an incomplete line is still being
// edited. An empty snapshot never matches, so such a line goes through saveLine.
bool DraftLineEntry::leaveLine()
{
    DataSet &lines = m_entry.lines;
    // The new line made here that nothing was written into since (the pick panel left with
    // Esc) is no line yet.
    if (lines.state() == DataSetState::Insert && !m_newLineValues.isEmpty() &&
        lineValues() == m_newLineValues) {
        m_newLineValues.clear();
        lines.cancel();
        return true;
    }
    m_newLineValues.clear();
    return !lineEditing(lines) || saveLine();
}

bool DraftLineEntry::newLine()
{
    DataSet &header = m_entry.header;
    DataSet &lines = m_entry.lines;
    if (!header.isActive() || header.isEmpty())
        return false;
    if (!lines.isActive())
        lines.open();
    // The line before has to be settled first; when it is incomplete, no new one is appended and
    // the user stays on it.
    if (!leaveLine())
        return false;
    try {
        lines.append();
    } catch (...) {
        // A line whose defaults could not be given (the server away) is not left half made:
        // the next line starts whole.
        if (lines.state() == DataSetState::Insert)
            lines.cancel();
        throw;
    }
    // Taken after the append, so defaults already filled in count as untouched and the first
    // changed value makes the line worth saving.
    m_newLineValues = lineValues();
    return true;
}

void DraftLineEntry::deleteLine()
{
    DataSet &lines = m_entry.lines;
    if (!lines.isActive())
        return;
    if (lines.state() == DataSetState::Insert) {
        lines.cancel();
        return;
    }
    if (lines.isEmpty())
        return;
    // Pending changes are dropped first, then the stored row is removed. A line still being
    // inserted has no stored row, so the cancel above is enough.
    if (lines.state() == DataSetState::Edit)
        lines.cancel();
    lines.remove();
}

// Also true when there was nothing to save; false just when the line is incomplete, which then
// remains in editing.
bool DraftLineEntry::saveLine()
{
    TDataForm &data = m_entry.data;
    DataSet &lines = m_entry.lines;
    if (!lines.isActive() || !lineEditing(lines))
        return true;
    if (!data.TetelKitoltve(lines)) {
        // A line the user tried to save stays until he completes or deletes it.
        m_newLineValues.clear();
        if (m_entry.lineIncomplete)
            m_entry.lineIncomplete(m_entry.text(u"WarningCaption"_s) + u"!"_s,
                                   m_entry.text(u"MissingDataInformation"_s) + u" ("_s +
                                       m_entry.text(m_entry.lineCaptionKey) + u")"_s,
                                   itWarning);
        return false;
    }
    lines.post();
    return true;
}

// An unknown barcode returns false before any line is touched. A product already in the draft gets
// no second line: 2 on the line and 3 scanned make 5.
bool DraftLineEntry::addItemByBarcode(const QString &barcode, int quantity)
{
    TDataForm &data = m_entry.data;
    DataSet &header = m_entry.header;
    if (!m_entry.webshop || barcode.isEmpty() || !header.isActive() || header.isEmpty())
        return false;
    DataSet &products = m_entry.webshop->ProductT();
    if (!products.isActive())
        products.open();
    if (!products.locate(u"BARCODE"_s, barcode))
        return false;
    const qint64 productId = products.fieldByName(u"ID"_s).asInteger();
    DataSet &lines = m_entry.lines;
    if (!lines.isActive())
        lines.open();
    // The edited line is settled before locate moves to another row; if it is incomplete, the scan
    // is not entered.
    if (!leaveLine())
        return false;
    if (lines.locate(u"CIKKAZO"_s, productId)) {
        lines.edit();
        Field &amount = lines.fieldByName(u"MENNYISEG"_s);
        amount.setAsFloat(amount.asFloat() + quantity);
        lines.post();
        return true;
    }
    lines.append();
    // The product's data goes in first, so the scanned quantity is the last value written before
    // the post.
    data.CikkBeir();
    lines.fieldByName(u"MENNYISEG"_s).setAsFloat(quantity);
    lines.post();
    return true;
}

// Leaves the line in editing, so posting is up to the caller. An empty dataset is accepted while
// its first line is being inserted.
void DraftLineEntry::takeVatRate(DataSet &lines, int taxId, double rate)
{
    if (!lines.isActive() || (lines.isEmpty() && lines.state() != DataSetState::Insert))
        return;
    if (!lineEditing(lines))
        lines.edit();
    // The key's rule reads the rate from the VAT table; the picked row's rate stands.
    lines.fieldByName(u"AFAAZO"_s).setAsInteger(taxId);
    lines.fieldByName(u"AFA"_s).setAsFloat(rate);
}

void DraftLineEntry::takeUnit(DataSet &lines, int unitId, const QString &unit)
{
    if (!lines.isActive() || (lines.isEmpty() && lines.state() != DataSetState::Insert))
        return;
    if (!lineEditing(lines))
        lines.edit();
    lines.fieldByName(u"ME"_s).setAsString(unit);
    // The unit's key is written just where the lines have such a field; the name is set in either
    // case.
    if (Field *id = lines.findField(u"MEID"_s))
        id->setAsInteger(unitId);
}
