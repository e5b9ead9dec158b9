#pragma once

#include "foundation/ui/namedwidget.h"

#include <QPushButton>

// A button of the webshop's pages and windows: named, and never the default one, so that Enter
// in an edit presses nothing.
inline QPushButton *webshopButton(QWidget *parent, const QString &name)
{
    auto *button = namedWidget<QPushButton>(parent, name);
    button->setAutoDefault(false);
    return button;
}
