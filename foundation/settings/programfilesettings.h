#pragma once

#include <QString>

// The settings file of the program folder (Ledgora.ini beside the program): what only whoever
// may change the program's own files may change, unlike the settings of the shared database,
// which every user with the database's credentials can write. The service host that program
// packages, e-invoice uploads and remote deliveries go to is kept here.
namespace ProgramFileSettings {

// The program's start names its folder; until then the running program's own folder.
void setProgramFolder(const QString &folder);
QString fileName();

// "Services/UpgradeHostName": the host of the upgrade, e-invoice and remote delivery services.
QString upgradeHostName();

} // namespace ProgramFileSettings
