#pragma once

#include <QPixmap>
#include <QString>

// The program's small pictures of the grids and marks, by their names ("IM_note",
// "IM_increment" …): each a 14 × 14 coloured badge with a symbol, made once and kept. A null
// pixmap for a name the set does not have.
QPixmap gridIcon(const QString &name);
