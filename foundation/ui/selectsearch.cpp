/*
 * Turns the dialog's chosen search entry into an index and a locate call on the dataset behind the
 * grid. activate picks the entries by comparing that dataset with the known ones, setEntry records
 * the choice and switches the index, and search looks in the column with the entry's number. The
 * datasets and column fields have to be set before these calls.
 */
#include "foundation/ui/selectsearch.h"

#include "foundation/dataset/dataset.h"

using namespace Qt::StringLiterals;

SelectSearch::SearchList SelectSearch::activate(int productSearchBy)
{
    m_enableBarcodeSearch = false;
    SearchList list;
    if (m_dataSet && m_dataSet == m_dataSets.customers) {
        list.keys = {u"NameCaption"_s, u"CityCaption"_s, u"TaxNumberCaption"_s};
        list.selected = 0;
    } else if (m_dataSet && m_dataSet == m_dataSets.productView) {
        m_enableBarcodeSearch = true;
        list.keys = {u"NameCaption"_s, u"CikkszamCaption"_s, u"VonalkodCaption"_s};
        // The setting counts from 1 and the entries from 0: 2 selects entry 1, while 0 or 4
        // selects none. m_entry changes only through setEntry.
        list.selected = productSearchBy >= 1 && productSearchBy <= 3 ? productSearchBy - 1 : -1;
    } else {
        list.selected = m_entry; // the entries of the previous use stay
    }
    list.enabled = !(m_dataSet && m_dataSet == m_dataSets.categories);
    return list;
}

void SelectSearch::setEntry(int entry)
{
    m_entry = entry;
    if (!m_dataSet)
        return;
    if (m_dataSet == m_dataSets.productView) {
        // An entry other than 1 or 2, -1 included, falls back to the name index.
        m_dataSet->setIndexName(entry == 1   ? u"ARTICLENR_IDX"_s
                                : entry == 2 ? u"BARCODE_IDX"_s
                                             : u"NAME_IDX"_s);
    } else if (m_dataSet == m_dataSets.customers) {
        m_dataSet->setIndexName(entry == 1   ? u"CITY_IDX"_s
                                : entry == 2 ? u"TAXNR_IDX"_s
                                             : u"NAME_IDX"_s);
    }
}

bool SelectSearch::barcodeMode() const
{
    return m_enableBarcodeSearch && m_dataSet && m_dataSet == m_dataSets.productView &&
           m_entry == 2;
}

QString SelectSearch::entryField() const
{
    return m_entry >= 0 && m_entry < m_columnFields.size() ? m_columnFields.at(m_entry) : QString();
}

SelectSearch::Result SelectSearch::search(const QString &text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return Result::Empty;
    // Typed text moves nothing in barcode mode; barcodeSearch does the lookup there.
    if (barcodeMode())
        return Result::Ignored;
    const QString field = entryField();
    if (!m_dataSet || !m_dataSet->isActive() || !m_dataSet->findField(field))
        return Result::Ignored;
    // A value the field cannot hold, or a handler that fails while scrolling, is no match.
    try {
        return m_dataSet->locate(field, wanted,
                                 LocateOption::CaseInsensitive | LocateOption::PartialKey)
                   ? Result::Found
                   : Result::NotFound;
    } catch (const DataSetError &) {
        return Result::Ignored;
    }
}

SelectSearch::Result SelectSearch::barcodeSearch(const QString &text)
{
    // The barcode column is fixed at 2, whatever entry is chosen; with fewer than three columns
    // the name is empty.
    const QString field = m_columnFields.value(2);
    if (!m_dataSet || !m_dataSet->isActive() || !m_dataSet->findField(field))
        return Result::Ignored;
    // Unlike search, this asks for neither a partial key nor case-insensitive matching.
    return m_dataSet->locate(field, text.trimmed()) ? Result::Found : Result::NotFound;
}

void SelectSearch::repositionDataSets()
{
    for (DataSet *dataSet : {m_dataSets.productView, m_dataSets.customers}) {
        if (!dataSet || !dataSet->isActive() || dataSet->isEmpty())
            continue;
        const Bookmark bookmark = dataSet->bookmark();
        if (bookmark.isValid())
            dataSet->gotoBookmark(bookmark);
    }
}
