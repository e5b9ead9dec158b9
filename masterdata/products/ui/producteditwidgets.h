#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>

// The product editor's widgets under their object names (the names tests find them by).
template <typename W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// A right-aligned number edit of the product editor.
inline QLineEdit *priceEdit(QWidget *parent, const QString &name)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}
