/*
 * Lists the user log in a grid, with each event text turned into the current language as it is
 * displayed. The window owns the data set, opens it on activation and closes it when the window
 * closes, so the rows are read only while it is in use. Captions come from the provider and are
 * set again whenever it calls back.
 */
#include "shell/users/ui/tuserloglistform.h"

#include "shell/users/ui/usergridcell.h"

#include "foundation/dataset/dataset.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QFontMetrics>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Indexed by column and used for both the titles and the cells, so its order has to follow the
// columns set in buildUi().
const QList<Qt::Alignment> LogColumnAlignments = {Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft};

} // namespace

TUserLogListForm::TUserLogListForm(Connection &db, const QString &languageFolder, QWidget *parent)
    : TBaseForm(parent)
    , m_userLog(makeUserLogList(db))
    , m_eventTexts(languageFolder.isEmpty() ? UserLogTexts() : UserLogTexts::read(languageFolder))
{
    // Changes only the displayed text; the field keeps the stored value. Keys are looked up at
    // each call, so the texts follow the provider's current language.
    m_userLog->fieldByName(u"LOGTEXT"_s).onGetText = [this](const Field &field, bool) {
        return m_eventTexts.shown(field.asString(),
                                  [this](const QString &key) { return Provider()->GetValue(key); });
    };
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
}

TUserLogListForm::~TUserLogListForm()
{
    // The grid is a child widget and outlives the m_userLog member during destruction, so it has
    // to let go of the data set first.
    ui.DbgUserLog->setDataSet(nullptr);
}

void TUserLogListForm::buildUi()
{
    setObjectName(u"UserLogListForm"_s);
    setClientSize(640, 460);

    ui.DbgUserLog = new TKvDBGridXE(PaMain());
    ui.DbgUserLog->setObjectName(u"DbgUserLog"_s);
    ui.DbgUserLog->setGeometry(12, 12, 616, 392);
    ui.DbgUserLog->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    ui.DbgUserLog->setColumns(
        {GridColumn{u"LOGDATE"_s, {}, 0, Qt::AlignHCenter | Qt::AlignVCenter},
         GridColumn{u"USERNAME"_s, {}, 0, Qt::AlignHCenter | Qt::AlignVCenter},
         GridColumn{u"LOGTEXT"_s}});
    // The time column is 120 pixels, or as wide as a time in bold needs with the font in use.
    QFont bold = ui.DbgUserLog->font();
    bold.setBold(true);
    // If the sample time measures 130 pixels, the column gets 138; up to 112 it stays at 120.
    const int timeWidth =
        qMax(120, QFontMetrics(bold).horizontalAdvance(u"0000.00.00 00:00:00"_s) + 8);
    ui.DbgUserLog->setColumnWidths({timeWidth, 100, 380});
    ui.DbgUserLog->setTitleAlignments(LogColumnAlignments);
    ui.DbgUserLog->setStrechedColumnIndex(2);
    ui.DbgUserLog->setDataSet(m_userLog.get());
    // A row whose USERID is 0 is drawn as the administrator's.
    ui.DbgUserLog->OnDrawColumnCell = [](const TKvGridDrawCell &cell) {
        drawUserGridCell(cell, cell.value(u"USERID"_s).toInt() == 0,
                         LogColumnAlignments.value(cell.column, Qt::AlignLeft));
    };

    ui.BuOk = new QPushButton(PaMain());
    ui.BuOk->setObjectName(u"BuOk"_s);
    ui.BuOk->setGeometry(270, 418, 100, 28);
    ui.BuOk->setDefault(true);
    connect(ui.BuOk, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TUserLogListForm::ProviderNeedSet()
{
    const TKorvProvider &texts = *Provider();
    SetVisualCaption(texts.GetValue(u"UserLogCaption"_s));
    ui.BuOk->setText(texts.GetValue(u"OKCaption"_s));
    // Titles are changed in a copy of the present columns, so field names and alignments survive a
    // change of language.
    QList<GridColumn> columns = ui.DbgUserLog->columns();
    columns[0].title = texts.GetValue(u"TimeCaption"_s);
    columns[1].title = texts.GetValue(u"UsernameCaption"_s);
    columns[2].title = texts.GetValue(u"EventCaption"_s);
    ui.DbgUserLog->setColumns(columns);
}

void TUserLogListForm::FormActivate()
{
    TBaseForm::FormActivate();
    if (!m_userLog->isActive())
        m_userLog->open();
}

// Closing the set makes the next FormActivate() open it again, which reads entries added in the
// meantime.
void TUserLogListForm::FormClose(TCloseAction &action)
{
    TBaseForm::FormClose(action);
    m_userLog->close();
}

#include "moc_tuserloglistform.cpp"
