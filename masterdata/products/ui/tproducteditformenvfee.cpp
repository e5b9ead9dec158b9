// The product editor's environmental fee page: the product's fee items, added, changed and
// deleted.

#include "masterdata/products/ui/tproducteditform.h"

#include "data/datamodule/datasetrules.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/products/ui/producteditwidgets.h"
#include "masterdata/products/ui/producttexts.h"
#include "masterdata/products/ui/tproductenvfeeeditform.h"
#include "webshop/wsdataform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds the page with its grid and buttons. The Modify button and a double click on the grid take
// the same path through editEnvFee, and each action runs guarded.
QWidget *TProductEditForm::buildEnvFeeTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *info = new QLabel(
        productText(u"ProdEnvFeeTabInformation"_s,
                    u"A környezetvédelmi termékdíj köteles tételeket tudjuk az adott termékekhez "
                    "hozzárendelni. Így határozzuk meg, hogy egy terméket milyen termékdíj "
                    "fizetési kötelezettség terhel. Egy termékhez több termékdíj köteles tétel is "
                    "tartozhat. Válassza ki a termékdíjköteles tétel kódját, majd adja meg a "
                    "termékre vonatkozó mennyiséget (kg-ban)."_s),
        page);
    info->setWordWrap(true);
    layout->addWidget(info);
    ui.GrEnvFee = named(new TKvDBGridXE(page), u"GrEnvFee"_s);
    layout->addWidget(ui.GrEnvFee, 1);
    auto *buttons = new QHBoxLayout;
    ui.BuEnvFeeNew = named(new QPushButton(productText(u"NewCaption"_s, u"New"_s), page),
                           u"BuEnvFeeNew"_s);
    ui.BuEnvFeeModify = named(new QPushButton(productText(u"ModifyCaption"_s, u"Modify"_s), page),
                              u"BuEnvFeeModify"_s);
    ui.BuEnvFeeDelete = named(new QPushButton(productText(u"DeleteCaption"_s, u"Delete"_s), page),
                              u"BuEnvFeeDelete"_s);
    buttons->addWidget(ui.BuEnvFeeNew);
    buttons->addWidget(ui.BuEnvFeeModify);
    buttons->addWidget(ui.BuEnvFeeDelete);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(ui.BuEnvFeeNew, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { editEnvFee(true); }); });
    connect(ui.BuEnvFeeModify, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { editEnvFee(false); }); });
    connect(ui.GrEnvFee, &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded(this, [this] { editEnvFee(false); }); });
    connect(ui.BuEnvFeeDelete, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            // Deletes the current row at once, without a question. A closed or empty dataset has
            // no current row, so the click then does nothing.
            DataSet &fees = m_session.ws().ProductEnvFeeT();
            if (fees.isActive() && !fees.isEmpty())
                fees.remove();
        });
    });
    return page;
}

// Adds a fee item or changes the current one through the fee dialog. The dialog writes straight
// into the dataset's row, so the row is put into append or edit state before the dialog is built,
// and this method decides afterwards whether the changes are kept.
void TProductEditForm::editEnvFee(bool append)
{
    DataSet &fees = m_session.ws().ProductEnvFeeT();
    // Opened before the emptiness test, so that Modify judges the loaded rows and not a closed
    // dataset.
    if (!fees.isActive())
        fees.open();
    // Modify needs a current row; adding works on an empty list too.
    if (!append && fees.isEmpty())
        return;
    if (append)
        fees.append();
    else
        fees.edit();
    TProductEnvFeeEditForm form(m_session.data(), fees, append, m_dialogs, this);
    if (form.exec() == mrOk) {
        // Posts if the row is still being edited; a post outside that state has nothing to store.
        if (isEditing(fees))
            fees.post();
    } else if (isEditing(fees)) {
        // Leaving the dialog in another way drops the changes, and for a new item the appended row
        // itself, so no half-filled fee stays behind.
        fees.cancel();
    }
}
