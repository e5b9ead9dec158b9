/*
 * Runs the VAT-rate page on the TaxT data set, with one TaxRates object shared by the editor, the
 * product transfer and the cash register's groups. New and modify both end in editCurrent, which
 * opens the row, shows the modal editor and then posts or cancels, so here the page closes the row
 * and not the editor. The check box for inactive rates drives the data set's filter; it starts
 * from the saved setting and writes it back on a click. The webshop switch shows or hides a
 * button, a menu action and one grid column together.
 */
#include "masterdata/codetables/ui/ttaxserviceframe.h"

#include "masterdata/codetables/ui/ttaxacrossform.h"
#include "masterdata/codetables/ui/ttaxeditframe.h"

#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Position of WEBID in the constructor's column list, counted from 0. WebshopGUIHandler hides the
// column by this number, so a column inserted before WEBID means raising it.
constexpr int TaxWebIdColumn = 2;

} // namespace

TTaxServiceFrame::TTaxServiceFrame(CodeTableServices &services, QWidget *parent)
    : TCodeTablePage(services, services.data.TaxT, int(AccessRight::VatRates), parent)
    , m_rates(services)
{
    setObjectName(u"TaxServiceFrame"_s);
    Grid()->setColumns({GridColumn{u"ISACTIVE"_s, u"..."_s, 3},
                        GridColumn{u"ISDEFAULT"_s, u"!"_s, 2},
                        GridColumn{u"WEBID"_s, u"W"_s, 3},
                        GridColumn{u"NAME"_s, {}, 16},
                        GridColumn{u"TAXVALUE"_s, {}, 8},
                        GridColumn{u"INFOREIGNSALES"_s, {}, 6},
                        GridColumn{u"ADDITIONALTEXT"_s, {}, 30},
                        GridColumn{u"ECRID"_s, u"ECR"_s, 5}});
    Grid()->setStrechedColumnIndex(6);
    // The indexes are positions in the column list above: 0 ISACTIVE, 1 ISDEFAULT, 2 WEBID, 5
    // INFOREIGNSALES. The first matching colour wins: a row with ISACTIVE 0 is grey and italic
    // even when its WEBID is missing, an active row with INWEBSHOP 1 and WEBID 0 gets the refresh
    // colour, and otherwise an ID of 0 or below gives grey without italics. Bold is set
    // independently of these.
    setRowDrawing({0, 1, 2, 5}, [this](const TKvGridDrawCell &cell) {
        CodeTableRowLook look;
        look.bold = cell.value(u"ISDEFAULT"_s).toInt() == 1;
        if (cell.value(u"ISACTIVE"_s).toInt() != 1) {
            look.italic = true;
            look.color = Qt::gray;
        } else if (cell.value(u"INWEBSHOP"_s).toInt() == 1 && cell.value(u"WEBID"_s).toInt() <= 0) {
            look.color = needRefreshColor();
        } else if (cell.value(u"ID"_s).toInt() <= 0) {
            look.color = Qt::gray;
        }
        return look;
    });
    ui.BuAtvezetes = addButton(u"BuAtvezetes"_s, [this] { BuAtvezetesClick(); });
    ui.BuECR = addButton(u"BuECR"_s, [this] { BuECRClick(); });
    ui.BuECR->setText(u"ECR"_s);
    // The menu is created further down; the lambda reads ui.PmWebshop at the click, when it is
    // set.
    ui.BuWebshop = addButton(u"BuWebshop"_s, [this] { ui.PmWebshop->popup(QCursor::pos()); });
    ui.MiSetAsDefault = addMenuAction(u"MiSetAsDefault"_s, QKeySequence(u"Ctrl+A"_s),
                                      [this] { SetAsDefaultClick(); });
    ui.PmWebshop = new QMenu(this);
    ui.PmWebshop->setObjectName(u"PmWebshop"_s);
    ui.MiWebshopTax = addMenuAction(u"MiWebshopTax"_s, QKeySequence(u"Ctrl+W"_s),
                                    [this] { SetAsDefaultClick(); });
    ui.PmWebshop->addAction(ui.MiWebshopTax);

    ui.ChbShowInactive = new QCheckBox(this);
    ui.ChbShowInactive->setObjectName(u"ChbShowInactive"_s);
    if (QLayout *strip = ui.BuAtvezetes->parentWidget()->layout())
        strip->addWidget(ui.ChbShowInactive);
    // QCheckBox emits clicked for user actions but not for setChecked, so restoring the saved
    // state below does not run the handler and write the setting again.
    connect(ui.ChbShowInactive, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChbShowInactiveClick(); }); });
    if (TConfig *config = services.shell.config())
        ui.ChbShowInactive->setChecked(config->GetShowInactiveVatCodes());
    WebshopGUIHandler(services.webshopEnabled());
    // Stays last, because Load and setTexts use the check box, buttons and actions without testing
    // for null.
    LoadFrame();
}

void TTaxServiceFrame::Load()
{
    DataSet &taxT = dataSet();
    // The box is the inverse of the filter: ticked means unfiltered. A data set that is not open
    // is left alone.
    if (taxT.isActive())
        taxT.setFiltered(!ui.ChbShowInactive->isChecked());
}

void TTaxServiceFrame::setTexts()
{
    TCodeTablePage::setTexts();
    ui.BuAtvezetes->setText(text(u"AtvezetesCaption"_s));
    ui.BuAtvezetes->setToolTip(text(u"AtvezetesCaption"_s));
    ui.BuWebshop->setText(text(u"WebShopCaption"_s));
    ui.MiSetAsDefault->setText(text(u"SetAsDefaultCaption"_s));
    ui.MiWebshopTax->setText(text(u"WebshopVatSettingCaption"_s, u"Webáruház áfa beállítás"_s));
    ui.ChbShowInactive->setText(text(u"ShowInactiveItemsCaption"_s));
}

void TTaxServiceFrame::WebshopGUIHandler(bool enableWebshop)
{
    ui.BuWebshop->setVisible(enableWebshop);
    ui.MiWebshopTax->setVisible(enableWebshop);
    Grid()->setColumnHidden(TaxWebIdColumn, !enableWebshop);
    Grid()->ForceResize();
}

void TTaxServiceFrame::ChbShowInactiveClick()
{
    const bool showInactive = ui.ChbShowInactive->isChecked();
    dataSet().setFiltered(!showInactive);
    if (TConfig *config = m_services.shell.config())
        config->SetShowInactiveVatCodes(showInactive);
}

void TTaxServiceFrame::editCurrent(bool isNew)
{
    DataSet &taxT = dataSet();
    // The row must be in insert or edit state before the editor is built on it.
    if (isNew)
        taxT.append();
    else
        taxT.edit();
    TConfig *config = m_services.shell.config();
    TTaxEditFrame editor(m_rates, taxT, config ? config->GetExportInvoiceLegalText() : QString(),
                         this);
    if (editor.exec() == mrOk) {
        // The ID is read while the edited row is still current, so that locate can return to it
        // after the refresh.
        const int id = int(taxT.fieldByName(u"ID"_s).asInteger());
        taxT.post();
        taxT.refresh();
        taxT.locate(u"ID"_s, id);
    } else if (taxT.state() != DataSetState::Browse) {
        taxT.cancel();
    }
}

void TTaxServiceFrame::newItem()
{
    editCurrent(true);
}

void TTaxServiceFrame::modifyItem()
{
    // Rows with a negative ID are refused before edit state is entered, so nothing has to be
    // cancelled here.
    if (dataSet().fieldByName(u"ID"_s).asInteger() < 0) {
        m_services.dialogs.Information(text(u"CantModifyItemInformation"_s), false, itWarning);
        return;
    }
    editCurrent(false);
}

void TTaxServiceFrame::SetAsDefaultClick()
{
    if (dataSet().isEmpty())
        return;
    modifyItem();
}

void TTaxServiceFrame::BuAtvezetesClick()
{
    TTaxAcrossForm transfer(m_rates, this);
    transfer.exec();
}

void TTaxServiceFrame::BuECRClick()
{
    // Both register checks come before any assignment: a listening register is refused first, then
    // a non-empty text from registerMissing is shown as the reason.
    if (m_services.registerListening()) {
        m_services.dialogs.Information(text(u"FunctionNotAvailableOnActiveEventhandlerWarning"_s),
                                       false, itWarning);
        return;
    }
    if (const QString missing = m_services.registerMissing(); !missing.isEmpty()) {
        m_services.dialogs.Information(missing, false, itError);
        return;
    }
    // One handler covers reading the register, the assignment and the reload, so a standard
    // exception from any of them ends in the same message. An incomplete assignment is no failure:
    // it stays in place and only brings a warning.
    try {
        m_rates.assignRegisterGroups(m_services.registerTaxRates());
        dataSet().cancelUpdates();
        dataSet().refresh();
        if (!m_rates.registerGroupsComplete())
            m_services.dialogs.Information(text(u"TaxECRAssignWarning"_s), false, itWarning);
    } catch (const std::exception &) {
        m_services.dialogs.Information(text(u"ECR_InitCableActiveError"_s), false, itError);
    }
}

#include "moc_ttaxserviceframe.cpp"
