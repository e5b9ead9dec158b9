/*
 * Lists the customer groups in a settings page and edits one of them in a modal dialog. The page
 * and the dialog share one CustomerGroups object, and the dialog works directly on the current row
 * of its dataset, without a copy. The page first starts a new row or a change, then opens the
 * dialog, which writes each user edit into the row at once. OK closes the dialog only if
 * CustomerGroups confirms the row, and after any other result the page cancels the edit. Colours
 * are stored as numbers with red in the lowest byte and are converted on the way in and out.
 */
#include "masterdata/customers/ui/tcustomergroupforms.h"

#include "foundation/dataset/dataset.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Red is in the lowest byte, then green, then blue, the reverse of the usual RGB notation. For
// example 33023 is 0x0080FF, which gives red 255, green 128, blue 0. Bits above the low 24 are
// ignored.
QColor fromWindowsColor(qint64 value)
{
    const auto bgr = quint32(value);
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The inverse of fromWindowsColor: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
// Transparency is not kept.
qint64 toWindowsColor(const QColor &color)
{
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}

} // namespace

// Only builds and connects the controls; the row's values are loaded in FormShow, so the row must
// be ready before the dialog is shown.
TCustomerGroupEditForm::TCustomerGroupEditForm(CustomerGroups &groups, QWidget *parent)
    : TBaseForm(parent), m_groups(groups)
{
    setObjectName(u"CustomerGroupEditForm"_s);
    setVisualCaption(TextOr(Provider(), u"CustomerGroupCaption"_s, u"Customer group"_s));
    setClientSize(420, 190);
    QWidget *p = PaMain();
    const auto label = [p](const QString &text, int y) {
        auto *caption = new QLabel(text, p);
        caption->setGeometry(10, y + 3, 110, 20);
    };
    const auto edit = [p](const QString &name, int y, int width) {
        auto *control = new QLineEdit(p);
        control->setObjectName(name);
        control->setGeometry(124, y, width, 24);
        return control;
    };
    label(TextOr(Provider(), u"CustGroupNameCaption"_s, u"Csoport neve"_s) + u':', 10);
    ui.DBENAME = edit(u"DBENAME"_s, 10, 280);
    ui.DBENAME->setMaxLength(32);
    label(Provider()->GetValue(u"CommentCaption"_s) + u':', 40);
    ui.DBENOTE = edit(u"DBENOTE"_s, 40, 280);
    ui.DBENOTE->setMaxLength(256);
    label(Provider()->GetValue(u"MarkColorCaption"_s) + u':', 70);
    ui.ShColor = new QLabel(p);
    ui.ShColor->setObjectName(u"ShColor"_s);
    ui.ShColor->setGeometry(124, 70, 40, 24);
    // A label does not paint its own background by default, and showColor works by changing just
    // that background colour.
    ui.ShColor->setAutoFillBackground(true);
    ui.ShColor->setToolTip(Provider()->GetValue(u"CustomerGroupColorCaption"_s));
    ui.BuColor = new QPushButton(u"..."_s, p);
    ui.BuColor->setObjectName(u"BuColor"_s);
    ui.BuColor->setGeometry(170, 70, 30, 24);
    ui.BuColor->setToolTip(Provider()->GetValue(u"SelectColorCaption"_s));
    ui.BuColor->setAutoDefault(false);
    ui.DbcIsDefault = new QCheckBox(Provider()->GetValue(u"DefaultSimpleCaption"_s), p);
    ui.DbcIsDefault->setObjectName(u"DbcIsDefault"_s);
    ui.DbcIsDefault->setGeometry(124, 100, 200, 24);
    ui.BuOK = new QPushButton(TextOr(Provider(), u"OKCaption"_s, u"OK"_s), p);
    ui.BuOK->setObjectName(u"BuOK"_s);
    ui.BuOK->setGeometry(200, 150, 100, 30);
    ui.BuOK->setDefault(true);
    ui.BuCancel = new QPushButton(Provider()->GetValue(u"CancelCaption"_s), p);
    ui.BuCancel->setObjectName(u"BuCancel"_s);
    ui.BuCancel->setGeometry(306, 150, 100, 30);

    DataSet &rows = m_groups.groups();
    // Every control writes through here. A row in insert state must be left in it, so edit() is
    // called only when the row is in neither edit nor insert state.
    const auto write = [this, &rows](const QString &field, const QVariant &value) {
        runGuarded(this, [&] {
            if (rows.state() != DataSetState::Edit && rows.state() != DataSetState::Insert)
                rows.edit();
            rows.fieldByName(field).setValue(value);
        });
    };
    // textEdited fires for the user's typing but not for setText, so loading the texts in FormShow
    // does not write them back to the row. The same holds for clicked and setChecked at the check
    // box.
    connect(ui.DBENAME, &QLineEdit::textEdited, this,
            [write](const QString &text) { write(u"NAME"_s, text); });
    connect(ui.DBENOTE, &QLineEdit::textEdited, this,
            [write](const QString &text) { write(u"NOTE"_s, text); });
    connect(ui.DbcIsDefault, &QCheckBox::clicked, this,
            [write](bool checked) { write(u"ISDEFAULT"_s, checked ? 1 : 0); });
    connect(ui.BuColor, &QPushButton::clicked, this, [this, write] {
        const QColor chosen = QColorDialog::getColor(
            fromWindowsColor(m_groups.groups().fieldByName(u"COLOR"_s).asInteger()), this);
        // A cancelled colour dialog returns an invalid colour, and the row then keeps the one it
        // has.
        if (!chosen.isValid())
            return;
        // The order matters: showColor reads the colour from the row, so it has to be written
        // first.
        write(u"COLOR"_s, toWindowsColor(chosen));
        showColor();
    });
    connect(ui.BuOK, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { BuOKClick(); }); });
    // Cancel only closes the dialog. The row's changes are undone by runEditor, which sees a
    // result other than mrOk.
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TCustomerGroupEditForm::showColor()
{
    QPalette palette = ui.ShColor->palette();
    palette.setColor(QPalette::Window,
                     fromWindowsColor(m_groups.groups().fieldByName(u"COLOR"_s).asInteger()));
    ui.ShColor->setPalette(palette);
}

void TCustomerGroupEditForm::FormShow()
{
    TBaseForm::FormShow();
    const DataSet &rows = m_groups.groups();
    ui.DBENAME->setText(rows.fieldByName(u"NAME"_s).asString());
    ui.DBENOTE->setText(rows.fieldByName(u"NOTE"_s).asString());
    // Any stored value other than 1 shows as unchecked.
    ui.DbcIsDefault->setChecked(rows.fieldByName(u"ISDEFAULT"_s).asInteger() == 1);
    showColor();
    ui.DBENAME->setFocus();
}

void TCustomerGroupEditForm::BuOKClick()
{
    // A refusal keeps the dialog open with the typed values still in the row, so the user can
    // correct them and press OK again.
    if (const std::optional<BalloonMessage> refusal = m_groups.confirm()) {
        ShellBalloon::show(this, *refusal);
        return;
    }
    done(mrOk);
}

TCustomerGroupServiceFrame::TCustomerGroupServiceFrame(TWSDataForm &ws, TDataForm &data,
                                                       QWidget *parent)
    : TBaseSettingsFrame(parent), m_groups(ws, data, Provider())
{
    setObjectName(u"CustomerGroupServiceFrame"_s);
    const auto button = [this](const QString &name, const QString &text) {
        auto *member = new QPushButton(text, this);
        member->setObjectName(name);
        member->setAutoDefault(false);
        return member;
    };
    ui.BuRefresh = button(u"BuRefresh"_s, TextOr(Provider(), u"RefreshCaption"_s, u"Refresh"_s));
    ui.DbgCustomerGroup = new TKvDBGridXE(this);
    ui.DbgCustomerGroup->setObjectName(u"DbgCustomerGroup"_s);
    ui.DbgCustomerGroup->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    // The column order is relied on below: index 1 is painted as a colour swatch and index 2, the
    // name, is the stretched one.
    ui.DbgCustomerGroup->setColumns({GridColumn{u"ISDEFAULT"_s, u"!"_s, 3},
                                     GridColumn{u"COLOR"_s, u"( )"_s, 4},
                                     GridColumn{u"NAME"_s, {}, 30},
                                     GridColumn{u"NOTE"_s, {}, 40}});
    ui.DbgCustomerGroup->setStrechedColumnIndex(2);
    ui.DbgCustomerGroup->setDataSet(&ws.CustomerGroupT);
    ui.DbgCustomerGroup->OnDrawColumnCell = [](const TKvGridDrawCell &cell) {
        if (cell.column != 1 || !cell.painter)
            return;
        // The swatch is inset by 2 pixels on each side, which leaves the cell's edge visible
        // around it.
        cell.painter->fillRect(cell.rect.adjusted(2, 2, -2, -2),
                               fromWindowsColor(cell.value(u"COLOR"_s).toLongLong()));
    };
    ui.BuNew = button(u"BuNew"_s, TextOr(Provider(), u"NewCaption"_s, u"New"_s));
    ui.BuModify = button(u"BuModify"_s, TextOr(Provider(), u"ModifyCaption"_s, u"Modify"_s));
    ui.BuDelete = button(u"BuDelete"_s, TextOr(Provider(), u"DeleteCaption"_s, u"Delete"_s));
    const auto guarded = [this](auto work) { return [this, work] { runGuarded(this, work); }; };
    connect(ui.BuRefresh, &QPushButton::clicked, this, guarded([this] { BuRefreshClick(); }));
    connect(ui.BuNew, &QPushButton::clicked, this, guarded([this] { BuNewClick(); }));
    connect(ui.BuModify, &QPushButton::clicked, this, guarded([this] { BuModifyClick(); }));
    connect(ui.DbgCustomerGroup, &QAbstractItemView::doubleClicked, this,
            guarded([this] { BuModifyClick(); }));
    connect(ui.BuDelete, &QPushButton::clicked, this, guarded([this] { BuDeleteClick(); }));
    // The captions in the language the frame is given, and again at a change of it.
    Provider()->setOnNeedSet([this](QObject *) {
        ui.BuRefresh->setText(TextOr(Provider(), u"RefreshCaption"_s, u"Refresh"_s));
        ui.BuNew->setText(TextOr(Provider(), u"NewCaption"_s, u"New"_s));
        ui.BuModify->setText(TextOr(Provider(), u"ModifyCaption"_s, u"Modify"_s));
        ui.BuDelete->setText(TextOr(Provider(), u"DeleteCaption"_s, u"Delete"_s));
    });
    LoadFrame();
}

TCustomerGroupServiceFrame::~TCustomerGroupServiceFrame()
{
    // The dataset belongs to the webshop data module, not to this page. The grid is let go of it
    // before the page's child widgets are destroyed.
    ui.DbgCustomerGroup->setDataSet(nullptr);
}

void TCustomerGroupServiceFrame::Load()
{
    ui.BuRefresh->show();
}

void TCustomerGroupServiceFrame::UserTiltHandler()
{
    // The page has no right of its own: it follows its cover.
    SetAccessAllowed(AccessAllowed());
}

void TCustomerGroupServiceFrame::resizeEvent(QResizeEvent *event)
{
    TBaseSettingsFrame::resizeEvent(event);
    const int w = width();
    const int h = height();
    ui.BuRefresh->setGeometry(w - 108, 4, 100, 28);
    // The grid takes what the button rows leave. At a height of 400 it starts at 36 and is 320
    // high, ending at 356; the lower buttons start at 362.
    ui.DbgCustomerGroup->setGeometry(8, 36, w - 16, h - 36 - 44);
    ui.BuNew->setGeometry(8, h - 38, 100, 30);
    ui.BuModify->setGeometry(112, h - 38, 100, 30);
    ui.BuDelete->setGeometry(216, h - 38, 100, 30);
}

// Expects the caller to have put the row into a new or changed state already, and ends that state
// itself if the dialog is not confirmed.
void TCustomerGroupServiceFrame::runEditor()
{
    auto *editor = new TCustomerGroupEditForm(m_groups, this);
    // The grid stays out of the edit: moving its current row would post the row being edited.
    ui.DbgCustomerGroup->setEnabled(false);
    const int result = editor->exec();
    // Restores the grid according to the access right, so a page without access does not come out
    // of an edit with an enabled grid.
    ui.DbgCustomerGroup->setEnabled(AccessAllowed());
    // Covers every way out except a confirmed OK, so no half-finished edit stays in the shared
    // dataset.
    if (result != mrOk)
        m_groups.cancel();
    // Each call creates a new dialog as a child of the page; unreleased ones would pile up until
    // the page itself is destroyed.
    editor->Free();
}

void TCustomerGroupServiceFrame::BuNewClick()
{
    m_groups.beginNew();
    runEditor();
}

void TCustomerGroupServiceFrame::BuModifyClick()
{
    // When the change cannot begin, no dialog opens and there is nothing to cancel. A double click
    // in the grid takes this same path.
    if (m_groups.beginChange())
        runEditor();
}

void TCustomerGroupServiceFrame::BuDeleteClick()
{
    m_groups.deleteCurrent();
}

void TCustomerGroupServiceFrame::BuRefreshClick()
{
    m_groups.refresh();
}

#include "moc_tcustomergroupforms.cpp"
