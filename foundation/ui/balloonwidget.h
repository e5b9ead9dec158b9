#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;

// A balloon hint: a rounded bubble with a tail pointing at a spot, an optional icon, a bold
// title, the message and a close button. It never takes the focus and hides itself after a
// while.
class BalloonWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BalloonWidget(QWidget *parent = nullptr);
    ~BalloonWidget() override;

    // icon: 0 none, 1 information, 2 warning, 3 error.
    void setTitle(const QString &title, int icon);
    QString title() const;
    int icon() const { return m_icon; }
    void setMessage(const QString &message);
    QString message() const;
    void setColors(const QColor &background, const QColor &text);
    QColor backgroundColor() const { return m_background; }
    QColor textColor() const { return m_text; }
    void setMaxWidth(int width);
    int maxWidth() const { return m_maxWidth; }
    void setAutoHideDelay(int milliseconds);

    // Shows the balloon with its tail's tip at the point (global coordinates), below it; where
    // the screen has no room below, above the height given (a control's top, the point's own
    // by default) with its tail pointing down; always on the screen.
    void showAt(const QPoint &globalAnchor);
    void showAt(const QPoint &globalAnchor, int aboveAt);
    // Shown above its anchor, the tail at its bottom.
    bool pointsDown() const { return m_pointsDown; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyColors();
    void setPointsDown(bool down);
    // The icon's picture, made when the balloon is shown: the first standard picture reads the
    // desktop's icon theme, which a balloon never shown does not need.
    void makeIconPicture();
    void fitMessage();

    QLabel *m_iconLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QToolButton *m_closeButton = nullptr;
    QTimer *m_hideTimer = nullptr;
    QColor m_background;
    QColor m_text;
    int m_icon = 0;
    bool m_iconPictureMade = true;
    int m_maxWidth = 350;
    bool m_pointsDown = false;
    QString m_message; // as given: its line breaks may be carriage returns
};
