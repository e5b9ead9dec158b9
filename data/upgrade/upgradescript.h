#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One step of the upgrade chain as the step script lists it.
struct UpgradeStep
{
    QString name;           // "Upgrade5_1" ... "Upgrade84to85"
    QString reaches;        // the version that the step records: "3.1", "3.2", "6" ... "85"
    int firstFromVersion;   // the lowest stored version whose run starts with this step
    QStringList statements; // SQL, or "@Action arguments" lines run by the program
};

namespace UpgradeScript {

// The first version that keeps its settings in the settings store rather than in SETUP.
constexpr int FirstSettingsStoreVersion = 26;

// The steps of the built-in script, oldest first.
const QList<UpgradeStep> &steps();
// Splits a step script: a line "--@step <reaches> <name>" opens a step, its statements follow.
QList<UpgradeStep> parse(const QString &script);

} // namespace UpgradeScript
