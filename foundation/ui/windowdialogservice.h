#pragma once

#include "foundation/shared/dialogservice.h"

#include <memory>

class TInformationForm;
class TListInformationForm;
class TProgressForm;
class TStaticProgressForm;

// The program's dialog service: the message, list and progress windows, each made once, the
// first time it is used (none is before the login window), and a fresh confirmation window for
// every question. Make it after the colour scheme and the interface language are in the UI
// environment: a message window registers with them when it is made.
class WindowDialogService : public DialogService
{
public:
    WindowDialogService();
    ~WindowDialogService() override;
    WindowDialogService(const WindowDialogService &) = delete;
    WindowDialogService &operator=(const WindowDialogService &) = delete;

    // Each window is made the first time it is used.
    TInformationForm &InformationForm() const;
    TListInformationForm &ListInformationForm() const;
    TProgressForm &ProgressForm() const;
    TStaticProgressForm &StaticProgressForm() const;

    void Information(const QString &text, bool showLink = false,
                     TInformationType type = itInformation,
                     TOtherButtonType otherButton = iobtDisabled) override;
    void Information(const QString &title, const QString &text, bool showLink,
                     TInformationType type, TOtherButtonType otherButton) override;
    void InformationDelay(const QString &text, int delaySeconds) override;
    void ListInformation(const QString &text, const QStringList &lines, TListInformationType type,
                         bool showClipboardButton) override;
    void ListInformation(const QString &text, const QString &multiLineText,
                         TListInformationType type, bool showClipboardButton) override;
    int Confirmation(const ConfirmationRequest &request) override;
    using DialogService::Confirmation;
    int ListConfirmation(const QString &text, const QStringList &items, TConfirmationType type,
                         bool enableCancel) override;
    bool InformationOkCancel(const QString &text, TInformationType type) override;
    void KVShowMessage(const QString &caption, const QString &text, TMsgDlgType type) override;

    void InitProgress(int maxValue, const QString &caption) override;
    void StepItProgress(const QString &caption = QString()) override;
    void RefreshProgress(int position) override;
    void RefreshProgressCaption(const QString &caption) override;
    void StopProgress() override;
    void StartAutoProgress(const QString &caption) override;
    void IncPercenter() override;
    void DefPercenter(int position) override;
    void StopAutoProgress() override;

    void StartStaticProgress(const QString &caption, bool inWindow = true,
                             bool showAsModal = false) override;
    void StartStaticProgress(const QString &caption, TProgressType type) override;
    void UpdateStaticProgress(const QString &caption) override;
    void UpdateStaticProgress() override;
    void StopStaticprogress() override;
    void StartWaiting(const QString &caption) override;
    bool WaitingCancelled() override;
    void StopWaiting() override;

private:
    mutable std::unique_ptr<TInformationForm> m_informationForm;
    mutable std::unique_ptr<TListInformationForm> m_listInformationForm;
    mutable std::unique_ptr<TProgressForm> m_progressForm;
    mutable std::unique_ptr<TStaticProgressForm> m_staticProgressForm;
};
