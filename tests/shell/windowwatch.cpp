/*
 * Finds a window by object or class name and hands it to a callback, even while the call that
 * opened it is still blocked in a modal event loop. A timer polls from inside that loop, and one
 * more lookup after the opening call returns catches windows that do not block. The active modal
 * widget is tried before the other top-level windows.
 */
#include "tests/shell/windowwatch.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace {

QWidget *shownWindow(const QString &name)
{
    const QByteArray className = name.toLatin1();
    const auto matches = [&](const QWidget *widget) {
        return widget && widget->isVisible() &&
               (widget->objectName() == name || widget->inherits(className.constData()));
    };
    if (QWidget *modal = QApplication::activeModalWidget(); matches(modal))
        return modal;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (matches(window))
            return window;
    }
    return nullptr;
}

} // namespace

bool whenWindowShown(const QString &window, const std::function<void()> &open,
                     const std::function<void(QWidget &)> &work)
{
    bool ran = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QWidget *shown = shownWindow(window)) {
            // Stopped before work runs, because work may enter an event loop of its own, where
            // further ticks would call it again.
            look.stop();
            ran = true;
            work(*shown);
        }
    });
    look.start();
    open();
    look.stop();
    if (!ran) {
        if (QWidget *shown = shownWindow(window)) {
            ran = true;
            work(*shown);
        }
    }
    return ran;
}

void closeWindow(QWidget &window)
{
    if (auto *dialog = qobject_cast<QDialog *>(&window))
        dialog->reject();
    else
        window.close();
}
