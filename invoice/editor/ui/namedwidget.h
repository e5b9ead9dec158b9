#pragma once

#include <QBoxLayout>
#include <QDateEdit>
#include <QString>
#include <QWidget>

// A new widget of the invoice pages with its object name (the name tests and the event
// handlers find it by).
template <typename T>
T *namedWidget(QWidget *parent, const QString &name)
{
    auto *widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

// A date picker of the invoice pages: calendar pop-up, "yyyy.MM.dd".
inline QDateEdit *namedDatePicker(QWidget *parent, const QString &name)
{
    auto *picker = namedWidget<QDateEdit>(parent, name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    return picker;
}

// The box layout that holds the widget, searched from the layout down.
inline QBoxLayout *boxLayoutHolding(QLayout *layout, QWidget *widget)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        if (QBoxLayout *found = boxLayoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
    }
    return nullptr;
}

// The row (box layout) of the widget within its parent's layout.
inline QBoxLayout *rowOf(QWidget *widget)
{
    return boxLayoutHolding(widget->parentWidget()->layout(), widget);
}
