#include "foundation/shared/dialogservice.h"

DialogService::~DialogService() = default;

// Defaults for implementations that need only the core members, such as test doubles: each does
// the nearest thing with the core members, so that every start still meets its stop.

void DialogService::ListInformation(const QString &text, const QString &multiLineText,
                                    TListInformationType type, bool showClipboardButton)
{
    ListInformation(text, multiLineText.split(u'\n'), type, showClipboardButton);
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
    StartStaticProgress(caption, true, false);
}

void DialogService::UpdateStaticProgress(const QString &) {}

void DialogService::UpdateStaticProgress() {}
