/*
 * Pins the colour arithmetic to fixed numbers: rounding to a byte, shading, brightness, HSV
 * conversion, the desktop accent colour, picture fitting and the text form of colours. The larger
 * cases sit in tables whose rows run through one function, with SCOPED_TRACE naming the failing
 * row in most of them. The tests share no state, so they can run in any order.
 */
#include "foundation/ui/colormath.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace Colors;

TEST(ColorMath, RoundByteClampsAndRoundsHalvesToEven)
{
    struct Row
    {
        long double value;
        int expected;
    };
    const Row rows[] = {
        {-3, 0},    {0, 0},        {0.4L, 0},     {2.5L, 2},
        {3.5L, 4},  {209.1L, 209}, {254.5L, 254}, // half to even, not up
        {255, 255}, {300, 255},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(double(row.value));
        EXPECT_EQ(RoundByte(row.value), row.expected);
    }
}

TEST(ColorMath, DarkAndLightShadesWorkOnEveryChannel)
{
    struct Row
    {
        TColor color;
        bool dark;
        int percent;
        TColor expected;
    };
    // The numbers fit v * (1 - p/100) - 255 * p/200 for dark and v * (1 + p/100) + 255 * p/200 for
    // light, rounded and clamped per channel. White by 12 gives 224.4 - 15.3 = 209.1, so 209; 100
    // by 10 gives 90 - 12.75 = 77.25, so 77. The fixed part is why black lightened by 10 becomes
    // 13 and not 0.
    const Row rows[] = {
        {clWhite, true, 12, RGBColor(209, 209, 209)},
        {clWindow, true, 12, RGBColor(209, 209, 209)}, // system colours become RGB first
        {clBtnFace, false, 10, RGBColor(255, 255, 255)},
        {clBlack, true, 10, RGBColor(0, 0, 0)},
        {clBlack, false, 10, RGBColor(13, 13, 13)},
        {RGBColor(100, 0, 200), true, 10, RGBColor(77, 0, 167)},
        {RGBColor(100, 0, 200), false, 0, RGBColor(100, 0, 200)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(ColorToString(row.color).toStdString());
        const TColor result = row.dark ? ColorToDark(row.color, quint8(row.percent))
                                       : ColorToLight(row.color, quint8(row.percent));
        EXPECT_EQ(result, row.expected);
    }
}

TEST(ColorMath, DarknessIsTheChannelSumUpTo384)
{
    // The limit is inclusive: 3 * 128 = 384 still counts as dark, and one step more in a single
    // channel does not.
    EXPECT_TRUE(IsDarkColor(RGBColor(128, 128, 128)));  // 384
    EXPECT_FALSE(IsDarkColor(RGBColor(128, 128, 129))); // 385
    EXPECT_TRUE(IsDarkColor(clWindowText));
    EXPECT_FALSE(IsDarkColor(clBtnFace));
}

TEST(ColorMath, SetBrightKeepsHueAndSaturation)
{
    EXPECT_EQ(ColorSetBright(clRed, 120), RGBColor(255, 0, 0));
    // Brightness runs up to 240, and 120 shows a saturated hue at its purest. Half of that halves
    // the red channel to 127.5, which ends as 128.
    EXPECT_EQ(ColorSetBright(clRed, 60), RGBColor(128, 0, 0));
    EXPECT_EQ(ColorSetBright(RGBColor(128, 128, 128), 240), clWhite);
    EXPECT_EQ(ColorSetBright(clBlue, 0), clBlack);
}

TEST(ColorMath, HsvRoundTripsAndHandlesGreyAndBlack)
{
    const Hsv black = RgbToHsv(0, 0, 0);
    // A hue of -1 sets black apart from the other greys, which get 0.
    EXPECT_EQ(black.hue, -1);
    EXPECT_EQ(black.saturation, 0);
    const Hsv grey = RgbToHsv(0.5, 0.5, 0.5);
    EXPECT_EQ(grey.hue, 0);
    EXPECT_EQ(grey.saturation, 0);
    // The hue is 240 + 60 * (0.2 - 0.4) / 0.8 = 225.
    const Hsv third = RgbToHsv(0.2, 0.4, 1.0); // third channel largest
    EXPECT_DOUBLE_EQ(third.hue, 225);
    const Hsv negative = RgbToHsv(1.0, 0.0, 0.5); // hue below 0 gets 360 added
    EXPECT_DOUBLE_EQ(negative.hue, 330);

    // The middle channel comes back as 0.5 * 255 = 127.5 and loses its fraction, where RoundByte
    // would give 128.
    const Rgb back = HsvToRgb(RgbToHsv(1.0, 0.5, 0.0));
    EXPECT_EQ(back.first, 255);
    EXPECT_EQ(back.second, 127); // channels are truncated
    EXPECT_EQ(back.third, 0);
    const Rgb greyBack = HsvToRgb(Hsv{0, 0, 0.5});
    EXPECT_EQ(greyBack.first, 127);
    EXPECT_EQ(greyBack.third, 127);
}

TEST(ColorMath, AccentColourFromTheDesktopSettings)
{
    struct Row
    {
        const char *name;
        AccentSettings settings;
        TColor header;
        TColor text;
    };
    // The text is white when the header counts as dark by the 384 limit: 24 + 131 + 216 = 371
    // gives white, 121 + 242 + 121 = 484 gives black. A missing key and a stored colour of 0 both
    // fall back to the system caption colours.
    const Row rows[] = {
        {"key missing", {false, 0xC40078D7, 89, 1}, clGradientActiveCaption, clCaptionText},
        {"colour 0", {true, 0, 89, 1}, clGradientActiveCaption, clCaptionText},
        {"blue accent", {true, 0xC40078D7, 89, 1}, RGBColor(24, 131, 216), clWhite},
        {"opaque 0 and balance 90 use 100",
         {true, 0xC40078D7, 90, 0},
         RGBColor(0, 120, 215),
         clWhite},
        {"balance 100", {true, 0xC40078D7, 100, 1}, RGBColor(0, 120, 215), clWhite},
        {"balance 0 divides by 1", {true, 0xC40078D7, 0, 1}, RGBColor(226, 228, 229), clBlack},
        {"defaults",
         {true, 0xFF00FF00, std::nullopt, std::nullopt},
         RGBColor(121, 242, 121),
         clBlack},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const AccentColors colors = WindowsAccentColors(row.settings);
        EXPECT_EQ(colors.header, row.header);
        EXPECT_EQ(colors.text, row.text);
    }
}

TEST(ColorMath, PicturesShrinkToFitButNeverGrow)
{
    struct Row
    {
        QSize picture;
        int maxWidth;
        int maxHeight;
        QSize expected;
    };
    // The tighter limit sets one scale for both sides: 250 x 125 in 100 x 100 shrinks by 0.4 to
    // 100 x 50.
    const Row rows[] = {
        {{400, 100}, 200, 200, {200, 50}}, {{50, 50}, 200, 200, {50, 50}},
        {{100, 400}, 200, 200, {50, 200}}, {{300, 300}, 200, 0, {200, 200}}, // no height limit
        {{250, 125}, 100, 100, {100, 50}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(fittedImageSize(row.picture, row.maxWidth, row.maxHeight), row.expected);
}

TEST(ColorMath, ColourNamesOfTheDesignFiles)
{
    struct Row
    {
        TColor color;
        QString text;
    };
    // A colour with a name is written by name, others as $00BBGGRR with red in the lowest byte:
    // 7703295 is 0x758AFF, so red FF, green 8A and blue 75.
    const Row rows[] = {
        {clBtnFace, u"clBtnFace"_s}, {clWhite, u"clWhite"_s},
        {clBlack, u"clBlack"_s},     {clGradientActiveCaption, u"clGradientActiveCaption"_s},
        {7703295, u"$00758AFF"_s},   {RGBColor(209, 209, 209), u"$00D1D1D1"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(ColorToString(row.color), row.text);
        EXPECT_EQ(StringToColor(row.text), row.color);
    }
    EXPECT_EQ(StringToColor(u"clwhite"_s), clWhite);
    EXPECT_EQ(StringToColor(u"16777215"_s), clWhite);
    EXPECT_EQ(StringToColor(u"0x0000FF"_s), clRed);
    // Bad text gives nullopt and not 0, which would be a valid black. One stray letter after the
    // digits spoils the whole value.
    for (const QString &bad : {u""_s, u"clNothing"_s, u"$GG"_s, u"12abc"_s, u"$"_s})
        EXPECT_EQ(StringToColor(bad), std::nullopt) << bad.toStdString();
}
