/*
 * Paints the small grid pictures on demand from a fixed table of colours and symbols. The first
 * request for a name finds its glyph, draws the badge and stores it in a cache, and later requests
 * return the stored pixmap. Both the table and the cache live until the program ends. As QPixmap
 * belongs to the GUI, calls should come from the GUI thread, and the cache has no lock.
 */
#include "foundation/ui/gridicons.h"

#include "foundation/ui/colormath.h"

#include <QFont>
#include <QHash>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// A small painted glyph: a coloured badge with a symbol.
struct Glyph
{
    TColor colour;
    QString symbol;
    // True draws a circle, false a square with rounded corners.
    bool round;
};

const QHash<QString, Glyph> &glyphs()
{
    // Windows colour values: blue in the high byte.
    static const QHash<QString, Glyph> table{
        {u"IM_Deviza"_s, {0x0090D0, u"€"_s, false}},
        {u"IM_Imperative"_s, {0x0000C0, u"!"_s, false}},
        {u"IM_note"_s, {0x60E0F0, u"…"_s, false}},
        {u"IM_StockUp"_s, {0x00A000, u"▲"_s, false}},
        {u"IM_StockDown"_s, {0x0000C0, u"▼"_s, false}},
        {u"IM_Szla2Szlev"_s, {0xC06000, u">"_s, false}},
        {u"IM_PrintOk"_s, {0x00A000, u"P"_s, false}},
        {u"IM_eInvoice"_s, {0x00A000, u"e"_s, false}},
        {u"IM_eInvoice_error"_s, {0x0000C0, u"e"_s, false}},
        {u"IM_RemotePrint_NotPrinted"_s, {0x808080, u"R"_s, false}},
        {u"IM_RemotePrint_Printed"_s, {0xC06000, u"R"_s, false}},
        {u"IM_RemotePrint_Expired"_s, {0x0000C0, u"R"_s, false}},
        {u"IM_RemotePrint_Received"_s, {0x00A000, u"R"_s, false}},
        {u"IM_RWarranty_ON"_s, {0x0080FF, u"V"_s, true}},
        {u"IM_ksINPROGRESS"_s, {0x00C0E0, u"…"_s, true}},
        {u"IM_ksWAITING"_s, {0x808080, u"…"_s, true}},
        {u"IM_ksERROR"_s, {0x0000FF, u"!"_s, true}},
        {u"IM_ksDONE"_s, {0x00A000, u"✓"_s, true}},
        {u"IM_ksABORTED"_s, {0x0000C0, u"✕"_s, true}},
        {u"IM_ksDONEW"_s, {0x0080FF, u"!"_s, true}},
        {u"IM_kisOSS"_s, {0xC06000, u"O"_s, true}},
        {u"IM_QUILMO_SolvedByUser"_s, {0xA000A0, u"✓"_s, true}},
        {u"IM_InvoiceFromThis"_s, {0x00A000, u"S"_s, false}},
        {u"IM_DepositInvoiceFromThis"_s, {0xC06000, u"E"_s, false}},
        // The directions of a stock movement: the program stock raised, lowered or left as it
        // was, units added to or taken from the webshop, and a document that moved nothing.
        {u"IM_increment"_s, {0x00A000, u"▲"_s, true}},
        {u"IM_decrement"_s, {0x000080, u"▼"_s, true}},
        {u"IM_stagnal"_s, {0x808080, u"="_s, true}},
        {u"IM_add"_s, {0xC07000, u"+"_s, true}},
        {u"IM_remove"_s, {0xC07000, u"−"_s, true}},
        {u"IM_stagnal_off"_s, {0xE8E8E8, u"="_s, true}},
    };
    return table;
}

} // namespace

QPixmap gridIcon(const QString &name)
{
    // Changing a glyph's colour or symbol takes effect only for names not yet drawn, since the key
    // is the name alone.
    static QHash<QString, QPixmap> cache;
    if (const auto found = cache.constFind(name); found != cache.cend())
        return *found;
    const auto glyph = glyphs().constFind(name);
    // A name not in the table is not cached, so it is looked up again each time.
    if (glyph == glyphs().cend())
        return {};
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = toQColor(glyph->colour);
    painter.setPen(colour.darker(130));
    painter.setBrush(colour);
    // The half-pixel inset puts the one-pixel outline on pixel centres, so it fills the 14 pixels
    // without being cut at the edges.
    const QRectF badge(0.5, 0.5, 13, 13);
    if (glyph->round)
        painter.drawEllipse(badge);
    else
        painter.drawRoundedRect(badge, 3, 3);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    // Light badges need a dark symbol: "IM_note" has red 240 and blue 96 as its extremes,
    // lightness 168, and gets black, while 0x0080FF comes to about 127 and gets white.
    painter.setPen(colour.lightness() > 160 ? Qt::black : Qt::white);
    painter.drawText(badge, Qt::AlignCenter, glyph->symbol);
    // Painting must be finished before the pixmap is copied into the cache; the kept and returned
    // copies then share the same pixels.
    painter.end();
    cache.insert(name, pixmap);
    return pixmap;
}
