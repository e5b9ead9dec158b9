#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QString>

#include <functional>

// The search boxes of the stock pages: the colour of a text that was not found (red FF,
// green 8A, blue 75), and the Enter key handed to the page instead of the box.
inline QString notFoundSearchStyle()
{
    return QStringLiteral("QLineEdit { background-color: #FF8A75; }");
}

class SearchEnterFilter : public QObject
{
public:
    SearchEnterFilter(QObject *parent, std::function<void()> onEnter)
        : QObject(parent)
        , m_onEnter(std::move(onEnter))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_onEnter();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onEnter;
};
