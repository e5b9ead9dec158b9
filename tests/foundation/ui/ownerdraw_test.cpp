/*
 * Draws real widgets with the owner-draw functions installed, grabs them into images and checks
 * the result pixel by pixel. The fixture registers a colour scheme before each test and takes it
 * away afterwards. Because the scheme's colours all differ and the font is drawn without
 * smoothing, the number and position of pixels in one exact colour tell which part was painted,
 * where, and in which state. Three small helpers do that measuring for tabs, list rows, combo
 * items and tree captions alike.
 */
#include "foundation/ui/ownerdraw.h"
#include "foundation/ui/tcolordesigner.h"
#include "foundation/ui/tdtdbtreeview.h"
#include "uitesting.h"

#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace Colors;

namespace {

// The checks identify a painted part by its colour alone, so two equal values here would let a
// mix-up between parts pass unnoticed.
const QColor EditBox(200, 255, 200);
const QColor MainFont(128, 0, 128);
const QColor Selected(0, 0, 200);
const QColor ButtonFont(255, 255, 0);
const QColor GridFont(0, 128, 0);
const QColor Border(100, 50, 0);
const QColor Black(0, 0, 0);

// Text without smoothing, so that every inked pixel has exactly the colour it was drawn in.
QFont sharpFont()
{
    QFont font;
    // The size is given in pixels, not points, so the offsets and ink counts do not change with
    // the screen's resolution.
    font.setPixelSize(14);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Number of pixels within area that have exactly this colour. The area is clipped to the image
// first; if the two do not overlap, the loops do not run and the result is 0.
int count(const QImage &image, const QRect &area, const QColor &color)
{
    int n = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += image.pixelColor(x, y).rgb() == color.rgb();
    return n;
}

// The first column and row within area that hold the colour; (-1, -1) when none.
QPoint firstInked(const QImage &image, const QRect &area, const QColor &color)
{
    // Column and row are minimised separately, so the result is the top left corner of the ink's
    // bounding box and need not be inked itself: pixels at (5, 9) and (8, 2) give (5, 2).
    QPoint first(-1, -1);
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixelColor(x, y).rgb() == color.rgb()) {
                if (first.x() < 0 || x < first.x())
                    first.setX(x);
                if (first.y() < 0 || y < first.y())
                    first.setY(y);
            }
    return first;
}

// The last column and row within area that hold the colour; (-1, -1) when none.
QPoint lastInked(const QImage &image, const QRect &area, const QColor &color)
{
    // The area is clipped to the image, so each coordinate found is at least 0 and replaces the
    // -1. Pixels at (5, 9) and (8, 2) give (8, 9), the bottom right corner of their bounding box.
    QPoint last(-1, -1);
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixelColor(x, y).rgb() == color.rgb())
                last = QPoint(std::max(last.x(), x), std::max(last.y(), y));
    return last;
}

// The program's scheme, with colours that can all be told apart, for the test's lifetime.
class OwnerDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scheme.setEditBoxColor(fromQColor(EditBox));
        m_scheme.setMainFontColor(fromQColor(MainFont));
        m_scheme.setGridSelectedColor(fromQColor(Selected));
        m_scheme.setButtonNormalFontColor(fromQColor(ButtonFont));
        m_scheme.setGridFontColor(fromQColor(GridFont));
        m_scheme.setBorderBackgroundColor(fromQColor(Border));
        ColorSchemeRegistry::setInstance(&m_scheme);
    }
    // m_scheme goes with the fixture, so the registry has to let go of its pointer before that.
    void TearDown() override { ColorSchemeRegistry::setInstance(nullptr); }

    TColorDesigner m_scheme;
};

TEST_F(OwnerDrawTest, PageTabsInTheSchemeByStyle)
{
    // Neither black nor one of the scheme's colours, so the tab's ground cannot be mistaken for
    // the caption or its shadow.
    const QColor fill(10, 20, 30);
    for (const TabStyle style : {TabStyle::Tabs, TabStyle::Buttons}) {
        QTabWidget pages;
        pages.setFont(sharpFont());
        // The same caption on each page makes the ink of the bold and the regular tab comparable
        // at the end. The first page added becomes the current one, so tab 0 is the active tab.
        for (int i = 0; i < 3; ++i)
            pages.addTab(new QWidget, u"WWW"_s);
        pages.setTabVisible(1, false); // hidden pages keep their place
        QPalette palette = pages.tabBar()->palette();
        // The fill is expected in the tab bar's own Window colour, so the palette is changed on
        // the bar and not on the page control.
        palette.setColor(QPalette::Window, fill);
        pages.tabBar()->setPalette(palette);
        installCommonPageControlDrawTab(&pages, style);
        pages.resize(400, 120);
        pages.show();
        const QImage image = pages.tabBar()->grab().toImage();
        const QRect active = pages.tabBar()->tabRect(0);
        const QRect inactive = pages.tabBar()->tabRect(2);
        const bool tabs = style == TabStyle::Tabs;
        SCOPED_TRACE(tabs ? "tabs" : "buttons");
        // An empty rectangle would make the counts of zero below pass without anything having been
        // drawn.
        ASSERT_FALSE(active.isEmpty());
        ASSERT_FALSE(inactive.isEmpty());

        // The whole tab is filled; the caption leaves the lower right corner free.
        EXPECT_EQ(image.pixelColor(active.bottomRight() - QPoint(1, 1)), fill);
        EXPECT_EQ(image.pixelColor(inactive.bottomRight() - QPoint(1, 1)), fill);

        // Active: the edit-box shadow one pixel to the lower right of the black caption.
        const QPoint caption = firstInked(image, active, Black);
        ASSERT_GE(caption.x(), 0);
        ASSERT_GT(count(image, active, EditBox), 0);
        // The caption covers most of its shadow, but the shadow's last column and row stick out
        // beyond it. Comparing the two lower right corners therefore gives the exact shift.
        EXPECT_EQ(lastInked(image, active, EditBox),
                  lastInked(image, active, Black) + QPoint(1, 1));
        // With Tabs the active caption starts 7 pixels from the tab's left edge and the inactive
        // one 4; with Buttons it is the other way round. The checks allow one more pixel, as a
        // glyph's ink may begin slightly after its origin.
        const int activeX = active.left() + (tabs ? 7 : 4);
        EXPECT_GE(caption.x(), activeX);
        EXPECT_LE(caption.x(), activeX + 1);
        EXPECT_GE(caption.y(), active.top() + 3); // the caption's top, not its baseline
        EXPECT_LE(caption.y(), active.top() + 8);

        // Inactive: black only, from its own offset on.
        EXPECT_EQ(count(image, inactive, EditBox), 0);
        const QPoint plain = firstInked(image, inactive, Black);
        const int inactiveX = inactive.left() + (tabs ? 4 : 7);
        EXPECT_GE(plain.x(), inactiveX);
        EXPECT_LE(plain.x(), inactiveX + 1);
        // The bold caption inks more than the regular one.
        EXPECT_GT(count(image, active, Black), count(image, inactive, Black));
    }
}

TEST_F(OwnerDrawTest, ListItemsInTheScheme)
{
    QListWidget list;
    list.setFont(sharpFont());
    list.addItems({u"WWWW"_s, u"WWWW"_s, u"WWWW"_s});
    installCommonListBoxDrawItem(&list);
    list.resize(200, 120);
    list.show();
    // Row 1 becomes current and selected, while row 0 stays as the normal row to compare with.
    list.setCurrentRow(1);
    const QRect normalRow = list.visualItemRect(list.item(0));
    const QRect selectedRow = list.visualItemRect(list.item(1));
    // visualItemRect counts from the viewport, but the grabbed image includes the list's frame, so
    // the rows have to be shifted by the viewport's place in the list.
    const QPoint offset = list.viewport()->mapTo(&list, QPoint(0, 0));
    QImage image = list.grab().toImage();

    const QRect normal = normalRow.translated(offset);
    const QRect selected = selectedRow.translated(offset);
    // Sampled near the right edge, which the short caption does not reach, so the pixel shows the
    // row's ground and not text.
    EXPECT_EQ(image.pixelColor(normal.right() - 2, normal.center().y()), EditBox);
    EXPECT_EQ(image.pixelColor(selected.right() - 2, selected.center().y()), Selected);
    EXPECT_GT(count(image, normal, MainFont), 0);
    EXPECT_EQ(count(image, normal, ButtonFont), 0);
    EXPECT_GT(count(image, selected, ButtonFont), 0);
    // The text is placed 3 pixels from the left and 2 from the top of the row; one more column is
    // allowed for the gap before the first glyph's ink.
    const QPoint text = firstInked(image, normal, MainFont);
    EXPECT_GE(text.x(), normal.left() + 3);
    EXPECT_LE(text.x(), normal.left() + 4);
    EXPECT_GE(text.y(), normal.top() + 2);

    list.setEnabled(false);
    image = list.grab().toImage();
    EXPECT_EQ(count(image, normal, MainFont), 0);
    EXPECT_GT(count(image, normal, toQColor(clInactiveCaptionText)), 0);

    // Without the scheme the list draws itself.
    ColorSchemeRegistry::setInstance(nullptr);
    // Enabled again, so that the missing colours below are due to the missing scheme and not to
    // the disabled state.
    list.setEnabled(true);
    image = list.grab().toImage();
    EXPECT_EQ(count(image, normal, EditBox), 0);
    EXPECT_EQ(count(image, selected, Selected), 0);
}

// A flag-like picture: magenta ground, green middle.
QPixmap flag()
{
    // The format has no alpha channel, so the picture itself is opaque and transparency can only
    // come from treating its ground colour as see-through.
    QImage image(28, 18, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter painter(&image);
    // The middle covers columns 8 to 19 and rows 5 to 12. Drawn at 14 x 9, half the size, the
    // picture still has green at its centre and magenta in its corner, the two points the tests
    // sample.
    painter.fillRect(8, 5, 12, 8, QColor(0, 255, 0));
    painter.end();
    return QPixmap::fromImage(image);
}

QImage drawComboItem(QComboBox &combo, int index, bool transparent, ItemDrawState state)
{
    // The image starts white, a colour the scheme does not use, so untouched pixels can be
    // recognised. The item begins at row 2 and not 0, which shows that positions are taken from
    // the item's rectangle: the picture's top is 2 + 4 = 6.
    QImage image(200, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(sharpFont());
    CommonComboImageDrawItem(painter, combo, index, QRect(0, 2, 200, 20), transparent,
                             {flag(), flag()}, state);
    return image;
}

TEST_F(OwnerDrawTest, ComboItemsWithPictures)
{
    QComboBox combo;
    combo.addItems({u"Magyar"_s, u"English"_s});
    const QRect picture(3, 6, 14, 9); // (left + 3, top + 4), 14 x 9

    QImage image = drawComboItem(combo, 1, false, 0);
    // (1, 3) lies inside the item but to the left of the picture, so it shows the item's ground.
    EXPECT_EQ(image.pixelColor(1, 3), EditBox);
    EXPECT_EQ(image.pixelColor(picture.center()), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(picture.topLeft()), QColor(255, 0, 255));
    EXPECT_EQ(image.pixelColor(picture.right() + 2, picture.center().y()), EditBox);
    EXPECT_GE(firstInked(image, image.rect(), GridFont).x(), 21);
    // Drawing an item also changes the combo's own Base colour, which the next draw finds there.
    // The order of the draws in this test therefore matters.
    EXPECT_EQ(combo.palette().color(QPalette::Base), EditBox);

    // Transparent: the picture's ground colour lets the item show through.
    image = drawComboItem(combo, 1, true, 0);
    EXPECT_EQ(image.pixelColor(picture.topLeft()), EditBox);
    EXPECT_EQ(image.pixelColor(picture.center()), QColor(0, 255, 0));

    image = drawComboItem(combo, 0, false, odSelected | odFocused);
    EXPECT_EQ(image.pixelColor(1, 3), Selected);
    EXPECT_GT(count(image, image.rect(), ButtonFont), 0);
    EXPECT_EQ(combo.palette().color(QPalette::Base), Border);

    // Disabled: a dotted frame in place of the picture; the text a shade darker than the
    // combo's colour, which the selected item above has left at the header colour.
    combo.setEnabled(false);
    image = drawComboItem(combo, 0, false, 0);
    // The expected text colour starts from Border, the Base colour in force before this draw. The
    // draw then sets Base to the edit-box colour, so a further draw put in between would change
    // the expected value.
    const TColor disabledText = ColorToDark(fromQColor(Border), 10);
    const QColor frame = toQColor(ColorToLight(disabledText, 7));
    EXPECT_EQ(combo.palette().color(QPalette::Base), EditBox);
    EXPECT_EQ(count(image, image.rect(), QColor(0, 255, 0)), 0);
    // The frame's top edge is row 5, one above the picture's first row, and spans the picture's 14
    // columns. More than 2 but fewer than 14 coloured pixels means a line with gaps.
    EXPECT_GT(count(image, QRect(3, 5, 14, 1), frame), 2);  // top edge
    EXPECT_LT(count(image, QRect(3, 5, 14, 1), frame), 14); // dotted
    EXPECT_EQ(count(image, QRect(4, 6, 12, 9), frame), 0);  // nothing inside
    // Starts at column 21, where the text begins, to keep the frame out of the count.
    EXPECT_GT(count(image, QRect(21, 2, 179, 20), toQColor(disabledText)), 0);

    // Without the scheme nothing is drawn.
    ColorSchemeRegistry::setInstance(nullptr);
    combo.setEnabled(true);
    image = drawComboItem(combo, 0, false, 0);
    EXPECT_EQ(count(image, image.rect(), QColor(Qt::white)), image.width() * image.height());
}

TEST_F(OwnerDrawTest, ComboFaceShowsTheCurrentPicture)
{
    QComboBox combo;
    combo.setFont(sharpFont());
    combo.addItems({u"Magyar"_s, u"English"_s});
    // Unlike the direct calls above, this goes through the installed drawing, and the grab shows
    // the closed combo and not an item of its list.
    installCommonComboImageDrawItem(&combo, {flag(), flag()}, true);
    combo.resize(180, 26);
    combo.show();
    combo.setCurrentIndex(1);
    const QImage image = combo.grab().toImage();
    EXPECT_GT(count(image, image.rect(), QColor(0, 255, 0)), 10);
    EXPECT_EQ(count(image, image.rect(), QColor(255, 0, 255)), 0); // transparent ground
    EXPECT_GT(count(image, image.rect(), GridFont), 0);
    EXPECT_GT(count(image, image.rect(), EditBox), 0);
}

TEST_F(OwnerDrawTest, TreeCaptionOfTheSelectedNode)
{
    // treeCaptionColors() hands out a reference to shared settings, so the test keeps a copy to
    // put back.
    const TreeCaptionColors saved = treeCaptionColors();
    treeCaptionColors() = {fromQColor(QColor(46, 135, 233)), fromQColor(ButtonFont)};
    DataSet categories;
    categories.addField(u"ID"_s, FieldType::Integer);
    categories.addField(u"PARENTID"_s, FieldType::Integer);
    categories.addField(u"NAME"_s, FieldType::String, 40);
    // Both rows have parent 0, the root value set on the tree below, so neither node hangs under
    // the other.
    UiTesting::openWithRows(categories, {{1, 0, u"WWWW"_s}, {2, 0, u"WWWW"_s}});
    // Record 2 is made current before the tree gets the dataset, so node 2 is the selected one and
    // node 1 serves for comparison.
    categories.setRecNo(2);
    TDTClientTree tree;
    tree.setFont(sharpFont());
    tree.setHeaderHidden(true);
    tree.DBTreeFields().setKeyFieldName(u"ID"_s);
    tree.DBTreeFields().setParentFieldName(u"PARENTID"_s);
    tree.DBTreeFields().setListFieldName(u"NAME"_s);
    tree.DBTreeFields().setParentOfRootValue(u"0"_s);
    installCommonTDTClientTreePaintText(&tree);
    tree.resize(200, 100);
    tree.show();
    tree.SetDataSource(&categories); // selects the dataset's record
    QTreeWidgetItem *first = tree.nodeByKey(u"1"_s);
    QTreeWidgetItem *second = tree.nodeByKey(u"2"_s);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(second->isSelected());
    const QPoint offset = tree.viewport()->mapTo(&tree, QPoint(0, 0));
    const QRect selected = tree.visualItemRect(second).translated(offset);
    const QRect other = tree.visualItemRect(first).translated(offset);
    const QImage image = tree.grab().toImage();
    // The image is already taken, so the shared colours can go back before the checks, which need
    // only the pixels.
    treeCaptionColors() = saved;

    EXPECT_EQ(image.pixelColor(selected.right() - 2, selected.center().y()), QColor(46, 135, 233));
    EXPECT_GT(count(image, selected, ButtonFont), 0);
    EXPECT_EQ(count(image, other, ButtonFont), 0);
    EXPECT_EQ(count(image, other, QColor(46, 135, 233)), 0);
    // Bold: the same caption inks more.
    const QColor text = tree.palette().color(QPalette::Text);
    EXPECT_GT(count(image, other, text), 0);
    // Both captions read the same, so more ink can only come from the heavier font, although each
    // is counted in its own colour.
    EXPECT_GT(count(image, selected, ButtonFont), count(image, other, text));
}

} // namespace
