#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// Called with the event's buttons and coordinates.
using TMouseMoveNotify = std::function<void(Qt::MouseButtons Shift, int X, int Y)>;

// Lets the user drag a control (a floating panel, or a borderless window by its header) with
// the left mouse button. The control's mouse events, and those of a child strip at a fixed place
// inside it, are forwarded here with the event's buttons and coordinates.
class TMouseMove
{
public:
    explicit TMouseMove(QWidget *Control);

    void OnMouseDown(Qt::MouseButtons Shift, int X, int Y, const TMouseMoveNotify &OnNotify = {});
    void OnMouseMove(Qt::MouseButtons Shift, int X, int Y, const TMouseMoveNotify &OnNotify = {});
    void OnMouseUp(Qt::MouseButtons Shift, int X, int Y, const TMouseMoveNotify &OnNotify = {});

    bool dragging() const { return buttondown; }

private:
    bool buttondown = false;
    int sx = 0;
    int sy = 0;
    QPointer<QWidget> fControl;
};
