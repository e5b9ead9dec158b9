/*
 * Answers the program's dialog calls with real windows. Messages, lists and progress go to four
 * forms that are made on demand and then kept, so a progress run's start, steps and stop all reach
 * the same form. Questions are built anew for each call, and the confirmation form and the
 * standard message boxes are first tied to an owner window and centred over it. The blocking
 * questions turn the window's result into the service's own answer codes or a bool.
 */
#include "foundation/ui/windowdialogservice.h"

#include "foundation/ui/tconfirmationform.h"
#include "foundation/ui/tinformationform.h"
#include "foundation/ui/tlistconfirmationform.h"
#include "foundation/ui/tlistinformationform.h"
#include "foundation/ui/tprogressform.h"
#include "foundation/ui/tstaticprogressform.h"
#include "foundation/ui/uienvironment.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The own text of a key for a standard box, or Qt's when the language has none.
void setButtonText(QMessageBox &box, QMessageBox::StandardButton button, const QString &key)
{
    // An empty text covers both a missing provider and a missing key; Qt's own caption then stays.
    // The button must already be in the box, because button() gives null for one that is not.
    const QString text = mainText(key);
    if (!text.isEmpty())
        box.button(button)->setText(text);
}

QMessageBox::Icon boxIcon(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    // Custom has no icon of its own and falls to the return below. Without a default label the
    // compiler can warn when a new message type is left out.
    case mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

namespace {

// The program's window a question belongs to: the active one, else one on the screen (at the
// start the splash window, before the main window shows). A question without one is placed by
// the desktop, which may put it in the screen's corner, away from where the user looks.
QWidget *ownerWindow(const QWidget *question)
{
    // The question is itself a top-level widget, so it has to be ruled out as its own owner. The
    // window types keep out popups, tooltips and tool windows, which may vanish while the question
    // is open.
    const auto fits = [question](const QWidget *window) {
        return window && window != question && window->isVisible() && !window->isMinimized() &&
               (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog ||
                window->windowType() == Qt::SplashScreen);
    };
    // activeWindow() is null when no window of the program has the focus; the predicate refuses
    // null, so the search goes on below.
    if (QWidget *active = QApplication::activeWindow(); fits(active))
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Takes the first fitting window in Qt's list, which says nothing about which one is on top.
    // With none the answer is null and the question stays without an owner.
    const auto found = std::find_if(windows.cbegin(), windows.cend(), fits);
    return found == windows.cend() ? nullptr : *found;
}

// Keeps a question centred over its owner window: the windows take their size only as they show.
class OwnerCentring final : public QObject
{
public:
    // Being the question's child, the filter is deleted with it and needs no other owner.
    OwnerCentring(QWidget &question, QWidget &owner)
        : QObject(&question)
        , m_question(question)
        , m_owner(&owner)
    {
        question.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Resize is handled as well as Show because the layout may change the size after the first
        // placing. With the owner's centre at (500, 400) and a question of 300 x 200, the question
        // moves to (350, 300). Only the question is watched, so moving the owner does not trigger
        // a new placing.
        if (watched == &m_question && m_owner &&
            (event->type() == QEvent::Show || event->type() == QEvent::Resize))
            m_question.move(m_owner->geometry().center() -
                            QPoint(m_question.width() / 2, m_question.height() / 2));
        // False passes the event on, so the question still handles its own showing and resizing.
        return false;
    }

private:
    QWidget &m_question;
    QPointer<QWidget> m_owner;
};

// The question shows centred over its owner window.
void placeOverOwner(QWidget &question)
{
    // A question that already has a parent keeps it and gets no centring filter.
    if (question.parentWidget())
        return;
    if (QWidget *owner = ownerWindow(&question)) {
        // The flags are passed along because setParent with the parent alone resets them, and the
        // question would become a plain child drawn inside its owner. setParent also hides the
        // widget, so this has to come before the question is shown.
        question.setParent(owner, question.windowFlags());
        new OwnerCentring(question, *owner);
    }
}

template <class Form>
Form &madeWhenUsed(std::unique_ptr<Form> &form)
{
    // No lock guards the test and the making: like other widgets, the forms belong to the GUI
    // thread. Nothing resets the pointer later, so the reference holds as long as the service
    // lives.
    if (!form)
        form = std::make_unique<Form>();
    return *form;
}

} // namespace

WindowDialogService::WindowDialogService() = default;

// Defined here, where the form classes are complete; the header only declares them, and unique_ptr
// cannot delete an incomplete type.
WindowDialogService::~WindowDialogService() = default;

TInformationForm &WindowDialogService::InformationForm() const
{
    return madeWhenUsed(m_informationForm);
}

TListInformationForm &WindowDialogService::ListInformationForm() const
{
    return madeWhenUsed(m_listInformationForm);
}

TProgressForm &WindowDialogService::ProgressForm() const
{
    return madeWhenUsed(m_progressForm);
}

TStaticProgressForm &WindowDialogService::StaticProgressForm() const
{
    return madeWhenUsed(m_staticProgressForm);
}

void WindowDialogService::Information(const QString &text, bool showLink, TInformationType type,
                                      TOtherButtonType otherButton)
{
    InformationForm().Information(text, showLink, type, otherButton);
}

void WindowDialogService::Information(const QString &title, const QString &text, bool showLink,
                                      TInformationType type, TOtherButtonType otherButton)
{
    InformationForm().Information(title, text, showLink, type, otherButton);
}

void WindowDialogService::InformationDelay(const QString &text, int delaySeconds)
{
    InformationForm().InformationDelay(text, delaySeconds);
}

void WindowDialogService::ListInformation(const QString &text, const QStringList &lines,
                                          TListInformationType type, bool showClipboardButton)
{
    ListInformationForm().ListInformation(text, lines, type, showClipboardButton);
}

void WindowDialogService::ListInformation(const QString &text, const QString &multiLineText,
                                          TListInformationType type, bool showClipboardButton)
{
    ListInformationForm().ListInformation(text, multiLineText, type, showClipboardButton);
}

int WindowDialogService::ListConfirmation(const QString &text, const QStringList &items,
                                          TConfirmationType type, bool enableCancel)
{
    TListConfirmationForm form;
    // The form takes the kind as a number: ctWarning gives 1, ctError gives 2 and every other type
    // 0.
    const int kind = type == ctWarning ? 1 : type == ctError ? 2 : 0;
    const int answer = form.ListConfirmation(text, items, kind, enableCancel);
    // The form answers with an index: 0 becomes crYes, 1 becomes crNo, and any other value counts
    // as crCancel.
    return answer == 0 ? crYes : answer == 1 ? crNo : crCancel;
}

int WindowDialogService::Confirmation(const ConfirmationRequest &request)
{
    // The form is released through Free() and not by a scope, so both the normal path and the
    // catch block have to call it.
    auto *form = new TConfirmationForm(*this);
    int answer = crCancel;
    try {
        // The owner and all captions, outputs and focus are set before Confirm, which gives the
        // answer.
        placeOverOwner(*form);
        form->setCustomButton1Caption(request.button1Caption);
        form->setCustomButton2Caption(request.button2Caption);
        form->setFileOutputs(request.previewEntry, request.pdfEntry);
        // A number without a button gives null, and then no custom focus is set.
        if (QPushButton *focused = form->buttonByNumber(request.focusedButton))
            form->setCustomFocusedControl(focused);
        answer = form->Confirm(request.text, request.enableCancel, request.enablePrinterList,
                               request.enableLanguageList, request.enableSecondLanguageList,
                               request.secondLanguageCheckboxText, request.topMost,
                               request.otherButton1Type, request.otherButton2Type,
                               request.confirmationType);
    } catch (...) {
        // Releases the form before the exception goes on to the caller; the starting value of
        // answer is never returned on this path.
        form->Free();
        throw;
    }
    form->Free();
    return answer;
}

bool WindowDialogService::InformationOkCancel(const QString &text, TInformationType type)
{
    QMessageBox box;
    placeOverOwner(box);
    switch (type) {
    case itWarning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(mainText(u"WarningCaption"_s) + u'!');
        break;
    case itError:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(mainText(u"ErrorCaption"_s) + u'!');
        break;
    default:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(mainText(u"InformationCaption"_s));
        break;
    }
    // Stored texts in the message are shown as they stand, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    // Has to follow setStandardButtons, which creates the two buttons whose captions are replaced
    // here.
    setButtonText(box, QMessageBox::Ok, u"OKCaption"_s);
    setButtonText(box, QMessageBox::Cancel, u"CancelCaption"_s);
    // exec() gives the standard button that ended the box. Escape and the close button count as
    // Cancel, so they give false.
    return box.exec() == QMessageBox::Ok;
}

void WindowDialogService::KVShowMessage(const QString &caption, const QString &text,
                                        TMsgDlgType type)
{
    // The text is left out of the constructor and set only after the plain format, so text that
    // looks like HTML is not taken for markup.
    QMessageBox box(boxIcon(type), caption, QString(), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    placeOverOwner(box);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void WindowDialogService::InitProgress(int maxValue, const QString &caption)
{
    ProgressForm().InitProgress(maxValue, caption);
}

void WindowDialogService::StepItProgress(const QString &caption)
{
    ProgressForm().StepItProgress(caption);
}

void WindowDialogService::RefreshProgress(int position)
{
    ProgressForm().RefreshProgress(position);
}

void WindowDialogService::RefreshProgressCaption(const QString &caption)
{
    ProgressForm().RefreshProgressCaption(caption);
}

void WindowDialogService::StopProgress()
{
    // Any call of this group makes the progress window when there is none yet, even one that only
    // stops it.
    ProgressForm().StopProgress();
}

void WindowDialogService::StartAutoProgress(const QString &caption)
{
    ProgressForm().StartAutoProgress(caption);
}

void WindowDialogService::IncPercenter()
{
    ProgressForm().IncPercenter();
}

void WindowDialogService::DefPercenter(int position)
{
    ProgressForm().DefPercenter(position);
}

void WindowDialogService::StopAutoProgress()
{
    ProgressForm().StopAutoProgress();
}

void WindowDialogService::StartStaticProgress(const QString &caption, bool inWindow,
                                              bool showAsModal)
{
    // The static progress and the waiting calls below share one form, so they also share whatever
    // state it keeps.
    StaticProgressForm().StartStaticProgress(caption, inWindow, showAsModal);
}

void WindowDialogService::StartStaticProgress(const QString &caption, TProgressType type)
{
    StaticProgressForm().StartStaticProgress(caption, type);
}

void WindowDialogService::UpdateStaticProgress(const QString &caption)
{
    StaticProgressForm().UpdateStaticProgress(caption);
}

void WindowDialogService::UpdateStaticProgress()
{
    StaticProgressForm().UpdateStaticProgress();
}

void WindowDialogService::StopStaticprogress()
{
    StaticProgressForm().StopStaticprogress();
}

void WindowDialogService::StartWaiting(const QString &caption)
{
    StaticProgressForm().StartWaiting(caption);
}

bool WindowDialogService::WaitingCancelled()
{
    // Asks the same form that StartWaiting used, so the caller has to poll the service object it
    // started the waiting on.
    return StaticProgressForm().WaitingCancelled();
}

void WindowDialogService::StopWaiting()
{
    StaticProgressForm().StopWaiting();
}
