/*
 * Joins a draft page's line grid, partner name field and pick panel into one keyboard-driven entry
 * flow. A key in the grid or the name field opens the panel, and panelClosed then refreshes the
 * page and moves the focus to the next place to type. Both sides share m_goInput, which tells
 * whether a key starts a look-up or edits the text: leaving a column or the name field sets it, an
 * escaped panel clears it. The page supplies its widgets and callbacks in Page, and setEditors
 * adds the editors and pickers later.
 */
#include "draftentrycontrols.h"

#include "documents/editor/draftlineentry.h"
#include "documents/editor/ui/draftlinegrid.h"
#include "documents/editor/ui/draftpickpanel.h"
#include "documents/editor/ui/productpickfilters.h"
#include "documents/editor/ui/reliabilitystyle.h"

#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/ui/accentroom.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <algorithm>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The order matters: the panel's hooks hold a plain pointer to m_customers, so the list is made
// first, and translate comes last because it writes on the labels and buttons created here.
DraftEntryControls::DraftEntryControls(Page page, QObject *parent)
    : QObject(parent)
    , m_page(std::move(page))
{
    m_customers = std::make_unique<CustomerPickList>(m_page.data, m_page.webshop, m_page.config);
    DraftPickPanel::Hooks hooks;
    hooks.lines = &m_page.lines;
    hooks.customers = m_customers.get();
    hooks.config = m_page.config;
    // Read at the moment of the call, so the panel sees the key that partnerKey has just stored.
    hooks.firstKey = [this] { return m_firstKey; };
    hooks.showDunning = [this](int id, const QString &name) { showDunning(id, name); };
    // The two modes report what was taken in different enums. Both are passed on as int, and the
    // customers flag tells panelClosed which enum to compare with.
    hooks.closed = [this](const DraftPickPanel::Result &result) {
        panelClosed(result.mode == DraftPickPanel::Mode::Customers, result.escaped,
                    result.mode == DraftPickPanel::Mode::Customers ? int(result.customer)
                                                                   : int(result.product));
    };
    m_panel = new DraftPickPanel(m_page.host, std::move(hooks));
    if (m_page.supplierPartner)
        m_panel->setCustomerInfoKey(u"NewSupplierEnterInformation"_s);
    // The category and in-stock filters, the detail switch and the chosen product's details
    // inside the panel, acting on its typed text.
    const QString suffix = m_page.filterSuffix;
    m_filters =
        new ProductPickFilters(nullptr,
                               {u"ChbCategoryFilter"_s + suffix, u"DbcCategoryFilter"_s + suffix,
                                u"ChbOnlyInStockFilter"_s + suffix},
                               m_page.lines, m_page.config);
    m_filters->setObjectName(u"PaSelectProductFilter"_s + suffix);
    m_filters->discountColour = m_page.discountColour;
    m_panel->setProductFilters(m_filters.data());

    DraftLineGrid::Hooks rules;
    rules.data = &m_page.data;
    // Worked out anew on each call, so a change of m_goInput counts from the next key on. A page
    // without a vatColumnRuled callback counts as ruled.
    rules.rules = [this] {
        DraftGridKeys::Rules now;
        now.lookupArmed = m_goInput;
        now.vatColumnRuled = !m_page.vatColumnRuled || m_page.vatColumnRuled();
        now.exponentFree = m_page.exponentFree;
        return now;
    };
    // A letter in a number column (an exponent among them) is refused in words.
    rules.wrongNumber = [this] {
        if (!m_page.balloon)
            return;
        const TKorvProvider &texts = m_page.texts();
        m_page.balloon(texts.GetValue(u"WarningCaption"_s) + u"!"_s,
                       texts.GetValue(u"WrongNumberError"_s), m_page.grid, itWarning);
    };
    rules.openPanel = [this](const QString &key) { openProducts(key); };
    rules.vatPicker = [this] { vatPicker(); };
    rules.unitPicker = [this] { unitPicker(); };
    rules.columnLeft = [this] {
        // Leaving a column arms the look-up and shows the line in the totals.
        m_goInput = true;
        m_panel->columnLeft();
        if (m_page.totalsChanged)
            m_page.totalsChanged();
    };
    rules.valuesChanged = [this] {
        if (m_page.totalsChanged)
            m_page.totalsChanged();
    };
    m_grid = new DraftLineGrid(m_page.grid, std::move(rules));

    // A page can bring its own label for the new-partner mark; otherwise a hidden one is made on
    // the host, so later code can use m_newPartner without a null check.
    m_newPartner = m_page.newPartnerMark;
    if (!m_newPartner) {
        m_newPartner = new QLabel(m_page.host);
        m_newPartner->setObjectName(u"LaCustomerAsNew"_s);
        m_newPartner->hide();
    }
    leaveRoomForAccents(m_newPartner); // "Új vevő"
    m_dunning = new QToolButton(m_page.host);
    m_dunning->setObjectName(u"PaCustomerImperative"_s);
    m_dunning->setText(u"!"_s);
    // A click must not take the keyboard focus away from the field being filled in.
    m_dunning->setFocusPolicy(Qt::NoFocus);
    m_dunning->hide();
    connect(m_dunning, &QToolButton::clicked, this, [this] {
        guarded([this] {
            const DataSet &header = m_page.lines.header();
            if (header.isActive() && !header.isEmpty())
                showDunning(int(header.fieldByName(u"VEVOAZO"_s).asInteger()),
                            header.fieldByName(m_page.nameField).asString());
        });
    });
    m_newSelect = new QPushButton(m_page.host);
    m_newSelect->setObjectName(u"BuNewSelectItem"_s);
    m_save = new QPushButton(m_page.host);
    m_save->setObjectName(u"BuSaveTetel"_s);
    connect(m_newSelect, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const DataSet &header = m_page.lines.header();
            if (header.isActive() && !header.isEmpty())
                newLineWithPick();
        });
    });
    // The totals are refreshed only when saveLine reports success.
    connect(m_save, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (m_page.lines.saveLine() && m_page.totalsChanged)
                m_page.totalsChanged();
        });
    });
    // The name field's keys and focus changes reach eventFilter only through this; a page without
    // a partner name simply has no look-up there.
    if (m_page.partnerName)
        m_page.partnerName->installEventFilter(this);
    translate();
}

DraftEntryControls::~DraftEntryControls() = default;

void DraftEntryControls::guarded(const std::function<void()> &work)
{
    runGuarded(m_page.host, work);
}

// An editor that isn't set is handed on as an empty function, not as a wrapper that would do
// nothing, so the panel and the grid can tell that it is missing. m_editors is assigned first
// because the tests and the lambdas read the member, and the argument has been moved from.
void DraftEntryControls::setEditors(Editors editors)
{
    m_editors = std::move(editors);
    // The panel's edit button opens the editor of its row (right 48 for products).
    m_panel->setEditors(m_editors.editProduct ? std::function<bool(int)>([this](int productId) {
                            return productEditAllowed(m_panel) &&
                                   m_editors.editProduct(productId);
                        })
                                              : std::function<bool(int)>(),
                        m_editors.editCustomer);
    m_grid->setEditProduct(m_editors.editProduct ? std::function<void()>([this] {
                               editLineProduct();
                           })
                                                 : std::function<void()>());
}

void DraftEntryControls::translate()
{
    const TKorvProvider &texts = m_page.texts();
    m_panel->translate(texts);
    m_newPartner->setText(texts.GetValue(m_page.supplierPartner ? u"SupplierAsNewCaption"_s
                                                                : u"CustomerAsNewCaption"_s));
    m_dunning->setToolTip(texts.GetValue(u"ImperativesCaption"_s));
    m_newSelect->setText(texts.GetValue(u"NewCaption"_s) + u" /..."_s);
    m_newSelect->setToolTip(texts.GetValue(u"NewCikkCaption"_s) + u" / "_s +
                            texts.GetValue(u"SelectCaption"_s));
    m_save->setText(texts.GetValue(u"MentCaption"_s));
    m_save->setToolTip(texts.GetValue(u"SaveItemCaption"_s));
}

// Opens the product panel over the grid's area. A given key is the search text; with an empty key
// the current line supplies it, from the column the product search setting names: 2 takes
// CIKKSZAM, 3 takes VONALKOD, any other value CIKKNEV. A line still being inserted counts as a
// current line even if the data set is otherwise empty.
bool DraftEntryControls::openProducts(const QString &key)
{
    QString start = key;
    const DataSet &lines = m_page.lines.lines();
    if (start.isEmpty() && lines.isActive() &&
        (!lines.isEmpty() || lines.state() == DataSetState::Insert)) {
        const int searchBy = m_page.config().GetProductSearchBy();
        const QString field = searchBy == 2   ? u"CIKKSZAM"_s
                              : searchBy == 3 ? u"VONALKOD"_s
                                              : u"CIKKNEV"_s;
        if (const Field *value = lines.findField(field))
            start = value->asString().trimmed();
    }
    // geometry() is relative to the grid's parent, so the corner is mapped from there to the host.
    // A grid at (10, 200) in a parent standing at (0, 50) of the host gives (10, 250).
    const QRect items = m_page.grid->geometry();
    const QPoint topLeft = m_page.grid->parentWidget()->mapTo(m_page.host, items.topLeft());
    return m_panel->openProducts(start, QRect(topLeft, items.size()));
}

// When newLine refuses, neither the focus nor the column moves and no panel opens.
bool DraftEntryControls::newLineWithPick()
{
    if (!m_page.lines.newLine())
        return false;
    m_page.grid->setFocus();
    m_grid->selectColumn(u"CIKKNEV"_s);
    return openProducts(QString());
}

void DraftEntryControls::openCustomers(const QString &startText)
{
    QLineEdit *name = m_page.partnerName;
    // The place depends on the panel's size, so it is worked out in a callback that receives it.
    // The panel goes just under the name if the page asks for that or the partner block is at
    // least as wide; otherwise it keeps 25 pixels from the host's right edge. With a host of 1000,
    // a panel of 600 and a block of 400 its left side is at 375.
    m_panel->openCustomers(startText, [this, name](const QSize &panel) {
        const QPoint below = name->mapTo(m_page.host, QPoint(5, name->height() + 6));
        const QWidget *block = m_page.partnerBlock ? m_page.partnerBlock : name;
        if (m_page.panelAtPartnerName || block->width() >= panel.width())
            return below;
        return QPoint(m_page.host->width() - panel.width() - 25, below.y());
    });
}

bool DraftEntryControls::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_page.partnerName)
        return QObject::eventFilter(watched, event);
    // Focus lost while the panel is open doesn't count as leaving the name. The event is passed on
    // in both cases, since the line edit needs it too.
    if (event->type() == QEvent::FocusOut) {
        // Leaving the partner's name arms the look-up again.
        if (!m_panel->isOpen())
            m_goInput = true;
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *press = static_cast<QKeyEvent *>(event);
    // Stays false unless partnerKey claims the key, so other keys reach the field as usual.
    bool eaten = false;
    guarded([&] { eaten = partnerKey(press->key(), press->text()); });
    return eaten;
}

// Returns true when the key has been used up here. Nothing is claimed without an open header row
// or while the name is read-only.
bool DraftEntryControls::partnerKey(int key, const QString &text)
{
    QLineEdit *name = m_page.partnerName;
    const DataSet &header = m_page.lines.header();
    if (!header.isActive() || header.isEmpty() || name->isReadOnly())
        return false;
    // Enter looks up the name as typed while m_goInput is set; after an escaped panel it moves on
    // to the postcode instead. It is used up either way, even if there is no enabled postcode
    // field.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_goInput) {
            m_firstKey.clear();
            openCustomers(name->text().trimmed());
        } else if (m_page.partnerZip && m_page.partnerZip->isEnabled()) {
            m_page.partnerZip->setFocus();
        }
        return true;
    }
    // Lets through keys that carry no text, such as the arrows, and control characters, such as
    // Backspace (8) or Escape (27).
    if (text.size() != 1 || text.at(0).unicode() < u' ')
        return false;
    // Stored before the next test, so it also changes on a key that merely edits the name.
    m_firstKey = text;
    // Typing over an empty name (or its selection) looks the customer up; else it edits.
    if (!m_goInput || !(name->text().isEmpty() || name->hasSelectedText()))
        return false;
    // The typed character becomes the search text, and returning true keeps it from being entered
    // in the name field as well.
    openCustomers(text);
    return true;
}

// Decides where typing goes on after the panel. The page's callback runs before the focus moves.
// For customers, m_page.partnerName must be set.
void DraftEntryControls::panelClosed(bool customers, bool escaped, int taken)
{
    if (!customers) {
        if (escaped)
            m_goInput = false; // the next keys go into the cell itself
        if (m_page.linesChanged)
            m_page.linesChanged();
        m_page.grid->setFocus();
        // A product leads to MENNYISEG and a free text to ME; with anything else taken the grid
        // keeps its column.
        if (taken == int(DraftLineEntry::Taken::Product))
            m_grid->selectColumn(u"MENNYISEG"_s);
        else if (taken == int(DraftLineEntry::Taken::FreeText))
            m_grid->selectColumn(u"ME"_s);
        return;
    }
    if (m_page.headerChanged)
        m_page.headerChanged();
    showPartner(true);
    QLineEdit *name = m_page.partnerName;
    if (escaped) {
        m_goInput = false;
        name->setFocus();
        name->setCursorPosition(int(name->text().size()));
        return;
    }
    // With a customer taken the header is done, so entry goes on at the first product column.
    // Otherwise the postcode is next, for a partner whose data is typed by hand.
    if (taken == int(CustomerPickList::Taken::Customer)) {
        if (m_page.totalsChanged)
            m_page.totalsChanged();
        m_page.grid->setFocus();
        m_grid->selectColumn(u"CIKKNEV"_s);
    } else if (m_page.partnerZip) {
        m_page.partnerZip->setFocus();
    }
}

// Sets the three partner marks together from the header's VEVOAZO. Without a partner id the
// reliability is taken as 10, which lies outside the 1 to 7 that show the dunning button. So id 0
// in an open draft shows the new-partner mark alone, id 12 with reliability 3 the button alone,
// and a closed draft neither.
void DraftEntryControls::showPartner(bool draftOpen)
{
    const DataSet &header = m_page.lines.header();
    const bool open = draftOpen && header.isActive() && !header.isEmpty();
    const int partner = open ? int(header.fieldByName(u"VEVOAZO"_s).asInteger()) : 0;
    const int reliability = partner > 0 ? m_page.data.GetCustomerReliability(partner) : 10;
    if (m_page.partnerName)
        m_page.partnerName->setStyleSheet(open ? reliabilityStyle(reliability) : QString());
    m_dunning->setVisible(open && reliability >= 1 && reliability <= 7);
    m_newPartner->setVisible(open && partner < 1);
}

// Returns true only if a city was written. A disabled address field means the partner's data can't
// be edited now, so the header is left alone; an unknown postcode leaves the city as it was.
bool DraftEntryControls::fillCityByZip()
{
    DataSet &header = m_page.lines.header();
    if (!m_page.config().GetFillCityByZip() || !header.isActive() || header.isEmpty() ||
        (m_page.partnerAddress && !m_page.partnerAddress->isEnabled()))
        return false;
    const QString city =
        m_page.data.GetCityByZip(header.fieldByName(m_page.zipField).asString().trimmed());
    if (city.isEmpty())
        return false;
    // A header already in edit or insert state must not be switched again, so only browsing is
    // turned into editing.
    if (header.state() == DataSetState::Browse)
        header.edit();
    header.fieldByName(m_page.cityField).setAsString(city);
    header.post();
    if (m_page.headerChanged)
        m_page.headerChanged();
    if (m_page.partnerAddress)
        m_page.partnerAddress->setFocus();
    return true;
}

// The look-up runs only after real typing: textEdited is not sent for text set by the program.
// Both connections live as long as zip and the second one uses this object, so it must not be
// destroyed while zip can still send signals.
void DraftEntryControls::fillCityWhenZipTyped(
    QLineEdit *zip, std::function<bool()> draftOpen,
    std::function<void(const std::function<void()> &)> guard)
{
    // Shared by the two lambdas. Reading it also clears it, so Enter followed by leaving the
    // field, which both send editingFinished, looks the city up once.
    auto typed = std::make_shared<bool>(false);
    QObject::connect(zip, &QLineEdit::textEdited, zip, [typed] { *typed = true; });
    QObject::connect(zip, &QLineEdit::editingFinished, zip,
                     [this, typed, draftOpen = std::move(draftOpen), guard = std::move(guard)] {
                         if (!std::exchange(*typed, false))
                             return;
                         guard([&] {
                             if (draftOpen())
                                 fillCityByZip();
                         });
                     });
}

// Needs a line to write to, stored or being inserted. A cancelled choice changes nothing.
void DraftEntryControls::vatPicker()
{
    DataSet &lines = m_page.lines.lines();
    if (!m_editors.selectTax || !lines.isActive() ||
        (lines.isEmpty() && lines.state() != DataSetState::Insert))
        return;
    if (!m_editors.selectTax(lines, u"AfaNev"_s))
        return;
    // The choice is read from the current row of TaxT, so selectTax has to leave that table on the
    // chosen rate.
    const DataSet &tax = m_page.data.TaxT;
    DraftLineEntry::takeVatRate(lines, int(tax.fieldByName(u"ID"_s).asInteger()),
                                tax.fieldByName(u"TAXVALUE"_s).asFloat());
    // A line that isn't filled in yet stays open for further typing instead of being posted.
    if (m_page.data.TetelKitoltve(lines))
        lines.post();
    if (m_page.totalsChanged)
        m_page.totalsChanged();
}

// Works like vatPicker, with MeT standing on the chosen unit, but neither posts the line nor
// refreshes the totals.
void DraftEntryControls::unitPicker()
{
    DataSet &lines = m_page.lines.lines();
    if (!m_editors.selectUnit || !lines.isActive() ||
        (lines.isEmpty() && lines.state() != DataSetState::Insert))
        return;
    if (!m_editors.selectUnit(lines, u"ME"_s))
        return;
    const DataSet &units = m_page.data.MeT;
    DraftLineEntry::takeUnit(lines, int(units.fieldByName(u"ID"_s).asInteger()),
                             units.fieldByName(u"ME"_s).asString());
}

// A negative user id and a supervisor pass without a look at the Products right. A refusal returns
// false even when the page has no balloon to explain it.
bool DraftEntryControls::productEditAllowed(QWidget *at)
{
    const TLoginedUserData &user = m_page.user;
    if (user.UserId < 0 || user.Supervisor ||
        AllowedFunctionThisUser(AccessRight::Products, user))
        return true;
    const TKorvProvider &texts = m_page.texts();
    if (m_page.balloon)
        m_page.balloon(texts.GetValue(u"WarningCaption"_s) + u"!"_s,
                       texts.GetValue(u"AccessDeniedInformation"_s), at, itWarning);
    return false;
}

void DraftEntryControls::editLineProduct()
{
    if (!m_editors.editProduct || !productEditAllowed(m_page.grid))
        return;
    const DataSet &lines = m_page.lines.lines();
    const int productId = lines.isActive() && !lines.isEmpty()
                              ? int(lines.fieldByName(u"CIKKAZO"_s).asInteger())
                              : 0;
    // No current line, or a negative CIKKAZO, is passed as 0. The result isn't looked at: the grid
    // steps on and the page refreshes its lines after a cancelled edit too.
    m_editors.editProduct(std::max(0, productId));
    m_grid->nextColumn();
    if (m_page.linesChanged)
        m_page.linesChanged();
}

// An id below 1 is a partner not stored as a customer, who can have no entries to list.
void DraftEntryControls::showDunning(int customerId, const QString &name)
{
    if (customerId < 1)
        return;
    m_page.dialogs.ListInformation(m_page.texts().GetValue(u"ImperativesCaption"_s) + u" ("_s +
                                       name + u")"_s,
                                   m_page.data.GetImperativeDataForCustomer(customerId),
                                   litWarning, false);
}
