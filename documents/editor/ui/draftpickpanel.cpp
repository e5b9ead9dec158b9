/*
 * Runs a floating child frame in which the user finds a product or a customer by typing, and hands
 * the choice to the objects and callbacks in its Hooks. An opening sets the mode, attaches the
 * matching list to the grid, sizes and places the panel, then searches for the start text. Typing
 * and list keys go to DraftLineEntry or CustomerPickList, whose Selection returns through show()
 * and showEntry() to the labels and details. close() and editRow() hide the panel, detach the
 * grid, let the hooks act and report a Result. m_mode decides which list a step talks to;
 * m_closing keeps the focus change caused by hiding from taking the row again.
 */
#include "draftpickpanel.h"

#include "documents/editor/ui/customergroupfilter.h"
#include "documents/editor/ui/productpickfilters.h"
#include "documents/editor/ui/reliabilitystyle.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/storedtext.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFormLayout>
#include <QScrollArea>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Rows that key() passes to moveList() for one Page Up or Page Down, whatever number of rows the
// grid has room for.
constexpr int PageRows = 7;

} // namespace

// Builds the widgets once for both modes; the openings only show, hide and resize them. The parent
// is kept as m_home, because openCustomers() may put the panel into another host and
// openProducts() has to bring it back.
DraftPickPanel::DraftPickPanel(QWidget *parent, Hooks hooks)
    : QFrame(parent)
    , m_hooks(std::move(hooks))
    , m_home(parent)
{
    setObjectName(u"PaInputValue"_s);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    auto *boxes = new QHBoxLayout;
    m_name = namedWidget<QLineEdit>(this, u"Einput"_s);
    m_articleCaption = namedWidget<QLabel>(this, u"LaSearchCikkszam"_s);
    m_article = namedWidget<QLineEdit>(this, u"Esearchcikkszam"_s);
    m_barcodeCaption = namedWidget<QLabel>(this, u"LaSearchBarcode"_s);
    m_barcode = namedWidget<QLineEdit>(this, u"EdSearchBarcode"_s);
    boxes->addWidget(m_name);
    boxes->addWidget(m_articleCaption);
    boxes->addWidget(m_article);
    boxes->addWidget(m_barcodeCaption);
    boxes->addWidget(m_barcode);
    boxes->addStretch();
    layout->addLayout(boxes);
    m_grid = namedWidget<TKvDBGridXE>(this, u"DbgInputValue"_s);
    m_grid->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    // The list keys are handled by the event filter on the three boxes, so a click on the grid
    // must not pull the focus away from them. The buttons below refuse the focus for the same
    // reason.
    m_grid->setFocusPolicy(Qt::NoFocus);
    // Kept as a member because setProductDetails() later inserts at index 1, between the grid (0)
    // and the customer details. Adding another widget before those would shift that place.
    auto *listRow = m_listRow = new QHBoxLayout;
    listRow->addWidget(m_grid, 1);
    // The chosen customer's details beside the list (detailed panel, customer mode).
    // In a place of its own that scrolls: a long address wraps onto more lines than the list's
    // height leaves room for, and would else be drawn over by the next detail.
    m_customerDetailsPlace = namedWidget<QScrollArea>(this, u"SbCustomerDetails"_s);
    m_customerDetailsPlace->setFrameShape(QFrame::NoFrame);
    // setProductDetails() reads this width and gives it to the product details too, so both modes
    // have a side column of the same size.
    m_customerDetailsPlace->setFixedWidth(206);
    // The inner frame follows the fixed width of the scroll area, so long values wrap and the
    // place scrolls only downwards.
    m_customerDetailsPlace->setWidgetResizable(true);
    m_customerDetailsPlace->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_customerDetails = namedWidget<QFrame>(m_customerDetailsPlace, u"PaCustomerDetails"_s);
    m_customerDetails->setFrameShape(QFrame::StyledPanel);
    auto *details = new QFormLayout(m_customerDetails);
    details->setContentsMargins(4, 4, 4, 4);
    details->setRowWrapPolicy(QFormLayout::WrapAllRows);
    // The order matters: translate() fills the captions and showEntry() the values by position
    // from arrays of five. A field added or moved here must be added or moved in both of them.
    for (const char16_t *name : {u"DbeCustomerAccount", u"DbeCustomerTaxNr",
                                 u"DbeCustomerFullAddress", u"DbeCustomerPhone",
                                 u"DbeCustomerDiscount"}) {
        auto *caption = new QLabel(m_customerDetails);
        auto *value = namedWidget<QLabel>(m_customerDetails, QString::fromUtf16(name));
        // Stored customer data is shown as it stands; with automatic format detection, a value
        // that looks like markup would be rendered as rich text.
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        details->addRow(caption, value);
        m_customerFields.append(qMakePair(caption, value));
    }
    m_customerDetailsPlace->setWidget(m_customerDetails);
    m_customerDetailsPlace->hide();
    listRow->addWidget(m_customerDetailsPlace);
    layout->addLayout(listRow, 1);
    m_info = namedWidget<QLabel>(this, u"PaEnterInfo"_s);
    m_info->setWordWrap(true);
    m_info->hide();
    layout->addWidget(m_info);
    auto *entry = new QHBoxLayout;
    m_warning = namedWidget<QToolButton>(this, u"ImCustomerWarning"_s);
    m_warning->setText(u"!"_s);
    m_warning->setFocusPolicy(Qt::NoFocus);
    m_warning->hide();
    m_enterText = namedWidget<QLabel>(this, u"PaEnterText"_s);
    m_enterText->setTextFormat(Qt::PlainText);
    m_enterText->setAutoFillBackground(true);
    m_more = namedWidget<QLabel>(this, u"PaMore"_s);
    m_more->setText(u" ..."_s);
    m_more->hide();
    m_edit = namedWidget<QPushButton>(this, u"BuEditProduct"_s);
    m_edit->setFocusPolicy(Qt::NoFocus);
    m_edit->setText(u"..."_s);
    m_refresh = namedWidget<QPushButton>(this, u"BuRefreshInputpanelList"_s);
    m_refresh->setFocusPolicy(Qt::NoFocus);
    m_refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_take = namedWidget<QPushButton>(this, u"BuEnterSelectedItem"_s);
    m_take->setFocusPolicy(Qt::NoFocus);
    m_take->setText(u"\u21b5"_s);
    entry->addWidget(m_warning);
    entry->addWidget(m_enterText, 1);
    entry->addWidget(m_more);
    entry->addWidget(m_edit);
    entry->addWidget(m_refresh);
    entry->addWidget(m_take);
    layout->addLayout(entry);
    m_note = namedWidget<QLabel>(this, u"DbeInputNote"_s);
    m_note->setTextFormat(Qt::PlainText);
    layout->addWidget(m_note);
    // Holds the filters of both modes, added later by setProductFilters() and
    // enableCustomerGroupFilter(); each opening shows its own and hides the other's.
    m_filterRow = new QHBoxLayout;
    layout->addLayout(m_filterRow);
    // An explicit hide keeps the panel closed when its parent is shown later. isHidden() is also
    // the state that isOpen() and the early returns in this class go by.
    hide();

    // The filter sees the keys before the box does, so Enter, Esc and the arrows can steer the
    // panel while the rest stays ordinary text editing.
    for (QLineEdit *box : {m_name, m_article, m_barcode})
        box->installEventFilter(this);
    // textEdited comes from the user's typing only, not from setText() or clear(). The openings
    // can therefore fill and empty the boxes without starting a search, but have to start the
    // first one themselves.
    connect(m_name, &QLineEdit::textEdited, this, [this] { guarded([this] { search(); }); });
    connect(m_article, &QLineEdit::textEdited, this, [this](const QString &text) {
        guarded([&] { show(m_hooks.lines->locateProduct(u"ARTICLENR"_s, text, true)); });
    });
    connect(m_barcode, &QLineEdit::textEdited, this, [this](const QString &text) {
        guarded([&] { show(m_hooks.lines->locateProduct(u"BARCODE"_s, text, false)); });
    });
    connect(m_take, &QPushButton::clicked, this, [this] { guarded([this] { close(true); }); });
    connect(m_edit, &QPushButton::clicked, this, [this] { guarded([this] { editRow(); }); });
    // The products read again (changed elsewhere meanwhile), the focused box searching anew.
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (isHidden() || m_mode != Mode::Products)
                return;
            m_hooks.lines->refreshProductList();
            searchAgain();
        });
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([this] { close(true); }); });
    // A step of zero rows makes the text line and the details follow the row just clicked, through
    // the same path as the arrow keys.
    connect(m_grid, &QAbstractItemView::clicked, this, [this] { guarded([this] { moveList(0); }); });
    connect(m_warning, &QToolButton::clicked, this, [this] {
        guarded([this] {
            if (m_mode == Mode::Customers && m_hooks.showDunning && m_hooks.customers)
                m_hooks.showDunning(m_hooks.customers->currentCustomerId(), m_enterText->text());
        });
    });
    // Leaving the panel for another control of the window takes what the panel shows.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { guarded([this, now] { focusLeft(now); }); });
}

// The slots connected in the constructor and the key handling in eventFilter() do their work
// through this one wrapper; a new slot should use it as well.
void DraftPickPanel::guarded(const std::function<void()> &work)
{
    runGuarded(this, work);
}

// The titles and information texts are only stored here: the column titles reach the grid in the
// next setSearchFields(), the information text in the next showEntry(). An open panel keeps its
// old ones until then.
void DraftPickPanel::translate(const TKorvProvider &texts)
{
    m_name->setPlaceholderText(texts.GetValue(u"NameCaption"_s));
    m_articleCaption->setText(texts.GetValue(u"CikkszamCaption"_s) + u":"_s);
    m_barcodeCaption->setText(texts.GetValue(u"VonalkodCaption"_s) + u":"_s);
    m_edit->setToolTip(texts.GetValue(u"ModifyCaption"_s));
    m_take->setToolTip(texts.GetValue(u"EnterCaption"_s));
    m_refresh->setToolTip(texts.GetValue(u"RefreshCaption"_s));
    if (m_productFilters)
        m_productFilters->translate(texts);
    m_warning->setToolTip(texts.GetValue(u"ReminderLettersMarkCaption"_s));
    if (m_groupFilter)
        m_groupFilter->translate(texts);
    m_productInfo = texts.GetValue(u"NewProductEnterInformation"_s);
    m_customerInfo = texts.GetValue(m_customerInfoKey);
    m_titles = {texts.GetValue(u"NameCaption"_s), texts.GetValue(u"CikkszamCaption"_s),
                texts.GetValue(u"VonalkodCaption"_s)};
    // In the order of m_customerFields as the constructor filled it: account, tax number, address,
    // phone, discount.
    const QString captions[] = {
        texts.GetValue(u"BankAccountCaption"_s), texts.GetValue(u"TaxNumberCaption"_s),
        texts.GetValue(u"AddressCaption"_s), texts.GetValue(u"TelFaxCaption"_s),
        texts.GetValue(u"KedvezmenyCaption"_s) + u" (%)"_s};
    // Each caption ends in one colon, also where the language's text has its own ("Tel./Fax:").
    for (qsizetype i = 0; i < m_customerFields.size(); ++i) {
        QString caption = captions[i].trimmed();
        while (caption.endsWith(u':'))
            caption.chop(1);
        m_customerFields[i].first->setText(caption + u':');
    }
}

void DraftPickPanel::setCustomerInfoKey(const QString &key)
{
    m_customerInfoKey = key;
}

// Replaces the editors given to the constructor. The edit button is enabled or disabled in show(),
// so a change takes effect with the next search or move in the list.
void DraftPickPanel::setEditors(std::function<bool(int productId)> product,
                                std::function<bool(int customerId)> customer)
{
    m_hooks.editProduct = std::move(product);
    m_hooks.editCustomer = std::move(customer);
}

// The two are independent: for whichever is unset, close() falls back to the customer list's own
// taking or cancelling.
void DraftPickPanel::setCustomerTaking(
    std::function<CustomerPickList::Taken(const QString &)> take,
    std::function<void(const QString &firstKey)> cancel)
{
    m_hooks.takeCustomer = std::move(take);
    m_hooks.cancelCustomer = std::move(cancel);
}

void DraftPickPanel::setProductPlace(std::function<QPoint(const QSize &, const QRect &)> place)
{
    m_hooks.placeProducts = std::move(place);
}

// The panel owns the row: a different row deletes the previous one, and null just removes it. If
// the previous row was the shared ProductPickFilters, its details are deleted separately, because
// setProductDetails() made them children of the panel and not of the row.
void DraftPickPanel::setProductFilters(QWidget *row)
{
    if (m_filters && m_filters != row)
        delete m_filters;
    if (m_productFilters) {
        // The shared filters' details go with them.
        delete m_productDetails;
        m_productDetails = nullptr;
        // The cover is a child of the details and was deleted with them, so only the pointer is
        // cleared.
        m_detailsCover = nullptr;
        m_productDetailsShown = {};
        m_productFilters = nullptr;
    }
    m_filters = row;
    if (!row)
        return;
    row->setParent(this);
    m_filterRow->addWidget(row);
    row->setVisible(!isHidden() && m_mode == Mode::Products);
}

// Takes over the widget as a child of the panel and keeps refresh, which show() calls with true
// when an entry is chosen and false when not.
void DraftPickPanel::setProductDetails(QWidget *details, std::function<void(bool chosen)> refresh)
{
    m_productDetails = details;
    m_productDetailsShown = std::move(refresh);
    details->setParent(this);
    details->setFixedWidth(m_customerDetailsPlace->width());
    m_listRow->insertWidget(1, details);
    details->setVisible(!isHidden() && m_mode == Mode::Products);
    // The cover over the details while the typed name finds no product.
    delete m_detailsCover;
    m_detailsCover = namedWidget<QFrame>(details, u"PaInputvalueDetailsHider"_s);
    m_detailsCover->setAutoFillBackground(true);
    m_detailsCover->setGeometry(details->rect());
    m_detailsCover->hide();
    // The cover lies outside any layout, so eventFilter() has to fit it to the details whenever
    // they are resized.
    details->installEventFilter(this);
}

void DraftPickPanel::setProductFilters(ProductPickFilters *filters)
{
    // The cast selects the QWidget overload; without it the method would call itself without end.
    // It has to run before m_productFilters is set, since that overload drops the details and
    // clears m_productFilters when it finds one.
    setProductFilters(static_cast<QWidget *>(filters));
    m_productFilters = filters;
    filters->filtered = [this] { searchAgain(); };
    // The new state is ignored here, because resizeByDetail() reads it from the settings.
    filters->detailSwitched = [this](bool) { resizeByDetail(); };
    setProductDetails(filters->details(), [filters](bool chosen) { filters->showDetails(chosen); });
}

// A request to cover counts only while the panel is open over the products; in any other state the
// cover is hidden. Raising it keeps it above the other children of the details.
void DraftPickPanel::coverDetails(bool covered)
{
    if (!m_detailsCover)
        return;
    m_detailsCover->setVisible(covered && m_mode == Mode::Products && !isHidden());
    m_detailsCover->raise();
}

// Works once and needs a customer list; further calls do nothing, so the filter is neither doubled
// nor connected twice.
void DraftPickPanel::enableCustomerGroupFilter()
{
    if (m_groupFilter || !m_hooks.customers)
        return;
    m_groupFilter = new CustomerGroupFilter(this, *m_hooks.customers, m_hooks.config);
    m_groupFilter->changed = [this] {
        search();
        // Using the filter moves the focus onto it, where the panel's keys are not handled; this
        // returns the user to typing.
        m_name->setFocus();
    };
    m_filterRow->addWidget(m_groupFilter);
    m_groupFilter->setVisible(!isHidden() && m_mode == Mode::Customers);
}

void DraftPickPanel::columnLeft()
{
    if (isOpen() && m_mode == Mode::Products)
        close(true);
}

// Does nothing while closed, since both openings read the setting for themselves.
void DraftPickPanel::resizeByDetail()
{
    if (!isHidden())
        setDetail(m_mode == Mode::Customers, m_hooks.config().GetInputvalueDetail());
}

// Has to run before the panel is placed, because its position counts from the parent. A null host
// or the present parent changes nothing.
void DraftPickPanel::moveTo(QWidget *host)
{
    if (host && parentWidget() != host)
        setParent(host); // hides: the opening shows it again
}

// Emptying the boxes here starts no search. The widths depend on which boxes are shown: with both,
// the name box gets 189 and the columns 236 + 160 + 142 = 538, the same as the name column alone
// without them. With one box the name box gets 350 and its column 397.
void DraftPickPanel::setSearchFields(bool articleBox, bool barcodeBox, bool customers)
{
    m_article->clear();
    m_barcode->clear();
    m_article->setVisible(articleBox);
    m_articleCaption->setVisible(articleBox);
    m_barcode->setVisible(barcodeBox);
    m_barcodeCaption->setVisible(barcodeBox);
    int nameWidth = customers ? 382 : 512;
    int firstColumn = 538;
    if (articleBox && barcodeBox) {
        nameWidth = 189;
        firstColumn = 236;
    } else if (articleBox || barcodeBox) {
        nameWidth = 350;
        firstColumn = 397;
    }
    m_name->setFixedWidth(nameWidth);
    const int second = articleBox && barcodeBox ? 142 : 160;
    m_grid->setColumns(
        {GridColumn{u"NAME"_s, m_titles.value(0)},
         GridColumn{u"ARTICLENR"_s, m_titles.value(1), 0, {}, articleBox && !customers},
         GridColumn{u"BARCODE"_s, m_titles.value(2), 0, {}, barcodeBox && !customers}});
    m_grid->setColumnWidths({firstColumn, 160, second});
}

// Has to run before the panel is placed, as the placing uses size(). The remembered m_detailed
// also decides in showEntry() whether the customer details appear.
void DraftPickPanel::setDetail(bool customers, bool detailed)
{
    if (customers)
        resize(detailed ? 649 : 440, detailed ? 300 : 263);
    else
        resize(detailed ? 780 : 570, detailed ? 300 : 263);
    m_note->setVisible(detailed);
    m_detailed = detailed;
}

// Nothing on the panel changes until the list exists and beginLineEntry() has agreed, so a false
// return leaves it as it was. After that the order counts: parent, boxes and size first, then the
// place, then showing, focus and the first search.
bool DraftPickPanel::openProducts(const QString &startText, const QRect &itemGrid)
{
    DraftLineEntry *lines = m_hooks.lines;
    DataSet *list = lines ? lines->productList() : nullptr;
    if (!list || !lines->beginLineEntry())
        return false;
    m_mode = Mode::Products;
    moveTo(m_home);
    TConfig &config = m_hooks.config();
    m_warning->hide();
    if (m_productFilters)
        m_productFilters->load();
    if (m_filters)
        m_filters->show();
    if (m_productDetails)
        m_productDetails->show();
    if (m_groupFilter)
        m_groupFilter->hide();
    m_refresh->setEnabled(true);
    m_grid->setDataSet(list);
    setSearchFields(config.GetEnableCikkszamSearch(), config.GetEnableBarcodeSearch(), false);
    m_name->clear();
    setDetail(false, config.GetInputvalueDetail());
    // Without a hook the panel stands 20 pixels right of the grid's left edge, centred on its
    // height. For a grid with top 0 and height 200 the centre is 99, so a panel 300 high would
    // start at 99 - 150 = -51; the next line lifts that to 0 so its top stays visible.
    const QPoint at = m_hooks.placeProducts
                          ? m_hooks.placeProducts(size(), itemGrid)
                          : QPoint(itemGrid.left() + 20, itemGrid.center().y() - height() / 2);
    move(QPoint(std::max(0, at.x()), std::max(0, at.y())));
    // An Enter left over from an earlier opening must not count as the first of the two that the
    // barcode box needs.
    m_barcodeEnterArmed = false;
    // The class has its own show() overloads, which hide the inherited one without arguments, so
    // the base class has to be named.
    QFrame::show();
    raise();
    QLineEdit *box = m_name;
    // 2 selects the article box and 3 the barcode box, but only if setSearchFields() has shown it;
    // any other value, or a hidden box, leaves the name box.
    const int searchBy = config.GetProductSearchBy();
    if (searchBy == 2 && !m_article->isHidden())
        box = m_article;
    else if (searchBy == 3 && !m_barcode->isHidden())
        box = m_barcode;
    // The details are covered only while a typed name finds nothing.
    coverDetails(box == m_name);
    if (box != m_name)
        m_name->clear();
    box->setFocus();
    box->setText(startText);
    box->setCursorPosition(int(startText.size()));
    // setText() sends no textEdited, so the first search is started by hand. For the other boxes
    // the emitted signal runs the same slot as typing would.
    if (box == m_name)
        search();
    else
        Q_EMIT box->textEdited(startText);
    return true;
}

// Returns false without touching the panel when there is no customer list. The place function is
// called without a check, so it must be set; it gets the final size because setDetail() has run
// before.
bool DraftPickPanel::openCustomers(const QString &startText,
                                   const std::function<QPoint(const QSize &panel)> &place,
                                   QWidget *host)
{
    DataSet *list = m_hooks.customers ? m_hooks.customers->customerList() : nullptr;
    if (!list)
        return false;
    m_mode = Mode::Customers;
    moveTo(host ? host : m_home);
    if (m_filters)
        m_filters->hide();
    if (m_productDetails)
        m_productDetails->hide();
    if (m_groupFilter) {
        m_groupFilter->load();
        m_groupFilter->show();
    }
    // Reloading exists for the products only; openProducts() enables the button again.
    m_refresh->setEnabled(false);
    m_grid->setDataSet(list);
    setSearchFields(false, false, true);
    setDetail(true, m_hooks.config().GetInputvalueDetail());
    const QPoint at = place(size());
    move(QPoint(std::max(0, at.x()), std::max(0, at.y())));
    QFrame::show();
    raise();
    m_name->setFocus();
    m_name->setText(startText);
    m_name->setCursorPosition(int(startText.size()));
    search();
    return true;
}

// Searches by the name box in the list of the current mode. For products, the cover over the
// details follows whether the text located a row.
void DraftPickPanel::search()
{
    const QString text = m_name->text();
    if (m_mode == Mode::Customers) {
        show(m_hooks.customers->searchCustomer(text));
        return;
    }
    const DraftLineEntry::Selection shown = m_hooks.lines->searchProduct(text);
    show(shown);
    coverDetails(!shown.located);
}

// A null or foreign focus widget matches neither special box and so leads to the name search. The
// other two search again by repeating their own signal with the text unchanged.
void DraftPickPanel::searchAgain()
{
    if (isHidden() || m_mode != Mode::Products)
        return;
    auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (box == m_article || box == m_barcode)
        Q_EMIT box->textEdited(box->text());
    else
        search();
}

// Unlike close() it takes nothing, cancels nothing and does not call the closed hook.
void DraftPickPanel::release()
{
    // Hiding moves the focus on, which reaches focusLeft(); without this flag that could try to
    // close and take from the list being let go.
    const QScopedValueRollback closing(m_closing, true);
    hide();
    m_grid->setDataSet(nullptr);
}

// Negative rows go up, positive ones down. The typed text goes along so that the list can work out
// the new selection from both.
void DraftPickPanel::moveList(int rows)
{
    const QString text = m_name->text();
    if (m_mode == Mode::Customers) {
        show(m_hooks.customers->moveCustomerList(rows, text));
        return;
    }
    show(m_hooks.lines->moveProductList(rows, text));
    // Moving in the list lifts the cover even if the typed name had found nothing.
    coverDetails(false);
}

// Shows a product selection. The edit button needs both a chosen row and an editor.
void DraftPickPanel::show(const DraftLineEntry::Selection &shown)
{
    showEntry(shown.enterText, shown.entryChosen, shown.listEmpty);
    m_edit->setEnabled(shown.entryChosen && bool(m_hooks.editProduct));
    if (m_productDetailsShown)
        m_productDetailsShown(shown.entryChosen);
}

void DraftPickPanel::show(const CustomerPickList::Selection &shown)
{
    showEntry(shown.enterText, shown.entryChosen, shown.listEmpty);
    m_edit->setEnabled(shown.entryChosen && bool(m_hooks.editCustomer));
    m_warning->setVisible(shown.entryChosen && shown.reliabilityWarning);
    // The text line in the customer's reliability colours.
    m_enterText->setStyleSheet(shown.entryChosen ? reliabilityStyle(shown.reliability) : QString());
}

// The part common to both modes: marks the row, then fills the text line, the empty-list
// information, the note and the customer details. In the other cases than a chosen row of an
// active, filled list, note and details are emptied, so nothing of an earlier row remains.
void DraftPickPanel::showEntry(const QString &text, bool chosen, bool listEmpty)
{
    // The current row stands out only while the typed text found it.
    if (QItemSelectionModel *selection = m_grid->selectionModel()) {
        const QModelIndex current = m_grid->currentIndex();
        if (chosen && current.isValid())
            selection->select(current, QItemSelectionModel::ClearAndSelect |
                                           QItemSelectionModel::Rows);
        else
            selection->clearSelection();
    }
    m_enterText->setText(text);
    m_enterText->setToolTip(storedTextTip(text));
    m_enterText->setStyleSheet(QString());
    // The dots appear once the text is wider than the label less 20 pixels: in a label 300 wide,
    // from 281 on.
    m_more->setVisible(QFontMetrics(m_enterText->font()).horizontalAdvance(text) >
                       m_enterText->width() - 20);
    m_info->setText(m_mode == Mode::Customers ? m_customerInfo : m_productInfo);
    m_info->setVisible(listEmpty);
    const DataSet *list = m_grid->dataSet();
    m_note->setText(chosen && list && list->isActive() && !list->isEmpty()
                        ? list->fieldByName(u"COMMENT"_s).asString()
                        : QString());
    // The chosen customer's details beside the list (the detailed panel only).
    const bool customer = m_mode == Mode::Customers && m_detailed && chosen && list &&
                          list->isActive() && !list->isEmpty();
    // In the detailed customer panel the place stays visible without a chosen customer too, with
    // empty values, so the list keeps its width while typing.
    m_customerDetailsPlace->setVisible(m_mode == Mode::Customers && m_detailed);
    const auto field = [list, customer](const QString &name) {
        return customer ? list->fieldByName(name).asString().trimmed() : QString();
    };
    // Prefix "12" and number "345" give "12 345"; if one of them is empty, the outer trim removes
    // the space between them, and with both empty nothing remains.
    const QString values[] = {(field(u"ACCOUNTPREFIX"_s) + u' ' + field(u"ACCOUNTNR"_s)).trimmed(),
                              field(u"TAXNR"_s), field(u"FullAddress"_s), field(u"PHONE"_s),
                              field(u"DISCOUNT"_s)};
    for (qsizetype i = 0; i < m_customerFields.size(); ++i)
        m_customerFields[i].second->setText(values[i]);
}

// Watches the three boxes and the product details. Key presses in a box go to key(), and its true
// answer keeps them from the box.
bool DraftPickPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_productDetails && m_detailsCover && event->type() == QEvent::Resize)
        m_detailsCover->setGeometry(m_productDetails->rect());
    // Leaving the name box (into another box) uncovers the details.
    if (watched == m_name && event->type() == QEvent::FocusOut)
        coverDetails(false);
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box || event->type() != QEvent::KeyPress || isHidden())
        return QFrame::eventFilter(watched, event);
    auto *press = static_cast<QKeyEvent *>(event);
    bool eaten = false;
    guarded([&] {
        eaten = key(box, press->key(), box->cursorPosition() == box->text().size(),
                    box->cursorPosition() == 0);
    });
    return eaten;
}

// Returns true when the panel has used the key; false leaves it to the box, as with letters or an
// arrow inside the text. atEnd and atStart tell where the cursor stands, and in an empty box both
// are true.
bool DraftPickPanel::key(QLineEdit *box, int key, bool atEnd, bool atStart)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (box == m_barcode) {
        // A scanner ends its code with Enter: that only arms the box, a second Enter takes.
        const bool armed = m_barcodeEnterArmed;
        // Any other key disarms again. Code, Enter, Enter takes on the second Enter; code, Enter,
        // digit, Enter only arms once more.
        m_barcodeEnterArmed = enter;
        if (enter) {
            if (armed)
                close(true);
            return true;
        }
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        close(true);
        return true;
    case Qt::Key_Escape:
        close(false);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // In the article and barcode boxes the page keys are left to the box; Up and Down work in
        // all three.
        if (box != m_name)
            return false;
        moveList(key == Qt::Key_PageUp ? -PageRows : PageRows);
        return true;
    case Qt::Key_Up:
        moveList(-1);
        return true;
    case Qt::Key_Down:
        moveList(1);
        return true;
    case Qt::Key_Right:
        // Right leaves a box only from the end of its text, so it still moves the cursor before
        // that. From the name it goes to the article box or, if that is hidden, to the barcode
        // box.
        if (!atEnd)
            return false;
        if (box == m_name && !m_article->isHidden()) {
            m_article->setFocus();
            return true;
        }
        if ((box == m_name || box == m_article) && !m_barcode->isHidden()) {
            m_barcode->setFocus();
            return true;
        }
        return false;
    case Qt::Key_Left:
        // The way back: from the barcode box to the article box if shown, otherwise to the name
        // box, which has nothing to its left.
        if (!atStart || box == m_name)
            return false;
        if (box == m_barcode && !m_article->isHidden())
            m_article->setFocus();
        else
            m_name->setFocus();
        return true;
    default:
        return false;
    }
}

// Ends the entry once: a call while closing or already hidden returns at once. The panel is hidden
// and the grid detached before the list is asked to take or cancel, so the grid does not follow
// what the taking does to the list.
void DraftPickPanel::close(bool take)
{
    if (m_closing || isHidden())
        return;
    // Stays set until the method returns, so neither hiding nor a window opened by a taking hook
    // or the closed hook can lead back in here through focusLeft().
    const QScopedValueRollback closing(m_closing, true);
    hide();
    m_grid->setDataSet(nullptr);
    const QString enterText = m_enterText->text();
    // The text line back in the neutral colours for the next opening.
    m_enterText->setStyleSheet(QString());
    m_warning->hide();
    Result result;
    result.mode = m_mode;
    result.escaped = !take;
    if (m_mode == Mode::Customers) {
        if (take && m_hooks.takeCustomer)
            result.customer = m_hooks.takeCustomer(enterText);
        else if (take)
            result.customer = m_hooks.customers->takeCustomer(
                enterText, m_hooks.lines->header(), m_hooks.lines->draftNumber());
        else if (const QString key = m_hooks.firstKey ? m_hooks.firstKey() : QString();
                 m_hooks.cancelCustomer)
            m_hooks.cancelCustomer(key);
        else
            m_hooks.customers->cancelCustomer(key, m_hooks.lines->header(),
                                              m_hooks.lines->draftNumber());
    } else if (take) {
        result.product = m_hooks.lines->takeProduct(enterText);
    } else {
        m_hooks.lines->closeProductList();
    }
    if (m_groupFilter)
        m_groupFilter->reset();
    // Called last, when taking or cancelling is done, so the page sees the finished state.
    if (m_hooks.closed)
        m_hooks.closed(result);
}

// Closes the panel in favour of the editor for the current row. The result is marked as edited and
// carries Product or Customer if the editor answered true, otherwise Nothing.
void DraftPickPanel::editRow()
{
    const DataSet *list = m_grid->dataSet();
    if (isHidden() || !list || !list->isActive() || list->isEmpty())
        return;
    // Read before the grid is detached and the list closed below, as the row is no longer at hand
    // afterwards.
    const int id = int(list->fieldByName(u"ID"_s).asInteger());
    if (m_mode == Mode::Products) {
        if (!m_hooks.editProduct)
            return;
        // The editor writes the product into the line; the panel takes nothing more.
        const QScopedValueRollback closing(m_closing, true);
        hide();
        m_grid->setDataSet(nullptr);
        m_hooks.lines->closeProductList();
        Result result;
        result.edited = true;
        result.product = m_hooks.editProduct(id) ? DraftLineEntry::Taken::Product
                                                 : DraftLineEntry::Taken::Nothing;
        if (m_hooks.closed)
            m_hooks.closed(result);
        return;
    }
    if (!m_hooks.editCustomer)
        return;
    // As for the products, the flag covers the whole run of the editor, whose window takes the
    // focus.
    const QScopedValueRollback closing(m_closing, true);
    hide();
    m_grid->setDataSet(nullptr);
    m_hooks.customers->closeCustomerList();
    if (m_groupFilter)
        m_groupFilter->reset();
    Result result;
    result.mode = Mode::Customers;
    result.edited = true;
    result.customer = m_hooks.editCustomer(id) ? CustomerPickList::Taken::Customer
                                               : CustomerPickList::Taken::Nothing;
    if (m_hooks.closed)
        m_hooks.closed(result);
}

// Takes the shown entry only if the focus went to a widget outside the panel in the same window. A
// null widget means that nothing has the focus now, for example after switching to another
// application, and the panel stays open.
void DraftPickPanel::focusLeft(QWidget *now)
{
    if (m_closing || !now || isHidden() || now == this || isAncestorOf(now))
        return;
    // Focus went into another window (a message, an editor): the panel stays.
    if (now->window() != window())
        return;
    close(true);
}

#include "moc_draftpickpanel.cpp"
