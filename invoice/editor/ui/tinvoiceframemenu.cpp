// The invoice editor's menu on the line grid (PmInvoicePopup): the editor's buttons as items,
// each shown and enabled as its button is when the menu opens and doing what the button does,
// and the optional net value column of the lines, kept in the settings.

#include "invoice/editor/ui/tinvoiceframe.h"

#include "foundation/settings/tconfig.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <functional>

using namespace Qt::StringLiterals;

void TInvoiceFrame::buildEditorMenu(TKvDBGridXE *items)
{
    ui.PmInvoicePopup = new QMenu(this);
    ui.PmInvoicePopup->setObjectName(u"PmInvoicePopup"_s);
    // Item name, text key and its default, the button (looked up when the menu opens: some are
    // made later), whether the item is shown only while its button is, and an extra condition.
    struct Mirror
    {
        QString name, key, fallback;
        std::function<QPushButton *()> button;
        bool followsShown = false;
        std::function<bool()> also = {};
    };
    const QList<Mirror> mirrors = {
        {u"MiNewInvoice"_s, u"NewSzamlaCaption"_s, u"Új számla"_s, [this] { return ui.BuNewSzamla; }},
        {u"MiInvoiceImport"_s, u"InvoiceMenuImportCaption"_s, u"Számla import"_s,
         [this] { return ui.BuInvoiceImport; }, true},
        {u"MiCancelInvoice"_s, u"CancelSzamlaCaption"_s, u"Számla elvetése"_s,
         [this] { return ui.BuCancelszamla; }},
        {u"MiCloseInvoice"_s, u"CloseSzamlaCaption"_s, u"Számla lezárása"_s,
         [this] { return ui.BuCloseszamla; }},
        {u"MiNewItem"_s, u"NewCikkCaption"_s, u"Új tétel"_s, [this] { return ui.BuNewTetel; }},
        {u"MiNewSelectItem"_s, u"InvoiceMenuNewSelectItemCaption"_s, u"Új tétel / kiválaszt"_s,
         [this] { return ui.BuNewSelectItem; }},
        {u"MiDeleteItem"_s, u"DeleteCikkCaption"_s, u"Tétel törlése"_s,
         [this] { return ui.BuDelTetel; }},
        {u"MiSaveItem"_s, u"SaveItemCaption"_s, u"Tétel mentése"_s,
         [this] { return ui.BuSaveTetel; }},
        {u"MiPreview"_s, u"PrintPreviewSzamla"_s, u"Nyomtatási kép"_s,
         [this] { return ui.BuPreview; }},
        // The retention while its display shows.
        {u"MiRetention"_s, u"RetentionCaption"_s, u"Visszatartás"_s,
         [this] { return ui.BuRetentionForm; }, false,
         [this] { return ui.PaRetentionDisplay && ui.PaRetentionDisplay->isVisibleTo(this); }},
        // Shown while the product fees are handled (the button shows then).
        {u"MiEnvFee"_s, u"InvoiceMenuEnvFeesCaption"_s, u"Termékdíjak"_s,
         [this] { return fee.BuProductEnvFee; }, true},
    };
    QList<std::pair<QAction *, Mirror>> shown;
    for (const Mirror &mirror : mirrors) {
        if (mirror.name == u"MiNewItem"_s || mirror.name == u"MiPreview"_s)
            ui.PmInvoicePopup->addSeparator();
        QAction *item = ui.PmInvoicePopup->addAction(QString());
        item->setObjectName(mirror.name);
        m_texts.action(item, mirror.key, mirror.fallback);
        connect(item, &QAction::triggered, this, [this, button = mirror.button] {
            runGuarded(this, [button] {
                if (QPushButton *pressed = button(); pressed && pressed->isEnabled())
                    pressed->click();
            });
        });
        shown.append({item, mirror});
    }
    ui.PmInvoicePopup->addSeparator();
    ui.MiAdditionalColumn_NEWINVOICE_NETSUMVALUE = ui.PmInvoicePopup->addAction(QString());
    ui.MiAdditionalColumn_NEWINVOICE_NETSUMVALUE->setObjectName(
        u"MiAdditionalColumn_NEWINVOICE_NETSUMVALUE"_s);
    m_texts.action(ui.MiAdditionalColumn_NEWINVOICE_NETSUMVALUE, u"NettoertekCaption"_s);
    ui.MiAdditionalColumn_NEWINVOICE_NETSUMVALUE->setCheckable(true);
    connect(ui.PmInvoicePopup, &QMenu::aboutToShow, this, [this, shown] {
        for (const auto &[item, mirror] : shown) {
            QPushButton *button = mirror.button();
            const bool visible = button && (!mirror.followsShown || button->isVisibleTo(this));
            item->setVisible(visible);
            item->setEnabled(visible && button->isEnabled() && (!mirror.also || mirror.also()));
        }
        ui.MiAdditionalColumn_NEWINVOICE_NETSUMVALUE->setChecked(
            m_services.config().GetAC_NEWINVOICE_NETSUMVALUE());
    });
    connect(ui.MiAdditionalColumn_NEWINVOICE_NETSUMVALUE, &QAction::triggered, this,
            [this](bool shownColumn) {
                runGuarded(this, [this, shownColumn] {
                    m_services.config().SetAC_NEWINVOICE_NETSUMVALUE(shownColumn);
                    setupLineGridColumns();
                });
            });
    items->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(items, &QWidget::customContextMenuRequested, this, [this, items](const QPoint &at) {
        ui.PmInvoicePopup->popup(items->viewport()->mapToGlobal(at));
    });
}
