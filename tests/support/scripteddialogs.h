#pragma once

#include "foundation/shared/dialogservice.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <utility>

// A dialog service for tests: records every message and answers confirmations from a script.
class ScriptedDialogs : public DialogService
{
public:
    struct Shown
    {
        QString kind; // "Information", "ListInformation", "Confirmation", "OkCancel", ...
        QString text;
        int type = 0;
    };

    // Answers handed out in order; when the script runs dry, confirmations answer `fallback`.
    std::deque<int> confirmationAnswers;
    std::deque<bool> okCancelAnswers;
    int fallback = crNo;
    QList<Shown> shown;
    QList<ConfirmationRequest> requests; // every confirmation asked, in order
    int progressDepth = 0;
    QStringList progressCaptions; // of the progress windows without steps, as started
    // Runs once, at the next confirmation, while it is open (what happens meanwhile elsewhere).
    std::function<void()> whileNextConfirmationOpen;
    // The same for the next information message.
    std::function<void()> whileNextInformationOpen;

    void Information(const QString &text, bool, TInformationType type, TOtherButtonType) override
    {
        shown.append({QStringLiteral("Information"), text, type});
        if (const std::function<void()> meanwhile = std::exchange(whileNextInformationOpen, {}))
            meanwhile();
    }
    void Information(const QString &, const QString &text, bool, TInformationType type,
                     TOtherButtonType) override
    {
        shown.append({QStringLiteral("Information"), text, type});
    }
    void InformationDelay(const QString &text, int) override
    {
        shown.append({QStringLiteral("Information"), text, itInformation});
    }
    void ListInformation(const QString &text, const QStringList &lines, TListInformationType type,
                         bool) override
    {
        shown.append({QStringLiteral("ListInformation"), text + u'\n' + lines.join(u'\n'), type});
    }
    void ListInformation(const QString &text, const QString &multiLineText,
                         TListInformationType type, bool) override
    {
        shown.append({QStringLiteral("ListInformation"), text + u'\n' + multiLineText, type});
    }
    void KVShowMessage(const QString &, const QString &text, TMsgDlgType type) override
    {
        shown.append({QStringLiteral("KVShowMessage"), text, type});
    }
    // The questions with the printer list go through it when set (a test may show the real
    // window there).
    std::function<int(const ConfirmationRequest &request)> printQuestion;
    int Confirmation(const ConfirmationRequest &request) override
    {
        shown.append({QStringLiteral("Confirmation"), request.text, request.confirmationType});
        requests.append(request);
        if (const std::function<void()> meanwhile = std::exchange(whileNextConfirmationOpen, {}))
            meanwhile();
        if (printQuestion && request.enablePrinterList)
            return printQuestion(request);
        if (confirmationAnswers.empty())
            return fallback;
        const int answer = confirmationAnswers.front();
        confirmationAnswers.pop_front();
        return answer;
    }
    using DialogService::Confirmation;
    // The list window's question: through listConfirmation when set (a test may show the real
    // window there), else a confirmation from the script with the items under the text.
    std::function<int(const QString &text, const QStringList &items, TConfirmationType type,
                      bool enableCancel)>
        listConfirmation;
    int ListConfirmation(const QString &text, const QStringList &items, TConfirmationType type,
                         bool enableCancel) override
    {
        if (!listConfirmation)
            return DialogService::ListConfirmation(text, items, type, enableCancel);
        shown.append({QStringLiteral("ListConfirmation"), text + u'\n' + items.join(u'\n'),
                      type});
        return listConfirmation(text, items, type, enableCancel);
    }
    bool InformationOkCancel(const QString &text, TInformationType type) override
    {
        shown.append({QStringLiteral("OkCancel"), text, type});
        if (okCancelAnswers.empty())
            return false;
        const bool answer = okCancelAnswers.front();
        okCancelAnswers.pop_front();
        return answer;
    }
    void InitProgress(int, const QString &) override { ++progressDepth; }
    void StepItProgress(const QString &) override {}
    void StopProgress() override { --progressDepth; }
    void StartStaticProgress(const QString &caption, bool, bool) override
    {
        ++progressDepth;
        progressCaptions.append(caption);
    }
    void StopStaticprogress() override { --progressDepth; }
    using DialogService::StartStaticProgress;
    // The waiting window's Cancel: pressed when this answers true (asked each time the wait
    // lets events through).
    std::function<bool()> cancelWaiting;
    bool WaitingCancelled() override { return cancelWaiting && cancelWaiting(); }

    QStringList texts() const
    {
        QStringList result;
        for (const Shown &s : shown)
            result.append(s.text);
        return result;
    }
};
