#pragma once

#include "foundation/ui/tbaseframe.h"

class QLabel;

// The base of every page of the settings and master-data trees. A page builds its controls in
// its constructor and ends it with LoadFrame, so that it shows the stored values from the moment
// it exists. Change handlers test FrameLoadingProgress and ignore what their own loading causes.
class TBaseSettingsFrame : public TBaseFrame
{
    Q_OBJECT
public:
    explicit TBaseSettingsFrame(QWidget *parent = nullptr);
    ~TBaseSettingsFrame() override;

    bool FrameLoadingProgress() const { return m_frameLoadingProgress; }

    // Shows the stored values in the page's controls.
    virtual void Load() = 0;
    // Registers the page, then runs Load with FrameLoadingProgress set.
    void LoadFrame();

    // Applies the logged-in user's right to the page (through SetAccessAllowed).
    virtual void UserTiltHandler() {}

    // Without the right the panel IpFrame_Hider covers the whole page and the page's controls
    // are disabled; with it the panel is hidden and the controls enabled.
    void SetAccessAllowed(bool allowed);
    bool AccessAllowed() const { return m_accessAllowed; }
    QLabel *IpFrame_Hider() const { return m_hider; }
    // Gives the cover its text in the interface language; pages call it when they set their texts.
    void SetAccessDeniedText();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_hider = nullptr;
    bool m_frameLoadingProgress = false;
    bool m_accessAllowed = true;
};
