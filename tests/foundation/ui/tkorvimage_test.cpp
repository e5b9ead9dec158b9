/*
 * Checks how an image object hands a background bitmap to panels, how those panels paint it, and
 * how a mouse helper drags a widget. The image knows windows registered with AddForm; a change of
 * selection reaches the matching providers there and, through them, their panels. The tests build
 * on one window with two provider groups, then compare object pointers or sampled pixels. The drag
 * test stands apart and feeds mouse events straight to the helper.
 */
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/tkorvimage.h"
#include "foundation/ui/tkorvpanel.h"
#include "foundation/ui/tmousemove.h"
#include "uitesting.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace Colors;

namespace {

// A panel of a derived class: it never takes the provider's image list.
class ImagePanel : public TKorvPanel
{
public:
    using TKorvPanel::TKorvPanel;
};

// The colour the tile (the bundled 5 x 5 bitmap without its last row and column) has at a point
// of the pattern.
QColor tileColour(int x, int y)
{
    // The pattern repeats every 4 pixels: (39, 29) gives remainders 3 and 1, so the colour is
    // (180, 60, 100).
    return QColor((x % 4) * 60, (y % 4) * 60, 100);
}

class KorvImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_provider = new TKorvProvider(&m_window);
        m_otherGroup = new TKorvProvider(&m_window);
        // The image and m_provider keep their default group, so this provider and its panel show
        // whether a push stays within the group.
        m_otherGroup->setGroupindex(1);
        m_panel = new TKorvPanel(&m_window);
        m_panel->setKorvProvider(m_provider);
        // Without a bevel the tiles reach the panel's edge, so the pixels at (0, 0) and (39, 29)
        // can be compared with the pattern.
        m_panel->setBevelOuter(bvNone);
        m_panel->setGeometry(0, 0, 40, 30);
        m_otherPanel = new TKorvPanel(&m_window);
        m_otherPanel->setKorvProvider(m_otherGroup);
        m_otherPanel->setGeometry(50, 50, 10, 10);
        m_ownPanel = new ImagePanel(&m_window);
        m_ownPanel->setKorvProvider(m_provider);
        m_ownPanel->setGeometry(70, 70, 10, 10);
        m_window.resize(100, 100);
        // Position 1 is in range but has no bitmap, which separates a failed load from an invalid
        // position.
        m_image.setReslist({u"TILE"_s, u"NOSUCHBITMAP"_s});
        m_image.AddForm(&m_window);
    }

    // The window is the Qt parent of the providers and panels and deletes them. m_image is
    // declared last, so it is destroyed first, while the window it has registered still exists.
    QWidget m_window;
    TKorvProvider *m_provider = nullptr;
    TKorvProvider *m_otherGroup = nullptr;
    TKorvPanel *m_panel = nullptr;
    TKorvPanel *m_otherPanel = nullptr;
    ImagePanel *m_ownPanel = nullptr;
    TKorvImage m_image;
};

} // namespace

TEST_F(KorvImageTest, SelectingAResourcePushesItToTheGroupsPanels)
{
    EXPECT_TRUE(m_image.Empty());
    EXPECT_EQ(m_image.Selected(), -1);
    m_image.setSelected(0);
    EXPECT_FALSE(m_image.Empty());
    EXPECT_EQ(m_image.Selected(), 0);
    // The image keeps the whole 5 x 5 bitmap; the 4 x 4 tile matters only when panels paint.
    EXPECT_EQ(m_image.Image().size(), QSize(5, 5));
    EXPECT_EQ(m_provider->Korvimage(), &m_image);
    EXPECT_EQ(m_panel->KorvImage(), &m_image);
    EXPECT_EQ(m_otherGroup->Korvimage(), nullptr); // another group
    EXPECT_EQ(m_otherPanel->KorvImage(), nullptr);
    EXPECT_EQ(m_ownPanel->KorvImage(), nullptr); // not exactly the panel class
}

TEST_F(KorvImageTest, SelectedChangesOnlyForAValidNewPositionOrMinusOne)
{
    m_image.setSelected(0);
    struct Row
    {
        const char *name;
        qint32 set;
        qint32 selected;
        bool empty;
    };
    // The rows run in order on one image, each starting from the state the row before left. The
    // first four must leave position 0 selected, or the later rows would not show a real clearing.
    const Row rows[] = {
        {"the current value", 0, 0, false},
        {"beyond the list", 2, 0, false},
        {"-2", -2, 0, false},
        {"a name that loads nothing", 1, 0, false},
        {"-1 clears", -1, -1, true},
        {"-1 again", -1, -1, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_image.setSelected(row.set);
        EXPECT_EQ(m_image.Selected(), row.selected);
        EXPECT_EQ(m_image.Empty(), row.empty);
    }
}

TEST_F(KorvImageTest, EmptyFalseHoldsOnlyWithAPicture)
{
    m_image.setEmpty(false);
    EXPECT_TRUE(m_image.Empty());
    m_image.setImage(QImage(u":/bitmaps/TILE"_s));
    EXPECT_TRUE(m_image.Empty()); // setting the image leaves Empty alone
    m_image.setEmpty(false);
    EXPECT_FALSE(m_image.Empty());
    EXPECT_EQ(m_panel->KorvImage(), nullptr); // the windows are not told
    // Unlike setEmpty(false), this does tell the windows. The panel receives the image object
    // rather than a bitmap, so it can hold an image that is Empty.
    m_image.setEmpty(true);
    EXPECT_EQ(m_panel->KorvImage(), &m_image);
}

TEST_F(KorvImageTest, LoadingAFileKeepsEverythingWhenItIsNoBitmap)
{
    QTemporaryDir dir;
    m_image.setFilename(dir.filePath(u"nincs.bmp"_s));
    m_image.loadfromfile();
    EXPECT_TRUE(m_image.Empty());
    EXPECT_EQ(m_panel->KorvImage(), nullptr);

    const QString file = dir.filePath(u"háttér.bmp"_s);
    ASSERT_TRUE(QImage(u":/bitmaps/TILE"_s).save(file, "BMP"));
    // A resource is selected first so that the -1 expected below can only come from loading the
    // file.
    m_image.setSelected(0);
    m_image.setFilename(file);
    m_image.loadfromfile();
    EXPECT_FALSE(m_image.Empty());
    EXPECT_EQ(m_image.Selected(), -1);
    EXPECT_EQ(m_panel->KorvImage(), &m_image);
}

TEST_F(KorvImageTest, ReleasedWindowsAreSkippedWhenPushing)
{
    auto *released = new QWidget;
    new TKorvProvider(released);
    m_image.AddForm(released);
    m_image.AddForm(&m_window);
    delete released;
    m_image.setSelected(0);
    EXPECT_EQ(m_panel->KorvImage(), &m_image);
    // SetUp and this test each added the window, so it is removed twice before checking that
    // pushes no longer reach it.
    m_image.RemoveForm(&m_window);
    m_image.RemoveForm(&m_window);
    // Cleared by hand, so a push from the next selection change would show as a non-null pointer.
    m_panel->setKorvImage(nullptr);
    m_image.setSelected(-1);
    EXPECT_EQ(m_panel->KorvImage(), nullptr);
}

TEST_F(KorvImageTest, PanelsTileTheBitmapAndNestedOnesContinueThePattern)
{
    m_image.setSelected(0);
    auto *continuing = new TKorvPanel(m_panel);
    continuing->setGeometry(5, 3, 12, 10);
    continuing->setBevelOuter(bvNone);
    // This makes the nested panel take the provider of its parent, as the next check shows,
    // without setKorvProvider.
    continuing->setGetparent(true);
    EXPECT_EQ(continuing->KorvProvider(), m_provider);
    auto *own = new TKorvPanel(m_panel);
    // Both 22 and 14 leave 2 when divided by 4, so a continued pattern would show (120, 120, 100)
    // at this corner, not the (0, 0, 100) of a fresh one.
    own->setGeometry(22, 14, 12, 10);
    own->setBevelOuter(bvNone);
    own->setKorvProvider(m_provider);
    // The nested panels were created after the selection was pushed, so the image is refreshed
    // before the screenshot.
    m_image.refreship();

    const QImage shot = UiTesting::saveScreenshot(m_window, u"korvpanel"_s);
    // (3, 3) is the tile's last pixel and (4, 4) the first of the next tile, which proves that the
    // bitmap's fifth row and column are left out.
    for (const QPoint point : {QPoint(0, 0), QPoint(3, 3), QPoint(4, 4), QPoint(39, 29)})
        EXPECT_EQ(shot.pixelColor(point), tileColour(point.x(), point.y()));
    // The nested panel's own corner shows the parent's pattern at that place.
    EXPECT_EQ(shot.pixelColor(5, 3), tileColour(5, 3));
    EXPECT_EQ(shot.pixelColor(10, 9), tileColour(10, 9));
    // The shift is the panel's offset in its parent within one tile: 5 % 4 = 1 across and 3 % 4 =
    // 3 down.
    EXPECT_EQ(continuing->shiftX(), 1);
    EXPECT_EQ(continuing->shiftY(), 3);
    // One that does not take its parent's provider starts its own pattern.
    EXPECT_EQ(shot.pixelColor(22, 14), tileColour(0, 0));
    EXPECT_EQ(shot.pixelColor(23, 15), tileColour(1, 1));
}

TEST_F(KorvImageTest, WithoutABackgroundPanelsPaintPlainWithBevelsAndCaption)
{
    // Selecting and then clearing tests a panel that had a background before, not one that never
    // got any.
    m_image.setSelected(0);
    m_image.setSelected(-1);
    m_panel->setColor(clTeal);
    m_panel->setBevelOuter(bvRaised);
    m_panel->setBevelWidth(2);
    m_panel->setCaption(u"Ár"_s);
    EXPECT_EQ(m_panel->bevelsize(), 2);
    const QImage shot = m_panel->grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), toQColor(clBtnHighlight));
    EXPECT_EQ(shot.pixelColor(39, 29), toQColor(clBtnShadow));
    EXPECT_EQ(shot.pixelColor(3, 3), toQColor(clTeal));
    bool captionDrawn = false;
    // This area lies well inside the 2 pixel bevel, so a pixel that is not teal can only belong to
    // the caption.
    for (int x = 10; x < 30 && !captionDrawn; ++x) {
        for (int y = 5; y < 25; ++y)
            captionDrawn = captionDrawn || shot.pixelColor(x, y) != toQColor(clTeal);
    }
    EXPECT_TRUE(captionDrawn);
}

TEST(MouseMove, DragsTheControlWithTheLeftButtonOnly)
{
    QWidget parent;
    auto *panel = new QWidget(&parent);
    panel->setGeometry(100, 50, 30, 20);
    TMouseMove mover(panel);
    QStringList notified;
    const TMouseMoveNotify notify = [&](Qt::MouseButtons, int x, int y) {
        notified.append(u"%1,%2"_s.arg(x).arg(y));
    };

    struct Step
    {
        const char *name;
        char kind; // d down, m move, u up
        Qt::MouseButtons buttons;
        int x, y;
        QPoint position;
    };
    // One continuous sequence: each position is what the steps so far add up to. Coordinates are
    // relative to the panel, so it moves by their distance from the press point: pressed at (5,
    // 5), a move to (15, 8) adds (10, 3) to (100, 50), and (4, 5) then takes 1 off x, giving (109,
    // 53).
    const Step steps[] = {
        {"move without a press", 'm', Qt::LeftButton, 20, 20, {100, 50}},
        {"right button press", 'd', Qt::RightButton, 5, 5, {100, 50}},
        {"move after it", 'm', Qt::LeftButton, 20, 20, {100, 50}},
        {"left press", 'd', Qt::LeftButton, 5, 5, {100, 50}},
        {"move to the press point", 'm', Qt::LeftButton, 5, 5, {100, 50}},
        {"move", 'm', Qt::LeftButton, 15, 8, {110, 53}},
        {"again from the grab point", 'm', Qt::LeftButton, 4, 5, {109, 53}},
        {"move without the button ends it", 'm', Qt::NoButton, 30, 30, {109, 53}},
        {"and nothing follows", 'm', Qt::LeftButton, 30, 30, {109, 53}},
        {"press again", 'd', Qt::LeftButton, 1, 1, {109, 53}},
        {"release", 'u', Qt::NoButton, 1, 1, {109, 53}},
        {"move after release", 'm', Qt::LeftButton, 9, 9, {109, 53}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.kind == 'd')
            mover.OnMouseDown(step.buttons, step.x, step.y, notify);
        else if (step.kind == 'm')
            mover.OnMouseMove(step.buttons, step.x, step.y, notify);
        else
            mover.OnMouseUp(step.buttons, step.x, step.y, notify);
        EXPECT_EQ(panel->pos(), step.position);
    }
    // Left presses, moves that shift the panel and the release of a drag notify. The move to the
    // press point, the one that ends the drag and events outside a drag do not.
    EXPECT_EQ(notified, (QStringList{u"5,5"_s, u"15,8"_s, u"4,5"_s, u"1,1"_s, u"1,1"_s}));
}
