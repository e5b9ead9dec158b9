#pragma once

#include "printing/engine/reportengine.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class DataSet;

// A printed list over the rows of a dataset: a title with the filter caption and header lines,
// the column headings (repeated on every later page), one line per row, and, per group of rows
// (the currency), a title and the sums of the summed columns; lines at the end and the page
// footer with the page number and the program's line. The layout is built from the columns.
struct ListColumn
{
    QString field;   // names the cell "C_<field>", its heading "H_<field>", its sum "S_<field>"
    QString heading;
    double width = 20; // mm
    Qt::Alignment align = Qt::AlignLeft;
    std::function<QString(const DataSet &row)> cell;
    // Set: the column is summed per group; the value of the row.
    std::function<double(const DataSet &row)> sum = {};
    // Set: the cell prints in grey, struck out, on a row it says so of (a deleted document).
    std::function<bool(const DataSet &row)> struck = {};
};

// A sum of the group footer on a line of its own, above the summed columns' line, for a value
// the rows do not print (the net and VAT of a list that shows only the gross).
struct ListSumLine
{
    QString name; // names the caption "SC_<name>" and the sum "S_<name>"
    QString caption;
    std::function<double(const DataSet &row)> value;
};

struct ListLayout
{
    QString name;  // of the report
    QString title;
    QString filter;             // the filter caption under the title
    bool filterHtml = false;    // the caption holds <b> marks
    QStringList headerLines;    // further lines under it (books, the print date)
    bool portrait = false;
    QList<ListColumn> columns;
    // The column whose change starts a group (empty: none), whether each group starts a page,
    // and the group's title.
    QString groupColumn;
    bool groupNewPage = true;
    std::function<QString(const DataSet &row)> groupTitle = {};
    // The sum caption of a group and the text of a group's sum (the value, and the group's last
    // row for its currency symbols).
    QString sumCaption;
    std::function<QString(double value, const DataSet &row)> sumText = {};
    // Further sums of a group, each on its own line before the columns' sums, under the first
    // summed column.
    QList<ListSumLine> sumLines;
    // Lines after the last row (totals per currency).
    std::function<QStringList()> closingLines = {};
    QString pageCaption; // before the page number; empty: the number alone
    QString footer;
};

class ColumnListReport : public ReportHandlers
{
public:
    ColumnListReport(DataSet &rows, ListLayout layout);

    // Builds the report over every row; the dataset's cursor and Tag are as they were after.
    // An empty dataset gives the title and the headings.
    PreparedReport prepare();
    // The sums' lines printed so far, one per group: "caption: sum  sum …".
    const QStringList &groupSums() const { return m_groupSums; }

    static ReportTemplate buildTemplate(const ListLayout &layout);

    void beforePrintBand(Band &band) override;
    void beforePrint(ReportObject &object) override;

private:
    DataSet &m_rows;
    ListLayout m_layout;
    QList<long double> m_sums;
    QList<long double> m_lineSums;
    QStringList m_lineSumTexts;
    QStringList m_groupSums;
    QStringList m_groupSumTexts;
    bool m_struck = false;
};
