/*
 * Converts stored colour values to RGB, QColor and text and back, and does the arithmetic that
 * lightens, darkens or re-lights them. Shading, IsDarkColor and ColorSetBright first pass their
 * colour through ColorToRGB, because the channel helpers applied to a system-colour code would
 * read its index as red. ColorSetBright works on an integer hue-luminance-saturation scale,
 * WindowsAccentColors on a floating-point hue-saturation-value one. fittedImageSize stands apart
 * and scales picture sizes. No state is kept between calls.
 */
#include "foundation/ui/colormath.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The desktop's classic light scheme, by system-colour index.
constexpr std::array<TColor, 31> systemColors = {
    RGBColor(200, 200, 200), // scroll bar
    RGBColor(0, 0, 0),       // background
    RGBColor(153, 180, 209), // active caption
    RGBColor(191, 205, 219), // inactive caption
    RGBColor(240, 240, 240), // menu
    RGBColor(255, 255, 255), // window
    RGBColor(100, 100, 100), // window frame
    RGBColor(0, 0, 0),       // menu text
    RGBColor(0, 0, 0),       // window text
    RGBColor(0, 0, 0),       // caption text
    RGBColor(180, 180, 180), // active border
    RGBColor(244, 247, 252), // inactive border
    RGBColor(171, 171, 171), // application work space
    RGBColor(0, 120, 215),   // highlight
    RGBColor(255, 255, 255), // highlight text
    RGBColor(240, 240, 240), // button face
    RGBColor(160, 160, 160), // button shadow
    RGBColor(109, 109, 109), // grey text
    RGBColor(0, 0, 0),       // button text
    RGBColor(0, 0, 0),       // inactive caption text
    RGBColor(255, 255, 255), // button highlight
    RGBColor(105, 105, 105), // 3D dark shadow
    RGBColor(227, 227, 227), // 3D light
    RGBColor(0, 0, 0),       // info text
    RGBColor(255, 255, 225), // info background
    RGBColor(0, 0, 0),       // unused
    RGBColor(0, 102, 204),   // hot light
    RGBColor(185, 209, 234), // gradient active caption
    RGBColor(215, 228, 242), // gradient inactive caption
    RGBColor(0, 120, 215),   // menu highlight
    RGBColor(240, 240, 240), // menu bar
};

// The table is searched both ways: by value when a colour is written, by name when one is read.
struct ColorName
{
    TColor value;
    const char16_t *name;
};

// Order matters only where two names share a value: the first one is written.
constexpr ColorName colorNames[] = {
    {Colors::clBlack, u"clBlack"},
    {Colors::clMaroon, u"clMaroon"},
    {Colors::clGreen, u"clGreen"},
    {Colors::clOlive, u"clOlive"},
    {Colors::clNavy, u"clNavy"},
    {Colors::clPurple, u"clPurple"},
    {Colors::clTeal, u"clTeal"},
    {Colors::clGray, u"clGray"},
    {Colors::clSilver, u"clSilver"},
    {Colors::clRed, u"clRed"},
    {Colors::clLime, u"clLime"},
    {Colors::clYellow, u"clYellow"},
    {Colors::clBlue, u"clBlue"},
    {Colors::clFuchsia, u"clFuchsia"},
    {Colors::clAqua, u"clAqua"},
    {Colors::clWhite, u"clWhite"},
    {Colors::clMoneyGreen, u"clMoneyGreen"},
    {Colors::clSkyBlue, u"clSkyBlue"},
    {Colors::clCream, u"clCream"},
    {Colors::clMedGray, u"clMedGray"},
    {Colors::clActiveBorder, u"clActiveBorder"},
    {Colors::clActiveCaption, u"clActiveCaption"},
    {Colors::clAppWorkSpace, u"clAppWorkSpace"},
    {Colors::clBackground, u"clBackground"},
    {Colors::clBtnFace, u"clBtnFace"},
    {Colors::clBtnHighlight, u"clBtnHighlight"},
    {Colors::clBtnShadow, u"clBtnShadow"},
    {Colors::clBtnText, u"clBtnText"},
    {Colors::clCaptionText, u"clCaptionText"},
    {Colors::clDefault, u"clDefault"},
    {Colors::clGradientActiveCaption, u"clGradientActiveCaption"},
    {Colors::clGradientInactiveCaption, u"clGradientInactiveCaption"},
    {Colors::clGrayText, u"clGrayText"},
    {Colors::clHighlight, u"clHighlight"},
    {Colors::clHighlightText, u"clHighlightText"},
    {Colors::clHotLight, u"clHotLight"},
    {Colors::clInactiveBorder, u"clInactiveBorder"},
    {Colors::clInactiveCaption, u"clInactiveCaption"},
    {Colors::clInactiveCaptionText, u"clInactiveCaptionText"},
    {Colors::clInfoBk, u"clInfoBk"},
    {Colors::clInfoText, u"clInfoText"},
    {Colors::clMenu, u"clMenu"},
    {Colors::clMenuBar, u"clMenuBar"},
    {Colors::clMenuHighlight, u"clMenuHighlight"},
    {Colors::clMenuText, u"clMenuText"},
    {Colors::clNone, u"clNone"},
    {Colors::clScrollBar, u"clScrollBar"},
    {Colors::cl3DDkShadow, u"cl3DDkShadow"},
    {Colors::cl3DLight, u"cl3DLight"},
    {Colors::clWindow, u"clWindow"},
    {Colors::clWindowFrame, u"clWindowFrame"},
    {Colors::clWindowText, u"clWindowText"},
};

// The step grows with the channel, and the 127.5 gives even a zero channel one, so black can be
// lightened: 10 percent takes it to 12.75, rounded to 13. Button face, 240, darkened by 15 percent
// loses 55.125 and becomes 185; lightened by 10 percent it reaches 276.75 and is capped at 255.
TColor shiftColor(TColor color, quint8 percent, int direction)
{
    const TColor rgb = ColorToRGB(color);
    const long double p = percent / 100.0L;
    auto channel = [&](int c) { return RoundByte(c + direction * (c + 127.5L) * p); };
    return RGBColor(channel(redOf(rgb)), channel(greenOf(rgb)), channel(blueOf(rgb)));
}

// The hue-luminance-saturation scale of the desktop's colour utility functions.
constexpr int hlsMax = 240;
constexpr int rgbMax = 255;
// The hue given to greys, 160. It has no effect on the way back, since hlsToRgb ignores the hue
// when the saturation is 0.
constexpr int hueUndefined = hlsMax * 2 / 3;

struct Hls
{
    int hue = 0;
    int luminance = 0;
    int saturation = 0;
};

// Integer arithmetic throughout; adding half the divisor before dividing rounds to the nearest.
// Hue runs round a circle of 240 with red at 0, green at 80 and blue at 160. Pure red gives
// luminance 61455 / 510 = 120, saturation 240 and hue 0.
Hls rgbToHls(TColor rgb)
{
    const int r = redOf(rgb), g = greenOf(rgb), b = blueOf(rgb);
    const int cMax = std::max({r, g, b});
    const int cMin = std::min({r, g, b});
    Hls hls;
    hls.luminance = ((cMax + cMin) * hlsMax + rgbMax) / (2 * rgbMax);
    if (cMax == cMin) {
        hls.hue = hueUndefined;
        return hls;
    }
    const int sum = cMax + cMin;
    const int span = cMax - cMin;
    // Saturation is the channel span relative to the widest span possible at this luminance, hence
    // the two formulas. Neither divisor can be 0: the channels differ here, so their sum is above
    // 0 and below 510.
    if (hls.luminance <= hlsMax / 2)
        hls.saturation = (span * hlsMax + sum / 2) / sum;
    else
        hls.saturation = (span * hlsMax + (2 * rgbMax - sum) / 2) / (2 * rgbMax - sum);
    // How far each channel lies below the largest, scaled to 0..40, a sixth of the hue circle. The
    // largest channel's own delta is 0.
    const int rDelta = ((cMax - r) * (hlsMax / 6) + span / 2) / span;
    const int gDelta = ((cMax - g) * (hlsMax / 6) + span / 2) / span;
    const int bDelta = ((cMax - b) * (hlsMax / 6) + span / 2) / span;
    if (r == cMax)
        hls.hue = bDelta - gDelta;
    else if (g == cMax)
        hls.hue = hlsMax / 3 + rDelta - bDelta;
    else
        hls.hue = 2 * hlsMax / 3 + gDelta - rDelta;
    // Happens when red is largest and blue exceeds green: fuchsia gives 0 - 40 = -40, which wraps
    // to 200.
    if (hls.hue < 0)
        hls.hue += hlsMax;
    if (hls.hue > hlsMax)
        hls.hue -= hlsMax;
    return hls;
}

// One channel's level for a hue: it climbs from n1 to n2 over 0..40, stays at n2 up to 120, falls
// back over 120..160 and rests at n1 for the remainder. Callers shift the hue by at most a third
// of the circle, so a single wrap brings it into range.
int hueToRgb(int n1, int n2, int hue)
{
    if (hue < 0)
        hue += hlsMax;
    if (hue > hlsMax)
        hue -= hlsMax;
    if (hue < hlsMax / 6)
        return n1 + (((n2 - n1) * hue + hlsMax / 12) / (hlsMax / 6));
    if (hue < hlsMax / 2)
        return n2;
    if (hue < hlsMax * 2 / 3)
        return n1 + (((n2 - n1) * (hlsMax * 2 / 3 - hue) + hlsMax / 12) / (hlsMax / 6));
    return n1;
}

// Inverse of rgbToHls, up to integer rounding. magic2 is the level of the strongest channel and
// magic1 that of the weakest, placed so that their mean is the luminance. Red, green and blue then
// read the same curve a third of the circle apart.
TColor hlsToRgb(const Hls &hls)
{
    const int l = hls.luminance, s = hls.saturation;
    if (s == 0) {
        const int c = l * rgbMax / hlsMax;
        return RGBColor(c, c, c);
    }
    const int magic2 = l <= hlsMax / 2 ? (l * (hlsMax + s) + hlsMax / 2) / hlsMax
                                       : l + s - (l * s + hlsMax / 2) / hlsMax;
    const int magic1 = 2 * l - magic2;
    auto channel = [&](int hue) {
        const int c = (hueToRgb(magic1, magic2, hue) * rgbMax + hlsMax / 2) / hlsMax;
        // RGBColor keeps only the low eight bits of a channel, so a value beyond 255 would wrap
        // round to a dark one without the clamp.
        return std::clamp(c, 0, 255);
    };
    return RGBColor(channel(hls.hue + hlsMax / 3), channel(hls.hue), channel(hls.hue - hlsMax / 3));
}

// Takes an optional sign, then decimal digits or hexadecimal ones after "$" or "0x". The sign is
// stripped first so that the prefix can follow it. The 64-bit type holds the whole unsigned 32-bit
// range, which codes such as $FF00000F need; the lower limit for negative numbers is checked by
// StringToColor.
std::optional<qint64> parseInteger(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.startsWith(u'-');
        text = text.mid(1);
    }
    int base = 10;
    if (text.startsWith(u'$')) {
        base = 16;
        text = text.mid(1);
    } else if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, base);
    if (!ok || value > 0xFFFFFFFFLL)
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

TColor ColorToRGB(TColor color)
{
    // The low byte is the index: 0xFF00000F picks entry 15, the button face. An index past the end
    // of the table gives black rather than reading outside it.
    if ((color & 0xFF000000) == Colors::clSystemColor) {
        const TColor index = color & 0xFF;
        return index < systemColors.size() ? systemColors[index] : 0;
    }
    return color;
}

// clNone and clDefault are not system-colour codes, so only their low three bytes count here:
// clNone comes out white and clDefault black.
QColor toQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(redOf(rgb), greenOf(rgb), blueOf(rgb));
}

// The alpha is dropped and the top byte stays 0, so the result can never pass for a system-colour
// code.
TColor fromQColor(const QColor &color)
{
    return RGBColor(color.red(), color.green(), color.blue());
}

QString ColorToString(TColor color)
{
    // The whole stored value must match, so a plain 240,240,240 is not written as clBtnFace
    // although both look the same. A value without a name, such as RGBColor(1, 2, 3), becomes
    // "$00030201", blue byte first.
    for (const ColorName &entry : colorNames) {
        if (entry.value == color)
            return QString::fromUtf16(entry.name);
    }
    return u"$"_s + QString::number(color, 16).rightJustified(8, u'0').toUpper();
}

std::optional<TColor> StringToColor(const QString &text)
{
    for (const ColorName &entry : colorNames) {
        if (QStringView(entry.name).compare(text, Qt::CaseInsensitive) == 0)
            return entry.value;
    }
    const std::optional<qint64> number = parseInteger(text);
    if (!number || *number < -0x80000000LL)
        return std::nullopt;
    // Negative numbers wrap to their unsigned 32-bit pattern, so the signed form of a
    // system-colour code is read too: -16777201 becomes 0xFF00000F, clBtnFace.
    return TColor(quint32(*number));
}

// The limits are tested before rounding, so the conversion to int sees only values between 0 and
// 255. Halves go to the even side: 0.5 gives 0, 1.5 gives 2 and 254.5 gives 254.
int RoundByte(long double value)
{
    if (value >= 255)
        return 255;
    if (value <= 0)
        return 0;
    // The default rounding mode rounds halves to the even neighbour.
    return int(std::nearbyint(value));
}

TColor ColorToDark(TColor color, quint8 percent)
{
    return shiftColor(color, percent, -1);
}

TColor ColorToLight(TColor color, quint8 percent)
{
    return shiftColor(color, percent, 1);
}

bool IsDarkColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    // The limit is about half of the largest sum, 765, and counts as dark: 128,128,128 adds up to
    // exactly 384.
    return redOf(rgb) + greenOf(rgb) + blueOf(rgb) <= 384;
}

// For example, pure red with luminance 180 keeps hue 0 and saturation 240; the strongest level
// becomes 240 and the weakest 120, giving 255,128,128. Greys have no saturation and stay grey.
TColor ColorSetBright(TColor color, quint8 luminance)
{
    Hls hls = rgbToHls(ColorToRGB(color));
    // The parameter can hold up to 255 but the scale ends at 240, which is white.
    hls.luminance = std::min<int>(luminance, hlsMax);
    return hlsToRgb(hls);
}

// The hue is measured from whichever channel is passed first. WindowsAccentColors passes blue
// first, and HsvToRgb returns the channels in that same order, so the two must be used as a pair.
Hsv RgbToHsv(double first, double second, double third)
{
    Hsv hsv;
    const double largest = std::max({first, second, third});
    const double smallest = std::min({first, second, third});
    hsv.value = largest;
    // Black and greys return early, as the divisions below would otherwise be by zero.
    if (largest == 0) {
        hsv.saturation = 0;
        hsv.hue = -1;
        return hsv;
    }
    hsv.saturation = (largest - smallest) / largest;
    if (largest == smallest) {
        hsv.hue = 0;
        return hsv;
    }
    const double delta = largest - smallest;
    if (first == largest)
        hsv.hue = (second - third) / delta;
    else if (second == largest)
        hsv.hue = 2 + (third - first) / delta;
    else
        hsv.hue = 4 + (first - second) / delta;
    hsv.hue *= 60;
    while (hsv.hue < 0)
        hsv.hue += 360;
    return hsv;
}

// The hue's sixth of the circle decides which channel gets the full value v, which the lowest p,
// and which the falling q or rising t between them. A saturation of 0 returns before the hue is
// looked at, so the -1 that marks black does no harm.
Rgb HsvToRgb(const Hsv &hsv)
{
    // Truncates instead of rounding: 0.999 gives 254.
    auto channel = [](double x) { return int(std::trunc(x * 255)); };
    const double v = hsv.value;
    if (hsv.saturation == 0)
        return {channel(v), channel(v), channel(v)};
    const double h = hsv.hue / 60;
    const int i = int(std::floor(h));
    const double f = h - i;
    const double p = v * (1 - hsv.saturation);
    const double q = v * (1 - hsv.saturation * f);
    const double t = v * (1 - hsv.saturation * (1 - f));
    switch (i) {
    case 0:
        return {channel(v), channel(t), channel(p)};
    case 1:
        return {channel(q), channel(v), channel(p)};
    case 2:
        return {channel(p), channel(v), channel(t)};
    case 3:
        return {channel(p), channel(q), channel(v)};
    case 4:
        return {channel(t), channel(p), channel(v)};
    default:
        return {channel(v), channel(p), channel(q)};
    }
}

// Softens the accent colour according to its balance, then picks black or white text by the
// brightness of the result. A missing key, or an accent value that is missing or 0, gives
// system-colour codes, which still need ColorToRGB before their channels are read.
AccentColors WindowsAccentColors(const AccentSettings &settings)
{
    const qint64 color = settings.colorizationColor.value_or(0);
    if (!settings.keyOpened || color == 0)
        return {Colors::clGradientActiveCaption, Colors::clCaptionText};

    // The stored value is ARGB; the alpha byte is dropped.
    const quint32 rgbPart = quint32(color) & 0xFFFFFF;
    // The lowest byte of the ARGB value is blue, so x is blue, y green and z red.
    int x = int(rgbPart & 0xFF);
    int y = int((rgbPart >> 8) & 0xFF);
    int z = int((rgbPart >> 16) & 0xFF);

    qint64 balance = settings.colorizationColorBalance.value_or(50);
    if (settings.colorizationOpaqueBlend.value_or(1) == 0)
        balance = std::min<qint64>(balance + 20, 100);
    // A balance of 0 would wipe out the saturation, so d becomes 1; the value correction further
    // down still uses the unchanged balance.
    const double d = balance == 0 ? 1 : double(balance);
    // Three equal channels would lose the hue.
    z = z < 255 ? z + 1 : z - 1;

    Hsv hsv = RgbToHsv(x / 255.0, y / 255.0, z / 255.0);
    // The lower the balance, the paler the colour. With balance 50, a value of 0.6 moves halfway
    // to 1, giving 0.8, then loses 50 * 0.001 and ends at 0.75, while the saturation is halved.
    hsv.value = hsv.value + (1 - hsv.value) / 100 * (100 - d);
    hsv.value = std::min(1.0, hsv.value - (100 - balance) * 0.001);
    hsv.saturation = d / 100 * hsv.saturation;
    const Rgb rgb = HsvToRgb(hsv);
    x = rgb.first;
    y = rgb.second;
    z = rgb.third;

    AccentColors result;
    result.header = x + y + z > 0 ? RGBColor(z, y, x) : TColor(rgbPart);
    // The same limit as in IsDarkColor: white text up to a sum of 384, black above it.
    result.text = x + y + z <= 384 ? Colors::clWhite : Colors::clBlack;
    return result;
}

// The side that overshoots its bound more sets the scale, which keeps the proportions: 800 x 600
// within 400 x 400 has ratios 2 and 1.5 and becomes 400 x 300. A bound of 0 sets no limit on its
// side.
QSize fittedImageSize(const QSize &picture, int maxWidth, int maxHeight)
{
    const double rw = maxWidth != 0 ? double(picture.width()) / maxWidth : 1.0;
    const double rh = maxHeight != 0 ? double(picture.height()) / maxHeight : 1.0;
    const double k = rw > rh ? rw : rh;
    if (k <= 1)
        return picture;
    return QSize(int(std::nearbyint(picture.width() / k)),
                 int(std::nearbyint(picture.height() / k)));
}
