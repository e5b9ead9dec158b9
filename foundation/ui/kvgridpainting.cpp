/*
 * Works out column widths, cell colours and text offsets for a grid from plain values, without
 * touching a widget. The functions share no state and can be called in any order.
 */
#include "foundation/ui/kvgridpainting.h"

#include <algorithm>

std::optional<int> stretchedColumnWidth(const QList<KvGridColumnLayout> &columns,
                                        int stretchedIndex, int clientWidth, bool columnLines,
                                        bool indicator)
{
    if (stretchedIndex < 0 || stretchedIndex >= columns.size())
        return std::nullopt;
    int others = 0;
    int visibleCount = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (!columns.at(i).visible)
            continue;
        ++visibleCount;
        if (i != stretchedIndex)
            others += columns.at(i).width;
    }
    // Two visible columns, the other one 100 wide, in a client width of 300 with lines and
    // indicator: 300 - 100 - 2 - 11 = 187. The result is not clamped, so it drops to zero or below
    // once the other columns fill the width.
    int width = clientWidth - others;
    if (columnLines)
        width -= visibleCount;
    if (indicator)
        width -= 11;
    return width;
}

KvGridCellColors kvGridCellColors(const ColorScheme &scheme, const KvGridCellState &state)
{
    KvGridCellColors colors;
    colors.background = state.recNo % 2 == 1 ? scheme.GridInverseColor() : scheme.EditBoxColor();
    colors.font = scheme.GridFontColor();
    if (state.selected) {
        colors.background = state.alwaysShowEditor ? Colors::clWindow : scheme.GridSelectedColor();
        colors.font = scheme.ButtonNormalFontColor();
    }
    // The other cells of the current row keep the selection colour, so the cursor stays visible.
    const bool onlySelected = state.selected && !state.focused;
    // This changes the background alone: a marked cell that is also the focused one keeps the
    // selection's font colour.
    if (state.marked && !onlySelected)
        colors.background = scheme.GridSelectedItemColor();
    return colors;
}

int kvGridTextOffset(Qt::Alignment alignment, int cellWidth, int textWidth, bool editingCell)
{
    if (editingCell)
        return 0;
    if (alignment & Qt::AlignRight)
        return cellWidth - textWidth - 2;
    // For a cell of 100 and a text of 40 this gives 31; right alignment gives 58.
    if (alignment & Qt::AlignHCenter)
        return (cellWidth - textWidth + 2) / 2;
    return 2;
}

int defaultColumnCharacters(FieldType type, int size, int captionLength)
{
    constexpr int widest = 40;
    int characters = 10;
    switch (type) {
    case FieldType::String:
        // Size 1 gives 3, size 200 gives 40, and a size of zero or less counts as unknown and
        // gives 20.
        characters = size > 0 ? std::clamp(size, 3, widest) : 20;
        break;
    case FieldType::Memo:
        characters = widest;
        break;
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        characters = 8;
        break;
    case FieldType::Float:
    case FieldType::Bcd:
        characters = 12;
        break;
    case FieldType::Boolean:
        characters = 3;
        break;
    case FieldType::Date:
    case FieldType::Blob:
        characters = 10;
        break;
    case FieldType::Time:
        characters = 8;
        break;
    case FieldType::DateTime:
        characters = 16;
        break;
    }
    // A Boolean column with a 15 character caption gets 15, not 3; a caption of 60 counts as 40.
    return std::max(characters, std::min(captionLength, widest));
}
