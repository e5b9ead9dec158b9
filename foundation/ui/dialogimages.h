#pragma once

#include <QString>

class QLabel;
class QWidget;

// The pictures of the message, confirmation and progress windows.
enum class DialogImage {
    Information,
    Warning,
    Error,
    Ok,
    Confirm,
    Nav,    // the tax authority
    Quilmo, // the invoice will be reported to the tax authority
    Oss,    // the invoice goes through the one-stop shop instead
    Busy,   // work under way
};

// A label showing the picture, size x size pixels at (left, top), hidden.
QLabel *createImage(QWidget *parent, const QString &objectName, DialogImage image, int left,
                    int top, int size = 32);
