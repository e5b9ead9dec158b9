#pragma once

#include <QString>

class BalloonWidget;
class QPoint;
class QWidget;

// The balloon hint of the code-table windows: a newer one replaces the one showing, and it
// closes by itself after five seconds.
namespace CodeTableBalloon {

enum Icon { Information = 1, Warning = 2 };

// Pointing at the control; the title gets " !" behind it as the program's warnings do.
void showAtControl(QWidget *control, const QString &title, const QString &text,
                   Icon icon = Warning);
void showAtPoint(const QPoint &globalPoint, const QString &title, const QString &text,
                 Icon icon = Warning);
// The balloon while it shows; null otherwise.
BalloonWidget *showing();
void close();

} // namespace CodeTableBalloon
