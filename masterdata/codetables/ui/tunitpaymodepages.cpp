/*
 * Runs the maintenance pages for quantity units and payment modes, which share one pattern: a
 * grid, an editor form and a warning panel. New and modify go through edit, which opens the row,
 * runs the editor and cancels whatever it left unposted. The panel is visible while the unassigned
 * count is above 0; it is evaluated on loading, after a confirmed edit and after a delete. The
 * unit page also evaluates it whenever it is shown.
 */
#include "masterdata/codetables/ui/tunitpaymodepages.h"

#include "masterdata/codetables/ui/tunitpaymodeforms.h"

#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "foundation/dataset/dataset.h"
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QFrame>

using namespace Qt::StringLiterals;

namespace {

// Each text comes as a key with a Hungarian default. They are named here because the constructors
// and setTexts must use the same pair; this hint serves both pages.
const QString MissingLinkHintKey = u"NavLinkMissingHint"_s;
const QString MissingLinkHint = u"A hiányzó összerendelések módosítással az adatlapon megadhatóak"_s;

const QString UnitWarningKey = u"NavUnitLinkMissingWarning"_s;
const QString UnitWarning =
    u"Figyelem!  Egy vagy több elem még nincs összerendelve NAV-os menyiségi egységgel!"_s;
const QString PayModeWarningKey = u"NavPayModeLinkMissingWarning"_s;
const QString PayModeWarning =
    u"Figyelem!  Egy vagy több elem még nincs összerendelve NAV-os fizetési móddal!"_s;

// Closes an editor's row the way the editor left it: posted rows stay, others are cancelled.
void cancelUnposted(DataSet &dataSet)
{
    // Browse state means the editor has already posted, so the call is right after OK as well as
    // after a cancelled dialog.
    if (dataSet.state() != DataSetState::Browse)
        dataSet.cancel();
}

} // namespace

TQuantityUnitServiceFrame::TQuantityUnitServiceFrame(CodeTableServices &services, QWidget *parent)
    : TCodeTablePage(services, services.data.MeT, int(AccessRight::QuantityUnits), parent)
    , m_units(services)
{
    setObjectName(u"QuantityUnitServiceFrame"_s);
    Grid()->setColumns({GridColumn{u"ISDEFAULT"_s, u"!"_s, 2}, GridColumn{u"ME"_s, {}, 20},
                        GridColumn{u"NAVQUDISPLAYLABEL"_s, {}, 24, Qt::AlignHCenter}});
    Grid()->setStrechedColumnIndex(1);
    // Index 0 is the ISDEFAULT column. The second flag marks rows without an authority code: a
    // NAVQUID of 0, below 0 or empty sets it, 7 does not.
    setRowDrawing({0}, [](const TKvGridDrawCell &cell) {
        return CodeTableRowLook{cell.value(u"ISDEFAULT"_s).toInt() == 1,
                                cell.value(u"NAVQUID"_s).toInt() <= 0};
    });
    // The panel must exist before LoadFrame, since Load leads to showWarning, which uses m_warning
    // without a null test.
    m_warning = addWarningPanel(text(UnitWarningKey, UnitWarning),
                                text(MissingLinkHintKey, MissingLinkHint));
    LoadFrame();
}

void TQuantityUnitServiceFrame::setTexts()
{
    TCodeTablePage::setTexts();
    // Without a panel there is nothing more to translate; the base class has already set its own
    // texts.
    if (!m_warning)
        return;
    setPanelCaption(m_warning, text(UnitWarningKey, UnitWarning));
    m_warning->setToolTip(text(MissingLinkHintKey, MissingLinkHint));
}

void TQuantityUnitServiceFrame::Load()
{
    showWarning();
}

void TQuantityUnitServiceFrame::showWarning()
{
    // One unassigned unit is enough to show the panel; it disappears when the count reaches 0.
    m_warning->setVisible(m_units.unassignedCount() > 0);
}

void TQuantityUnitServiceFrame::showEvent(QShowEvent *event)
{
    TCodeTablePage::showEvent(event);
    // Counting again here picks up changes made while the page was hidden. It runs under
    // runGuarded because Qt does not support exceptions that leave an event handler.
    runGuarded(this, [this] { showWarning(); });
}

void TQuantityUnitServiceFrame::edit(bool isNew)
{
    DataSet &meT = dataSet();
    // The state has to be set before the editor is built: its constructor reads the row and takes
    // Insert as the sign of a new unit.
    if (isNew)
        meT.append();
    else
        meT.edit();
    TQuantityUnitEditForm editor(m_units, meT, m_services.data.NAVQuT, this);
    const bool confirmed = editor.exec() == mrOk;
    cancelUnposted(meT);
    // A cancelled edit stores nothing, so the count needs no new query.
    if (confirmed)
        showWarning();
}

void TQuantityUnitServiceFrame::newItem()
{
    edit(true);
}

void TQuantityUnitServiceFrame::modifyItem()
{
    edit(false);
}

void TQuantityUnitServiceFrame::deleteItem()
{
    TCodeTablePage::deleteItem();
    // Deleting the last unassigned unit must also hide the panel. The count is taken from the
    // data, so it is right even if the base class did not delete.
    showWarning();
}

TPaymodeServiceFrame::TPaymodeServiceFrame(CodeTableServices &services, QWidget *parent)
    : TCodeTablePage(services, services.data.FizmodT, int(AccessRight::PaymentModes), parent)
    , m_modes(services)
{
    setObjectName(u"PaymodeServiceFrame"_s);
    Grid()->setColumns({GridColumn{u"ISDEFAULT"_s, u"!"_s, 2}, GridColumn{u"FIZMOD"_s, {}, 24},
                        GridColumn{u"INSPECIE"_s, u"..."_s, 3}, GridColumn{u"FIZHAT"_s, {}, 12},
                        GridColumn{u"FizetveDisplay"_s, {}, 8},
                        GridColumn{u"NAVPAYMENTMETHODDISPLAYLABEL"_s, {}, 24, Qt::AlignHCenter}});
    Grid()->setStrechedColumnIndex(1);
    // Indexes 0 and 2 are ISDEFAULT and INSPECIE in the list above, so they have to follow any
    // change in the column order. As on the unit page, an ID of 0 or below counts as not assigned.
    setRowDrawing({0, 2}, [](const TKvGridDrawCell &cell) {
        return CodeTableRowLook{cell.value(u"ISDEFAULT"_s).toInt() == 1,
                                cell.value(u"NAVPAYMENTMETHODID"_s).toInt() <= 0};
    });
    // Created before LoadFrame for the same reason as on the unit page: showWarning needs the
    // panel.
    m_warning = addWarningPanel(text(PayModeWarningKey, PayModeWarning),
                                text(MissingLinkHintKey, MissingLinkHint));
    LoadFrame();
}

void TPaymodeServiceFrame::setTexts()
{
    TCodeTablePage::setTexts();
    if (!m_warning)
        return;
    setPanelCaption(m_warning, text(PayModeWarningKey, PayModeWarning));
    m_warning->setToolTip(text(MissingLinkHintKey, MissingLinkHint));
}

void TPaymodeServiceFrame::Load()
{
    showWarning();
}

void TPaymodeServiceFrame::showWarning()
{
    m_warning->setVisible(m_modes.unassignedCount() > 0);
}

void TPaymodeServiceFrame::edit(bool isNew)
{
    DataSet &fizmodT = dataSet();
    if (isNew)
        fizmodT.append();
    else
        fizmodT.edit();
    TPaymodEditForm editor(m_modes, fizmodT, m_services.data.NAVPaymentMethodT, this);
    const bool confirmed = editor.exec() == mrOk;
    // Runs before the warning is evaluated, so no half-edited row is left open when the modes are
    // counted.
    cancelUnposted(fizmodT);
    if (confirmed)
        showWarning();
}

void TPaymodeServiceFrame::newItem()
{
    edit(true);
}

void TPaymodeServiceFrame::modifyItem()
{
    edit(false);
}

void TPaymodeServiceFrame::deleteItem()
{
    TCodeTablePage::deleteItem();
    // The deleted mode may have been the only one without a payment method, so the panel is
    // evaluated again.
    showWarning();
}

#include "moc_tunitpaymodepages.cpp"
