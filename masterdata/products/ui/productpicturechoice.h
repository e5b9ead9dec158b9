#pragma once

#include "masterdata/products/productimages.h"

#include <QString>

class DialogService;

// Takes the chosen file as a picture of that kind: tells why a file cannot be used, asks when it
// is large or would replace another file of the same name, and copies it into the pictures
// folder. The stored name, or empty when the file was refused, the user declined or the copy
// failed (the picture then stays as it was).
QString copyChosenPicture(DialogService &dialogs, const QString &path, ProductImages::Kind kind,
                          const QString &programFolder);
