/*
 * Withdraws a stored delivery note, either by a cancelling copy or by deletion. Both commands
 * check the right, ask the user, make sure nobody is modifying the note and then run
 * DocumentWithdrawal with a setup built in one place. The cancellation also takes the document
 * locks and outputs the copy it created. Errors arrive as exceptions and are turned into messages
 * by failed, while giving up a wait ends the command silently.
 */
#include "deliverywithdrawal.h"

#include "deliverynoteeditor.h"

#include "documents/editor/documentpageparts.h"
#include "documents/editor/documentwithdrawal.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

using namespace Qt::StringLiterals;

namespace {

// Gathers the user, log text, rounding and stock rules for both commands; just the log key
// differs. The inventory callback keeps a reference to env, so env must outlive the returned
// setup. The editor's own environment, passed by both callers, does.
DocumentWithdrawalSetup withdrawalSetup(DeliveryEditorEnvironment &env, const QString &logKey,
                                        const QString &fullNumber)
{
    TConfig &config = env.config();
    DocumentWithdrawalSetup setup;
    setup.userId = env.user.UserId;
    setup.userName = env.user.UserName;
    setup.logText = env.text(logKey) + u" ( "_s + fullNumber + u" )"_s;
    setup.stockRounding.sensitivity = env.rounding.BaseRoundData().Sensitivity;
    setup.stockRounding.precisionLimit = config.GetRoundPrecisionLimit();
    setup.keepStockAfterInventory = config.GetStockMovementException();
    setup.inventoryBetween = [&env](const QDateTime &from, const QDateTime &to) {
        return env.data.CheckInventoryByInterval(from, to);
    };
    setup.defaultBookId = env.data.GetDefaultCertificateBookID(ctDelivery);
    setup.keepInvoiced = true;
    return setup;
}

// Which note, and what became of it meanwhile.
QString alreadyWithdrawnText(DeliveryEditorEnvironment &env, const DocumentAlreadyWithdrawn &e)
{
    using State = DocumentAlreadyWithdrawn::State;
    // A missing translation comes back as empty text; the built-in Hungarian sentence then keeps
    // the message from being blank.
    const auto textOr = [&env](const QString &key, const QString &fallback) {
        const QString text = env.text(key);
        return text.isEmpty() ? fallback : text;
    };
    switch (e.state) {
    case State::Invoiced:
        // With a known invoice number the text names it. Both values go into one arg call, so a
        // percent sign with a digit inside the note number is not taken for the second
        // placeholder.
        if (!e.invoice.isEmpty())
            return textOr(u"DeliveryInvoicedByWarning"_s,
                          u"A(z) %1 szállítólevélből a(z) %2 számla készült, ezért nem "
                          "érvényteleníthető és nem törölhető; semmi nem változott."_s)
                .arg(e.number, e.invoice);
        return textOr(u"DeliveryInvoicedWarning"_s,
                      u"A(z) %1 szállítólevélből számla készült, ezért nem érvényteleníthető és "
                      "nem törölhető; semmi nem változott."_s)
            .arg(e.number);
    case State::Cancelled:
        return textOr(u"DeliveryCancelledMeanwhileWarning"_s,
                      u"A(z) %1 szállítólevelet időközben érvénytelenítették; semmi nem "
                      "változott."_s)
            .arg(e.number);
    case State::Deleted:
        return textOr(u"DeliveryDeletedMeanwhileWarning"_s,
                      u"A(z) %1 szállítólevelet időközben törölték; semmi nem változott."_s)
            .arg(e.number);
    // A note that is gone gets the general text after the switch, which names no number.
    case State::Gone:
        break;
    }
    return env.text(u"DeliveryAlreadyWithdrawnWarning"_s);
}

} // namespace

DeliveryWithdrawal::DeliveryWithdrawal(DeliveryNoteEditor &editor)
    : m_editor(editor)
{}

// True means that the command must stop, and the holder has then already been shown to the user. A
// holder of 0 or less means that nobody is modifying the note.
bool DeliveryWithdrawal::claimed(int noteId)
{
    DeliveryEditorEnvironment &env = m_editor.environment();
    const int holder =
        env.data.CertificateUnderModifyCheck(deliveryNoteKind().modifyClaimKey, noteId);
    if (holder <= 0)
        return false;
    m_editor.showClaimedBy(noteId, holder);
    return true;
}

bool DeliveryWithdrawal::ask(const QString &key, const QString &fullNumber)
{
    DeliveryEditorEnvironment &env = m_editor.environment();
    ConfirmationRequest question;
    question.text = env.text(key) + u"\r("_s + fullNumber + u")"_s;
    return env.dialogs.Confirmation(question) == crYes;
}

// The specific case is tested first: a note withdrawn meanwhile gets a warning with its own text
// and no technical detail. Other failures get the error icon and a detail line, taken from the
// database message or else from what().
void DeliveryWithdrawal::failed(const std::exception &e)
{
    DeliveryEditorEnvironment &env = m_editor.environment();
    if (const auto *withdrawn = dynamic_cast<const DocumentAlreadyWithdrawn *>(&e)) {
        env.dialogs.Information(alreadyWithdrawnText(env, *withdrawn), false, itWarning);
        return;
    }
    const auto *db = dynamic_cast<const DbError *>(&e);
    env.dialogs.Information(env.text(u"DeliveryWithdrawalFailedError"_s) + u"\r"_s +
                                (db ? db->message() : QString::fromUtf8(e.what())),
                            false, itError);
}

bool DeliveryWithdrawal::BuStornoClick(int noteId, const QString &fullNumber)
{
    if (noteId <= 0 || !m_editor.mayWrite(u"BuStorno"_s))
        return false;
    if (!ask(u"StornoDeliveryConfirmation"_s, fullNumber))
        return false;
    return StornoDelivery(noteId, fullNumber);
}

// Asks nothing about rights or intent; BuStornoClick does that before calling, and any other
// caller must too.
bool DeliveryWithdrawal::StornoDelivery(int noteId, const QString &fullNumber)
{
    DeliveryEditorEnvironment &env = m_editor.environment();
    if (claimed(noteId))
        return false;
    // The cooperative locks keep the copy's number from a close running beside it.
    const DocumentCloseLock lock(env.users, u"SZLEVF,SZLEVT,PRODUCT,PRODUCTDESCRIPTION"_s,
                                 env.lockOwner);
    // Nothing has been written yet at this point, so a lock that could not be taken simply ends
    // the command.
    if (!lock.taken())
        return false;

    // Declared outside the try block because the copy's id is needed after it.
    DocumentWithdrawalStored stored;
    try {
        // The withdrawal keeps a pointer to this object, so it is declared first and thereby
        // destroyed last. The delete command relies on the same order.
        WorkstationWait waiting(env.data.DataBase, env.dialogs, env.texts);
        DocumentWithdrawal withdrawal(env.data.DataBase, deliveryNoteKind());
        withdrawal.setWait(&waiting);
        stored = withdrawal.storno(
            noteId, withdrawalSetup(env, u"UserLogRecord_StornoDelivery"_s, fullNumber));
    } catch (const WaitGivenUp &) {
        return false; // the user gave up the wait: nothing was stored
    } catch (const std::exception &e) {
        failed(e);
        return false;
    }
    // What goes out is the new cancelling copy, not the cancelled note. The copy is already
    // stored, so the method returns true even if nothing gets printed.
    m_editor.OutputStored(stored.copyId, m_editor.askOutput(u"SecondLanguageCaption"_s));
    return true;
}

// Follows the cancellation's path up to the withdrawal, but there is no copy to number or print,
// so neither the document locks nor the output question appear here.
bool DeliveryWithdrawal::BuDeleteClick(int noteId, const QString &fullNumber)
{
    if (noteId <= 0 || !m_editor.mayWrite(u"BuDelete"_s))
        return false;
    if (!ask(u"DelSzlevConfirm"_s, fullNumber))
        return false;
    // Checked after the question, so a claim made while the user was still deciding is noticed
    // too.
    if (claimed(noteId))
        return false;
    DeliveryEditorEnvironment &env = m_editor.environment();
    try {
        WorkstationWait waiting(env.data.DataBase, env.dialogs, env.texts);
        DocumentWithdrawal withdrawal(env.data.DataBase, deliveryNoteKind());
        withdrawal.setWait(&waiting);
        withdrawal.remove(noteId,
                          withdrawalSetup(env, u"UserLogRecord_DeleteDelivery"_s, fullNumber));
    } catch (const WaitGivenUp &) {
        return false; // the user gave up the wait: nothing was stored
    } catch (const std::exception &e) {
        failed(e);
        return false;
    }
    return true;
}
