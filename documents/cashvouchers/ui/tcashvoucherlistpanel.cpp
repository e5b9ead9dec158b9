/*
 * Lists the cash vouchers of one kind in a grid with date, group, order and search controls, and
 * lets the user view, edit, print, delete or void the current one. CreateChestList turns the
 * filter widgets into SQL, reopens the shared list dataset and returns to the voucher shown
 * before; RowChanged then sets the buttons and the amount from the current row. Changes of the
 * date filter merely mark the list as stale, while a new order or showing the panel rebuilds it.
 * Editing, viewing and printing go through optional callbacks in the services, deletion and
 * voiding through CashVoucherActions.
 */
#include "tcashvoucherlistpanel.h"

#include "documents/cashvouchers/cashvoucheractions.h"
#include "documents/editor/workstationwait.h"
#include "documents/cashvouchers/cashvoucherseries.h"
#include "documents/editor/documentlist.h"
#include "documents/editor/documentlistcaption.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/shared/datetimevalue.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/choicewidth.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/storedtext.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/uienvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Voided and cancelling vouchers grey and italic; a voucher of a strict-reckoning book carries
// the strict mark in its number column. Amounts right-aligned, the number, date, symbol and
// state centred.
void drawVoucherCell(const TKvGridDrawCell &cell, const QString &amountColumn)
{
    QPainter &painter = *cell.painter;
    const QPalette palette = QApplication::palette();
    painter.fillRect(cell.rect, cell.current ? palette.highlight() : palette.base());
    // Any CERTTYPE other than 0 counts as voided or cancelling. The grey pen wins over the
    // highlight colour, so such a row stays grey when it is the current one.
    const bool cancelled = cell.value(u"CERTTYPE"_s).toInt() != 0;
    QFont font = painter.font();
    font.setItalic(cancelled);
    painter.setFont(font);
    painter.setPen(cancelled ? QColor(Qt::gray)
                             : (cell.current ? palette.color(QPalette::HighlightedText)
                                             : palette.color(QPalette::Text)));
    // A cell may come without a field; the empty name then matches no amount column and the
    // alignment goes by the column index.
    const QString field = cell.field ? cell.field->name() : QString();
    int flags = Qt::AlignLeft;
    // The amount is recognised by its field name, the centred columns by position. Those indexes
    // follow the field list in buildUi: 0 number, 1 date, 3 symbol, 8 state. Reordering the
    // columns there means changing them here.
    if (field.compare(amountColumn, Qt::CaseInsensitive) == 0)
        flags = Qt::AlignRight;
    else if (cell.column == 0 || cell.column == 1 || cell.column == 3 || cell.column == 8)
        flags = Qt::AlignHCenter;
    painter.drawText(cell.rect.adjusted(2, 2, -2, 0), flags | Qt::AlignTop | Qt::TextSingleLine,
                     cell.text);
    // The mark goes into a strip 12 pixels wide at the right edge of the cell, over the number's
    // own rectangle, so the number column has to stay wide enough for both.
    if (cell.column == 0 && cell.value(u"STRICTRECONING"_s).toInt() == 1)
        painter.drawText(QRect(cell.rect.right() - 13, cell.rect.top() + 2, 12,
                               cell.rect.height() - 2),
                         Qt::AlignLeft | Qt::AlignTop, u"§"_s);
}

} // namespace

TCashVoucherListPanel::TCashVoucherListPanel(CashVoucherListServices services,
                                             const CashVoucherKind &kind, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_kind(kind)
{
    setObjectName(kind.incoming ? u"TREEPaChestList"_s : u"PaOutgoingChestList"_s);
    // The widgets must exist before applyTexts and RowChanged touch them. applyTexts also fills
    // the order list, with its signals blocked, so no query runs during construction; the first
    // one comes with showEvent.
    buildUi();
    applyTexts();
    followLanguage(*this, [this] { applyTexts(); });
    RowChanged();
}

TCashVoucherListPanel::~TCashVoucherListPanel()
{
    // The child widgets are destroyed after this body, in the QWidget destructor, so the grid is
    // detached from the dataset while both are still there.
    ReleaseDataModule();
}

void TCashVoucherListPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The setting may have changed elsewhere while the panel was hidden. Without the blocker,
    // setting the box would run its toggled handler, which writes the setting and notifies the
    // others.
    const QSignalBlocker quiet(ui.ChBonepagetwobiz);
    ui.ChBonepagetwobiz->setChecked(m_services.config().GetOnePageTwoChest());
    // Shown, the list holds what the database holds: vouchers written since it was last
    // shown, on this workstation or another, are in it.
    runGuarded(this, [this] { CreateChestList(); });
}

void TCashVoucherListPanel::ReleaseDataModule()
{
    // A null dataset only detaches the grid; the list itself is neither closed nor deleted here.
    if (ui.DbgChest)
        ui.DbgChest->setDataSet(nullptr);
}

QString TCashVoucherListPanel::text(const QString &key) const
{
    const QString value = m_services.texts.GetValue(key);
    // A key without a text is shown as the key itself, so a caption or message never comes out
    // blank.
    return value.isEmpty() ? key : value;
}

void TCashVoucherListPanel::buildUi()
{
    const auto named = [this]<class W>(W *widget, const QString &name) {
        widget->setObjectName(name);
        return widget;
    };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *filters = new QHBoxLayout;
    ui.ChBdatumhatar = named(new QCheckBox(this), u"ChBpenztarbiz_datumhatar"_s);
    // The range starts as the last 30 days up to today, but both fields stay disabled and without
    // effect until the date limit box is ticked.
    ui.DTPtol = named(new QDateEdit(QDate::currentDate().addDays(-30), this), u"DTPtol"_s);
    ui.DTPig = named(new QDateEdit(QDate::currentDate(), this), u"DTPig"_s);
    for (QDateEdit *edit : {ui.DTPtol, ui.DTPig}) {
        edit->setCalendarPopup(true);
        edit->setEnabled(false);
    }
    ui.BuRefreshChestList = named(new QPushButton(this), u"BuRefreshChestList"_s);
    // The vouchers of the invoices of the customer group the register lists filter by.
    ui.ChbGroupFilter_ChestList = named(new QCheckBox(this), u"ChbGroupFilter_ChestList"_s);
    ui.LaGroupFilter_ChestList = named(new QLabel(this), u"LaGroupFilter_ChestList"_s);
    ui.LaGroupFilter_ChestList->setTextFormat(Qt::PlainText);
    ui.ImGroupFilterPopUp_ChestList =
        named(new QToolButton(this), u"ImGroupFilterPopUp_ChestList"_s);
    ui.ImGroupFilterPopUp_ChestList->setText(u"\u25be"_s);
    ui.ImGroupFilterPopUp_ChestList->setEnabled(bool(m_services.groupMenu));
    // The group controls are built for cash-out too and just hidden, so code that touches them
    // needs no null checks.
    for (QWidget *group : std::initializer_list<QWidget *>{ui.ChbGroupFilter_ChestList,
                                                           ui.LaGroupFilter_ChestList,
                                                           ui.ImGroupFilterPopUp_ChestList})
        group->setVisible(m_kind.incoming);
    ui.CobChestOrder = named(new QComboBox(this), u"CobChestOrder"_s);
    keepEntriesWhole(ui.CobChestOrder);
    ui.EdSearch_ChestList = named(new QLineEdit(this), u"EdSearch_ChestList"_s);
    ui.EdSearch_ChestList->setClearButtonEnabled(true);
    ui.DtpSearch_ChestList =
        named(new QDateEdit(QDate::currentDate(), this), u"DtpSearch_ChestList"_s);
    ui.DtpSearch_ChestList->setCalendarPopup(true);
    for (QWidget *w : std::initializer_list<QWidget *>{ui.ChBdatumhatar, ui.DTPtol, ui.DTPig,
                                                       ui.ChbGroupFilter_ChestList,
                                                       ui.LaGroupFilter_ChestList,
                                                       ui.ImGroupFilterPopUp_ChestList,
                                                       ui.BuRefreshChestList, ui.CobChestOrder,
                                                       ui.EdSearch_ChestList,
                                                       ui.DtpSearch_ChestList})
        filters->addWidget(w);
    filters->addStretch();
    layout->addLayout(filters);

    ui.DbgChest = named(new TKvDBGridXE(this), u"DbgChest"_s);
    ui.DbgChest->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    const QString amount = m_kind.amountColumn;
    const QString party = CashVoucherList::partyColumn(m_kind);
    QList<GridColumn> columns;
    // The order of these nine fields fixes the column numbers used elsewhere: the widths below
    // match them one by one, the stretched column 4 is the payer or recipient, and drawVoucherCell
    // and the click on column 0 count on the same positions.
    for (const QString &field :
         {u"Fullsorszam"_s, m_kind.dateColumn, amount, u"SymbolDisplay"_s, party, u"JOGCIM"_s,
          m_kind.incoming ? u"PENZTAROSNEV"_s : u"PENZTAR"_s, u"KASSZAAZONOSITO"_s,
          u"CertTypeDisplay"_s}) {
        GridColumn column;
        column.fieldName = field;
        column.readOnly = true;
        // The symbol column gets its title here; for the other columns no title is set in this
        // loop.
        if (field == u"SymbolDisplay"_s)
            column.title = u"¤"_s;
        columns.append(column);
    }
    ui.DbgChest->setColumns(columns);
    ui.DbgChest->setColumnWidths({135, 90, 110, 30, 300, 140, 105, 105, 85});
    ui.DbgChest->setStrechedColumnIndex(4);
    ui.DbgChest->setDataSet(&m_services.list);
    // The amount column's name is captured by value, because the handler runs long after this
    // method has returned.
    ui.DbgChest->OnDrawColumnCell = [amount](const TKvGridDrawCell &cell) {
        drawVoucherCell(cell, amount);
    };
    layout->addWidget(ui.DbgChest, 1);

    auto *footer = new QHBoxLayout;
    ui.PaAmount = named(new QLabel(this), u"PaChestAmount"_s);
    ui.ChBonepagetwobiz = named(new QCheckBox(this), u"ChBonepagetwobiz_ChestList"_s);
    footer->addWidget(ui.ChBonepagetwobiz);
    footer->addStretch();
    footer->addWidget(ui.PaAmount);
    layout->addLayout(footer);

    auto *buttons = new QHBoxLayout;
    // Takes the member pointer by reference, so that one call creates the button, stores it in ui
    // and places it in the row; the order of the calls is the order on screen.
    const auto button = [&](QPushButton *&control, const QString &name) {
        control = named(new QPushButton(this), name);
        buttons->addWidget(control);
    };
    button(ui.BuPenztarbizview, u"BuPenztarbizview"_s);
    button(ui.BuPreviewChest, u"BuPreviewChest"_s);
    button(ui.BuPrintpenztarbiz, u"BuPrintpenztarbiz"_s);
    button(ui.BuPenztarBizList, u"BuPenztarBizList"_s);
    button(ui.BuModifyChest, u"BuModifyChest"_s);
    button(ui.BuDeleteChest, u"BuDeleteChest"_s);
    button(ui.BuStornoChest, u"BuStornoChest"_s);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Connects a button to a member function with runGuarded around it, so an exception thrown by
    // the action is met there and not in Qt's signal code.
    const auto on = [this](QPushButton *control, void (TCashVoucherListPanel::*action)()) {
        connect(control, &QPushButton::clicked, this,
                [this, action] { runGuarded(this, [this, action] { (this->*action)(); }); });
    };
    on(ui.BuRefreshChestList, &TCashVoucherListPanel::CreateChestList);
    on(ui.BuPenztarbizview, &TCashVoucherListPanel::BuPenztarbizviewClick);
    on(ui.BuModifyChest, &TCashVoucherListPanel::BuModifyChestClick);
    on(ui.BuDeleteChest, &TCashVoucherListPanel::BuDeleteChestClick);
    on(ui.BuStornoChest, &TCashVoucherListPanel::BuStornoChestClick);
    on(ui.BuPrintpenztarbiz, &TCashVoucherListPanel::BuPrintpenztarbizClick);
    connect(ui.BuPreviewChest, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            if (m_services.preview && currentId() > 0)
                m_services.preview(currentId());
        });
    });
    connect(ui.BuPenztarBizList, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            // An empty list is not printed: currentId gives 0 when there is no current voucher.
            if (!m_services.listPrint || currentId() <= 0)
                return;
            const QLocale locale;
            // The caption is made from the date widgets as they stand now, even if they were
            // changed after the list was last built.
            m_services.listPrint(dateRangeListCaption(
                ui.ChBdatumhatar->isChecked(),
                locale.toString(ui.DTPtol->date(), QLocale::ShortFormat),
                locale.toString(ui.DTPig->date(), QLocale::ShortFormat),
                [this](const QString &key) { return m_services.texts.GetValue(key); }));
        });
    });
    // Switching the limit only marks the list; the rows stay as they are until it is refreshed.
    connect(ui.ChBdatumhatar, &QCheckBox::toggled, this, [this](bool checked) {
        ui.DTPtol->setEnabled(checked);
        ui.DTPig->setEnabled(checked);
        SetChestListNeedRefresh(true);
    });
    for (QDateEdit *edit : {ui.DTPtol, ui.DTPig})
        connect(edit, &QDateEdit::editingFinished, this, [this] { SetChestListNeedRefresh(true); });
    connect(ui.ChbGroupFilter_ChestList, &QCheckBox::toggled, this, [this](bool on) {
        runGuarded(this, [this, on] {
            // With the callback set, this panel does not mark itself: the marking is left to
            // whoever handles the switch for the lists together.
            if (m_services.groupFilterSwitched)
                m_services.groupFilterSwitched(on); // every list follows, this one marked
            else
                SetChestListNeedRefresh(true);
        });
    });
    connect(ui.ImGroupFilterPopUp_ChestList, &QToolButton::clicked, this, [this] {
        runGuarded(this, [this] {
            if (!m_services.groupMenu)
                return;
            // Opening the menu also turns the filter on. setChecked emits toggled, so the handler
            // above has run before the menu appears.
            if (!ui.ChbGroupFilter_ChestList->isChecked())
                ui.ChbGroupFilter_ChestList->setChecked(true);
            QToolButton *button = ui.ImGroupFilterPopUp_ChestList;
            // The point is the button's lower left corner in screen coordinates, so the menu opens
            // right below it.
            m_services.groupMenu(button->mapToGlobal(QPoint(0, button->height())));
        });
    });
    // Unlike the date filter, a new order rebuilds the list at once, since it also decides which
    // search field applies.
    connect(ui.CobChestOrder, &QComboBox::currentIndexChanged, this, [this] {
        runGuarded(this, [this] { CreateChestList(); });
    });
    connect(ui.EdSearch_ChestList, &QLineEdit::textChanged, this,
            [this] { runGuarded(this, [this] { EdSearch_ChestListChange(); }); });
    connect(ui.DtpSearch_ChestList, &QDateEdit::dateChanged, this,
            [this] { runGuarded(this, [this] { DtpSearch_ChestListChange(); }); });
    showSearchByOrder();
    // Without a group callback nobody else is asked for the group at this point, so the label
    // starts with the dash of an unset filter.
    if (m_kind.incoming && !m_services.group)
        ShowGroupFilter(false, {});
    connect(ui.DbgChest, &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded(this, [this] { BuPenztarbizviewClick(); }); });
    // A click refreshes the row state itself, in addition to the currentChanged connection below,
    // which also covers moves by keyboard.
    connect(ui.DbgChest, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        RowChanged();
        // The first column of a voucher of a strict-reckoning book tells what that means.
        if (index.column() == 0 && currentStrict() && m_services.balloon)
            m_services.balloon(text(u"MergedUnderStrickReconingCaption"_s),
                               text(u"CashVoucherStrictHint"_s), ui.DbgChest);
    });
    // An item view has no selection model until it has a model, hence the test; the grid must have
    // been given its dataset before this line.
    if (QItemSelectionModel *selection = ui.DbgChest->selectionModel())
        connect(selection, &QItemSelectionModel::currentChanged, this, [this] { RowChanged(); });
    // Set before the connection is made, so loading the stored value does not write it back.
    ui.ChBonepagetwobiz->setChecked(m_services.config().GetOnePageTwoChest());
    connect(ui.ChBonepagetwobiz, &QCheckBox::toggled, this, [this](bool checked) {
        m_services.config().SetOnePageTwoChest(checked);
        if (m_services.onePageTwoChestChanged)
            m_services.onePageTwoChestChanged(checked);
    });
}

void TCashVoucherListPanel::applyTexts()
{
    ui.ChBdatumhatar->setText(text(u"DatumHatarCaption"_s));
    ui.BuRefreshChestList->setText(text(u"RefreshCaption"_s));
    ui.ChbGroupFilter_ChestList->setText(text(u"GroupCaption"_s));
    ui.EdSearch_ChestList->setToolTip(text(u"Kereses"_s));
    ui.DtpSearch_ChestList->setToolTip(text(u"Kereses"_s));
    // Clearing and refilling the box changes its index, and each change would rebuild the list
    // through currentIndexChanged; a language change must not do that.
    const QSignalBlocker quiet(ui.CobChestOrder);
    const int order = ui.CobChestOrder->currentIndex();
    ui.CobChestOrder->clear();
    // The position of an entry is its meaning: CreateChestList passes the index on as filter.order
    // and the searches compare it with CashVoucherList's constants, so the entries must keep this
    // order.
    ui.CobChestOrder->addItems({text(m_kind.incoming ? u"BefizetoCaption"_s
                                                     : u"OtherRecipientCaption"_s),
                                text(u"SorszamCaption"_s), text(u"DatumCaption"_s)});
    // On the first fill the index is -1 and the date order is chosen; later, with the second entry
    // selected, 1 is remembered and set again after the refill.
    ui.CobChestOrder->setCurrentIndex(order < 0 ? CashVoucherList::ByDate : order);
    ui.ChBonepagetwobiz->setText(text(u"OnePageTwoChestCaption"_s));
    ui.BuPenztarbizview->setText(text(u"ViewCertShortCaption"_s));
    ui.BuPreviewChest->setText(text(u"PrintPreviewSzamla"_s));
    ui.BuPrintpenztarbiz->setText(text(u"PrintCaption"_s));
    ui.BuPenztarBizList->setText(text(u"CashVoucherListCaption"_s));
    ui.BuModifyChest->setText(text(u"ModifyCaption"_s));
    ui.BuDeleteChest->setText(text(u"DeleteCaption"_s));
    ui.BuStornoChest->setText(text(u"StornoCaption"_s));
}

int TCashVoucherListPanel::currentId() const
{
    const DataSet &list = m_services.list;
    // 0 stands for no current voucher, whether the list is closed or empty; callers test for an id
    // above 0 before they act.
    return list.isActive() && !list.isEmpty() ? int(list.fieldByName(u"ID"_s).asInteger()) : 0;
}

bool TCashVoucherListPanel::currentStrict() const
{
    // The id test comes first because the field may be read only when the list is open and has a
    // row.
    return currentId() > 0 && m_services.list.fieldByName(u"STRICTRECONING"_s).asInteger() == 1;
}

void TCashVoucherListPanel::SetChestListNeedRefresh(bool mark)
{
    // The mark is kept in the member, in a dynamic property of the refresh button and in its
    // tooltip, which is emptied when the mark is taken away.
    m_needRefresh = mark;
    ui.BuRefreshChestList->setProperty("NeedRefresh", mark);
    ui.BuRefreshChestList->setToolTip(mark ? text(u"NeedRegenerateListInformation"_s) : QString());
}

void TCashVoucherListPanel::CreateChestList()
{
    DataSet &list = m_services.list;
    // While this is set, RowChanged returns at once if the list is closed, so signals from the
    // grid between close and reopen do not make the buttons flicker. The rollback resets it on an
    // exception as well.
    const QScopedValueRollback building(m_building, true);
    // Must be read before the list is closed, as currentId gives 0 for a closed list.
    const int remembered = currentId();
    if (list.isActive())
        list.close();
    CashVoucherList::Filter filter;
    filter.dateRange = ui.ChBdatumhatar->isChecked();
    filter.from = ui.DTPtol->date();
    filter.to = ui.DTPig->date();
    filter.order = ui.CobChestOrder->currentIndex();
    filter.group = m_kind.incoming && ui.ChbGroupFilter_ChestList->isChecked();
    // The group is looked up only when the filter is in use; otherwise 0 goes into the filter, so
    // a cash-out list never asks for it.
    filter.groupId = filter.group ? filterGroup().id : 0;
    DocumentListStatement statement;
    // The statements are all made from the same filter, so that they describe the same set of rows
    // in the same order; a new condition has to go into the filter and not into one of them.
    statement.sql = CashVoucherList::sql(m_kind, filter);
    statement.reversedSql = CashVoucherList::reversedSql(m_kind, filter);
    statement.holdsSql = CashVoucherList::holdsSql(m_kind, filter);
    statement.rowsSql = CashVoucherList::rowsSql(m_kind, filter);
    statement.order = CashVoucherList::orderBy(m_kind, filter);
    // Straight at the voucher shown last when the list holds it, else on the first rows.
    openDocumentList(list, statement, remembered, ListEnd::First);
    showSearchByOrder();
    // Reached only when the list was opened without an exception; after a failure the stale mark
    // stays as it was. RowChanged then works in spite of m_building, because the list is active
    // again.
    SetChestListNeedRefresh(false);
    RowChanged();
}

void TCashVoucherListPanel::RowChanged()
{
    if (m_building && !m_services.list.isActive())
        return;
    const int id = currentId();
    const bool rows = id > 0;
    const CashVoucherList::RowActions actions =
        rows ? CashVoucherList::rowActions(
                   int(m_services.list.fieldByName(u"CERTTYPE"_s).asInteger()), currentStrict())
             : CashVoucherList::RowActions{};
    // The user's right is asked for again at each row change and combined with what the row's type
    // and strict book permit.
    const bool allowed = CashVoucherActions(m_services.data.DataBase, m_kind, m_services.user)
                             .allowed();
    ui.BuPenztarbizview->setEnabled(rows && bool(m_services.view));
    ui.BuPreviewChest->setEnabled(rows && bool(m_services.preview));
    ui.BuPrintpenztarbiz->setEnabled(rows && bool(m_services.print));
    ui.BuPenztarBizList->setEnabled(rows && bool(m_services.listPrint));
    // Editing needs its callback, while deletion and voiding are done by this panel itself and
    // depend on the right and the row alone.
    ui.BuModifyChest->setEnabled(allowed && actions.edit && bool(m_services.edit));
    ui.BuDeleteChest->setEnabled(allowed && actions.remove);
    ui.BuStornoChest->setEnabled(allowed && actions.storno);
    if (!rows) {
        ui.PaAmount->clear();
        return;
    }
    const DataSet &list = m_services.list;
    // A currency has its symbol on the left or on the right. With an empty left symbol, an amount
    // of "1500" and "Ft" on the right, the joined text starts with a space, which trimmed removes,
    // leaving "1500 Ft".
    ui.PaAmount->setText((list.fieldByName(u"LEFTSYMBOL"_s).asString() + u' ' +
                          list.fieldByName(m_kind.amountColumn).displayText() + u' ' +
                          list.fieldByName(u"RIGHTSYMBOL"_s).asString())
                             .trimmed());
}

void TCashVoucherListPanel::refused(const QString &key)
{
    m_services.dialogs.Information(text(key), false, itWarning);
}

bool TCashVoucherListPanel::confirmed(const QString &key)
{
    ConfirmationRequest request;
    request.text = text(key);
    // Any answer other than yes, closing the dialog included, counts as a refusal.
    return m_services.dialogs.Confirmation(request) == crYes;
}

void TCashVoucherListPanel::BuPenztarbizviewClick()
{
    if (m_services.view && currentId() > 0)
        m_services.view(currentId(), currentStrict());
}

void TCashVoucherListPanel::BuModifyChestClick()
{
    // The id is taken once, so the voucher edited is the one that was current at the click even if
    // the list moves meanwhile.
    const int id = currentId();
    if (!m_services.edit || id <= 0)
        return;
    try {
        // A false result means nothing was saved, and the list is left alone.
        if (m_services.edit(id))
            CreateChestList();
    } catch (const CashVoucherRefused &e) {
        // A refusal can mean that the voucher has changed in the database since the list was read,
        // so the list is rebuilt after the message to show its present state.
        refused(e.key());
        CreateChestList();
    }
}

void TCashVoucherListPanel::BuDeleteChestClick()
{
    const int id = currentId();
    if (id <= 0 || !confirmed(u"DeleteConfirm"_s))
        return;
    try {
        // The actions object lives for this one call. A refused deletion is reported and then
        // falls through to the same rebuild as a successful one.
        CashVoucherActions(m_services.data.DataBase, m_kind, m_services.user).deleteVoucher(id);
    } catch (const CashVoucherRefused &e) {
        refused(e.key());
    }
    CreateChestList();
}

void TCashVoucherListPanel::BuStornoChestClick()
{
    const int id = currentId();
    if (id <= 0 || !confirmed(u"StornoCertConfirmation"_s))
        return;
    try {
        // Another workstation voiding it or saving in its series: waited for while the user
        // wants.
        WorkstationWait waiting(m_services.data.DataBase, m_services.dialogs, m_services.texts);
        // Declared after waiting, whose address it is given, so it is destroyed first and never
        // holds a pointer to a dead object.
        CashVoucherActions actions(m_services.data.DataBase, m_kind, m_services.user);
        actions.setWait(&waiting);
        // The voiding gets the default book for this kind of certificate and today's date, not the
        // book or date of the voucher being voided.
        actions.voidVoucher(id, m_services.data.GetDefaultCertificateBookID(m_kind.type),
                            QDate::currentDate());
    } catch (const CashVoucherRefused &e) {
        refused(e.key());
    } catch (const WaitGivenUp &) {
        // Given up: nothing was stored.
    }
    // Done after success, refusal and giving up alike; any other exception leaves the method
    // before this point. The table refreshed is the book table of the panel's own kind.
    m_services.data.ForceRefreshTable(m_kind.incoming ? m_services.data.ChestInBooksT
                                                      : m_services.data.ChestOutBooksT);
    CreateChestList();
}

void TCashVoucherListPanel::BuPrintpenztarbizClick()
{
    const int id = currentId();
    if (!m_services.print || id <= 0)
        return;
    ConfirmationRequest request;
    // The question depends on the kind and on the texts, so it is made by printQuestion and not
    // looked up here by one fixed key.
    request.text = printQuestion(m_kind, m_services.texts);
    request.enablePrinterList = true;
    // Without a printer the voucher can still be seen and kept on file.
    if (m_services.preview)
        request.previewEntry = text(u"PrintPreviewShortCaption"_s);
    if (m_services.savePdf)
        request.pdfEntry = text(u"InvEdSaveToPdfCaption"_s);
    // The preview and PDF entries are offered above only when their callbacks are set, which is
    // why these branches call them without a further test. Only yes goes on to the printing below.
    switch (m_services.dialogs.Confirmation(request)) {
    case crYes:
        break;
    case crPreview:
        m_services.preview(id);
        return;
    case crPdf:
        m_services.savePdf(id);
        return;
    default:
        return;
    }
    // Disabled during the print run, so that a second click cannot start another one; the guard
    // enables the button again even when print throws.
    ui.BuPrintpenztarbiz->setEnabled(false);
    const auto restore = qScopeGuard([this] { ui.BuPrintpenztarbiz->setEnabled(true); });
    m_services.print(id);
}

void TCashVoucherListPanel::EdSearch_ChestListChange()
{
    DataSet &list = m_services.list;
    const QString sought = ui.EdSearch_ChestList->text().trimmed();
    // An empty search counts as found, so clearing the field turns it white again. With text in it
    // and the list closed, it stays marked as not found.
    bool found = sought.isEmpty();
    if (!found && list.isActive()) {
        // In the number order the whole text must be a number: "12" looks for serial 12, "12a" is
        // not found. The search compares SORSZAM alone, without prefix or year.
        if (ui.CobChestOrder->currentIndex() == CashVoucherList::ByNumber) {
            bool number = false;
            const int serial = sought.toInt(&number);
            found = number && list.locate(u"SORSZAM"_s, serial);
        } else {
            // In the payer or recipient order part of the name is enough and letter case does not
            // matter.
            found = list.locate(CashVoucherList::partyColumn(m_kind), sought,
                                LocateOption::CaseInsensitive | LocateOption::PartialKey);
        }
    }
    QPalette palette = ui.EdSearch_ChestList->palette();
    palette.setColor(QPalette::Base, found ? QColor(Qt::white) : QColor(255, 138, 117));
    ui.EdSearch_ChestList->setPalette(palette);
    // Called whether or not something was found, so the buttons and the amount match the row the
    // list stands on.
    RowChanged();
}

void TCashVoucherListPanel::SetOnePageTwoChest(bool on)
{
    // Meant for a change made elsewhere: with signals on, the box would write the setting and send
    // the notification out again.
    const QSignalBlocker quiet(ui.ChBonepagetwobiz);
    ui.ChBonepagetwobiz->setChecked(on);
}

void TCashVoucherListPanel::showSearchByOrder()
{
    // The search goes by the payer or recipient, or by the serial, in those orders; by the day
    // in the date order.
    const bool byDate = ui.CobChestOrder->currentIndex() == CashVoucherList::ByDate;
    // One of the two search fields is visible at a time; the text field is also disabled in the
    // date order.
    ui.EdSearch_ChestList->setVisible(!byDate);
    ui.EdSearch_ChestList->setEnabled(!byDate);
    ui.DtpSearch_ChestList->setVisible(byDate);
}

void TCashVoucherListPanel::DtpSearch_ChestListChange()
{
    DataSet &list = m_services.list;
    // The date field may still emit a change while hidden in another order, for which the day
    // search does not apply.
    if (!list.isActive() || ui.CobChestOrder->currentIndex() != CashVoucherList::ByDate)
        return;
    const QDate day = ui.DtpSearch_ChestList->date();
    // The day is taken from 00:00:00 to 23:59:59, and the first voucher is looked up in the stored
    // table, not in the list. A voucher left out by the filters is therefore not located, and the
    // method ends without RowChanged.
    const int id = m_services.data.GetFirstIDBetweenDate(
        m_kind.table, m_kind.dateColumn, DateTimeValue::fromDateTime(day, QTime(0, 0, 0)),
        DateTimeValue::fromDateTime(day, QTime(23, 59, 59)));
    if (id > 0 && list.locate(u"ID"_s, id))
        RowChanged();
}

CustomerGroupChoice TCashVoucherListPanel::filterGroup() const
{
    // The callback has precedence; without it the group is read from the database by the id kept
    // in the settings.
    return m_services.group ? m_services.group()
                            : listCustomerGroup(m_services.data.DataBase,
                                                m_services.config().GetCustomerGroupFilterID());
}

void TCashVoucherListPanel::ShowGroupFilter(bool on, const CustomerGroupChoice &group)
{
    if (!m_kind.incoming)
        return;
    {
        // Showing a state set elsewhere must not emit toggled, or the handler would report the
        // switch back through groupFilterSwitched. The block ends the silence before the label is
        // set.
        const QSignalBlocker quiet(ui.ChbGroupFilter_ChestList);
        ui.ChbGroupFilter_ChestList->setChecked(on);
    }
    // The name appears only with the filter on and a real group chosen; an id of 0 or a filter
    // switched off shows a dash and gives an empty note to the tooltip.
    ui.LaGroupFilter_ChestList->setText(on && group.id > 0 ? group.name : u"-"_s);
    ui.LaGroupFilter_ChestList->setToolTip(
        storedTextTip(on && group.id > 0 ? group.note : QString()));
}

#include "moc_tcashvoucherlistpanel.cpp"
