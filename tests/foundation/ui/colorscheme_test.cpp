/*
 * Checks how a ColorScheme stores, defaults, saves, loads and derives its colours. The
 * storedColors table pairs a file key with its getter and setter, and the save and load tests walk
 * it so that a mix-up between two colours shows. Some setters store a shade of what they are
 * given, while loading and the defaults put values in as they are, so the expected values depend
 * on the path a colour took. Files are written to temporary folders that vanish with the test.
 */
#include "foundation/ui/colorscheme.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace Colors;

namespace {

using Getter = TColor (ColorScheme::*)() const;
using Setter = void (ColorScheme::*)(TColor);

// The table order matters: the loading test counts along it to tell which keys were reached before
// loading stopped. GridSelectedItemColor is left out because it is saved but not read back.
struct StoredColor
{
    const char *key;
    Getter get;
    Setter set;
};

// The 17 colours a design file carries back, in file order.
const StoredColor storedColors[] = {
    {"MainBackgroundColor", &ColorScheme::MainBackgroundColor,
     &ColorScheme::setMainBackgroundColor},
    {"BorderBackgroundColor", &ColorScheme::BorderBackgroundColor,
     &ColorScheme::setBorderBackgroundColor},
    {"MainFontColor", &ColorScheme::MainFontColor, &ColorScheme::setMainFontColor},
    {"EditBoxColor", &ColorScheme::EditBoxColor, &ColorScheme::setEditBoxColor},
    {"BorderFontColor", &ColorScheme::BorderFontColor, &ColorScheme::setBorderFontColor},
    {"ButtonNormalColor", &ColorScheme::ButtonNormalColor, &ColorScheme::setButtonNormalColor},
    {"ButtonOverColor", &ColorScheme::ButtonOverColor, &ColorScheme::setButtonOverColor},
    {"ButtonDisabledColor", &ColorScheme::ButtonDisabledColor,
     &ColorScheme::setButtonDisabledColor},
    {"ButtonNormalLightColor", &ColorScheme::ButtonNormalLightColor,
     &ColorScheme::setButtonNormalLightColor},
    {"ButtonNormalShadowColor", &ColorScheme::ButtonNormalShadowColor,
     &ColorScheme::setButtonNormalShadowColor},
    {"ButtonOverLightColor", &ColorScheme::ButtonOverLightColor,
     &ColorScheme::setButtonOverLightColor},
    {"ButtonOverShadowColor", &ColorScheme::ButtonOverShadowColor,
     &ColorScheme::setButtonOverShadowColor},
    {"ButtonNormalFontColor", &ColorScheme::ButtonNormalFontColor,
     &ColorScheme::setButtonNormalFontColor},
    {"GridBackgroundColor", &ColorScheme::GridBackgroundColor,
     &ColorScheme::setGridBackgroundColor},
    {"GridInverseColor", &ColorScheme::GridInverseColor, &ColorScheme::setGridInverseColor},
    {"GridSelectedColor", &ColorScheme::GridSelectedColor, &ColorScheme::setGridSelectedColor},
    {"GridFontColor", &ColorScheme::GridFontColor, &ColorScheme::setGridFontColor},
};

// Each colour a different shade, so that a value landing on the wrong key shows.
void fillDistinct(ColorScheme &scheme)
{
    // With i from 1 to 17 the channels stay within a byte: the last colour is (170, 85, 51). Green
    // does not drop below 85 before shading, which also keeps these colours apart from the clRed
    // used in the loading test.
    int i = 1;
    for (const StoredColor &color : storedColors) {
        (scheme.*color.set)(RGBColor(10 * i, 255 - 10 * i, 3 * i));
        ++i;
    }
}

// The file is opened without text mode, so the line ends reach the disk as given. It is closed
// when the helper returns, before the caller loads it. A failed ASSERT leaves only this helper;
// the calling test runs on with the failure recorded.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(ColorScheme, SixButtonSettersStoreAShade)
{
    struct Row
    {
        Setter set;
        Getter get;
        TColor expected;
    };
    // The first six setters shade their argument by a fixed percentage; the last two rows show
    // setters that keep it unchanged. A caller that hands back a value from such a getter would
    // shade it twice.
    const Row rows[] = {
        {&ColorScheme::setButtonOverColor, &ColorScheme::ButtonOverColor, ColorToLight(clGray, 5)},
        {&ColorScheme::setButtonDisabledColor, &ColorScheme::ButtonDisabledColor,
         ColorToLight(clGray, 20)},
        {&ColorScheme::setButtonNormalLightColor, &ColorScheme::ButtonNormalLightColor,
         ColorToLight(clGray, 10)},
        {&ColorScheme::setButtonNormalShadowColor, &ColorScheme::ButtonNormalShadowColor,
         ColorToDark(clGray, 10)},
        {&ColorScheme::setButtonOverLightColor, &ColorScheme::ButtonOverLightColor,
         ColorToLight(clGray, 15)},
        {&ColorScheme::setButtonOverShadowColor, &ColorScheme::ButtonOverShadowColor,
         ColorToDark(clGray, 15)},
        {&ColorScheme::setButtonNormalColor, &ColorScheme::ButtonNormalColor, clGray},
        {&ColorScheme::setGridSelectedColor, &ColorScheme::GridSelectedColor, clGray},
    };
    ColorScheme scheme;
    for (const Row &row : rows) {
        (scheme.*row.set)(clGray);
        EXPECT_EQ((scheme.*row.get)(), row.expected);
    }
    // The rows above use ColorToLight and ColorToDark on both sides, so this fixes one result in
    // plain numbers: 128 * 1.05 + 6.375 = 140.775, rounded to 141.
    EXPECT_EQ(ColorToLight(clGray, 5), RGBColor(141, 141, 141));
}

TEST(ColorScheme, DefaultsComeFromButtonFaceAndWindowWithoutTheSetterShades)
{
    ColorScheme scheme;
    // Both colours are changed first, so that the checks can tell a restored value from one that
    // was left alone.
    scheme.setGridSelectedItemColor(clRed);
    scheme.setMainBackgroundColor(clAqua);
    scheme.RestoreDefaultColors();
    // System colours are kept as such and not resolved to RGB, whereas the shades made from them
    // below are plain RGB values.
    EXPECT_EQ(scheme.MainBackgroundColor(), clBtnFace);
    EXPECT_EQ(scheme.BorderBackgroundColor(), clActiveCaption);
    EXPECT_EQ(scheme.BorderFontColor(), clCaptionText);
    EXPECT_EQ(scheme.ButtonOverColor(), RGBColor(255, 255, 255));
    EXPECT_EQ(scheme.ButtonNormalShadowColor(), RGBColor(185, 185, 185));
    EXPECT_EQ(scheme.ButtonOverShadowColor(), RGBColor(148, 148, 148));
    EXPECT_EQ(scheme.GridInverseColor(), clWindow);
    // White darkened by 12 percent, 224.4 - 15.3 = 209.1.
    EXPECT_EQ(scheme.GridSelectedColor(), RGBColor(209, 209, 209));
    EXPECT_EQ(scheme.GridSelectedItemColor(), clRed); // kept
}

TEST(ColorScheme, SavedDesignLoadsBackAllSeventeenColours)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kék.kvd"_s);
    ColorScheme saved;
    // The setters have already shaded six of these colours, so the comparison below is between
    // getters. If loading went through the setters again, those six would be shaded a second time
    // and differ.
    fillDistinct(saved);
    saved.setGridSelectedItemColor(clRed);
    ASSERT_TRUE(saved.SaveToDesignFile(u"Őszi séma"_s, path));

    ColorScheme loaded;
    ASSERT_TRUE(loaded.LoadFromDesignFile(path));
    for (const StoredColor &color : storedColors) {
        SCOPED_TRACE(color.key);
        EXPECT_EQ((loaded.*color.get)(), (saved.*color.get)());
    }
    EXPECT_NE(loaded.GridSelectedItemColor(), clRed); // not read back
    // Deriving has to come after the comparison above, because it also replaces GridInverseColor,
    // which is one of the stored seventeen. It fills the selected item colour that the file did
    // not give back.
    ProgramColors colors;
    deriveRefreshColors(loaded, colors);
    EXPECT_EQ(loaded.GridSelectedItemColor(), ColorToDark(loaded.EditBoxColor(), 12));

    QString version, name;
    ASSERT_TRUE(ColorScheme::GetDesignInfo(path, version, name));
    EXPECT_EQ(version, u"1.1"_s);
    EXPECT_EQ(name, u"Őszi séma"_s);
}

TEST(ColorScheme, DesignFileLinesInTheirOrderAndCodePage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"d.kvd"_s);
    ColorScheme scheme;
    scheme.setGridSelectedItemColor(7703295);
    ASSERT_TRUE(scheme.SaveToDesignFile(u"Ősz"_s, path));
    QFile file(path);
    // Opened without text mode, so that the CR of each line end stays visible to the checks.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The twenty lines are two header lines and eighteen colours. The last LF leaves an empty
    // piece after it, which makes 21.
    ASSERT_EQ(lines.size(), 21); // 20 lines, each ended by CR LF
    EXPECT_EQ(lines.at(0), "DesignerVersion=1.1\r");
    // The letter Ő is the single byte D5 in this code page; in UTF-8 it would take two. The hex
    // escape ends at the s because that is no hex digit; a letter from a to f there would be
    // swallowed by it.
    EXPECT_EQ(lines.at(1), "DesignName=\xD5sz\r"); // Windows-1250
    EXPECT_EQ(lines.at(2), "MainBackgroundColor=clBtnFace\r");
    EXPECT_EQ(lines.at(3), "BorderBackgroundColor=clActiveCaption\r");
    EXPECT_EQ(lines.at(17), "GridSelectedColor=$00D1D1D1\r");
    EXPECT_EQ(lines.at(18), "GridSelectedItemColor=$00758AFF\r");
    EXPECT_EQ(lines.at(19), "GridFontColor=clWindowText\r");
}

TEST(ColorScheme, LoadingStopsSilentlyAtAMissingKeyOrBadValue)
{
    struct Row
    {
        const char *name;
        QByteArray content;
        int loadedCount; // keys in file order that take the file's value
    };
    // A complete file by the loader's measure, although it has no GridSelectedItemColor line.
    const QByteArray full = "DesignerVersion=1.1\r\nDesignName=x\r\n"
                            "MainBackgroundColor=clRed\r\nBorderBackgroundColor=clRed\r\n"
                            "MainFontColor=clRed\r\nEditBoxColor=clRed\r\n"
                            "BorderFontColor=clRed\r\nButtonNormalColor=clRed\r\n"
                            "ButtonOverColor=clRed\r\nButtonDisabledColor=clRed\r\n"
                            "ButtonNormalLightColor=clRed\r\nButtonNormalShadowColor=clRed\r\n"
                            "ButtonOverLightColor=clRed\r\nButtonOverShadowColor=clRed\r\n"
                            "ButtonNormalFontColor=clRed\r\nGridBackgroundColor=clRed\r\n"
                            "GridInverseColor=clRed\r\nGridSelectedColor=clRed\r\n"
                            "GridFontColor=clRed\r\n";
    // GridFontColor still follows in this file, yet it is not taken: loading goes in key order and
    // gives up at the sixteenth key, so 15 values are loaded.
    QByteArray withoutSelected = full;
    withoutSelected.replace("GridSelectedColor=clRed\r\n", "");
    // EditBoxColor is the fourth key, so the three before it have already been stored when loading
    // stops. They are not rolled back.
    QByteArray badValue = full;
    badValue.replace("EditBoxColor=clRed", "EditBoxColor=banana");
    QByteArray emptyValue = full;
    emptyValue.replace("MainBackgroundColor=clRed", "MainBackgroundColor=");
    const Row rows[] = {
        {"complete, Unix line ends", QByteArray(full).replace("\r\n", "\n"), 17},
        {"GridSelectedColor missing", withoutSelected, 15},
        {"unreadable EditBoxColor", badValue, 3},
        {"empty first value", emptyValue, 0},
        {"not a design file", "hello\nworld", 0},
        {"empty file", "", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"d.kvd"_s);
        writeFile(path, row.content);
        ColorScheme scheme;
        fillDistinct(scheme);
        // A second scheme filled the same way supplies the values expected for keys that were not
        // reached. The raw colours from fillDistinct would not do, since some setters shade them.
        ColorScheme before;
        fillDistinct(before);
        // The result says that the file could be read, not that it held any colours: even an empty
        // file gives true.
        EXPECT_TRUE(scheme.LoadFromDesignFile(path));
        int i = 0;
        for (const StoredColor &color : storedColors) {
            SCOPED_TRACE(color.key);
            // Comparing with plain clRed also shows that loaded values skip the setter shades, as
            // clRed lightened by 5 percent would have some green and blue.
            EXPECT_EQ((scheme.*color.get)(), i < row.loadedCount ? clRed : (before.*color.get)());
            ++i;
        }
    }
}

TEST(ColorScheme, UnreadableFilesReportFalseAndChangeNothing)
{
    QTemporaryDir dir;
    ColorScheme scheme;
    fillDistinct(scheme);
    const TColor before = scheme.EditBoxColor();
    EXPECT_FALSE(scheme.LoadFromDesignFile(dir.filePath(u"missing.kvd"_s)));
    // A folder exists but cannot be read as a file, so testing for existence alone would not be
    // enough.
    EXPECT_FALSE(scheme.LoadFromDesignFile(dir.path())); // a folder
    EXPECT_EQ(scheme.EditBoxColor(), before);
    QString version = u"v"_s, name = u"n"_s;
    EXPECT_FALSE(ColorScheme::GetDesignInfo(dir.filePath(u"missing.kvd"_s), version, name));
    // Saving does not create the folders missing from the path.
    EXPECT_FALSE(scheme.SaveToDesignFile(u"x"_s, dir.filePath(u"no/such/folder/d.kvd"_s)));
}

TEST(ColorScheme, RefreshDerivesFromTheEditBoxColour)
{
    ColorScheme scheme;
    scheme.setEditBoxColor(RGBColor(200, 220, 240));
    ProgramColors colors;
    deriveRefreshColors(scheme, colors);
    // Deriving writes to both objects: the inverse and selected item colours go into the scheme,
    // the rest into colors. Only EditBoxColor is set here, since the derived values checked depend
    // on it or are fixed.
    EXPECT_EQ(scheme.GridInverseColor(), ColorToDark(RGBColor(200, 220, 240), 3));
    EXPECT_EQ(colors.SelectedItemColor, ColorToDark(RGBColor(200, 220, 240), 12));
    EXPECT_EQ(scheme.GridSelectedItemColor(), colors.SelectedItemColor);
    EXPECT_EQ(colors.HintColor, ColorToLight(RGBColor(200, 220, 240), 4));
    EXPECT_EQ(colors.InformationBalloonColor, colors.HintColor);
    EXPECT_EQ(colors.SearchFoundColor, RGBColor(200, 220, 240));
    // This one is fixed and does not follow the edit box colour.
    EXPECT_EQ(colors.SearchNotFoundColor, RGBColor(0xFF, 0x8A, 0x75));
}

TEST(ColorScheme, AccentColoursPassThroughTheSetters)
{
    ColorScheme scheme;
    const TColor header = RGBColor(24, 131, 216);
    applyAccentColors(scheme, {header, clWhite});
    EXPECT_EQ(scheme.BorderBackgroundColor(), header);
    EXPECT_EQ(scheme.BorderFontColor(), clWhite);
    EXPECT_EQ(scheme.ButtonNormalFontColor(), clWhite);
    EXPECT_EQ(scheme.ButtonNormalColor(), ColorToLight(header, 5));
    EXPECT_EQ(scheme.GridSelectedColor(), ColorToLight(header, 10));
    // Two shades add up here: the accent code lightens the header by 10 and the setter lightens
    // the result by 5 more. ButtonNormalColor and GridSelectedColor above show a single shade
    // because their setters store what they get. Changing a percentage in either place changes the
    // final colour.
    EXPECT_EQ(scheme.ButtonOverColor(), ColorToLight(ColorToLight(header, 10), 5));
    EXPECT_EQ(scheme.ButtonDisabledColor(), ColorToLight(ColorToLight(header, 17), 20));
    EXPECT_EQ(scheme.ButtonNormalShadowColor(), ColorToDark(ColorToLight(header, 10), 10));
}
