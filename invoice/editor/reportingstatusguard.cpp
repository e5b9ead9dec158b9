/*
 * Reads the two reporting states of a stored invoice and asks the user before a cancellation or
 * correction goes on while the outcome is open.
 */
#include "reportingstatusguard.h"

#include "invoiceeditorenvironment.h"

#include "data/datamodule/tdataform.h"
#include "foundation/shared/dialogservice.h"

using namespace Qt::StringLiterals;

bool ReportingStatusAllows(InvoiceEditorEnvironment &env, int invoiceId, bool correcting)
{
    // COALESCE turns a missing state into 0, so an invoice with neither state set passes without a
    // question.
    Cursor state = env.data.DataBase.openCursor(
        u"SELECT COALESCE(QUILMOSTATUS,0), COALESCE(QUILMOINNERSTATUS,0) FROM SZLAKIF "
        "WHERE ID=?"_s,
        {invoiceId});
    // The question comes only when the first state is not above 0 and the second is 1 or 3. States
    // 0 and 3 ask, 1 and 3 do not, 0 and 2 do not; an id without a row passes too.
    if (!state.next() || state.toInt(0) > 0 || (state.toInt(1) != 1 && state.toInt(1) != 3))
        return true;
    ConfirmationRequest request;
    request.text =
        correcting
            ? env.textOr(u"InvEdNoFinalReportingStatusBeforeCorrectionConfirm"_s,
                         u"Az adott számlának még nincs végleges státusza a NAV lejelentésben, "
                         "így előfordulhat, hogy esetleg hibára fut a lejelentés! Javasoljuk a "
                         "státuszok és listák frissítését mielőtt helyesbítene! Ennek ellenére "
                         "folytatja?"_s)
            : env.textOr(u"InvEdNoFinalReportingStatusBeforeCancellationConfirm"_s,
                         u"Az adott számlának még nincs végleges státusza a NAV lejelentésben, "
                         "így előfordulhat, hogy esetleg hibára fut a lejelentés! Javasoljuk a "
                         "státuszok és listák frissítését mielőtt érvénytelenítene! Ennek "
                         "ellenére folytatja?"_s);
    request.confirmationType = ctWarning;
    return env.dialogs.Confirmation(request) == crYes;
}
