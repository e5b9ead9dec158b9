#pragma once

#include <QObject>
#include <QVariant>

// The integer every component carries for the program's own rules (the colour scheme colours
// panels by it). Kept as the object's "Tag" property, 0 when unset.
inline int componentTag(const QObject *object)
{
    return object ? object->property("Tag").toInt() : 0;
}

inline void setComponentTag(QObject *object, int tag)
{
    object->setProperty("Tag", tag);
}
