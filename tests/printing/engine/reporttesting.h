#pragma once

#include "printing/engine/reportengine.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

// Rows held in memory, for report bands in tests.
class RowsSource : public ReportDataSource
{
public:
    explicit RowsSource(QList<QVariantMap> rows)
        : m_rows(std::move(rows))
    {}
    void first() override { m_index = 0; }
    bool eof() const override { return m_index >= m_rows.size(); }
    void next() override { ++m_index; }
    QVariant value(const QString &column) const override
    {
        return eof() ? QVariant() : m_rows.at(m_index).value(column);
    }

private:
    QList<QVariantMap> m_rows;
    qsizetype m_index = 0;
};

// Writes template texts into a temporary folder and gives their paths.
class TemplateFolder
{
public:
    QString write(const QString &name, const QByteArray &json);
    QString path(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

// A list of lines of the given currency ("HUF", "EUR") with amounts 1, 2, 3...
QList<QVariantMap> currencyRows(const QStringList &currencies);

// An A4 list: title on page 1, a page header from page 2, a column header, one line per row
// (5 mm), a group header per currency that starts a new page, a summary and a footer with
// "[Page#]/[TotalPages#]".
QByteArray listTemplateJson();
