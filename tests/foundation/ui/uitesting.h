/*
 * Gives the UI tests their common set-up and checks: a filled table, the ID under its cursor, a
 * log of model faults and a widget's picture on disk. The log takes over Qt's process-wide message
 * handler for the life of an object and passes on whatever is not a model complaint. Its state is
 * static, so only one such object should exist at a time.
 */
#pragma once

#include "tests/support/qstringprinting.h"

#include "foundation/dataset/dataset.h"

#include <QDir>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

namespace UiTesting {

// A memory table with the given rows, opened.
inline void openWithRows(DataSet &dataSet, const std::vector<QVariantList> &rows)
{
    dataSet.open();
    dataSet.beginLoad();
    for (const QVariantList &row : rows)
        dataSet.loadRow(row);
    dataSet.endLoad();
    dataSet.first();
}

inline int currentId(const DataSet &dataSet)
{
    return int(dataSet.fieldByName(QStringLiteral("ID")).asInteger());
}

// Collects what QAbstractItemModelTester finds wrong with a model.
class ModelTesterMessages
{
public:
    ModelTesterMessages() { s_previous = qInstallMessageHandler(&ModelTesterMessages::handle); }
    ~ModelTesterMessages() { qInstallMessageHandler(s_previous); }
    // Empties the static list while reading it, so a later object does not report old messages
    // again.
    std::string take() { return std::exchange(s_messages, {}).join(u'\n').toStdString(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type != QtDebugMsg && qstrcmp(context.category, "qt.modeltest") == 0)
            s_messages.append(message);
        else if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_messages;
};

// Renders the widget into the screenshot folder beside the test program.
inline QImage saveScreenshot(QWidget &widget, const QString &name)
{
    const QImage image = widget.grab().toImage();
    QDir().mkpath(QStringLiteral("screenshots"));
    image.save(QStringLiteral("screenshots/") + name + QStringLiteral(".png"));
    return image;
}

} // namespace UiTesting
