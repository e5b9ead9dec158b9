/*
 * Checks the parts of the user interface that can be computed without a window: a sorted key list,
 * grid widths and colours, link addresses, shadow placement, panel bevels and tiles. Several tests
 * run a table of inputs and expected results through one function. The key list keeps its state
 * between calls, so its checks depend on the insertions and deletions before them. One link test
 * writes real files, because permissions also decide whether a path may be opened.
 */
#include "foundation/ui/korvpanelgeometry.h"
#include "foundation/ui/kvgridpainting.h"
#include "foundation/ui/linktarget.h"
#include "foundation/ui/tdtnodelist.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace Colors;

namespace {
// Makes distinct non-null pointers for n from 1 up, such as address 32 for n = 2. No tree item
// lies behind them, so they may be compared but not dereferenced.
QTreeWidgetItem *fakeNode(int n)
{
    return reinterpret_cast<QTreeWidgetItem *>(quintptr(n) * 16);
}
} // namespace

TEST(NodeList, KeepsKeysSortedAndFindsThemByHalving)
{
    TDTNodeList list;
    const QStringList keys = {u"5"_s, u"10"_s, u"1"_s, u"b"_s, u"B"_s, u"2"_s, u"á"_s};
    int n = 1;
    for (const QString &key : keys)
        list.InsertItem(key, fakeNode(n++));
    // Ordinal text order: "10" before "2", upper case before lower case.
    QStringList order;
    for (int i = 0; i < list.Count(); ++i)
        order.append(list.GetIDs(i));
    // A key comes before a longer one that starts with it, hence 1 before 10, and á (U+00E1)
    // follows the ASCII letters.
    EXPECT_EQ(order, (QStringList{u"1"_s, u"10"_s, u"2"_s, u"5"_s, u"B"_s, u"b"_s, u"á"_s}));
    EXPECT_EQ(list.NodeByID(u"10"_s), fakeNode(2));
    EXPECT_EQ(list.NodeByID(u"b"_s), fakeNode(4));
    // 3 would stand between 2 and 5, and zz between b and á, so the halving ends in a gap inside
    // the list and must report -1 rather than a neighbour.
    EXPECT_EQ(list.Search(u"3"_s), -1);
    EXPECT_EQ(list.Search(u""_s), -1);
    EXPECT_EQ(list.Search(u"zz"_s), -1);
    EXPECT_EQ(list.NodeByID(u"7"_s), nullptr);

    list.DeleteItem(u"2"_s);
    list.DeleteItem(u"missing"_s);
    EXPECT_EQ(list.Count(), 6);
    EXPECT_EQ(list.Search(u"2"_s), -1);
    EXPECT_EQ(list.NodeByID(u"5"_s), fakeNode(1));
    EXPECT_EQ(list.GetNodes(99), nullptr);
}

TEST(NodeList, DuplicateKeyIsRefusedWithItsMessage)
{
    TDTNodeList list;
    list.InsertItem(u"7"_s, fakeNode(1));
    list.InsertItem(u"8"_s, fakeNode(2));
    try {
        list.InsertItem(u"7"_s, fakeNode(3));
        FAIL() << "duplicate accepted";
    } catch (const TDTNodeListError &error) {
        EXPECT_EQ(error.message(), u"Duplicate list ID 7"_s);
    }
    // The refused insert changes nothing: 7 still leads to its first node.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.NodeByID(u"7"_s), fakeNode(1));
}

TEST(KvGridLayout, StretchedColumnTakesTheFreeWidth)
{
    const QList<KvGridColumnLayout> columns = {{100, true}, {50, true}, {80, true}};
    // 400 - (100 + 80) - 3 column lines - 11 indicator
    EXPECT_EQ(stretchedColumnWidth(columns, 1, 400, true, true), 206);
    EXPECT_EQ(stretchedColumnWidth(columns, 1, 400, false, false), 220);
    EXPECT_EQ(stretchedColumnWidth(columns, 3, 400, true, true), std::nullopt);
    EXPECT_EQ(stretchedColumnWidth(columns, -1, 400, true, true), std::nullopt);
    const QList<KvGridColumnLayout> hidden = {{100, true}, {50, true}, {80, false}};
    // A hidden column gives up both its width and its line, which leaves 287.
    EXPECT_EQ(stretchedColumnWidth(hidden, 1, 400, true, true), 400 - 100 - 2 - 11);
}

TEST(KvGridLayout, CellColoursFollowRowParityCursorAndMarks)
{
    ColorScheme scheme;
    scheme.setEditBoxColor(clWhite);
    scheme.setGridInverseColor(clSilver);
    scheme.setGridSelectedColor(clNavy);
    scheme.setGridSelectedItemColor(clYellow);
    scheme.setGridFontColor(clBlack);
    scheme.setButtonNormalFontColor(clMaroon);
    struct Row
    {
        const char *name;
        KvGridCellState state;
        TColor background;
        TColor font;
    };
    // The state holds record number, current row, current cell, marked and always-shown editor, in
    // that order. In these cases the font depends on the current row alone. For the background, a
    // mark beats the cursor colour in the current cell, but the cursor beats the mark in the other
    // cells of that row; parity decides only when no cursor, mark or editor applies.
    const Row rows[] = {
        {"odd record", {1, false, false, false, false}, clSilver, clBlack},
        {"even record", {2, false, false, false, false}, clWhite, clBlack},
        {"current row", {2, true, false, false, false}, clNavy, clMaroon},
        {"current cell", {2, true, true, false, false}, clNavy, clMaroon},
        {"always-shown editor", {3, true, true, false, true}, clWindow, clMaroon},
        {"marked row", {3, false, false, true, false}, clYellow, clBlack},
        {"marked current cell", {3, true, true, true, false}, clYellow, clMaroon},
        {"marked, other cell of the current row", {3, true, false, true, false}, clNavy, clMaroon},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const KvGridCellColors colors = kvGridCellColors(scheme, row.state);
        EXPECT_EQ(colors.background, row.background);
        EXPECT_EQ(colors.font, row.font);
    }
}

TEST(KvGridLayout, TextOffsetsByAlignment)
{
    EXPECT_EQ(kvGridTextOffset(Qt::AlignLeft, 100, 40, false), 2);
    EXPECT_EQ(kvGridTextOffset(Qt::AlignRight | Qt::AlignVCenter, 100, 40, false), 58);
    // The margin of 2 enters before the halving: (100 - 40 + 2) / 2 = 31. Right alignment
    // subtracts it: 100 - 40 - 2 = 58.
    EXPECT_EQ(kvGridTextOffset(Qt::AlignHCenter, 100, 40, false), 31);
    EXPECT_EQ(kvGridTextOffset(Qt::AlignHCenter, 100, 41, false), 30); // 61 / 2
    EXPECT_EQ(kvGridTextOffset(Qt::AlignHCenter, 20, 40, false), -9);  // towards zero
    EXPECT_EQ(kvGridTextOffset(Qt::AlignRight, 100, 40, true), 0);     // the cell being edited
}

TEST(LinkTarget, CaptionTakesTheSchemeOfItsType)
{
    struct Row
    {
        TURLType type;
        bool add;
        QString expected;
    };
    // The scheme follows the type alone, even where it does not suit a mail address. Without add
    // the caption comes back unchanged.
    const Row rows[] = {
        {utMailto, true, u"mailto:info@pelda.hu"_s},   {utMailto, false, u"info@pelda.hu"_s},
        {utHttp, true, u"http://info@pelda.hu"_s},     {utHttps, true, u"https://info@pelda.hu"_s},
        {utFile, true, u"file://info@pelda.hu"_s},     {utFtp, true, u"ftp://info@pelda.hu"_s},
        {utGopher, true, u"gopher://info@pelda.hu"_s}, {utNews, true, u"news:info@pelda.hu"_s},
        {utTelnet, true, u"telnet:info@pelda.hu"_s},   {utWais, true, u"wais:info@pelda.hu"_s},
    };
    for (const Row &row : rows)
        EXPECT_EQ(linkTarget(u"info@pelda.hu"_s, row.type, row.add), row.expected);
}

TEST(LinkTarget, AddressesThatWouldStartAProgramAreRefused)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(u"run.sh"_s);
    const QString program = dir.filePath(u"tool"_s);
    const QString document = dir.filePath(u"számla.pdf"_s);
    for (const QString &path : {script, program, document}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // The file tool has no extension, so only its execute bit marks it as a program; run.sh holds
    // just an x and gets no such bit, so its name decides. The permissions come after the writing
    // because they also remove write access.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);

    struct Row
    {
        QString target;
        bool opens;
    };
    const Row rows[] = {
        {u"mailto:info@pelda.hu"_s, true},
        {u"https://www.pelda.hu/hirek"_s, true},
        {u"telnet:host"_s, true},
        {u"file://"_s + document, true},
        {document, true}, // a bare path is a file
        {u"file://"_s + script, false},
        {script, false},
        {u"file://"_s + program, false},
        {u"/usr/share/applications/x.desktop"_s, false},
        {u"javascript:alert(1)"_s, false},
        {u"steam://run/1"_s, false},
        {u"C:\\Windows\\notepad.exe"_s, false},
        {u"   "_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.target.toStdString());
        EXPECT_EQ(openableLinkUrl(row.target).has_value(), row.opens);
    }
}

TEST(LinkTarget, ShadowAndTextPlacesByPosition)
{
    const QRect rect(0, 0, 50, 20);
    struct Row
    {
        TShadowPosition position;
        QPoint text;
        QPoint shadow;
    };
    const Row rows[] = {
        {spLeftTop, {2, 2}, {0, 0}},
        {spLeftBottom, {2, 0}, {0, 2}},
        {spRightBottom, {0, 0}, {2, 2}},
        {spRightTop, {0, 2}, {2, 0}},
    };
    for (const Row &row : rows) {
        // The position says where the shadow lies: for spLeftTop it stays at (0, 0) and the text
        // moves to (2, 2). The text keeps its full 50 x 20 size instead of shrinking by the
        // offset.
        const ShadowTextRects rects = shadowTextRects(rect, row.position, 2);
        EXPECT_EQ(rects.text.topLeft(), row.text);
        EXPECT_EQ(rects.shadow.topLeft(), row.shadow);
        EXPECT_EQ(rects.text.size(), rect.size());
    }
}

TEST(KorvPanelGeometry, BevelFrameWidth)
{
    struct Row
    {
        TBevelCut inner;
        TBevelCut outer;
        int bevel;
        int border;
        bool single;
        int size;
    };
    // Each cut other than bvNone adds the bevel width, the border is added once, and single adds
    // 1: the second case is 2 + 2 + 3 = 7, the last 1 + 2 + 1 = 4.
    const Row rows[] = {
        {bvNone, bvRaised, 1, 0, false, 1}, {bvLowered, bvRaised, 2, 3, false, 7},
        {bvNone, bvNone, 2, 3, false, 0}, // border width only counts with a bevel
        {bvNone, bvNone, 2, 3, true, 1},    {bvSpace, bvNone, 1, 2, true, 4},
    };
    for (const Row &row : rows)
        EXPECT_EQ(korvBevelSize(row.inner, row.outer, row.bevel, row.border, row.single), row.size);
}

TEST(KorvPanelGeometry, TilesRepeatWithoutTheLastRowAndColumn)
{
    // 32 x 32 bitmap on a panel 1,000 wide: every 31 pixels, up to the right edge.
    const QList<QPoint> origins = korvTileOrigins(QSize(1000, 20), QSize(32, 32), 0, 0);
    ASSERT_EQ(origins.size(), 33);
    EXPECT_EQ(origins.at(1), QPoint(31, 0));
    EXPECT_EQ(origins.last(), QPoint(992, 0));
    EXPECT_GE(origins.last().x() + 31, 1000);

    const QList<QPoint> shifted = korvTileOrigins(QSize(40, 40), QSize(11, 11), 3, 4);
    EXPECT_EQ(shifted.first(), QPoint(-3, -4));
    EXPECT_EQ(shifted.at(1), QPoint(-3, 6)); // column by column
    // Steps of 10 from the shifted start give x = -3, 7, 17, 27, 37 and y = -4, 6, 16, 26, 36.
    EXPECT_EQ(shifted.size(), 5 * 5);

    // A bitmap 1 pixel wide would make the step 0, so the tiling could not advance and the shift
    // would divide by zero; hence the empty list here and the 0 below.
    EXPECT_TRUE(korvTileOrigins(QSize(40, 40), QSize(1, 32), 0, 0).isEmpty());
    EXPECT_EQ(korvTileShift(5, 40, 32), 14); // (5 + 40) mod 31
    EXPECT_EQ(korvTileShift(5, 40, 1), 0);
}
