// The register's side lists: the shared export and list opening, and the online reporting list.
#include "invoice/register/ui/registerlistpanels.h"

#include "foundation/ui/choicewidth.h"
#include "invoice/register/ui/invoicelistdelegate.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/dataset/provider.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "reporting/quilmohandler.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/kvgridpainting.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "reporting/quilmoreporting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds the controls of the register's side lists and, on top of them, the list of invoices sent
// to online reporting. The base panel makes captioned widgets, registers their text keys so that
// applyTexts() can retitle them, and reopens a list on the row it stood on. The reporting panel
// turns its boxes and dates into a filter and the filter into SQL; its buttons hand the current
// row or the whole queue to the reporting service and reload the list afterwards. A delegate
// paints the rows from the same dataset. Both the reload and a click on a row end in rowChanged(),
// which decides whether the solved mark may be set.
RegisterListPanel::RegisterListPanel(RegisterListPanelServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
{}

// An empty answer counts as no translation, so the fallback written beside the key is shown
// instead of a blank caption.
QString RegisterListPanel::text(const QString &key, const QString &fallback) const
{
    const QString value = m_services.texts.GetValue(key);
    return value.isEmpty() ? fallback : value;
}

// Besides setting the caption now, this overload registers its key, so applyTexts() can set it
// again in another language. The overload taking a plain string registers nothing, and its caption
// stays as given.
QPushButton *RegisterListPanel::button(const QString &name, const KeyedText &caption,
                                       std::function<void()> action)
{
    QPushButton *created = button(name, text(caption.key, caption.fallback), std::move(action));
    m_texts.caption(created, caption.key, caption.fallback);
    return created;
}

QPushButton *RegisterListPanel::button(const QString &name, const QString &caption,
                                       std::function<void()> action)
{
    auto *created = namedWidget<QPushButton>(this, name);
    created->setText(caption);
    // With an empty action nothing is connected, and the caller may wire the button itself. The
    // action is moved into the lambda, so it lives as long as the connection does.
    if (action)
        connect(created, &QPushButton::clicked, this,
                [this, action = std::move(action)] { runGuarded(this, action); });
    return created;
}

// The state is set before the box is handed out, so a caller that connects to toggled afterwards
// is not called for the initial value.
QCheckBox *RegisterListPanel::checkBox(const QString &name, const KeyedText &caption,
                                       bool checked)
{
    auto *box = namedWidget<QCheckBox>(this, name);
    box->setText(text(caption.key, caption.fallback));
    box->setChecked(checked);
    m_texts.caption(box, caption.key, caption.fallback);
    return box;
}

QDateEdit *RegisterListPanel::dayPicker(const QString &name, const QDate &date)
{
    auto *edit = namedWidget<QDateEdit>(this, name);
    edit->setCalendarPopup(true);
    edit->setDate(date);
    return edit;
}

// Builds the box from the texts in the present language, then ties each entry to its key by
// position. The entries must therefore keep their order for as long as the box can be retitled.
QComboBox *RegisterListPanel::choice(const QString &name, const QList<KeyedText> &items,
                                     int index)
{
    QStringList texts;
    for (const KeyedText &item : items)
        texts.append(text(item.key, item.fallback));
    QComboBox *box = choice(name, texts, index);
    for (int i = 0; i < items.size(); ++i)
        m_texts.listItem(box, i, items[i].key, items[i].fallback);
    return box;
}

QComboBox *RegisterListPanel::choice(const QString &name, const QStringList &items, int index)
{
    auto *box = namedWidget<QComboBox>(this, name);
    box->addItems(items);
    // An index outside the list falls back to the first entry: with three items, 2 is kept, while
    // 3 and -1 both give 0. On an empty list the 0 selects nothing.
    box->setCurrentIndex(index >= 0 && index < items.size() ? index : 0);
    keepEntriesWhole(box);
    return box;
}

// Sets the tooltip at once and registers its key too, so the hint follows a language change like
// the captions do.
void RegisterListPanel::hint(QWidget *control, const KeyedText &hint)
{
    control->setToolTip(text(hint.key, hint.fallback));
    m_texts.hint(control, hint.key, hint.fallback);
}

void RegisterListPanel::addRow(QVBoxLayout *layout, const QList<QWidget *> &widgets)
{
    auto *row = new QHBoxLayout;
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    // The stretch takes up the spare width, which keeps the controls at the left at their own
    // size.
    row->addStretch();
    layout->addLayout(row);
}

// Turns the short column descriptions into grid columns and widths, one of each per description
// and in the same order, so an index means the same column in both lists. The stretched argument
// is such an index too.
void RegisterListPanel::setColumns(TKvDBGridXE *grid, const QList<Column> &columns, int stretched)
{
    QList<GridColumn> gridColumns;
    QList<int> widths;
    for (const Column &c : columns) {
        GridColumn column;
        column.fieldName = c.field;
        // Without a key the title is taken literally, and it may be empty; such a column is then
        // titled by the label its field has in the dataset. With a key, the literal serves only as
        // the fallback.
        column.title = c.titleKey.isEmpty() ? c.title : text(c.titleKey, c.title);
        column.readOnly = true;
        gridColumns.append(column);
        widths.append(c.width);
    }
    grid->setColumns(gridColumns);
    grid->setColumnWidths(widths);
    grid->setStrechedColumnIndex(stretched);
    // Only keyed titles are registered for retitling. The setter holds the grid and the column's
    // index, so it would retitle the wrong column if the columns were later reordered or replaced.
    for (int i = 0; i < columns.size(); ++i) {
        if (!columns[i].titleKey.isEmpty())
            m_texts.text(
                grid, columns[i].titleKey,
                [grid, i](const QString &title) { grid->setColumnTitle(i, title); },
                columns[i].title);
    }
}

// Runs after a language change. Registered texts are renewed first, then the open lists get their
// field labels again, and last the models are told to show them.
void RegisterListPanel::applyTexts()
{
    m_texts.apply(m_services.texts);
    // The other column titles are the labels the lists give their fields when they open.
    for (TKvDBGridXE *grid : findChildren<TKvDBGridXE *>()) {
        DataSet *list = grid->dataSet();
        // The afterOpen handler is called directly, so the labels change without the query being
        // run again and the current row is not lost. A closed list is passed over, as its handler
        // runs when it opens.
        if (list && list->isActive() && list->afterOpen)
            list->afterOpen(*list);
        if (DataSetModel *model = grid->dataModel())
            model->refreshTitles();
    }
}

TKvDBGridXE *RegisterListPanel::grid(const QString &name)
{
    auto *created = namedWidget<TKvDBGridXE>(this, name);
    created->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    return created;
}

// Opens the list with new SQL while trying to stay on the row it showed before. There are three
// ways: with no earlier row it opens at the end; with a place it opens around the kept key;
// otherwise it opens normally and searches for the key. When the kept row is no longer in the
// result, the last row becomes current.
void RegisterListPanel::openList(DataSet &list, const QString &sql, const QString &keyField,
                                 const QString &reversedSql, const ListRowPlace *place)
{
    // The key has to be read before close(), since the current row is gone after it. A closed or
    // empty list gives a null variant, which stands for "no row to return to" in the rest of the
    // method.
    const QVariant kept =
        list.isActive() && !list.isEmpty() ? list.fieldByName(keyField).value() : QVariant();
    if (list.isActive())
        list.close();
    // Only a list fed by a QueryProvider can take new SQL. The check comes after the close, so
    // when this throws the list is left closed.
    auto *provider = dynamic_cast<QueryProvider *>(list.provider());
    if (!provider)
        throw std::logic_error("the register list has no query");
    provider->setCommandText(sql);
    // The reversed text is set along with the forward one on each opening, even when it is empty,
    // so that no reversed query from an earlier filter stays behind.
    provider->setReversedCommandText(reversedSql);
    // This way needs a whole number as the key, because the kept value is passed on through
    // toInt(). A key of another type has to go without a place and be found by locate() below.
    if (place && !kept.isNull()) {
        if (!openListAt(list, *place, kept.toInt()))
            list.last();
        return;
    }
    if (kept.isNull()) {
        list.openAtEnd();
        return;
    }
    list.open();
    if (!list.locate(keyField, kept))
        list.last();
}

// Asks for a file name, writes the list and reports the outcome. It returns true only when the
// file was written; a cancelled dialog returns false without a message. The quiet flag holds back
// only the success message, so a failure is shown in either case.
bool RegisterListPanel::exportList(DataSet &list, const QString &title, const QString &proposed,
                                   QChar delimiter, const QStringList &fields, bool quiet)
{
    const QString filter = u"CSV file (*.csv)"_s;
    QString path;
    // A saveFileName service, when set, replaces the file dialog and gets the bare proposed name.
    // The dialog gets that name inside the user's documents folder.
    if (m_services.saveFileName) {
        path = m_services.saveFileName(title, proposed, filter);
    } else {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        path = QFileDialog::getSaveFileName(this, title, QDir(folder).filePath(proposed), filter);
    }
    if (path.isEmpty())
        return false;
    QString error;
    // A closed list is not passed to the export at all. It counts as a failure with an empty
    // error, so the message below then has no detail line.
    const bool written =
        list.isActive() && RegisterLists::exportCsv(list, path, delimiter, fields, error);
    if (quiet && written)
        return true;
    if (written)
        m_services.dialogs.Information(
            text(u"InvRegExportDoneInformation"_s, u"Az export sikerült!"_s), false, itOK);
    else
        m_services.dialogs.Information(
            text(u"InvRegExportFailedError"_s, u"Hiba történt az export során!"_s) +
                (error.isEmpty() ? QString() : u"\r"_s + error),
            false, itError);
    return written;
}

namespace {

// Paints the reporting list: the scheme's row colours, the state as a picture, the solved mark
// as its caption and picture, the row's text by its display status.
class ReportingListDelegate : public QStyledItemDelegate
{
public:
    // The grid is also the delegate's parent and deletes it, which matters because
    // setItemDelegate() takes no ownership. The caption comes as a function, so each painting asks
    // for the text in the language of that moment.
    ReportingListDelegate(TKvDBGridXE *grid, std::function<QString()> solvedCaption)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
        , m_solvedCaption(std::move(solvedCaption))
    {}

    // Paints the whole cell itself, without the base class. Colours are settled first, then the
    // background is filled, and then one of three contents is drawn by column index: 0 the state
    // picture, 6 the solved mark, any other the field's text. These indexes must match the column
    // order the panel's constructor gives the grid.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const DataSetModel *model = m_grid->dataModel();
        TKvGridDrawCell cell;
        // The row and the dataset have to be filled in before the three value() calls below, which
        // read the statuses of the painted row, not those of the grid's current row.
        cell.row = index.row();
        cell.current = model && index.row() == model->currentRow();
        cell.dataSet = m_grid->dataSet();
        const QVariant status = cell.value(u"QUILMOSTATUS"_s);
        const QVariant inner = cell.value(u"QUILMOINNERSTATUS"_s);
        const bool solved = cell.value(u"QUILMOSOLVEDBYUSER"_s).toInt() == 1;

        QColor background = option.palette.base().color();
        QColor pen = option.palette.text().color();
        const bool selected = option.state & QStyle::State_Selected;
        if (const ColorScheme *scheme = m_grid->ColorDesigner()) {
            KvGridCellState state;
            // The scheme counts records from 1 while the model counts rows from 0, so the first
            // row is passed as 1 and the tenth as 10.
            state.recNo = index.row() + 1;
            state.selected = selected;
            state.focused = (option.state & QStyle::State_HasFocus) && m_grid->hasFocus();
            const KvGridCellColors colors = kvGridCellColors(*scheme, state);
            background = toQColor(colors.background);
            pen = toQColor(colors.font);
        } else if (selected) {
            background = option.palette.highlight().color();
            pen = option.palette.highlightedText().color();
        }
        // The clip, the font and the pen are changed below, and the view uses the same painter for
        // other cells, so each save() needs the restore() at the end. Do not return in between.
        painter->save();
        painter->setClipRect(option.rect);
        painter->fillRect(option.rect, background);
        const QRect text = option.rect.adjusted(2, 0, -2, 0);
        if (index.column() == 0) {
            const QPixmap picture =
                InvoiceListDelegate::icon(RegisterLists::reportingPicture(status, inner));
            // drawPixmap() takes the top left corner, so the point is moved 7 pixels up and left
            // of the centre. In a cell centred at (9, 10) the picture starts at (2, 3).
            if (!picture.isNull())
                painter->drawPixmap(option.rect.center() - QPoint(7, 7), picture);
        } else if (index.column() == 6) {
            if (solved) {
                painter->setPen(pen);
                painter->drawText(text.adjusted(1, 0, 0, 0), Qt::AlignVCenter, m_solvedCaption());
                // The picture starts 19 pixels before the right edge and 1 below the top, and is
                // drawn after the caption, so it covers the end of a caption too long for the
                // column.
                painter->drawPixmap(option.rect.right() - 19, option.rect.top() + 1,
                                    InvoiceListDelegate::icon(u"IM_QUILMO_SolvedByUser"_s));
            }
        } else {
            // Font and colour follow the display status worked out from both stored statuses,
            // together with the solved mark. The inner status goes in first here, whereas
            // reportingPicture() above gets it second.
            const RegisterLists::ReportingRowFont look = RegisterLists::reportingRowFont(
                TQuilmoHandler::GetGUIStatus(inner, status), solved);
            QFont font = option.font;
            font.setBold(look.bold);
            font.setItalic(look.italic);
            painter->setFont(font);
            // Selection comes first, so a selected row keeps the scheme's pen and stays readable
            // on its background. Otherwise red is tested before grey, and a row with neither uses
            // the normal pen.
            painter->setPen(selected    ? pen
                            : look.red  ? QColor(Qt::red)
                            : look.grey ? QColor(Qt::gray)
                                        : pen);
            // Only the horizontal part of the model's alignment is used, since the vertical one is
            // fixed to the centre. A model value of right and top is drawn as right and centred;
            // with no value the text goes left.
            const QVariant alignment = index.data(Qt::TextAlignmentRole);
            painter->drawText(text,
                              Qt::AlignVCenter |
                                  (alignment.isValid()
                                       ? Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask
                                       : Qt::AlignLeft),
                              index.data(Qt::DisplayRole).toString());
        }
        painter->restore();
    }

private:
    TKvDBGridXE *m_grid;
    std::function<QString()> m_solvedCaption;
};

} // namespace

// Puts the panel together in the order the connections rely on: boxes are created and loaded from
// the settings first and connected last, so loading does not write the same values back.
TReportingListPanel::TReportingListPanel(RegisterListPanelServices services, QWidget *parent)
    : RegisterListPanel(std::move(services), parent)
{
    setObjectName(u"TREEPaQUILMOList"_s);
    TConfig &config = m_services.config();
    auto *layout = new QVBoxLayout(this);
    ui.ChbHideQuilmoDoneInvoicesOnList = checkBox(
        u"ChbHideQuilmoDoneInvoicesOnList"_s,
        {u"InvRegHideReportedCaption"_s, u"Sikeresen lejelentett számlák elrejtése"_s});
    ui.ChbHideQuilmoSolvedByUserInvoicesOnList = checkBox(
        u"ChbHideQuilmoSolvedByUserInvoicesOnList"_s,
        {u"InvRegHideSolvedCaption"_s, u"\"Megoldott\"-ra állított számlák elrejtése"_s});
    ui.ChbQUILMOList_DateFilter =
        checkBox(u"ChbQUILMOList_DateFilter"_s, {u"DateLimitsCaption"_s, u"Dátumhatárok"_s});
    const QDate today = QDate::currentDate();
    // The dates are not read from the settings. Each new panel starts with a span from 90 days ago
    // up to today; only the switch of the date filter is remembered.
    ui.DtpQUILMOList_BeginDate = dayPicker(u"DtpQUILMOList_BeginDate"_s, today.addDays(-90));
    ui.DtpQUILMOList_EndDate = dayPicker(u"DtpQUILMOList_EndDate"_s, today);
    // The box has no caption: its hint tells what it does.
    ui.ChbQUILMO_RefreshWithCheckInterruptedInvoices =
        namedWidget<QCheckBox>(this, u"ChbQUILMO_RefreshWithCheckInterruptedInvoices"_s);
    hint(ui.ChbQUILMO_RefreshWithCheckInterruptedInvoices,
         {u"InvRegCheckInterruptedHint"_s,
          u"Lejelentés közben esetlegesen megakadt számlák ellenőrzése a frissítés előtt"_s});
    ui.ChbHideQuilmoDoneInvoicesOnList->setChecked(config.GetHideQuilmoDoneInvoicesOnList());
    ui.ChbHideQuilmoSolvedByUserInvoicesOnList->setChecked(
        config.GetHideQuilmoSolvedByUserInvoicesOnList());
    ui.ChbQUILMOList_DateFilter->setChecked(config.GetDateFilterOnQuilmoList());
    addRow(layout,
           {ui.ChbHideQuilmoDoneInvoicesOnList, ui.ChbHideQuilmoSolvedByUserInvoicesOnList,
            ui.ChbQUILMOList_DateFilter, ui.DtpQUILMOList_BeginDate, ui.DtpQUILMOList_EndDate});

    ui.DbgQUILMOList = grid(u"DbgQUILMOList"_s);
    // The positions matter: the delegate paints columns 0 and 6 by index, and the 3 at the end
    // makes VEVONEV the stretched one. Inserting a column means changing all of these numbers.
    setColumns(
        ui.DbgQUILMOList,
        // The first and the last column are painted: no field's text under them.
        {{u"StatusPicture"_s, 18, u"?"_s},
         {u"FullSorszam"_s, 110, {}},
         {u"ROGZDAT"_s, 100, {}},
         {u"VEVONEV"_s, 637, {}},
         {u"StatusByLanguage"_s, 270, {}},
         {u"TRANSACTIONID"_s, 150, {}},
         {u"SolvedMark"_s, 100, u"Felh. megoldott"_s, u"InvRegSolvedByUserColumnCaption"_s}},
        3);
    ui.DbgQUILMOList->setDataSet(&m_services.data.QUILMOListQ);
    ui.DbgQUILMOList->setItemDelegate(new ReportingListDelegate(
        ui.DbgQUILMOList, [this] { return text(u"SolvedCaption"_s, u"Solved"_s); }));

    ui.BuRefrshQUILMOList = button(
        u"BuRefrshQUILMOList"_s, {u"RefreshCaption"_s, u"Frissítés"_s}, [this] { refresh(); });
    hint(ui.BuRefrshQUILMOList, {u"InvRegRefreshListHint"_s, u"Lista frissítése"_s});
    ui.BuQUILMOOnlineRefresh = button(
        u"BuQUILMOOnlineRefresh"_s, {u"QuilmoMenuRefreshCaption"_s, u"Státuszok lekérdezése"_s},
        [this] { BuQUILMOOnlineRefreshClick(); });
    ui.BuQUILMOUpload = button(u"BuQUILMOUpload"_s, {u"SendCaption"_s, u"Küldés"_s},
                               [this] { BuQUILMOUploadClick(); });
    ui.BuQUILMOUploadAll =
        button(u"BuQUILMOUploadAll"_s,
               {u"InvRegSendAllWaitingCaption"_s, u"Összes várakozó elküldése"_s},
               [this] { BuQUILMOUploadAllClick(); });
    ui.BuQUILMOStatusDetail = button(
        u"BuQUILMOStatusDetail"_s, {u"QuilmoMenuStatusDetailCaption"_s, u"Státusz részletek"_s},
        [this] { BuQUILMOStatusDetailClick(); });
    ui.BuQUILMOSolvedByUser =
        button(u"BuQUILMOSolvedByUser"_s, {u"InvRegSolveButtonCaption"_s, u"Megold"_s},
               [this] { BuQUILMOSolvedByUserClick(); });
    ui.BuQUILMOListExport =
        button(u"BuQUILMOListExport"_s, {u"ExportShortCaption"_s, u"Export"_s},
               [this] { BuQUILMOListExportClick(); });
    layout->addWidget(ui.DbgQUILMOList, 1);
    // Keep this call ahead of the button row, although the legend is laid out below it. The row
    // uses ui.BuCheckOldInvoicesWhichPossibleAffectedByQuilmo, which nothing above has created.
    QWidget *legend = buildLegendAndMenu();
    addRow(layout, {printButton(u"BuQUILMOListPrint"_s, m_services.data.QUILMOListQ,
                                [this](TReportForm &form) { return printList(form); }),
                    ui.BuRefrshQUILMOList, ui.BuQUILMOOnlineRefresh, ui.BuQUILMOUpload,
                    ui.BuQUILMOUploadAll, ui.BuQUILMOStatusDetail, ui.BuQUILMOSolvedByUser,
                    ui.BuCheckOldInvoicesWhichPossibleAffectedByQuilmo, ui.BuQUILMOListExport,
                    ui.ChbQUILMO_RefreshWithCheckInterruptedInvoices});
    addRow(layout, {legend});

    connect(ui.DbgQUILMOList, &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded(this, [this] { BuQUILMOStatusDetailClick(); }); });
    connect(ui.DbgQUILMOList, &QAbstractItemView::clicked, this,
            [this] { runGuarded(this, [this] { rowChanged(); }); });
    // The hide boxes are kept in the user's settings.
    connect(ui.ChbHideQuilmoDoneInvoicesOnList, &QCheckBox::toggled, this, [this](bool on) {
        runGuarded(this, [this, on] { m_services.config().SetHideQuilmoDoneInvoicesOnList(on); });
    });
    connect(ui.ChbHideQuilmoSolvedByUserInvoicesOnList, &QCheckBox::toggled, this, [this](bool on) {
        runGuarded(this,
                   [this, on] { m_services.config().SetHideQuilmoSolvedByUserInvoicesOnList(on); });
    });
    connect(ui.ChbQUILMOList_DateFilter, &QCheckBox::toggled, this, [this](bool on) {
        runGuarded(this, [this, on] { m_services.config().SetDateFilterOnQuilmoList(on); });
    });
    // This tells only whether a reporting function was supplied. The function may still return
    // null, so the click handlers ask for the service again and test the pointer themselves.
    const bool reporting = bool(m_services.reporting);
    for (QPushButton *b : {ui.BuQUILMOOnlineRefresh, ui.BuQUILMOUpload, ui.BuQUILMOUploadAll,
                           ui.BuQUILMOStatusDetail, ui.BuQUILMOSolvedByUser,
                           ui.BuCheckOldInvoicesWhichPossibleAffectedByQuilmo})
        b->setEnabled(reporting);
}

TReportingListPanel::~TReportingListPanel()
{
    // The grid is a child widget and is deleted later, by QWidget's destructor, when this panel's
    // own members are already gone. Taking the dataset off here ends the link while both sides can
    // still be reached.
    ui.DbgQUILMOList->setDataSet(nullptr);
}

// Collects the state of the controls as it is now. The dates are filled in even when the date
// switch is off, so a reader has to look at dateOn first.
RegisterLists::ReportingListFilter TReportingListPanel::filter() const
{
    RegisterLists::ReportingListFilter f;
    f.hideDone = ui.ChbHideQuilmoDoneInvoicesOnList->isChecked();
    f.hideSolved = ui.ChbHideQuilmoSolvedByUserInvoicesOnList->isChecked();
    f.dateOn = ui.ChbQUILMOList_DateFilter->isChecked();
    f.from = ui.DtpQUILMOList_BeginDate->date();
    f.to = ui.DtpQUILMOList_EndDate->date();
    return f;
}

// The place, the forward SQL and the reversed SQL all come from the same filter, so they describe
// the same rows in the same order for openList(). ID is the key that carries the current row over
// the reload.
void TReportingListPanel::refresh()
{
    const ListRowPlace place = RegisterLists::reportingListPlace(filter());
    openList(m_services.data.QUILMOListQ, RegisterLists::reportingListSql(filter()), u"ID"_s,
             RegisterLists::reportingListSql(filter(), true), &place);
    // A reload can change the current row or leave the list empty without a click, so the button's
    // state is worked out again here.
    rowChanged();
}

// Shows the list at once, then catches up with the reporting service if its last operation is
// older than its limit. With nothing supplied as the service, only the list is refreshed.
void TReportingListPanel::nodeChosen()
{
    refresh();
    QuilmoReporting *reporting = m_services.reporting ? m_services.reporting() : nullptr;
    // The clock can be replaced through m_now; otherwise the system time is used for the age
    // check.
    const QDateTime now = m_now ? m_now() : QDateTime::currentDateTime();
    if (!reporting || !reporting->handler().LastOperationOlderThanLimit(now))
        return;
    if (reporting->handler().GetMustSendInvoicesCount() > 0)
        BuQUILMOUploadAllClick();
    // The count is asked for only now, after a possible upload, so invoices whose state the upload
    // has changed are counted as well.
    if (reporting->handler().GetMustRefreshInvoicesCount() > 0)
        BuQUILMOOnlineRefreshClick();
}

// Enables the solved button only if a reporting function exists, a row is present and its two
// statuses allow the mark. The row test comes first in the chain because the fields are read from
// the current row.
void TReportingListPanel::rowChanged()
{
    const DataSet &list = m_services.data.QUILMOListQ;
    const bool row = list.isActive() && !list.isEmpty();
    ui.BuQUILMOSolvedByUser->setEnabled(
        m_services.reporting && row &&
        RegisterLists::solvedMarkAllowed(list.fieldByName(u"QUILMOSTATUS"_s).value(),
                                         list.fieldByName(u"QUILMOINNERSTATUS"_s).value()));
}

int TReportingListPanel::currentId() const
{
    return rowInt(m_services.data.QUILMOListQ, u"ID"_s);
}

QString TReportingListPanel::currentNumber() const
{
    return rowText(m_services.data.QUILMOListQ, u"FullSorszam"_s);
}

// Returns true when the caller has to stop, after telling the user that the list has no invoices.
// A closed list is treated like an empty one.
bool TReportingListPanel::refuseEmpty()
{
    const DataSet &list = m_services.data.QUILMOListQ;
    if (list.isActive() && !list.isEmpty())
        return false;
    m_services.dialogs.Information(
        text(u"InvRegListEmptyInformation"_s, u"A listában nem találhatóak számlák!"_s), false,
        itInformation);
    return true;
}

void TReportingListPanel::BuQUILMOUploadClick()
{
    QuilmoReporting *reporting = m_services.reporting ? m_services.reporting() : nullptr;
    // The list is tested first, so the message about an empty list appears even without a
    // reporting service.
    if (refuseEmpty() || !reporting)
        return;
    const int id = currentId();
    // The status comes from the handler by ID, not from the row on screen. Statuses 3 and 4 end
    // with a message, as already reported and as aborted; for any other the service is called, and
    // the list is reloaded only if it answers true.
    switch (reporting->handler().GetInvoiceStatus(id)) {
    case 3:
        m_services.dialogs.Information(
            text(u"InvRegAlreadyReportedInformation"_s,
                 u"A kijelölt számla (%1) már sikeresen le van jelentve."_s)
                    .arg(currentNumber()) +
                u"\r"_s +
                text(u"InvRegNothingMoreNeededInformation"_s, u"További művelet nem szükséges!"_s),
            false, itInformation);
        return;
    case 4:
        m_services.dialogs.Information(
            text(u"InvRegAbortedAtAuthorityWarning"_s,
                 u"A kijelölt számla (%1) megszakított státuszban van a NAV-nál"_s)
                .arg(currentNumber()),
            false, itWarning);
        return;
    default:
        if (reporting->QUILMO_RefreshSingleInvoice(id))
            refresh();
    }
}

void TReportingListPanel::BuQUILMOUploadAllClick()
{
    QuilmoReporting *reporting = m_services.reporting ? m_services.reporting() : nullptr;
    if (refuseEmpty() || !reporting)
        return;
    // Pending invoices are checked before the upload starts, and the list is reloaded only after
    // both steps. The info object is needed for the call, but its content is not used here.
    reporting->QUILMO_CheckAllPendingInvoice(false);
    TQuilmoOperationInfo info;
    reporting->QUILMO_UploadAllPendingInvoice(false, info);
    refresh();
}

void TReportingListPanel::BuQUILMOOnlineRefreshClick()
{
    QuilmoReporting *reporting = m_services.reporting ? m_services.reporting() : nullptr;
    if (refuseEmpty() || !reporting)
        return;
    // The check of interrupted invoices must come before the refresh, as the hint of the box
    // promises. It is an extra step the user asks for and is skipped when the box is off.
    if (ui.ChbQUILMO_RefreshWithCheckInterruptedInvoices->isChecked())
        reporting->QUILMO_CheckAllInterruptedInvoice(false);
    TQuilmoOperationInfo info;
    reporting->QUILMO_RefreshAllPendingInvoice(false, info);
    refresh();
}

void TReportingListPanel::BuQUILMOStatusDetailClick()
{
    QuilmoReporting *reporting = m_services.reporting ? m_services.reporting() : nullptr;
    if (refuseEmpty() || !reporting)
        return;
    reporting->QUILMO_DisplayQuilmoStatus(currentId());
    refresh();
}

void TReportingListPanel::BuQUILMOSolvedByUserClick()
{
    QuilmoReporting *reporting = m_services.reporting ? m_services.reporting() : nullptr;
    // The button's enabled state serves as the permission here, so rowChanged() has to be up to
    // date for the current row. A call that does not come from the button is stopped by the same
    // rule.
    if (!reporting || !ui.BuQUILMOSolvedByUser->isEnabled())
        return;
    TQuilmoHandler &handler = reporting->handler();
    const int id = currentId();
    ConfirmationRequest question;
    // An invoice already marked is asked about undoing, whatever its status. The status is tested
    // only on the way to setting the mark.
    if (handler.GetSolvedByUser(id)) {
        question.text = text(u"InvRegAlreadySolvedInformation"_s,
                             u"A számla már \"Megoldott\"-ra lett állítva!"_s) +
                        u"\r"_s +
                        text(u"InvRegUndoSolvedConfirmation"_s,
                             u"Visszavonja ezt a státuszt a kijelölt számláról?"_s) +
                        u" \r"_s + currentNumber();
    } else {
        const int gui = handler.GetGUIStatus(id);
        // Only display statuses 7 and 8 may get the mark. With 3, for example, both comparisons
        // are true, so the user gets the explanation and nothing is changed.
        if (gui != 7 && gui != 8) {
            m_services.dialogs.Information(
                text(u"InvRegSolvedOnlyAbortedInformation"_s,
                     u"A \"Megoldva\" státusz csak megszakított vagy figyelmeztetéssel "
                     "lejelentett számláknál állítható be!"_s),
                false, itInformation);
            return;
        }
        question.text = text(u"InvRegTakeCareInformation"_s,
                             u"A művelet előtt tájékozódjon és figyelmesen járjon el!"_s) +
                        u"\r"_s +
                        text(u"InvRegSetSolvedConfirmation"_s,
                             u"Biztosan \"Megoldott\" státuszba helyezi a kijelölt számlát?"_s) +
                        u"\r"_s + currentNumber();
    }
    // Any answer other than crYes leaves the invoice as it is, including a closed question.
    if (m_services.dialogs.Confirmation(question) != crYes)
        return;
    handler.SetSolvedByUser(id, rowInt(m_services.data.QUILMOListQ, u"QUILMOSOLVEDBYUSER"_s) != 1);
    refresh();
}

// The fields are named one by one because the two painted columns have no field text to write. The
// solved mark goes out as the stored QUILMOSOLVEDBYUSER value instead. The result is that of
// exportList().
bool TReportingListPanel::BuQUILMOListExportClick()
{
    return exportList(
        m_services.data.QUILMOListQ,
        text(u"InvRegReportListExportCaption"_s, u"NAV Online számla lista exportálása"_s),
        u"NAV_Online_szamla_lista.csv"_s, u',',
        {u"FullSorszam"_s, u"ROGZDAT"_s, u"VEVONEV"_s, u"StatusByLanguage"_s, u"TRANSACTIONID"_s,
         u"QUILMOSOLVEDBYUSER"_s});
}
