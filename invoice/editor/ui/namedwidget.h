#pragma once

// The invoice pages make their controls with the foundation's named-widget helpers.
#include "foundation/ui/namedwidget.h"

#include <QBoxLayout>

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
