/*
 * Sets or clears by hand the invoiced mark of a stored delivery note, after a right check, a
 * warning and a yes/no question.
 */
#include "deliverylistmarks.h"

#include "deliverynoteeditor.h"

#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "foundation/shared/dialogservice.h"

using namespace Qt::StringLiterals;

bool setDeliveryInvoicedMark(DeliveryNoteEditor &editor, int noteId, const QString &fullNumber,
                             bool invoiced, const QString &control)
{
    if (noteId <= 0 || !editor.mayUse(AccessRight::NewInvoice, control))
        return false;
    DeliveryEditorEnvironment &env = editor.environment();
    env.dialogs.Information(env.text(invoiced ? u"DeliveryInvoiceMarkAddWarning"_s
                                              : u"DeliveryInvoiceMarkRemoveWarning"_s),
                            false, itWarning);
    ConfirmationRequest question;
    question.text = env.text(invoiced ? u"DeliveryInvoiceMarkAddConfirmation"_s
                                      : u"DeliveryInvoiceMarkRemoveConfirmation"_s) +
                    u' ' + fullNumber + u" ?"_s;
    if (env.dialogs.Confirmation(question) != crYes)
        return false;
    // The mark is stored as 1 or 0. This is the function's one write, and the refusals above all
    // return before it; an answer other than crYes counts as a no.
    env.data.SetInvoiceFromThis(u"SZLEVF"_s, noteId, invoiced ? 1 : 0);
    return true;
}
