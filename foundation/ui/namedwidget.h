#pragma once

#include "foundation/dataset/displayformat.h"

#include <QDateEdit>
#include <QString>
#include <QWidget>

// A new widget of a page with its object name (the name tests and the event handlers find it
// by).
template <typename T>
T *namedWidget(QWidget *parent, const QString &name)
{
    auto *widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

// A date picker of the pages: calendar pop-up, the date as the screen shows dates.
inline QDateEdit *namedDatePicker(QWidget *parent, const QString &name)
{
    auto *picker = namedWidget<QDateEdit>(parent, name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(DisplayFormat::screenDateFormat());
    return picker;
}
