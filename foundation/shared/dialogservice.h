#pragma once

#include "foundation/shared/mainparams.h"

#include <QString>
#include <QStringList>

enum TListInformationType : quint8 { litInformation, litWarning, litError, litNAVError };

// The kinds of the plain message box; mtCustom shows no icon.
enum TMsgDlgType : quint8 { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Everything a confirmation window can be asked for; defaults give the plain yes/no question.
struct ConfirmationRequest
{
    QString text;
    bool enableCancel = false;
    bool enablePrinterList = false;
    bool enableLanguageList = false;
    bool enableSecondLanguageList = false;
    QString secondLanguageCheckboxText;
    bool topMost = false;
    TConfirmationOtherButtonType otherButton1Type = cobtDisabled;
    TConfirmationOtherButtonType otherButton2Type = cobtDisabled;
    TConfirmationType confirmationType = ctConfirmation;
    QString button1Caption; // empty: "YesCaption"
    QString button2Caption; // empty: "NoCaption"
    int focusedButton = 0;  // 1 yes, 2 no, 3 other 1, 4 other 2; 0 leaves the focus alone
    // With the printer list: two more entries after the printers, the captions of the preview
    // and of the PDF file (empty: not offered). A yes with one of them chosen answers crPreview
    // or crPdf; they need no printer.
    QString previewEntry;
    QString pdfEntry;
};

// Results of a confirmation: 0 yes, 1 no (or Escape), 2 cancel (or closed), 3 ignore, 4 retry,
// 5 and 6 a yes with the preview or the PDF file chosen in the printer list.
enum ConfirmationResult : int {
    crYes = 0,
    crNo = 1,
    crCancel = 2,
    crIgnore = 3,
    crRetry = 4,
    crPreview = 5,
    crPdf = 6,
};

// The one way code talks to the user: message, list, confirmation and progress windows.
// The program implements it with windows; tests script the answers.
class DialogService
{
public:
    virtual ~DialogService();

    virtual void Information(const QString &text, bool showLink = false,
                             TInformationType type = itInformation,
                             TOtherButtonType otherButton = iobtDisabled) = 0;
    virtual void Information(const QString &title, const QString &text, bool showLink,
                             TInformationType type, TOtherButtonType otherButton) = 0;
    virtual void InformationDelay(const QString &text, int delaySeconds) = 0;
    virtual void ListInformation(const QString &text, const QStringList &lines,
                                 TListInformationType type, bool showClipboardButton) = 0;
    virtual int Confirmation(const ConfirmationRequest &request) = 0;
    // An information box with OK and Cancel, as the start-up refusals use; true for OK.
    virtual bool InformationOkCancel(const QString &text, TInformationType type) = 0;

    virtual void InitProgress(int maxValue, const QString &caption) = 0;
    virtual void StepItProgress(const QString &caption = QString()) = 0;
    virtual void StopProgress() = 0;
    virtual void StartStaticProgress(const QString &caption, bool inWindow = true,
                                     bool showAsModal = false) = 0;
    virtual void StopStaticprogress() = 0;

    // The list window with one multi-line text in place of the lines.
    virtual void ListInformation(const QString &text, const QString &multiLineText,
                                 TListInformationType type, bool showClipboardButton);
    // A yes/no question about a list of items (the list window): crYes, crNo or crCancel for
    // anything else. Only its Yes answers yes; Enter and Escape give crCancel. The base form asks
    // a plain confirmation with the items under the text.
    virtual int ListConfirmation(const QString &text, const QStringList &items,
                                 TConfirmationType type, bool enableCancel);
    // The plain message box with a single OK button.
    virtual void KVShowMessage(const QString &caption, const QString &text, TMsgDlgType type);
    // Step progress: position, title, and the cycling bar for work of unknown length.
    virtual void RefreshProgress(int position);
    virtual void RefreshProgressCaption(const QString &caption);
    virtual void StartAutoProgress(const QString &caption);
    virtual void IncPercenter();
    virtual void DefPercenter(int position);
    virtual void StopAutoProgress();
    // The busy indicator in its own window with the picture of the kind of work.
    virtual void StartStaticProgress(const QString &caption, TProgressType type);
    // A new title for the running busy indicator; both forms let pending events through.
    virtual void UpdateStaticProgress(const QString &caption);
    virtual void UpdateStaticProgress();
    // A window saying what the work waits for (another workstation), with a Cancel button, up
    // until StopWaiting; started again, it shows the new caption. The base form shows the busy
    // indicator with the caption and offers no Cancel.
    virtual void StartWaiting(const QString &caption);
    // Lets pending events through; true once the user has pressed Cancel in the waiting window
    // (until the next StartWaiting after a StopWaiting).
    virtual bool WaitingCancelled();
    virtual void StopWaiting();

    // The three-argument form: yes/no (and cancel) of a given kind.
    int Confirmation(const QString &text, bool enableCancel,
                     TConfirmationType type = ctConfirmation)
    {
        ConfirmationRequest request;
        request.text = text;
        request.enableCancel = enableCancel;
        request.confirmationType = type;
        return Confirmation(request);
    }
};

// Keeps a progress window up for as long as it lives, and closes it however the work ends.
class ProgressScope
{
public:
    ProgressScope(DialogService &dialogs, int maxValue, const QString &caption)
        : m_dialogs(dialogs)
    {
        m_dialogs.InitProgress(maxValue, caption);
    }
    ~ProgressScope() { m_dialogs.StopProgress(); }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;
    void step() { m_dialogs.StepItProgress(); }

private:
    DialogService &m_dialogs;
};

// Keeps a progress window without steps up for as long as it lives.
class StaticProgressScope
{
public:
    StaticProgressScope(DialogService &dialogs, const QString &caption)
        : m_dialogs(dialogs)
    {
        m_dialogs.StartStaticProgress(caption);
    }
    ~StaticProgressScope() { m_dialogs.StopStaticprogress(); }
    StaticProgressScope(const StaticProgressScope &) = delete;
    StaticProgressScope &operator=(const StaticProgressScope &) = delete;

private:
    DialogService &m_dialogs;
};
