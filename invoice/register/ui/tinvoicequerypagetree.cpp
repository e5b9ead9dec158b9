// The query tree's width and the invoice list's popup menu with its optional columns.
#include "invoice/register/ui/tinvoicequerypage.h"

#include "data/lists/listmarks.h"
#include "invoice/register/invoicelistprinting.h"
#include "invoice/register/ui/querypagecontrols.h"

#include "data/datamodule/tdataform.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/dataset/displayformat.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {
// The optional columns of the list grid: the invoice's net and VAT.
constexpr int NetColumn = 7;
// Both numbers are column positions in the grid, so they must follow any change in the order of
// its columns.
constexpr int VatColumn = 8;
} // namespace

// Gives the splitter its sizes from the stored width. The 800 for the other side is only a share:
// QSplitter fits the given sizes to the room it really has.
void TInvoiceQueryPage::RestoreQueryTreeWidth()
{
    const int width = m_services.config().GetInvoiceQueryTreeWidth();
    // The stored width rules down to the tree's least width, the room its widest word needs
    // (which the tree keeps as its minimum: the splitter shows a narrower tree that wide).
    ui.SplQuery->setCollapsible(0, true);
    if (width < MinQueryTreeWidth) {
        // Collapsed; opening it again gives the tree its usual width.
        ui.SplQuery->setSizes({0, 800 + CollapsedTreeRestoreWidth});
        // Whatever opens the tree again can read its width from this property. The other side was
        // given 800 plus this same width, so the two sizes add up to the same total before and
        // after opening.
        ui.SplQuery->setProperty("RestoreWidth", CollapsedTreeRestoreWidth);
    } else {
        ui.SplQuery->setSizes({width, 800});
    }
}

void TInvoiceQueryPage::SplQueryMoved(int treeWidth)
{
    // A width below MinQueryTreeWidth is stored as MinQueryTreeWidth, so a position of 0 never
    // reaches the setting from here.
    m_services.config().SetInvoiceQueryTreeWidth(qMax(treeWidth, MinQueryTreeWidth));
}

namespace {

// The list menu's items: the name of the action, its caption key and text, and the button
// whose state it follows (empty: its own rule).
struct MenuItem
{
    // A null name makes the entry a separator. Both loops over the table test it before they use
    // the other fields, which are null then as well.
    const char16_t *name;
    const char16_t *key;
    const char16_t *fallback;
    // The object name of a button on the page. It is looked up when needed, so the button may be
    // created after the menu or not exist at all.
    const char16_t *button;
};
// buildListMenu() makes the actions from this table and InvoiceListPopup() refreshes them from it.
// An item with a button needs nothing more than its row here; one without a button stays disabled
// until other code enables it.
constexpr MenuItem ListMenuItems[] = {
    {u"MiDetails", u"ListMenuDetailsCaption", u"Részletek", u"CobPreview"},
    {u"MiFizetve", u"ListMenuSettleCaption", u"Kiegyenlítés", u"BuFizetve"},
    {u"MiPrintPreview", u"ListMenuPreviewCaption", u"Nyomtatási kép", u"BuPrintPreview"},
    {u"MiPrint", u"ListMenuPrintCaption", u"Nyomtatás", u"BuPrint"},
    {u"MiRemotePrint", u"ListMenuRemotePrintCaption", u"Távnyomtatás", u"BuRemotePrint"},
    {u"MiEInvoice", u"ListMenuEInvoiceCaption", u"E-Számla", u"BuEInvoice"},
    {u"MiInvoice2Invoice", u"ListMenuToInvoiceCaption", u"-> Számla", u"BuInvoice2Invoice"},
    {u"MiIncomingChestCert", u"ListMenuToCashReceiptCaption", u"-> Pénztárbizonylat",
     u"BuIncomingChestCert"},
    {u"MiInvoiceToDelivery", u"ListMenuToDeliveryCaption", u"-> Szállítólevél",
     u"BuInvoiceToDelivery"},
    {u"MiStorno", u"ListMenuStornoCaption", u"Sztornózás", u"BuStorno"},
    {u"MiCorrection", u"ListMenuCorrectionCaption", u"Helyesbítés", u"BuHelyesbitoszamla"},
    {nullptr, nullptr, nullptr, nullptr},
    // Actions of other windows, enabled by the parts that bring them; the export items follow
    // the buttons those parts put beside the list (the accounting one carries its menu).
    {u"MiPrintEnvelope", u"ListMenuEnvelopeCaption", u"Boríték / Etikett", nullptr},
    {u"MiCheque", u"ChequeCaption", u"Csekk", nullptr},
    {u"MiDataExport", u"ListMenuDataExportCaption", u"Lista export csv-be", u"BuInvoiceListExport"},
    {u"MiAccountingExport", u"ListMenuAccountingExportCaption", u"Feladás könyvelésbe",
     u"BuAccountingExport"},
    {nullptr, nullptr, nullptr, nullptr},
    {u"MiSelect", u"ListMenuSelectCaption", u"Kijelölés", nullptr},
    {u"MiCredits", u"ListMenuCreditsCaption", u"Követelések", nullptr},
};

} // namespace

// Builds the menu in steps: the table's items, the submenu of the marks, the items with rules of
// their own, then the optional columns. Each run makes a new menu and connects the grid's popup
// request once more, so it is meant to be called a single time.
void TInvoiceQueryPage::buildListMenu()
{
    m_listMenu = new QMenu(ui.DbgInvoiceList);
    m_listMenu->setObjectName(u"PmInvoiceList"_s);
    for (const MenuItem &item : ListMenuItems) {
        if (!item.name) {
            m_listMenu->addSeparator();
            continue;
        }
        // The action starts without a caption. Its key and fallback are registered with
        // m_menuTexts, and the apply() call near the end fills them in.
        QAction *action = m_listMenu->addAction(QString());
        action->setObjectName(QString::fromUtf16(item.name));
        m_menuTexts.action(action, QString::fromUtf16(item.key), QString::fromUtf16(item.fallback));
        if (item.button) {
            const QString button = QString::fromUtf16(item.button);
            connect(action, &QAction::triggered, this, [this, button] {
                runGuarded(this, [&] {
                    // The click goes through the button, so the menu and the button run the same
                    // slot. The button is found and tested again at this moment, because it may
                    // have been disabled or removed since the menu was opened.
                    if (auto *b = findChild<QAbstractButton *>(button); b && b->isEnabled())
                        b->click();
                });
            });
        } else {
            // The starting state of an item without a button. Those with a rule of their own, such
            // as MiCredits, are enabled further down and lose this tooltip there.
            action->setEnabled(false);
            action->setToolTip(text(u"LaterReleaseInformation"_s, laterReleaseText()));
        }
    }
    // The marks of the list's rows, as its keys set them: group actions work on the marked rows.
    QAction *select = m_listMenu->findChild<QAction *>(u"MiSelect"_s);
    // Only the tooltip is cleared here; InvoiceListPopup() sets the enabled state each time the
    // menu opens.
    select->setToolTip({});
    auto *marks = new QMenu(m_listMenu);
    marks->setObjectName(u"PmInvoiceListMarks"_s);
    select->setMenu(marks);
    struct MarkItem
    {
        const char16_t *name;
        const char16_t *key;
        const char16_t *fallback;
        // Plain text put behind the caption. The action gets no key sequence from it.
        const char16_t *shortcut;
        int markKey;
    };
    static constexpr MarkItem MarkItems[] = {
        {u"MiSelectitem", u"ListMenuSelectCaption", u"Kijelölés", u" (Ins)", Qt::Key_Insert},
        {u"MiSelectAllInvoice", u"SelectAllItemCaption", u"Összes kijelölése", u" (+)",
         Qt::Key_Plus},
        {u"MiInvertSelection", u"InvRegInvertSelectionCaption", u"Kijelölés megfordítása", u" (*)",
         Qt::Key_Asterisk},
        {u"MiUnselect", u"InvRegUnselectAllCaption", u"Kijelölések megszüntetése", u" (-)",
         Qt::Key_Minus},
    };
    for (const MarkItem &item : MarkItems) {
        QAction *action = marks->addAction(QString());
        action->setObjectName(QString::fromUtf16(item.name));
        // The caption is set through a function so that the key's name is added again whenever the
        // text is applied: "Kijelölés" becomes "Kijelölés (Ins)".
        m_menuTexts.text(
            action, QString::fromUtf16(item.key),
            [action, shortcut = QString::fromUtf16(item.shortcut)](const QString &caption) {
                action->setText(caption + shortcut);
            },
            QString::fromUtf16(item.fallback));
        const int key = item.markKey;
        connect(action, &QAction::triggered, this, [this, key] {
            runGuarded(this, [this, key] {
                // The last argument is false for Insert alone and true for plus, asterisk and
                // minus.
                applyMarkKey(m_services.data.SzlalistQ, key, key != Qt::Key_Insert);
                // applyMarkKey() is given the data set and knows nothing of the grid, so the grid
                // is told to repaint here.
                ui.DbgInvoiceList->viewport()->update();
            });
        });
    }
    QAction *credits = m_listMenu->findChild<QAction *>(u"MiCredits"_s);
    credits->setEnabled(true);
    credits->setToolTip({});
    // The item only makes the receivables node current in the query tree, as if the user had
    // chosen it there.
    connect(credits, &QAction::triggered, this, [this] {
        runGuarded(this, [this] {
            ui.TvQuery->setCurrentItem(ui.TvQuery->topLevelItem(ReceivablesNode));
        });
    });
    // QMenu shows no tooltips by default. Without this the reasons set on the disabled items would
    // not be seen.
    m_listMenu->setToolTipsVisible(true);
    addChequeItems();
    // The envelope service is optional. Where it is not set, the item keeps the disabled state and
    // the tooltip given by the loop above.
    if (m_services.envelopes) {
        QAction *envelope = m_listMenu->findChild<QAction *>(u"MiPrintEnvelope"_s);
        envelope->setEnabled(true);
        envelope->setToolTip({});
        connect(envelope, &QAction::triggered, this,
                [this] { runGuarded(this, [this] { MiPrintEnvelopeClick(); }); });
    }

    m_listMenu->addSeparator();
    TConfig &config = m_services.config();
    // Adds one checkable item for a column. The click handler is passed as a member pointer and
    // copied into the connection, which outlives this helper.
    const auto optional = [this](const QString &name, const QString &key, const QString &fallback,
                                 bool shown, void (TInvoiceQueryPage::*click)()) {
        QAction *action = m_listMenu->addAction(QString());
        action->setObjectName(name);
        m_menuTexts.action(action, key, fallback);
        action->setCheckable(true);
        action->setChecked(shown);
        // Connected to triggered and not to toggled: the handlers call setChecked() themselves,
        // which would otherwise bring them in again.
        connect(action, &QAction::triggered, this,
                [this, click] { runGuarded(this, [&] { (this->*click)(); }); });
    };
    optional(u"MiAdditionalColumn_INVOICELIST_NETSUMVALUE"_s, u"ListMenuNetColumnCaption"_s,
             u"Nettó számlaérték"_s, config.GetAC_INVOICELIST_NETSUMVALUE(),
             &TInvoiceQueryPage::MiAdditionalColumn_INVOICELIST_NETSUMVALUEClick);
    optional(u"MiAdditionalColumn_INVOICELIST_TAXSUMVALUE"_s, u"ListMenuVatColumnCaption"_s,
             u"Áfa érték"_s, config.GetAC_INVOICELIST_TAXSUMVALUE(),
             &TInvoiceQueryPage::MiAdditionalColumn_INVOICELIST_TAXSUMVALUEClick);
    // Comes after the last registration, since the actions made above have no caption until their
    // texts are applied.
    m_menuTexts.apply(m_services.texts);
    // The columns start from the same settings as the check marks, so a checked item and a visible
    // column agree from the beginning.
    ui.DbgInvoiceList->setColumnHidden(NetColumn, !config.GetAC_INVOICELIST_NETSUMVALUE());
    ui.DbgInvoiceList->setColumnHidden(VatColumn, !config.GetAC_INVOICELIST_TAXSUMVALUE());

    // Qt sends customContextMenuRequested only under this policy.
    ui.DbgInvoiceList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui.DbgInvoiceList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) {
                runGuarded(this, [&] {
                    InvoiceListPopup();
                    // For a scroll area Qt gives the position in coordinates of the viewport, so
                    // the viewport and not the grid maps it to the screen. The states were
                    // refreshed just before, so the menu opens with current ones.
                    m_listMenu->popup(ui.DbgInvoiceList->viewport()->mapToGlobal(at));
                });
            });
}

// Brings the menu in line with the page's buttons just before it opens. Nothing follows the
// buttons in between, so a state changed while the menu is closed is picked up here.
void TInvoiceQueryPage::InvoiceListPopup()
{
    for (const MenuItem &item : ListMenuItems) {
        // Separators have nothing to refresh, and items without a button keep the state they got
        // elsewhere.
        if (!item.name || !item.button)
            continue;
        auto *action = m_listMenu->findChild<QAction *>(QString::fromUtf16(item.name));
        auto *button = findChild<QAbstractButton *>(QString::fromUtf16(item.button));
        if (!action)
            continue;
        if (!button) {
            // The part that brings the button is not in this program.
            action->setEnabled(false);
            action->setToolTip(text(u"LaterReleaseInformation"_s, laterReleaseText()));
            continue;
        }
        action->setEnabled(button->isEnabled());
        // A disabled item takes over the button's tooltip, so it gives the same reason as the
        // button.
        action->setToolTip(button->isEnabled() ? QString() : button->toolTip());
        // A button with a menu (the accounting exports): the item offers the same entries.
        if (auto *tool = qobject_cast<QToolButton *>(button); tool && tool->menu()) {
            // isHidden() tells whether the button itself was hidden. Unlike isVisible(), it does
            // not turn on the page around it being off the screen.
            action->setVisible(!tool->isHidden());
            if (!action->menu<QMenu *>())
                action->setMenu(new QMenu(m_listMenu));
            QMenu *entries = action->menu<QMenu *>();
            // The entries are taken afresh at each opening because the button's menu may have
            // changed. The actions are shared with that menu, which keeps them, so clearing
            // removes them from this submenu without deleting them.
            entries->clear();
            entries->addActions(tool->menu()->actions());
        }
    }
    // The e-invoice item shows only when its button does.
    if (auto *eInvoice = m_listMenu->findChild<QAction *>(u"MiEInvoice"_s))
        eInvoice->setVisible(ui.BuEInvoice->isVisible() || ui.BuEInvoice->isEnabled());
    const DataSet &list = m_services.data.SzlalistQ;
    // Marking needs an open list with at least one row.
    m_listMenu->findChild<QAction *>(u"MiSelect"_s)->setEnabled(list.isActive() && !list.isEmpty());
}

namespace {

// Shows or hides an optional column of the list grid (100 pixels wide when shown), recomputes
// the stretched column and answers whether it is shown now.
bool toggleColumn(TKvDBGridXE &grid, int column)
{
    // The old hidden state is also the new shown state. For column 7 while hidden, shown becomes
    // true, setColumnHidden() gets false and the column is made 100 wide; the next call gives
    // false and hides it.
    const bool shown = grid.isColumnHidden(column);
    grid.setColumnHidden(column, !shown);
    if (shown)
        grid.setColumnWidth(column, 100);
    grid.setStrechedColumnIndex(6); // recomputes the stretched column
    return shown;
}

} // namespace

// Setting, check mark and grid column all follow the answer of toggleColumn(). The mark is
// therefore set from the real state of the column and not left to the action's own toggling.
void TInvoiceQueryPage::MiAdditionalColumn_INVOICELIST_NETSUMVALUEClick()
{
    const bool shown = toggleColumn(*ui.DbgInvoiceList, NetColumn);
    m_services.config().SetAC_INVOICELIST_NETSUMVALUE(shown);
    m_listMenu->findChild<QAction *>(u"MiAdditionalColumn_INVOICELIST_NETSUMVALUE"_s)
        ->setChecked(shown);
}

void TInvoiceQueryPage::MiAdditionalColumn_INVOICELIST_TAXSUMVALUEClick()
{
    const bool shown = toggleColumn(*ui.DbgInvoiceList, VatColumn);
    // buildListMenu() reads this setting for both the column and its check mark.
    m_services.config().SetAC_INVOICELIST_TAXSUMVALUE(shown);
    m_listMenu->findChild<QAction *>(u"MiAdditionalColumn_INVOICELIST_TAXSUMVALUE"_s)
        ->setChecked(shown);
}

// True means the export may go on. A list that needs no refresh passes without a question;
// otherwise only a plain yes lets it through.
bool TInvoiceQueryPage::ConfirmListExport(DialogService &dialogs) const
{
    if (!m_needRefresh)
        return true;
    return dialogs.Confirmation(text(u"NeedRefreshBeforeDataExportConfirmation"_s,
                                     u"NeedRefreshBeforeDataExportConfirmation"_s),
                                false) == crYes;
}

QString TInvoiceQueryPage::listBookCaption() const
{
    return ui.LaInvoiceBookFilter_InvoiceList->text().trimmed();
}

// Collects the state of the filter controls for the caption. It reads the controls and not
// m_settings, so the caption tells what stands on the page. Texts of filters that are off are
// passed too, each beside its switch.
QString TInvoiceQueryPage::listFilterCaption() const
{
    const auto shortDate = [](const QDate &d) { return DisplayFormat::printDate(d); };
    InvoiceListCaptionTexts f;
    f.productOn = ui.CeBszlalist_cikk->isChecked();
    f.product = ui.EdSzlalist_cikk->text();
    f.dateOn = ui.CBdatumhatar_szlalista->isChecked();
    f.from = shortDate(ui.DTPszlalist_tol->date());
    f.to = shortDate(ui.DTPszlalist_ig->date());
    f.paidOn = ui.CBfizetett_szlalista->isChecked();
    f.paid = ui.CoBfizetve_szlalist->currentText();
    f.payModeOn = ui.ChbPaymodeFilter->isChecked();
    f.payModeCaption = ui.ChbPaymodeFilter->text();
    f.payMode = ui.CobPaymodeFilter->currentText();
    f.typeOn = ui.CBtype_szlalist->isChecked();
    f.type = ui.CoBstorno_szlalist->currentText();
    f.currencyOn = ui.CBSzlaValuta->isChecked();
    f.currency = ui.CbCurrencyList_InvoiceList->currentText();
    f.customerOn = ui.CeBszlalist_vevo->isChecked();
    f.customer = ui.EdSzlalist_vevo->text();
    f.categoryOn = ui.ChbCategoryFilter_InvoiceList->isChecked();
    f.category = ui.EdCategoryFilter_InvoiceList->text();
    f.ossOn = ui.ChbOSSFilter_InvoiceList->isChecked();
    f.oss = ui.CbOSSFilter_InvoiceList->currentText();
    f.order = ui.CobOrder_InvoiceList->currentText();
    // The key is handed over as its own fallback text.
    return invoiceListFilterCaption(f, [this](const QString &key) { return text(key, key); });
}

// Gathers the customers of the wanted invoices and passes their numbers to the envelope service.
// The conditions are tested again here, because the menu item is enabled without regard to the
// list being open or having rows.
void TInvoiceQueryPage::MiPrintEnvelopeClick()
{
    DataSet &list = m_services.data.SzlalistQ;
    if (!m_services.envelopes || !list.isActive() || list.isEmpty())
        return;
    QList<int> customers;
    // The marked rows count only when the cursor is near them. Otherwise, or with no marks at all,
    // the customer of the current row is the only one.
    if (!isSelectionNearCursor(list) || markedCount(list) == 0) {
        customers.append(int(list.fieldByName(u"VEVOAZO"_s).asInteger()));
    } else {
        forEachMarkedRow(list, [&list, &customers] {
            const int customer = int(list.fieldByName(u"VEVOAZO"_s).asInteger());
            // Each customer is taken once, in the order of the first marked row: rows of customers
            // 5, 8 and 5 give 5, 8.
            if (!customers.contains(customer))
                customers.append(customer);
        });
        // The marks are cleared once their customers are collected. In the branch for the current
        // row they are left as they are.
        clearMarks(list);
    }
    m_services.envelopes(customers);
}
