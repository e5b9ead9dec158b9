#pragma once

#include "foundation/ui/slotguard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

// Hands the events of one object to the invoice page; true from the handler eats the event. A
// failure in the handler is shown by the page instead of leaving the event loop. The filter is
// a child of the watched object and goes with it.
class PageEventFilter : public QObject
{
public:
    PageEventFilter(QObject *watched, std::function<bool(QEvent &)> handler)
        : QObject(watched)
        , m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        bool eaten = false;
        runGuarded(qobject_cast<QWidget *>(parent()), [&] { eaten = m_handler(*event); });
        return eaten;
    }

private:
    std::function<bool(QEvent &)> m_handler;
};

// Only the key presses of the object go to the handler.
inline PageEventFilter *filterKeyPresses(QObject *watched,
                                         std::function<bool(QKeyEvent &)> handler)
{
    return new PageEventFilter(watched, [handler = std::move(handler)](QEvent &event) {
        return event.type() == QEvent::KeyPress && handler(static_cast<QKeyEvent &>(event));
    });
}
