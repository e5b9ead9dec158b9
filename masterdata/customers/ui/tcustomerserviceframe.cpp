/*
 * The customer page shows a grid of customers with buttons and menus to filter, order, search,
 * mark, edit, mail, print, export and import them. The widgets hold little state: the handlers
 * pass the checkboxes, the order box and the search text to m_list, and the grid displays whatever
 * dataset m_list.shown() returns. The group filter runs in two steps that must keep their order:
 * showGroupFilter() settles m_filterGroupId, then applyFilter() hands it to the list. Editing
 * works on the shared customer table: the row is first put into insert or edit state, then
 * runEditor() opens the form over it. Captions are registered with m_texts while the page is
 * built, so one apply() renews them when the language changes, after which the layout is computed
 * again.
 */
#include "masterdata/customers/ui/tcustomerserviceframe.h"

#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/shellservices.h"
#include "foundation/text/taxnumber.h"
#include "foundation/ui/choicewidth.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/storedtext.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/uienvironment.h"
#include "foundation/text/texthelpers.h"
#include "foundation/translation/tkorvprovider.h"
#include "masterdata/customers/ui/tcustomereditform.h"
#include "foundation/shared/dialogservice.h"
#include "webshop/wsdataform.h"

#include <QAbstractItemModel>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QPainter>
#include <QUrl>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Background of the search field when a non-empty text finds no customer.
const QColor NotFoundColor(255, 138, 117);

} // namespace

// The later initialisers read m_services and not the services parameter, which has been moved from
// by then.
TCustomerServiceFrame::TCustomerServiceFrame(CustomerPageServices services,
                                             QWidget *parent)
    : TBaseFrame(parent)
    , m_services(std::move(services))
    , m_list(m_services.ws, m_services.data, m_services.dialogs, Provider())
    , m_editForm(new TCustomerEditForm(m_services, this))
{
    // Must come first: everything below, the language callback included, dereferences the ui
    // pointers that are set here.
    buildUi();
    // The page's captions follow the language: the main window binds it when it registers the
    // page, after the page was built.
    Provider()->setOnNeedSet([this](QObject *) {
        // The order matters: apply() handles the hint registered for ShGroupColor, and
        // showGroupFilter() then puts the name of the chosen group back as its tooltip. The widths
        // are measured last, from the new texts.
        m_texts.apply(*Provider());
        showGroupFilter();
        // Texts of another length take their widths again.
        placeControls();
    });
    // setChecked() does not emit clicked, the signal the handler is connected to, so restoring the
    // stored choice neither writes it back to the settings nor filters the list an extra time.
    if (TConfig *config = m_services.shell.config())
        ui.ChbShowInactive->setChecked(config->GetShowInactiveCustomers());
    // The grid shows the list's first rows, or every customer once an operation read them.
    m_list.onShownChanged = [this] { ui.DbgCustomerList->setDataSet(&m_list.shown()); };
    // Runs after the checkbox is restored, so the first filtering already respects the stored
    // choice. m_filterGroupId was settled by showGroupFilter() at the end of buildUi().
    runGuarded(this, [this] { applyFilter(); });
    // Set here as well, so that the grid has its rows whether or not the filtering above called
    // onShownChanged.
    ui.DbgCustomerList->setDataSet(&m_list.shown());
}

// The grid is a child widget, which Qt deletes in the QWidget destructor, after m_list and the
// other members are gone. It therefore has to let go of the list's dataset while that still
// exists.
TCustomerServiceFrame::~TCustomerServiceFrame()
{
    ui.DbgCustomerList->setDataSet(nullptr);
}

// Creates the widgets, registers their texts and connects their signals, but gives them no
// position; that is left to placeControls(). It runs once, from the constructor, and a control
// that placeControls() uses must exist before the first resize.
void TCustomerServiceFrame::buildUi()
{
    setObjectName(u"CustomerFrame"_s);
    const auto button = [this](const QString &name, const QString &key) {
        auto *member = new QPushButton(this);
        m_texts.caption(member, key);
        member->setObjectName(name);
        // Keeps Enter from pressing the button when the page stands inside a dialog, where Qt
        // makes push buttons auto-default.
        member->setAutoDefault(false);
        return member;
    };
    ui.ChbShowInactive = new QCheckBox(this);
    m_texts.caption(ui.ChbShowInactive, u"ShowInactiveElementsCaption"_s);
    ui.ChbShowInactive->setObjectName(u"ChbShowInactive"_s);
    ui.BuRefresh = button(u"BuRefresh"_s, u"RefreshCaption"_s);
    ui.ShGroupColor = new QLabel(this);
    ui.ShGroupColor->setObjectName(u"ShGroupColor"_s);
    m_texts.hint(ui.ShGroupColor, u"CustomerGroupColorHint"_s);
    ui.ShGroupColor->setAutoFillBackground(true);
    ui.ImgSelectGroup = new QToolButton(this);
    ui.ImgSelectGroup->setObjectName(u"ImgSelectGroup"_s);
    ui.ImgSelectGroup->setText(u"▾"_s);
    // The button has no click action of its own: pressing it opens the menu, whose entries are
    // filled in on aboutToShow.
    ui.ImgSelectGroup->setPopupMode(QToolButton::InstantPopup);
    ui.ImgSelectGroup->setMenu(new QMenu(ui.ImgSelectGroup));
    ui.ChbGroupFilter = new QCheckBox(this);
    ui.ChbGroupFilter->setObjectName(u"ChbGroupFilter"_s);
    m_texts.hint(ui.ChbGroupFilter, u"CustomerGroupOnOffCaption"_s);

    ui.DbgCustomerList = new TKvDBGridXE(this);
    ui.DbgCustomerList->setObjectName(u"DbgCustomerList"_s);
    ui.DbgCustomerList->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    ui.DbgCustomerList->setColumns({
        GridColumn{u"ACTIVEITEM"_s, u"..."_s, 3},
        GridColumn{u"RELIABILITY"_s, u"[!]"_s, 3},
        GridColumn{u"NAME"_s, {}, 30},
        GridColumn{u"TAXPAYERTYPE"_s, {}, 5},
        GridColumn{u"TAXNR"_s, {}, 15},
        GridColumn{u"COUNTRY"_s, {}, 12},
        GridColumn{u"COUNTRYCODE"_s, {}, 4},
        GridColumn{u"FullAddress"_s, {}, 40},
        GridColumn{u"PHONE"_s, {}, 14},
        GridColumn{u"EMAIL"_s, {}, 20},
        GridColumn{u"CUSTOMERGROUPID"_s, u"( )"_s, 3},
    });
    // The titles of the columns the page names itself.
    // Found by their fields: the webshop's column may stand before them.
    for (const auto &[fieldName, key] : {std::pair{u"TAXPAYERTYPE"_s, u"TaxPayerShortCaption"_s},
                                         std::pair{u"TAXNR"_s, u"TaxNumberOrIdShortCaption"_s},
                                         std::pair{u"COUNTRYCODE"_s, u"CodeCaption"_s}}) {
        // The callback outlives this loop, so it holds the grid pointer and the field name by
        // value. It looks the column up by field each time it runs, because a stored index would
        // go wrong once another column is inserted in front.
        m_texts.text(ui.DbgCustomerList, key,
                     [grid = ui.DbgCustomerList, fieldName](const QString &title) {
                         // This is a copy of the column list, so a changed title takes effect only
                         // through setColumns() below.
                         QList<GridColumn> columns = grid->columns();
                         for (GridColumn &column : columns) {
                             if (column.fieldName == fieldName)
                                 column.title = title;
                         }
                         // Afterwards each index gets its samples anew, the empty list included.
                         // If TAXNR moves from index 4 to 5, index 4 thereby loses the tax number
                         // sample it had before.
                         grid->setColumns(columns);
                         // A whole tax number whatever the title's length in the language
                         // ("Steuernr. / ID" is shorter than the number).
                         // (Found by its field anew: the webshop's column may have come
                         // before it since.)
                         for (qsizetype index = 0; index < columns.size(); ++index)
                             grid->setColumnSamples(int(index),
                                                    columns.at(index).fieldName == u"TAXNR"_s
                                                        ? QStringList{u"88888888-8-88"_s}
                                                        : QStringList());
                     });
    }
    // Index 2 is NAME in the list set above, counted from zero; it must follow if columns are put
    // before it there.
    ui.DbgCustomerList->setStrechedColumnIndex(2);
    // paintCell() gets everything it needs from the cell and uses no state of the page, hence the
    // empty capture.
    ui.DbgCustomerList->OnDrawColumnCell = [](const TKvGridDrawCell &cell) { paintCell(cell); };
    // Lets eventFilter() see the grid's key presses before the grid handles them itself.
    ui.DbgCustomerList->installEventFilter(this);

    ui.BuNew = button(u"BuNew"_s, u"NewCaption"_s);
    ui.BuModify = button(u"BuModify"_s, u"ModifyCaption"_s);
    ui.BuDelete = button(u"BuDelete"_s, u"DeleteCaption"_s);
    ui.CobOrder_CustomerList = new QComboBox(this);
    ui.CobOrder_CustomerList->setObjectName(u"CobOrder_CustomerList"_s);
    keepEntriesWhole(ui.CobOrder_CustomerList);
    // The position in this array becomes the item index, which is passed as the order to
    // m_list.setOrder() and m_list.search(). Moving or inserting a key here changes the meaning of
    // those numbers, so the list must change with it.
    const QString orderKeys[] = {u"NameCaption"_s, u"CustomerOrderCityItem"_s,
                                 u"TaxNumberCaption"_s, u"EmailCaption"_s, u"CountryCaption"_s};
    for (const QString &key : orderKeys) {
        // count() is read before the item is added, so it is the index the new item will get: 0
        // for the first key, 4 for the last. The item starts empty and takes its text from
        // m_texts.
        m_texts.listItem(ui.CobOrder_CustomerList, ui.CobOrder_CustomerList->count(), key);
        ui.CobOrder_CustomerList->addItem(QString());
    }
    // Entries in a new language may widen the order box: the row is placed anew.
    connect(ui.CobOrder_CustomerList->model(), &QAbstractItemModel::dataChanged, this,
            [this] { placeControls(); }, Qt::QueuedConnection);
    ui.EdSearch_CustomerList = new QLineEdit(this);
    ui.EdSearch_CustomerList->setObjectName(u"EdSearch_CustomerList"_s);
    m_texts.placeholder(ui.EdSearch_CustomerList, u"SearchCaption"_s);
    ui.BuClearSearch = new QPushButton(u"x"_s, this);
    ui.BuClearSearch->setObjectName(u"BuClearSearch"_s);
    ui.BuClearSearch->setAutoDefault(false);
    m_texts.hint(ui.BuClearSearch, u"ClearContentHint"_s);
    ui.BuGroupBulk = new QToolButton(this);
    ui.BuGroupBulk->setObjectName(u"BuGroupBulk"_s);
    m_texts.caption(ui.BuGroupBulk, u"CustomerGroupsShortCaption"_s);
    m_texts.hint(ui.BuGroupBulk, u"CustomerGroupsBulkCaption"_s);
    ui.BuGroupBulk->setPopupMode(QToolButton::InstantPopup);
    ui.BuGroupBulk->setMenu(new QMenu(ui.BuGroupBulk));
    ui.BuMark = new QToolButton(this);
    ui.BuMark->setObjectName(u"BuMark"_s);
    m_texts.caption(ui.BuMark, u"SelectByInsCaption"_s);
    ui.BuMark->setPopupMode(QToolButton::InstantPopup);
    auto *marks = new QMenu(ui.BuMark);
    // Adds an entry to the mark menu that runs its work through runGuarded(). The work is copied
    // into the action's lambda because the action lives on after this method returns.
    const auto markItem = [this, marks](const QString &key, std::function<void()> work) {
        m_texts.action(marks->addAction(QString(), this, [this, work] { runGuarded(this, work); }),
                       key);
    };
    markItem(u"SelectItemInsCaption"_s, [this] { m_list.toggleCurrentMark(); });
    markItem(u"SelectAllCaption"_s, [this] { m_list.markAll(true); });
    markItem(u"InvertSelectionCaption"_s, [this] { m_list.invertMarks(); });
    markItem(u"UnselectAllCaption"_s, [this] { m_list.markAll(false); });
    ui.BuMark->setMenu(marks);
    ui.BuEnvelope = new QToolButton(this);
    ui.BuEnvelope->setObjectName(u"BuEnvelope"_s);
    ui.BuEnvelope->setText(
        TextOr(Provider(), u"EnvelopeAndEtiquetteCaption"_s, u"Envelope and label"_s));
    ui.BuEnvelope->setPopupMode(QToolButton::InstantPopup);
    auto *envelopes = new QMenu(ui.BuEnvelope);
    // Prints for the marked customers, or for the current one when none is marked; with no
    // customer at all nothing is called. False asks for envelopes, true for labels. The menu
    // actions copy this lambda, since the local one ends with the method.
    const auto printAddresses = [this](bool labels) {
        runGuarded(this, [this, labels] {
            const QList<int> ids = m_list.markedOrCurrentIds();
            if (!ids.isEmpty())
                m_services.envelopes(ids, labels);
        });
    };
    envelopes->addAction(TextOr(Provider(), u"EnvelopePrintCaption"_s, u"Envelope print"_s), this,
                         [printAddresses] { printAddresses(false); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    envelopes->addAction(TextOr(Provider(), u"EtiquettePrintCaption"_s, u"Label print"_s), this,
                         [printAddresses] { printAddresses(true); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    ui.BuEnvelope->setMenu(envelopes);
    m_texts.caption(ui.BuEnvelope, u"EnvelopeAndEtiquetteCaption"_s);
    // The actions are fetched by position, so these keys must stand in the order in which the
    // actions were added. value() returns null for a missing position, which the check below
    // skips.
    for (const auto &[item, key] : {std::pair{envelopes->actions().value(0), u"EnvelopePrintCaption"_s},
                                    std::pair{envelopes->actions().value(1), u"EtiquettePrintCaption"_s}}) {
        if (item)
            m_texts.action(item, key);
    }
    if (!m_services.envelopes) {
        ui.BuEnvelope->setEnabled(false);
        ui.BuEnvelope->setToolTip(TextOr(Provider(), u"LaterReleaseInformation"_s, u""_s));
    }
    buildExtras();
    ui.BuMail = new QPushButton(u"@"_s, this);
    ui.BuMail->setObjectName(u"BuMail"_s);
    ui.BuMail->setAutoDefault(false);
    m_texts.hint(ui.BuMail, u"EmailCaption"_s);
    ui.BuExport = button(u"BuExport"_s, u"ExportShortCaption"_s);
    m_texts.hint(ui.BuExport, u"DataExportShortCaption"_s);
    ui.BuImport = button(u"BuImport"_s, u"ImportShortCaption"_s);
    m_texts.hint(ui.BuImport, u"DataImportShortCaption"_s);
    // The file choosers are replaceable members, and these are their defaults. A cancelled dialog
    // returns an empty name.
    chooseExportFile = [this] {
        return QFileDialog::getSaveFileName(this, QString(), QString(), u"CSV (*.csv)"_s);
    };
    chooseImportFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), u"CSV (*.csv)"_s);
    };
    ui.LaNotSplit = m_texts.caption(new QLabel(this), u"AddressNotSeparatedNote"_s);
    ui.LaNotSplit->setObjectName(u"LaNotSplit"_s);
    // This label covers the whole page while access is denied. It fills its own background so that
    // the controls do not show through, and it stays hidden until UserTiltHandler() decides.
    ui.PaAccessDenied =
        m_texts.caption(new QLabel(this), u"LoggedUserAccessDeniedInformation"_s);
    ui.PaAccessDenied->setObjectName(u"PaAccessDenied"_s);
    ui.PaAccessDenied->setAlignment(Qt::AlignCenter);
    ui.PaAccessDenied->setAutoFillBackground(true);
    ui.PaAccessDenied->hide();

    // Wraps a piece of work into a slot without parameters that runs it through runGuarded(). Qt
    // lets such a slot drop the signal's arguments; the order box needs its index and is therefore
    // connected by hand below.
    const auto guarded = [this](auto work) { return [this, work] { runGuarded(this, work); }; };
    connect(ui.ChbShowInactive, &QCheckBox::clicked, this, guarded([this] {
                if (TConfig *config = m_services.shell.config())
                    config->SetShowInactiveCustomers(ui.ChbShowInactive->isChecked());
                applyFilter();
            }));
    // showGroupFilter() has to go first: it sets m_filterGroupId, which applyFilter() only passes
    // on.
    connect(ui.ChbGroupFilter, &QCheckBox::clicked, this, guarded([this] {
                showGroupFilter();
                applyFilter();
            }));
    // The menus are filled just before they open, so they list the groups as they are at that
    // moment.
    connect(ui.ImgSelectGroup->menu(), &QMenu::aboutToShow, this,
            guarded([this] { fillGroupMenu(); }));
    connect(ui.BuGroupBulk->menu(), &QMenu::aboutToShow, this,
            guarded([this] { fillBulkMenu(); }));
    connect(ui.BuRefresh, &QPushButton::clicked, this, guarded([this] { m_list.refresh(); }));
    connect(ui.BuNew, &QPushButton::clicked, this, guarded([this] { BuNewClick(); }));
    connect(ui.BuModify, &QPushButton::clicked, this, guarded([this] { BuModifyClick(); }));
    connect(ui.DbgCustomerList, &QAbstractItemView::doubleClicked, this,
            guarded([this] { BuModifyClick(); }));
    connect(ui.BuDelete, &QPushButton::clicked, this, guarded([this] { BuDeleteClick(); }));
    connect(ui.BuMail, &QPushButton::clicked, this, guarded([this] { BuMailClick(); }));
    connect(ui.BuExport, &QPushButton::clicked, this, guarded([this] { BuExportClick(); }));
    connect(ui.BuImport, &QPushButton::clicked, this, guarded([this] { BuImportClick(); }));
    // activated is emitted for a choice by the user, not for an index set by code. After the new
    // order is set, the text already in the search field is looked up again under it.
    connect(ui.CobOrder_CustomerList, &QComboBox::activated, this, [this](int item) {
        runGuarded(this, [&] {
            m_list.setOrder(item);
            search();
        });
    });
    connect(ui.EdSearch_CustomerList, &QLineEdit::textChanged, this, guarded([this] { search(); }));
    // Clearing emits textChanged if there was text, so the search runs again with an empty text
    // and the field turns white.
    connect(ui.BuClearSearch, &QPushButton::clicked, ui.EdSearch_CustomerList, &QLineEdit::clear);
    // The group checkbox is still unchecked here, so this starts the page without a group filter
    // and gives the colour field its neutral look and hint.
    showGroupFilter();
}

void TCustomerServiceFrame::resizeEvent(QResizeEvent *event)
{
    TBaseFrame::resizeEvent(event);
    placeControls();
}

// Lays out the page by hand in pixels: the top row is counted from the right edge, the bottom row
// from the left, and the grid takes the height between. Called on resize, on a language change and
// when the entries of the order box change.
void TCustomerServiceFrame::placeControls()
{
    const int w = width();
    const int h = height();
    // Texts in their own width: a longer translation is not cut.
    const int inactiveWidth = std::max(260, ui.ChbShowInactive->sizeHint().width());
    ui.ChbShowInactive->setGeometry(8, 6, inactiveWidth, 24);
    // The new-document button left of the refresh button, the group filter left of it.
    const int newDocumentWidth = std::max(
        100, ui.BuNewDocument->fontMetrics().horizontalAdvance(ui.BuNewDocument->text()) + 24);
    // With a page width of 1400 and a button width of 100 this gives 1184. The button then ends at
    // 1284, 8 pixels before the refresh button at 1292, and the group controls stand at 1152, 1124
    // and 1096.
    const int newDocumentLeft = w - 108 - newDocumentWidth - 8;
    ui.BuNewDocument->setGeometry(newDocumentLeft, 4, newDocumentWidth, 28);
    ui.ChbGroupFilter->setGeometry(newDocumentLeft - 32, 6, 24, 24);
    ui.ImgSelectGroup->setGeometry(newDocumentLeft - 60, 6, 24, 24);
    ui.ShGroupColor->setGeometry(newDocumentLeft - 88, 6, 24, 24);
    ui.BuRefresh->setGeometry(w - 108, 4, 100, 28);
    const int envelopeWidth = std::max(
        110, ui.BuEnvelope->fontMetrics().horizontalAdvance(ui.BuEnvelope->text()) + 24);
    // The note of unsplit addresses stands right of the buttons, or above them when the page is
    // too narrow for it there.
    const int noteWidth = std::max(222, ui.LaNotSplit->sizeHint().width());
    // The button row ends at 1040 + envelopeWidth; 4 more pixels are the gap before the note and 8
    // the right margin. With an envelope button of 110 and a note of 222, the note fits beside
    // from a page width of 1384; at 1383 there are 221 pixels left and it moves above.
    const bool noteBeside = w - 8 - (1044 + envelopeWidth) >= noteWidth;
    // 36 pixels are kept for the top row and 44 for the button row, plus 24 for the note when it
    // stands above the buttons.
    ui.DbgCustomerList->setGeometry(8, 36, w - 16, h - 36 - 44 - (noteBeside ? 0 : 24));
    const int y = h - 38;
    ui.BuNew->setGeometry(8, y, 90, 30);
    ui.BuModify->setGeometry(102, y, 90, 30);
    ui.BuDelete->setGeometry(196, y, 90, 30);
    // The order box as wide as its longest entry; the search field gives up the room.
    const int orderWidth = std::max(110, ui.CobOrder_CustomerList->minimumWidth());
    ui.CobOrder_CustomerList->setGeometry(300, y + 3, orderWidth, 24);
    // The two fields share a fixed span, so the buttons to the right never move: an order box of
    // 110 leaves 200 for the search, one of 150 leaves 160, and both end at 614, just before the
    // clear button at 616.
    ui.EdSearch_CustomerList->setGeometry(304 + orderWidth, y + 3, 310 - orderWidth, 24);
    ui.BuClearSearch->setGeometry(616, y + 3, 24, 24);
    ui.BuMark->setGeometry(650, y, 90, 30);
    ui.BuGroupBulk->setGeometry(744, y, 100, 30);
    ui.BuMail->setGeometry(848, y, 40, 30);
    ui.BuExport->setGeometry(892, y, 70, 30);
    ui.BuImport->setGeometry(966, y, 70, 30);
    ui.BuEnvelope->setGeometry(1040, y, envelopeWidth, 30);
    // On a page narrower than the note, the left edge stops at the margin of 8 instead of going
    // negative.
    ui.LaNotSplit->setGeometry(std::max(8, w - noteWidth - 8), noteBeside ? y + 5 : y - 24,
                               noteWidth, 20);
    ui.PaAccessDenied->setGeometry(0, 0, w, h);
}

void TCustomerServiceFrame::showEvent(QShowEvent *event)
{
    TBaseFrame::showEvent(event);
    // Access is checked on each showing, because the answer may differ from the last time.
    if (m_services.setActivePage)
        m_services.setActivePage(pgCustomer);
    UserTiltHandler();
    // Customers changed elsewhere since the page was last shown show (the first time, the
    // list was just read).
    if (m_shownBefore)
        runGuarded(this, [this] { m_list.showAgain(); });
    // Set after the test above, so the first showing skips showAgain() and the later ones do not.
    m_shownBefore = true;
}

// Shows or lifts the access-denied cover according to the current right. Without an accessAllowed
// callback the page counts as allowed.
void TCustomerServiceFrame::UserTiltHandler()
{
    const bool allowed = !m_services.accessAllowed || m_services.accessAllowed();
    ui.PaAccessDenied->setVisible(!allowed);
    ui.PaAccessDenied->raise();
    // The cover alone would hide the controls but not keep the keyboard from them, so they are
    // disabled too. Direct children are enough, as Qt disables their descendants with them. The
    // cover and the edit form keep their own state.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child != ui.PaAccessDenied && child != m_editForm)
            child->setEnabled(allowed);
    }
}

// Passes the group id as showGroupFilter() last left it; after a change to the group checkbox or
// the stored group, call that method first.
void TCustomerServiceFrame::applyFilter()
{
    m_list.applyFilter(ui.ChbShowInactive->isChecked(), ui.ChbGroupFilter->isChecked(),
                       m_filterGroupId);
}

// Works out the group to filter by and shows it. With the checkbox off, the group stays a
// default-constructed one; with it on, m_list looks up the id stored in the settings, or 0 without
// settings. This changes m_filterGroupId but does not filter the list.
void TCustomerServiceFrame::showGroupFilter()
{
    TCustomerGroupData group;
    if (ui.ChbGroupFilter->isChecked()) {
        TConfig *config = m_services.shell.config();
        group = m_list.filterGroup(config ? config->GetCustomerGroupFilterID() : 0);
    }
    m_filterGroupId = group.ID;
    QPalette palette = ui.ShGroupColor->palette();
    if (group.ID > 0) {
        // The stored colour holds red in its lowest byte and blue in the third, the reverse of the
        // usual RGB number: 0xFF8000 gives red 0, green 128 and blue 255.
        const quint32 bgr = quint32(group.Color);
        palette.setColor(QPalette::Window,
                         QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)));
        ui.ShGroupColor->setToolTip(storedTextTip(group.Name));
    } else {
        palette.setColor(QPalette::Window, Qt::transparent);
        ui.ShGroupColor->setToolTip(Provider()->GetValue(u"SelectCustomerGroupHint"_s));
    }
    ui.ShGroupColor->setPalette(palette);
    // Copied after both branches, so the drop-down button shows the same hint as the colour field.
    ui.ImgSelectGroup->setToolTip(ui.ShGroupColor->toolTip());
}

// Rebuilds the group choices before the menu opens. Opening it also switches the filter on; since
// setChecked() does not emit clicked, the two steps of the click handler are called here directly.
void TCustomerServiceFrame::fillGroupMenu()
{
    QMenu *menu = ui.ImgSelectGroup->menu();
    menu->clear();
    if (!ui.ChbGroupFilter->isChecked()) {
        ui.ChbGroupFilter->setChecked(true);
        showGroupFilter();
        applyFilter();
    }
    TConfig *config = m_services.shell.config();
    const int stored = config ? config->GetCustomerGroupFilterID() : 0;
    DataSet &groups = m_services.ws.CustomerGroupT;
    if (!groups.isActive())
        return;
    auto *choices = new QActionGroup(menu);
    // The walk moves the current row of the shared group dataset. Each action therefore keeps its
    // own copy of the id and does not depend on where the dataset stands when the user clicks.
    for (groups.first(); !groups.eof(); groups.next()) {
        const int id = int(groups.fieldByName(u"ID"_s).asInteger());
        QAction *item = menu->addAction(groups.fieldByName(u"NAME"_s).asString());
        item->setCheckable(true);
        item->setChecked(id == stored);
        choices->addAction(item);
        connect(item, &QAction::triggered, this, [this, id] {
            runGuarded(this, [&] {
                if (id <= 0)
                    return;
                // The id must be stored before showGroupFilter() runs, because that method reads
                // it back from the settings.
                if (TConfig *settings = m_services.shell.config())
                    settings->SetCustomerGroupFilterID(id);
                showGroupFilter();
                applyFilter();
            });
        });
    }
}

// Rebuilds the bulk menu: three submenus list the groups, one each for the marked customers, for
// the ungrouped ones and for emptying a group, and a last entry empties them all. With the group
// dataset closed the menu stays empty.
void TCustomerServiceFrame::fillBulkMenu()
{
    QMenu *menu = ui.BuGroupBulk->menu();
    menu->clear();
    DataSet &groups = m_services.ws.CustomerGroupT;
    if (!groups.isActive())
        return;
    const TKorvProvider &texts = *Provider();
    QMenu *toMarked = menu->addMenu(texts.GetValue(u"AllSelectedCustomersToCaption"_s));
    QMenu *toUngrouped = menu->addMenu(texts.GetValue(u"AllUngroupedCustomersToCaption"_s));
    menu->addSeparator();
    QMenu *emptyOne = menu->addMenu(texts.GetValue(u"EmptyGroupCaption"_s));
    // One pass fills all three submenus, with the id copied into each action because the dataset
    // moves on.
    for (groups.first(); !groups.eof(); groups.next()) {
        const int id = int(groups.fieldByName(u"ID"_s).asInteger());
        const QString name = groups.fieldByName(u"NAME"_s).asString();
        toMarked->addAction(name, this, [this, id] {
            runGuarded(this, [&] { m_list.assignGroupToMarked(id); });
        });
        toUngrouped->addAction(name, this, [this, id] {
            runGuarded(this, [&] { m_list.assignGroupToUngrouped(id); });
        });
        emptyOne->addAction(name, this,
                            [this, id] { runGuarded(this, [&] { m_list.emptyGroup(id); }); });
    }
    menu->addAction(texts.GetValue(u"EmptyAllGroupsCaption"_s), this,
                    [this] { runGuarded(this, [this] { m_list.emptyAllGroups(); }); });
}

// Looks the text up in the chosen order and reports the result by the colour of the field alone.
// It runs on every change of the text, so a miss must not interrupt typing.
void TCustomerServiceFrame::search()
{
    const QString text = ui.EdSearch_CustomerList->text();
    bool found = false;
    // A search that throws counts as not found, so the user sees the miss colour and not an error
    // in the middle of typing.
    try {
        found = m_list.search(ui.CobOrder_CustomerList->currentIndex(), text);
    } catch (const std::exception &) {
        found = false;
    }
    QPalette palette = ui.EdSearch_CustomerList->palette();
    // An empty text stays white even when the search reports nothing found.
    palette.setColor(QPalette::Base, found || text.isEmpty() ? QColor(Qt::white) : NotFoundColor);
    ui.EdSearch_CustomerList->setPalette(palette);
}

// Opens the editor over the row the caller has already put into insert or edit state, and returns
// the editor's result.
int TCustomerServiceFrame::runEditor()
{
    // The grid stays out of the edit: moving its current row would post the row being edited.
    ui.DbgCustomerList->setEnabled(false);
    const int result = m_editForm->showEditor();
    ui.DbgCustomerList->setEnabled(true);
    return result;
}

void TCustomerServiceFrame::BuNewClick()
{
    // The grid may be showing just the first rows of the list, so the whole customer table is read
    // before a row is appended to it.
    m_list.readEveryCustomer();
    m_services.ws.CustomerT().append();
    runEditor();
}

void TCustomerServiceFrame::BuModifyClick()
{
    m_list.readEveryCustomer();
    DataSet &rows = m_services.ws.CustomerT();
    // Checked after the read, which may have changed the table: with no row there is nothing to
    // put into edit state.
    if (!rows.isActive() || rows.isEmpty())
        return;
    rows.edit();
    m_editForm->editor().DestType = dtSzamla;
    runEditor();
}

void TCustomerServiceFrame::BuDeleteClick()
{
    m_list.deleteCurrent();
}

void TCustomerServiceFrame::BuMailClick()
{
    DataSet &rows = m_list.shown();
    // A closed or empty list gives an empty address, which then ends in the same warning as a
    // wrong one.
    const QString address = rows.isActive() && !rows.isEmpty()
                                ? rows.fieldByName(u"EMAIL"_s).asString().trimmed()
                                : QString();
    // One mailbox only: an address that would add recipients, a subject or a body to the link
    // is refused like an empty one.
    const QString link = MailtoLink(address);
    if (link.isEmpty()) {
        ShellBalloon::showAtControl(
            ui.BuMail, {u"BuMail"_s, TextOr(Provider(), u"WarningCaption"_s, u"Warning"_s),
                        TextOr(Provider(), u"WrongEmailInformation"_s,
                               u"Check the e-mail address"_s),
                        BalloonIcon::Warning});
        return;
    }
    // Strict mode makes QUrl reject a malformed link, where the default mode would try to correct
    // it.
    openWebPage(QUrl(link, QUrl::StrictMode));
}

void TCustomerServiceFrame::BuExportClick()
{
    // The chooser itself is passed on, not a file name, so no dialog has been opened when
    // exportCsv starts.
    if (m_services.shell.config() && m_services.exportCsv)
        m_services.exportCsv(this, chooseExportFile);
}

// The file's rows are shown for correction first; the preview's Import writes them.
void TCustomerServiceFrame::BuImportClick()
{
    TConfig *config = m_services.shell.config();
    // buildUi() sets a default chooser, so the dialog starting in the settings' export path is
    // used when chooseImportFile has been emptied.
    const QString file = chooseImportFile ? chooseImportFile()
                                          : QFileDialog::getOpenFileName(
                                                this, QString(), config ? config->GetDataexport_Path() : QString(),
                                                u"CSV file (*.csv)"_s);
    if (!config || file.isEmpty() || !m_services.importCsv)
        return;
    // The list is read again only if importCsv returns true; otherwise it stays as it was.
    if (m_services.importCsv(this, file, Provider()))
        m_list.refresh();
}

// Gives the grid its keys: Enter edits, Insert marks the row and steps on, and the keypad's star,
// plus and minus invert, set and clear the marks. Other events and keys take the normal way.
bool TCustomerServiceFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui.DbgCustomerList || event->type() != QEvent::KeyPress)
        return TBaseFrame::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Star, plus and minus count only from the keypad; the same characters on the main keys are
    // left to the grid.
    const bool keypad = key->modifiers() & Qt::KeypadModifier;
    // Stays true in every branch that acts; the last branch alone gives the key back.
    bool taken = true;
    runGuarded(this, [&] {
        // The dataset is asked for at each use and not kept, because an operation on the list can
        // switch the grid from the first rows to the full table.
        const auto rows = [this]() -> DataSet & { return m_list.shown(); };
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            BuModifyClick();
        } else if (key->key() == Qt::Key_Insert) {
            m_list.toggleCurrentMark();
            rows().next();
        } else if (keypad && key->key() == Qt::Key_Asterisk) {
            m_list.invertMarks();
        } else if (keypad && key->key() == Qt::Key_Plus) {
            m_list.markAll(true);
            rows().next();
        } else if (keypad && key->key() == Qt::Key_Minus) {
            m_list.markAll(false);
        } else {
            taken = false;
        }
    });
    // Marks change the colours of rows, so the visible cells are drawn again.
    if (taken)
        ui.DbgCustomerList->viewport()->update();
    // Returning true keeps the grid from handling a taken key a second time; the base class is
    // asked only about the others.
    return taken || TBaseFrame::eventFilter(watched, event);
}

// Chooses colours, font and text by column and row state, then draws the whole cell over the
// grid's own drawing. The row state sets the starting values, and the column branches may override
// them.
void TCustomerServiceFrame::paintCell(const TKvGridDrawCell &cell)
{
    if (!cell.painter || !cell.field)
        return;
    // Upper-cased so that the comparisons below do not depend on how the field spells its name;
    // their literals must be upper case.
    const QString name = cell.field->name().toUpper();
    // A null value converts to 0, so such a row is drawn as inactive, grey and italic.
    const bool inactive = cell.value(u"ACTIVEITEM"_s).toInt() == 0;
    // The current row does not take the mark colours, so it stays distinguishable among marked
    // rows.
    const bool marked = cell.value(u"SELECTED"_s).toBool() && !cell.current;
    QColor background;
    QColor foreground = inactive ? QColor(Qt::gray) : QColor(Qt::black);
    QFont font = cell.painter->font();
    font.setItalic(inactive);
    QString text = cell.text;
    if (marked) {
        background = QColor(Qt::darkBlue);
        foreground = QColor(Qt::white);
    }
    // Values 1 to 3 turn red and 4 to 7 yellow, also over the mark colours: a marked row with 2 is
    // red here, not dark blue. Any other value keeps the row's colours.
    if (name == u"RELIABILITY"_s) {
        const int reliability = cell.value(u"RELIABILITY"_s).toInt();
        if (reliability >= 1 && reliability <= 3) {
            background = QColor(Qt::red);
            foreground = QColor(Qt::white);
        } else if (reliability >= 4 && reliability <= 7) {
            background = QColor(251, 239, 13);
            foreground = QColor(Qt::black);
        }
    } else if (name == u"TAXPAYERTYPE"_s) {
        const QVariant type = cell.value(u"TAXPAYERTYPE"_s);
        // Null becomes -1, and value() returns an empty text for an index outside the list, so
        // null or 3 shows nothing while 1 shows [B].
        const int kind = type.isNull() ? -1 : type.toInt();
        static const QStringList marks{u"[M]"_s, u"[B]"_s, u"[E]"_s};
        text = marks.value(kind);
        font.setBold(kind == 1);
        font.setFamily(u"Monospace"_s);
        // The red foreground points out an incomplete entry: no type at all, or type 1 with a tax
        // number that is empty or just spaces.
        if (kind < 0 || (kind == 1 && cell.value(u"TAXNR"_s).toString().trimmed().isEmpty()))
            foreground = QColor(Qt::red);
    } else if (name == u"TAXNR"_s && cell.field && !cell.field->editMask().isEmpty()) {
        // A masked tax number with its dashes.
        text = shownTaxNumber(text);
    } else if (name == u"ACTIVEITEM"_s) {
        text = inactive ? QString() : u"✓"_s;
    } else if (name == u"CUSTOMERGROUPID"_s) {
        // The cell shows the group as a patch of colour without its number. A customer without a
        // group, null or 0, keeps the row's background.
        text.clear();
        if (cell.value(u"CUSTOMERGROUPID"_s).toInt() > 0) {
            // Same byte order as in showGroupFilter(), red lowest. Going through a 64-bit value
            // keeps the low 32 bits of a negative number: -1 gives white.
            const auto bgr = quint32(cell.value(u"CustomerGroupColor"_s).toLongLong());
            background = QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
        }
    } else if (!inactive && !marked) {
        // Reached for columns without a branch of their own above. Inactive or marked rows go on,
        // because their colours and font must cover the whole row.
        return; // the grid's own drawing stands
    }
    QPainter &painter = *cell.painter;
    // The painter belongs to the caller, so the font and pen set here are undone by restore() and
    // do not carry over to what is drawn next.
    painter.save();
    // A background that no branch has set is an invalid colour and is filled with white.
    painter.fillRect(cell.rect, background.isValid() ? background : QColor(Qt::white));
    painter.setFont(font);
    painter.setPen(foreground);
    // The text keeps 2 pixels from both sides. A field without an alignment is drawn at the left;
    // vertical centring is added in each case, so a right-aligned field becomes right and centred.
    painter.drawText(cell.rect.adjusted(2, 0, -2, 0),
                     int(cell.field->alignment() ? cell.field->alignment()
                                                 : Qt::AlignLeft | Qt::AlignVCenter)
                         | Qt::AlignVCenter,
                     text);
    painter.restore();
}

#include "moc_tcustomerserviceframe.cpp"
