
/*
 * Keeps a single balloon widget, made on first use, and puts each new message into it. show looks
 * up the named control and hands over to showAtControl, which works out the screen position or,
 * without a control, passes on to showAtPoint. close and showing look at the same widget but never
 * create it.
 */
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/shellballoon.h"

#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr int DisplayMilliseconds = 5000;
constexpr int MaxWidth = 600;

// The QPointer turns null if the widget is destroyed, so balloon() then builds a new one instead
// of using a dangling pointer.
QPointer<BalloonWidget> &instance()
{
    static QPointer<BalloonWidget> balloon;
    return balloon;
}

BalloonWidget &balloon()
{
    QPointer<BalloonWidget> &current = instance();
    if (!current) {
        current = new BalloonWidget;
        // Closing must not delete the widget, as the next message uses it again.
        current->setAttribute(Qt::WA_DeleteOnClose, false);
        current->setMaxWidth(MaxWidth);
        current->setAutoHideDelay(DisplayMilliseconds);
    }
    return *current;
}

int iconOf(BalloonIcon icon)
{
    return icon == BalloonIcon::Warning ? 2 : 1;
}

} // namespace

namespace ShellBalloon {

void show(QWidget *window, const BalloonMessage &message)
{
    QWidget *control = nullptr;
    if (window && !message.control.isEmpty())
        control = window->findChild<QWidget *>(message.control);
    showAtControl(control ? control : window, message);
}

void showAtControl(QWidget *control, const BalloonMessage &message)
{
    if (!control) {
        showAtPoint(QPoint(), message);
        return;
    }
    // Under the control, or over it where the screen ends below it (a button at the window's
    // bottom edge).
    const QRect area = control->rect();
    BalloonWidget &hint = balloon();
    hint.setTitle(message.title, iconOf(message.icon));
    hint.setMessage(message.text);
    // For a control 100 wide and 30 high the anchor is (50, 28), 2 pixels inside the bottom edge;
    // the second argument is the screen y of its row 2, for the placement above.
    hint.showAt(control->mapToGlobal(QPoint(area.width() / 2, area.height() - 2)),
                control->mapToGlobal(QPoint(0, 2)).y());
}

void showAtPoint(const QPoint &globalPoint, const BalloonMessage &message)
{
    BalloonWidget &hint = balloon();
    hint.setTitle(message.title, iconOf(message.icon));
    hint.setMessage(message.text);
    hint.showAt(globalPoint);
}

void close()
{
    if (BalloonWidget *hint = instance())
        hint->hide();
}

BalloonWidget *showing()
{
    BalloonWidget *hint = instance();
    return hint && hint->isVisible() ? hint : nullptr;
}

} // namespace ShellBalloon
