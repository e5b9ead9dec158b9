/*
 * Checks the drawing rules as plain values: a scheme, a state and a rectangle go in, and a plan
 * with colours, positions and font weight comes out, with no widget or painter involved. Tabs,
 * list items, combo items and tree captions each have their own plan. The last test copies a
 * design sample into a scheme and reads it back, to show which colours survive the round trip and
 * which the scheme keeps.
 */
#include "foundation/ui/designsample.h"
#include "foundation/ui/ownerdrawing.h"

#include <gtest/gtest.h>

using namespace Colors;

namespace {

// A scheme whose colours can all be told apart.
ColorScheme distinctScheme()
{
    ColorScheme scheme;
    scheme.setEditBoxColor(RGBColor(200, 255, 200));
    scheme.setMainFontColor(RGBColor(128, 0, 128));
    scheme.setGridSelectedColor(RGBColor(0, 0, 200));
    scheme.setButtonNormalFontColor(RGBColor(255, 255, 0));
    scheme.setGridFontColor(RGBColor(0, 128, 0));
    scheme.setBorderBackgroundColor(RGBColor(100, 50, 0));
    return scheme;
}

} // namespace

TEST(OwnerDrawing, TabsOfHiddenPagesAreSkipped)
{
    // A tab number counts visible pages only. Pages 0, 2 and 3 are visible, so tab 1 is page 2 and
    // tab 2 is page 3; tab 3 has no page and gives -1, as does tab -1.
    const QList<bool> visible = {true, false, true, true};
    const std::pair<int, int> cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, -1}, {-1, -1}};
    for (const auto &[tab, page] : cases)
        EXPECT_EQ(pageIndexOfTab(visible, tab), page) << "tab " << tab;
}

TEST(OwnerDrawing, TabCaptionPassesByStyleAndActivity)
{
    const ColorScheme scheme = distinctScheme();
    // The corner is away from the origin, so an offset that forgot to add left or top would show.
    const QRect rect(10, 20, 80, 24);
    const TColor edit = scheme.EditBoxColor();
    struct Case
    {
        TabStyle style;
        bool active;
        QList<TextPass> passes;
    };
    // Passes are listed in painting order, shadow first, so that the black caption lands on top of
    // it. For an active tab in Tabs style the caption is at (10 + 7, 20 + 3) = (17, 23) and the
    // shadow one pixel further at (18, 24). The other styles use 4 in place of 7; inactive tabs
    // swap the two offsets and have no shadow.
    const Case cases[] = {
        {TabStyle::Tabs, true, {{{18, 24}, edit}, {{17, 23}, clBlack}}},
        {TabStyle::Buttons, true, {{{15, 24}, edit}, {{14, 23}, clBlack}}},
        {TabStyle::FlatButtons, true, {{{15, 24}, edit}, {{14, 23}, clBlack}}},
        {TabStyle::Tabs, false, {{{14, 23}, clBlack}}},
        {TabStyle::Buttons, false, {{{17, 23}, clBlack}}},
    };
    for (const Case &c : cases) {
        const PageTabPlan plan = pageTabPlan(scheme, c.style, rect, c.active);
        EXPECT_EQ(plan.bold, c.active);
        // Stops here on a different number of passes, since the loop indexes both lists by the
        // plan's size.
        ASSERT_EQ(plan.passes.size(), c.passes.size());
        for (qsizetype i = 0; i < plan.passes.size(); ++i) {
            EXPECT_EQ(plan.passes[i].topLeft, c.passes[i].topLeft)
                << int(c.style) << ' ' << c.active << ' ' << i;
            EXPECT_EQ(plan.passes[i].color, c.passes[i].color);
        }
    }
}

TEST(OwnerDrawing, ListItemColoursByExactState)
{
    const ColorScheme scheme = distinctScheme();
    const ItemColors selected{scheme.GridSelectedColor(), scheme.ButtonNormalFontColor()};
    const ItemColors normal{scheme.EditBoxColor(), scheme.MainFontColor()};
    struct Case
    {
        ItemDrawState state;
        bool focusedList;
        bool enabled;
        ItemColors expected;
    };
    // The state is matched as a whole, not flag by flag: odSelected alone gives the selected
    // colours, but together with odChecked or odComboBoxEdit it gives the normal ones. odChecked
    // alone counts as selected only while the list has the focus. A disabled list keeps its ground
    // and changes just the text.
    const Case cases[] = {
        {odSelected, false, true, selected},
        {odFocused, true, true, selected},
        {odSelected | odFocused, true, true, selected},
        {odChecked, true, true, selected},
        {odChecked, false, true, normal},
        {odSelected | odChecked, true, true, normal},
        {odSelected | odComboBoxEdit, true, true, normal},
        {0, true, true, normal},
        {0, false, false, {scheme.EditBoxColor(), clInactiveCaptionText}},
    };
    for (const Case &c : cases) {
        const ItemColors colors = listBoxItemColors(scheme, c.state, c.focusedList, c.enabled);
        EXPECT_EQ(colors.brush, c.expected.brush) << int(c.state) << ' ' << c.focusedList;
        EXPECT_EQ(colors.text, c.expected.text) << int(c.state) << ' ' << c.focusedList;
    }
    // 3 pixels in from the left and 2 down from the top: (5 + 3, 40 + 2).
    EXPECT_EQ(listBoxTextPosition(QRect(5, 40, 100, 18)), QPoint(8, 42));
}

TEST(OwnerDrawing, ComboItemPlan)
{
    const ColorScheme scheme = distinctScheme();
    const QRect rect(10, 20, 150, 18);
    // Stands for the combo's colour before the draw. It is a grey the scheme does not contain, so
    // the disabled checks below can tell that the text is derived from it.
    const TColor before = RGBColor(90, 90, 90);

    // Selected and focused together give the highlighted look, whether or not odComboBoxEdit is
    // set as well.
    for (const ItemDrawState state : {ItemDrawState(odSelected | odFocused),
                                      ItemDrawState(odSelected | odFocused | odComboBoxEdit)}) {
        const ComboImageItemPlan plan = comboImageItemPlan(scheme, state, true, before, rect);
        EXPECT_EQ(plan.brush, scheme.GridSelectedColor());
        EXPECT_EQ(plan.comboColor, scheme.BorderBackgroundColor());
        EXPECT_EQ(plan.text, scheme.ButtonNormalFontColor());
    }
    // Neither odSelected nor odFocused is enough by itself; each of these states gets the plain
    // colours.
    for (const ItemDrawState state :
         {ItemDrawState(0), ItemDrawState(odSelected), ItemDrawState(odComboBoxEdit),
          ItemDrawState(odFocused | odComboBoxEdit)}) {
        const ComboImageItemPlan plan = comboImageItemPlan(scheme, state, true, before, rect);
        EXPECT_EQ(plan.brush, scheme.EditBoxColor()) << int(state);
        EXPECT_EQ(plan.comboColor, scheme.EditBoxColor());
        EXPECT_EQ(plan.text, scheme.GridFontColor());
    }

    const ComboImageItemPlan enabled = comboImageItemPlan(scheme, 0, true, before, rect);
    // The text starts 21 right of and 1 below the item's corner at (10, 20). The picture starts 3
    // right and 4 below and is always 14 x 9 here, which leaves 4 free columns before the text.
    EXPECT_EQ(enabled.textPosition, QPoint(31, 21));
    EXPECT_TRUE(enabled.drawImage);
    EXPECT_EQ(enabled.imageRect, QRect(13, 24, 14, 9));

    const ComboImageItemPlan disabled = comboImageItemPlan(scheme, 0, false, before, rect);
    EXPECT_FALSE(disabled.drawImage);
    EXPECT_EQ(disabled.text, ColorToDark(before, 10));
    // Given by its corner points, both included: columns 13 to 26 and rows 23 to 33. That is as
    // wide as the picture and one row taller above and below it.
    EXPECT_EQ(disabled.disabledFrame, QRect(QPoint(13, 23), QPoint(26, 33)));
    // Derived in two steps: the combo's former colour is darkened for the text, and that text
    // colour is then lightened for the frame.
    EXPECT_EQ(disabled.disabledFrameColor, ColorToLight(ColorToDark(before, 10), 7));
}

TEST(OwnerDrawing, TreeCaptionOfSelectedNodeOnly)
{
    const TreeCaptionColors colors{RGBColor(46, 135, 233), RGBColor(255, 255, 0)};
    const TreeCaptionPlan selected = treeCaptionPlan(colors, true);
    EXPECT_EQ(selected.background, RGBColor(46, 135, 233));
    EXPECT_EQ(selected.text, RGBColor(255, 255, 0));
    EXPECT_TRUE(selected.bold);
    const TreeCaptionPlan other = treeCaptionPlan(colors, false);
    EXPECT_FALSE(other.background);
    EXPECT_FALSE(other.text);
    EXPECT_FALSE(other.bold);
    // 15304494 is 46 + 135 * 256 + 233 * 65536, the same red, green and blue as the background
    // above with red in the lowest byte. The check reads the shared setting, so it needs any test
    // that changed it in this process to have put it back.
    EXPECT_EQ(treeCaptionColors().NeedRefreshColor, TColor(15304494)); // the setting's default
}

TEST(DesignSample, AppliesToTheSchemeAndBack)
{
    DesignSample sample;
    sample.setColor(SamplePart::Background, RGBColor(1, 2, 3));
    sample.setColor(SamplePart::Header, RGBColor(4, 5, 6));
    sample.setColor(SamplePart::HeaderFont, RGBColor(7, 8, 9));
    sample.setColor(SamplePart::LabelFont, RGBColor(10, 11, 12));
    sample.setColor(SamplePart::Memo, RGBColor(200, 210, 220));
    sample.setColor(SamplePart::ButtonFont, RGBColor(13, 14, 15));
    sample.setColor(SamplePart::TestButton, RGBColor(16, 17, 18));

    ColorScheme scheme;
    // Remembered before the sample is applied, since the checks below compare against the scheme's
    // own starting values.
    const TColor buttonNormal = scheme.ButtonNormalColor();
    const TColor selectedColor = scheme.GridSelectedColor();
    ApplySampleToScheme(sample, scheme);
    EXPECT_EQ(scheme.MainBackgroundColor(), RGBColor(1, 2, 3));
    EXPECT_EQ(scheme.BorderBackgroundColor(), RGBColor(4, 5, 6));
    EXPECT_EQ(scheme.BorderFontColor(), RGBColor(7, 8, 9));
    EXPECT_EQ(scheme.MainFontColor(), RGBColor(10, 11, 12));
    EXPECT_EQ(scheme.EditBoxColor(), RGBColor(200, 210, 220));
    // The memo colour serves twice, for edit boxes and for the grid's ground, and the grid's
    // inverse colour is computed from it by darkening.
    EXPECT_EQ(scheme.GridBackgroundColor(), RGBColor(200, 210, 220));
    EXPECT_EQ(scheme.GridInverseColor(), ColorToDark(RGBColor(200, 210, 220), 4));
    // No part of the sample is black, so the grid's font colour does not follow any of them.
    EXPECT_EQ(scheme.GridFontColor(), clBlack);
    EXPECT_EQ(scheme.ButtonNormalFontColor(), RGBColor(13, 14, 15));
    // The test button's swatch and the colours the sample does not show stay.
    EXPECT_EQ(scheme.ButtonNormalColor(), buttonNormal);
    EXPECT_EQ(scheme.GridSelectedColor(), selectedColor);

    const DesignSample back = sampleFromScheme(scheme);
    for (const SamplePart part :
         {SamplePart::Background, SamplePart::Header, SamplePart::HeaderFont, SamplePart::LabelFont,
          SamplePart::Memo, SamplePart::ButtonFont})
        EXPECT_EQ(back.color(part), sample.color(part)) << int(part);
    // The one part that does not survive the round trip: applying left the scheme's button colour
    // alone, so reading back gives that colour and not the sample's (16, 17, 18).
    EXPECT_EQ(back.color(SamplePart::TestButton), buttonNormal);
}
