#pragma once

class Connection;

// Creates the tables the settings store and the setup record work on, SETUP with its one row
// (ID 1, no login needed), as the install schema has them. Tests use it until the install
// schema can be created as a whole; then this goes.
void createSettingsTables(Connection &db);
