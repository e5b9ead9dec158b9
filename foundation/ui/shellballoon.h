#pragma once

#include "foundation/shared/balloonmessage.h"

class BalloonWidget;
class QPoint;
class QWidget;

// The one balloon hint of the program's windows and pages: a newer balloon replaces the one
// showing; it closes by itself after 5 seconds, at most 600 pixels wide.
namespace ShellBalloon {

// At the control of the window named in the message; at the window itself when the message
// names none or the window has no such control.
void show(QWidget *window, const BalloonMessage &message);
void showAtControl(QWidget *control, const BalloonMessage &message);
void showAtPoint(const QPoint &globalPoint, const BalloonMessage &message);
void close();
// The balloon while it shows; null otherwise.
BalloonWidget *showing();

} // namespace ShellBalloon
