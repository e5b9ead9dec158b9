#include "foundation/ui/kvgridpainting.h"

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
    if (alignment & Qt::AlignHCenter)
        return (cellWidth - textWidth + 2) / 2;
    return 2;
}
