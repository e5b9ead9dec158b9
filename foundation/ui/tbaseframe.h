#pragma once

#include <QFrame>

#include <functional>

class TBaseFrame;
class TKorvProvider;

// Raised by a page frame when the user changed its content.
using TFrameChange = std::function<void()>;

// The base of every page frame placed in a window or on a page of the main window: a translation
// provider named "Provider", entry into the colour scheme's and the interface language's lists,
// a change notification for its edit controls and the enable/disable walk over its controls.
class TBaseFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TBaseFrame(QWidget *parent = nullptr);
    ~TBaseFrame() override;

    TKorvProvider *Provider() const { return m_provider; }

    TFrameChange OnChange() const { return m_frameChange; }
    void setOnChange(TFrameChange handler) { m_frameChange = std::move(handler); }
    // While false, ContentChange stays silent; callers clear it around programmatic edits.
    bool RunOnChange() const { return m_runOnChange; }
    void setRunOnChange(bool run) { m_runOnChange = run; }

    // Registers the frames nested in this one, then this one.
    virtual void RegisterFrame();
    // Whether Free may release the frame.
    virtual bool CanFree();

    // Has the frame and the frames nested in it set all their texts (owners call it after
    // registering their pages).
    void SetLanguage();
    // Takes the frame and its nested frames out of the lists and releases it, when CanFree
    // allows. The frame goes when control returns to the event loop, so a handler of the frame
    // may call it.
    void Free();

    // Bound to the change signals of the frame's edit controls.
    void ContentChange(QObject *sender);

    void Enable();
    void Disable();
    // Sets Enabled on every direct child of the control. Group boxes and date-time frames have
    // their children set first; other containers are enabled or disabled as a whole.
    static void SetControlsEnabled(QWidget *control, bool flag);

protected:
    void RegisterFrameTree(QWidget *control);
    void UnregisterFrameTree(QWidget *control);

private:
    TKorvProvider *m_provider = nullptr;
    TFrameChange m_frameChange;
    bool m_runOnChange = true;
};

// Calls visit for every page frame that is a direct child of the control, descending through the
// containers that windows are built of: exactly QFrame (a panel), QWidget or QGroupBox, and the
// pages of exactly a QTabWidget. Frames inside containers of other classes, a scroll area or a
// class derived from those, are not visited; nor is what a visited frame holds.
void forEachNestedFrame(QWidget *control, const std::function<void(TBaseFrame *)> &visit);
