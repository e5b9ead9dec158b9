#pragma once

#include "foundation/shared/mainparams.h"

#include <QList>
#include <QVariant>
#include <QString>

#include <functional>

class DataSet;
class TConfig;
class TDataForm;
class TWSDataForm;

// The line entry of a document page's draft: the input panel's search over the webshop module's
// product pick list, list moves, taking the chosen product (or a free-text line) into the
// draft's current line through the data module's entry, the line buttons and the addition by
// barcode. The invoice page and the other document pages each own one over their drafts.
class DraftLineEntry
{
public:
    struct Environment
    {
        TDataForm &data;
        TWSDataForm *webshop = nullptr; // null: no pick list
        std::function<TConfig &()> config;
        DataSet &header; // the page's draft header and lines
        DataSet &lines;
        int draftNumber = 1; // the pages' number of the kind (CikkTorol)
        // A line that misses a required field: the page shows the balloon at its grid.
        std::function<void(const QString &title, const QString &text, TInformationType icon)>
            lineIncomplete;
        std::function<QString(const QString &key)> text;
        QString lineCaptionKey; // the balloon's name of a line
    };

    explicit DraftLineEntry(Environment env);

    // What the input panel shows after a search or a move of the list.
    struct Selection
    {
        bool located = false;     // the typed text found an entry (or the list holds one row)
        QString enterText;        // what Enter would take: the entry's name or the typed text
        bool entryChosen = false; // enterText is the current entry (its edit button is on)
        bool listEmpty = true;
    };

    // The page's draft header and the data module's number of its kind.
    DataSet &header() const { return m_entry.header; }
    DataSet &lines() const { return m_entry.lines; }
    int draftNumber() const { return m_entry.draftNumber; }
    // The product pick list (null without the webshop module); opened when closed.
    // Unit prices are entered gross (the data module's unit-price mode).
    bool grossUnitPrices() const;
    DataSet *productList();
    // Puts the current line of the draft into edit, appending one when the draft has no line.
    // False without an open draft.
    bool beginLineEntry();
    // The typed name: with the "new search method" the list is narrowed to names containing the
    // text in any case; the first name beginning with the text becomes current.
    Selection searchProduct(const QString &text);
    // The article-number field (partial, any case) or the barcode field (exact) locates the list
    // without narrowing it.
    Selection locateProduct(const QString &field, const QString &text, bool partial);
    // Moves the list by rows (Page Up/Down: 7, Up/Down: 1); the moved-to entry is the choice.
    Selection moveProductList(int rows, const QString &text);
    // Enter: the current entry when enterText is its name, else a free-text line named
    // enterText. The line is posted when it is complete. The list's filter is switched off.
    enum class Taken { Nothing, Product, FreeText };
    Taken takeProduct(const QString &enterText);
    // Esc or a close without taking: the list's filter is switched off.
    void closeProductList();
    // The list read again with its query as it stands (products changed elsewhere).
    void refreshProductList();

    // The pick list's filters: the product categories to choose from, and reopening the list
    // with a category (0: every category) and only products in stock; both are remembered
    // (LastCategoryFilterID, OnlyInStockFilterOnProductSelect) for the next opening.
    struct Category
    {
        int id = 0;
        QString name;
    };
    QList<Category> categories() const;
    void setProductFilter(int categoryId, bool onlyInStock);

    // The line buttons: a new line (false without a draft), delete the current one, post the
    // edited one (false, with the balloon, when it misses a required field).
    bool newLine();
    void deleteLine();
    bool saveLine();
    // The product with exactly this barcode: a line that has it is raised by quantity, else a
    // new line of it with that quantity is added. False, with nothing changed, for an unknown
    // barcode or without a draft.
    bool addItemByBarcode(const QString &barcode, int quantity);

    // The picked VAT rate (the VAT table's row) or unit (the unit table's) into the current line
    // of these lines; nothing without a line.
    static void takeVatRate(DataSet &lines, int taxId, double rate);
    static void takeUnit(DataSet &lines, int unitId, const QString &unit);

protected:
    Environment m_entry;

private:
    Selection selectionFor(const QString &typed, bool located) const;
    // Before another line: the edited one posted (false, with the balloon, when it misses a
    // required field), the new line made here dropped while nothing was written into it.
    bool leaveLine();
    QVariantList lineValues() const;

    QVariantList m_newLineValues; // the new line's values as newLine made it
};
