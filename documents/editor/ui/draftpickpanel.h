#pragma once

#include "documents/editor/customerpicklist.h"
#include "documents/editor/draftlineentry.h"

#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class CustomerGroupFilter;
class ProductPickFilters;
class DataSet;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class TKorvProvider;
class TKvDBGridXE;

// The floating pick panel of a document page (PaInputValue): the products matching the typed
// name (or article number, or barcode) for the current line, or the customers matching the typed
// partner name for the header. The list follows the typing; Up/Down move one row, Page Up/Down
// seven; Enter (or the take button, a double click, leaving the panel) takes the current row, or
// the typed text when it matches no row; Esc leaves. The taking is the line entry's and the
// customer list's; the page hears how the panel closed.
class DraftPickPanel : public QFrame
{
    Q_OBJECT
public:
    enum class Mode { Products, Customers };
    struct Result
    {
        Mode mode = Mode::Products;
        bool escaped = false;
        bool edited = false; // the row's editor ran (the edit button); nothing else was taken
        DraftLineEntry::Taken product = DraftLineEntry::Taken::Nothing;
        CustomerPickList::Taken customer = CustomerPickList::Taken::Nothing;
    };
    struct Hooks
    {
        DraftLineEntry *lines = nullptr;
        CustomerPickList *customers = nullptr;
        std::function<TConfig &()> config;
        // The editors of the row under the cursor (unset: the edit button stays disabled); each
        // checks the user's right itself and answers true on OK.
        std::function<bool(int productId)> editProduct;
        std::function<bool(int customerId)> editCustomer;
        // The dunning letters of the customer under the cursor (the warning mark's click).
        std::function<void(int customerId, const QString &name)> showDunning;
        // Esc in customer mode: the key that opened the panel, put back into the partner name.
        std::function<QString()> firstKey;
        // The page's own taking of the customer shown (e.g. with its own checks and editor);
        // unset: the customer list takes it into the draft's header.
        std::function<CustomerPickList::Taken(const QString &enterText)> takeCustomer;
        // The same for Esc over the customers (firstKey: the key that opened the panel).
        std::function<void(const QString &firstKey)> cancelCustomer;
        // Where the product panel stands (a point of the parent) over the item grid; unset:
        // near the grid's left edge, centred on it.
        std::function<QPoint(const QSize &panel, const QRect &itemGrid)> placeProducts;
        std::function<void(const Result &)> closed;
    };
    DraftPickPanel(QWidget *parent, Hooks hooks);

    // Opens over the products: centred over the item grid (its geometry in the parent), the
    // start text in the box chosen by the setting "ProductSearchBy". False when there is no
    // list or no draft.
    bool openProducts(const QString &startText, const QRect &itemGrid);
    // Opens over the customers where place puts a panel of that size (a point of host, or of
    // the panel's own parent), the start text in the name box. A host other than the own
    // parent carries the panel until the next opening over the products.
    bool openCustomers(const QString &startText,
                       const std::function<QPoint(const QSize &panel)> &place,
                       QWidget *host = nullptr);
    // Closes: taking the current row or the typed text, or leaving (Esc).
    void close(bool take);
    // Runs the search of the focused box again (the name box when none has the focus), e.g.
    // after the page's filters changed the product list; only while open over the products.
    void searchAgain();
    // Lets go of the list it shows without closing (the data module goes away).
    void release();
    bool isOpen() const { return !isHidden(); }
    Mode mode() const { return m_mode; }
    void translate(const TKorvProvider &texts);
    // The key of the text shown over an empty list of partners (before translate).
    void setCustomerInfoKey(const QString &key);
    // The editors of the row under the cursor (the edit button).
    void setEditors(std::function<bool(int productId)> product,
                    std::function<bool(int customerId)> customer);
    void setCustomerTaking(std::function<CustomerPickList::Taken(const QString &)> take,
                           std::function<void(const QString &firstKey)> cancel);
    void setProductPlace(std::function<QPoint(const QSize &, const QRect &)> place);
    // A row of the page's own product filters, shown under the list while over the products
    // (the panel takes it over).
    void setProductFilters(QWidget *row);
    // The shared product filters and details (category, in stock, detail switch): a changed
    // filter searches the panel's typed text again, the switch resizes the panel; loaded from
    // the settings at every opening over the products.
    void setProductFilters(ProductPickFilters *filters);
    // The page's own details of the product under the cursor, on the right of the list while
    // over the products; refresh(chosen) runs whenever the list shows another row.
    void setProductDetails(QWidget *details, std::function<void(bool chosen)> refresh);
    // The customer-group filter under the list while over the customers (unticked at every
    // close).
    void enableCustomerGroupFilter();
    // Leaving a column of the item grid: an open product panel takes what it shows.
    void columnLeft();
    // The size again from the setting "InputvalueDetail" (the detail switch was toggled).
    void resizeByDetail();

    QLineEdit *nameBox() const { return m_name; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool key(QLineEdit *box, int key, bool atEnd, bool atStart);
    void search();
    void moveList(int rows);
    void show(const DraftLineEntry::Selection &shown);
    void show(const CustomerPickList::Selection &shown);
    void showEntry(const QString &text, bool chosen, bool listEmpty);
    void setSearchFields(bool articleBox, bool barcodeBox, bool customers);
    void setDetail(bool customers, bool detailed);
    void editRow();
    void focusLeft(QWidget *now);
    void guarded(const std::function<void()> &work);
    void moveTo(QWidget *host);
    // The details cover (PaInputvalueDetailsHider) over the product details.
    void coverDetails(bool covered);

    Hooks m_hooks;
    Mode m_mode = Mode::Products;
    bool m_closing = false;
    bool m_barcodeEnterArmed = false;
    QLineEdit *m_name = nullptr, *m_article = nullptr, *m_barcode = nullptr;
    QLabel *m_articleCaption = nullptr, *m_barcodeCaption = nullptr;
    TKvDBGridXE *m_grid = nullptr;
    QLabel *m_enterText = nullptr, *m_more = nullptr, *m_info = nullptr, *m_note = nullptr;
    QToolButton *m_warning = nullptr;
    QWidget *m_home = nullptr, *m_filters = nullptr;
    QHBoxLayout *m_filterRow = nullptr, *m_listRow = nullptr;
    QWidget *m_productDetails = nullptr;
    CustomerGroupFilter *m_groupFilter = nullptr;
    std::function<void(bool chosen)> m_productDetailsShown;
    QPushButton *m_edit = nullptr, *m_take = nullptr, *m_refresh = nullptr;
    ProductPickFilters *m_productFilters = nullptr;
    QFrame *m_detailsCover = nullptr;
    QString m_productInfo, m_customerInfo;
    QString m_customerInfoKey = QStringLiteral("NewCustomerEnterInformation");
    QStringList m_titles; // name, article number, barcode
    // The customer details beside the list: account, tax number, address, phone, discount
    // (caption and value each).
    QScrollArea *m_customerDetailsPlace = nullptr;
    QFrame *m_customerDetails = nullptr;
    QList<QPair<QLabel *, QLabel *>> m_customerFields;
    bool m_detailed = true;
};
