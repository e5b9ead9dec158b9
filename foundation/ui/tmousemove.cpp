#include "foundation/ui/tmousemove.h"

TMouseMove::TMouseMove(QWidget *Control)
    : fControl(Control)
{}

void TMouseMove::OnMouseDown(Qt::MouseButtons Shift, int X, int Y, const TMouseMoveNotify &OnNotify)
{
    if (!(Shift & Qt::LeftButton))
        return;
    buttondown = true;
    sx = X;
    sy = Y;
    if (OnNotify)
        OnNotify(Shift, X, Y);
}

// The grab point stays where it was: the control moves with the pointer, so the point stays
// under it.
void TMouseMove::OnMouseMove(Qt::MouseButtons Shift, int X, int Y, const TMouseMoveNotify &OnNotify)
{
    if (!(Shift & Qt::LeftButton) || !buttondown) {
        buttondown = false;
        return;
    }
    if (X == sx && Y == sy)
        return;
    if (OnNotify)
        OnNotify(Shift, X, Y);
    if (fControl)
        fControl->move(fControl->x() + X - sx, fControl->y() + Y - sy);
}

void TMouseMove::OnMouseUp(Qt::MouseButtons Shift, int X, int Y, const TMouseMoveNotify &OnNotify)
{
    buttondown = false;
    if (OnNotify)
        OnNotify(Shift, X, Y);
}
