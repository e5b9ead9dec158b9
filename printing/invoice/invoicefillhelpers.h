#pragma once

// The small readers and joins the invoice fill's parts share: values of the current row of a
// print dataset, template objects by name, and the text blocks' line breaks.

#include "data/datamodule/fieldreaders.h"
#include "printing/engine/reportengine.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <initializer_list>
#include <optional>

// The line break of the templates' multi-line texts.
inline constexpr QChar LineBreak = u'\r';

// The font size of a printed quantity of that many characters; nothing: the template's size.
inline std::optional<double> quantityFontSize(qsizetype length)
{
    if (length < 10)
        return std::nullopt;
    if (length == 10)
        return 7;
    if (length == 11)
        return 6;
    if (length <= 14)
        return 5;
    return 4;
}

// A colour stored as the templates' BGR integer.
inline QColor delphiColor(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The current row's number; a closed or empty dataset, a missing field and null read as 0.
inline double rowFloat(const DataSet &dataSet, const QString &name)
{
    const Field *field = rowField(dataSet, name);
    return field && !field->isNull() ? field->asFloat() : 0.0;
}

// The current row's date, from a date or a timestamp field.
inline QDate rowDate(const DataSet &dataSet, const QString &name)
{
    const QVariant value = rowValue(dataSet, name);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return value.toDate();
}

// The object bears one of the names (letter case aside).
inline bool is(const ReportObject &object, std::initializer_list<const char16_t *> names)
{
    // Compared in place: a handler asks this for every object of every row.
    for (const char16_t *name : names) {
        const QStringView view(name);
        if (view.size() == object.name.size() &&
            QStringView(object.name).compare(view, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A stored text's lines, whatever line breaks it holds.
inline QStringList plainLines(const QString &text)
{
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(u'\r', u'\n');
    return normal.split(u'\n');
}

// The text lines of a block, joined by carriage returns.
inline QString joined(const QStringList &lines)
{
    return lines.join(LineBreak);
}
