#pragma once

#include <QString>
#include <QWidget>

// The controls of the Queries tab's page are made with their object names, which the program's
// texts and tests find them by.
template <typename T>
T *namedControl(QWidget *parent, const QString &name)
{
    auto *widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

// What a part of the page that comes in a later release says.
inline QString laterReleaseText()
{
    return QStringLiteral("Egy későbbi kiadásban");
}
