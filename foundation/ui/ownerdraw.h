#pragma once

#include "foundation/ui/ownerdrawing.h"

#include <QList>
#include <QPixmap>

class QAbstractItemView;
class QComboBox;
class QModelIndex;
class QPainter;
class QTabBar;
class QTabWidget;

// The shared owner-drawn looks that windows give their controls, in the program's colour scheme.
// Each painter draws one tab or item; the install functions bind it to a control.

// One tab: the rectangle filled with the control's colour, the caption of the page at TabIndex
// (hidden pages keep their index) drawn as pageTabPlan says.
void CommonPageControlDrawTab(QPainter &painter, const QTabBar &Control, int TabIndex,
                              const QRect &Rect, bool Active, TabStyle style = TabStyle::Tabs);
// Every tab of the page control is drawn by CommonPageControlDrawTab from now on.
void installCommonPageControlDrawTab(QTabWidget *Control, TabStyle style = TabStyle::Tabs);

// One list item in the scheme's item colours, its text at (left + 3, top + 2). Without a
// program scheme nothing is drawn.
void CommonListBoxDrawItem(QPainter &painter, const QAbstractItemView &Control,
                           const QModelIndex &Index, const QRect &Rect, ItemDrawState State);
// The list's items are drawn by CommonListBoxDrawItem (by the list's own look while there is no
// program scheme).
void installCommonListBoxDrawItem(QAbstractItemView *Control);

// One combo item (or, with odComboBoxEdit, the closed combo's face) with picture Index of Images
// and its text; the combo takes the plan's colour. Without a program scheme nothing is drawn.
// Transparent: the picture's lower-left pixel colour is left out, unless the picture has
// transparency of its own.
void CommonComboImageDrawItem(QPainter &painter, QComboBox &Control, int Index, const QRect &Rect,
                              bool Transparent, const QList<QPixmap> &Images, ItemDrawState State);
// The combo's items and face are drawn by CommonComboImageDrawItem with these pictures (by
// the combo's own look while there is no program scheme).
void installCommonComboImageDrawItem(QComboBox *Control, const QList<QPixmap> &Images,
                                     bool Transparent);

// The captions of a database tree: a selected node bold on the need-refresh colour in the hot
// text colour (treeCaptionColors()); others as the tree draws them.
void installCommonTDTClientTreePaintText(QAbstractItemView *Tree);
