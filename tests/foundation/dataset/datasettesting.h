/*
 * Lets a DataSet be tested without a database: FakeProvider supplies rows from a list, EventTrace
 * and CountingLink turn what the dataset reports into lists of strings, and a few functions define
 * fields and read values back. When the dataset loads, the provider adds the missing fields and
 * hands over its rows; when a change is written, it either fails on request or keeps the change
 * for inspection. The provider's public members are both its switches and its record, and a test
 * may change them between calls.
 */
#pragma once

#include "tests/support/datasetrows.h"
#include "tests/support/qstringprinting.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/dberror.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace DataSetTesting {

struct Column
{
    QString name;
    FieldType type;
    int size = 0;
};

inline void addFields(DataSet &dataSet, const std::vector<Column> &columns)
{
    for (const Column &column : columns)
        dataSet.addField(column.name, column.type, column.size);
}

using ::openWithRows;

// The values of one field over the whole view, read without moving the cursor.
inline QVariantList viewValues(const DataSet &dataSet, const QString &field = QStringLiteral("ID"))
{
    QVariantList values;
    // The index is looked up once and serves for every row. An empty view gives an empty list.
    const int index = dataSet.fieldByName(field).index();
    for (int row = 0; row < dataSet.recordCount(); ++row)
        values.append(dataSet.valueAt(row, index));
    return values;
}

// An invalid value becomes -999, because QVariant::toInt() would turn it into 0 and hide it among
// real zeros: 3, invalid, 0 gives 3, -999, 0.
inline QList<int> viewIds(const DataSet &dataSet, const QString &field = QStringLiteral("ID"))
{
    QList<int> ids;
    for (const QVariant &value : viewValues(dataSet, field))
        ids.append(value.isValid() ? value.toInt() : -999);
    return ids;
}

inline int currentId(const DataSet &dataSet)
{
    return int(dataSet.fieldByName(QStringLiteral("ID")).asInteger());
}

// Records the dataset's events by name, in order.
class EventTrace
{
public:
    // The handlers capture this object's address, so the trace must live as long as the dataset
    // can still raise events, and a copy of it would record nothing. A handler that a test assigns
    // later takes the place of the one set here, and that event then no longer reaches the trace.
    explicit EventTrace(DataSet &dataSet)
    {
        const auto record = [this](const char *name) {
            return [this, name](DataSet &) { m_events.append(QString::fromLatin1(name)); };
        };
        dataSet.beforeOpen = record("BeforeOpen");
        dataSet.afterOpen = record("AfterOpen");
        dataSet.beforeClose = record("BeforeClose");
        dataSet.afterClose = record("AfterClose");
        dataSet.beforeInsert = record("BeforeInsert");
        dataSet.afterInsert = record("AfterInsert");
        dataSet.onNewRecord = record("OnNewRecord");
        dataSet.beforeEdit = record("BeforeEdit");
        dataSet.afterEdit = record("AfterEdit");
        dataSet.beforePost = record("BeforePost");
        dataSet.afterPost = record("AfterPost");
        dataSet.beforeCancel = record("BeforeCancel");
        dataSet.afterCancel = record("AfterCancel");
        dataSet.beforeDelete = record("BeforeDelete");
        dataSet.afterDelete = record("AfterDelete");
        dataSet.beforeScroll = record("BeforeScroll");
        dataSet.afterScroll = record("AfterScroll");
    }

    // Empties the list as it returns it, so each call gives just the events since the call before.
    QStringList take()
    {
        QStringList events = m_events;
        m_events.clear();
        return events;
    }
    // Puts a test's own marker among the events, so that the order of the two can be checked.
    void note(const QString &what) { m_events.append(what); }

private:
    QStringList m_events;
};

// Rows from a list instead of a database; keeps what it was asked to apply.
class FakeProvider : public DataSetProvider
{
public:
    FakeProvider(std::vector<Column> columns, std::vector<QVariantList> rows)
        : m_columns(std::move(columns))
        , rows(std::move(rows))
    {}

    void load(DataSet &dataSet, const QVariantList &masterValues) override
    {
        ++loadCount;
        lastMasterValues = masterValues;
        for (const Column &column : m_columns) {
            // Fields may exist already, from an earlier load or from the test itself; adding one
            // only when its name is not found keeps a repeated load from defining it twice.
            if (!dataSet.findField(column.name))
                dataSet.addField(column.name, column.type, column.size);
        }
        for (const QVariantList &row : rows) {
            // With byMasterColumn 1 and master values {7}, the row {3, 7} is loaded and {4, 8} is
            // skipped. Without master values no row is loaded at all. A negative column switches
            // the test off.
            if (byMasterColumn >= 0 &&
                (masterValues.isEmpty() || row.value(byMasterColumn) != masterValues.value(0)))
                continue;
            dataSet.loadRow(row);
        }
    }

    // Inserts are kept, as a table would keep them, so that a refresh reads them back.
    void apply(DataSet &dataSet, const PendingChange &change) override
    {
        // Counts down, so failures = 2 makes the next two calls throw and the third succeed. It
        // throws before the change is recorded, which leaves refused changes out of applied.
        if (failures > 0) {
            --failures;
            throw DbError(335544665, -803, QStringLiteral("violation of PRIMARY or UNIQUE KEY"));
        }
        applied.push_back(change);
        // The new values are looked up by field index, since a dataset with fields of its own may
        // number them differently from the columns; the stored row is in column order, as load
        // needs it. Edits and deletes are recorded in applied but leave rows unchanged.
        if (change.kind == PendingChange::Kind::Insert) {
            QVariantList row;
            for (const Column &column : m_columns)
                row.append(change.newValues.at(size_t(dataSet.fieldByName(column.name).index())));
            rows.push_back(row);
        }
    }

    bool isReadOnly() const override { return readOnly; }
    bool fetchesByMaster() const override { return byMasterColumn >= 0; }
    QStringList keyFieldNames() const override { return keyFields; }

private:
    std::vector<Column> m_columns;

public:
    std::vector<QVariantList> rows;
    std::vector<PendingChange> applied;
    int failures = 0;
    bool readOnly = false;
    int byMasterColumn = -1; // loads only the rows whose column equals the first master value
    QStringList keyFields{QStringLiteral("ID")};
    int loadCount = 0;
    QVariantList lastMasterValues;
};

// A link that counts what it is told.
class CountingLink : public DataLink
{
public:
    void activeChanged(bool active) override
    {
        events.append(active ? QStringLiteral("active") : QStringLiteral("inactive"));
    }
    void dataSetChanged() override { events.append(QStringLiteral("changed")); }
    void dataSetScrolled(int oldRow, int newRow) override
    {
        events.append(QStringLiteral("scrolled %1>%2").arg(oldRow).arg(newRow));
    }
    void recordChanged(const Field *field) override
    {
        // A null field, which means no single field, is written as "record *".
        events.append(QStringLiteral("record ") + (field ? field->name() : QStringLiteral("*")));
    }
    void editingChanged(DataSetState state) override
    {
        events.append(QStringLiteral("state %1").arg(int(state)));
    }
    void updateData() override { events.append(QStringLiteral("updateData")); }

    QStringList events;
};

} // namespace DataSetTesting
