#pragma once

#include "foundation/ui/colorscheme.h"

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

// What the shared owner-drawn controls paint, decided without painting: page-control tabs, list
// box items, combo items with a picture, and database tree captions. The painting routines in
// ownerdraw.h follow these decisions.

// The scheme every window is painted in: the colour scheme editor's; null while that editor does
// not exist.
const ColorScheme *programColorScheme();

// ---- page-control tabs

// How a page control shows its tabs: as tabs, or as (flat) buttons.
enum class TabStyle : quint8 { Tabs, Buttons, FlatButtons };

// The page a tab stands for when the tabs of hidden pages are left out: the tabIndex-th page
// whose tab shows. -1 when there is no such page.
int pageIndexOfTab(const QList<bool> &tabVisible, int tabIndex);

struct TextPass
{
    QPoint topLeft; // where the caption's top-left corner goes
    TColor color = 0;
};
struct PageTabPlan
{
    bool bold = false;
    QList<TextPass> passes; // drawn in this order
};
// The caption of an active tab is bold, first in the edit-box colour one pixel to the lower right,
// then in black; an inactive tab's caption is regular and black.
PageTabPlan pageTabPlan(const ColorScheme &scheme, TabStyle style, const QRect &rect, bool active);

// ---- list box and combo items

// The drawing state of an item, as far as the shared painters look at it.
enum ItemDrawFlag : quint8 {
    odSelected = 1,
    odFocused = 2,
    odChecked = 4,
    odComboBoxEdit = 8, // the closed combo's own face
};
using ItemDrawState = quint8;

struct ItemColors
{
    TColor brush = 0;
    TColor text = 0;
};
// Selected colours when the state is exactly selected, focused, or both, or exactly checked on a
// focused list; otherwise the edit-box colours (the inactive caption text on a disabled list).
ItemColors listBoxItemColors(const ColorScheme &scheme, ItemDrawState state, bool listFocused,
                             bool listEnabled);
// Where a list item's text starts.
QPoint listBoxTextPosition(const QRect &rect);

struct ComboImageItemPlan
{
    TColor brush = 0;
    TColor text = 0;
    TColor comboColor = 0; // the colour the combo itself takes
    QPoint textPosition;
    // Enabled: the picture stretched into imageRect. Disabled: a dotted frame instead.
    bool drawImage = true;
    QRect imageRect;
    QRect disabledFrame; // the pixels the dotted frame runs over (inclusive)
    TColor disabledFrameColor = 0;
};
// comboColor: the combo's colour before this item is drawn (a disabled combo's text is a shade
// darker than it).
ComboImageItemPlan comboImageItemPlan(const ColorScheme &scheme, ItemDrawState state,
                                      bool comboEnabled, TColor comboColor, const QRect &rect);

// ---- database tree captions

// Colours kept beside the scheme for the database trees: the need-refresh colour of the settings
// and the visual style's hot text colour. The shell sets them from the settings and the style.
struct TreeCaptionColors
{
    TColor NeedRefreshColor = 15304494;
    TColor ButtonHotTextColor = Colors::clHighlightText;
};
TreeCaptionColors &treeCaptionColors();

struct TreeCaptionPlan
{
    std::optional<TColor> background;
    std::optional<TColor> text;
    bool bold = false;
};
// A selected node is bold on the need-refresh colour in the hot text colour; other nodes are
// drawn as the tree draws them.
TreeCaptionPlan treeCaptionPlan(const TreeCaptionColors &colors, bool selected);
