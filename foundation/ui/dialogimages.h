#pragma once

#include <QString>

class QLabel;
class QRect;
class QWidget;

// The pictures of the message, confirmation and progress windows, and their message label.
enum class DialogImage {
    Information,
    Warning,
    Error,
    Ok,
    Confirm,
    Nav,            // the tax authority
    Quilmo,         // the invoice will be reported to the tax authority
    Oss,            // the invoice goes through the one-stop shop instead
    Busy,           // work under way
    PrinterReady,   // an installed printer that can be opened
    PrinterFailing, // an installed printer that cannot
    Preview,        // the print preview in place of a printer
    PdfFile,        // a PDF file in place of a printer
};

class QIcon;

// A label showing the picture, size x size pixels at (left, top), hidden.
QLabel *createImage(QWidget *parent, const QString &objectName, DialogImage image, int left,
                    int top, int size = 32);
// The picture as an icon of size x size pixels, for the entries of a list.
QIcon dialogIcon(DialogImage image, int size);

// The window's message label "LaMessage" at geometry: bold, centred and word-wrapped. Messages
// carry stored texts (a customer's name): shown as they stand, never as markup.
QLabel *createMessageLabel(QWidget *parent, const QRect &geometry);
