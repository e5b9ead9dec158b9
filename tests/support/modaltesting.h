#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

// Runs check inside the modal loop that action opens, then closes the window if the check left
// it open; fails when no window opens.
template <typename Action, typename Check>
void whileModal(Action action, Check check)
{
    bool ran = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ran = true;
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal) {
            ADD_FAILURE() << "no modal window is open";
            return;
        }
        check(modal);
        if (QApplication::activeModalWidget() == modal)
            modal->reject();
    });
    timer.start(0);
    action();
    timer.stop();
    EXPECT_TRUE(ran) << "no window was shown modally";
}

// The named child of a window, failing the test when it is missing.
template <typename Widget>
Widget *child(QObject *parent, const QString &name)
{
    auto *widget = parent->findChild<Widget *>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
}

// The first item of the menu or its submenus whose caption begins so; nullptr when none.
inline QAction *menuItem(QMenu *menu, const QString &captionStart)
{
    for (QAction *action : menu->actions()) {
        if (action->menu()) {
            if (QAction *found = menuItem(action->menu(), captionStart))
                return found;
        } else if (action->text().startsWith(captionStart)) {
            return action;
        }
    }
    return nullptr;
}
