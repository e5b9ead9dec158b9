/*
 * Turns the built pages of a report into lines of text or CSV. Both writers walk the pages through
 * reportRows, which picks the visible texts, groups them by their tops and orders each group by
 * its left edges; they differ in how they join a row. The whole output is put together in memory
 * first and reaches the disk in one call of writeFile.
 */
#include "reporttextexport.h"
#include "textmeasure.h"

#include "foundation/formats/tcsvparser.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Objects whose tops lie this close (millimetres) share a row.
constexpr double RowTolerance = 1.5;

QString cellText(const ReportObject &object)
{
    // The removal works in place, so it runs on a copy and the report keeps its tags.
    QString text = object.html ? QString(object.text).remove(QRegularExpression(u"<[^>]*>"_s))
                               : object.text;
    text = plainReportText(text);
    text.replace(u'\n', u' ');
    return text.simplified();
}

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    // QSaveFile writes beside the target and replaces it only in commit, so a failed export leaves
    // an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ReportError(u"The file %1 cannot be written."_s.arg(fileName));
}

// A report cell for a spreadsheet: a text that would start a formula gets a leading apostrophe;
// a signed number stays a number.
QString csvField(const QString &cell)
{
    // "-1 234,50" and "12%" match and pass unchanged; "-A1" does not and goes through
    // neutralisedFormula.
    static const QRegularExpression number(u"^[+-]?[0-9][0-9\\s\u00a0.,]*%?$"_s);
    const QString text = number.match(cell).hasMatch() ? cell : TCSVParser::neutralisedFormula(cell);
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u"\""_s, u"\"\""_s) + u'"';
}
} // namespace

QList<QStringList> reportRows(const PreparedReport &report, int page)
{
    QList<const ReportObject *> texts;
    for (const ReportObject &object : report.pages.at(page).objects)
        if (object.kind == ObjectKind::Text && object.visible && !cellText(object).isEmpty())
            texts.append(&object);
    std::stable_sort(texts.begin(), texts.end(), [](const ReportObject *a, const ReportObject *b) {
        return a->rect.top() < b->rect.top();
    });
    QList<QList<const ReportObject *>> rows;
    double rowTop = 0;
    for (const ReportObject *object : texts) {
        // Measured from the first text of the row, not from the one before: tops of 10, 11.2 and
        // 12.4 give two rows, since 12.4 lies 2.4 below 10.
        if (rows.isEmpty() || object->rect.top() - rowTop > RowTolerance) {
            rows.append(QList<const ReportObject *>());
            rowTop = object->rect.top();
        }
        rows.last().append(object);
    }
    QList<QStringList> result;
    for (QList<const ReportObject *> &row : rows) {
        // Until here a row is in the order of its tops, where a text a little lower may stand
        // further left.
        std::stable_sort(row.begin(), row.end(), [](const ReportObject *a, const ReportObject *b) {
            return a->rect.left() < b->rect.left();
        });
        QStringList cells;
        for (const ReportObject *object : row)
            cells.append(cellText(*object));
        result.append(cells);
    }
    return result;
}

void writeReportText(const PreparedReport &report, const QString &fileName)
{
    QStringList lines;
    for (int page = 0; page < report.pages.size(); ++page)
        for (const QStringList &row : reportRows(report, page))
            lines.append(row.join(u"  "_s));
    writeFile(fileName, (lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
}

void writeReportCsv(const PreparedReport &report, const QString &fileName)
{
    QStringList lines;
    for (int page = 0; page < report.pages.size(); ++page)
        for (const QStringList &row : reportRows(report, page)) {
            QStringList fields;
            for (const QString &cell : row)
                fields.append(csvField(cell));
            lines.append(fields.join(u';'));
        }
    writeFile(fileName, "\xEF\xBB\xBF" + (lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
}
