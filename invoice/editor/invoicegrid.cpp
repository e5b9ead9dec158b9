/*
 * Works out how the invoice line grid looks and reacts, from the draft tables, the settings and
 * the logged-in user's rights. The key and column rules are static functions that take plain
 * values and return a decision, so they touch no data; the caller reads the current line through
 * the current... and lineCount methods, passes the values in and acts on the answer, for example
 * by calling moveLineUp or armLineFlags. The other methods work on the current row of
 * SzlakitT_TMP, so the cursor must stand on the line meant before they are called. An unopened or
 * empty table counts as no line, shown as row number 0.
 */
#include "invoicegrid.h"

#include "invoiceeditorenvironment.h"
#include "invoicepageview.h"

#include "data/datamodule/tdataform.h"
#include "documents/editor/draftlineentry.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

using namespace Qt::StringLiterals;

namespace {

bool gridLineEditing(const DataSet &lines)
{
    return lines.state() == DataSetState::Edit || lines.state() == DataSetState::Insert;
}

// Guards field reads: a closed table or one without rows has no current line to read from.
bool gridLinesOpen(const DataSet &lines)
{
    return lines.isActive() && !lines.isEmpty();
}

} // namespace

InvoiceGrid::InvoiceGrid(InvoiceEditorEnvironment &env)
    : m_env(env)
{}

// The list order must follow the Column enum, because cellButton goes by those column numbers; a
// column added here needs its enum value at the same place. The values of each entry are field,
// read-only, cell button, width, visible and alignment.
QList<InvoiceGrid::ColumnSpec> InvoiceGrid::columns(const Settings &settings)
{
    const bool feeOn = settings.envFeeHandled;
    // The two fee price columns need both conditions: with fee handling off, a stored function of
    // 1 still leaves them hidden, while ENVFEEADDED follows the handling switch alone.
    const bool feeAdded = feeOn && settings.envFeeFunction == 1;
    const Qt::Alignment centred = Qt::AlignHCenter;
    return {
        {u"ROWNR"_s, true, true, 17, true, centred},
        {u"SZJ"_s, false, false, 105, true, {}},
        {u"CIKKNEV"_s, false, true, 554, true, {}},
        {u"DATAERASINGCODEID"_s, false, true, 17, settings.dataErasingCodes, {}},
        {u"ENVFEEADDED"_s, true, true, 17, feeOn, {}},
        {u"DRSITEM"_s, true, true, 0, false, {}},
        {u"ME"_s, true, false, 0, true, centred},
        {u"MENNYISEG"_s, false, false, 64, true, {}},
        {u"Egysegar_Origin"_s, false, false, 95, true, {}},
        {u"KEDVEZMENY"_s, false, false, 55, settings.useReduction, {}},
        {u"Egysegar_Kedv"_s, false, false, 95, settings.useReduction, {}},
        {u"EnvFeePrice_Brutto"_s, true, false, 95, feeAdded, {}},
        {u"Egysegar_Calc"_s, true, false, 95, feeAdded, {}},
        {u"AfaNev"_s, settings.exportInvoice, false, 60, true, centred},
        {u"NettoErtek"_s, false, false, 100, settings.netColumn, {}},
        {u"Ertek"_s, false, false, 100, true, {}},
    };
}

InvoiceGrid::Settings InvoiceGrid::settings() const
{
    TConfig &config = m_env.config();
    Settings settings;
    settings.dataErasingCodes = config.GetDataErasingCodeEnabled();
    settings.envFeeHandled = config.GetEnvFeeHandleEnabled();
    settings.envFeeFunction = config.GetEnvFeeFunction();
    settings.useReduction = config.GetUseReduction();
    // The export state comes from the page's tick box, not from the configuration, so the columns
    // have to be worked out again after the box changes for the VAT name to lock or unlock.
    settings.exportInvoice = m_env.view.exportTicked(0);
    settings.netColumn = config.GetAC_NEWINVOICE_NETSUMVALUE();
    return settings;
}

InvoiceGrid::KeyDown InvoiceGrid::keyDown(int key, Qt::KeyboardModifiers modifiers,
                                          bool depositLine, int rowNr, int lineCount,
                                          bool lineTyped)
{
    KeyDown result;
    // Tested before the modifiers, so Delete on a deposit line and Escape on a typed line are
    // eaten whatever else is held down.
    if ((depositLine && key == Qt::Key_Delete) || (lineTyped && key == Qt::Key_Escape)) {
        result.eaten = true;
        return result;
    }
    // Other flags, such as the keypad one that Qt can attach to arrow keys, are masked out;
    // otherwise the exact comparison below would miss Ctrl+Up on some keyboards. Ctrl+Shift+Up
    // still differs from plain Ctrl and passes through.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != Qt::ControlModifier)
        return result;
    if (key == Qt::Key_Up) {
        result.eaten = true;
        result.moveUp = rowNr > 1;
    } else if (key == Qt::Key_Down) {
        result.eaten = true;
        // With 3 lines, row 2 moves down and row 3 does not. Row number 0, meaning no current
        // line, moves in neither direction, though the key is eaten all the same.
        result.moveDown = rowNr >= 1 && rowNr < lineCount;
    }
    return result;
}

InvoiceGrid::KeyPress InvoiceGrid::keyPress(const QString &field, QChar key, bool depositLine,
                                            bool lookupArmed, bool vatReadOnly, bool lastColumn)
{
    return DraftGridKeys::keyPress(field, key,
                                   keyRules(depositLine, lookupArmed, vatReadOnly, lastColumn));
}

// An ordinary line leaves onlyField at its default, so the restriction applies to deposit lines
// alone. vatReadOnly arrives as a prohibition and is turned round, because the shared rules ask
// whether the VAT can be picked.
DraftGridKeys::Rules InvoiceGrid::keyRules(bool depositLine, bool lookupArmed, bool vatReadOnly,
                                           bool lastColumn)
{
    DraftGridKeys::Rules rules;
    if (depositLine)
        rules.onlyField = u"AfaNev"_s;
    rules.lookupArmed = lookupArmed;
    rules.vatPickable = !vatReadOnly;
    rules.lastColumn = lastColumn;
    rules.exponentFree = {u"MENNYISEG"_s};
    rules.refuseLetters = true;
    return rules;
}

InvoiceGrid::KeyAction InvoiceGrid::doubleClick(const QString &field, bool vatReadOnly)
{
    return DraftGridKeys::doubleClick(field, !vatReadOnly);
}

void InvoiceGrid::warnWrongNumber()
{
    m_env.view.balloon(u"DbgInvoiceItem"_s, m_env.text(u"WarningCaption"_s) + u"!"_s,
                       m_env.text(u"WrongNumberError"_s), itWarning);
}

// TetelExitSemafor is raised for every press handed in, KitoltSemafor just for one that asks for a
// line check. Neither flag is lowered here.
void InvoiceGrid::armLineFlags(const KeyPress &press)
{
    m_env.data.TetelExitSemafor = true;
    if (press.lineCheck)
        m_env.data.KitoltSemafor = true;
}

int InvoiceGrid::lineCount() const
{
    const DataSet &lines = m_env.data.SzlakitT_TMP;
    return lines.isActive() ? lines.recordCount() : 0;
}

int InvoiceGrid::currentRowNr() const
{
    const DataSet &lines = m_env.data.SzlakitT_TMP;
    return gridLinesOpen(lines) ? int(lines.fieldByName(u"ROWNR"_s).asInteger()) : 0;
}

bool InvoiceGrid::currentIsDeposit() const
{
    const DataSet &lines = m_env.data.SzlakitT_TMP;
    return gridLinesOpen(lines) && lines.fieldByName(u"DEPOSITID"_s).asInteger() > 0;
}

// An edit that has been opened but not changed does not count, so Escape can still leave it.
bool InvoiceGrid::currentIsTyped() const
{
    const DataSet &lines = m_env.data.SzlakitT_TMP;
    return lines.isActive() && gridLineEditing(lines) && lines.isModified();
}

// The range test runs first and stops the swap, so swapWith gets a neighbour between 1 and the
// line count.
bool InvoiceGrid::moveLineUp()
{
    return canMoveUp() && swapWith(currentRowNr() - 1);
}

bool InvoiceGrid::moveLineDown()
{
    return canMoveDown() && swapWith(currentRowNr() + 1);
}

// Exchanges two ROWNR values in two posts. Moving row 3 up: the line numbered 2 becomes 3, then
// the moved line becomes 2. In between both carry 3, which is why the moved line is found again by
// its ID and not by its row number.
bool InvoiceGrid::swapWith(int neighbour)
{
    TDataForm &data = m_env.data;
    DataSet &lines = data.SzlakitT_TMP;
    // A pending edit has to be stored before the cursor leaves the line; if TetelKitoltve turns
    // the line down, nothing has been renumbered yet.
    if (gridLineEditing(lines)) {
        if (!data.TetelKitoltve(lines))
            return false;
        lines.post();
    }
    const qint64 id = lines.fieldByName(u"ID"_s).asInteger();
    const qint64 own = lines.fieldByName(u"ROWNR"_s).asInteger();
    if (!lines.locate(u"ROWNR"_s, neighbour))
        return false;
    lines.edit();
    lines.fieldByName(u"ROWNR"_s).setAsInteger(own);
    lines.post();
    if (lines.locate(u"ID"_s, id)) {
        lines.edit();
        lines.fieldByName(u"ROWNR"_s).setAsInteger(neighbour);
        lines.post();
    }
    // Puts the cursor back on the moved line after the last post, so a repeated Ctrl+Up or
    // Ctrl+Down carries the same line further.
    lines.locate(u"ID"_s, id);
    return true;
}

void InvoiceGrid::takeVatRate(int taxId, double rate)
{
    DraftLineEntry::takeVatRate(m_env.data.SzlakitT_TMP, taxId, rate);
}

void InvoiceGrid::takeUnit(int unitId, const QString &unit)
{
    DraftLineEntry::takeUnit(m_env.data.SzlakitT_TMP, unitId, unit);
}

InvoiceGrid::CellButton InvoiceGrid::cellButton(int column) const
{
    const DataSet &header = m_env.data.SzlakifT_TMP;
    const DataSet &lines = m_env.data.SzlakitT_TMP;
    switch (column) {
    case ColRowNr:
        return CellButton::RowMenu;
    case ColName:
        return CellButton::EditProduct;
    case ColDataErasingCode:
        return CellButton::DataErasingMenu;
    case ColEnvFee:
        // The fee button depends on the draft's own flag, not on the settings; a closed or empty
        // header gives the switched-off variant.
        return header.isActive() && !header.isEmpty() &&
                       header.fieldByName(u"ENVFEE_ENABLED"_s).asInteger() == 1
                   ? CellButton::EnvFee
                   : CellButton::EnvFeeOff;
    case ColDrs:
        return gridLinesOpen(lines) && lines.fieldByName(u"DRSITEM"_s).asInteger() == 1
                   ? CellButton::DrsInfo
                   : CellButton::None;
    default:
        return CellButton::None;
    }
}

InvoiceGrid::Info InvoiceGrid::drsInfo() const
{
    TDataForm &data = m_env.data;
    const DataSet &lines = data.SzlakitT_TMP;
    if (!gridLinesOpen(lines) || lines.fieldByName(u"DRSITEM"_s).asInteger() != 1)
        return {};
    TDRSData drs;
    data.GetDRSDataFromProduct(int(lines.fieldByName(u"CIKKAZO"_s).asInteger()), drs);
    // The format 'g' with 15 digits writes a fee of 50 as "50" and 50.5 as "50.5", without
    // trailing zeros.
    return {m_env.textOr(u"DepositProductCaption"_s, u"Betétdíj jellegű termék"_s),
            drs.Name + u"\n"_s + data.GetDRSKindTextByID(drs.Kind, false) + u"\n"_s +
                m_env.textOr(u"DepositFeeCaption"_s, u"Visszaváltási díj:"_s) + u' ' +
                QString::number(drs.Fee, 'g', 15)};
}

bool InvoiceGrid::productEditAllowed()
{
    const TLoginedUserData &user = m_env.user;
    if (user.Supervisor || AllowedFunctionThisUser(AccessRight::Products, user))
        return true;
    m_env.view.balloon(QString(), m_env.text(u"WarningCaption"_s) + u"!"_s,
                       m_env.text(u"AccessDeniedInformation"_s), itWarning);
    return false;
}

bool InvoiceGrid::showProductMultipleAlert()
{
    const DataSet &lines = m_env.data.SzlakitT_TMP;
    if (!m_env.config().GetMultipleProductAlert() || !gridLinesOpen(lines))
        return false;
    const int productId = int(lines.fieldByName(u"CIKKAZO"_s).asInteger());
    // A line without a product has a CIKKAZO below 1 and is left out, so several such lines raise
    // no alert. The line's own ID is handed over along with the product.
    if (productId < 1 ||
        !m_env.data.CheckMultipleProduct(productId, u"SZLAKIF_TMP"_s,
                                         int(lines.fieldByName(u"ID"_s).asInteger()),
                                         u"SZLAKIT_TMP"_s))
        return false;
    QString text = m_env.text(u"ProductMultipleAlertInformation"_s);
    if (text.isEmpty())
        text = u"Multiple product recurrence!"_s;
    m_env.view.balloon(u"DbgInvoiceItem"_s, m_env.text(u"WarningCaption"_s) + u"!"_s, text,
                       itWarning);
    return true;
}

// Informs and returns nothing, so the caller carries on either way. It stays silent unless the
// webshop is present, the user has the webshop right and the draft has an ORDERID above 0.
void InvoiceGrid::checkOrderToInvoiceStock()
{
    const DataSet &header = m_env.data.SzlakifT_TMP;
    if (!header.isActive() || header.isEmpty() || !m_env.webshop ||
        !AllowedFunctionThisUser(AccessRight::Webshop, m_env.user) ||
        header.fieldByName(u"ORDERID"_s).asInteger() <= 0)
        return;
    QString text = m_env.text(u"OrderToInvoiceStockWarning"_s);
    if (text.isEmpty())
        text = u"A rendelésből készülő számlák esetén, ha a rendelésben nem szereplő tételeket "
               "vesznek fel a számlára, akkor az bizonyos esetekben, készleteltérést okozhat!"_s;
    m_env.dialogs.Information(text, false, itWarning);
}
