#pragma once

#include "foundation/shared/mainparams.h"

#include <QObject>
#include <QPointer>
#include <QString>

class BalloonWidget;
class QWidget;

// A balloon hint attached to a control: while active, it shows when the mouse rests on the
// control and hides when the mouse leaves it.
class TBalloonTip : public QObject
{
    Q_OBJECT
public:
    explicit TBalloonTip(QWidget *owner);
    ~TBalloonTip() override;

    // Sets the text again and activates.
    void Show();
    void DeActivate();
    // The setters except the maximum width activate the tip.
    void SetMessage(const QString &text);
    // icon: taken modulo 4: 0 none, 1 information, 2 warning, 3 error.
    void SetTitle(const QString &title, int icon);
    void SetBackColor(TColor color);
    void SetTextColor(TColor color);
    void SetBalloonMaxWidth(int width);

    bool isActive() const { return factiv; }
    QString text() const { return fText; }
    BalloonWidget *balloon() const { return m_balloon; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activate(bool active);

    QPointer<QWidget> OHndl;
    BalloonWidget *m_balloon = nullptr;
    QString fText;
    bool factiv = false;
};
