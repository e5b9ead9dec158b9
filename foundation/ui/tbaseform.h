#pragma once

#include "foundation/ui/tmousemove.h"

#include <QDialog>
#include <QPointer>

class QFrame;
class QKeyEvent;
class QMouseEvent;
class QPushButton;
class TKorvProvider;

// How a window ends a modal showing; exec() returns it.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

// What happens to a window that is asked to close: caNone keeps it open.
enum TCloseAction : quint8 { caNone, caHide, caFree, caMinimize };

// The base of every window: the main panel "PaMain" with the hidden header "PaHeader" and its
// close button "BuClose", a translation provider named "Provider", entry into the colour
// scheme's and the interface language's lists on the first showing, a title, a size the user
// cannot change, and dragging by the header.
class TBaseForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBaseForm(QWidget *parent = nullptr);
    ~TBaseForm() override;

    TKorvProvider *Provider() const { return m_provider; }
    TMouseMove &MouseMove() { return m_mouseMove; }

    // Read: the header's caption without outer blanks. Write: the title bar's text.
    QString VisualCaption() const;
    void setVisualCaption(const QString &value) { SetVisualCaption(value); }
    virtual void SetVisualCaption(const QString &value);

    // The window has been shown once and registered.
    bool Started() const { return m_started; }
    bool Moveable() const { return m_moveable; }
    void setMoveable(bool moveable) { m_moveable = moveable; }

    // Registers the frames inside the window, enters the window into the colour scheme (and
    // colours it) and into the interface language, binds the provider and has the window set
    // all its texts. The first showing does it; a window may do it earlier and then call
    // markStarted.
    void RegisterForm();
    // Takes the window out of the colour scheme and the language and releases it when control
    // returns to the event loop. Windows made for one use end with it.
    void Free();

    // In a modal showing ends it with mrCancel; otherwise closes the window.
    void BuCloseClick();
    // Lets the user drag the window by this panel as by the header.
    void bindHeaderDrag(QWidget *panel);

    void done(int result) override;
    void reject() override;

protected:
    QFrame *PaMain() const { return m_paMain; }
    QFrame *PaHeader() const { return m_paHeader; }
    QPushButton *BuClose() const { return m_buClose; }

    void markStarted() { m_started = true; }
    // The size of the window's client area, which the user cannot change.
    void setClientSize(int width, int height);
    // Lets the user resize the window (the windows that allow it).
    void setUserResizable();
    // With key preview on, a key pressed in any control of the window goes to FormKeyDown first.
    void setKeyPreview(bool keyPreview) { m_keyPreview = keyPreview; }

    // The base handlers; derived windows call them first.
    virtual void FormShow();
    virtual void FormResize();
    // Runs before a close with the modal result already in result(); caNone keeps the window.
    virtual void FormClose(TCloseAction &action);
    // Runs when the window is shown and whenever it becomes the active window.
    virtual void FormActivate();
    // A key pressed in the window while key preview is on; true when the window took it.
    virtual bool FormKeyDown(QKeyEvent *event);

    void PaHeaderMouseDown(QMouseEvent *event);
    void PaHeaderMouseMove(QMouseEvent *event);
    void PaHeaderMouseUp(QMouseEvent *event);

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TKorvProvider *m_provider = nullptr;
    QFrame *m_paMain = nullptr;
    QFrame *m_paHeader = nullptr;
    QPushButton *m_buClose = nullptr;
    TMouseMove m_mouseMove;
    QList<QPointer<QObject>> m_dragPanels;
    bool m_started = false;
    bool m_moveable = true;
    bool m_keyPreview = false;
};
