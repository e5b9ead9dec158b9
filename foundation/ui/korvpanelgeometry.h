#pragma once

#include <QList>
#include <QPoint>
#include <QSize>

// The geometry of the painted panel: its bevel frame and the tiling of its background.

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// The width of the frame the bevels take.
int korvBevelSize(TBevelCut inner, TBevelCut outer, int bevelWidth, int borderWidth,
                  bool singleBorder);

// The tile is the bitmap without its last column and row. Its origins covering the panel, column
// by column, starting at (-shift); empty when the tile has no size.
QList<QPoint> korvTileOrigins(const QSize &panel, const QSize &bitmap, int shiftX, int shiftY);

// The pattern offset of a panel inside a parent panel, so that it continues the parent's tiling.
int korvTileShift(int parentShift, int edge, int bitmapExtent);
