/*
 * Lets the user pick a row from a dataset shown in a grid, while m_search does the searching. The
 * grid is the source of truth: followGrid() copies its dataset and column fields into m_search
 * before the search entry, the text or the Enter key is handled, so callers may rebind the grid at
 * any time before that. A change of the text in Epos runs a search, and showResult() turns the
 * outcome into the box's background colour. The dialog itself returns only OK or cancel; pick()
 * wraps the whole sequence and reads the chosen row from the dataset's current position.
 */
#include "foundation/ui/tselectform.h"

#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/choicewidth.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/uienvironment.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// A 16 x 16 magnifying glass.
QPixmap searchPicture()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
    painter.drawEllipse(QRectF(2, 2, 8, 8));
    // The thick handle still fits the picture: its round cap reaches 1.5 pixels past 14, to 15.5
    // of 16.
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(14, 14));
    return pixmap;
}

// A small cross for the clear button of the search box.
QIcon clearIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x70, 0x70, 0x70), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4, 4), QPointF(12, 12));
    painter.drawLine(QPointF(12, 4), QPointF(4, 12));
    return QIcon(pixmap);
}

} // namespace

TSelectForm::TSelectForm(QWidget *parent)
    : TBaseForm(parent)
{
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
}

TSelectForm::~TSelectForm() = default;

void TSelectForm::buildUi()
{
    setKeyPreview(true);
    setClientSize(652, 409);

    ui.DbgSelect = new TKvDBGridXE(PaMain());
    ui.DbgSelect->setObjectName(u"DbgSelect"_s);
    ui.DbgSelect->setGeometry(16, 19, 619, 307);
    ui.DbgSelect->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect | dgCancelOnExit);
    QFont bold = ui.DbgSelect->horizontalHeader()->font();
    bold.setBold(true);
    ui.DbgSelect->horizontalHeader()->setFont(bold);
    // The field names stay empty here and are filled in by the caller, by column position. The
    // widths add up to 612 of the grid's 619 pixels, and the first column is the one that
    // stretches.
    ui.DbgSelect->setColumns(
        {GridColumn{}, GridColumn{}, GridColumn{{}, {}, 0, Qt::AlignHCenter | Qt::AlignVCenter}});
    ui.DbgSelect->setColumnWidths({372, 120, 120});
    ui.DbgSelect->setTitleAlignments({Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter});
    ui.DbgSelect->setStrechedColumnIndex(0);
    connect(ui.DbgSelect, &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded(this, [this] { BuOkClick(); }); });

    ui.Panel1 = createPanel(PaMain(), u"Panel1"_s, 2);
    ui.Panel1->setGeometry(17, 331, 22, 22);
    ui.ImSearch = new QLabel(ui.Panel1);
    ui.ImSearch->setObjectName(u"ImSearch"_s);
    // Centred in the 22 pixel panel: 3 + 16 leaves 3 on the far side.
    ui.ImSearch->setGeometry(3, 3, 16, 16);
    ui.ImSearch->setPixmap(searchPicture());

    ui.CobSearchSourceList = new QComboBox(PaMain());
    ui.CobSearchSourceList->setObjectName(u"CobSearchSourceList"_s);
    keepEntriesWhole(ui.CobSearchSourceList);
    ui.CobSearchSourceList->setGeometry(42, 331, 124, 22);
    connect(ui.CobSearchSourceList, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded(this, [this] { CobSearchSourceListChange(); }); });
    // Unlike currentIndexChanged, activated is sent only for a choice by the user, even of the
    // entry already selected. The focus therefore returns to the search box after each choice, but
    // does not move when code sets the index.
    connect(ui.CobSearchSourceList, &QComboBox::activated, this, [this] { ui.Epos->setFocus(); });

    ui.Epos = new QLineEdit(PaMain());
    ui.Epos->setObjectName(u"Epos"_s);
    ui.Epos->setGeometry(170, 331, 151, 22);
    QAction *clear = ui.Epos->addAction(clearIcon(), QLineEdit::TrailingPosition);
    clear->setObjectName(u"EposClear"_s);
    connect(clear, &QAction::triggered, this, [this] { ui.Epos->clear(); });
    connect(ui.Epos, &QLineEdit::textChanged, this,
            [this] { runGuarded(this, [this] { EposChange(); }); });

    ui.Panel2 = createPanel(PaMain(), u"Panel2"_s, 3);
    ui.Panel2->setGeometry(327, 331, 309, 21);

    ui.BuOk = new QPushButton(u"OK"_s, PaMain());
    ui.BuOk->setObjectName(u"BuOk"_s);
    ui.BuOk->setGeometry(221, 369, 100, 24);
    // Qt lets Enter press an auto-default button in a dialog. Enter belongs to FormKeyDown() here,
    // as in barcode mode it must not close the window.
    ui.BuOk->setAutoDefault(false);
    connect(ui.BuOk, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuOkClick(); }); });

    ui.BuCancel = new QPushButton(PaMain());
    ui.BuCancel->setObjectName(u"BuCancel"_s);
    ui.BuCancel->setGeometry(326, 369, 100, 24);
    ui.BuCancel->setAutoDefault(false);
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TSelectForm::setDataSets(const SelectDataSets &dataSets)
{
    m_search.setDataSets(dataSets);
}

void TSelectForm::ProviderNeedSet()
{
    SetVisualCaption(Provider()->GetValue(u"SelectItemCaption"_s));
    ui.BuOk->setText(Provider()->GetValue(u"OKCaption"_s));
    ui.BuCancel->setText(Provider()->GetValue(u"CancelCaption"_s));
    // The action is owned by the line edit and has no field in ui, so it is found by the object
    // name given in buildUi(); the two names must stay the same.
    if (QAction *clear = ui.Epos->findChild<QAction *>(u"EposClear"_s))
        clear->setToolTip(Provider()->GetValue(u"ClearContentHint"_s));
}

// Shared by the button, a double click in the grid and Enter. It does not check that there is a
// row to choose, so whoever reads the result must allow for an empty dataset, as pick() does.
void TSelectForm::BuOkClick()
{
    done(mrOk);
}

std::optional<TSelectForm::Picked> TSelectForm::pick(QWidget *parent, DataSet &rows,
                                                     const QStringList &columns,
                                                     const QString &search,
                                                     const SelectDataSets &dataSets,
                                                     const QString &restoreIndex)
{
    // Rows opened here are left open on return.
    if (!rows.isActive())
        rows.open();
    std::optional<Picked> chosen;
    TSelectForm form(parent);
    form.setDataSets(dataSets);
    form.DbgSelect()->setDataSet(&rows);
    for (int i = 0; i < columns.size(); ++i)
        form.DbgSelect()->setColumnFieldName(i, columns.at(i));
    // Must follow the dataset and the field names, because a change of text runs EposChange() at
    // once on what the grid then shows. An empty search text changes nothing in the new, empty box
    // and so starts no search.
    form.Epos()->setText(search);
    if (form.exec() == mrOk && !rows.isEmpty())
        chosen = Picked{int(rows.fieldByName(u"ID"_s).asInteger()),
                        rows.fieldByName(u"NAME"_s).asString()};
    // The grid lets go of the rows before their index changes. The form ends with this call, while
    // the rows belong to the caller and live on.
    form.DbgSelect()->setDataSet(nullptr);
    if (!restoreIndex.isEmpty())
        rows.setIndexName(restoreIndex);
    return chosen;
}

// The search works on whatever the grid shows at the moment it runs.
void TSelectForm::followGrid()
{
    // Field names are passed in column order, so an index into the list is also the grid's column
    // index.
    m_search.setDataSet(ui.DbgSelect->dataSet());
    QStringList fields;
    for (const GridColumn &column : ui.DbgSelect->columns())
        fields.append(column.fieldName);
    m_search.setColumnFields(fields);
}

int TSelectForm::productSearchBy() const
{
    const ShellServices *shell = uiEnvironment().shell;
    const TConfig *config = shell ? shell->config() : nullptr;
    // Without a shell or a configuration, 1 is used.
    return config ? config->GetProductSearchBy() : 1;
}

void TSelectForm::FormActivate()
{
    TBaseForm::FormActivate();
    followGrid();
    const SelectSearch::SearchList list = m_search.activate(productSearchBy());
    {
        // Refilling would otherwise run CobSearchSourceListChange() on a half-built list: with
        // three keys and entry 1 selected, an empty box first makes entry 0 current as it is
        // added, then moves to 1. The change is handled once, by the direct call below, which is
        // also needed when the index stays the same.
        const QSignalBlocker blocker(ui.CobSearchSourceList);
        // Without keys the entries already in the box are kept and only the selection is set.
        if (!list.keys.isEmpty()) {
            ui.CobSearchSourceList->clear();
            for (const QString &key : list.keys)
                ui.CobSearchSourceList->addItem(Provider()->GetValue(key));
        }
        ui.CobSearchSourceList->setCurrentIndex(list.selected);
    }
    ui.CobSearchSourceList->setEnabled(list.enabled);
    CobSearchSourceListChange();
    // Text put in before the dialog was shown is removed here, which runs EposChange() again with
    // an empty text.
    ui.Epos->clear();
    ui.Epos->setFocus();
    ui.Epos->selectAll();
}

// Only the search entry changes here; the box keeps its colour until the text changes or a scan
// ends.
void TSelectForm::CobSearchSourceListChange()
{
    followGrid();
    m_search.setEntry(ui.CobSearchSourceList->currentIndex());
}

void TSelectForm::EposChange()
{
    followGrid();
    showResult(m_search.search(ui.Epos->text()));
}

// Relies on FormKeyDown() having called followGrid() just before. A result other than found or not
// found leaves the text and the colour as they are.
void TSelectForm::barcodeEntered()
{
    const SelectSearch::Result result = m_search.barcodeSearch(ui.Epos->text());
    if (result == SelectSearch::Result::Found) {
        ui.Epos->clear(); // ready for the next scan
        // Shown after the clearing, not before: clear() runs EposChange(), whose own search of the
        // empty text may set the colour, and the outcome of the scan has to be the one that stays.
        showResult(SelectSearch::Result::Found);
    } else if (result == SelectSearch::Result::NotFound) {
        showResult(result);
        // The failed code stays readable, and the next scan overwrites it because it is selected.
        ui.Epos->selectAll();
    }
}

void TSelectForm::showResult(SelectSearch::Result result)
{
    // An ignored search says nothing about a match, so the colour of the last real result remains.
    if (result == SelectSearch::Result::Ignored)
        return;
    const ProgramColors &colors = programColors();
    QPalette palette = ui.Epos->palette();
    palette.setColor(QPalette::Base,
                     toQColor(result == SelectSearch::Result::NotFound ? colors.SearchNotFoundColor
                                                                       : colors.SearchFoundColor));
    ui.Epos->setPalette(palette);
}

bool TSelectForm::FormKeyDown(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        // The barcode mode is asked of m_search, which must first know the dataset now in the
        // grid.
        followGrid();
        // In barcode mode Enter ends a scan in the search box and never closes the dialog.
        if (m_search.barcodeMode()) {
            barcodeEntered();
            return true;
        }
        BuOkClick();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        done(mrCancel);
        return true;
    }
    return false;
}

void TSelectForm::FormClose(TCloseAction &action)
{
    TBaseForm::FormClose(action);
    m_search.repositionDataSets();
}

#include "moc_tselectform.cpp"
