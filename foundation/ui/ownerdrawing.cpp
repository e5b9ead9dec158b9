/*
 * Decides how tabs, list items, combo items and tree captions look, without painting them. Each
 * plan function turns colours, a state and mostly a rectangle into colours and positions, which
 * the painter functions then carry out. The tree's colours are the one piece of state kept here.
 */
#include "foundation/ui/ownerdrawing.h"

#include "foundation/ui/colorschemeregistry.h"

const ColorScheme *programColorScheme()
{
    // Gives null when there is no instance or it is not a ColorScheme; callers test for that and
    // fall back.
    return dynamic_cast<const ColorScheme *>(ColorSchemeRegistry::instance());
}

int pageIndexOfTab(const QList<bool> &tabVisible, int tabIndex)
{
    if (tabIndex < 0)
        return -1;
    int shown = -1;
    for (qsizetype page = 0; page < tabVisible.size(); ++page) {
        // The count goes up on visible pages only. With pages shown, hidden, shown, tab 1 is page
        // 2.
        if (tabVisible.at(page) && ++shown == tabIndex)
            return int(page);
    }
    return -1;
}

PageTabPlan pageTabPlan(const ColorScheme &scheme, TabStyle style, const QRect &rect, bool active)
{
    const int left = rect.left();
    const int top = rect.top();
    PageTabPlan plan;
    plan.bold = active;
    if (active) {
        const int x = style == TabStyle::Tabs ? left + 7 : left + 4;
        // For a Tabs rectangle at left 10 the light copy goes to x = 18 and the black text to x =
        // 17. The light one comes first so that it lies beneath.
        plan.passes = {{QPoint(x + 1, top + 4), scheme.EditBoxColor()},
                       {QPoint(x, top + 3), Colors::clBlack}};
    } else {
        const int x = style == TabStyle::Tabs ? left + 4 : left + 7;
        plan.passes = {{QPoint(x, top + 3), Colors::clBlack}};
    }
    return plan;
}

ItemColors listBoxItemColors(const ColorScheme &scheme, ItemDrawState state, bool listFocused,
                             bool listEnabled)
{
    // Compared as whole values, not bit by bit: odChecked counts only on its own and while the
    // list has the focus.
    const bool selectedLook = state == odSelected || state == odFocused ||
                              state == (odSelected | odFocused) ||
                              (state == odChecked && listFocused);
    if (selectedLook)
        return {scheme.GridSelectedColor(), scheme.ButtonNormalFontColor()};
    return {scheme.EditBoxColor(),
            listEnabled ? scheme.MainFontColor() : Colors::clInactiveCaptionText};
}

QPoint listBoxTextPosition(const QRect &rect)
{
    return rect.topLeft() + QPoint(3, 2);
}

ComboImageItemPlan comboImageItemPlan(const ColorScheme &scheme, ItemDrawState state,
                                      bool comboEnabled, TColor comboColor, const QRect &rect)
{
    ComboImageItemPlan plan;
    // The colour for a disabled combo derives from its current background; the selected look below
    // replaces it.
    plan.text = comboEnabled ? scheme.GridFontColor() : ColorToDark(comboColor, 10);
    const bool selectedLook =
        state == (odSelected | odFocused) || state == (odSelected | odFocused | odComboBoxEdit);
    if (selectedLook) {
        plan.brush = scheme.GridSelectedColor();
        plan.comboColor = scheme.BorderBackgroundColor();
        plan.text = scheme.ButtonNormalFontColor();
    } else {
        plan.brush = scheme.EditBoxColor();
        plan.comboColor = scheme.EditBoxColor();
    }
    const int left = rect.left();
    const int top = rect.top();
    plan.textPosition = QPoint(left + 21, top + 1);
    plan.drawImage = comboEnabled;
    // The picture fills (left+3, top+4) up to, not including, (left+17, top+13).
    plan.imageRect = QRect(QPoint(left + 3, top + 4), QPoint(left + 16, top + 12));
    plan.disabledFrame = QRect(QPoint(left + 3, top + 3), QPoint(left + 16, top + 13));
    // Taken after the text colour is final, so the frame follows the selected look as well.
    plan.disabledFrameColor = ColorToLight(plan.text, 7);
    return plan;
}

TreeCaptionColors &treeCaptionColors()
{
    // A single instance for the whole program, handed out by reference: a changed colour shows at
    // the next painting.
    static TreeCaptionColors colors;
    return colors;
}

TreeCaptionPlan treeCaptionPlan(const TreeCaptionColors &colors, bool selected)
{
    TreeCaptionPlan plan;
    // Otherwise the plan stays as constructed, and TreeCaptionDelegate applies only what a plan
    // sets.
    if (selected) {
        plan.background = colors.NeedRefreshColor;
        plan.text = colors.ButtonHotTextColor;
        plan.bold = true;
    }
    return plan;
}
