/*
 * Supplies report tests with template files on disk, rows in memory and one sample template. The
 * template and the rows belong together: its bands read the columns CUR, NAME and AMOUNT that the
 * row builder fills, so a column renamed in one must be renamed in the other.
 */
#include "reporttesting.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

QString TemplateFolder::write(const QString &name, const QByteArray &json)
{
    QFile file(path(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(json);
    // The path comes back even when the file could not be opened, and the file is closed on
    // return, so its content is complete for the caller.
    return file.fileName();
}

QString TemplateFolder::path(const QString &name) const
{
    return QDir(m_dir.path()).filePath(name + u".json"_s);
}

QList<QVariantMap> currencyRows(const QStringList &currencies)
{
    QList<QVariantMap> rows;
    int n = 0;
    for (const QString &currency : currencies)
        rows.append(
            {{u"CUR"_s, currency}, {u"AMOUNT"_s, double(++n)}, {u"NAME"_s, u"Line %1"_s.arg(n)}});
    return rows;
}

QByteArray listTemplateJson()
{
    // In a raw string the backslashes reach the JSON parser, which turns rows.\"CUR\" into
    // rows."CUR". Objects are at most 190 wide, the page's 210 less two margins of 10.
    return R"({
 "name": "List",
 "page": {"width": 210, "height": 297, "margins": [10, 10, 10, 10]},
 "variables": ["WHO"],
 "bands": [
  {"name": "Title", "kind": "ReportTitle", "height": 20,
   "objects": [{"name": "MTitle", "rect": [0, 0, 190, 10], "text": "List of [WHO]"}]},
  {"name": "Header", "kind": "PageHeader", "height": 10, "printOnFirstPage": false,
   "objects": [{"name": "MHeader", "rect": [0, 0, 190, 10], "text": "continued"}]},
  {"name": "Columns", "kind": "MasterHeader", "height": 10,
   "objects": [{"name": "MColumns", "rect": [0, 0, 190, 10], "text": "Name"}]},
  {"name": "Group", "kind": "GroupHeader", "height": 8, "dataSource": "rows",
   "condition": "CUR", "startNewPage": true,
   "objects": [{"name": "MGroup", "rect": [0, 0, 190, 8], "text": "Currency [rows.\"CUR\"]"}]},
  {"name": "Line", "kind": "MasterData", "height": 5, "dataSource": "rows", "child": "Note",
   "objects": [{"name": "MName", "rect": [0, 0, 100, 5], "text": "[rows.\"NAME\"]"},
               {"name": "MAmount", "rect": [100, 0, 90, 5], "text": "[rows.\"AMOUNT\"]",
                "format": "#,##0.00", "align": "right"}]},
  {"name": "Note", "kind": "Child", "height": 0,
   "objects": [{"name": "MNote", "rect": [0, 0, 190, 0.1], "canGrow": true}]},
  {"name": "GroupEnd", "kind": "GroupFooter", "height": 6, "dataSource": "rows",
   "objects": [{"name": "MGroupEnd", "rect": [0, 0, 190, 6], "text": "end of group"}]},
  {"name": "Sum", "kind": "Summary", "height": 10,
   "objects": [{"name": "MSum", "rect": [0, 0, 190, 10], "text": "[Free] stays"}]},
  {"name": "Footer", "kind": "PageFooter", "height": 10,
   "objects": [{"name": "MPage", "rect": [0, 0, 190, 10], "text": "[Page#]/[TotalPages#]"}]}
 ]
})";
}
