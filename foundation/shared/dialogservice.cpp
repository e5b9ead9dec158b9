/*
 * Implements the optional dialog calls by forwarding them to the pure virtual ones, so an override
 * of a core member also changes what these do. Start and stop calls pair up: StartAutoProgress
 * with StopAutoProgress, StartWaiting with StopWaiting. The calls that move a bar or change a
 * caption do nothing here.
 */
#include "foundation/shared/dialogservice.h"

using namespace Qt::StringLiterals;

DialogService::~DialogService() = default;

// Defaults for implementations that need only the core members, such as test doubles: each does
// the nearest thing with the core members, so that every start still meets its stop.

void DialogService::ListInformation(const QString &text, const QString &multiLineText,
                                    TListInformationType type, bool showClipboardButton)
{
    ListInformation(text, multiLineText.split(u'\n'), type, showClipboardButton);
}

int DialogService::ListConfirmation(const QString &text, const QStringList &items,
                                    TConfirmationType type, bool enableCancel)
{
    const int answer =
        Confirmation(text + u"\n\n"_s + items.join(u'\n'), enableCancel, type);
    // Other answers fold into cancel: crRetry (4) comes back as crCancel (2).
    return answer == crYes || answer == crNo ? answer : crCancel;
}

void DialogService::KVShowMessage(const QString &caption, const QString &text, TMsgDlgType)
{
    Information(caption, text, false, itInformation, iobtDisabled);
}

void DialogService::RefreshProgress(int) {}

void DialogService::RefreshProgressCaption(const QString &) {}

void DialogService::StartAutoProgress(const QString &caption)
{
    InitProgress(100, caption);
}

void DialogService::IncPercenter() {}

void DialogService::DefPercenter(int) {}

void DialogService::StopAutoProgress()
{
    StopProgress();
}

void DialogService::StartStaticProgress(const QString &caption, TProgressType)
{
    // Passing both flags selects the pure virtual overload, not this one again.
    StartStaticProgress(caption, true, false);
}

void DialogService::UpdateStaticProgress(const QString &) {}

void DialogService::UpdateStaticProgress() {}

void DialogService::StartWaiting(const QString &caption)
{
    StartStaticProgress(caption, true, false);
}

bool DialogService::WaitingCancelled()
{
    // The call is virtual, so an override that handles pending events runs even though the answer
    // stays false.
    UpdateStaticProgress();
    return false;
}

void DialogService::StopWaiting()
{
    StopStaticprogress();
}
