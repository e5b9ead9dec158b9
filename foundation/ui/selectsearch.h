#pragma once

#include <QString>
#include <QStringList>

class DataSet;

// The webshop datasets the search-and-select dialog knows by name: they decide its search
// entries and indexes.
struct SelectDataSets
{
    DataSet *customers = nullptr;   // the customer list
    DataSet *productView = nullptr; // the product view
    DataSet *categories = nullptr;  // the category list
};

// The search of the search-and-select dialog over the dataset behind its grid: the search entries
// per dataset, the index each entry sets, the incremental search on the entry's column and the
// barcode search of the product view.
class SelectSearch
{
public:
    enum class Result {
        Empty,    // nothing to look for: the box shows the found colour
        Found,    // the dataset stands on the first match
        NotFound, // no record matches: the box shows the not-found colour
        Ignored,  // no search ran (barcode mode, or no usable entry): the box stays as it is
    };

    void setDataSets(const SelectDataSets &dataSets) { m_dataSets = dataSets; }
    const SelectDataSets &dataSets() const { return m_dataSets; }
    // The dataset behind the grid and the field names of the grid's columns 0, 1 and 2.
    void setDataSet(DataSet *dataSet) { m_dataSet = dataSet; }
    DataSet *dataSet() const { return m_dataSet; }
    void setColumnFields(const QStringList &fields) { m_columnFields = fields; }

    // The search list as the dialog's activation fills it. keys empty: the list keeps its
    // entries (the category list); selected -1: no entry.
    struct SearchList
    {
        QStringList keys;
        int selected = -1;
        bool enabled = true;
    };
    // productSearchBy: the setting (1 name, 2 article number, 3 barcode).
    SearchList activate(int productSearchBy);

    // The search entry chosen; sets the product view's or the customer list's index.
    void setEntry(int entry);
    int entry() const { return m_entry; }
    // The product view searched by its barcode entry.
    bool barcodeMode() const;

    Result search(const QString &text);
    Result barcodeSearch(const QString &text);
    // Puts the product view and the customer list on their own current records again, so that
    // the controls bound to them follow the choice.
    void repositionDataSets();

private:
    QString entryField() const;

    SelectDataSets m_dataSets;
    DataSet *m_dataSet = nullptr;
    QStringList m_columnFields;
    int m_entry = -1;
    bool m_enableBarcodeSearch = false;
};
