/*
 * Declares an icon widget that owns at most one balloon tip and remembers the balloon's settings
 * independently of it.
 */
#pragma once

#include "foundation/shared/mainparams.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class TBalloonTip;

// A small information icon that shows a balloon with a title and a message while the mouse
// rests on it.
class TBalloonInfo : public QWidget
{
    Q_OBJECT
public:
    explicit TBalloonInfo(QWidget *parent = nullptr);
    ~TBalloonInfo() override;

    bool Active() const { return m_active; }
    // True builds a new tip from the stored settings; false only deactivates the present one,
    // which stays allocated.
    void setActive(bool active);
    QString TitleText() const { return m_titleText; }
    void setTitleText(const QString &text);
    QString MessageText() const { return m_messageText; }
    void setMessageText(const QString &text);
    TColor BackgrountColor() const { return m_backgroundColor; }
    void setBackgrountColor(TColor color);
    TColor FontColor() const { return m_fontColor; }
    void setFontColor(TColor color);
    // 0 none, 1 information, 2 warning, 3 error, 4 none; any other value becomes 0.
    quint8 IconType() const { return m_iconType; }
    void setIconType(quint8 iconType);
    int BalloonMaxWidth() const { return m_balloonMaxWidth; }
    void setBalloonMaxWidth(int width);
    QPixmap InfoPicture() const { return m_infoPicture; }
    void setInfoPicture(const QPixmap &picture);

    // Null until the first setActive(true). Each later activation deletes the old tip, so do not
    // keep the pointer.
    TBalloonTip *balloon() const { return m_balloon; }

    // Runs on a left-button release inside the icon; may be left empty.
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TBalloonTip *m_balloon = nullptr;
    bool m_active = false;
    QString m_titleText;
    QString m_messageText;
    // In hex 0xD8F6FF, a pale shade; the text colour below is 0x202020, a dark grey.
    TColor m_backgroundColor = 14219007;
    TColor m_fontColor = 2105376;
    quint8 m_iconType = 1;
    int m_balloonMaxWidth = 350;
    QPixmap m_infoPicture;
};
