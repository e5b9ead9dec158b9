#pragma once

#include "foundation/shared/mainparams.h"

#include <QColor>
#include <QSize>
#include <QString>

#include <optional>

// Colour values as the program stores them (0x00BBGGRR, or a system-colour code with the top
// byte 0xFF) and the colour arithmetic of the colour scheme.

namespace Colors {
inline constexpr TColor clSystemColor = 0xFF000000;
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;
inline constexpr TColor clHotLight = clSystemColor | 26;
inline constexpr TColor clGradientActiveCaption = clSystemColor | 27;
inline constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
inline constexpr TColor clMenuHighlight = clSystemColor | 29;
inline constexpr TColor clMenuBar = clSystemColor | 30;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
} // namespace Colors

constexpr TColor RGBColor(int red, int green, int blue)
{
    return TColor(red & 0xFF) | (TColor(green & 0xFF) << 8) | (TColor(blue & 0xFF) << 16);
}
constexpr int redOf(TColor color)
{
    return int(color & 0xFF);
}
constexpr int greenOf(TColor color)
{
    return int((color >> 8) & 0xFF);
}
constexpr int blueOf(TColor color)
{
    return int((color >> 16) & 0xFF);
}

// A system-colour code becomes the RGB value of the desktop's classic light scheme (button face
// 240,240,240, window white, window text black …); plain colours come back unchanged.
TColor ColorToRGB(TColor color);
QColor toQColor(TColor color);
TColor fromQColor(const QColor &color);

// The colour-name form of the design files: a constant's name ("clBtnFace", "clWhite") when the
// value has one, else "$" and eight upper-case hexadecimal digits.
QString ColorToString(TColor color);
// Reads that form back; also decimal numbers and "0x" hexadecimal. nullopt for anything else.
std::optional<TColor> StringToColor(const QString &text);

// 255 or more gives 255, 0 or less gives 0, else the nearest integer (halves to the even one).
int RoundByte(long double value);
// Each channel c becomes RoundByte(c - (c + 127.5) * percent / 100).
TColor ColorToDark(TColor color, quint8 percent);
// Each channel c becomes RoundByte(c + (c + 127.5) * percent / 100).
TColor ColorToLight(TColor color, quint8 percent);
// Red + green + blue at most 384.
bool IsDarkColor(TColor color);
// The colour's hue and saturation on the 0..240 hue-luminance-saturation scale, with the given
// luminance.
TColor ColorSetBright(TColor color, quint8 luminance);

struct Hsv
{
    double hue = 0;        // degrees; -1 for black
    double saturation = 0; // 0..1
    double value = 0;      // 0..1
};
Hsv RgbToHsv(double first, double second, double third);
// Channels 0..255, truncated.
struct Rgb
{
    int first = 0;
    int second = 0;
    int third = 0;
};
Rgb HsvToRgb(const Hsv &hsv);

// The desktop's accent colour settings as the current user's "Software\Microsoft\Windows\DWM"
// key holds them; each value only when present.
struct AccentSettings
{
    bool keyOpened = false;
    std::optional<qint64> colorizationColor;
    std::optional<qint64> colorizationColorBalance;
    std::optional<qint64> colorizationOpaqueBlend;
};
struct AccentColors
{
    TColor header = 0;
    TColor text = 0;
};
// A header colour and a readable text colour from the accent colour; the caption colours of the
// system when there is none.
AccentColors WindowsAccentColors(const AccentSettings &settings);

// The size a picture is shown at within the bounds: made smaller to fit, never larger.
QSize fittedImageSize(const QSize &picture, int maxWidth, int maxHeight);
