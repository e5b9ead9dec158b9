/*
 * Keeps one balloon widget and points it at a place on the screen. Both show functions end in
 * showAtPoint, which makes the widget on first use and overwrites the title and text of the hint
 * before. Asking for the showing balloon or closing it never creates one.
 */
#include "masterdata/codetables/ui/codetableballoon.h"

#include "foundation/ui/balloonwidget.h"

#include <QPointer>
#include <QWidget>

namespace {

// The QPointer turns null when the widget is destroyed, so the next hint makes a new one.
QPointer<BalloonWidget> &balloonInstance()
{
    static QPointer<BalloonWidget> balloon;
    return balloon;
}

BalloonWidget &codeTableBalloon()
{
    QPointer<BalloonWidget> &current = balloonInstance();
    if (!current) {
        current = new BalloonWidget;
        current->setMaxWidth(600);
        current->setAutoHideDelay(5000);
    }
    return *current;
}

} // namespace

namespace CodeTableBalloon {

void showAtPoint(const QPoint &globalPoint, const QString &title, const QString &text, Icon icon)
{
    BalloonWidget &balloon = codeTableBalloon();
    balloon.setTitle(title, icon);
    balloon.setMessage(text);
    balloon.showAt(globalPoint);
}

void showAtControl(QWidget *control, const QString &title, const QString &text, Icon icon)
{
    const QPoint anchor = control->mapToGlobal(QPoint(control->width() / 2, control->height()));
    showAtPoint(anchor, title, text, icon);
}

BalloonWidget *showing()
{
    BalloonWidget *balloon = balloonInstance();
    return balloon && balloon->isVisible() ? balloon : nullptr;
}

void close()
{
    if (BalloonWidget *balloon = balloonInstance())
        balloon->hide();
}

} // namespace CodeTableBalloon
