// The widths of the grid's columns: given, measured from their titles and samples, stretched.
#include "foundation/ui/tkvdbgridxe.h"

#include "foundation/ui/columntitlewidth.h"
#include "foundation/ui/kvgridpainting.h"

#include <QHeaderView>

#include <algorithm>

void TKvDBGridXE::fitTitles()
{
    if (!m_model)
        return;
    // A column the grid sized follows its title both ways (a title shown before the fields had
    // their labels, a field's name, leaves no width behind); one sized otherwise (stretched
    // before, by the page, by the user) is only widened to its title and its samples.
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const bool ours = isColumnHidden(i) || m_appliedWidths.value(i, -1) == columnWidth(i);
        if (const int width = ours ? columnWidthFor(i) : 0; width > 0) {
            setColumnWidth(i, width);
            m_appliedWidths.insert(i, width);
        } else if (const int needed = std::max(titleWidth(i), samplesWidth(i));
                   columnWidth(i) < needed) {
            setColumnWidth(i, needed);
        }
    }
    stretch();
}

int TKvDBGridXE::columnWidthFor(int column) const
{
    int width = 0;
    const Field *field = m_model->fieldAt(column);
    if (column < m_columnWidths.size() && m_columnWidths.at(column) > 0) {
        width = m_columnWidths.at(column);
    } else {
        int characters = column < m_model->columns().size() &&
                                 m_model->columns().at(column).width > 0
                             ? m_model->columns().at(column).width
                             : (field ? field->displayWidth() : 0);
        if (characters <= 0 && field)
            characters = defaultColumnCharacters(
                field->type(), field->size(),
                int(m_model->headerData(column, Qt::Horizontal).toString().size()) + 1);
        if (characters > 0)
            width = characters * fontMetrics().averageCharWidth() + 4;
    }
    if (width <= 0)
        return 0;
    // A column is never narrower than its title.
    return std::max({width, titleWidth(column), samplesWidth(column)});
}

int TKvDBGridXE::samplesWidth(int column) const
{
    QStringList samples = m_columnSamples.value(column);
    if (const Field *field = m_model->fieldAt(column))
        samples.append(fieldSampleTexts(*field));
    return cellTextRoom(*this, samples);
}

int TKvDBGridXE::stretchedMinimum() const
{
    const int column = m_strechedColumnIndex;
    // A short name whole: twenty characters of the grid's font, or the width it is given when
    // that is less.
    constexpr int NameCharacters = 20;
    const int name = NameCharacters * fontMetrics().averageCharWidth() + 4;
    const int given = columnWidthFor(column);
    return std::max({titleWidth(column), samplesWidth(column),
                     given > 0 ? std::min(given, name) : name});
}

void TKvDBGridXE::applyColumnWidths()
{
    if (!m_model)
        return;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        if (const int width = columnWidthFor(i); width > 0) {
            setColumnWidth(i, width);
            m_appliedWidths.insert(i, width);
        } else if (const int needed = std::max(titleWidth(i), samplesWidth(i));
                   columnWidth(i) < needed) {
            setColumnWidth(i, needed);
        }
    }
}
