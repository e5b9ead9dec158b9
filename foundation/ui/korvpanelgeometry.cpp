/*
 * Plain arithmetic for a bevelled panel: how thick its frame is and where its background bitmap
 * repeats.
 */
#include "foundation/ui/korvpanelgeometry.h"

int korvBevelSize(TBevelCut inner, TBevelCut outer, int bevelWidth, int borderWidth,
                  bool singleBorder)
{
    int size = 0;
    if (outer != bvNone)
        size += bevelWidth;
    if (inner != bvNone)
        size += bevelWidth;
    if (outer != bvNone || inner != bvNone)
        size += borderWidth;
    if (singleBorder)
        size += 1;
    return size;
}

QList<QPoint> korvTileOrigins(const QSize &panel, const QSize &bitmap, int shiftX, int shiftY)
{
    QList<QPoint> origins;
    // A 33 pixel wide bitmap repeats every 32 pixels. A step of zero would keep the loops below
    // from ending, hence the early return.
    const int tileWidth = bitmap.width() - 1;
    const int tileHeight = bitmap.height() - 1;
    if (tileWidth <= 0 || tileHeight <= 0)
        return origins;
    for (int x = -shiftX; x < panel.width(); x += tileWidth) {
        for (int y = -shiftY; y < panel.height(); y += tileHeight)
            origins.append(QPoint(x, y));
    }
    return origins;
}

int korvTileShift(int parentShift, int edge, int bitmapExtent)
{
    const int tile = bitmapExtent - 1;
    // With shift 5, edge 40 and a 33 pixel bitmap: 45 % 32 = 13.
    return tile > 0 ? (parentShift + edge) % tile : 0;
}
