/*
 * Builds the page around a code table's grid and leads its buttons, menu items, shortcuts and
 * double click into the same few handlers. The handlers for modify and delete stop when the table
 * is empty and otherwise call the virtual method that a page answers. Work started by the user
 * runs through runGuarded. The page shares the dataset with its owner and only attaches the grid
 * to it, while row colours and marks come from a function that the page hands to setRowDrawing.
 */
#include "masterdata/codetables/ui/tcodetablepage.h"

#include "foundation/dataset/dataset.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/shellservices.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

TCodeTablePage::TCodeTablePage(CodeTableServices &services, DataSet &dataSet, int right,
                               QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_services(services)
    , m_dataSet(dataSet)
    , m_right(right)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_buttons = createPanel(this, u"PaButtons"_s, 3);
    m_buttonLayout = new QHBoxLayout(m_buttons);
    m_buttonLayout->setContentsMargins(4, 4, 4, 4);
    m_buttonLayout->addStretch(1);
    layout->addWidget(m_buttons);

    m_grid = new TKvDBGridXE(this);
    m_grid->setObjectName(u"DbgList"_s);
    m_grid->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_grid, 1);

    m_footer = createPanel(this, u"PaFooter"_s, 2);
    auto *footerLayout = new QHBoxLayout(m_footer);
    footerLayout->setContentsMargins(4, 2, 4, 2);
    footerLayout->addStretch(1);
    layout->addWidget(m_footer);

    m_popup = new QMenu(this);
    m_popup->setObjectName(u"PmList"_s);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popup->popup(m_grid->viewport()->mapToGlobal(at)); });
    // Goes through BuModifyClick and not modifyItem, so a double click on an empty grid does
    // nothing.
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded(this, [this] { BuModifyClick(); }); });

    m_new = addButton(u"BuNew"_s, [this] { BuNewClick(); });
    m_modify = addButton(u"BuModify"_s, [this] { BuModifyClick(); });
    m_delete = addButton(u"BuDelete"_s, [this] { BuDeleteClick(); });
    m_newAction = addMenuAction(u"MiNew"_s, QKeySequence(Qt::Key_Insert), [this] { BuNewClick(); });
    m_modifyAction = addMenuAction(u"MiModify"_s, QKeySequence(u"Ctrl+M"_s),
                                   [this] { BuModifyClick(); });
    m_deleteAction =
        addMenuAction(u"MiDelete"_s, QKeySequence(Qt::Key_Delete), [this] { BuDeleteClick(); });

    // Made after the three standard buttons and appended behind the stretch. From here on
    // addButton sees m_refresh set and counts one place more from the end.
    m_refresh = new QPushButton(m_buttons);
    m_refresh->setObjectName(u"BuRefresh"_s);
    m_refresh->setAutoDefault(false);
    m_buttonLayout->addWidget(m_refresh);
    connect(m_refresh, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuRefreshClick(); }); });

    Provider()->setOnNeedSet([this](QObject *) { setTexts(); });
    m_grid->setDataSet(&m_dataSet);
}

TCodeTablePage::~TCodeTablePage()
{
    // The dataset is only borrowed and can outlive the page, so the grid is detached before it is
    // destroyed.
    m_grid->setDataSet(nullptr);
}

QString TCodeTablePage::text(const QString &key) const
{
    return Provider()->GetValue(key);
}

QString TCodeTablePage::text(const QString &key, const QString &hungarian) const
{
    const QString value = text(key);
    return value.isEmpty() ? hungarian : value;
}

// The place is counted from the end of the strip. While only the stretch is there, the count is 1
// and the button goes in at 0. With new, modify, delete, stretch and refresh the count is 5, so a
// page's own button goes in at 5 - 2 = 3, just before the stretch.
QPushButton *TCodeTablePage::addButton(const QString &objectName, std::function<void()> work)
{
    auto *button = new QPushButton(m_buttons);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    // Before the stretch that keeps the refresh button at the right.
    m_buttonLayout->insertWidget(m_buttonLayout->count() - (m_refresh ? 2 : 1), button);
    connect(button, &QPushButton::clicked, this,
            [this, work = std::move(work)] { runGuarded(this, work); });
    return button;
}

QAction *TCodeTablePage::addMenuAction(const QString &objectName, const QKeySequence &shortcut,
                                       std::function<void()> work)
{
    auto *action = new QAction(this);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    // The shortcut works only while the grid or a child of it has the focus, so Delete or Insert
    // pressed in another control of the page does not touch the table.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_popup->addAction(action);
    // A popup menu that is closed does not serve shortcuts; adding the action to the grid as well
    // keeps the keys working.
    m_grid->addAction(action);
    connect(action, &QAction::triggered, this,
            [this, work = std::move(work)] { runGuarded(this, work); });
    return action;
}

QFrame *TCodeTablePage::addWarningPanel(const QString &caption, const QString &hint)
{
    QFrame *panel = createCaptionPanel(m_footer, u"PaWarning"_s, 2, Qt::AlignRight | Qt::AlignVCenter);
    setPanelCaption(panel, caption);
    panel->setToolTip(hint);
    panel->setMinimumHeight(22);
    QFont bold = panel->font();
    bold.setBold(true);
    panel->setFont(bold);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, Qt::darkRed);
    panel->setPalette(palette);
    m_footer->layout()->addWidget(panel);
    panel->hide();
    return panel;
}

void TCodeTablePage::UserTiltHandler()
{
    // A negative right means that none is required. It is tested first, so userHasRight is not
    // asked about -1.
    SetAccessAllowed(m_right < 0 || m_services.userHasRight(m_right));
}

void TCodeTablePage::setTexts()
{
    m_new->setText(text(u"NewCaption"_s));
    m_modify->setText(text(u"ModifyCaption"_s));
    m_delete->setText(text(u"DeleteCaption"_s));
    m_newAction->setText(text(u"NewCaption"_s));
    m_modifyAction->setText(text(u"ModifyCaption"_s));
    m_deleteAction->setText(text(u"DeleteCaption"_s));
    m_refresh->setText(text(u"RefreshCaption"_s));
    m_refresh->setToolTip(text(u"RefreshCaption"_s));
    SetAccessDeniedText();
}

void TCodeTablePage::BuNewClick()
{
    newItem();
}

void TCodeTablePage::BuModifyClick()
{
    // The shortcut, the menu item and the double click arrive here too, so the test for an empty
    // table stands here and not in the state of the button.
    if (m_dataSet.isEmpty())
        return;
    modifyItem();
}

void TCodeTablePage::BuDeleteClick()
{
    if (m_dataSet.isEmpty())
        return;
    deleteItem();
}

void TCodeTablePage::deleteItem()
{
    // What a page gets when it does not override deleteItem; BuDeleteClick has already made sure
    // that there is a row.
    m_dataSet.remove();
}

void TCodeTablePage::BuRefreshClick()
{
    m_services.dialogs.StartStaticProgress(text(u"RefreshCaption"_s) + u"..."_s, true, false);
    // The guard takes the busy window away also when one of the steps below throws.
    const auto stop = qScopeGuard([this] { m_services.dialogs.StopStaticprogress(); });
    // From the inside out: first the row still being edited or inserted is given up, then the
    // changes not yet applied, and only then is the table read again.
    if (m_dataSet.state() != DataSetState::Browse)
        m_dataSet.cancel();
    m_dataSet.cancelUpdates();
    m_dataSet.refresh();
}

void TCodeTablePage::setRowDrawing(QSet<int> markColumns,
                                   std::function<CodeTableRowLook(const TKvGridDrawCell &cell)> look)
{
    // The handler owns copies of the column set and of the look function, because it is called
    // long after setRowDrawing has returned.
    m_grid->OnDrawColumnCell = [this, markColumns = std::move(markColumns),
                                look = std::move(look)](const TKvGridDrawCell &cell) {
        QPainter &painter = *cell.painter;
        const QPalette palette = QApplication::palette();
        painter.fillRect(cell.rect, cell.current ? palette.highlight() : palette.base());
        const CodeTableRowLook row = look(cell);
        QFont font = painter.font();
        font.setBold(row.bold);
        font.setItalic(row.italic);
        painter.setFont(font);
        // The current row ignores the colour that look gives, since that colour could be
        // unreadable on the highlight.
        painter.setPen(cell.current        ? palette.color(QPalette::HighlightedText)
                       : row.color.isValid() ? row.color
                                             : palette.color(QPalette::Text));
        const QRect area = cell.rect.adjusted(2, 0, -2, 0);
        if (markColumns.contains(cell.column)) {
            // A column without a field, or with a value of 0 or below, stays blank; the return
            // below keeps the number itself from being written.
            if (cell.field && cell.value(cell.field->name()).toLongLong() > 0)
                painter.drawText(area, Qt::AlignCenter, u"✓"_s);
            return;
        }
        // The alignment set on the column wins; the field's own is used only when the column has
        // none.
        Qt::Alignment alignment = m_grid->columns().value(cell.column).alignment;
        if (!alignment && cell.field)
            alignment = cell.field->alignment();
        // Only the horizontal part is taken over: right first, then centred, otherwise left. The
        // text is centred vertically in every case.
        Qt::Alignment flags = Qt::AlignVCenter;
        if (alignment & Qt::AlignRight)
            flags |= Qt::AlignRight;
        else if (alignment & Qt::AlignHCenter)
            flags |= Qt::AlignHCenter;
        else
            flags |= Qt::AlignLeft;
        painter.drawText(area, int(flags) | Qt::TextSingleLine, cell.text);
    };
}

QColor TCodeTablePage::needRefreshColor() const
{
    const TConfig *config = m_services.shell.config();
    // Stored as the platform's colour value: red in the low byte.
    const int value = config ? config->GetNeedRefeshColor() : 15304494;
    // The value used without a configuration, 15304494, comes apart as red 46, green 135 and blue
    // 233, since 233 * 65536 + 135 * 256 + 46 gives it back.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

#include "moc_tcodetablepage.cpp"
